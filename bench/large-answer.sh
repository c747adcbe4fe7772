#!/usr/bin/env bash
# Prints "large_answer <rss_before_mb> <rss_peak_mb> <rss_after_mb>": the whole program's
# memory around a 20 MB search answer shown and left, under a private display and
# session bus.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${ZEL_BUILD_DIR:-$root/build}
exec bash "$root/tests/support/with-session-bus.sh" bash "$root/tests/support/with-display.sh" \
  "$build/bench/large_answer"
