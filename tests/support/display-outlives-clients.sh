#!/usr/bin/env bash
# Checks that the private display outlives the clients that come and go on it. An X server
# started without -noreset starts over whenever its last client leaves, and a client that
# connects while it does is refused: the smoke tests poll the window list with short-lived
# clients while the program is still starting, so under load the program met a display that
# would not take it. A mark one client leaves on the root window must still be there for
# the next one, which a server that started over in between no longer has.
set -euo pipefail
xprop -root -f _ZEL_DISPLAY_MARK 8s -set _ZEL_DISPLAY_MARK kept
seen=$(xprop -root _ZEL_DISPLAY_MARK)
if [[ $seen != *'"kept"'* ]]; then
  echo "the display started over after its only client left: $seen"
  exit 1
fi
echo "the display kept its state between clients"
