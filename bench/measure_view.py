#!/usr/bin/env python3
"""Times orvin-view's PNG of a conversion against the conversion itself.

Converts the drawing once into WORK/records (the records the viewer reads),
then each run starts the conversion `orvin -r RSP -o out.orv FILE` in a
fresh empty directory and `orvin-view WORK/records/out.orv -o out.png` one
after the other, and takes each one's whole-process wall time. After the
warm-up runs it prints one line of JSON: both medians, the median of the
run-by-run ratios view / orvin, the records' size, and the viewer's peak
resident set size (from /usr/bin/time -v when installed).
"""

import argparse
import json
import os
import re
import statistics
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from measure import convert, fresh_dir, spawn_timed  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--orvin", required=True)
    parser.add_argument("--view", required=True)
    parser.add_argument("--dxf", required=True)
    parser.add_argument("--rsp", required=True)
    parser.add_argument("--work", required=True, help="scratch directory for the runs")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--warmup", type=int, default=1)
    args = parser.parse_args()

    os.makedirs(args.work, exist_ok=True)
    records = fresh_dir(args.work, "records")
    subprocess.run([args.orvin, "-r", args.rsp, "-o", "out.orv", args.dxf], cwd=records,
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    main_file = os.path.join(records, "out.orv")
    record_bytes = sum(os.path.getsize(os.path.join(records, name)) for name in os.listdir(records))
    picture = os.path.join(args.work, "out.png")
    view_log = os.path.join(args.work, "view.stderr")

    orvin_s, view_s, ratios = [], [], []
    for run in range(args.warmup + args.runs):
        (orvin_t, _, _), _ = convert(args, args.work, "convert")
        view_t, status, _ = spawn_timed([args.view, main_file, "-o", picture], stderr=view_log)
        if status != 0 or os.path.getsize(view_log) != 0:
            sys.exit(f"measure_view.py: orvin-view failed (status {status}), see {view_log}")
        if run >= args.warmup:
            orvin_s.append(orvin_t)
            view_s.append(view_t)
            ratios.append(view_t / orvin_t)

    rss_kib = None
    if os.access("/usr/bin/time", os.X_OK):
        result = subprocess.run(["/usr/bin/time", "-v", args.view, main_file, "-o", picture],
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        found = re.search(r"Maximum resident set size \(kbytes\): (\d+)", result.stderr)
        rss_kib = int(found.group(1)) if found else None
    print(json.dumps({
        "record_bytes": record_bytes,
        "orvin_s": statistics.median(orvin_s),
        "view_s": statistics.median(view_s),
        "view_min_s": min(view_s),
        "view_max_s": max(view_s),
        "ratio": statistics.median(ratios),
        "view_rss_kib": rss_kib,
    }))


if __name__ == "__main__":
    main()
