# The web build (emscripten, through scripts/build-web.sh): the libraries come
# from the cache that script fills from Debian's sources, header-only ones from
# the host's Debian packages; the tests run under node.
#
# CALLBREAK_WEB_DEPS         the library cache (prefix/, sqlite/, utf8proc/)
# CALLBREAK_WEB_TESTS_ONLY   only what the unit tests and the simulator need (no SDL)
# CALLBREAK_WEB_THREADS      build with threads (-pthread, a worker pool); node only:
#                            a page would need cross-origin isolation for them
# callbreak_web_node_program(TARGET [THREADS N]) makes a program run under node (host files,
#                            a worker pool, a launcher script in bin/); see below.

set(CALLBREAK_WEB_DEPS "${PROJECT_SOURCE_DIR}/build-web/deps" CACHE PATH "The web libraries' cache")
option(CALLBREAK_WEB_TESTS_ONLY "Build only the unit tests and the simulator for node" OFF)
option(CALLBREAK_WEB_THREADS "Build the web programs with threads (node only)" OFF)
if(NOT EXISTS "${CALLBREAK_WEB_DEPS}/sqlite/sqlite3.c" OR NOT EXISTS "${CALLBREAK_WEB_DEPS}/utf8proc/utf8proc.c")
  message(FATAL_ERROR "no web libraries in ${CALLBREAK_WEB_DEPS}: run scripts/build-web.sh")
endif()

# The toolchain file searches only below the find root: the cache is one.
list(APPEND CMAKE_FIND_ROOT_PATH "${CALLBREAK_WEB_DEPS}/prefix")
list(APPEND CMAKE_PREFIX_PATH "${CALLBREAK_WEB_DEPS}/prefix")

# Exceptions are thrown and caught across the game (bad input, stores); the
# toolchain's default turns every throw into an abort. The page's build (size
# optimised) throws WebAssembly's own exceptions (browsers since 2021): without
# the JavaScript trampolines of -fexceptions around every call that may throw
# the wasm is a tenth smaller and the page's start no longer crosses into
# JavaScript on each such call. Other builds keep -fexceptions: Clang 14
# crashes splitting some of the game's coroutines at -O2 with them.
if(CMAKE_BUILD_TYPE STREQUAL "MinSizeRel")
  add_compile_options(-fwasm-exceptions)
  add_link_options(-fwasm-exceptions -sALLOW_MEMORY_GROWTH=1)
else()
  add_compile_options(-fexceptions)
  add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)
endif()
if(CALLBREAK_WEB_THREADS)
  add_compile_options(-pthread)
  # Node exits when main does, not when the workers are idle.
  add_link_options(-pthread -sEXIT_RUNTIME=1 -Wno-pthreads-mem-growth)
endif()
# Clang 14's libc++ offers coroutines only under std::experimental and says
# so on every include; engine/Coro.h maps that header to the one name.
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)

# Emscripten's optimising link runs its JavaScript tools, which need Debian's node modules.
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")

# Node runs the programs and tests: the .wasm is read from disk, not fetched.
find_program(CALLBREAK_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${CALLBREAK_NODE};--no-experimental-fetch" CACHE STRING "" FORCE)

# callbreak_web_node_program(TARGET [THREADS N]) gives a program run under
# node (a test, the simulator, a tool) its link options: files are the host's
# own, as in the native build. In a build with threads, N workers are made
# before main runs (a thread started later would wait for a main loop that
# never returns to node): as many as the program runs at once; each costs a
# start of the module, so programs without threads get none.
# Each also gets a launcher, ${CALLBREAK_WEB_LAUNCHERS}/TARGET, a shell script
# that runs it under node, for tests that start programs by path.
set(CALLBREAK_WEB_LAUNCHERS "${CMAKE_BINARY_DIR}/bin")
function(callbreak_web_node_program target)
  cmake_parse_arguments(PARSE_ARGV 1 NODE "" "THREADS" "")
  target_link_options(${target} PRIVATE -sNODERAWFS=1)
  if(CALLBREAK_WEB_THREADS AND NODE_THREADS)
    target_link_options(${target} PRIVATE -sPTHREAD_POOL_SIZE=${NODE_THREADS})
  endif()
  file(GENERATE OUTPUT "${CALLBREAK_WEB_LAUNCHERS}/${target}"
       CONTENT "#!/bin/sh\nexec ${CALLBREAK_NODE} --no-experimental-fetch \"$<TARGET_FILE:${target}>\" \"$@\"\n"
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endfunction()

# SQLite: the amalgamation from Debian's source, compiled here so that it takes
# this build's thread setting, with the options of Debian's own build that
# change what a program sees (deleted content zeroed, the dbstat table, limits),
# so that the store behaves as natively. No extensions: the web cannot load them.
enable_language(C)
add_library(web_sqlite3 STATIC "${CALLBREAK_WEB_DEPS}/sqlite/sqlite3.c")
target_include_directories(web_sqlite3 SYSTEM PUBLIC "${CALLBREAK_WEB_DEPS}/sqlite")
target_compile_definitions(web_sqlite3 PRIVATE SQLITE_THREADSAFE=$<IF:$<BOOL:${CALLBREAK_WEB_THREADS}>,1,0>
                           SQLITE_OMIT_LOAD_EXTENSION SQLITE_SECURE_DELETE SQLITE_ENABLE_DBSTAT_VTAB
                           SQLITE_ENABLE_COLUMN_METADATA SQLITE_LIKE_DOESNT_MATCH_BLOBS SQLITE_USE_URI=1
                           SQLITE_MAX_SCHEMA_RETRY=25 SQLITE_MAX_VARIABLE_NUMBER=250000
                           # A connection that waits for another's lock retries every few ms, as
                           # natively, not once a second (the server's store runs readers beside a writer).
                           HAVE_USLEEP=1)
target_compile_options(web_sqlite3 PRIVATE -w -O2)
add_library(SQLite::SQLite3 ALIAS web_sqlite3)

# utf8proc from Debian's source: utf8proc.c includes its data file itself.
add_library(web_utf8proc STATIC "${CALLBREAK_WEB_DEPS}/utf8proc/utf8proc.c")
target_include_directories(web_utf8proc SYSTEM PUBLIC "${CALLBREAK_WEB_DEPS}/utf8proc")
target_compile_definitions(web_utf8proc PUBLIC UTF8PROC_STATIC)
target_compile_options(web_utf8proc PRIVATE -w -O2)
add_library(utf8proc::utf8proc ALIAS web_utf8proc)

# GoogleTest from Debian's googletest package (its sources), built with this build's flags.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
foreach(lib gtest gtest_main gmock gmock_main)
  target_compile_options(${lib} PRIVATE -w)  # its GTest:: names come with it
endforeach()

# Header-only libraries: the host's Debian packages, reached through links in a
# folder of their own (the host's /usr/include must not be searched).
set(web_include "${CMAKE_BINARY_DIR}/web-include")
file(MAKE_DIRECTORY "${web_include}")
foreach(dir nlohmann CLI)
  if(NOT EXISTS "${web_include}/${dir}")
    file(CREATE_LINK "/usr/include/${dir}" "${web_include}/${dir}" SYMBOLIC)
  endif()
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${web_include}")
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE "${web_include}")

# SDL2 and its libraries, built static into the cache, name their targets
# NAME::NAME-static; the modules link them by their usual names. Emscripten's
# sysroot has an SDL2 config of its own (its download of SDL): ours are named.
if(NOT CALLBREAK_WEB_TESTS_ONLY)
  foreach(lib SDL2 SDL2_ttf SDL2_image SDL2_mixer)
    set(${lib}_DIR "${CALLBREAK_WEB_DEPS}/prefix/lib/cmake/${lib}" CACHE PATH "" FORCE)
    find_package(${lib} REQUIRED)
    if(NOT TARGET ${lib}::${lib})
      add_library(${lib}::${lib} INTERFACE IMPORTED)
      target_link_libraries(${lib}::${lib} INTERFACE ${lib}::${lib}-static)
    endif()
  endforeach()
endif()
