"""Files that cannot reach 99% both ways, each with its own bounds and why.

Keyed by file name (the bundled example or a file of the shared corpus).
`direct` holds the bounds for converting the file as it is, without
orvin-prep, where those differ.
"""


class Bound:
    def __init__(self, reference=99.0, converted=99.0, reason="",
                 points=0.0, direct=None):
        self.reference = reference
        self.converted = converted
        self.points = points
        self.reason = reason
        self.direct = direct


KNOWN = {
    # Through orvin-prep the DIMENSION is dropped with its missing block.
    "drawing.dxf": Bound(
        direct=Bound(
            converted=96.5,
            reason="its diameter DIMENSION names a *D1 block that the file does "
            "not define: the converter draws the dimension line from the "
            "definition point to the far point, ezdxf draws nothing for it")),
}

# Through orvin-prep, the files that need rules it does not have yet (curves,
# extrusions), or that no rule can bring to 99%, with the figures it reaches
# now. Raise each bound as the rule comes.
_LATER = {
    "bjnortier-dxf__issue42.dxf": (90.0, 90.0, "CIRCLEs and ARCs with extrusion (0,0,-1) are not yet mirrored"),
    "dime__testFile_Bug01.dxf": (72.0, 74.0, "bulges are not yet made into chords"),
    "dime__testFile_Bug04.dxf": (0.4, 0.8, "its far-out coordinates are inside a block, brought near "
                                 "the origin by an INSERT at (-294318, -7444195): the offset applies to "
                                 "the main drawing only, and the converter reads 32-bit reals, which at "
                                 "7.4 million keep half units"),
    "dxf-parser__arc1.dxf": (0.0, 0.0, "extrusion (0,0,-1) is not yet applied"),
    "ezdxf__POLI-ALL210_12.DXF": (44.0, 48.0, "tilted extrusions and bulges are not yet applied"),
    "ezdxf__clockwise_arcs_hatch.dxf": (0.0, 99.0, "HATCH boundaries are not yet polylines"),
    "ezdxf__hatch_text_box_in_fill.dxf": (92.0, 99.0, "HATCH and MTEXT are not yet converted"),
    "ezdxf__no_layouts.dxf": (0.0, 99.0, "SPLINE is not yet a polyline"),
    "gdal__closed_polyline_with_bulge.dxf": (70.5, 69.5, "bulges are not yet made into chords (its far-out coordinates are shifted)"),
    "libdxf__blender-monkey_head_example_R12.dxf": (53.0, 25.5, "polyface meshes are not yet edges"),
    "openscad__nothing-decimal-comma-separated.dxf": (0.0, 0.0, "ezdxf recovers its decimal commas as whole numbers"),
}
for _name, (_reference, _converted, _reason) in _LATER.items():
    _direct = KNOWN[_name].direct if _name in KNOWN else None
    KNOWN[_name] = Bound(reference=_reference, converted=_converted, reason=_reason,
                         direct=_direct)

