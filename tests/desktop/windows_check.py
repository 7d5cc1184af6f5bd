#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Tessarin's windows on real X servers with a window manager (Xvfb, openbox): the window and its
password prompt lie whole on screens of a laptop's 1366 x 768 and of 1280 x 1000 pixels, at the
desktop's own scale and at 200 % (QT_SCALE_FACTOR), and the prompt stays above the always-on-top main
window whatever is clicked, as does the message a wrong password brings; and a roll-up hands the
drafter to the host's window, not to one of Tessarin's own.

    windows_check.py BIN_DIR SAMPLE_LIBRARY WORK_DIR

Each case starts an X server of its own. Exit status 0 when every check passed, 77 when a tool it
needs is missing. Every wait is bounded.
"""

import os
import re
import shutil
import subprocess
import sys
import time
from pathlib import Path

# The main window's inside at full size, in pixels at 96 dots per inch, and its lock button's middle.
CLIENT = (5760 // 15, 9315 // 15)
LOCK_BUTTON = ((3094 + 200) / 15, (7865 + 200) / 15)
ROLL_UP_BAR = ((55 + 5655 / 2) / 15, (9180 + 125 / 2) / 15)

FAILED = []
PASSED = []


def check(ok, what, detail=""):
    print(("pass " if ok else "FAIL ") + what + ("" if ok or not detail else f": {detail}"), flush=True)
    (PASSED if ok else FAILED).append(what)


def wait_for(check_, timeout=30):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        result = check_()
        if result:
            return result
        time.sleep(0.1)
    return None


def x(display, *arguments, **options):
    return subprocess.run(list(arguments), capture_output=True, text=True, timeout=20,
                          env=dict(os.environ, DISPLAY=display), **options)


def window(display, name):
    def found():
        ids = x(display, "xdotool", "search", "--onlyvisible", "--name", name).stdout.split()
        return ids[-1] if ids else None
    return wait_for(found)


def geometry(display, window_id):
    shell = x(display, "xdotool", "getwindowgeometry", "--shell", window_id).stdout
    values = dict(line.split("=") for line in shell.split())
    return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])


def stacking(display):
    line = x(display, "xprop", "-root", "_NET_CLIENT_LIST_STACKING").stdout
    return [int(value, 16) for value in re.findall(r"0x[0-9a-f]+", line)]


def inside(rectangle, screen):
    left, top, width, height = rectangle
    return left >= 0 and top >= 0 and left + width <= screen[0] and top + height <= screen[1]


class Desktop:
    """An X server of `size` with openbox, the stand-in host and Tessarin on the library."""

    def __init__(self, size, scale, bin_dir, program, library, work):
        self.processes = []
        self.size = size
        server = subprocess.Popen(["Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-screen", "0",
                                   f"{size[0]}x{size[1]}x24"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                  text=True)
        self.processes.append(server)
        self.display = ":" + server.stdout.readline().strip()
        runtime = work / "run"
        runtime.mkdir(parents=True, exist_ok=True)
        runtime.chmod(0o700)
        environment = dict(os.environ, DISPLAY=self.display, XDG_RUNTIME_DIR=str(runtime), TMPDIR=str(work),
                           QT_QPA_PLATFORM="xcb", QT_SCALE_FACTOR=str(scale), XDG_CACHE_HOME=str(work / "cache"),
                           XDG_CONFIG_HOME=str(work / "config"))
        self.processes.append(subprocess.Popen(["openbox"], env=environment, stdout=subprocess.DEVNULL,
                                               stderr=subprocess.DEVNULL))
        wait_for(lambda: re.search(r"window id # 0x", x(self.display, "xprop", "-root",
                                                         "_NET_SUPPORTING_WM_CHECK").stdout))
        self.processes.append(subprocess.Popen([str(bin_dir / "tessarin-hostsim"), "--version", "24"],
                                               env=environment, stdout=subprocess.DEVNULL,
                                               stderr=subprocess.DEVNULL))
        self.host = window(self.display, "^Host Simulator")
        self.processes.append(subprocess.Popen([str(program / "tessarin"), str(library)], env=environment,
                                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        self.main = window(self.display, "^Tessarin 2.0 - ")

    def close(self):
        for process in reversed(self.processes):
            process.terminate()
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()

    def click(self, window_id, point):
        x(self.display, "xdotool", "mousemove", "--window", window_id, str(int(point[0])), str(int(point[1])),
          "click", "1")

    def click_layout(self, point):
        # The window's device pixels per pixel of the full-size layout: the desktop's scale times the
        # layout's own, read off the window's height.
        ratio = geometry(self.display, self.main)[3] / CLIENT[1]
        self.click(self.main, (point[0] * ratio, point[1] * ratio))

    def open_prompt(self):
        self.click_layout(LOCK_BUTTON)
        return window(self.display, "^Password$")

    def active_window(self):
        return x(self.display, "xdotool", "getactivewindow").stdout.strip()


def stays_above_after_a_click(desktop, owned, what):
    """A click on the main window leaves `owned` above it in the stacking order."""
    desktop.click(desktop.main, (40, 40))
    time.sleep(1)
    order = stacking(desktop.display)
    above = int(owned) in order and int(desktop.main) in order and \
        order.index(int(owned)) > order.index(int(desktop.main))
    check(above, what, str(order))


def roll_up_hands_over(desktop, case):
    """The roll-up bar, clicked with the search window open: the host's window comes to the front."""
    x(desktop.display, "xdotool", "windowactivate", "--sync", desktop.main)
    x(desktop.display, "xdotool", "key", "--window", desktop.main, "ctrl+f")
    search_window = window(desktop.display, "^Tessarin 2.0 : Search")
    if search_window is None:
        check(False, f"{case}: Ctrl+F opens the search window")
        return
    # A click on the (always on top) main window leaves the search window above it. The click comes
    # once the opening slide has ended with the window raised and active (which would hide a fault), and
    # a moment later: openbox passes over a click that follows an activation at once.
    wait_for(lambda: desktop.active_window() == search_window, timeout=10)
    time.sleep(1)
    stays_above_after_a_click(desktop, search_window,
                              f"{case}: after a click on the main window the search window is above it")
    x(desktop.display, "xdotool", "windowactivate", "--sync", desktop.main)
    desktop.click_layout(ROLL_UP_BAR)
    handed = wait_for(lambda: desktop.active_window() == desktop.host, timeout=10)
    check(bool(handed), f"{case}: the roll-up brings the host's window to the front",
          f"active {desktop.active_window()}, host {desktop.host}, main {desktop.main}, search {search_window}")



def main():
    for tool in ("Xvfb", "xdotool", "xprop", "openbox"):
        if not shutil.which(tool):
            print(f"SKIP: {tool} is not installed")
            sys.exit(77)
    bin_dir, library, work = Path(sys.argv[1]), Path(sys.argv[2]), Path(sys.argv[3])
    shutil.rmtree(work, ignore_errors=True)
    program = work / "program"
    program.mkdir(parents=True)
    shutil.copy(bin_dir / "tessarin", program)
    (program / "AutoCAD.Version").write_text("24\n")
    password_hash = subprocess.run([str(bin_dir / "tessarin-cli"), "password", "hash"], input=b"demo\n",
                                   capture_output=True, timeout=60).stdout.decode().strip()
    subprocess.run([str(bin_dir / "tessarin-cli"), "profile", "set", str(program / "Tessarin.ini"), "Installation",
                    "InitialPassword", password_hash], timeout=60)

    for size, scale in (((1280, 1024), 1), ((1366, 768), 1), ((1366, 768), 2), ((1280, 1000), 1),
                        ((1280, 1000), 2)):
        case = f"{size[0]} x {size[1]} at {scale * 100} %"
        desktop = Desktop(size, scale, bin_dir, program, library, work / f"{size[0]}x{size[1]}-{scale}")
        try:
            if desktop.main is None:
                check(False, f"{case}: the main window shows")
                continue
            check(inside(geometry(desktop.display, desktop.main), size), f"{case}: the main window lies on the screen",
                  str(geometry(desktop.display, desktop.main)))
            prompt = desktop.open_prompt()
            if prompt is None:
                check(False, f"{case}: the lock button opens the password prompt")
                continue
            check(inside(geometry(desktop.display, prompt), size), f"{case}: the prompt lies on the screen",
                  str(geometry(desktop.display, prompt)))
            # A click on the (disabled, always on top) main window: the prompt stays above it.
            stays_above_after_a_click(desktop, prompt,
                                      f"{case}: after a click on the main window the prompt is above it")
            # A wrong password: the message box it brings stays above the main window too.
            x(desktop.display, "xdotool", "windowactivate", "--sync", prompt)
            x(desktop.display, "xdotool", "type", "--window", prompt, "wrong")
            x(desktop.display, "xdotool", "key", "--window", prompt, "Return")
            failure = window(desktop.display, "^Authentification Failure$")
            if failure is None:
                check(False, f"{case}: a wrong password is told")
                continue
            check(inside(geometry(desktop.display, failure), size), f"{case}: the message lies on the screen",
                  str(geometry(desktop.display, failure)))
            stays_above_after_a_click(desktop, failure,
                                      f"{case}: after a click on the main window the message is above it")
        finally:
            desktop.close()

    desktop = Desktop((1280, 1024), 1, bin_dir, program, library, work / "roll-up")
    try:
        if desktop.main is None:
            check(False, "roll-up: the main window shows")
        else:
            roll_up_hands_over(desktop, "roll-up")
    finally:
        desktop.close()

    print(f"{len(PASSED)} passed, {len(FAILED)} failed")
    sys.exit(1 if FAILED else 0)


if __name__ == "__main__":
    main()
