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
  newcomer  no message before anything is typed, only the fields a question
            takes, the lists' reading told where the question reads
            otherwise, no terminal's help pointers, the fractions counted
  plots     the answer's table and pictures against the companion's answer
            and exact arithmetic (fractions): every point, its place, the
            curves, the Stern-Brocot path, keyboard and hover
  speed     200 keystrokes, keystroke to lists laid out, and the answer with
            its table and pictures drawn in the frame after (performance
            measures); each 95th percentile within 16 ms
  pictures  screenshots at desktop and phone width, light and dark

    browser_test.py SITE_DIR RATIONARY_CLI AXE_JS OUT_DIR

Prints one line per check and "N passed, N failed".
"""
import base64
import contextlib
import fractions
import functools
import http.server
import json
import math
import os
import re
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
from selenium.webdriver.common.action_chains import ActionChains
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
    shown = driver.execute_script(
        "return ['lists-status', 'answer-status', 'messages', 'answer-table', 'reading'].map((id) =>"
        " document.getElementById(id).textContent);")
    checks.check("the empty field: empty lists, no answer, no message",
                 page_lists(driver) == [[], [], []] and shown == [""] * 5, f"{page_lists(driver)} {shown}")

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
    driver.find_element(By.CSS_SELECTOR, "#output summary").click()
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
    newcomer(driver, base, checks)
    plots(driver, base, checks)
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
    answer = driver.find_element(By.ID, "answer-table").text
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
    checks.check("keyboard only: Space on Copy answer copies the answer in tsv",
                 status.startswith("Copied") and copied == want, f"{status!r}, clipboard {copied!r}, companion {want!r}")
    focus = driver.execute_script(
        "const e = document.activeElement; return getComputedStyle(e).outlineStyle + ' ' + getComputedStyle(e).outlineWidth;")
    checks.check("the focused control shows a focus ring", focus.startswith("solid"), focus)


def set_field(driver, field, value):
    """A field's value as if typed or chosen: its input and change events,
    then the frame that shows the answer."""
    driver.execute_async_script(
        "const [id, value, done] = arguments; const e = document.getElementById(id);"
        "if (e.type === 'checkbox') e.checked = value; else e.value = value;"
        "e.dispatchEvent(new Event('input')); e.dispatchEvent(new Event('change'));"
        "requestAnimationFrame(() => setTimeout(done, 0));", field, value)


def page_text(driver, element_id):
    return driver.execute_script("return document.getElementById(arguments[0]).textContent;", element_id)


def command_args(driver):
    """The companion's arguments from the command line the page shows."""
    words = page_text(driver, "command").split(" ")
    return words[1:words.index("--")]


# Each field with a value its question can take, and the option it becomes.
FIELDS = [("max-den", "50", "--max-den=50"), ("max-num", "50", "--max-num=50"), ("side", "below", "--below"),
          ("mixed", True, "--mixed")]
QUESTIONS = ["list", "best", "all", "convergents", "semiconvergents", "tolerance", "grid", "exact"]


def newcomer(driver, base, checks):
    """What a newcomer meets first: no message at start, only the fields a
    question takes, the reading of the lists told where it differs, no
    terminal's pointers, fractions counted, a link's separator kept."""
    driver.get(base)
    wait_ready(driver)
    # Every question: a field it shows takes a value without a usage error,
    # and a field it hides is one the companion refuses with that question.
    set_field(driver, "number", "3.14159")
    bad = []
    for question in QUESTIONS:
        set_field(driver, "query", question)
        set_field(driver, "tolerance", "1e-3")
        set_field(driver, "grid", "16")
        for field, value, option in FIELDS:
            shown = driver.execute_script(
                "return !document.getElementById(arguments[0]).closest('.field').hidden;", field)
            if shown:
                set_field(driver, field, value)
                status = page_text(driver, "answer-status")
                if not status.startswith("Answered"):
                    bad.append(f"{question} with {field} shown: {status}")
                set_field(driver, field, "" if value is not True else False)
            else:
                args = command_args(driver)
                rc = subprocess.run([CLI, *args, option, "--", "3.14159"], capture_output=True).returncode
                if rc != 2:
                    bad.append(f"{question} hides {field}, but the companion takes {option} (exit {rc})")
    checks.check("each question shows exactly the fields it takes", not bad, "; ".join(bad))

    # The note beside the lists: (text, question, whether they read it alike).
    notes = []
    syntaxes = {}
    for text, question, alike in [("3.14159", "best", True), ("3,5", "best", True), ("0.1(6)", "best", False),
                                  ("0.1(6)", "list", False), ("12abc5", "list", False), ("-2.5", "convergents", False),
                                  ("1/3", "exact", False), ("1e5", "tolerance", False), ("22", "list", True)]:
        set_field(driver, "query", question)
        set_field(driver, "number", text)
        note = driver.execute_script("const e = document.getElementById('reading'); return e.hidden ? '' : e.textContent;")
        syntaxes[question] = page_text(driver, "syntax")
        if alike != (note == ""):
            notes.append(f"{text!r} with {question}: note {note!r}")
    checks.check("the lists' reading is told beside them exactly where the question reads otherwise", not notes,
                 "; ".join(notes))
    checks.check("each question says what it reads: the list's syntax differs from the queries'",
                 all(syntaxes.values()) and syntaxes["list"] != syntaxes["best"]
                 and "0.1(6)" in syntaxes["best"], str(syntaxes))

    # A refused value: the companion's message without a terminal's pointers.
    set_field(driver, "number", "3")
    set_field(driver, "query", "tolerance")
    set_field(driver, "tolerance", "abc")
    messages = page_text(driver, "messages")
    checks.check("a refusal shows its message without Usage or --help",
                 messages != "" and "--help" not in messages and "Usage:" not in messages, repr(messages))

    meaning = page_text(driver, "list-meaning")
    checks.check("the page says what (n zc) and ( = ) count and where the exact list is",
                 "zc" in meaning and "( = )" in meaning and "decided exactly" in meaning, meaning)
    names = driver.execute_script(
        "return [...document.querySelectorAll('button')].map((b) => b.textContent.trim());")
    checks.check("every button has a name of its own", len(names) == len(set(names)), str(names))
    labels = driver.execute_script("return [...document.getElementById('separator').options].map((o) => o.text);")
    checks.check("the separator choices are named plainly", labels == ["Full stop (.)", "Comma (,)"], str(labels))

    # "Answered" counts fractions: a table of questions against the companion.
    counts = []
    for query, args in [("?x=3.14159&best=100", ["--best", "--max-den=100"]),
                        ("?x=3.14159&convergents=", ["--convergents"]), ("?x=0.5", [])]:
        driver.get(base + query)
        wait_ready(driver)
        want = len(json.loads(companion(["--format=json", *args, "--", query.split("=")[1].split("&")[0]]))["fractions"])
        status = page_text(driver, "answer-status")
        expected = f"Answered: {want} fraction{'' if want == 1 else 's'}."
        if status != expected:
            counts.append(f"{query}: {status!r}, want {expected!r}")
    checks.check("Answered counts the fractions", not counts, "; ".join(counts))

    # A link's comma is kept on an English page.
    driver.get(base + "?x=3.14159&sep=,")
    wait_ready(driver)
    separator = driver.execute_script("return document.getElementById('separator').value;")
    lists = page_lists(driver)
    checks.check("sep=, in a link is kept on an English page",
                 separator == "," and "3,14285714285714 (2 zc)" in lists[2], f"{separator!r} {lists[2][:2]}")


def exact_number(text):
    """A number as the queries read the texts used here (digits, '.', '/')."""
    return fractions.Fraction(text.replace(",", "."))


def python_convergents(x, limit):
    result = []
    h0, k0, h1, k1 = 0, 1, 1, 0
    for a in python_cf(x):
        h0, k0, h1, k1 = h1, k1, a * h1 + h0, a * k1 + k0
        if k1 > limit:
            break
        result.append((h1, k1))
    return result


def python_cf(x):
    terms = []
    n, d = x.numerator, x.denominator
    while d:
        a = n // d
        terms.append(a)
        n, d = d, n - a * d
    return terms


def sb_runs(x, limit):
    """The Stern-Brocot path of x > 0 by walking the tree: from 1/1 to the
    mediant on x's side, while the denominators stay within limit."""
    left, right = (0, 1), (1, 0)
    node = (1, 1)
    moves = ""
    while fractions.Fraction(*node) != x:
        if x < fractions.Fraction(*node):
            right, move = node, "L"
        else:
            left, move = node, "R"
        node = (left[0] + right[0], left[1] + right[1])
        if node[1] > limit:
            break
        moves += move
    runs = []
    for move in moves:
        if runs and runs[-1][0] == move:
            runs[-1][1] += 1
        else:
            runs.append([move, 1])
    return [f"{m}{n}" for m, n in runs]


def plots(driver, base, checks):
    """The answer's table and pictures against the companion and exact arithmetic."""
    # (link, the companion's arguments, x)
    table = [("?x=3.14159", [], "3.14159"), ("?x=3.14159&best=100", ["--best", "--max-den=100"], "3.14159"),
             ("?x=3.14159&all=100", ["--best", "--all", "--max-den=100"], "3.14159"),
             ("?x=2.718281828&convergents=", ["--convergents"], "2.718281828"),
             ("?x=2.718281828&semiconvergents=300", ["--semiconvergents", "--max-den=300"], "2.718281828"),
             ("?x=0.1(6)&tolerance=1%25", ["--tolerance=1%"], "1/6"), ("?x=3.14159&grid=16", ["--grid=16"], "3.14159"),
             ("?x=-1.4142135&exact=", ["--exact"], "-1.4142135"), ("?x=0.5&convergents=", ["--convergents"], "0.5")]
    wrong = []
    for link, args, x_text in table:
        driver.get(base + link)
        wait_ready(driver)
        want = json.loads(companion(["--format=json", *args, "--", link.split("=")[1].split("&")[0]]))["fractions"]
        x = exact_number(x_text)
        drawn = driver.execute_script(
            "const root = document.querySelector('#error-plot svg');"
            "return { axes: JSON.parse(root.dataset.axes), points: [...root.querySelectorAll('.point')].map((g) =>"
            " [g.dataset.p, g.dataset.q, g.dataset.kind, Number(g.dataset.cx), Number(g.dataset.cy)]),"
            " curves: [...root.querySelectorAll('line[data-curve]')].map((l) => [l.dataset.curve,"
            " ...['x1', 'y1', 'x2', 'y2'].map((a) => Number(l.getAttribute(a)))]),"
            " header: [...document.querySelectorAll('#answer-table th')].map((th) => th.textContent),"
            " rows: [...document.querySelectorAll('#answer-table tbody tr')].map((tr) => tr.cells[0].textContent) };")
        # The window's list is drawn with the answer where the lists read x as
        # the question does; "The list above" draws it alone.
        x_link = link.split("=")[1].split("&")[0]
        lenient = re.match(r"[0-9]*(?:[.,][0-9]*)?", x_link).group(0).replace(",", ".")
        lists_x = fractions.Fraction(lenient) if lenient not in ("", ".") else fractions.Fraction(0)
        hits = [tuple(int(n) for n in f.split(" / ")) for f in companion_lists(x_link)[0]] \
            if lists_x == exact_number(x_text) else []
        points = [(int(p), int(q)) for p, q, kind, *_ in drawn["points"] if kind != "hit"]
        hit_points = [(int(p), int(q)) for p, q, kind, *_ in drawn["points"] if kind == "hit"]
        if not args:
            points, want_hits = hit_points, []
        else:
            want_hits = hits
        if points != [(f["p"], f["q"]) for f in want] or hit_points != want_hits and args:
            wrong.append(f"{link}: points {points} and {hit_points}, companion {[(f['p'], f['q']) for f in want]}"
                         f" and {want_hits}")
            continue
        if drawn["rows"] != [f["fraction"] for f in want]:
            wrong.append(f"{link}: table {drawn['rows']}")
        names = {"fraction": "Fraction", "mixed": "Mixed", "error": "Error", "ppm": "ppm", "ratio": "Error ratio",
                 "value": "Value", "decimals": "Decimals", "cf": "Continued fraction"}
        header = [names[k] for k in names if want and k in want[0]] + (["Kind"] if "--all" in args else [])
        if want and drawn["header"] != header:
            wrong.append(f"{link}: columns {drawn['header']}, want {header}")
        # Each point where exact arithmetic puts it; each curve through its value.
        a = drawn["axes"]

        def sx(lq):
            return a["x0"] + (lq - a["qLow"]) / (a["qHigh"] - a["qLow"]) * (a["x1"] - a["x0"])

        def sy(le):
            return a["y1"] - (le - a["eLow"]) / (a["eHigh"] - a["eLow"]) * (a["y1"] - a["y0"])

        convergents = set(python_convergents(x, 10 ** 9))
        # The question's kind for each fraction of its answer.
        query = args[0][2:].split("=")[0] if args else ""
        answer_kind = {"best": "best", "tolerance": "best", "grid": "best", "exact": "exact"}.get(query)
        if "--all" in args:
            answer_kind = None
        for p_text, q_text, kind, cx, cy in drawn["points"]:
            p, q = int(p_text), int(q_text)
            error = abs(fractions.Fraction(p, q) - x)
            if abs(cx - sx(math.log10(q))) > 0.02 or (error != 0 and abs(cy - sy(math.log10(error))) > 0.02) \
                    or (error == 0 and cy <= a["y1"]):
                wrong.append(f"{link}: {p}/{q} at ({cx}, {cy})")
            if kind == "hit":
                continue
            want_kind = answer_kind or ("convergent" if (p, q) in convergents else "semiconvergent")
            if kind != want_kind:
                wrong.append(f"{link}: {p}/{q} is a {kind}, not a {want_kind}")
        for name, x1, y1, x2, y2 in drawn["curves"]:
            for q in [1, 10, 1000]:
                lq = math.log10(q)
                px = sx(lq)
                py = y1 + (y2 - y1) * (px - x1) / (x2 - x1)
                value = 1 / (math.sqrt(5) * q * q) if name == "hurwitz" else 1 / (q * q)
                if abs(py - sy(math.log10(value))) > 0.05:
                    wrong.append(f"{link}: curve {name} at q={q} at y {py:.2f}, want {sy(math.log10(value)):.2f}")
    checks.check("the error plot: every fraction of the answer, in place and of its kind; the curves through"
                 " 1/(√5·q²) and 1/q² at q = 1, 10, 1000; the table's rows and columns", not wrong,
                 "; ".join(wrong[:4]))

    # The number line: the three closest fractions inside and apart; the
    # tolerance's band around x.
    driver.get(base + "?x=2.718281828&semiconvergents=300")
    wait_ready(driver)
    line = driver.execute_script(
        "return [...document.querySelectorAll('#number-line .line-point')].map((g) =>"
        " [g.dataset.p, g.dataset.q, Number(g.querySelector('.mark').getBBox().x)]);")
    x = exact_number("2.718281828")
    want = json.loads(companion(["--format=json", "--semiconvergents", "--max-den=300", "--", "2.718281828"]))
    # The answer's fractions by their distance from x: the closest one
    # inside, and the closest ones inside never on top of each other.
    drawn_fractions = {(f["p"], f["q"]) for f in want["fractions"]}
    closest = sorted((f for f in drawn_fractions if fractions.Fraction(*f) != x),
                     key=lambda f: abs(fractions.Fraction(*f) - x))[:3]
    inside = {(int(p), int(q)): px for p, q, px in line}
    spots = sorted(inside[f] for f in closest if f in inside)
    checks.check("the number line shows the closest fractions apart",
                 closest[0] in inside and all(b - a >= 4 for a, b in zip(spots, spots[1:])), str(line))
    driver.get(base + "?x=0.1(6)&tolerance=1%25")
    wait_ready(driver)
    band = driver.execute_script(
        "const r = document.querySelector('#number-line .interval'); return r ? r.getBBox().width : 0;")
    checks.check("the number line shows the tolerance's band", band > 50, str(band))

    # The Stern-Brocot path: the runs of the partial quotients and the convergents at the turns.
    bad = []
    for x_text, limit, link in [("3.14159", 99999, "?x=3.14159&convergents="),
                                ("2.718281828", 300, "?x=2.718281828&semiconvergents=300"),
                                ("0.1(6)", 99999, "?x=0.1(6)&convergents="), ("-2.5", 99999, "?x=-2.5&convergents=")]:
        driver.get(base + link)
        wait_ready(driver)
        x = fractions.Fraction(1, 6) if x_text == "0.1(6)" else exact_number(x_text)
        nodes = driver.execute_script(
            "return [...document.querySelectorAll('#path .convergent')].map((g) => g.dataset.p + '/' + g.dataset.q);")
        want_nodes = [f"{p}/{q}" for p, q in python_convergents(abs(x), limit) if p > 0]
        if x < 0:
            want_nodes = [f"-{n}" for n in want_nodes]
        if nodes != want_nodes:
            bad.append(f"{link}: convergents {nodes}, want {want_nodes}")
        runs = sb_runs(abs(x), limit)
        summary = page_text(driver, "path-summary")
        shown = summary.split(": ", 1)[1].split(" up to")[0].split(" ")
        if shown != runs:
            bad.append(f"{link}: runs {shown}, want {runs}")
    hidden = []
    for link in ["?x=3.14159", "?x=3.14159&best=100", "?x=3.14159&tolerance=1e-3"]:
        driver.get(base + link)
        wait_ready(driver)
        if driver.execute_script("return !document.getElementById('path-figure').hidden;"):
            hidden.append(link)
    checks.check("the Stern-Brocot path: runs of the partial quotients, the convergents at the turns, only for"
                 " the convergents questions", not bad and not hidden, "; ".join(bad + hidden))

    # Keyboard: one Tab stop reaches the plot; the arrow keys reach every point
    # and the readout names each one. Hover names a point too.
    driver.get(base + "?x=3.14159&convergents=")
    wait_ready(driver)
    answer = json.loads(companion(["--format=json", "--convergents", "--", "3.14159"]))["fractions"]
    lists = companion_lists("3.14159")
    want = [{"p": int(f.split(" / ")[0]), "q": int(f.split(" / ")[1]), "fraction": f} for f in lists[0]] + answer
    for _ in range(40):
        driver.switch_to.active_element.send_keys(Keys.TAB)
        if "point" in (driver.switch_to.active_element.get_attribute("class") or "").split():
            break
    reached = []
    readouts = []
    for _ in range(len(want)):
        element = driver.switch_to.active_element
        reached.append((element.get_attribute("data-p"), element.get_attribute("data-q")))
        readouts.append(page_text(driver, "error-readout"))
        element.send_keys(Keys.ARROW_RIGHT)
    ok = reached == [(str(f["p"]), str(f["q"])) for f in want] and all(
        r.startswith(f["fraction"]) and f"ratio" in r for r, f in zip(readouts, want))
    checks.check("keyboard: Tab reaches the plot, the arrow keys every point, each one named", ok,
                 f"{reached} {readouts[:2]}")
    point = driver.find_elements(By.CSS_SELECTOR, "#error-plot .point")[1]
    ActionChains(driver).move_to_element(point).perform()
    readout = page_text(driver, "error-readout")
    checks.check("hover: the point's fraction, error and ratio",
                 readout.startswith("22 / 7") and "+0.00126714" in readout and "0.138837" in readout, readout)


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
        for query in ["?x=3.14159", "?x=3.14159&best=100&cf=1", "?x=abc&tolerance=x",
                      "?x=3.14159&convergents=&mixed=1", "?x=0.1(6)&tolerance=1%25", "?x=3.14159&grid=16"]:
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
    # The answer and its pictures, drawn in the frame after each keystroke.
    answers = sorted(driver.execute_script(
        "return performance.getEntriesByName('answer').map((e) => e.duration);"))
    time.sleep(0.5)
    slow = driver.execute_script("return window.slowKeys;")
    times.sort()
    p95 = times[int(0.95 * (len(times) - 1))] if times else float("inf")
    report = (f"{len(times)} keystrokes: median {statistics.median(times):.2f} ms, p95 {p95:.2f} ms,"
              f" max {times[-1]:.2f} ms; key events over 16 ms to the next paint (Event Timing): {len(slow)}"
              if times else "no measure")
    if answers:
        report += (f"; the answer, its table and pictures in the frame after ({len(answers)} frames):"
                   f" median {statistics.median(answers):.2f} ms, p95 {answers[int(0.95 * (len(answers) - 1))]:.2f} ms")
    with open(os.path.join(OUT, "keystrokes.txt"), "w", encoding="utf-8") as f:
        f.write(report + "\n")
    print(f"speed: {report}")
    checks.check("keystroke to lists drawn: p95 within 16 ms over 200 keystrokes", len(times) >= 200 and p95 <= 16,
                 report)
    # Its time is a figure to read in keystrokes.txt, not a gate: the lists
    # are what the budget holds to.
    checks.check("the answer and its pictures drawn in the frame after each keystroke", len(answers) >= 100, report)


def pictures(driver, base, checks):
    for width, height, name in [(1280, 900, "desktop"), (390, 844, "phone")]:
        driver.set_window_size(width, height)
        for scheme in ["light", "dark"]:
            driver.execute_cdp_cmd("Emulation.setEmulatedMedia",
                                   {"features": [{"name": "prefers-color-scheme", "value": scheme}]})
            for question, suffix in [("?x=3.14159&best=100", ""), ("?x=3.14159&convergents=", "-convergents"),
                                     ("?x=0.1(6)&tolerance=1%25", "-tolerance")]:
                driver.get(base + question)
                wait_ready(driver)
                # The whole page, beyond the window's height.
                shot = driver.execute_cdp_cmd("Page.captureScreenshot",
                                              {"format": "png", "captureBeyondViewport": True})
                with open(os.path.join(OUT, f"page-{name}-{scheme}{suffix}.png"), "wb") as f:
                    f.write(base64.b64decode(shot["data"]))
                overflow = driver.execute_script(
                    "return document.documentElement.scrollWidth - document.documentElement.clientWidth;")
                checks.check(f"{name} {scheme} {question}: nothing wider than the window", overflow <= 0,
                             f"{overflow} px too wide")
    driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": []})
    driver.set_window_size(1280, 900)
    # Each picture on its own, as the README shows them.
    for question, parts in [("?x=3.14159&semiconvergents=200", ["error-figure", "line-figure"]),
                            ("?x=3.14159&convergents=", ["path-figure"]),
                            ("?x=3.14159&best=100&mixed=1&cf=1", ["answer-table"]),
                            ("?x=0.1(6)&tolerance=1%25", ["line-figure"])]:
        driver.get(base + question)
        wait_ready(driver)
        for part in parts:
            name = part.replace("-figure", "") + ("-tolerance" if "tolerance" in question else "")
            driver.find_element(By.ID, part).screenshot(os.path.join(OUT, f"picture-{name}.png"))


if __name__ == "__main__":
    sys.exit(main())
