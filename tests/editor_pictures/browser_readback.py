#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""reelcraft --export read back by a real headless browser (Debian's chromium
through chromedriver and selenium): every frame of the GIF, as the browser
composes it (frames after the first hold only what changed), shows the
animation's screen dot for dot.

Usage: browser_readback.py REELCRAFT
Exits 77 (skipped) only when chromium, chromedriver or selenium is missing."""
import base64
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile

SKIP = 77
WAIT = 60

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError:
    print("SKIPPED: python3-selenium is not installed")
    sys.exit(SKIP)

CHROMIUM = shutil.which("chromium") or shutil.which("chromium-browser")
DRIVER = shutil.which("chromedriver")
if not CHROMIUM or not DRIVER:
    print("SKIPPED: chromium or chromedriver is not installed")
    sys.exit(SKIP)

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCALE = 3

# Each frame decoded by the browser's own GIF decoder (ImageDecoder), drawn on
# a canvas and read at each dot's centre; the frames that differ are listed.
PAGE = """<!doctype html><meta charset="utf-8"><title>reading</title><body><script>
const want = %(screens)s, scale = %(scale)d;
(async () => {
  try {
    const bytes = Uint8Array.from(atob("%(gif)s"), c => c.charCodeAt(0));
    const decoder = new ImageDecoder({data: bytes, type: "image/gif"});
    await decoder.tracks.ready;
    const count = decoder.tracks.selectedTrack.frameCount;
    const canvas = document.createElement("canvas");
    canvas.width = 48 * scale; canvas.height = 32 * scale;
    const g = canvas.getContext("2d", {willReadFrequently: true});
    const bad = [];
    for (let i = 0; i < count; ++i) {
      const frame = (await decoder.decode({frameIndex: i})).image;
      g.clearRect(0, 0, canvas.width, canvas.height);
      g.drawImage(frame, 0, 0);
      frame.close();
      const px = g.getImageData(0, 0, canvas.width, canvas.height).data;
      for (let c = 0; c < 48; ++c) {
        let word = 0;
        for (let r = 0; r < 32; ++r) {
          const at = ((r * scale + (scale >> 1)) * canvas.width + c * scale + (scale >> 1)) * 4;
          if (px[at] + px[at + 1] + px[at + 2] > 0) word |= 1 << (31 - r);
        }
        if ((word >>> 0) !== want[i][c]) { bad.push(i); break; }
      }
    }
    document.title = JSON.stringify({frames: count, bad: bad});
  } catch (e) {
    document.title = JSON.stringify({error: String(e)});
  }
})();
</script>"""


def read_ani(path):
    data = open(path, "rb").read()
    return [list(struct.unpack_from("<48I", data, i)) for i in range(0, len(data), 192)]


def main():
    reelcraft = sys.argv[1]
    work = tempfile.mkdtemp(prefix="glint-gif-")
    driver = None
    try:
        ani = os.path.join(SOURCE, "demo", "animate1.ani")
        gif = os.path.join(work, "demo.gif")
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        subprocess.run([reelcraft, "--export", gif, ani, "--scale", str(SCALE)], check=True,
                       env=env, timeout=60)
        screens = read_ani(ani)
        page = os.path.join(work, "read.html")
        with open(page, "w") as f:
            f.write(PAGE % {"screens": json.dumps(screens), "scale": SCALE,
                            "gif": base64.b64encode(open(gif, "rb").read()).decode()})

        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for argument in ("--headless=new", "--no-sandbox", "--disable-gpu",
                         "--disable-dev-shm-usage", "--allow-file-access-from-files",
                         "--user-data-dir=" + os.path.join(work, "chromium")):
            options.add_argument(argument)
        driver = webdriver.Chrome(service=Service(DRIVER), options=options)
        driver.get("file://" + page)
        WebDriverWait(driver, WAIT).until(lambda d: d.title != "reading")
        result = json.loads(driver.title)
        if "error" in result:
            print("FAIL: the browser could not read the GIF:", result["error"])
            return 1
        failures = []
        if result["frames"] != len(screens):
            failures.append(f"{result['frames']} frames, the animation has {len(screens)}")
        if result["bad"]:
            failures.append(f"frames that differ: {result['bad'][:20]}")
        for f in failures:
            print("FAIL:", f)
        print(f"{len(failures)} failures over {result['frames']} frames")
        return 1 if failures else 0
    finally:
        if driver:
            driver.quit()
        shutil.rmtree(work, ignore_errors=True)


sys.exit(main())
