#include "common/NumberText.h"
#include "qt/QtMaskDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace {

template <class W>
W* Child(QWidget* form, const QString& text) {
    for (W* w : form->findChildren<W*>())
        if (w->text() == text) return w;
    return nullptr;
}

}  // namespace

TEST(MaskForms, EmkUnitSwitchConvertsTheFieldsAndOkTakesThem) {
    QtMaskDialogs service;
    EmkOptionsFields f;
    QTimer::singleShot(0, [] {
        QWidget* form = QApplication::activeModalWidget();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), "EMK options...");
        QRadioButton* mils = Child<QRadioButton>(form, "mils");
        ASSERT_NE(mils, nullptr);
        QTest::mouseClick(mils, Qt::LeftButton, {}, QPoint(6, mils->height() / 2));
        Child<QPushButton>(form, "OK")->click();
    });
    ASSERT_TRUE(service.ShowEmkOptions(f));
    EXPECT_TRUE(f.mils);
    EXPECT_EQ(f.maxFlash, "60");   // 1524 µm
    double unit = 0;
    ASSERT_TRUE(ParseLeadingDouble(f.unit, unit)) << f.unit;   // the field's '.' whatever the locale
    EXPECT_NEAR(unit, 0.1 / 25.4, 1e-12);
}

TEST(MaskForms, DrillOptionsCancelLeavesTheFields) {
    QtMaskDialogs service;
    TapOptionsFields f;
    QTimer::singleShot(0, [] {
        QWidget* form = QApplication::activeModalWidget();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), "Drill file options...");
        form->findChildren<QLineEdit*>()[1]->setText("3");
        Child<QPushButton>(form, "Cancel")->click();
    });
    EXPECT_FALSE(service.ShowTapOptions(f));
    EXPECT_EQ(f, TapOptionsFields{});
}
