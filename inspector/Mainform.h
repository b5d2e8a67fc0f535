#pragma once
// The inspector's one window: a File menu, one page of the listing, and a scroll bar that
// moves through the listing by its own line and page arithmetic.
#include "ListingPage.h"

#include <QMainWindow>
#include <QString>
#include <functional>
#include <string>

class QAction;
class QScrollBar;
class QTextEdit;

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);

    void FileOpen();
    void FileSaveAs();
    void FileExit();
    void ScrollBar1Scroll(ScrollCode code, int& position);
    void ShowListingPage();
    // Writes the listing as text with CR LF line ends; false (after its message) on failure.
    bool SaveListing(const std::string& path);

    // The file dialogs; tests put their own answers here. An empty name means cancelled.
    std::function<QString()> chooseOpenFile;
    std::function<QString()> chooseSaveFile;

    QTextEdit* RichEdit1;
    QScrollBar* ScrollBar1;
    QAction* FileOpenItem;
    QAction* FileSaveAsItem;
    QAction* FileExitItem;

private:
    void OnScrollAction(int action);
    void OnThumbReleased();
    void OnThumbSet(int value);
    void ExpectThumb(int position);

    int expectedThumb_ = -1;  // the thumb the last scroll code left, which Qt sets after it
};
