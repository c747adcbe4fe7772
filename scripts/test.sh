#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
# Each test starts and stops the helpers it needs (D-Bus session, keyring, Xvfb,
# loopback servers).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" -DZEL_BUILD_TESTS=ON
cd "${ZEL_BUILD_DIR:-$root/build}"
export QT_QPA_PLATFORM=offscreen
ctest --output-on-failure -j "$(nproc)" --timeout 600
