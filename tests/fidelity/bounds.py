"""Files that cannot reach 99% both ways, each with its own bounds and why.

Keyed by file name (the bundled example or a file of the shared corpus).
`direct` holds the bounds for converting the file as it is, without
orvin-prep, where those differ.
"""


class Bound:
    def __init__(self, reference=99.0, converted=99.0, reason="",
                 points=0.0, direct=None, refused=""):
        self.reference = reference
        self.converted = converted
        self.points = points
        self.reason = reason
        self.direct = direct
        # Not empty: orvin-prep must refuse the file, status 1, with this message.
        self.refused = refused


KNOWN = {
    # Through orvin-prep the DIMENSION is dropped with its missing block.
    "drawing.dxf": Bound(
        direct=Bound(
            converted=96.5,
            reason="its diameter DIMENSION names a *D1 block that the file does "
            "not define: the converter draws the dimension line from the "
            "definition point to the far point, ezdxf draws nothing for it")),
    # Release 1.4 wrote no sections: its lines read as pairs of no drawing.
    "libredwg__r1.4_entities.dxf": Bound(
        refused="not a DXF file (no SECTION found; 68 lines read)"),
}

# Through orvin-prep, the files that no rule brings to 99%, with the figures
# reached and why.
_LATER = {
    "gdal__closed_polyline_with_bulge.dxf": (99.0, 97.0, "ezdxf reads the flags of its LWPOLYLINE "
                                             "(70 = 129, closed) as 0, so the bulged closing segment "
                                             "that the records draw is not in the reference"),
    "openscad__nothing-decimal-comma-separated.dxf": (0.0, 0.0, "ezdxf recovers its decimal commas as whole numbers"),
}
for _name, (_reference, _converted, _reason) in _LATER.items():
    _direct = KNOWN[_name].direct if _name in KNOWN else None
    KNOWN[_name] = Bound(reference=_reference, converted=_converted, reason=_reason,
                         direct=_direct)

