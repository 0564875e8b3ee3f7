// Rationary's page: the window's three lists as you type, and the
// companion's questions, both answered by the engine compiled to WebAssembly
// (rationary.js, rationary.wasm), which runs here and fetches nothing else.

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
  if (q.format !== "text") args.push(`--format=${q.format}`);
  // Text follows the page's separator; tsv, csv and json keep '.'.
  if (q.format === "text" && q.separator !== ".") args.push(`--decimal-separator=${q.separator}`);
  return args;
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
    if ((q.query === "tolerance") && q.maxDen !== "") p.set("maxden", q.maxDen);
  } else if (q.maxDen !== "") {
    p.set("maxden", q.maxDen);
  }
  if (q.maxNum !== "") p.set("maxnum", q.maxNum);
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

function fillList(list, texts) {
  const items = texts.map((text) => {
    const item = document.createElement("li");
    item.textContent = text;
    return item;
  });
  list.replaceChildren(...items);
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
    const separators = ["."];
    if (local !== ".") {
      const option = document.createElement("option");
      option.value = local;
      option.textContent = `${local} (${navigator.language})`;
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
    for (const id of ["query", "max-den", "max-num", "tolerance", "grid", "side", "mixed", "cf", "format"]) {
      $(id).addEventListener(id === "query" || id === "side" || id === "format" ? "change" : "input",
        () => this.showAnswer());
    }
    $("mixed").addEventListener("change", () => this.showAnswer());
    $("cf").addEventListener("change", () => this.showAnswer());
    $("copy-lists").addEventListener("click", () => this.copyLists());
    $("copy-answer").addEventListener("click", () => this.copyAnswer());
    $("share").addEventListener("click", () => this.copyLink());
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
    this.showAnswer();
  }

  showLists() {
    const text = $("number").value;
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
    const args = argumentsOf(q);
    // The number goes in on standard input, as one line: a text of any
    // length (a field holds no line end), never read as an option. The
    // command line shown gives the same answer.
    $("command").textContent = ["rationary-cli", ...args, "--", q.x].map(shellWord).join(" ");
    const { status, out, err } = this.engine.companion(args, `${q.x}\n`);
    this.answerArgs = args;
    this.answerInput = `${q.x}\n`;
    $("answer").textContent = out;
    $("messages").textContent = err;
    $("messages").hidden = err === "";
    const lines = out === "" ? 0 : out.split("\n").filter((l) => l !== "").length;
    $("answer-status").textContent = status === 0
      ? `Answered: ${plural(lines, "line", "lines")}.`
      : `Exit status ${status}: ${err.split("\n")[0].replace(/^rationary-cli: /, "")}`;
    history.replaceState(null, "", addressOf(q));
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
    const args = this.answerArgs.filter((a) => !a.startsWith("--format=") && !a.startsWith("--decimal-separator="));
    const { out } = this.engine.companion(["--format=tsv", ...args], this.answerInput);
    const done = await copyText(out);
    const rows = out.split("\n").filter((l) => l !== "").length;
    $("answer-status").textContent = done
      ? `Copied ${plural(rows, "line", "lines")} as a tab-separated table.`
      : "The table could not be copied.";
  }

  async copyLink() {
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
