#pragma once
// Layouts that grow large, for the scale benchmarks of the store and of the drawing: deep
// group and symbol chains (both definition orders), symbols placed in arrays, many
// rectangles, polygons with many holes, outlines of many points, many circles and wires.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "store/AreaCalculation.h"
#include "store/VEXLayout.h"

namespace scalecases {

// A square with `holes` square holes in a row, each joined to the outline by a seam along
// the bottom, as one outline of 4 + 7 * holes points.
inline std::vector<std::int32_t> Holed(int x, int y, int holes) {
    const int w = 20 * holes + 10;
    std::vector<std::int32_t> p{x, y};
    for (int h = 0; h < holes; ++h) {
        const int hx = x + 10 + 20 * h;
        p.insert(p.end(), {hx, y, hx, y + 5, hx, y + 15, hx + 10, y + 15, hx + 10, y + 5, hx, y + 5, hx, y});
    }
    p.insert(p.end(), {x + w, y, x + w, y + 20, x, y + 20});
    return p;
}

struct Case {
    AreaSettings area;
};

inline Case Build(VEXLayout& l, const std::string& kind, int n) {
    Case c;
    if (kind.rfind("file:", 0) == 0) {
        // A file, read as the window reads it (n: the circle segments of the calculation).
        l.LoadFile(kind.substr(5));
        // The main-symbol choice: the symbol named TOP.
        if (!l.FirstElement())
            if (const std::int32_t top = l.FindSymbolByName("TOP")) l.AddSymbolRef(top, 1, 0, 0, 1, 0, 0);
        c.area.numCircelToPolygon = n;
    } else if (kind == "symchain-fwd" || kind == "symchain-back") {
        // Symbol k holds a rectangle and places symbol k + 1; the top places symbol 1.
        const bool fwd = kind == "symchain-fwd";
        for (int i = 0; i < n; ++i) {
            const int k = fwd ? i + 1 : n - i;
            l.AddRectangleItem(k, 0, 0, 10, 10, 1, false);
            if (k < n) l.AddSymbolRefItem(k, k + 1, 1, 0, 0, 1, 3, 0, false);
        }
        l.AddSymbolRef(1, 1, 0, 0, 1, 0, 0);
    } else if (kind == "groupchain") {
        for (int k = 1; k <= n; ++k) {
            l.AddRectangleItem(k, k * 3, 0, k * 3 + 10, 10, 1, true);
            if (k < n) l.AddGroupRefItem(k, k + 1, true);
        }
        l.AddGroupRef(1);
    } else if (kind == "array") {
        // Ten rectangles in symbol 1, n x 100 of them in symbol 2, 10 x 10 of symbol 2.
        for (int k = 0; k < 10; ++k) l.AddRectangleItem(1, k * 30, k * 5, k * 30 + 100, k * 5 + 50, 1, false);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < 100; ++j) l.AddSymbolRefItem(2, 1, 1, 0, 0, 1, i * 300, j * 80, false);
        for (int i = 0; i < 10; ++i)
            for (int j = 0; j < 10; ++j) l.AddSymbolRef(2, 1, 0, 0, 1, i * 300 * n, j * 8000);
    } else if (kind == "garray") {
        // Symbol 1 holds a circle and a group three deep with rectangles; n x 100 turned
        // and mirrored placements of it in symbol 2, placed 10 times at the top.
        l.AddCircleItem(1, 50, 50, 20, 1, false);
        l.AddGroupRefItem(1, 1, false);
        for (int g = 1; g <= 3; ++g) {
            for (int k = 0; k < 3; ++k) l.AddRectangleItem(g, k * 30 + g, k * 5, k * 30 + 25, k * 5 + 40, 1, true);
            if (g < 3) l.AddGroupRefItem(g, g + 1, true);
        }
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < 100; ++j) {
                const int turn = (i + j) % 4;
                const double a = turn == 0 ? 1 : turn == 2 ? -1 : 0, b = turn == 1 ? 1 : turn == 3 ? -1 : 0;
                l.AddSymbolRefItem(2, 1, a, b, -b, (i % 2 ? -a : a), i * 300, j * 300, false);
            }
        for (int i = 0; i < 10; ++i) l.AddSymbolRef(2, 2, 0, 0, 2, i * 300 * n * 2, 0);
    } else if (kind == "embedded") {
        // Symbol 3 holds an embedded group of a rectangle and an embedded group of a circle;
        // n placements of it.
        const std::vector<std::uint32_t> body{MakeHeader(7, 0, EmbeddedGroup) | kSelectedBit, 0, 0, 40, 40, 0, 3,
                                              MakeHeader(5, 1, Rectangle) | kSelectedBit, 0, 0, 30, 20,
                                              MakeHeader(7, 0, EmbeddedGroup) | kSelectedBit, 0, 0, 40, 40, 0, 1,
                                              MakeHeader(4, 1, Circle) | kSelectedBit, 20, 20, 15};
        std::uint32_t* at = l.NewSymbolItem(3, body.size(), 0, 0, 40, 40);
        if (at) std::copy(body.begin(), body.end(), at);
        for (int i = 0; i < n; ++i) l.AddSymbolRef(3, 1, 0, 0, 1, (i % 1000) * 50, (i / 1000) * 50);
    } else if (kind == "buses") {
        // n long lines across the layout, one above the other, slanted a little.
        for (int i = 0; i < n; ++i) {
            const std::int32_t p[4] = {0, i * 20, 3000000, i * 20 + 100};
            l.AddWire(p, 2, 5, 1);
        }
    } else if (kind == "lines") {
        // n long lines across the layout with chamfered ends, apart from each other.
        for (int i = 0; i < n; ++i) {
            const int y = i * 20;
            const std::int32_t p[12] = {0, y + 3, 3, y, 2999997, y, 3000000, y + 3, 2999997, y + 6, 3, y + 6};
            l.AddPolygon(p, 6, 1);
        }
    } else if (kind == "rects") {
        for (int i = 0; i < n; ++i) {
            const int x = (i % 1000) * 1000, y = (i / 1000) * 1000;
            l.AddRectangle(x, y, x + 1200, y + 400, 1);
        }
    } else if (kind == "holes") {
        // n polygons with 100 holes each, in rows.
        for (int i = 0; i < n; ++i) {
            const std::vector<std::int32_t> p = Holed((i % 50) * 2100, (i / 50) * 30, 100);
            l.AddPolygon(p.data(), int(p.size() / 2), 1);
        }
    } else if (kind == "bigpoly" || kind == "comb") {
        // A comb of n points (at most what one record holds).
        std::vector<std::int32_t> p;
        const int teeth = n / 4;
        for (int t = 0; t < teeth; ++t) p.insert(p.end(), {t * 10, 0, t * 10, 100, t * 10 + 5, 100, t * 10 + 5, 0});
        p.insert(p.end(), {teeth * 10, 0, teeth * 10, -10, 0, -10});
        l.AddPolygon(p.data(), int(p.size() / 2), 1);
        if (kind == "bigpoly")
            for (int i = 0; i < 100; ++i) l.AddRectangle(i * 37, 20, i * 37 + 20, 200, 1);
    } else if (kind == "plane") {
        // A plane with n / 7 holes under 100,000 small rectangles.
        const int holes = std::max(1, std::min(n / 7, 4600));
        const std::vector<std::int32_t> p = Holed(0, 0, holes);
        l.AddPolygon(p.data(), int(p.size() / 2), 1);
        for (int i = 0; i < 100000; ++i) {
            const int x = (i % 1000) * (20 * holes + 10) / 1000, y = (i / 1000) / 5;
            l.AddRectangle(x, y, x + 3, y + 2, 1);
        }
    } else if (kind == "diamonds") {
        // A plane with n diamond holes (slanted edges) under 20,000 octagons that cross them.
        const int holes = std::max(1, std::min(n, 6000));
        std::vector<std::int32_t> p{0, 0};
        for (int h = 0; h < holes; ++h) {
            const int hx = 10 + 20 * h;
            p.insert(p.end(), {hx, 0, hx, 3, hx + 7, 10, hx, 17, hx - 7, 10, hx, 3, hx, 0});
        }
        const int w = 20 * holes + 10;
        p.insert(p.end(), {w, 0, w, 20, 0, 20});
        l.AddPolygon(p.data(), int(p.size() / 2), 1);
        for (int i = 0; i < 20000; ++i) {
            const int x = (i % 2000) * w / 2000, y = (i / 2000) * 2;
            const std::int32_t o[16] = {x + 2, y, x + 5, y, x + 7, y + 2, x + 7, y + 5, x + 5, y + 7, x + 2, y + 7, x, y + 5, x, y + 2};
            l.AddPolygon(o, 8, 1);
        }
    } else if (kind == "circle") {
        l.AddCircle(0, 0, 1000000, 1);
        c.area.numCircelToPolygon = n;
    } else if (kind == "ring") {
        l.AddRing(0, 0, 1000000, 5000, 1);
        c.area.numRingToWire = n;
    } else if (kind == "wire") {
        std::vector<std::int32_t> p;
        for (int k = 0; k < n; ++k) p.insert(p.end(), {k * 50, (k % 2) * 40});
        l.AddWire(p.data(), n, 10, 1);
    } else if (kind == "circles") {
        for (int i = 0; i < n; ++i) l.AddCircle((i % 1000) * 300, (i / 1000) * 300, 100 + (i % 7) * 10, 1);
        c.area.numCircelToPolygon = 72;
    } else if (kind == "wires") {
        for (int i = 0; i < n; ++i) {
            const int x = (i % 1000) * 300, y = (i / 1000) * 300;
            const std::int32_t p[6] = {x, y, x + 200, y, x + 200, y + 250};
            l.AddWire(p, 3, 20, 1);
        }
    } else {
        std::fprintf(stderr, "unknown case: %s\n", kind.c_str());
        std::exit(2);
    }
    return c;
}

}  // namespace scalecases
