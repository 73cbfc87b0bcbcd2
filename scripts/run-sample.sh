#!/usr/bin/env bash
# Starts Carrovan on a small demonstration laid out under the build folder (given as the first
# argument, "build" by default): drive C: holds the DOS data folder C:\ORV45C\DATASMPL and the
# Windows edition's folder C:\ORVWIN with its template STDDB\NEW.MDB; the working folder holds
# the mapping database MAP.mdb. The window's stored paths point there, so "เริ่มโอนย้าย" runs
# at once. The demonstration is laid out afresh on every start.
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
world="$build/sample-run"
mdbbuild="$build/tools/mdbbuild/mdbbuild"
demo="$(cd "$(dirname "$0")" && pwd)/demo"

rm -rf "$world"
mkdir -p "$world/work" "$world/c/ORV45C/DATASMPL" "$world/c/ORVWIN/STDDB"

# ARMST.DBF, a dBase III table with one account: the mark of a DOS data folder.
{
  printf '\x03\x7e\x0c\x10\x01\x00\x00\x00\x41\x00\x0b\x00'   # version, date, 1 record, header 65, record 11
  printf '%.0s\x00' {1..20}
  printf 'ACCID\x00\x00\x00\x00\x00\x00C\x00\x00\x00\x00\x0a\x00'  # field ACCID C 10
  printf '%.0s\x00' {1..14}
  printf '\x0d A001      \x1a'
} > "$world/c/ORV45C/DATASMPL/ARMST.DBF"

printf 'Orvanta for Windows\r\n' > "$world/c/ORVWIN/ORVANTA.EXE"

"$mdbbuild" "$demo/NEW.schema" "$world/c/ORVWIN/STDDB/NEW.MDB"
"$mdbbuild" "$demo/MAP.schema" "$world/work/MAP.mdb"

echo "Demonstration in $world; the target will be C:\\ORVWIN\\DATA2002.MDB ($world/c/ORVWIN)."
cd "$world/work"
ORV_DRIVES="C=$world/c" exec "$build/transfer/carrovan"
