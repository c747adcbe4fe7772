#!/usr/bin/env bash
# CPU (user + system) of 20 s of a generated song in the full player against
# "mpv --no-video" on the same file with the same options, on a private display; prints
# "audio_cpu <app_s> <mpv_s> <ratio>" and "audio_threads <app> <mpv>".
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${ZEL_BUILD_DIR:-$root/build}
bash "$root/tests/support/with-display.sh" "$build/bench/bench_audio_player" 2>/dev/null | grep -E '^audio_(cpu|threads) '
