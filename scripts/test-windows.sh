#!/usr/bin/env bash
# Cross-builds the Windows program and its tests (scripts/build-windows.sh)
# and runs the tests under Wine: a private Wine prefix inside the build
# folder, no Wine debug output, and a Russian locale, so that the console's
# OEM code page is 866 as on a Russian Windows. Then checks the download
# (veltrane-VERSION-win64.zip): its contents, and the quick start's cmd.exe
# lines run from the zip unpacked into a fresh folder, on the sample.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir="$PWD"
build="${1:-build-windows}"
scripts/build-windows.sh "$build"
build="$(cd "$build" && pwd)"

wine="$(command -v wine64 || true)"
[ -n "$wine" ] || wine=/usr/lib/wine/wine64
export WINEPREFIX="$build/wine"
export WINEDEBUG=-all
# Neither the .NET nor the HTML engine of Wine is wanted (no install prompts).
export WINEDLLOVERRIDES="mscoree,mshtml="

# Wine takes its code pages from the Unix locale, which must exist: it is
# generated into the build folder, so nothing on the machine changes.
export LOCPATH="$build/wine-locale"
if [ ! -d "$LOCPATH/ru_RU.UTF-8" ]; then
  mkdir -p "$LOCPATH"
  localedef -i ru_RU -f UTF-8 "$LOCPATH/ru_RU.UTF-8"
fi
export LC_ALL=ru_RU.UTF-8

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "Creating the Wine prefix $WINEPREFIX"
  "$wine" wineboot --init >/dev/null 2>&1
  # Wine links the user's Windows folders (Desktop, Documents ...) to the
  # Unix home folder; a walk of drive C: would run through all of it. They
  # become ordinary empty folders.
  find "$WINEPREFIX/drive_c/users" -type l | while read -r link; do
    rm -f "$link" && mkdir -p "$link"
  done
  # As on Windows, a name that begins with a dot is not hidden by that alone.
  "$wine" reg add 'HKCU\Software\Wine' /v ShowDotFiles /d Y /f >/dev/null 2>&1
fi

# One Wine server, kept up until the end, for both runs: a client that
# starts while the previous run's server is shutting down loses its
# connection ("wine client error: recvmsg") and fails the run.
server="$(dirname "$wine")/wineserver"
[ -x "$server" ] || server=wineserver
# One left by wineboot is waited for first, as it shuts down by itself.
"$server" -w
"$server" -p

# Every test in one process (the end-to-end tests start veltrane.exe from
# it), with one worker; then the conversion suites again with four, which
# must give the same bytes.
# They run from a folder on drive C:, where the temporary folders are too, so
# that a relative path can lead from the current folder to a test's files.
tests="$build/tests/veltrane_tests.exe"
status=0
mkdir -p "$WINEPREFIX/drive_c/tests"
cd "$WINEPREFIX/drive_c/tests"
VELTRANE_JOBS=1 "$wine" "$tests" --gtest_shuffle --gtest_brief=1 "${@:2}" || status=$?
VELTRANE_JOBS=4 "$wine" "$tests" --gtest_brief=1 \
  --gtest_filter='Conversion*:CorpusConversion*:DataSafety*:MsxslConversion*:WindowsConversion*' ||
  status=$?

# The download, as a Windows user meets it: unpacked into a fresh C:\veltrane,
# the sample as the project's compiler output in C:\Projects\App\doc, and
# the quick start's cmd.exe lines run one after the other, the first that
# fails ending the batch with its exit code.
check_zip() {
  local drive="$WINEPREFIX/drive_c" zip expected listed
  zip="$(find "$build" -maxdepth 1 -name 'veltrane-*-win64.zip' -print -quit)"
  [ -n "$zip" ] || { echo "test-windows: no veltrane-*-win64.zip in $build"; return 1; }
  expected="QUICKSTART.txt
licenses/README.txt
licenses/gcc-runtime.txt
licenses/libxml2/Copyright.txt
licenses/libxslt/Copyright.txt
licenses/mingw-w64-runtime.txt
locale/en/LC_MESSAGES/veltrane.mo
veltrane.1.html
veltrane.exe
xmldoc.xsl"
  listed="$(unzip -Z1 "$zip" | LC_ALL=C sort)"
  [ "$listed" = "$expected" ] || { echo "test-windows: $zip holds:"; echo "$listed"; return 1; }
  rm -rf "$drive/veltrane" "$drive/Projects"
  mkdir -p "$drive/veltrane" "$drive/Projects/App/doc"
  unzip -q "$zip" -d "$drive/veltrane"
  cmp "$drive/veltrane/xmldoc.xsl" "$source_dir/examples/xmldoc.xsl" || return 1
  cmp "$drive/veltrane/veltrane.exe" "$build/veltrane.exe" || return 1
  grep -q 'id="EXIT_STATUS"' "$drive/veltrane/veltrane.1.html" || { echo "test-windows: no manual in the zip"; return 1; }
  cp -r "$source_dir"/examples/*.xml "$source_dir/examples/storage" "$drive/Projects/App/doc/"
  {
    printf '@echo off\r\n'
    tr -d '\r' <"$drive/veltrane/QUICKSTART.txt" | sed -n 's/^    C:\\veltrane> //p' |
      while IFS= read -r line; do
        printf '%s\r\nif errorlevel 1 exit /b %%ERRORLEVEL%%\r\n' "$line"
      done
  } >"$drive/quickstart.bat"
  echo "Quick start from the unpacked zip:"
  sed 's/^/  /' "$drive/quickstart.bat"
  local out
  out="$(cd "$drive/veltrane" && LANGUAGE=en "$wine" cmd /c 'C:\quickstart.bat' 2>&1)" ||
    { echo "$out"; echo "test-windows: the quick start failed"; return 1; }
  echo "$out" | tail -n 3
  grep -q "Files: 5; converted: 5; failed: 0" <<<"$out" || { echo "test-windows: no summary line"; return 1; }
  [ "$(find "$drive/Projects/App/site" -name '*.html' ! -name index.html | wc -l)" -eq 5 ] ||
    { echo "test-windows: the quick start did not write five pages"; return 1; }
  [ -f "$drive/Projects/App/site/index.html" ] ||
    { echo "test-windows: the quick start wrote no entry page"; return 1; }
}
check_zip || status=1

# Ends this prefix's Wine server.
"$server" -k 2>/dev/null || true
exit $status
