"""What a browser drew of vorn preview's SVG, checked against the SVG and the palette.

  picture_check.py size PICTURE.svg          prints the picture's size as W,H (for --window-size)
  picture_check.py check PICTURE.svg SHOT.png [PALETTE]
      each swatch's rect, in order, drawn in its fill in the screenshot, with the background in
      the gaps, its text in an ink that stands out, and a clamped one marked in its corner; with
      PALETTE (decimal values only), the fills are the palette's colours by the reading's rule.
"""
import struct
import sys
import xml.etree.ElementTree as ET
import zlib

SVG = "{http://www.w3.org/2000/svg}"
# How far a drawn channel may stray from its value (the browser's colour handling rounds).
TOLERANCE = 3


def read_png(path):
    """The PNG at `path` as (width, height, rows of (r, g, b) tuples)."""
    with open(path, "rb") as file:
        data = file.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG")
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour_type, _, _, interlace = header
    if depth != 8 or colour_type not in (2, 6) or interlace != 0:
        sys.exit(f"{path}: a PNG of depth {depth}, colour type {colour_type}, interlace "
                 f"{interlace}, which this check does not read")
    step = 3 if colour_type == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * step
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - step] if i >= step else 0
            up = previous[i]
            corner = previous[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                guess = left + up - corner
                # Paeth's order on ties: left, then up, then the corner.
                pa, pb, pc = abs(guess - left), abs(guess - up), abs(guess - corner)
                predictor = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[i] = (line[i] + predictor) & 0xFF
        rows.append([tuple(line[x * step:x * step + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def hex_colour(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


def near(drawn, expected):
    return all(abs(a - b) <= TOLERANCE for a, b in zip(drawn, expected))


def swatches(svg):
    root = ET.parse(svg).getroot()
    found = []
    for rect in root.iter(SVG + "rect"):
        if rect.get("class") == "swatch":
            found.append((int(rect.get("x")), int(rect.get("y")), int(rect.get("width")),
                          rect.get("fill")))
    marks = sum(1 for path in root.iter(SVG + "path") if path.get("class") == "clamped")
    return root, found, marks


def palette_colours(path):
    """The colours of a palette of decimal values, by the rule the picture states."""
    with open(path, "rb") as file:
        lines = [line for line in file.read().decode("ascii").split("\r\n") if line]
    entries = [[int(value) for value in line.split(" ")] for line in lines]
    values = [value for entry in entries for value in entry]
    if all(0 <= value <= 63 for value in values):
        level = lambda value: (value * 255 * 2 + 63) // (63 * 2)
    else:
        level = lambda value: min(max(value, 0), 255)
    return ["#%02x%02x%02x" % tuple(level(value) for value in entry) for entry in entries]


def check(svg, png, palette):
    root, found, marks = swatches(svg)
    width, height, rows = read_png(png)
    if (width, height) != (int(root.get("width")), int(root.get("height"))):
        sys.exit(f"{png}: {width}x{height}, not the picture's size")
    failures = []
    if palette is not None:
        expected = palette_colours(palette)
        fills = [fill for _, _, _, fill in found]
        if fills != expected:
            failures.append(f"fills {fills[:8]}... are not the palette's {expected[:8]}...")
    white = (255, 255, 255)
    clamped_seen = 0
    for index, (x, y, side, fill) in enumerate(found):
        colour = hex_colour(fill)
        drawn = rows[y + side - 3][x + side - 3]
        if not near(drawn, colour):
            failures.append(f"swatch {index} at {x},{y}: drawn {drawn}, its fill is {colour}")
        gap = rows[y + side // 2][x + side + 1]
        if not near(gap, white):
            failures.append(f"swatch {index}: the gap after it is {gap}, not the background")
        corner = rows[y + 1][x + side - 1]
        if not near(corner, colour):
            clamped_seen += 1
        if side >= 64:
            inked = sum(1 for row in rows[y + 3:y + side - 3] for pixel in row[x + 3:x + 45]
                        if sum(abs(a - b) for a, b in zip(pixel, colour)) > 150)
            if inked < 30:
                failures.append(f"swatch {index}: {inked} pixels of text stand out from it")
    if clamped_seen != marks:
        failures.append(f"{clamped_seen} swatches drawn with a marked corner, {marks} marked")
    for failure in failures[:20]:
        print(f"{png}: {failure}")
    if failures:
        sys.exit(1)
    print(f"{png}: {len(found)} swatches drawn in their fills, {marks} marked as clamped")


def main():
    if sys.argv[1] == "size":
        root = ET.parse(sys.argv[2]).getroot()
        print(f"{root.get('width')},{root.get('height')}")
    else:
        check(sys.argv[2], sys.argv[3], sys.argv[4] if len(sys.argv) > 4 else None)


main()
