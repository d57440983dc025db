#!/usr/bin/env python3
"""Times whole headless commands of the release build on generated inputs.

Two sets of figures:
  * hostile shapes that used to grow the grid cell by cell: a transfer file whose Reference has
    200,000 characters, a raw file whose header is one line of 1 MB of ";", a raw record of
    40,000 objects (each must load in under 5 seconds);
  * --import and --open on 20,000 and 200,000 generated records, with the growth exponent
    log(t200k / t20k) / log(10) (1.0 is linear; at most 1.1 is the target).

Usage: bench/bench_commands.py [--bin build-rel/bin/haltweiser] [--runs 3] [--skip-large]
"""
import argparse
import math
import os
import re
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def child_cpu():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def run(binary, args, env):
    start, cpu = time.perf_counter(), child_cpu()
    proc = subprocess.run([binary] + args, env=env, stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, timeout=900)
    elapsed = time.perf_counter() - start
    run.cpu = child_cpu() - cpu
    return elapsed, proc.returncode, proc.stderr.decode("utf-8", "replace")


def median_times(binary, args, env, runs):
    """Median wall-clock and median CPU seconds (user + system) of the command."""
    times, cpus = [], []
    for _ in range(runs):
        t, rc, err = run(binary, args, env)
        if rc != 0:
            sys.exit("failed (%d): %s %s\n%s" % (rc, binary, " ".join(args), err[-2000:]))
        times.append(t)
        cpus.append(run.cpu)
    return statistics.median(times), statistics.median(cpus)


def median_time(binary, args, env, runs):
    return median_times(binary, args, env, runs)[0]


def sample_records():
    with open(os.path.join(ROOT, "examples", "mannheim_hbf.csv"), "rb") as f:
        return f.read().split(b"\r\n")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", default=os.path.join(ROOT, "build-rel", "bin", "haltweiser"))
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--skip-large", action="store_true", help="leave out the 200,000-record runs")
    a = ap.parse_args()
    if not os.path.exists(a.bin):
        sys.exit("no program at %s: build it with cmake -B build-rel -DCMAKE_BUILD_TYPE=Release" % a.bin)

    work = tempfile.mkdtemp(prefix="haltweiser-bench-")
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", HALTWEISER_BACKUP_DIR=os.path.join(work, "backup"))
    try:
        lines = sample_records()
        print("== hostile shapes (release, median of %d runs; limit 5 s each)" % a.runs)

        # 1. A raw file whose header line is 1 MB of ";", followed by the sample's records.
        wide = os.path.join(work, "wide_header.csv")
        with open(wide, "wb") as f:
            f.write(b";" * (1 << 20) + b"\r\n" + b"\r\n".join(lines[1:]))
        print("raw header of 1 MB of ';'         %7.2f s" % median_time(a.bin, ["--import", wide], env, a.runs))

        # 2. One raw record of 40,000 objects.
        objects = b";".join(b'"x\r\n2.Kl %d"' % (i % 1000) for i in range(40000))
        record = b'"3";\'10.05\';"ICE\r\n1";"|";"Hamburg|1";' + objects + b';"Zugende"'
        long_raw = os.path.join(work, "long_record.csv")
        with open(long_raw, "wb") as f:
            f.write(lines[0] + b"\r\n" + lines[1] + b"\r\n" + record + b"\r\n")
        print("raw record of 40,000 objects      %7.2f s" % median_time(a.bin, ["--import", long_raw], env, a.runs))

        # 3. A transfer file whose Reference has 200,000 characters.
        with open(os.path.join(ROOT, "examples", "mannheim_hbf.xml"), "rb") as f:
            xml = f.read()
        letters = (b"A   B   C   D   E   F   " * (200000 // 24 + 1))[:200000]
        xml, count = re.subn(rb"<Reference>[^<]*</Reference>", b"<Reference>" + letters + b"</Reference>", xml, count=1)
        if count != 1:
            sys.exit("the sample transfer file has no Reference")
        ref_doc = os.path.join(work, "long_reference.xml")
        with open(ref_doc, "wb") as f:
            f.write(xml)
        shutil.copy(os.path.join(os.path.dirname(a.bin), "haltweis.xsd"), work)
        print("Reference of 200,000 characters   %7.2f s" % median_time(a.bin, ["--open", ref_doc], env, a.runs))

        if a.skip_large:
            return
        print("== whole commands on generated records (release, median of %d runs)" % a.runs)
        sizes = [20000, 200000]
        imports, opens = {}, {}
        for n in sizes:
            raw = os.path.join(work, "raw_%d.csv" % n)
            subprocess.run([sys.executable, os.path.join(ROOT, "tools", "make_raw_data.py"),
                            "--records", str(n), "--out", raw, "--tracks", "40"], check=True)
            doc = os.path.join(work, "doc_%d.xml" % n)
            t, rc, err = run(a.bin, ["--import", raw, "--station", "RM", "--valid-from",
                                     "13.12.2026", "--valid-to", "12.12.2027", "--save", doc, "--yes"], env)
            if rc != 0:
                sys.exit("could not make the transfer file: " + err[-2000:])
            imports[n] = median_times(a.bin, ["--import", raw], env, a.runs)
            opens[n] = median_times(a.bin, ["--open", doc], env, a.runs)
            print("%7d records: --import %7.2f s (cpu %6.2f s)   --open %7.2f s (cpu %6.2f s)"
                  % (n, imports[n][0], imports[n][1], opens[n][0], opens[n][1]))
        ratio = sizes[1] / sizes[0]
        # Wall-clock figures move with whatever else the machine does; the CPU time of the
        # command itself does not, so both are shown.
        for name, t in (("--import", imports), ("--open", opens)):
            wall = math.log(t[sizes[1]][0] / t[sizes[0]][0]) / math.log(ratio)
            cpu = math.log(t[sizes[1]][1] / t[sizes[0]][1]) / math.log(ratio)
            print("growth exponent %-8s wall %.2f  cpu %.2f  (target <= 1.10)" % (name, wall, cpu))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
