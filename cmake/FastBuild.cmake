# Build-time settings that keep a cold build on a small machine short.

# lld links the test programs in a fraction of the time the default linker takes.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld ZEL_HAVE_LLD)
if(ZEL_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# Line tables only (enough for backtraces and a debugger's stepping): full debug
# information costs about a third of the compile time. Configure a Debug build to
# inspect variables.
function(zel_light_debug_info target)
  if(CMAKE_BUILD_TYPE MATCHES "^(RelWithDebInfo|Debug)$")
    target_compile_options(${target} PRIVATE -g1)
  endif()
endfunction()

# The README's commands (scripts/test.sh, scripts/run.sh) compile the library at -O1:
# about a sixth less compile time than -O2 for the same behaviour. Both share one build
# folder, so they agree on it; a plain configure keeps RelWithDebInfo's -O2.
option(ZEL_LIBRARY_O1 "Compile the library at -O1 (the README's commands)" OFF)
function(zel_library_code_options target)
  zel_light_debug_info(${target})
  if(ZEL_LIBRARY_O1 AND CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
    target_compile_options(${target} PRIVATE -O1)
    # GCC 12 at -O1 takes std::optional values read after a check, or moved by
    # std::rotate, for maybe uninitialized: known false positives. The -O2 build
    # keeps the warning.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
    endif()
  endif()
endfunction()

# Test code is compiled for debugging (-Og): the lightest optimisation, about an eighth
# quicker to build than -O1, and what the tests measure is the library's behaviour, not
# their own speed.
function(zel_test_code_options target)
  zel_light_debug_info(${target})
  if(CMAKE_BUILD_TYPE MATCHES "^(RelWithDebInfo|Release)$")
    target_compile_options(${target} PRIVATE -Og)
  endif()
endfunction()

# moc reads the headers a source includes only to learn their macros. Through Qt's own
# headers that costs about a second a file and changes nothing it writes for our
# classes, so our sources are moc'ed with the project's include paths alone: it still
# sees our own macros and metatype declarations. (It cannot see Qt's, so a class with
# meta-objects never puts signals or slots under an "#if" on a Qt macro.)
function(zel_moc_command source output)
  file(RELATIVE_PATH shown ${PROJECT_SOURCE_DIR} ${source})
  add_custom_command(OUTPUT ${output}
    COMMAND Qt6::moc -I${PROJECT_SOURCE_DIR}/src -I${PROJECT_BINARY_DIR}/generated
            -o ${output} ${source}
    DEPENDS ${source} Qt6::moc
    COMMENT "Moc ${shown}"
    VERBATIM)
endfunction()

# Generates the "<source name>.moc" that a source file includes for the classes it
# declares itself.
function(zel_moc_source_into target source)
  get_filename_component(name ${source} NAME_WE)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_moc)
  zel_moc_command(${source} ${dir}/${name}.moc)
  target_sources(${target} PRIVATE ${dir}/${name}.moc)
  target_include_directories(${target} PRIVATE ${dir})
endfunction()

# Moc's every source of a target that declares meta-objects, in place of AUTOMOC: a
# header's output is compiled in one unit with the others' ("<target>_mocs.cpp"), a
# source includes its own "<name>.moc". Call it after zel_unity_batches.
# (AUTOMOC stays off project-wide: it hands moc every include path of the target.)
function(zel_moc_target target)
  get_target_property(sources ${target} SOURCES)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_moc)
  set(includes "// Generated: the meta-object code of ${target}'s headers.\n")
  set(outputs "")
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.(h|cpp)$")
      continue()
    endif()
    file(STRINGS ${source} meta REGEX "^[ \t]*Q_(OBJECT|GADGET|NAMESPACE)")
    if(NOT meta)
      continue()
    endif()
    if(source MATCHES "\\.cpp$")
      zel_moc_source_into(${target} ${source})
      continue()
    endif()
    # Two headers may share a name in different folders: the output is named by path.
    file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${source})
    string(REGEX REPLACE "[/.]" "_" flat "${path}")
    set(output ${dir}/moc_${flat}.cpp)
    zel_moc_command(${source} ${output})
    list(APPEND outputs ${output})
    string(APPEND includes "#include \"${output}\"\n")
  endforeach()
  if(NOT outputs)
    return()
  endif()
  # Rewritten only when the list changes, so a configure run does not recompile it.
  file(CONFIGURE OUTPUT ${dir}/${target}_mocs.cpp CONTENT "${includes}" @ONLY)
  set_source_files_properties(${outputs} PROPERTIES HEADER_FILE_ONLY ON)
  set_source_files_properties(${dir}/${target}_mocs.cpp PROPERTIES
    SKIP_UNITY_BUILD_INCLUSION ON OBJECT_DEPENDS "${outputs}")
  target_sources(${target} PRIVATE ${outputs} ${dir}/${target}_mocs.cpp)
endfunction()

# Compiles a target's sources in unity batches of about batch_size files. Files that
# define the same name at namespace scope (a line starting at column 0 that declares
# it: "using Tokens = ...", "constexpr auto kId = ...", "Store *g_override = ...",
# "void reject(...)", "struct Fixture {") never share a batch, so the usual file-local
# helpers of different files do not collide. A file with a file-scope
# "using namespace" (other than of literal suffixes, or of what ZEL_UNITY_SHARED_USING
# matches in the calling scope) is compiled on its own.
# A file's batch follows from a hash of its path, so adding or removing a file leaves
# the other batches as they were (and their objects in the compiler cache); only when
# the batch count has to grow are the files dealt out again. An optional third argument
# sets that rounding (default 16).
#
# With ZEL_UNITY_BATCHES off every source compiles as its own unit: that build shows a
# source that compiles only because an earlier file of its batch included what it uses
# (scripts/check-sources-alone.sh).
option(ZEL_UNITY_BATCHES "Compile the library and the tests in unity batches" ON)
function(zel_unity_batches target batch_size)
  if(NOT ZEL_UNITY_BATCHES)
    return()
  endif()
  set(round_to 16)
  if(ARGC GREATER 2)
    set(round_to ${ARGV2})
  endif()
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  set(index 0)
  set(most_uses 0)
  foreach(source IN LISTS sources)
    zel_namespace_scope_names(${source} names_${index} alone_${index})
    foreach(name IN LISTS names_${index})
      math(EXPR uses_${name} "${uses_${name}} + 1")
      if(uses_${name} GREATER most_uses)
        set(most_uses ${uses_${name}})
      endif()
    endforeach()
    math(EXPR index "${index} + 1")
  endforeach()

  # Enough batches for the size and for the most repeated name, rounded up so that
  # the count rarely changes.
  list(LENGTH sources file_count)
  math(EXPR batches "(${file_count} + ${batch_size} - 1) / ${batch_size}")
  if(most_uses GREATER batches)
    set(batches ${most_uses})
  endif()
  math(EXPR batches "(${batches} + ${round_to} - 1) / ${round_to} * ${round_to}")

  set(index 0)
  set(solo 0)
  foreach(source IN LISTS sources)
    if(alone_${index})
      set(group solo_${solo})
      math(EXPR solo "${solo} + 1")
    else()
      file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${source})
      string(SHA1 digest "${path}")
      string(SUBSTRING "${digest}" 0 7 digest)
      math(EXPR batch "0x${digest} % ${batches}")
      # The next batch along when this one already has one of the file's names.
      foreach(attempt RANGE ${batches})
        set(taken FALSE)
        foreach(name IN LISTS names_${index})
          if(name IN_LIST names_batch_${batch})
            set(taken TRUE)
            break()
          endif()
        endforeach()
        if(NOT taken)
          break()
        endif()
        math(EXPR batch "(${batch} + 1) % ${batches}")
      endforeach()
      if(taken)
        set(group solo_${solo})
        math(EXPR solo "${solo} + 1")
      else()
        set(group ${batch})
        list(APPEND names_batch_${batch} ${names_${index}})
      endif()
    endif()
    set_source_files_properties(${source} PROPERTIES UNITY_GROUP ${target}_${group})
    math(EXPR index "${index} + 1")
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  # A batch includes the other sources as if they were headers, so GCC takes their
  # file-local types for a header's and would warn about every coroutine using them.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# The names a source file declares at namespace scope, as zel_unity_batches sees them,
# and whether it has a file-scope "using namespace".
function(zel_namespace_scope_names source names_var alone_var)
  file(READ ${source} text)
  string(REPLACE ";" "@semicolon@" text "${text}")
  string(REGEX MATCHALL "\n(\\[\\[[^]\n]*\\]\\] *)?[A-Za-z_][^\n]*" lines "${text}")
  set(names "")
  set(alone FALSE)
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    # An attribute in front ("[[noreturn]] void reject(...)") does not hide the name.
    string(REGEX REPLACE "^\\[\\[[^]]*\\]\\] *" "" line "${line}")
    set(name "")
    if(line MATCHES "^using namespace .*[Ll]iterals *@semicolon@")
      # Brings only literal suffixes: harmless to the files after it.
    elseif(ZEL_UNITY_SHARED_USING AND line MATCHES "${ZEL_UNITY_SHARED_USING}")
      # A directive every file of the target writes anyway (the tests' own namespaces).
    elseif(line MATCHES "^using namespace ")
      set(alone TRUE)
    elseif(line MATCHES "^using ([A-Za-z_][A-Za-z0-9_]*) *=")
      set(name ${CMAKE_MATCH_1})
    elseif(line MATCHES "^Q_LOGGING_CATEGORY\\(([A-Za-z_][A-Za-z0-9_]*)")
      set(name ${CMAKE_MATCH_1})
    elseif(line MATCHES "^(namespace|template|typedef|extern|friend|public|private|protected|return)[^A-Za-z0-9_]")
    elseif(line MATCHES "^(class|struct|union|enum|enum class|enum struct) ([A-Za-z_][A-Za-z0-9_]*)(.*)")
      # Read the match before the next MATCHES clears it; a declaration alone
      # ("struct Entry;") defines nothing.
      set(declared ${CMAKE_MATCH_2})
      if(NOT CMAKE_MATCH_3 MATCHES "^ *@semicolon@")
        set(name ${declared})
      endif()
    elseif(line MATCHES "^([^(=]*[^A-Za-z0-9_:])?([A-Za-z_][A-Za-z0-9_]*) *(\\(|=|\\{|\\[)")
      set(name ${CMAKE_MATCH_2})
    endif()
    if(name AND NOT name MATCHES "^(operator|[A-Z0-9_]+)$")
      list(APPEND names ${name})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES names)
  set(${names_var} "${names}" PARENT_SCOPE)
  set(${alone_var} ${alone} PARENT_SCOPE)
endfunction()
