#!/usr/bin/env python3
"""Runs bench_kit_paint against two builds of the library in turn, so that both see the
same machine load, and prints the median over the rounds of each benchmark's median and
95th-percentile frame times, and of its processor time per frame (all threads), which a
busy machine disturbs less than the time on the clock.

    python3 bench/compare_kit_paint.py OLD_LIB_DIR NEW_LIB_DIR [--bench PATH] [--old-bench PATH] [--rounds 5]

Each directory holds a libApp.so; the bench program (by default build/bench/bench_kit_paint)
is loaded with one and then the other through LD_LIBRARY_PATH. When the bench itself
changed, --old-bench names the program built with the old library.
"""
import argparse
import json
import os
import statistics
import subprocess


def run_once(bench, lib_dir, bench_filter):
    env = dict(os.environ, LD_LIBRARY_PATH=lib_dir, QT_QPA_PLATFORM="offscreen")
    args = [bench, "--benchmark_format=json"]
    if bench_filter:
        args.append("--benchmark_filter=" + bench_filter)
    out = subprocess.run(args, env=env, check=True, capture_output=True, text=True).stdout
    return {b["name"]: (b["median_ms"], b["p95_ms"], b["cpu_time"]) for b in json.loads(out)["benchmarks"]}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("--bench", default="build/bench/bench_kit_paint")
    parser.add_argument("--old-bench", default="")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--filter", default="")
    options = parser.parse_args()

    results = {"old": {}, "new": {}}
    for _ in range(options.rounds):
        for label in ("old", "new"):
            lib = options.old if label == "old" else options.new
            bench = options.old_bench if label == "old" and options.old_bench else options.bench
            for name, times in run_once(bench, lib, options.filter).items():
                results[label].setdefault(name, []).append(times)

    with open("/proc/loadavg") as load:
        print("load average after the runs:", " ".join(load.read().split()[:3]))
    print(f"{'benchmark':52} {'old median':>10} {'p95':>6} {'cpu':>6} {'new median':>10} {'p95':>6} {'cpu':>6}  (ms)")
    for name in results["old"]:
        row = [statistics.median(t[i] for t in results[label][name]) for label in ("old", "new") for i in (0, 1, 2)]
        print(f"{name.split('/iterations')[0]:52} {row[0]:10.2f} {row[1]:6.2f} {row[2]:6.2f} {row[3]:10.2f} {row[4]:6.2f} {row[5]:6.2f}")


if __name__ == "__main__":
    main()
