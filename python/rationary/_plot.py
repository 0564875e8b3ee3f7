"""The error plot: each fraction p/q of an answer as a point at
(q, |x - p/q|) on log-log axes, with the Hurwitz curve 1/(sqrt(5) q^2) and
the curve 1/q^2, as an SVG written here (what a notebook shows of an Answer
or a list of fractions) or as a matplotlib figure (.plot())."""

import html
import math
from fractions import Fraction

# The kinds of point, in the legend's order: (name, colour, dark colour, marker).
KINDS = {
    "listed": ("the window's list", "#1f5fbf", "#7fb0ff", "circle"),
    "convergent": ("convergent", "#c2410c", "#fdba74", "square"),
    "semiconvergent": ("semiconvergent", "#15803d", "#86efac", "diamond"),
    "best": ("best approximation", "#7e22ce", "#d8b4fe", "triangle"),
}
SQRT5 = math.sqrt(5.0)
WIDTH, HEIGHT = 640, 400
LEFT, RIGHT, TOP, BOTTOM = 72, 180, 36, 52


def _number(value):
    """A float as a short text, the same on every machine and locale."""
    return repr(float(f"{value:.6g}"))


class Point:
    """One fraction of the plot: p/q, its error |x - p/q| (0 when equal) and its kind."""

    __slots__ = ("p", "q", "error", "kind", "ratio")

    def __init__(self, p, q, error, kind):
        self.p, self.q, self.error, self.kind = int(p), int(q), float(error), kind
        self.ratio = self.error * SQRT5 * self.q * self.q  # the error over the Hurwitz bound

    def __repr__(self):
        return f"Point(p={self.p}, q={self.q}, error={self.error!r}, kind={self.kind!r})"


class ErrorPlot:
    """The error plot of fractions against a number.

    points holds one Point for each fraction, in the answer's order;
    svg() writes the plot (notebooks show it: _repr_svg_), plot() draws it
    with matplotlib (a Figure, matplotlib imported only then).
    """

    def __init__(self, title, points, max_den=None):
        self.title = title
        self.points = list(points)
        self.max_den = max_den

    def __repr__(self):
        return f"ErrorPlot({self.title!r}, {len(self.points)} points)"

    # The axes: whole decades around the points, the curves and the bound.
    def _ranges(self):
        qs = [p.q for p in self.points] or [1]
        q_high = max(qs + ([self.max_den] if self.max_den else []))
        x_low, x_high = 0, max(1, math.ceil(math.log10(q_high * 1.5)))
        errors = [p.error for p in self.points if p.error > 0]
        low = min(errors + [1 / (SQRT5 * q_high * q_high)])
        high = max(errors + [1.0])
        return x_low, x_high, math.floor(math.log10(low)) - 1, math.ceil(math.log10(high))

    def svg(self):
        """The plot as a standalone SVG document (a str)."""
        x_low, x_high, y_low, y_high = self._ranges()
        inner_w, inner_h = WIDTH - LEFT - RIGHT, HEIGHT - TOP - BOTTOM

        def px(q):
            return LEFT + (math.log10(q) - x_low) / (x_high - x_low) * inner_w

        def py(error):
            return TOP + (y_high - math.log10(error)) / (y_high - y_low) * inner_h

        floor_y = TOP + inner_h  # where an exact fraction (error 0) sits
        out = [f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 {WIDTH} {HEIGHT}" width="{WIDTH}" '
               f'height="{HEIGHT}" role="img" aria-labelledby="title desc" class="rationary-error-plot" '
               f'data-x-decades="{x_low} {x_high}" data-y-decades="{y_low} {y_high}">',
               f'<title id="title">{html.escape(self.title)}</title>',
               f'<desc id="desc">{len(self.points)} fractions p/q at (q, |x - p/q|) on log-log axes, with the '
               'Hurwitz curve 1/(sqrt(5) q^2) and the curve 1/q^2.</desc>',
               "<style>text{font:12px sans-serif;fill:#222}.axis{stroke:#444;fill:none}.grid{stroke:#ddd}"
               ".hurwitz{stroke:#b91c1c;fill:none;stroke-width:1.5}.square{stroke:#666;fill:none;"
               "stroke-dasharray:5 3}.bound{stroke:#555;stroke-dasharray:2 3}.bg{fill:#fff}"
               + "".join(f".{kind}{{fill:{light};stroke:{light}}}" for kind, (_, light, _, _) in KINDS.items())
               + "@media (prefers-color-scheme:dark){text{fill:#eee}.bg{fill:#1b1b1b}.axis{stroke:#bbb}"
               ".grid{stroke:#333}.hurwitz{stroke:#f87171}.square{stroke:#aaa}.bound{stroke:#aaa}"
               + "".join(f".{kind}{{fill:{dark};stroke:{dark}}}" for kind, (_, _, dark, _) in KINDS.items())
               + "}</style>",
               f'<rect class="bg" width="{WIDTH}" height="{HEIGHT}"/>']
        # grid and axes, a line at each decade
        for d in range(x_low, x_high + 1):
            x = px(10 ** d)
            out.append(f'<line class="grid" x1="{x:.1f}" y1="{TOP}" x2="{x:.1f}" y2="{floor_y}"/>')
            out.append(f'<text x="{x:.1f}" y="{floor_y + 16}" text-anchor="middle">1e{d}</text>')
        for d in range(y_low, y_high + 1):
            y = py(10.0 ** d)
            out.append(f'<line class="grid" x1="{LEFT}" y1="{y:.1f}" x2="{LEFT + inner_w}" y2="{y:.1f}"/>')
            out.append(f'<text x="{LEFT - 6}" y="{y + 4:.1f}" text-anchor="end">1e{d}</text>')
        out.append(f'<rect class="axis" x="{LEFT}" y="{TOP}" width="{inner_w}" height="{inner_h}"/>')
        out.append(f'<text x="{LEFT + inner_w / 2:.1f}" y="{HEIGHT - 12}" text-anchor="middle">denominator q</text>')
        out.append(f'<text x="16" y="{TOP + inner_h / 2:.1f}" text-anchor="middle" '
                   f'transform="rotate(-90 16 {TOP + inner_h / 2:.1f})">|x - p/q|</text>')
        out.append(f'<text x="{LEFT}" y="{TOP - 14}">{html.escape(self.title)}</text>')
        # the curves, clipped to the plot
        out.append(f'<clipPath id="inside"><rect x="{LEFT}" y="{TOP}" width="{inner_w}" height="{inner_h}"/>'
                   "</clipPath>")
        for name, css, scale in [("1/(sqrt(5) q^2)", "hurwitz", 1 / SQRT5), ("1/q^2", "square", 1.0)]:
            steps = 64
            path = " ".join(
                f"{'M' if i == 0 else 'L'}{px(10 ** (x_low + (x_high - x_low) * i / steps)):.1f},"
                f"{py(scale / 10 ** (2 * (x_low + (x_high - x_low) * i / steps))):.1f}" for i in range(steps + 1))
            out.append(f'<path class="{css}" d="{path}" clip-path="url(#inside)" data-curve="{name}"/>')
        if self.max_den:
            x = px(self.max_den)
            out.append(f'<line class="bound" x1="{x:.1f}" y1="{TOP}" x2="{x:.1f}" y2="{floor_y}" '
                       f'data-max-den="{self.max_den}"><title>max_den = {self.max_den}</title></line>')
        # the points, each with its fraction, error and ratio as its title
        for point in self.points:
            x = px(point.q)
            y = py(point.error) if point.error > 0 else floor_y
            label = (f"{point.p}/{point.q}: error {_number(point.error)}, error/bound {_number(point.ratio)}"
                     + (" (equal to x)" if point.error == 0 else ""))
            shape = _shape(KINDS[point.kind][3], x, y)
            out.append(f'<g class="point {point.kind}" tabindex="0" data-p="{point.p}" data-q="{point.q}" '
                       f'data-error="{point.error!r}"><title>{html.escape(label)}</title>{shape}</g>')
        # the legend
        y = TOP + 8
        entries = [(kind, KINDS[kind][0]) for kind in KINDS if any(p.kind == kind for p in self.points)]
        for kind, name in entries:
            out.append(f'<g class="{kind}">{_shape(KINDS[kind][3], LEFT + inner_w + 20, y)}</g>'
                       f'<text x="{LEFT + inner_w + 32}" y="{y + 4}">{name}</text>')
            y += 20
        for css, name in [("hurwitz", "1/(\u221a5 q\u00b2), Hurwitz"), ("square", "1/q\u00b2")]:
            out.append(f'<line class="{css}" x1="{LEFT + inner_w + 12}" y1="{y}" x2="{LEFT + inner_w + 28}" '
                       f'y2="{y}"/><text x="{LEFT + inner_w + 32}" y="{y + 4}">{name}</text>')
            y += 20
        if self.max_den:
            out.append(f'<line class="bound" x1="{LEFT + inner_w + 20}" y1="{y - 7}" x2="{LEFT + inner_w + 20}" '
                       f'y2="{y + 7}"/><text x="{LEFT + inner_w + 32}" y="{y + 4}">max_den</text>')
        out.append("</svg>")
        return "\n".join(out)

    def _repr_svg_(self):
        return self.svg()

    def plot(self, ax=None):
        """The plot as a matplotlib Figure (on ax when given): the same points, curves and legend."""
        try:
            from matplotlib.figure import Figure
        except ImportError as error:
            raise ModuleNotFoundError("plot() needs matplotlib: install it (Debian: apt install python3-matplotlib; "
                                      "otherwise pip install matplotlib)") from error
        if ax is None:
            figure = Figure(figsize=(7, 4.4))
            ax = figure.add_subplot()
        else:
            figure = ax.figure
        x_low, x_high, y_low, y_high = self._ranges()
        qs = [10 ** (x_low + (x_high - x_low) * i / 200) for i in range(201)]
        ax.plot(qs, [1 / (SQRT5 * q * q) for q in qs], color="#b91c1c", label="1/(\u221a5 q\u00b2), Hurwitz",
                gid="hurwitz")
        ax.plot(qs, [1 / (q * q) for q in qs], color="#666", linestyle="--", label="1/q\u00b2", gid="square")
        markers = {"circle": "o", "square": "s", "diamond": "D", "triangle": "^"}
        for kind, (name, colour, _, marker) in KINDS.items():
            chosen = [p for p in self.points if p.kind == kind]
            if chosen:
                ax.scatter([p.q for p in chosen], [p.error if p.error > 0 else 10.0 ** y_low for p in chosen],
                           color=colour, marker=markers[marker], label=name, zorder=3, gid=kind)
        if self.max_den:
            ax.axvline(self.max_den, color="#555", linestyle=":", label="max_den")
        ax.set_xscale("log")
        ax.set_yscale("log")
        ax.set_xlim(10 ** x_low, 10 ** x_high)
        ax.set_ylim(10.0 ** y_low, 10.0 ** y_high)
        ax.set_xlabel("denominator q")
        ax.set_ylabel("|x - p/q|")
        ax.set_title(self.title)
        ax.legend(loc="upper right", fontsize="small")
        return figure


def _shape(marker, x, y, size=4.5):
    if marker == "circle":
        return f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{size}"/>'
    if marker == "square":
        return f'<rect x="{x - size:.1f}" y="{y - size:.1f}" width="{2 * size}" height="{2 * size}"/>'
    if marker == "diamond":
        return (f'<path d="M{x:.1f},{y - size - 1:.1f} L{x + size + 1:.1f},{y:.1f} L{x:.1f},{y + size + 1:.1f} '
                f'L{x - size - 1:.1f},{y:.1f} Z"/>')
    return (f'<path d="M{x:.1f},{y - size - 1:.1f} L{x + size + 1:.1f},{y + size:.1f} '
            f'L{x - size - 1:.1f},{y + size:.1f} Z"/>')


def of_answer(answer):
    """An Answer (the window's list): each row's error against the number read, or from the ratio E/M the window
    shows where the text is read leniently."""
    exact = getattr(answer, "_exact", None)
    points = []
    for row in answer:
        if exact is not None:
            error = abs(float(Fraction(row.p, row.q) - exact))
        else:  # from the ratio the window shows, the error over 1/(sqrt(5) q^2)
            error = float(row.ratio.split("=", 1)[1].replace(",", ".")) / (SQRT5 * row.q * row.q)
        points.append(Point(row.p, row.q, error, "listed"))
    text = getattr(answer, "_text", None)
    return ErrorPlot(f"The window's list for {text}" if text else "The window's list", points)


def of_fractions(x, fractions, kind_of, title, max_den=None, function="plot"):
    """A list of fractions against x: kind_of(fraction) names each one's kind. Each error is c - x rounded once,
    a real number's (pi) too."""
    from . import _rationary
    points = [Point(f.numerator, f.denominator,
                    abs(_rationary._error(x, str(f.numerator), str(f.denominator), function)), kind_of(f))
              for f in fractions]
    return ErrorPlot(title, points, max_den)


class Fractions(list):
    """The answer of a list query: a list of Fraction, shown in a notebook as its error plot (plot() draws it
    with matplotlib)."""

    def __init__(self, fractions, x, query, max_den, kinds):
        super().__init__(fractions)
        self._x, self._query, self._max_den, self._kinds = x, query, max_den, kinds

    def error_plot(self):
        """The ErrorPlot of these fractions against x."""
        convergents = set(self._kinds(self._x, self._max_den)) if self._kinds else set()
        kind = {"convergents": "convergent", "semiconvergents": "semiconvergent", "best_all": "best"}[self._query]

        def kind_of(f):
            return "convergent" if f in convergents else kind

        return of_fractions(self._x, self, kind_of, f"{self._query}({self._x!r}, max_den={self._max_den})",
                            self._max_den, self._query)

    def _repr_svg_(self):
        return self.error_plot().svg()

    def plot(self, ax=None):
        return self.error_plot().plot(ax)


class ExactRows(list):
    """hurwitz(x, exact=True): a list of ExactRow, shown in a notebook as its error plot."""

    def __init__(self, rows, x, max_den):
        super().__init__(rows)
        self._x, self._max_den = x, max_den

    def error_plot(self):
        """The ErrorPlot of the rows against x."""
        from . import _rationary
        points = [Point(row.p, row.q, abs(_rationary._error(self._x, str(row.p), str(row.q), "hurwitz")), "listed")
                  for row in self]
        return ErrorPlot(f"hurwitz({self._x!r}, exact=True, max_den={self._max_den})", points, self._max_den)

    def _repr_svg_(self):
        return self.error_plot().svg()

    def plot(self, ax=None):
        return self.error_plot().plot(ax)


def answer_error_plot(answer):
    """The ErrorPlot of the window's list."""
    return of_answer(answer)
