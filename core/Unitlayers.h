#pragma once
// A layer slot of a Layout's 256-entry table: display attributes, names, flags, and the
// brush and pen that drawing makes from them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class Layout;

using COLORREF = std::uint32_t;   // 0x00BBGGRR

inline constexpr int LayerCount = 256;
inline constexpr int HatchSolid = -1;
inline constexpr int HatchHollow = 6;

// Fill colour of a slot created with colour -1, by number & 15.
COLORREF DefaultLayerColour(int number);

// What drawing makes of the attributes: the brush (solid, one of the six hatches, or hollow)
// and a pen of width 1.
struct LayerBrush {
    enum class Style { Solid, Hatched, Hollow } style = Style::Solid;
    int hatch = -1;   // 0..5 when hatched
    COLORREF colour = 0;
    bool operator==(const LayerBrush&) const = default;
};
struct LayerPen {
    int style = 0;   // 0..4: solid, dash, dot, dash-dot, dash-dot-dot
    int width = 1;
    COLORREF colour = 0;
    bool operator==(const LayerPen&) const = default;
};

class LayerDescription {
public:
    // colour -1: the default colour of the number, solid fill and pen style 0 whatever
    // hatch and pen style say; otherwise a hatch outside 0..6 becomes -1 and a pen style
    // outside 0..4 becomes 0. Without a name: "Layer " and the number.
    LayerDescription(Layout* owner, int number, std::optional<std::string_view> name,
                     std::int32_t colour, int hatch, int penStyle);
    // Copies names, colours, hatch, pen style and flags into a slot of `owner`.
    LayerDescription(Layout* owner, int number, const LayerDescription& source);

    // After changing attributes, before the slot is drawn again.
    void RebuildGdiObjects();

    Layout* owner;
    int number;
    COLORREF fillColour;
    COLORREF penColour;
    int hatch;
    int penStyle;
    LayerBrush brush;
    LayerPen pen;
    std::string name;
    std::string cifName;
    bool visible = true;
    bool locked = false;
};
