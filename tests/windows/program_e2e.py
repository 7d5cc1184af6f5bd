#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The real Windows program, end to end under Wine, driven as a drafter drives it.

Runs inside a private X display (scripts/test-windows starts it under xvfb-run) in a fresh Wine
prefix: a window manager that honours "always on top" (openbox), the test COM server registered as
AutoCAD.Application.24 with a main window of its own, tessarin.exe on a library of real drawings (or
generated ones when ../shared/testdata is absent), the installer and the portable zip. Prints one line
a check ("pass ..." or "FAIL ...") and ends with "N passed, N failed"; exit status 0 when none failed.
Every wait is bounded.
"""

import argparse
import configparser
import os
import re
import shutil
import subprocess
import sys
import time
import traceback
import zipfile
from pathlib import Path

PASSED = 0
FAILED = 0
TWIPS_PER_PIXEL = 15


def check(condition, what, detail=""):
    global PASSED, FAILED
    if condition:
        PASSED += 1
    else:
        FAILED += 1
    print(("pass " if condition else "FAIL ") + what + ("" if condition or not detail else f"\n     {detail}"),
          flush=True)
    return condition


def run(command, timeout=120, **options):
    return subprocess.run(command, capture_output=True, timeout=timeout, **options)


def windows_path(path):
    """A Linux path as the Windows program sees it: Wine's drive Z: is the root folder. (winepath cuts
    paths at 260 characters.)"""
    return "Z:" + str(Path(path).absolute()).replace("/", "\\")


def wine(*arguments, wait=True, timeout=120, stdout=None):
    command = ["wine", *[str(argument) for argument in arguments]]
    if wait:
        return run(command, timeout=timeout)
    return subprocess.Popen(command, stdout=stdout or subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def find_window(name, timeout=30, visible=True):
    """The X window whose title matches the regular expression `name`, or None after `timeout` s."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        command = ["xdotool", "search"] + (["--onlyvisible"] if visible else []) + ["--name", name]
        found = run(command, timeout=10).stdout.split()
        if found:
            return found[0].decode()
        time.sleep(0.3)
    return None


def window_gone(window, timeout=30):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if run(["xdotool", "getwindowname", window], timeout=10).returncode != 0:
            return True
        if b"IsViewable" not in run(["xwininfo", "-id", window], timeout=10).stdout:
            return True
        time.sleep(0.3)
    return False


def geometry(window):
    """(x, y, width, height) of a window's client area on the screen."""
    text = run(["xwininfo", "-id", window], timeout=10).stdout.decode()
    value = lambda label: int(re.search(label + r":\s+(-?\d+)", text).group(1))
    return (value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"), value("Height"))


def at_twips(window, left, top, double=False):
    """Clicks the window at a place given in twips of its client area, as the layout gives places."""
    x, y = left // TWIPS_PER_PIXEL, top // TWIPS_PER_PIXEL
    run(["xdotool", "mousemove", "--window", window, str(x), str(y)], timeout=10)
    time.sleep(0.2)
    run(["xdotool", "click", "--repeat", "2" if double else "1", "--delay", "80", "1"], timeout=10)


def keys(*names):
    run(["xdotool", "key", "--delay", "60", *names], timeout=10)


def type_text(text):
    run(["xdotool", "type", "--delay", "60", text], timeout=30)


def screenshot(window, path):
    run(["import", "-window", window, str(path)], timeout=30)
    return path.exists()


def colours_in(image, left, top, width, height):
    """How many different colours a region of a screenshot holds (a picture holds many, a blank few)."""
    result = run(["convert", str(image), "-crop", f"{width}x{height}+{left}+{top}", "+repage",
                  "-format", "%k", "info:"], timeout=30)
    return int(result.stdout.decode() or 0)


def wait_for(condition, timeout=20):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.3)
    return condition()


class TestHost:
    """The test COM server, registered as AutoCAD.Application.24, with a main window of its own."""

    def __init__(self, exe, log):
        self.log = log
        if log.exists():
            log.unlink()
        self.process = wine(exe, "--window", "--log", windows_path(log), wait=False)
        wait_for(lambda: log.exists() and "ready" in log.read_text(errors="replace"), 30)

    def lines(self):
        return self.log.read_text(encoding="utf-8", errors="replace").splitlines() if self.log.exists() else []

    def stop(self):
        self.process.kill()
        self.process.wait(timeout=30)


def library_of_drawings(testdata, generator, folder):
    """Copies the real drawings into `folder`; generated ones when the shared test data is absent."""
    folder.mkdir(parents=True, exist_ok=True)
    drawings = sorted(testdata.glob("*.dwg")) if testdata.is_dir() else []
    if drawings:
        # A few with bitmap previews, a few with PNG ones, one with none, one under a name with blanks
        # and letters beyond ASCII.
        chosen = [d for d in drawings if re.search(r"bmp8|png", d.name)][:7]
        for drawing in chosen:
            shutil.copy(drawing, folder / drawing.name)
        shutil.copy(chosen[0], folder / "Porte d'entrée à battant.dwg")
        print(f"library: {len(chosen) + 1} real drawings from {testdata}", flush=True)
    else:
        run([str(generator), str(folder)])
        print(f"library: generated drawings ({testdata} is absent)", flush=True)
    return sorted(p.name for p in folder.glob("*.dwg"))


def names_sorted_as_windows(names):
    return sorted(names, key=lambda name: (name.lower(), name))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--deploy", type=Path, required=True)
    parser.add_argument("--linux-bin", type=Path, required=True)
    parser.add_argument("--testhost", type=Path, required=True)
    parser.add_argument("--testdata", type=Path, required=True)
    parser.add_argument("--work", type=Path, required=True)
    parser.add_argument("--installer", type=Path)
    parser.add_argument("--portable", type=Path)
    parser.add_argument("--msi", type=Path)
    options = parser.parse_args()

    check_libraries(options.deploy)

    work = options.work
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    linux_cli = options.linux_bin / "tessarin-cli"
    subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # A window manager announces itself on the root window (EWMH); until then nothing is placed.
    wait_for(lambda: re.search(rb"window id # 0x[0-9a-f]+", run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                                               timeout=10).stdout), 20)

    # The program as laid out, beside its settings: release 24 and a known initial password.
    program = work / "program"
    shutil.copytree(options.deploy, program)
    password = "DRAWINGS"
    password_hash = run([str(linux_cli), "password", "hash"], input=password.encode()).stdout.decode().strip()
    run([str(linux_cli), "profile", "set", str(program / "Tessarin.ini"), "Installation", "InitialPassword",
         password_hash])
    library = work / "Blocs à dessin"
    names = names_sorted_as_windows(library_of_drawings(options.testdata, options.linux_bin / "make-sample-library",
                                                        library))

    host = TestHost(options.testhost, work / "host.log")
    check(find_window(r"^Test Host - \[Drawing1\.dwg\]$") is not None, "the test host's window is up")

    started = time.monotonic()
    tessarin = wine(program / "tessarin.exe", windows_path(library), wait=False)
    main_window = find_window("^Tessarin 2.0 - ", timeout=60)
    check(main_window is not None, f"tessarin.exe shows its main window ({time.monotonic() - started:.1f} s)")
    if main_window is None:
        return
    title = run(["xdotool", "getwindowname", main_window]).stdout.decode().strip()
    check(title == "Tessarin 2.0 - " + windows_path(library).rstrip("\\"), "the caption names the folder",
          title)
    # --- the first page, as the screen shows it once the previews arrived from their worker threads
    shot = work / "first-page.png"

    def previews_shown():
        screenshot(main_window, shot)
        return all(colours_in(shot, 4, 8 + 120 * slot, 189, 121) > 8 for slot in range(5))

    wait_for(previews_shown, 20)
    pictures = [colours_in(shot, 4, 8 + 120 * slot, 189, 121) for slot in range(5)]
    check(all(count > 8 for count in pictures), "the five previews show pictures", f"colours: {pictures}")
    rows = [colours_in(shot, 200, 210 + 13 * row, 120, 12) for row in range(5)]
    check(all(count > 4 for count in rows), "the page list shows five names", f"colours: {rows}")
    full_height = geometry(main_window)[3]

    # --- insertion by double-click on the first preview
    at_twips(main_window, 60 + 1400, 120 + 900, double=True)
    # The hand-over ends with users5 cleared once the routine confirmed.
    document_calls = lambda: [line for line in host.lines() if line.startswith("Document.")]
    wait_for(lambda: len(document_calls()) >= 13, 20)
    calls = document_calls()
    first = windows_path(library / names[0])
    expected = [
        "Document.GetVariable METHOD VT_BSTR:users5",  # the last insertion no longer waits
        "Document.SetVariable METHOD VT_BSTR:users5 VT_BSTR:Tessarin:start",
        "Document.SendCommand METHOD VT_BSTR:\\e\\e._Redraw\\r",
        "Document.SetVariable METHOD VT_BSTR:users1 VT_BSTR:",
        "Document.SetVariable METHOD VT_BSTR:users2 VT_BSTR:",
        "Document.SetVariable METHOD VT_BSTR:users3 VT_BSTR:7 White",
        f"Document.SetVariable METHOD VT_BSTR:users4 VT_BSTR:{first}",
        "Document.SetVariable METHOD VT_BSTR:userr1 VT_R8:0",
        "Document.SetVariable METHOD VT_BSTR:userr2 VT_R8:0",
        "Document.SetVariable METHOD VT_BSTR:userr3 VT_R8:0",
        "Document.SendCommand METHOD VT_BSTR:TessarinIn\\r",
        "Document.GetVariable METHOD VT_BSTR:users5",
        "Document.SetVariable METHOD VT_BSTR:users5 VT_BSTR:",
    ]
    check(calls == expected, "a double-click hands the drawing over: every call, in order, with its type",
          "\n     ".join(calls))
    made = f"inserted: {first} as block {Path(names[0]).stem}, layer 0, colour 7, scale 1"
    check(made in host.lines(), "the shipped routine inserted the drawing through the host's command line",
          "\n     ".join(line for line in host.lines() if not line.startswith(("Document.", "Application."))))
    check("/" not in first and "/" not in "".join(calls), "the drawing's path reaches the host in Windows' form")
    check(wait_for(lambda: geometry(main_window)[3] < 40, 10), "the window rolled up to its strip",
          f"height {geometry(main_window)[3]}")
    at_twips(main_window, 2800, 60)  # the restore bar
    check(wait_for(lambda: geometry(main_window)[3] == full_height, 10), "a click on the strip brings it back",
          f"height {geometry(main_window)[3]}")

    # --- the lock: unlock, edit the layer, and the side file holds it
    time.sleep(0.5)
    at_twips(main_window, 3294, 8065)  # LockSettings
    prompt = find_window("^Password$", timeout=15)
    check(prompt is not None, "the lock button opens the password prompt")
    if prompt:
        type_text(password.lower())
        keys("Return")
        check(window_gone(prompt, 15), "the right password, typed in lower case, unlocks")
        time.sleep(0.5)
        at_twips(main_window, 4245 + 700, 5280 + 150)  # LayerText
        keys("ctrl+a")
        # One letter beyond ASCII: Wine keeps the first keyboard mapping xdotool makes for such letters.
        type_text("Türen")
        at_twips(main_window, 2940 + 1000, 3120 + 600)  # the page list: the field loses the focus
        side_file = library / (Path(names[0]).stem + ".DWI")
        wait_for(lambda: side_file.exists() and b"Layer=T" in side_file.read_bytes(), 10)
        content = side_file.read_bytes() if side_file.exists() else b""
        check("Layer=Türen\r\n".encode("cp1252") in content, "the side file holds the layer, in Windows-1252",
              repr(content))
        check(content.count(b"\n") == content.count(b"\r\n") and content.endswith(b"\r\n"),
              "every line of the side file ends in CR LF")
        shown = run([str(linux_cli), "settings", "show", str(library / names[0])]).stdout.decode()
        check("Layer=Türen\n" in shown, "the Linux build reads it back", shown)

    # --- tessarin-cli.exe gives the Linux build's files, byte for byte
    compare_command_line_tools(program, linux_cli, library, names, work)

    # --- awkward input: a clear error, and nothing lost
    awkward_input(program, library, names, work)

    # --- policies a CAD manager sets, read from the registry
    policies_from_the_registry(program, work)

    # --- moving drawings by Windows' own rules, from the program's folder (its Qt beside it)
    files_check = options.deploy.parent / "bin" / "windows_files_check.exe"
    shutil.copy(files_check, program / files_check.name)
    result = wine(program / files_check.name, windows_path(work))
    lines = result.stdout.decode(errors="replace").splitlines()
    for line in lines:
        verdict, _, what = line.strip().partition(" ")
        check(verdict == "pass", what)
    check(result.returncode == 0 and lines, "the file checks ran", result.stderr.decode(errors="replace")[-400:])
    (program / files_check.name).unlink()

    # --- no host: the message, and nothing sent
    host.stop()
    # The process has ended; the server clears its entry in the running-object table after it, and
    # nothing outside shows when.
    time.sleep(2)
    before = len(host.lines())
    at_twips(main_window, 60 + 1400, 120 + 1800 + 900, double=True)
    message = find_window("^AutoCAD is not running!$", timeout=30)
    check(message is not None, "with no host, a double-click shows \"Start AutoCAD and try again.\"")
    if message:
        keys("Return")
        window_gone(message, 10)
    check(len(host.lines()) == before, "and nothing reached a host")

    # --- a second instance closes the first, which saves its position
    host = TestHost(options.testhost, work / "host2.log")
    run(["xdotool", "windowmove", main_window, "300", "200"], timeout=10)
    wait_for(lambda: geometry(main_window)[0] >= 300, 10)
    x, y = geometry(main_window)[:2]
    position_file = wine_temp_folder() / "TessarinPosition.ini"
    if position_file.exists():
        position_file.unlink()
    second = wine(program / "tessarin.exe", windows_path(library), wait=False)
    check(wait_for(lambda: tessarin.poll() is not None, 60), "a second tessarin.exe closes the first")
    check(find_window("^Tessarin 2.0 - ", timeout=60) is not None, "and shows its own window")
    saved = configparser.ConfigParser()
    saved.read(position_file)
    if check(saved.has_section("Display"), "the first saved its position on the way", str(position_file)):
        saved_x = float(saved["Display"]["X"]) / TWIPS_PER_PIXEL
        saved_y = float(saved["Display"]["Y"]) / TWIPS_PER_PIXEL
        check(abs(saved_x - x) <= 40 and abs(saved_y - y) <= 60, "at the place it stood",
              f"saved {saved_x:.0f},{saved_y:.0f}; stood {x},{y}")
    second.kill()
    host.stop()

    if options.installer:
        installation(options.installer, library, options.testhost, work, password_hash)
    if options.msi:
        msi_installation(options.msi, library, work, password_hash)
    if options.portable:
        with zipfile.ZipFile(options.portable) as archive:
            packed = {Path(name).relative_to(Path(name).parts[0]).as_posix() for name in archive.namelist()
                      if not name.endswith("/")}
        laid_out = {p.relative_to(options.deploy).as_posix() for p in options.deploy.rglob("*") if p.is_file()}
        check(packed == laid_out, "the portable zip holds the program's folder", str(packed ^ laid_out))


def check_libraries(deploy):
    """Every DLL the programs and plugins load is Windows' own or lies in the folder."""
    present = {p.name.lower() for p in deploy.rglob("*.dll")}
    missing = set()
    for binary in list(deploy.glob("*.exe")) + list(deploy.rglob("*.dll")):
        dump = run(["x86_64-w64-mingw32-objdump", "-p", str(binary)]).stdout.decode(errors="replace")
        for name in re.findall(r"DLL Name: (\S+)", dump):
            lower = name.lower()
            ours = lower.startswith(("qt6", "lib")) or lower in ("zlib1.dll",)
            if ours and lower not in present:
                missing.add(f"{binary.name} needs {name}")
    check(not missing, "the laid-out folder holds every library its programs load", ", ".join(sorted(missing)))


def wine_temp_folder():
    temp = run(["wine", "cmd", "/c", "echo", "%TEMP%"]).stdout.decode().strip()
    return Path(run(["winepath", "-u", temp]).stdout.decode().strip())


def policies_from_the_registry(program, work):
    """Each policy written with reg add, as Group Policy writes it, changes what the tool does; the
    machine's wins over the user's."""
    exe = program / "tessarin-cli.exe"
    key = "Software\\Policies\\Tessarin"
    cache = work / "policy-cache"
    cases = [  # (hive, value name, type, data, command, what the tool says)
        ("HKCU", "HostVersion", "REG_SZ", "23", ["info"], "AutoCAD.Application.23 is not running"),
        ("HKLM", "HostVersion", "REG_SZ", "25", ["info"], "AutoCAD.Application.25 is not running"),
        ("HKLM", "BlockCommands", "REG_DWORD", "0", ["policies"],
         "BlockCommands=0  (fixed by the machine's policy)"),
        ("HKCU", "CacheFolder", "REG_SZ", windows_path(cache), ["policies"],
         "CacheFolder=" + windows_path(cache) + "  (fixed by the user's policy)"),
    ]
    for hive, name, kind, data, command, told in cases:
        added = run(["wine", "reg", "add", f"{hive}\\{key}", "/v", name, "/t", kind, "/d", data, "/f"])
        result = wine(exe, *command)
        said = (result.stdout + result.stderr).decode(errors="replace").replace("\r\n", "\n")
        check(added.returncode == 0 and told in said, f"the {hive} policy {name}={data}: {told}", said[-300:])
    warm = wine(exe, "cache", "warm", windows_path(work / "cli-windows"))
    check(warm.returncode == 0 and (cache / "descriptions.sqlite").exists(),
          "the CacheFolder policy holds the cache", warm.stderr.decode(errors="replace")[-300:])
    # The insertion routine reads BlockCommands from the machine's key, where the installer's
    # /NOBLOCKCOMMANDS writes it too: only the values the test added go.
    for hive, name, *_ in cases:
        run(["wine", "reg", "delete", f"{hive}\\{key}", "/v", name, "/f"])


def compare_command_line_tools(program, linux_cli, library, names, work):
    """settings, preview and catalog of tessarin-cli.exe and of the Linux build over copies of one
    library: the same bytes in every file, the same lines (paths aside)."""
    windows_library = work / "cli-windows"
    linux_library = work / "cli-linux"
    for copy in (windows_library, linux_library):
        shutil.copytree(library, copy)
    exe = program / "tessarin-cli.exe"

    def both(windows_arguments, linux_arguments):
        windows = wine(exe, *windows_arguments)
        linux = run([str(linux_cli), *linux_arguments])
        return windows, linux

    def as_linux(output, windows_folder, linux_folder):
        text = output.decode("utf-8", errors="replace").replace("\r\n", "\n")
        return text.replace(windows_path(windows_folder), str(linux_folder)).replace("\\", "/")

    drawing = names[1]
    w, l = both(["settings", "set", windows_path(windows_library / drawing), "Layer", "A-DOOR"],
                ["settings", "set", str(linux_library / drawing), "Layer", "A-DOOR"])
    w, l = both(["settings", "set", windows_path(windows_library / drawing), "Explode", "1"],
                ["settings", "set", str(linux_library / drawing), "Explode", "1"])
    w, l = both(["settings", "show"] + [windows_path(windows_library / n) for n in names],
                ["settings", "show"] + [str(linux_library / n) for n in names])
    check(w.returncode == l.returncode == 0
          and as_linux(w.stdout, windows_library, linux_library) == as_linux(l.stdout, linux_library, linux_library),
          "tessarin-cli.exe settings show reads as the Linux build does")
    w, l = both(["preview"] + [windows_path(windows_library / n) for n in names],
                ["preview"] + [str(linux_library / n) for n in names])
    check(w.returncode == l.returncode
          and as_linux(w.stdout, windows_library, linux_library) == as_linux(l.stdout, linux_library, linux_library),
          "tessarin-cli.exe preview reports as the Linux build does")
    # The library cache on Windows: stamps from the listing itself; a search through it finds what one
    # without it finds.
    described = names[2]
    w, l = both(["settings", "set", windows_path(windows_library / described), "Description", "Garage door panel"],
                ["settings", "set", str(linux_library / described), "Description", "Garage door panel"])
    check(w.returncode == l.returncode == 0, "tessarin-cli.exe settings set writes a description")
    warm = wine(exe, "cache", "warm", windows_path(windows_library))
    check(warm.returncode == 0, "tessarin-cli.exe cache warm fills the cache", warm.stderr.decode(errors="replace"))
    # A word only the description holds: the cached description alone decides what is found.
    searches = {extra: wine(exe, "search", windows_path(windows_library), "garage", "--subfolders", *extra)
                .stdout.decode(errors="replace").splitlines() for extra in ((), ("--no-cache",))}
    check(all(len(found) == 1 and found[0].endswith(described) for found in searches.values()),
          "a search through the cache finds by description what one without it finds", repr(searches))
    check(wine(exe, "cache", "clear").returncode == 0, "tessarin-cli.exe cache clear empties it")

    w, l = both(["catalog", windows_path(windows_library), "--title", "Doors", "--idrop"],
                ["catalog", str(linux_library), "--title", "Doors", "--idrop"])
    check(w.returncode == l.returncode == 0, "tessarin-cli.exe catalog writes the catalog",
          w.stderr.decode(errors="replace")[-400:])
    written = sorted(p.name for p in linux_library.iterdir() if p.is_file() and not p.name.endswith(".dwg"))
    differing = [name for name in written
                 if not (windows_library / name).exists()
                 or (windows_library / name).read_bytes() != (linux_library / name).read_bytes()]
    windows_only = sorted(p.name for p in windows_library.iterdir() if p.is_file()
                          and not (linux_library / p.name).exists())
    check(not differing and not windows_only,
          f"side files, bitmaps, packages and the page are byte-identical ({len(written)} files)",
          f"differing: {differing}; only on Windows: {windows_only}")


def awkward_input(program, library, names, work):
    """A read-only side file and a library deeper than Windows' old 260-character limit."""
    exe = program / "tessarin-cli.exe"
    drawing = library / names[2]
    side_file = drawing.with_suffix(".DWI")
    wine(exe, "settings", "show", windows_path(drawing))  # makes nothing, but the file may exist already
    run(["wine", "cmd", "/c", "echo", "x"])  # a settled prefix before the attribute changes
    wine(exe, "settings", "set", windows_path(drawing), "Layer", "KEEP")
    before = side_file.read_bytes()
    wine("attrib", "+r", windows_path(side_file))
    result = wine(exe, "settings", "set", windows_path(drawing), "Layer", "LOST")
    error = result.stderr.decode(errors="replace")
    check(result.returncode != 0 and "cannot write" in error, "a read-only side file: a clear error",
          f"exit {result.returncode}: {error.strip()}")
    check(side_file.read_bytes() == before, "and the side file is as it was")
    wine("attrib", "-r", windows_path(side_file))

    deep = work / "deep"
    folder = deep
    while len(windows_path(folder)) < 280:
        folder = folder / "Stairs and landings of the north tower"
    folder.mkdir(parents=True)
    # A release the catalog's preview reader takes (from 14 on; the generated drawings are all such).
    recent = next((name for name in names if name.startswith("r20")), names[-1])
    shutil.copy(library / recent, folder / "Stair.dwg")
    long_drawing = windows_path(folder / "Stair.dwg")
    result = wine(exe, "settings", "set", long_drawing, "Layer", "A-STAIR")
    shown = wine(exe, "settings", "show", long_drawing).stdout.decode(errors="replace")
    check(result.returncode == 0 and "Layer=A-STAIR" in shown,
          f"a drawing {len(long_drawing)} characters deep keeps its settings",
          result.stderr.decode(errors="replace").strip())
    preview = wine(exe, "preview", long_drawing)
    check(preview.returncode == 0 and (folder / "stair.bmp").exists(), "and gives its preview",
          preview.stdout.decode(errors="replace") + preview.stderr.decode(errors="replace"))


def installation(installer, library, testhost, work, password_hash):
    """The installer, silently as a deployment tool runs it; the installed program; an upgrade over it;
    the uninstaller."""
    target = Path(run(["winepath", "-u", "C:\\Program Files\\Tessarin"]).stdout.decode().strip())
    bundle = Path(run(["winepath", "-u", "C:\\ProgramData\\Autodesk\\ApplicationPlugins\\Tessarin.bundle"])
                  .stdout.decode().strip())

    def install(*arguments, settle=True):
        result = wine(installer, "/S", *arguments, timeout=300)
        if settle:  # wineserver -w waits for every Windows program to end
            run(["wineserver", "-w"], timeout=120)
        return result.returncode

    def installed_release():
        return (target / "AutoCAD.Version").read_bytes() if (target / "AutoCAD.Version").exists() else b""

    def installed_password():
        return (target / "Tessarin.pwd").read_bytes() if (target / "Tessarin.pwd").exists() else b""

    status = install("/RELEASE=24", "/PASSWORDHASH=DRAWINGS")
    check(status == 2 and not target.exists(), "a password hash that is not one: exit code 2, nothing installed",
          f"exit {status}")
    # A bundle folder some user made in ProgramData before the installation, with a routine of theirs.
    (bundle / "Contents").mkdir(parents=True, exist_ok=True)
    (bundle / "Contents" / "tessarin.lsp").write_text('(alert "not ours")')
    (bundle / "planted.lsp").write_text('(alert "not ours")')
    status = install("/RELEASE=24", "/PASSWORDHASH=" + password_hash)
    check(status == 0 and (target / "tessarin.exe").exists(), "the installer installs silently")
    check(not (bundle / "planted.lsp").exists() and b"not ours" not in (bundle / "Contents" / "tessarin.lsp").read_bytes(),
          "a bundle folder found there before is made anew: nothing planted in it stays",
          str(sorted(p.name for p in bundle.rglob("*"))))
    check(installed_release() == b"24\r\n", "the release chosen is in AutoCAD.Version", repr(installed_release()))
    check(installed_password() == password_hash.encode() + b"\r\n", "the initial password's hash is in Tessarin.pwd",
          f"{installed_password()!r} for {password_hash!r}")
    start_menu = Path(run(["winepath", "-u", "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs"])
                      .stdout.decode().strip())
    check((start_menu / "Tessarin" / "Tessarin.lnk").exists(), "the Start menu has Tessarin")
    check((target / "tessarin.lsp").exists(), "the routine for AutoCAD lies beside the program")
    package = (bundle / "PackageContents.xml").read_text(encoding="utf-8") if bundle.exists() else ""
    check((bundle / "Contents" / "tessarin.lsp").read_bytes() == (target / "tessarin.lsp").read_bytes()
          and 'ModuleName="./Contents/tessarin.lsp"' in package and 'PerDocument="True"' in package,
          "the autoloader bundle lies in AutoCAD's per-machine plug-in folder")
    check(not (target / "Tessarin.bundle").exists(), "and not in the program's folder")
    utf16 = lambda text: text.encode("utf-16-le")
    for program in ("tessarin.exe", "tessarin-cli.exe", "tessarin-cli-full.exe"):
        binary = (target / program).read_bytes()
        check(utf16("FileVersion") in binary and utf16("2.0.0") in binary and utf16("Tessarin") in binary,
              f"{program} carries its version information")
    check(utf16("2.0.0") in Path(installer).read_bytes(), "and so does the installer")

    host = TestHost(testhost, work / "host3.log")
    drawing = sorted(library.glob("*.dwg"))[0]
    cli = wine(target / "tessarin-cli.exe", "info")
    check(cli.returncode == 0 and cli.stdout.decode(errors="replace").strip() == "the insertion routine answered",
          "tessarin-cli.exe info reaches the host over COM and the routine answers",
          f"exit {cli.returncode}: {cli.stdout!r} {cli.stderr!r}")
    cli = wine(target / "tessarin-cli.exe", "insert", windows_path(drawing))
    check(cli.returncode == 0 and any(line.startswith(f"inserted: {windows_path(drawing)} as block ")
                                      for line in host.lines()),
          "tessarin-cli.exe insert hands the drawing to the host over COM, and the routine inserts it",
          f"exit {cli.returncode}: {cli.stderr!r}")

    installed = wine(target / "tessarin.exe", windows_path(library), wait=False)
    window = find_window("^Tessarin 2.0 - ", timeout=60)
    check(window is not None, "the installed program starts")
    before = (target / "tessarin.exe").stat().st_mtime_ns
    status = install("/WAIT=2", settle=False)
    check(status == 3 and (target / "tessarin.exe").stat().st_mtime_ns == before,
          "an upgrade while Tessarin runs waits, then ends with exit code 3 and the installation untouched",
          f"exit {status}")
    if window:
        keys_to(window, "alt+F4")
    wait_for(lambda: installed.poll() is not None, 30)
    installed.kill()
    host.stop()

    status = install("/RELEASE=25")
    check(status == 0 and installed_release() == b"25\r\n"
          and installed_password() == password_hash.encode() + b"\r\n",
          "an upgrade with a new release takes it and keeps the password",
          f"exit {status}, {installed_release()!r}, {installed_password()!r}")
    policy = ["wine", "reg", "query", "HKLM\\Software\\Policies\\Tessarin", "/v", "BlockCommands"]
    status = install("/NOBLOCKCOMMANDS")
    query = run(policy)
    check(status == 0 and query.returncode == 0 and b"0x0" in query.stdout,
          "/NOBLOCKCOMMANDS turns block commands off: the machine policy BlockCommands is 0",
          f"exit {status}: {query.stdout!r}")
    status = install()
    check(status == 0 and installed_release() == b"25\r\n"
          and installed_password() == password_hash.encode() + b"\r\n"
          and (bundle / "PackageContents.xml").exists(),
          "an upgrade told nothing keeps the release and the password",
          f"exit {status}, {installed_release()!r}, {installed_password()!r}")
    check(run(policy).returncode == 0, "and leaves the block commands' policy as it found it")

    uninstall = wine(target / "Uninstall.exe", "/S", timeout=300)
    run(["wineserver", "-w"], timeout=120)
    check(wait_for(lambda: not target.exists(), 60), "the uninstaller leaves no trace of the program",
          str(sorted(p.name for p in target.rglob("*"))) if target.exists() else "")
    check(not (start_menu / "Tessarin").exists(), "nor of its Start-menu entry")
    check(not bundle.exists() and not bundle.parent.exists(), "nor of the autoloader bundle")
    query = run(["wine", "reg", "query", "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tessarin"])
    check(query.returncode != 0 and uninstall.returncode == 0, "nor of its registration")
    check(run(policy).returncode != 0, "nor of the block commands' policy")


def msi_installation(msi, library, work, password_hash):
    """The Windows Installer package as a deployment tool runs it: silently, with a property; a newer
    package over an older one keeps what the installation holds; an older one refuses to replace a
    newer; the uninstall removes what the package laid down and nothing of the drafters'."""
    target = Path(run(["winepath", "-u", "C:\\Program Files\\Tessarin"]).stdout.decode().strip())
    bundle = Path(run(["winepath", "-u", "C:\\ProgramData\\Autodesk\\ApplicationPlugins\\Tessarin.bundle"])
                  .stdout.decode().strip())
    # The package before this one: the same files under an older version, as the last release was.
    older = work / "Tessarin-1.9.0-x64.msi"
    made = run(["wixl", "-a", "x64", "-D", "Version=1.9.0", "-D", "Deploy=deploy", "-o", str(older),
                str(Path(__file__).resolve().parents[2] / "packaging/windows/tessarin.wxs"),
                "program-files.wxs", "bundle-files.wxs"], cwd=msi.parent)
    if not check(made.returncode == 0 and older.exists(), "the older package is made", made.stderr.decode()[-300:]):
        return

    def msiexec(*arguments):
        result = wine("msiexec", *arguments, "/qn", timeout=300)
        run(["wineserver", "-w"], timeout=120)
        return result.returncode

    def installed(name):
        query = run(["wine", "reg", "query", "HKLM\\Software\\Tessarin", "/v", name])
        words = query.stdout.decode(errors="replace").split()
        return words[-1] if query.returncode == 0 and words and words[-1] != "REG_SZ" else ""

    def release():
        return installed("HostVersion")

    def installed_versions():
        query = run(["wine", "reg", "query", "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
                     "/s", "/v", "DisplayVersion"])
        text = query.stdout.decode(errors="replace").replace("\r", "")
        blocks = text.split("\n\n")
        return sorted(line.split()[-1] for block in blocks if "Tessarin" in block or "{" in block
                      for line in block.splitlines() if "DisplayVersion" in line)

    cache = work / "drafter-cache"
    cache.mkdir(exist_ok=True)
    (cache / "descriptions.sqlite").write_bytes(b"a drafter's own")
    # A bundle folder some user made in ProgramData before the installation, with a routine of theirs.
    (bundle / "Contents").mkdir(parents=True, exist_ok=True)
    (bundle / "Contents" / "tessarin.lsp").write_text('(alert "not ours")')
    (bundle / "planted.lsp").write_text('(alert "not ours")')
    status = msiexec("/i", windows_path(older), "HOSTVERSION=25", "INITIALPASSWORD=" + password_hash)
    check(status == 0 and (target / "tessarin.exe").exists() and (bundle / "PackageContents.xml").exists(),
          "msiexec /i /qn installs the package: the program and the autoloader bundle", f"exit {status}")
    check(not (bundle / "planted.lsp").exists()
          and (bundle / "Contents" / "tessarin.lsp").read_bytes() == (target / "tessarin.lsp").read_bytes(),
          "a bundle folder found there before is made anew: nothing planted in it stays",
          str(sorted(p.name for p in bundle.rglob("*"))))
    check(release() == "25", "HOSTVERSION=25 is the installation's release", release())
    check(installed("InitialPassword") == password_hash, "INITIALPASSWORD is the installation's initial password",
          installed("InitialPassword"))
    info = wine(target / "tessarin-cli.exe", "info")
    check(b"AutoCAD.Application.25 is not running" in info.stderr,
          "the installed program connects to that release", info.stderr.decode(errors="replace")[-200:])
    (target / "Tessarin.pwd").write_bytes(b"$argon2id$kept\r\n")  # as the program writes it

    status = msiexec("/i", windows_path(msi))
    check(status == 0 and release() == "25" and installed("InitialPassword") == password_hash
          and (target / "Tessarin.pwd").read_bytes() == b"$argon2id$kept\r\n",
          "a newer package upgrades in place and keeps the release, the initial password and the password file",
          f"exit {status}, {release()!r}")
    check(installed_versions() == ["2.0.0"], "one Tessarin is installed, the newer", str(installed_versions()))
    status = msiexec("/i", windows_path(older))
    check(status != 0 and installed_versions() == ["2.0.0"], "an older package does not replace a newer",
          f"exit {status}, {installed_versions()}")

    status = msiexec("/x", windows_path(msi))
    left = sorted(p.name for p in target.rglob("*")) if target.exists() else []
    check(status == 0 and not (target / "tessarin.exe").exists() and left in ([], ["Tessarin.pwd"]),
          "msiexec /x removes what the package laid down", f"exit {status}, left {left}")
    check(not bundle.exists(), "and the autoloader bundle")
    check(release() == "" and installed("InitialPassword") == "" and installed_versions() == [],
          "and the installation's registry values")
    check(all(p.exists() for p in library.glob("*.dwg")) and (cache / "descriptions.sqlite").exists(),
          "and nothing of the drafters': libraries and caches stay")


def keys_to(window, *names):
    run(["xdotool", "windowactivate", "--sync", window], timeout=10)
    keys(*names)


if __name__ == "__main__":
    try:
        main()
    except Exception as error:  # a broken run is a failure, reported with the counts
        traceback.print_exc()
        check(False, f"the run ended early: {error!r}")
    print(f"{PASSED} passed, {FAILED} failed", flush=True)
    sys.exit(0 if FAILED == 0 else 1)
