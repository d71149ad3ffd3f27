#!/usr/bin/env bash
# The screenshots of the web page that the README shows: builds the release program, writes the page of
# examples/QMODEM.LOG with --html --monthly, and has headless Chromium take its picture into
# examples/REPORT.png; then the browser test draws the page of a log of 40 boards and 30 months at 1000 and
# 400 px, light and dark, checks its layout, and keeps the four pictures in examples/screenshots/.
#
#   tools/screenshot.sh
set -euo pipefail
cd "$(dirname "$0")/.."
browser=$(command -v chromium-headless-shell || command -v chromium || true)
if [ -z "$browser" ]; then
  echo "no headless Chromium: apt-get install chromium-headless-shell" >&2
  exit 1
fi
cmake --workflow --preset release > /dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd examples && ../build/release/foncal /C0.12,3 --html --monthly) > "$work/report.html"
"$browser" --headless --no-sandbox --disable-gpu --hide-scrollbars --user-data-dir="$work/profile" \
  --window-size=900,1800 --screenshot="$work/report.png" "file://$work/report.html" > /dev/null 2>&1
cp "$work/report.png" examples/REPORT.png
echo "examples/REPORT.png"
mkdir -p examples/screenshots
python3 tests/browser/check_page.py build/release/foncal examples examples/screenshots > /dev/null
ls examples/screenshots/page-*.png
