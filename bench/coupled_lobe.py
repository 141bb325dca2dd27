#!/usr/bin/env python3
"""The weldability lobe of a standard task as the engine welds it, one process per entry.

Runs `kv_engine_nugget_curve` once for every weld time and current of the grid (the task's own schedule
otherwise, so with the mechanical model on the coupled weld), at most JOBS entries at a time, and prints
per entry the nugget (mm), the splash the engine records (ms) and the status, then per weld time the
window: the lowest current of the grid whose nugget reaches the minimum diameter and the highest current
below it without splash or electrode melting.

    bench/coupled_lobe.py TOOL PROGRAM_FOLDER --task 1 --weld 120,200,280 --current 6.5,7,7.5,8
        [--min 4.0] [--jobs 6] [--extra ARG ...]
"""
import argparse
import concurrent.futures
import subprocess


def run(tool, program, task, weld, current, extra):
    args = [tool, program, str(task), str(current), str(current), "1", f"weld={weld}", *extra]
    out = subprocess.run(args, capture_output=True, text=True, check=False).stdout.splitlines()
    rows = [line.split() for line in out[1:] if line.strip()]
    if not rows or len(rows[-1]) < 6 or rows[-1][5] == "load-failed":
        return None
    r = rows[-1]
    return {"nugget": float(r[1]), "splash": float(r[2]), "status": int(r[5])}


def main():
    p = argparse.ArgumentParser()
    p.add_argument("tool")
    p.add_argument("program")
    p.add_argument("--task", type=int, default=1)
    p.add_argument("--weld", required=True)
    p.add_argument("--current", required=True)
    p.add_argument("--min", type=float, default=4.0)
    p.add_argument("--jobs", type=int, default=6)
    p.add_argument("--extra", nargs="*", default=[])
    a = p.parse_args()
    welds = [float(w) for w in a.weld.split(",")]
    currents = [float(c) for c in a.current.split(",")]
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        futures = {(w, c): pool.submit(run, a.tool, a.program, a.task, w, c, a.extra)
                   for w in welds for c in currents}
        results = {k: f.result() for k, f in futures.items()}
    print("weld_ms current_kA nugget_mm splash_ms status")
    for w in welds:
        for c in currents:
            r = results[(w, c)]
            if r is None:
                print(f"{w:g} {c:g} - - failed")
            else:
                print(f"{w:g} {c:g} {r['nugget']:.3f} {r['splash']:.1f} {r['status']}")
    print(f"window (nugget >= {a.min:g} mm, no splash, no electrode melting):")
    for w in welds:
        bad = [c for c in currents if not results[(w, c)] or results[(w, c)]["splash"] > 0.0
               or results[(w, c)]["status"] != 1]
        first_bad = min(bad) if bad else None
        inside = [c for c in currents if (first_bad is None or c < first_bad)
                  and results[(w, c)]["nugget"] >= a.min]
        limit = f", first splash or melting at {first_bad:g} kA" if first_bad is not None else ""
        print(f"{w:g} ms: " + (f"{min(inside):g} to {max(inside):g} kA" if inside else "none") + limit)

if __name__ == "__main__":
    main()
