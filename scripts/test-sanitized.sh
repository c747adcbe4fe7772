#!/usr/bin/env bash
# Builds everything with the address and undefined-behaviour sanitizers into ./build-asan
# (or $ZEL_ASAN_BUILD_DIR) and runs the whole test suite there: each test, and the
# program it starts, halts at the first report and fails on a leak found at exit
# (build-asan/sanitizer.env). Extra arguments go to ctest. At the end it says how long
# each stage took.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
asan=${ZEL_ASAN_BUILD_DIR:-$root/build-asan}

. "$root/scripts/stages.sh"

stage set-up "$root/scripts/setup.sh"
export ZEL_BUILD_DIR=$asan
ZEL_BUILD_STAGE=configure stage configure "$root/scripts/build.sh" -DZEL_BUILD_TESTS=ON -DZEL_SANITIZE=address,undefined
ZEL_BUILD_STAGE=build stage build "$root/scripts/build.sh"
cd "$asan"
export QT_QPA_PLATFORM=offscreen
# Checked code runs several times slower: four at a time keep a shared machine usable.
stage tests ctest --output-on-failure -j "${ZEL_TEST_JOBS:-4}" "$@"
