# The cross-module tests the web build runs under node. Left out: the window,
# snapshot and app tests (a window and the native game), the reliability kills
# (they SIGKILL child processes at write points the web build's store reaches
# through node), the backend's tests against a server process (the server's
# front is native only), the full disk (a tmpfs mount).

add_library(trace_check STATIC TraceCheck.cpp)
target_link_libraries(trace_check PUBLIC common nlohmann_json::nlohmann_json)

add_executable(trace-check trace_check_main.cpp)
target_link_libraries(trace-check PRIVATE trace_check)
callbreak_web_node_program(trace-check)

add_executable(integration_tests AppFlowTest.cpp WholeGamesTest.cpp)
target_link_libraries(integration_tests PRIVATE table menu trace_check GTest::gtest GTest::gtest_main)
callbreak_web_node_program(integration_tests)
gtest_discover_tests(integration_tests DISCOVERY_MODE PRE_TEST)

# The backend choice, the game's own server by default, as the page makes it.
add_executable(backend_choice_tests window/BackendChoiceTest.cpp)
target_link_libraries(backend_choice_tests PRIVATE app_backend GTest::gtest GTest::gtest_main)
callbreak_web_node_program(backend_choice_tests THREADS 1)  # the backend client's worker
gtest_discover_tests(backend_choice_tests DISCOVERY_MODE PRE_TEST)

set(sim ${CALLBREAK_WEB_LAUNCHERS}/callbreak-sim)
set(check ${CALLBREAK_WEB_LAUNCHERS}/trace-check)

# The simulator's backend client has a worker thread: only a build with threads runs it.
if(NOT CALLBREAK_WEB_THREADS)
  return()
endif()

# The simulator's games under node obey every rule, as the native ones do.
foreach(game callbreak callbridge)
  add_test(NAME simulator_${game}_200_games
           COMMAND sh -c "dir=$(mktemp -d) && ${sim} --game ${game} --games 200 --seed 11 --trace $dir/trace.jsonl && ${check} --game ${game} --games 200 $dir/trace.jsonl; status=$?; rm -rf $dir; exit $status")
endforeach()

# The same seed tells the same story under node as in the native build, to the byte.
foreach(game callbreak callbridge)
  add_test(NAME simulator_${game}_reference_trace
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/reference_trace_test.sh ${sim} ${game}
                   ${CMAKE_CURRENT_SOURCE_DIR}/reference_traces.txt)
endforeach()
