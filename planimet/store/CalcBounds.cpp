/*
 * Moves the calculation rectangle between the layout and the bounds dialog by way of an
 * eight-value copy. Parsed edits change the copy alone, and ApplySelectBounds writes it to the
 * layout after OK. Coordinates are whole hundredths of a micrometre, so 150 is shown as 1.50.
 */
#include "CalcBounds.h"

#include <cmath>

#include "ElementRecord.h"
#include "ui/MessageBox.h"
#include "common/NumberText.h"
#include "VEXLayout.h"

void SetCalcBoundsToExtent(VEXLayout& layout) {
    layout.CalcBounds() = layout.Extent();
}

EditBoundsData FillEditBoundsData(VEXLayout& layout) {
    const Box32 b = layout.CalcBounds();
    const Box32 e = layout.Extent();
    return {{b.x0, b.x1, b.y0, b.y1, e.x0, e.x1, e.y0, e.y1}};
}

EditBoundsFields SetupEditBoundsDialog(const EditBoundsData& data) {
    EditBoundsFields f;
    for (int k = 0; k < 4; ++k) f.edit[std::size_t(k)] = FormatHundredths(data.v[std::size_t(k)]);
    return f;
}

EditBoundsFields DefaultEditBounds(const EditBoundsData& data) {
    EditBoundsFields f;
    for (int k = 0; k < 4; ++k) f.edit[std::size_t(k)] = FormatHundredths(data.v[std::size_t(k) + 4]);
    return f;
}

bool StoreEditBounds(const EditBoundsFields& fields, EditBoundsData& data) {
    // Values are collected here first, so that a bad fourth edit cannot leave the first three
    // already stored in data.
    std::array<std::int32_t, 4> values{};
    for (std::size_t k = 0; k < 4; ++k) {
        const std::string_view text = std::string_view(fields.edit[k]).substr(0, 31);
        double um = 0;
        if (!ParseLeadingDouble(text, um)) um = 0;
        if (!RoundCoord(um * 100, values[k])) {
            ShowMessageBox("Bounds must lie between -21474836.48 and 21474836.47 micrometers",
                           "Error...", MsgButtons::Ok, MsgIcon::None);
            return false;
        }
    }
    for (std::size_t k = 0; k < 4; ++k) data.v[k] = values[k];
    return true;
}

bool ApplySelectBounds(VEXLayout& layout, int dialogResult, const EditBoundsData& data) {
    if (dialogResult != 1) return false;
    // Equal bounds are refused as well as reversed ones, since they enclose no area.
    if (data.v[0] >= data.v[1] || data.v[2] >= data.v[3]) {
        ShowMessageBox("Width and height of bounding rectangle must be larger than 0", "Error...",
                       MsgButtons::Ok, MsgIcon::None);
        return false;
    }
    // The order changes here: data holds xmin, xmax, ymin, ymax, while the box takes both lower
    // values first.
    layout.CalcBounds() = {data.v[0], data.v[2], data.v[1], data.v[3]};
    return true;
}
