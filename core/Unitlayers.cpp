#include "Unitlayers.h"

#include <string>

COLORREF DefaultLayerColour(int number) {
    static constexpr COLORREF colours[16] = {
        0x808000, 0xE08080, 0x60E060, 0xA0A020, 0xB9BCC6, 0x800080, 0x008080, 0xC0C0C0,
        0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xE0E0E0};
    return colours[number & 15];
}

LayerDescription::LayerDescription(Layout* owner_, int number_, std::optional<std::string_view> name_,
                                   std::int32_t colour, int hatch_, int penStyle_)
    : owner(owner_), number(number_) {
    name = name_ ? std::string(*name_) : "Layer " + std::to_string(number);
    cifName = "L" + std::to_string(number);
    if (colour == -1) {
        fillColour = DefaultLayerColour(number);
        hatch = HatchSolid;
        penStyle = 0;
    } else {
        fillColour = COLORREF(colour);
        hatch = hatch_ >= 0 && hatch_ <= 6 ? hatch_ : HatchSolid;
        penStyle = penStyle_ >= 0 && penStyle_ <= 4 ? penStyle_ : 0;
    }
    penColour = fillColour;
    RebuildGdiObjects();
}

LayerDescription::LayerDescription(Layout* owner_, int number_, const LayerDescription& source)
    : owner(owner_), number(number_), fillColour(source.fillColour), penColour(source.penColour),
      hatch(source.hatch), penStyle(source.penStyle), name(source.name), cifName(source.cifName),
      visible(source.visible), locked(source.locked) {
    RebuildGdiObjects();
}

void LayerDescription::RebuildGdiObjects() {
    if (hatch == HatchHollow)
        brush = {LayerBrush::Style::Hollow, -1, fillColour};
    else if (hatch >= 0 && hatch <= 5)
        brush = {LayerBrush::Style::Hatched, hatch, fillColour};
    else
        brush = {LayerBrush::Style::Solid, -1, fillColour};
    pen = {penStyle >= 0 && penStyle <= 4 ? penStyle : 0, 1, penColour};
}
