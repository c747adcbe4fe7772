#!/usr/bin/env bash
# Builds with clang and the thread sanitizer into ./build-tsan (or $ZEL_TSAN_BUILD_DIR)
# the tests of what runs on more than one thread (the transfer worker, the downloads,
# the playback engine, the single-instance lock, the caches) and runs them: each test,
# and the program it starts, halts at the first data race that
# tests/sanitizers/races.supp does not name (build-tsan/sanitizer.env). Extra arguments
# go to ctest. At the end it says how long each stage took.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
tsan=${ZEL_TSAN_BUILD_DIR:-$root/build-tsan}

. "$root/scripts/stages.sh"

stage set-up "$root/scripts/setup.sh"
export ZEL_BUILD_DIR=$tsan CC=clang CXX=clang++
ZEL_BUILD_STAGE=configure stage configure "$root/scripts/build.sh" -DZEL_BUILD_TESTS=ON -DZEL_SANITIZE=thread
ZEL_BUILD_STAGE=build ZEL_BUILD_TARGETS=zel_thread_run stage build "$root/scripts/build.sh"
cd "$tsan"
export QT_QPA_PLATFORM=offscreen
stage tests ctest --output-on-failure -j "${ZEL_TEST_JOBS:-4}" "$@"
