# callbreak_module(NAME [SOURCE_DIR DIR] [TEST_ENVIRONMENT "VAR=value;..."] DEPENDS...):
# a library of the *.cpp files of the folder (this one, or DIR below it) linked
# to its dependencies, and a test program of its tests/*.cpp when there are any,
# run with the environment given.
function(callbreak_module name)
  cmake_parse_arguments(PARSE_ARGV 1 MODULE "" "SOURCE_DIR;TEST_ENVIRONMENT" "")
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  if(MODULE_SOURCE_DIR)
    set(dir ${dir}/${MODULE_SOURCE_DIR})
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC ${MODULE_UNPARSED_ARGUMENTS})
  file(GLOB test_sources CONFIGURE_DEPENDS ${dir}/tests/*.cpp)
  if(test_sources)
    add_executable(${name}_tests ${test_sources})
    target_link_libraries(${name}_tests PRIVATE ${name} GTest::gtest GTest::gmock GTest::gtest_main)
    if(MODULE_TEST_ENVIRONMENT)
      gtest_discover_tests(${name}_tests DISCOVERY_MODE PRE_TEST PROPERTIES ENVIRONMENT "${MODULE_TEST_ENVIRONMENT}")
    else()
      gtest_discover_tests(${name}_tests DISCOVERY_MODE PRE_TEST)
    endif()
  endif()
endfunction()
