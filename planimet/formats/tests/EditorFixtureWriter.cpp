// Writes, with the editor's own GDS-II or CIF writer (by the name's ending), the layout whose
// areas the cross-checks know.
// A program of its own: the editor's core and the area calculator's store share type names.
#include "core/Unitlayout.h"
#include "core/Unitsymbol.h"
#include "interchange/Saveciffile.h"
#include "interchange/Savegdsfile.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: editor_fixture_writer FILE.gds|FILE.cif\n", stderr);
        return 2;
    }
    Layout editor;
    SymbolDescription& leaf = *editor.NewSymbol(1, "leaf cell");
    leaf.AddRectangle(0, 0, 2000, 1000, 1);
    const std::int32_t tri[6] = {1000, 0, 4000, 0, 1000, 3000};   // overlaps the rectangle by 1 µm²
    leaf.AddPolygon(tri, 3, 1);
    SymbolDescription& main = *editor.MainSymbol();
    main.AddRectangle(-500, -500, 500, 500, 5);
    main.AddCallTransformed(1, {1, 0, 0, 1, 10000, 0});
    main.AddCallTransformed(1, {0, 1, -1, 0, -3000, 0});   // a quarter turn
    main.AddCallTransformed(1, {2, 0, 0, -2, 0, -7000});   // mirrored about x, doubled
    const std::string path = argv[1];
    if (path.ends_with(".cif")) return SaveCifFile(editor, path).Save(-1) == 1 ? 0 : 1;
    return SaveGdsFile(editor, path).Save() == 1 ? 0 : 1;
}
