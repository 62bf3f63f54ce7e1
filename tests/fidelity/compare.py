#!/usr/bin/python3
"""Compares a DXF drawing with the Orvelle records converted from it.

    compare.py SOURCE.dxf MAIN_DRAWING [--bound P] [--converted-bound P]
               [--point-bound P]

The reference is what ezdxf flattens from SOURCE's model space; the converted
side is MAIN_DRAWING with the block and symbol files it places (they lie in
its directory). The tolerance is 1/1000 of the reference's extent (the larger
side of its bounding box). Printed per file:

  - the share of the reference's length that lies within the tolerance of the
    converted segments, and the share of the converted length that lies within
    the tolerance of the reference;
  - what the records draw inside an area that the reference fills (a solid
    HATCH, SOLID or TRACE) is hidden by the fill and counts as in the
    reference; the pattern lines that ezdxf draws for pattern HATCHes are
    part of the reference;
  - as a separate figure, isolated points (texts as their insertion points,
    POINT entities): the share of reference points with a converted point
    within the tolerance, and the other way round. Points have no length, so
    they do not dilute or inflate the length figures.

Exit status 0 when every figure reaches its bound (percent; the length bounds
default to 99, the point bound to 0, that is points are shown, not held),
1 when one falls short, 2 for a usage error, 77 when ezdxf cannot read SOURCE.
"""

import argparse
import os
import sys

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from geometry import Figures  # noqa: E402
from records import read_records  # noqa: E402
from reference import read_reference  # noqa: E402

SKIP = 77


def _fills(source, reference, tol):
    """Adds the reference's pattern lines; the test of its filled area."""
    import fills
    from reference import load

    found = fills.ReferenceFills(load(source)[0])
    for s in found.patterns:
        if s[0] == s[2] and s[1] == s[3]:
            reference.add_point(s[0], s[1])  # a dot
        else:
            reference.add_segment(*s)
    box = fills.box_of(found.fills)
    if box is None:
        return None
    side = max(box[2] - box[0], box[3] - box[1])
    grid = fills.Grid(box, max(1, min(4000, int(side / tol) + 1)))
    cells = grid.paint(found.fills)
    return lambda x, y: grid.filled(cells, x, y)


def compare(source, main_drawing):
    """Returns (Figures, notes) for one converted drawing."""
    reference, notes = read_reference(source)
    extent = reference.extent()
    tol = extent / 1000.0 if extent > 0 else 1e-3
    filled = _fills(source, reference, tol)
    converted, record_notes = read_records(main_drawing, tol / 10.0)
    figures = Figures(reference, converted, tol, filled)
    figures.extent = extent
    return figures, notes + record_notes


def report(name, f):
    """One line of figures for the file called `name`."""
    line = (f"{name}: reference in records {f.reference_share:.2f}%, "
            f"records in reference {f.converted_share:.2f}% "
            f"(tolerance {f.tol:.6g}, lengths {f.reference_length:.6g} / "
            f"{f.converted_length:.6g})")
    if f.reference_points or f.converted_points:
        line += (f"; points {f.reference_point_share:.2f}% of "
                 f"{f.reference_points} / {f.converted_point_share:.2f}% of "
                 f"{f.converted_points}")
    return line


def holds(f, bound, converted_bound, point_bound):
    """The figures that fall short of their bounds, as text; empty if none."""
    short = []
    if f.reference_share < bound:
        short.append(f"reference in records {f.reference_share:.2f}% < {bound}%")
    if f.converted_share < converted_bound:
        short.append(
            f"records in reference {f.converted_share:.2f}% < {converted_bound}%")
    low = min(f.reference_point_share, f.converted_point_share)
    if low < point_bound:
        short.append(f"points {low:.2f}% < {point_bound}%")
    return short


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("source")
    parser.add_argument("main_drawing")
    parser.add_argument("--bound", type=float, default=99.0,
                        help="least share of the reference's length (percent)")
    parser.add_argument("--converted-bound", type=float, default=None,
                        help="least share of the converted length (percent); "
                        "default: --bound")
    parser.add_argument("--point-bound", type=float, default=0.0)
    parser.add_argument("--quiet-notes", action="store_true")
    args = parser.parse_args(argv)
    converted_bound = (args.bound if args.converted_bound is None
                       else args.converted_bound)
    try:
        figures, notes = compare(args.source, args.main_drawing)
    except IOError as error:
        print(f"skipped: {error}")
        return SKIP
    print(report(os.path.basename(args.source), figures))
    if not args.quiet_notes:
        for note in notes:
            print("  " + note)
    short = holds(figures, args.bound, converted_bound, args.point_bound)
    for s in short:
        print("  short: " + s)
    return 1 if short else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
