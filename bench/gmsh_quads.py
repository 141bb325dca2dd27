#!/usr/bin/python3
"""Reference quadrilateral meshes of the mesher benchmark's outlines by Gmsh (Debian python3-gmsh):
recombined Frontal-Delaunay with a uniform size (the Frontal-Delaunay for quads algorithm, 8, crashes in
Debian's Gmsh 4.8 even on a rectangle; GMSH_ALGORITHM=8 selects it where it works), the size corrected until the element count is
within -3 % to +5 % of the wanted one. Prints per geometry and count the time of the last meshing, the
number of sizes tried, the quadrilateral and triangle counts, the minimum and maximum corner angle and the
share of quadrilaterals whose corners all lie between 45 and 135 degrees.

Usage: bench/gmsh_quads.py [fixture.geo ...]   (default: the benchmark's four fixtures)"""
import math
import os
import sys
import time

import gmsh

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = ["standard_task_1", "standard_task_2", "standard_task_3", "projection_dome"]
TARGETS = [int(t) for t in os.environ.get("GMSH_TARGETS", "500,2000,5000").split(",")]


def read_outlines(path):
    """The contours (x, y, r) of the objects of a geometry file, one record per line."""
    with open(path) as f:
        lines = [l.split() for l in f.read().replace("\r", "").split("\n")]
    count = int(lines[4][0])
    at, outlines = 5, []
    for _ in range(count):
        points = int(lines[at + 1][0])
        outlines.append([tuple(float(v) for v in lines[at + 2 + k][:3]) for k in range(points)])
        at += 2 + points
    return outlines


def area(outline):
    return 0.5 * sum(p[0] * q[1] - q[0] * p[1] for p, q in zip(outline, outline[1:] + outline[:1]))


def build(outlines):
    points, curves = {}, {}

    def point(x, y):
        key = (round(x, 6), round(y, 6))
        if key not in points:
            points[key] = gmsh.model.geo.addPoint(x, y, 0.0)
        return points[key]

    for outline in outlines:
        loop = []
        for k, (x, y, r) in enumerate(outline):
            x2, y2, _ = outline[(k + 1) % len(outline)]
            a, b = point(x, y), point(x2, y2)
            if a == b:
                continue
            if (b, a) in curves:
                loop.append(-curves[(b, a)])
                continue
            if abs(r) < 1e-9:
                tag = gmsh.model.geo.addLine(a, b)
            else:
                dx, dy = x2 - x, y2 - y
                chord = math.hypot(dx, dy)
                h = math.sqrt(max(r * r - chord * chord / 4.0, 0.0))
                side = 1.0 if r > 0 else -1.0
                cx = (x + x2) / 2.0 - side * h * dy / chord
                cy = (y + y2) / 2.0 + side * h * dx / chord
                tag = gmsh.model.geo.addCircleArc(a, gmsh.model.geo.addPoint(cx, cy, 0.0), b)
            curves[(a, b)] = tag
            loop.append(tag)
        gmsh.model.geo.addPlaneSurface([gmsh.model.geo.addCurveLoop(loop)])
    gmsh.model.geo.synchronize()


def figures():
    quads = triangles = good = 0
    lo, hi = 180.0, 0.0
    tags, coords, _ = gmsh.model.mesh.getNodes()
    xy = {int(t): (coords[3 * i], coords[3 * i + 1]) for i, t in enumerate(tags)}
    types, _, nodes = gmsh.model.mesh.getElements(2)
    for kind, conn in zip(types, nodes):
        corners = 4 if kind == 3 else 3
        for e in range(len(conn) // corners):
            c = [xy[int(n)] for n in conn[e * corners:(e + 1) * corners]]
            if corners == 3:
                triangles += 1
                continue
            quads += 1
            inside = True
            for k in range(4):
                p, q, r = c[k - 1], c[k], c[(k + 1) % 4]
                a = math.degrees(math.atan2(p[1] - q[1], p[0] - q[0]) - math.atan2(r[1] - q[1], r[0] - q[0]))
                a = abs((a + 180.0) % 360.0 - 180.0)
                lo, hi = min(lo, a), max(hi, a)
                inside = inside and 45.0 <= a <= 135.0
            good += inside
    return quads, triangles, lo, hi, good / max(quads, 1)


def mesh(outlines, target):
    total = sum(abs(area(o)) for o in outlines)
    size, tries = math.sqrt(total / target), 0
    while True:
        tries += 1
        gmsh.model.mesh.clear()
        gmsh.option.setNumber("Mesh.MeshSizeMin", size)
        gmsh.option.setNumber("Mesh.MeshSizeMax", size)
        start = time.perf_counter()
        gmsh.model.mesh.generate(2)
        seconds = time.perf_counter() - start
        result = figures()
        count = result[0] + result[1]
        error = (count - target) / target
        if -0.03 <= error <= 0.05 or tries == 12:
            return seconds, tries, result
        size *= math.sqrt(count / (target * 1.01))


def main():
    paths = sys.argv[1:] or [os.path.join(HERE, "..", "tests", "fixtures", "meshing", f + ".geo") for f in FIXTURES]
    gmsh.initialize()
    gmsh.option.setNumber("General.Terminal", int(os.environ.get("GMSH_VERBOSE", "0")))
    gmsh.option.setNumber("Mesh.Algorithm", int(os.environ.get("GMSH_ALGORITHM", "6")))
    gmsh.option.setNumber("Mesh.RecombineAll", 1)
    print(f"{'geometry':18} {'target':>6} {'ms':>8} {'tries':>5} {'quads':>6} {'tris':>5} {'min':>6} {'max':>6} {'45-135':>7}")
    for path in paths:
        for target in TARGETS:
            gmsh.clear()
            build(read_outlines(path))
            seconds, tries, (quads, tris, lo, hi, share) = mesh(read_outlines(path), target)
            name = os.path.splitext(os.path.basename(path))[0]
            print(f"{name:18} {target:6d} {seconds * 1000:8.1f} {tries:5d} {quads:6d} {tris:5d} {lo:6.1f} {hi:6.1f} {share:7.3f}")
    gmsh.finalize()


if __name__ == "__main__":
    main()
