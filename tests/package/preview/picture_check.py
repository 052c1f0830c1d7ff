"""What a renderer drew of vorn preview's SVG, checked against the SVG and the palette.

  picture_check.py size PICTURE.svg          prints the picture's size as W,H (for --window-size)
  picture_check.py check PICTURE.svg SHOT.png [PALETTE]
      each swatch's rect, in order, drawn in its fill, inside an edge that shows on the white
      page, with the background in the gaps, its text drawn in its ink (light pixels of a light
      label on a dark swatch), and a clamped one marked in its corner; each label's ink the one
      of black and white with the better WCAG contrast on its swatch; the root an image with a
      title and a description that say what it shows; each line of text drawn where the SVG puts
      it; with PALETTE (decimal values only), the fills are the palette's colours by the
      reading's rule.
  picture_check.py page PICTURE.svg PAGE.html
      writes a page that holds the picture and, once a browser has laid it out, the extent of
      each text element, for --dump-dom
  picture_check.py extents PICTURE.svg DOM.html
      checks the extents that the page's DOM holds: every text element inside the picture, and
      each swatch's label inside its swatch
"""
import html
import re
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


def luminance(colour):
    """WCAG 2's relative luminance of an sRGB colour."""
    def linear(level):
        c = level / 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(level) for level in colour)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    high, low = sorted((luminance(a), luminance(b)), reverse=True)
    return (high + 0.05) / (low + 0.05)


def labels(root):
    """Each swatch's label ink, in document order, as (fill of the swatch, ink)."""
    found = []
    for group in root.iter(SVG + "g"):
        rect = next((r for r in group.iter(SVG + "rect") if r.get("class") == "swatch"), None)
        text = group.find(SVG + "text")
        if rect is not None and text is not None:
            found.append((rect.get("fill"), text.get("fill"), "".join(text.itertext())))
    return found


def lines_of_text(root):
    """The picture's own lines of text (not the swatches'), as (x, baseline, size, text)."""
    return [(int(text.get("x")), int(text.get("y")), int(text.get("font-size", "11")),
             "".join(text.itertext())) for text in root.findall(SVG + "text")]


def check_description(root, failures):
    """The root is an image named by its title and described by its desc, as the text says."""
    if root.get("role") != "img":
        failures.append(f"the root's role is {root.get('role')}, not img")
    title, desc = root.find(SVG + "title"), root.find(SVG + "desc")
    lines = lines_of_text(root)
    if title is None or desc is None or not lines:
        failures.append("no title or desc at the root")
        return
    heading = lines[0][3]
    if not heading.startswith(title.text + ": "):
        failures.append(f"the title {title.text!r} is not the heading's name: {heading!r}")
    count = heading[len(title.text) + 2:]
    reading = lines[-1][3] if "clamped, marked" not in lines[-2][3] else lines[-3][3]
    if count == "no entries":
        if "no entries" not in desc.text:
            failures.append(f"the desc of no entries: {desc.text!r}")
    elif not desc.text.startswith(f"The {count} of {title.text} ") or reading not in desc.text:
        failures.append(f"the desc {desc.text!r} does not say {count} and {reading!r}")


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
    check_description(root, failures)
    inks = labels(root)
    if inks and len(inks) != len(found):
        failures.append(f"{len(inks)} labels for {len(found)} swatches")
    clamped_seen = 0
    for index, (x, y, side, fill) in enumerate(found):
        colour = hex_colour(fill)
        drawn = rows[y + side - 3][x + side - 3]
        if not near(drawn, colour):
            failures.append(f"swatch {index} at {x},{y}: drawn {drawn}, its fill is {colour}")
        gap = rows[y + side // 2][x + side + 1]
        if not near(gap, white):
            failures.append(f"swatch {index}: the gap after it is {gap}, not the background")
        # The edge shows on the page: its pixels on each side stand out from white.
        for name, pixel in (("left", rows[y + side // 2][x]), ("right", rows[y + side // 2][x + side - 1]),
                            ("top", rows[y][x + side // 2]), ("bottom", rows[y + side - 1][x + side // 2])):
            if sum(abs(a - b) for a, b in zip(pixel, white)) < 150:
                failures.append(f"swatch {index}: its {name} edge is {pixel}, lost on the page")
        # Inside the mark, clear of the edge (which a renderer may soften over two pixels).
        corner = rows[y + 3][x + side - 4] if side >= 64 else rows[y + 1][x + side - 2]
        if not near(corner, colour):
            clamped_seen += 1
        if side >= 64 and inks:
            ink = hex_colour(inks[index][1])
            other = (255, 255, 255) if ink == (0, 0, 0) else (0, 0, 0)
            if contrast(ink, colour) < contrast(other, colour):
                failures.append(f"swatch {index}: its ink {ink} has {contrast(ink, colour):.2f}:1 "
                                f"on {colour}, the other {contrast(other, colour):.2f}:1")
            # The text drawn in its own ink: pixels near the ink, not a stroke's dark outline.
            inked = sum(1 for row in rows[y + 3:y + side - 3] for pixel in row[x + 3:x + 45]
                        if all(abs(a - b) <= 60 for a, b in zip(pixel, ink))
                        and sum(abs(a - b) for a, b in zip(pixel, colour)) > 150)
            if inked < 2 * len(inks[index][2]):
                failures.append(f"swatch {index}: {inked} pixels of its label in its ink {ink}")
    if clamped_seen != marks:
        failures.append(f"{clamped_seen} swatches drawn with a marked corner, {marks} marked")
    # Each line of text is drawn: dark pixels along its baseline, over the width of its text.
    for x, baseline, size, text in lines_of_text(root):
        span = [row[x:min(width, x + len(text) * size * 3 // 5)]
                for row in rows[max(0, baseline - size):min(height, baseline + 3)]]
        dark = sum(1 for row in span for pixel in row if sum(pixel) < 300)
        if dark < len(text.replace(" ", "")) * 2:
            failures.append(f"the line {text[:40]!r}: {dark} dark pixels where it is drawn")
    for failure in failures[:20]:
        print(f"{png}: {failure}")
    if failures:
        sys.exit(1)
    print(f"{png}: {len(found)} swatches drawn in their fills, {marks} marked as clamped")


EXTENTS_SCRIPT = """
<pre id="extents"></pre>
<script>
{
  const svg = document.querySelector("svg");
  const box = svg.getBoundingClientRect();
  const lines = [];
  svg.querySelectorAll("text").forEach((text, index) => {
    // A swatch's label lies inside its swatch, a line of the picture inside the picture.
    const swatch = text.parentNode === svg ? null : text.parentNode.querySelector("rect.swatch");
    const r = text.getBoundingClientRect();
    const bounds = swatch ? swatch.getBoundingClientRect() : box;
    lines.push([index, r.left - bounds.left, r.top - bounds.top, r.right - bounds.left,
                r.bottom - bounds.top, bounds.width, bounds.height,
                JSON.stringify(text.textContent.slice(0, 40))].join(" "));
  });
  document.getElementById("extents").textContent =
      "picture " + box.width + " " + box.height + "\\n" + lines.join("\\n");
}
</script>
"""


def page(svg, page_path):
    """A page of the picture inline, at its own size, and the script that measures its text."""
    with open(svg, encoding="utf-8") as file:
        picture = file.read()
    picture = picture[picture.index("<svg"):]
    with open(page_path, "w", encoding="utf-8") as file:
        file.write("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>body{margin:0}"
                   "svg{display:block}</style></head><body>" + picture + EXTENTS_SCRIPT +
                   "</body></html>")


def extents(svg, dom):
    """Every text element's extent, as the browser laid it out, inside the picture."""
    root = ET.parse(svg).getroot()
    width, height = int(root.get("width")), int(root.get("height"))
    with open(dom, encoding="utf-8") as file:
        found = re.search(r'<pre id="extents">(.*?)</pre>', file.read(), re.S)
    if found is None or not found.group(1).startswith("picture "):
        sys.exit(f"{dom}: the page measured nothing")
    lines = html.unescape(found.group(1)).split("\n")
    failures = []
    for line in lines[1:]:
        index, left, top, right, bottom, wide, high, text = line.split(" ", 7)
        left, top, right, bottom, wide, high = (
            float(value) for value in (left, top, right, bottom, wide, high))
        if left < 0 or top < 0 or right > wide or bottom > high:
            within = "the picture" if (wide, high) == (width, height) else "its swatch"
            failures.append(f"text {index} {text}: from {left:.1f},{top:.1f} to {right:.1f},"
                            f"{bottom:.1f}, outside {within}, {wide:.0f}x{high:.0f}")
    for failure in failures[:20]:
        print(f"{svg}: {failure}")
    if failures:
        sys.exit(1)
    print(f"{svg}: {len(lines) - 1} text elements inside its {width}x{height}")


def main():
    if sys.argv[1] == "size":
        root = ET.parse(sys.argv[2]).getroot()
        print(f"{root.get('width')},{root.get('height')}")
    elif sys.argv[1] == "page":
        page(sys.argv[2], sys.argv[3])
    elif sys.argv[1] == "extents":
        extents(sys.argv[2], sys.argv[3])
    else:
        check(sys.argv[2], sys.argv[3], sys.argv[4] if len(sys.argv) > 4 else None)


main()
