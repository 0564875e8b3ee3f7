#!/usr/bin/python3
"""Whether a window's _NET_WM_ICON holds an image equal to a PNG file.

    icon_matches.py XPROP_OUTPUT RGBA_FILE SIZE

XPROP_OUTPUT is what `xprop -notype -id W 32c _NET_WM_ICON` printed: the
property as a list of CARDINALs, each image its width, its height and then
width*height ARGB pixels. RGBA_FILE holds the PNG's SIZE x SIZE pixels as
8-bit RGBA (ImageMagick's `rgba:`). Colours are compared premultiplied by
alpha, to within one step, since the toolkit keeps icons premultiplied.
Prints the sizes found; exits 1 when no image of SIZE matches.
"""
import re
import sys


def main():
    text = open(sys.argv[1]).read()
    rgba = open(sys.argv[2], "rb").read()
    size = int(sys.argv[3])
    values = [int(v) for v in re.findall(r"\d+", text.split("=", 1)[1])] if "=" in text else []
    images = {}
    i = 0
    while i + 2 <= len(values):
        w, h = values[i], values[i + 1]
        images[(w, h)] = values[i + 2:i + 2 + w * h]
        i += 2 + w * h
    print("icon sizes:", " ".join(f"{w}x{h}" for w, h in images))
    pixels = images.get((size, size))
    if pixels is None or len(pixels) != size * size:
        print(f"no {size}x{size} image in _NET_WM_ICON")
        return 1
    if len(rgba) != size * size * 4:
        print(f"{sys.argv[2]} does not hold {size}x{size} RGBA pixels")
        return 1
    worst = 0
    for n, argb in enumerate(pixels):
        a, r, g, b = argb >> 24 & 255, argb >> 16 & 255, argb >> 8 & 255, argb & 255
        pr, pg, pb, pa = rgba[4 * n:4 * n + 4]
        if a != pa:
            worst = max(worst, 256)
            continue
        for x, y in ((r, pr), (g, pg), (b, pb)):
            worst = max(worst, abs(x * a // 255 - y * a // 255))
    print(f"largest difference from the PNG at {size}x{size}: {worst}")
    return 0 if worst <= 1 else 1


if __name__ == "__main__":
    sys.exit(main())
