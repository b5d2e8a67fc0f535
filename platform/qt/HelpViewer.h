#pragma once
// The help window: one browser on the program's own HTML pages, shown at a topic and kept
// for the next call.
#include <QUrl>
#include <QWidget>

class QTextBrowser;

class HelpViewer : public QWidget {
public:
    explicit HelpViewer(QWidget* parent = nullptr);
    // Shows the page (with its anchor) and brings the window to the front.
    void ShowPage(const QUrl& page);
    QUrl CurrentPage() const;
    QTextBrowser* browser() const { return browser_; }

private:
    QTextBrowser* browser_ = nullptr;
};
