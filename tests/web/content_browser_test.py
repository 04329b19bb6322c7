#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The content, schedule and admin pages in a real headless browser on a
360 px wide window, against the real board: as admin, a comment edited in
place, tried on the panel as a notification and seen when its item comes
round in normal mode, a GIF uploaded with its preview, a colour
chosen from the swatches, a speed refused beside its field, a schedule row
set and one refused; a viewer token made on the admin page, and logged in
with it, no editing controls and 403 from the API.

Usage: content_browser_test.py PATH/TO/Glint_board
Exits 77 (skipped) only when chromium, chromedriver, selenium or PIL is missing."""
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser_test  # noqa: E402  (skips when the browser or selenium is missing)
from browser_test import Board, Page, check_mode_switch, phone_browser, skip, wait_for  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402

try:
    from PIL import Image
except ImportError:
    skip("python3-pil is not installed")


def make_gif(path):
    """Two frames of 100 ms: a lit left half, then a lit right half."""
    frames = []
    for half in (0, 1):
        image = Image.new("L", (48, 32), 0)
        for x in range(24 * half, 24 * half + 24):
            for y in range(32):
                image.putpixel((x, y), 255)
        frames.append(image.convert("P"))
    frames[0].save(path, save_all=True, append_images=frames[1:], duration=100, loop=0)


def log_in(driver, page, board, secret):
    driver.delete_all_cookies()
    driver.get("http://127.0.0.1:%d/" % board.web)
    page("password").send_keys(secret)
    page("login").click()
    page.until(lambda d: d.find_elements(By.ID, "mirror"))


def note(page, element_id):
    return page("note-" + element_id).text


def check_content_as_admin(driver, page, board, gif):
    driver.get("http://127.0.0.1:%d/content" % board.web)
    page.until(lambda d: d.find_elements(By.ID, "comment-2-text"))
    width = page.js("return document.documentElement.scrollWidth")
    assert width <= 360, "the content page is %d px wide on a 360 px screen" % width
    for control in driver.find_elements(By.CSS_SELECTOR, "button, input, textarea, select"):
        ident = control.get_attribute("id") or control.get_attribute("outerHTML")[:60]
        assert control.accessible_name.strip(), "%s has no accessible name" % ident

    # Comment 2 edited in place, stored, and tried on the panel now.
    page.type_into("comment-2-text", "二番のお知らせ")
    row = page("comment-2")
    row.find_element(By.XPATH, ".//button[text()='保存']").click()
    page.until(lambda d: note(page, "comment-2") == "保存しました。")
    stored = board.api("/api/content")["comments"][1]
    assert stored["text"] == "二番のお知らせ" and stored["present"], stored
    with open(os.path.join(board.folder, "comment2.txt"), "rb") as f:
        assert f.read() == "二番のお知らせ".encode("cp932")
    row.find_element(By.XPATH, ".//button[text()='試しに表示']").click()
    page.until(lambda d: note(page, "comment-2") == "表示を頼みました。")
    wait_for("the tried comment as a notification",
             lambda: board.api("/api/state").get("showing") == "notification")

    # A GIF chosen with the file picker: stored as screens, its preview moving.
    page("animation-3-file").send_keys(gif)
    page.until(lambda d: note(page, "animation-3") == "保存しました。")
    page.until(lambda d: "4 画面" in page("animation-3-info").text)
    preview = page("animation-3").find_element(By.TAG_NAME, "img")
    page.until(lambda d: page.js("return arguments[0].complete && arguments[0].naturalWidth", preview) > 0)
    assert board.api("/api/content")["animations"][2]["screens"] == 4

    # A colour from the swatches, taken at once; a speed refused beside its field.
    swatch = page("commentcolor_e").find_element(By.CSS_SELECTOR, "input[aria-label='緑色']")
    page.js("arguments[0].click()", swatch)
    page.until(lambda d: note(page, "commentcolor_e") == "保存しました。")
    assert board.api("/api/settings")["commentcolor_e"] == 4
    page.js("arguments[0].value = '5'; arguments[0].dispatchEvent(new Event('change'))", page("commentspeed"))
    page.until(lambda d: note(page, "commentspeed") == "10 から 1000 までの整数を入力してください。")
    assert page("commentspeed").get_attribute("value") == "5"
    assert board.api("/api/settings")["commentspeed"] == 50


def check_comment_comes_round(driver, page, board):
    """The edited comment 2 as the programme's only item in normal mode: the
    board names it with its new text, and so does the page's state line."""
    status = driver.execute_async_script(
        "const done = arguments[arguments.length - 1];"
        "fetch('/api/settings', {method: 'PUT', credentials: 'same-origin',"
        " headers: {'Content-Type': 'application/json'}, body: '{\"CommentSelect\": \"0100000000\"}'})"
        ".then(r => done(r.status));")
    assert status == 200, status
    driver.get("http://127.0.0.1:%d/" % board.web)
    page.until(lambda d: d.find_elements(By.ID, "mirror"))
    check_mode_switch(page, board, "normal", "通常モード")

    def comment_two():
        state = board.api("/api/state")
        return (state.get("showing"), state.get("item"), state.get("text")) == ("comment", 2, "二番のお知らせ")

    wait_for("comment 2 with its new text in the programme", comment_two)
    page.until(lambda d: "表示中: コメント 2「二番のお知らせ」" in page("state").text,
               "the state line to name comment 2")


def check_schedule(driver, page, board):
    driver.get("http://127.0.0.1:%d/schedule" % board.web)
    page.until(lambda d: d.find_elements(By.ID, "row1-hour"))
    page.type_into("row1-hour", "7")
    page.type_into("row1-minute", "45")
    page.type_into("row1-comment", "1,3")
    page("save").click()
    page.until(lambda d: note(page, "save") == "保存しました。")
    row = board.api("/api/schedule")[0]
    assert (row["hour"], row["minute"], row["comment"]) == (7, 45, "1,3"), row
    page.type_into("row2-hour", "24")
    page("save").click()
    page.until(lambda d: note(page, "row2-hour") == "0 から 23 までの整数を入力してください。")
    assert board.api("/api/schedule")[1]["hour"] == 0


def make_viewer_token(driver, page, board):
    driver.get("http://127.0.0.1:%d/admin" % board.web)
    page.until(lambda d: d.find_elements(By.ID, "token-name"))
    page.type_into("token-name", "wall")
    page.js("arguments[0].value = 'viewer'", page("token-role"))
    page("token-make").click()
    page.until(lambda d: page("token-made").get_attribute("value"))
    token = page("token-made").get_attribute("value")
    assert token.startswith("wall."), token
    page.until(lambda d: d.find_elements(By.ID, "token-wall"))
    return token


def check_viewer(driver, page, board, token):
    log_in(driver, page, board, token)
    driver.get("http://127.0.0.1:%d/content" % board.web)
    page.until(lambda d: page("message").text)
    assert "viewer" in page("message").text, page("message").text
    editing = driver.find_elements(By.CSS_SELECTOR, "main textarea, main input, main select, main button")
    assert not editing, "a viewer sees %d editing controls" % len(editing)
    status = driver.execute_async_script(
        "const done = arguments[arguments.length - 1];"
        "fetch('/api/settings', {method: 'PUT', credentials: 'same-origin',"
        " headers: {'Content-Type': 'application/json'}, body: '{\"commentspeed\": 60}'})"
        ".then(r => done(r.status));")
    assert status == 403, status
    assert board.api("/api/settings")["commentspeed"] == 50


def main():
    work = tempfile.mkdtemp(prefix="glint-content-")
    board = Board(sys.argv[1], work)
    driver = None
    try:
        board.start()
        gif = os.path.join(work, "moving.gif")
        make_gif(gif)
        driver = phone_browser(work)
        driver.set_script_timeout(browser_test.WAIT)
        page = Page(driver)

        log_in(driver, page, board, board.password)
        check_content_as_admin(driver, page, board, gif)
        check_comment_comes_round(driver, page, board)
        check_schedule(driver, page, board)
        token = make_viewer_token(driver, page, board)
        check_viewer(driver, page, board, token)
        print("PASSED: comment edited, tried and seen when it comes round, GIF uploaded with its preview, colour and speed, "
              "schedule row set and refused, viewer token without editing controls and 403")
        return 0
    finally:
        if driver:
            driver.quit()
        board.stop()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
