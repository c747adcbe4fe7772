#!/usr/bin/env bash
# Runs a whole-program bench (a script of this folder and all it starts) as the suite's
# smoke run: with ZEL_BENCH_SMOKE set it takes its smallest size, and its status is the
# bench's. The bench runs in a process group of its own; whatever of that group still
# runs once the bench has ended, or when this script is stopped, is stopped with it, and
# a bench that leaves a process behind fails.
#   usage: bench/smoke-run.sh COMMAND [ARGUMENTS...]
set -uo pipefail
export ZEL_BENCH_SMOKE=1
# Started in the background, setsid makes the command the leader of a new group.
setsid "$@" &
group=$!

# The group's processes that still run (an ended one waits as a zombie until it is reaped).
still_running() { ps -e -o pgid=,stat=,pid=,args= | awk -v group="$group" '$1 == group && $2 !~ /^Z/ { $1 = $2 = ""; print }'; }
left_running() { [ -n "$(still_running)" ]; }

# A helper ends as the one that started it leaves (the keyring with its session bus):
# up to five seconds for the group to empty.
wait_for_empty_group() {
  for _ in $(seq 50); do
    left_running || return 0
    sleep 0.1
  done
  return 1
}

stop_group() {
  left_running || return 0
  kill -TERM -- "-$group" 2>/dev/null
  wait_for_empty_group || kill -KILL -- "-$group" 2>/dev/null
}
trap stop_group EXIT
trap 'exit 143' TERM INT HUP

wait "$group"
status=$?
if ! wait_for_empty_group; then
  echo "smoke-run: still running after the bench ended:" >&2
  still_running >&2
  [ "$status" -ne 0 ] || status=1
fi
exit "$status"
