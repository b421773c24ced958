#!/usr/bin/env bash
# Converts the real compiler files and the sample with the shipped
# stylesheet and checks the pages in headless Chromium: no script errors,
# every link lands on a page and an anchor that exist, nothing wider than a
# 390 px phone screen, the filter box hides members that do not match, the
# search box finds a member of another unit and opens it at its anchor. Also
# runs tidy over the pages for URIs and ids it would reject.
#
#   scripts/browser-check.sh [BUILD_DIR]     (default: build, already built)
#
# Installs chromium, nodejs, npm, libxml2-utils and tidy with apt-get when they
# are missing, and the page driver from the npm registry into
# BUILD_DIR/browser-check. Screenshots land in BUILD_DIR/browser-check/shots.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
build="${1:-build}"
work="$root/$build/browser-check"
style="$root/examples/xmldoc.xsl"
corpus="${VELTRANE_CORPUS_DIR:-}"
if [ -z "$corpus" ]; then
  for candidate in "$root/../shared/corpus/delphi-xmldoc/files" /work/shared/corpus/delphi-xmldoc/files; do
    if [ -d "$candidate" ]; then corpus="$candidate"; break; fi
  done
fi

missing=()
for pair in chromium:chromium node:nodejs npm:npm xmllint:libxml2-utils tidy:tidy; do
  command -v "${pair%%:*}" >/dev/null || missing+=("${pair#*:}")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

rm -rf "$work/sites" "$work/shots"
mkdir -p "$work/sites"
cp tests/browser/package.json tests/browser/package-lock.json tests/browser/check.mjs "$work/"
(cd "$work" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)

# The sources: the sample (with its sub-folder), the site tests' fixtures
# and, when it is on this machine, the real corpus.
src="$work/sites/src"
mkdir -p "$src"
cp -r examples "$src/sample"
cp -r tests/site/fixtures "$src/fixtures"
if [ -n "$corpus" ]; then
  cp -r "$corpus" "$src/corpus"
  chmod -R u+w "$src/corpus"
fi

# What the program writes: every source into one folder (/o), and beside
# the sources.
mkdir -p "$work/sites/program-o"
"$build/veltrane" "$src/*.xml" /t "$style" /o "$work/sites/program-o" /b
cp -r "$src" "$work/sites/program-beside"
"$build/veltrane" "$work/sites/program-beside/*.xml" /t "$style" /b
# A run beyond the navigation's limit: each page lists the pages around it.
cp "$style" "$work/limited-base.xsl"
cat > "$work/limited.xsl" <<'XSL'
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="limited-base.xsl"/>
  <xsl:param name="nav-limit" select="4"/>
</xsl:stylesheet>
XSL
mkdir -p "$work/sites/program-limited"
"$build/veltrane" "$src/sample/*.xml" /t "$work/limited.xsl" /o "$work/sites/program-limited" /b

# tidy: no URI it would have to escape, no id defined twice.
tidy_problems=$(find "$work/sites" -name '*.html' -print0 |
  xargs -0 -n 20 tidy -e -q 2>&1 | grep -iE 'URI|anchor .* already defined|not a valid id' || true)
if [ -n "$tidy_problems" ]; then
  echo "$tidy_problems" | head -20
  echo "tidy: $(echo "$tidy_problems" | wc -l) problems with URIs or ids"
  tidy_failed=1
else
  tidy_failed=0
fi

# Sources that do not parse get no page, and the run leaves them out of its
# list before converting anything: no link may lead to them.

shots=()
for name in index Greenhouse Climate.SensorBus Climate.Storage.ReadingLog Shapes.Core LifeGL UChild SynPdf; do
  shots+=(--shot "$name")
done
# The search across the run: a member of another unit, found from a page.
searches=(--search "Shapes.Canvas.html|movenext|Shapes.Core.html#TShapeList(T).TEnumerator.MoveNext"
          --search "Shapes.Canvas.html|draw|Shapes.Core.html#TShape.Draw-2")
if [ -n "$corpus" ]; then
  searches+=(--search "LifeGL.html|FlushBufferOut|SynZip.html#TSynZipCompressor.FlushBufferOut")
fi
status=0
# Links and script errors on every site; the phone width and the filter on
# the first (the pages are the same, only their places and lists differ).
(cd "$work" && node check.mjs --shots "$work/shots" "${shots[@]}" "${searches[@]}" \
   "$work/sites/program-o" --links-only "$work/sites/program-beside" \
   --links-only "$work/sites/program-limited") || status=$?
[ "$tidy_failed" -eq 0 ] || status=1
exit "$status"
