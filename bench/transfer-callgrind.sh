#!/usr/bin/env bash
# Instructions of a full transfer and of the replay of its database work (transfer_floor_bench)
# under callgrind, each counted from the start of its measured part to its end (SQLite's sort
# threads included), for companies of the given sizes.
#
#   bench/transfer-callgrind.sh [BUILD [SALESLINES...]]   (build-rel; 20000 100000)
#
# BUILD is a Release build with the benchmarks. With ORV_CALLGRIND_KEEP set to a folder, the
# callgrind files are kept there as callgrind.<run|replay>.<lines> (for callgrind_annotate).
set -euo pipefail
build=${1:-build-rel}
shift || true
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(20000 100000)
bench=$(realpath "$build/bench/transfer/transfer_floor_bench")
export QT_QPA_PLATFORM=offscreen

# The instructions of the one dump that ended the measured part.
instructions() {
  callgrind_annotate "$1" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1; exit }'
}

for lines in "${sizes[@]}"; do
  dir=$(mktemp -d /tmp/orv_floor_callgrind_XXXXXX)
  "$bench" --prepare "$dir" "$lines" > "$dir/prepare.log"
  declare -A counted=()
  for what in run replay; do
    # The program dumps the counts of its measured part itself (callgrind.<what>.1).
    valgrind --tool=callgrind --callgrind-out-file="$dir/callgrind.$what" \
      "$bench" "--$what" "$dir" > "$dir/$what.log" 2>&1 || { cat "$dir/$what.log"; exit 1; }
    dump=$(ls "$dir"/callgrind."$what".* | head -1)
    counted[$what]=$(instructions "$dump")
    if [ -n "${ORV_CALLGRIND_KEEP:-}" ]; then cp "$dump" "$ORV_CALLGRIND_KEEP/callgrind.$what.$lines"; fi
  done
  awk -v lines="$lines" -v run="${counted[run]}" -v replay="${counted[replay]}" 'BEGIN {
    printf "%d sales lines: full transfer %.0f M instructions, replay %.0f M, ratio %.2f\n",
      lines, run / 1e6, replay / 1e6, run / replay }'
  rm -rf "$dir"
done
