#!/usr/bin/env bash
# Checks that every source of the library compiles as its own unit: configures
# ./build-alone (or $ZEL_ALONE_BUILD_DIR) with the unity batches off, generates what the
# sources include (moc output), then has the compiler check each source of src/ with its
# own command line (syntax and semantics, no code generation). A source that compiles
# only because an earlier file of its batch included what it uses fails here.
# ZEL_JOBS limits the parallel checks (default: one per core). Extra arguments go to CMake.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${ZEL_ALONE_BUILD_DIR:-$root/build-alone}
ZEL_BUILD_DIR=$build ZEL_BUILD_STAGE=configure bash "$root/scripts/build.sh" \
  -DZEL_UNITY_BATCHES=OFF -DZEL_BUILD_TESTS=OFF "$@"
mapfile -t generated < <(ninja -C "$build" -t targets all | grep -o '^[^:]*/App_moc/[^:]*' | grep -v '\.o$')
ninja -C "$build" -j "${ZEL_JOBS:-$(nproc)}" "${generated[@]}" >/dev/null
python3 - "$build/compile_commands.json" "$root/src/" "${ZEL_JOBS:-$(nproc)}" <<'PY'
import json, shlex, subprocess, sys
from concurrent.futures import ThreadPoolExecutor

commands, sources, jobs = sys.argv[1], sys.argv[2], int(sys.argv[3])
entries = [e for e in json.load(open(commands))
           if e["file"].startswith(sources) and e["file"].endswith(".cpp")]

def check(entry):
    words = shlex.split(entry["command"])
    kept = []
    skip = False
    for word in words:
        if skip:
            skip = False
        elif word in ("-o", "-MF", "-MT"):
            skip = True
        elif word not in ("-MD", "-c"):
            kept.append(word)
    run = subprocess.run(kept + ["-fsyntax-only", "-fno-diagnostics-color"], cwd=entry["directory"],
                         capture_output=True, text=True)
    return entry["file"], run.returncode, run.stderr

failed = []
with ThreadPoolExecutor(jobs) as pool:
    for source, code, errors in pool.map(check, entries):
        if code != 0 or "warning:" in errors:
            failed.append(source)
            print(errors, file=sys.stderr)
print(f"{len(entries)} sources checked")
for source in failed:
    print("does not compile on its own:", source[len(sources):])
sys.exit(1 if failed else 0)
PY
