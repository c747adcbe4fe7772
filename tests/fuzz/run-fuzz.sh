#!/usr/bin/env bash
# Builds the JSON reader fuzzers with clang and runs each on a copy of its seed corpus
# for ZEL_FUZZ_SECONDS (default 60). Exits non-zero on a finding.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${ZEL_FUZZ_BUILD_DIR:-$here/../../build/fuzz}
seconds=${ZEL_FUZZ_SECONDS:-60}
CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build"
cd "$build"
# fuzzer name, then its seed corpus directory
for pair in "fuzz_catalogue_json corpus" "fuzz_detail_json corpus-detail"; do
  read -r fuzzer seeds <<<"$pair"
  corpus="$build/$seeds"
  mkdir -p "$corpus"
  cp -n "$here/$seeds"/* "$corpus"/
  "$build/$fuzzer" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 "$corpus"
done
