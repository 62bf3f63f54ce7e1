#!/usr/bin/env python3
"""Times orvin-prep against orvin on the same drawing, side by side.

Each run starts `orvin -r RSP -o out.orv FILE` and then
`orvin-prep FILE -o out.dxf`, each in a fresh empty directory, and takes each
one's whole-process wall time. After the warm-up runs it prints one line of
JSON with both medians, the median of the run-by-run ratios orvin-prep / orvin,
and orvin-prep's peak resident set size (/usr/bin/time -v when installed,
else wait4's ru_maxrss, an upper bound).
"""

import argparse
import json
import os
import re
import shutil
import statistics
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from measure import DEVNULL, fresh_dir, spawn_timed  # noqa: E402


def run_prep(args, root, name, wrapper=()):
    work = fresh_dir(root, name)
    errors = os.path.join(work, "stderr")
    result = spawn_timed([*wrapper, args.prep, args.dxf, "-o", "out.dxf"], cwd=work,
                         stderr=errors)
    with open(errors, "rb") as f:
        text = f.read()
    if result[1] != 0:
        sys.exit(f"measure_prep.py: orvin-prep exit {result[1]}: {text[-300:]!r}")
    return result, text


def run_orvin(args, root, name):
    work = fresh_dir(root, name)
    result = spawn_timed([args.orvin, "-r", args.rsp, "-o", "out.orv", args.dxf], cwd=work)
    if result[1] != 0:
        sys.exit(f"measure_prep.py: orvin exit {result[1]}")
    return result


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--orvin", required=True)
    parser.add_argument("--prep", required=True)
    parser.add_argument("--dxf", required=True)
    parser.add_argument("--rsp", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--warmup", type=int, default=1)
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)
    orvin_s, prep_s, ratios = [], [], []
    for i in range(args.warmup + args.runs):
        o = run_orvin(args, args.work, "orvin")[0]
        p = run_prep(args, args.work, "prep")[0][0]
        if i >= args.warmup:
            orvin_s.append(o)
            prep_s.append(p)
            ratios.append(p / o)
    time_tool = "/usr/bin/time"
    if os.access(time_tool, os.X_OK):
        peaks = []
        for i in range(3):
            _, text = run_prep(args, args.work, f"rss{i}", (time_tool, "-v"))
            m = re.search(rb"Maximum resident set size \(kbytes\): (\d+)", text)
            peaks.append(int(m.group(1)))
        rss, source = max(peaks), "/usr/bin/time -v"
    else:
        rss = max(run_prep(args, args.work, f"rss{i}")[0][2] for i in range(3))
        source = "wait4 ru_maxrss (upper bound)"
    shutil.rmtree(args.work, ignore_errors=True)
    print(json.dumps({
        "orvin_s": statistics.median(orvin_s),
        "prep_s": statistics.median(prep_s),
        "ratio": statistics.median(ratios),
        "rss_kib": rss,
        "rss_source": source,
    }))


if __name__ == "__main__":
    main()
