/*
 * Drives the DXF unit form with mouse and key events, first on its own and then through the modal
 * service. ShowDxfFile returns only when its form closes, so the modal test queues its clicks with
 * WhenFormShows before the call. The unit travels as an index: 0 for Unit1000, 1 for Unit1, 2 for
 * Custom and -1 for no button.
 */
#include "qt/QtDxfFileDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// A radio button takes a click on its indicator, at the left end of the button.
void ClickRadio(QRadioButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2)); }

// The zero timer fires inside the modal loop, after this function has returned, hence the copy of
// `act`. `act` must close the form, or the caller's show call keeps waiting.
void WhenFormShows(std::function<void(TDXFFileDialog&)> act) {
    QTimer::singleShot(0, [act] {
        auto* form = dynamic_cast<TDXFFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        act(*form);
    });
}

TEST(DxfFileForm, TheEditIsEnabledOnlyWhileCustomIsChecked) {
    TDXFFileDialog form;
    form.Fill({0, "10.00"});
    EXPECT_EQ(form.windowTitle(), "Import DXF format...");
    EXPECT_TRUE(form.Unit1000->isChecked());
    EXPECT_EQ(form.CustomEdit->text(), "10.00");
    EXPECT_FALSE(form.CustomEdit->isEnabled());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ClickRadio(form.Custom);
    EXPECT_TRUE(form.CustomEdit->isEnabled());
    form.CustomEdit->clear();
    QTest::keyClicks(form.CustomEdit, "0.25");
    EXPECT_EQ(form.Fields(), (DxfFileFields{2, "0.25"}));
    ClickRadio(form.Unit1);
    EXPECT_FALSE(form.CustomEdit->isEnabled());
    EXPECT_EQ(form.Fields(), (DxfFileFields{1, "0.25"}));
    // An exclusive group does not let its checked button simply be unchecked, so going from Unit1
    // to no choice is tested too.
    form.Fill({-1, "3"});
    EXPECT_EQ(form.Fields(), (DxfFileFields{-1, "3"}));
}

TEST(DxfFileForm, OkTakesTheFieldsAndCancelLeavesThem) {
    QtDxfFileDialog dialog;
    DxfFileFields f{0, "10.00"};
    WhenFormShows([](TDXFFileDialog& form) {
        ClickRadio(form.Custom);
        form.CustomEdit->setText("7.5");
        QTest::mouseClick(form.OkButton, Qt::LeftButton);
    });
    ASSERT_TRUE(dialog.ShowDxfFile(f));
    EXPECT_EQ(f, (DxfFileFields{2, "7.5"}));
    WhenFormShows([](TDXFFileDialog& form) {
        ClickRadio(form.Unit1);
        QTest::mouseClick(form.CancelButton, Qt::LeftButton);
    });
    EXPECT_FALSE(dialog.ShowDxfFile(f));
    // A cancel that wrote back would give {1, "7.5"}.
    EXPECT_EQ(f, (DxfFileFields{2, "7.5"}));
}

}  // namespace
