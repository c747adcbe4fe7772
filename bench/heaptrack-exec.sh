#!/usr/bin/env bash
# Runs a program with heaptrack's allocation recorder preloaded, as the same process
# (exec), so that a caller's SIGTERM reaches the program and it ends as it does in use.
# The profile goes to OUTPUT (gzip); read it with heaptrack_print OUTPUT.
#   usage: heaptrack-exec.sh OUTPUT PROGRAM [ARGUMENTS...]
set -euo pipefail
output=$1
shift
libraries=$(readlink -f "$(dirname "$(command -v heaptrack)")/../lib/heaptrack")
pipe=$(mktemp -u)
mkfifo "$pipe"
# The interpreter reads until the program ends; the pipe goes once both have opened it.
"$libraries/libexec/heaptrack_interpret" <"$pipe" | gzip -c >"$output" &
(sleep 30; rm -f "$pipe") &
export LD_PRELOAD="$libraries/libheaptrack_preload.so${LD_PRELOAD:+:$LD_PRELOAD}" DUMP_HEAPTRACK_OUTPUT="$pipe"
exec "$@"
