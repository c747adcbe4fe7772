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
ZEL_BUILD_STAGE=configure stage configure "$root/scripts/build.sh" -DZEL_BUILD_TESTS=ON -DZEL_LIBRARY_O1=ON
ZEL_BUILD_STAGE=build stage build "$root/scripts/build.sh"
cd "$build"
export QT_QPA_PLATFORM=offscreen
# Most tests spend their time waiting on the program they started or on media playing
# in real time: a whole-program test keeps a processor busy well under half of the time
# it runs. On two cores twenty at a time (ten such tests, which count as two each) keep
# both processors busy to the end; with twelve they stood idle a third of the time once
# the whole-program tests were the ones left, and the tests took about a fifth longer.
jobs=$(nproc)
((jobs >= 20)) || jobs=20
stage tests ctest --output-on-failure -j "$jobs" --timeout 600 "$@"
