"""Flat 2D geometry and its comparison within a tolerance.

A drawing is reduced to straight segments and isolated points, in DXF units.
Two drawings are compared by sampling each one's segments and asking how much
of that length lies within the tolerance of the other's segments; points are
compared with points, as a separate figure.
"""

import math


class Geometry:
    """Segments (x1, y1, x2, y2) and isolated points (x, y), in DXF units."""

    def __init__(self):
        self.segments = []
        self.points = []

    def add_polyline(self, vertices, closed=False):
        """Adds the segments between consecutive (x, y) vertices."""
        previous = None
        first = None
        for x, y in vertices:
            if previous is None:
                first = (x, y)
            else:
                self.add_segment(previous[0], previous[1], x, y)
            previous = (x, y)
        if closed and previous is not None:
            self.add_segment(previous[0], previous[1], first[0], first[1])

    def add_segment(self, x1, y1, x2, y2):
        """Adds a segment; one of zero length or with a coordinate that is no
        finite number draws nothing."""
        if (x1 != x2 or y1 != y2) and all(
                math.isfinite(v) for v in (x1, y1, x2, y2)):
            self.segments.append((x1, y1, x2, y2))

    def add_point(self, x, y):
        if math.isfinite(x) and math.isfinite(y):
            self.points.append((x, y))

    def length(self):
        return sum(math.hypot(s[2] - s[0], s[3] - s[1]) for s in self.segments)

    def extent(self):
        """The larger side of the bounding box of segments and points, or 0."""
        xs = []
        ys = []
        for x1, y1, x2, y2 in self.segments:
            xs += (x1, x2)
            ys += (y1, y2)
        for x, y in self.points:
            xs.append(x)
            ys.append(y)
        if not xs:
            return 0.0
        return max(max(xs) - min(xs), max(ys) - min(ys))

    def translate(self, dx, dy):
        self.segments = [(a + dx, b + dy, c + dx, d + dy)
                         for a, b, c, d in self.segments]
        self.points = [(x + dx, y + dy) for x, y in self.points]


def arc_vertices(cx, cy, r, start, sweep, chord_error):
    """Vertices of a counter-clockwise arc from angle `start` (radians) over
    `sweep` radians, with no chord further than `chord_error` from the arc."""
    if r <= 0.0:
        return [(cx, cy)]
    if chord_error >= r:
        step = math.pi / 2
    else:
        step = 2.0 * math.acos(1.0 - chord_error / r)
    step = min(step, math.pi / 8)
    n = max(1, int(math.ceil(abs(sweep) / step)))
    return [(cx + r * math.cos(start + sweep * i / n),
             cy + r * math.sin(start + sweep * i / n)) for i in range(n + 1)]


def _distance_to_segment(px, py, s):
    x1, y1, x2, y2 = s
    dx = x2 - x1
    dy = y2 - y1
    t = ((px - x1) * dx + (py - y1) * dy) / (dx * dx + dy * dy)
    if t < 0.0:
        t = 0.0
    elif t > 1.0:
        t = 1.0
    return math.hypot(px - (x1 + t * dx), py - (y1 + t * dy))


class SegmentIndex:
    """Answers "is this point within tol of any segment?" through a grid.

    note [grid cover]: cells are 2*tol wide and each segment is entered in the
    3x3 cells around points taken every tol along it. A point within tol of the
    segment is within 1.5*tol (0.75 cell) of one of those points on each axis,
    so its own cell is among the nine.
    """

    def __init__(self, segments, tol):
        self.tol = tol
        self.cell = 2.0 * tol
        self.segments = segments
        self.grid = {}
        for i, s in enumerate(segments):
            length = math.hypot(s[2] - s[0], s[3] - s[1])
            steps = int(math.ceil(length / tol))
            cells = set()
            for k in range(steps + 1):
                t = k / steps
                cx = int(math.floor((s[0] + t * (s[2] - s[0])) / self.cell))
                cy = int(math.floor((s[1] + t * (s[3] - s[1])) / self.cell))
                for ix in (cx - 1, cx, cx + 1):
                    for iy in (cy - 1, cy, cy + 1):
                        cells.add((ix, iy))
            for key in cells:
                self.grid.setdefault(key, []).append(i)
        self.last = -1

    def near(self, x, y):
        if self.last >= 0 and _distance_to_segment(
                x, y, self.segments[self.last]) <= self.tol:
            return True
        key = (int(math.floor(x / self.cell)), int(math.floor(y / self.cell)))
        for i in self.grid.get(key, ()):
            if _distance_to_segment(x, y, self.segments[i]) <= self.tol:
                self.last = i
                return True
        return False


def covered_length(segments, other, tol, inside=None):
    """Share of the length of `segments` that lies within tol of `other`
    (a list of segments), as (covered length, total length). A point for
    which `inside(x, y)` holds counts as covered too."""
    index = SegmentIndex(other, tol)
    step = tol / 2.0
    covered = 0.0
    total = 0.0
    for s in segments:
        length = math.hypot(s[2] - s[0], s[3] - s[1])
        total += length
        if not other and inside is None:
            continue
        n = max(1, int(math.ceil(length / step)))
        piece = length / n
        for k in range(n):
            t = (k + 0.5) / n
            x, y = s[0] + t * (s[2] - s[0]), s[1] + t * (s[3] - s[1])
            if (other and index.near(x, y)) or (inside is not None and inside(x, y)):
                covered += piece
    return covered, total


def matched_points(points, other, tol):
    """How many of `points` have one of `other` within tol."""
    grid = {}
    for x, y in other:
        grid.setdefault((int(math.floor(x / tol)), int(math.floor(y / tol))),
                        []).append((x, y))
    found = 0
    for x, y in points:
        cx = int(math.floor(x / tol))
        cy = int(math.floor(y / tol))
        hit = False
        for ix in (cx - 1, cx, cx + 1):
            for iy in (cy - 1, cy, cy + 1):
                for ox, oy in grid.get((ix, iy), ()):
                    if math.hypot(ox - x, oy - y) <= tol:
                        hit = True
                        break
                if hit:
                    break
            if hit:
                break
        if hit:
            found += 1
    return found


class Figures:
    """The comparison of a reference with a converted drawing."""

    def __init__(self, reference, converted, tol, filled=None):
        """`filled(x, y)`: whether the reference fills the point; what the
        records draw there is hidden under the fill (the seams between
        the pieces of a filled area)."""
        self.tol = tol
        c, t = covered_length(reference.segments, converted.segments, tol)
        self.reference_length = t
        self.reference_share = share(c, t)
        c, t = covered_length(converted.segments, reference.segments, tol, filled)
        self.converted_length = t
        self.converted_share = share(c, t)
        self.reference_points = len(reference.points)
        self.converted_points = len(converted.points)
        self.reference_point_share = share(
            matched_points(reference.points, converted.points, tol),
            len(reference.points))
        self.converted_point_share = share(
            matched_points(converted.points, reference.points, tol),
            len(converted.points))


def share(part, whole):
    """Percentage of part in whole; 100 when there is nothing to cover."""
    if whole <= 0:
        return 100.0
    return 100.0 * part / whole
