"""Writes a DXF file with ezdxf: a block with a base point, inserted scaled and turned and as
an array, a polyline with a bulge, a wide polyline, an arc, a text and a solid. Prints where
ezdxf itself places the lines and circles of the inserts, in nm for one DXF unit = 1 um:
  LINE x0 y0 x1 y1
  CIRCLE x y
in the order of the inserts, then for the bulge of the polyline the arc ezdxf makes of it:
  BULGE cx cy radius"""
import sys

import ezdxf


def nm(v):
    return str(int(round(float(v) * 1000)))


def main(path):
    doc = ezdxf.new("R2010")
    doc.layers.add("Metal", color=2)
    block = doc.blocks.new(name="CELL", base_point=(5, 5))
    block.add_line((5, 5), (6, 5), dxfattribs={"layer": "Metal"})
    block.add_circle((5, 7), 1, dxfattribs={"layer": "Metal"})
    msp = doc.modelspace()
    msp.add_blockref("CELL", (100, 0), dxfattribs={"xscale": 2, "yscale": 3, "rotation": 90})
    msp.add_blockref("CELL", (0, 50), dxfattribs={"rotation": 30}).grid(size=(2, 3), spacing=(10, 20))
    msp.add_lwpolyline([(0, 0, 0, 0, 0.5), (2, 0), (2, 2)], format="xyseb", close=True)
    msp.add_lwpolyline([(0, 0), (4, 0)], dxfattribs={"const_width": 2})
    msp.add_arc((0, 0), 10, 0, 90)
    msp.add_text("Hi", dxfattribs={"insert": (1, 2), "height": 0.5})
    msp.add_solid([(0, 0), (4, 0), (0, 3), (4, 3)])
    doc.saveas(path)
    for insert in msp.query("INSERT"):
        for one in insert.multi_insert():   # one insert per cell of an array
            for e in one.virtual_entities():
                if e.dxftype() == "LINE":
                    print("LINE", nm(e.dxf.start.x), nm(e.dxf.start.y), nm(e.dxf.end.x), nm(e.dxf.end.y))
                else:
                    print("CIRCLE", nm(e.dxf.center.x), nm(e.dxf.center.y))
    center, _, _, radius = ezdxf.math.bulge_to_arc((0, 0), (2, 0), 0.5)
    print("BULGE", nm(center.x), nm(center.y), nm(radius))


if __name__ == "__main__":
    main(sys.argv[1])
