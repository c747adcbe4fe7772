#!/usr/bin/env bash
# Runs a command against a private Xvfb display and stops it afterwards.
set -euo pipefail
# Tests that need a display draw on it, not offscreen.
export QT_QPA_PLATFORM=xcb
exec xvfb-run -a -s "-screen 0 1920x1080x24" "$@"
