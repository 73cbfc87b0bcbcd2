#!/usr/bin/env bash
# run-sample.sh [BUILD_DIR] [WORLD_DIR]: lays out the sample company and starts carrovan on it.
# WORLD_DIR (default: a new temporary folder) becomes drive C: and carrovan's working folder:
#   C:\ORV45C\DATASMPL       the DOS sample company (sample/, built by samplecompany)
#   MAP.mdb                  the mapping table, in the working folder
#   C:\ORVWIN\STDDB\NEW.MDB  the company template (sample/schema, sample/transfer)
#   C:\ORVWIN\ORVANTA.EXE    the mark of the Windows edition's folder, for the folder picker
# The window's stored paths point there, so "เริ่มโอนย้าย" runs at once and makes
# C:\ORVWIN\DATA2002.MDB.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
world=${2:-$(mktemp -u /tmp/carrovan-sample.XXXXXX)}
[ -e "$world" ] && { echo "run-sample.sh: $world exists already" >&2; exit 1; }
mkdir -p "$world/ORVWIN/STDDB"
"$build/tools/samplecompany/samplecompany" "$root/sample" "$world"
cat "$root/sample/schema/company.schema" "$root/sample/transfer/target-tables.schema" > "$world/ORVWIN/NEW.schema"
"$build/tools/mdbbuild/mdbbuild" "$world/ORVWIN/NEW.schema" "$world/ORVWIN/STDDB/NEW.MDB" \
  "$root/sample/transfer/target-columns.schema"
rm "$world/ORVWIN/NEW.schema"
printf 'Orvanta for Windows\r\n' > "$world/ORVWIN/ORVANTA.EXE"
echo "Sample company in $world (drive C:)"
cd "$world"
ORV_DRIVES="C=$world" exec "$build/transfer/carrovan"
