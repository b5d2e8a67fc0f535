#pragma once
// The calculation rectangle: the bounds dialog's logic and the select-bounds command, as
// plain functions; the window only shows them.
#include <array>
#include <cstdint>
#include <string>

class VEXLayout;

// [0..3] the rectangle being edited, [4..7] the layout extent; both xmin, xmax, ymin, ymax.
struct EditBoundsData {
    std::array<std::int32_t, 8> v{};
};

// Texts of edits 4090..4093 (xmin, xmax, ymin, ymax in micrometres).
struct EditBoundsFields {
    std::array<std::string, 4> edit;
};

// Set once the window has read its file.
void SetCalcBoundsToExtent(VEXLayout& layout);

EditBoundsData FillEditBoundsData(VEXLayout& layout);
EditBoundsFields SetupEditBoundsDialog(const EditBoundsData& data);   // from [0..3]
EditBoundsFields DefaultEditBounds(const EditBoundsData& data);       // from [4..7]

// OK: each edit, in order, as micrometres into [0..3]. Text without a number reads as 0.
// A value beyond the coordinate range is refused with a message, and nothing is stored;
// the dialog stays open then.
bool StoreEditBounds(const EditBoundsFields& fields, EditBoundsData& data);

// The command after the dialog: result 1 (OK) stores [0..3] when the rectangle has a width
// and a height, else shows why and keeps the old one. True when CalcBounds changed.
bool ApplySelectBounds(VEXLayout& layout, int dialogResult, const EditBoundsData& data);
