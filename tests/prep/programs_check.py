#!/usr/bin/python3
"""orvin-prep and orvin over drawings, as a user runs them.

    programs_check.py --prep ORVIN_PREP --orvin ORVIN [--corpus DIR] PATH ...

Each PATH is a drawing, or a directory whose *.dxf files below it are taken
(the end-to-end cases: their given drawings as inputs, their expected
drawings as outputs that must load too). For every drawing that is DXF:

- `orvin-prep IN -o OUT` exits 0;
- `orvin OUT` (layer answers from a response file, no terminal) exits 0 and
  echoes nothing on standard output;
- `orvin-prep OUT` gives OUT again, byte for byte;
- ezdxf (`ezdxf.readfile`, no recover) loads OUT.

A file of the corpus directory that is not DXF at all must make orvin-prep
exit 1 with a message saying so. Exit status 0 when all holds, 1 when not,
77 (skipped) when the corpus directory is missing or ezdxf is not there.
"""

import argparse
import os
import subprocess
import sys
import tempfile

SKIP = 77
TIMEOUT = 300



def run(args, cwd=None):
    return subprocess.run(args, cwd=cwd, stdin=subprocess.DEVNULL,
                          capture_output=True, timeout=TIMEOUT)


def looks_like_dxf(path):
    """A rough test of our own: a DXF file starts with a code line "0" or
    the binary sentinel, perhaps after comments (999) or blanks."""
    with open(path, "rb") as f:
        head = f.read(4096)
    if head.startswith(b"AutoCAD Binary DXF"):
        return True
    lines = head.replace(b"\r", b"").split(b"\n")
    return any(line.strip() == b"0" for line in lines[:40:2]) or \
        any(line.strip() == b"0" for line in lines[1:40:2])


# Corpus files that pass the rough test above but hold no drawing: release
# 1.4 wrote no sections, and orvin-prep refuses it as no DXF.
NOT_DXF = {"libredwg__r1.4_entities.dxf"}


def check(path, prep, orvin, ezdxf):
    """The problems of one drawing, as texts."""
    name = os.path.basename(path)
    problems = []
    with tempfile.TemporaryDirectory(prefix="orvin-prep-check-") as scratch:
        out = os.path.join(scratch, "out.dxf")
        first = run([prep, path, "-o", out])
        if first.returncode != 0:
            return [f"orvin-prep exit {first.returncode}: "
                    f"{first.stderr.decode('latin-1').strip()}"]
        again = os.path.join(scratch, "again.dxf")
        second = run([prep, out, "-o", again])
        if second.returncode != 0:
            problems.append(f"second pass exit {second.returncode}")
        else:
            with open(out, "rb") as a, open(again, "rb") as b:
                if a.read() != b.read():
                    problems.append("a second pass changes the output")
        answers = os.path.join(scratch, "layers.rsp")
        with open(answers, "w") as f:
            f.write("1\n")
        records = os.path.join(scratch, "records")
        os.mkdir(records)
        converted = run([orvin, out, "-r", answers, "-o", "main.orv"], cwd=records)
        if converted.returncode != 0:
            problems.append(f"orvin exit {converted.returncode}: "
                            f"{converted.stderr.decode('latin-1').strip()[-300:]}")
        if converted.stdout:
            problems.append("orvin echoed: " + converted.stdout.decode("latin-1")[:300])
        try:
            ezdxf.readfile(out)
        except Exception as e:  # noqa: BLE001 - any refusal is the finding
            problems.append(f"ezdxf refuses it: {type(e).__name__}: {e}")
    return problems


def load_only(path, ezdxf):
    try:
        ezdxf.readfile(path)
    except Exception as e:  # noqa: BLE001
        return [f"ezdxf refuses it: {type(e).__name__}: {e}"]
    return []


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--prep", required=True)
    parser.add_argument("--orvin", required=True)
    parser.add_argument("--corpus", default="")
    parser.add_argument("paths", nargs="*")
    args = parser.parse_args(argv)
    try:
        import ezdxf
    except ImportError:
        print("skipped: ezdxf cannot be imported (Debian package python3-ezdxf)")
        return SKIP
    prep = os.path.abspath(args.prep)
    orvin = os.path.abspath(args.orvin)

    inputs, outputs, others = [], [], []
    for path in args.paths:
        if os.path.isdir(path):
            for root, _, files in sorted(os.walk(path)):
                for f in sorted(files):
                    if not f.lower().endswith(".dxf"):
                        continue
                    full = os.path.join(root, f)
                    if os.sep + "expect" + os.sep in full:
                        outputs.append(full)
                    elif looks_like_dxf(full):
                        inputs.append(full)
        else:
            inputs.append(path)
    if args.corpus:
        if not os.path.isdir(args.corpus):
            print(f"skipped: no corpus at {args.corpus}")
            return SKIP
        for f in sorted(os.listdir(args.corpus)):
            full = os.path.join(args.corpus, f)
            if not os.path.isfile(full):
                continue
            (inputs if looks_like_dxf(full) and f not in NOT_DXF else others).append(full)

    failed = 0
    for path in inputs:
        name = os.path.basename(path)
        problems = check(path, prep, orvin, ezdxf)
        if problems:
            failed += 1
            print(f"FAIL {path}:\n  " + "\n  ".join(problems))
        else:
            print(f"ok {name}")
    for path in outputs:
        problems = load_only(path, ezdxf)
        if problems:
            failed += 1
            print(f"FAIL {path}: " + "; ".join(problems))
        else:
            print(f"ok {os.path.relpath(path, os.path.dirname(os.path.dirname(path)))} loads")
    for path in others:
        result = run([prep, path, "-o", os.devnull])
        message = result.stderr.decode("latin-1")
        if result.returncode != 1 or "not a DXF file" not in message:
            failed += 1
            print(f"FAIL {path}: not DXF, but exit {result.returncode}: {message.strip()}")
        else:
            print(f"ok {os.path.basename(path)}: {message.strip()}")
    print(f"{len(inputs)} drawings, {len(outputs)} expected outputs, "
          f"{len(others)} other files; {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
