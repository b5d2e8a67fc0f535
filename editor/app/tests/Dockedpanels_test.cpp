// The layer bar and the library panel as the main window docks them: the bar's clicks run
// the main window's commands, the library commands open and close libraries in the panel.
#include "app/Mainform.h"

#include "view/Layerpanelwidget.h"
#include "view/Layoutwindowform.h"
#include "view/Librarypanelwidget.h"
#include "ui/RecordingMessageBoxes.h"
#include "core/Unitfileformats.h"

#include <QAction>
#include <QDockWidget>
#include <QMenu>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

// "bad.cif" does not read; any other file holds one layer and one symbol named after it.
struct FakeReader {
    FakeReader() {
        RegisterLayoutReader(FormatCif, [](Layout& l, const std::string& name) {
            if (name.find("bad") != std::string::npos) return false;
            l.NewLayer(7, "poly", std::int32_t(0x00FF00), HatchSolid, 0);
            l.NewSymbol(1, "Cell of " + LibraryCaption(name))->AddRectangle(0, 0, 100, 100, 7);
            return true;
        });
    }
    ~FakeReader() { RegisterLayoutReader(FormatCif, {}); }
};

struct Docked : ::testing::Test {
    FakeReader reader;
    RecordingMessageBoxes boxes;
    TVexMainForm w{{{}, {}, false, {}}};

    void SetUp() override {
        w.resize(900, 700);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    }
    LayerPanelWidget* bar() { return w.LayerBar(); }
    QPoint Centre(int index) {
        const gdi::Rect r = bar()->panel().ButtonPanel().ButtonRect(index);
        const int b = bar()->panel().BorderWidth;
        return {(r.left + r.right) / 2 + b, (r.top + r.bottom) / 2 + b};
    }
    // Extra button i follows the layer buttons.
    void ClickExtra(int i) { QTest::mouseClick(bar(), Qt::LeftButton, {}, Centre(bar()->panel().NumLayers() + i)); }
};

TEST_F(Docked, TheLayerBarIsTheButtonGridOfTheLayersBar) {
    ASSERT_NE(bar(), nullptr);
    EXPECT_EQ(w.Bar(3)->widget(), bar());
    const TLayerPanel& p = bar()->panel();
    EXPECT_EQ(p.NumButtons(), 4);
    EXPECT_EQ(p.ButtonWidth(), 39);
    EXPECT_EQ(p.ButtonHeight(), 22);
    EXPECT_EQ(bar()->DockOfParents(), TBarDock::VerticalCoolBar);
    // The template's one layer at start, then the layers of the layout opened.
    ASSERT_EQ(p.NumLayers(), 1);
    EXPECT_EQ(p.ButtonPanel().GetButtonInfo(0).name, "Layer 0");
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("vexlay_docked_" + std::to_string(::getpid()) + ".cif");
    std::ofstream(file) << "E\n";
    LayoutWindowForm* opened = w.OpenFile(file.string());
    std::filesystem::remove(file);
    ASSERT_NE(opened, nullptr);
    ASSERT_EQ(p.NumLayers(), opened->window().layout().CountLayers());
    EXPECT_EQ(p.ButtonPanel().GetButtonInfo(p.NumLayers() - 1).number, 7);
    EXPECT_EQ(p.ButtonPanel().GetButtonInfo(p.NumLayers() - 1).name, "poly");
}

TEST_F(Docked, TheExtraButtonsRunTheirCommands) {
    const bool single = w.Settings.SingleLayer, lock = w.Settings.LockSymbols;
    ClickExtra(0);
    EXPECT_NE(w.Settings.SingleLayer, single);
    EXPECT_EQ(bar()->panel().SingleLayer(), w.Settings.SingleLayer);
    EXPECT_EQ(w.Action("ActionSingleLayer")->isChecked(), w.Settings.SingleLayer);
    ClickExtra(1);
    EXPECT_NE(w.Settings.LockSymbols, lock);
    EXPECT_EQ(bar()->panel().LockSymbols(), w.Settings.LockSymbols);
    // The menu item moves the button's icon too.
    w.Action("ActionSingleLayer")->trigger();
    EXPECT_EQ(w.Settings.SingleLayer, single);
    EXPECT_EQ(bar()->panel().SingleLayer(), single);
    EXPECT_TRUE(boxes.shown().empty());
    // Without a window, Hide all and Show all work on the template's table, which the bar shows.
    ClickExtra(3);
    EXPECT_FALSE(w.TemplateLayout()->Layer(0)->visible);
    EXPECT_NE(bar()->panel().ButtonPanel().GetButtonInfo(0).flags & LayerButtonHidden, 0);
    ClickExtra(2);
    EXPECT_TRUE(w.TemplateLayout()->Layer(0)->visible);
    EXPECT_EQ(bar()->panel().ButtonPanel().GetButtonInfo(0).flags & LayerButtonHidden, 0);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(Docked, AClickOnALayerSelectsItAndRunsNothing) {
    QTest::mouseClick(bar(), Qt::LeftButton, {}, Centre(0));
    EXPECT_EQ(bar()->panel().GetSelectedLayer(), 0);
    // New objects go to the layer pressed in the bar.
    EXPECT_EQ(ViewShell().SelectedLayer(), 0);
    QTest::mouseClick(bar(), Qt::LeftButton, {}, Centre(0));   // the pressed one: a button click
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(Docked, ADoubleClickOnALayerFlipsItsVisibilityButNotOnAnExtraButton) {
    QWindow* handle = w.windowHandle();
    ASSERT_NE(handle, nullptr);
    const bool single = w.Settings.SingleLayer;
    for (int index : {1, 0}) {   // extra button 0, then the layer
        const QPoint p = bar()->mapTo(&w, Centre(index));
        QTest::mouseMove(handle, p);
        QTest::mouseDClick(handle, Qt::LeftButton, {}, p);
    }
    // The double click on the extra button is two clicks on it: the switch flips twice.
    EXPECT_EQ(w.Settings.SingleLayer, single);
    EXPECT_FALSE(w.TemplateLayout()->Layer(0)->visible);
    EXPECT_NE(bar()->panel().ButtonPanel().GetButtonInfo(0).flags & LayerButtonHidden, 0);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(Docked, OpenAndCloseLibraryShowAndHideTheLibrariesPanel) {
    QDockWidget* panel = w.Bar(4);
    LibraryPanelWidget* libraries = w.LibraryPanel();
    ASSERT_EQ(panel->widget()->findChild<LibraryPanelWidget*>(), libraries);
    QAction* show = w.Action("ActionShowTreeview");
    EXPECT_TRUE(panel->isHidden());
    EXPECT_FALSE(show->isEnabled());

    // A file that does not read leaves the panel hidden.
    EXPECT_FALSE(w.OpenLibrary("/libs/bad.cif"));
    w.UpdateActions();
    EXPECT_TRUE(panel->isHidden());
    EXPECT_FALSE(show->isEnabled());

    ASSERT_TRUE(w.OpenLibrary("/libs/cells.cif"));
    ASSERT_TRUE(w.OpenLibrary("/libs/pads.cif"));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(libraries->tabBar()->count(), 2);
    EXPECT_EQ(libraries->tabBar()->tabText(1), "pads.cif");
    EXPECT_EQ(libraries->tree()->topLevelItem(0)->text(0), "Cell of pads.cif");
    w.UpdateActions();
    EXPECT_TRUE(show->isEnabled());
    EXPECT_TRUE(show->isChecked());

    // Hidden with libraries open, the panel can still be brought back.
    show->trigger();
    EXPECT_TRUE(panel->isHidden());
    EXPECT_TRUE(show->isEnabled());
    show->trigger();
    EXPECT_TRUE(panel->isVisible());

    // The tree's pop-up closes the active library; closing the last one hides the panel.
    QMenu* popup = w.Popup("LibraryPopupMenu");
    ASSERT_TRUE(popup->actions().contains(w.Action("ActionLibClose")));
    w.Action("ActionLibClose")->trigger();
    EXPECT_EQ(libraries->tabBar()->count(), 1);
    EXPECT_EQ(libraries->tree()->topLevelItem(0)->text(0), "Cell of cells.cif");
    EXPECT_TRUE(panel->isVisible());
    w.Action("ActionLibClose")->trigger();
    EXPECT_EQ(libraries->libraries().Count(), 0);
    EXPECT_EQ(libraries->tree()->topLevelItemCount(), 0);
    EXPECT_TRUE(panel->isHidden());
    EXPECT_FALSE(show->isEnabled());
    EXPECT_TRUE(boxes.shown().empty());
}

}  // namespace
