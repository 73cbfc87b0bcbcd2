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

cat > "$world/NEW.schema" <<'SCHEMA'
TABLE APMST
FIELD ACCID TEXT 10 REQUIRED
FIELD COMP TEXT 60
INDEX PRIMARYKEY PRIMARY ON ACCID
TABLE GLMST
FIELD GLID TEXT 10 REQUIRED
FIELD NAME TEXT 60
FIELD [GROUP] TEXT 5
FIELD NATURE TEXT 1
INDEX PRIMARYKEY PRIMARY ON GLID
TABLE CONFIG
FIELD COMPNAME TEXT 60
FIELD SPLINYEAR TEXT 10
ROW "DEMONSTRATION", ""
TABLE UNPR
FIELD ID TEXT 20
FIELD UNIT TEXT 10
SCHEMA
"$mdbbuild" "$world/NEW.schema" "$world/c/ORVWIN/STDDB/NEW.MDB"

cat > "$world/MAP.schema" <<'SCHEMA'
TABLE NEWDB
FIELD [TABLE] TEXT 20
FIELD FIELDNAME TEXT 20
FIELD FIELDTYPE TEXT 20
FIELD FIELDSIZE DOUBLE
FIELD TABLETYPE TEXT 20
FIELD DBF TEXT 20
FIELD DBF_FIELDNAME TEXT 20
FIELD DBF_FIELDTYPE TEXT 20
FIELD DBF_SIZE DOUBLE
FIELD DBF_DEC DOUBLE
FIELD CONSTANT TEXT 50
FIELD CONSTANT_I DOUBLE
INDEX BYDBF ON DBF
SCHEMA
"$mdbbuild" "$world/MAP.schema" "$world/work/MAP.mdb"

echo "Demonstration in $world; the target will be C:\\ORVWIN\\DATA2002.MDB ($world/c/ORVWIN)."
cd "$world/work"
ORV_DRIVES="C=$world/c" exec "$build/transfer/carrovan"
