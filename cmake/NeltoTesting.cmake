include(GoogleTest)

# A GoogleTest executable run by CTest: nelto_test(name SOURCES ... LIBS ...). Nothing without
# NELTO_TESTS (a fuzz build reads the test folders only for their fuzz targets).
function(nelto_test name)
  if(NOT NELTO_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  nelto_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 30)
endfunction()

# A fuzz target: nelto_fuzz_target(name SOURCES ... LIBS ...). With NELTO_FUZZ it is a libFuzzer
# binary; otherwise it is linked with a driver that replays its corpus (tests/fuzz/corpus/<name>)
# and a fixed set of random inputs, and runs as an ordinary test.
function(nelto_fuzz_target name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NELTO_FUZZ)
    add_executable(${name} ${ARG_SOURCES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  elseif(NELTO_TESTS)
    add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/fuzz_replay_main.cpp)
    add_test(NAME ${name}.replay
             COMMAND ${name} ${PROJECT_SOURCE_DIR}/tests/fuzz/corpus/${name})
  else()
    return()
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  nelto_warnings(${name})
endfunction()
