"""The reference side: what ezdxf, a reader of its own origin, draws of a DXF
file's model space, flattened to segments and points.

Inserts (MINSERT grids, attributes), dimensions and leaders are followed
through ezdxf's own decomposition; curves are flattened by ezdxf; texts count
as their insertion points; SOLID, TRACE, 3DFACE and HATCH as their boundaries.
Paper space and invisible entities are left out, and so is what has no finite
2D shape (XLINE, RAY, solids and regions). A MESH counts as the edges of its
faces, an IMAGE and a WIPEOUT as their frames (ezdxf's boundary path). Z is
dropped.
"""

import collections

import ezdxf
from ezdxf import disassemble, path as ezpath, recover

from geometry import Geometry

# Entities with no finite outline in the plan view, left out on purpose.
_NOT_DRAWN = {
    "XLINE", "RAY", "VIEWPORT", "3DSOLID", "REGION",
    "BODY", "SURFACE", "PLANESURFACE", "EXTRUDEDSURFACE", "LOFTEDSURFACE",
    "REVOLVEDSURFACE", "SWEPTSURFACE", "OLE2FRAME", "OLEFRAME", "ATTDEF",
    "SHAPE", "ACAD_PROXY_ENTITY", "ACAD_TABLE", "TOLERANCE",
    "UNDERLAY", "PDFUNDERLAY", "DWFUNDERLAY", "DGNUNDERLAY", "SEQEND",
}

_CURVES = {"CIRCLE", "ARC", "ELLIPSE", "SPLINE"}


def load(path):
    """Reads a DXF file; returns (document, note). Falls back on ezdxf's
    recover module when the strict reader refuses the file; raises when both
    refuse it."""
    try:
        return ezdxf.readfile(path), ""
    except Exception as strict_error:  # noqa: BLE001 - any refusal counts
        try:
            doc, auditor = recover.readfile(path)
        except Exception as error:  # noqa: BLE001
            raise IOError(f"{path}: ezdxf cannot read it ({strict_error}; "
                          f"recover: {error})") from error
        return doc, f"read with ezdxf.recover ({strict_error})"


def _xy(v):
    return (float(v[0]), float(v[1]))


class _Collector:
    """Gathers the entities to flatten; the flattening distance depends on the
    drawing's extent, which is known only once every entity has been seen."""

    def __init__(self):
        self.geometry = Geometry()
        self.curves = []       # entities flattened by their own flattening()
        self.paths = []        # ezdxf Path objects
        self.control = []      # control vertices of curves and paths
        self.left_out = collections.Counter()
        self.failed = collections.Counter()

    def add(self, e):
        kind = e.dxftype()
        if kind == "3DLINE":
            self._old_line(e)
            return
        # 3DFACE keeps its edge flags (group 70) under the name "invisible".
        if kind != "3DFACE" and e.dxf.get("invisible", 0):
            self.left_out["invisible " + kind] += 1
            return
        if kind == "LINE":
            self.geometry.add_segment(*_xy(e.dxf.start), *_xy(e.dxf.end))
        elif kind == "POINT":
            self.geometry.add_point(*_xy(e.dxf.location))
        elif kind in ("TEXT", "ATTRIB"):
            if kind == "ATTRIB" and e.is_invisible:
                self.left_out["invisible ATTRIB"] += 1
                return
            self.geometry.add_point(*_xy(e.ocs().to_wcs(e.dxf.insert)))
        elif kind == "MTEXT":
            self.geometry.add_point(*_xy(e.dxf.insert))
        elif kind in _CURVES:
            self.curves.append(e)
            self._control(ezpath.make_path(e))
        elif kind in ("LWPOLYLINE", "SOLID", "TRACE"):
            self._path(ezpath.make_path(e))
        elif kind == "POLYLINE":
            self._polyline(e)
        elif kind == "3DFACE":
            self._face(e)
        elif kind in ("HATCH", "MPOLYGON"):
            for p in ezpath.from_hatch(e):
                self._path(p)
        elif kind == "MESH":
            self._mesh(e)
        elif kind in ("IMAGE", "WIPEOUT"):
            self.geometry.add_polyline([_xy(v) for v in e.boundary_path_wcs()])
        elif kind in _NOT_DRAWN:
            self.left_out[kind] += 1
        else:
            self.left_out["unknown " + kind] += 1

    def _old_line(self, e):
        # ezdxf keeps the release 10 3DLINE as bare tags; it is a LINE.
        ends = {}
        for tags in getattr(e, "xtags", None).subclasses:
            for tag in tags:
                if tag.code in (10, 11):
                    ends[tag.code] = _xy(tag.value)
        if len(ends) == 2:
            self.geometry.add_segment(*ends[10], *ends[11])
        else:
            self.failed["3DLINE"] += 1

    def _control(self, p):
        self.control.extend(_xy(v) for v in p.control_vertices())

    def _path(self, p):
        if p.has_sub_paths:
            for sub in p.sub_paths():
                self.paths.append(sub)
                self._control(sub)
        else:
            self.paths.append(p)
            self._control(p)

    def _polyline(self, e):
        if e.is_poly_face_mesh:
            edges = set()
            _, faces = e.indexed_faces()
            for face in faces:
                n = len(face)
                for i in range(n):
                    if not face.is_edge_visible(i):
                        continue
                    a = _xy(face[i].dxf.location)
                    b = _xy(face[(i + 1) % n].dxf.location)
                    edges.add((min(a, b), max(a, b)))
            for a, b in edges:
                self.geometry.add_segment(*a, *b)
        elif e.is_polygon_mesh:
            m, n = e.dxf.m_count, e.dxf.n_count
            grid = [[_xy(e.get_mesh_vertex((i, j)).dxf.location)
                     for j in range(n)] for i in range(m)]
            for i in range(m):
                self.geometry.add_polyline(grid[i], e.is_n_closed)
            for j in range(n):
                self.geometry.add_polyline([grid[i][j] for i in range(m)],
                                           e.is_m_closed)
        else:
            self._path(ezpath.make_path(e))

    def _mesh(self, e):
        data = e.get_data()
        vertices = [_xy(v) for v in data.vertices]
        edges = set()
        for face in data.faces:
            for i, a in enumerate(face):
                b = face[(i + 1) % len(face)]
                if a != b:
                    edges.add((min(a, b), max(a, b)))
        for a, b in edges:
            self.geometry.add_segment(*vertices[a], *vertices[b])

    def _face(self, e):
        corners = [_xy(e.dxf.get(f"vtx{i}")) for i in range(4)]
        for i in range(4):
            if not e.is_invisible_edge(i):
                self.geometry.add_segment(*corners[i], *corners[(i + 1) % 4])

    def finish(self):
        """Flattens the curves within 1/10 of the tolerance (1/1000 of the
        extent) and returns the geometry."""
        g = self.geometry
        probe = Geometry()
        probe.points = g.points + self.control
        probe.segments = g.segments
        extent = probe.extent()
        distance = extent / 10000.0 if extent > 0 else 1e-4
        for e in self.curves:
            try:
                g.add_polyline([_xy(v) for v in e.flattening(distance)])
            except Exception:  # noqa: BLE001 - a broken curve draws nothing
                self.failed[e.dxftype()] += 1
        for p in self.paths:
            g.add_polyline([_xy(v) for v in p.flattening(distance)])
        return g


def read_reference(path):
    """Flattens the model space of the DXF file at `path`.
    Returns (Geometry, list of notes)."""
    doc, note = load(path)
    notes = [note] if note else []
    c = _Collector()
    for top in doc.modelspace():
        if top.dxftype() == "3DLINE":
            c.add(top)
            continue
        try:
            drawn = 0
            for e in disassemble.recursive_decompose([top]):
                c.add(e)
                drawn += 1
            if not drawn and top.dxftype() not in ("INSERT", "POINT"):
                c.left_out["nothing drawn by ezdxf for " + top.dxftype()] += 1
        except Exception as error:  # noqa: BLE001
            c.failed[top.dxftype()] += 1
            notes.append(f"ezdxf could not follow {top.dxftype()}: {error}")
    g = c.finish()
    if c.left_out:
        notes.append("left out: " + ", ".join(
            f"{k} x{v}" for k, v in sorted(c.left_out.items())))
    if c.failed:
        notes.append("not drawn by ezdxf: " + ", ".join(
            f"{k} x{v}" for k, v in sorted(c.failed.items())))
    return g, notes
