#pragma once
// A reader run as the layout window runs it: a store locked around the call, the window's
// layer table, and every message box recorded.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "planimet/store/testsupport/ElementWords.h"
#include "common/tests/RunCommand.h"
#include "store/AreaCalculation.h"
#include "store/TLayers.h"
#include "store/VEXLayout.h"
#include "ui/RecordingMessageBoxes.h"

class ReaderTest : public ::testing::Test {
protected:
    ReaderTest() {
        layout.SetLayers(&layers);
        expected.SetLayers(&expectedLayers);
        layout.LockLayout();
        expected.LockLayout();
        dir = std::filesystem::temp_directory_path() /
              ("planimet_formats_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    ~ReaderTest() override {
        if (layout.LockCount() > 0) layout.UnlockLayout();
        if (expected.LockCount() > 0) expected.UnlockLayout();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string PathOf(const std::string& name) const { return (dir / name).string(); }

    // The three lists of the read store against those of the store the test built.
    void ExpectSameStore() {
        expected.UpdateExtent();
        EXPECT_EQ(ElementWords(Used(layout.ElementWords(), layout.ElementEndIndex())),
                  ElementWords(Used(expected.ElementWords(), expected.ElementEndIndex())));
        EXPECT_EQ(Used(layout.SymbolWords(), layout.SymbolEndIndex()),
                  Used(expected.SymbolWords(), expected.SymbolEndIndex()));
        EXPECT_EQ(Used(layout.GroupWords(), layout.GroupEndIndex()),
                  Used(expected.GroupWords(), expected.GroupEndIndex()));
    }
    static std::vector<std::uint32_t> Used(const std::vector<std::uint32_t>& w, std::size_t end) {
        return {w.begin(), w.begin() + std::ptrdiff_t(end)};
    }

    // The area of one layer over the whole extent, in square micrometres.
    double LayerArea(int layer) {
        layout.UpdateExtent();
        const Box32 e = layout.Extent();
        layout.CalcBounds() = e;
        layout.UnlockLayout();
        CalculateData data;
        SelectionSummary summary;
        const CalculationResult r = CmCalculate(layout, data, std::to_string(layer), AreaSettings{}, summary,
                                                [](const std::string&, const std::string&) {});
        layout.LockLayout();
        EXPECT_TRUE(r.ok);
        return r.totalArea;
    }

    // The merged area of each named layer of a CIF or DXF file as KLayout reads it, in
    // square micrometres; empty when KLayout is not installed.
    static std::map<std::string, double> KlayoutLayerAreas(const std::string& path) {
        std::map<std::string, double> areas;
        if (RunCommand("command -v klayout") == "") return areas;
        std::istringstream lines(RunCommand("QT_QPA_PLATFORM=offscreen klayout -b -r '" KLAYOUT_AREA_SCRIPT
                                            "' -rd path='" + path + "' 2>&1"));
        std::string name;
        double area = 0;
        while (lines >> name >> area) areas[name] = area;
        return areas;
    }

    std::filesystem::path dir;
    RecordingMessageBoxes boxes;
    TLayers layers, expectedLayers;
    VEXLayout layout, expected;
};
