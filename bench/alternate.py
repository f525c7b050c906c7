#!/usr/bin/env python3
"""Times commands in alternation (one run of each in turn, RUNS rounds), so
that a machine whose load changes during the measurement weighs on each
command alike. Prints each command's median and least wall time and its
median processor time (user + system), then the ratios of the medians to the
first command's.

    bench/alternate.py [--runs N] [--warmup N] [--name NAME]... CMD [CMD...]

Each CMD is one shell command line; its standard output goes to /dev/null.
"""
import argparse
import os
import resource
import statistics
import subprocess
import time


def run(cmd):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    subprocess.run(cmd, shell=True, stdout=subprocess.DEVNULL, check=True)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--warmup", type=int, default=1)
    parser.add_argument("--name", action="append", default=[], help="a name for each command, in order")
    parser.add_argument("commands", nargs="+")
    args = parser.parse_args()
    names = args.name + args.commands[len(args.name):]
    for _ in range(args.warmup):
        for cmd in args.commands:
            run(cmd)
    walls = [[] for _ in args.commands]
    cpus = [[] for _ in args.commands]
    for _ in range(args.runs):
        for i, cmd in enumerate(args.commands):
            wall, cpu = run(cmd)
            walls[i].append(wall)
            cpus[i].append(cpu)
    base = statistics.median(walls[0])
    base_cpu = statistics.median(cpus[0])
    for i, name in enumerate(names):
        w, c = statistics.median(walls[i]), statistics.median(cpus[i])
        print(f"{name[:60]:60s} median {w:7.3f} s  least {min(walls[i]):7.3f} s  cpu {c:7.3f} s"
              f"  x{w / base:5.2f} (cpu x{c / base_cpu:5.2f})")
    with open("/proc/loadavg") as f:
        print("loadavg", f.read().strip())


if __name__ == "__main__":
    main()
