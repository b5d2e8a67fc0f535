#pragma once
// Driving a modal form on the offscreen platform as a user would.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

// Runs `act` on the modal form of type F once it is shown; a form of another type is a
// failure and is closed.
template <class F>
void WhenFormShows(std::function<void(F&)> act) {
    QTimer::singleShot(0, [act] {
        auto* form = dynamic_cast<F*>(QApplication::activeModalWidget());
        if (!form) {
            ADD_FAILURE() << "the form is not shown";
            if (QWidget* w = QApplication::activeModalWidget()) w->close();
            return;
        }
        act(*form);
    });
}

// Replaces the edit's text by typing.
inline void Type(QLineEdit* edit, const char* text) {
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// A click on a check box or radio button, on its indicator.
inline void ClickIndicator(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2)); }
