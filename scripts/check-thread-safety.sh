#!/usr/bin/env bash
# Clang's thread-safety analysis over the folders that hold state shared
# between threads: every field marked VT_GUARDED_BY is touched only under its
# mutex. $1 is a configured build folder (default: build), for the headers
# that the build generates. Installs clang when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
if ! command -v clang++ >/dev/null; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends clang
fi
mapfile -t sources < <(ls engine/*.cpp rtl/*.cpp xmlsvc/*.cpp | grep -v '_win32\.cpp$')
# shellcheck disable=SC2046
printf '%s\n' "${sources[@]}" | xargs -P "$(nproc)" -n 8 \
  clang++ -fsyntax-only -std=c++20 -Wthread-safety -Werror=thread-safety -I. -I"$build/generated" \
  $(pkg-config --cflags libxml-2.0 libxslt libexslt)
echo "Thread-safety analysis: ${#sources[@]} files, no finding."
