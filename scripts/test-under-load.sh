#!/usr/bin/env bash
# Runs the test suite while the machine is busy with other work. Usage:
#   bash scripts/test-under-load.sh [runs] [-- ctest arguments]
#       the built suite (ctest in ./build, or $ZEL_BUILD_DIR) while every core is kept
#       busy by two shell loops;
#   bash scripts/test-under-load.sh --fresh-clone [--quiet] [runs] [-- ctest arguments]
#       the README's test command (scripts/test.sh) in a fresh clone of the committed
#       HEAD, without the compiler cache, pinned to two cores while two loops per core
#       keep every other core busy (--quiet: no loops), as on a small machine that
#       shares its processors.
# Both use the cores the script may run on (taskset); ctest arguments (-R pattern) run a
# part of the suite. Default 3 runs. Prints "under load: P passed, F failed of N" after each run and ends
# non-zero when any run had a failure. The loops end with the script, also on Ctrl-C.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${ZEL_BUILD_DIR:-$root/build}

usage() {
  echo "usage: $0 [--fresh-clone [--quiet]] [runs] [-- ctest arguments]" >&2
  exit 2
}
fresh=false
quiet=false
runs=3
while [ $# -gt 0 ]; do
  case $1 in
    --fresh-clone) fresh=true ;;
    --quiet) quiet=true ;;
    --) shift; break ;;
    *) [[ $1 =~ ^[1-9][0-9]*$ ]] || usage; runs=$1 ;;
  esac
  shift
done
ctest_arguments=("$@")
if ! $fresh && [ ! -f "$build/CTestTestfile.cmake" ]; then
  echo "no built suite in $build: run scripts/build.sh -DZEL_BUILD_TESTS=ON first" >&2
  exit 2
fi

loops=()
run_group=""
leftovers=()
stop_load() {
  local pid
  # A run cut short: its build and tests end with it.
  [ -z "$run_group" ] || kill -TERM -- "-$run_group" 2>/dev/null
  for pid in "${loops[@]}"; do
    kill "$pid" 2>/dev/null
  done
  wait "${loops[@]}" 2>/dev/null
  loops=()
  rm -rf "${leftovers[@]}"
}
trap stop_load EXIT
trap 'exit 130' INT TERM

# Two busy loops on each of the given cores.
load_cores() {
  local core
  for core in "$@"; do
    for _ in 1 2; do
      taskset -c "$core" bash -c 'while :; do :; done' &
      loops+=($!)
    done
  done
}

# "under load: ..." from a log that holds ctest's summary ("NN% tests passed, F tests
# failed out of N"); false when the run failed or had no summary.
report_run() {
  local run=$1 log=$2 summary total failures
  summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -1)
  if [ -z "$summary" ]; then
    echo "under load: run $run ended without a summary"
    return 1
  fi
  total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$summary")
  failures=$(sed -E 's/.*, ([0-9]+) tests? failed.*/\1/' <<<"$summary")
  echo "under load: $((total - failures)) passed, $failures failed of $total"
  [ "$failures" -eq 0 ]
}

# The cores this script may use ("0-3,6" in the affinity list).
mapfile -t allowed < <(taskset -cp $$ | sed -E 's/.*: //' | tr ',' '\n' |
  awk -F- '{ if (NF == 2) for (c = $1; c <= $2; c++) print c; else print $1 }')
cores=${#allowed[@]}
if $fresh; then
  # The first two run the suite; the others carry the load.
  if [ "$cores" -lt 2 ]; then
    echo "a run on two cores needs two" >&2
    exit 2
  fi
  pinned="${allowed[0]},${allowed[1]}"
  $quiet || load_cores "${allowed[@]:2}"
  echo "fresh clone on cores $pinned; load: ${#loops[@]} busy loops on $((cores - 2)) other cores"
else
  load_cores "${allowed[@]}"
  echo "load: ${#loops[@]} busy loops on $cores cores"
fi

failed_runs=0
for ((run = 1; run <= runs; run++)); do
  log=$(mktemp)
  leftovers=("$log")
  if $fresh; then
    clone=$(mktemp -d "${TMPDIR:-/tmp}/zel-fresh-clone.XXXXXX")
    leftovers+=("$clone")
    git clone --quiet "$root" "$clone" || { echo "under load: run $run could not clone $root"; exit 1; }
    # In a process group of its own, waited for in the background, so that Ctrl-C or
    # a TERM stops it at once.
    (cd "$clone" && exec setsid env -u ZEL_BUILD_DIR -u ZEL_JOBS CCACHE_DISABLE=1 \
      taskset -c "$pinned" bash scripts/test.sh "${ctest_arguments[@]}") >"$log" 2>&1 &
  else
    (cd "$build" && exec setsid env QT_QPA_PLATFORM=offscreen \
      ctest --output-on-failure -j "$cores" --timeout 600 "${ctest_arguments[@]}") >"$log" 2>&1 &
  fi
  run_group=$!
  tail -f --pid="$run_group" "$log" &
  follower=$!
  wait "$run_group"
  run_group=""
  wait "$follower"
  report_run "$run" "$log" || failed_runs=$((failed_runs + 1))
  rm -rf "${leftovers[@]}"
  leftovers=()
done
[ "$failed_runs" -eq 0 ]
