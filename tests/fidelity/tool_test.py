#!/usr/bin/python3
"""Cases for the comparison tool itself: small drawings made with ezdxf and
record files written by hand, whose figures are known. A right conversion
must come out at 100% both ways; a wrong one (a line missing, a circle moved,
an arc run the other way, a placement turned wrongly, an offset forgotten)
must fall short."""

import math
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import ezdxf

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, HERE)

import compare  # noqa: E402
import records  # noqa: E402


def _two_lines(msp):
    msp.add_line((0, 0), (10, 0))
    msp.add_line((0, 5), (10, 5))


def _circle(msp):
    msp.add_circle((5, 5), 2)


def _quarter_arc(msp):
    msp.add_arc((0, 0), 10, 0, 90)


def _block_line(doc):
    block = doc.blocks.new("B", base_point=(1, 1))
    block.add_line((1, 1), (3, 1))
    return block


def _insert_turned(msp):
    _block_line(msp.doc)
    msp.add_blockref("B", (10, 10), dxfattribs={
        "rotation": 90, "xscale": 2, "yscale": 2})


def _far_out_line(msp):
    msp.add_line((1000000, 2000000), (1000010, 2000000))


def _bulge(msp):
    # Bulge 1 from (0, 0) to (2, 0): the half circle about (1, 0) through
    # (1, -1), counter-clockwise.
    msp.add_lwpolyline([(0, 0, 0, 0, 1), (2, 0)], format="xyseb")


# ezdxf writes no group 60, so this drawing is written out: a line, an
# invisible line (60 = 1) and a line in paper space (67 = 1).
_HIDDEN_AND_PAPER = "".join(
    f"  0\nLINE\n  8\n0\n{extra} 10\n0\n 20\n{y}\n 11\n10\n 21\n{y}\n"
    for extra, y in (("", 0), (" 60\n1\n", 5), (" 67\n1\n", 9)))
_HIDDEN_AND_PAPER = ("  0\nSECTION\n  2\nENTITIES\n" + _HIDDEN_AND_PAPER
                     + "  0\nENDSEC\n  0\nEOF\n")


def _solid(msp):
    # Corners in the DXF order: the outline is 1-2-4-3.
    msp.add_solid([(0, 0), (1, 0), (0, 1), (1, 1)])


def _face_one_edge_hidden(msp):
    face = msp.add_3dface([(0, 0), (4, 0), (4, 3), (0, 3)])
    face.set_edge_visibility(1, False)   # the edge (4, 0)-(4, 3)


def _hatch_square(msp):
    hatch = msp.add_hatch()
    hatch.paths.add_polyline_path([(0, 0), (2, 0), (2, 2), (0, 2)],
                                  is_closed=True)


def _minsert(msp):
    block = msp.doc.blocks.new("R")
    block.add_line((0, 0), (1, 0))
    msp.add_blockref("R", (0, 0)).grid(size=(2, 1), spacing=(5, 0))


def _nested(msp):
    q = msp.doc.blocks.new("Q")
    q.add_line((0, 0), (1, 0))
    p = msp.doc.blocks.new("P")
    p.add_blockref("Q", (1, 0), dxfattribs={"rotation": 90})
    msp.add_blockref("P", (5, 5), dxfattribs={"xscale": 2, "yscale": 2})


def _points(msp):
    msp.add_line((0, 0), (10, 0))
    msp.add_text("A", dxfattribs={"insert": (2, 3), "height": 0.5})
    msp.add_point((5, 5))


ROTATED_LINE = {"main": "m 0 10000 10000 2 90 0 B 0 0 0. 0\n",
                "B": "l 1 0 0 2000 0 0 0\n"}

# (name, drawing, record files, expected figures (reference in records,
# records in reference), each within 0.5%).
EXACT = [
    ("line", _two_lines,
     {"main": "l 1 0 0 10000 0 0 0\ne 49 0 5000 10000 5000 0 0\n"}),
    ("polyline segments", _two_lines,
     {"main": "r 1 0 0 5000 0 0 0.5\nr 1 5000 0 10000 0 0 0.5\n"
      "l 1 10000 5000 0 5000 0 0\n"}),
    ("circle", _circle, {"main": "c 1 5000 5000 7000 5000\n"}),
    ("arc", _quarter_arc, {"main": "a 1 0 0 10000 0 0 10000\n"}),
    ("placement turned and scaled", _insert_turned, ROTATED_LINE),
    ("file name of a starred symbol", _insert_turned,
     {"main": "m 0 10000 10000 2 90 0 *U1 0 0 0. 0\n",
      "$U1": "l 1 0 0 2000 0 0 0\n"}),
    ("symbol name with a blank", _insert_turned,
     {"main": "m 0 10000 10000 2 90 0 MY B 0 0 0. 0\n",
      "MY B": "l 1 0 0 2000 0 0 0\n"}),
    ("nested placements", _nested,
     {"main": "m 0 5000 5000 2 0 0 P 0 0 0. 0\n",
      "P": "m 0 1000 0 1 90 0 Q 0 0 0. 0\n",
      "Q": "l 1 0 0 1000 0 0 0\n"}),
    ("offset", _far_out_line,
     {"main": "# offset 1000000 2000000\nl 1 0 0 10000 0 0 0\n"}),
    ("bulge as an arc", _bulge, {"main": "a 1 1000 0 0 0 2000 0\n"}),
    ("invisible and paper space left out", _HIDDEN_AND_PAPER,
     {"main": "l 1 0 0 10000 0 0 0\n"}),
    ("solid as its outline", _solid,
     {"main": "m 0 0 0 1 0 0 SOLID.000 0 0 0. 0\n",
      "SOLID.000": "# SOLID.000\nl 1 0 0 1000 0 0 0\nl 1 1000 0 1000 1000 0 0\n"
      "l 1 0 1000 1000 1000 0 0\nl 1 0 1000 0 0 0 0\nf 1\n"}),
    ("3dface without its hidden edge", _face_one_edge_hidden,
     {"main": "l 1 0 0 4000 0 0 0\nl 1 4000 3000 0 3000 0 0\n"
      "l 1 0 3000 0 0 0 0\n"}),
    ("hatch as its boundary", _hatch_square,
     {"main": "r 1 0 0 2000 0 0 0\nr 1 2000 0 2000 2000 0 0\n"
      "r 1 2000 2000 0 2000 0 0\nr 1 0 2000 0 0 0 0\n"}),
    ("multiple insert", _minsert,
     {"main": "m 0 0 0 1 0 0 R 0 0 0. 0\nm 0 0 5000 1 0 0 R 0 0 0. 0\n",
      "R": "l 1 0 0 1000 0 0 0\n"}),
]

WRONG = [
    # A line left out: half the reference is missing.
    ("missing line", _two_lines, {"main": "l 1 0 0 10000 0 0 0\n"},
     (50.0, 100.0)),
    # An extra line: half the records are not in the reference.
    ("extra line", _quarter_arc,
     {"main": "a 1 0 0 10000 0 0 10000\nl 1 20000 0 20000 15707.96 0 0\n"},
     (100.0, 50.0)),
    # Radius 2 moved by 0.1 with the tolerance 0.004: the circles are within
    # the tolerance only where |0.1 cos t| <= 0.004, 2 asin(0.04) of every
    # pi, that is 2.55%.
    ("moved circle", _circle, {"main": "c 1 5100 5000 7100 5000\n"},
     (2.55, 2.55)),
    # The points swapped: the other three quarters of the circle.
    ("arc the other way", _quarter_arc,
     {"main": "a 1 0 0 0 10000 10000 0\n"}, (0.0, 0.0)),
    ("placement not turned", _insert_turned,
     {"main": "m 0 10000 10000 2 0 0 B 0 0 0. 0\n",
      "B": "l 1 0 0 2000 0 0 0\n"}, (0.0, 0.0)),
    ("offset left out", _far_out_line,
     {"main": "l 1 0 0 10000 0 0 0\n"}, (0.0, 0.0)),
    ("placed file missing", _insert_turned,
     {"main": "m 0 10000 10000 2 90 0 B 0 0 0. 0\n"}, (0.0, 100.0)),
]


class Case:
    """A drawing (made with ezdxf, or DXF text) and hand-written records in a
    scratch directory."""

    def __init__(self, draw, files):
        self.dir = tempfile.mkdtemp(prefix="fidelity-case-")
        self.source = os.path.join(self.dir, "source.dxf")
        if isinstance(draw, str):
            with open(self.source, "w") as f:
                f.write(draw)
        else:
            doc = ezdxf.new("R2000")
            draw(doc.modelspace())
            doc.saveas(self.source)
        out = os.path.join(self.dir, "out")
        os.mkdir(out)
        for name, text in files.items():
            with open(os.path.join(out, "main.orv" if name == "main" else name),
                      "wb") as f:
                f.write(text.replace("\n", "\r\n").encode("latin-1"))
        self.main = os.path.join(out, "main.orv")

    def figures(self):
        return compare.compare(self.source, self.main)

    def close(self):
        shutil.rmtree(self.dir, ignore_errors=True)


def figures_of(draw, files):
    case = Case(draw, files)
    try:
        return case.figures()
    finally:
        case.close()


class RightConversions(unittest.TestCase):
    def test_exact_cases_are_complete_both_ways(self):
        for name, draw, files in EXACT:
            with self.subTest(name):
                f, notes = figures_of(draw, files)
                self.assertGreater(f.reference_length, 0)
                self.assertAlmostEqual(f.reference_share, 100.0, delta=0.01,
                                       msg=notes)
                self.assertAlmostEqual(f.converted_share, 100.0, delta=0.01,
                                       msg=notes)


class WrongConversions(unittest.TestCase):
    def test_faults_show_in_the_figures(self):
        for name, draw, files, (ref, conv) in WRONG:
            with self.subTest(name):
                f, _ = figures_of(draw, files)
                self.assertAlmostEqual(f.reference_share, ref, delta=0.5)
                self.assertAlmostEqual(f.converted_share, conv, delta=0.5)

    def test_missing_file_is_named(self):
        _, notes = figures_of(_insert_turned,
                              {"main": "m 0 10000 10000 2 90 0 B 0 0 0. 0\n"})
        self.assertIn("no file for placed symbol 'B'", notes)


class Points(unittest.TestCase):
    def test_texts_and_points_are_a_figure_of_their_own(self):
        f, _ = figures_of(_points, {"main": "l 1 0 0 10000 0 0 0\n"
                                    "t 1 2000 3000 2.5 0 0 1\ns 1 0 0 #A\n"})
        self.assertEqual((f.reference_points, f.converted_points), (2, 1))
        self.assertAlmostEqual(f.reference_point_share, 50.0)
        self.assertAlmostEqual(f.converted_point_share, 100.0)
        self.assertAlmostEqual(f.reference_share, 100.0, delta=0.01)


class Placement(unittest.TestCase):
    def test_file_names_of_symbols(self):
        cases = [("DOOR", "DOOR"), ("*U3", "$U3"), ('a<b>c|d"e\'f', "a$b$c$d$e$f"),
                 ("x/y\\z", "x$y$z"), ("N" * 45, "N" * 40)]
        for symbol, file_name in cases:
            with self.subTest(symbol):
                self.assertEqual(records.block_file_name(symbol), file_name)

    def test_mirroring_scale_and_turn_compose(self):
        # Scale -1 is a half turn: the block's (1, 0) lands at (9, 10).
        base = records._Placement()
        inner = base.then_inner(10000, 10000, -1, 0)
        x, y = inner.apply(1000, 0)
        self.assertAlmostEqual(x, 9.0)
        self.assertAlmostEqual(y, 10.0)
        turned = base.then_inner(0, 0, 2, 30).then_inner(1000, 0, 1, 60)
        x, y = turned.apply(1000, 0)
        # (1, 0) turned by 60, moved by (1, 0), then doubled and turned by 30.
        px, py = 1 + math.cos(math.radians(60)), math.sin(math.radians(60))
        c, s = math.cos(math.radians(30)), math.sin(math.radians(30))
        self.assertAlmostEqual(x, 2 * (c * px - s * py))
        self.assertAlmostEqual(y, 2 * (s * px + c * py))


class CommandLine(unittest.TestCase):
    def run_compare(self, case, *args):
        return subprocess.run([sys.executable, os.path.join(HERE, "compare.py"),
                               case.source, case.main, *args],
                              capture_output=True, text=True)

    def test_exit_status_follows_the_bounds(self):
        case = Case(_two_lines, {"main": "l 1 0 0 10000 0 0 0\n"})
        try:
            short = self.run_compare(case)
            self.assertEqual(short.returncode, 1, short.stdout)
            self.assertIn("reference in records 50.00%", short.stdout)
            self.assertIn("records in reference 100.00%", short.stdout)
            self.assertEqual(self.run_compare(case, "--bound", "49").returncode,
                             0)
        finally:
            case.close()

    def test_unreadable_source_is_skipped(self):
        case = Case(_two_lines, {"main": "l 1 0 0 10000 0 0 0\n"})
        try:
            with open(case.source, "w") as f:
                f.write("not a drawing\n")
            run = self.run_compare(case)
            self.assertEqual(run.returncode, compare.SKIP, run.stdout)
            self.assertIn("skipped:", run.stdout)
        finally:
            case.close()


if __name__ == "__main__":
    unittest.main()
