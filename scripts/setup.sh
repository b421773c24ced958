#!/usr/bin/env bash
# Installs the Debian packages that the build needs (when missing), then
# configures and builds into the folder given as $1 (default: build).
# $2 says what to build: "all" (the default: program, tests and benchmarks)
# or "program" (the program alone, without the test framework).
# Extra CMake options may follow in VELTRANE_CMAKE_ARGS.
set -euo pipefail
cd "$(dirname "$0")/.."

build="${1:-build}"
what="${2:-all}"
case "$what" in
  all) extra=(libgtest-dev); options=(-DVELTRANE_TESTS=ON -DVELTRANE_BENCH=ON); target=() ;;
  program) extra=(); options=(-DVELTRANE_TESTS=OFF -DVELTRANE_BENCH=OFF); target=(--target veltrane) ;;
  *) echo "setup.sh: unknown build '$what' (all or program)" >&2; exit 2 ;;
esac

packages=(g++ cmake ninja-build pkg-config gettext libxml2-dev libxslt1-dev libmimalloc-dev "${extra[@]}")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Ninja keeps both cores busy: a library's sources compile while the
# libraries below it are still being built. A folder set up earlier keeps
# the generator it was made with.
generator=(-G Ninja)
[ -f "$build/CMakeCache.txt" ] && generator=()
# shellcheck disable=SC2086
cmake "${generator[@]}" -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVELTRANE_WERROR=ON "${options[@]}" \
  ${VELTRANE_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j"$(nproc)" "${target[@]}"
