#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""reelcraft --export as code, read back by other programs: the C header, the
Arduino header and the C source of an animation compile with the system's C
compiler and a small C program prints the same dots as the .ani holds; the
Python module and the JSON load into the same words. Failures answer with
exit 1 and one line each. Usage: REELCRAFT CC FILE.ani"""
import json
import os
import runpy
import struct
import subprocess
import sys
import tempfile

REELCRAFT, CC, ANI = sys.argv[1], sys.argv[2], sys.argv[3]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
    return condition


def run(*args):
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    return subprocess.run([REELCRAFT, *args], capture_output=True, text=True, env=env, timeout=120)


def read_ani(path):
    data = open(path, "rb").read()
    return [list(struct.unpack_from("<48I", data, i)) for i in range(0, len(data), 192)]


def dots_text(screens):
    """One line of 48 '#'/'.' per row, a blank line after each screen."""
    out = []
    for s in screens:
        for row in range(32):
            out.append("".join("#" if (s[c] >> (31 - row)) & 1 else "." for c in range(48)))
        out.append("")
    return "\n".join(out) + "\n"


PRINTER = r"""
#include <stdio.h>
#include "%(header)s"
int main(void) {
    for (int s = 0; s < %(up)s_SCREEN_COUNT; ++s) {
        for (int r = 0; r < %(up)s_ROWS; ++r) {
            for (int c = 0; c < %(up)s_COLUMNS; ++c) {
                uint32_t w = %(read)s;
                putchar((w >> (31 - r)) & 1u ? '#' : '.');
            }
            putchar('\n');
        }
        putchar('\n');
    }
    printf("%%d\n", %(up)s_FRAME_MS);
    return 0;
}
"""

screens = read_ani(ANI)
check(len(screens) > 1 and any(any(s) for s in screens), f"{ANI} is no useful fixture")
want = dots_text(screens) + "50\n"

with tempfile.TemporaryDirectory() as tmp:
    for name, extra, read in (("plain.h", [], "plain_screens[s][c]"),
                              ("board.h", ["--arduino"], "pgm_read_dword(&board_screens[s][c])")):
        header = os.path.join(tmp, name)
        r = run("--export", header, ANI, *extra)
        if not check(r.returncode == 0, f"--export {name}: {r.returncode} {r.stderr}"):
            continue
        stem = name[:-2]
        # The header alone compiles, warnings as errors.
        lone = os.path.join(tmp, stem + "_only.c")
        open(lone, "w").write(f'#include "{name}"\nconst void *keep = {stem}_screens;\n')
        c = subprocess.run([CC, "-std=c99", "-Wall", "-Wextra", "-Werror", "-c", lone, "-o",
                            lone + ".o"], capture_output=True, text=True, cwd=tmp)
        check(c.returncode == 0, f"cc -c {name}: {c.stderr.strip()}")
        printer = os.path.join(tmp, stem + "_print.c")
        open(printer, "w").write(PRINTER % {"header": name, "up": stem.upper(), "read": read})
        exe = os.path.join(tmp, stem + "_print")
        c = subprocess.run([CC, "-std=c99", "-Wall", "-Werror", printer, "-o", exe],
                           capture_output=True, text=True, cwd=tmp)
        if check(c.returncode == 0, f"cc {name} printer: {c.stderr.strip()}"):
            got = subprocess.run([exe], capture_output=True, text=True, timeout=60).stdout
            check(got == want, f"{name}: the printed dots differ from the .ani")
        text = open(header).read()
        check(("PROGMEM" in text) == (name == "board.h"), f"{name}: PROGMEM where it should not be")

    # The C source defines the table for another file that declares it.
    source = os.path.join(tmp, "anim.c")
    r = run("--export", source, ANI)
    if check(r.returncode == 0, f"--export anim.c: {r.returncode} {r.stderr}"):
        user = os.path.join(tmp, "user.c")
        open(user, "w").write(
            "#include <stdint.h>\n#include <stdio.h>\n"
            f"extern const uint32_t anim_screens[][48];\n"
            "int main(void) {\n"
            f"  for (int s = 0; s < {len(screens)}; ++s)\n"
            "    for (int c = 0; c < 48; ++c) printf(\"%08x\\n\", (unsigned)anim_screens[s][c]);\n"
            "  return 0;\n}\n")
        exe = os.path.join(tmp, "user")
        c = subprocess.run([CC, "-std=c99", "-Wall", "-Werror", source, user, "-o", exe],
                           capture_output=True, text=True, cwd=tmp)
        if check(c.returncode == 0, f"cc anim.c: {c.stderr.strip()}"):
            got = subprocess.run([exe], capture_output=True, text=True, timeout=60).stdout.split()
            check(got == [f"{w:08x}" for s in screens for w in s], "anim.c: words differ")

    py = os.path.join(tmp, "anim.py")
    r = run("--export", py, ANI)
    if check(r.returncode == 0, f"--export anim.py: {r.returncode} {r.stderr}"):
        mod = runpy.run_path(py)
        check(mod["SCREENS"] == screens, "anim.py: SCREENS differ from the .ani")
        check((mod["SCREEN_COUNT"], mod["COLUMNS"], mod["ROWS"], mod["FRAME_MS"]) ==
              (len(screens), 48, 32, 50), "anim.py: constants")

    js = os.path.join(tmp, "anim.json")
    r = run("--export", js, ANI)
    if check(r.returncode == 0, f"--export anim.json: {r.returncode} {r.stderr}"):
        doc = json.load(open(js))
        check(doc["screens"] == screens, "anim.json: screens differ from the .ani")
        check((doc["screen_count"], doc["columns"], doc["rows"], doc["frame_ms"]) ==
              (len(screens), 48, 32, 50), "anim.json: constants")

    # Refusals: --arduino only with a .h, --scale not with code.
    for args in (["--export", os.path.join(tmp, "x.py"), ANI, "--arduino"],
                 ["--export", os.path.join(tmp, "x.h"), ANI, "--scale", "3"],
                 ["--export", os.path.join(tmp, "x.txt"), ANI]):
        r = run(*args)
        check(r.returncode == 2 and len(r.stderr.strip().splitlines()) >= 1,
              f"{' '.join(args[2:])}: exit {r.returncode}")
        check(not os.path.exists(args[1]), f"{args[1]} written though refused")

for f in failures:
    print(f)
sys.exit(1 if failures else 0)
