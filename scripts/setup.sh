#!/usr/bin/env bash
# Installs the Debian packages that the build needs (when missing), then
# configures and builds into the folder given as $1 (default: build).
# Extra CMake options may follow in VELTRANE_CMAKE_ARGS.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(g++ cmake make pkg-config libxml2-dev libxslt1-dev libgtest-dev libmimalloc-dev)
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

build="${1:-build}"
# shellcheck disable=SC2086
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVELTRANE_WERROR=ON ${VELTRANE_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j"$(nproc)"
