#!/usr/bin/env bash
# Runs a command against a private Xvfb display and stops it afterwards. Xvfb picks a
# free display number itself (-displayfd), so tests started together never race for
# the same one.
set -euo pipefail
# Tests that need a display draw on it, not offscreen.
export QT_QPA_PLATFORM=xcb
number_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$number_file" 2>/dev/null &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; rm -f "$number_file"' EXIT
# Xvfb writes the number once it accepts clients.
for _ in $(seq 200); do
  [ -s "$number_file" ] && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.05
done
number=$(head -n1 "$number_file")
if [ -z "$number" ]; then
  echo "with-display: Xvfb did not start" >&2
  exit 1
fi
export DISPLAY=":$number"
"$@"
