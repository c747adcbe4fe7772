#!/usr/bin/env bash
# Runs each fuzzer on a copy of its seed corpus, sharing ZEL_FUZZ_SECONDS (default 60)
# between them. Exits non-zero on a finding, or when the fuzzers are not built: the main
# build builds them (build-fuzzers.sh) wherever it finds clang.
# - fuzz_catalogue_json: the catalogue JSON readers, seeded with corpus/;
# - fuzz_detail_json: the title detail JSON readers, seeded with corpus-detail/;
# - fuzz_parse_lrc: the lyrics parser, seeded with the bundled lyrics.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${ZEL_FUZZ_BUILD_DIR:-$here/../../build/fuzz}
seconds=${ZEL_FUZZ_SECONDS:-60}
for fuzzer in fuzz_catalogue_json fuzz_detail_json fuzz_parse_lrc; do
  [ -x "$build/$fuzzer" ] && continue
  if ! command -v clang++ >/dev/null; then
    echo "clang++ not found: the fuzzers need clang and libFuzzer (scripts/setup.sh installs them)" >&2
  else
    echo "$build/$fuzzer is not built: build the tree (scripts/build.sh) first" >&2
  fi
  exit 1
done

run() { # fuzzer, seed directory
  local corpus="$build/corpus-$1"
  mkdir -p "$corpus"
  cp -n "$2"/* "$corpus"/
  (cd "$build" && "$build/$1" -max_total_time="$(( (seconds + 2) / 3 ))" -timeout=10 -print_final_stats=1 "$corpus")
}
run fuzz_catalogue_json "$here/corpus"
run fuzz_detail_json "$here/corpus-detail"
run fuzz_parse_lrc "$here/../../assets/lyrics"
