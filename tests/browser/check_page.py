#!/usr/bin/env python3
"""The web page of --html, checked in a real browser: headless Chromium loads each page offline, and the
DOM it built is held to the data (the rows, the totals, the bars' lengths against the costs, no script
element, a hostile name shown as text); a screenshot of each must be of the size asked for and not blank.

    check_page.py FONCAL EXAMPLES

Exits 77 (skipped) where no headless Chromium is installed; CI installs Debian's chromium-headless-shell."""
import csv
import html.parser
import io
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

WIDTH, HEIGHT = 1000, 1400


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


def check_screenshot(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    width, height = struct.unpack(">II", data[16:24])
    assert (width, height) == (WIDTH, HEIGHT), f"the screenshot is {width}x{height}"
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
    if hostile:
        assert hostile in [r[0] for r in rows], f"{name}: the hostile name is not shown as text: {rows}"
    shot = os.path.join(work, name + ".png")
    chromium(program, f"--window-size={WIDTH},{HEIGHT}", "--hide-scrollbars", "--screenshot=" + shot,
             "file://" + page)
    check_screenshot(shot)
    print(f"{name}: {len(rows)} rows, {len(bars)} bars, screenshot {WIDTH}x{HEIGHT} not blank")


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
    return 0


if __name__ == "__main__":
    sys.exit(main())
