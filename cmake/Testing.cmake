# brassel_add_test(NAME name SOURCES a.cpp b.cpp LIBS lib...)
# One GoogleTest program per tests/ folder; ctest sees each test case.
option(BRASSEL_TEST_PCH "Precompile GoogleTest's header for each test program" ON)
if(BRASSEL_TESTS)
  enable_testing()
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(BRASSEL_BENCHMARKS)
  find_package(benchmark REQUIRED)
endif()

# Every test runs with the leak checker's list of leaks that are not ours,
# and with a settings store of the build's own instead of the user's, so that
# nothing a test stores reaches the user's settings or another tree's tests;
# the programs a test starts inherit both.
# (Two properties of one value each: the discovered tests' properties pass
# through a generated script that splits a list of values.)
set(BRASSEL_TEST_ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/platform/testsupport/lsan.supp")
set(BRASSEL_TEST_SETTINGS_STORE "BRASSEL_REGISTRY_ROOT=set:${CMAKE_BINARY_DIR}/test-registry")

function(brassel_add_test)
  if(NOT BRASSEL_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} brassel_testsupport brassel_test_sanitizer_defaults GTest::gmock
                                          GTest::gtest_main)
  # Every test source parses GoogleTest's headers: once per program, not once
  # per source, is a large part of a test build on a small machine.
  if(BRASSEL_TEST_PCH)
    target_precompile_headers(${T_NAME} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:<gtest/gtest.h>>")
  endif()
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # ctest starts the program once for every test case. As a position-
  # independent executable a sanitized test program has over a million
  # pointers of its own for the loader to relocate at each start, about an
  # eighth of a start's processor time; at a fixed address it has none.
  target_link_options(${T_NAME} PRIVATE -no-pie)
  # Where the test's fixtures and the built programs and plug-ins are.
  target_compile_definitions(${T_NAME} PRIVATE
    TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}" TEST_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${T_NAME} WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "${BRASSEL_TEST_ENVIRONMENT}"
                                  ENVIRONMENT_MODIFICATION "${BRASSEL_TEST_SETTINGS_STORE}")
endfunction()

# brassel_add_benchmark(NAME name SOURCES a.cpp LIBS lib...)
function(brassel_add_benchmark)
  if(NOT BRASSEL_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark)
  set_target_properties(${B_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
