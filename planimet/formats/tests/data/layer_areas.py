# Run by "klayout -b -r layer_areas.py -rd path=FILE": prints one line "NAME AREA" for each
# named layer of the file's top cell, the merged area in square micrometres. CIF files are
# read in their own units; one DXF unit is taken as 1 um, and closed polylines of no width
# are areas, as the area calculator takes them.
import pya

options = pya.LoadLayoutOptions()
options.dxf_unit = 1.0
options.dxf_dbu = 0.001
options.dxf_polyline_mode = 2
layout = pya.Layout()
layout.read(path, options)
top = layout.cell("TOP") if path.lower().endswith(".dxf") and layout.cell("TOP") else layout.top_cell()
for index in layout.layer_indexes():
    info = layout.get_info(index)
    region = pya.Region(top.begin_shapes_rec(index)).merged()
    print("%s %.6f" % (info.name, region.area() * layout.dbu * layout.dbu))
