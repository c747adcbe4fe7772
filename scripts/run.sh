#!/usr/bin/env bash
# Sets everything up, builds and starts the app. Without a display it runs on a
# private virtual one.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" -DZEL_BUILD_TESTS=OFF -DZEL_LIBRARY_O1=ON
app=${ZEL_BUILD_DIR:-$root/build}/host/zelvanta
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: running on a virtual one (xvfb-run)."
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$app" "$@"
fi
exec "$app" "$@"
