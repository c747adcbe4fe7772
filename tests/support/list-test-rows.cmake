# Run by the build (cmake -P) each time a test program is linked: writes the rows of one of
# its Qt Test classes (-datatags) into OUTPUT, which test-rows.cmake reads when ctest
# starts. An empty file when the program cannot list them: the class then stays one test,
# which then fails.
#   cmake -DPROGRAM=... -DCLASS=... -DOUTPUT=... -P list-test-rows.cmake
# Listing draws nothing: no display needed.
set(ENV{QT_QPA_PLATFORM} offscreen)
execute_process(COMMAND "${PROGRAM}" "${CLASS}" -datatags
  OUTPUT_VARIABLE listing RESULT_VARIABLE status ERROR_QUIET TIMEOUT 60)
if(NOT status EQUAL 0)
  set(listing "")
endif()
file(WRITE "${OUTPUT}" "${listing}")
