#!/usr/bin/env bash
# Sets everything up, builds the program alone, and converts the sample
# documentation shipped in examples/ into a fresh folder, out/examples.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build program
out="$PWD/out/examples"
rm -rf "$out"
mkdir -p "$out"
./build/veltrane 'examples/*.xml' /t "$PWD/examples/xmldoc.xsl" /o "$out"
echo
echo "The pages are in $out (open $out/Climate.SensorBus.html in a browser)."
