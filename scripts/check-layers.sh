#!/usr/bin/env bash
# The layer rule: a folder includes only itself and the folders below it, and
# libxml2's headers are included inside xmlsvc/ alone.
#
#   program  ->  engine  ->  fswalk, xmlsvc  ->  rtl
#
# Prints each include that breaks the rule and exits 1 when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A allowed=(
  [rtl]="rtl"
  [xmlsvc]="xmlsvc rtl"
  [fswalk]="fswalk rtl"
  [engine]="engine fswalk xmlsvc rtl"
  [program]="program engine fswalk xmlsvc rtl"
)
status=0
for folder in "${!allowed[@]}"; do
  while IFS=: read -r file line text; do
    [[ $text =~ include[[:space:]]+\"([a-z]+)/ ]] && target=${BASH_REMATCH[1]}
    if [[ " ${allowed[$folder]} " != *" $target "* ]]; then
      echo "$file:$line: $folder/ may not include $target/: $text"
      status=1
    fi
  done < <(grep -rnE '^\s*#\s*include\s+"[a-z]+/' "$folder" --include='*.h' --include='*.cpp' \
             --include='*.inc' || true)
  if [ "$folder" != xmlsvc ]; then
    while IFS= read -r hit; do
      echo "$hit: libxml2 and libxslt headers belong to xmlsvc/"
      status=1
    done < <(grep -rnE '^\s*#\s*include\s+<(libxml|libxslt|libexslt)/' "$folder" || true)
  fi
done
exit $status
