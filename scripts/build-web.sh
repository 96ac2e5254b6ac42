#!/usr/bin/env bash
# The game for the web: installs emscripten and what it needs from Debian,
# builds the C libraries from Debian's own source packages with emscripten
# (once, into a cache), then configures and builds the project with emcmake.
#
# usage: scripts/build-web.sh [--all | --tests | --deps-only] [--debug-info] [--out DIR] [CMAKE_ARGUMENTS...]
#   (none)       the page, built for release (MinSizeRel: optimised for size)
#                without debug information, into
#                build-web/; its files alone, hashed and precompressed, go to
#                build-web/page (or --out DIR), ready to serve
#   --all        the same, and the game's tests and the simulator for node
#   --tests      the unit and table tests and the simulator for node only, into
#                build-web-tests/; needs only SQLite, utf8proc and GoogleTest
#   --deps-only  only the library cache
#   --debug-info keeps the debug information (RelWithDebInfo), its DWARF in
#                callbreak.debug.wasm beside the wasm, outside the download
# Needs root (or sudo): it installs Debian packages (emscripten, nodejs, cmake,
# python3-fonttools, brotli, the fonts, ...) and, for apt-get source, adds a
# deb-src entry for Debian 12 in /etc/apt/sources.list.d/ when there is none.
# Environment: WEB_DEPS is the library cache (default build-web/deps), BUILD_DIR
# the build folder, JOBS the parallel jobs (default: the cores, at most 8).
# The tests then run under node with: ctest --test-dir BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD

MODE=page
DEBUG_INFO=0
PAGE_OUT=
while [ $# -gt 0 ]; do
  case "$1" in
    --all) MODE=all; shift ;;
    --tests) MODE=tests; shift ;;
    --deps-only) MODE=deps; shift ;;
    --debug-info) DEBUG_INFO=1; shift ;;
    --out)
      [ $# -ge 2 ] || { echo "build-web.sh: --out needs a folder" >&2; exit 2; }
      mkdir -p "$2"
      PAGE_OUT=$(cd "$2" && pwd)
      shift 2 ;;
    *) break ;;
  esac
done
if [ "$MODE" = tests ]; then BUILD_DIR=${BUILD_DIR:-build-web-tests}; else BUILD_DIR=${BUILD_DIR:-build-web}; fi
WEB_DEPS=${WEB_DEPS:-$ROOT/build-web/deps}
mkdir -p "$WEB_DEPS"
WEB_DEPS=$(cd "$WEB_DEPS" && pwd)
cores=$(nproc)
JOBS=${JOBS:-$((cores < 8 ? cores : 8))}
# Emscripten's optimised links run its JavaScript tools, which need Debian's node modules.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo)

# --- Debian packages -------------------------------------------------------

install_packages() {
  # tcl and gcc make SQLite's single-file source from its tree; the JSON and
  # command-line headers are the host's; the page's data takes the fonts, cut
  # with fontTools; brotli precompresses the page's files.
  local packages=(emscripten nodejs cmake ninja-build make gcc tcl dpkg-dev googletest nlohmann-json3-dev libcli11-dev
                  python3)
  if [ "$MODE" != tests ]; then
    packages+=(python3-fonttools fonts-dejavu-core fonts-dejavu-extra fonts-noto-color-emoji brotli)
  fi
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  local sources=/etc/apt/sources.list.d/debian-sources-web.sources
  local need_update=0
  # apt-get source needs the source indexes: one deb-src entry for Debian 12.
  if ! grep -rqs "^Types:.*deb-src\|^deb-src" /etc/apt/sources.list /etc/apt/sources.list.d/; then
    echo "adding Debian's source packages to apt ($sources)"
    printf '%s\n' "Types: deb-src" "URIs: http://deb.debian.org/debian" "Suites: bookworm bookworm-updates" \
      "Components: main" "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg" \
      | "${as_root[@]}" tee "$sources" >/dev/null
    need_update=1
  fi
  if [ ${#missing[@]} -gt 0 ] || [ $need_update -eq 1 ]; then
    export DEBIAN_FRONTEND=noninteractive
    "${as_root[@]}" apt-get update -q
  fi
  if [ ${#missing[@]} -gt 0 ]; then
    echo "installing: ${missing[*]}"
    "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
}

# --- the library cache -----------------------------------------------------
# Each library is built once into $WEB_DEPS/prefix; $WEB_DEPS/done/NAME holds
# its version when it is complete, so an interrupted build starts that library
# again and nothing else.

PREFIX=$WEB_DEPS/prefix
SRC=$WEB_DEPS/src

# Unpacks Debian's source package $1 into $SRC/$1 (once); prints the folder.
debian_source() {
  local package=$1
  if [ ! -f "$SRC/$package/.unpacked" ]; then
    rm -rf "$SRC/$package"
    mkdir -p "$SRC/$package"
    (cd "$SRC/$package" && apt-get source -q --download-only "$package" >&2 &&
      dpkg-source -x --no-check ./*.dsc tree >&2)
    touch "$SRC/$package/.unpacked"
  fi
  echo "$SRC/$package/tree"
}

# The version of Debian's source package $1 that was unpacked.
debian_version() {
  basename "$(ls "$SRC/$1"/*.dsc)" .dsc | sed 's/^[^_]*_//'
}

built() { [ -f "$WEB_DEPS/done/$1" ]; }
mark_built() {
  mkdir -p "$WEB_DEPS/done"
  debian_version "$2" >"$WEB_DEPS/done/$1"
}

# emcmake configure, build and install of the CMake project in $1, options after it.
cmake_install() {
  local dir=$1
  shift
  emcmake cmake -S "$dir" -B "$dir/build-web" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" \
    -DBUILD_SHARED_LIBS=OFF "$@" >/dev/null
  cmake --build "$dir/build-web" -j "$JOBS" >/dev/null
  cmake --install "$dir/build-web" >/dev/null
}

# SQLite: the amalgamation made from Debian's source, kept as source: the
# project compiles it with its own flags (single-threaded).
build_sqlite() {
  built sqlite && return 0
  echo "web deps: SQLite"
  local tree
  tree=$(debian_source sqlite3)
  (cd "$tree" && mkdir -p build-web && cd build-web &&
    ../configure --disable-tcl >/dev/null && make -j "$JOBS" sqlite3.c >/dev/null)
  mkdir -p "$WEB_DEPS/sqlite"
  cp "$tree/build-web/sqlite3.c" "$tree/build-web/sqlite3.h" "$WEB_DEPS/sqlite/"
  mark_built sqlite sqlite3
}

# utf8proc (Unicode's character data and normalisation, for the server's
# name rules): one C file with its data, kept as source like SQLite.
build_utf8proc() {
  built utf8proc && return 0
  echo "web deps: utf8proc"
  local tree
  tree=$(debian_source utf8proc)
  mkdir -p "$WEB_DEPS/utf8proc"
  cp "$tree/utf8proc.c" "$tree/utf8proc_data.c" "$tree/utf8proc.h" "$WEB_DEPS/utf8proc/"
  mark_built utf8proc utf8proc
}

# GoogleTest: Debian's googletest package holds its source in /usr/src/googletest;
# the project builds it with its own flags. Only its version is recorded here.
build_googletest() {
  built googletest && return 0
  mkdir -p "$WEB_DEPS/done"
  dpkg-query -W -f='${Version}' googletest >"$WEB_DEPS/done/googletest"
}

# zlib: Debian strips a file its CMake build needs, so its C files are compiled directly.
build_zlib() {
  built zlib && return 0
  echo "web deps: zlib"
  local tree
  tree=$(debian_source zlib)
  local objects=()
  mkdir -p "$tree/build-web" "$PREFIX/lib" "$PREFIX/include"
  for c in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees \
    uncompr zutil; do
    emcc -O2 -DHAVE_UNISTD_H -DHAVE_STDARG_H -c "$tree/$c.c" -o "$tree/build-web/$c.o"
    objects+=("$tree/build-web/$c.o")
  done
  rm -f "$PREFIX/lib/libz.a"
  emar rcs "$PREFIX/lib/libz.a" "${objects[@]}"
  cp "$tree/zlib.h" "$tree/zconf.h" "$PREFIX/include/"
  mark_built zlib zlib
}

build_libpng() {
  built libpng && return 0
  echo "web deps: libpng"
  cmake_install "$(debian_source libpng1.6)" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_LIBRARY="$PREFIX/lib/libz.a" -DZLIB_INCLUDE_DIR="$PREFIX/include" -DM_LIBRARY=
  mark_built libpng libpng1.6
}

build_freetype() {
  built freetype && return 0
  echo "web deps: FreeType"
  cmake_install "$(debian_source freetype)" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON \
    -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$PREFIX/lib/libz.a" -DZLIB_INCLUDE_DIR="$PREFIX/include"
  mark_built freetype freetype
}

build_sdl2() {
  built sdl2 && return 0
  echo "web deps: SDL2"
  cmake_install "$(debian_source libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
  mark_built sdl2 libsdl2
}

build_sdl2_ttf() {
  built sdl2_ttf && return 0
  echo "web deps: SDL2_ttf"
  cmake_install "$(debian_source libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF \
    -DZLIB_LIBRARY="$PREFIX/lib/libz.a" -DZLIB_INCLUDE_DIR="$PREFIX/include"
  mark_built sdl2_ttf libsdl2-ttf
}

build_sdl2_image() {
  built sdl2_image && return 0
  echo "web deps: SDL2_image"
  # Its config asks for PNG::PNG even when no other format is read.
  cmake_install "$(debian_source libsdl2-image)" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
    -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
    -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_BACKEND_STB=OFF \
    -DZLIB_LIBRARY="$PREFIX/lib/libz.a" -DZLIB_INCLUDE_DIR="$PREFIX/include"
  mark_built sdl2_image libsdl2-image
}

build_sdl2_mixer() {
  built sdl2_mixer && return 0
  echo "web deps: SDL2_mixer"
  # The game makes its sounds in code: WAVE is the only format it needs.
  cmake_install "$(debian_source libsdl2-mixer)" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON
  mark_built sdl2_mixer libsdl2-mixer
}

# The cache's list of libraries and versions, written once every library is in.
write_ready() {
  local names=(sqlite utf8proc googletest zlib libpng freetype sdl2 sdl2_ttf sdl2_image sdl2_mixer)
  for n in "${names[@]}"; do built "$n" || return 0; done
  for n in "${names[@]}"; do echo "$n $(cat "$WEB_DEPS/done/$n")"; done >"$WEB_DEPS/READY.tmp"
  mv "$WEB_DEPS/READY.tmp" "$WEB_DEPS/READY"
}

install_packages
build_sqlite
build_utf8proc
build_googletest
if [ "$MODE" != tests ]; then
  build_zlib
  build_libpng
  build_freetype
  build_sdl2
  build_sdl2_ttf
  build_sdl2_image
  build_sdl2_mixer
fi
write_ready
[ "$MODE" = deps ] && exit 0

# --- the project -----------------------------------------------------------

cmake_args=(-DCALLBREAK_WEB_DEPS="$WEB_DEPS")
targets=()
if [ "$MODE" = tests ]; then
  # Node has threads; the simulator's backend client needs one.
  cmake_args+=(-DCALLBREAK_WEB_TESTS_ONLY=ON -DCALLBREAK_WEB_THREADS=ON)
else
  # A player's download: a release build optimised for size (a tenth less to
  # download than -O3, for frames as fast), without debug information unless asked for.
  if [ $DEBUG_INFO -eq 1 ]; then
    cmake_args+=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCALLBREAK_WEB_SEPARATE_DWARF=ON)
  else
    cmake_args+=(-DCMAKE_BUILD_TYPE=MinSizeRel -DCALLBREAK_WEB_SEPARATE_DWARF=OFF)
  fi
  [ -n "$PAGE_OUT" ] && cmake_args+=(-DCALLBREAK_PAGE_DIR="$PAGE_OUT")
  [ "$MODE" = page ] && targets=(--target page)
fi
emcmake cmake -S . -B "$BUILD_DIR" -G Ninja "${cmake_args[@]}" "$@" >/dev/null
cmake --build "$BUILD_DIR" -j "$JOBS" "${targets[@]}"
if [ "$MODE" != tests ]; then
  echo "the page is in $(cmake -L -N "$BUILD_DIR" 2>/dev/null | sed -n 's/^CALLBREAK_PAGE_DIR:PATH=//p')"
fi
