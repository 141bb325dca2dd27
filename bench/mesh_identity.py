#!/usr/bin/python3
"""Two builds of the mesher library on the same outlines: are their mesh files byte for byte the same?

Meshes every fixture at every wanted count with both libraries (loaded side by side in this process,
called as the program calls them, QMESHING on a geometry file) and compares the status and the bytes of
the mesh file written (a refusal writes none). Also prints each call's time, the reference's and the
candidate's: one call each, or with MESH_RUNS=n the medians of n calls made in turns (the two libraries
share the machine's state alike), and their ratio. Exit status 1 when any call differs.

Usage: bench/mesh_identity.py REFERENCE.so CANDIDATE.so [fixture.geo ...]
       (default: standard tasks 1-3, the projection dome, the 99-sided polygon and the wavy block;
       MESH_TARGETS=100,200,300,400,500,700,1000,2000,5000 the wanted counts)"""
import ctypes
import os
import shutil
import statistics
import sys
import tempfile
import time

from geometry_text import with_target

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURE_DIR = os.path.join(HERE, "..", "tests", "fixtures", "meshing")
FIXTURES = ["standard_task_1", "standard_task_2", "standard_task_3", "projection_dome", "polygon_99",
            "wavy_block"]
TARGETS = [int(t) for t in
           os.environ.get("MESH_TARGETS", "100,200,300,400,500,700,1000,2000,5000").split(",")]
RUNS = int(os.environ.get("MESH_RUNS", "1"))


class Library:
    def __init__(self, path, work):
        self.lib = ctypes.CDLL(os.path.abspath(path))
        self.lib.QMESHING.restype = None
        self.base = os.path.join(work, "job")

    def run(self, text):
        """(status, mesh file bytes or None, seconds) of one call on the geometry text."""
        with open(self.base + ".geo", "w", newline="") as f:
            f.write(text)
        if os.path.exists(self.base + ".msh"):
            os.remove(self.base + ".msh")
        field = self.base.encode().ljust(256)
        length, status, word = ctypes.c_int32(256), ctypes.c_int32(8), ctypes.c_int32(0)
        versions = (ctypes.c_double * 4)()
        start = time.perf_counter()
        self.lib.QMESHING(field, ctypes.byref(length), ctypes.byref(status), ctypes.byref(word), versions)
        wall = time.perf_counter() - start
        mesh = None
        if os.path.exists(self.base + ".msh"):
            with open(self.base + ".msh", "rb") as f:
                mesh = f.read()
        return status.value, mesh, wall


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    fixtures = sys.argv[3:] or [os.path.join(FIXTURE_DIR, name + ".geo") for name in FIXTURES]
    work = tempfile.mkdtemp(prefix="kv_mesh_identity_")
    try:
        os.makedirs(os.path.join(work, "ref"))
        os.makedirs(os.path.join(work, "new"))
        reference = Library(sys.argv[1], os.path.join(work, "ref"))
        candidate = Library(sys.argv[2], os.path.join(work, "new"))
        calls, differ = 0, 0
        print(f"{'outline':<20} {'wanted':>6} {'status':>7} {'bytes':>8} {'ref s':>7} {'new s':>7} "
              f"{'new/ref':>7}  same")
        for path in fixtures:
            name = os.path.splitext(os.path.basename(path))[0]
            for target in TARGETS:
                text = with_target(path, target)
                ref_walls, new_walls, same = [], [], True
                for _ in range(RUNS):
                    ref_status, ref_mesh, ref_wall = reference.run(text)
                    new_status, new_mesh, new_wall = candidate.run(text)
                    same = same and ref_status == new_status and ref_mesh == new_mesh
                    ref_walls.append(ref_wall)
                    new_walls.append(new_wall)
                ref_wall, new_wall = statistics.median(ref_walls), statistics.median(new_walls)
                calls += 1
                differ += 0 if same else 1
                status = str(ref_status) if ref_status == new_status else f"{ref_status}/{new_status}"
                size = len(ref_mesh) if ref_mesh is not None else 0
                print(f"{name:<20} {target:>6} {status:>7} {size:>8} {ref_wall:7.3f} {new_wall:7.3f} "
                      f"{new_wall / ref_wall:7.2f}  {'yes' if same else 'NO'}", flush=True)
        print(f"{calls} calls, {differ} differ")
        return 1 if differ else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
