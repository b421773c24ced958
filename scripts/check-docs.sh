#!/usr/bin/env bash
# Runs every command that README.md and the manual page (doc/veltrane.1)
# show, so that the documents cannot drift from the program:
#   - each shell block (a README block indented by four spaces, a manual
#     .EX block) runs under bash -euo pipefail, in document order, in one
#     scratch folder that holds the sample project's XML as doc/xml/ (and one
#     unit as Unit1.xml); `veltrane` is the program of the build folder $1
#     (default: build), and the shipped stylesheet's installed path names
#     examples/xmldoc.xsl;
#   - a block line that builds, installs or tests the project is not run
#     here: it must be one that a script of the project runs (the table
#     `elsewhere` below names it and the script that runs it);
#   - the benchmark lines (build/bench/...) run from the source folder;
#   - the cmd.exe lines (prompt `C:\veltrane>`) must be lines of the Windows
#     quick start (doc/QUICKSTART-windows.txt), whose lines the Wine stage
#     (scripts/test-windows.sh) runs from the unpacked zip.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
build="${1:-build}"
program="$root/$build/veltrane"
[ -x "$program" ] || { echo "check-docs: no program at $program" >&2; exit 1; }

fail() {
  echo "check-docs: $*" >&2
  exit 1
}

# Commands of the documents that other scripts run, with the script and the
# text in it that runs them.
elsewhere=(
  "scripts/demo.sh|.ci/run|scripts/demo.sh"
  "sudo cmake --install build|scripts/check-package.sh|cmake --install \"\$build\""
  "scripts/build-windows.sh|scripts/test-windows.sh|scripts/build-windows.sh"
  "scripts/test.sh|.ci/run|scripts/test.sh build"
)
version="$("$program" --version | sed -n '1s/^veltrane //p')"
# The package's name carries the version, which the document must give.
elsewhere+=("sudo apt-get install ./veltrane_${version}_amd64.deb|scripts/check-package.sh|apt_get install \"\$deb\"")

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
sandbox="$work/project"
mkdir -p "$sandbox/doc/xml" "$work/bin"
cp -r examples/*.xml examples/storage "$sandbox/doc/xml/"
cp examples/Climate.Types.xml "$sandbox/Unit1.xml"
ln -s "$program" "$work/bin/veltrane"

# Splits the blocks of document $3, found by awk script $2, into files
# $work/blocks/$1-N.sh.
split_blocks() {
  local name="$1" script="$2" file="$3"
  mkdir -p "$work/blocks"
  awk -v out="$work/blocks/$name" "$script" "$file"
}

# README: blocks indented by four spaces after a blank line, outside fenced
# blocks and lists.
split_blocks readme '
  /^```/ { fenced = !fenced; blank = 0; next }
  fenced { next }
  /^    / && (inblock || blank) { if (!inblock) { n++; inblock = 1 } print substr($0, 5) > (out "-" sprintf("%02d", n) ".sh"); next }
  { inblock = 0; blank = ($0 ~ /^[ \t]*$/) }
' README.md
# Manual: .EX to .EE, with the roff escapes the page uses read back.
split_blocks manual '
  /^\.EX/ { n++; inblock = 1; next }
  /^\.EE/ { inblock = 0; next }
  inblock {
    line = $0
    gsub(/\\\(aq/, "\047", line); gsub(/\\\(dq/, "\"", line); gsub(/\\-/, "-", line); gsub(/\\e/, "\\", line)
    print line > (out "-" sprintf("%02d", n) ".sh")
  }
' doc/veltrane.1

quickstart="$root/doc/QUICKSTART-windows.txt"
# What a line is: a cmd.exe line of the quick start, a command that another
# script runs, a benchmark run from the source folder, or a command to run
# in the scratch project.
kind_of() {
  local line="$1" entry command where text
  case "$line" in
    'C:\veltrane> '*) echo windows; return ;;
    build/bench/*) echo bench; return ;;
  esac
  for entry in "${elsewhere[@]}"; do
    IFS='|' read -r command where text <<<"$entry"
    if [ "$line" = "$command" ]; then
      grep -qF -- "$text" "$where" || fail "$where does not run: $line"
      echo elsewhere
      return
    fi
  done
  echo project
}

counts=()
for block in "$work"/blocks/*.sh; do
  name="$(basename "$block" .sh)"
  # A comment after the command is no part of it.
  sed -i 's/[[:space:]]\+# .*$//' "$block"
  kinds="$(while IFS= read -r line; do [ -z "$line" ] || kind_of "$line"; done <"$block" | sort -u)"
  case "$kinds" in
    windows)
      while IFS= read -r line; do
        tr -d '\r' <"$quickstart" | grep -qxF "    $line" ||
          fail "$name: the cmd.exe line is not in the Windows quick start: $line"
      done <"$block" ;;
    elsewhere) ;;
    bench)
      echo "== $name (from the source folder)"
      sed "s|^build/|$build/|" "$block" >"$work/bench.sh"
      sed 's/^/  $ /' "$work/bench.sh"
      bash -euo pipefail "$work/bench.sh" >"$work/out" 2>&1 || { cat "$work/out"; fail "$name failed"; }
      sed 's/^/  /' "$work/out" | tail -n 3 ;;
    project)
      sed -i "s|/usr/share/veltrane/xmldoc.xsl|$root/examples/xmldoc.xsl|g" "$block"
      echo "== $name"
      sed 's/^/  $ /' "$block"
      (cd "$sandbox" && PATH="$work/bin:$PATH" bash -euo pipefail "$block") >"$work/out" 2>&1 ||
        { cat "$work/out"; fail "$name failed"; }
      sed 's/^/  /' "$work/out" | tail -n 3 ;;
    *) fail "$name mixes commands of different kinds ($(echo $kinds)): $(cat "$block")" ;;
  esac
  counts+=("$kinds")
done
[ "${#counts[@]}" -gt 0 ] || fail "no block found"
echo "check-docs: $(printf '%s\n' "${counts[@]}" | sort | uniq -c | awk '{printf "%s%d %s", sep, $1, $2; sep=", "}') blocks"
