# With Ninja, AUTOMOC only re-runs when a header it already knew changes, so a new
# Q_OBJECT header picked up by a glob would never be moc'ed in an existing build tree.
# When the globbed file list of a target changes, drop its AUTOGEN stamp to force a run.
function(zel_refresh_autogen_when_files_change target files)
  string(SHA256 digest "${files}")
  set(stamp_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.sha256)
  if(EXISTS ${stamp_file})
    file(READ ${stamp_file} previous)
  endif()
  if(NOT "${previous}" STREQUAL "${digest}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
    file(WRITE ${stamp_file} "${digest}")
  endif()
endfunction()
