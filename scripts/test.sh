#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
# Each test starts and stops the helpers it needs (D-Bus session, keyring, Xvfb,
# loopback servers). At the end it says how long each stage took. Extra arguments go
# to ctest ("-R pattern" runs a part of the suite).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${ZEL_BUILD_DIR:-$root/build}

. "$root/scripts/stages.sh"

stage set-up "$root/scripts/setup.sh"
ZEL_BUILD_STAGE=configure stage configure "$root/scripts/build.sh" -DZEL_BUILD_TESTS=ON
# The benchmarks are not run here, so not built either.
ZEL_BUILD_STAGE=build ZEL_BUILD_BENCHMARKS=0 stage build "$root/scripts/build.sh"
cd "$build"
export QT_QPA_PLATFORM=offscreen
# Most tests spend their time waiting on the program they started or on media playing
# in real time: on two cores eight at a time keep the processors about three quarters
# busy, where four left them idle half the time. (A test that starts the program or
# plays through libmpv counts as two.)
jobs=$(nproc)
((jobs >= 8)) || jobs=8
stage tests ctest --output-on-failure -j "$jobs" --timeout 600 "$@"
