#!/usr/bin/env bash
# Times kelvane-scan against established duplicate finders on one tree with
# hyperfine, after checking that they find the same groups.
#
#   bench/compare.sh [TREE] [KELVANE_SCAN]
#
# TREE defaults to a 100 000-file corpus made by make_corpus.py in
# /tmp/kvl-corpus; KELVANE_SCAN to build/src/kelvane-scan.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tree=${1:-/tmp/kvl-corpus}
scan=${2:-$here/../build/src/kelvane-scan}
if [ ! -d "$tree" ]; then
  python3 "$here/make_corpus.py" "$tree" --files 100000 --seed 1
fi

# Groups as sorted lines, groups sorted, for comparing the finders' answers.
normal() { python3 -c '
import sys
groups, g = [], []
for line in sys.stdin.read().split("\n") + [""]:
    if line: g.append(line)
    elif g: groups.append("\t".join(sorted(g))) if len(g) > 1 else None; g = []
print("\n".join(sorted(groups)))'; }

"$scan" --mode content --format fdupes "$tree" | normal > /tmp/kvl-ours.txt
jdupes -r -z -q "$tree" | normal > /tmp/kvl-jdupes.txt
fdupes -r -q "$tree" | normal > /tmp/kvl-fdupes.txt
for other in jdupes fdupes; do
  if cmp -s /tmp/kvl-ours.txt "/tmp/kvl-$other.txt"; then echo "same groups as $other"; else echo "groups differ from $other"; fi
done
echo "$(wc -l < /tmp/kvl-ours.txt) duplicate groups"

hyperfine --warmup 1 --runs "${RUNS:-3}" --export-markdown /tmp/kvl-hyperfine.md \
  -n "find -type f" "find '$tree' -type f > /dev/null" \
  -n "kelvane-scan content" "'$scan' --mode content --format fdupes '$tree' > /dev/null" \
  -n "kelvane-scan name" "'$scan' --mode name --format fdupes '$tree' > /dev/null" \
  -n "jdupes -r" "jdupes -r -z -q '$tree' > /dev/null" \
  -n "fdupes -r" "fdupes -r -q '$tree' > /dev/null" \
  -n "rmlint" "rmlint -o fdupes:/dev/null '$tree' > /dev/null"
echo "(warm page cache; the table is in /tmp/kvl-hyperfine.md)"
