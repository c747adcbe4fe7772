#!/usr/bin/env bash
# Opens every page of the program once with the address and undefined-behaviour
# sanitizers (and LeakSanitizer at exit), failing on any report: builds the program the
# whole-program tests start in ./build-asan (or $ZEL_ASAN_BUILD_DIR) with
# -DZEL_SANITIZE=address,undefined, then runs tst_every_route_opens of the usual build
# (./build or $ZEL_BUILD_DIR, built with the tests) against it. Extra arguments go to
# CMake for the sanitizer build.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
asan=${ZEL_ASAN_BUILD_DIR:-$root/build-asan}
build=${ZEL_BUILD_DIR:-$root/build}
ZEL_BUILD_DIR=$asan ZEL_BUILD_STAGE=configure bash "$root/scripts/build.sh" -DZEL_SANITIZE=address,undefined "$@"
cmake --build "$asan" -j "${ZEL_JOBS:-$(nproc)}" --target zel_app_under_test
set -a
. "$asan/sanitizer.env"
ZEL_APP_UNDER_TEST=$asan/tests/zel_app_under_test
set +a
cd "$build"
ctest -R '^tst_every_route_opens$' --output-on-failure
