# Read by ctest (a test include file): turns one Qt Test class into one CTest test per
# row of data, or per function without data, named "<test>:<function>:<row>". Each row
# then runs in a process of its own with its own time limit, so a slow row neither
# takes the others down with it nor adds its time to theirs. The rows are those the
# built program lists (-datatags), written by the build beside it (list-test-rows.cmake),
# so they follow the source without configuring again.
# A class of many short rows that share a costly set-up (a whole window built and signed
# in once) runs them in parts of ROWS rows instead, "<test>:part_NN", each part the next
# rows in the class's own order in a process of its own: the parts spread over ctest's
# slots while each pays the set-up once.
#
# zel_test_rows(NAME CLASS LISTING ENVIRONMENT TIMEOUT PROCESSORS COST ROWS COMMAND...)
# LISTING is the file of the class's rows; COMMAND is what runs the class (wrappers, the
# program, the class); the rows are added to it. Before the build has listed them the
# class stays one test.
function(zel_test_rows name class listing_file environment timeout processors cost rows_per_part)
  set(command ${ARGN})
  set(listing "")
  if(EXISTS "${listing_file}")
    file(READ "${listing_file}" listing)
  endif()
  # One line per row: "<class> <function>" or "<class> <function> <row>"; a row's name
  # may hold spaces.
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(rows "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^${class} ([A-Za-z0-9_]+)( (.+))?$")
      set(function "${CMAKE_MATCH_1}")
      if("${CMAKE_MATCH_3}" STREQUAL "")
        list(APPEND rows "${function}")
      else()
        list(APPEND rows "${function}:${CMAKE_MATCH_3}")
      endif()
    endif()
  endforeach()
  if(NOT rows)
    add_test(${name} ${command})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT ${timeout}
      PROCESSORS ${processors} COST ${cost})
    return()
  endif()
  if(rows_per_part LESS_EQUAL 1)
    foreach(row IN LISTS rows)
      string(REGEX REPLACE "[^A-Za-z0-9_:.+-]" "_" entry "${name}:${row}")
      add_test(${entry} ${command} "${row}")
      set_tests_properties(${entry} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT ${timeout}
        PROCESSORS ${processors} COST ${cost} LABELS ${name})
    endforeach()
    return()
  endif()
  list(LENGTH rows count)
  math(EXPR parts "(${count} + ${rows_per_part} - 1) / ${rows_per_part}")
  math(EXPR last "${parts} - 1")
  foreach(part RANGE ${last})
    math(EXPR first "${part} * ${rows_per_part}")
    list(SUBLIST rows ${first} ${rows_per_part} part_rows)
    math(EXPR number "${part} + 1")
    if(number LESS 10)
      set(number "0${number}")
    endif()
    set(entry "${name}:part_${number}")
    add_test(${entry} ${command} ${part_rows})
    set_tests_properties(${entry} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT ${timeout}
      PROCESSORS ${processors} COST ${cost} LABELS ${name})
  endforeach()
endfunction()
