"""Filled areas on both sides, and the pattern lines of the reference.

Reference side (ezdxf): every visible solid-fill HATCH of model space (its
boundary paths as ezdxf selects them for the hatch style, filled odd-even),
SOLID and TRACE (their four corners in ezdxf's order), inserts followed;
and the pattern lines that ezdxf.render.hatching draws for pattern HATCHes.

Converted side: the outline that each "f" record of a symbol file fills
(the file's "l" edges before it, chained into closed loops, filled odd-even),
with the "m" placements followed.

Areas are painted on one grid of square pixels: a pixel is filled when its
centre is.
"""

import math

import ezdxf
from ezdxf import disassemble, path as ezpath
from ezdxf.render import hatching

from records import RecordReader


def _xy(v):
    return (float(v[0]), float(v[1]))


def _flat_loops(paths, distance):
    loops = []
    for p in paths:
        points = [_xy(v) for v in p.flattening(distance)]
        if len(points) >= 3:
            loops.append(points)
    return loops


def _visible(e):
    return not e.dxf.get("invisible", 0)


def _entities(doc):
    """The model space with inserts followed, as ezdxf decomposes it."""
    for top in doc.modelspace():
        try:
            yield from disassemble.recursive_decompose([top])
        except Exception:  # noqa: BLE001 - what ezdxf cannot follow draws nothing
            continue


class ReferenceFills:
    """What ezdxf fills, and the pattern lines it draws."""

    def __init__(self, doc, distance=None):
        self.fills = []      # each a list of loops, filled odd-even
        self.patterns = []   # (x1, y1, x2, y2), dots of zero length
        hatches = []
        for e in _entities(doc):
            kind = e.dxftype()
            if kind in ("HATCH", "MPOLYGON") and _visible(e):
                hatches.append(e)
            elif kind in ("SOLID", "TRACE") and _visible(e):
                points = [_xy(v) for v in ezpath.make_path(e).flattening(1.0)]
                if len(points) >= 3:
                    self.fills.append([points])
        if distance is None:
            distance = self._distance(hatches)
        for h in hatches:
            if h.dxf.solid_fill:
                if h.dxftype() == "MPOLYGON":
                    continue
                paths = [ezpath.from_hatch_boundary_path(b, h.ocs(), h.dxf.elevation.z)
                         for b in h.paths.rendering_paths(h.dxf.hatch_style)]
                loops = _flat_loops(paths, distance)
                if loops:
                    self.fills.append(loops)
            else:
                try:
                    for a, b in hatching.hatch_entity(h):
                        self.patterns.append((a.x, a.y, b.x, b.y))
                except Exception:  # noqa: BLE001 - a pattern ezdxf cannot draw
                    continue

    @staticmethod
    def _distance(hatches):
        xs, ys = [], []
        for h in hatches:
            for p in ezpath.from_hatch(h):
                for v in p.control_vertices():
                    xs.append(v.x)
                    ys.append(v.y)
        if not xs:
            return 1e-3
        extent = max(max(xs) - min(xs), max(ys) - min(ys))
        return extent / 10000.0 if extent > 0 else 1e-3


class _FillReader(RecordReader):
    """The record reader, also keeping the outlines that "f" records fill."""

    def __init__(self, chord_error):
        super().__init__(chord_error)
        self.fills = []
        self._pending = []

    def _read_file(self, path, place, depth, chain, main=False):
        self._pending.append([])
        try:
            super()._read_file(path, place, depth, chain, main)
        finally:
            self._pending.pop()

    def _record(self, line, place, depth, chain, main):
        kind = line[0]
        if kind == "l" and len(line) > 1 and line[1] == " ":
            x1, y1, x2, y2 = (float(v) for v in line.split(" ")[2:6])
            self._pending[-1].append((place.apply(x1, y1), place.apply(x2, y2)))
        elif kind == "f" and len(line) > 1 and line[1] == " ":
            loops = chain_edges(self._pending[-1])
            if loops:
                self.fills.append(loops)
            self._pending[-1] = []
            return
        super()._record(line, place, depth, chain, main)


def chain_edges(edges):
    """Closed loops of edges joined end to end, either way round (as the
    viewer chains a symbol's outline); an edge of one point is left out."""
    left = [e for e in edges if e[0] != e[1]]
    loops = []
    while left:
        a, b = left.pop(0)
        loop = [a, b]
        while True:
            found = None
            for i, (p, q) in enumerate(left):
                if _near(p, loop[-1]):
                    found = (i, q)
                    break
                if _near(q, loop[-1]):
                    found = (i, p)
                    break
            if found is None:
                break
            left.pop(found[0])
            loop.append(found[1])
        if len(loop) >= 3:
            loops.append(loop)
    return loops


def _near(p, q):
    return abs(p[0] - q[0]) <= 1e-9 * (1 + abs(p[0])) and abs(p[1] - q[1]) <= 1e-9 * (1 + abs(p[1]))


def record_fills(main_path, chord_error):
    """The filled outlines of the records: (list of fills, geometry, notes)."""
    reader = _FillReader(chord_error)
    geometry = reader.read(main_path)
    dx, dy = reader.offset
    fills = [[[(x + dx, y + dy) for x, y in loop] for loop in fill] for fill in reader.fills]
    return fills, geometry, reader.notes


def box_of(fills):
    xs = [x for fill in fills for loop in fill for x, _ in loop]
    ys = [y for fill in fills for loop in fill for _, y in loop]
    if not xs:
        return None
    return min(xs), min(ys), max(xs), max(ys)


class Grid:
    """Square pixels over a box: `size` along its longer side."""

    def __init__(self, box, size=1000):
        x0, y0, x1, y1 = box
        side = max(x1 - x0, y1 - y0)
        self.pixel = side / size if side > 0 else 1.0
        self.x0, self.y0 = x0, y0
        self.width = max(1, int(math.ceil((x1 - x0) / self.pixel)))
        self.height = max(1, int(math.ceil((y1 - y0) / self.pixel)))

    def paint(self, fills):
        """The set of filled pixels, as a bytearray of rows."""
        cells = bytearray(self.width * self.height)
        for fill in fills:
            self._paint_one(fill, cells)
        return cells

    def _paint_one(self, loops, cells):
        # Odd-even over the fill's loops: each row's crossings at pixel
        # centres, sorted, filled pairwise.
        rows = {}
        for loop in loops:
            n = len(loop)
            for k in range(n):
                (ax, ay), (bx, by) = loop[k], loop[(k + 1) % n]
                if ay == by:
                    continue
                lo, hi = (ay, by) if ay < by else (by, ay)
                r0 = max(0, int(math.ceil((lo - self.y0) / self.pixel - 0.5)))
                r1 = min(self.height - 1, int(math.ceil((hi - self.y0) / self.pixel - 0.5)) - 1)
                for r in range(r0, r1 + 1):
                    y = self.y0 + (r + 0.5) * self.pixel
                    if not (lo <= y < hi):
                        continue
                    x = ax + (y - ay) * (bx - ax) / (by - ay)
                    rows.setdefault(r, []).append(x)
        for r, xs in rows.items():
            xs.sort()
            base = r * self.width
            for i in range(0, len(xs) - 1, 2):
                c0 = max(0, int(math.ceil((xs[i] - self.x0) / self.pixel - 0.5)))
                c1 = min(self.width - 1, int(math.ceil((xs[i + 1] - self.x0) / self.pixel - 0.5)) - 1)
                if c1 >= c0:
                    cells[base + c0:base + c1 + 1] = b"\x01" * (c1 - c0 + 1)

    def filled(self, cells, x, y):
        c = int(math.floor((x - self.x0) / self.pixel))
        r = int(math.floor((y - self.y0) / self.pixel))
        return 0 <= c < self.width and 0 <= r < self.height and cells[r * self.width + c] == 1
