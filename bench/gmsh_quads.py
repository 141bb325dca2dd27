#!/usr/bin/python3
"""The mesher beside a peer on the mesher benchmark's outlines, like for like, in one run.

The mesher is called as the program calls it (the shared library's QMESHING on a geometry file whose
wanted element count is set), and its mesh file is read back. The peer is Gmsh (Debian python3-gmsh): the
Frontal-Delaunay for quads algorithm (8, with Mesh.CrossFieldClosestPoint = 0, without which it crashes
in Debian's Gmsh 4.8) with full-quad blossom recombination (3), so that it leaves no triangle; the size
field of the geometry file's density points (the mesher's weighting: 1 / ((r + 1) d^2), constant within
sqrt(r) / 2 of a point) sampled on a grid of quadrilaterals and given to Gmsh as a background view; and
every thin layer (an object thinner on average than the file's thin-layer threshold) meshed as one
structured row, as the mesher meshes it. Full-quad recombination meshes the unstructured surfaces at twice
the size and splits every element into quadrilaterals, so it halves the divisions of every curve first:
each curve of a structured row bordering one of them gets an even count (an odd one is what made it
throw a bare std::string and end the process).

One factor on Gmsh's whole field is corrected until its quadrilateral count is within 2 % of the
mesher's count on the same outline (runs not timed). Then both are timed in turns, three times each, and
the medians are printed with their ratio: the mesher's whole call (reading the geometry file, its own size
iteration, writing the mesh file) against Gmsh's generate(2) alone. A call that the mesher refuses is timed
alone, as the median of 3, beside its status. Both meshes are measured by the same
code: element count, corner angles signed by the element's orientation (an inverted or reflex corner
shows above 180 degrees), the scaled Jacobian (the least sine of a corner angle, negative at an inverted
corner), the share of elements whose corners all lie between 45 and 135 degrees, and the worst aspect
ratio (longest over shortest side) of the bulk elements, those outside the thin layers, whose rows are
long by design.

Usage: bench/gmsh_quads.py [--library build/bench/program/libMeshing.so] [fixture.geo ...]
       (default: the benchmark's four fixtures; GMSH_TARGETS=500,2000,5000 the wanted counts; GMSH_WORST=n
       also lists the n bulk elements of each mesh with the largest aspect ratio, corners and sides)"""
import ctypes
import math
import os
import shutil
import statistics
import sys
import tempfile
import time

import gmsh

from geometry_text import with_target

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = ["standard_task_1", "standard_task_2", "standard_task_3", "projection_dome"]
TARGETS = [int(t) for t in os.environ.get("GMSH_TARGETS", "500,2000,5000").split(",")]
WORST = int(os.environ.get("GMSH_WORST", "0"))
MATCH = 0.02    # Gmsh's count within this share of the mesher's
GRID = 240      # cells of the background view along the longer side of the outlines' box
RUNS = 3


def read_geometry(path):
    """The contours (x, y, r) of the objects, the density points (x, y, size, influence) and the thin-layer
    threshold of a geometry file, one record per line."""
    with open(path) as f:
        lines = [l.split() for l in f.read().replace("\r", "").split("\n")]
    count = int(lines[4][0])
    threshold = float(lines[4][4])
    at, outlines = 5, []
    for _ in range(count):
        points = int(lines[at + 1][0])
        outlines.append([tuple(float(v) for v in lines[at + 2 + k][:3]) for k in range(points)])
        at += 2 + points
    density = []
    for k in range(int(lines[at][0])):
        x, y, d, r = (float(v) for v in lines[at + 1 + k][:4])
        density.append((x, y, 1.0 / d, r))
    return outlines, density, threshold


def area(outline):
    return 0.5 * sum(p[0] * q[1] - q[0] * p[1] for p, q in zip(outline, outline[1:] + outline[:1]))


def perimeter(outline):
    return sum(math.dist(p[:2], q[:2]) for p, q in zip(outline, outline[1:] + outline[:1]))


def thin(outline, threshold):
    return len(outline) >= 4 and 2.0 * abs(area(outline)) / perimeter(outline) < threshold


def inside(outline, x, y):
    """Whether (x, y) lies inside the polygon of the outline's points (arcs taken as chords)."""
    hit = False
    for (x1, y1, _), (x2, y2, _) in zip(outline, outline[1:] + outline[:1]):
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            hit = not hit
    return hit


def layer_sides(outline):
    """The two ends of a thin layer (the indexes of its two shortest sides, side k running from point k
    to point k + 1) or None when they do not part it into two long sides."""
    n = len(outline)
    lengths = [math.dist(outline[k][:2], outline[(k + 1) % n][:2]) for k in range(n)]
    i, j = sorted(sorted(range(n), key=lambda k: lengths[k])[:2])
    if j - i < 2 or (i == 0 and j == n - 1):
        return None
    return i, j


def match_breakpoints(outlines, threshold):
    """The outlines with every corner of a thin layer's long side also on its other long side: each
    corner is projected onto the nearest straight side of the other long side and put into every outline
    that has that side, so that the structured row's nodes can face each other across the layer."""
    outlines = [list(o) for o in outlines]
    for index in range(len(outlines)):
        if not thin(outlines[index], threshold):
            continue
        o = outlines[index]
        ends = layer_sides(o)
        if ends is None:
            continue
        # The ends as pairs of points: the insertions move their indexes.
        n = len(o)
        end_points = [(o[k][:2], o[(k + 1) % n][:2]) for k in ends]
        while True:
            n = len(o)
            i, j = (next(k for k in range(n) if (o[k][:2], o[(k + 1) % n][:2]) == e) for e in end_points)
            first = list(range(i + 1, j + 1))                       # points of the long side after end i
            second = [k % n for k in range(j + 1, i + n + 1)]       # points of the long side after end j
            inserted = False
            for corners, other in ((first[1:-1], second), (second[1:-1], first)):
                for c in corners:
                    cx, cy = o[c][:2]
                    best = None
                    for a, b in zip(other, other[1:]):
                        if abs(o[a][2]) > 1e-9:
                            continue
                        (ax, ay), (bx, by) = o[a][:2], o[b][:2]
                        t = ((cx - ax) * (bx - ax) + (cy - ay) * (by - ay)) / ((bx - ax) ** 2 + (by - ay) ** 2)
                        if not 0.0 < t < 1.0:
                            continue
                        q = (ax + t * (bx - ax), ay + t * (by - ay))
                        d = math.dist(q, (cx, cy))
                        if best is None or d < best[0]:
                            best = (d, o[a][:2], o[b][:2], q)
                    if best is None:
                        continue
                    _, pa, pb, q = best
                    # A corner that already faces one (within a thousandth of the side) is left.
                    if min(math.dist(q, pa), math.dist(q, pb)) < 1e-3 * math.dist(pa, pb):
                        continue
                    point = (round(q[0], 9), round(q[1], 9), 0.0)
                    for other_outline in outlines:
                        m = len(other_outline)
                        for k in range(m):
                            u, v = other_outline[k][:2], other_outline[(k + 1) % m][:2]
                            if (u, v) in ((pa, pb), (pb, pa)):
                                other_outline.insert(k + 1, point)
                                break
                    inserted = True
                    break
                if inserted:
                    break
            if not inserted:
                break
    return outlines


def field_size(density, x, y):
    """The relative element size at (x, y) as the mesher weights its size points."""
    sw = w = 0.0
    for px, py, s, r in density:
        d2 = (x - px) ** 2 + (y - py) ** 2
        if d2 <= 0.25 * r or d2 == 0.0:
            return s
        wk = 1.0 / ((r + 1.0) * d2)
        w += wk
        sw += wk * s
    return sw / w


def size_grid(outlines, density, cells=GRID):
    """The relative size field on a grid of quadrilaterals over the outlines' box, as list data of a view
    ("SQ": per cell its 4 x, 4 y, 4 z and 4 values); the values are scaled per run."""
    xs = [p[0] for o in outlines for p in o]
    ys = [p[1] for o in outlines for p in o]
    x0, x1, y0, y1 = min(xs), max(xs), min(ys), max(ys)
    # A margin for arcs that bulge beyond their end points.
    pad = 0.05 * max(x1 - x0, y1 - y0)
    x0, x1, y0, y1 = x0 - pad, x1 + pad, y0 - pad, y1 + pad
    step = max(x1 - x0, y1 - y0) / cells
    nx, ny = math.ceil((x1 - x0) / step), math.ceil((y1 - y0) / step)
    value = [[field_size(density, x0 + i * step, y0 + j * step) for i in range(nx + 1)] for j in range(ny + 1)]
    cells = []
    for j in range(ny):
        for i in range(nx):
            xa, xb, ya, yb = x0 + i * step, x0 + (i + 1) * step, y0 + j * step, y0 + (j + 1) * step
            cells.append(([xa, xb, xb, xa, ya, ya, yb, yb, 0.0, 0.0, 0.0, 0.0],
                          [value[j][i], value[j][i + 1], value[j + 1][i + 1], value[j + 1][i]]))
    return cells


def build(outlines, threshold):
    """The surfaces of the outlines, those of the thin layers first (full-quad recombination keeps the
    nodes of a structured row only when the row is meshed before its neighbours, and Gmsh meshes surfaces
    in the order of their tags); returns per outline its curves as (tag, start, end, length)."""
    points, curves, loops = {}, {}, [None] * len(outlines)

    def point(x, y):
        key = (round(x, 6), round(y, 6))
        if key not in points:
            points[key] = (gmsh.model.geo.addPoint(x, y, 0.0), x, y)
        return points[key][0]

    order = sorted(range(len(outlines)), key=lambda k: not thin(outlines[k], threshold))
    for index in order:
        outline = outlines[index]
        loop, sides = [], []
        for k, (x, y, r) in enumerate(outline):
            x2, y2, _ = outline[(k + 1) % len(outline)]
            a, b = point(x, y), point(x2, y2)
            if a == b:
                continue
            chord = math.hypot(x2 - x, y2 - y)
            if (b, a) in curves:
                tag, length = curves[(b, a)]
                loop.append(-tag)
                sides.append((tag, a, b, length))
                continue
            if abs(r) < 1e-9:
                tag, length = gmsh.model.geo.addLine(a, b), chord
            else:
                h = math.sqrt(max(r * r - chord * chord / 4.0, 0.0))
                side = 1.0 if r > 0 else -1.0
                cx = (x + x2) / 2.0 - side * h * (y2 - y) / chord
                cy = (y + y2) / 2.0 + side * h * (x2 - x) / chord
                tag = gmsh.model.geo.addCircleArc(a, gmsh.model.geo.addPoint(cx, cy, 0.0), b)
                length = 2.0 * abs(r) * math.asin(min(1.0, chord / (2.0 * abs(r))))
            curves[(a, b)] = (tag, length)
            loop.append(tag)
            sides.append((tag, a, b, length))
        surface = gmsh.model.geo.addPlaneSurface([gmsh.model.geo.addCurveLoop(loop)])
        loops[index] = (surface, sides)
    gmsh.model.geo.synchronize()
    return loops, {tag: (x, y) for tag, x, y in points.values()}


def thin_rows(outlines, loops, threshold):
    """The thin layers: per layer its surface, its two ends (the two shortest sides) and its two long
    sides as lists of curves."""
    rows = []
    for outline, (surface, sides) in zip(outlines, loops):
        if len(sides) < 4 or not thin(outline, threshold):
            continue
        ends = sorted(range(len(sides)), key=lambda k: sides[k][3])[:2]
        i, j = sorted(ends)
        if j - i < 2 or (i == 0 and j == len(sides) - 1):
            continue
        rows.append((surface, [sides[i], sides[j]], [sides[i + 1:j], sides[j + 1:] + sides[:i]]))
    return rows


def even(n):
    return max(2, 2 * round(n / 2.0))


def set_rows(rows, xy, density, scale):
    """Each thin layer one structured row: one element across, the long sides with matching node counts,
    every curve of a long side with an even count of divisions (see the head of the file). Where the
    long sides have as many curves (their corners matched), facing curves get the same count from the
    size field at the first side's curve; otherwise the divisions of the first side are shared out over
    the curves of each side by their lengths. A curve that two layers share keeps the count of the
    first; a layer whose sides cannot be matched then is left to the unstructured algorithm."""
    assigned = {}

    def wanted(curve):
        tag, a, b, length = curve
        mx, my = (xy[a][0] + xy[b][0]) / 2.0, (xy[a][1] + xy[b][1]) / 2.0
        return even(length / (scale * field_size(density, mx, my)))

    for surface, ends, longs in rows:
        for tag, *_ in ends:
            gmsh.model.mesh.setTransfiniteCurve(tag, 2)
        if len(longs[0]) == len(longs[1]):
            facing = list(zip(longs[0], reversed(longs[1])))
            pair = [assigned.get(a[0], assigned.get(b[0], wanted(a))) for a, b in facing]
            counts = [pair, pair[::-1]]
        else:
            total = sum(wanted(c) for c in longs[0])
            for side in longs:
                if all(c[0] in assigned for c in side):
                    total = sum(assigned[c[0]] for c in side)
            counts = []
            for side in longs:
                full = sum(c[3] for c in side)
                n = [assigned.get(c[0], even(total * c[3] / full)) for c in side]
                free = [k for k in range(len(side)) if side[k][0] not in assigned]
                if free:
                    longest = max(free, key=lambda k: side[k][3])
                    n[longest] = max(2, n[longest] + total - sum(n))
                counts.append(n)
        if sum(counts[0]) != sum(counts[1]) or any(c % 2 for n in counts for c in n):
            continue
        if any(assigned.get(c[0], k) != k for side, n in zip(longs, counts) for c, k in zip(side, n)):
            continue
        for side, n in zip(longs, counts):
            for (tag, *_), segments in zip(side, n):
                assigned[tag] = segments
                gmsh.model.mesh.setTransfiniteCurve(tag, segments + 1)
        corners = [ends[0][1], ends[0][2], ends[1][1], ends[1][2]]
        gmsh.model.mesh.setTransfiniteSurface(surface, "Left", corners)
        gmsh.model.mesh.setRecombine(2, surface)


def bulk_sides(corners, layers):
    """The side lengths of an element of the bulk (side k from corner k to corner k + 1), or None for one
    whose centre lies in a thin layer."""
    cx, cy = sum(p[0] for p in corners) / 4.0, sum(p[1] for p in corners) / 4.0
    if any(inside(layer, cx, cy) for layer in layers):
        return None
    return [math.dist(corners[k], corners[(k + 1) % 4]) for k in range(4)]


def measures(xy, quads, layers):
    """The figures of a mesh: xy maps a node to (x, y), quads lists the corner nodes of each element in
    their order, layers are the outlines of the thin layers."""
    lo, hi, jacobian, good, inverted, aspect = 360.0, 0.0, 1.0, 0, 0, 0.0
    # Each mesh runs its elements one way round; take that way as positive.
    turn = 1.0 if sum(area([(*xy[n], 0.0) for n in q]) for q in quads) >= 0.0 else -1.0
    for q in quads:
        c = [xy[n] for n in q]
        corners_inside, least = True, 1.0
        for k in range(4):
            p, o, r = c[k - 1], c[k], c[(k + 1) % 4]
            ux, uy, vx, vy = r[0] - o[0], r[1] - o[1], p[0] - o[0], p[1] - o[1]
            cross = turn * (ux * vy - uy * vx)
            angle = math.degrees(math.atan2(cross, ux * vx + uy * vy)) % 360.0
            lo, hi = min(lo, angle), max(hi, angle)
            corners_inside = corners_inside and 45.0 <= angle <= 135.0
            least = min(least, cross / max(math.hypot(ux, uy) * math.hypot(vx, vy), 1e-300))
        good += corners_inside
        inverted += least <= 0.0
        jacobian = min(jacobian, least)
        sides = bulk_sides(c, layers)
        if sides:
            aspect = max(aspect, max(sides) / max(min(sides), 1e-300))
    return {"elements": len(quads), "min": lo, "max": hi, "jacobian": jacobian, "inverted": inverted,
            "share": good / max(len(quads), 1), "aspect": aspect}


def worst_elements(xy, quads, layers, count):
    """The count bulk elements of the largest aspect ratio, largest first, each as its ratio, corners and
    sides (side k from corner k to corner k + 1)."""
    found = []
    for q in quads:
        c = [xy[n] for n in q]
        sides = bulk_sides(c, layers)
        if sides:
            found.append((max(sides) / max(min(sides), 1e-300), c, sides))
    found.sort(key=lambda f: -f[0])
    return found[:count]


def read_mesh_file(path):
    """Nodes and element corners of the mesher's mesh file."""
    with open(path) as f:
        words = f.read().split()
    at, nodes = 1, int(words[0])
    xy = {}
    for _ in range(nodes):
        xy[int(words[at])] = (float(words[at + 1]), float(words[at + 2]))
        at += 3
    count, at = int(words[at]), at + 1
    quads = []
    for _ in range(count):
        quads.append([int(w) for w in words[at + 1:at + 5]])
        at += 7
    return xy, quads


class Mesher:
    """The mesher's shared library, called as the program calls it."""

    def __init__(self, library):
        self.lib = ctypes.CDLL(library)
        self.lib.QMESHING.restype = None
        self.dir = tempfile.mkdtemp(prefix="kv_gmsh_quads_")

    def run(self, path, target):
        base = os.path.join(self.dir, "job")
        with open(base + ".geo", "w", newline="") as f:
            f.write(with_target(path, target))
        if os.path.exists(base + ".msh"):
            os.remove(base + ".msh")
        field = base.encode().ljust(256)
        length, status, word = ctypes.c_int32(256), ctypes.c_int32(8), ctypes.c_int32(0)
        versions = (ctypes.c_double * 4)()
        start = time.perf_counter()
        self.lib.QMESHING(field, ctypes.byref(length), ctypes.byref(status), ctypes.byref(word), versions)
        wall = time.perf_counter() - start
        if status.value != 0:
            return wall, status.value, None
        return wall, 0, read_mesh_file(base + ".msh")

    def close(self):
        shutil.rmtree(self.dir, ignore_errors=True)


class Peer:
    """Gmsh on one outline at one overall size factor."""

    def __init__(self, path):
        outlines, self.density, self.threshold = read_geometry(path)
        self.layers = [o for o in outlines if thin(o, self.threshold)]
        self.outlines = match_breakpoints(outlines, self.threshold)
        self.grid = size_grid(self.outlines, self.density)

    def run(self, scale):
        # The model is built anew for every run: a transfinite surface keeps the corners it was given.
        gmsh.clear()
        loops, xy = build(self.outlines, self.threshold)
        set_rows(thin_rows(self.outlines, loops, self.threshold), xy, self.density, scale)
        view = gmsh.view.add("size")
        data = []
        for coords, values in self.grid:
            data.extend(coords)
            data.extend(scale * v for v in values)
        gmsh.view.addListData(view, "SQ", len(self.grid), data)
        field = gmsh.model.mesh.field.add("PostView")
        gmsh.model.mesh.field.setNumber(field, "ViewTag", view)
        gmsh.model.mesh.field.setAsBackgroundMesh(field)
        start = time.perf_counter()
        gmsh.model.mesh.generate(2)
        wall = time.perf_counter() - start
        return wall, self.mesh()

    def mesh(self):
        tags, coords, _ = gmsh.model.mesh.getNodes()
        xy = {int(t): (coords[3 * i], coords[3 * i + 1]) for i, t in enumerate(tags)}
        quads, triangles = [], 0
        for _, surface in gmsh.model.getEntities(2):
            types, _, nodes = gmsh.model.mesh.getElements(2, surface)
            for kind, conn in zip(types, nodes):
                if kind != 3:
                    triangles += len(conn) // 3
                    continue
                own = [[int(n) for n in conn[4 * e:4 * e + 4]] for e in range(len(conn) // 4)]
                # A surface's elements run the way its loop runs: turn those of a clockwise surface.
                if sum(area([(*xy[n], 0.0) for n in q]) for q in own) < 0.0:
                    own = [q[::-1] for q in own]
                quads.extend(own)
        return xy, quads, triangles

    def match(self, count):
        """The size factor whose mesh has count quadrilaterals within MATCH (or the nearest count found),
        the tries and that count. Gmsh's count does not grow smoothly with the factor (the full-quad
        split and the even divisions of the rows move it in steps), so once two factors bracket the count
        the interval between the nearest ones is halved; a jump that no factor resolves is tried again on
        a background grid of one cell more, whose slightly different sizes move the jump."""
        total = sum(abs(area(o)) for o in self.outlines)
        mean = sum(field_size(self.density, *o[0][:2]) for o in self.outlines) / len(self.outlines)
        best, tries = None, 0  # (scale, count, cells)
        for cells in range(GRID, GRID + 6):
            if cells != GRID:
                self.grid = size_grid(self.outlines, self.density, cells)
            scale = best[0] if best else math.sqrt(total / count) / mean
            below, above = None, None  # (scale, count) nearest with fewer and with more
            for _ in range(20):
                tries += 1
                _, mesh = self.run(scale)
                n = len(mesh[1])
                if best is None or abs(n - count) < abs(best[1] - count):
                    best = (scale, n, cells)
                if abs(n - count) <= MATCH * count:
                    return scale, tries, n
                # A larger factor gives larger elements, so fewer of them.
                # A count equal to the nearest so far moves the bracket's end to the nearer factor.
                if n < count and (below is None or n >= below[1]):
                    below = (scale, n)
                if n > count and (above is None or n <= above[1]):
                    above = (scale, n)
                if below and above:
                    if below[0] / above[0] <= 1.0 + 1e-4:
                        break
                    scale = math.sqrt(below[0] * above[0])
                else:
                    scale *= math.sqrt(n / count)
        self.grid = size_grid(self.outlines, self.density, best[2])
        return best[0], tries, best[1]


def main():
    args = sys.argv[1:]
    library = os.path.join(HERE, "..", "build", "bench", "program", "libMeshing.so")
    if args[:1] == ["--library"]:
        library, args = args[1], args[2:]
    paths = args or [os.path.join(HERE, "..", "tests", "fixtures", "meshing", f + ".geo") for f in FIXTURES]
    mesher = Mesher(library)
    gmsh.initialize()
    gmsh.option.setNumber("General.Terminal", int(os.environ.get("GMSH_VERBOSE", "0")))
    gmsh.option.setNumber("General.NumThreads", 1)
    gmsh.option.setNumber("Mesh.Algorithm", 8)
    gmsh.option.setNumber("Mesh.CrossFieldClosestPoint", 0)
    gmsh.option.setNumber("Mesh.RecombineAll", 1)
    gmsh.option.setNumber("Mesh.RecombinationAlgorithm", 3)
    for name in ("Mesh.MeshSizeExtendFromBoundary", "Mesh.MeshSizeFromPoints", "Mesh.MeshSizeFromCurvature"):
        gmsh.option.setNumber(name, 0)
    print("K: the mesher, G: Gmsh at the mesher's count; times are medians of 3 (s); angles in degrees,"
          " signed; jac: least scaled Jacobian; 45-135: share of elements; aspect: worst of the bulk")
    print(f"{'geometry':16} {'target':>6} | {'K s':>6} {'G s':>6} {'K/G':>5} | {'K el':>5} {'G el':>5} {'tri':>3} |"
          f" {'K min':>5} {'G min':>5} | {'K max':>5} {'G max':>5} | {'K jac':>5} {'G jac':>5} |"
          f" {'K 45-135':>8} {'G 45-135':>8} | {'K asp':>5} {'G asp':>5} | {'K inv':>5} {'G inv':>5}")
    for path in paths:
        name = os.path.splitext(os.path.basename(path))[0]
        peer = Peer(path)
        layers = peer.layers
        for target in TARGETS:
            wall, status, kmesh = mesher.run(path, target)
            if status != 0:
                # A refusal is timed as well: how long the mesher takes to give up is part of its speed.
                walls = [wall] + [mesher.run(path, target)[0] for _ in range(RUNS - 1)]
                print(f"{name:16} {target:6d} | {statistics.median(walls):6.3f} the mesher returned {status}",
                      flush=True)
                continue
            scale, _, _ = peer.match(len(kmesh[1]))
            ktimes, gtimes = [], []
            for _ in range(RUNS):
                wall, status, kmesh = mesher.run(path, target)
                ktimes.append(wall)
                wall, gmesh = peer.run(scale)
                gtimes.append(wall)
            k = measures(*kmesh, layers)
            g = measures(gmesh[0], gmesh[1], layers)
            kt, gt = statistics.median(ktimes), statistics.median(gtimes)
            print(f"{name:16} {target:6d} | {kt:6.3f} {gt:6.3f} {kt / gt:5.2f} | {k['elements']:5d} {g['elements']:5d}"
                  f" {gmesh[2]:3d} | {k['min']:5.1f} {g['min']:5.1f} | {k['max']:5.1f} {g['max']:5.1f} |"
                  f" {k['jacobian']:5.2f} {g['jacobian']:5.2f} | {k['share']:8.3f} {g['share']:8.3f} |"
                  f" {k['aspect']:5.1f} {g['aspect']:5.1f} | {k['inverted']:5d} {g['inverted']:5d}"
                  + ("" if abs(g["elements"] - k["elements"]) <= MATCH * k["elements"] else "  (counts not matched)"),
                  flush=True)
            for label, (xy, quads) in (("K", kmesh), ("G", gmesh[:2])):
                for ratio, corners, sides in worst_elements(xy, quads, layers, WORST):
                    print(f"    {label} aspect {ratio:5.2f}: corners " + " ".join(f"({x:.3f}, {y:.3f})" for x, y in corners)
                          + ", sides " + " ".join(f"{v:.3f}" for v in sides), flush=True)
    gmsh.finalize()
    mesher.close()


if __name__ == "__main__":
    main()
