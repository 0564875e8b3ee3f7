// Rationary's page: the window's three lists as you type, and the
// companion's questions, both answered by the engine compiled to WebAssembly
// (rationary.js, rationary.wasm), which runs here and fetches nothing else.

import {
  KINDS, convergentsOf, continuedFraction, decimalValue, drawErrorPlot, drawNumberLine, drawPath, errorOf, formatG,
  formatLog, parseRational, scientificValue, sternBrocotPath,
} from "./plots.js";

const $ = (id) => document.getElementById(id);

// The decimal separator of the page's language, by the window's rule: one
// printable ASCII character, else '.'.
function localeSeparator() {
  try {
    const part = new Intl.NumberFormat(navigator.language).formatToParts(1.5).find((p) => p.type === "decimal");
    const value = part ? part.value : ".";
    return value.length === 1 && value >= "!" && value <= "~" ? value : ".";
  } catch {
    return ".";
  }
}

function loadScript(src) {
  return new Promise((resolve, reject) => {
    const script = document.createElement("script");
    script.src = src;
    script.onload = resolve;
    script.onerror = () => reject(new Error(`${src} did not load`));
    document.head.append(script);
  });
}

// The module, with its standard input and output as byte arrays of the
// current run.
class Engine {
  constructor(module, io) {
    this.module = module;
    this.io = io;
    this.capacity = 4096;
    this.buffer = module._malloc(this.capacity);
  }

  static async create() {
    const io = { input: new Uint8Array(0), at: 0, out: [], err: [] };
    await loadScript("rationary.js");
    const module = await globalThis.RationaryModule({
      stdin: () => (io.at < io.input.length ? io.input[io.at++] : null),
      stdout: (byte) => { if (byte !== null) io.out.push(byte); },
      stderr: (byte) => { if (byte !== null) io.err.push(byte); },
    });
    return new Engine(module, io);
  }

  // Calls an entry point that writes its answer into a buffer and returns the
  // answer's length, with a larger buffer when the first was too small.
  answer(call) {
    const m = this.module;
    for (;;) {
      const length = call(this.buffer, this.capacity);
      if (length < this.capacity) return m.UTF8ToString(this.buffer, length);
      m._free(this.buffer);
      this.capacity = length + 1;
      this.buffer = m._malloc(this.capacity);
    }
  }

  withText(text, use) {
    const m = this.module;
    const size = m.lengthBytesUTF8(text) + 1;
    const pointer = m._malloc(size);
    try {
      m.stringToUTF8(text, pointer, size);
      return use(pointer);
    } finally {
      m._free(pointer);
    }
  }

  // The window's lists for text: { message, rows: [[fraction, ratio, value]] }.
  lists(text, separator) {
    const answer = this.withText(text, (pointer) =>
      this.answer((out, capacity) => this.module._RationaryLists(pointer, separator.charCodeAt(0), out, capacity)));
    const lines = answer.split("\n");
    const message = lines.shift();
    const rows = lines.filter((line) => line !== "").map((line) => line.split("\t"));
    return { message, rows };
  }

  about() {
    return this.answer((out, capacity) => this.module._RationaryAbout(out, capacity));
  }

  // rationary-cli with these arguments: { status, out, err }.
  companion(args, input = "") {
    const io = this.io;
    io.input = new TextEncoder().encode(input);
    io.at = 0;
    io.out = [];
    io.err = [];
    const status = this.module.callMain(args);
    const decoder = new TextDecoder();
    return { status, out: decoder.decode(new Uint8Array(io.out)), err: decoder.decode(new Uint8Array(io.err)) };
  }
}

// The question on the page and in the address: x, then one query with its
// main value (best=100, tolerance=1e-4, ...) and the modifiers.
const queryParameter = {
  best: "best", all: "all", convergents: "convergents", semiconvergents: "semiconvergents",
  tolerance: "tolerance", grid: "grid", exact: "exact",
};

function questionFromPage() {
  return {
    x: $("number").value,
    query: $("query").value,
    maxDen: $("max-den").value.trim(),
    maxNum: $("max-num").value.trim(),
    tolerance: $("tolerance").value.trim(),
    grid: $("grid").value.trim(),
    side: $("side").value,
    mixed: $("mixed").checked,
    cf: $("cf").checked,
    format: $("format").value,
    separator: $("separator").value,
  };
}

// What each question reads, shown under it.
const syntaxOf = {
  list: "Reads digits with at most one . or , (3.14159, 3,5, .5), as the lists do, but refuses a text with"
    + " anything else in it: a sign, a blank, an exponent, a second separator.",
  query: "Reads an expression: numbers with a sign, one . or , and an exponent (-2.5e-3), a repeating group"
    + " (0.1(6) is 1/6), a fraction (22/7), a mixed number (2 11/16), a continued fraction ([3; 7, 16]) or a"
    + " hexadecimal float (0x1.8p-3); + - * / ^ and brackets (2^10/3); the constants pi, e, phi and tau; and"
    + " functions such as sqrt(2), root(x, n), exp, ln, log(x, b), sin, atan2(y, x) and binary64(0.1).",
};

// The text the lists read: the digits and one separator from the start,
// up to the first other character, within the first 999 characters.
function listsReading(text) {
  return /^[0-9]*(?:[.,][0-9]*)?/.exec(text.slice(0, 999))[0];
}

function applies(field, query) {
  const list = field.dataset.for;
  return !list || list.split(" ").includes(query);
}

// The companion's arguments for a question.
function argumentsOf(q) {
  const args = [];
  switch (q.query) {
    case "best": args.push("--best"); break;
    case "all": args.push("--best", "--all"); break;
    case "convergents": args.push("--convergents"); break;
    case "semiconvergents": args.push("--semiconvergents"); break;
    case "tolerance": args.push(`--tolerance=${q.tolerance}`); break;
    case "grid": args.push(`--grid=${q.grid}`); break;
    case "exact": args.push("--exact"); break;
    default: break;
  }
  const has = (id) => applies($(id).closest(".field"), q.query);
  if (q.maxDen !== "" && has("max-den")) args.push(`--max-den=${q.maxDen}`);
  if (q.maxNum !== "" && has("max-num")) args.push(`--max-num=${q.maxNum}`);
  if (q.side !== "" && has("side")) args.push(`--${q.side}`);
  if (q.mixed && has("mixed")) args.push("--mixed");
  if (q.cf) args.push("--cf");
  return args;
}

// The same question's arguments in an output format.
function withFormat(args, format, separator) {
  const result = [...args];
  if (format !== "text") result.push(`--format=${format}`);
  // Text follows the page's separator; tsv, csv and json keep '.'.
  if (format === "text" && separator !== ".") result.push(`--decimal-separator=${separator}`);
  return result;
}

// A word for a shell: quoted when it holds anything but safe characters.
function shellWord(word) {
  return /^[A-Za-z0-9_.,:=+\/%-]+$/.test(word) ? word : `'${word.replaceAll("'", "'\\''")}'`;
}

function addressOf(q) {
  const p = new URLSearchParams();
  p.set("x", q.x);
  const name = queryParameter[q.query];
  if (name) {
    const main = { tolerance: q.tolerance, grid: q.grid }[q.query] ?? q.maxDen;
    p.set(name, main);
  } else if (q.maxDen !== "") {
    p.set("maxden", q.maxDen);
  }
  if (q.maxNum !== "" && applies($("max-num").closest(".field"), q.query)) p.set("maxnum", q.maxNum);
  if (q.side !== "") p.set(q.side, "1");
  if (q.mixed) p.set("mixed", "1");
  if (q.cf) p.set("cf", "1");
  if (q.format !== "text") p.set("format", q.format);
  if (q.separator !== ".") p.set("sep", q.separator);
  return `${location.pathname}?${p.toString()}`;
}

function pageFromAddress(search, separators) {
  const p = new URLSearchParams(search);
  if (p.has("x")) $("number").value = p.get("x");
  for (const [query, name] of Object.entries(queryParameter)) {
    if (!p.has(name)) continue;
    $("query").value = query;
    const value = p.get(name);
    if (query === "tolerance") $("tolerance").value = value;
    else if (query === "grid") $("grid").value = value;
    else $("max-den").value = value;
    break;
  }
  if (p.has("maxden")) $("max-den").value = p.get("maxden");
  if (p.has("maxnum")) $("max-num").value = p.get("maxnum");
  if (p.has("below")) $("side").value = "below";
  if (p.has("above")) $("side").value = "above";
  $("mixed").checked = p.has("mixed");
  $("cf").checked = p.has("cf");
  if (["text", "tsv", "csv", "json"].includes(p.get("format"))) $("format").value = p.get("format");
  if (p.has("sep") && separators.includes(p.get("sep"))) $("separator").value = p.get("sep");
}

// The companion's JSON with every number kept as it was written (p and q
// of any size, the error as the companion rounded it).
function parseJsonLine(line) {
  return JSON.parse(line, (key, value, context) =>
    (typeof value === "number" && context && typeof context.source === "string" ? context.source : value));
}

// The answer's columns, in the companion's order, with their names.
const COLUMNS = [
  ["fraction", "Fraction"], ["mixed", "Mixed"], ["error", "Error"], ["ppm", "ppm"], ["ratio", "Error ratio"],
  ["value", "Value"], ["decimals", "Decimals"], ["cf", "Continued fraction"],
];
const TABLE_ROWS = 1000;
const PLOT_POINTS = 2000;

function cellText(key, value) {
  if (value === null || value === undefined) return key === "decimals" ? "exact" : "";
  if (key === "cf") return `[${value[0]}${value.length > 1 ? `; ${value.slice(1).join(", ")}` : ""}]`;
  if ((key === "error" || key === "ppm") && !String(value).startsWith("-") && Number(value) > 0) return `+${value}`;
  return String(value);
}

function fillList(list, texts) {
  const items = texts.map((text) => {
    const item = document.createElement("li");
    item.textContent = text;
    return item;
  });
  list.replaceChildren(...items);
}

// A refused number: a message and no value (a list cut short keeps both
// its fractions and its message).
function refused(answer) {
  return typeof answer.error === "string" && answer.number === undefined && (answer.fractions ?? []).length === 0;
}

function log10Abs(n) {
  const digits = (n < 0n ? -n : n).toString();
  return digits.length <= 15 ? Math.log10(Number(digits)) : Math.log10(Number(digits.slice(0, 15))) + digits.length - 15;
}

function floorDiv(a, b) {
  const q = a / b;
  return (a % b !== 0n) && ((a < 0n) !== (b < 0n)) ? q - 1n : q;
}

function plural(count, one, many) {
  return `${count} ${count === 1 ? one : many}`;
}

async function copyText(text) {
  try {
    await navigator.clipboard.writeText(text);
    return true;
  } catch {
    // Without the asynchronous clipboard (an older browser, a page not
    // served securely): the selection of a hidden text area.
    const area = document.createElement("textarea");
    area.value = text;
    area.setAttribute("readonly", "");
    area.className = "offscreen";
    document.body.append(area);
    area.select();
    const done = document.execCommand("copy");
    area.remove();
    return done;
  }
}

function tsvField(text) {
  return text.replaceAll("\\", "\\\\").replaceAll("\t", "\\t").replaceAll("\n", "\\n").replaceAll("\r", "\\r");
}

class Page {
  constructor(engine) {
    this.engine = engine;
    this.rows = [];
    this.keyDown = null;
    // Keystroke to lists drawn, each a performance measure "keystroke".
    this.keystrokes = 0;
  }

  start() {
    const local = localeSeparator();
    const separators = [...$("separator").options].map((o) => o.value);
    if (!separators.includes(local)) {
      const option = document.createElement("option");
      option.value = local;
      option.textContent = `${local} (your language's)`;
      $("separator").append(option);
      separators.push(local);
    }
    const [notice, address] = this.engine.about().split("\n");
    $("about-notice").textContent = notice;
    $("about-address").textContent = address;
    $("about-address").href = /^https?:\/\//.test(address) ? address : "#";

    pageFromAddress(location.search, separators);
    $("number").addEventListener("keydown", (event) => { this.keyDown = event.timeStamp; });
    $("number").addEventListener("input", () => this.numberChanged());
    $("separator").addEventListener("change", () => { this.showLists(); this.showAnswer(); });
    for (const id of ["query", "max-den", "max-num", "tolerance", "grid", "side"]) {
      $(id).addEventListener(id === "query" || id === "side" ? "change" : "input", () => this.showAnswer());
    }
    $("format").addEventListener("change", () => { this.showOutput(); this.keepAddress(); });
    $("output").addEventListener("toggle", () => this.showOutput());
    $("copy-output").addEventListener("click", () => this.copyOutput());
    $("mixed").addEventListener("change", () => this.showAnswer());
    $("cf").addEventListener("change", () => this.showAnswer());
    $("copy-lists").addEventListener("click", () => this.copyLists());
    $("copy-answer").addEventListener("click", () => this.copyAnswer());
    $("share").addEventListener("click", () => this.copyLink());
    // The pictures' width, read when it changes rather than at every
    // keystroke (a read forces the layout in the middle of an update).
    this.pictureWidth = this.widthOf($("error-figure").clientWidth);
    new ResizeObserver((entries) => {
      const width = this.widthOf(entries[entries.length - 1].contentRect.width);
      if (width !== this.pictureWidth) {
        this.pictureWidth = width;
        this.showPictures(this.answer);
      }
    }).observe($("error-figure"));
    this.showLists();
    this.showAnswer();
    document.documentElement.dataset.ready = "1";
  }

  numberChanged() {
    this.showLists();
    // The measure ends once the lists are laid out: the browser paints them
    // in the frame that follows.
    $("values").getBoundingClientRect();
    if (this.keyDown !== null) {
      performance.measure("keystroke", { start: this.keyDown, end: performance.now() });
      this.keystrokes += 1;
      this.keyDown = null;
    }
    // The answer and its pictures just before that frame is painted, once
    // for all the keys of a frame: the person sees them with the lists.
    if (!this.answerPending) {
      this.answerPending = true;
      requestAnimationFrame(() => {
        this.answerPending = false;
        const start = performance.now();
        this.showAnswer();
        $("values").getBoundingClientRect();
        performance.measure("answer", { start, end: performance.now() });
      });
    }
  }

  showLists() {
    const text = $("number").value;
    if (text === "") {
      // Nothing typed, nothing asked: empty lists, no message.
      this.rows = [];
      for (const id of ["fractions", "ratios", "values"]) $(id).replaceChildren();
      $("lists-status").textContent = "";
      $("lists-status").classList.remove("error");
      return;
    }
    const { message, rows } = this.engine.lists(text, $("separator").value);
    this.rows = rows;
    fillList($("fractions"), rows.map((r) => r[0]));
    fillList($("ratios"), rows.map((r) => r[1]));
    fillList($("values"), rows.map((r) => r[2]));
    const exact = rows.length > 0 && rows[rows.length - 1][2].endsWith(" ( = )");
    let status = `${plural(rows.length, "fraction", "fractions")}${exact ? ", the last one exact" : ""}.`;
    if (message !== "") status += ` The search stopped: ${message}`;
    $("lists-status").textContent = status;
    $("lists-status").classList.toggle("error", message !== "");
  }

  showAnswer() {
    const q = questionFromPage();
    for (const field of document.querySelectorAll(".question .field")) field.hidden = !applies(field, q.query);
    $("syntax").textContent = q.query === "list" ? syntaxOf.list : syntaxOf.query;
    const args = argumentsOf(q);
    this.question = q;
    this.answerArgs = args;
    this.answerInput = `${q.x}\n`;
    this.keepAddress();
    if (q.x === "") {
      this.answer = null;
      this.showReading(null);
      $("answer-status").textContent = "";
      $("messages").textContent = "";
      $("messages").hidden = true;
      $("answer-table").replaceChildren();
      $("answer").textContent = "";
      this.showPictures(null);
      return;
    }
    // The number goes in on standard input, as one line: a text of any
    // length (a field holds no line end), never read as an option. The
    // command line shown gives the same answer.
    const { status, out, err } = this.engine.companion(["--format=json", ...args], this.answerInput);
    // A terminal's pointers to --help mean nothing here: the page's fields are the options.
    const messages = err.split("\n")
      .filter((l) => l !== "" && !l.startsWith("Try 'rationary-cli --help'") && !l.startsWith("Usage: "));
    $("messages").textContent = messages.join("\n");
    $("messages").hidden = messages.length === 0;
    let answer = null;
    try {
      answer = out.trim() === "" ? null : parseJsonLine(out.split("\n")[0]);
    } catch {
      answer = null;
    }
    this.answer = answer;
    this.showReading(answer);
    const count = answer && Array.isArray(answer.fractions) ? answer.fractions.length : 0;
    const first = (messages[0] ?? "").replace(/^rationary-cli: /, "");
    $("answer-status").textContent = status === 0
      ? `Answered: ${plural(count, "fraction", "fractions")}.`
      : `Exit status ${status}${count > 0 ? ` after ${plural(count, "fraction", "fractions")}` : ""}: ${first}`;
    $("answer-status").classList.toggle("error", status !== 0);
    this.showTable(answer);
    this.showPictures(answer);
    this.showOutput();
  }

  widthOf(pixels) {
    return Math.max(320, Math.min(960, Math.round(pixels) || 640));
  }

  keepAddress() {
    const q = questionFromPage();
    $("command").textContent = ["rationary-cli", ...withFormat(argumentsOf(q), q.format, q.separator), "--", q.x]
      .map(shellWord).join(" ");
    // The address follows once the person pauses: a history update costs
    // as much as the lists themselves.
    clearTimeout(this.addressTimer);
    this.addressTimer = setTimeout(() => history.replaceState(null, "", addressOf(questionFromPage())), 150);
  }

  // The output in the chosen format, computed only while it is shown.
  showOutput() {
    if (!$("output").open || !this.answerArgs) return;
    const q = questionFromPage();
    if (q.x === "") {
      $("answer").textContent = "";
      return;
    }
    const { out } = this.engine.companion(withFormat(this.answerArgs, q.format, q.separator), this.answerInput);
    $("answer").textContent = out;
  }

  // The lists read the text by the window's rule; say so when the question
  // reads it otherwise, or refuses it.
  showReading(answer) {
    const note = $("reading");
    const text = $("number").value;
    if (text === "" || answer === null) {
      note.hidden = true;
      note.textContent = "";
      return;
    }
    const read = listsReading(text);
    const listsValue = decimalValue(read);
    const shown = read === "" ? "0 (nothing they can read)" : read;
    let message = "";
    if (refused(answer)) {
      message = `The lists read “${text}” as ${shown}; the question refuses it (see its message below).`;
    } else {
      const exact = answer.number !== undefined ? parseRational(answer.number)
        : answer.value !== undefined ? scientificValue(answer.value) : listsValue;
      if (exact && listsValue && (exact.n !== listsValue.n || exact.d !== listsValue.d)) {
        const value = answer.value !== undefined ? `${answer.value}…`
          : exact.d === 1n ? `${exact.n}` : `${exact.n}/${exact.d}`;
        message = `The lists read “${text}” as ${shown}; the question reads it as ${value}.`;
      }
    }
    note.textContent = message;
    note.hidden = message === "";
  }

  showTable(answer) {
    const box = $("answer-table");
    const fractions = answer && Array.isArray(answer.fractions) ? answer.fractions : [];
    if (fractions.length === 0) {
      box.replaceChildren();
      return;
    }
    const kinds = this.kindsOf(answer);
    const columns = COLUMNS.filter(([key]) => fractions.some((f) => key in f));
    const showKind = answer.query === "best-all";
    const table = document.createElement("table");
    const caption = document.createElement("caption");
    caption.textContent = fractions.length > TABLE_ROWS
      ? `The first ${TABLE_ROWS} of ${fractions.length} fractions (all of them in the output below)`
      : `The answer for ${answer.input}`;
    const head = document.createElement("thead");
    const headRow = document.createElement("tr");
    for (const [, name] of [...columns, ...(showKind ? [["kind", "Kind"]] : [])]) {
      const th = document.createElement("th");
      th.scope = "col";
      th.textContent = name;
      headRow.append(th);
    }
    head.append(headRow);
    const body = document.createElement("tbody");
    fractions.slice(0, TABLE_ROWS).forEach((f, i) => {
      const tr = document.createElement("tr");
      for (const [key] of columns) {
        const td = document.createElement("td");
        td.textContent = cellText(key, f[key]);
        if (key !== "fraction" && key !== "mixed" && key !== "cf" && key !== "value") td.className = "number";
        tr.append(td);
      }
      if (showKind) {
        const td = document.createElement("td");
        td.textContent = KINDS[kinds[i]].name.toLowerCase();
        tr.append(td);
      }
      body.append(tr);
    });
    table.append(caption, head, body);
    box.replaceChildren(table);
  }

  // x exactly: the companion's a/b, or for the list the digits it read.
  exactX(answer) {
    if (!answer || refused(answer)) return null;
    if (answer.number !== undefined) return parseRational(answer.number);
    // A real number: its first 40 digits, far finer than any picture.
    if (answer.value !== undefined) return scientificValue(answer.value);
    return decimalValue(listsReading(answer.input));
  }

  // Each fraction's kind: the convergents of x, the other fractions of the
  // semiconvergents questions, the one answer of a best, tolerance or grid
  // question, the fractions of the window's list.
  kindsOf(answer) {
    const fractions = answer.fractions ?? [];
    const query = answer.query;
    if (query === undefined) return fractions.map(() => "hit");
    if (query === "exact") return fractions.map(() => "exact");
    if (query === "best" || query === "tolerance" || query === "grid") return fractions.map(() => "best");
    const x = this.exactX(answer);
    const convergents = new Set(x ? convergentsOf(continuedFraction(x)).map((c) => `${c.p}/${c.q}`) : []);
    return fractions.map((f) => (convergents.has(`${f.p}/${f.q}`) ? "convergent" : "semiconvergent"));
  }

  showPictures(answer) {
    let fractions = answer && Array.isArray(answer.fractions) ? answer.fractions : [];
    let x = this.exactX(answer);
    const hasPath = x !== null && (answer.query === "convergents" || answer.query === "semiconvergents");
    // The window's list is drawn with every question that reads the text as
    // the lists do (alone for "The list above", whatever the question says
    // of the text).
    const text = $("number").value;
    const listsX = text === "" ? null : decimalValue(listsReading(text));
    let hits = [];
    if (this.question.query === "list") {
      x = listsX;
      fractions = [];
      answer = answer ?? { fractions: [] };
      hits = this.rows;
    } else if (x !== null && listsX !== null && x.n === listsX.n && x.d === listsX.d) {
      hits = this.rows;
    }
    $("path-figure").hidden = !hasPath;
    if (x === null) {
      for (const id of ["error-plot", "number-line", "path"]) $(id).replaceChildren();
      $("error-summary").textContent = text === "" ? "" : "No fraction to draw.";
      $("line-summary").textContent = "";
      $("error-readout").textContent = "";
      return;
    }
    const kinds = this.kindsOf(answer);
    const point = (p, q, fraction, kind, given) => {
      const { sign, log } = errorOf(x, p, q);
      const ratio = given ?? (log === null ? "0" : formatG(10 ** (log + Math.log10(Math.sqrt(5)) + 2 * log10Abs(q))));
      return { p, q, fraction, kind, sign, log, ratio };
    };
    const hitPoints = hits.slice(0, PLOT_POINTS).flatMap((row) => {
      const match = /^(-?\d+) \/ (\d+)$/.exec(row[0]);
      return match ? [point(BigInt(match[1]), BigInt(match[2]), row[0], "hit", row[1].replace(/^E\/M=/, ""))] : [];
    });
    const answerPoints = fractions.slice(0, PLOT_POINTS).map((f, i) => point(BigInt(f.p), BigInt(f.q), f.fraction,
      kinds[i], f.ratio === undefined ? undefined : String(f.ratio).replace(/^E\/M=/, "")));
    // The window's list beneath the answer; the number line zooms on the
    // question's own fractions.
    const points = [...hitPoints, ...answerPoints];
    const once = this.question.query === "list" ? hitPoints : answerPoints;
    const q = this.question;
    const maxDen = /^\d+$/.test(q.maxDen) && applies($("max-den").closest(".field"), q.query) ? BigInt(q.maxDen) : null;
    const readout = $("error-readout");
    readout.textContent = points.length > 0
      ? "Hover over a point, or Tab to the plot and move with the arrow keys."
      : "";
    // The pictures' own width, so that their text keeps its size.
    const width = this.pictureWidth;
    drawErrorPlot($("error-plot"), points, {
      maxDen,
      width,
      onPoint: (pt) => {
        readout.textContent = `${pt.fraction} (${KINDS[pt.kind].name.toLowerCase()}): error p/q − x = `
          + `${formatLog(pt.sign, pt.log)}, error ratio ${pt.ratio}`;
      },
    });
    const exactCount = points.filter((pt) => pt.log === null).length;
    const drawn = (count, all) => (count < all ? `the first ${count} of ${all}` : `${count}`);
    const parts = [
      ...(this.question.query === "list" ? [] : [`${drawn(answerPoints.length, fractions.length)} of the answer`]),
      ...(hitPoints.length > 0 ? [`${drawn(hitPoints.length, hits.length)} of the window's list`] : []),
    ];
    $("error-summary").textContent = `Fractions drawn: ${parts.join(" and ") || "none"}`
      + (exactCount > 0 ? `, ${exactCount} equal to x on the line marked 0` : "")
      + ". Below the line 1/(√5·q²) lies the window's list; the table above gives every point's values.";

    // The number line, with the tolerance's interval or the grid's steps.
    let interval = null;
    let grid = null;
    if (answer.query === "tolerance") {
      const t = /^\s*([0-9.]+(?:[eE][-+]?\d+)?)\s*(%|ppm)?\s*$/.exec(q.tolerance);
      if (t) {
        const value = Number(t[1]) * (t[2] === "%" ? 1e-2 : t[2] === "ppm" ? 1e-6 : 1);
        const scale = t[2] ? Math.abs(Number(x.n === 0n ? 0 : 10 ** (log10Abs(x.n) - log10Abs(x.d)))) : 1;
        if (value > 0 && scale > 0) interval = { log: Math.log10(value) + Math.log10(scale) };
      }
    } else if (answer.query === "grid" && /^\d+$/.test(q.grid) && BigInt(q.grid) > 0n) {
      const g = BigInt(q.grid);
      // The steps k/g nearest to x: k = floor(x g) - 2 .. + 3.
      const k0 = floorDiv(x.n * g, x.d);
      const offsets = [];
      for (let k = k0 - 3n; k <= k0 + 3n; k += 1n) offsets.push(errorOf(x, k, g));
      grid = { log: -log10Abs(g), offsets: offsets.filter((o) => o.log !== null) };
    }
    const line = drawNumberLine($("number-line"), once, { interval, grid, width });
    $("line-summary").textContent = `From x − ${formatG(line.half, 3)} to x + ${formatG(line.half, 3)}: `
      + `${plural(line.shown, "fraction", "fractions")} shown`
      + (line.left + line.right > 0 ? `, ${line.left} further left and ${line.right} further right` : "")
      + (interval ? "; the band is x ± the tolerance" : "")
      + (grid ? `; the ticks are the grid's steps of 1/${q.grid}` : "") + ".";

    if (hasPath) {
      const limit = maxDen ?? 99999n;
      const path = sternBrocotPath(x, limit);
      drawPath($("path"), path, x.n < 0n ? -1 : 1);
      const runs = path.runs.filter((r) => r.steps > 0n).map((r) => `${r.letter}${r.steps}`).join(" ");
      const convergents = path.runs.filter((r) => r.convergent)
        .map((r) => `${x.n < 0n ? -r.convergent.p : r.convergent.p}/${r.convergent.q}`);
      $("path-summary").textContent = x.n === 0n
        ? "x is 0: the path is empty."
        : `${x.n < 0n ? "The path of |x| (the fractions of x are their negatives): " : "Path: "}${runs || "(none)"}`
          + ` up to the denominator ${limit}${path.cut ? " (cut there)" : ""}. Convergents: `
          + `${convergents.join(", ") || "none"}.`;
    }
  }

  async copyLists() {
    const lines = ["Fractions\tError ratios\tValues", ...this.rows.map((r) => r.map(tsvField).join("\t"))];
    const done = await copyText(lines.join("\n") + "\n");
    $("lists-status").textContent = done
      ? `Copied ${plural(this.rows.length, "row", "rows")} as a tab-separated table.`
      : "The table could not be copied.";
  }

  async copyAnswer() {
    // The same question in the companion's tsv format.
    const { out } = this.engine.companion(["--format=tsv", ...this.answerArgs], this.answerInput);
    const done = await copyText(out);
    const rows = Math.max(0, out.split("\n").filter((l) => l !== "").length - 1);
    $("answer-status").textContent = done
      ? `Copied ${plural(rows, "fraction", "fractions")} as a tab-separated table with its header row.`
      : "The table could not be copied.";
  }

  async copyOutput() {
    const q = questionFromPage();
    const { out } = this.engine.companion(withFormat(this.answerArgs, q.format, q.separator), this.answerInput);
    const done = await copyText(out);
    $("answer-status").textContent = done ? `Copied the output as ${q.format}.` : "The output could not be copied.";
  }

  async copyLink() {
    clearTimeout(this.addressTimer);
    history.replaceState(null, "", addressOf(questionFromPage()));
    const done = await copyText(location.href);
    $("answer-status").textContent = done ? "Copied the link to this question." : "The link could not be copied.";
  }
}

async function main() {
  try {
    const engine = await Engine.create();
    const page = new Page(engine);
    globalThis.rationaryPage = page;
    page.start();
  } catch (error) {
    $("lists-status").textContent = `Rationary could not start: ${error.message}`;
    $("lists-status").classList.add("error");
  }
  if ("serviceWorker" in navigator && window.isSecureContext) {
    try {
      await navigator.serviceWorker.register("sw.js");
      $("offline").textContent = "Works offline once loaded.";
    } catch {
      // Served where a service worker cannot run: the page works online.
    }
  }
}

main();
