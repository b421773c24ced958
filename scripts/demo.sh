#!/usr/bin/env bash
# Sets everything up, builds, and converts the sample documentation shipped in
# examples/ into a fresh folder.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build
./build/veltrane /h </dev/null
