"""Prints what ezdxf reads from a DXF file, one line per item, coordinates in nm for a file
written with one DXF unit = 1 um:
  AUDIT errors
  LAYER name colour                      (the layers ezdxf adds by itself left out)
  BLOCK name count TYPE=n ...            (every block, the model space included)
  POLYLINE layer closed n x y x y ...    (n vertices; more than 8: the extent instead)
  CIRCLE layer x y radius
  INSERT block x y xscale yscale rotation
Blocks in name order, entities in file order within each block."""
import sys
from collections import Counter

import ezdxf


def nm(v):
    return str(int(round(float(v) * 1000)))


def entity(e):
    t = e.dxftype()
    if t == "POLYLINE":
        pts = [(v.dxf.location[0], v.dxf.location[1]) for v in e.vertices]
        head = ["POLYLINE", e.dxf.layer, "1" if e.is_closed else "0", str(len(pts))]
        if len(pts) > 8:
            xs, ys = [p[0] for p in pts], [p[1] for p in pts]
            return " ".join(head + ["extent", nm(min(xs)), nm(min(ys)), nm(max(xs)), nm(max(ys))])
        return " ".join(head + [nm(c) for p in pts for c in p])
    if t == "CIRCLE":
        c = e.dxf.center
        return " ".join(["CIRCLE", e.dxf.layer, nm(c[0]), nm(c[1]), nm(e.dxf.radius)])
    if t == "INSERT":
        p = e.dxf.insert
        return " ".join(["INSERT", e.dxf.name, nm(p[0]), nm(p[1]), "%g" % e.dxf.xscale,
                         "%g" % e.dxf.yscale, "%g" % e.dxf.rotation])
    return t


def main(path):
    doc = ezdxf.readfile(path)
    print("AUDIT", len(doc.audit().errors))
    for layer in sorted(doc.layers, key=lambda l: l.dxf.name):
        if layer.dxf.name in ("0", "Defpoints"):
            continue
        print("LAYER", layer.dxf.name, layer.dxf.color)
    for block in sorted(doc.blocks, key=lambda b: b.name.upper()):
        items = list(block)
        counts = Counter(e.dxftype() for e in items)
        print(" ".join(["BLOCK", block.name, str(len(items))] +
                       ["%s=%d" % kv for kv in sorted(counts.items())]))
        for e in items:
            print(" ", entity(e))


if __name__ == "__main__":
    main(sys.argv[1])
