#!/usr/bin/env bash
# Builds the fuzzers with clang into a folder of their own, as one step of the main build
# (tests/CMakeLists.txt), then writes every file they were built from into STAMP's
# depfile and touches STAMP: the main build runs this step again only when one of those
# files changed, and a build with nothing to do stays one.
#   usage: build-fuzzers.sh CLANG BUILD_DIR NINJA STAMP
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cxx=$1 build=$2 ninja=$3 stamp=$4
# Configured once; later builds regenerate themselves when a file of the project changes.
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
# One compile at a time: the main build counts this step as one of its jobs.
cmake --build "$build" -j 1
# What the compiler read for each object (sources and headers, as the fuzzers' own
# build recorded them), less what that build generates itself.
build=$(cd "$build" && pwd)
"$ninja" -C "$build" -t deps | sed -n 's/^    //p' | sort -u |
  (cd "$build" && xargs -d '\n' realpath -s -m --) | grep -v "^$build/" | sort -u |
  sed 's/ /\\ /g; s/^/ /; s/$/ \\/' | { echo "$stamp: \\"; cat; echo; } >"$stamp.d"
touch "$stamp"
