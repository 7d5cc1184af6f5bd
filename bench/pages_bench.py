#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The window's pages on a local disk and on a file server, in one run.

    bench/pages_bench.py [--bin build/default/bin] [--against OTHER_BIN] [--drawings 2000]
                         [--delays-ms 0.5,10] [--runs 3] [--flips 40]

One folder of DRAWINGS drawings with previews (mainwindow_bench --make) is measured with
`mainwindow_bench --folder`, twice a round: the first page of a fresh window without the thumbnail
cache meeting the folder for the first time (an empty cache folder), then a fresh window meeting it
again (the cache folder the first left: what it remembers of the folder's listing, still no
thumbnails), which then flips pages, each after a pause a drafter takes to look at the page. Locally
the page cache is dropped before each run (as root; else it stays warm, and the line says so). On the
share (SSHFS through the proxy of share_bench.py, which holds every chunk back DELAY ms each way)
every run gets a fresh mount. The builds run in turn within each round; a time is the median over
the rounds, and each ratio the median of the ratios within a round. Needs sshfs and openssh-server
for the share.
"""

import argparse
import contextlib
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import share_bench  # noqa: E402  the server and the delaying proxy


def drop_caches():
    subprocess.run(["sync"], check=False)
    try:
        Path("/proc/sys/vm/drop_caches").write_text("3\n")
        return True
    except OSError:
        return False


def run_bench(binary, folder, flips, environment):
    """The bench's three figures for one run, in milliseconds."""
    result = subprocess.run([str(binary), "--folder", str(folder), str(flips)], stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, env=environment, check=True, timeout=900)
    words = result.stdout.decode().split()
    figures = dict(zip(words[0::2], (float(w) for w in words[1::2])))
    return figures["first-page-ms"], figures["flip-ms"], figures["worst-flip-ms"]


def run_round(binary, folder, flips, environment, work, before_each):
    """(first page met first, first page met again, flip, worst flip) for one build in one round."""
    cache = Path(tempfile.mkdtemp(prefix="cache-", dir=work))
    environment = dict(environment, XDG_CACHE_HOME=str(cache))
    try:
        with before_each():
            first_visit, _, _ = run_bench(binary, folder, 1, environment)
        with before_each():
            seen_before, flip, worst = run_bench(binary, folder, flips, environment)
    finally:
        shutil.rmtree(cache, ignore_errors=True)
    return first_visit, seen_before, flip, worst


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bin", default=str(Path(__file__).resolve().parent.parent / "build/default/bin"))
    parser.add_argument("--against", help="the bin folder of another build, measured in the same run")
    parser.add_argument("--drawings", type=int, default=2000)
    parser.add_argument("--delays-ms", default="0.5,10")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--flips", type=int, default=40)
    options = parser.parse_args()

    builds = {"this": Path(options.bin) / "mainwindow_bench"}
    if options.against:
        builds["against"] = Path(options.against) / "mainwindow_bench"
    base = Path(tempfile.gettempdir()) / "tessarin-share-bench"
    folder = base / f"pages-{options.drawings}-v1"
    if not (folder / "complete").exists():
        shutil.rmtree(folder, ignore_errors=True)
        subprocess.run([str(builds["this"]), "--make", str(folder), str(options.drawings)], check=True,
                       env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
        (folder / "complete").write_bytes(b"")
    work = Path(tempfile.mkdtemp(prefix="tessarin-pages-"))
    environment = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    server = None
    mount_point = work / "mnt"
    places = {}  # place -> build -> list of (first visit, seen before, flip, worst flip) per round

    @contextlib.contextmanager
    def cold_disk():
        drop_caches()
        yield

    try:
        cold = drop_caches()
        local = {name: [] for name in builds}
        for _ in range(options.runs):
            for name, binary in builds.items():
                local[name].append(run_round(binary, folder, options.flips, environment, work, cold_disk))
        places["local disk" + (", page cache dropped" if cold else ", page cache warm (needs root)")] = local

        missing = [tool for tool in ("sshfs", "ssh-keygen") if not shutil.which(tool)]
        if not (shutil.which("sshd") or Path("/usr/sbin/sshd").exists()):
            missing.append("sshd")
        if missing or not Path("/dev/fuse").exists():
            print("the share is not measured: needs " + (", ".join(missing) if missing else "/dev/fuse"))
        else:
            server = share_bench.Server(work)
            for delay in (float(d) for d in options.delays_ms.split(",")):
                proxy = share_bench.DelayingProxy(server.port, delay / 1000)

                @contextlib.contextmanager
                def fresh_mount():
                    server.mount(folder.parent, mount_point, proxy.port)
                    try:
                        yield
                    finally:
                        share_bench.Server.unmount(mount_point)

                shared = {name: [] for name in builds}
                try:
                    for _ in range(options.runs):
                        for name, binary in builds.items():
                            shared[name].append(run_round(binary, mount_point / folder.name, options.flips,
                                                          environment, work, fresh_mount))
                finally:
                    proxy.close()
                places[f"share, {delay:g} ms each way"] = shared
    finally:
        share_bench.Server.unmount(mount_point)
        if server:
            server.stop()
        shutil.rmtree(work, ignore_errors=True)

    local_place = next(iter(places))
    print(f"{options.drawings} drawings, {options.flips} flips a run, {options.runs} runs")
    print("first page: of a window meeting the folder first / again; ratios: to the local disk, to the other build")
    figures = ((0, "first met"), (1, "met again"), (2, "flip"))
    for place, results in places.items():
        print(f"\n{place}")
        for name, rounds in results.items():
            label = "" if len(builds) == 1 else f" [{name}]"
            worst = statistics.median(r[3] for r in rounds)
            print(f"  {label.strip() or 'this build'} (worst flip {worst:.1f} ms)")
            for index, what in figures:
                line = f"    {what:10} {statistics.median(r[index] for r in rounds):8.2f} ms"
                if place != local_place:
                    local_rounds = places[local_place][name]
                    ratio = statistics.median(a[index] / b[index] for a, b in zip(rounds, local_rounds))
                    line += f"   {ratio:5.2f}x local"
                if name == "this" and "against" in results:
                    ratio = statistics.median(a[index] / b[index] for a, b in zip(rounds, results["against"]))
                    line += f"   {ratio:5.2f}x against"
                print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main())
