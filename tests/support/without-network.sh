#!/usr/bin/env bash
# Runs a command in a network namespace of its own, which has no network at all (not
# even a working loopback for connections). Exits 77 (skipped) where the system allows
# no such namespace.
set -euo pipefail
if ! unshare --net --map-root-user true 2>/dev/null; then
  echo "without-network: no network namespace can be made here" >&2
  exit 77
fi
exec unshare --net --map-root-user "$@"
