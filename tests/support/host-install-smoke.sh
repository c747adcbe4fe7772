#!/usr/bin/env bash
# Installs the build into a temporary prefix, checks the layout (the application
# library in its private folder, the program's RUNPATH pointing there, PNG icons at the
# hicolor sizes, the sample catalogue's media), validates the desktop files, starts the
# installed program, waits for its window, checks that it loaded the application
# library from the prefix, starts it a second time (which hands over to the first and
# ends), and ends the first with SIGTERM, which must end it cleanly.
set -euo pipefail
build=$1
app_id=dev.zelvanta.zelvanta
prefix=$(mktemp -d)
home=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill $pid 2>/dev/null; rm -rf "$prefix" "$home"' EXIT
fail() { echo "$*"; exit 1; }
cmake --install "$build" --prefix "$prefix" >/dev/null

libraries=$(find "$prefix" -name 'libApp.so*')
[ -n "$libraries" ] || fail "no libApp installed"
for library in $libraries; do
  case "$library" in
    "$prefix"/lib*/zelvanta/libApp.so) ;;
    *) fail "libApp installed outside its private folder: $library" ;;
  esac
done
runpath=$(readelf -d "$prefix/bin/zelvanta" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
[[ "$runpath" == '$ORIGIN/../lib'*/zelvanta ]] || fail "RUNPATH is '$runpath'"

for size in 16 24 32 48 64 128 256 512; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
  [ -s "$icon" ] || fail "no ${size}px icon"
  # A PNG's width and height are the big-endian words at bytes 16 and 20.
  header=$(od -An -tx1 -N24 "$icon" | tr -d ' \n')
  [ "${header:0:16}" = 89504e470d0a1a0a ] || fail "$icon is not a PNG"
  [ $((16#${header:32:8})) -eq "$size" ] && [ $((16#${header:40:8})) -eq "$size" ] || fail "$icon is not ${size}x${size}"
done
test -s "$prefix/share/icons/hicolor/scalable/apps/$app_id.svg"
test -s "$prefix/share/zelvanta/sample-media/sg1.ogg" || fail "no sample media installed"
test -s "$prefix/share/zelvanta/sample-media/mv1.mp4" || fail "no sample video installed"

desktop-file-validate "$prefix/share/applications/$app_id.desktop"
# The desktop hands a link it opens with the app on as the program's argument.
grep -Eqx 'Exec=[^ ]+ %u' "$prefix/share/applications/$app_id.desktop" || fail "the desktop entry passes no link"
report=$(appstreamcli validate --pedantic --no-net "$prefix/share/metainfo/$app_id.metainfo.xml" 2>&1) ||
  fail "$report"
if grep -Eq '^[EWIP]: ' <<<"$report"; then fail "$report"; fi

export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data"
"$prefix/bin/zelvanta" &
pid=$!
for _ in $(seq 1 100); do
  if xwininfo -root -tree 2>/dev/null | grep -q ': ("zelvanta" "'; then
    library=$(grep -o '/[^ ]*/libApp\.so[^ ]*' "/proc/$pid/maps" | head -n 1)
    case "$library" in
      "$prefix"/*) echo "window is up, libApp from $library" ;;
      *) fail "libApp loaded from '$library', not from the prefix" ;;
    esac
    "$prefix/bin/zelvanta" /explore || fail "second start ended with status $?"
    kill -0 $pid 2>/dev/null || fail "the first start ended when the second came"
    kill -TERM $pid
    status=0
    wait $pid || status=$?
    pid=
    [ "$status" -eq 0 ] || fail "exit status $status after SIGTERM"
    exit 0
  fi
  kill -0 $pid 2>/dev/null || fail "program exited early"
  sleep 0.2
done
echo "no main window after 20 s"
exit 1
