/*
 * Drives the inspector's main window through its menu actions and scroll bar, then compares what
 * the text view shows with the listing behind it. A test usually builds a small GDS-II stream,
 * lets the Open action find it through a canned dialog answer, and reads back the shown lines,
 * their colours, `topLine` and the recorded message boxes. The listing is reached through
 * `Listing()` and outlives a single test, so the fixture clears it before each one. `main` creates
 * the application object first, because the fixture holds a real window.
 */
#include "common/tests/CpuClock.h"
#include "common/tests/GdsBuilder.h"
#include "inspector/ListingBuffer.h"
#include "inspector/Mainform.h"
#include "ui/RecordingMessageBoxes.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

// Colours show as names in failure messages.
inline void PrintTo(const QColor& c, std::ostream* os) { *os << c.name().toStdString(); }

namespace {

namespace fs = std::filesystem;

// The members are constructed in the order they are declared, so `boxes_` exists before `form_`
// and is still there while the window is destroyed.
class MainFormTest : public ::testing::Test {
protected:
    // The process id in the folder name keeps test programs that run at the same time apart. The
    // two lambdas replace the file dialogs and read the answers when they are called, so a test
    // may set an answer at any time before it triggers the menu item.
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("mainform_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        ClearListing();
        form_.chooseOpenFile = [this] { return openAnswer_; };
        form_.chooseSaveFile = [this] { return saveAnswer_; };
        form_.show();
    }
    // A test may have taken permissions away, so the folder gets its owner's rights back before it
    // is removed. The error code overloads keep a failed cleanup from throwing out of the
    // teardown.
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir_, fs::perms::owner_all, ec);
        fs::remove_all(dir_, ec);
    }
    QString Path(const char* name) const { return QString::fromStdString((dir_ / name).string()); }
    // Binary mode keeps CR and LF as they are on disk. A file that cannot be opened also gives an
    // empty string, so a test that expects an empty file has to check separately that it exists.
    static std::string Contents(const QString& path) {
        std::ifstream in(path.toStdString(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The stream is on disk before the action is triggered, since the window reads it during the
    // trigger. The answer stays set afterwards, so a later test step can compare with it or must
    // clear it to cancel.
    QString Open(const GdsBuilder& s, const char* name = "a.gds") {
        s.Write(Path(name).toStdString());
        openAnswer_ = Path(name);
        form_.FileOpenItem->trigger();
        return openAnswer_;
    }
    // Gives one string for each text block of the document. An empty document still has one block,
    // which is why a window without a listing shows a single empty line and not none.
    QStringList ShownLines() const {
        QStringList lines;
        for (QTextBlock b = form_.RichEdit1->document()->begin(); b.isValid(); b = b.next()) lines << b.text();
        return lines;
    }
    // Takes the colour of the first fragment of the line. An empty line has no fragment, so
    // callers ask only for lines that have text.
    QColor ColourOfShownLine(int k) const {
        QTextBlock b = form_.RichEdit1->document()->findBlockByNumber(k);
        return b.begin().fragment().charFormat().foreground().color();
    }
    // A stream whose listing is long: n SREF elements of 5 lines each.
    static GdsBuilder Long(int elements) {
        GdsBuilder s;
        s.Library();
        for (int i = 0; i < elements; ++i) s.Empty(GDS_SREF).String(GDS_SNAME, "C").Int32(GDS_XY, {0, 0}).Empty(GDS_ENDEL);
        s.Empty(GDS_ENDLIB);
        return s;
    }

    fs::path dir_;
    RecordingMessageBoxes boxes_;
    TMainForm form_;
    QString openAnswer_;
    QString saveAnswer_;
};

TEST_F(MainFormTest, StartsEmptyWithSaveDisabled) {
    EXPECT_FALSE(form_.FileSaveAsItem->isEnabled());
    EXPECT_EQ(form_.ScrollBar1->value(), 0);
    EXPECT_EQ(form_.ScrollBar1->minimum(), 0);
    EXPECT_EQ(form_.ScrollBar1->maximum(), 100);
    EXPECT_EQ(ShownLines(), QStringList{""});
    EXPECT_TRUE(form_.RichEdit1->isReadOnly());
}

TEST_F(MainFormTest, OpenListsTheFileAndShowsTheFirstPage) {
    const QString path = Open(Long(30));
    EXPECT_EQ(form_.windowTitle(), path);
    EXPECT_TRUE(form_.FileSaveAsItem->isEnabled());
    const QStringList lines = ShownLines();
    // The listing has 161 entries here (9 + 30 * 5 + 2), so 60 lines are one page of it and not
    // its whole length.
    ASSERT_EQ(lines.size(), 60);
    EXPECT_EQ(lines[0], "File: " + path);
    EXPECT_EQ(lines[2], "0002 HEADER, GDS-II version: 600");
    EXPECT_TRUE(boxes_.shown().empty());
}

TEST_F(MainFormTest, LinesAreColouredByTheirFlag) {
    GdsBuilder s;
    s.Library();
    for (int i = 0; i < 3; ++i) s.Empty(GDS_SREF).Empty(GDS_TEXT).Empty(GDS_ENDEL);
    Open(s);
    const QStringList lines = ShownLines();
    for (int k = 0; k < lines.size(); ++k) {
        const std::string text = lines[k].toStdString();
        // The flag is the character at index 4, right behind the four hex digits of the record:
        // '-' gives green, '>' red, '=' blue, and anything else stays black.
        QColor expected(0, 0, 0);
        if (text.size() >= 5 && text[4] == '-') expected = QColor(0, 128, 0);
        if (text.size() >= 5 && text[4] == '>') expected = QColor(255, 0, 0);
        if (text.size() >= 5 && text[4] == '=') expected = QColor(0, 0, 255);
        if (!text.empty()) {
            EXPECT_EQ(ColourOfShownLine(k), expected) << k << " " << text;
        }
    }
    // The loop derives its expected colours from the shown text itself, so it would also pass if
    // no line had a flag. This fixed line makes sure that a flagged one is really there.
    EXPECT_EQ(ShownLines()[13], "0C00>TEXT");
    EXPECT_EQ(ColourOfShownLine(13), QColor(255, 0, 0));
}

// Names are bytes of the file: what would break a shown line in two (a paragraph or line
// separator, Qt's frame marks, C1 controls) or turn it around (bidirectional overrides) shows
// as '?', as control bytes do, and bytes that are no UTF-8 show each as its own character
// rather than all alike as a replacement mark.
TEST_F(MainFormTest, NameBytesShowOnTheirOwnLine) {
    struct Case {
        std::string name;
        QString shown;
    };
    // The literals are split behind some escapes because \x takes in every hex digit that follows:
    // in "\xA9B" the B would become part of the number. In the last case the prefix "0606 STRNAME,
    // structure name: " is 30 bytes, so with 168 letters the line has 198 and a cut at 199 leaves
    // only the first of the two bytes of the accented letter. That half character is not shown.
    const std::vector<Case> cases = {
        {"A\xE2\x80\xA9" "B", "A?B"},          // U+2029 paragraph separator
        {"A\xE2\x80\xA8" "B", "A?B"},          // U+2028 line separator
        {"A\xEF\xB7\x90" "B\xEF\xB7\x91", "A?B?"},  // Qt's begin and end of frame
        {"A\xC2\x85" "B", "A?B"},               // NEL
        {"A\xE2\x80\xAE" "BC\xE2\x81\xA7" "D", "A?BC?D"},  // right-to-left override, first-strong isolate
        {"A\xE9" "B\xFF", QString::fromLatin1("A\xE9" "B\xFF")},
        {"A\xC3\xA9" "B", QString::fromUtf8("A\xC3\xA9" "B")},  // UTF-8 stays as it was shown
        {std::string(168, 'n') + "\xC3\xA9", QString(168, 'n')},   // the cut at 199 splits the last character
    };
    for (const Case& c : cases) {
        GdsBuilder s;
        s.Library().BeginStructure(c.name).Empty(GDS_ENDSTR).Empty(GDS_ENDLIB);
        Open(s);
        const QStringList lines = ShownLines();
        ASSERT_EQ(lines.size(), 16) << c.name;
        EXPECT_EQ(lines[12], "0606 STRNAME, structure name: " + c.shown) << c.name;
        EXPECT_EQ(lines[13], "0700 ENDSTR");
        // A line separator breaks a line inside its block without adding a block, so the count of
        // blocks alone would not notice it. The layout's own line count does.
        EXPECT_EQ(form_.RichEdit1->document()->lineCount(), 16) << c.name;
    }
}

TEST_F(MainFormTest, FailedListingStillShowsAndEnablesSave) {
    GdsBuilder s;
    s.Raw({'n', 'o', 't', 'g', 'd', 's'});
    const QString path = Open(s, "bad.gds");
    EXPECT_TRUE(form_.FileSaveAsItem->isEnabled());
    EXPECT_EQ(ShownLines().last(), "The file " + path + " is not a valid GDS-II file.");
    EXPECT_EQ(boxes_.shown().size(), 1u);
}

// Memory that runs out during a listing (here at its first box) is told plainly, and the
// window shows the part listed, as after any failed listing.
TEST_F(MainFormTest, ListingThatRunsOutOfMemoryShowsWhatItListed) {
    // Installs itself over the service that is current and puts that one back when it goes. As a
    // local of the test it is destroyed before the fixture's members, so the fixture's service is
    // in place again by then.
    class FailingOnce : public MessageBoxService {
    public:
        FailingOnce() : previous_(InstalledMessageBoxService()) { InstallMessageBoxService(this); }
        ~FailingOnce() override { InstallMessageBoxService(previous_); }
        MsgAnswer Show(std::string_view text, std::string_view caption, MsgButtons, MsgIcon) override {
            // Only the first box throws, and it does so before it is recorded. What `texts` holds
            // is therefore what was shown after the failure.
            if (!failed_) {
                failed_ = true;
                throw std::bad_alloc();
            }
            texts.push_back(std::string(caption) + ": " + std::string(text));
            return MsgAnswer::Ok;
        }
        std::vector<std::string> texts;

    private:
        MessageBoxService* previous_;
        bool failed_ = false;
    } boxes;
    GdsBuilder s;
    s.Raw({'h', 'e', 'l', 'l', 'o', '!'});
    const QString path = Open(s);
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"Error: Out of memory."});
    // The line about the invalid file is in the listing even though the box that told it threw.
    EXPECT_EQ(ShownLines().join('\n').toStdString(),
              ("File: " + path + "\n\nThe file " + path + " is not a valid GDS-II file.").toStdString());
    EXPECT_TRUE(form_.FileSaveAsItem->isEnabled());
}

TEST_F(MainFormTest, CancelledOpenChangesNothing) {
    const QString path = Open(Long(3));
    const QStringList before = ShownLines();
    // An empty path from the chooser stands for a cancelled dialog.
    openAnswer_.clear();
    form_.FileOpenItem->trigger();
    EXPECT_EQ(form_.windowTitle(), path);
    EXPECT_EQ(ShownLines(), before);
}

TEST_F(MainFormTest, ScrollBarMovesByLinesAndPages) {
    Open(Long(60));  // 9 + 300 + 2 entries
    const std::size_t n = Listing().EntryCount();
    ASSERT_EQ(n, 311u);
    form_.ScrollBar1->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(Listing().topLine, 31u);
    // The thumb's place is the top line scaled to 0..100 over the n - 1 steps between the first
    // and the last entry: 31 * 100 / 310 = 10.
    EXPECT_EQ(form_.ScrollBar1->value(), int(31 * 100 / (n - 1)));
    EXPECT_EQ(ShownLines()[0].toStdString(), std::string(Listing().Text().substr(Listing().LineOffset(31), 4)) +
                                                  ShownLines()[0].toStdString().substr(4));
    form_.ScrollBar1->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(Listing().topLine, 30u);
    form_.ScrollBar1->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(Listing().topLine, 0u);
    EXPECT_EQ(form_.ScrollBar1->value(), 0);
}

TEST_F(MainFormTest, ReleasedThumbShowsItsPart) {
    Open(Long(60));
    const std::size_t n = Listing().EntryCount();
    // A slider that is held down takes new positions without being released, which is how a drag
    // looks to the window. Letting it go is what has to move the listing.
    form_.ScrollBar1->setSliderDown(true);
    form_.ScrollBar1->setSliderPosition(50);
    EXPECT_EQ(Listing().topLine, 0u);  // dragging moves nothing yet
    form_.ScrollBar1->setSliderDown(false);
    // The released thumb picks its line as a share of the whole listing, rounded down: 50 * 311 /
    // 100 = 155.
    EXPECT_EQ(Listing().topLine, 50 * n / 100);
    EXPECT_EQ(form_.ScrollBar1->value(), 50);
    const std::size_t at = Listing().LineOffset(Listing().topLine);
    const std::string first = Listing().Text().substr(at, Listing().Text().find('\n', at) - at);
    EXPECT_EQ(ShownLines()[0].toStdString(), std::string(first));
}

// "Scroll here" of the scroll bar's own menu puts the thumb at once, as a released drag does.
TEST_F(MainFormTest, ScrollHereShowsThePartOfTheThumb) {
    Open(Long(60));
    const std::size_t n = Listing().EntryCount();
    const QPoint here(form_.ScrollBar1->width() / 2, form_.ScrollBar1->height() / 2);
    // The timer has to be armed before the event is sent, because the menu runs its own event loop
    // and `sendEvent` does not return until the menu is closed. The callback then runs inside that
    // loop and chooses the entry from there.
    QTimer::singleShot(0, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        menu->setActiveAction(menu->actions().first());  // "Scroll here"
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, here, form_.ScrollBar1->mapToGlobal(here));
    QApplication::sendEvent(form_.ScrollBar1, &event);
    // Where the thumb lands depends on the geometry of the style, so the value is read back and
    // not fixed. It must be above 0, or a listing that never moved would pass too.
    const int thumb = form_.ScrollBar1->value();
    ASSERT_GT(thumb, 0);
    EXPECT_EQ(Listing().topLine, thumb * n / 100);
    const std::size_t at = Listing().LineOffset(Listing().topLine);
    EXPECT_EQ(ShownLines()[0].toStdString(), std::string(Listing().Text().substr(at, Listing().Text().find('\n', at) - at)));
    // the scroll codes go on from there
    form_.ScrollBar1->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(Listing().topLine, thumb * n / 100 + 1);
}

// The window stays responsive on a long listing: each scroll shows one page, whatever the
// length of the listing and wherever the page lies.
TEST_F(MainFormTest, ScrollingALongListingCostsWhatAShortOneCosts) {
    auto scroll = [this] {
        const double start = CpuSeconds();
        for (int k = 0; k < 20; ++k) {
            form_.ScrollBar1->triggerAction(QAbstractSlider::SliderPageStepAdd);
            form_.ScrollBar1->triggerAction(QAbstractSlider::SliderSingleStepSub);
            form_.ScrollBar1->setSliderDown(true);
            form_.ScrollBar1->setSliderPosition(90 - k % 3);  // full pages in both listings
            form_.ScrollBar1->setSliderDown(false);
            form_.ScrollBar1->triggerAction(QAbstractSlider::SliderPageStepSub);
        }
        return CpuSeconds() - start;
    };
    Open(Long(200), "short.gds");
    const double small = BestOf(2, scroll);
    Open(Long(40000), "long.gds");
    double large = scroll();
    // The long listing is timed up to three times and the smallest time kept, so that a passing
    // load on the machine does not fail the test. The fixed 0.05 s gives room where the short time
    // is close to zero and three times it would mean little.
    for (int round = 1; round < 3 && large >= 3 * small + 0.05; ++round) large = std::min(large, scroll());
    EXPECT_LT(large, 3 * small + 0.05) << "scrolling a listing 200 times as long took " << large << " s against " << small << " s";
    // the thumb at the bottom shows the end of the listing
    form_.ScrollBar1->setSliderDown(true);
    form_.ScrollBar1->setSliderPosition(100);
    form_.ScrollBar1->setSliderDown(false);
    // At position 100 the formula gives the entry count itself (100 * n / 100), the largest line a
    // thumb can ask for. The page there must still show the end and not come out empty.
    EXPECT_EQ(Listing().topLine, Listing().EntryCount());
    ASSERT_FALSE(ShownLines().isEmpty());
    EXPECT_EQ(ShownLines().back().toStdString(), "0400 ENDLIB");
}

// A thumb put at the top by the bar itself ("Scroll here", "Top") after a drag shows the top,
// also when the drag was the first move after an Open.
TEST_F(MainFormTest, ThumbPutAtTheTopAfterADragShowsTheTop) {
    // The first round makes the drag the very first move after an Open. The second puts a line up
    // before it, which leaves the listing at the top but has already passed through the scroll
    // handling.
    for (const bool lineUpFirst : {false, true}) {
        Open(Long(60));
        if (lineUpFirst) form_.ScrollBar1->triggerAction(QAbstractSlider::SliderSingleStepSub);  // moves nothing
        form_.ScrollBar1->setSliderDown(true);
        form_.ScrollBar1->setSliderPosition(50);
        form_.ScrollBar1->setSliderDown(false);
        ASSERT_EQ(Listing().topLine, 50 * Listing().EntryCount() / 100);
        // Sets the value directly, with neither a scroll action nor a held slider, as the bar does
        // for the entries of its own menu.
        form_.ScrollBar1->setValue(0);
        EXPECT_EQ(Listing().topLine, 0u) << lineUpFirst;
        EXPECT_EQ(ShownLines()[0].toStdString(), "File: " + openAnswer_.toStdString());
    }
}

TEST_F(MainFormTest, SaveWritesTheListingWithCrLf) {
    Open(Long(1));
    saveAnswer_ = Path("out.txt");
    form_.FileSaveAsItem->trigger();
    std::string expected;
    // The listing keeps plain LF in memory, so the expected file is built by putting a CR before
    // each of them.
    for (char c : Listing().Text()) {
        if (c == '\n') expected += '\r';
        expected += c;
    }
    EXPECT_EQ(Contents(saveAnswer_), expected);
    EXPECT_TRUE(boxes_.shown().empty());
}

TEST_F(MainFormTest, SaveBeforeAnyOpenWritesAnEmptyFile) {
    EXPECT_TRUE(form_.SaveListing(Path("empty.txt").toStdString()));
    // Checked on its own because `Contents` gives an empty string for a missing file as well.
    EXPECT_TRUE(fs::exists(Path("empty.txt").toStdString()));
    EXPECT_EQ(Contents(Path("empty.txt")), "");
}

TEST_F(MainFormTest, SaveThatCannotCreateItsFileSaysSo) {
    Open(Long(1));
    const std::size_t entries = Listing().EntryCount();
    // The parent folder does not exist, so the file cannot be created. The save is called directly
    // here to see its result, which the menu action does not hand back.
    EXPECT_FALSE(form_.SaveListing((dir_ / "missing" / "out.txt").string()));
    EXPECT_EQ(boxes_.texts(), std::vector<std::string>{"Unable to create the file!"});
    EXPECT_EQ(Listing().EntryCount(), entries);
}

// A target that cannot be opened for writing is not created anew beside it either.
TEST_F(MainFormTest, SaveOverAFolderCannotCreateIt) {
    Open(Long(1));
    fs::create_directories(dir_ / "folder.txt");
    EXPECT_FALSE(form_.SaveListing((dir_ / "folder.txt").string()));
    EXPECT_TRUE(fs::is_directory(dir_ / "folder.txt"));
    EXPECT_EQ(boxes_.texts(), std::vector<std::string>{"Unable to create the file!"});
}

TEST_F(MainFormTest, SaveOverAWriteProtectedFileCannotCreateIt) {
    // Permission bits do not hold root back, so the save would succeed and the test would have
    // nothing to show.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes to write-protected files";
    Open(Long(1));
    const QString target = Path("protected.txt");
    std::ofstream(target.toStdString(), std::ios::binary) << "previous listing";
    // Replaces all permission bits with read for the owner, so the content can still be read back
    // below. The folder stays writable, so a save that merely put a new file in the place of the
    // old one would get through, and this test demands that it does not.
    fs::permissions(target.toStdString(), fs::perms::owner_read);
    EXPECT_FALSE(form_.SaveListing(target.toStdString()));
    EXPECT_EQ(Contents(target), "previous listing");
    EXPECT_EQ(boxes_.texts(), std::vector<std::string>{"Unable to create the file!"});
}

// A save used to leave a silently truncated file when the disk filled up.
TEST_F(MainFormTest, SaveThatCannotWriteItAllSaysSoAndKeepsTheOldFile) {
    Open(Long(400));
    // The listing has to be well above the 4096 byte limit set below, or the save would fit and
    // succeed.
    ASSERT_GT(Listing().Text().size(), 16384u);
    const QString target = Path("kept.txt");
    std::ofstream(target.toStdString(), std::ios::binary) << "previous listing";
    struct rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // A write past the file size limit raises SIGXFSZ, which ends the process by default. With the
    // signal ignored the write fails with an error instead, much as on a full disk.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again afterwards.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked only after the limit and the signal handler are back, since
    // the limit holds for the whole process and would also hit a test log written to a file.
    const bool saved_ok = form_.SaveListing(target.toStdString());
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved_ok);
    EXPECT_EQ(boxes_.texts(), std::vector<std::string>{"Unable to write the file!"});
    EXPECT_EQ(Contents(target), "previous listing");
}

TEST_F(MainFormTest, ExitClearsTheListingAndCloses) {
    Open(Long(1));
    form_.FileExitItem->trigger();
    // Leaving does not just hide the window: the listing has to give up its text blocks as well.
    EXPECT_FALSE(Listing().HasBlock());
    EXPECT_FALSE(form_.isVisible());
}

TEST_F(MainFormTest, MenuTextsAndHints) {
    EXPECT_EQ(form_.FileOpenItem->text(), "&Open...");
    EXPECT_EQ(form_.FileOpenItem->statusTip(), "Open an existing file");
    EXPECT_EQ(form_.FileSaveAsItem->text(), "Save &As...");
    EXPECT_EQ(form_.FileSaveAsItem->statusTip(), "Save current file under a new name");
    EXPECT_EQ(form_.FileExitItem->text(), "E&xit");
    EXPECT_EQ(form_.FileExitItem->statusTip(), "Exit this application");
}

}  // namespace

int main(int argc, char** argv) {
    // Qt reads the platform name when the application object is constructed, so it must be set
    // before that. The offscreen platform needs no display, and a platform already chosen in the
    // environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName("Streamlens");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
