#!/bin/bash
# Runs a command against a private Xvfb display and stops it afterwards.
#
# The display number is drawn at random from a wide range rather than taken as the lowest
# free one: with tests starting and ending side by side, the lowest free number is often
# one whose server is still going away, and such a server may remove the new one's socket
# as it ends, leaving a display that takes no client. A number in use makes Xvfb fail at
# once, and another is drawn. -displayfd says when the server accepts clients: the
# number comes through a pipe that the script reads as it arrives, or that closes empty
# when the server ends. The pipe is bash's own (a process substitution): every whole-app
# test pays for each process started here.
#
# -noreset: by default the server starts over whenever its last client leaves, and refuses
# a client that connects while it does; a test that polls the display with short-lived
# clients (xwininfo) while the program is still starting would make the program meet that.
#
# The server runs without GLX: loading Mesa's renderer into the server was about half of
# its start-up at every test. Qt and libmpv in the program reach the same software
# renderer (llvmpipe) through EGL, which needs nothing of the server.
set -euo pipefail
# Tests that need a display draw on it, not offscreen.
export QT_QPA_PLATFORM=xcb
xvfb=
stop_xvfb() {
  [ -n "$xvfb" ] || return 0
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
}
trap stop_xvfb EXIT

number=
for ((attempt = 0; attempt < 20; ++attempt)); do
  candidate=$((1000 + RANDOM % 30000))
  exec {number_pipe}< <(exec Xvfb ":$candidate" -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset -extension GLX -br 3>&1 >/dev/null 2>&1)
  xvfb=$!
  read -r -t 10 -u "$number_pipe" number || number=
  exec {number_pipe}<&-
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
