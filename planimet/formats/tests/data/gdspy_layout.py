# Writes a small hierarchy with gdspy and prints the area of layer 1 by gdspy's own boolean.
import sys
import gdspy

lib = gdspy.GdsLibrary(unit=1e-6, precision=1e-9)
leaf = gdspy.Cell("leaf", exclude_from_current=True)
leaf.add(gdspy.Rectangle((0, 0), (2, 1), layer=1))
leaf.add(gdspy.Polygon([(1, 0), (4, 0), (1, 3)], layer=1))
leaf.add(gdspy.Rectangle((0, 0), (50, 50), layer=2))
mid = gdspy.Cell("mid cell", exclude_from_current=True)
mid.add(gdspy.CellReference(leaf, (10, 0), rotation=90, magnification=2, x_reflection=True))
mid.add(gdspy.CellArray(leaf, 3, 2, (3, 2.5), (0, 20)))
top = gdspy.Cell("top", exclude_from_current=True)
top.add(gdspy.CellReference(mid, (0, 0)))
top.add(gdspy.CellReference(mid, (5.5, 1.25), rotation=30))
top.add(gdspy.Rectangle((-3, -3), (-1, 40), layer=1))
lib.add([leaf, mid, top])
lib.write_gds(sys.argv[1])
polys = top.get_polygons(by_spec=True)[(1, 0)]
print("%.9f" % gdspy.boolean(polys, None, "or", precision=1e-6).area())
