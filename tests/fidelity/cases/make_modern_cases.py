#!/usr/bin/python3
"""Writes the fidelity cases of this directory for the mesh, multileader,
image and wipeout rules of orvin-prep, with ezdxf. The files are kept in the
tree; run this only to change them.

    make_modern_cases.py [NAME.dxf ...]
"""

import math
import os
import sys

import ezdxf
from ezdxf.math import Matrix44, Vec2
from ezdxf.render import mleader

HERE = os.path.dirname(os.path.abspath(__file__))

CUBE_VERTICES = [(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0),
                 (0, 0, 1), (1, 0, 1), (1, 1, 1), (0, 1, 1)]
CUBE_FACES = [(0, 3, 2, 1), (4, 5, 6, 7), (0, 1, 5, 4),
              (1, 2, 6, 5), (2, 3, 7, 6), (3, 0, 4, 7)]


def mesh_cube():
    """A unit cube seen from above, the same cube turned so that every edge
    shows in plan, and a prism on an L-shaped hexagon (faces of six and of
    four corners)."""
    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    msp.add_line((-1, -1), (5, -1))
    mesh = msp.add_mesh()
    with mesh.edit_data() as data:
        data.vertices = CUBE_VERTICES
        data.faces = CUBE_FACES
    turned = Matrix44.chain(Matrix44.x_rotate(math.radians(30)),
                            Matrix44.z_rotate(math.radians(20)),
                            Matrix44.translate(2.5, 0.5, 0))
    mesh = msp.add_mesh()
    with mesh.edit_data() as data:
        data.vertices = list(turned.transform_vertices(CUBE_VERTICES))
        data.faces = CUBE_FACES
    ell = [(0, 2), (2, 2), (2, 2.5), (0.5, 2.5), (0.5, 4), (0, 4)]
    mesh = msp.add_mesh()
    with mesh.edit_data() as data:
        data.vertices = [(x + 1, y, 0) for x, y in ell] + [(x + 1.3, y + 0.2, 1) for x, y in ell]
        data.faces = [tuple(range(5, -1, -1)), tuple(range(6, 12))] + [
            (i, (i + 1) % 6, (i + 1) % 6 + 6, i + 6) for i in range(6)]
    return doc


def multileader_mtext():
    """Three multileaders with text: one leader from the left with two lines
    of text, one with leaders from both sides, one with a spline leader."""
    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    builder = msp.add_multileader_mtext("Standard")
    builder.set_content("Valve\\PDN 50", char_height=0.5, alignment=mleader.TextAlignment.left)
    builder.add_leader_line(mleader.ConnectionSide.left, [Vec2(-4, -3), Vec2(-2, -1)])
    builder.set_arrow_properties(size=0.4)
    builder.build(insert=Vec2(0, 0))
    builder = msp.add_multileader_mtext("Standard")
    builder.set_content("Both", char_height=0.4)
    builder.add_leader_line(mleader.ConnectionSide.left, [Vec2(2, 5)])
    builder.add_leader_line(mleader.ConnectionSide.right, [Vec2(9, 6), Vec2(8, 5)])
    builder.set_arrow_properties(size=0.3)
    builder.build(insert=Vec2(4, 4))
    builder = msp.add_multileader_mtext("Standard")
    builder.set_content("Curved", char_height=0.5)
    builder.set_leader_properties(leader_type=mleader.LeaderType.splines)
    builder.add_leader_line(mleader.ConnectionSide.left, [Vec2(-6, 6), Vec2(-4, 10), Vec2(-2, 9)])
    builder.set_arrow_properties(size=0.4)
    builder.build(insert=Vec2(0, 10))
    return doc


def multileader_block():
    """A multileader whose content is a block (a circled tag), turned and
    scaled, with one leader line."""
    doc = ezdxf.new("R2010")
    tag = doc.blocks.new("TAG", base_point=(0, 0))
    tag.add_circle((0, 0), 1.0)
    tag.add_line((-0.7, 0), (0.7, 0))
    msp = doc.modelspace()
    builder = msp.add_multileader_block("Standard")
    builder.set_content(name="TAG", scale=0.8, alignment=mleader.BlockAlignment.center_extents)
    builder.add_leader_line(mleader.ConnectionSide.left, [Vec2(-5, -4), Vec2(-3, -1)])
    builder.set_arrow_properties(size=0.5)
    builder.build(insert=Vec2(0, 0), rotation=15)
    return doc


def image_frame():
    """An image of 640 x 480 pixels drawn 6.4 x 4.8 units, unclipped, and
    the same turned by 30 degrees with a polygonal clip boundary."""
    doc = ezdxf.new("R2000")
    image_def = doc.add_image_def(filename="site.png", size_in_pixel=(640, 480))
    msp = doc.modelspace()
    msp.add_image(image_def, insert=(0, 0), size_in_units=(6.4, 4.8))
    image = msp.add_image(image_def, insert=(10, 0), size_in_units=(6.4, 4.8), rotation=30)
    image.set_boundary_path([(100, 50), (500, 80), (600, 400), (50, 420)])
    return doc


def wipeout():
    """A rectangular wipeout over a line, and a five-sided one."""
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    msp.add_line((-1, 1), (6, 1))
    msp.add_wipeout([(0, 0), (3, 0), (3, 2), (0, 2)])
    msp.add_wipeout([(4, 0), (6, 0.5), (6.5, 2), (5, 3), (3.5, 2)])
    return doc


CASES = {
    "mesh_cube.dxf": mesh_cube,
    "multileader_mtext.dxf": multileader_mtext,
    "multileader_block.dxf": multileader_block,
    "image_frame.dxf": image_frame,
    "wipeout.dxf": wipeout,
}

if __name__ == "__main__":
    # Names given: only those cases.
    for name, make in CASES.items():
        if len(sys.argv) < 2 or name in sys.argv[1:]:
            make().saveas(os.path.join(HERE, name))
