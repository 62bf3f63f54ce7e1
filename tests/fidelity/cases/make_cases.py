#!/usr/bin/python3
"""Writes the fidelity cases of this directory with ezdxf: small drawings
for the insert, dimension and far-out rules of orvin-prep. The files are kept
in the tree; run this only to change them.

    make_cases.py
"""

import os

import ezdxf

HERE = os.path.dirname(os.path.abspath(__file__))


def door_block(doc):
    """A door: its frame, the leaf as a thin outline, the swing as an arc,
    the handle as a circle; colour BYBLOCK on the swing."""
    door = doc.blocks.new("DOOR", base_point=(0, 0))
    door.add_line((0, 0), (0, 0.1))
    door.add_line((0.9, 0), (0.9, 0.1))
    door.add_lwpolyline([(0, 0.1), (0.05, 0.1), (0.05, 1.0), (0, 1.0)], close=True)
    door.add_arc((0, 0.1), 0.9, 0, 90, dxfattribs={"color": 0})
    door.add_circle((0.03, 0.55), 0.02)
    return door


def mirrored_door():
    doc = ezdxf.new("R2000")
    door_block(doc)
    msp = doc.modelspace()
    msp.add_line((-1, 0), (6, 0))
    msp.add_blockref("DOOR", (0, 0))
    msp.add_blockref("DOOR", (3, 0), dxfattribs={"xscale": -1})
    msp.add_blockref("DOOR", (4, 0), dxfattribs={"yscale": -1, "rotation": 90})
    # Mirrored by its extrusion: OCS x is world -x.
    msp.add_blockref("DOOR", (-5, 2), dxfattribs={"extrusion": (0, 0, -1)})
    return doc


def nonuniform_insert():
    doc = ezdxf.new("R2000")
    door_block(doc)
    wing = doc.blocks.new("WING", base_point=(1, 1))
    wing.add_circle((1, 1), 0.5)
    wing.add_arc((1, 1), 1.0, 200, 340)
    wing.add_text("W", dxfattribs={"height": 0.2, "insert": (1.2, 1.0)})
    # Unturned: ezdxf's own expansion of a turned INSERT inside an unevenly
    # scaled one keeps no shear, so it would not be a reference there.
    wing.add_blockref("DOOR", (1, 1))
    msp = doc.modelspace()
    msp.add_blockref("WING", (0, 0), dxfattribs={"xscale": 2.0, "yscale": 0.5, "rotation": 30})
    msp.add_blockref("WING", (6, 0), dxfattribs={"xscale": 1.5, "yscale": 1.5})
    msp.add_blockref("WING", (0, 5), dxfattribs={"xscale": -2.0, "yscale": -2.0, "rotation": 10})
    return doc


def minsert():
    doc = ezdxf.new("R2000")
    seat = doc.blocks.new("SEAT", base_point=(0.25, 0.25))
    seat.add_lwpolyline([(0, 0), (0.5, 0), (0.5, 0.5), (0, 0.5)], close=True)
    seat.add_circle((0.25, 0.25), 0.1)
    seat.add_attdef("ROW", (0.05, 0.05), dxfattribs={"height": 0.08})
    msp = doc.modelspace()
    grid = msp.add_blockref("SEAT", (1, 1), dxfattribs={"rotation": 15})
    grid.grid(size=(3, 4), spacing=(0.8, 0.7))
    grid.add_attrib("ROW", "A", (1.05, 1.05), dxfattribs={"height": 0.08})
    msp.add_line((0, 0), (5, 0))
    return doc


def linear_dimension():
    doc = ezdxf.new("R2000", setup=True)
    msp = doc.modelspace()
    msp.add_lwpolyline([(0, 0), (6, 0), (6, 3), (0, 3)], close=True)
    dim = msp.add_linear_dim(base=(3, -1), p1=(0, 0), p2=(6, 0))
    dim.render()
    dim = msp.add_aligned_dim(p1=(6, 0), p2=(6, 3), distance=1)
    dim.render()
    return doc


def far_out_plot():
    """A 12.5 x 8.25 plot on a survey grid, its corner at (2523400, 6712300)."""
    x0, y0 = 2523400.0, 6712300.0
    doc = ezdxf.new("R2000")
    marker = doc.blocks.new("MARK", base_point=(0, 0))
    marker.add_circle((0, 0), 0.15)
    marker.add_line((-0.2, 0), (0.2, 0))
    msp = doc.modelspace()
    msp.add_lwpolyline([(x0, y0), (x0 + 12.5, y0), (x0 + 12.5, y0 + 8.25), (x0, y0 + 8.25)],
                       close=True)
    msp.add_line((x0 + 4.0, y0), (x0 + 4.0, y0 + 8.25))
    msp.add_circle((x0 + 8.25, y0 + 4.125), 1.2)
    msp.add_arc((x0 + 2.0, y0 + 6.0), 1.0, 0, 180)
    msp.add_text("PLOT 12", dxfattribs={"height": 0.4}).set_placement((x0 + 5.0, y0 + 1.0))
    for corner in ((x0, y0), (x0 + 12.5, y0 + 8.25)):
        msp.add_blockref("MARK", corner)
    return doc


CASES = {
    "mirrored_door.dxf": mirrored_door,
    "nonuniform_insert.dxf": nonuniform_insert,
    "minsert.dxf": minsert,
    "linear_dimension.dxf": linear_dimension,
    "far_out_plot.dxf": far_out_plot,
}

if __name__ == "__main__":
    for name, make in CASES.items():
        make().saveas(os.path.join(HERE, name))
