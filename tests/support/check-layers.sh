#!/usr/bin/env bash
# Layers call downward only: nothing under src/core or src/platform may include a
# header of src/features or src/app. Lists every offending line and fails if any.
set -euo pipefail
src=${1:?usage: check-layers.sh SOURCE_DIR}
offending=$(grep -rnE --include='*.h' --include='*.cpp' \
  '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([./]*/)?(src/)?(features|app)/' \
  "$src/core" "$src/platform" || true)
if [ -n "$offending" ]; then
  echo "Lower layers include features/ or app/:" >&2
  echo "$offending" >&2
  exit 1
fi
echo "src/core and src/platform include nothing from features/ or app/"
