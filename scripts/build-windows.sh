#!/usr/bin/env bash
# Cross-builds the Windows program from Debian packages alone:
#   1. installs MinGW-w64 (posix threads), CMake, gettext and Wine when
#      missing, and the locale sources that scripts/test-windows.sh needs;
#   2. builds libxml2, libxslt, libexslt (the versions pinned below, from
#      Debian's source packages) and GoogleTest as static libraries for
#      x86_64-w64-mingw32, into a cache folder outside the build tree keyed
#      by their versions (reused on later runs);
#   3. configures and builds veltrane.exe (one self-contained file) and the
#      test program into the folder given as $1 (default: build-windows).
# Extra CMake options may follow in VELTRANE_CMAKE_ARGS; the cache folder can
# be moved with VELTRANE_MINGW_CACHE.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir="$PWD"
build="${1:-build-windows}"
jobs="$(nproc)"
host=x86_64-w64-mingw32

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

# --- 1. Packages -------------------------------------------------------------
packages=(g++-mingw-w64-x86-64-posix mingw-w64-tools cmake make dpkg-dev gettext googletest wine64
  locales)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# --- 2. Source packages --------------------------------------------------------
# The libraries' versions, pinned: Debian unstable's source packages, fetched
# and checked against their pinned checksums by scripts/build-newest-libs.sh.
# Raising them is a commit of its own.
xml_version=2.15.4+dfsg-1
xslt_version=1.1.45-0.1
gtest_version="$(dpkg-query -W -f='${Version}' googletest)"
gcc_version="$($host-g++-posix -dumpfullversion)"

cache_root="${VELTRANE_MINGW_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/veltrane-mingw}"
# The recipe revision changes whenever the options below do.
key="r3_libxml2-${xml_version}_libxslt-${xslt_version}_gtest-${gtest_version}_gcc-${gcc_version}"
key="${key//[^A-Za-z0-9._+-]/_}"
prefix="$cache_root/$key"
toolchain="$source_dir/cmake/toolchain-mingw64.cmake"

# Configures, builds and installs one CMake project into the cache prefix.
build_library() {
  local name="$1" src="$2"
  shift 2
  local work="$cache_root/work/$name"
  rm -rf "$work"
  cmake -S "$src" -B "$work" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF \
    "$@" >"$cache_root/work/$name.log"
  cmake --build "$work" -j"$jobs" >>"$cache_root/work/$name.log"
  cmake --install "$work" >>"$cache_root/work/$name.log"
}

if [ ! -f "$prefix/.complete" ]; then
  echo "Building the static libraries into $prefix"
  rm -rf "$prefix" "$cache_root/work"
  scripts/build-newest-libs.sh --sources "$cache_root/work/src" "libxml2=$xml_version" \
    "libxslt=$xslt_version"
  xml_src="$(find "$cache_root/work/src" -maxdepth 1 -type d -name 'libxml2-*' -print -quit)"
  xslt_src="$(find "$cache_root/work/src" -maxdepth 1 -type d -name 'libxslt-*' -print -quit)"

  # Static libraries whose headers do not ask for DLL exports, with only what
  # the program uses: no iconv (our own encoding handlers take its
  # place), no network, no compression, no Python, no programs or tests.
  build_library libxml2 "$xml_src" -DCMAKE_C_FLAGS="-DLIBXML_STATIC" \
    -DLIBXML2_WITH_ICONV=OFF -DLIBXML2_WITH_ICU=OFF -DLIBXML2_WITH_LZMA=OFF \
    -DLIBXML2_WITH_ZLIB=OFF -DLIBXML2_WITH_HTTP=OFF -DLIBXML2_WITH_FTP=OFF \
    -DLIBXML2_WITH_PYTHON=OFF -DLIBXML2_WITH_PROGRAMS=OFF -DLIBXML2_WITH_TESTS=OFF \
    -DLIBXML2_WITH_MODULES=OFF -DLIBXML2_WITH_LEGACY=OFF
  build_library libxslt "$xslt_src" -DCMAKE_C_FLAGS="-DLIBXSLT_STATIC -DLIBEXSLT_STATIC" \
    -DLIBXSLT_WITH_PYTHON=OFF -DLIBXSLT_WITH_TESTS=OFF -DLIBXSLT_WITH_PROGRAMS=OFF \
    -DLIBXSLT_WITH_CRYPTO=OFF -DLIBXSLT_WITH_MODULES=OFF -DLIBXSLT_WITH_PROFILER=OFF
  build_library googletest /usr/src/googletest -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON \
    -Dgtest_disable_pthreads=OFF
  rm -rf "$cache_root/work"
  touch "$prefix/.complete"
fi

# --- 3. The program -----------------------------------------------------------
# shellcheck disable=SC2086
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$prefix" -DVELTRANE_WERROR=ON ${VELTRANE_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j"$jobs"
echo "Built $build/veltrane.exe ($(stat -c %s "$build/veltrane.exe") bytes)"
scripts/package-windows.sh "$build"
