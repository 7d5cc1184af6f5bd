#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A drawing dragged out of Tessarin's window onto the stand-in host's, with a real pointer (xdotool:
press, move, release across the two windows), on a private display with a window manager.

    drag_check.py BIN_DIR SAMPLE_LIBRARY WORK_DIR        (ctest runs it under xvfb-run)

The host must take the drop as an insertion by drop, and nothing may pass through the automation
channel for it, nor change a block setting. Exit status 0 when every check passed, 77 when a tool it
needs is missing. Every wait is bounded.
"""

import json
import os
import re
import shutil
import subprocess
import sys
import time
from pathlib import Path


def fail(message):
    print("FAIL " + message, flush=True)
    sys.exit(1)


def wait_for(what, check, timeout=30):
    """Asks `check` every 0.1 s until it gives something true, and gives that back; fails after
    `timeout` seconds, naming `what` it waited for."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        result = check()
        if result:
            return result
        time.sleep(0.1)
    fail(f"waited {timeout} s for {what}")


def window(name):
    def found():
        ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name],
                             capture_output=True, timeout=10).stdout.split()
        return ids[0].decode() if ids else None
    return wait_for(f"a window titled {name!r}", found)


def window_manager_running():
    # A window manager announces itself on the root window (EWMH); until then nothing is placed.
    return re.search(r"window id # 0x[0-9a-f]+", subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                                               capture_output=True, text=True, timeout=10).stdout)


def geometry(window_id):
    shell = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window_id], capture_output=True,
                           text=True, timeout=10).stdout
    values = dict(line.split("=") for line in shell.split())
    return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])


def pointer():
    shell = subprocess.run(["xdotool", "getmouselocation", "--shell"], capture_output=True, text=True,
                           timeout=10).stdout
    values = dict(line.split("=") for line in shell.split())
    return int(values["X"]), int(values["Y"])


def drag(window_id, from_point, to_point):
    """Press at a point of the window, move in steps as a hand does, release. The pauses are the
    hand's pace, not waits for anything."""
    subprocess.run(["xdotool", "mousemove", "--window", window_id, str(from_point[0]), str(from_point[1])], timeout=10)
    time.sleep(0.2)
    subprocess.run(["xdotool", "mousedown", "1"], timeout=10)
    start = pointer()
    for step in range(1, 21):
        x = start[0] + (to_point[0] - start[0]) * step // 20
        y = start[1] + (to_point[1] - start[1]) * step // 20
        subprocess.run(["xdotool", "mousemove", str(x), str(y)], timeout=10)
        time.sleep(0.04)
    time.sleep(0.3)
    subprocess.run(["xdotool", "mouseup", "1"], timeout=10)


def journal(path):
    return [json.loads(line) for line in path.read_text().splitlines()] if path.exists() else []


def main():
    for tool in ("xdotool", "xprop", "openbox"):
        if not shutil.which(tool):
            print(f"SKIP: {tool} is not installed")
            sys.exit(77)
    bin_dir, library_source, work = Path(sys.argv[1]), Path(sys.argv[2]), Path(sys.argv[3])
    shutil.rmtree(work, ignore_errors=True)
    program, library, runtime = work / "program", work / "library", work / "run"
    for folder in (program, runtime):
        folder.mkdir(parents=True)
    runtime.chmod(0o700)
    shutil.copy(bin_dir / "tessarin", program)
    (program / "AutoCAD.Version").write_text("24\n")
    shutil.copytree(library_source, library)
    environment = dict(os.environ, XDG_RUNTIME_DIR=str(runtime), TMPDIR=str(work), QT_QPA_PLATFORM="xcb",
                       XDG_CACHE_HOME=str(work / "cache"), XDG_CONFIG_HOME=str(work / "config"))

    processes = [subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)]
    try:
        wait_for("the window manager", window_manager_running)
        log = work / "journal"
        processes.append(subprocess.Popen([str(bin_dir / "tessarin-hostsim"), "--version", "24", "--journal", str(log)],
                                          env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        host = window("^Host Simulator")
        processes.append(subprocess.Popen([str(program / "tessarin"), str(library)], env=environment,
                                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        main_window = window("^Tessarin 2.0 - ")
        subprocess.run(["xdotool", "windowmove", host, "500", "100"], timeout=10)
        wait_for("the host window at its new place", lambda: geometry(host)[0] >= 500)
        drawings = sorted(library.glob("*.dwg"), key=lambda p: (p.name.lower(), p.name))
        side_files = {p: p.read_bytes() for p in library.glob("*.DWI")}
        before = len(journal(log))

        hx, hy, hw, hh = geometry(host)
        target = (hx + hw // 2, hy + hh // 2)
        def drops_taken(count):
            return lambda: len([entry for entry in journal(log)[before:] if entry.get("op") == "drop"]) >= count

        drag(main_window, (90, 60), target)          # the first preview
        wait_for("the host to take the first drop", drops_taken(1), timeout=10)
        drag(main_window, (240, 208 + 13 + 6), target)  # the page list's second entry
        wait_for("the host to take the second drop", drops_taken(2), timeout=10)

        received = journal(log)[before:]
        drops = [entry["path"] for entry in received if entry.get("op") == "drop"]
        if drops != [str(drawings[0]), str(drawings[1])]:
            fail(f"the host took these drops: {drops}; expected {drawings[0].name} and {drawings[1].name}")
        if any(entry.get("op") != "drop" for entry in received):
            fail(f"a drag went through the automation channel: {received}")
        if {p: p.read_bytes() for p in library.glob("*.DWI")} != side_files:
            fail("a drag changed a side file")
        print("pass: two drawings dragged onto the host, taken as insertions by drop, nothing else sent")
    finally:
        for process in reversed(processes):
            process.terminate()
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()


if __name__ == "__main__":
    main()
