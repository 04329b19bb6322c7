#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The web remote's page in a real headless browser (Debian's chromium driven
through chromedriver by selenium) on a 360 px wide window, against the real
board: log in; every control named and big enough to tap; a comment and a
drawn slide through the page with the live mirror following; the headline's
six bytes held as typed; swipes over the mirror and an idle grid scroll and
never paint; a double tap sends once; the banner when the board stops
answering (SIGSTOP); a new login after a board restart with what was typed
kept.

Usage: browser_test.py PATH/TO/Glint_board
Exits 77 (skipped) only when chromium, chromedriver or selenium is missing."""
import configparser
import json
import os
import random
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request

SKIP = 77
WAIT = 20


def skip(why):
    print("SKIPPED: " + why)
    sys.exit(SKIP)


try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.by import By
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError:
    skip("python3-selenium is not installed")

CHROMIUM = shutil.which("chromium") or shutil.which("chromium-browser")
DRIVER = shutil.which("chromedriver")
if not CHROMIUM or not DRIVER:
    skip("chromium or chromedriver is not installed")


def free_port():
    # Below the ephemeral range (32768-60999), which every client socket on the
    # machine draws from: a port probed free there may be taken before the
    # board listens on it.
    for _ in range(200):
        port = random.randint(20000, 32767)
        with socket.socket() as s:
            try:
                s.bind(("127.0.0.1", port))
            except OSError:
                continue
            return port
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for(what, check, timeout=WAIT):
    end = time.time() + timeout
    while time.time() < end:
        value = check()
        if value:
            return value
        time.sleep(0.05)
    raise AssertionError("timed out waiting for " + what)


class Board:
    """The real board in server mode with its web remote; stopped, continued
    and started again on the same ports and settings."""

    def __init__(self, program, work):
        self.program = program
        self.config = os.path.join(work, "config")
        self.folder = os.path.join(work, "folder")
        os.makedirs(os.path.join(self.config, "Kestrel"))
        os.makedirs(self.folder)
        self.env = dict(os.environ, XDG_CONFIG_HOME=self.config, QT_QPA_PLATFORM="offscreen",
                        XDG_RUNTIME_DIR=work)
        self.port, self.web = free_port(), free_port()
        # The programme outside server mode: comment 1, scrolling.
        with open(os.path.join(self.config, "Kestrel", "Glint_board.conf"), "w") as settings:
            settings.write("[Data]\nStart=0\nClock=0\nJikoku=0\nComment=1\nSplit=0\nAnimate=0\n"
                           "CommentSelect=1000000000\n")
        with open(os.path.join(self.folder, "comment1.txt"), "wb") as comment:
            comment.write("番組のコメントです".encode("cp932"))
        self.process = None
        self.password = ""

    def start(self):
        # A password typed into the settings file; the board keeps only its hash.
        settings = os.path.join(self.config, "Kestrel", "Glint_board.conf")
        if not self.password:
            self.password = "browser-password-0123"
            with open(settings, "a", encoding="utf-8") as f:
                f.write("[Web]\nPassword=%s\n" % self.password)
        self.process = subprocess.Popen(
            [self.program, "--mode", "server", "--port", str(self.port), "--web", str(self.web),
             "--folder", self.folder], env=self.env)

        def hashed():
            parser = configparser.ConfigParser(interpolation=None)
            parser.read(settings)
            return parser.get("Web", "AdminPassword", fallback="").strip('"').startswith("$argon2id$")

        wait_for("the password kept as a hash", hashed)

        def answers():
            try:
                return self.api("/api/state")
            except OSError:
                return None

        wait_for("the web port", answers)

    def stop(self):
        if self.process:
            self.process.send_signal(signal.SIGCONT)
            self.process.terminate()
            try:
                self.process.wait(timeout=WAIT)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
            self.process = None

    def api(self, path):
        request = urllib.request.Request("http://127.0.0.1:%d%s" % (self.web, path),
                                         headers={"Authorization": "Bearer " + self.password})
        with urllib.request.urlopen(request, timeout=10) as answer:
            return json.loads(answer.read())


class Page:
    def __init__(self, driver):
        self.driver = driver
        self.until = WebDriverWait(driver, WAIT, poll_frequency=0.05).until

    def __call__(self, element_id):
        return self.driver.find_element(By.ID, element_id)

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def shown(self, element_id):
        return self("%s" % element_id).is_displayed()

    def type_into(self, element_id, text):
        field = self(element_id)
        field.clear()
        field.send_keys(text)
        return field

    def scroll_to(self, element_id):
        self.js("arguments[0].scrollIntoView({block: 'center'})", self(element_id))

    def swipe_up_over(self, element_id):
        """A finger's swipe upwards inside the element; the scroll position before it."""
        self.js("window.scrollTo(0, 0)")
        self.scroll_to(element_id)
        box = self.js("const r = arguments[0].getBoundingClientRect();"
                      "return [r.left + r.width / 2, r.top + r.height / 2];", self(element_id))
        before = self.js("return window.scrollY")
        x, y = int(box[0]), int(box[1])

        def touch(kind, dy):
            points = [] if kind == "touchEnd" else [{"x": x, "y": y + dy, "id": 1}]
            self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})

        touch("touchStart", 60)
        for dy in range(50, -70, -10):
            touch("touchMove", dy)
        touch("touchEnd", 0)
        return before

    def tap(self, element_id):
        """A finger's tap on the element's centre."""
        box = self.js("const r = arguments[0].getBoundingClientRect();"
                      "return [r.left + r.width / 2, r.top + r.height / 2];", self(element_id))
        point = [{"x": int(box[0]), "y": int(box[1]), "id": 1}]
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": point})
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})

    def in_view(self, element_id):
        return self.js("const r = arguments[0].getBoundingClientRect();"
                       "return r.height > 0 && r.top >= -1 && r.bottom <= window.innerHeight + 1;", self(element_id))

    def scrolled_since(self, before):
        return self.js("return window.scrollY") > before


def check_controls(page):
    """Every control the user can reach speaks a name and is at least 24 x 24 CSS px."""
    controls = page.driver.find_elements(By.CSS_SELECTOR, "button, input, textarea, select")
    assert len(controls) >= 20, "only %d controls" % len(controls)
    for control in controls:
        ident = control.get_attribute("id") or control.get_attribute("outerHTML")[:60]
        if not control.is_displayed():
            continue
        assert control.accessible_name.strip(), "%s has no accessible name" % ident
        size = page.js("const r = arguments[0].getBoundingClientRect(); return [r.width, r.height];",
                       control)
        assert size[0] >= 24 and size[1] >= 24, "%s is %.0f x %.0f px" % (ident, size[0], size[1])
    for canvas in ("mirror", "grid"):
        assert page(canvas).accessible_name.strip(), canvas + " has no accessible name"


def check_headline_limit(page):
    """Six bytes of cp932 as typed: three full-width, six half-width, mixed."""
    for typed, kept in (("見出しです", "見出し"), ("ABCDEFGH", "ABCDEF"), ("A見出し", "A見出"),
                        ("ｱｲｳｴｵｶｷ", "ｱｲｳｴｵｶ")):
        field = page.type_into("headline", typed)
        assert field.get_attribute("value") == kept, "%s kept as %s" % (typed, field.get_attribute("value"))
        bytes_now = 6 if kept != "A見出" else 5
        assert page("headline-count").text.startswith("%d / 6" % bytes_now), page("headline-count").text


def check_slide(page, board):
    """The grid paints only while 描く is pressed; a swipe over it, or over the mirror, scrolls."""
    grid = page("grid")
    blank = grid.get_attribute("data-columns")
    for where in ("mirror", "grid"):
        before = page.swipe_up_over(where)
        page.until(lambda d: page.scrolled_since(before), "a swipe over the %s to scroll" % where)
    assert grid.get_attribute("data-columns") == blank, "a swipe painted the idle grid"
    page.scroll_to("grid")
    ActionChains(page.driver).move_to_element(grid).click().perform()
    assert grid.get_attribute("data-columns") == blank, "a tap painted the idle grid"

    # While drawing, a finger paints and the page stays where it is.
    page("grid-draw").click()
    assert page("grid-draw").get_attribute("aria-pressed") == "true"
    before = page.swipe_up_over("grid")
    page.until(lambda d: grid.get_attribute("data-columns") != blank, "a stroke to paint")
    assert not page.scrolled_since(before), "a stroke while drawing scrolled the page"
    page("grid-clear").click()
    assert grid.get_attribute("data-columns") == blank

    # A stroke along the top row of columns 0..9 and one dot at column 47, row 31.
    page.scroll_to("grid")
    box = page.js("const r = arguments[0].getBoundingClientRect(); return [r.width, r.height];", grid)
    cell_w, cell_h = box[0] / 48, box[1] / 32

    def at(column, row):
        # Offsets from the element's centre (selenium 4).
        return (int((column + 0.5) * cell_w - box[0] / 2), int((row + 0.5) * cell_h - box[1] / 2))

    actions = ActionChains(page.driver)
    actions.move_to_element_with_offset(grid, *at(0, 0)).click_and_hold()
    for column in range(1, 10):
        actions.move_to_element_with_offset(grid, *at(column, 0))
    actions.release().perform()
    ActionChains(page.driver).move_to_element_with_offset(grid, *at(47, 31)).click().perform()
    expected = ["80000000"] * 10 + ["00000000"] * 37 + ["00000001"]
    assert grid.get_attribute("data-columns") == " ".join(expected), grid.get_attribute("data-columns")
    send = page("slide-send")
    send.click()
    mirror = page("mirror")
    page.until(lambda d: mirror.get_attribute("data-columns") == " ".join(expected))
    page.until(lambda d: send.is_enabled())
    assert "送りました" in page("slide-status").text, page("slide-status").text
    assert board.api("/api/panel")["columns"] == expected
    assert board.api("/api/state")["showing"] == "slide"


LONG = ("一度だけ送る長いコメントです。最後まで流れるにはとても時間がかかります。"
        "そのあいだに届いたコマンドは待ちに入ります。")


def check_double_tap(page, board):
    """Two taps 150 ms apart while the board has not answered yet (stopped):
    one comment. It scrolls long, so a second would be seen waiting."""
    page.type_into("comment", LONG)
    page.scroll_to("comment-send")
    board.process.send_signal(signal.SIGSTOP)
    try:
        page.tap("comment-send")
        time.sleep(0.15)  # the gap between the taps, not a wait for anything
        page.tap("comment-send")
    finally:
        board.process.send_signal(signal.SIGCONT)
    send = page("comment-send")
    page.until(lambda d: "送りました" in page("comment-status").text and send.is_enabled())
    assert re.fullmatch(r"送りました（待ち \d+ 件）", page("comment-status").text), page("comment-status").text
    state = board.api("/api/state")
    assert state["text"] == LONG and state["running"], state
    assert state["queue"] == 0, "a double tap queued %d more" % state["queue"]
    assert page("comment-error").text == ""
    # Again with the board answering at once, long before the second tap: one
    # more waits behind the comment that scrolls.
    page.type_into("comment", "二度目のコメント")
    page.js("window.taps = []; arguments[0].addEventListener('pointerdown',"
            " () => window.taps.push(performance.now()), true);", send)
    page.tap("comment-send")
    time.sleep(0.15)
    page.tap("comment-send")
    page.until(lambda d: "送りました" in page("comment-status").text and send.is_enabled())
    taps = page.js("return window.taps")
    assert len(taps) == 2 and taps[1] - taps[0] < 500, "taps %s ms apart" % taps
    state = board.api("/api/state")
    assert state["text"] == LONG and state["queue"] == 1, state


def check_heartbeat(page, board):
    """A board that stops answering without closing anything: the banner; a
    send meanwhile says it was not answered and is not sent again; the page
    comes back when the board answers again."""
    page.until(lambda d: not page.shown("banner"))
    page.type_into("lower", "止まった掲示板へ")
    page.scroll_to("split-send")
    board.process.send_signal(signal.SIGSTOP)
    stopped = time.time()
    try:
        page.tap("split-send")
        page.js("window.scrollTo(0, 0)")  # the user looks elsewhere meanwhile
        page.until(lambda d: page.shown("banner"))
        seen = time.time() - stopped
        assert page("banner").text == "接続が切れています"
        page.until(lambda d: "返事がありません" in page("split-error").text)
        assert page.in_view("split-error"), "the error is out of view"
    finally:
        board.process.send_signal(signal.SIGCONT)
    page.until(lambda d: not page.shown("banner"))
    # The long comment still scrolls: the split, if the board read it at all,
    # waits once behind the second comment.
    state = board.api("/api/state")
    assert state["text"] == LONG and state["queue"] <= 2, state
    return seen


def check_mode_switch(page, board, mode, name):
    page.scroll_to("mode-" + mode)
    page("mode-" + mode).click()
    page.until(lambda d: board.api("/api/state")["mode"] == mode, "the board in %s mode" % mode)
    page.until(lambda d: page("state").text.startswith(name), "the page to show %s" % name)
    page.until(lambda d: page("mode-" + mode).is_selected() and page("mode-" + mode).is_enabled(),
               "the %s radio checked" % mode)
    others = [m for m in ("normal", "schedule", "server") if m != mode]
    assert not any(page("mode-" + m).is_selected() for m in others)
    assert page.shown("server-section") == (mode == "server")
    assert page("programme-error").text == ""


def check_notifications(page, board):
    """In normal mode over the running programme: an alert comment from the
    form, then a slide drawn in the form standing until dismissed."""
    page.scroll_to("notify-kind-comment")
    page("notify-kind-comment").click()
    page.type_into("notify-text", "緊急のお知らせです")
    page.type_into("notify-repeat", "3")
    page("notify-alert").click()
    page.scroll_to("notify-send")
    page("notify-send").click()
    page.until(lambda d: "送りました" in page("notify-status").text, "the notification taken")
    state = page.until(lambda d: (lambda s: s if s["showing"] == "notification" else None)(board.api("/api/state")))
    assert state["interrupted"] and state["interrupted"]["showing"] == "comment", state
    page.until(lambda d: "お知らせ" in page("state").text)
    page.until(lambda d: page("notify-dismiss").is_enabled())
    page("notify-dismiss").click()
    page.until(lambda d: board.api("/api/state")["showing"] == "comment", "the programme back")

    page.scroll_to("notify-kind-slide")
    page("notify-kind-slide").click()
    assert page.shown("notify-seconds-field") and not page.shown("notify-repeat-field")
    page.type_into("notify-seconds", "0")
    page("notify-normal").click()
    grid = page("notify-grid")
    page("notify-draw").click()
    page.scroll_to("notify-grid")
    box = page.js("const r = arguments[0].getBoundingClientRect(); return [r.width, r.height];", grid)
    # The dot at column 0, row 0 (offsets from the element's centre).
    ActionChains(page.driver).move_to_element_with_offset(
        grid, int(box[0] / 96 - box[0] / 2), int(box[1] / 64 - box[1] / 2)).click().perform()
    expected = ["80000000"] + ["00000000"] * 47
    assert grid.get_attribute("data-columns") == " ".join(expected)
    page.scroll_to("notify-send")
    page.until(lambda d: page("notify-send").is_enabled())
    page("notify-send").click()
    page.until(lambda d: page("mirror").get_attribute("data-columns") == " ".join(expected))
    assert board.api("/api/state")["showing"] == "notification"
    page.until(lambda d: page("notify-dismiss").is_enabled())
    page("notify-dismiss").click()
    page.until(lambda d: board.api("/api/state")["showing"] == "comment", "the programme back")
    assert page("notify-error").text == ""


def check_relogin(page, board):
    """After a restart the board knows no session: the page asks for the
    password in place, a send meanwhile is refused beside its form, and what
    was typed is all still there afterwards."""
    kept = "再起動のあとも残る文"
    page.type_into("comment", kept)
    board.stop()
    board.start()
    page.until(lambda d: page.shown("relogin-box"))
    page.scroll_to("comment-send")
    page("comment-send").click()
    page.until(lambda d: "ログインし直して" in page("comment-error").text)
    assert page("comment").get_attribute("value") == kept
    page.scroll_to("relogin-password")
    page.type_into("relogin-password", "wrong-password-123")
    page("relogin").click()
    page.until(lambda d: page("relogin-error").text == "パスワードが違います。")
    page.type_into("relogin-password", board.password)
    page("relogin").click()
    page.until(lambda d: not page.shown("relogin-box"))
    page.until(lambda d: "サーバーモード" in page("state").text and not page.shown("banner"))
    assert page("comment").get_attribute("value") == kept
    page.scroll_to("comment-send")
    page.until(lambda d: page("comment-send").is_enabled())
    page("comment-send").click()
    page.until(lambda d: kept in page("state").text)
    assert board.api("/api/state")["text"] == kept


def phone_browser(work):
    """Headless chromium 360 px wide, whose touches scroll the page as a finger does."""
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu",
                     "--disable-dev-shm-usage", "--window-size=360,740",
                     "--user-data-dir=" + os.path.join(work, "chromium")):
        options.add_argument(argument)
    driver = webdriver.Chrome(service=Service(DRIVER), options=options)
    driver.set_window_size(360, 740)
    driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
    return driver


def main():
    work = tempfile.mkdtemp(prefix="glint-web-")
    board = Board(sys.argv[1], work)
    driver = None
    try:
        board.start()
        driver = phone_browser(work)
        page = Page(driver)

        # Logging in: the form, then the remote's page.
        driver.get("http://127.0.0.1:%d/" % board.web)
        page("password").send_keys(board.password)
        page("login").click()
        mirror = page.until(lambda d: d.find_element(By.ID, "mirror"))
        page.until(lambda d: mirror.get_attribute("data-columns"))
        page.until(lambda d: "サーバーモード" in page("state").text)
        width = page.js("return document.documentElement.scrollWidth")
        assert width <= 360, "the page is %d px wide on a 360 px screen" % width
        assert board.password not in driver.current_url
        check_controls(page)

        # A comment through the page: the state names it and the mirror lights up.
        blank = mirror.get_attribute("data-columns")
        page.type_into("comment", "こんにちは")
        page("comment-send").click()
        page.until(lambda d: "こんにちは" in page("state").text)
        page.until(lambda d: mirror.get_attribute("data-columns") != blank)
        assert page("comment-error").text == ""

        check_headline_limit(page)
        check_slide(page, board)
        check_double_tap(page, board)
        seen = check_heartbeat(page, board)
        check_relogin(page, board)
        check_mode_switch(page, board, "normal", "通常モード")
        # What plays: the kind, the item and its text.
        page.until(lambda d: "コメント 1「番組のコメントです」" in page("state").text)
        check_notifications(page, board)
        check_mode_switch(page, board, "server", "サーバーモード")
        print("PASSED: login, controls, comment and mirror, headline limit, drawn slide, "
              "double tap, heartbeat (banner %.1f s after SIGSTOP), re-login after a restart, mode switch, "
              "notifications" % seen)
        return 0
    finally:
        if driver:
            driver.quit()
        board.stop()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
