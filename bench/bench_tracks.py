#!/usr/bin/env python3
"""Times distributing onto many tracks and opening a document of many tracks (release build).

For 500, 1,000 and 2,000 tracks (three trains a track on average) it generates raw data, then
  * distribute: `--import RAW --distribute --save DOC` less `--import RAW` alone,
  * open: `--open DOC`, and the peak resident memory of the process.
Times are CPU seconds of the process (user + system; wall-clock in brackets): on a shared
machine the wall clock mostly measures the other processes.
Targets: 2,000 tracks distribute in under 5 s and open in under 10 s with under 300 MB; doubling
the tracks about doubles the times.

Usage: bench/bench_tracks.py [--bin build-rel/bin/haltweiser] [--sizes 500,1000,2000]
"""
import argparse
import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "tools"))
import make_raw_data  # noqa: E402


def run(binary, args, env):
    """CPU seconds, wall-clock seconds and peak resident KiB of one command; stops on failure."""
    start = time.perf_counter()
    proc = subprocess.Popen([binary] + args, env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE)
    _, status, usage = os.wait4(proc.pid, 0)
    elapsed = time.perf_counter() - start
    err = proc.stderr.read().decode("utf-8", "replace")
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        sys.exit("failed (%d): %s %s\n%s" % (proc.returncode, binary, " ".join(args), err[-2000:]))
    return usage.ru_utime + usage.ru_stime, elapsed, usage.ru_maxrss


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", default=os.path.join(ROOT, "build-rel", "bin", "haltweiser"))
    ap.add_argument("--sizes", default="500,1000,2000")
    args = ap.parse_args()
    sizes = [int(s) for s in args.sizes.split(",")]
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    rows = []
    with tempfile.TemporaryDirectory() as tmp:
        env["HALTWEISER_BACKUP_DIR"] = tmp
        for tracks in sizes:
            raw = os.path.join(tmp, "raw%d.csv" % tracks)
            doc = os.path.join(tmp, "doc%d.xml" % tracks)
            with open(raw, "wb") as f:
                f.write(make_raw_data.encode(
                    make_raw_data.generate(3 * tracks, seed=5, tracks=tracks), "utf-8"))
            imported, imported_wall, _ = run(args.bin, ["--import", raw], env)
            distributed, distributed_wall, _ = run(
                args.bin, ["--import", raw, "--distribute", "--valid-from", "13.12.2026",
                           "--valid-to", "12.12.2027", "--save", doc, "--yes"], env)
            opened, opened_wall, peak = run(args.bin, ["--open", doc], env)
            rows.append((tracks, distributed - imported, opened, peak / 1024.0,
                         distributed_wall - imported_wall, opened_wall))
    print("%7s %14s %9s %13s %22s" % ("tracks", "distribute s", "open s", "open peak MB",
                                      "(wall: distribute open)"))
    for tracks, dist, opened, mb, dist_wall, opened_wall in rows:
        print("%7d %14.2f %9.2f %13.1f %14.2f %7.2f" % (tracks, dist, opened, mb, dist_wall,
                                                      opened_wall))
    largest = rows[-1]
    met = True
    if largest[0] >= 2000:
        met = largest[1] < 5 and largest[2] < 10 and largest[3] < 300
    if len(rows) >= 2 and rows[-2][0] * 2 == largest[0]:
        for col, name in ((1, "distribute"), (2, "open")):
            if rows[-2][col] > 0.2:
                ratio = largest[col] / rows[-2][col]
                print("%s %d/%d tracks: %.2f (linear: about 2)" % (name, largest[0], rows[-2][0], ratio))
                met = met and ratio < 2.6
    print("OK" if met else "TARGET MISSED")
    return 0 if met else 2


if __name__ == "__main__":
    sys.exit(main())
