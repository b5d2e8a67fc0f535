/*
 * Sends events to an object that throws and checks that the application catches each exception,
 * shows an error box for it and goes on delivering events. The box texts are collected in order
 * and compared at the end.
 */
#include "qt/GuardedApplication.h"
#include "ui/RecordingMessageBoxes.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <QObject>
#include <new>
#include <stdexcept>

namespace {

class Throwing : public QObject {
public:
    int kind = 0;
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User) return QObject::event(e);
        if (kind == 0) throw std::runtime_error("Cannot read the layout.");
        if (kind == 1) throw std::bad_alloc();
        // Not a std::exception, so it carries no text and must yield the general message.
        throw 42;
    }
};

// A handler that threw used to end the program, and the work open in it.
TEST(GuardedApplication, AnExceptionFromAHandlerIsShownAndTheProgramGoesOn) {
    RecordingMessageBoxes boxes;
    Throwing target;
    for (int kind : {0, 1, 2}) {
        target.kind = kind;
        QEvent e(QEvent::User);
        // An event whose handler threw counts as not handled.
        EXPECT_FALSE(QApplication::sendEvent(&target, &e));
    }
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"Cannot read the layout.", "Out of memory.", "Unexpected error."}));
    ASSERT_FALSE(boxes.shown().empty());
    EXPECT_EQ(boxes.shown()[0].icon, MsgIcon::Error);
    QEvent fine(QEvent::Type(QEvent::User + 1));
    QApplication::sendEvent(&target, &fine);  // ordinary events still arrive
    EXPECT_EQ(boxes.shown().size(), 3u);
}

}  // namespace

int main(int argc, char** argv) {
    // Must precede the application object, which picks the Qt platform plugin as it is built.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    GuardedApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
