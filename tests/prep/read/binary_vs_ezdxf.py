"""Binary DXF pairs of the lenient reader against ezdxf's binary tag loader.

Drawings made by ezdxf (release 12 with one-byte group codes, releases 2000
and 2010 with two-byte codes; texts beyond ASCII, extended data, a binary
chunk, 64-bit and boolean values) are saved as binary DXF; every pair the
reader hands on must be ezdxf's tag: the same code, the same text, the same
double for reals (and the shortest text for it), the same integer, the chunk
as hex digits. The binary files of the shared corpus are checked the same way
when the corpus is there.

    binary_vs_ezdxf.py PREP_READ_DUMP SCRATCH_DIR CORPUS_DIR
"""
import glob
import os
import subprocess
import sys

import ezdxf
from ezdxf.lldxf.tagger import binary_tags_loader
from ezdxf.lldxf.types import DXFBinaryTag


def make_drawing(version):
    doc = ezdxf.new(version)
    doc.appids.new("ORVIN_TEST")
    doc.layers.add("Wände", color=3)
    msp = doc.modelspace()
    line = msp.add_line((0.1, -2.5, 0), (1e20, 1 / 3, 7), dxfattribs={"layer": "Wände"})
    line.set_xdata("ORVIN_TEST", [(1000, "°C ± 5"), (1040, 2.0 ** -40), (1071, 70000)])
    msp.add_circle((12345.678, -0.000123), 3.25)
    msp.add_text("Maße 20 € \\U+00E9", dxfattribs={"height": 2.5, "rotation": 90})
    block = doc.blocks.new("PART")
    block.add_line((0, 0), (1, 1))
    msp.add_blockref("PART", (5, 5), dxfattribs={"xscale": -2})
    if version != "R12":
        msp.add_lwpolyline([(0, 0), (1, 0, 0.5), (1, 1)], close=True)
        record = doc.objects.add_xrecord(doc.rootdict.dxf.handle)
        record.extend([(310, b"\x00\x01\xfe\xff"), (160, -1234567890123), (290, 1)])
    return doc


def read_ours(dump, path):
    out = subprocess.run([dump, path], check=True, capture_output=True).stdout
    lines = out.decode("utf-8").split("\n")
    assert lines[-1] == "", "output ends with a line end"
    stats = dict(item.split("=", 1) for item in lines[0][2:].split(" ", 2))
    pairs = []
    for line in lines[1:-1]:
        code, text = line.split("\t", 1)
        pairs.append((int(code), text))
    return stats, pairs


def compare(path, dump, width):
    with open(path, "rb") as f:
        data = f.read()
    theirs = list(binary_tags_loader(data))
    stats, ours = read_ours(dump, path)
    problems = []
    if stats["binary"] != "1" or (width is not None and stats["width"] != str(width)):
        problems.append(f"binary={stats['binary']} width={stats['width']}, expected width {width}")
    if len(ours) != len(theirs):
        problems.append(f"{len(ours)} pairs, ezdxf reads {len(theirs)}")
    for index, (mine, tag) in enumerate(zip(ours, theirs)):
        code, text = mine
        value = tag.value
        if code != tag.code:
            ok = False
        elif isinstance(tag, DXFBinaryTag):
            ok = text == bytes(value).hex().upper()
        elif isinstance(value, float):
            short = repr(value).replace("e+", "e")
            if short.endswith(".0"):
                short = short[:-2]
            ok = float(text) == value and len(text) <= len(short)
        elif isinstance(value, int):
            ok = text == str(value)
        else:
            ok = text == value
        if not ok:
            problems.append(f"pair {index + 1}: ours {code}/{text!r}, ezdxf {tag.code}/{value!r}")
        if len(problems) > 10:
            break
    name = os.path.basename(path)
    if problems:
        print(f"FAIL {name}:")
        for problem in problems:
            print("   ", problem)
        return False
    print(f"ok   {name}: {len(ours)} pairs, {stats['width']}-byte codes, texts {stats['code_page']}")
    return True


def main():
    dump, scratch, corpus = sys.argv[1:4]
    os.makedirs(scratch, exist_ok=True)
    ok = True
    for version, width in (("R12", 1), ("R2000", 2), ("R2010", 2)):
        path = os.path.join(scratch, f"ezdxf_{version}.dxf")
        make_drawing(version).saveas(path, fmt="bin")
        ok = compare(path, dump, width) and ok
    binaries = []
    for path in sorted(glob.glob(os.path.join(corpus, "*"))):
        with open(path, "rb") as f:
            if f.read(22) == b"AutoCAD Binary DXF\r\n\x1a\x00":
                binaries.append(path)
    if not os.path.isdir(corpus):
        print(f"corpus part skipped: {corpus} is missing")
    for path in binaries:
        ok = compare(path, dump, None) and ok
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
