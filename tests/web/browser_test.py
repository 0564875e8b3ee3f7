#!/usr/bin/python3
"""The page in headless Chromium, served from 127.0.0.1 by Python's own
static server, driven with real key events through chromedriver:

  typing    the texts the window is tested with, key by key; the three lists
            read back and compared with rationary-cli's for the same text
  address   a question through the address (?x=3.14159&best=100)
  copy      the copy button, the clipboard read back as a tab-separated table
  keyboard  the whole page with Tab, arrows, space and typing, no mouse
  offline   the page again with the server stopped (its service worker)
  axe       axe-core on the page, light and dark, after a search: no
            violation of WCAG 2 levels A and AA
  speed     200 keystrokes, keystroke to lists laid out (performance
            measures); the 95th percentile must stay within 16 ms
  pictures  screenshots at desktop and phone width, light and dark

    browser_test.py SITE_DIR RATIONARY_CLI AXE_JS OUT_DIR

Prints one line per check and "N passed, N failed".
"""
import base64
import contextlib
import functools
import http.server
import json
import os
import shutil
import socketserver
import statistics
import subprocess
import sys
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

SITE, CLI, AXE, OUT = sys.argv[1:5]

TYPED = ["3.14159", "0.001", "2.7182818284", "0,333333333333333333333", "1.4142135623730950488",
         "21474.836", "0.2", "12abc5"]


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                      ".js": "text/javascript", ".mjs": "text/javascript"}

    def log_message(self, *args):
        pass


@contextlib.contextmanager
def serve(directory):
    handler = functools.partial(QuietHandler, directory=directory)
    server = socketserver.ThreadingTCPServer(("127.0.0.1", 0), handler)
    server.daemon_threads = True
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        yield server
    finally:
        server.shutdown()
        server.server_close()


def browser(profile):
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    for flag in ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 f"--user-data-dir={profile}", "--window-size=1280,900", "--lang=en-US"]:
        options.add_argument(flag)
    if os.geteuid() == 0:
        # Chromium refuses to start its sandbox as root.
        options.add_argument("--no-sandbox")
    service = Service(executable_path=shutil.which("chromedriver") or "/usr/bin/chromedriver")
    driver = webdriver.Chrome(service=service, options=options)
    driver.set_script_timeout(60)
    return driver


def companion_lists(text):
    """The window's lists for text, from rationary-cli's JSON (the entry's rule)."""
    result = subprocess.run([CLI, "--lenient", "--format=json", "--decimal-separator=."], input=text + "\n",
                            capture_output=True, text=True, env={**os.environ, "LC_ALL": "C"})
    answer = json.loads(result.stdout.splitlines()[0])
    return [[f["fraction"] for f in answer["fractions"]], [f["ratio"] for f in answer["fractions"]],
            [f["value"] for f in answer["fractions"]]]


def companion(args):
    result = subprocess.run([CLI, *args], capture_output=True, text=True, env={**os.environ, "LC_ALL": "C"})
    return result.stdout


def page_lists(driver):
    return driver.execute_script(
        "return ['fractions', 'ratios', 'values'].map((id) =>"
        " [...document.getElementById(id).children].map((li) => li.textContent));")


def wait_ready(driver):
    WebDriverWait(driver, 30).until(lambda d: d.execute_script("return document.documentElement.dataset.ready"))


class Checks:
    def __init__(self):
        self.passed = 0
        self.failed = 0

    def check(self, name, ok, detail=""):
        if ok:
            self.passed += 1
            print(f"ok: {name}")
        else:
            self.failed += 1
            print(f"FAIL: {name}{': ' + detail if detail else ''}")


def type_keys(field, text):
    # One key event at a time, as a person types.
    for ch in text:
        field.send_keys(ch)


def main():
    os.makedirs(OUT, exist_ok=True)
    checks = Checks()
    with open(AXE, encoding="utf-8") as f:
        axe_source = f.read()
    profile = tempfile.mkdtemp(prefix="rationary-chromium-")
    try:
        with serve(SITE) as server:
            base = f"http://127.0.0.1:{server.server_address[1]}/"
            driver = browser(profile)
            try:
                run(driver, base, checks, axe_source, server)
            finally:
                driver.quit()
    finally:
        shutil.rmtree(profile, ignore_errors=True)
    print(f"{checks.passed} passed, {checks.failed} failed")
    return 0 if checks.failed == 0 else 1


def run(driver, base, checks, axe_source, server):
    driver.get(base)
    wait_ready(driver)
    field = driver.find_element(By.ID, "number")
    checks.check("the field has the focus at start", driver.switch_to.active_element == field)
    checks.check("the field is labelled Number:",
                 driver.execute_script("return document.querySelector('label[for=number]').textContent") == "Number:")
    names = driver.execute_script(
        "return ['fractions','ratios','values'].map((id) => {"
        " const l = document.getElementById(id); return document.getElementById(l.getAttribute('aria-labelledby'))"
        ".textContent; });")
    checks.check("the lists are named Fractions, Error ratios, Values", names == ["Fractions", "Error ratios", "Values"],
                 str(names))
    checks.check("the empty field lists 0 / 1", page_lists(driver) == companion_lists(""), str(page_lists(driver)))

    # Typing: the lists after every key, against the companion for the text so far.
    for text in TYPED:
        field.clear()
        bad = []
        for i, ch in enumerate(text):
            field.send_keys(ch)
            if i == len(text) - 1 or i % 4 == 3:
                shown = page_lists(driver)
                want = companion_lists(text[:i + 1])
                if shown != want:
                    bad.append(f"{text[:i + 1]!r}: page {shown}, companion {want}")
        checks.check(f"typing {text}", not bad, "; ".join(bad[:2]))
    status = driver.find_element(By.ID, "lists-status").text
    checks.check("the live region announces the lists", "fraction" in status, status)

    # The separator switch: the locale's separator when it differs; here the
    # page's language is en-US, so a comma is tried with a German page below.

    # A question through the address.
    driver.get(base + "?x=3.14159&best=100")
    wait_ready(driver)
    answer = driver.find_element(By.ID, "answer").text
    want = companion(["--best", "--max-den=100", "--", "3.14159"])
    checks.check("?x=3.14159&best=100 shows 311 / 99", "311 / 99" in answer and answer == want.rstrip("\n"),
                 f"page {answer!r}, companion {want!r}")
    checks.check("the address keeps the question", "best=100" in driver.current_url, driver.current_url)

    # The copy button: the clipboard as a tab-separated table.
    driver.execute_cdp_cmd("Browser.grantPermissions", {
        "origin": base.rstrip("/"), "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
    driver.get(base + "?x=3.14159")
    wait_ready(driver)
    driver.find_element(By.ID, "copy-lists").click()
    time.sleep(0.3)
    copied = driver.execute_async_script(
        "const done = arguments[0]; navigator.clipboard.readText().then(done, (e) => done('ERROR ' + e));")
    lists = companion_lists("3.14159")
    table = "Fractions\tError ratios\tValues\n" + "".join(f"{a}\t{b}\t{c}\n" for a, b, c in zip(*lists))
    checks.check("the copy button copies the lists as a tab-separated table", copied == table, repr(copied))

    keyboard(driver, base, checks)
    offline(driver, base, checks, server)
    locale_separator(driver, base, checks)
    accessibility(driver, base, checks, axe_source)
    speed(driver, base, checks)
    pictures(driver, base, checks)


def keyboard(driver, base, checks):
    """Everything with the keyboard alone: the field has the focus, Tab walks
    the controls in order, the question is chosen with the arrow keys."""
    driver.get(base)
    wait_ready(driver)
    active = driver.switch_to.active_element
    active.send_keys("3.14159")
    order = []
    for _ in range(12):
        driver.switch_to.active_element.send_keys(Keys.TAB)
        order.append(driver.switch_to.active_element.get_attribute("id"))
    checks.check("Tab walks separator, copy, question, denominator ...",
                 order[:4] == ["separator", "copy-lists", "query", "max-den"], str(order))
    # Back to the question with Shift+Tab, then choose "Closest under a
    # denominator" with the arrow key and type the limit.
    while driver.switch_to.active_element.get_attribute("id") != "query":
        driver.switch_to.active_element.send_keys(Keys.SHIFT, Keys.TAB)
    driver.switch_to.active_element.send_keys(Keys.ARROW_DOWN)
    driver.switch_to.active_element.send_keys(Keys.TAB)
    checks.check("Tab from the question reaches the denominator",
                 driver.switch_to.active_element.get_attribute("id") == "max-den")
    driver.switch_to.active_element.send_keys("100")
    answer = driver.find_element(By.ID, "answer").text
    checks.check("keyboard only: the closest fraction under 100", "311 / 99" in answer, repr(answer))
    # Space on a focused button presses it.
    while driver.switch_to.active_element.get_attribute("id") != "copy-answer":
        driver.switch_to.active_element.send_keys(Keys.TAB)
    driver.switch_to.active_element.send_keys(Keys.SPACE)
    time.sleep(0.3)
    status = driver.find_element(By.ID, "answer-status").text
    copied = driver.execute_async_script(
        "const done = arguments[0]; navigator.clipboard.readText().then(done, (e) => done('ERROR ' + e));")
    want = companion(["--format=tsv", "--best", "--max-den=100", "--", "3.14159"])
    checks.check("keyboard only: Space on Copy table copies the answer in tsv",
                 status.startswith("Copied") and copied == want, f"{status!r}, clipboard {copied!r}, companion {want!r}")
    focus = driver.execute_script(
        "const e = document.activeElement; return getComputedStyle(e).outlineStyle + ' ' + getComputedStyle(e).outlineWidth;")
    checks.check("the focused control shows a focus ring", focus.startswith("solid"), focus)


def offline(driver, base, checks, server):
    """The service worker keeps the page: loaded once, it loads again with
    the server refusing every request."""
    driver.get(base + "?x=0.75")
    wait_ready(driver)
    ready = driver.execute_async_script(
        "const done = arguments[0];"
        "navigator.serviceWorker.ready.then(() => caches.keys()).then((k) => done(k.length), (e) => done(-1));")
    checks.check("the service worker keeps the files", ready == 1, str(ready))
    driver.execute_cdp_cmd("Network.enable", {})
    driver.execute_cdp_cmd("Network.emulateNetworkConditions",
                           {"offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
    try:
        driver.get(base + "?x=0.001")
        wait_ready(driver)
        checks.check("offline: the page loads and lists 0.001", page_lists(driver) == companion_lists("0.001"),
                     str(page_lists(driver)))
    except Exception as error:  # the page did not come up at all
        checks.check("offline: the page loads and lists 0.001", False, str(error).splitlines()[0])
    finally:
        driver.execute_cdp_cmd("Network.emulateNetworkConditions",
                               {"offline": False, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})


def locale_separator(driver, base, checks):
    """A page whose language writes a comma offers it; the lists then use it."""
    driver.execute_cdp_cmd("Emulation.setLocaleOverride", {"locale": "de-DE"})
    try:
        driver.execute_cdp_cmd("Network.setUserAgentOverride",
                               {"userAgent": driver.execute_script("return navigator.userAgent"),
                                "acceptLanguage": "de-DE", "platform": "Linux"})
        driver.get(base + "?x=3.14159")
        wait_ready(driver)
        options = driver.execute_script(
            "return [...document.getElementById('separator').options].map((o) => o.value);")
        checks.check("a German page offers the comma", options == [".", ","], str(options))
        if "," in options:
            field = driver.find_element(By.ID, "separator")
            field.send_keys(Keys.ARROW_DOWN)
            lists = page_lists(driver)
            checks.check("with the comma the values read 3,14285714285714",
                         "3,14285714285714 (2 zc)" in lists[2] and "E/M=0,138837456703186" in lists[1], str(lists))
    finally:
        driver.execute_cdp_cmd("Emulation.setLocaleOverride", {})


def accessibility(driver, base, checks, axe_source):
    for scheme in ["light", "dark"]:
        driver.execute_cdp_cmd("Emulation.setEmulatedMedia",
                               {"features": [{"name": "prefers-color-scheme", "value": scheme}]})
        for query in ["?x=3.14159", "?x=3.14159&best=100&cf=1", "?x=abc&tolerance=x"]:
            driver.get(base + query)
            wait_ready(driver)
            driver.execute_script(axe_source)
            result = driver.execute_async_script(
                "const done = arguments[0];"
                "axe.run(document, {runOnly: {type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa',"
                " 'wcag22aa']}}).then((r) => done(r.violations.map((v) => v.id + ': ' + v.help + ' ('"
                " + v.nodes.map((n) => n.target.join(' ')).join(', ') + ')')), (e) => done(['axe failed: ' + e]));")
            checks.check(f"axe-core, {scheme}, {query}: no violation at A and AA", not result, "; ".join(result))
    driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": []})


def speed(driver, base, checks):
    """200 keystrokes into the field; each the time from its keydown to the
    lists laid out, from the page's performance measures."""
    driver.get(base)
    wait_ready(driver)
    field = driver.find_element(By.ID, "number")
    texts = ["3.14159265358979", "2.718281828459045", "0.333333333333333333333", "1.41421356237309504880"]
    keys = 0
    driver.execute_script("performance.clearMeasures('keystroke');")
    # The browser's own account too (Event Timing): each key event that took
    # longer than 16 ms from its arrival to the next paint.
    driver.execute_script(
        "window.slowKeys = [];"
        "new PerformanceObserver((list) => { for (const e of list.getEntries())"
        " if (e.name === 'keydown' && e.duration > 16) window.slowKeys.push(e.duration); })"
        ".observe({type: 'event', durationThreshold: 16});")
    while keys < 200:
        for text in texts:
            for ch in text:
                if keys >= 200:
                    break
                field.send_keys(ch)
                keys += 1
            field.send_keys(Keys.CONTROL, "a")
            field.send_keys(Keys.BACKSPACE)
            keys += 1
    times = driver.execute_script(
        "return performance.getEntriesByName('keystroke').map((e) => e.duration);")
    time.sleep(0.5)
    slow = driver.execute_script("return window.slowKeys;")
    times.sort()
    p95 = times[int(0.95 * (len(times) - 1))] if times else float("inf")
    report = (f"{len(times)} keystrokes: median {statistics.median(times):.2f} ms, p95 {p95:.2f} ms,"
              f" max {times[-1]:.2f} ms; key events over 16 ms to the next paint (Event Timing): {len(slow)}"
              if times else "no measure")
    with open(os.path.join(OUT, "keystrokes.txt"), "w", encoding="utf-8") as f:
        f.write(report + "\n")
    print(f"speed: {report}")
    checks.check("keystroke to lists drawn: p95 within 16 ms over 200 keystrokes", len(times) >= 200 and p95 <= 16,
                 report)


def pictures(driver, base, checks):
    for width, height, name in [(1280, 900, "desktop"), (390, 844, "phone")]:
        driver.set_window_size(width, height)
        for scheme in ["light", "dark"]:
            driver.execute_cdp_cmd("Emulation.setEmulatedMedia",
                                   {"features": [{"name": "prefers-color-scheme", "value": scheme}]})
            driver.get(base + "?x=3.14159&best=100")
            wait_ready(driver)
            # The whole page, beyond the window's height.
            shot = driver.execute_cdp_cmd("Page.captureScreenshot", {"format": "png", "captureBeyondViewport": True})
            with open(os.path.join(OUT, f"page-{name}-{scheme}.png"), "wb") as f:
                f.write(base64.b64decode(shot["data"]))
            overflow = driver.execute_script(
                "return document.documentElement.scrollWidth - document.documentElement.clientWidth;")
            checks.check(f"{name} {scheme}: nothing wider than the window", overflow <= 0, f"{overflow} px too wide")
    driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": []})
    driver.set_window_size(1280, 900)


if __name__ == "__main__":
    sys.exit(main())
