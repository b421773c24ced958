#!/usr/bin/env bash
# Cross-builds the Windows program and its tests (scripts/build-windows.sh)
# and runs the tests under Wine: a private Wine prefix inside the build
# folder, no Wine debug output, and a Russian locale, so that the console's
# OEM code page is 866 as on a Russian Windows.
set -euo pipefail
cd "$(dirname "$0")/.."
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
# Ends this prefix's Wine server.
"$server" -k 2>/dev/null || true
exit $status
