#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""reelcraft --export read back by PIL, frame for frame and dot for dot, and
--import of the exported GIF giving the same animation; failures answer with
exit 1 and one line. Run without a display: usage REELCRAFT."""
import os
import random
import struct
import subprocess
import sys
import tempfile

from PIL import Image

REELCRAFT = sys.argv[1]
BLUE, BLACK = (0, 0, 255), (0, 0, 0)
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
    return condition


def run(*args):
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    return subprocess.run([REELCRAFT, *args], capture_output=True, text=True, env=env, timeout=120)


def lit(screen, column, row):
    return (screen[column] >> (31 - row)) & 1


def write_ani(path, screens):
    with open(path, "wb") as f:
        for s in screens:
            f.write(struct.pack("<48I", *s))


rng = random.Random(5800)
screens = [[rng.getrandbits(32) & rng.getrandbits(32) for _ in range(48)] for _ in range(23)]

with tempfile.TemporaryDirectory() as tmp:
    ani = os.path.join(tmp, "in.ani")
    write_ani(ani, screens)

    # Round dots at scale 3: each dot's centre pixel lit, its corner dark.
    gif = os.path.join(tmp, "round.gif")
    r = run("--export", gif, ani, "--scale", "3")
    if check(r.returncode == 0, f"--export gif: {r.returncode} {r.stderr}"):
        im = Image.open(gif)
        check(im.n_frames == len(screens), f"frames {im.n_frames}")
        check(im.info.get("loop") == 0, f"loop {im.info.get('loop')}")
        check(im.size == (144, 96), f"size {im.size}")
        for i, screen in enumerate(screens):
            im.seek(i)
            check(im.info.get("duration") == 50, f"frame {i} duration {im.info.get('duration')}")
            rgb = im.convert("RGB")
            for c in range(48):
                for row in range(32):
                    want = BLUE if lit(screen, c, row) else BLACK
                    check(rgb.getpixel((c * 3 + 1, row * 3 + 1)) == want,
                          f"round frame {i} dot {c},{row}")
                    check(rgb.getpixel((c * 3, row * 3)) == BLACK, f"round frame {i} corner {c},{row}")

    # Square pixels at scale 1: the frame is the screen.
    gif1 = os.path.join(tmp, "square.gif")
    r = run("--export", gif1, ani, "--scale", "1")
    if check(r.returncode == 0, f"--export scale 1: {r.stderr}"):
        im = Image.open(gif1)
        for i, screen in enumerate(screens):
            im.seek(i)
            rgb = im.convert("RGB")
            bad = [(c, row) for c in range(48) for row in range(32)
                   if rgb.getpixel((c, row)) != (BLUE if lit(screen, c, row) else BLACK)]
            check(not bad, f"square frame {i}: {bad[:5]}")

        # The exported GIF imports back to the same animation.
        back = os.path.join(tmp, "back.ani")
        r = run("--import", gif1, back)
        if check(r.returncode == 0, f"--import: {r.stderr}"):
            check(open(back, "rb").read() == open(ani, "rb").read(), "import of the export differs")

    # A sprite sheet: ten screens a row, one dot of grey between them.
    png = os.path.join(tmp, "sheet.png")
    r = run("--export", png, ani, "--scale", "2")
    if check(r.returncode == 0, f"--export png: {r.stderr}"):
        sheet = Image.open(png).convert("RGB")
        check(sheet.size == (10 * 96 + 9 * 2, 3 * 64 + 2 * 2), f"sheet size {sheet.size}")
        for i, screen in enumerate(screens):
            left, top = (i % 10) * 98, (i // 10) * 66
            for c in range(48):
                for row in range(32):
                    want = BLUE if lit(screen, c, row) else BLACK
                    check(sheet.getpixel((left + c * 2, top + row * 2)) == want,
                          f"sheet screen {i} dot {c},{row}")

    # Failures: exit 1 and one line that names the file.
    truncated = os.path.join(tmp, "cut.gif")
    with open(gif, "rb") as f, open(truncated, "wb") as out:
        out.write(f.read()[:500])
    short_ani = os.path.join(tmp, "short.ani")
    with open(short_ani, "wb") as f:
        f.write(bytes(191))
    text = os.path.join(tmp, "notes.gif")
    with open(text, "w") as f:
        f.write("not a picture\n")
    many = os.path.join(tmp, "many.gif")
    frames = [Image.new("L", (4, 4), 255 * (i % 2)) for i in range(801)]
    frames[0].save(many, save_all=True, append_images=frames[1:], duration=20)
    check(Image.open(many).n_frames == 801, "the 801-frame GIF has fewer frames")
    for args, name in (
        (("--import", truncated, os.path.join(tmp, "x.ani")), truncated),
        (("--import", text, os.path.join(tmp, "x.ani")), text),
        (("--import", many, os.path.join(tmp, "x.ani")), many),
        (("--import", os.path.join(tmp, "missing.gif"), os.path.join(tmp, "x.ani")), "missing.gif"),
        (("--export", os.path.join(tmp, "o.gif"), short_ani), short_ani),
        (("--export", os.path.join(tmp, "no", "such", "o.gif"), ani), "o.gif"),
    ):
        r = run(*args)
        check(r.returncode == 1 and r.stderr.count("\n") == 1 and name in r.stderr,
              f"{args[0]} {os.path.basename(name)}: exit {r.returncode}, said {r.stderr!r}")
    check(not os.path.exists(os.path.join(tmp, "x.ani")), "a refused import wrote its output")

    # A command line that does not fit together is refused like any bad one.
    for args in (("--export", "o.gif", ani, "--scale", "0"), ("--export", "o.bmp", ani),
                 ("--import", gif, "a.ani", "--scale", "2"), ("--export", gif)):
        r = run(*args)
        check(r.returncode == 2 and r.stderr.count("\n") == 1, f"{args}: exit {r.returncode} {r.stderr!r}")

for f in failures[:40]:
    print("FAIL:", f)
print(f"{len(failures)} failures")
sys.exit(1 if failures else 0)
