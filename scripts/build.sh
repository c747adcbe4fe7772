#!/usr/bin/env bash
# Configures and builds into ./build (or $ZEL_BUILD_DIR). Extra arguments go to CMake.
# ZEL_BUILD_STAGE=configure or =build runs only that half. ZEL_JOBS limits the parallel
# compiles (default: one per core); each takes up to about 1 GiB of memory.
# ZEL_BUILD_BENCHMARKS=0 leaves the benchmarks out of a test build.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${ZEL_BUILD_DIR:-$root/build}
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/zelvanta-ccache}
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
# Paths inside the checkout are hashed relative to it, and the working directory is
# left out, so a clone in another folder reuses what an earlier one compiled (except
# what uses a precompiled header: that header holds the absolute paths).
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
stage=${ZEL_BUILD_STAGE:-all}
if [ "$stage" != build ]; then
  cmake -S "$root" -B "$build" -G Ninja "$@" >/dev/null
fi
if [ "$stage" != configure ]; then
  targets=(all)
  # A test build brings the benchmarks too, unless ZEL_BUILD_BENCHMARKS=0 (the test
  # command never runs them).
  if [ "${ZEL_BUILD_BENCHMARKS:-1}" != 0 ] && grep -qiE '^ZEL_BUILD_TESTS:BOOL=(on|1|true|yes|y)$' "$build/CMakeCache.txt"; then
    targets+=(benchmarks)
  fi
  cmake --build "$build" -j "${ZEL_JOBS:-$(nproc)}" --target "${targets[@]}"
fi
