#!/usr/bin/env bash
# CPU (user + system) and frames shown of playing 30 s of generated 1080p H.264 in the
# full player on both of its picture's paths (OpenGL, software) and in "mpv --vo=gpu",
# in a 1280x720 window and full screen, all on the software OpenGL of a private Xvfb
# display, pinned to the cores in ZEL_BENCH_CORES (default "0,1": two cores, the
# smallest machine the program is meant for). Prints a line per player and round, then
#   video_cpu <player> <size> <cpu_s> <frames_shown_%> <ratio_to_mpv> [notice|no-notice]
# with the medians of ROUNDS alternated rounds (default 3).
#   usage: bench/video-cpu.sh [ROUNDS]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${ZEL_BUILD_DIR:-$root/build}
rounds=${1:-3}
cores=${ZEL_BENCH_CORES:-0,1}
# The players' messages are left out, but for a smoke run's log.
messages=/dev/null
[ -z "${ZEL_BENCH_SMOKE:-}" ] || messages=/dev/stderr
echo "# pinned to cores $cores; load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
taskset -c "$cores" bash "$root/tests/support/with-display.sh" \
  "$build/bench/bench_video_surface" "--video-cpu=$rounds" 2>"$messages" | grep -E '^(round|video_cpu|#) '
echo "# load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
