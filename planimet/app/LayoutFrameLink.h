#pragma once
// What a layout window needs of the frame around it: the status bar, the coordinate window,
// the client's commands and the application's mode.
#include <string>

class MouseInfoWindow;

class LayoutFrameLink {
public:
    virtual ~LayoutFrameLink() = default;
    // The status bar's message text (the hint cleared) and its text fields 1 and 2.
    virtual void ShowStatusText(const std::string& text) = 0;
    virtual void ShowStatusField(int field, const std::string& text) = 0;
    virtual MouseInfoWindow* MouseInfo() = 0;
    // A command of the client or the frame, run from the event loop.
    virtual void PostClientCommand(int id) = 0;
    // Takes the zoom and measure modes only; the active window follows.
    virtual void SelectMode(int mode) = 0;
    virtual int CurrentMode() const = 0;
};
