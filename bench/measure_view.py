#!/usr/bin/env python3
"""Times orvin-view's PNG and SVG of a conversion against the conversion itself.

Converts the drawing once into WORK/records (the records the viewer reads),
then each run starts the conversion `orvin -r RSP -o out.orv FILE` in a
fresh empty directory, `orvin-view WORK/records/out.orv -o out.png` and
`orvin-view WORK/records/out.orv -o out.svg` one after the other, and takes
each one's whole-process wall time. After the warm-up runs it prints one line
of JSON: the medians, the medians of the run-by-run ratios PNG / orvin and
SVG / orvin, the records' size, and each output's peak resident set size
(from /usr/bin/time -v when installed).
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
    pictures = {kind: os.path.join(args.work, "out." + kind) for kind in ("png", "svg")}
    view_log = os.path.join(args.work, "view.stderr")

    orvin_s = []
    view_s = {kind: [] for kind in pictures}
    ratios = {kind: [] for kind in pictures}
    for run in range(args.warmup + args.runs):
        (orvin_t, _, _), _ = convert(args, args.work, "convert")
        times = {}
        for kind, picture in pictures.items():
            times[kind], status, _ = spawn_timed([args.view, main_file, "-o", picture],
                                                 stderr=view_log)
            if status != 0 or os.path.getsize(view_log) != 0:
                sys.exit(f"measure_view.py: orvin-view -o {picture} failed (status {status}), "
                         f"see {view_log}")
        if run >= args.warmup:
            orvin_s.append(orvin_t)
            for kind in pictures:
                view_s[kind].append(times[kind])
                ratios[kind].append(times[kind] / orvin_t)

    def peak_rss(picture):
        if not os.access("/usr/bin/time", os.X_OK):
            return None
        result = subprocess.run(["/usr/bin/time", "-v", args.view, main_file, "-o", picture],
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        found = re.search(r"Maximum resident set size \(kbytes\): (\d+)", result.stderr)
        return int(found.group(1)) if found else None

    figures = {"record_bytes": record_bytes, "orvin_s": statistics.median(orvin_s)}
    for kind, picture in pictures.items():
        figures[kind + "_s"] = statistics.median(view_s[kind])
        figures[kind + "_min_s"] = min(view_s[kind])
        figures[kind + "_max_s"] = max(view_s[kind])
        figures[kind + "_ratio"] = statistics.median(ratios[kind])
        figures[kind + "_rss_kib"] = peak_rss(picture)
    print(json.dumps(figures))


if __name__ == "__main__":
    main()
