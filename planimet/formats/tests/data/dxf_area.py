# Run by "klayout -b -r dxf_area.py -rd path=FILE.dxf": prints the merged area of the layers
# "metal" and "poly" of the drawing, in square micrometres (one DXF unit is 1 um).
import pya

options = pya.LoadLayoutOptions()
options.dxf_unit = 1.0
options.dxf_dbu = 0.001
# Closed polylines of no width are areas, as the area calculator takes them.
options.dxf_polyline_mode = 2
layout = pya.Layout()
layout.read(path, options)
top = layout.cell("TOP") or layout.top_cell()
areas = {}
for index in layout.layer_indexes():
    info = layout.get_info(index)
    region = pya.Region(top.begin_shapes_rec(index)).merged()
    areas[info.name] = region.area() * layout.dbu * layout.dbu
print("metal %.6f poly %.6f" % (areas.get("metal", 0.0), areas.get("poly", 0.0)))
