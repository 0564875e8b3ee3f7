// The page's pictures of an answer, drawn as SVG by hand: the error against
// the denominator on log-log axes, the number line around x, and the
// Stern-Brocot path of x. Every number in them comes from exact integers
// (BigInt): x as the companion's exact a/b, each fraction as its p and q.
// Colours come from the style sheet (classes), so the pictures follow the
// dark scheme, and nothing here sets an inline style.
//
// Written by hand rather than with a charting library: the three pictures
// take about 7 KB compressed, where a general one takes 50 KB to several
// hundred (the whole page is about 215 KB); the page's Content-Security-Policy
// refuses inline styles, which most of them write; canvas-based ones give a
// point neither keyboard focus nor a name; and SVG elements carry each
// point's p and q, so the tests read back exactly what is drawn.

const SVG = "http://www.w3.org/2000/svg";
const LOG10_SQRT5 = Math.log10(Math.sqrt(5));

function svg(name, attributes = {}, parent = null) {
  const element = document.createElementNS(SVG, name);
  for (const [key, value] of Object.entries(attributes)) element.setAttribute(key, String(value));
  if (parent) parent.append(element);
  return element;
}

function text(parent, x, y, content, attributes = {}) {
  const element = svg("text", { x, y, ...attributes }, parent);
  element.textContent = content;
  return element;
}

// ---------------------------------------------------------------- exact values

function bigAbs(n) { return n < 0n ? -n : n; }

function gcd(a, b) {
  a = bigAbs(a);
  b = bigAbs(b);
  while (b !== 0n) [a, b] = [b, a % b];
  return a;
}

// "a/b" or "a" (the companion's exact number) as { n, d }, d > 0, in lowest terms.
export function parseRational(source) {
  const match = /^\s*(-?\d+)\s*(?:\/\s*(\d+))?\s*$/.exec(source);
  if (!match) return null;
  let n = BigInt(match[1]);
  let d = match[2] === undefined ? 1n : BigInt(match[2]);
  if (d === 0n) return null;
  const g = gcd(n, d) || 1n;
  n /= g;
  d /= g;
  return { n, d };
}

// A real number's first digits as the companion writes them ("3.14159...",
// "-1.2e-5": the digits with a point after the first, an exponent when it is
// not 0) as the exact value of those digits.
export function scientificValue(text) {
  const match = /^(-?)(\d+)(?:\.(\d*))?(?:e([+-]?\d+))?$/.exec(text);
  if (!match) return null;
  const fraction = match[3] ?? "";
  let n = BigInt(`${match[2]}${fraction}`);
  if (match[1] === "-") n = -n;
  const shift = BigInt(match[4] ?? "0") - BigInt(fraction.length);
  let d = 1n;
  if (shift >= 0n) n *= 10n ** shift;
  else d = 10n ** -shift;
  const g = gcd(n, d) || 1n;
  return { n: n / g, d: d / g };
}

// The decimal digits with at most one '.' or ',' as the exact value N / 10^k.
export function decimalValue(digits) {
  const match = /^(\d*)(?:[.,](\d*))?$/.exec(digits);
  if (!match) return null;
  const whole = match[1] ?? "";
  const fraction = match[2] ?? "";
  const all = `${whole}${fraction}`;
  const n = all === "" ? 0n : BigInt(all);
  const d = 10n ** BigInt(fraction.length);
  const g = gcd(n, d) || 1n;
  return { n: n / g, d: d / g };
}

// log10 |n| for a non-zero BigInt, to double precision.
function log10Big(n) {
  const digits = bigAbs(n).toString();
  if (digits.length <= 15) return Math.log10(Number(digits));
  return Math.log10(Number(digits.slice(0, 15))) + (digits.length - 15);
}

// The signed error p/q - x of a fraction: its sign and log10 of its size
// (null when the fraction is x itself).
export function errorOf(x, p, q) {
  const numerator = p * x.d - x.n * q;
  if (numerator === 0n) return { sign: 0, log: null };
  return { sign: numerator < 0n ? -1 : 1, log: log10Big(numerator) - log10Big(x.d) - log10Big(q) };
}

// A number written as %g writes it: six significant digits, trailing zeros dropped.
export function formatG(value, digits = 6) {
  if (value === 0 || !Number.isFinite(value)) return String(value);
  const exponent = Math.floor(Math.log10(Math.abs(value)));
  if (exponent < -4 || exponent >= digits) {
    const [mantissa, power] = value.toExponential(digits - 1).split("e");
    const m = mantissa.includes(".") ? mantissa.replace(/0+$/, "").replace(/\.$/, "") : mantissa;
    const e = Number(power);
    return `${m}e${e < 0 ? "-" : "+"}${String(Math.abs(e)).padStart(2, "0")}`;
  }
  const fixed = value.toFixed(Math.max(0, digits - 1 - exponent));
  return fixed.includes(".") ? fixed.replace(/0+$/, "").replace(/\.$/, "") : fixed;
}

// 10^log with its sign, as %g writes it; exact zero as 0.
export function formatLog(sign, log) {
  if (sign === 0 || log === null) return "0";
  if (log > -300 && log < 300) {
    const value = sign * 10 ** log;
    return `${sign > 0 ? "+" : ""}${formatG(value)}`;
  }
  const e = Math.floor(log);
  const m = 10 ** (log - e);
  return `${sign < 0 ? "-" : "+"}${formatG(m)}e${e < 0 ? "-" : "+"}${Math.abs(e)}`;
}

// The continued fraction [a0; a1, ...] of n/d (d > 0).
export function continuedFraction(x) {
  const terms = [];
  let n = x.n;
  let d = x.d;
  while (d !== 0n) {
    let a = n / d;
    if (n % d !== 0n && n < 0n) a -= 1n;  // the floor
    terms.push(a);
    [n, d] = [d, n - a * d];
  }
  return terms;
}

// The convergents p_k/q_k of a continued fraction.
export function convergentsOf(terms) {
  const result = [];
  let [p0, q0, p1, q1] = [0n, 1n, 1n, 0n];
  for (const a of terms) {
    [p0, q0, p1, q1] = [p1, q1, a * p1 + p0, a * q1 + q0];
    result.push({ p: p1, q: q1 });
  }
  return result;
}

// ---------------------------------------------------------------- error plot

// The kinds of points, each with its shape and the name in the legend.
export const KINDS = {
  convergent: { name: "Convergent", shape: "circle" },
  semiconvergent: { name: "Semiconvergent", shape: "diamond" },
  best: { name: "Best fraction", shape: "square" },
  hit: { name: "The window's list", shape: "triangle" },
  exact: { name: "Decided exactly", shape: "cross" },
};

function marker(parent, shape, cx, cy, r, attributes = {}) {
  switch (shape) {
    case "circle": return svg("circle", { cx, cy, r, ...attributes }, parent);
    case "cross": {
      const a = r * 0.45;
      const b = r * 1.35;
      const arms = [[-a, -b], [a, -b], [a, -a], [b, -a], [b, a], [a, a], [a, b], [-a, b], [-a, a], [-b, a], [-b, -a],
        [-a, -a]];
      return svg("polygon", { points: arms.map(([dx, dy]) => `${cx + dx},${cy + dy}`).join(" "), ...attributes }, parent);
    }
    case "square":
      return svg("rect", { x: cx - r * 0.9, y: cy - r * 0.9, width: r * 1.8, height: r * 1.8, ...attributes }, parent);
    case "diamond": {
      const s = r * 1.25;
      return svg("polygon", { points: `${cx},${cy - s} ${cx + s},${cy} ${cx},${cy + s} ${cx - s},${cy}`, ...attributes },
        parent);
    }
    default: {
      const s = r * 1.3;
      return svg("polygon", {
        points: `${cx},${cy - s} ${cx + s * 0.95},${cy + s * 0.7} ${cx - s * 0.95},${cy + s * 0.7}`, ...attributes,
      }, parent);
    }
  }
}

function powerLabel(parent, x, y, exponent, anchor) {
  const label = text(parent, x, y, "", { "text-anchor": anchor, class: "tick-label" });
  if (exponent === 0) {
    label.textContent = "1";
  } else if (exponent === 1) {
    label.textContent = "10";
  } else {
    label.textContent = "10";
    const power = svg("tspan", { dy: "-0.45em", class: "power" }, label);
    power.textContent = exponent < 0 ? `−${-exponent}` : String(exponent);
  }
  return label;
}

// The two curves, log10 of their value at q.
export const curves = {
  hurwitz: (logQ) => -LOG10_SQRT5 - 2 * logQ,
  square: (logQ) => -2 * logQ,
};

// Draws points [{ p, q, fraction, kind, sign, log, ratio }] into host:
// x = log10 q, y = log10 |error|; an exact fraction sits on the band below
// the axis marked 0. maxDen (BigInt or null) is drawn as a vertical line.
// onPoint(point) is called when a point is hovered or focused.
export function drawErrorPlot(host, points, { maxDen = null, onPoint = () => {}, width = 640 } = {}) {
  const height = Math.round(Math.min(400, Math.max(300, width * 0.5)));
  const m = { left: 58, right: 16, top: 14, bottom: width < 500 ? 84 : 70 };
  const exactBand = 22;
  const plotBottom = height - m.bottom - exactBand;
  const inner = { x0: m.left, x1: width - m.right, y0: m.top, y1: plotBottom };

  const logQs = points.map((pt) => log10Big(pt.q));
  let qHigh = Math.max(1, ...logQs, maxDen !== null ? log10Big(maxDen) : 0);
  qHigh = Math.ceil(qHigh + 0.05);
  const qLow = 0;
  const logs = points.filter((pt) => pt.log !== null).map((pt) => pt.log);
  const curveLow = curves.hurwitz(qHigh);
  let eLow = Math.floor(Math.min(curveLow, ...logs));
  let eHigh = Math.ceil(Math.max(0, ...logs) + 0.05);
  if (eHigh - eLow < 2) eLow = eHigh - 2;

  const sx = (lq) => inner.x0 + ((lq - qLow) / (qHigh - qLow)) * (inner.x1 - inner.x0);
  const sy = (le) => inner.y1 - ((le - eLow) / (eHigh - eLow)) * (inner.y1 - inner.y0);

  // The axes, curves and legend stay while their ranges do (as the person
  // types, mostly): only the points are drawn anew.
  const kinds = [...new Set(points.map((pt) => pt.kind))];
  const key = JSON.stringify([width, qHigh, eLow, eHigh, String(maxDen), kinds]);
  if (!host.plotCache || host.plotCache.key !== key || !host.contains(host.plotCache.root)) {
    const root = svg("svg", {
      viewBox: `0 0 ${width} ${height}`, class: "chart error-chart", role: "group",
      "aria-labelledby": "error-caption", "aria-describedby": "error-summary",
    });
    // The axes' ranges (log10 q, log10 error) and the plot area they span.
    root.dataset.axes = JSON.stringify({ qLow, qHigh, eLow, eHigh, ...inner });
    const clipId = "error-clip";
    const clip = svg("clipPath", { id: clipId }, svg("defs", {}, root));
    svg("rect", { x: inner.x0, y: inner.y0, width: inner.x1 - inner.x0, height: inner.y1 - inner.y0 }, clip);

    // Grid and ticks: one per decade, labelled at most about eight times on each axis.
    const axes = svg("g", { class: "axes", "aria-hidden": "true" }, root);
    const qStep = Math.max(1, Math.ceil((qHigh - qLow) / 8));
    for (let k = qLow; k <= qHigh; k += 1) {
      svg("line", { x1: sx(k), x2: sx(k), y1: inner.y0, y2: inner.y1, class: "grid" }, axes);
      if (k % qStep === 0) powerLabel(axes, sx(k), inner.y1 + exactBand + 16, k, "middle");
    }
    const eStep = Math.max(1, Math.ceil((eHigh - eLow) / 8));
    for (let k = eLow; k <= eHigh; k += 1) {
      svg("line", { x1: inner.x0, x2: inner.x1, y1: sy(k), y2: sy(k), class: "grid" }, axes);
      if ((k - eLow) % eStep === 0) powerLabel(axes, inner.x0 - 6, sy(k) + 4, k, "end");
    }
    svg("rect", { x: inner.x0, y: inner.y0, width: inner.x1 - inner.x0, height: inner.y1 - inner.y0, class: "frame" }, axes);
    svg("line", { x1: inner.x0, x2: inner.x1, y1: inner.y1 + exactBand / 2, y2: inner.y1 + exactBand / 2, class: "grid" },
      axes);
    text(axes, inner.x0 - 6, inner.y1 + exactBand / 2 + 4, "0", { "text-anchor": "end", class: "tick-label" });
    text(axes, (inner.x0 + inner.x1) / 2, inner.y1 + exactBand + 32, "denominator q", { "text-anchor": "middle", class: "axis-name" });
    text(axes, 14, (inner.y0 + inner.y1) / 2, "|x − p/q|", {
      "text-anchor": "middle", class: "axis-name", transform: `rotate(-90 14 ${(inner.y0 + inner.y1) / 2})`,
    });

    // The curves: straight lines on these axes, each named at its right end.
    const drawn = svg("g", { "clip-path": `url(#${clipId})` }, root);
    const curveInfo = [
      { key: "hurwitz", name: "1/(√5·q²)", className: "curve curve-hurwitz" },
      { key: "square", name: "1/q²", className: "curve curve-square" },
    ];
    for (const c of curveInfo) {
      const f = curves[c.key];
      const line = svg("line", {
        x1: sx(qLow), y1: sy(f(qLow)), x2: sx(qHigh), y2: sy(f(qHigh)), class: c.className, "data-curve": c.key,
      }, drawn);
      line.dataset.logQ0 = String(qLow);
      line.dataset.logQ1 = String(qHigh);
    }
    if (maxDen !== null) {
      const lx = sx(log10Big(maxDen));
      svg("line", { x1: lx, x2: lx, y1: inner.y0, y2: inner.y1 + exactBand, class: "bound", "data-max-den": maxDen }, root);
      text(root, Math.min(lx, inner.x1) - 4, inner.y0 + 12, `largest denominator ${maxDen}`, {
        "text-anchor": "end", class: "bound-label", "aria-hidden": "true",
      });
    }

    // The legend: the kinds present and the two curves.
    const legend = svg("g", { class: "legend", "aria-hidden": "true" }, root);
    const entries = [
      ...kinds.map((kind) => ({ kind })),
      ...curveInfo.map((c) => ({ curve: c })),
      ...(maxDen !== null ? [{ bound: true }] : []),
    ];
    const perRow = width < 500 ? 2 : 4;
    const rowsOfLegend = Math.ceil(entries.length / perRow);
    const columnWidth = (width - m.left) / perRow;
    entries.forEach((entry, i) => {
      const lx = m.left + (i % perRow) * columnWidth;
      const ly = height - 8 - (rowsOfLegend - 1 - Math.floor(i / perRow)) * 16;
      if (entry.kind) {
        marker(legend, KINDS[entry.kind].shape, lx + 6, ly - 4, 4.5, { class: `mark kind-${entry.kind}` });
        text(legend, lx + 16, ly, KINDS[entry.kind].name, { class: "legend-label" });
      } else if (entry.curve) {
        svg("line", { x1: lx, x2: lx + 14, y1: ly - 4, y2: ly - 4, class: entry.curve.className }, legend);
        text(legend, lx + 18, ly, entry.curve.name, { class: "legend-label" });
      } else {
        svg("line", { x1: lx + 6, x2: lx + 6, y1: ly - 11, y2: ly + 2, class: "bound" }, legend);
        text(legend, lx + 14, ly, "largest denominator", { class: "legend-label" });
      }
    });


    const layer = svg("g", { class: "points", tabindex: -1 }, root);
    layer.addEventListener("keydown", (event) => {
      const { elements } = host.plotCache;
      const at = elements.indexOf(event.target);
      if (at < 0) return;
      const to = { ArrowRight: at + 1, ArrowDown: at + 1, ArrowLeft: at - 1, ArrowUp: at - 1, Home: 0,
        End: elements.length - 1 }[event.key];
      if (to === undefined) return;
      event.preventDefault();
      const next = Math.max(0, Math.min(elements.length - 1, to));
      elements[at].setAttribute("tabindex", "-1");
      elements[next].setAttribute("tabindex", "0");
      elements[next].focus();
    });
    // Hover and focus name the point, through the layer: one listener each.
    const named = (event) => {
      const at = host.plotCache.elements.indexOf(event.target.closest(".point"));
      if (at >= 0) host.plotCache.onPoint(host.plotCache.points[at], at);
    };
    layer.addEventListener("mouseover", named);
    layer.addEventListener("focusin", named);
    host.plotCache = { key, root, layer, elements: [] };
    host.replaceChildren(root);
  }
  const { layer } = host.plotCache;
  // The points, one tab stop for all of them: the arrow keys move between
  // them (in the answer's order), Home and End go to the first and last.
  const elements = points.map((pt, i) => {
    const cx = sx(logQs[i]);
    const cy = pt.log === null ? inner.y1 + exactBand / 2 : sy(pt.log);
    const g = svg("g", {
      class: `point kind-${pt.kind}`, tabindex: i === 0 ? 0 : -1, role: "img", focusable: "true",
      "aria-label": `${pt.fraction}, ${KINDS[pt.kind].name.toLowerCase()}: error ${formatLog(pt.sign, pt.log)},`
        + ` ratio ${pt.ratio}`,
      "data-p": pt.p, "data-q": pt.q, "data-kind": pt.kind, "data-cx": cx.toFixed(2), "data-cy": cy.toFixed(2),
    });
    svg("circle", { cx, cy, r: 9, class: "hit-area" }, g);
    marker(g, KINDS[pt.kind].shape, cx, cy, 4.5, { class: "mark" });
    return g;
  });
  layer.replaceChildren(...elements);
  Object.assign(host.plotCache, { elements, points, onPoint });
  return elements;
}

// ---------------------------------------------------------------- number line

// x in the middle, each fraction at its error p/q - x; the half width is
// set so that the three closest fractions lie apart inside; the others are
// counted at the ends. interval: { log } the tolerance's half width as a
// log10; grid: { log, offsets } the step 1/g as a log10 and the nearest
// steps' errors (their marks around x).
export function drawNumberLine(host, points, { interval = null, grid = null, width = 640 } = {}) {
  const height = 150;
  const x0 = 24;
  const x1 = width - 24;
  const axisY = 92;
  // The zoom: the half width 1.3 times the distance of the k-th closest
  // fraction, k = 3, 2 or 1, the largest that leaves the k closest (and x)
  // at least 10 units apart.
  const nonzero = points.filter((pt) => pt.log !== null).sort((a, b) => a.log - b.log);
  let zoom = null;
  for (let k = Math.min(3, nonzero.length); k >= 1 && zoom === null; k -= 1) {
    const log = nonzero[k - 1].log + Math.log10(1.3);
    const spots = [0, ...nonzero.slice(0, k).map((pt) => (pt.sign * 10 ** (pt.log - log) * (x1 - x0)) / 2)]
      .sort((a, b) => a - b);
    if (k === 1 || spots.every((spot, i) => i === 0 || spot - spots[i - 1] >= 10)) zoom = log;
  }
  const candidates = [
    ...(zoom !== null ? [zoom] : []),
    ...(interval !== null ? [interval.log + Math.log10(1.3)] : []),
    ...(grid !== null ? [grid.log + Math.log10(1.6)] : []),
  ];
  // Only x itself (an exact answer): a width that shows the nearest
  // fractions' scale, 1/q^2 for the largest q drawn.
  const fallback = -2 * Math.max(0, ...points.map((pt) => log10Big(pt.q))) - 0.5;
  const halfLog = candidates.length > 0 ? Math.max(...candidates) : fallback;
  const half = 10 ** halfLog;
  // Positions as a fraction of the half width, from logs: no precision lost
  // however close to x a fraction is.
  const position = (sign, log) => (log === null ? 0 : sign * 10 ** (log - halfLog));
  const sx = (u) => (x0 + x1) / 2 + (u * (x1 - x0)) / 2;

  const root = svg("svg", {
    viewBox: `0 0 ${width} ${height}`, class: "chart line-chart", role: "img",
    "aria-labelledby": "line-caption", "aria-describedby": "line-summary",
  });
  if (interval !== null) {
    const u = 10 ** (interval.log - halfLog);
    svg("rect", { x: sx(-u), y: axisY - 10, width: sx(u) - sx(-u), height: 20, class: "interval" }, root);
    text(root, sx(u), axisY - 14, "x + t", { "text-anchor": "middle", class: "tick-label" });
    text(root, sx(-u), axisY - 14, "x − t", { "text-anchor": "middle", class: "tick-label" });
  }
  svg("line", { x1: x0, x2: x1, y1: axisY, y2: axisY, class: "axis-line" }, root);
  if (grid !== null) {
    // The grid's steps k/g around x: offsets from x of the nearest ones.
    for (const offset of grid.offsets) {
      const u = offset.sign * 10 ** (offset.log - halfLog);
      if (Math.abs(u) <= 1) svg("line", { x1: sx(u), x2: sx(u), y1: axisY - 8, y2: axisY + 8, class: "grid-step" }, root);
    }
  }
  svg("line", { x1: sx(0), x2: sx(0), y1: axisY - 16, y2: axisY + 16, class: "x-mark" }, root);
  text(root, sx(0), axisY + 36, "x", { "text-anchor": "middle", class: "x-label" });
  text(root, x0, axisY + 54, `x − ${formatG(half, 3)}`, { "text-anchor": "start", class: "tick-label" });
  text(root, x1, axisY + 54, `x + ${formatG(half, 3)}`, { "text-anchor": "end", class: "tick-label" });

  // Labels in rows above the line, each row taking a label only where it
  // does not overlap the one before.
  const inside = [];
  let left = 0;
  let right = 0;
  for (const pt of points) {
    const u = position(pt.sign, pt.log);
    if (u < -1) left += 1;
    else if (u > 1) right += 1;
    else inside.push({ pt, u });
  }
  inside.sort((a, b) => a.u - b.u);
  const rows = [-Infinity, -Infinity, -Infinity, -Infinity];
  for (const { pt, u } of inside) {
    const cx = sx(u);
    const g = svg("g", { class: `line-point kind-${pt.kind}`, "data-p": pt.p, "data-q": pt.q }, root);
    marker(g, KINDS[pt.kind].shape, cx, axisY, 4.5, { class: "mark" });
    const labelWidth = pt.fraction.length * 7.2 + 8;
    const row = rows.findIndex((end) => end < cx - labelWidth / 2);
    if (row >= 0) {
      rows[row] = cx + labelWidth / 2;
      const ly = axisY - 18 - row * 17;
      svg("line", { x1: cx, x2: cx, y1: axisY - 6, y2: ly + 3, class: "leader" }, g);
      text(g, cx, ly, pt.fraction, { "text-anchor": "middle", class: "point-label" });
    }
  }
  if (left > 0) text(root, x0, axisY - 4, `◂ ${left}`, { "text-anchor": "start", class: "tick-label" });
  if (right > 0) text(root, x1, axisY - 4, `${right} ▸`, { "text-anchor": "end", class: "tick-label" });
  host.replaceChildren(root);
  return { half, left, right, shown: inside.length };
}

// ---------------------------------------------------------------- Stern-Brocot path

// The path of |x| from 1/1: run k of a_k steps (the last one a_n - 1, x
// being rational), R for even k and L for odd k, each step to a mediant. The
// node after j steps of run k is (p_{k-2} + (j+1) p_{k-1}) / (q_{k-2} + (j+1)
// q_{k-1}), so the convergent p_k/q_k is the node one step before the end of
// run k, where the path turns (at the run's start when a_k = 1). Nodes with a
// denominator over maxDen are left out. Returns { runs: [{ letter, steps,
// at, convergent }], cut }: the convergent after `at` of the run's steps.
export function sternBrocotPath(x, maxDen) {
  const runs = [];
  if (x.n === 0n) return { runs, cut: false };
  const terms = continuedFraction({ n: bigAbs(x.n), d: x.d });
  let [p2, q2, p1, q1] = [0n, 1n, 1n, 0n];  // p_{k-2}/q_{k-2}, p_{k-1}/q_{k-1}
  let cut = false;
  for (let k = 0; k < terms.length; k += 1) {
    const a = terms[k];
    const p = a * p1 + p2;
    const q = a * q1 + q2;
    if (a > 0n) {
      const full = k === terms.length - 1 ? a - 1n : a;
      let steps = full;
      if (q1 > 0n) {
        const most = (maxDen - q2) / q1 - 1n;
        if (most < steps) {
          steps = most < 0n ? 0n : most;
          cut = true;
        }
      }
      const reached = q <= maxDen;
      runs.push({ letter: k % 2 === 0 ? "R" : "L", steps, at: a - 1n, convergent: reached ? { p, q } : null });
      if (cut || !reached) break;
    }
    [p2, q2, p1, q1] = [p1, q1, p, q];
  }
  return { runs, cut };
}

// A run's length as a label: long ones by their first digits and size.
function shortCount(steps) {
  const digits = steps.toString();
  return digits.length <= 7 ? digits : `${digits.slice(0, 3)}… (${digits.length} digits)`;
}

export function drawPath(host, path, sign) {
  const runWidth = 78;
  const rise = 30;
  const width = Math.max(320, 60 + path.runs.length * runWidth + 60);
  const height = 150;
  const root = svg("svg", {
    viewBox: `0 0 ${width} ${height}`, width, height, class: "chart path-chart", role: "img",
    "aria-labelledby": "path-caption", "aria-describedby": "path-summary",
  });
  const mid = 78;
  let x = 40;
  let y = mid;
  const nodes = [{ x, y, label: "1/1" }];
  let up = true;
  for (const run of path.runs) {
    const nx = run.steps > 0n ? x + runWidth : x;
    const ny = run.steps > 0n ? (up ? mid - rise : mid + rise) / 1 : y;
    if (run.steps > 0n) {
      svg("line", { x1: x, y1: y, x2: nx, y2: ny, class: `run run-${run.letter}` }, root);
      text(root, (x + nx) / 2, (y + ny) / 2 + (up ? -10 : 18), `${run.letter}${run.steps === 1n ? "" : shortCount(run.steps)}`,
        { "text-anchor": "middle", class: "run-label" });
      up = !up;
    }
    if (run.convergent) {
      // The steps before the last take the first 70 % of the segment, so
      // that a convergent one step before a turn stands apart from it.
      const steps = Number(run.steps);
      const at = Number(run.at);
      const t = at >= steps ? 1 : (0.7 * at) / Math.max(1, steps - 1);
      const p = sign < 0 ? -run.convergent.p : run.convergent.p;
      const cx = x + (nx - x) * t;
      const cy = y + (ny - y) * t;
      if (nodes.length === 1 && cx === nodes[0].x) nodes.shift();
      nodes.push({ x: cx, y: cy, label: `${p}/${run.convergent.q}`, convergent: true, p, q: run.convergent.q });
    }
    x = nx;
    y = ny;
  }
  let labelBelow = false;
  for (const node of nodes) {
    const g = svg("g", { class: node.convergent ? "path-node convergent" : "path-node" }, root);
    if (node.convergent) {
      g.dataset.p = String(node.p);
      g.dataset.q = String(node.q);
    }
    marker(g, "circle", node.x, node.y, node.convergent ? 5 : 3.5, { class: "mark" });
    text(g, node.x, node.y + (labelBelow ? 24 : -14), node.label, { "text-anchor": "middle", class: "point-label" });
    labelBelow = !labelBelow;
  }
  host.replaceChildren(root);
}
