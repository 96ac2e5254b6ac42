# callbreak_module(NAME [SOURCE_DIR DIR] [TEST_ENVIRONMENT "VAR=value;..."] [NO_WEB_TESTS]
#                  [WEB_TEST_THREADS N] DEPENDS... [WEB_EXCLUDE FILES...]):
# a library of the *.cpp files of the folder (this one, or DIR below it) linked
# to its dependencies, and a test program of its tests/*.cpp when there are any,
# run with the environment given. The web build leaves out WEB_EXCLUDE (file
# names of sources or tests, relative to the folder), which cannot work there,
# and with NO_WEB_TESTS the test program (tests that need a browser's window);
# WEB_TEST_THREADS is the most threads its tests run at once (none: 0).
function(callbreak_module name)
  cmake_parse_arguments(PARSE_ARGV 1 MODULE "NO_WEB_TESTS" "SOURCE_DIR;TEST_ENVIRONMENT;WEB_TEST_THREADS" "WEB_EXCLUDE")
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  if(MODULE_SOURCE_DIR)
    set(dir ${dir}/${MODULE_SOURCE_DIR})
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  file(GLOB test_sources CONFIGURE_DEPENDS ${dir}/tests/*.cpp)
  if(EMSCRIPTEN)
    foreach(file ${MODULE_WEB_EXCLUDE})
      list(REMOVE_ITEM sources ${dir}/${file})
      list(REMOVE_ITEM test_sources ${dir}/${file})
    endforeach()
    if(MODULE_NO_WEB_TESTS)
      set(test_sources "")
    endif()
  endif()
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC ${MODULE_UNPARSED_ARGUMENTS})
  if(test_sources)
    add_executable(${name}_tests ${test_sources})
    target_link_libraries(${name}_tests PRIVATE ${name} GTest::gtest GTest::gmock GTest::gtest_main)
    if(EMSCRIPTEN)
      callbreak_web_node_program(${name}_tests THREADS ${MODULE_WEB_TEST_THREADS})
    endif()
    if(MODULE_TEST_ENVIRONMENT)
      gtest_discover_tests(${name}_tests DISCOVERY_MODE PRE_TEST PROPERTIES ENVIRONMENT "${MODULE_TEST_ENVIRONMENT}")
    else()
      gtest_discover_tests(${name}_tests DISCOVERY_MODE PRE_TEST)
    endif()
  endif()
endfunction()
