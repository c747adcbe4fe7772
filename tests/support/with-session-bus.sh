#!/usr/bin/env bash
# Runs a command inside a private D-Bus session with an unlocked GNOME keyring, and
# stops both afterwards (the keyring daemon leaves with its bus).
set -euo pipefail
if [ -z "${ZEL_INSIDE_SESSION_BUS:-}" ]; then
  export ZEL_INSIDE_SESSION_BUS=1
  exec dbus-run-session -- "$0" "$@"
fi
keyring_dir=$(mktemp -d)
export XDG_DATA_HOME="$keyring_dir" XDG_RUNTIME_DIR="$keyring_dir"
chmod 700 "$keyring_dir"
eval "$(printf 'test-password' | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)" || true
eval "$(gnome-keyring-daemon --start --components=secrets 2>/dev/null)" || true
status=0
"$@" || status=$?
rm -rf "$keyring_dir"
exit $status
