#!/usr/bin/python3
"""Far-out coordinates: the same small drawing at 1 unit and at 10^6 units
from the origin, through orvin-prep and orvin, must give the same shape once
each main drawing's "# offset" is added back. Without the shift
(--shift=none) the far copy must not: six significant digits at a million
units keep whole units only, which collapses a 12.5 x 8.25 plot.

    far_out_test.py --orvin ORVIN --prep ORVIN_PREP
"""

import argparse
import os
import shutil
import sys
import tempfile
import unittest

import ezdxf

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, HERE)

import run  # noqa: E402
from geometry import Figures  # noqa: E402
from records import read_records  # noqa: E402

PROGRAMS = {}


def plot(origin):
    """A 12.5 x 8.25 plot with its corner at `origin`: border, a circle, an
    arc, a polyline with a bulge-free outline, a text and a mirrored insert
    of a block drawn near its own base point."""
    x0, y0 = origin
    doc = ezdxf.new("R2000")
    block = doc.blocks.new("TREE", base_point=(0, 0))
    block.add_circle((0, 0), 0.4)
    block.add_line((0, -0.6), (0.3, 0))
    msp = doc.modelspace()
    msp.add_lwpolyline([(x0, y0), (x0 + 12.5, y0), (x0 + 12.5, y0 + 8.25),
                        (x0, y0 + 8.25)], close=True)
    msp.add_circle((x0 + 3.1, y0 + 2.2), 0.75)
    msp.add_arc((x0 + 9.0, y0 + 5.0), 1.5, 10, 170)
    msp.add_line((x0 + 0.5, y0 + 7.75), (x0 + 12.0, y0 + 0.5))
    msp.add_text("LOT 7", dxfattribs={"height": 0.5}).set_placement(
        (x0 + 5.0, y0 + 4.0))
    msp.add_blockref("TREE", (x0 + 10.5, y0 + 1.5),
                     dxfattribs={"xscale": -1.0, "rotation": 20})
    return doc


class FarOut(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="orvin-far-out-")

    def tearDown(self):
        shutil.rmtree(self.scratch, ignore_errors=True)

    def converted(self, name, doc, prep_args=()):
        """The converted geometry of `doc`, in DXF units, offset applied."""
        directory = os.path.join(self.scratch, name)
        os.mkdir(directory)
        source = os.path.join(directory, "source.dxf")
        doc.saveas(source)
        prep = PROGRAMS["prep"]
        if prep_args:
            wrapper = os.path.join(directory, "prep.sh")
            with open(wrapper, "w") as f:
                f.write('#!/bin/sh\nexec "%s" %s "$@"\n' % (prep, " ".join(prep_args)))
            os.chmod(wrapper, 0o755)
            prep = wrapper
        error = run.convert(source, PROGRAMS["orvin"], prep, directory)
        self.assertEqual(error, "")
        geometry, notes = read_records(os.path.join(directory, "out", "main.orv"), 1e-4)
        return geometry, notes

    def test_a_million_units_out_gives_the_same_shape(self):
        near, near_notes = self.converted("near", plot((1.0, 1.0)))
        far, far_notes = self.converted("far", plot((1e6 + 1.0, 1e6 + 1.0)))
        self.assertNotIn("offset", " ".join(near_notes))
        self.assertIn("offset", " ".join(far_notes))
        far.translate(-1e6, -1e6)
        # A tolerance a hundred times finer than the fidelity comparison's.
        figures = Figures(near, far, near.extent() / 100000.0)
        self.assertGreater(near.length(), 40.0)
        self.assertAlmostEqual(near.length(), far.length(), delta=1e-3)
        self.assertGreater(figures.reference_share, 99.999)
        self.assertGreater(figures.converted_share, 99.999)
        self.assertEqual(figures.reference_point_share, 100.0)

    def test_without_the_shift_the_far_plot_collapses(self):
        near, _ = self.converted("near", plot((1.0, 1.0)))
        far, notes = self.converted("far", plot((1e6 + 1.0, 1e6 + 1.0)),
                                    ("--shift=none",))
        self.assertNotIn("offset", " ".join(notes))
        far.translate(-1e6, -1e6)
        figures = Figures(near, far, near.extent() / 1000.0)
        self.assertLess(figures.reference_share, 90.0)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--orvin", required=True)
    parser.add_argument("--prep", default="")
    args, rest = parser.parse_known_args(argv)
    if not args.prep or not os.path.isfile(args.prep):
        print("skipped: orvin-prep is not part of this build")
        return run.SKIP
    PROGRAMS["orvin"] = os.path.abspath(args.orvin)
    PROGRAMS["prep"] = os.path.abspath(args.prep)
    result = unittest.main(argv=[sys.argv[0]] + rest, exit=False).result
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
