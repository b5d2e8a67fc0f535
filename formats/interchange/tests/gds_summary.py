"""Prints what gdspy reads from a GDS-II file, one line per item, coordinates in nm:
  CELL name
  POLY layer datatype x y x y ...
  PATH layer width x y x y ...
  REF name x y rotation magnification reflection
Structures in name order, items sorted within each structure."""
import sys

import gdspy


def nm(v):
    return str(int(round(float(v) * 1000)))


def main(path):
    lib = gdspy.GdsLibrary(infile=path, units="import")
    if abs(lib.precision - 1e-9) > 1e-21:
        print("PRECISION", lib.precision)
    cells = lib.cells if hasattr(lib, "cells") else lib.cell_dict
    for name in sorted(cells):
        cell = cells[name]
        scale = lib.unit / 1e-6
        lines = []
        for ps in cell.polygons:
            for pts, layer, dt in zip(ps.polygons, ps.layers, ps.datatypes):
                lines.append(" ".join(["POLY", str(layer), str(dt)] +
                                      [nm(c * scale) for p in pts for c in p]))
        for p in cell.paths:
            lines.append(" ".join(["PATH", str(p.layers[0]), nm(p.widths[0][0] * scale)] +
                                  [nm(c * scale) for q in p.points for c in q]))
        for r in cell.references:
            target = r.ref_cell.name if hasattr(r.ref_cell, "name") else str(r.ref_cell)
            lines.append(" ".join(["REF", target, nm(r.origin[0] * scale), nm(r.origin[1] * scale),
                                   "%g" % (r.rotation or 0), "%g" % (r.magnification or 1),
                                   "1" if r.x_reflection else "0"]))
        print("CELL", name)
        for line in sorted(lines):
            print(line)


if __name__ == "__main__":
    main(sys.argv[1])
