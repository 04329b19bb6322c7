#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The web remote's page in a real headless browser (Debian's chromium driven
through chromedriver by selenium): log in, send a comment through the page and
see the live mirror change, draw a slide on the grid and send it.

Usage: browser_test.py PATH/TO/Glint_board
Exits 77 (skipped) only when chromium, chromedriver or selenium is missing."""
import configparser
import json
import os
import random
import shutil
import socket
import subprocess
import sys
import tempfile
import time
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


def api(port, password, path):
    request = urllib.request.Request("http://127.0.0.1:%d%s" % (port, path),
                                     headers={"Authorization": "Bearer " + password})
    with urllib.request.urlopen(request, timeout=10) as answer:
        return json.loads(answer.read())


def main():
    board_program = sys.argv[1]
    work = tempfile.mkdtemp(prefix="glint-web-")
    config = os.path.join(work, "config")
    folder = os.path.join(work, "folder")
    os.makedirs(os.path.join(config, "Kestrel"))
    os.makedirs(folder)
    env = dict(os.environ, XDG_CONFIG_HOME=config, QT_QPA_PLATFORM="offscreen",
               XDG_RUNTIME_DIR=work)
    port, web = free_port(), free_port()
    board = subprocess.Popen([board_program, "--mode", "server", "--port", str(port),
                              "--web", str(web), "--folder", folder],
                             env=env)
    driver = None
    try:
        settings = os.path.join(config, "Kestrel", "Glint_board.conf")

        def stored_password():
            parser = configparser.ConfigParser(interpolation=None)
            parser.read(settings)
            return parser.get("Web", "Password", fallback="")

        password = wait_for("the stored password", stored_password)
        def answers():
            try:
                return api(web, password, "/api/state")
            except OSError:
                return None

        wait_for("the web port", answers)

        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for argument in ("--headless=new", "--no-sandbox", "--disable-gpu",
                         "--disable-dev-shm-usage", "--window-size=360,740",
                         "--user-data-dir=" + os.path.join(work, "chromium")):
            options.add_argument(argument)
        driver = webdriver.Chrome(service=Service(DRIVER), options=options)
        driver.set_window_size(360, 740)
        page = WebDriverWait(driver, WAIT)

        # Logging in: the form, then the remote's page.
        driver.get("http://127.0.0.1:%d/" % web)
        driver.find_element(By.ID, "password").send_keys(password)
        driver.find_element(By.ID, "login").click()
        mirror = page.until(lambda d: d.find_element(By.ID, "mirror"))
        page.until(lambda d: mirror.get_attribute("data-columns"))
        width = driver.execute_script("return document.documentElement.scrollWidth")
        assert width <= 360, "the page is %d px wide on a 360 px screen" % width
        assert password not in driver.current_url

        # A comment through the page: the state names it and the mirror lights up.
        blank = mirror.get_attribute("data-columns")
        driver.find_element(By.ID, "comment").send_keys("こんにちは")
        driver.find_element(By.ID, "comment-send").click()
        page.until(lambda d: "こんにちは" in d.find_element(By.ID, "state").text)
        page.until(lambda d: mirror.get_attribute("data-columns") != blank)
        assert driver.find_element(By.ID, "message").text == ""

        # A slide drawn on the grid: a stroke along the top row of columns 0..9
        # and one dot at column 47, row 31.
        grid = driver.find_element(By.ID, "grid")
        box = driver.execute_script(
            "const r = arguments[0].getBoundingClientRect(); return [r.width, r.height];", grid)
        cell_w, cell_h = box[0] / 48, box[1] / 32

        def at(column, row):
            # Offsets from the element's centre (selenium 4).
            return (int((column + 0.5) * cell_w - box[0] / 2), int((row + 0.5) * cell_h - box[1] / 2))

        actions = ActionChains(driver)
        actions.move_to_element_with_offset(grid, *at(0, 0)).click_and_hold()
        for column in range(1, 10):
            actions.move_to_element_with_offset(grid, *at(column, 0))
        actions.release().perform()
        ActionChains(driver).move_to_element_with_offset(grid, *at(47, 31)).click().perform()
        expected = ["80000000"] * 10 + ["00000000"] * 37 + ["00000001"]
        send = driver.find_element(By.ID, "slide-send")
        send.click()
        page.until(lambda d: mirror.get_attribute("data-columns") == " ".join(expected))
        page.until(lambda d: send.is_enabled())
        assert api(web, password, "/api/panel")["columns"] == expected
        assert api(web, password, "/api/state")["showing"] == "slide"
        print("PASSED: login, comment and mirror, drawn slide")
        return 0
    finally:
        if driver:
            driver.quit()
        board.kill()
        board.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
