#!/usr/bin/python3
"""Converts DXF files and checks that each text stands where ezdxf draws it.

    text_compare.py --orvin ORVIN [--prep ORVIN_PREP | --direct]
                    [--bound P] [--verbose] [--keep] SOURCE.dxf ...

The reference is ezdxf's own layout of every visible TEXT, ATTRIB, top-level
ATTDEF (its tag) and MTEXT of model space, inserts and dimensions followed:
the glyph outlines of text2path for TEXT, ATTRIB and ATTDEF, and for MTEXT the
words that MTextExplode makes of it (each a TEXT, drawn by text2path in turn).
Each text entity's first word is looked for in the converted "t" records
(conversion as in run.py). The entity counts as placed when a record whose
string holds that word

  - reads along ezdxf's direction of the text within 2 degrees (a mirrored
    text may read the other way: it is written unmirrored over its box);
  - starts within half a height, across the baseline, of the foot of the
    word's glyphs (for a text read the other way, the foot of its box);
  - starts along the baseline at most its own length before the word's first
    glyph, or at most a height plus 15% of the word's width after it (font
    models differ in width);
  - has a height within 5% of the word's.

Printed per file: the text entities and how many are placed, then the ones
that are not (all of them with --verbose, else the first few). Exit status 0
when every file places at least the bound (percent, 98 unless the file is
named in text_bounds below), 1 when one does not or a program failed, 77 when
orvin-prep is wanted but not given or ezdxf cannot read a file.
"""

import logging
import math
import os
import re
import sys

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import run  # noqa: E402  (the conversion and the options)

_DIRECTION = math.cos(math.radians(2.0))
_SHOWN = 8

# Files that cannot place 98% of their texts, with the share reached and why.
text_bounds = {}


class Word:
    """The first word of one reference text, in world coordinates: the points
    of its glyph outlines, its reading direction d (unit), its baseline and
    cap line as points on them, its height, and whether it reads mirrored."""

    def __init__(self, label, word, glyphs, direction, base, cap, height,
                 mirrored):
        self.label, self.word, self.glyphs = label, word, glyphs
        self.direction, self.base, self.cap = direction, base, cap
        self.height, self.mirrored = height, mirrored


def _dot(a, b):
    return a[0] * b[0] + a[1] * b[1]


def _unit(v):
    n = math.hypot(v[0], v[1])
    return (v[0] / n, v[1] / n) if n > 0 else (1.0, 0.0)


class Reference:
    """ezdxf's layout of the texts of one drawing."""

    def __init__(self, doc):
        from ezdxf.addons import text2path
        from ezdxf.tools import fonts
        self.doc = doc
        self.t2p = text2path
        self.fonts = fonts
        fonts.load()
        self.scratch = doc.blocks.new("ORVIN_TEXT_COMPARE_SCRATCH")
        self.words = []
        self.notes = []

    def add(self, e, label, top_level):
        kind = e.dxftype()
        if e.dxf.get("invisible", 0):
            return
        if kind == "ATTRIB" and e.is_invisible:
            return
        if kind == "ATTDEF":
            if not top_level or e.is_invisible:
                return
            self._text(e, label, e.dxf.tag)
        elif kind in ("TEXT", "ATTRIB"):
            self._text(e, label, e.dxf.text)
        elif kind == "MTEXT":
            self._mtext(e, label)

    def _text(self, e, label, raw):
        from ezdxf.math import Vec3
        from ezdxf import path
        from ezdxf.tools.text import plain_text
        text = plain_text(raw)
        found = re.search(r"\S+", text)
        if not found or e.dxf.height <= 0:
            return
        size = e.dxf.height
        fp, fm = self.t2p._get_font_data(self.fonts.get_font_face(e.font_name()))
        render = size / fm.cap_height
        whole = self.t2p._str_to_path(text, fp, render)
        box = path.bbox([whole], fast=True)
        if not box.has_data or box.size.x <= 0:
            return
        align = e.get_align_enum()
        to_line = self.t2p.alignment_transformation(
            fm.scale_from_baseline(size), box, align, e.fit_length())
        m = to_line * e.wcs_transformation_matrix()
        prefix = self.t2p._str_to_path(text[:found.end()], fp, render)
        glyphs = [(v.x, v.y) for v in prefix.transform(m).flattening(size / 20.0)]
        if not glyphs:
            return
        # The unaligned glyphs stand on y = 0; the alignment and the text's
        # own matrix carry that line into the drawing.
        origin = m.transform(Vec3(0, 0, 0))
        x_axis = m.transform_direction(Vec3(1, 0, 0))
        y_axis = m.transform_direction(Vec3(0, 1, 0))
        # The capitals' height across the baseline: the y axis as drawn
        # (stretched for aligned text, slanted by an oblique angle) taken
        # across the x axis; it points the other way for a mirrored text.
        d = _unit((x_axis.x, x_axis.y))
        cross = d[0] * y_axis.y - d[1] * y_axis.x
        height = abs(cross) * size
        base = (origin.x, origin.y)
        cap = (base[0] - d[1] * cross * size, base[1] + d[0] * cross * size)
        mirrored = cross < 0
        self.words.append(Word(label, found.group(0), glyphs, d, base, cap,
                               height, mirrored))

    def _mtext(self, e, label):
        from ezdxf.addons import MTextExplode
        if not e.plain_text().strip():
            return
        copy = e.copy()
        self.scratch.add_entity(copy)
        try:
            with MTextExplode(self.scratch) as explode:
                explode.explode(copy, destroy=True)
            for part in self.scratch:
                if part.dxftype() == "TEXT" and part.dxf.text.strip():
                    self._text(part, label, part.dxf.text)
                    break
        finally:
            for part in list(self.scratch):
                self.scratch.delete_entity(part)


def read_reference(source):
    """Returns (list of Word, notes) for the drawing at `source`."""
    import reference
    from ezdxf import disassemble
    doc, note = reference.load(source)
    notes = [note] if note else []
    ref = Reference(doc)
    counts = {}
    for top in doc.modelspace():
        kind = top.dxftype()
        counts[kind] = counts.get(kind, 0) + 1
        label = f"{kind} #{counts[kind]} ({top.dxf.handle})"
        try:
            if kind in ("TEXT", "ATTRIB", "ATTDEF", "MTEXT"):
                ref.add(top, label, True)
                continue
            if kind == "3DLINE":
                continue
            for e in disassemble.recursive_decompose([top]):
                if e.dxftype() in ("TEXT", "ATTRIB", "MTEXT"):
                    ref.add(e, f"{e.dxftype()} in {label}", False)
        except Exception as error:  # noqa: BLE001 - any failure of ezdxf
            notes.append(f"ezdxf could not lay out {label}: {error}")
    return ref.words, notes + ref.notes


_UNICODE = re.compile(r"\\[Uu]\+([0-9A-Fa-f]{4})")


def record_string(raw):
    """The text of a record as read: the code page of orvin-prep's output,
    \\U+XXXX escapes and the %% codes decoded."""
    from ezdxf.tools.text import plain_text
    text = raw.encode("latin-1").decode("cp1252", errors="replace")
    text = _UNICODE.sub(lambda m: chr(int(m.group(1), 16)), text)
    return plain_text(text)


class Records:
    """The converted texts, looked up by the words they hold."""

    def __init__(self, main_drawing):
        from records import RecordReader
        from ezdxf.tools import fonts
        reader = RecordReader(1e-3)
        reader.read(main_drawing)
        self.notes = list(reader.notes)
        ox, oy = reader.offset
        self.texts = []
        self.by_word = {}
        face = fonts.get_font_face("arial.ttf")
        from ezdxf.addons import text2path
        self.font_path = text2path.findfont(text2path.FontProperties(
            family=face.family, style=face.style, stretch=face.stretch,
            weight=face.weight))
        self.fonts = fonts
        for t in reader.texts:
            t.x += ox
            t.y += oy
            t.height /= 5.0  # the converter's default text factor
            t.string = record_string(t.text)
            t.length = None
            self.texts.append(t)
            for w in set(t.string.split()):
                self.by_word.setdefault(w, []).append(t)

    def length(self, t):
        if t.length is None:
            t.length = (self.fonts.make_font(self.font_path, t.height).text_width(t.string)
                        if t.height > 0 else 0.0)
        return t.length

    def candidates(self, word):
        found = self.by_word.get(word)
        if found:
            return found
        return [t for t in self.texts if word in t.string]


def placement(word, t, length):
    """Why record `t` does not place `word`, or '' when it does."""
    r = t.direction
    along = word.direction
    if _dot(r, along) < _DIRECTION:
        if not (word.mirrored and _dot(r, along) < -_DIRECTION):
            angle = math.degrees(math.atan2(r[0] * along[1] - r[1] * along[0],
                                            _dot(r, along)))
            return f"turned by {angle:.1f} degrees"
        along = (-along[0], -along[1])
    n = (-along[1], along[0])
    foot = min(_dot(n, word.base), _dot(n, word.cap))
    across = _dot(n, (t.x, t.y)) - foot
    if abs(across) > word.height / 2.0:
        return f"{across / word.height:+.2f} heights across the baseline"
    spans = [_dot(along, g) for g in word.glyphs]
    start, width = min(spans), max(spans) - min(spans)
    ahead = _dot(along, (t.x, t.y)) - start
    if ahead < -length or ahead > word.height + 0.15 * width:
        return f"starts {ahead / word.height:+.2f} heights along the baseline"
    if abs(t.height - word.height) > 0.05 * word.height:
        return f"height {t.height:.6g}, not {word.height:.6g}"
    return ""


def compare(source, main_drawing):
    """Returns (texts, placed, list of failures, notes)."""
    words, notes = read_reference(source)
    records = Records(main_drawing)
    notes += records.notes
    placed = 0
    failures = []
    for word in words:
        best = None
        for t in records.candidates(word.word):
            why = placement(word, t, records.length(t))
            if not why:
                best = ""
                break
            distance = math.hypot(t.x - word.base[0], t.y - word.base[1])
            if best is None or distance < best[0]:
                best = (distance, why)
        if best == "":
            placed += 1
        elif best is None:
            failures.append(f"{word.label} {word.word!r}: no record holds it")
        else:
            failures.append(f"{word.label} {word.word!r}: nearest record {best[1]}")
    return len(words), placed, failures, notes


def check(source, orvin, prep, bound, verbose, keep):
    if (status := run.refusal(source, prep)) is not None:
        return status
    name = os.path.basename(source)
    bound = text_bounds.get(name, (bound, ""))
    with run.converted(source, orvin, prep, "orvin-texts-", keep) as (error, main_drawing):
        if error and not os.path.exists(main_drawing):
            return 1
        try:
            texts, placed, failures, notes = compare(source, main_drawing)
        except IOError as e:
            print(f"{name}: skipped: {e}")
            return run.SKIP
        share = 100.0 * placed / texts if texts else 100.0
        print(f"{name}: texts {texts}, placed {placed} ({share:.1f}%)")
        for note in notes:
            print("  " + note)
        for failure in failures if verbose else failures[:_SHOWN]:
            print("  not placed: " + failure)
        if len(failures) > _SHOWN and not verbose:
            print(f"  ... and {len(failures) - _SHOWN} more")
        if bound[1]:
            print(f"  bound {bound[0]}%: {bound[1]}")
        if share < bound[0]:
            print(f"  short: placed {share:.1f}% < {bound[0]}%")
            return 1
        return 1 if error else 0


def main(argv):
    parser = run.options(__doc__.split("\n")[0])
    parser.add_argument("--bound", type=float, default=98.0)
    parser.add_argument("--verbose", action="store_true")
    args = parser.parse_args(argv)
    # ezdxf names every font it cannot find on the way to its fallback.
    logging.getLogger("matplotlib.font_manager").setLevel(logging.ERROR)
    logging.getLogger("ezdxf").setLevel(logging.ERROR)
    return run.each(args, lambda source, orvin, prep: check(
        source, orvin, prep, args.bound, args.verbose, args.keep))


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
