# Reference for planimet_store_bench: the same layers built with KLayout's database (database
# unit 0.01 um, the same points and array hierarchy), their area inside the same bounds by
# Region.area, with the time and the peak memory of the process.
#   klayout -b -r klayout_area.py -rd kind=octagons   (rectangles, octagons or circles)
import math
import resource
import time

import pya


def half_away(v):
    return int(math.floor(v + 0.5)) if v >= 0 else -int(math.floor(-v + 0.5))


layout = pya.Layout()
layout.dbu = 0.01
layer = layout.layer(1, 0)
shapes = layout.create_cell("SHAPES")
array = layout.create_cell("ARRAY")
top = layout.create_cell("TOP")
kind = globals().get("kind", "octagons")
start = time.monotonic()
if kind == "rectangles":
    for k in range(10):
        shapes.shapes(layer).insert(pya.Box(k * 30, k * 5, k * 30 + 100, k * 5 + 50))
    a2, p2x, p2y, p0x, p0y = 10, 300, 80, 3000, 800
elif kind == "octagons":
    for k in range(4):
        cx, cy = k * 60, (k % 2) * 40
        pts = [pya.Point(half_away(cx + 70 * math.cos(math.pi * (2 * i + 1) / 8)),
                         half_away(cy + 70 * math.sin(math.pi * (2 * i + 1) / 8))) for i in range(8)]
        shapes.shapes(layer).insert(pya.Polygon(pts))
    a2, p2x, p2y, p0x, p0y = 16, 300, 150, 16 * 300, 16 * 150
else:
    # 72 points from -90 degrees on, as the area calculator turns a circle into a polygon.
    pts, a = [], -math.pi / 2
    for i in range(72):
        pts.append(pya.Point(half_away(60 * math.cos(a)), half_away(60 * math.sin(a))))
        a += 2 * math.pi / 72
    shapes.shapes(layer).insert(pya.Polygon(pts))
    a2, p2x, p2y, p0x, p0y = 16, 150, 150, 16 * 150, 16 * 150
array.insert(pya.CellInstArray(shapes.cell_index(), pya.Trans(), pya.Vector(p2x, 0), pya.Vector(0, p2y), a2, a2))
top.insert(pya.CellInstArray(array.cell_index(), pya.Trans(), pya.Vector(p0x, 0), pya.Vector(0, p0y), 40, 25))
e = top.bbox_per_layer(layer)
bounds = pya.Box(e.left + 1000, e.bottom + 500, e.right - 1000, e.top - 500)
region = pya.Region(top.begin_shapes_rec(layer)) & pya.Region(bounds)
area = region.area() * layout.dbu * layout.dbu
seconds = time.monotonic() - start
peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024.0
print("%s (KLayout): Total area: %.2f square micrometer, time: %.3f s, peak memory: %.1f MB" % (kind, area, seconds, peak))
