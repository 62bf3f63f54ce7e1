#!/usr/bin/python3
"""Writes the text cases of this directory with ezdxf: small drawings of
TEXT, ATTRIB, ATTDEF and MTEXT in every placement that orvin-prep resolves.
The files are kept in the tree; run this only to change them.

    make_text_cases.py
"""

import os

import ezdxf

HERE = os.path.dirname(os.path.abspath(__file__))
HORIZONTAL = ["LEFT", "CENTER", "RIGHT", "ALIGNED", "MIDDLE", "FIT"]
VERTICAL = ["BASE", "BOTTOM", "MIDDLE", "TOP"]


def justified(msp, x0, y0, attribs=None):
    """Every 72 x 73 combination, one text each, on a grid of cells 20 wide."""
    for h, hname in enumerate(HORIZONTAL):
        for v, vname in enumerate(VERTICAL):
            p = (x0 + 20 * h, y0 - 6 * v)
            dxf = {"height": 1.0, "insert": p, "halign": h, "valign": v,
                   "align_point": (p[0] + 12, p[1] + 1) if h in (3, 5) else p}
            dxf.update(attribs or {})
            msp.add_text(f"{hname} {vname} Xy", dxfattribs=dxf)


def text_justified():
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    justified(msp, 0, 0)
    justified(msp, 0, -40, {"rotation": 30})
    justified(msp, 0, -80, {"width": 0.7})
    return doc


def text_mirrored():
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    # Seen from below: OCS x is world -x.
    justified(msp, 0, 0, {"extrusion": (0, 0, -1)})
    justified(msp, 0, -40, {"extrusion": (0, 0, -1), "rotation": 120})
    for k, flags in enumerate((2, 4, 6)):
        justified(msp, 0, -80 - 40 * k, {"text_generation_flag": flags})
    msp.add_text("Backward rotated", dxfattribs={
        "insert": (150, 0), "height": 2, "rotation": 45, "text_generation_flag": 2})
    msp.add_text("Upside down from below", dxfattribs={
        "insert": (150, -20), "height": 2, "rotation": 200, "text_generation_flag": 4,
        "extrusion": (0, 0, -1)})
    return doc


def text_fit_aligned():
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    for k, (dx, dy) in enumerate(((30, 0), (10, 10), (0, -25), (-8, 3), (4, 0))):
        for m, align in enumerate((3, 5)):
            p = (60 * m, -30 * k)
            msp.add_text(f"Between two points {k}", dxfattribs={
                "insert": p, "align_point": (p[0] + dx, p[1] + dy), "height": 1.5,
                "halign": align, "width": 0.8})
    return doc


def mtext_placed():
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    content = "First line\\Psecond, longer line\\Pthird"
    for a in range(1, 10):
        x, y = 60 * ((a - 1) % 3), -30 * ((a - 1) // 3)
        msp.add_mtext(content, dxfattribs={"insert": (x, y), "char_height": 1.5,
                                           "attachment_point": a})
        msp.add_mtext(content, dxfattribs={"insert": (x + 200, y), "char_height": 1.5,
                                           "attachment_point": a, "rotation": 30})
        msp.add_mtext(content, dxfattribs={"insert": (x + 400, y), "char_height": 1.5,
                                           "attachment_point": a,
                                           "extrusion": (0, 0, -1)})
    long = ("Wrapped words flow over several lines of the reference width "
            "as they would in a paragraph of a drawing's notes.")
    for a, spacing in ((1, 1.0), (5, 1.5), (9, 0.8)):
        msp.add_mtext(long, dxfattribs={"insert": (0, -100 - 15 * a), "char_height": 1.0,
                                        "width": 18, "attachment_point": a,
                                        "line_spacing_factor": spacing})
    msp.add_mtext("Turned by its direction\\Pnot by its rotation", dxfattribs={
        "insert": (100, -110), "char_height": 1.2, "text_direction": (0.6, 0.8, 0),
        "rotation": 10, "attachment_point": 2})
    msp.add_mtext("Mirrored by direction\\Pand extrusion", dxfattribs={
        "insert": (150, -110), "char_height": 1.2, "text_direction": (-1, 0, 0),
        "extrusion": (0, 0, -1), "attachment_point": 4})
    return doc


def mtext_codes():
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    samples = [
        "Plain {\\H2x;twice} as {\\H0.5x;half} high",
        "\\H3;Absolute height\\Pnext line",
        "{\\H2.5;Big} first word then small ones",
        "Width {\\W0.6;narrow} and {\\W1.5;wide} words",
        "Stacked 1\\S1/2; and 3\\S3#4; fractions",
        "Non\\~breaking\\~words in a narrow box",
        "{\\fArial|b1|i0|c0|p34;Bold} \\C1;red \\LUnder\\l \\Oover\\o \\Kstruck\\k",
        "\\pxi-1,l2;Indented paragraph whose lines wrap at the reference width",
        "\\pqc;Centred paragraph in a left box\\Pof two lines",
        "Tab^Istop and\\Tab^Iagain",
        "\\A1;{\\H2x;Big} centred {\\A2;top}",
        "Degree 90%%d, ± tolerance and %%c diameter",
    ]
    for k, content in enumerate(samples):
        for m, a in enumerate((1, 5, 9)):
            msp.add_mtext(content, dxfattribs={
                "insert": (50 * m, -20 * k), "char_height": 1.0, "width": 30,
                "attachment_point": a})
    return doc


def mtext_columns(version):
    doc = ezdxf.new(version)
    msp = doc.modelspace()
    words = ("Column text runs on from one column to the next when the first is "
             "full. ") * 6
    msp.add_mtext_static_columns(
        ["Static column one", "Static column two\\Pwith two lines", "Third"],
        width=12, gutter_width=2, height=20,
        dxfattribs={"insert": (0, 0), "char_height": 1.0})
    msp.add_mtext_dynamic_auto_height_columns(
        words, width=15, gutter_width=3, height=12, count=3,
        dxfattribs={"insert": (0, -40), "char_height": 1.0})
    msp.add_mtext_dynamic_manual_height_columns(
        words, width=15, gutter_width=3, heights=[10, 20, 30],
        dxfattribs={"insert": (0, -80), "char_height": 1.0, "attachment_point": 7})
    return doc


def attribs():
    doc = ezdxf.new("R2000")
    block = doc.blocks.new("TAG", base_point=(0, 0))
    block.add_lwpolyline([(0, 0), (10, 0), (10, 4), (0, 4)], close=True)
    block.add_attdef("NAME", (1, 2.5), dxfattribs={"height": 1.0})
    block.add_attdef("NUMBER", (9, 1), dxfattribs={"height": 0.8, "halign": 2,
                                                   "align_point": (9, 1)})
    block.add_attdef("MID", (5, 2), dxfattribs={"height": 0.5, "halign": 1, "valign": 2,
                                                "align_point": (5, 2)})
    msp = doc.modelspace()
    placements = [
        {"insert": (0, 0)},
        {"insert": (20, 0), "rotation": 30},
        {"insert": (50, 0), "xscale": -1},
        {"insert": (60, 0), "yscale": -1, "rotation": 90},
        {"insert": (80, 0), "xscale": 2, "yscale": 2, "rotation": 200},
        {"insert": (-20, 10), "extrusion": (0, 0, -1)},
    ]
    for k, dxf in enumerate(placements):
        ref = msp.add_blockref("TAG", dxf["insert"], dxfattribs=dxf)
        ref.add_auto_attribs({"NAME": f"Room {k}", "NUMBER": f"{k + 101}", "MID": "middle"})
    msp.add_attdef("LOOSE", (0, 30), dxfattribs={"height": 1.2, "halign": 1,
                                                  "align_point": (0, 30)})
    return doc


def main():
    cases = {
        "text_justified.dxf": text_justified(),
        "text_mirrored.dxf": text_mirrored(),
        "text_fit_aligned.dxf": text_fit_aligned(),
        "mtext_placed.dxf": mtext_placed(),
        "mtext_codes.dxf": mtext_codes(),
        "mtext_columns_R2018.dxf": mtext_columns("R2018"),
        "mtext_columns_R2000.dxf": mtext_columns("R2000"),
        "attribs.dxf": attribs(),
    }
    for name, doc in cases.items():
        doc.saveas(os.path.join(HERE, name))


if __name__ == "__main__":
    main()
