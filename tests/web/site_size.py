#!/usr/bin/env python3
"""The page's files as a browser fetches them, plain and compressed with
gzip -9 as a server sends them: each file and the total, which must stay
within LIMIT_KB compressed.

    site_size.py SITE_DIR LIMIT_KB
"""
import gzip
import sys
from pathlib import Path

FILES = ["index.html", "style.css", "app.js", "plots.js", "sw.js", "rationary.js", "rationary.wasm", "icon.svg"]


def main():
    site, limit = Path(sys.argv[1]), int(sys.argv[2])
    plain = packed = 0
    for name in FILES:
        data = (site / name).read_bytes()
        size = len(gzip.compress(data, 9, mtime=0))
        plain += len(data)
        packed += size
        print(f"{name:16} {len(data):9,} bytes  {size:9,} gzip")
    print(f"{'total':16} {plain:9,} bytes  {packed:9,} gzip ({packed / 1024:.0f} KB)")
    if packed > limit * 1024:
        print(f"FAIL: the page is {packed / 1024:.0f} KB compressed, over {limit} KB")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
