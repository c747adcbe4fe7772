#!/usr/bin/env bash
# Runs the benches of the program's running costs on the built tree (it builds nothing)
# and prints their lines: the downloads page opening, memory around a large answer, the
# full player's CPU against mpv, the memory over a soak of films and episodes for
# SOAK_MINUTES (60 by default), the CPU of 1080p video, and idle CPU and memory at Home.
# A bench whose script is not there is skipped with a note; one that fails says so and
# the rest still run.
#   usage: bash bench/costs.sh [SOAK_MINUTES]
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
minutes=${1:-60}

run() {
  local script=$1
  shift
  if [[ ! -f "$here/$script" ]]; then
    echo "# $script: not here, skipped"
    return
  fi
  bash "$here/$script" "$@" || echo "# $script: failed ($?)"
}

run downloads-open.sh
run large-answer.sh
run audio-cpu.sh
run soak.sh video "$minutes"
run video-cpu.sh
run idle-home.sh
