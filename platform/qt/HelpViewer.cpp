/*
 * Builds a top-level window around a QTextBrowser, whose own history serves the Back button.
 * Closing hides the window without deleting it, so a later ShowPage brings back the same browser.
 */
#include "HelpViewer.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

HelpViewer::HelpViewer(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle("Help");
    resize(640, 520);
    browser_ = new QTextBrowser(this);
    browser_->setOpenLinks(true);
    auto* back = new QPushButton("&Back", this);
    auto* close = new QPushButton("&Close", this);
    connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(back);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(browser_);
    layout->addLayout(buttons);
}

void HelpViewer::ShowPage(const QUrl& page) {
    browser_->setSource(page);
    // show() alone can leave an already open window behind the others, hence the two calls after
    // it.
    show();
    raise();
    activateWindow();
}

QUrl HelpViewer::CurrentPage() const { return browser_->source(); }
