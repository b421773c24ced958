#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer and runs each one for FUZZ_SECONDS (default 60),
# starting from its seed corpus in fuzz/corpus/<name>/. A target that crashes
# fails the script; its reproducer stays under build-fuzz/crashes/ and can be
# replayed with: build-fuzz/fuzz_<name> build-fuzz/crashes/<file>
# Installs the Debian packages it needs when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(clang libclang-rt-14-dev cmake make pkg-config libxml2-dev libxslt1-dev)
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

build=build-fuzz
seconds="${FUZZ_SECONDS:-60}"
names=(mask link_reader link_splice command_line source_load)

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S fuzz -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  "${launcher[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${names[@]/#/fuzz_}"

mkdir -p "$build/crashes"
failed=0
for name in "${names[@]}"; do
  target="$build/fuzz_$name"
  work="$build/corpus/$name"
  log="$build/fuzz_$name.log"
  mkdir -p "$work"
  # The first folder collects what the run finds; the seeds are only read.
  if "$target" -max_total_time="$seconds" -timeout=20 -print_final_stats=1 \
    -artifact_prefix="$build/crashes/$name-" "$work" "fuzz/corpus/$name" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    echo "fuzz_$name: ${runs:-?} runs in ${seconds} s, no failure"
  else
    echo "fuzz_$name: FAILED (log $log)"
    grep -E "ERROR|law broken|parses to another|differs from|SUMMARY|Test unit written" "$log" | head -n 20 || true
    failed=1
  fi
done
exit "$failed"
