#!/usr/bin/env bash
# Builds the catalogue JSON fuzzer with clang and runs it on a copy of the seed corpus
# for ZEL_FUZZ_SECONDS (default 60). Exits non-zero on a finding.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${ZEL_FUZZ_BUILD_DIR:-$here/../../build/fuzz}
seconds=${ZEL_FUZZ_SECONDS:-60}
CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build"
corpus="$build/corpus"
mkdir -p "$corpus"
cp -n "$here"/corpus/* "$corpus"/
cd "$build"
"$build/fuzz_catalogue_json" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 "$corpus"
