#!/usr/bin/env bash
# Prints "idle_home <cpu_percent> <wakeups_per_s> <rss_mb>": the whole program left alone
# at Home for SECONDS (30 by default), under a private display and session bus.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${ZEL_BUILD_DIR:-$root/build}
exec bash "$root/tests/support/with-session-bus.sh" bash "$root/tests/support/with-display.sh" \
  "$build/bench/idle_home" "${1:-30}"
