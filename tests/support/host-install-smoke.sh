#!/usr/bin/env bash
# Installs the build into a temporary prefix, validates the desktop files, starts the
# installed program, waits for its window, checks that it loaded the application
# library from the prefix, and ends it with SIGTERM, which must end it cleanly.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
home=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill $pid 2>/dev/null; rm -rf "$prefix" "$home"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
desktop-file-validate "$prefix/share/applications/dev.zelvanta.Zelvanta.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/dev.zelvanta.Zelvanta.metainfo.xml"
test -s "$prefix/share/icons/hicolor/scalable/apps/dev.zelvanta.Zelvanta.svg"

export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data"
"$prefix/bin/zelvanta" &
pid=$!
for _ in $(seq 1 100); do
  if xwininfo -root -tree 2>/dev/null | grep -q ': ("zelvanta" "'; then
    library=$(grep -o '/[^ ]*/libApp\.so[^ ]*' "/proc/$pid/maps" | head -n 1)
    case "$library" in
      "$prefix"/*) echo "window is up, libApp from $library" ;;
      *) echo "libApp loaded from '$library', not from the prefix"; exit 1 ;;
    esac
    kill -TERM $pid
    status=0
    wait $pid || status=$?
    pid=
    [ "$status" -eq 0 ] || { echo "exit status $status after SIGTERM"; exit 1; }
    exit 0
  fi
  kill -0 $pid 2>/dev/null || { echo "program exited early"; exit 1; }
  sleep 0.2
done
echo "no main window after 20 s"
exit 1
