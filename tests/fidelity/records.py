"""The converted side: the drawing records the converter wrote, read back
into segments and points in DXF units.

Coordinates in the records are thousandths of DXF units. An "m" record places
another file of the same directory (a block file, or a SOLID.nnn / TRACE.nnn
symbol file) at a point, with one scale factor and a rotation in degrees;
placements nest. A "# offset X Y" line of the main drawing gives what must be
added to the main drawing's coordinates, in DXF units, to get the source's.
"""

import math
import os

from geometry import Geometry, arc_vertices

UNITS = 1000.0              # record units per DXF unit
_NAME_LENGTH = 40           # symbol and block file names keep 40 characters
_FILE_NAME_CHANGED = '*><|"\'/\\'  # each becomes '$' in a block file's name
_MAX_DEPTH = 32


def block_file_name(symbol):
    """The file name under which the converter wrote the symbol `symbol`."""
    name = symbol[:_NAME_LENGTH]
    for ch in _FILE_NAME_CHANGED:
        name = name.replace(ch, "$")
    return name


class _Placement:
    """An affine map x' = a*x + b*y + e, y' = c*x + d*y + f with a uniform
    scale, from record units of one file to DXF units of the drawing."""

    def __init__(self, a=1.0 / UNITS, b=0.0, c=0.0, d=1.0 / UNITS, e=0.0,
                 f=0.0, scale=1.0 / UNITS):
        self.a, self.b, self.c, self.d, self.e, self.f = a, b, c, d, e, f
        self.scale = scale

    def apply(self, x, y):
        return (self.a * x + self.b * y + self.e,
                self.c * x + self.d * y + self.f)

    def then_inner(self, x, y, s, degrees):
        """The map of a file placed in this one at (x, y), scale s, rotation."""
        r = math.radians(degrees)
        cs = s * math.cos(r)
        sn = s * math.sin(r)
        ex, fy = self.apply(x, y)
        return _Placement(self.a * cs + self.b * sn, -self.a * sn + self.b * cs,
                          self.c * cs + self.d * sn, -self.c * sn + self.d * cs,
                          ex, fy, self.scale * abs(s))


class TextRecord:
    """A "t" record placed in the main drawing: its start (x, y) and reading
    direction (a unit vector) in DXF units, its height in DXF units times the
    text factor, and the string of the "s" records after it, as written."""

    def __init__(self, place, x, y, height, degrees):
        self.x, self.y = place.apply(x, y)
        r = math.radians(degrees)
        dx, dy = math.cos(r), math.sin(r)
        ux = place.a * dx + place.b * dy
        uy = place.c * dx + place.d * dy
        n = math.hypot(ux, uy) or 1.0
        self.direction = (ux / n, uy / n)
        self.height = height * place.scale * UNITS
        self.text = ""


class RecordReader:
    """Reads a main drawing and the files it places."""

    def __init__(self, chord_error):
        """`chord_error`: largest distance, in DXF units, of a chord from the
        circle or arc it stands for."""
        self.chord_error = chord_error
        self.geometry = Geometry()
        self.offset = (0.0, 0.0)
        self.notes = []
        self._missing = set()
        self._cache = {}
        self.texts = []        # TextRecord, in the order written

    def read(self, main_path):
        self.directory = os.path.dirname(os.path.abspath(main_path))
        self._read_file(main_path, _Placement(), 0, (), main=True)
        self.geometry.translate(*self.offset)
        return self.geometry

    def _lines(self, path):
        if path not in self._cache:
            with open(path, "rb") as f:
                data = f.read()
            self._cache[path] = data.decode("latin-1").replace(
                "\r\n", "\n").split("\n")
        return self._cache[path]

    def _read_file(self, path, place, depth, chain, main=False):
        for number, line in enumerate(self._lines(path), 1):
            if not line:
                continue
            try:
                self._record(line, place, depth, chain + (path,), main)
            except (ValueError, IndexError):
                self.notes.append(
                    f"{os.path.basename(path)}:{number}: unreadable record: "
                    f"{line[:60]}")

    def _record(self, line, place, depth, chain, main):
        kind = line[0]
        g = self.geometry
        if kind == "#":
            words = line.split()
            if main and len(words) == 4 and words[1] == "offset":
                self.offset = (float(words[2]), float(words[3]))
            return
        fields = line.split(" ")
        if kind in "ler" and len(line) > 1 and line[1] == " ":
            x1, y1, x2, y2 = (float(v) for v in fields[2:6])
            g.add_segment(*place.apply(x1, y1), *place.apply(x2, y2))
        elif kind == "p":
            g.add_point(*place.apply(float(fields[2]), float(fields[3])))
        elif kind == "t":
            g.add_point(*place.apply(float(fields[2]), float(fields[3])))
            self.texts.append(TextRecord(place, *(float(v) for v in fields[2:6])))
        elif kind == "s":
            # "s 1 MORE 0 #CHUNK": the chunk is the rest of the line.
            if self.texts and line.startswith("s ") and "#" in line:
                self.texts[-1].text += line[line.index("#") + 1:]
        elif kind == "c":
            cx, cy, px, py = (float(v) for v in fields[2:6])
            r = math.hypot(px - cx, py - cy)
            self._arc(place, cx, cy, r, 0.0, 2.0 * math.pi)
        elif kind == "a":
            cx, cy, sx, sy, ex, ey = (float(v) for v in fields[2:8])
            r = math.hypot(sx - cx, sy - cy)
            start = math.atan2(sy - cy, sx - cx)
            sweep = math.atan2(ey - cy, ex - cx) - start
            # note [arc sense]: counter-clockwise from the first point to the
            # second; two equal points make a full circle.
            while sweep <= 0.0:
                sweep += 2.0 * math.pi
            self._arc(place, cx, cy, r, start, sweep)
        elif kind == "m":
            self._place(line, place, depth, chain)
        elif kind == "f":
            return
        else:
            raise ValueError(line)

    def _arc(self, place, cx, cy, r, start, sweep):
        local_error = self.chord_error / place.scale if place.scale else 1.0
        vertices = arc_vertices(cx, cy, r, start, sweep, local_error)
        self.geometry.add_polyline(place.apply(x, y) for x, y in vertices)

    def _place(self, line, place, depth, chain):
        # "m layer x y scale rotation 0 NAME 0 0 0. 0": the name is a text
        # field and may hold blanks of its own.
        head = line.split(" ", 6)
        tail = " 0 0 0. 0"
        rest = head[6]
        if not rest.startswith("0 ") or not rest.endswith(tail):
            raise ValueError(line)
        symbol = rest[2:len(rest) - len(tail)]
        x, y, s, degrees = (float(v) for v in head[2:6])
        path = os.path.join(self.directory, block_file_name(symbol))
        if not os.path.isfile(path):
            if symbol not in self._missing:
                self._missing.add(symbol)
                self.notes.append(f"no file for placed symbol {symbol!r}")
            return
        if path in chain or depth >= _MAX_DEPTH:
            self.notes.append(f"placement of {symbol!r} nests in itself")
            return
        self._read_file(path, place.then_inner(x, y, s, degrees), depth + 1,
                        chain)


def read_records(main_path, chord_error):
    """Reads the drawing at `main_path` and every file it places.
    Returns (Geometry, list of notes)."""
    reader = RecordReader(chord_error)
    g = reader.read(main_path)
    notes = list(reader.notes)
    if reader.offset != (0.0, 0.0):
        notes.insert(0, "offset %g %g applied" % reader.offset)
    return g, notes
