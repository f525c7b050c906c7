#!/usr/bin/env bash
# The Excel duplicate finder against the sqlite3 shell on one CSV sheet:
# `kelvane-scan sheet FILE --fields First,Last` (read, load, query, group,
# print) beside `sqlite3` doing `.import` of the same file and running the
# same query, both printing to /dev/null. Prints the seconds of each (best
# of RUNS), the peak resident size of each, and the ratio.
#
#   bench/sheet_compare.sh [CSV] [KELVANE_SCAN]
# Without CSV it makes a 1 000 000-row, 10-column sheet in /tmp/kvl-sheet.
set -euo pipefail
cd "$(dirname "$0")/.."
CSV=${1:-}
SCAN=${2:-build/src/kelvane-scan}
RUNS=${RUNS:-3}
if [ -z "$CSV" ]; then
  mkdir -p /tmp/kvl-sheet
  CSV=/tmp/kvl-sheet/rows.csv
  [ -f "$CSV" ] || /usr/bin/python3 bench/make_sheet.py "$CSV" --rows "${ROWS:-1000000}"
fi
QUERY='SELECT a.* from "t" a INNER JOIN (SELECT "First","Last" FROM "t" GROUP BY "First","Last" HAVING COUNT(*)>1) b ON (a."First"=b."First") and (a."Last"=b."Last");'
SQL=$(mktemp)
trap 'rm -f "$SQL"' EXIT
# The same columns as ours: text compared without regard to letter case.
cat > "$SQL" <<SQLEOF
CREATE TABLE t ("First" TEXT COLLATE NOCASE, "Last" TEXT COLLATE NOCASE, "Id" TEXT, "City" TEXT, "Date" TEXT,
  "Amount" TEXT, "Phone" TEXT, "Note" TEXT, "Flag" TEXT, "Code" TEXT);
.mode csv
.import --skip 1 $CSV t
.output /dev/null
$QUERY
SQLEOF

best() { # best wall seconds of RUNS runs of "$@"
  local best=""
  for _ in $(seq "$RUNS"); do
    local start end t
    start=$(date +%s.%N)
    "$@" >/dev/null
    end=$(date +%s.%N)
    t=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')
    if [ -z "$best" ] || awk -v t="$t" -v b="$best" 'BEGIN { exit !(t < b) }'; then best=$t; fi
  done
  echo "$best"
}
peak() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }

ROWS_IN=$(($(wc -l < "$CSV") - 1))
FOUND=$("$SCAN" sheet "$CSV" --fields First,Last | tail -1)
ours=$(best "$SCAN" sheet "$CSV" --fields First,Last)
shell=$(best sqlite3 :memory: ".read $SQL")
echo "sheet: $CSV ($ROWS_IN rows, $(du -h "$CSV" | cut -f1)); $FOUND"
echo "kelvane-scan sheet:        ${ours} s, peak $(peak "$SCAN" sheet "$CSV" --fields First,Last) KiB"
echo "sqlite3 .import + query:   ${shell} s, peak $(peak sqlite3 :memory: ".read $SQL") KiB"
echo "ratio (goal at most 2):    $(awk -v a="$ours" -v b="$shell" 'BEGIN { printf "%.2f", a / b }')"
