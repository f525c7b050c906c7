#!/usr/bin/env python3
"""Times kelvane-scan's same-content scan with the checksum store against the
same-name scan of the same tree, and checks that every cached scan finds the
groups of an uncached one.

    bench/cache_bench.py [TREE] [--scan KELVANE_SCAN] [--runs N] [--out DIR]

TREE defaults to a 100 000-file corpus made by make_corpus.py in
/tmp/kvl-cache-corpus (its own: the 1 % step rewrites files in it). The store
lives in OUT/home/cache/ (KELVANE_HOME). Runs alternate between the commands
compared, with a warm page cache, and the median of each is printed:

- first scan with no store (the store removed before each run),
- second scan of the unchanged tree,
- second scan after 1 % of the files (every 100th) were rewritten with
  other bytes of the same length and their modification time put back
  (their change time moves; a new 1 % before each run),
- the same-name scan, and an uncached content scan (--no-cache),
- the floor of any cache that checks each file's stamp: find printing every
  file's size and change time (a stat per file), beside plain find.

Besides the wall time, the processor time (user and system, all threads) of
each: on a busy shared machine it moves less than the wall time.
"""
import argparse
import os
import resource
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def groups(text):
    """Groups of fdupes output as a sorted list of sorted tuples."""
    out, g = [], []
    for line in text.split(b"\n"):
        if line:
            g.append(line)
        elif g:
            out.append(tuple(sorted(g)))
            g = []
    if g:
        out.append(tuple(sorted(g)))
    return sorted(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("tree", nargs="?", default="/tmp/kvl-cache-corpus")
    parser.add_argument("--scan", default=os.path.join(HERE, "..", "build", "src", "kelvane-scan"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--out", default="/tmp/kvl-cache-bench")
    args = parser.parse_args()
    if not os.path.isdir(args.tree):
        subprocess.run([sys.executable, os.path.join(HERE, "make_corpus.py"), args.tree, "--files", "100000",
                        "--seed", "1"], check=True)
    home = os.path.join(args.out, "home")
    os.makedirs(home, exist_ok=True)
    env = dict(os.environ, KELVANE_HOME=home)
    base = [args.scan, "--no-protect-system", "--no-protect-system-files", "--format", "fdupes"]

    cpu = {}

    def timed(key, command, **kw):
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        start = time.perf_counter()
        p = subprocess.run(command, stdout=subprocess.PIPE, check=True, **kw)
        wall = time.perf_counter() - start
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        if key:
            times[key].append(wall)
            cpu.setdefault(key, []).append(after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime)
        return p.stdout

    def run(*extra, mode="content", key=None):
        return timed(key, base + ["--mode", mode, *extra, args.tree], env=env)

    def drop_store():
        shutil.rmtree(os.path.join(home, "cache"), ignore_errors=True)

    files = sorted(os.path.join(d, n) for d, _, names in os.walk(args.tree) for n in names if "." in n)
    files = [f for f in files if os.path.isfile(f) and not os.path.islink(f) and os.path.getsize(f) > 0]
    changed = files[::100]
    flips = 0

    def change_one_percent():
        nonlocal flips
        flips += 1
        for path in changed:
            st = os.stat(path)
            with open(path, "r+b") as f:
                f.seek(st.st_size - 1)
                last = f.read(1)
                f.seek(st.st_size - 1)
                f.write(bytes([last[0] ^ 0x5A]))
            os.utime(path, ns=(st.st_atime_ns, st.st_mtime_ns))
        os.sync()  # the change written out before the scan, not during it

    print(f"tree {args.tree}: {len(files)} files, {len(changed)} changed in the 1 % step")
    times = {k: [] for k in ("first (no store)", "second", "second, 1 % changed", "name", "content --no-cache",
                             "find", "find + stat")}
    same = True

    # Warm the page cache and check the groups once.
    uncached = run("--no-cache")
    drop_store()
    first = run()
    second = run()
    same &= groups(first) == groups(uncached) and groups(second) == groups(uncached)
    print(f"{len(groups(uncached))} groups; first and second cached scans "
          f"{'find the same' if same else 'DIFFER from the uncached'}")

    for _ in range(args.runs):
        run(mode="name", key="name")
        run(key="second")
        timed("find", ["find", args.tree, "-type", "f"])
        timed("find + stat", ["find", args.tree, "-type", "f", "-printf", "%s %C@\\n"])
        run("--no-cache", key="content --no-cache")
        drop_store()
        run(key="first (no store)")
        run()  # the store back as after a first scan that settled
    for i in range(args.runs):
        change_one_percent()
        out = run(key="second, 1 % changed")
        if i == 0:
            want = run("--no-cache")
            ok = groups(out) == groups(want)
            same &= ok
            print(f"1 % changed: cached scan {'finds the same groups' if ok else 'DIFFERS'} as an uncached one")
        run(mode="name", key="name")
    if flips % 2:
        change_one_percent()  # the tree as it was

    name = statistics.median(times["name"])
    name_cpu = statistics.median(cpu["name"])
    print(f"\n{'scan':<24} {'median s':>9} {'min s':>7} {'x name':>7} {'cpu s':>7} {'x name':>7}")
    for k, v in times.items():
        c = statistics.median(cpu[k])
        print(f"{k:<24} {statistics.median(v):9.3f} {min(v):7.3f} {statistics.median(v) / name:7.2f} "
              f"{c:7.3f} {c / name_cpu:7.2f}")
    store = os.path.join(home, "cache")
    size = sum(os.path.getsize(os.path.join(store, n)) for n in os.listdir(store)) if os.path.isdir(store) else 0
    print(f"\nstore: {size / 1e6:.1f} MB")
    ratio = statistics.median(times["second"]) / name
    print(f"goal: second content scan <= 1.5 x name: {ratio:.2f} ({'met' if ratio <= 1.5 else 'NOT met'})")
    print("groups identical to uncached:", "yes" if same else "NO")
    return 0 if same else 1


if __name__ == "__main__":
    sys.exit(main())
