#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Searching a library on a local disk and on a file server, against grep and find, in one run.

    bench/speed.py [--bin build/default/bin] [--against OTHER_BIN] [--files 100000]
                   [--share-files 10000] [--delay-ms 0.5] [--runs 3] [--no-share]

The same trees as bench/share_bench.py (folders of 200 files; of every ten, two drawings with their side
files). Locally the tree is warm in the page cache and every command runs on the same one core; on the
share (SSHFS through a proxy that delays every chunk DELAY-MS each way) every command gets a fresh mount.
The commands run in RUNS rounds, each once a round and in turn; a time is the median over the rounds,
and a ratio the median of the ratios within each round.
With --against, a second build (say, the commit before, built in a worktree) runs each command right
after this one, so that both are measured in the same minutes on the same machine.

    grep -rli --include=*.DWI door       what a search without the cache must beat (reads every side file)
    find -iname '*door*'                 the listing alone
    find -iname '*.dwi' -printf '%T@'    the listing and a stat of every side file: the floor of a cached
                                         search where listings carry no times (Linux's local ones)

For each root it also prints which way the walk read (ahead on readers, or in order), as the search's
--json summary reports it. Needs sshfs and openssh-server for the share (else it measures the local disk
alone, saying so).
"""

import argparse
import json
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import share_bench  # noqa: E402  the tree, the server and the delaying proxy


def reads_of(cli, root, environment):
    """How the walk read that root, from the search's --json summary ("-" from a build without it)."""
    result = subprocess.run([str(cli), "search", root, "door", "--subfolders", "--json", "--no-cache"],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=environment)
    for line in reversed(result.stdout.splitlines()):
        try:
            summary = json.loads(line)
        except ValueError:
            continue
        if summary.get("type") == "summary":
            return summary.get("reads", "-")
    return "-"


class Builds:
    """The builds compared, each with a cache folder of its own (their formats may differ)."""

    def __init__(self, options, work):
        self.names = ["this"] + (["against"] if options.against else [])
        self.cli = {"this": Path(options.bin) / "tessarin-cli"}
        if options.against:
            self.cli["against"] = Path(options.against) / "tessarin-cli"
        self.work = work

    def environment(self, name, place):
        return dict(os.environ, XDG_CACHE_HOME=str(self.work / f"cache-{place}-{name}"))

    def empty_cache(self, name, place):
        shutil.rmtree(self.work / f"cache-{place}-{name}", ignore_errors=True)


def measure(place, root, builds, run_once, rounds, peers_environment, warm_up=False):
    """Times the peers and every build's three searches on `root`, and prints the table.

    The commands run in rounds, each once a round and in turn, so that a spell in which the machine is
    slower (a virtual machine's neighbours) slows all of them alike; a ratio is the median of the
    ratios within each round."""
    search_of = {}
    jobs = {
        "grep": (["grep", "-rli", "--include=*.DWI", "door", root], peers_environment, None),
        "find": (["find", root, "-iname", "*door*"], peers_environment, None),
        "find+stat": (["find", root, "-iname", "*.dwi", "-printf", "%T@\n"], peers_environment, None),
    }
    for name in builds.names:
        environment = builds.environment(name, place)
        search_of[name] = [str(builds.cli[name]), "search", root, "door", "--subfolders", "--quiet"]
        jobs[(name, "no cache")] = (search_of[name] + ["--no-cache"], environment, None)
        # Empties the cache, which the search fills; the next one finds it filled.
        jobs[(name, "cache empty")] = (search_of[name], environment, lambda n=name: builds.empty_cache(n, place))
        jobs[(name, "cache filled")] = (search_of[name], environment, None)
    if warm_up:
        for command, environment, before in jobs.values():
            run_once(command, environment, before)
    times = {job: [] for job in jobs}
    for _ in range(rounds):
        for job, (command, environment, before) in jobs.items():
            times[job].append(run_once(command, environment, before))

    def ratio(job, peer):
        return statistics.median(a / b for a, b in zip(times[job], times[peer]))

    print(f"\n{place}")
    for peer, label in (("grep", "grep -rli --include=*.DWI door"), ("find", "find -iname *door*"),
                        ("find+stat", "find -iname *.dwi -printf %T@")):
        print(f"  {label:34} {statistics.median(times[peer]):7.3f} s")
    for name in builds.names:
        label = "" if len(builds.names) == 1 else f" [{name}]"
        for what, peer in (("no cache", "grep"), ("cache empty", "grep"), ("cache filled", "find+stat")):
            job = (name, what)
            line = (f"  {('search, ' + what + label):34} {statistics.median(times[job]):7.3f} s"
                    f"  {ratio(job, peer):5.2f}x {peer}")
            if what == "cache filled":
                line += f"  {ratio(job, 'find'):5.2f}x find"
            if name == "this" and "against" in builds.names:
                line += f"  {ratio(job, ('against', what)):5.2f}x against"
            print(line)
    return times


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bin", default=str(Path(__file__).resolve().parent.parent / "build/default/bin"))
    parser.add_argument("--against", help="the bin folder of another build, measured in the same run")
    parser.add_argument("--files", type=int, default=100000)
    parser.add_argument("--share-files", type=int, default=10000)
    parser.add_argument("--delay-ms", type=float, default=0.5)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--no-share", action="store_true")
    options = parser.parse_args()

    base = Path(tempfile.gettempdir()) / "tessarin-share-bench"
    base.mkdir(exist_ok=True)
    local = base / f"tree-{options.files}-v2"
    share_bench.make_tree(local, options.files)
    work = Path(tempfile.mkdtemp(prefix="tessarin-speed-"))
    builds = Builds(options, work)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    server = None
    proxy = None
    mount_point = work / "mnt"
    try:
        peers_environment = dict(os.environ)

        # Every local command on one and the same core: the cores of a virtual machine may differ in
        # speed (by a third on ours), and a command landing on either made the ratios jump.
        cpu = min(os.sched_getaffinity(0))

        def run_local(command, environment, before=None):
            if before:
                before()
            return share_bench.timed(command, environment, cpu)[0]

        print(f"{options.files} files locally, {options.files // 5} drawings with side files ({local}), on CPU {cpu}")
        for name in builds.names:
            print(f"  reads [{name}]: {reads_of(builds.cli[name], str(local), builds.environment(name, 'local'))}")
        measure("local disk, warm", str(local), builds, run_local, options.runs, peers_environment, warm_up=True)

        if options.no_share:
            return 0
        missing = [tool for tool in ("sshfs", "ssh-keygen") if not shutil.which(tool)]
        if not (shutil.which("sshd") or Path("/usr/sbin/sshd").exists()):
            missing.append("sshd")
        if missing or not Path("/dev/fuse").exists():
            print("\nthe share is not measured: needs " + (", ".join(missing) if missing else "/dev/fuse"))
            return 0
        share = base / f"tree-{options.share_files}-v2"
        share_bench.make_tree(share, options.share_files)
        server = share_bench.Server(work)
        proxy = share_bench.DelayingProxy(server.port, options.delay_ms / 1000)

        def run_share(command, environment, before=None):
            return share_bench.timed_on_fresh_mounts(server, share, mount_point, proxy.port, 1, command,
                                                     environment, before)[0]

        print(f"\n{options.share_files} files on SSHFS, {options.delay_ms:g} ms added each way")
        server.mount(share, mount_point, proxy.port)
        try:
            for name in builds.names:
                print(f"  reads [{name}]: "
                      f"{reads_of(builds.cli[name], str(mount_point), builds.environment(name, 'share'))}")
        finally:
            share_bench.Server.unmount(mount_point)
        measure("share", str(mount_point), builds, run_share, options.runs, peers_environment)
    finally:
        share_bench.Server.unmount(mount_point)
        if proxy:
            proxy.close()
        if server:
            server.stop()
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
