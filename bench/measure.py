#!/usr/bin/env python3
"""Times conversions against `wc -l` and `cat` on the same input.

Each run starts `wc -l FILE`, `cat FILE` (to /dev/null) and
`orvin -r RSP -o out.orv FILE` (in a fresh empty directory), then the same
conversion with `--threads=1`, one after the other, and takes each one's
whole-process wall time, from spawn to reap. After the warm-up runs it
prints one line of JSON with the medians, the median of the run-by-run
ratios to wc -l, and the peak resident set size of each conversion.

Peak RSS comes from /usr/bin/time -v when it is installed. Without it, the
fallback reads ru_maxrss from wait4(); a child spawned from this Python
process inherits the interpreter's high-water mark at exec, so that figure
is only an upper bound, and the floor (the same figure for /bin/true) is
printed beside it.
"""

import argparse
import json
import os
import re
import shutil
import statistics
import sys
import time

DEVNULL = os.devnull
BANNER = b"ORVELLE DXF file reader, Version 1.04\r\n"


def spawn_timed(argv, cwd=None, stdout=DEVNULL, stderr=DEVNULL):
    """Runs argv; returns (seconds, exit status, ru_maxrss in KiB)."""
    actions = [
        (os.POSIX_SPAWN_OPEN, 0, DEVNULL, os.O_RDONLY, 0),
        (os.POSIX_SPAWN_OPEN, 1, stdout, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644),
        (os.POSIX_SPAWN_OPEN, 2, stderr, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644),
    ]
    program = shutil.which(argv[0]) or argv[0]
    old_cwd = os.getcwd()
    if cwd:
        os.chdir(cwd)
    try:
        start = time.perf_counter_ns()
        pid = os.posix_spawn(program, argv, os.environ, file_actions=actions)
        _, status, usage = os.wait4(pid, 0)
        elapsed = (time.perf_counter_ns() - start) / 1e9
    finally:
        os.chdir(old_cwd)
    return elapsed, os.waitstatus_to_exitcode(status), usage.ru_maxrss


def fresh_dir(root, name):
    path = os.path.join(root, name)
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    return path


def convert(args, run_root, name, wrapper=(), options=()):
    """One conversion in a fresh directory; checks status and messages."""
    work = fresh_dir(run_root, name)
    out_log = os.path.join(run_root, name + ".stdout")
    err_log = os.path.join(run_root, name + ".stderr")
    argv = list(wrapper) + [args.orvin, *options, "-r", args.rsp, "-o", "out.orv", args.dxf]
    result = spawn_timed(argv, cwd=work, stdout=out_log, stderr=err_log)
    with open(err_log, "rb") as f:
        errors = f.read()
    # The drawing is all group pairs and plain names: the banner is the only
    # message, and nothing reaches standard output.
    clean = errors.startswith(BANNER) if wrapper else errors == BANNER
    if result[1] != 0 or not clean or os.path.getsize(out_log) != 0:
        sys.exit(f"measure.py: conversion failed (status {result[1]}), see {err_log} and {out_log}")
    shutil.rmtree(work)
    return result, errors


def peak_rss_kib(args, run_root, options=()):
    """Peak RSS of the conversion and where the figure comes from."""
    time_tool = "/usr/bin/time"
    if os.access(time_tool, os.X_OK):
        peaks = []
        for i in range(args.rss_runs):
            _, errors = convert(args, run_root, f"rss{i}", (time_tool, "-v"), options)
            match = re.search(rb"Maximum resident set size \(kbytes\): (\d+)", errors)
            if not match:
                sys.exit("measure.py: /usr/bin/time -v gave no peak RSS")
            peaks.append(int(match.group(1)))
        return max(peaks), "/usr/bin/time -v", None
    peaks = [convert(args, run_root, f"rss{i}", (), options)[0][2] for i in range(args.rss_runs)]
    floor = spawn_timed(["/bin/true"])[2]
    return max(peaks), "wait4 ru_maxrss (upper bound)", floor


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--orvin", required=True)
    parser.add_argument("--dxf", required=True)
    parser.add_argument("--rsp", required=True)
    parser.add_argument("--work", required=True, help="scratch directory for the runs")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--warmup", type=int, default=1)
    parser.add_argument("--rss-runs", type=int, default=3)
    args = parser.parse_args()
    args.orvin = os.path.abspath(args.orvin)
    args.dxf = os.path.abspath(args.dxf)
    args.rsp = os.path.abspath(args.rsp)
    os.makedirs(args.work, exist_ok=True)

    one = ("--threads=1",)
    wc_times, cat_times, orvin_times, one_times, ratios, one_ratios = [], [], [], [], [], []
    for i in range(args.warmup + args.runs):
        wc = spawn_timed(["wc", "-l", args.dxf])
        cat = spawn_timed(["cat", args.dxf])
        (orvin, _, _), _ = convert(args, args.work, "run")
        (orvin_one, _, _), _ = convert(args, args.work, "run", (), one)
        if wc[1] != 0 or cat[1] != 0:
            sys.exit("measure.py: wc or cat failed")
        if i < args.warmup:
            continue
        wc_times.append(wc[0])
        cat_times.append(cat[0])
        orvin_times.append(orvin)
        one_times.append(orvin_one)
        ratios.append(orvin / wc[0])
        one_ratios.append(orvin_one / wc[0])

    rss, rss_source, rss_floor = peak_rss_kib(args, args.work)
    rss_one = peak_rss_kib(args, args.work, one)[0]
    print(json.dumps({
        "bytes": os.path.getsize(args.dxf),
        "runs": args.runs,
        "warmup": args.warmup,
        "wc_s": statistics.median(wc_times),
        "cat_s": statistics.median(cat_times),
        "orvin_s": statistics.median(orvin_times),
        "orvin_min_s": min(orvin_times),
        "orvin_max_s": max(orvin_times),
        "ratio_wc": statistics.median(ratios),
        "one_s": statistics.median(one_times),
        "one_ratio_wc": statistics.median(one_ratios),
        "rss_kib": rss,
        "rss_one_kib": rss_one,
        "rss_source": rss_source,
        "rss_floor_kib": rss_floor,
    }))


if __name__ == "__main__":
    main()
