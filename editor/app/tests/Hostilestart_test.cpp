// The program started on a settings file and a layer map that a damaged or hostile file
// would be, its window drawn at the narrowest and the widest zoom with the grid shown.
#include "app/Mainform.h"

#include "app/Settingsfile.h"
#include "common/tests/CpuClock.h"
#include "core/Unitfileformats.h"
#include "profile/IniFile.h"
#include "ui/RecordingMessageBoxes.h"
#include "view/Grid.h"
#include "view/Layoutwindowform.h"

#include <QApplication>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Takes the place of the CIF reader while it exists. The function ignores the path and builds the
// layout itself. The second rectangle runs from -2000000000 to 2000000000, so both corners fit in
// 32 bits but its width of 4000000000 does not; drawing it needs wider arithmetic for sizes.
struct HugeLayoutReader {
    HugeLayoutReader() {
        RegisterLayoutReader(FormatCif, [](Layout& l, const std::string&) {
            l.NewLayer(1, "metal", std::int32_t(0x0000FF), HatchSolid, 0);
            l.MainSymbol()->AddRectangle(0, 0, 1000, 1000, 1);
            l.MainSymbol()->AddRectangle(-2000000000, -2000000000, 2000000000, 2000000000, 1);
            return true;
        });
    }
    // The registration is global, so an empty function takes its place before another test opens a
    // CIF file.
    ~HugeLayoutReader() { RegisterLayoutReader(FormatCif, {}); }
};

// Only the grid size varies between the cases. The other values are malformed or far out of range
// for their keys, and MRU2 alone is a path of 8 << 20, that is 8388608, characters. Mine and the
// padded MRU9 are there to be found again in the file afterwards.
std::string HostileSettings(const std::string& gridSize) {
    return "; hand-edited\r\n"
           "[Settings]\r\nShowGrid=1\r\nFill=1\r\nShowInteriors=1\r\nShowBorders=1\r\nLevels=99999\r\n"
           "CircleNumSegments=-5\r\nRingNumSegments=1e300\r\nMaxPolyNodes=2147483648\r\nWireThickness=nan\r\n"
           "TextHeight=99999999999\r\nTextAngle=-99999999999\r\nWireStyle=7\r\nFont0=5\r\nFont7=-1\r\n"
           "Mine=a=b;c\r\n"
           "[Grid]\r\nSize=" + gridSize + "\r\nSnap=1\r\n"
           "[Mask]\r\nSize=99\r\nHSize=1e300\r\nVSize=-5\r\nWafer=-1\r\nShowMask=1\r\nShowWafer=1\r\n"
           "[MRUList]\r\nMRU1=/no/such/\xFF\xFE.cif\r\nMRU2=/" + std::string(8 << 20, 'm') + "\r\nMRU9=\"  padded  \"\r\n"
           "[Gbr]\r\nIntegers=2147483647\r\nDecimals=-2147483648\r\nEndOfBlock=\"\t\"\r\n"
           "[Tap]\r\nIntegers=2147483647\r\nDecimals=99\r\n";
}

class HostileStart : public ::testing::TestWithParam<const char*> {};

TEST_P(HostileStart, TheWindowDrawsAtBothEndsOfTheZoomAndTheSettingsSurvive) {
    // The process id keeps parallel runs apart. The folder is removed at the start as well, since
    // a run that stops at a failed ASSERT never reaches the removal at the end.
    const fs::path dir = fs::temp_directory_path() / ("vexlay_hostile_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    RecordingMessageBoxes boxes;
    HugeLayoutReader reader;
    const std::string ini = (dir / "vexlay.ini").string(), map = (dir / "layers.map").string();
    { std::ofstream(ini, std::ios::binary) << HostileSettings(GetParam()); }
    {
        // A name of 1 MiB, an index one above the largest 32-bit int, an entry with neither name
        // nor colour, and a colour of twenty digits. The stream is a temporary, so the file is
        // closed before the window reads it.
        std::ofstream(map, std::ios::binary) << "# Vexlay 3.0 Layer Map\r\n1 " << std::string(1 << 20, 'N')
                                             << "\r\n2147483648 Big/0f0000ff\r\n255 /\r\n7 Seven/ffffffffffffffffffff\r\n";
    }
    const std::string chip = (dir / "chip.cif").string();
    { std::ofstream(chip) << "E\n"; }
    {
        // The window lives in this inner scope because the settings file is read back only after
        // it has been destroyed.
        TVexMainForm w({ini, {}, false, map});
        w.resize(800, 600);
        w.show();
        LayoutWindowForm* form = w.OpenChosenFile(chip);
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(w.Settings.ShowGrid);
        int paints = 0;
        // Draws once more and returns the CPU seconds it took. A paint counts when the number of
        // finished paints has passed the last one seen and no rendering runs, so an older paint
        // cannot be taken for the new one. The 20000 ms limit is waiting time, apart from the CPU
        // bound that the callers check.
        const auto drawn = [&] {
            const double t0 = CpuSeconds();
            form->InvalidateView();
            EXPECT_TRUE(QTest::qWaitFor([&] { return form->PaintsFinished() > paints && !form->Rendering(); }, 20000));
            paints = form->PaintsFinished();
            EXPECT_EQ(form->LastPaintStatus(), DrawStatus::Done);
            w.grab();
            return CpuSeconds() - t0;
        };
        EXPECT_LT(drawn(), 10.0);
        TLayoutView& view = form->view();
        // Narrowest: a rectangle of one unit, then in at a point while it goes.
        view.SetExtent(500, 500, 501, 501);
        for (int k = 0; k < 60; ++k) view.ZoomAtPoint(400, 300);
        EXPECT_LT(drawn(), 10.0) << "narrowest";
        for (int k = 0; k < 100; ++k) view.ZoomOut();
        EXPECT_LT(drawn(), 10.0) << "widest";
        view.ZoomAll();
        EXPECT_LT(drawn(), 10.0) << "all";
        {
            const double t0 = CpuSeconds();
            QMenu* mru = w.findChild<QMenu*>("MRUListPopupMenu");
            ASSERT_NE(mru, nullptr);
            QMetaObject::invokeMethod(mru, "aboutToShow");
            mru->popup(QPoint(10, 10));
            QApplication::processEvents();
            mru->grab();
            mru->hide();
            EXPECT_LT(CpuSeconds() - t0, 2.0) << "the recent-file menu";
        }
        // Comparisons with NaN are false, so a spacing that is not a number would fail here too.
        EXPECT_TRUE(EditorGrid().Spacing >= GridSpacingMin && EditorGrid().Spacing <= GridSpacingMax);
    }
    IniFile saved(ini);
    ASSERT_TRUE(saved.Load());
    EXPECT_EQ(saved.Read("Settings", "Mine"), "a=b;c");
    // Opening chip.cif moved the list down by one place: what was MRU9 is now MRU10, and the
    // overlong MRU2 would have been MRU3. The quotes in the file kept the spaces at both ends.
    EXPECT_EQ(saved.Read("MRUList", "MRU10"), "  padded  ");
    EXPECT_EQ(saved.Read("MRUList", "MRU3"), "");   // no path is that long
    EXPECT_EQ(saved.Read("Gbr", "EndOfBlock"), "\t");
    EditorSettings s;
    LoadEditorSettings(saved, s);
    // 99999 was written; 30 is the upper limit on loading.
    EXPECT_EQ(s.Levels, 30);
    fs::remove_all(dir);
}

// The strings go into the file as they are, so spellings such as 1e300, nan and the decimal comma
// of 0,5 reach the parser too.
INSTANTIATE_TEST_SUITE_P(GridSizes, HostileStart,
                         ::testing::Values("0.001", "0", "-7", "1e300", "nan", "0,5", "100000"));

}  // namespace
