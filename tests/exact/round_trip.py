#!/usr/bin/env python3
"""Every number text rationary-cli writes reads back as that number.

For seeded numbers (plain decimals, negatives, fractions, repeating groups,
huge and tiny values, expressions) and every query, in every output format,
with --mixed and --cf: each fraction's texts ("p / q", the mixed number, the
continued fraction, in text, tsv, csv and json alike) and the JSON "number"
are read back by the queries' own syntax, and must give the fraction's p/q
(or the number's value) exactly.

    round_trip.py RATIONARY_CLI [--seed S]
"""
import argparse
import csv
import io
import json
import random
import re
import subprocess
import sys
from fractions import Fraction

QUERIES = [["--best", "--max-den=10^6"], ["--best", "--all", "--max-den=1000"], ["--convergents"],
           ["--semiconvergents", "--max-den=300"], ["--tolerance=1e-5"], ["--grid=64", "--below"],
           ["--exact"], ["--convergents", "--max-den=2^70"]]


def numbers(rng):
    out = ["3.14159", "-3.14159", "0.3", "-22/7", "2 11/16", "-2 5/8", "[-3; -7]", "0.1(6)", "-0.001",
           "1e-30", "-123456789012345678901234567890.5", "binary64(0.1)", "0x1.921fb54442d18p+1", "-1/2",
           "2^64 + 1/3", "-(1/3)^5", "7", "-7", "0"]
    for _ in range(40):
        digits = "".join(rng.choice("0123456789") for _ in range(rng.randint(1, 30)))
        point = rng.randint(0, len(digits))
        text = (digits[:point] or "0") + "." + (digits[point:] or "0")
        out.append(("-" if rng.random() < 0.5 else "") + text)
        out.append("%s%d/%d" % ("-" if rng.random() < 0.5 else "", rng.randint(0, 10 ** 20), rng.randint(1, 10 ** 12)))
    return out


def read_back(cli, texts):
    """The values of texts as the queries read them (None when refused)."""
    run = subprocess.run([cli, "--grid=1", "--format=json"], input="".join(t + "\n" for t in texts),
                         capture_output=True, text=True, timeout=600)
    values = []
    for line in run.stdout.splitlines():
        answer = json.loads(line)
        values.append(Fraction(answer["number"]) if "number" in answer else None)
    assert len(values) == len(texts), run.stderr[:500]
    return values


def answers(cli, query, inputs, fmt):
    """For each input: its JSON "number" (json only) and (p/q, [number texts]) for each fraction."""
    run = subprocess.run([cli, "--format=" + fmt, "--mixed", "--cf"] + query + ["--"] + inputs,
                         capture_output=True, text=True, timeout=600)
    found = {number: (None, []) for number in inputs}
    if fmt == "json":
        for line in run.stdout.splitlines():
            answer = json.loads(line)
            fractions = []
            for f in answer["fractions"]:
                cf = f["cf"]
                cf_text = "[%d]" % cf[0] if len(cf) == 1 else "[%d; %s]" % (cf[0], ", ".join(map(str, cf[1:])))
                fractions.append((Fraction(f["p"], f["q"]), [f["fraction"], f["mixed"], cf_text]))
            found[answer["input"]] = (answer["number"], fractions)
    elif fmt in ("tsv", "csv"):
        reader = csv.reader(io.StringIO(run.stdout), delimiter="\t" if fmt == "tsv" else ",")
        header = next(reader)
        for row in reader:
            fields = dict(zip(header, row))
            found[fields["input"]][1].append((Fraction(int(fields["p"]), int(fields["q"])),
                                              [fields["fraction"], fields["mixed"], fields["cf"]]))
    else:
        for block in run.stdout.split("\n\n"):
            lines = block.strip("\n").split("\n")
            for line in lines[1:]:
                columns = re.split(r" {2,}", line)
                p, q = columns[0].split(" / ")
                found[lines[0]][1].append((Fraction(int(p), int(q)), [columns[0], columns[1], columns[-1]]))
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("cli")
    parser.add_argument("--seed", type=int, default=27)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    inputs = numbers(rng)
    values = read_back(args.cli, inputs)
    assert None not in values, [t for t, v in zip(inputs, values) if v is None]
    value_of = dict(zip(inputs, values))
    texts, expected, where = [], [], []
    for query in QUERIES:
        for fmt in ("text", "tsv", "csv", "json"):
            for number, (shown, fractions) in answers(args.cli, query, inputs, fmt).items():
                context = "%s --format=%s %s" % (" ".join(query), fmt, number)
                if fmt == "json":
                    texts.append(shown)
                    expected.append(value_of[number])
                    where.append(context + ": the number")
                for fraction, written in fractions:
                    for text in written:
                        texts.append(text)
                        expected.append(fraction)
                        where.append(context)
    got = read_back(args.cli, texts)
    problems = ["%s: %r read back as %s, not %s" % (w, t, g, e)
                for t, e, g, w in zip(texts, expected, got, where) if g != e]
    for line in problems[:30]:
        print(line)
    print("%d texts read back, %d differences" % (len(texts), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
