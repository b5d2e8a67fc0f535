#include "WindowArrangement.h"

#include <algorithm>

std::vector<IconPlace> ArrangeIconPlaces(int clientWidth, int clientHeight,
                                         const std::vector<IconSize>& icons) {
    std::vector<IconPlace> places;
    places.reserve(icons.size());
    int x = 0, bottom = clientHeight, rowHeight = 0;
    for (const IconSize& icon : icons) {
        const int w = std::max(icon.width, 1), h = std::max(icon.height, 1);
        // Wrap, except for the first in a row, so that a window wider than the client still gets a place.
        if (x > 0 && x + w > clientWidth) {
            bottom -= rowHeight;
            x = 0;
            rowHeight = 0;
        }
        rowHeight = std::max(rowHeight, h);
        places.push_back({x, bottom - h});
        x += w;
    }
    return places;
}
