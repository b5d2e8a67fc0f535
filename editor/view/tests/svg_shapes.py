#!/usr/bin/python3
"""Lists the shapes of an SVG made by a metafile converter, one a line, in the pixels of the
picture it was made from (the SVG's width and height scaled to the picture's):

  rect FILL x0 y0 x1 y1
  ellipse FILL cx cy rx ry
  polygon FILL STROKE x y x y ...
  polyline STROKE x y x y ...
  text FILL x y CONTENT
  image x0 y0 x1 y1

Colours are six hexadecimal digits RRGGBB, or "none".
Usage: svg_shapes.py FILE.svg PICTURE_WIDTH PICTURE_HEIGHT
"""
import re
import sys
import xml.etree.ElementTree as ET

NAMED = {
    "black": "000000", "white": "FFFFFF", "red": "FF0000", "lime": "00FF00",
    "blue": "0000FF", "yellow": "FFFF00", "cyan": "00FFFF", "aqua": "00FFFF",
    "magenta": "FF00FF", "fuchsia": "FF00FF", "green": "008000", "gray": "808080",
    "grey": "808080", "silver": "C0C0C0", "maroon": "800000", "navy": "000080",
    "olive": "808000", "purple": "800080", "teal": "008080",
}
NUMBER = r"[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?"


def number(text):
    return float(re.match(NUMBER, text.strip()).group(0))


def colour(value):
    if value is None:
        return None
    v = value.strip().lower()
    if v in ("none", "transparent", ""):
        return "none"
    if v in NAMED:
        return NAMED[v]
    m = re.fullmatch(r"#([0-9a-f]{6})", v)
    if m:
        return m.group(1).upper()
    m = re.fullmatch(r"#([0-9a-f]{3})", v)
    if m:
        return "".join(c * 2 for c in m.group(1)).upper()
    m = re.fullmatch(r"rgb\(\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+)\s*\)", v)
    if m:
        return "".join("%02X" % int(g) for g in m.groups())
    return v


def paint(element, name, inherited):
    value = element.get(name)
    for part in (element.get("style") or "").split(";"):
        if ":" in part:
            key, val = part.split(":", 1)
            if key.strip() == name:
                value = val
    result = colour(value)
    return result if result is not None else inherited


def local(tag):
    return tag.rsplit("}", 1)[-1]


def translation(element):
    m = re.search(r"translate\(\s*(%s)[\s,]+(%s)\s*\)" % (NUMBER, NUMBER), element.get("transform") or "")
    return (float(m.group(1)), float(m.group(2))) if m else (0.0, 0.0)


def main():
    path, width, height = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    # One converter links its bitmaps without declaring the link namespace.
    if "xlink:" in text and "xmlns:xlink" not in text:
        text = text.replace("<svg ", '<svg xmlns:xlink="http://www.w3.org/1999/xlink" ', 1)
    root = ET.fromstring(text)
    kx = width / number(root.get("width"))
    ky = height / number(root.get("height"))
    out = []

    def px(x, y, dx, dy):
        return "%.1f %.1f" % ((x + dx) * kx, (y + dy) * ky)

    def points_of(text, dx, dy):
        values = [float(v) for v in re.findall(NUMBER, text)]
        return " ".join(px(values[i], values[i + 1], dx, dy) for i in range(0, len(values) - 1, 2))

    def walk(element, dx, dy, fill, stroke):
        tag = local(element.tag)
        tx, ty = translation(element) if tag == "g" else (0.0, 0.0)
        dx, dy = dx + tx, dy + ty
        fill = paint(element, "fill", fill)
        stroke = paint(element, "stroke", stroke)
        g = lambda name: float(element.get(name, "0"))
        if tag == "rect":
            out.append("rect %s %s %s" % (fill, px(g("x"), g("y"), dx, dy),
                                           px(g("x") + g("width"), g("y") + g("height"), dx, dy)))
        elif tag == "ellipse" or tag == "circle":
            rx = g("rx") if tag == "ellipse" else g("r")
            ry = g("ry") if tag == "ellipse" else g("r")
            out.append("ellipse %s %s %.1f %.1f" % (fill, px(g("cx"), g("cy"), dx, dy), rx * kx, ry * ky))
        elif tag == "polygon":
            out.append("polygon %s %s %s" % (fill, stroke, points_of(element.get("points", ""), dx, dy)))
        elif tag == "polyline":
            out.append("polyline %s %s" % (stroke, points_of(element.get("points", ""), dx, dy)))
        elif tag == "path":
            d = element.get("d", "")
            if not re.fullmatch(r"[\sMLZmlz0-9.,+eE-]*", d):
                out.append("path-with-curves")
            elif "Z" in d.upper() or fill != "none":
                out.append("polygon %s %s %s" % (fill, stroke, points_of(d, dx, dy)))
            else:
                out.append("polyline %s %s" % (stroke, points_of(d, dx, dy)))
        elif tag == "image":
            out.append("image %s %s" % (px(g("x"), g("y"), dx, dy),
                                        px(g("x") + g("width"), g("y") + g("height"), dx, dy)))
        elif tag == "text":
            x, y = g("x"), g("y")
            m = re.search(r"matrix\(([^)]*)\)", element.get("transform") or "")
            if m:
                values = [float(v) for v in re.findall(NUMBER, m.group(1))]
                x, y = x + values[4], y + values[5]
            content = "".join(element.itertext()).strip()
            out.append("text %s %s %s" % (fill, px(x, y, dx, dy), content))
        for child in element:
            walk(child, dx, dy, fill, stroke)

    walk(root, 0.0, 0.0, "000000", "none")
    print("\n".join(out))


if __name__ == "__main__":
    main()
