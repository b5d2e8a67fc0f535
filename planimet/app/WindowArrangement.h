#pragma once
// "Arrange icons": the minimised windows in a row along the bottom of the client, left to
// right, a new row above when the client is too narrow for the next.
#include <vector>

struct IconPlace {
    int x = 0, y = 0;
    bool operator==(const IconPlace&) const = default;
};

// The top-left corner of each minimised window of the given size, in order.
struct IconSize {
    int width = 0, height = 0;
};
std::vector<IconPlace> ArrangeIconPlaces(int clientWidth, int clientHeight,
                                         const std::vector<IconSize>& icons);
