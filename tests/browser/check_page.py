#!/usr/bin/env python3
"""The web page of --html, checked in a real browser: headless Chromium loads each page offline, and the
DOM it built is held to the data (the rows, the totals, the bars' lengths against the costs, no script
element, a hostile name shown as text); a screenshot of each must be of the size asked for and not blank.

    check_page.py FONCAL EXAMPLES [SCREENSHOTS]

A log of 40 boards and 30 months (real_log.py) is drawn at a desktop's and a phone's width, light and dark,
and its layout checked by a script injected into the test's own copy of the page (layout_check.js); the
four screenshots go to SCREENSHOTS where it is given (tools/screenshot.sh).

Exits 77 (skipped) where no headless Chromium is installed; CI installs Debian's chromium-headless-shell."""
import csv
import html
import html.parser
import re
import io
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

import real_log

WIDTH, HEIGHT = 1000, 1400
HERE = os.path.dirname(os.path.abspath(__file__))
# The widths and colour schemes a real log's page is checked at: a desktop window and a phone, light and
# dark (Blink's preferred colour scheme: 1 light, 0 dark), with the page's background in each.
LAYOUTS = [(1000, "light"), (1000, "dark"), (400, "light"), (400, "dark")]
SCHEMES = {"light": ("1", "rgb(255, 255, 255)"), "dark": ("0", "rgb(20, 20, 20)")}


def browser():
    for name in ("chromium-headless-shell", "chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    return None


def chromium(program, *arguments):
    command = [program, "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
               "--disable-extensions", "--user-data-dir=" + tempfile.mkdtemp(), *arguments]
    result = subprocess.run(command, capture_output=True, timeout=120)
    if result.returncode != 0:
        sys.exit(f"chromium failed: {result.stderr.decode(errors='replace')[-2000:]}")
    return result.stdout.decode("utf-8")


class Dom(html.parser.HTMLParser):
    """What the checks need of the DOM: the table rows, the bars of each chart, the elements met."""

    def __init__(self):
        super().__init__()
        self.tags = []
        self.stack = []
        self.rows = {}  # table id -> list of rows, each a list of cell texts
        self.totals = {}
        self.bars = {}  # svg id -> list of (width, value)
        self.table = None
        self.section = None
        self.svg = None
        self.cell = None

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        self.tags.append(tag)
        if tag == "table":
            self.table = attrs.get("id")
            self.rows[self.table] = []
        elif tag in ("tbody", "tfoot"):
            self.section = tag
        elif tag == "tr" and self.table:
            self.current = []
        elif tag in ("td", "th") and self.table and self.section:
            self.cell = ""
        elif tag == "svg":
            self.svg = attrs.get("id")
            self.bars[self.svg] = []
        elif tag == "rect" and self.svg:
            self.bars[self.svg].append((float(attrs.get("width", "0")), float(attrs.get("data-value", "0"))))

    def handle_endtag(self, tag):
        if tag in ("td", "th") and self.cell is not None:
            self.current.append(self.cell)
            self.cell = None
        elif tag == "tr" and self.table and self.section:
            (self.rows if self.section == "tbody" else self.totals).setdefault(self.table, []).append(self.current)
        elif tag in ("tbody", "tfoot"):
            self.section = None
        elif tag == "table":
            self.table = None
        elif tag == "svg":
            self.svg = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data


def run(foncal, directory, *arguments):
    result = subprocess.run([foncal, *arguments], cwd=directory, capture_output=True, timeout=60)
    if result.returncode != 0:
        sys.exit(f"foncal {' '.join(arguments)} failed: {result.stderr.decode(errors='replace')}")
    return result.stdout


def check_screenshot(path, size=(WIDTH, HEIGHT)):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    width, height = struct.unpack(">II", data[16:24])
    assert (width, height) == size, f"the screenshot is {width}x{height}"
    chunks, at = [], 8
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        if kind == b"IDAT":
            chunks.append(data[at + 8:at + 8 + length])
        at += 12 + length
    pixels = zlib.decompress(b"".join(chunks))
    # A blank page compresses to rows of one value; a page of text, tables and bars to many.
    assert len(set(pixels)) > 32, "the screenshot is blank"
    assert sum(1 for b in pixels[::97] if b) > len(pixels[::97]) // 100, "the screenshot is nearly blank"


def check_page(program, foncal, directory, arguments, work, name, hostile=None):
    page = os.path.join(work, name + ".html")
    with open(page, "wb") as out:
        out.write(run(foncal, directory, *arguments, "--html"))
    dom = Dom()
    dom.feed(chromium(program, "--dump-dom", "file://" + page))
    assert "script" not in dom.tags, f"{name}: a script element"
    assert not any(tag in dom.tags for tag in ("img", "iframe", "object", "link")), f"{name}: outside content"
    plain = [a for a in arguments if a != "--monthly"]
    table = list(csv.reader(io.StringIO(run(foncal, directory, *plain, "--csv").decode("utf-8"))))[1:]
    rows = dom.rows["costs"]
    assert [r[0] for r in rows] == [r[0] for r in table], f"{name}: the rows {rows} against {table}"
    assert [r[1] for r in rows] == [r[1] for r in table], f"{name}: the costs"
    total = dom.totals["costs"][0]
    assert total[0] == f"Total: {len(table)} BBS", f"{name}: {total}"
    assert abs(float(total[1]) - sum(float(r[1]) for r in table)) < 0.005 * len(table) + 1e-9, f"{name}: total"
    bars = dom.bars["costs-chart"]
    longest = max(width for width, _ in bars)
    largest = max(value for _, value in bars)
    for width, value in bars:
        assert abs(width / longest - value / largest) < 0.01, f"{name}: a bar of {width} for {value}"
    assert len(bars) == min(len(table), 12), f"{name}: {len(bars)} bars"
    if "--monthly" in arguments:
        months = list(csv.reader(io.StringIO(run(foncal, directory, *arguments, "--csv").decode("utf-8"))))[1:]
        assert len(dom.rows["months"]) == len({m[0] for m in months}), f"{name}: the month rows"
        assert dom.totals["months"][0][1] == total[1], f"{name}: the months' total {dom.totals['months']}"
        assert len(dom.bars["months-chart"]) == len(dom.rows["months"]), f"{name}: the month columns"
    if any(a.startswith("--rates=") for a in arguments):
        # A bar for every plan and band that charged units, their costs adding up to what the plans charged.
        json_text = run(foncal, directory, *plain, "--json").decode("utf-8")
        bands = [band for line in json.loads(json_text)["bbs"] for band in line["bands"]]
        band_bars = dom.bars["bands-chart"]
        assert band_bars, f"{name}: no bar of the cost per band"
        assert abs(sum(v for _, v in band_bars) - sum(b["cost"] for b in bands)) < 0.005 * len(band_bars) + 1e-9, \
            f"{name}: the bands' bars {band_bars} against {bands}"
        assert any("(" in r[5] for r in rows), f"{name}: no plan in the tariff column: {rows}"
    if "/V" not in arguments:
        # Every speed seen, as the JSON lists them: 14400 too, which the report's histogram has as N/D.
        speeds = json.loads(run(foncal, directory, *plain, "--json").decode("utf-8"))["speeds"]
        speed_bars = dom.bars["speeds-chart"]
        assert [v for _, v in speed_bars] == [float(s["calls"]) for s in speeds], \
            f"{name}: the speed bars {speed_bars} against {speeds}"
    if hostile:
        assert hostile in [r[0] for r in rows], f"{name}: the hostile name is not shown as text: {rows}"
    shot = os.path.join(work, name + ".png")
    chromium(program, f"--window-size={WIDTH},{HEIGHT}", "--hide-scrollbars", "--screenshot=" + shot,
             "file://" + page)
    check_screenshot(shot)
    print(f"{name}: {len(rows)} rows, {len(bars)} bars, screenshot {WIDTH}x{HEIGHT} not blank")


def real_log_page(foncal, work):
    """The page of a log of 40 boards and 30 months, and the directory it was made in."""
    directory = os.path.join(work, "real")
    os.makedirs(directory, exist_ok=True)
    real_log.write(directory)
    page = os.path.join(work, "real.html")
    with open(page, "wb") as out:
        out.write(run(foncal, directory, "--html", "--monthly"))
    return page


def check_layout(program, foncal, work, shots=None):
    """The page of a real log drawn at every width and scheme: no two labels overlap, none is cut, no text
    under 11 px, a box wider than the screen says so, and the scheme's colours apply. Its screenshots go
    to `shots`, where given."""
    page = real_log_page(foncal, work)
    text = open(page, encoding="utf-8").read()
    assert "more boards" in text and ">Others<" in text and " others<" not in text, "the folded bar's name"
    assert "&#8230;" in text and "<title>MMMMMMMMMMMMMMMMMMMMMMMMMMMM</title>" in text, "a long name not cut whole"
    # The test's own copy runs the check: the page's policy, which forbids every script, left out.
    checked = os.path.join(work, "real-checked.html")
    script = open(os.path.join(HERE, "layout_check.js"), encoding="utf-8").read()
    with open(checked, "w", encoding="utf-8") as out:
        out.write(re.sub(r'<meta http-equiv="Content-Security-Policy"[^>]*>', "", text)
                  .replace("</body>", "<script>" + script + "</script></body>"))
    for width, scheme in LAYOUTS:
        setting, background = SCHEMES[scheme]
        arguments = [f"--window-size={width},{HEIGHT}", f"--blink-settings=preferredColorScheme={setting}"]
        dom = chromium(program, *arguments, "--dump-dom", "file://" + checked)
        found = re.search(r'<pre id="layout-check">(.*?)</pre>', dom, re.S)
        assert found, f"{width} {scheme}: the layout check did not run"
        result = json.loads(html.unescape(found.group(1)))
        assert not result["problems"], f"{width} px, {scheme}: {result['problems'][:10]}"
        assert result["texts"] > 1000, f"{width} px, {scheme}: only {result['texts']} texts"
        assert result["background"] == background, f"{width} px, {scheme}: the background {result['background']}"
        assert not result["overflow"], f"{width} px, {scheme}: the page is wider than the screen"
        shot = os.path.join(shots or work, f"page-{width}-{scheme}.png")
        chromium(program, *arguments, "--hide-scrollbars", "--screenshot=" + shot, "file://" + page)
        check_screenshot(shot, (width, HEIGHT))
        print(f"real log at {width} px, {scheme}: {result['texts']} texts, none overlaps, cut or under 11 px")


def main():
    foncal, examples = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    program = browser()
    if program is None:
        print("skipped: no headless Chromium (Debian: chromium-headless-shell)")
        return 77
    with tempfile.TemporaryDirectory() as work:
        check_page(program, foncal, examples, ["/C0.12,3", "--monthly"], work, "example")
        check_page(program, foncal, os.path.join(examples, "qmodem45"),
                   ["--auto"], work, "qmodem45")
        check_page(program, foncal, examples, ["--rates=rates/DE-LOCAL.RAT", "--monthly"], work, "rates")
        hostile = os.path.join(work, "hostile")
        os.mkdir(hostile)
        calls = ""
        for i, name in enumerate(["<script>alert(1)</script>", "&quot;", "<img src=x>"] +
                                 [f"BBS {n}" for n in range(14)]):
            calls += (f"10:15:02  14-03-95  Connected With  : {name}\r\n"
                      f"10:15:41  14-03-95  Online\r\n10:42:07  14-03-95  Elapsed Online 00:{10 + i}:26\r\n")
        with open(os.path.join(hostile, "QMODEM.LOG"), "w", newline="") as log:
            log.write(calls)
        check_page(program, foncal, hostile, ["/C0.12,3"], work, "hostile", "<script>alert(1)</script>")
        check_layout(program, foncal, work, sys.argv[3] if len(sys.argv) > 3 else None)
    return 0


if __name__ == "__main__":
    sys.exit(main())
