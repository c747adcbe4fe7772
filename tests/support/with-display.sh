#!/usr/bin/env bash
# Runs a command against a private Xvfb display and stops it afterwards.
#
# The display number is drawn at random from a wide range rather than taken as the lowest
# free one: with tests starting and ending side by side, the lowest free number is often
# one whose server is still going away, and such a server may remove the new one's socket
# as it ends, leaving a display that takes no client. A number in use makes Xvfb fail at
# once, and another is drawn. -displayfd still says when the server accepts clients.
# -noreset: by default the server starts over whenever its last client leaves, and refuses
# a client that connects while it does; a test that polls the display with short-lived
# clients (xwininfo) while the program is still starting would make the program meet that.
set -euo pipefail
# Tests that need a display draw on it, not offscreen.
export QT_QPA_PLATFORM=xcb
number_file=$(mktemp)
xvfb=
stop_xvfb() {
  [ -n "$xvfb" ] || return 0
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
}
trap 'stop_xvfb; rm -f "$number_file"' EXIT

number=
for _ in $(seq 20); do
  candidate=$((1000 + RANDOM % 30000))
  : >"$number_file"
  Xvfb ":$candidate" -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$number_file" 2>/dev/null &
  xvfb=$!
  # Xvfb writes the number once it accepts clients, or ends when the number is taken.
  for _ in $(seq 200); do
    [ -s "$number_file" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.05
  done
  number=$(head -n1 "$number_file")
  [ -z "$number" ] || break
  stop_xvfb
  xvfb=
done
if [ -z "$number" ]; then
  echo "with-display: Xvfb did not start" >&2
  exit 1
fi
export DISPLAY=":$number"
"$@"
