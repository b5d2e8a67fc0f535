#pragma once
// Counting the pixels of a picture by colour class, for the tests that check a screenshot.
#include <QColor>
#include <QImage>
#include <QRect>

#include <algorithm>
#include <cstdlib>

// Pixels in the rectangle for which the test holds.
template <class Test>
int Count(const QImage& image, QRect r, Test test) {
    int n = 0;
    r = r.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (test(QColor(image.pixel(x, y)))) ++n;
    return n;
}
inline bool Dark(const QColor& c) { return c.red() < 90 && c.green() < 90 && c.blue() < 90; }
inline bool Light(const QColor& c) { return c.red() > 180 && c.green() > 180 && c.blue() > 180; }
inline bool Grey(const QColor& c) {
    return c.red() > 100 && c.red() < 235 && std::abs(c.red() - c.green()) < 20 && std::abs(c.green() - c.blue()) < 20;
}
inline bool Coloured(const QColor& c) {
    return std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 80;
}
