// The page's WebAssembly under node against the native programs, byte for byte:
//  - the companion (the module's main()) against rationary-cli, for each
//    command line of the table and of each CASES_FILE: the same standard
//    output, standard error and exit status. A cases file holds either one
//    command line a line, split at blanks ("<corpus" feeds the corpus on
//    standard input), or the cases of tests/cli/run_table.py's tables, whose
//    "$ rationary-cli ..." lines (split as a shell would) and "<" lines of
//    standard input are taken, and their expectations left to that script;
//    a case that sets variables or builds its input in Python is left out;
//  - the page's lists (RationaryLists) for every corpus text, with '.' and
//    with ',', against the fraction, ratio and value columns of
//    `rationary-cli --lenient --format=tsv` and the message it gives.
//
//   node companion_node.cjs RATIONARY_CLI SITE_DIR CORPUS [CASES_FILE...]
"use strict";

const { spawnSync } = require("child_process");
const fs = require("fs");
const path = require("path");

const [cli, site, corpus, ...caseFiles] = process.argv.slice(2);

const table = [
  "3.14159",
  "--cf 3.14159 2.718281828459045",
  "0.5 0.001 0.333333333333333333333",
  "--format tsv 3.14159 0.5",
  "--format csv --no-header 3.14159 1.41421356237",
  "--format json 3.14159 0",
  "--decimal-separator , 3,14159 0.75",
  "--lenient 3.14x 12abc",
  "abc 0.5",
  "123456789012345678901234567890",
  "-- --cf",
  "--format xml 1",
  "--bogus",
  "--version",
  "--help",
  "<corpus",
  "--format tsv <corpus",
  "--format csv --cf <corpus",
  "--format json <corpus",
  "--lenient --format tsv <corpus",
  "--decimal-separator , --lenient <corpus",
];
// Words as a shell splits them: blanks, single and double quotes, backslashes.
function shellWords(text) {
  const words = [];
  let word = null;
  for (let i = 0; i < text.length; ++i) {
    const c = text[i];
    if (c === " " || c === "\t") {
      if (word !== null) words.push(word);
      word = null;
    } else if (c === "'") {
      const end = text.indexOf("'", i + 1);
      word = (word ?? "") + text.slice(i + 1, end);
      i = end;
    } else if (c === '"') {
      let j = i + 1;
      let part = "";
      for (; text[j] !== '"'; ++j) part += text[j] === "\\" ? text[++j] : text[j];
      word = (word ?? "") + part;
      i = j;
    } else if (c === "\\") {
      word = (word ?? "") + text[++i];
    } else {
      word = (word ?? "") + c;
    }
  }
  if (word !== null) words.push(word);
  return words;
}

function unescapeLine(text) {
  return Buffer.from(text.replace(/\\(t|r|\\|x[0-9A-Fa-f]{2})/g, (m, code) =>
    code === "t" ? "\t" : code === "r" ? "\r" : code === "\\" ? "\\" : String.fromCharCode(parseInt(code.slice(1), 16))),
  "latin1");
}

// Cases: { args, input (a Buffer or "<corpus"), name }.
const cases = table.map((line) => ({ name: line, words: line.split(/ +/).filter((w) => w !== "") }));
for (const file of caseFiles) {
  const lines = fs.readFileSync(file, "utf8").split("\n");
  if (!lines.some((line) => line.startsWith("$ "))) {
    for (const line of lines) {
      if (line.trim() !== "" && !line.startsWith("#")) cases.push({ name: line, words: line.split(/ +/).filter((w) => w !== "") });
    }
    continue;
  }
  let current = null;
  for (const line of lines) {
    if (line.startsWith("$ ")) {
      const words = shellWords(line.slice(2));
      current = words[0] === "rationary-cli" ? { name: line.slice(2), args: words.slice(1), input: [] } : null;
      if (current) cases.push(current);
    } else if (current && line.startsWith("<! ")) {
      current.skip = true;
    } else if (current && (line.startsWith("< ") || line === "<")) {
      current.input.push(Buffer.concat([unescapeLine(line.slice(2)), Buffer.from("\n")]));
    }
  }
}

const corpusBytes = fs.readFileSync(corpus);
const io = { input: Buffer.alloc(0), at: 0, out: [], err: [] };

function runModule(module, args, input) {
  io.input = input;
  io.at = 0;
  io.out = [];
  io.err = [];
  const status = module.callMain(args);
  return { status, out: Buffer.from(io.out), err: Buffer.from(io.err) };
}

function runNative(args, input) {
  const result = spawnSync(cli, args, { input, maxBuffer: 1 << 30, env: { ...process.env, LC_ALL: "C" } });
  return { status: result.status, out: result.stdout, err: result.stderr };
}

function firstDifference(a, b) {
  const lines = [a.toString("utf8").split("\n"), b.toString("utf8").split("\n")];
  for (let i = 0; i < Math.max(lines[0].length, lines[1].length); ++i) {
    if (lines[0][i] !== lines[1][i]) {
      return `line ${i + 1}: native ${JSON.stringify(lines[0][i])}, page ${JSON.stringify(lines[1][i])}`;
    }
  }
  return "";
}

// The answer of RationaryLists for text with separator.
function pageLists(module, text, separator) {
  const bytes = Buffer.from(text + "\0", "utf8");
  const input = module._malloc(bytes.length);
  module.HEAPU8.set(bytes, input);
  let capacity = 256;
  for (;;) {
    const out = module._malloc(capacity);
    const length = module._RationaryLists(input, separator.charCodeAt(0), out, capacity);
    if (length < capacity) {
      const answer = Buffer.from(module.HEAPU8.subarray(out, out + length)).toString("utf8");
      module._free(out);
      module._free(input);
      return answer;
    }
    module._free(out);
    capacity = length + 1;
  }
}

// What the page's lists must show for each corpus text, from the native
// companion's JSON Lines: one object per text, with its fractions' three
// texts and the search's message when it ended with one.
function nativeLists(separator) {
  const args = ["--lenient", "--format=json", `--decimal-separator=${separator}`];
  const texts = corpusBytes.toString("utf8").split("\n");
  texts.pop();
  const objects = runNative(args, corpusBytes).out.toString("utf8").split("\n");
  objects.pop();
  if (objects.length !== texts.length) {
    throw new Error(`rationary-cli answered ${objects.length} of ${texts.length} texts`);
  }
  return texts.map((text, i) => {
    const answer = JSON.parse(objects[i]);
    return {
      text,
      rows: answer.fractions.map((f) => `${f.fraction}\t${f.ratio}\t${f.value}`),
      message: answer.error ?? "",
    };
  });
}

async function main() {
  const factory = require(path.resolve(site, "rationary.js"));
  const module = await factory({
    wasmBinary: fs.readFileSync(path.join(site, "rationary.wasm")),
    stdin: () => (io.at < io.input.length ? io.input[io.at++] : null),
    stdout: (byte) => io.out.push(byte),
    stderr: (byte) => io.err.push(byte),
  });

  let passed = 0;
  let failed = 0;
  for (const one of cases) {
    if (one.skip) continue;
    const line = one.name;
    let input = Buffer.alloc(0);
    let args = [];
    if (one.words) {
      for (const word of one.words) {
        if (word === "<corpus") input = corpusBytes;
        else args.push(word);
      }
    } else {
      args = one.args;
      input = Buffer.concat(one.input);
    }
    const native = runNative(args, input);
    const page = runModule(module, args, input);
    const problems = [];
    if (!native.out.equals(page.out)) problems.push(`standard output differs, ${firstDifference(native.out, page.out)}`);
    if (!native.err.equals(page.err)) problems.push(`standard error differs, ${firstDifference(native.err, page.err)}`);
    if (native.status !== page.status) problems.push(`status ${page.status}, not ${native.status}`);
    if (problems.length) {
      ++failed;
      console.log(`FAIL: rationary-cli ${line}: ${problems.join("; ")}`);
    } else {
      ++passed;
    }
  }

  // The lists of every corpus text, and the search's message.
  for (const separator of [".", ","]) {
    let bad = 0;
    let withMessage = 0;
    const expected = nativeLists(separator);
    for (const { text, rows, message } of expected) {
      const answer = pageLists(module, text, separator).split("\n");
      const pageMessage = answer.shift();
      answer.pop();
      if (message !== "") ++withMessage;
      if (answer.join("\n") !== rows.join("\n") || pageMessage !== message) {
        if (bad++ < 5) {
          console.log(`FAIL: lists of ${JSON.stringify(text.slice(0, 60))} with '${separator}':`);
          console.log(`  native: ${JSON.stringify([message, ...rows])}`);
          console.log(`  page:   ${JSON.stringify([pageMessage, ...answer])}`);
        }
      }
    }
    console.log(`lists with '${separator}': ${expected.length} texts (${withMessage} with a message), ${bad} differ`);
    if (bad === 0) ++passed;
    else ++failed;
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exitCode = failed === 0 ? 0 : 1;
}

main().catch((error) => {
  console.log(`FAIL: ${error.stack || error}`);
  process.exitCode = 1;
});
