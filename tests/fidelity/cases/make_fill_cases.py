#!/usr/bin/python3
"""Writes the fill and pattern cases of this directory with ezdxf: solid
hatches with holes, islands and each hatch style, curved boundaries, touching
and collinear edges, pattern hatches, and hatches in a mirrored and scaled
block. The files are kept in the tree; run this only to change them.

    make_fill_cases.py
"""

import math
import os

import ezdxf

HERE = os.path.dirname(os.path.abspath(__file__))

EXTERNAL, OUTERMOST = 1, 16


def square(x0, y0, side):
    return [(x0, y0), (x0 + side, y0), (x0 + side, y0 + side), (x0, y0 + side)]


def solid_hatch(layout, style=0, layer="FILL"):
    hatch = layout.add_hatch(color=3, dxfattribs={"layer": layer, "hatch_style": style})
    hatch.set_solid_fill(color=3)
    return hatch


def square_hole():
    doc = ezdxf.new("R2000")
    hatch = solid_hatch(doc.modelspace())
    hatch.paths.add_polyline_path(square(0, 0, 10), flags=EXTERNAL)
    hatch.paths.add_polyline_path(list(reversed(square(3, 3, 4))), flags=OUTERMOST)
    return doc


def nested(style):
    """A square, a hole in it, an island in the hole, a hole in the island."""
    def make():
        doc = ezdxf.new("R2000")
        hatch = solid_hatch(doc.modelspace(), style)
        hatch.paths.add_polyline_path(square(0, 0, 20), flags=EXTERNAL)
        hatch.paths.add_polyline_path(square(2, 2, 16), flags=OUTERMOST)
        hatch.paths.add_polyline_path(square(5, 5, 10), flags=0)
        hatch.paths.add_polyline_path(square(8, 8, 4), flags=0)
        return doc
    return make


def circle_ellipse():
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    circle = solid_hatch(msp)
    circle.paths.add_edge_path(flags=EXTERNAL).add_arc((0, 0), 5, 0, 360)
    ellipse = solid_hatch(msp)
    ellipse.paths.add_edge_path(flags=EXTERNAL).add_ellipse((15, 0), (6, 2), 0.4, 0, 360)
    return doc


def spline_edges():
    doc = ezdxf.new("R2000")
    hatch = solid_hatch(doc.modelspace())
    path = hatch.paths.add_edge_path(flags=EXTERNAL)
    path.add_spline(control_points=[(0, 0), (3, -2), (7, 2), (10, 0)],
                    knot_values=[0, 0, 0, 0, 1, 1, 1, 1], degree=3)
    path.add_line((10, 0), (10, 6))
    path.add_spline(fit_points=[(10, 6), (7, 8), (3, 5), (0, 6)], degree=3)
    path.add_line((0, 6), (0, 0))
    return doc


def clockwise_arcs():
    """A slot whose round ends are clockwise arcs, and a clockwise hole."""
    doc = ezdxf.new("R2000")
    hatch = solid_hatch(doc.modelspace())
    path = hatch.paths.add_edge_path(flags=EXTERNAL)
    path.add_line((0, 0), (10, 0))
    path.add_arc((10, 2), 2, 270, 90, ccw=False)
    path.add_line((10, 4), (0, 4))
    path.add_arc((0, 2), 2, 90, 270, ccw=False)
    hole = hatch.paths.add_edge_path(flags=OUTERMOST)
    hole.add_arc((5, 2), 1, 0, 360, ccw=False)
    return doc


def touching_collinear():
    """Holes that share a corner, a hole on the outline's side, a hole whose
    corner touches the middle of the outline, and collinear edges."""
    doc = ezdxf.new("R2000")
    hatch = solid_hatch(doc.modelspace())
    outline = [(0, 0), (2, 0), (4, 0), (6, 0), (10, 0), (10, 5), (10, 10), (5, 10), (0, 10)]
    hatch.paths.add_polyline_path(outline, flags=EXTERNAL)
    hatch.paths.add_polyline_path(square(2, 2, 2), flags=OUTERMOST)
    hatch.paths.add_polyline_path(square(4, 4, 2), flags=OUTERMOST)
    hatch.paths.add_polyline_path([(0, 7), (2, 7), (2, 9), (0, 9)], flags=OUTERMOST)
    hatch.paths.add_polyline_path([(8, 0), (9, 1), (8, 2), (7, 1)], flags=OUTERMOST)
    return doc


def pattern(name, scale=1.0, angle=0.0, definition=None, double=False):
    def make():
        doc = ezdxf.new("R2000")
        hatch = doc.modelspace().add_hatch(color=5, dxfattribs={"layer": "PATTERN"})
        hatch.set_pattern_fill(name, color=5, angle=angle, scale=scale, double=double,
                               definition=definition)
        hatch.paths.add_polyline_path(square(0, 0, 10), flags=EXTERNAL)
        hatch.paths.add_polyline_path(
            [(5 + 2 * math.cos(a * math.pi / 16), 5 + 2 * math.sin(a * math.pi / 16))
             for a in range(32)], flags=OUTERMOST)
        return doc
    return make


def mirrored_block():
    """A solid L in a block, placed plainly, mirrored and scaled two ways,
    and scaled alike. (No pattern: ezdxf 0.18 leaves a pattern unscaled when
    it transforms a hatch of a scaled insert.)"""
    doc = ezdxf.new("R2000")
    block = doc.blocks.new("HATCHED", base_point=(0, 0))
    solid = solid_hatch(block)
    solid.paths.add_polyline_path([(0, 0), (4, 0), (4, 1), (1, 1), (1, 3), (0, 3)], flags=EXTERNAL)
    msp = doc.modelspace()
    msp.add_blockref("HATCHED", (0, 0))
    msp.add_blockref("HATCHED", (20, 0), dxfattribs={"xscale": -2, "yscale": 1.5})
    msp.add_blockref("HATCHED", (0, 10), dxfattribs={"xscale": 1.5, "yscale": 1.5,
                                                     "rotation": 30})
    return doc


CASES = {
    "fill_square_hole.dxf": square_hole,
    "fill_island_normal.dxf": nested(0),
    "fill_island_outer.dxf": nested(1),
    "fill_island_ignore.dxf": nested(2),
    "fill_circle_ellipse.dxf": circle_ellipse,
    "fill_spline_edges.dxf": spline_edges,
    "fill_clockwise_arcs.dxf": clockwise_arcs,
    "fill_touching_collinear.dxf": touching_collinear,
    "pattern_ansi31.dxf": pattern("ANSI31", scale=0.5, angle=45),
    "pattern_dashed_dots.dxf": pattern(
        "_USER_DOTS", definition=[[30, (0, 0), (0.3, 0.6), [0.6, -0.2, 0.0, -0.2]]]),
    "pattern_double.dxf": pattern(
        "_USER", definition=[[0, (0, 0), (0, 0.5), []], [90, (0, 0), (-0.5, 0), []]],
        double=True),
    "fill_block_mirrored.dxf": mirrored_block,
}


def main():
    for name, make in CASES.items():
        make().saveas(os.path.join(HERE, name))


if __name__ == "__main__":
    main()
