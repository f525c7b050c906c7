#!/bin/bash
# Folder synchronisation against the usual tools, warm page cache:
#  1. comparing two trees of FILES files (default 100 000) that differ in 1 %
#     of their files: `kelvane-scan sync L R` against `rsync -rn --itemize-changes`;
#  2. synchronising MB megabytes (default 1024) of new files into an empty
#     folder: `kelvane-scan sync --apply --direction to-right` against `cp -r`.
# Each copy run starts with no dirty pages left by the one before (sync).
# Usage: bench/sync_bench.sh [KELVANE_SCAN]   (FILES, MB, RUNS, OUT from the environment)
set -euo pipefail
SCAN=${1:-build/src/kelvane-scan}
SCAN=$(realpath "$SCAN")
FILES=${FILES:-100000}
MB=${MB:-1024}
RUNS=${RUNS:-3}
OUT=${OUT:-/tmp/kvl-sync-bench}
mkdir -p "$OUT"

if [ ! -d "$OUT/L" ] || [ "$(cat "$OUT/files" 2>/dev/null)" != "$FILES" ]; then
  rm -rf "$OUT/L" "$OUT/R"
  python3 - "$OUT" "$FILES" <<'PY'
import os, sys
out, n = sys.argv[1], int(sys.argv[2])
for side in ("L", "R"):
    for i in range(n):
        d = os.path.join(out, side, "d%03d" % (i % 500), "e%02d" % (i % 7))
        os.makedirs(d, exist_ok=True)
        p = os.path.join(d, "file%06d.txt" % i)
        with open(p, "w") as f:
            f.write("content %d\n" % i)
        t = 1_700_000_000 + i
        # 1 % differ: a newer left copy on half of them, a changed right on the other half.
        if i % 100 == 0 and side == "L":
            t += 3600 if i % 200 == 0 else -3600
        os.utime(p, (t, t))
PY
  echo "$FILES" > "$OUT/files"
fi

echo "== compare $FILES files per side (1 % differ)"
"$SCAN" sync "$OUT/L" "$OUT/R" | awk '$1 != "same" && $1 != "folder"' | wc -l | sed 's/^/kelvane-scan differing items: /'
rsync -rn --itemize-changes "$OUT/L/" "$OUT/R/" | grep -c '^>f' | sed 's/^/rsync differing files (either direction counts one way): /' || true
hyperfine -N -w 1 -r "$RUNS" --export-json "$OUT/compare.json" \
  "rsync -rn --itemize-changes $OUT/L/ $OUT/R/" \
  "$SCAN sync $OUT/L $OUT/R"

echo "== synchronise $MB MB of new files"
SRC="$OUT/big"
if [ ! -d "$SRC" ] || [ "$(cat "$OUT/mb" 2>/dev/null)" != "$MB" ]; then
  rm -rf "$SRC"
  mkdir -p "$SRC"
  # 64 files of MB/64 megabytes each, and 1000 small ones.
  for i in $(seq 1 64); do head -c "$((MB * 1024 * 1024 / 64))" /dev/urandom > "$SRC/big$i.bin"; done
  mkdir -p "$SRC/small"
  for i in $(seq 1 1000); do head -c 4096 /dev/urandom > "$SRC/small/s$i.bin"; done
  echo "$MB" > "$OUT/mb"
fi
hyperfine -N -w 1 -r "$RUNS" --export-json "$OUT/sync.json" \
  --prepare "bash -c 'rm -rf $OUT/dst-cp && sync'" "cp -r $SRC $OUT/dst-cp" \
  --prepare "bash -c 'rm -rf $OUT/dst-kvl && mkdir $OUT/dst-kvl && sync'" \
  "$SCAN sync --apply --direction to-right $SRC $OUT/dst-kvl"
cmp <(cd "$SRC" && find . -type f -exec md5sum {} + | sort) <(cd "$OUT/dst-kvl" && find . -type f -exec md5sum {} + | sort) &&
  echo "the synchronised copy is whole"

python3 - "$OUT" <<'PY'
import json, sys
out = sys.argv[1]
c = json.load(open(out + "/compare.json"))["results"]
s = json.load(open(out + "/sync.json"))["results"]
print("compare: kelvane-scan %.3f s, rsync %.3f s, ratio %.2f (goal <= 1.5)" % (c[1]["mean"], c[0]["mean"], c[1]["mean"] / c[0]["mean"]))
print("sync: kelvane-scan %.3f s, cp -r %.3f s, ratio %.2f (goal <= 1.2)" % (s[1]["mean"], s[0]["mean"], s[1]["mean"] / s[0]["mean"]))
PY
