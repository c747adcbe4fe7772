#!/usr/bin/env bash
# CPU (user + system) of playing 30 s of generated 1080p H.264 in the app's video
# surface and in "mpv --vo=gpu", both on the software OpenGL of a private Xvfb display;
# prints "video_cpu <app_s> <mpv_s> <ratio>".
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${ZEL_BUILD_DIR:-$root/build}
bash "$root/tests/support/with-display.sh" "$build/bench/bench_video_surface" --benchmark_filter=_cpu 2>/dev/null |
  grep -E '^video_cpu |put together'
