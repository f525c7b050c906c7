#!/usr/bin/env bash
# Times replacing 10 000 copies by hard links: kelvane-scan --link hard
# against jdupes -L on the same tree (10 000 pairs of equal 4 KiB files with
# distinct contents, one copy of each pair older), runs alternating, each
# on a fresh copy of the tree (the copying is not timed). Checks after each
# run that every pair is one inode. Needs /usr/bin/time (package time) and bc.
#
#   bench/link_bench.sh [KELVANE_SCAN]
#
# Environment: RUNS (per program, default 3), PAIRS (default 10000),
# WORK (default /tmp/kvl-link-bench).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
scan=${1:-$here/../build/src/kelvane-scan}
runs=${RUNS:-3}
pairs=${PAIRS:-10000}
work=${WORK:-/tmp/kvl-link-bench}
rm -rf "$work"
mkdir -p "$work"
python3 - "$work/template" "$pairs" <<'PY'
import os, sys
root, pairs = sys.argv[1], int(sys.argv[2])
for i in range(pairs):
    data = (b"%08d" % i) * 512
    for side, when in (("a", 2000000000), ("b", 1000000000)):
        folder = os.path.join(root, side, "%03d" % (i % 100))
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, "f%05d.dat" % i)
        with open(path, "wb") as f:
            f.write(data)
        os.utime(path, (when, when))
PY
check() {
  python3 - "$1" "$pairs" <<'PY'
import os, sys
root, pairs = sys.argv[1], int(sys.argv[2])
linked = sum(os.stat(os.path.join(root, "a", "%03d" % (i % 100), "f%05d.dat" % i)).st_ino ==
             os.stat(os.path.join(root, "b", "%03d" % (i % 100), "f%05d.dat" % i)).st_ino for i in range(pairs))
print("linked pairs: %d of %d" % (linked, pairs))
PY
}
run() { # name command...
  local name=$1; shift
  rm -rf "$work/tree"
  cp -a "$work/template" "$work/tree"
  sync
  # Real time, and the CPU time (user + system), which a busy machine disturbs less.
  /usr/bin/time -f "%e %U %S" -o "$work/time" "$@" >/dev/null
  read -r real user sys <"$work/time"
  printf '%-8s %6.2f s real %6.2f s CPU   ' "$name" "$real" "$(echo "$user + $sys" | bc)"
  check "$work/tree"
}
for ((r = 1; r <= runs; ++r)); do
  run kelvane env KELVANE_HOME="$work/home" "$scan" --mode content --link hard "$work/tree"
  run jdupes jdupes -q -r -L "$work/tree"
done
rm -rf "$work"
