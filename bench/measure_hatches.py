#!/usr/bin/env python3
"""Times orvin-prep on the HATCH drawings of gen_hatches.py, each kind at
a size and at twice that size, and prints one line per kind: both
whole-process wall-time medians, their ratio (2 for linear growth) and the
peak RSS of the larger run (wait4's ru_maxrss).

    measure_hatches.py --prep ORVIN_PREP --work DIR [--runs N]
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from measure import fresh_dir, spawn_timed  # noqa: E402

# Each kind at its size: the drawings that once took seconds.
CASES = (("arcs", 10000), ("squares", 16000), ("collinear", 8000), ("vertices", 100000))


def timed(prep, dxf, work, runs):
    seconds, rss = [], 0
    for i in range(runs + 1):
        run = fresh_dir(work, "run")
        elapsed, status, peak = spawn_timed([prep, dxf, "-o", "out.dxf"], cwd=run)
        if status != 0:
            sys.exit(f"measure_hatches.py: orvin-prep exit {status} on {dxf}")
        if i > 0:  # the first run warms up
            seconds.append(elapsed)
            rss = max(rss, peak)
    return statistics.median(seconds), rss


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--prep", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    args.prep = os.path.abspath(args.prep)
    args.work = os.path.abspath(args.work)
    os.makedirs(args.work, exist_ok=True)
    generator = os.path.join(os.path.dirname(os.path.abspath(__file__)), "gen_hatches.py")
    print(f"{'hatch':<10} {'count':>8} {'bytes':>10} {'prep':>10} {'2x count':>10} {'ratio':>6} {'RSS':>10}")
    for kind, count in CASES:
        times = []
        for n in (count, 2 * count):
            dxf = os.path.join(args.work, f"{kind}{n}.dxf")
            if not os.path.exists(dxf):
                subprocess.run([sys.executable, generator, kind, str(n), dxf], check=True)
            times.append(timed(args.prep, dxf, args.work, args.runs))
        size = os.path.getsize(os.path.join(args.work, f"{kind}{count}.dxf"))
        (small, _), (large, rss) = times
        print(f"{kind:<10} {count:>8} {size:>10} {small * 1000:>8.1f}ms {large * 1000:>8.1f}ms "
              f"{large / small:>6.2f} {rss / 1024:>7.1f}MiB")
    shutil.rmtree(os.path.join(args.work, "run"), ignore_errors=True)


if __name__ == "__main__":
    main()
