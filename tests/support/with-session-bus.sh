#!/bin/bash
# Runs a command inside a private D-Bus session with an unlocked GNOME keyring, and
# stops both afterwards (the keyring daemon leaves with its bus).
#
# Every whole-app test pays for each process started here, so they are few: the bus is
# started directly instead of through dbus-run-session (which would run this script a
# second time), and one keyring start serves: "--unlock" creates the login keyring with
# the password, leaves it unlocked and takes the Secret Service's name on the bus.
set -euo pipefail
keyring_dir=$(mktemp -d) # private (0700), as the keyring daemon wants its folders
bus=
stop() {
  if [ -n "$bus" ]; then
    kill "$bus" 2>/dev/null || true
    wait "$bus" 2>/dev/null || true
  fi
  rm -rf "$keyring_dir"
}
trap stop EXIT
# The bus says its address once it takes clients; the pipe closes empty if it fails.
exec {address_pipe}< <(exec dbus-daemon --session --nofork --print-address=3 3>&1 >/dev/null)
bus=$!
address=
read -r -t 10 -u "$address_pipe" address || address=
exec {address_pipe}<&-
if [ -z "$address" ]; then
  echo "with-session-bus: dbus-daemon did not start" >&2
  exit 1
fi
export DBUS_SESSION_BUS_ADDRESS=$address
unset DBUS_SESSION_BUS_PID DBUS_SESSION_BUS_WINDOWID DBUS_STARTER_ADDRESS DBUS_STARTER_BUS_TYPE
export XDG_DATA_HOME="$keyring_dir" XDG_RUNTIME_DIR="$keyring_dir"
eval "$(printf 'test-password' | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)" || true
# The daemon may take its name on the bus only after it has answered: a program asking
# before would have the bus start a second one, and a daemon still on its way when the
# bus ends would stay behind. As before, a keyring that does not come leaves the
# program without one.
gdbus wait --session --timeout 10 org.freedesktop.secrets || true
status=0
"$@" || status=$?
exit $status
