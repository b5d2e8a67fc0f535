#pragma once
// The document window of a layout, as plain code: it owns the view (and so the layout) and
// the two rulers, and holds the window's own logic: the arrow and Home keys, guide lines
// made, moved and removed on the rulers, activation, and the question to save on closing.
// The Qt form (LayoutWindowForm) shows it and hands it the events.
#include "Rulers.h"
#include "Unitlayoutview.h"

#include <memory>
#include <string>

// What the window needs of its form.
class TLayoutWindowUi {
public:
    virtual ~TLayoutWindowUi() = default;
    virtual void InvalidateView() = 0;
    // Pixels, right and bottom exclusive; by default the whole view.
    virtual void InvalidateViewArea(int left, int top, int right, int bottom) {
        (void)left, (void)top, (void)right, (void)bottom;
        InvalidateView();
    }
    virtual void RepaintViewNow() = 0;
    virtual void UpdateViewNow() { RepaintViewNow(); }
    virtual void SetScrollPositions(int horizontal, int vertical) = 0;
    virtual void SetViewCursor(int cursor) = 0;
    virtual bool IsActiveWindow() const = 0;
    virtual gdi::Surface* Screen() = 0;
    virtual void ScreenChanged() = 0;
    // Moves the rulers' mouse lines.
    virtual void SetRulerPositions(std::int64_t x, std::int64_t y) = 0;
    virtual void OpenPopup(TViewPopup menu, int px, int py, bool symbolEntry) = 0;
    virtual void FocusTree() = 0;
    // Closes the form once the current event has been handled.
    virtual void PostClose() = 0;
};

// Keys the window handles.
enum TWindowKey { vkHome, vkLeft, vkUp, vkRight, vkDown, vkOther };

class TLayoutWindow : public LayoutOwnerWindow, public TLayoutViewHost {
public:
    // A new, empty layout with the template's layer table (when there is a template), or a
    // layout read from the file.
    TLayoutWindow(TLayoutWindowUi& ui, const std::string& fileName = {});
    ~TLayoutWindow() override;

    TLayoutView& view() { return *view_; }
    Layout& layout() { return view_->layout(); }
    TRuler& HRulerPanel() { return hRuler_; }
    TRuler& VRulerPanel() { return vRuler_; }
    // "<no title>" for a new layout, else the file name.
    std::string Caption() const;
    // False when a file was named and could not be read: the form closes.
    bool Loaded() const { return loaded_; }

    int GuideDrag = 0;   // 0 none, 1 a line of the horizontal ruler, 2 of the vertical one

    // ---- keys (the symbol tree holds the focus); true when the window took the key ----
    bool KeyDown(TWindowKey key, unsigned shift);

    // ---- guide lines on the rulers (X, Y in ruler pixels = view pixels along the axis) ----
    void HRulerPanelMouseDown(int X, int Y);
    void HRulerPanelMouseMove(int X, int Y);
    void HRulerPanelMouseUp(int X, int Y);
    void HRulerPanelExit() { GuideDrag = 0; }
    void VRulerPanelMouseDown(int X, int Y);
    void VRulerPanelMouseMove(int X, int Y);
    void VRulerPanelMouseUp(int X, int Y);
    void VRulerPanelExit() { GuideDrag = 0; }
    // Erases or draws the guide lines on the screen (drawing twice erases them).
    void DrawGuideLines();

    // ---- activation and closing ----
    void FormActivate();
    void FormDeactivate();
    // True when the window may close: nothing unsaved, No, or Yes and the save succeeded.
    bool FormCloseQuery();

    // ---- LayoutOwnerWindow ----
    void PostClose() override;
    std::vector<std::int32_t> RulerGuideLines(bool horizontal) const override;
    void SetRulerGuideLines(bool horizontal, const std::vector<std::int32_t>& lines) override;

    // ---- TLayoutViewHost ----
    void InvalidateView() override { ui_.InvalidateView(); }
    void InvalidateViewArea(int left, int top, int right, int bottom) override {
        ui_.InvalidateViewArea(left, top, right, bottom);
    }
    void RepaintViewNow() override { ui_.RepaintViewNow(); }
    void UpdateViewNow() override { ui_.UpdateViewNow(); }
    void SetScrollPositions(int h, int v) override { ui_.SetScrollPositions(h, v); }
    void SetViewCursor(int cursor) override { ui_.SetViewCursor(cursor); }
    bool IsActiveWindow() const override { return ui_.IsActiveWindow(); }
    gdi::Surface* Screen() override { return ui_.Screen(); }
    void ScreenChanged() override { ui_.ScreenChanged(); }
    TRuler* HorizontalRuler() override { return &hRuler_; }
    TRuler* VerticalRuler() override { return &vRuler_; }
    void SetRulerPositions(std::int64_t x, std::int64_t y) override { ui_.SetRulerPositions(x, y); }
    void OpenPopup(TViewPopup menu, int px, int py, bool symbolEntry) override {
        ui_.OpenPopup(menu, px, py, symbolEntry);
    }
    void FocusTree() override { ui_.FocusTree(); }

private:
    void RulerMove(bool horizontal, int X, int Y);

    TLayoutWindowUi& ui_;
    TRuler hRuler_{true};
    TRuler vRuler_{false};
    bool loaded_ = true;
    bool closePosted_ = false;
    std::unique_ptr<TLayoutView> view_;
};
