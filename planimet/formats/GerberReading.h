#pragma once
// The Gerber reader's state and what its draws, arcs and flashes are made of. Coordinates
// stay in file units (as read, 64 bits) until an element is made; every point is checked
// against the store's 32-bit range before it goes in.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ReaderContext;
class OnceErrors;

struct GerberApertureDef {
    std::int32_t code = 0;
    char shape = 'C';          // C circle, R rectangle, O obround, P regular polygon, T (never drawn)
    double params[5] = {};     // modifiers in file units, in the order written
};

// The table of one read: a code defined again replaces its entry in place.
class GerberApertures {
public:
    void Add(std::int32_t code, char shape, const double params[5]);
    void Clear() { entries_.clear(); }
    const GerberApertureDef* Find(std::int32_t code) const;

private:
    std::vector<GerberApertureDef> entries_;
};

struct GerberState {
    int xInteger = 3, xDecimal = 4, yInteger = 3, yDecimal = 4;
    bool leadingZerosOmitted = true;
    bool absolute = true;
    bool inches = true;
    int mode = -1;                 // interpolation mode, -1 none
    bool singleQuadrant = true;
    bool region = false;
    int operation = -1;
    std::int32_t aperture = -1;
    std::int64_t x = 0, y = 0;     // current point, file units
    bool end = false;
    // Of the block being handled.
    std::int64_t newX = 0, newY = 0, i = 0, j = 0;
    double sx = 1, sy = 1;         // database units per file unit
    long line = 1;                 // where the block started, for messages
};

// File coordinates saturate here: far outside any scaled range, and sums of them never overflow.
constexpr std::int64_t kCoordinateCap = std::int64_t(1) << 60;

// Digits of a coordinate from text[pos], with its format; pos ends after the digits read.
// Saturates instead of overflowing.
std::int64_t ParseGerberCoordinate(std::string_view text, std::size_t& pos, int integerDigits,
                                   int decimalDigits, bool leadingZerosOmitted);

// What a draw, an arc or a flash makes goes through this: it refuses points outside the
// store's range with one message naming the line.
class GerberSink {
public:
    GerberSink(const ReaderContext& context, OnceErrors& errors) : context_(context), errors_(errors) {}
    void SetLine(long line) { line_ = line; }
    bool Wire(const std::vector<std::int64_t>& points, std::int64_t halfWidth);
    bool Polygon(const std::vector<std::int64_t>& points);
    bool Rectangle(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2);
    bool Circle(std::int64_t cx, std::int64_t cy, std::int64_t radius);
    bool Ring(std::int64_t cx, std::int64_t cy, std::int64_t radius, std::int64_t halfWidth);
    void OutOfRange();
    void Error(const std::string& text);
    void Message(const std::string& text, const char* caption);

private:
    bool Fit(const std::vector<std::int64_t>& points, std::vector<std::int32_t>& out);

    const ReaderContext& context_;
    OnceErrors& errors_;
    long line_ = 1;
};

void DrawGerberLine(const GerberState& state, const GerberApertureDef& aperture, GerberSink& sink);
void DrawGerberArc(const GerberState& state, const GerberApertures& apertures, GerberSink& sink);
void FlashGerberAperture(const GerberState& state, const GerberApertureDef& aperture, GerberSink& sink);
