#!/usr/bin/env bash
# Builds the libraries of the browser build (SDL2, SDL2_mixer, SDL2_ttf,
# freetype, harfbuzz, libpng, zlib) from Debian's source packages with Debian's
# emscripten, once, into a cache outside the clone, and prints the folder they
# are installed in. The folder's name holds the versions of the sources and of
# emscripten, so a new Debian release of any of them builds a new set and an
# unchanged one is reused. The first build takes 10-25 minutes, most of it
# SDL2's configure step.
#
#   bash scripts/web_libs.sh        prints e.g. /var/cache/zelvora-web/libs-1a2b3c4d5e6f/prefix
#
# The cache is /var/cache/zelvora-web for root, ${XDG_CACHE_HOME:-~/.cache}/zelvora-web
# for anyone else; ZELVORA_WEB_CACHE moves it.
set -euo pipefail
source "$(dirname "$0")/web_cache.bash"

cache=$(zelvora_web_cache)
jobs=$(nproc)
log() { echo "web_libs: $*" >&2; }

# Debian's source packages, in build order; each one's upstream folder and build steps follow.
packages=(zlib libpng1.6 freetype harfbuzz libsdl2 libsdl2-ttf libsdl2-mixer)

# Every version of a source package that apt knows, newest first. A mirror
# may list a security update whose files it does not hold; the download below
# then takes the newest version it can fetch.
source_versions() {
  apt-cache showsrc --only-source "$1" 2>/dev/null | awk '/^Version:/ {print $2}' | sort -Vru
}

key_text="emscripten $(dpkg-query -W -f='${Version}' emscripten)"
for p in "${packages[@]}"; do
  v=$(source_versions "$p" | paste -sd, -)
  if [ -z "$v" ]; then
    echo "web_libs: no source package $p; is a deb-src entry present and apt-get update run?" >&2
    exit 1
  fi
  key_text+=" $p $v"
done
key=$(printf '%s' "$key_text" | sha256sum | cut -c1-12)
home="$cache/libs-$key"
prefix="$home/prefix"

if [ -f "$home/complete" ]; then
  echo "$prefix"
  exit 0
fi

# Built in place (the libraries' CMake files remember absolute paths); the
# mark "complete" is written last, so an interrupted build starts again.
log "building the browser libraries into $home ($key_text)"
rm -rf "$home"
mkdir -p "$home/src" "$home/build"
work="$home"
pre="$prefix"

fetched=""
for p in "${packages[@]}"; do
  got=""
  for v in $(source_versions "$p"); do
    if ( cd "$work/src" && apt-get source --download-only -qq "$p=$v" >&2 ); then
      got=$v
      break
    fi
    log "$p $v could not be fetched; trying an older version"
    rm -f "$work/src/${p}_"*
  done
  if [ -z "$got" ]; then
    log "no version of the source package $p could be fetched"
    exit 1
  fi
  fetched+=" $p $got"
done
log "sources:$fetched"
unpack() {  # unpacks the upstream tarball of package $1 and prints its folder
  local orig
  orig=$(ls "$work/src/$1"_*.orig.tar.* | grep -v -e '\.asc$' -e 'orig-[a-z0-9]*\.tar' | awk 'NR == 1')
  tar -xf "$orig" -C "$work/build"
  tar -tf "$orig" | awk -F/ 'NR == 1 {print $1}'
}
common=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$pre" -DCMAKE_PREFIX_PATH="$pre"
        -DCMAKE_FIND_ROOT_PATH="$pre" -DBUILD_SHARED_LIBS=OFF)
cmake_build() {  # source folder, build folder name, cmake options...
  local src=$1 out=$2
  shift 2
  emcmake cmake -S "$work/build/$src" -B "$work/build/$out" "${common[@]}" "$@" >&2
  cmake --build "$work/build/$out" -j"$jobs" >&2
  cmake --install "$work/build/$out" >&2
}

# zlib: its CMake files in the Debian source do not configure under emscripten;
# its 15 sources need nothing but a zconf.h.
src=$(unpack zlib)
( cd "$work/build/$src"
  cp zconf.h.in zconf.h
  mkdir -p obj
  for c in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees \
           trees uncompr zutil; do
    emcc -O2 -DZ_HAVE_UNISTD_H -c "$c.c" -o "obj/$c.o"
  done
  mkdir -p "$pre/lib" "$pre/include"
  emar rcs "$pre/lib/libz.a" obj/*.o
  cp zlib.h zconf.h "$pre/include/" ) >&2
zlib_opts=(-DZLIB_LIBRARY="$pre/lib/libz.a" -DZLIB_INCLUDE_DIR="$pre/include")

src=$(unpack libpng1.6)
cmake_build "$src" png -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF "${zlib_opts[@]}"

src=$(unpack freetype)
cmake_build "$src" freetype -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON \
  -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON "${zlib_opts[@]}"

# Text is shaped as the desktop game's SDL_ttf shapes it (Debian builds it
# with harfbuzz): ligatures and kerning decide a text's width, and widths
# decide where a click lands, so a game played in the page replays on the desktop.
src=$(unpack harfbuzz)
cmake_build "$src" harfbuzz -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF -DHB_BUILD_TESTS=OFF

# No threads: the page needs no SharedArrayBuffer, so it runs on any static host.
src=$(unpack libsdl2)
cmake_build "$src" sdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_THREADS=OFF -DSDL_TEST=OFF

src=$(unpack libsdl2-ttf)
cmake_build "$src" ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_SAMPLES=OFF \
  -DSDL2_DIR="$pre/lib/cmake/SDL2" -DFREETYPE_LIBRARY="$pre/lib/libfreetype.a" \
  -DFREETYPE_INCLUDE_DIRS="$pre/include/freetype2" -Dharfbuzz_LIBRARY="$pre/lib/libharfbuzz.a" \
  -Dharfbuzz_INCLUDE_PATH="$pre/include/harfbuzz"

# The game's sounds are WAV and its music MP3: dr_mp3 (in the source) decodes it.
src=$(unpack libsdl2-mixer)
cmake_build "$src" mixer -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF \
  -DSDL2MIXER_WAVE=ON -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF \
  -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
  -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_GME=OFF -DSDL2_DIR="$pre/lib/cmake/SDL2"

# Only the installed libraries are kept; the sources and build trees go.
rm -rf "$work/src" "$work/build"
printf '%s\nbuilt from:%s\n' "$key_text" "$fetched" > "$home/complete"
log "done"
echo "$prefix"
