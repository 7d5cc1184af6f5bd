#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Searching a library on a file server, against grep and find on the same share, in one run.

    bench/share_bench.py [--bin build/default/bin] [--files 10000] [--delay-ms 0.5] [--runs 1]

A tree of FILES files (folders of 200, two levels deep; of every ten files two drawings with their
side files, six others; one description in five holds "door", no name does) is served over SSHFS on
the loopback by an sshd of the benchmark's own, on a port of its own, and reached through a proxy of
its own that holds every chunk back DELAY-MS milliseconds each way (the kernel here may have no
netem), then once more without the delay. Every timed command gets a fresh mount, so that no run
profits from what SSHFS or the kernel kept from the one before. The figures are medians of RUNS.

    grep -rli --include=*.DWI door       reads every side file, as a search without the cache does
    find -iname '*door*'                 reads the folders only, as a search with the cache should
    tessarin-cli search ROOT door --subfolders --no-cache / with an empty cache / with the cache filled

Needs Debian's sshfs and openssh-server (`scripts/install-deps sshfs openssh-server`) and /dev/fuse;
it says what is missing and exits 77 without them. Root or not, everything it starts it stops.
"""

import argparse
import os
import shutil
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

SIDE_FILE = ("[Block Settings]\r\nDescription={}\r\nScale=0\r\nExplode=0\r\nLayer=A-FURN\r\n"
             "Color=7 White\r\nCommand=\r\nXrefAttach=0\r\n")


def make_tree(root: Path, files: int):
    if (root / "complete").exists():
        return
    shutil.rmtree(root, ignore_errors=True)
    made = 0
    drawings = 0
    top = 0
    while made < files:
        for sub in range(10):
            if made >= files:
                break
            folder = root / f"L{top}" / f"S{sub}"
            folder.mkdir(parents=True)
            i = 0
            while i < 200 and made < files:
                stem = folder / f"F{i}"
                if i % 10 in (0, 2):
                    stem.with_suffix(".dwg").write_bytes(b"")
                    text = "Internal door with glazing bar" if drawings % 5 == 0 else "Office chair"
                    drawings += 1
                    stem.with_suffix(".DWI").write_bytes(SIDE_FILE.format(text).encode("ascii"))
                    i += 2
                    made += 2
                else:
                    stem.with_suffix(".txt").write_bytes(b"")
                    i += 1
                    made += 1
        top += 1
    (root / "complete").write_bytes(b"")


class DelayingProxy:
    """Forwards TCP connections from a loopback port to `target`, each chunk held back `delay`
    seconds in each direction; chunks keep their order and many are under way at once, as packets on
    a line with that latency."""

    def __init__(self, target_port: int, delay: float):
        self.target_port = target_port
        self.delay = delay
        self.server = socket.socket()
        self.server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.server.bind(("127.0.0.1", 0))
        self.server.listen(8)
        self.port = self.server.getsockname()[1]
        threading.Thread(target=self._accept, daemon=True).start()

    def _accept(self):
        while True:
            try:
                client, _ = self.server.accept()
            except OSError:
                return
            upstream = socket.create_connection(("127.0.0.1", self.target_port))
            for sock in (client, upstream):
                sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            self._pump(client, upstream)
            self._pump(upstream, client)

    def _pump(self, source, sink):
        chunks = []
        ready = threading.Condition()

        def read():
            while True:
                try:
                    data = source.recv(262144)
                except OSError:
                    data = b""
                with ready:
                    chunks.append((time.monotonic() + self.delay, data))
                    ready.notify()
                if not data:
                    return

        def write():
            while True:
                with ready:
                    while not chunks:
                        ready.wait()
                    due, data = chunks.pop(0)
                wait = due - time.monotonic()
                if wait > 0:
                    time.sleep(wait)
                try:
                    if not data:
                        sink.shutdown(socket.SHUT_WR)
                        return
                    sink.sendall(data)
                except OSError:
                    return

        threading.Thread(target=read, daemon=True).start()
        threading.Thread(target=write, daemon=True).start()

    def close(self):
        self.server.close()


def free_port() -> int:
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Server:
    """An sshd of the benchmark's own on the loopback, serving SFTP to one key."""

    def __init__(self, work: Path):
        self.work = work
        self.port = free_port()
        subprocess.run(["ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", str(work / "host_key")], check=True)
        subprocess.run(["ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", str(work / "client_key")],
                       check=True)
        shutil.copy(work / "client_key.pub", work / "authorized_keys")
        (work / "sshd_config").write_text(
            f"ListenAddress 127.0.0.1:{self.port}\nHostKey {work}/host_key\n"
            f"AuthorizedKeysFile {work}/authorized_keys\nPidFile {work}/sshd.pid\n"
            "StrictModes no\nUsePAM no\nPasswordAuthentication no\nKbdInteractiveAuthentication no\n"
            "PermitRootLogin prohibit-password\nSubsystem sftp internal-sftp\nLogLevel ERROR\n")
        Path("/run/sshd").mkdir(exist_ok=True)  # sshd's privilege separation wants it
        with open(work / "sshd.log", "wb") as log:  # it notes the probe below as a closed connection
            self.process = subprocess.Popen([shutil.which("sshd") or "/usr/sbin/sshd", "-D", "-e", "-f",
                                             str(work / "sshd_config")], stderr=log)
        deadline = time.monotonic() + 10
        while True:
            try:
                socket.create_connection(("127.0.0.1", self.port), timeout=1).close()
                break
            except OSError:
                if time.monotonic() > deadline or self.process.poll() is not None:
                    raise SystemExit("sshd did not start")
                time.sleep(0.05)

    def mount(self, share: Path, mount_point: Path, port: int):
        mount_point.mkdir(exist_ok=True)
        subprocess.run(["sshfs", f"127.0.0.1:{share}", str(mount_point), "-p", str(port),
                        "-o", f"IdentityFile={self.work}/client_key", "-o", "StrictHostKeyChecking=no",
                        "-o", f"UserKnownHostsFile={self.work}/known_hosts", "-o", "BatchMode=yes",
                        "-o", "LogLevel=ERROR"], check=True)

    @staticmethod
    def unmount(mount_point: Path):
        if not os.path.ismount(mount_point):
            return
        for tool in ("fusermount3", "fusermount"):
            if shutil.which(tool):
                subprocess.run([tool, "-u", "-z", str(mount_point)], check=False)
                return
        subprocess.run(["umount", "-l", str(mount_point)], check=False)

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()


def timed(command, environment, cpu=None):
    """Seconds `command` took, and the lines it printed; on `cpu` alone where one is given."""
    pin = (lambda: os.sched_setaffinity(0, {cpu})) if cpu is not None else None
    start = time.monotonic()
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=environment,
                            preexec_fn=pin)
    return time.monotonic() - start, result.stdout.count(b"\n")


def timed_on_fresh_mounts(server, share, mount_point, port, runs, command, environment, before=None):
    """The median time of `command` over `runs` runs, each on a mount of its own; and its lines."""
    times = []
    lines = 0
    for _ in range(runs):
        if before:
            before()
        server.mount(share, mount_point, port)
        try:
            elapsed, lines = timed(command, environment)
        finally:
            server.unmount(mount_point)
        times.append(elapsed)
    return statistics.median(times), lines


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bin", default=str(Path(__file__).resolve().parent.parent / "build/default/bin"))
    parser.add_argument("--files", type=int, default=10000)
    parser.add_argument("--delay-ms", type=float, default=0.5)
    parser.add_argument("--runs", type=int, default=1)
    options = parser.parse_args()

    missing = [tool for tool in ("sshfs", "sshd", "ssh-keygen") if not shutil.which(tool)
               and not (tool == "sshd" and Path("/usr/sbin/sshd").exists())]
    if missing or not Path("/dev/fuse").exists():
        print("share_bench: needs " + (", ".join(missing) if missing else "/dev/fuse"), file=sys.stderr)
        return 77
    cli = Path(options.bin) / "tessarin-cli"
    base = Path(tempfile.gettempdir()) / "tessarin-share-bench"
    share = base / f"tree-{options.files}-v2"  # the version goes up when the tree's making changes
    base.mkdir(exist_ok=True)
    make_tree(share, options.files)

    work = Path(tempfile.mkdtemp(prefix="tessarin-share-bench-"))
    mount_point = work / "mnt"
    server = Server(work)
    proxies = []
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    try:
        print(f"{options.files} files, {options.files // 5} drawings with side files, served from {share}")
        for delay_ms in (options.delay_ms, 0.0):
            proxy = DelayingProxy(server.port, delay_ms / 1000)
            proxies.append(proxy)
            environment = dict(os.environ, XDG_CACHE_HOME=str(work / "cache"))
            root = str(mount_point)

            def run(command, before=None, port=proxy.port):
                return timed_on_fresh_mounts(server, share, mount_point, port, options.runs, command, environment,
                                             before)

            def empty_cache():
                shutil.rmtree(work / "cache", ignore_errors=True)

            search = [str(cli), "search", root, "door", "--subfolders", "--quiet"]
            grep = run(["grep", "-rli", "--include=*.DWI", "door", root])
            find = run(["find", root, "-iname", "*door*"])
            uncached = run(search + ["--no-cache"])
            first = run(search, empty_cache)
            cached = run(search)

            print(f"\nover SSHFS, {delay_ms:g} ms added each way" if delay_ms else "\nover SSHFS, no delay added")
            print(f"  {'grep -rli --include=*.DWI door':44} {grep[0]:7.2f} s  {grep[1]} lines")
            print(f"  {'find -iname *door*':44} {find[0]:7.2f} s  {find[1]} lines")
            print(f"  {'search --no-cache':44} {uncached[0]:7.2f} s  {uncached[1]} lines"
                  f"  {uncached[0] / grep[0]:.2f}x grep")
            print(f"  {'search, cache empty':44} {first[0]:7.2f} s  {first[1]} lines"
                  f"  {first[0] / grep[0]:.2f}x grep")
            print(f"  {'search, cache filled':44} {cached[0]:7.2f} s  {cached[1]} lines"
                  f"  {cached[0] / find[0]:.2f}x find")
    finally:
        Server.unmount(mount_point)
        for proxy in proxies:
            proxy.close()
        server.stop()
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
