#!/usr/bin/env bash
# Runs the whole program for MINUTES (default 20) under a private display and session
# bus, printing its resident memory each minute and
# "soak <minutes> <rss_start_mb> <rss_at_10_min_mb> <rss_end_mb>" at the end: a browse
# in a signed-in service session, or with "video" (or "--video") films and episodes of
# the sample catalogue in turn.
#   usage: bench/soak.sh [video] [MINUTES]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${ZEL_BUILD_DIR:-$root/build}
arguments=()
for argument in "$@"; do
  case $argument in
    video | --video) arguments+=(video) ;;
    *) arguments+=("$argument") ;;
  esac
done
exec bash "$root/tests/support/with-session-bus.sh" bash "$root/tests/support/with-display.sh" \
  "$build/bench/soak" "${arguments[@]}"
