// Writes, with the editor's own GDS-II writer, the layout whose areas the cross-check knows.
// A program of its own: the editor's core and the area calculator's store share type names.
#include "core/Unitlayout.h"
#include "core/Unitsymbol.h"
#include "interchange/Savegdsfile.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: editor_fixture_writer FILE.gds\n", stderr);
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
    return SaveGdsFile(editor, argv[1]).Save() == 1 ? 0 : 1;
}
