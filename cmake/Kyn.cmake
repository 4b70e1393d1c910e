# Helpers every module uses: one static library per module, one GoogleTest
# executable per module's tests/ folder, benchmarks under bench/.
include(GoogleTest)

set(KYN_WARNINGS -Wall -Wextra)
if(KYN_SANITIZE)
  # A number from a script or a file converted beyond an integer's range is undefined behaviour too.
  add_compile_options(-fsanitize=float-cast-overflow)
endif()

# kyn_library(name SOURCES ... [PUBLIC_DEPS ...] [PRIVATE_DEPS ...] [INCLUDE dir...])
function(kyn_library name)
  cmake_parse_arguments(A "" "" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS;INCLUDE" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  if(A_INCLUDE)
    target_include_directories(${name} PUBLIC ${A_INCLUDE})
  else()
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  endif()
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_PUBLIC_DEPS} PRIVATE ${A_PRIVATE_DEPS})
  target_compile_options(${name} PRIVATE ${KYN_WARNINGS})
endfunction()

# kyn_tests(name SOURCES ... DEPS ... [PROPERTIES ...]): a GoogleTest executable whose cases
# CTest lists one by one, each with the given test properties (e.g. FIXTURES_REQUIRED).
# Tests run with their fixtures folder as working dir.
function(kyn_tests name)
  cmake_parse_arguments(A "" "WORKING_DIRECTORY" "SOURCES;DEPS;PROPERTIES" ${ARGN})
  if(NOT KYN_BUILD_TESTS)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_compile_options(${name} PRIVATE ${KYN_WARNINGS})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  if(NOT A_WORKING_DIRECTORY)
    set(A_WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  endif()
  set(_env "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
  if(KYN_SANITIZE)
    # Undefined behaviour fails the test that meets it instead of only printing a line.
    list(APPEND _env "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  endif()
  gtest_discover_tests(${name} WORKING_DIRECTORY ${A_WORKING_DIRECTORY}
                       DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES ${A_PROPERTIES} ENVIRONMENT "${_env}")
endfunction()

# kyn_benchmark(name SOURCES ... DEPS ...): built with the tree, run by hand, one by one or all of them
# through the target run_benchmarks (kyn_benchmark_runner).
function(kyn_benchmark name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT KYN_BUILD_BENCHMARKS)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark benchmark::benchmark_main)
  target_compile_options(${name} PRIVATE ${KYN_WARNINGS})
  set_property(GLOBAL APPEND PROPERTY KYN_BENCHMARKS ${name})
endfunction()

# kyn_benchmark_runner(): the target run_benchmarks, which builds every benchmark program and runs them one
# after the other (each from its module's folder, as its tests run, and with SDL's dummy drivers).
function(kyn_benchmark_runner)
  get_property(_benchmarks GLOBAL PROPERTY KYN_BENCHMARKS)
  if(NOT _benchmarks)
    return()
  endif()
  set(_commands)
  foreach(_benchmark ${_benchmarks})
    get_target_property(_folder ${_benchmark} SOURCE_DIR)
    list(APPEND _commands COMMAND ${CMAKE_COMMAND} -E echo "== ${_benchmark}"
         COMMAND ${CMAKE_COMMAND} -E chdir ${_folder} ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=dummy
                 SDL_AUDIODRIVER=dummy $<TARGET_FILE:${_benchmark}>)
  endforeach()
  add_custom_target(run_benchmarks ${_commands} DEPENDS ${_benchmarks} USES_TERMINAL VERBATIM)
endfunction()

# kyn_module(name [PUBLIC_DEPS ...] [PRIVATE_DEPS ...] [TEST_DEPS ...] [TEST_PROPERTIES ...]): a module
# folder whose every .cpp outside tests/ and bench/ makes the library and whose
# tests/*.cpp make <name>_tests. New files need no edit here.
function(kyn_module name)
  cmake_parse_arguments(A "" "" "PUBLIC_DEPS;PRIVATE_DEPS;TEST_DEPS;TEST_PROPERTIES" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER _src EXCLUDE REGEX "/(tests|bench)/")
  kyn_library(${name} SOURCES ${_src} PUBLIC_DEPS ${A_PUBLIC_DEPS} PRIVATE_DEPS ${A_PRIVATE_DEPS})
  file(GLOB_RECURSE _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(_tests)
    kyn_tests(${name}_tests SOURCES ${_tests} DEPS ${name} ${A_TEST_DEPS} PROPERTIES ${A_TEST_PROPERTIES})
  endif()
endfunction()

# kyn_interface_messages(name INCLUDE folder TABLES ...): an interface library of the message headers that the
# one interface-message generator writes from the tables at build time, included as <folder>/<Class>.h;
# nothing generated is committed.
function(kyn_interface_messages name)
  cmake_parse_arguments(A "" "INCLUDE" "TABLES" ${ARGN})
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(_out ${CMAKE_CURRENT_BINARY_DIR}/generated)
  set(_generator ${CMAKE_SOURCE_DIR}/kyngame/messages/tools/generate_interface_messages.py)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_generator} ${A_TABLES})
  execute_process(COMMAND ${Python3_EXECUTABLE} ${_generator} --out ${_out} --include ${A_INCLUDE} --list ${A_TABLES}
                  OUTPUT_VARIABLE _headers OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _result)
  if(NOT _result EQUAL 0)
    message(FATAL_ERROR "the message tables of ${name} do not parse (see above)")
  endif()
  string(REPLACE "\n" ";" _headers "${_headers}")
  add_custom_command(OUTPUT ${_out}/generated.stamp BYPRODUCTS ${_headers}
                     COMMAND ${Python3_EXECUTABLE} ${_generator} --out ${_out} --include ${A_INCLUDE} ${A_TABLES}
                     COMMAND ${CMAKE_COMMAND} -E touch ${_out}/generated.stamp
                     DEPENDS ${_generator} ${A_TABLES} COMMENT "Generating the interface messages of ${name}" VERBATIM)
  add_custom_target(${name}_generated DEPENDS ${_out}/generated.stamp)
  add_library(${name} INTERFACE)
  target_include_directories(${name} INTERFACE ${_out}/include)
  add_dependencies(${name} ${name}_generated)
endfunction()
