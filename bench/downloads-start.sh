#!/usr/bin/env bash
# Prints the start-up with 0, 1,000 and 10,000 finished downloads side by side (sample
# mode, a returning user): the first frame, Home's content and the memory with Home
# shown and the list read, each beside the figure with none. Three rounds by default.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
ZEL_STARTUP_DOWNLOADS_ONLY=1 exec bash "$root/bench/run-startup-bench.sh" "${1:-3}"
