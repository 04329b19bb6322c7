#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""reelcraft --export read back by PIL and ImageMagick, frame for frame and
dot for dot, in the colours, dot shapes and frame times asked for; --import
of the exported GIF giving the same animation, of shapes on transparency, of
mixed frame times, inverted and at a threshold; failures answer with exit 1
and one line. Run without a display: usage REELCRAFT [CONVERT]."""
import os
import random
import struct
import subprocess
import sys
import tempfile

from PIL import Image

REELCRAFT = sys.argv[1]
CONVERT = sys.argv[2] if len(sys.argv) > 2 else "convert"
BLUE, BLACK = (0, 0, 255), (0, 0, 0)
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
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


def read_ani(path):
    data = open(path, "rb").read()
    return [list(struct.unpack_from("<48I", data, i)) for i in range(0, len(data), 192)]


def dots_of(rgb, scale, unlit=BLACK):
    """The screen a frame shows, read at each dot's centre; None if a centre
    is neither lit nor the unlit colour."""
    screen = [0] * 48
    for c in range(48):
        for row in range(32):
            px = rgb.getpixel((c * scale + scale // 2, row * scale + scale // 2))
            if px != unlit:
                screen[c] |= 1 << (31 - row)
    return screen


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

    # The demo animation at the default scale, read back by PIL and by
    # ImageMagick (frames after the first hold only what changed).
    demo = os.path.join(SOURCE, "demo", "animate1.ani")
    demo_screens = read_ani(demo)
    demo_gif = os.path.join(tmp, "demo.gif")
    r = run("--export", demo_gif, demo)
    if check(r.returncode == 0, f"--export demo: {r.stderr}"):
        im = Image.open(demo_gif)
        check(im.n_frames == len(demo_screens), f"demo frames {im.n_frames}")
        for i, screen in enumerate(demo_screens):
            im.seek(i)
            check(dots_of(im.convert("RGB"), 6) == screen, f"PIL demo frame {i}")
        frames = os.path.join(tmp, "frame%03d.png")
        if check(subprocess.run([CONVERT, demo_gif, "-coalesce", frames]).returncode == 0,
                 "ImageMagick -coalesce"):
            for i, screen in enumerate(demo_screens):
                rgb = Image.open(frames % i).convert("RGB")
                check(dots_of(rgb, 6) == screen, f"ImageMagick demo frame {i}")

    # Frame time, colour and dot shape.
    styled = os.path.join(tmp, "styled.gif")
    r = run("--export", styled, ani, "--scale", "3", "--frame-ms", "120", "--colour", "#123456",
            "--dots", "square")
    if check(r.returncode == 0, f"--export styled: {r.stderr}"):
        im = Image.open(styled)
        for i, screen in enumerate(screens[:5]):
            im.seek(i)
            check(im.info.get("duration") == 120, f"styled duration {im.info.get('duration')}")
            rgb = im.convert("RGB")
            for c in range(48):
                for row in range(32):
                    want = (0x12, 0x34, 0x56) if lit(screen, c, row) else BLACK
                    # Square dots fill their corner too.
                    check(rgb.getpixel((c * 3, row * 3)) == want, f"styled frame {i} {c},{row}")
    # Black lit dots are seen against dark grey unlit ones (and ground), in both formats.
    for out in ("black.gif", "black.png"):
        path = os.path.join(tmp, out)
        r = run("--export", path, ani, "--scale", "4", "--colour", "black")
        if check(r.returncode == 0, f"--export {out}: {r.stderr}"):
            rgb = Image.open(path).convert("RGB")
            bad = []
            for c in range(48):
                for row in range(32):
                    px = rgb.getpixel((c * 4 + 2, row * 4 + 2))
                    unlit_visible = px != BLACK and max(px) <= 0x60 and px[0] == px[1] == px[2]
                    if (px == BLACK) != bool(lit(screens[0], c, row)) or (
                            px != BLACK and not unlit_visible):
                        bad.append((c, row, px))
            check(not bad, f"{out}: {bad[:5]}")

    # A sheet over 16384 pixels a side is refused with the largest scale that fits.
    long_ani = os.path.join(tmp, "long.ani")
    write_ani(long_ani, [screens[i % len(screens)] for i in range(800)])
    r = run("--export", os.path.join(tmp, "huge.png"), long_ani, "--scale", "32")
    check(r.returncode == 1 and r.stderr.count("\n") == 1 and " 6 " in r.stderr + " "
          and "16384" in r.stderr, f"huge sheet: {r.returncode} {r.stderr!r}")
    check(not os.path.exists(os.path.join(tmp, "huge.png")), "the refused sheet was written")
    r = run("--export", os.path.join(tmp, "fits.png"), long_ani, "--scale", "6")
    if check(r.returncode == 0, f"sheet at scale 6: {r.stderr}"):
        check(Image.open(os.path.join(tmp, "fits.png")).size == (2934, 15834), "scale 6 sheet size")

    # Shapes on transparency light up; 反転 and a threshold.
    shape = os.path.join(tmp, "shape.gif")
    subprocess.run([CONVERT, "-size", "96x64", "xc:none", "-fill", "white", "-draw",
                    "rectangle 10,10 49,49", shape], check=True)
    rect = [0] * 48
    for c in range(5, 25):
        rect[c] = sum(1 << (31 - row) for row in range(5, 25))
    for extra, want in (((), rect), (("--invert",), [~w & 0xFFFFFFFF for w in rect]),
                        (("--threshold", "200"), rect)):
        out = os.path.join(tmp, "shape.ani")
        r = run("--import", shape, out, *extra)
        if check(r.returncode == 0, f"--import shape {extra}: {r.stderr}"):
            check(read_ani(out) == [want], f"--import shape {extra}")
    grey = os.path.join(tmp, "grey.gif")
    subprocess.run([CONVERT, "-size", "48x32", "xc:white", "-fill", "black", "-draw",
                    "rectangle 0,4 15,27", "-fill", "rgb(100,100,100)", "-draw",
                    "rectangle 16,4 31,27", grey], check=True)
    band = sum(1 << (31 - row) for row in range(4, 28))
    for extra, want in ((("--threshold", "50"), [band] * 16 + [0] * 32),
                        ((), [band] * 32 + [0] * 16)):
        out = os.path.join(tmp, "grey.ani")
        r = run("--import", grey, out, *extra)
        if check(r.returncode == 0, f"--import grey {extra}: {r.stderr}"):
            check(read_ani(out) == [want], f"--import grey {extra}")

    # Frame times: 10, 500, 20 and 1000 ms at the board's 50 ms step.
    timed = os.path.join(tmp, "timed.gif")
    marks = [Image.new("L", (48, 32), 255) for _ in range(4)]
    for i, m in enumerate(marks):
        m.putpixel((i, 0), 0)
    marks[0].save(timed, save_all=True, append_images=marks[1:], duration=[10, 500, 20, 1000],
                  loop=0)
    for extra, counts in (((), [1, 10, 1, 20]), (("--frame-ms", "100"), [1, 5, 1, 10]),
                          (("--one-per-frame",), [1, 1, 1, 1])):
        out = os.path.join(tmp, "timed.ani")
        r = run("--import", timed, out, *extra)
        if check(r.returncode == 0, f"--import timed {extra}: {r.stderr}"):
            got = read_ani(out)
            want = [s for i, n in enumerate(counts) for s in [[1 << 31 if c == i else 0
                                                              for c in range(48)]] * n]
            check(got == want, f"--import timed {extra}: {len(got)} screens")

    # Cut in its last frame: the whole frames are written, and it is said.
    with open(gif1, "rb") as f:
        whole = f.read()
    cut_late = os.path.join(tmp, "cut_late.gif")
    with open(cut_late, "wb") as f:
        f.write(whole[:-30])
    out = os.path.join(tmp, "cut.ani")
    r = run("--import", cut_late, out)
    if check(r.returncode == 0 and r.stderr.count("\n") == 1 and cut_late in r.stderr,
             f"--import cut late: {r.returncode} {r.stderr!r}"):
        check(read_ani(out) == screens[:len(screens) - 1], "cut late: the whole frames")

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
    r = run("--import", many, os.path.join(tmp, "x.ani"))
    check("801" in r.stderr and "800" in r.stderr, f"801 frames: {r.stderr!r}")
    r = run("--import", many, os.path.join(tmp, "first.ani"), "--cut")
    if check(r.returncode == 0, f"--cut: {r.stderr}"):
        check(len(read_ani(os.path.join(tmp, "first.ani"))) == 800, "--cut writes 800 screens")

    # A command line that does not fit together is refused like any bad one.
    for args in (("--export", "o.gif", ani, "--scale", "0"), ("--export", "o.bmp", ani),
                 ("--import", gif, "a.ani", "--scale", "2"), ("--export", gif),
                 ("--export", "o.gif", ani, "--colour", "mauve"),
                 ("--export", "o.gif", ani, "--dots", "oval"),
                 ("--export", "o.gif", ani, "--frame-ms", "5"),
                 ("--export", "o.gif", ani, "--invert"),
                 ("--import", gif, "a.ani", "--threshold", "256"),
                 ("--import", gif, "a.ani", "--colour", "red")):
        r = run(*args)
        check(r.returncode == 2 and r.stderr.count("\n") == 1, f"{args}: exit {r.returncode} {r.stderr!r}")

for f in failures[:40]:
    print("FAIL:", f)
print(f"{len(failures)} failures")
sys.exit(1 if failures else 0)
