/*
 * Checks message boxes and wait cursor guards through their global services. Tests that install a
 * service take it out again, because the first test asserts that none is installed.
 */
#include "ui/MessageBox.h"
#include "ui/RecordingMessageBoxes.h"
#include "ui/WaitCursor.h"

#include <gtest/gtest.h>

namespace {

TEST(MessageBox, WithoutAServiceNothingIsConfirmed) {
    ASSERT_EQ(InstalledMessageBoxService(), nullptr);
    EXPECT_EQ(ShowMessageBox("Save?", "Q", MsgButtons::YesNo), MsgAnswer::No);
    EXPECT_EQ(ShowMessageBox("Save?", "Q", MsgButtons::YesNoCancel), MsgAnswer::Cancel);
    EXPECT_EQ(ShowMessageBox("Done", "I"), MsgAnswer::Ok);
}

TEST(MessageBox, RecorderKeepsBoxesAndAnswersInOrder) {
    {
        RecordingMessageBoxes boxes;
        boxes.Answer(MsgAnswer::No);
        EXPECT_EQ(ShowMessageBox("first", "Warning", MsgButtons::YesNo, MsgIcon::Warning), MsgAnswer::No);
        // The only scripted answer went to the first box, so this one gets its first button, Yes.
        EXPECT_EQ(ShowMessageBox("second", "Error", MsgButtons::YesNoCancel), MsgAnswer::Yes);
        ASSERT_EQ(boxes.shown().size(), 2u);
        EXPECT_EQ(boxes.shown()[0].caption, "Warning");
        EXPECT_EQ(boxes.shown()[0].icon, MsgIcon::Warning);
        EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"first", "second"}));
    }
    // The recorder's destructor has put back the null pointer it found.
    EXPECT_EQ(InstalledMessageBoxService(), nullptr);
}

class CountingCursors : public CursorService {
public:
    void BeginWait() override { ++depth; ++begun; }
    void EndWait() override { --depth; }
    int depth = 0;
    int begun = 0;
};

TEST(WaitCursor, EndsWhenTheWorkLeavesEarly) {
    CountingCursors cursors;
    InstallCursorService(&cursors);
    auto work = [&](bool fail) {
        WaitCursor wait;
        // Seeing 1 on both runs shows that the first guard ended before the second began.
        EXPECT_EQ(cursors.depth, 1);
        if (fail) return false;
        return true;
    };
    work(true);
    work(false);
    EXPECT_EQ(cursors.depth, 0);
    EXPECT_EQ(cursors.begun, 2);
    // The service is a local of this test, so the global pointer must be cleared before it goes.
    InstallCursorService(nullptr);
}

}  // namespace
