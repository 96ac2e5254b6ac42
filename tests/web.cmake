# The cross-module tests the web build runs under node. Left out: the window,
# snapshot and app tests (a window and the native game), the reliability kills
# (their harness forks and kills children at the store's write points), the
# backend's tests against a server process (the server's front is native
# only), the full disk (a tmpfs mount), the simulator's thousand games of each
# kind (two hundred here: node is slower, and the rules are the same).

add_library(trace_check STATIC TraceCheck.cpp)
target_link_libraries(trace_check PUBLIC common nlohmann_json::nlohmann_json)

add_executable(trace-check trace_check_main.cpp)
target_link_libraries(trace-check PRIVATE trace_check)
callbreak_web_node_program(trace-check)

add_executable(integration_tests AppFlowTest.cpp FailedWriteTest.cpp WholeGamesTest.cpp)
target_link_libraries(integration_tests PRIVATE table menu trace_check GTest::gtest GTest::gtest_main)
callbreak_web_node_program(integration_tests)
add_test(NAME integration_tests COMMAND integration_tests)  # one node run, as for the modules' tests

# The backend choice, the game's own server by default, as the page makes it.
add_executable(backend_choice_tests window/BackendChoiceTest.cpp)
target_link_libraries(backend_choice_tests PRIVATE app_backend GTest::gtest GTest::gtest_main)
callbreak_web_node_program(backend_choice_tests THREADS 1)  # the backend client's worker
add_test(NAME backend_choice_tests COMMAND backend_choice_tests)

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

# Bots at the Easy, Hard and Expert levels (Normal's story is the reference
# traces') and seat 0 at a level play by the rules, and the same seed tells
# the same story twice.
foreach(game callbreak callbridge)
  add_test(NAME simulator_${game}_bot_levels
           COMMAND sh -c "dir=$(mktemp -d) && for run in 1 2; do ${sim} --game ${game} --games 2 --seed 5 --offline on --seat 0=expert --seat 1=easy --seat 2=hard --seat 3=expert --trace $dir/$run.jsonl >/dev/null || exit 1; done && ${check} --game ${game} --games 2 $dir/1.jsonl && cmp $dir/1.jsonl $dir/2.jsonl; status=$?; rm -rf $dir; exit $status")
endforeach()

# A simulator (node) killed while it writes its trace leaves only whole lines.
add_test(NAME simulator_killed_leaves_whole_trace_lines
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/trace_kill_test.sh ${sim})
