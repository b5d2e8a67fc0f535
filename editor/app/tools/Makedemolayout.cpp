// vexlay_demo_layout FILE.gds: writes a small layout of a few layers and a symbol hierarchy,
// for the view's screenshot.
#include "interchange/Interchangeformats.h"
#include "core/Unitlayout.h"

#include <cstdio>

// Builds the layout in memory from fixed coordinates and saves it. The exit code is 2 for wrong
// usage, 1 when saving fails and 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vexlay_demo_layout FILE.gds\n");
        return 2;
    }
    // Must come before SaveFile, which needs the GDS format to be registered.
    RegisterInterchangeFormats();
    Layout layout;
    layout.NewLayer(1, "diffusion", 0x0000C000, -1, 0);   // green
    layout.NewLayer(2, "poly", 0x000000FF, -1, 0);        // red
    layout.NewLayer(3, "metal", 0x00FF8000, 2, 0);         // blue, hatched
    layout.NewLayer(4, "contact", 0x00000000, -1, 0);
    // Symbol 1 is defined before the main symbol calls it by that number.
    SymbolDescription* cell = layout.NewSymbol(1, "Transistor");
    cell->AddRectangle(0, 0, 40000, 20000, 1);
    cell->AddRectangle(16000, -6000, 24000, 26000, 2);
    cell->AddRectangle(3000, 6000, 11000, 14000, 4);
    cell->AddRectangle(29000, 6000, 37000, 14000, 4);
    // Pairs of x and y: eight numbers, but four points, which is the count passed on. The ends lie
    // on the centres of the two contacts.
    const std::int32_t wire[] = {7000, 10000, 7000, 40000, 33000, 40000, 33000, 10000};
    cell->AddWire(wire, 4, 6000, 1, 3);
    SymbolDescription& main = *layout.MainSymbol();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j) main.AddCall(1, 10000 + i * 60000, 10000 + j * 70000);
    main.AddCircle(200000, 120000, 15000, 3);
    const std::int32_t poly[] = {190000, 10000, 240000, 10000, 240000, 60000, 215000, 80000, 190000, 60000};
    main.AddPolygon(poly, 5, 2);
    main.AddRing(215000, 35000, 12000, 4000, 1);
    layout.modified = true;
    return layout.SaveFile(argv[1], FormatGds) ? 0 : 1;
}
