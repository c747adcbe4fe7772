#!/usr/bin/env bash
# Measures start-up against a bare Qt window, and the memory with Home shown in sample
# mode and in a signed-in service session, all under one private Xvfb display and one
# private session bus with a keyring, as the whole-app tests run. Without a bus of its
# own, the program's first read of the keychain would go to a bus started for the display
# and wait out D-Bus's 25 s for a keyring that never comes.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${ZEL_BUILD_DIR:-$root/build}
exec bash "$root/tests/support/with-session-bus.sh" bash "$root/tests/support/with-display.sh" \
  python3 "$root/bench/startup_runner.py" "$build/bench/bare_window" "$build/host/zelvanta" "$build/bench/startup_loopback_host" "${1:-5}" \
  "$build/bench/service_home_memory"
