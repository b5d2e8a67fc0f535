/*
 * Checks the DXF options form in its two uses: for import it offers the line width, for output it
 * hides it. The first test fills and reads the form directly; the second goes through the modal
 * service, whose call waits for OK or Cancel, so each set of clicks is queued beforehand. One
 * DxfOptions value is carried through the three modal runs, and each run starts from what the one
 * before left.
 */
#include "qt/QtImportDxfDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// A radio button takes a click on its indicator, at the left end of the button.
void ClickRadio(QRadioButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2)); }

// Runs `act` on the modal form once it is shown.
void WhenFormShows(std::function<void(TImportDxfForm&)> act) {
    // The lambda outlives this call, so it keeps its own copy of `act`, which has to end by
    // closing the form.
    QTimer::singleShot(0, [act] {
        auto* form = dynamic_cast<TImportDxfForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        act(*form);
    });
}

TEST(ImportDxfForm, ShowsTheOptionsAndTakesWhatTheUserTyped) {
    TImportDxfForm form;
    DxfOptions o;
    o.unit = DxfUnitButton::Unit1;
    o.customUnit = "2.5";
    o.defLineWidth = "0.75";
    form.Fill(o, DxfDialogUse::Import);
    EXPECT_EQ(form.windowTitle(), "Import DXF format...");
    EXPECT_TRUE(form.RadioButton2->isChecked());
    EXPECT_FALSE(form.RadioButton1->isChecked());
    EXPECT_EQ(form.Edit1->text(), "2.5");
    // isHidden tells whether the edit was hidden explicitly, so it works before the form is shown,
    // when isVisible would be false for the edit in either use.
    EXPECT_FALSE(form.Edit2->isHidden());
    EXPECT_EQ(form.Fields(), o);

    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ClickRadio(form.RadioButton3);
    // Typed keys are added to the text already there, so the old "2.5" is cleared first.
    form.Edit1->clear();
    QTest::keyClicks(form.Edit1, "0.1");
    form.Edit2->clear();
    QTest::keyClicks(form.Edit2, "3");
    const DxfOptions typed = form.Fields();
    EXPECT_EQ(typed.unit, DxfUnitButton::Custom);
    EXPECT_EQ(typed.customUnit, "0.1");
    EXPECT_EQ(typed.defLineWidth, "3");
    EXPECT_FALSE(form.RadioButton2->isChecked());

    // Filling the same form again must undo the Custom choice and switch it from import to output.
    DxfOptions none;
    none.unit = DxfUnitButton::None;
    form.Fill(none, DxfDialogUse::Output);
    EXPECT_EQ(form.Fields().unit, DxfUnitButton::None);
    EXPECT_EQ(form.windowTitle(), "DXF output...");
    EXPECT_TRUE(form.Label2->isHidden());
    EXPECT_TRUE(form.Edit2->isHidden());
}

TEST(ImportDxfForm, OkTakesTheFieldsAndCancelLeavesThem) {
    QtImportDxfDialog dialog;
    DxfOptions o;
    WhenFormShows([](TImportDxfForm& f) {
        ClickRadio(f.RadioButton2);
        f.Edit2->setText("1.5");
        QTest::mouseClick(f.OkButton, Qt::LeftButton);
    });
    ASSERT_TRUE(dialog.ShowImportDxf(o, DxfDialogUse::Import));
    EXPECT_EQ(o.unit, DxfUnitButton::Unit1);
    EXPECT_EQ(o.defLineWidth, "1.5");

    WhenFormShows([](TImportDxfForm& f) {
        ClickRadio(f.RadioButton3);
        QTest::mouseClick(f.CancelButton, Qt::LeftButton);
    });
    EXPECT_FALSE(dialog.ShowImportDxf(o, DxfDialogUse::Import));
    // Custom was clicked before Cancel, so Unit1 here shows that the click was dropped.
    EXPECT_EQ(o.unit, DxfUnitButton::Unit1);

    // The writer's form hides the width, which stays as it was.
    WhenFormShows([](TImportDxfForm& f) {
        EXPECT_EQ(f.windowTitle(), "DXF output...");
        // A hidden edit still accepts setText, so this proves that OK in the output use ignores
        // the edit: "9" must not replace "1.5".
        f.Edit2->setText("9");
        QTest::mouseClick(f.OkButton, Qt::LeftButton);
    });
    ASSERT_TRUE(dialog.ShowImportDxf(o, DxfDialogUse::Output));
    EXPECT_EQ(o.defLineWidth, "1.5");
}

}  // namespace
