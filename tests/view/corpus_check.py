#!/usr/bin/python3
"""Every corpus drawing that orvin accepts after orvin-prep, drawn by orvin-view.

    corpus_check.py --prep ORVIN_PREP --orvin ORVIN --view ORVIN_VIEW CORPUS_DIR

For each file of CORPUS_DIR: `orvin-prep IN -o prepared.dxf` (with a response
file of its layers), then `orvin` on it in a fresh directory; where both exit
0, `orvin-view main.orv` as SVG and as PNG must exit 0 with nothing on
standard error: no missing name, no cycle, no line that is not a record (a
drawing with no entities gives an empty main file, and its one warning);
drawn again on four threads in parts of a few hundred bytes, each picture
must be the same, byte for byte. With --example DXF RSP the bundled drawing
is converted (without orvin-prep) and checked the same way.
Exit status 0 when all holds, 1 when not, 77 (skipped) without the corpus.
"""

import argparse
import os
import subprocess
import sys
import tempfile

SKIP = 77


def run(args, cwd=None, env=None):
    return subprocess.run(args, cwd=cwd, stdin=subprocess.DEVNULL, capture_output=True,
                          timeout=300, env=env)


def check_views(view, main_file, scratch):
    """The problems of the pictures of `main_file`, as lines."""
    problems = []
    parts = dict(os.environ, ORVIN_VIEW_PART_BYTES="300")
    for output in ("drawing.svg", "drawing.png"):
        picture = os.path.join(scratch, output)
        result = run([view, main_file, "-o", picture, "--threads=1"])
        empty = os.path.getsize(main_file) == 0
        blank = (f"orvin-view: warning: {main_file} holds no records: "
                 "the picture is blank\n").encode()
        if result.returncode != 0 or result.stderr != (blank if empty else b""):
            problems.append(f"{output}: exit {result.returncode}: "
                            + result.stderr.decode("utf-8", "replace").strip()[:600])
            continue
        with open(picture, "rb") as f:
            whole = f.read()
        parted = run([view, main_file, "-o", picture, "--threads=4"], env=parts)
        with open(picture, "rb") as f:
            if (parted.returncode, parted.stderr, f.read()) != (0, result.stderr, whole):
                problems.append(f"{output}: drawn in parts on four threads, not the same")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--prep", required=True)
    parser.add_argument("--orvin", required=True)
    parser.add_argument("--view", required=True)
    parser.add_argument("--example", nargs=2, metavar=("DXF", "RSP"))
    parser.add_argument("corpus")
    args = parser.parse_args()
    for program in ("prep", "orvin", "view"):
        setattr(args, program, os.path.abspath(getattr(args, program)))
    if not os.path.isdir(args.corpus):
        print(f"skipped: no corpus at {args.corpus}")
        return SKIP

    drawn = failed = 0
    if args.example:
        with tempfile.TemporaryDirectory(prefix="orvin-view-example-") as scratch:
            dxf, rsp = (os.path.abspath(p) for p in args.example)
            converted = run([args.orvin, dxf, "-r", rsp, "-o", "main.orv"], cwd=scratch)
            problems = ([f"orvin: exit {converted.returncode}"] if converted.returncode else
                        check_views(args.view, os.path.join(scratch, "main.orv"), scratch))
            drawn += 1
            if problems:
                failed += 1
                print("FAIL the example:\n  " + "\n  ".join(problems))
            else:
                print("ok the example")
    for name in sorted(os.listdir(args.corpus)):
        path = os.path.join(args.corpus, name)
        if not os.path.isfile(path) or name.endswith(".md"):
            continue
        with tempfile.TemporaryDirectory(prefix="orvin-view-corpus-") as scratch:
            prepared = os.path.join(scratch, "prepared.dxf")
            answers = os.path.join(scratch, "layers.rsp")
            if run([args.prep, path, "-o", prepared, "--response-template=" + answers]).returncode:
                continue
            records = os.path.join(scratch, "records")
            os.mkdir(records)
            if run([args.orvin, prepared, "-r", answers, "-o", "main.orv"], cwd=records).returncode:
                continue
            main_file = os.path.join(records, "main.orv")
            problems = check_views(args.view, main_file, scratch)
            drawn += 1
            if problems:
                failed += 1
                print(f"FAIL {name}:\n  " + "\n  ".join(problems))
            else:
                print(f"ok {name}")
    print(f"{drawn} drawings drawn, {failed} with problems")
    return 1 if failed or drawn == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
