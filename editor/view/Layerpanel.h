#pragma once
// The layer selection bar, as plain code: a grid of buttons, one per layer of the layout
// being edited (number, swatch, lock and hidden icons) followed by the extra buttons, the
// pressed layer button naming the layer new objects go to. The grid, the hit test and the
// fit of the bar to its dock are plain functions; TLayerPanel keeps the state, takes the
// mouse events and paints on a drawing surface. The Qt widget (LayerPanelWidget) shows it.
#include "surface/Surface.h"
#include "core/Unitlistviews.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// ---- the grid ----

// Button i lies in row i / columns, column i % columns.
struct ButtonGrid {
    int cellWidth = 36;
    int cellHeight = 20;
    int columns = 1;
    int rows = 0;
    int total = 0;       // layer buttons and extra buttons
};

// The button under a pixel of the button panel, -1 for none.
int ButtonAt(const ButtonGrid& grid, int x, int y);
gdi::Rect ButtonRect(const ButtonGrid& grid, int index);

// Where the bar is.
enum class TBarDock { Floating, HorizontalCoolBar, VerticalCoolBar, OtherHost, NoHost };

// What the resize handler makes of a bar of width by height pixels.
struct BarFit {
    int columns = 1;
    int rows = 1;
    int width = 0;       // the bar, borders included
    int height = 0;
    // The size kept for undocking, where the dock gives one (docked bars only).
    int undockedWidth = -1;
    int undockedHeight = -1;
};
// total: layer and extra buttons; border: the bar's border width on each side.
BarFit FitBar(TBarDock dock, int width, int height, int border, int cellWidth, int cellHeight,
              int total);

// ---- the buttons ----

inline constexpr int LayerButtonLocked = 1;
inline constexpr int LayerButtonHidden = 2;

struct LayerButtonInfo {
    int number = 0;
    gdi::COLORREF colour = 0xFFFFFF;
    int hatch = -1;      // -1 solid, 0..5 the hatches, any other value hollow
    int penStyle = 0;    // 0..4, any other value solid
    int flags = 0;       // LayerButtonLocked, LayerButtonHidden
    std::string name;    // the button's hint
};

// The icons of the bar: 0/1 extra button 0 off/on, 2/3 extra button 1 off/on, 4 "Show all",
// 5 "Hide all", 6 locked layer, 7 hidden layer.
class TImageList {
public:
    virtual ~TImageList() = default;
    virtual void Draw(gdi::Surface& surface, int x, int y, int index) const = 0;
};

// The editor's own icons, 12 by 12 pixels, drawn pixel by pixel (their background is left).
class LayerBarImages : public TImageList {
public:
    static constexpr int Size = 12;
    void Draw(gdi::Surface& surface, int x, int y, int index) const override;
};

inline constexpr gdi::COLORREF ButtonFaceColour = gdi::RGB(240, 240, 240);
inline constexpr gdi::COLORREF ButtonShadowColour = gdi::RGB(160, 160, 160);
inline constexpr gdi::COLORREF ButtonHighlightColour = gdi::RGB(255, 255, 255);
inline constexpr gdi::COLORREF SelectedButtonColour = 0xDDDDDD;

// The hints of the extra buttons 0..3.
extern const char* const ExtraButtonHints[4];

class TLayerPanel;

// The control inside the bar that shows the buttons; it works for its owner.
class TButtonPanel {
public:
    explicit TButtonPanel(TLayerPanel& owner) : owner_(owner) {}

    ButtonGrid grid{36, 20, 1, 0, 0};
    int numLayers = 0;
    int hot = -1;          // the button under the mouse
    int selected = -1;     // the pressed layer button
    bool pressed = false;  // left button down
    std::vector<LayerButtonInfo> info;   // one per layer button
    std::string hint;
    int hintPause = 500;   // ms

    int ButtonAt(int x, int y) const { return ::ButtonAt(grid, x, y); }
    gdi::Rect ButtonRect(int index) const { return ::ButtonRect(grid, index); }
    // The entry as shown: a negative number shows as the index, "---", white, solid.
    LayerButtonInfo GetButtonInfo(int index) const;
    bool IsLayerButton(int index) const { return index >= 0 && index < numLayers; }
    bool IsExtraButton(int index) const { return index >= numLayers && index < grid.total; }

    // The whole panel of width by height pixels.
    void Paint(gdi::Surface& s, int width, int height);
    void DrawButton(gdi::Surface& s, int index, bool selected);
    void InvalidateButton(int index);
    void ClampSelection();
    // The first layer button with that number; false (unchanged) when there is none.
    bool SelectButtonOfLayer(int number);

    void MouseMove(int x, int y);
    void MouseLeave();
    void MouseDown(int x, int y);
    void MouseUp(int x, int y);
    void DblClick();

    // The last position the mouse had over the panel; none after it left.
    bool mouseInside = false;
    int mouseX = 0, mouseY = 0;

private:
    void DrawFrame(gdi::Surface& s, const gdi::Rect& r, gdi::COLORREF topLeft, gdi::COLORREF bottomRight);
    void DrawExtraIcons(gdi::Surface& s);
    TLayerPanel& owner_;
};

// What the bar needs of its widget.
class TLayerPanelHost {
public:
    virtual ~TLayerPanelHost() = default;
    virtual void Repaint() = 0;
    // The bar asks for a new size (borders included).
    virtual void ResizeBar(int width, int height) = 0;
    virtual void HintChanged(const std::string& hint, int pauseMs) = 0;
    // A floating bar's host window takes the bar's size.
    virtual void FitHostWindow(int width, int height) { (void)width, (void)height; }
};

class TLayerPanel : public LayerPanelTarget {
public:
    TLayerPanel();
    ~TLayerPanel() override = default;
    TLayerPanel(const TLayerPanel&) = delete;
    TLayerPanel& operator=(const TLayerPanel&) = delete;

    void SetHost(TLayerPanelHost* host) { host_ = host; }
    TButtonPanel& ButtonPanel() { return buttons_; }
    const TButtonPanel& ButtonPanel() const { return buttons_; }

    // ---- properties ----
    int NumButtons() const { return numButtons_; }
    void SetNumButtons(int n);
    int NumLayers() const { return int(buttons_.info.size()); }
    void SetNumLayers(int n) override;
    int ButtonWidth() const { return buttonWidth_; }
    void SetButtonWidth(int w);
    int ButtonHeight() const { return buttonHeight_; }
    void SetButtonHeight(int h);
    int NumColumns() const { return numColumns_; }
    void SetNumColumns(int n);
    int NumRows() const { return numRows_; }
    void SetNumRows(int n);
    bool SingleLayer() const { return singleLayer_; }
    void SetSingleLayer(bool b);
    bool LockSymbols() const { return lockSymbols_; }
    void SetLockSymbols(bool b);
    const TImageList* Images() const { return images_; }
    void SetImages(const TImageList* images);
    int BorderWidth = 4;
    TBarDock Dock = TBarDock::NoHost;
    std::function<void(TLayerPanel&)> OnButtonClick;
    // Sender: the button panel.
    std::function<void(TButtonPanel&)> OnDblClick;

    // ---- layers ----
    void SetLayerInfo(int index, int number, gdi::COLORREF colour, int hatch, int penStyle,
                      const std::string& name, bool visible, bool locked) override;
    // -1 while there is no layer button.
    int GetSelectedLayer() const;
    // Selects the first layer button with that number, unless the selected button already
    // holds it; no repaint of its own.
    void SetSelectedLayer(int number);
    // The layer button under the mouse, -1 for none.
    int GetActiveLayer() const;
    // The extra button under the mouse (0 first), -1 on a layer button or on no button.
    int GetActiveButton() const;
    void DoButtonClick();

    // ---- size ----
    int Width() const { return width_; }
    int Height() const { return height_; }
    int UndockedWidth = -1, UndockedHeight = -1;
    // The bar was resized, docked or floated (the framework's size message).
    void SetBounds(int width, int height);
    void WMSize();
    void LayoutSession();
    void CopyToButtonPanel();
    int TotalButtons() const { return NumLayers() + numButtons_; }

    // Paints the bar: its border and the button panel inside.
    void Paint(gdi::Surface& s);
    void Repaint();
    void HintChanged();

private:
    void Resize(int width, int height);
    void SetCellSize(int width, int height);
    // The grid asked for and the bar sized to it, borders included.
    void SetGrid(int columns, int rows);

    TButtonPanel buttons_{*this};
    TLayerPanelHost* host_ = nullptr;
    int numButtons_ = 0;
    int buttonWidth_ = 36, buttonHeight_ = 22;
    int numColumns_ = 1, numRows_ = 1;
    bool singleLayer_ = false, lockSymbols_ = false;
    const TImageList* images_ = nullptr;
    int width_ = 0, height_ = 0;
    bool sizing_ = false;
};
