# CI compiles with CMAKE_UNITY_BUILD=ON: a handful of source files to one
# compiler run parses the shared headers once instead of once each, which
# more than halves the build's time on a small machine. A file whose own
# names clash with a neighbour's (constants and helpers of an anonymous
# namespace), or that replaces the global allocator, compiles alone.
if(NOT CMAKE_UNITY_BUILD)
  return()
endif()

# The drawn art's files each name their own faces, colours and shapes alike;
# the benchmarks' allocation counter replaces operator new and delete.
foreach(target art art_tests callbreak-bench)
  if(TARGET ${target})
    set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
  endif()
endforeach()

# compile_alone(DIR FILES...): the files of the folder DIR (where their target is made).
function(compile_alone dir)
  list(TRANSFORM ARGN PREPEND ${CMAKE_SOURCE_DIR}/${dir}/ OUTPUT_VARIABLE files)
  set_source_files_properties(${files} DIRECTORY ${CMAKE_SOURCE_DIR}/${dir} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
compile_alone(engine sdl/TextCache.cpp)
compile_alone(common HouseInterstitial.cpp tests/CoinSystemTest.cpp)
compile_alone(menu MenuScene.cpp LoginAnim.cpp)
compile_alone(table tests/SavedGameValuesTest.cpp)
if(TARGET server)
  compile_alone(server RankIndex.cpp tests/HttpServerTest.cpp)
endif()
