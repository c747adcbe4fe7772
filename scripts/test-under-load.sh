#!/usr/bin/env bash
# Runs the built test suite (ctest in ./build, or $ZEL_BUILD_DIR) while every core is
# kept busy by two shell loops, as on a machine that is doing other work. Usage:
#   bash scripts/test-under-load.sh [runs]     # default 3 runs
# Prints "under load: P passed, F failed of N" after each run and ends non-zero when
# any run had a failure. The loops end with the script, also on Ctrl-C.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${ZEL_BUILD_DIR:-$root/build}
runs=${1:-3}
if ! [[ $runs =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: $0 [runs]" >&2
  exit 2
fi
if [ ! -f "$build/CTestTestfile.cmake" ]; then
  echo "no built suite in $build: run scripts/build.sh -DZEL_BUILD_TESTS=ON first" >&2
  exit 2
fi

loops=()
stop_load() {
  local pid
  for pid in "${loops[@]}"; do
    kill "$pid" 2>/dev/null
  done
  wait "${loops[@]}" 2>/dev/null
  loops=()
}
trap stop_load EXIT
trap 'exit 130' INT TERM

cores=$(nproc)
for ((i = 0; i < 2 * cores; i++)); do
  (while :; do :; done) &
  loops+=($!)
done
echo "load: ${#loops[@]} busy loops on $cores cores"

cd "$build"
export QT_QPA_PLATFORM=offscreen
failed_runs=0
for ((run = 1; run <= runs; run++)); do
  log=$(mktemp)
  ctest --output-on-failure -j "$cores" --timeout 600 2>&1 | tee "$log"
  # ctest's summary: "NN% tests passed, F tests failed out of N".
  summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -1)
  rm -f "$log"
  if [ -z "$summary" ]; then
    echo "under load: run $run ended without a summary"
    failed_runs=$((failed_runs + 1))
    continue
  fi
  total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$summary")
  failures=$(sed -E 's/.*, ([0-9]+) tests? failed.*/\1/' <<<"$summary")
  echo "under load: $((total - failures)) passed, $failures failed of $total"
  [ "$failures" -eq 0 ] || failed_runs=$((failed_runs + 1))
done
[ "$failed_runs" -eq 0 ]
