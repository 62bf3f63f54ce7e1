#!/usr/bin/env python3
"""The HTML page of the bundled example in headless Chromium (Selenium).

Converts examples/drawing.dxf with orvin, writes the page with orvin-view
(--bbox -1,-1,13,10 --size 700x550: 50 pixels per DXF unit, the point (x, y)
on the pixel ((x + 1) * 50, (10 - y) * 50)), loads it, and checks: no console
error; layer 1's filled square shows, and its check box hides it; the keys,
the wheel and a drag change the view.

Usage: html_test.py ORVIN ORVIN_VIEW SOURCE_DIR. Exits 77 (skipped) when
Selenium or chromedriver is missing.
"""

import os
import struct
import subprocess
import sys
import tempfile
import zlib

SKIP = 77


def decode_png(data):
    """(width, height, rows of (r, g, b)) of an 8-bit RGB or RGBA PNG."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    pos, chunks, header = 8, [], None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks.append(body)
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    assert depth == 8 and colour in (2, 6) and interlace == 0, header
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(b"".join(chunks))
    stride = width * channels
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                pred = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[i] = (line[i] + pred) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def px(x, y):
    return int((x + 1) * 50), int((10 - y) * 50)


def ink(rows, x, y, reach=1):
    cx, cy = px(x, y)
    return sum(1 for j in range(cy - reach, cy + reach + 1) for i in range(cx - reach, cx + reach + 1)
               if min(rows[j][i]) < 230)


def main():
    orvin, view, source = sys.argv[1:4]
    try:
        from selenium import webdriver
        from selenium.webdriver.common.action_chains import ActionChains
        from selenium.webdriver.common.actions.wheel_input import ScrollOrigin
        from selenium.webdriver.common.by import By
        from selenium.webdriver.chrome.service import Service
    except ImportError:
        print("skipped: no selenium for this python (Debian package python3-selenium)")
        return SKIP
    if not os.path.exists("/usr/bin/chromedriver"):
        print("skipped: no /usr/bin/chromedriver (Debian package chromium-driver)")
        return SKIP

    work = tempfile.mkdtemp(prefix="orvin-view-html-")
    subprocess.run([orvin, "-r", os.path.join(source, "examples/drawing.rsp"), "-o", "drawing.orv",
                    os.path.join(source, "examples/drawing.dxf")], cwd=work, check=True,
                   stderr=subprocess.DEVNULL)
    page = os.path.join(work, "drawing.html")
    subprocess.run([view, os.path.join(work, "drawing.orv"), "--bbox", "-1,-1,13,10", "--size",
                    "700x550", "-o", page], check=True)
    with open(page, encoding="utf-8") as f:
        text = f.read()
    assert "http://" not in text.replace('xmlns="http://www.w3.org/2000/svg"', ""), "no network"

    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for argument in ("--headless", "--disable-gpu", "--hide-scrollbars", "--window-size=1100,700",
                     "--force-device-scale-factor=1"):
        options.add_argument(argument)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    failures = []

    def check(condition, what):
        if not condition:
            failures.append(what)

    def shot():
        return decode_png(driver.get_screenshot_as_png())[2]

    def stroke_width(kind):
        return float(driver.execute_script(
            f"return document.querySelector('#drawing path.{kind}').getAttribute('stroke-width')"))

    def view_box():
        box = driver.execute_script("return document.getElementById('drawing').getAttribute('viewBox')")
        return [float(v) for v in box.split()]

    try:
        driver.get("file://" + page)
        errors = [entry for entry in driver.get_log("browser") if entry["level"] == "SEVERE"]
        check(not errors, f"console errors: {errors}")

        rows = shot()
        # SOLID.002 fills the unit square at (6, 6) on layer 1; the circle of
        # layer 1 passes through (3, 4); the wall line of layer 10 y = 0.
        check(ink(rows, 6.5, 6.5) == 9, "layer 1's square is filled")
        check(ink(rows, 3, 4) > 0, "layer 1's circle shows")
        check(ink(rows, 6, 0) > 0, "layer 10's line shows")
        driver.find_element(By.ID, "show-1").click()
        rows = shot()
        check(ink(rows, 6.5, 6.5) == 0, "hidden layer 1: its square turns to background")
        check(ink(rows, 3, 4) == 0, "hidden layer 1: its circle turns to background")
        check(ink(rows, 6, 0) > 0, "layer 10 stays")
        driver.find_element(By.ID, "show-1").click()
        check(ink(shot(), 6.5, 6.5) == 9, "shown again")

        home = view_box()
        # 50 pixels a unit: a thin line is 0.02 units wide, a wide band keeps
        # its own width (0.05 and 0.1 in the example).
        check(abs(stroke_width("line") - 0.02) < 1e-9, f"a line is a pixel wide: {stroke_width('line')}")
        body = driver.find_element(By.TAG_NAME, "body")
        body.send_keys("+")
        zoomed = view_box()
        check(abs(zoomed[2] - home[2] / 1.25) < 1e-6, f"+ zooms in: {home} -> {zoomed}")
        check(abs(stroke_width("line") - 0.016) < 1e-9,
              f"zoomed in, a line stays a pixel wide: {stroke_width('line')}")
        check(abs(stroke_width("wide") - 0.05) < 1e-9, "a band keeps its width in drawing units")
        # Zoomed by 1.25 about the middle (6, 4.5): the top of the circle
        # round (3, 3) leaves the pixel of (3, 4) for that of (2.25, 3.875).
        rows = shot()
        check(ink(rows, 3, 4) == 0, "zoomed in, the circle leaves its pixels")
        check(ink(rows, 2.25, 3.875) > 0, "zoomed in, the circle's top where (2.25, 3.875) was")
        body.send_keys("0")
        check(view_box() == home, "0 shows the whole drawing again")
        body.send_keys("\ue014")  # arrow right
        panned = view_box()
        check(panned[0] > home[0] and panned[2] == home[2], f"arrow key pans: {panned}")
        body.send_keys("0")
        area = driver.find_element(By.ID, "drawing")
        ActionChains(driver).move_to_element(area).click_and_hold().move_by_offset(50, 0) \
            .release().perform()
        dragged = view_box()
        check(abs(dragged[0] - (home[0] - 1.0)) < 1e-6, f"a 50-pixel drag pans by a unit: {dragged}")
        body.send_keys("0")
        ActionChains(driver).scroll_from_origin(ScrollOrigin.from_element(area), 0, 100).perform()
        check(view_box()[2] > home[2], "the wheel zooms out")
        errors = [entry for entry in driver.get_log("browser") if entry["level"] == "SEVERE"]
        check(not errors, f"console errors: {errors}")
    finally:
        driver.quit()
    for failure in failures:
        print("FAILED:", failure)
    if not failures:
        print("html page: all checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
