#!/usr/bin/env bash
# Builds the newest libxml2 and libxslt (with libexslt) from Debian unstable's
# source packages into a private prefix, and prints that prefix:
#
#   prefix="$(scripts/build-newest-libs.sh)"
#   VELTRANE_CMAKE_ARGS="-DCMAKE_PREFIX_PATH=$prefix" scripts/setup.sh build-newest
#
# The versions are pinned below, each with the SHA-256 of its .dsc file; the
# .dsc holds the checksums of the tarballs, which dpkg-source checks, and apt
# checks every file against the archive's signed index. When unstable has
# moved on, the download fails instead of switching versions: raising a pin is
# a commit of its own.
#
#   scripts/build-newest-libs.sh --sources DIR PACKAGE=VERSION...
#
# only fetches, checks and unpacks pinned source packages into DIR (the
# Windows build takes its sources from here).
#
# The unstable source index lives in the cache folder with an APT
# configuration of its own (deb-src only), so the system's package lists and
# `apt-get update` stay as they are. The cache folder can be moved with
# VELTRANE_NEWEST_CACHE; a prefix is kept per versions and recipe revision.
set -euo pipefail
cd "$(dirname "$0")/.."

xml_version=2.15.4+dfsg-1
xslt_version=1.1.45-0.1
declare -A dsc_sha256=(
  [libxml2_2.15.4+dfsg-1]=430fa25d8bb4a31eaf3f314c40fe12a1d0ea19d15576d90c95490e79fcc1d5d1
  [libxslt_1.1.45-0.1]=1a986a081fa5e01fb0033a93395cf9617a9e589f84b8894a5f15a39a398c5f49
)

cache_root="${VELTRANE_NEWEST_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/veltrane-newest}"
jobs="$(nproc)"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

# Everything but the prefix goes to standard error.
log() { echo "$@" >&2; }

install_missing() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    log "Installing: ${missing[*]}"
    $sudo apt-get update -qq >&2
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
      "${missing[@]}" >&2
  fi
}

# apt-get with the private configuration: the unstable deb-src line alone.
apt_dir="$cache_root/apt"
private_apt() {
  "$1" -o Dir::Etc::sourcelist="$apt_dir/sources.list" -o Dir::Etc::sourceparts="$apt_dir/parts" \
    -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache" \
    -o APT::Sandbox::User="$(id -un)" "${@:2}"
}

# Fetches PACKAGE=VERSION... into $1, checks each .dsc against its pin and
# unpacks it there.
fetch_sources() {
  local dest="$1" pin name version dsc sum
  shift
  install_missing dpkg-dev xz-utils debian-archive-keyring
  for pin in "$@"; do
    name="${pin%%=*}" version="${pin#*=}"
    if [ -z "${dsc_sha256[${name}_${version}]:-}" ]; then
      log "build-newest-libs.sh: no pinned checksum for $name $version"
      exit 1
    fi
  done
  mkdir -p "$apt_dir/parts" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$dest"
  echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg]" \
    "http://deb.debian.org/debian unstable main" >"$apt_dir/sources.list"
  log "Reading Debian unstable's source index"
  private_apt apt-get update -qq >&2
  (cd "$dest" && private_apt apt-get source -qq --download-only "$@" >&2) || {
    log "build-newest-libs.sh: Debian unstable no longer has $*; raise the pins"
    exit 1
  }
  for pin in "$@"; do
    name="${pin%%=*}" version="${pin#*=}"
    dsc="$dest/${name}_${version#*:}.dsc"
    sum="$(sha256sum "$dsc" | cut -d' ' -f1)"
    if [ "$sum" != "${dsc_sha256[${name}_${version}]}" ]; then
      log "build-newest-libs.sh: $dsc has SHA-256 $sum, pinned ${dsc_sha256[${name}_${version}]}"
      exit 1
    fi
    # Checks the tarballs against the .dsc before unpacking them.
    (cd "$dest" && dpkg-source -q -x "$(basename "$dsc")" >&2)
  done
}

if [ "${1:-}" = "--sources" ]; then
  [ $# -ge 3 ] || { log "usage: $0 --sources DIR PACKAGE=VERSION..."; exit 2; }
  fetch_sources "$2" "${@:3}"
  exit 0
fi

install_missing gcc make cmake pkg-config
gcc_version="$(gcc -dumpfullversion)"
# The recipe revision changes whenever the options below do.
key="r1_libxml2-${xml_version}_libxslt-${xslt_version}_gcc-${gcc_version}"
key="${key//[^A-Za-z0-9._+-]/_}"
prefix="$cache_root/$key"

build_library() {
  local name="$1" src="$2" work="$cache_root/work/$1"
  shift 2
  cmake -S "$src" -B "$work" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_INSTALL_LIBDIR=lib -DCMAKE_INSTALL_RPATH="$prefix/lib" \
    -DBUILD_SHARED_LIBS=ON "$@" >"$cache_root/work/$name.log"
  cmake --build "$work" -j"$jobs" >>"$cache_root/work/$name.log"
  cmake --install "$work" >>"$cache_root/work/$name.log"
}

if [ ! -f "$prefix/.complete" ]; then
  log "Building libxml2 $xml_version and libxslt $xslt_version into $prefix"
  rm -rf "$prefix" "$cache_root/work"
  fetch_sources "$cache_root/work/src" "libxml2=$xml_version" "libxslt=$xslt_version"
  xml_src="$(find "$cache_root/work/src" -maxdepth 1 -type d -name 'libxml2-*' -print -quit)"
  xslt_src="$(find "$cache_root/work/src" -maxdepth 1 -type d -name 'libxslt-*' -print -quit)"
  # Shared libraries as Debian ships them (iconv, threads), with their
  # programs (xmllint, xsltproc: the benchmarks compare with them), without
  # Python, tests or documentation.
  build_library libxml2 "$xml_src" -DLIBXML2_WITH_PYTHON=OFF -DLIBXML2_WITH_TESTS=OFF \
    -DLIBXML2_WITH_DOCS=OFF
  build_library libxslt "$xslt_src" -DLIBXSLT_WITH_PYTHON=OFF -DLIBXSLT_WITH_TESTS=OFF
  rm -rf "$cache_root/work"
  touch "$prefix/.complete"
fi
echo "$prefix"
