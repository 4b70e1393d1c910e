# Run by CTest before a test run (see kyn_suite_tests in Kyn.cmake): lists the suites of a GoogleTest program
# and writes one test a suite, PROGRAM.SUITE, that runs the suite's cases in one process, in their order.
function(kyn_write_suite_tests program executable executor working_directory properties tests_file)
  execute_process(COMMAND ${executor} "${executable}" --gtest_list_tests
                  WORKING_DIRECTORY "${working_directory}" TIMEOUT 120
                  OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${executable} failed (${result}):\n${output}${errors}")
  endif()
  # A typed or parameterised suite's line ends in a comment with its parameter, which may hold any character.
  string(REGEX REPLACE "#[^\n]*" "" output "${output}")
  string(REPLACE ";" "" output "${output}")
  string(REPLACE "\n" ";" lines "${output}")
  set(script "")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    # A suite's line is its name and a full stop, a case's line is indented; anything else the program says
    # at start-up is neither.
    if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.$")
      set(suite "${CMAKE_MATCH_1}")
      set(name "${program}.${suite}")
      string(APPEND script "add_test([==[${name}]==]")
      foreach(argument IN LISTS executor ITEMS "${executable}" "--gtest_filter=${suite}.*")
        string(APPEND script " [==[${argument}]==]")
      endforeach()
      string(APPEND script ")\nset_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${working_directory}]==]")
      foreach(property IN LISTS properties)
        string(APPEND script " [==[${property}]==]")
      endforeach()
      string(APPEND script ")\n")
    endif()
  endforeach()
  file(WRITE "${tests_file}" "${script}")
endfunction()
