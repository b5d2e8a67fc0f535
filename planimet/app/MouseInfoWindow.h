#pragma once
// The small window that shows the mouse coordinates beside the pointer: it appears 50 ms
// after its text is set, below the pointer, or above it while a drag goes upward, and
// stays on the screen.
#include <QTimer>
#include <QWidget>

#include <string>

struct MouseInfoPlace {
    int x = 0, y = 0;
};
// Where a window of width x height goes for the pointer at (px, py) on a screen of that size.
MouseInfoPlace PlaceMouseInfo(int px, int py, int width, int height, bool above, int screenWidth,
                              int screenHeight);

class MouseInfoWindow : public QWidget {
public:
    explicit MouseInfoWindow(QWidget* parent = nullptr);

    // An empty text hides the window.
    void SetInfoText(const std::string& text, bool above);
    void Suspend();
    void Resume();
    const std::string& Text() const { return text_; }
    bool Showing() const { return visible_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void ShowNow();

    std::string text_;
    bool above_ = false, visible_ = false, suspended_ = false;
    QTimer timer_;
};
