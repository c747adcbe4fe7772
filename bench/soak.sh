#!/usr/bin/env bash
# Browses the whole program for MINUTES (default 20) in a signed-in service session
# under a private display and session bus, printing its resident memory each minute
# and "soak <minutes> <rss_start_mb> <rss_end_mb> <max_mb>" at the end.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${ZEL_BUILD_DIR:-$root/build}
exec bash "$root/tests/support/with-session-bus.sh" bash "$root/tests/support/with-display.sh" \
  "$build/bench/soak" "${1:-20}"
