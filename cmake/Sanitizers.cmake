# -DZEL_SANITIZE=address,undefined (any list -fsanitize takes) builds the library, the
# host and the tests with those run-time checks, and the first undefined-behaviour report
# ends the program as a memory error does. Build it in a folder of its own
# (ZEL_BUILD_DIR=build-asan): every object differs from the usual build's.
set(ZEL_SANITIZE "" CACHE STRING "Sanitizers to build with, as -fsanitize= takes them (address,undefined)")
if(ZEL_SANITIZE)
  # -O0 after the build type's own level: the checked code compiles in a fraction of
  # the time, and what does the heavy work at run time (Qt, libmpv) is optimised anyway.
  add_compile_options(-fsanitize=${ZEL_SANITIZE} -fno-omit-frame-pointer -O0)
  add_link_options(-fsanitize=${ZEL_SANITIZE})
  if(ZEL_SANITIZE MATCHES "undefined")
    add_compile_options(-fno-sanitize-recover=undefined)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      # Clang's check of indirect calls reports every resumed coroutine frame.
      add_compile_options(-fno-sanitize=function)
    endif()
  endif()
endif()

# The run-time options the tests run with in such a build: halt at the first report, and
# leave out the leaks and races inside the libraries underneath that
# tests/sanitizers/leaks.supp and races.supp name. Qt, GLib and libmpv are not built with
# the thread checks and hand memory between their threads under locks the checks cannot
# see, so what they do themselves through the checked C library (allocation, copies) is
# not judged; what our code does to that memory still is.
# The build folder's sanitizer.env holds them for a shell ("set -a; . build-asan/sanitizer.env").
set(ZEL_SANITIZER_ENVIRONMENT
  "ASAN_OPTIONS=detect_leaks=1:halt_on_error=1"
  "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1"
  "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/sanitizers/leaks.supp:print_suppressions=0"
  "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1:suppressions=${PROJECT_SOURCE_DIR}/tests/sanitizers/races.supp:print_suppressions=0")
# With the address sanitizer every process of the run also gets Mesa's drivers kept loaded
# until exit (tests/sanitizers/keep_drivers_loaded.cpp), so that what they still hold at
# exit is not reported as leaked; the runtime then no longer comes first, which it would
# otherwise refuse.
if(ZEL_SANITIZE MATCHES "address")
  add_library(zel_keep_drivers_loaded SHARED ${PROJECT_SOURCE_DIR}/tests/sanitizers/keep_drivers_loaded.cpp)
  target_compile_options(zel_keep_drivers_loaded PRIVATE -fno-sanitize=all)
  target_link_options(zel_keep_drivers_loaded PRIVATE -fno-sanitize=all)
  target_link_libraries(zel_keep_drivers_loaded PRIVATE ${CMAKE_DL_LIBS})
  zel_warnings(zel_keep_drivers_loaded)
  set_target_properties(zel_keep_drivers_loaded PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/sanitizers)
  list(TRANSFORM ZEL_SANITIZER_ENVIRONMENT REPLACE "^ASAN_OPTIONS=.*" "\\0:verify_asan_link_order=0")
  list(APPEND ZEL_SANITIZER_ENVIRONMENT "LD_PRELOAD=$<TARGET_FILE:zel_keep_drivers_loaded>")
endif()
if(ZEL_SANITIZE)
  list(JOIN ZEL_SANITIZER_ENVIRONMENT "\n" lines)
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/sanitizer.env CONTENT "${lines}\n")
endif()
