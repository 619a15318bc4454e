#!/usr/bin/env bash
# The libraries the browser build links, built once from Debian's own sources with Debian's
# emscripten (its "ports" would download, and cannot here): SDL2, SDL2_image (stb PNG), freetype,
# SDL2_ttf, SDL2_mixer (dr_mp3 only: the game's sounds are MP3), pugixml, and GoogleTest from libgtest-dev for the wasm tests.
# They go to a cache outside the checkout, keyed by the package versions and this recipe, so later
# builds and fresh clones on the same machine take seconds:
#   ${XDG_CACHE_HOME:-~/.cache}/tumblepaw/web-deps/<key>/
# Prints the prefix (include/, lib/) on standard output; progress goes to standard error.
# Needs the packages scripts/web installs, and source packages (deb-src) enabled.
#   web/build-deps.sh --cached   prints the prefix only if it is built already, else exits 1
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
jobs=${TP_JOBS:-$(nproc)}

sources=(libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer freetype pugixml)
# The binary package whose version names each source's version (read from the usual lists).
declare -A named_by=([libsdl2]=libsdl2-dev [libsdl2-image]=libsdl2-image-dev [libsdl2-ttf]=libsdl2-ttf-dev
  [libsdl2-mixer]=libsdl2-mixer-dev [freetype]=libfreetype-dev [pugixml]=libpugixml-dev)

candidate() {
  apt-cache policy "$1" 2>/dev/null | sed -n 's/^ *Candidate: //p' | head -1
}

key_text=$(
  for s in "${sources[@]}"; do echo "$s $(candidate "${named_by[$s]}")"; done
  echo "googletest $(dpkg-query -W -f='${Version}' libgtest-dev 2>/dev/null || candidate libgtest-dev)"
  echo "emscripten $(dpkg-query -W -f='${Version}' emscripten 2>/dev/null)"
  sha256sum "$0" | cut -d' ' -f1 # the recipe: flags changed means a new build
)
if grep -q ' $' <<<"$key_text" || grep -q ' (none)$' <<<"$key_text"; then
  echo "web deps: a package version is unknown (run apt-get update?):" >&2
  echo "$key_text" >&2
  exit 1
fi
key=$(sha256sum <<<"$key_text" | cut -c1-16)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/tumblepaw/web-deps
prefix=$cache/$key
if [[ -f "$prefix/complete" ]]; then
  echo "$prefix"
  exit 0
fi
[[ ${1:-} != --cached ]] || exit 1

echo "web deps: building the libraries once into $prefix (a few minutes)" >&2
mkdir -p "$cache"
work=$(mktemp -d "$cache/build-XXXXXX")
trap 'rm -rf "$work"' EXIT
stage=$work/prefix
mkdir -p "$stage" "$work/src"
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
log=$work/build.log

(cd "$work/src" && apt-get source -qq "${sources[@]}" >"$log" 2>&1) || {
  tail -20 "$log" >&2
  echo "web deps: 'apt-get source' failed; are source packages (deb-src) enabled?" >&2
  exit 1
}
src() { # the unpacked folder of a source package
  find "$work/src" -maxdepth 1 -type d -name "$1-[0-9]*" | head -1
}

# Optimised for size: the page downloads them, and the frame costs stay within the goals.
build() { # name source-dir cmake-flags...
  local name=$1 dir=$2
  shift 2
  echo "web deps: $name" >&2
  emcmake cmake -S "$dir" -B "$work/b-$name" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$stage" \
    -DCMAKE_C_FLAGS_RELEASE="-Os -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-Os -DNDEBUG" \
    -DBUILD_SHARED_LIBS=OFF "$@" >>"$log" 2>&1 &&
    cmake --build "$work/b-$name" -j "$jobs" >>"$log" 2>&1 &&
    cmake --install "$work/b-$name" >>"$log" 2>&1 || {
    tail -40 "$log" >&2
    echo "web deps: $name did not build" >&2
    exit 1
  }
}

# What the game does not use stays out: joysticks, haptics, sensors, power, the C library's iconv (its
# tables of Asian encodings are some 200 KB of the wasm; SDL's own converts UTF-8); freetype reads only
# TrueType outlines (the game's fonts), hinted as the desktop's freetype hints them, and renders them smooth.
build sdl2 "$(src libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF \
  -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_HIDAPI=OFF -DSDL_SYSTEM_ICONV=OFF
ftmodules=$(src freetype)/include/freetype/config/ftmodule.h
cat >"$ftmodules" <<'MODULES'
FT_USE_MODULE( FT_Module_Class, autofit_module_class )
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, psnames_module_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
MODULES
build freetype "$(src freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build sdl2-image "$(src libsdl2-image)" -DSDL2_DIR="$stage/lib/cmake/SDL2" -DCMAKE_FIND_ROOT_PATH="$stage" \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JXL=OFF \
  -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF \
  -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF \
  -DSDL2IMAGE_XV=OFF -DSDL2IMAGE_PNG=ON
build sdl2-ttf "$(src libsdl2-ttf)" -DSDL2_DIR="$stage/lib/cmake/SDL2" -DCMAKE_FIND_ROOT_PATH="$stage" \
  -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF \
  -DFREETYPE_INCLUDE_DIRS="$stage/include/freetype2" -DFREETYPE_LIBRARY="$stage/lib/libfreetype.a"
build sdl2-mixer "$(src libsdl2-mixer)" -DSDL2_DIR="$stage/lib/cmake/SDL2" -DCMAKE_FIND_ROOT_PATH="$stage" \
  -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_VORBIS=OFF \
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_WAVPACK=OFF
build pugixml "$(src pugixml)" -DPUGIXML_BUILD_TESTS=OFF
build googletest /usr/src/googletest -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON -Dgtest_disable_pthreads=ON

# The versions, for whoever looks into the cache.
echo "$key_text" >"$stage/versions"
touch "$stage/complete"
rm -rf "$prefix"
mv "$stage" "$prefix"
echo "$prefix"
