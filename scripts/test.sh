#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
# Each test starts and stops the helpers it needs (D-Bus session, keyring, Xvfb,
# loopback servers). At the end it says how long each stage took.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${ZEL_BUILD_DIR:-$root/build}

stages=()
stage() {
  local name=$1 start=$SECONDS status=0
  shift
  "$@" || status=$?
  local took=$((SECONDS - start))
  stages+=("$(printf '%-10s %3dm%02ds' "$name" $((took / 60)) $((took % 60)))")
  return $status
}
report() {
  local status=$?
  echo "Time taken:"
  printf '  %s\n' "${stages[@]}"
  exit $status
}
trap report EXIT

stage set-up "$root/scripts/setup.sh"
ZEL_BUILD_STAGE=configure stage configure "$root/scripts/build.sh" -DZEL_BUILD_TESTS=ON
ZEL_BUILD_STAGE=build stage build "$root/scripts/build.sh"
cd "$build"
export QT_QPA_PLATFORM=offscreen
# A test that starts the program or plays through libmpv counts as two processors, so on
# fewer than four cores it would run alone, mostly waiting on the program, beside nothing.
jobs=$(nproc)
((jobs >= 4)) || jobs=4
stage tests ctest --output-on-failure -j "$jobs" --timeout 600
stage fuzz "$root/tests/fuzz/run-fuzz.sh"
