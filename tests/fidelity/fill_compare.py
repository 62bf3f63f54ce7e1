#!/usr/bin/python3
"""Filled areas and hatch patterns of converted drawings against ezdxf.

    fill_compare.py --orvin ORVIN [--prep ORVIN_PREP | --direct] SOURCE.dxf ...

For each SOURCE: orvin-prep (unless --direct) and orvin as run.py runs them,
then two figures:

  - fill: every visible solid-fill HATCH, SOLID and TRACE of the source's
    model space (ezdxf's reading, inserts followed) painted on one grid of
    1,000 pixels along the longer side of the filled box, beside the
    outlines that the records' "f" lines fill (placements followed): the
    share of the reference's filled pixels that the records fill too;
  - pattern: the lines that ezdxf.render.hatching draws for the pattern
    HATCHes: the share of their length within 1/1000 of the records'
    extent of a record.

Each file is held to 99% (fill) and 97% (pattern) unless FILL_BOUNDS names
it with lower bounds and the reason. Exit status 0 when every file holds
its bounds, 1 when one does not (or a program failed), 77 when orvin-prep
is wanted but not given or ezdxf cannot read every file.
"""

import os
import sys

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import run  # noqa: E402  (the conversion and the options)

FILL_BOUND = 99.0
PATTERN_BOUND = 97.0

# Files whose figures stay below the bounds, with (fill, pattern) bounds and why.
FILL_BOUNDS = {}


def measure(source, main_drawing):
    """(fill share, filled pixels, pattern share, pattern length, notes)."""
    import fills
    from geometry import covered_length
    from reference import load

    doc, note = load(source)
    notes = [note] if note else []
    reference = fills.ReferenceFills(doc)
    box = fills.box_of(reference.fills)
    extent = 0.0
    if box is not None:
        extent = max(box[2] - box[0], box[3] - box[1])
    records, geometry, record_notes = fills.record_fills(main_drawing, max(extent, 1.0) / 1e5)
    notes += record_notes
    fill_share, filled = 100.0, 0
    if box is not None:
        grid = fills.Grid(box, 1000)
        want = grid.paint(reference.fills)
        got = grid.paint(records)
        filled = sum(want)
        both = (int.from_bytes(want, "big") & int.from_bytes(got, "big")).bit_count()
        fill_share = 100.0 * both / filled if filled else 100.0
    pattern_share, length = 100.0, 0.0
    if reference.patterns:
        tol = geometry.extent() / 1000.0 or 1e-3
        covered, length = covered_length(reference.patterns, geometry.segments, tol)
        pattern_share = 100.0 * covered / length if length > 0 else 100.0
    return fill_share, filled, pattern_share, length, notes


def has_fills(source):
    """Whether ezdxf finds anything to compare in the source."""
    import fills
    from reference import load

    doc, _ = load(source)
    reference = fills.ReferenceFills(doc)
    return bool(reference.fills or reference.patterns)


def check(source, orvin, prep, keep):
    name = os.path.basename(source)
    try:
        if not has_fills(source):
            print(f"{name}: no fills or patterns")
            return 0
    except IOError as e:
        print(f"{name}: skipped: {e}")
        return run.SKIP
    with run.converted(source, orvin, prep, "orvin-fills-", keep) as (error, main_drawing):
        if error:
            return 1
        fill, filled, pattern, length, notes = measure(source, main_drawing)
        print(f"{name}: fill {fill:.2f}% of {filled} pixels; "
              f"pattern {pattern:.2f}% of length {length:.6g}")
        for note in notes:
            print("  " + note)
        fill_bound, pattern_bound, reason = FILL_BOUNDS.get(
            name, (FILL_BOUND, PATTERN_BOUND, ""))
        if reason:
            print(f"  bounds {fill_bound}% / {pattern_bound}%: {reason}")
        short = []
        if fill < fill_bound:
            short.append(f"fill {fill:.2f}% < {fill_bound}%")
        if pattern < pattern_bound:
            short.append(f"pattern {pattern:.2f}% < {pattern_bound}%")
        for s in short:
            print("  short: " + s)
        return 1 if short else 0


def main(argv):
    args = run.options(__doc__.split("\n")[0]).parse_args(argv)
    return run.each(args, lambda source, orvin, prep: check(source, orvin, prep, args.keep))


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
