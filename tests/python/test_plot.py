"""The error plot that a notebook shows of an answer: its points are the
answer's fractions at (q, |x - p/q|), in the SVG and in the matplotlib
figure alike, and the curves pass through the Hurwitz bound and 1/q^2."""

import math
import xml.etree.ElementTree as ET
from fractions import Fraction

import pytest

import rationary

SVG = "{http://www.w3.org/2000/svg}"
# 60 digits: the real numbers' errors below are the doubles nearest to theirs.
PI = Fraction("3.14159265358979323846264338327950288419716939937510582097494459")
SQRT2 = Fraction("1.41421356237309504880168872420969807856967187537694807317667974")


def points_of(svg):
    root = ET.fromstring(svg)
    x_low, x_high = map(int, root.get("data-x-decades").split())
    out = []
    for group in root.iter(SVG + "g"):
        if "point" in group.get("class", "").split():
            kind = group.get("class").split()[1]
            out.append((int(group.get("data-p")), int(group.get("data-q")), float(group.get("data-error")), kind,
                        group.find(SVG + "title").text))
    return root, out


@pytest.mark.parametrize("answer, x, kinds", [
    (lambda: rationary.hurwitz("3.14159"), Fraction("3.14159"), None),
    (lambda: rationary.hurwitz("0.5"), Fraction(1, 2), None),
    (lambda: rationary.hurwitz(0.1, exact=True), Fraction(0.1), None),
    (lambda: rationary.convergents("3.14159", max_den=1000), Fraction("3.14159"), {"convergent"}),
    (lambda: rationary.semiconvergents(math.pi, max_den=200), Fraction(math.pi), {"convergent", "semiconvergent"}),
    (lambda: rationary.best_all("0.1(6)", max_den=50), Fraction(1, 6), {"convergent", "best"}),
    (lambda: rationary.semiconvergents("pi", max_den=10 ** 5), PI, {"convergent", "semiconvergent"}),
    (lambda: rationary.hurwitz("sqrt(2)", exact=True, max_den=1000), SQRT2, None),
])
def test_the_points_are_the_answers_fractions(answer, x, kinds):
    got = answer()
    fractions = [Fraction(r.p, r.q) for r in got] if not isinstance(got[0], Fraction) else list(got)
    root, points = points_of(got._repr_svg_())
    assert [Fraction(p, q) for p, q, _, _, _ in points] == fractions
    for (p, q, error, kind, title), f in zip(points, fractions):
        want = abs(float(f - x))
        assert error == want, (p, q)
        assert title.startswith(f"{p}/{q}: error ")
    if kinds:
        convergents = set(rationary.convergents(x, max_den=10 ** 6))
        assert {k for *_, k, _ in points} == kinds
        assert all((k == "convergent") == (Fraction(p, q) in convergents) for p, q, _, k, _ in points)
    assert root.find(SVG + "title").text and root.find(SVG + "desc").text
    figure = got.plot()
    drawn = []
    for ax in figure.axes:
        for collection in ax.collections:
            drawn += [(round(float(qx)), float(err)) for qx, err in collection.get_offsets()]
    floor = figure.axes[0].get_ylim()[0]
    assert sorted(drawn) == sorted((q, error if error > 0 else floor) for _, q, error, _, _ in points)


def test_a_text_read_leniently_takes_the_windows_ratio():
    answer = rationary.hurwitz("3.14159 and more", lenient=True)
    _, points = points_of(answer._repr_svg_())
    for (p, q, error, _, _), row in zip(points, answer):
        assert error == pytest.approx(float(row.ratio[4:]) / (math.sqrt(5) * q * q), rel=1e-12)
        assert error == pytest.approx(abs(float(Fraction(p, q) - Fraction("3.14159"))), rel=1e-6)


def test_the_curves_pass_through_the_bounds():
    root, _ = points_of(rationary.hurwitz("3.14159")._repr_svg_())
    x_low, x_high = map(int, root.get("data-x-decades").split())
    y_low, y_high = map(int, root.get("data-y-decades").split())
    curves = {path.get("data-curve"): path.get("d") for path in root.iter(SVG + "path") if path.get("data-curve")}
    assert set(curves) == {"1/(sqrt(5) q^2)", "1/q^2"}
    for name, scale in [("1/(sqrt(5) q^2)", 1 / math.sqrt(5)), ("1/q^2", 1.0)]:
        for step in curves[name].replace("M", "L").split("L")[1:]:
            px, py = map(float, step.split(","))
            q = 10 ** (x_low + (px - 72) / (640 - 72 - 180) * (x_high - x_low))
            error = 10 ** (y_high - (py - 36) / (400 - 36 - 52) * (y_high - y_low))
            assert error == pytest.approx(scale / q ** 2, rel=0.02), (name, q)


def test_a_bound_is_drawn_and_every_point_named():
    svg = rationary.convergents("3.14159", max_den=500)._repr_svg_()
    root, points = points_of(svg)
    assert [line.get("data-max-den") for line in root.iter(SVG + "line") if line.get("data-max-den")] == ["500"]
    assert all(group.get("tabindex") == "0" for group in root.iter(SVG + "g") if "point" in group.get("class", ""))
    assert "prefers-color-scheme:dark" in svg
    # an exact fraction sits on the floor, named as equal
    _, exact = points_of(rationary.hurwitz("0.5")._repr_svg_())
    assert exact == [(1, 2, 0.0, "listed", "1/2: error 0.0, error/bound 0.0 (equal to x)")]
