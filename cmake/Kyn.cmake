# Helpers every module uses: one static library per module, one GoogleTest
# executable per module's tests/ folder, benchmarks under bench/.
include(GoogleTest)

set(KYN_WARNINGS -Wall -Wextra)
# What every test program runs with; in a sanitizer build undefined behaviour fails the test that meets it
# instead of only printing a line.
set(KYN_TEST_ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
# Tests never touch the user's own folders: the data, settings and cache folders of every test program are the
# build's (a case that writes there beside others, or needs them empty, takes folders of its own).
set(KYN_TEST_HOME ${CMAKE_BINARY_DIR}/Testing/Temporary/home)
list(APPEND KYN_TEST_ENVIRONMENT "XDG_DATA_HOME=${KYN_TEST_HOME}/data" "XDG_CONFIG_HOME=${KYN_TEST_HOME}/config"
     "XDG_CACHE_HOME=${KYN_TEST_HOME}/cache")
if(KYN_SANITIZE)
  # A number from a script or a file converted beyond an integer's range is undefined behaviour too.
  add_compile_options(-fsanitize=float-cast-overflow)
  list(APPEND KYN_TEST_ENVIRONMENT "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  # Leaks of system libraries' own process-lifetime blocks, named one by one in the file. The path is quoted:
  # the sanitizers split their options at spaces, which a clone's folder may hold.
  list(APPEND KYN_TEST_ENVIRONMENT "LSAN_OPTIONS=suppressions='${CMAKE_SOURCE_DIR}/cmake/LeakSanitizer.supp'")
  # The leak check at exit walks the dynamic thread-local blocks it saw handed out; this toolchain's runtime
  # records a bogus one for a block the GL driver's libraries ask for (start 0x1654 and the like), and whether
  # the walk meets it depends on the process's layout (a longer command line was enough): the check then dies
  # in its own tracer and fails a test that passed. Without that tracking no test here reports a leak.
  list(APPEND KYN_TEST_ENVIRONMENT "ASAN_OPTIONS=intercept_tls_get_addr=0")
  # Every test program keeps the GL driver loaded to its end (see tools/testing/KeepGLDriverLoaded.cpp).
  find_file(KYN_GL_EGL_VENDOR libEGL_mesa.so.0 PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE} NO_DEFAULT_PATH)
  find_file(KYN_GL_DRI_DRIVER swrast_dri.so PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/dri NO_DEFAULT_PATH)
  if(KYN_GL_EGL_VENDOR AND KYN_GL_DRI_DRIVER)
    add_library(kyn_keep_gl_driver OBJECT ${CMAKE_CURRENT_LIST_DIR}/../tools/testing/KeepGLDriverLoaded.cpp)
    target_compile_definitions(kyn_keep_gl_driver PRIVATE KYN_GL_EGL_VENDOR="${KYN_GL_EGL_VENDOR}"
                               KYN_GL_DRI_DRIVER="${KYN_GL_DRI_DRIVER}")
    target_link_libraries(kyn_keep_gl_driver PUBLIC ${CMAKE_DL_LIBS})
  endif()
endif()

# kyn_library(name SOURCES ... [PUBLIC_DEPS ...] [PRIVATE_DEPS ...] [INCLUDE dir...])
function(kyn_library name)
  cmake_parse_arguments(A "" "" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS;INCLUDE" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  # Every module library can go whole into the shared core (kyn_shared_core).
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  set_property(GLOBAL APPEND PROPERTY KYN_STATIC_LIBRARIES ${name})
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
  if(TARGET kyn_keep_gl_driver)
    target_link_libraries(${name} PRIVATE kyn_keep_gl_driver)
  endif()
  set(_env ${KYN_TEST_ENVIRONMENT})
  # Every case runs through "cmake -E env" with the variables: tests discovered at test time get their
  # properties as one flat list, in which an ENVIRONMENT of several variables kept only the first.
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${CMAKE_COMMAND};-E;env;${_env}")
  kyn_suite_tests(${name} "${A_WORKING_DIRECTORY}" "${A_PROPERTIES}")
endfunction()

# kyn_suite_tests(target working_directory properties): the program's suites as tests of CTest, listed when a
# test run starts (after the build, as gtest_discover_tests' PRE_TEST mode lists cases), each named
# target.Suite and running its cases in one process with the given test properties. A process a case started
# the program, its shared core and under the sanitizers its runtime some six thousand times, which cost more
# than the cases themselves; a suite's cases share their fixture's code and run one after another in any
# GoogleTest run. A failed suite's output names each case that failed.
set(KYN_SUITE_TESTS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/KynSuiteTests.cmake)
function(kyn_suite_tests target working_directory properties)
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites")
  get_property(emulator TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR)
  file(GENERATE OUTPUT "${base}_include.cmake" CONTENT
"if(EXISTS [==[$<TARGET_FILE:${target}>]==])
  if(NOT EXISTS [==[${base}_tests.cmake]==] OR
     NOT [==[${base}_tests.cmake]==] IS_NEWER_THAN [==[$<TARGET_FILE:${target}>]==] OR
     NOT [==[${base}_tests.cmake]==] IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\")
    include([==[${KYN_SUITE_TESTS_SCRIPT}]==])
    kyn_write_suite_tests(${target} [==[$<TARGET_FILE:${target}>]==] [==[${emulator}]==]
                          [==[${working_directory}]==] [==[${properties}]==] [==[${base}_tests.cmake]==])
  endif()
  include([==[${base}_tests.cmake]==])
else()
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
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
  # Benchmark programs are timed rather than debugged: linking them without debug information keeps a build
  # tree a fifth smaller; the symbol table stays, so profiles still name every function.
  target_link_options(${name} PRIVATE "LINKER:--strip-debug")
  set_property(GLOBAL APPEND PROPERTY KYN_BENCHMARKS ${name})
endfunction()

# kyn_benchmark_runner(): the target run_benchmarks, which builds every benchmark program and runs them one
# after the other (each from its module's folder, as its tests run, and with SDL's dummy drivers) through
# run_benchmarks.py: it prints every program's ratio lines together at the end and fails when a program
# exits with an error or one of its cases reports one.
function(kyn_benchmark_runner)
  get_property(_benchmarks GLOBAL PROPERTY KYN_BENCHMARKS)
  if(NOT _benchmarks)
    return()
  endif()
  set(_arguments)
  foreach(_benchmark ${_benchmarks})
    get_target_property(_folder ${_benchmark} SOURCE_DIR)
    list(APPEND _arguments --bench ${_benchmark} ${_folder} $<TARGET_FILE:${_benchmark}>)
  endforeach()
  add_custom_target(run_benchmarks COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/run_benchmarks.py
                    ${_arguments} DEPENDS ${_benchmarks} USES_TERMINAL VERBATIM)
  if(KYN_BUILD_TESTS)
    add_test(NAME BenchmarkRunner.cases
             COMMAND Python3::Interpreter ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/tests/run_benchmarks_test.py)
  endif()
endfunction()

# kyn_module(name [PUBLIC_DEPS ...] [PRIVATE_DEPS ...] [TEST_DEPS ...] [TEST_PROPERTIES ...]): a module
# folder whose every .cpp outside tests/, bench/ and fuzz/ makes the library and whose
# tests/*.cpp make <name>_tests. New files need no edit here.
# kyn_module_sources(out [EXCLUDE folder...]): every .cpp below the current source folder but those in its tests/,
# bench/ and fuzz/ folders and the other folders named. The folders are matched below the module only, so that a
# checkout that itself lies somewhere below a folder called "tests" or "bench" keeps its sources.
function(kyn_module_sources out)
  cmake_parse_arguments(A "" "" "EXCLUDE" ${ARGN})
  list(JOIN A_EXCLUDE "|" _more)
  set(_folders "tests|bench|fuzz")
  if(_more)
    string(APPEND _folders "|${_more}")
  endif()
  file(GLOB_RECURSE _relative CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER _relative EXCLUDE REGEX "(^|/)(${_folders})/")
  list(TRANSFORM _relative PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  set(${out} ${_relative} PARENT_SCOPE)
endfunction()

function(kyn_module name)
  cmake_parse_arguments(A "" "" "PUBLIC_DEPS;PRIVATE_DEPS;TEST_DEPS;TEST_PROPERTIES" ${ARGN})
  kyn_module_sources(_src)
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

# kyn_fuzz_target(name SOURCES ... DEPS ... CORPUS dir... [MAX_LEN bytes]): a reader of outside input under a
# fuzz target (LLVMFuzzerTestOneInput in SOURCES; tools/fuzz/ on the include path). Every build with tests
# replays the seed corpus folders under CTest (Fuzz.<name>, through tools/fuzz/FuzzReplayMain.cpp); with
# KYN_FUZZ=ON it is instead the libFuzzer program <name>_fuzz, which replays them under CTest and which
# scripts/fuzz.sh runs over the corpus and then for a while. MAX_LEN bounds the inputs the fuzzer makes (4096 bytes unless given). PENDING names a fault the
# fuzzer finds in the reader that a fix under way mends: scripts/fuzz.sh then reports what it finds without
# failing the run (the seeds must still pass), until the fix lands and the line goes.
function(kyn_fuzz_target name)
  cmake_parse_arguments(A "" "MAX_LEN;PENDING" "SOURCES;DEPS;CORPUS" ${ARGN})
  if(NOT KYN_BUILD_TESTS)
    return()
  endif()
  if(NOT A_MAX_LEN)
    set(A_MAX_LEN 4096)
  endif()
  add_executable(${name}_replay ${A_SOURCES} ${CMAKE_SOURCE_DIR}/tools/fuzz/FuzzReplayMain.cpp)
  set(_programs ${name}_replay)
  if(KYN_FUZZ)
    add_executable(${name}_fuzz ${A_SOURCES})
    target_link_options(${name}_fuzz PRIVATE -fsanitize=fuzzer)
    list(APPEND _programs ${name}_fuzz)
    list(JOIN A_CORPUS "\t" _corpus)
    if(NOT A_PENDING)
      set(A_PENDING "-")
    endif()
    set_property(GLOBAL APPEND PROPERTY KYN_FUZZ_TARGETS
                 "${name}\t$<TARGET_FILE:${name}_fuzz>\t${A_MAX_LEN}\t${A_PENDING}\t${_corpus}")
  endif()
  foreach(_program ${_programs})
    target_link_libraries(${_program} PRIVATE ${A_DEPS})
    target_include_directories(${_program} PRIVATE ${CMAKE_SOURCE_DIR}/tools/fuzz)
    target_compile_options(${_program} PRIVATE ${KYN_WARNINGS})
  endforeach()
  if(KYN_FUZZ)
    # The libFuzzer program replays the seeds by itself: -runs=0 runs every input of the folders once and
    # makes none of its own. The replay program stays declared (a module may add options to it) but unbuilt,
    # which spares the sanitizer tree some ninety links and gigabytes.
    set_target_properties(${name}_replay PROPERTIES EXCLUDE_FROM_ALL ON)
    add_test(NAME Fuzz.${name} COMMAND ${name}_fuzz -runs=0 -artifact_prefix=${CMAKE_CURRENT_BINARY_DIR}/
                                       ${A_CORPUS})
  else()
    add_test(NAME Fuzz.${name} COMMAND ${name}_replay ${A_CORPUS})
  endif()
  set_tests_properties(Fuzz.${name} PROPERTIES ENVIRONMENT "${KYN_TEST_ENVIRONMENT}")
endfunction()

# kyn_fuzz_list(): fuzz-targets.tsv in the build folder, one line per libFuzzer program (name, program, input
# bound, the pending fault or "-", then the seed corpus folders) for scripts/fuzz.sh.
function(kyn_fuzz_list)
  get_property(_targets GLOBAL PROPERTY KYN_FUZZ_TARGETS)
  string(REPLACE ";" "\n" _lines "${_targets}")
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzz-targets.tsv CONTENT "${_lines}\n")
endfunction()

# kyn_shared_core(PROGRAMS ...): one shared library, kyn_core, made of every module library that the given
# programs link (directly or through other libraries), each whole; every program of the tree that links one of
# them links kyn_core first. The module libraries stay, for the usage requirements (include folders,
# definitions) their users compile with and for the members of test kits that are not in the core, but the
# linker takes from them nothing kyn_core already defines: the client's code and its debug information are
# kept once in the tree instead of once in each of some three hundred programs, and a change to a module
# links one library again instead of every program.
function(_kyn_link_items target out)
  set(_items)
  foreach(_property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
    get_target_property(_deps ${target} ${_property})
    if(NOT _deps)
      continue()
    endif()
    foreach(_dep ${_deps})
      string(REGEX REPLACE "^\\$<LINK_ONLY:([^>]+)>$" "\\1" _dep "${_dep}")
      if(_dep MATCHES "^::@" OR _dep MATCHES "[$<>]" OR NOT TARGET ${_dep})
        continue()
      endif()
      get_target_property(_aliased ${_dep} ALIASED_TARGET)
      if(_aliased)
        set(_dep ${_aliased})
      endif()
      list(APPEND _items ${_dep})
    endforeach()
  endforeach()
  set(${out} ${_items} PARENT_SCOPE)
endfunction()

function(_kyn_link_closure out)
  set(_seen)
  set(_todo ${ARGN})
  while(_todo)
    list(POP_FRONT _todo _target)
    _kyn_link_items(${_target} _items)
    foreach(_item ${_items})
      if(NOT _item IN_LIST _seen)
        list(APPEND _seen ${_item})
        list(APPEND _todo ${_item})
      endif()
    endforeach()
  endwhile()
  set(${out} ${_seen} PARENT_SCOPE)
endfunction()

function(_kyn_all_targets directory out)
  get_property(_targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(_subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(_subdirectory ${_subdirectories})
    _kyn_all_targets(${_subdirectory} _more)
    list(APPEND _targets ${_more})
  endforeach()
  set(${out} ${_targets} PARENT_SCOPE)
endfunction()

function(kyn_shared_core)
  cmake_parse_arguments(A "" "" "PROGRAMS" ${ARGN})
  get_property(_libraries GLOBAL PROPERTY KYN_STATIC_LIBRARIES)
  list(APPEND _libraries lua51)
  _kyn_link_closure(_reached ${A_PROGRAMS})
  set(_core)
  foreach(_library ${_libraries})
    if(_library IN_LIST _reached)
      list(APPEND _core ${_library})
    endif()
  endforeach()
  set(_source ${CMAKE_BINARY_DIR}/kyn_core.cpp)
  file(CONFIGURE OUTPUT ${_source} CONTENT "// The shared core is its module libraries, each whole.\n")
  add_library(kyn_core SHARED ${_source})
  set(_whole)
  foreach(_library ${_core})
    list(APPEND _whole $<TARGET_FILE:${_library}>)
  endforeach()
  target_link_options(kyn_core PRIVATE "LINKER:--whole-archive" ${_whole} "LINKER:--no-whole-archive")
  # The libraries again, for the order of the build and for what they link outside the tree.
  target_link_libraries(kyn_core PRIVATE ${_core})
  _kyn_all_targets(${CMAKE_SOURCE_DIR} _targets)
  foreach(_target ${_targets})
    get_target_property(_type ${_target} TYPE)
    if(NOT _type STREQUAL "EXECUTABLE")
      continue()
    endif()
    _kyn_link_closure(_linked ${_target})
    foreach(_library ${_core})
      if(_library IN_LIST _linked)
        get_target_property(_direct ${_target} LINK_LIBRARIES)
        if(NOT _direct)
          set(_direct)
        endif()
        set_property(TARGET ${_target} PROPERTY LINK_LIBRARIES kyn_core ${_direct})
        break()
      endif()
    endforeach()
  endforeach()
endfunction()
