#!/usr/bin/env bash
# Starts the host program, waits for its main window to be mapped and to show the app's
# own title, checks that title as the desktop shows it, then closes the program.
set -euo pipefail
program=$1
home=$(mktemp -d)
export HOME="$home" XDG_CONFIG_HOME="$home/config"
"$program" &
pid=$!
trap 'kill $pid 2>/dev/null || true; rm -rf "$home"' EXIT
for _ in $(seq 1 100); do
  line=$(xwininfo -root -tree 2>/dev/null | grep ': ("zelvanta" "' | head -n 1 || true)
  title=$(sed -E 's/^[^"]*"(.*)": \("zelvanta".*$/\1/' <<<"$line")
  # The window starts with the product name; then the app shows its own titles
  # ("<page> — ZELVANTA", or the Persian name), which never repeat it after the brand.
  if [[ -n $title && $title != Zelvanta ]]; then
    echo "main window is up: $title"
    kill -TERM $pid
    wait $pid || true
    if [[ $title == *Zelvanta* ]]; then
      echo "the window title repeats the brand"
      exit 1
    fi
    exit 0
  fi
  kill -0 $pid 2>/dev/null || { echo "host exited early"; exit 1; }
  sleep 0.2
done
echo "no main window with the app's own title after 20 s"
exit 1
