#!/usr/bin/env bash
# Converts the real compiler files and the sample with the shipped
# stylesheet and checks the pages in headless Chromium: no script errors,
# every link lands on a page and an anchor that exist, nothing wider than a
# 390 px phone screen, the filter box hides members that do not match, the
# search box finds a member of another unit and opens it at its anchor (also
# from an index in pages, in another case, and from a hump inside a name). Also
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

# The search index in pages of at most 150 bytes, over the sample, the
# fixtures and a unit with names in Cyrillic: a search must load further
# pages, and find a name whose first letter is in another case.
paged="$work/paged"
rm -rf "$paged"
mkdir -p "$paged/src" "$paged/site"
cp -r examples "$paged/src/sample"
cp -r tests/site/fixtures "$paged/src/fixtures"
cat > "$paged/src/Warehouse.xml" <<'XML'
<?xml version="1.0" encoding="utf-8"?>
<namespace name="Warehouse" platform="Win64">
  <class name="ЁлкаНовогодняя" file="Warehouse.pas" line="5">
    <members>
      <procedure name="Зажечь" visibility="public" />
    </members>
  </class>
</namespace>
XML
cat > "$work/paged.xsl" <<XSL
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="$style"/>
  <xsl:param name="search-page-bytes" select="150"/>
</xsl:stylesheet>
XSL
"$build/veltrane" "$paged/src/*.xml" /t "$work/paged.xsl" /o "$paged/site" /b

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
# In pages: a name on a later page, a capital Cyrillic letter typed in small,
# a type without its prefix letter, a member typed with its type.
searches+=(--search "Shapes.Canvas.html|readat|Climate.Storage.ReadingLog.html#TReadingLog.ReadAt|$paged/site"
           --search "Shapes.Canvas.html|ёлка|Warehouse.html#ЁлкаНовогодняя|$paged/site"
           --search "Shapes.Canvas.html|shapelist|Shapes.Core.html#TShapeList(T)|$paged/site"
           --search "Shapes.Canvas.html|tshape.draw|Shapes.Core.html#TShape.Draw|$paged/site")
if [ -n "$corpus" ]; then
  searches+=(--search "LifeGL.html|FlushBufferOut|SynZip.html#TSynZipCompressor.FlushBufferOut"
             --search "LifeGL.html|bufferout|SynZip.html#TSynZipCompressor.FlushBufferOut")
fi
status=0
# Links and script errors on every site; the phone width and the filter on
# the first (the pages are the same, only their places and lists differ).
(cd "$work" && node check.mjs --shots "$work/shots" "${shots[@]}" "${searches[@]}" \
   "$work/sites/program-o" --links-only "$work/sites/program-beside" \
   --links-only "$work/sites/program-limited" --links-only "$paged/site") || status=$?
[ "$tidy_failed" -eq 0 ] || status=1

# With VELTRANE_SEARCH_UNITS=N (and the corpus): a site of N copies of the
# corpus, for the search's times on a large run (printed, not checked).
units="${VELTRANE_SEARCH_UNITS:-}"
if [ -n "$units" ] && [ -n "$corpus" ]; then
  large="$work/large"
  rm -rf "$large"
  mkdir -p "$large/src" "$large/site"
  originals=("$corpus"/*.xml)
  for ((i = 0; i < units; ++i)); do
    original="${originals[i % ${#originals[@]}]}"
    cp "$original" "$large/src/$(printf %05d_ "$i")$(basename "$original")"
  done
  chmod -R u+w "$large/src"
  "$build/veltrane" "$large/src/*.xml" /t "$style" /o "$large/site" /b
  first="$(printf %05d_ 0)$(basename "${originals[0]}" .xml).html"
  # A constructor named Create, in the first page of the largest file.
  create=$(awk -F'"' '/^VP\(/ { page = $2 } /^VE\("[^"]*\.Create"/ { print page "#" $2; exit }' "$large/site/search/cre_.js")
  (cd "$work" && node check.mjs --searches-only \
     --search "$first|FlushBufferOut|$(printf %05d_ 15)SynZip.html#TSynZipCompressor.FlushBufferOut|$large/site" \
     --search "$first|Create|$create|$large/site" "$large/site") || status=$?
  echo "largest search file: $(find "$large/site/search" -type f -printf '%s %f\n' | sort -n | tail -1)"
fi
exit "$status"
