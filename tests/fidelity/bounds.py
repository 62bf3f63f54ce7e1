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
    "drawing.dxf": Bound(direct=Bound(
        converted=96.5,
        reason="its diameter DIMENSION names a *D1 block that the file does "
        "not define: the converter draws the dimension line from the "
        "definition point to the far point, ezdxf draws nothing for it")),
}
