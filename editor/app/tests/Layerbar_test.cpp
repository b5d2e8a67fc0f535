// The layer bar's pop-up in the main window, and the layer dialog's form driven by the user.
#include "app/Mainform.h"

#include "app/Layerforms.h"
#include "view/Layerpanelwidget.h"
#include "view/Layoutwindowform.h"
#include "ui/RecordingMessageBoxes.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The message boxes are declared before the window, so they are built first and destroyed last and
// still record what the window says while it opens or closes. The window gets empty paths, so no
// settings file or layer map is named.
struct LayerBarPopup : ::testing::Test {
    RecordingMessageBoxes boxes;
    TVexMainForm w{{{}, {}, false, {}}};

    void SetUp() override {
        w.resize(900, 700);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    }
    // The button's rectangle is relative to the button panel, while the pop-up request takes a
    // point of the whole bar, so the border is added. With a button from 0 to 20 and a border of 2
    // the centre is at 12.
    QPoint Centre(int index) {
        const gdi::Rect r = w.LayerBar()->panel().ButtonPanel().ButtonRect(index);
        const int b = w.LayerBar()->panel().BorderWidth;
        return {(r.left + r.right) / 2 + b, (r.top + r.bottom) / 2 + b};
    }
    // Found by object name; a name that the menu lacks gives null.
    QAction* Item(const char* name) { return w.Popup("LayerbarPopupMenu")->findChild<QAction*>(name); }
    // Opens the pop-up over a button and closes it again, as the user would.
    void OpenPopupAt(int index) {
        QMenu* popup = w.Popup("LayerbarPopupMenu");
        // Sends the signal that a right click on the bar would cause. The menu is hidden again
        // afterwards, so the tests trigger its items on the layer that was found when it opened.
        emit w.LayerBar()->customContextMenuRequested(Centre(index));
        ASSERT_TRUE(popup->isVisible());
        popup->hide();
    }
};

TEST_F(LayerBarPopup, OverALayerItShowsItsFlagsAndActsOnIt) {
    LayoutWindowForm* f = w.FileNew();
    ASSERT_NE(f, nullptr);
    Layout& l = f->window().layout();
    ASSERT_NE(l.Layer(0), nullptr);
    l.LockLayer(0);
    // The lock was set directly on the layout, so the bar has to be filled again from it.
    w.FillLayerPanel(l);
    OpenPopupAt(0);
    for (const char* name : {"PopupVisible", "PopupLocked", "PopupLayerProps", "PopupLayerSeparator"})
        EXPECT_TRUE(Item(name)->isVisible()) << name;
    EXPECT_TRUE(Item("PopupVisible")->isChecked());
    EXPECT_TRUE(Item("PopupLocked")->isChecked());
    EXPECT_EQ(w.Popup("LayerbarPopupMenu")->defaultAction(), Item("PopupVisible"));
    // Both items toggle: the layer was visible and locked, and ends up hidden and unlocked.
    Item("PopupVisible")->trigger();
    Item("PopupLocked")->trigger();
    EXPECT_FALSE(l.Layer(0)->visible);
    EXPECT_FALSE(l.Layer(0)->locked);
    // The bar and the template of new layouts follow.
    EXPECT_NE(w.LayerBar()->panel().ButtonPanel().GetButtonInfo(0).flags & LayerButtonHidden, 0);
    EXPECT_FALSE(w.TemplateLayout()->Layer(0)->visible);
    // Visibility and locking do not count as changes to the document, so closing it need not ask
    // because of them.
    EXPECT_FALSE(l.modified);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(LayerBarPopup, OverAnExtraButtonOnlyAddAndRemoveShow) {
    const int extra = w.LayerBar()->panel().NumLayers();
    // Layer buttons are numbered from 0, so NumLayers() is the index of the first button without a
    // layer, and two further on is still one of those.
    OpenPopupAt(extra + 2);
    for (const char* name : {"PopupVisible", "PopupLocked", "PopupLayerProps", "PopupLayerSeparator"})
        EXPECT_FALSE(Item(name)->isVisible()) << name;
    EXPECT_TRUE(w.Action("ActionAddLayers")->isVisible());
    EXPECT_TRUE(w.Action("ActionRemoveLayers")->isVisible());
    // Nothing under the mouse: Visible changes nothing.
    Item("PopupVisible")->trigger();
    EXPECT_TRUE(w.TemplateLayout()->Layer(0)->visible);
}

TEST(LayerPropsForm, ShowsTheStateAndPassesTheUsersActionsOn) {
    Layout doc;
    doc.NewLayer(4, "Poly", 0x00FF00, 3, 1);
    doc.Layer(4)->penColour = 0x0000FF;
    TLayerPropsDlg dialog;
    dialog.Load(doc, 4);
    TLayerPropsForm form;
    bool checked = false;
    // Run() blocks in the form's own event loop, so the user's steps are queued beforehand and run
    // inside it. The flag is set first and checked after Run(), which proves that they ran at all.
    QTimer::singleShot(0, &form, [&] {
        checked = true;
        EXPECT_EQ(form.EditLayerName->text(), "Poly");
        EXPECT_EQ(form.LabelIndex->text(), "4");
        EXPECT_EQ(form.EditShortName->text(), "L4");
        EXPECT_FALSE(form.EditShortName->isEnabled());
        // Colours hold red in the lowest byte, so 0x00FF00 gives 0, 255, 0, and the controls with
        // index 1 are green.
        EXPECT_EQ(form.FillTracks[1]->value(), 255);
        // The swatch indices start at 0 while the dialog's styles start at 1: hatch 3 is style 2
        // and therefore swatch 1.
        EXPECT_TRUE(form.FillSwatches[1]->isChecked());   // backward diagonal
        EXPECT_TRUE(form.OutlineSwatches[1]->isChecked()); // dash
        EXPECT_FALSE(form.CheckBox2->isChecked());
        form.FillTracks[0]->setValue(32);
        EXPECT_EQ(form.FillEdits[0]->text(), "32");
        QTest::keyClicks(form.OutlineEdits[2], "x");   // "0x": no byte, shown red
        EXPECT_TRUE(form.OutlineEdits[2]->styleSheet().contains("red"));
        form.FillSwatches[7]->click();   // hollow
        EXPECT_TRUE(form.FillSwatches[7]->isChecked());
        EXPECT_FALSE(form.FillSwatches[1]->isChecked());
        form.CheckBox2->click();
        // Checking the box disables the outline's controls and copies the fill to them, so the red
        // track shows the 32 set above.
        EXPECT_FALSE(form.OutlineTracks[0]->isEnabled());
        EXPECT_EQ(form.OutlineTracks[0]->value(), 32);
        form.EditLayerName->clear();
        QTest::keyClicks(form.EditLayerName, "Poly 2");
        // Ends Run() with true. The layer itself changes only with Store() afterwards.
        form.OKBtn->click();
    });
    ASSERT_TRUE(form.Run(dialog, false));
    EXPECT_TRUE(checked);
    dialog.Store();
    EXPECT_EQ(doc.Layer(4)->name, "Poly 2");
    EXPECT_EQ(doc.Layer(4)->hatch, HatchHollow);
    // Red 32 is 0x20, green stays 0xFF and blue 0. The pen, red before, has the same colour
    // because the box was checked.
    EXPECT_EQ(doc.Layer(4)->fillColour, COLORREF(0x00FF20));
    EXPECT_EQ(doc.Layer(4)->penColour, COLORREF(0x00FF20));
}

}  // namespace
