#!/bin/bash
# Sourced by the benchmarks that pipe plain decimals through rationary-cli.
# plain_decimals COUNT SEED NEGATIVE_SHARE writes COUNT numbers with 1 to 6
# integer digits and 0 to 12 decimals to standard output, seeded so that
# every run measures the same input; NEGATIVE_SHARE (0 to 1) of them get a
# minus sign. With a share of 0 no draw is spent on the sign, so the numbers
# of a seed stay the ones earlier runs measured.
plain_decimals() {
  awk -v count="$1" -v seed="$2" -v negative="$3" 'BEGIN {
    srand(seed)
    for (i = 0; i < count; i++) {
      n = int(rand() * 10 ^ int(1 + rand() * 6))
      places = int(rand() * 13)
      text = n ""
      if (places > 0) {
        text = text "."
        for (j = 0; j < places; j++) text = text int(rand() * 10)
      }
      if (negative > 0 && rand() < negative) text = "-" text
      print text
    }
  }'
}
