// The program started on a settings file that a damaged or hostile file would be, its
// window drawn at the narrowest and the widest zoom with the grid and the rulers shown.
#include "app/CalculatorFrame.h"
#include "app/CalculatorSettings.h"
#include "app/LayoutWindow.h"
#include "app/tests/FrameTestSupport.h"
#include "common/tests/CpuClock.h"
#include "common/tests/GdsBuilder.h"
#include "profile/IniFile.h"
#include "qt/QImageSurface.h"
#include "ui/RecordingMessageBoxes.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

// Just the grid size varies between runs. The switches for the grid and the rulers stay valid,
// because drawing them at extreme zooms is the point. Positions 3 and 4 both name layer 3, and
// Mine is a key the program does not know.
std::string HostileSettings(const std::string& gridSize) {
    return "; hand-edited\r\n"
           "[Settings]\r\nGridSize=" + gridSize + "\r\nShowGrid=1\r\nShowRulers=1\r\nSnapToGrid=1\r\n"
           "Levels=99999\r\nFill=1\r\nShowInteriors=1\r\nShowBorders=1\r\nNumCircelToPolygon=-5\r\n"
           "NumRingToWire=1e300\r\nSelectedLayer=2147483648\r\nShowCoordinates=1\r\nSplashWindow=0\r\n"
           "Layer3=nan\r\nMine=a=b;c\r\n"
           "[MainWindow]\r\nLocation=-2147483648,-2147483648,2147483647,2147483647\r\n"
           "[ToolBarLocations]\r\nButtonBar=99999,99999,-99999,-99999,Floating\r\nLayerBar=,,,,Bottomless\r\n"
           "ModeBar=x\r\n"
           "[Layers]\r\nLayer1=2147483647\r\nLayer2=-5\r\nLayer3=3\r\nLayer4=3\r\n"
           "[Colors]\r\nSelect=999,-999,nan\r\nLayer3=999,-999,nan\r\n"
           "[FillStyles]\r\nSelect=99\r\nLayer3=99\r\n[LineStyles]\r\nSelect=-99\r\nLayer3=-99\r\n"
           "[LayerNames]\r\nLayer3=" + std::string(4000, 'L') + "\r\n"
           "[MRU]\r\nMRU0=/no/such/\xFF\xFE.gds\r\n"
           "[Dxf]\r\nScale=nan\r\n[Gbr]\r\nEndOfBlock=\"\t\"\r\nD10=99999999999,-99999999999,S\r\n";
}

class HostileStart : public ::testing::TestWithParam<const char*> {};

TEST_P(HostileStart, TheWindowDrawsAtBothEndsOfTheZoomAndTheSettingsSurvive) {
    TestFolder folder("planimet_hostile");
    RecordingMessageBoxes boxes;
    const std::string ini = folder.PathOf("Planimet.ini");
    { std::ofstream(ini, std::ios::binary) << HostileSettings(GetParam()); }
    GdsBuilder g;
    g.Library(1e-8).BeginStructure("Vexlay~Main");
    g.Boundary(3, {0, 0, 1000, 0, 1000, 1000, 0, 1000, 0, 0});
    // Each corner fits a signed 32-bit integer, but the side of 4000000000 does not, so a width
    // computed in 32 bits would overflow.
    g.Boundary(3, {-2000000000, -2000000000, 2000000000, -2000000000, 2000000000, 2000000000, -2000000000,
                   2000000000, -2000000000, -2000000000});
    g.End();
    const std::string gds = folder.PathOf("chip.gds");
    g.Write(gds);
    {
        // The frame lives in a block of its own, so it is closed and destroyed before the settings
        // file is read back.
        CalculatorFrame frame(ini);
        frame.resize(640, 480);
        frame.show();
        QApplication::processEvents();
        ASSERT_TRUE(frame.OpenFile(gds));
        LayoutWindow* w = frame.ActiveLayout();
        ASSERT_NE(w, nullptr);
        // If the damaged file had switched these off, the timed drawing below would leave out the
        // grid and the rulers.
        EXPECT_TRUE(w->Settings().showGrid && w->Settings().showRulers);
        EXPECT_GT(w->width(), 100);
        // Returns the seconds one view takes, counting the window's own painting, a full drawing
        // into an image and a grab of the frame.
        const auto drawn = [&] {
            const double t0 = CpuSeconds();
            QApplication::processEvents();
            // The window's own painting must end first, since the drawing below changes the way it
            // paints.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !w->Painting(); }, 20000));
            gdi::QImageSurface image(std::max(1, w->width()), std::max(1, w->height()), gdi::RGB(255, 255, 255));
            // With slicing off, Draw has to finish within the one call, so the status can be
            // checked straight after it. Slicing is switched on again for the next view.
            w->SetSlicedPainting(false);
            w->Draw(image);
            w->SetSlicedPainting(true);
            EXPECT_EQ(w->LastPaintStatus(), PaintStatus::Done);
            frame.grab();
            return CpuSeconds() - t0;
        };
        // Narrowest: a rectangle of one unit, then in by two while it goes.
        w->Input().ZoomToRect(500, 500, 501, 501);
        // Eighty halvings would shrink the view by 2 to the power of 80, so the zoom has to stop
        // at a limit of its own.
        for (int k = 0; k < 80; ++k) w->Input().ZoomInByTwo();
        EXPECT_LT(drawn(), 10.0) << "narrowest " << w->View().w;
        // Widest: out until the fixed widest view, and once more.
        for (int k = 0; k < 120; ++k) w->Input().ZoomOut();
        EXPECT_LT(drawn(), 10.0) << "widest " << w->View().w;
        // The whole of the layout, two billion units across each way.
        w->CmZoomAll();
        EXPECT_LT(drawn(), 10.0) << "all " << w->View().w;
        frame.close();
    }
    IniFile saved(ini);
    ASSERT_TRUE(saved.Load());
    // The unknown key has to survive a whole session, with its second equals sign and its
    // semicolon.
    EXPECT_EQ(saved.Read("Settings", "Mine"), "a=b;c");
    CalculatorSettings s;
    TLayers layers;
    LoadCalculatorSettings(saved, s, layers);
    EXPECT_TRUE(s.gridSize >= 1 && s.gridSize <= 10000000);
    // The tab was written in quotes and must still be a tab after the save, not trimmed as blank
    // space.
    EXPECT_EQ(s.gbrEndOfBlock, '\t');
}

// The lower limit, two values below it, one too large for 32 bits and one that is not a number.
INSTANTIATE_TEST_SUITE_P(GridSizes, HostileStart, ::testing::Values("1", "0", "-7", "99999999999", "nan"));

}  // namespace
