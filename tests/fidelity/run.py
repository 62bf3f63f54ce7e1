#!/usr/bin/python3
"""Converts a DXF file and compares the result with what ezdxf reads from it.

    run.py --orvin ORVIN [--prep ORVIN_PREP | --direct] SOURCE.dxf ...

For each SOURCE, in a fresh scratch directory: `orvin-prep SOURCE -o in.dxf`
(or, with --direct, SOURCE as it is), then `orvin -r layers.rsp -o main.orv
in.dxf` with one answer line per LAYER entry, then the comparison of
compare.py against SOURCE. The bounds are 99% both ways unless bounds.py names
the file with lower ones and the reason.

Exit status 0 when every file holds its bounds, 1 when one does not (or a
program failed), 77 (skipped) when orvin-prep is wanted but not given or when
ezdxf cannot read every file.
"""

import argparse
import contextlib
import os
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import bounds  # noqa: E402

SKIP = 77
compare = None  # imported once needed: loading ezdxf takes a while
_TIMEOUT = 300


def layer_entries(dxf_path):
    """Number of LAYER table entries of an ASCII DXF file (pairs 0/LAYER)."""
    with open(dxf_path, "rb") as f:
        lines = f.read().decode("latin-1").splitlines()
    count = 0
    for i in range(0, len(lines) - 1):
        if lines[i].strip() == "0" and lines[i + 1].strip() == "LAYER":
            count += 1
    return count


def _tail(text, n=5):
    return " | ".join(text.decode("latin-1").strip().splitlines()[-n:])


def convert(source, orvin, prep, scratch):
    """Makes scratch/out/main.orv from source; returns an error text or ''."""
    out = os.path.join(scratch, "out")
    os.mkdir(out)
    converted = os.path.join(scratch, "in.dxf")
    if prep:
        run = subprocess.run([prep, source, "-o", converted],
                             stdin=subprocess.DEVNULL, capture_output=True,
                             timeout=_TIMEOUT)
        if run.returncode != 0:
            return (f"orvin-prep ended with status {run.returncode}: "
                    f"{_tail(run.stderr)}")
    else:
        shutil.copyfile(source, converted)
    # Every layer goes to Orvelle layer 1; the geometry does not depend on it.
    answers = os.path.join(scratch, "layers.rsp")
    with open(answers, "w") as f:
        f.write("1\n" * layer_entries(converted))
    run = subprocess.run([orvin, "-r", answers, "-o", "main.orv", converted],
                         cwd=out, stdin=subprocess.DEVNULL,
                         capture_output=True, timeout=_TIMEOUT)
    if run.returncode != 0:
        return f"orvin ended with status {run.returncode}: {_tail(run.stderr)}"
    return ""


def refusal(source, prep):
    """When bounds.py says orvin-prep refuses source: whether it does, with
    status 1 and the message named there (0 or 1); else None."""
    message = bounds.KNOWN.get(os.path.basename(source), bounds.Bound()).refused
    if not prep or not message:
        return None
    name = os.path.basename(source)
    run = subprocess.run([prep, source, "-o", os.devnull], stdin=subprocess.DEVNULL,
                         capture_output=True, timeout=_TIMEOUT)
    said = run.stderr.decode("latin-1").strip()
    if run.returncode == 1 and message in said:
        print(f"{name}: refused: {said}")
        return 0
    print(f"{name}: orvin-prep must refuse it ({message}), but status {run.returncode}: {said}")
    return 1


@contextlib.contextmanager
def converted(source, orvin, prep, prefix, keep):
    """Converts source in a fresh scratch directory whose name starts with
    prefix; yields (error text or '', path of main.orv), the error already
    printed under the source's name. The directory goes afterwards, unless
    keep."""
    scratch = tempfile.mkdtemp(prefix=prefix)
    try:
        error = convert(source, orvin, prep, scratch)
        if error:
            print(f"{os.path.basename(source)}: {error}")
        yield error, os.path.join(scratch, "out", "main.orv")
    finally:
        if keep:
            print(f"  kept {scratch}")
        else:
            shutil.rmtree(scratch, ignore_errors=True)


def check(source, orvin, prep, keep):
    """Converts and compares one file; returns 0, 1 or SKIP."""
    if (status := refusal(source, prep)) is not None:
        return status
    name = os.path.basename(source)
    known = bounds.KNOWN.get(name, bounds.Bound())
    if not prep and known.direct is not None:
        known = known.direct
    with converted(source, orvin, prep, "orvin-fidelity-", keep) as (error, main_drawing):
        if error and not os.path.exists(main_drawing):
            return 1
        try:
            figures, notes = compare.compare(source, main_drawing)
        except IOError as e:
            print(f"{name}: skipped: {e}")
            return SKIP
        print(compare.report(name, figures))
        for note in notes:
            print("  " + note)
        if known.reason:
            print(f"  bounds {known.reference}% / {known.converted}%: "
                  f"{known.reason}")
        short = compare.holds(figures, known.reference, known.converted,
                              known.points)
        for s in short:
            print("  short: " + s)
        return 1 if short or error else 0


def options(description):
    """A parser of the options every comparison takes: the sources, --orvin,
    --prep, --direct and --keep."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("sources", nargs="+")
    parser.add_argument("--orvin", required=True)
    parser.add_argument("--prep", default="",
                        help="orvin-prep; empty or missing: the test is skipped "
                        "unless --direct")
    parser.add_argument("--direct", action="store_true",
                        help="convert the sources as they are, without orvin-prep")
    parser.add_argument("--keep", action="store_true",
                        help="keep the scratch directories")
    return parser


def each(args, check):
    """check(source, orvin, orvin-prep) for every source of the parsed
    options, all three absolute, orvin-prep '' with --direct: 1 when one
    returned 1, SKIP when all were skipped or when orvin-prep is wanted but
    is not there (that said), else 0."""
    prep = ""
    if not args.direct:
        if not args.prep or not os.path.isfile(args.prep):
            print("skipped: orvin-prep is not part of this build")
            return SKIP
        prep = os.path.abspath(args.prep)
    orvin = os.path.abspath(args.orvin)
    results = [check(os.path.abspath(s), orvin, prep) for s in args.sources]
    if any(r == 1 for r in results):
        return 1
    if all(r == SKIP for r in results):
        return SKIP
    return 0


def main(argv):
    args = options(__doc__.split("\n")[0]).parse_args(argv)
    global compare
    import compare as loaded
    compare = loaded
    return each(args, lambda source, orvin, prep: check(source, orvin, prep, args.keep))


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
