#!/usr/bin/env python3
"""Writes HATCH drawings that stress orvin-prep's boundary handling.

    gen_hatches.py KIND COUNT OUT.dxf

KIND is one of
  arcs       one boundary path of COUNT half-circle arc edges, each ending
             where the one before starts, so each joins the loop at its front
  squares    COUNT boundary paths, each a unit square of 4 line edges
  collinear  COUNT boundary paths of 10 collinear line edges each (a
             rectangle whose bottom side is cut into 7 pieces)
  vertices   one polyline boundary path of COUNT vertices (a star)
Each drawing is an ENTITIES section holding one solid-fill HATCH; the time
to normalize it should grow linearly with COUNT.
"""

import math
import sys


def pair(out, code, value):
    out.append(f"{code:>3}\n{value}\n")


def head(out, paths):
    for code, value in ((0, "SECTION"), (2, "ENTITIES"), (0, "HATCH"), (8, "0"),
                        (10, "0.0"), (20, "0.0"), (30, "0.0"), (2, "SOLID"),
                        (70, 1), (71, 0), (91, paths)):
        pair(out, code, value)


def tail(out):
    for code, value in ((75, 1), (76, 1), (98, 0), (0, "ENDSEC"), (0, "EOF")):
        pair(out, code, value)


def line_edge(out, x1, y1, x2, y2):
    pair(out, 72, 1)
    pair(out, 10, f"{x1:.4f}")
    pair(out, 20, f"{y1:.4f}")
    pair(out, 11, f"{x2:.4f}")
    pair(out, 21, f"{y2:.4f}")


def arcs(out, count):
    head(out, 1)
    pair(out, 92, 1)
    pair(out, 93, count)
    for i in range(count):
        pair(out, 72, 2)
        pair(out, 10, f"{2.0 * i:.4f}")
        pair(out, 20, "0.0")
        pair(out, 40, "1.0")
        pair(out, 50, "0.0")
        pair(out, 51, "180.0")
        pair(out, 73, 1)
    pair(out, 97, 0)


def squares(out, count):
    head(out, count)
    side = max(1, int(math.sqrt(count)))
    for i in range(count):
        x, y = 2.0 * (i % side), 2.0 * (i // side)
        pair(out, 92, 1)
        pair(out, 93, 4)
        line_edge(out, x, y, x + 1, y)
        line_edge(out, x + 1, y, x + 1, y + 1)
        line_edge(out, x + 1, y + 1, x, y + 1)
        line_edge(out, x, y + 1, x, y)
        pair(out, 97, 0)


def collinear(out, count):
    head(out, count)
    side = max(1, int(math.sqrt(count)))
    for i in range(count):
        x, y = 9.0 * (i % side), 2.0 * (i // side)
        pair(out, 92, 1)
        pair(out, 93, 10)
        for k in range(7):
            line_edge(out, x + k, y, x + k + 1, y)
        line_edge(out, x + 7, y, x + 7, y + 1)
        line_edge(out, x + 7, y + 1, x, y + 1)
        line_edge(out, x, y + 1, x, y)
        pair(out, 97, 0)


def vertices(out, count):
    head(out, 1)
    pair(out, 92, 2)
    pair(out, 72, 0)
    pair(out, 73, 1)
    pair(out, 93, count)
    for i in range(count):
        r = 100.0 if i % 2 == 0 else 60.0
        a = 2.0 * math.pi * i / count
        pair(out, 10, f"{r * math.cos(a):.6f}")
        pair(out, 20, f"{r * math.sin(a):.6f}")
    pair(out, 97, 0)


def main(argv):
    kinds = {"arcs": arcs, "squares": squares, "collinear": collinear, "vertices": vertices}
    if len(argv) != 4 or argv[1] not in kinds:
        sys.exit(__doc__)
    out = []
    kinds[argv[1]](out, int(argv[2]))
    tail(out)
    with open(argv[3], "w") as f:
        f.write("".join(out))


if __name__ == "__main__":
    main(sys.argv)
