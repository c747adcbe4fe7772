#!/usr/bin/env bash
# Measures start-up against a bare Qt window under one private Xvfb display, and the
# memory with Home shown in sample mode and in a signed-in service session (that one
# under a private session bus with a keyring, as the whole-app tests run).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${ZEL_BUILD_DIR:-$root/build}
exec xvfb-run -a -s "-screen 0 1920x1080x24" \
  python3 "$root/bench/startup_runner.py" "$build/bench/bare_window" "$build/host/zelvanta" "$build/bench/startup_loopback_host" "${1:-5}" \
  bash "$root/tests/support/with-session-bus.sh" "$build/bench/service_home_memory"
