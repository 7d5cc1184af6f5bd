#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Opens a web catalog of the real drawings in headless Chromium and checks what a reader sees.

Writes the catalog with tessarin-cli into a copy of the drawings, some of which carry descriptions
that try to break out of their text area, then loads the page inside a small harness page that
reports, for every picture, whether it loaded, and for every text area, the text it shows. Passes
when every bitmap that was written loads, every description shows exactly as stored, and nothing
from a description ran. Leaves a screenshot of the page for people to look at.

Usage: browser_check.py TESSARIN_CLI TESTDATA_DWG_FOLDER SCREENSHOT_PATH
Exit status 0 passed, 1 failed, 77 skipped (no Chromium or no drawings).
"""

import html
import json
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

SKIP = 77

# Descriptions as a shared folder may hold them, keyed by drawing. Windows-1252 text in the side file.
DESCRIPTIONS = {
    "r14_bmp8_example": "</textarea><script>window.top.tampered = 1; document.title = 'owned'</script>",
    "r2000_bmp8_entities2d": '<img src=x onerror="window.top.tampered = 1">',
    "r2004_bmp8_hatch": "Hatch & pattern \"ANSI31\" at 45\u00b0, \u00d8 50",
    "r2010_bmp8_p288": "&lt;not a tag&gt; & <b>bold?</b>",
}

HARNESS = """<html><body>
<iframe id="catalog" src="idrop.htm" width="1200" height="900"></iframe>
<pre id="report">pending</pre>
<script>
window.tampered = 0;
document.getElementById("catalog").onload = function () {
  var page = document.getElementById("catalog").contentDocument;
  var report = { images: {}, boxes: {}, texts: [], scripts: page.scripts.length,
                 cells: page.querySelectorAll("td[align=center]").length,
                 placeholders: page.querySelectorAll("td[align=center] td").length };
  for (var i = 0; i < page.images.length; ++i) {
    var image = page.images[i];
    report.images[image.getAttribute("src")] = image.complete && image.naturalWidth > 0;
    report.boxes[image.getAttribute("src")] = [image.width, image.height];
  }
  var areas = page.querySelectorAll("textarea");
  for (var j = 0; j < areas.length; ++j)
    report.texts.push(areas[j].value);
  report.links = [];
  var anchors = page.querySelectorAll("a");
  for (var k = 0; k < anchors.length; ++k)
    report.links.push([anchors[k].protocol, decodeURIComponent(anchors[k].pathname)]);
  report.tampered = window.tampered || page.defaultView.tampered || 0;
  report.title = page.title;
  document.getElementById("report").textContent = JSON.stringify(report);
};
</script>
</body></html>
"""


def chromium_command():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    return None


def run_browser(browser, profile, arguments):
    command = [browser, "--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
               "--user-data-dir=" + str(profile)] + arguments
    return subprocess.run(command, capture_output=True, text=True, timeout=120)


def load_in_harness(browser, profile, folder):
    """The harness's report on the catalog page in `folder`, or None."""
    (folder / "check.html").write_text(HARNESS)
    dumped = run_browser(browser, profile, ["--allow-file-access-from-files", "--virtual-time-budget=10000",
                                            "--dump-dom", (folder / "check.html").as_uri()])
    found = re.search(r'<pre id="report">(.*?)</pre>', dumped.stdout, re.S)
    if not found or found.group(1) == "pending":
        print(dumped.stdout[-2000:], dumped.stderr[-2000:])
        return None
    return json.loads(html.unescape(found.group(1)))


# Drawing names that would start a scheme or bend a link, and a folder whose path closes the title.
HOSTILE_NAMES = ["javascript:window.top.tampered=1;x.dwg", "data:text,x.dwg", "back\\slash.dwg",
                 "tab\there.dwg", "ok.dwg"]
HOSTILE_FOLDER = ("<", "title><img src=x onerror=window.top.tampered=1>")


def hostile_library(cli, browser, drawings, temporary):
    """A catalog with the default title of a folder whose path is markup, and drawings named like
    addresses: nothing runs, the title shows the path, and every link stays a file beside the page."""
    failures = []
    folder = pathlib.Path(temporary).joinpath("hostile", *HOSTILE_FOLDER)
    folder.mkdir(parents=True)
    sample = sorted(drawings.glob("*bmp8*.dwg"))[0]
    for name in HOSTILE_NAMES:
        shutil.copy(sample, folder / name)
    written = subprocess.run([str(cli), "catalog", str(folder)], capture_output=True, text=True, timeout=120)
    if written.returncode != 0:
        return [f"tessarin-cli catalog of the hostile folder ended with {written.returncode}: {written.stderr}"]
    report = load_in_harness(browser, pathlib.Path(temporary) / "profile-hostile", folder)
    if report is None:
        return ["the harness page reported nothing for the hostile folder"]
    if report["tampered"] or report["scripts"] != 0:
        failures.append("the hostile folder's page ran script")
    if report["title"] != str(folder):
        failures.append(f"the default title shows {report['title']!r}, not the folder {str(folder)!r}")
    schemes = {protocol for protocol, _ in report["links"]}
    if schemes != {"file:", "http:"} and schemes != {"file:", "https:"}:
        failures.append(f"links of the hostile folder use {sorted(schemes)}")
    targets = sorted(path for protocol, path in report["links"] if protocol == "file:")
    expected = sorted(str(folder / name.lower()) for name in HOSTILE_NAMES for _ in range(2))
    if targets != expected:
        failures.append(f"links lead to {targets!r}, expected {expected!r}")
    return failures


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    cli, drawings, screenshot = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
    browser = chromium_command()
    if browser is None:
        print("SKIP: Chromium is not installed (scripts/install-deps installs it)")
        return SKIP
    if not drawings.is_dir():
        print(f"SKIP: {drawings} does not exist")
        return SKIP
    if not any(drawings.glob("*.dwg")):
        print(f"FAIL: {drawings} is there but holds no drawings: a catalog of nothing proves nothing")
        return 1

    failures = []
    with tempfile.TemporaryDirectory() as temporary:
        library = pathlib.Path(temporary) / "library"
        library.mkdir()
        for drawing in drawings.glob("*.dwg"):
            shutil.copy(drawing, library / drawing.name)
        for name, description in DESCRIPTIONS.items():
            side_file = b"[Block Settings]\r\nDescription=" + description.encode("cp1252") + b"\r\n"
            (library / (name + ".DWI")).write_bytes(side_file)

        written = subprocess.run([str(cli), "catalog", str(library), "--title", "Real drawings"],
                                 capture_output=True, text=True, timeout=120)
        if written.returncode != 0:
            print(written.stderr)
            print("FAIL: tessarin-cli catalog ended with", written.returncode)
            return 1

        profile = pathlib.Path(temporary) / "profile"
        report = load_in_harness(browser, profile, library)
        if report is None:
            print("FAIL: the harness page reported nothing")
            return 1

        drawing_names = sorted(path.stem for path in library.glob("*.dwg"))
        if report["cells"] - report["placeholders"] != len(drawing_names):
            failures.append(f"{report['cells'] - report['placeholders']} cells for {len(drawing_names)} drawings")
        bitmaps = {path.name for path in library.glob("*.bmp")}
        for source, loaded in sorted(report["images"].items()):
            if source in bitmaps and not loaded:
                failures.append(f"{source} exists but does not load")
            if source not in bitmaps:
                failures.append(f"the page asks for {source}, which was never written")
        missing = bitmaps - set(report["images"])
        if missing:
            failures.append(f"bitmaps the page does not show: {sorted(missing)}")
        # Previews come in their own sizes (up to 672 x 448): each is shown in the same box.
        boxes = {tuple(box) for box in report["boxes"].values()}
        if boxes != {(180, 107)}:
            failures.append(f"pictures in boxes of {sorted(boxes)}, not all 180 x 107")
        # A drawing without a preview gets the plain box that says so.
        if report["placeholders"] != len(drawing_names) - len(bitmaps):
            failures.append(f"{report['placeholders']} placeholders for {len(drawing_names) - len(bitmaps)} "
                            "drawings without a picture")
        expected_texts = [DESCRIPTIONS.get(name, "") for name in drawing_names]
        if report["texts"] != expected_texts:
            failures.append(f"text areas show {report['texts']!r}, expected {expected_texts!r}")
        if report["scripts"] != 0:
            failures.append(f"{report['scripts']} script elements in the page")
        if report["tampered"]:
            failures.append("a description ran script")
        if report["title"] != "Real drawings":
            failures.append(f"page title is {report['title']!r}")

        screenshot.parent.mkdir(parents=True, exist_ok=True)
        shot = run_browser(browser, profile, ["--window-size=1280,1400", "--screenshot=" + str(screenshot),
                                              (library / "idrop.htm").as_uri()])
        if not screenshot.is_file():
            failures.append("no screenshot: " + shot.stderr[-500:])

        failures += hostile_library(cli, browser, drawings, temporary)

        loaded = sum(1 for source, ok in report["images"].items() if ok)
        print(f"{report['cells']} cells, {loaded} of {len(bitmaps)} bitmaps loaded, "
              f"{len(DESCRIPTIONS)} hostile or marked-up descriptions shown as text; screenshot {screenshot}")

    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
