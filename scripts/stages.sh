# Sourced by the scripts that run in stages: `stage NAME command…` runs one stage and
# remembers how long it took; at exit the script says how long each stage took and keeps
# its exit status.
stages=()
stage() {
  local name=$1 start=$SECONDS status=0
  shift
  "$@" || status=$?
  local took=$((SECONDS - start))
  stages+=("$(printf '%-10s %3dm%02ds' "$name" $((took / 60)) $((took % 60)))")
  return $status
}
report_stages() {
  local status=$?
  echo "Time taken:"
  printf '  %s\n' "${stages[@]}"
  exit $status
}
trap report_stages EXIT
