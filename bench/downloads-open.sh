#!/usr/bin/env bash
# Prints "downloads_open <n> <ms>" for 10 and 1,000 downloads: the median time from
# making the downloads page to its first frame.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${ZEL_BUILD_DIR:-$root/build}
QT_QPA_PLATFORM=offscreen "$build/bench/bench_downloads_open"
