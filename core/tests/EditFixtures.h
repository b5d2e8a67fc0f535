#pragma once
// A layout with layers 0..9 and the main symbol to edit, and the main window's settings and
// mode put back after each test.
#include "TestLayouts.h"
#include "core/Unitlayout.h"
#include "core/Unitmainform.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

class EditTest : public ::testing::Test {
protected:
    EditTest() : saved_(VexMainForm().Settings), savedMode_(VexMainForm().EditMode) {
        for (int n = 0; n < 10; ++n) layout.NewLayer(n, std::nullopt, -1, 0, 0);
        layout.scaleX = layout.scaleY = 1;   // one pixel per nm: click tolerance 6
    }
    ~EditTest() override {
        VexMainForm().Settings = saved_;
        VexMainForm().EditMode = savedMode_;
    }

    SymbolDescription& Main() { return *layout.MainSymbol(); }
    RecordWords Rec(RecordIndex r) { return RecordWords(Main().Record(r)); }
    // A text with `glyphs` member polygons: squares of 10 nm from x, y on.
    RecordIndex AddText(SymbolDescription& s, std::int32_t x, std::int32_t y, int glyphs, int layer = 1) {
        const RecordIndex t = s.AddTextRecord(x, y, glyphs, "abc", 1000, FontBytes{}, layer);
        for (int g = 0; g < glyphs; ++g) {
            const std::int32_t gx = x + 20 * g;
            const std::int32_t pts[] = {gx, y, gx + 10, y, gx + 10, y + 10, gx, y + 10};
            SetMember(s, s.AddPolygon(pts, 4, layer));
        }
        return t;
    }

    Layout layout;

private:
    EditorSettings saved_;
    int savedMode_;
};
