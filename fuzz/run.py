#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs every fuzz target of a fuzz build for a while and prints what each run did: runs, runs a
second, edges covered, its slowest input and its peak memory.

    fuzz/run.py [--seconds N] [--corpus FOLDER] [TARGET ...]

Each target starts from its corpus folder (default build/fuzz/corpus/TARGET, kept between runs and
outside the sources), seeded with fuzz/make-seeds.py and, for the drawing readers, with the real
drawings of ../shared/testdata/dwg where that folder is beside the clone. The limits are the goals'
own: an input slower than the target's timeout, or a process above its memory limit, ends the run as
a finding (written beside the corpus). Exit status 0 when no target found anything.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
BIN = ROOT / "build" / "fuzz" / "bin"
REAL_DRAWINGS = ROOT.parent / "shared" / "testdata" / "dwg"

# What an input may take: a reader answers within 0.1 s (libFuzzer counts whole seconds: the slowest
# input is reported against 0.1 s), within 256 MB of allocations; the stand-in host's AutoLISP within
# its budget of about a second.
GOAL_SECONDS = {"autolisp_fuzzer": 1.0, "hostrequest_fuzzer": 1.0}
TIMEOUT = {"autolisp_fuzzer": 2, "hostrequest_fuzzer": 2}
# The whole process, the fuzzer's own tables and AddressSanitizer's quarantine (kept small below)
# with it; one allocation may take at most 256 MB.
RSS_LIMIT_MB = 1024
MALLOC_LIMIT_MB = 256
# The drawing readers start from the real drawings too; their previews sit in the first few hundred
# kilobytes, and libFuzzer grows inputs up to this.
DRAWING_TARGETS = ("previewsection_fuzzer", "catalogbitmap_fuzzer")
MAX_LEN = {target: 1 << 20 for target in DRAWING_TARGETS}


def seed(target, corpus):
    corpus.mkdir(parents=True, exist_ok=True)
    subprocess.run([sys.executable, str(ROOT / "fuzz" / "make-seeds.py"), target, str(corpus)], check=True)
    if target in DRAWING_TARGETS:
        if REAL_DRAWINGS.is_dir():
            for drawing in REAL_DRAWINGS.glob("*.dwg"):
                shutil.copyfile(drawing, corpus / ("real-" + drawing.name))
        else:
            print(f"note: {REAL_DRAWINGS} is not there; {target} starts from the made-up seeds alone")


def run(target, seconds, corpus):
    findings = corpus.parent / (target + "-findings")
    findings.mkdir(parents=True, exist_ok=True)
    command = [str(BIN / target), f"-max_total_time={seconds}", f"-timeout={TIMEOUT.get(target, 1)}",
               f"-rss_limit_mb={RSS_LIMIT_MB}", f"-malloc_limit_mb={MALLOC_LIMIT_MB}", "-print_final_stats=1",
               f"-artifact_prefix={findings}/", str(corpus)]
    if target in MAX_LEN:
        command.insert(1, f"-max_len={MAX_LEN[target]}")
    environment = dict(os.environ, ASAN_OPTIONS="quarantine_size_mb=16:" + os.environ.get("ASAN_OPTIONS", ""))
    finished = subprocess.run(command, capture_output=True, text=True, errors="replace", env=environment,
                              timeout=seconds + 600)
    log = finished.stderr
    (corpus.parent / (target + ".log")).write_text(log)
    stats = dict(re.findall(r"^stat::(\w+):\s+(\S+)", log, re.M))
    edges = re.findall(r"cov: (\d+)", log)
    found = re.search(r"ERROR: libFuzzer: (\S+.*)|ERROR: AddressSanitizer: (\S+)|runtime error: (.*)", log)
    return {
        "runs": int(stats.get("number_of_executed_units", 0)),
        "per_second": int(stats.get("average_exec_per_sec", 0)),
        "edges": int(edges[-1]) if edges else 0,
        "peak_mb": int(stats.get("peak_rss_mb", 0)),
        "finding": (next(group for group in found.groups() if group) if found else
                    (f"exit status {finished.returncode}" if finished.returncode else "")),
    }


def slowest_input(target, corpus):
    """The slowest input of the corpus and its time, each run once more in one process (libFuzzer's own
    statistics count whole seconds). The first run pays for what the process sets up once: it is run
    first twice and its first time left out."""
    inputs = sorted((path for path in corpus.iterdir() if path.is_file()), key=lambda path: path.stat().st_size)
    if not inputs:
        return None, 0.0
    slowest, worst = None, 0.0
    for start in range(0, len(inputs), 400):
        chunk = inputs[start:start + 400]
        finished = subprocess.run([str(BIN / target), f"-timeout={TIMEOUT.get(target, 1) * 5}",
                                   str(chunk[0])] + [str(path) for path in chunk],
                                  capture_output=True, text=True, errors="replace", timeout=3600)
        times = re.findall(r"^Executed (.+) in (\d+) ms$", finished.stderr, re.M)
        for path, milliseconds in times[1:]:
            if float(milliseconds) / 1000 > worst:
                slowest, worst = path, float(milliseconds) / 1000
    return slowest, worst


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--seconds", type=int, default=240)
    parser.add_argument("--corpus", type=Path, default=ROOT / "build" / "fuzz" / "corpus")
    parser.add_argument("targets", nargs="*")
    arguments = parser.parse_args()
    targets = arguments.targets or sorted(path.name for path in BIN.glob("*_fuzzer"))
    if not targets:
        sys.exit(f"no fuzz targets in {BIN}: build them first (scripts/build fuzz)")

    print(f"{'target':26} {'runs':>10} {'runs/s':>8} {'edges':>6} {'slowest s':>10} {'peak MB':>8}  finding")
    failed = False
    for target in targets:
        corpus = arguments.corpus / target
        seed(target, corpus)
        result = run(target, arguments.seconds, corpus)
        slowest, result["slowest"] = slowest_input(target, corpus)
        goal = GOAL_SECONDS.get(target, 0.1)
        slow = " (over %.1f s)" % goal if result["slowest"] > goal else ""
        print(f"{target:26} {result['runs']:>10} {result['per_second']:>8} {result['edges']:>6} "
              f"{result['slowest']:>10.3f} {result['peak_mb']:>8}  {result['finding'] or 'none'}{slow}", flush=True)
        if slow:
            print(f"    slowest: {slowest}")
        failed = failed or bool(result["finding"])
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
