#!/usr/bin/env bash
# Times kelvane-scan against established duplicate finders on one tree with
# hyperfine, after checking that they find the same groups, and prints the
# ratios of the speed and memory goals.
#
#   bench/compare.sh [TREE] [KELVANE_SCAN]
#
# TREE defaults to a 100 000-file corpus made by make_corpus.py in
# /tmp/kvl-corpus; KELVANE_SCAN to build/src/kelvane-scan.
# Environment: RUNS (hyperfine runs, default 3); RMLINT_RUNS (default 1:
# rmlint is by far the slowest, so it is timed apart); NO_RMLINT=1 leaves it
# out; NO_FDUPES=1 leaves fdupes out (it takes many minutes on a million
# files); SIMILAR=1 also times a similar-name scan at 80 %; SCAN_FLAGS adds
# options to every kelvane-scan run (such as one that turns a cache off).
# COLD=1 drops the page cache (and the folder and inode caches) before every
# timed run, as a first scan of a disk meets it; that needs root, and
# without it the script says so and times with warm caches.
#
# kelvane-scan only takes names holding a "." (every corpus name has one);
# on other trees (/usr) the other finders' groups are cut down to such names
# before comparing. It runs with --no-protect-system so it walks what they walk.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tree=${1:-/tmp/kvl-corpus}
scan=${2:-$here/../build/src/kelvane-scan}
runs=${RUNS:-3}
out=${OUT:-/tmp/kvl-compare}
mkdir -p "$out"
if [ ! -d "$tree" ]; then
  python3 "$here/make_corpus.py" "$tree" --files 100000 --seed 1
fi
ours="'$scan' --no-protect-system --no-protect-system-files --format fdupes ${SCAN_FLAGS:-}"
cache=warm
timing=(--warmup 1)
if [ "${COLD:-0}" = 1 ]; then
  if [ -w /proc/sys/vm/drop_caches ] && (sync && echo 3 > /proc/sys/vm/drop_caches) 2> /dev/null; then
    cache=cold
    timing=(--prepare 'sync; echo 3 > /proc/sys/vm/drop_caches')
    echo "cold caches: dropped before every timed run"
  else
    echo "COLD=1: cannot drop the page cache (needs root); timing with warm caches instead" >&2
  fi
fi

# Groups as sorted lines, groups sorted; only names holding a ".", only
# groups that keep two or more such names.
normal() { python3 -c '
import sys
groups, g = [], []
def close():
    global g
    kept = sorted(p for p in g if "." in p.rsplit("/", 1)[-1])
    if len(kept) > 1:
        groups.append("\t".join(kept))
    g = []
for line in sys.stdin.buffer.read().decode("utf-8", "surrogateescape").split("\n"):
    if line: g.append(line)
    else: close()
close()
sys.stdout.buffer.write("\n".join(sorted(groups)).encode("utf-8", "surrogateescape") + b"\n")'; }

eval "$ours --mode content '$tree'" | normal > "$out/ours.txt"
jdupes -r -z -q "$tree" | normal > "$out/jdupes.txt"
others=(jdupes)
if [ "${NO_FDUPES:-0}" != 1 ]; then
  fdupes -r -q "$tree" | normal > "$out/fdupes.txt"
  others+=(fdupes)
fi
for other in "${others[@]}"; do
  if cmp -s "$out/ours.txt" "$out/$other.txt"; then echo "same groups as $other"; else echo "groups differ from $other"; fi
done
echo "$(grep -c . "$out/ours.txt" || true) duplicate groups"

# The floor: walking the tree, then reading once the bytes of every file
# that has a copy (the files of the groups found).
tr '\t' '\n' < "$out/ours.txt" | grep . | tr '\n' '\0' > "$out/copies0"
floor="find '$tree' -type f -printf '%s %p\n' > /dev/null && xargs -0 -r cat < '$out/copies0' > /dev/null"

cmds=(-n "find -type f" "find '$tree' -type f > /dev/null"
      -n "floor" "$floor"
      -n "kelvane-scan content" "$ours --mode content '$tree' > /dev/null"
      -n "kelvane-scan name" "$ours --mode name '$tree' > /dev/null"
      -n "jdupes -r" "jdupes -r -z -q '$tree' > /dev/null")
if [ "${NO_FDUPES:-0}" != 1 ]; then
  cmds+=(-n "fdupes -r" "fdupes -r -q '$tree' > /dev/null")
fi
if [ "${SIMILAR:-0}" = 1 ]; then
  cmds+=(-n "kelvane-scan similar-name 80" "$ours --mode similar-name --name-similarity 80 '$tree' > /dev/null")
fi
hyperfine "${timing[@]}" --runs "$runs" --export-json "$out/main.json" --export-markdown "$out/main.md" "${cmds[@]}"
if [ "${NO_RMLINT:-0}" != 1 ]; then
  hyperfine "${timing[@]}" --runs "${RMLINT_RUNS:-1}" --export-json "$out/rmlint.json" \
    -n "rmlint" "rmlint -o fdupes:/dev/null '$tree' > /dev/null"
fi

# Peak resident size of one run each.
: > "$out/rss.txt"
peak() {
  /usr/bin/time -v sh -c "$2" 2> "$out/time.txt" > /dev/null
  echo "$1 $(sed -n 's/.*Maximum resident set size (kbytes): //p' "$out/time.txt")" >> "$out/rss.txt"
}
peak "kelvane-scan name" "$ours --mode name '$tree'"
peak "kelvane-scan content" "$ours --mode content '$tree'"
peak "jdupes -r" "jdupes -r -z -q '$tree'"
if [ "${NO_FDUPES:-0}" != 1 ]; then peak "fdupes -r" "fdupes -r -q '$tree'"; fi
files=$(find "$tree" -type f -name '*.*' | wc -l)

python3 - "$out" "$files" "$cache" <<'EOF'
import json, os, sys
out, files, cache = sys.argv[1], int(sys.argv[2]), sys.argv[3]
mean = {}
for name in ("main.json", "rmlint.json"):
    path = os.path.join(out, name)
    if os.path.exists(path):
        for r in json.load(open(path))["results"]:
            mean[r["command"]] = r["mean"]
for cmd, m in mean.items():
    print(f"{cmd:32s} {m:8.2f} s")
others = [mean[k] for k in ("jdupes -r", "fdupes -r", "rmlint") if k in mean]
c = mean["kelvane-scan content"]
print(f"content / fastest other finder: {c / min(others):.2f} (goal <= 0.5)")
print(f"content / jdupes -r:            {c / mean['jdupes -r']:.2f} (goal <= {0.4 if cache == 'cold' else 0.35}, {cache} caches)")
print(f"content / floor:                {c / mean['floor']:.2f} (goal <= 1.5)")
print(f"name / find -type f:            {mean['kelvane-scan name'] / mean['find -type f']:.2f} (goal <= 1.5 at 1M files)")
if "kelvane-scan similar-name 80" in mean:
    print(f"similar 80 / name:              {mean['kelvane-scan similar-name 80'] / mean['kelvane-scan name']:.2f} (goal <= 10)")
for line in open(os.path.join(out, "rss.txt")):
    name, kb = line.rsplit(" ", 1)
    print(f"peak RSS {name:22s} {int(kb) / 1024:7.1f} MB  {int(kb) * 1024 / files:6.0f} bytes per file")
EOF
echo "($cache caches; $files files named with a '.'; tables in $out)"
