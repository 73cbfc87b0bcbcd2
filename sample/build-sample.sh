#!/usr/bin/env bash
# build-sample.sh MDBBUILD OUTDIR: the sample data folder of the upgrade program, built from
# the schema texts and row lists beside this script. OUTDIR must not exist yet.
#
# A database is one or more layout files (schema/*.schema) and one row list (refitra/*.rows:
# "TABLE name" lines, each followed by the ROW lines of that table); the rows are put under
# their table's layout before mdbbuild reads the text.
set -euo pipefail
mdbbuild=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
[ -e "$out" ] && { echo "build-sample.sh: $out exists already" >&2; exit 1; }
mkdir -p "$out/STDDB"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# build OUT.MDB ROWS LAYOUT...
build() {
  local target=$1 rows=$2
  shift 2
  awk -v rowsfile="$rows" '
    BEGIN {
      while ((getline line < rowsfile) > 0) {
        if (line ~ /^TABLE /) { t = toupper(substr(line, 7)); wanted[t] = 1; continue }
        if (line ~ /^ROW /) rows[t] = rows[t] line "\n"
      }
    }
    function flush() { if (current != "") { printf "%s", rows[current]; done[current] = 1 } }
    /^TABLE / { flush(); current = toupper(substr($0, 7)) }
    { print }
    END {
      flush()
      for (t in wanted) if (!(t in done)) { print "build-sample.sh: " rowsfile ": no layout for table " t > "/dev/stderr"; exit 1 }
    }' "$@" > "$work/schema.txt"
  "$mdbbuild" "$work/schema.txt" "$target"
}

build "$out/CONFIG.MDB" "$here/refitra/CONFIG.rows" "$here/refitra/config.schema"
build "$out/STDDB/BLANK.MDB" "$here/refitra/BLANK.rows" "$here/schema/company.schema" "$here/schema/blank-release.schema"
for rows in "$here"/refitra/DATA*.rows; do
  name=$(basename "$rows" .rows)
  build "$out/$name.MDB" "$rows" "$here/schema/company.schema" "$here/schema/previous-release.schema"
done
