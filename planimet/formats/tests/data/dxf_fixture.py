# Writes, with ezdxf, the DXF file whose areas the cross-check compares: one block placed
# turned and doubled, closed light and old-style polylines and solids of three and four
# corners, on the layers "metal" and "poly". One DXF unit is 1 um.
import sys

import ezdxf

doc = ezdxf.new("R2000")
msp = doc.modelspace()
cell = doc.blocks.new(name="cell")
cell.add_lwpolyline([(0, 0), (30, 0), (30, 10), (0, 10)], close=True, dxfattribs={"layer": "metal"})
# Stored corners 1, 2, 3, 4 go around as 1, 2, 4, 3: a 10 x 8 rectangle.
cell.add_solid([(40, 0), (50, 0), (40, 8), (50, 8)], dxfattribs={"layer": "metal"})
msp.add_blockref("cell", (100, 0), dxfattribs={"rotation": 30})
msp.add_blockref("cell", (0, 100), dxfattribs={"xscale": 2, "yscale": 2})
msp.add_lwpolyline([(0, -50), (20, -50), (10, -30)], close=True, dxfattribs={"layer": "poly"})
msp.add_solid([(200, 0), (260, 0), (200, 20)], dxfattribs={"layer": "poly"})
msp.add_polyline2d([(300, 0), (310, 0), (310, 10), (300, 10)], close=True, dxfattribs={"layer": "poly"})
doc.saveas(sys.argv[1])
