#!/usr/bin/env bash
# Starts the host program, waits for its main window to be mapped, then closes it.
set -euo pipefail
program=$1
home=$(mktemp -d)
export HOME="$home" XDG_CONFIG_HOME="$home/config"
"$program" &
pid=$!
trap 'kill $pid 2>/dev/null || true; rm -rf "$home"' EXIT
for _ in $(seq 1 100); do
  if xwininfo -root -tree 2>/dev/null | grep -q ': ("zelvanta" "'; then
    echo "main window is up"
    kill -TERM $pid
    wait $pid || true
    exit 0
  fi
  kill -0 $pid 2>/dev/null || { echo "host exited early"; exit 1; }
  sleep 0.2
done
echo "no main window after 20 s"
exit 1
