/*
 * Lays out, paints and runs a bar of layer buttons followed by extra ones. TLayerPanel keeps the
 * column and row counts and fills the layer table; TButtonPanel works on a copy of the counts,
 * which CopyToButtonPanel renews. A new size, from the host or from a setter, ends in WMSize,
 * where FitBar picks the grid for the docking place and the bar takes the size that fits. Mouse
 * events reach the button panel, which tracks position, hot button and hint and reports selections
 * and clicks to the bar.
 */
#include "Layerpanel.h"

#include <algorithm>
#include <array>

// Indexed by the place after the last layer button, in the same order as the icons in
// DrawExtraIcons.
const char* const ExtraButtonHints[4] = {"Single layer", "Lock symbols / groups", "Show all", "Hide all"};

// ---- the grid ----

int ButtonAt(const ButtonGrid& g, int x, int y) {
    // Negative coordinates are refused first, because division would truncate -5 / 36 to 0 and hit
    // the first column.
    if (x < 0 || y < 0 || g.cellWidth <= 0 || g.cellHeight <= 0) return -1;
    const int column = x / g.cellWidth;
    if (column >= g.columns) return -1;
    // Buttons run row by row: with 36 x 20 cells in 5 columns, the point (80, 25) is column 2 of
    // row 1, index 7. The long long keeps a huge y from overflowing before the comparison with the
    // total.
    const long long index = column + (long long)(y / g.cellHeight) * g.columns;
    return index < g.total ? int(index) : -1;
}

// The inverse of ButtonAt, with right and bottom exclusive. The index is not checked against the
// total, so callers do that; at least one column is assumed to avoid dividing by zero.
gdi::Rect ButtonRect(const ButtonGrid& g, int index) {
    const int columns = std::max(1, g.columns);
    const int left = (index % columns) * g.cellWidth, top = (index / columns) * g.cellHeight;
    return {left, top, left + g.cellWidth, top + g.cellHeight};
}

namespace {
int CeilDiv(int a, int b) { return b <= 0 ? a : (a + b - 1) / b; }
}  // namespace

// W and H are the present outer size, b the border, cw and ch the cell. The result is the grid and
// the size the bar should take; the undocked sizes are set only in the docked cases that determine
// them.
BarFit FitBar(TBarDock dock, int W, int H, int b, int cw, int ch, int total) {
    if (cw <= 0) cw = 36;
    if (ch <= 0) ch = 20;
    const int T = std::max(0, total);
    BarFit fit;
    int c = 1, r = 1;
    switch (dock) {
    case TBarDock::Floating:
        // A floating bar becomes a block from one and a half cells wide and two cells high;
        // anything smaller falls through to a single column or row.
        if (2 * static_cast<long long>(W) >= 3LL * cw && H >= 2 * ch) {
            c = W / cw;
            r = H / ch;
            // Shrink towards the fewest cells that still hold every button, taking turns so
            // that the shape stays close to what the user dragged.
            bool rowTurn = true;
            // Ten buttons in 200 x 100 with 36 x 20 cells start as 5 x 5, then go to 5 x 4, 4 x 4
            // and 4 x 3 (columns x rows), where removing another row or column would leave fewer
            // than ten cells.
            while (c * r - r > T || c * r - c > T) {
                if (rowTurn) {
                    if (c * r - c >= T && r > 1) --r;
                    else if (c > 1) --c;
                    else --r;
                } else {
                    if (c * r - r >= T && c > 1) --c;
                    else if (r > 1) --r;
                    else --c;
                }
                rowTurn = !rowTurn;
            }
            // The dragged size may hold too few cells, so rows and columns are added in turn until
            // all buttons fit.
            while (c * r < T) {
                if (rowTurn) ++r;
                else ++c;
                rowTurn = !rowTurn;
            }
            // The shrinking loop stops when exactly T cells would remain, so that last row or
            // column is removed here.
            if (c * r - r >= T && c > 1) --c;
            else if (c * r - c >= T && r > 1) --r;
        } else if (W - cw < H - 2 * ch) {
            // Whichever direction has more room beyond the minimum block decides between one
            // column and one row.
            c = 1;
            r = T;
        } else {
            r = 1;
            c = T;
        }
        fit.width = c * cw + 2 * b;
        fit.height = r * ch + 2 * b;
        break;
    case TBarDock::HorizontalCoolBar:
        // The width sets the column count, at most one per button, and the rows follow from it.
        c = W >= 2 * cw ? std::max(1, std::min(T, W / cw)) : 1;
        r = CeilDiv(T, c);
        fit.height = r * ch + 2 * b;
        fit.undockedWidth = c * cw + 2 * b;
        // The docked bar fills the width it was given, while undockedWidth keeps only what the
        // buttons need.
        fit.width = std::max(W, fit.undockedWidth);
        break;
    case TBarDock::VerticalCoolBar:
    case TBarDock::OtherHost:
    case TBarDock::NoHost:
        r = H >= 2 * ch ? std::max(1, std::min(T, H / ch)) : 1;
        c = CeilDiv(T, r);
        // Beyond three columns the bar grows in height instead: 20 buttons at a height of 100 with
        // 20 high cells give 5 rows and 4 columns, which become 3 columns and 7 rows.
        if (c > 3) {
            c = 3;
            r = (T + 2) / 3;
        }
        fit.width = c * cw + 2 * b;
        fit.undockedWidth = fit.width;
        fit.undockedHeight = r * ch + 2 * b;
        fit.height = std::max(H, fit.undockedHeight);
        break;
    }
    // Without buttons there are no rows, but the column count stays at least 1 because it serves
    // as a divisor.
    fit.columns = std::max(1, c);
    fit.rows = std::max(0, r);
    return fit;
}

// ---- icons ----

namespace {
using Icon = std::array<const char*, LayerBarImages::Size>;
// k black, g grey, b blue, r red, y yellow, w white; '.' leaves the background.
constexpr Icon Icons[8] = {
    Icon{"............", ".gggggg.....", ".g....g.....", ".g..gggggg..", ".g..g.g..g..", ".gggggg..g..",
         "....g....g..", "....g....g..", "....gggggg..", "............", "............", "............"},
    Icon{"............", ".bbbbbb.....", ".bbbbbb.....", ".bbbbbbggg..", ".bbbbbb..g..", ".bbbbbb..g..",
         "....g....g..", "....g....g..", "....gggggg..", "............", "............", "............"},
    Icon{"......ggg...", ".....g...g..", ".....g...g..", ".....g......", "..gggggggg..", "..gwwwwwwg..",
         "..gwwggwwg..", "..gwwggwwg..", "..gwwwwwwg..", "..gggggggg..", "............", "............"},
    Icon{"....kkkk....", "...k....k...", "...k....k...", "...k....k...", "..kkkkkkkk..", "..kyyyyyyk..",
         "..kyykkyyk..", "..kyykkyyk..", "..kyyyyyyk..", "..kkkkkkkk..", "............", "............"},
    Icon{"............", "............", "....kkkk....", "..kk....kk..", ".k...bb...k.", "k...bbbb...k",
         "k...bbbb...k", ".k...bb...k.", "..kk....kk..", "....kkkk....", "............", "............"},
    Icon{"r...........", ".r..........", "..r.kkkk....", "..kr....kk..", ".k..rbb...k.", "k...brbb...k",
         "k...bbrb...k", ".k...bbr..k.", "..kk....rk..", "....kkkk.r..", "..........r.", "...........r"},
    Icon{"..kkkk......", ".k....k.....", ".k....k.....", "kkkkkkkk....", "kyyyyyyk....", "kyykkyyk....",
         "kyykkyyk....", "kyyyyyyk....", "kkkkkkkk....", "............", "............", "............"},
    Icon{"r......r....", ".r....r.....", "..r..r......", "...rr.......", "...rr.......", "..r..r......",
         ".r....r.....", "r......r....", "............", "............", "............", "............"},
};

// White is the default case; '.' does not arrive here because Draw skips it.
gdi::COLORREF IconColour(char c) {
    switch (c) {
    case 'k': return gdi::RGB(0, 0, 0);
    case 'g': return gdi::RGB(128, 128, 128);
    case 'b': return gdi::RGB(0, 0, 200);
    case 'r': return gdi::RGB(200, 0, 0);
    case 'y': return gdi::RGB(230, 190, 0);
    default: return gdi::RGB(255, 255, 255);
    }
}
}  // namespace

// Images 0 and 1 are the single-layer button off and on, 2 and 3 the lock button off and on, 4 and
// 5 show all and hide all, 6 and 7 the locked and hidden marks on a layer button.
void LayerBarImages::Draw(gdi::Surface& s, int x, int y, int index) const {
    if (index < 0 || index >= int(std::size(Icons))) return;
    for (int row = 0; row < Size; ++row)
        for (int col = 0; col < Size; ++col)
            if (const char c = Icons[index][row][col]; c != '.') s.SetPixel(x + col, y + row, IconColour(c));
}

// ---- the button panel ----

LayerButtonInfo TButtonPanel::GetButtonInfo(int index) const {
    if (index < 0 || index >= int(info.size())) return {};
    const LayerButtonInfo& e = info[std::size_t(index)];
    // An entry with a negative number is shown under its button index and a dashed name; the table
    // itself is left unchanged.
    if (e.number >= 0) return e;
    LayerButtonInfo shown;
    shown.number = index;
    shown.name = "---";
    return shown;
}

namespace {
gdi::Font LabelFontOfBar() { return gdi::Font{"DejaVu Sans", -11, gdi::FW_NORMAL, false, 0}; }

gdi::Brush SwatchBrush(const LayerButtonInfo& e) {
    if (e.hatch == -1) return gdi::Brush::Solid(e.colour);
    // A hatch that is neither -1 nor a known pattern gives an empty swatch with only its outline.
    if (e.hatch >= gdi::HS_HORIZONTAL && e.hatch <= gdi::HS_DIAGCROSS) return gdi::Brush::Hatched(e.hatch, e.colour);
    return gdi::Brush::Null();
}

gdi::Pen SwatchPen(const LayerButtonInfo& e) {
    const int style = e.penStyle >= gdi::PS_SOLID && e.penStyle <= gdi::PS_DASHDOTDOT ? e.penStyle : gdi::PS_SOLID;
    return gdi::Pen::Styled(style, e.colour);
}
}  // namespace

void TButtonPanel::DrawFrame(gdi::Surface& s, const gdi::Rect& r, gdi::COLORREF topLeft,
                             gdi::COLORREF bottomRight) {
    s.FillRect({r.left, r.top, r.right, r.top + 1}, gdi::Brush::Solid(topLeft));
    s.FillRect({r.left, r.top, r.left + 1, r.bottom}, gdi::Brush::Solid(topLeft));
    // Bottom and right are drawn last, so the two corners shared with the top and left edges take
    // the bottomRight colour. Swapping the two colours turns a raised frame into a sunken one.
    s.FillRect({r.left, r.bottom - 1, r.right, r.bottom}, gdi::Brush::Solid(bottomRight));
    s.FillRect({r.right - 1, r.top, r.right, r.bottom}, gdi::Brush::Solid(bottomRight));
}

void TButtonPanel::DrawButton(gdi::Surface& s, int index, bool isSelected) {
    const gdi::Rect r = ButtonRect(index);
    const LayerButtonInfo e = GetButtonInfo(index);
    s.FillRect(r, gdi::Brush::Solid(isSelected ? SelectedButtonColour : ButtonFaceColour));

    // The surface is shared with the rest of the painting, so the old text settings and drawing
    // mode are kept here and put back at the end.
    const gdi::Font oldFont = s.SelectFont(LabelFontOfBar());
    const int oldBk = s.SetBkMode(gdi::TRANSPARENT);
    const unsigned oldAlign = s.SetTextAlign(gdi::TA_LEFT | gdi::TA_TOP);
    const gdi::COLORREF oldText = s.SetTextColor(gdi::RGB(0, 0, 0));
    const int oldRop = s.SetROP2(gdi::R2_COPYPEN);
    const std::string label = (e.number < 10 ? " " : "") + std::to_string(e.number);
    const gdi::Size text = s.GetTextExtent(label);
    s.TextOut(r.left + 3, r.top + (grid.cellHeight - text.cy) / 2, label);
    // Numbers below 100 reserve the width of two digits, so their swatches line up; a longer
    // number pushes its swatch to the right.
    const int textWidth = e.number >= 100 ? text.cx : s.GetTextExtent("00").cx;

    const gdi::Pen oldPen = s.SelectPen(SwatchPen(e));
    const gdi::Brush oldBrush = s.SelectBrush(SwatchBrush(e));
    s.Rectangle(r.left + textWidth + 4, r.top + 3, r.right - 3, r.bottom - 3);
    s.SelectBrush(gdi::Brush::Solid(oldBrush.color));
    s.SelectPen(gdi::Pen::Solid(oldPen.color));

    if (const TImageList* images = owner_.Images()) {
        // The marks are drawn over number and swatch. Both images use only their first eight
        // columns, so at offsets 5 and 14 they stand side by side.
        if (e.flags & LayerButtonLocked) images->Draw(s, r.left + 5, r.top + 5, 6);
        if (e.flags & LayerButtonHidden) images->Draw(s, r.left + 14, r.top + 5, 7);
    }
    if (isSelected) DrawFrame(s, r, ButtonShadowColour, ButtonHighlightColour);
    else DrawFrame(s, r, ButtonFaceColour, ButtonFaceColour);

    s.SetROP2(oldRop);
    s.SetTextColor(oldText);
    s.SetTextAlign(oldAlign);
    s.SetBkMode(oldBk);
    s.SelectFont(oldFont);
}

void TButtonPanel::DrawExtraIcons(gdi::Surface& s) {
    const TImageList* images = owner_.Images();
    if (!images) return;
    for (int k = 0; k < 4 && numLayers + k < grid.total; ++k) {
        // Gives images 4 and 5 for the third and fourth button; the first two choose theirs by the
        // state of their switch.
        int image = 4 + (k - 2);
        if (k == 0) image = owner_.SingleLayer() ? 1 : 0;
        if (k == 1) image = owner_.LockSymbols() ? 3 : 2;
        const gdi::Rect r = ButtonRect(numLayers + k);
        images->Draw(s, r.left + 3, r.top + 3, image);
    }
}

void TButtonPanel::Paint(gdi::Surface& s, int width, int height) {
    s.FillRect({0, 0, width, height}, gdi::Brush::Solid(ButtonFaceColour));
    for (int i = 0; i < numLayers && i < grid.total; ++i) DrawButton(s, i, i == selected);
    DrawExtraIcons(s);
    // The hot frame comes after the buttons, which would otherwise paint over it with their own
    // edges. A selected layer button keeps its sunken frame and gets no hot one.
    if (hot >= 0 && hot < grid.total && !(hot == selected && IsLayerButton(hot))) {
        const gdi::Rect r = ButtonRect(hot);
        if (pressed) DrawFrame(s, r, ButtonShadowColour, ButtonHighlightColour);
        else DrawFrame(s, r, ButtonHighlightColour, ButtonShadowColour);
    }
}

void TButtonPanel::InvalidateButton(int index) {
    // The whole bar is repainted whichever button changed; the index only filters out -1, meaning
    // no button.
    if (index >= 0) owner_.Repaint();
}

void TButtonPanel::ClampSelection() {
    // Falls back to button 0 even when there are no layers, so readers of the selection must still
    // check the table.
    if (numLayers <= 0 || selected < 0 || selected >= numLayers) selected = 0;
}

// Compares the stored numbers, and the first match wins if a number occurs twice. Without a match
// the selection stays and the result is false.
bool TButtonPanel::SelectButtonOfLayer(int number) {
    for (int i = 0; i < numLayers && i < int(info.size()); ++i)
        if (info[std::size_t(i)].number == number) {
            selected = i;
            return true;
        }
    return false;
}

void TButtonPanel::MouseMove(int x, int y) {
    mouseInside = true;
    // Stored even when the button stays the same, since GetActiveLayer and GetActiveButton work
    // out their answer from this position.
    mouseX = x, mouseY = y;
    const int b = ButtonAt(x, y);
    if (b == hot) return;
    // Coming from another button: the next hint follows at once.
    if (!hint.empty()) hintPause = 50;
    // A layer button hints with its name; the limit of 4 keeps further extra buttons from reading
    // past ExtraButtonHints.
    if (IsLayerButton(b)) hint = GetButtonInfo(b).name;
    else if (IsExtraButton(b) && b - numLayers < 4) hint = ExtraButtonHints[b - numLayers];
    else hint.clear();
    owner_.HintChanged();
    InvalidateButton(hot);
    InvalidateButton(b);
    hot = b;
}

void TButtonPanel::MouseLeave() {
    mouseInside = false;
    InvalidateButton(hot);
    hot = -1;
    // Puts back the long pause that MouseMove shortens while the pointer goes from button to
    // button.
    hintPause = 500;
    hint.clear();
    owner_.HintChanged();
}

void TButtonPanel::MouseDown(int x, int y) {
    mouseInside = true;
    mouseX = x, mouseY = y;
    pressed = true;
    InvalidateButton(hot);
}

void TButtonPanel::MouseUp(int x, int y) {
    mouseInside = true;
    mouseX = x, mouseY = y;
    pressed = false;
    // The button under the release point counts, wherever the press took place.
    const int b = ButtonAt(x, y);
    if (IsLayerButton(b) && b != selected) {
        InvalidateButton(selected);
        InvalidateButton(b);
        selected = b;
        owner_.SetSelectedLayer(GetButtonInfo(b).number);
        return;
    }
    InvalidateButton(b);
    owner_.DoButtonClick();
}

void TButtonPanel::DblClick() {
    if (IsExtraButton(hot)) return;
    if (owner_.OnDblClick) owner_.OnDblClick(*this);
}

// ---- the bar ----

TLayerPanel::TLayerPanel() { CopyToButtonPanel(); }

void TLayerPanel::SetNumButtons(int n) {
    if (n == numButtons_) return;
    numButtons_ = std::max(0, n);
    LayoutSession();
}

void TLayerPanel::SetNumLayers(int n) {
    n = std::max(0, n);
    if (n == NumLayers()) return;
    // A changed count discards all entries, so colours, names and flags must be set again through
    // SetLayerInfo. Until then each button carries its index as layer number.
    buttons_.info.assign(std::size_t(n), LayerButtonInfo{});
    for (int i = 0; i < n; ++i) buttons_.info[std::size_t(i)].number = i;
    LayoutSession();
}

void TLayerPanel::SetCellSize(int w, int h) {
    if (w == buttonWidth_ && h == buttonHeight_) return;
    buttonWidth_ = w;
    buttonHeight_ = h;
    // Must come before the repaint, because painting and hit tests take the cell size from the
    // panel's copy.
    CopyToButtonPanel();
    Repaint();
}

void TLayerPanel::SetButtonWidth(int w) { SetCellSize(w, buttonHeight_); }
void TLayerPanel::SetButtonHeight(int h) { SetCellSize(buttonWidth_, h); }

void TLayerPanel::SetGrid(int columns, int rows) {
    numColumns_ = columns;
    numRows_ = rows;
    // The requested grid is only a proposal: a changed size leads to WMSize, where FitBar may
    // settle on other counts. With an unchanged size Resize returns at once, and the copy below is
    // what passes the counts on.
    Resize(numColumns_ * buttonWidth_ + 2 * BorderWidth, numRows_ * buttonHeight_ + 2 * BorderWidth);
    CopyToButtonPanel();
    Repaint();
}

void TLayerPanel::SetNumColumns(int n) {
    n = std::max(1, n);
    // The other count follows from the total: 20 buttons in 6 columns need 4 rows.
    SetGrid(n, CeilDiv(TotalButtons(), n));
}

void TLayerPanel::SetNumRows(int n) {
    n = std::max(1, n);
    SetGrid(CeilDiv(TotalButtons(), n), n);
}

void TLayerPanel::SetSingleLayer(bool b) {
    if (b == singleLayer_) return;
    singleLayer_ = b;
    Repaint();
}

void TLayerPanel::SetLockSymbols(bool b) {
    if (b == lockSymbols_) return;
    lockSymbols_ = b;
    Repaint();
}

void TLayerPanel::SetImages(const TImageList* images) {
    images_ = images;
    Repaint();
}

// The index picks the button, while number is the layer it stands for; the two may differ. An
// index outside the table is ignored, and the selection stays on its button even if that button
// now holds another layer.
void TLayerPanel::SetLayerInfo(int index, int number, gdi::COLORREF colour, int hatch, int penStyle,
                               const std::string& name, bool visible, bool locked) {
    if (index < 0 || index >= NumLayers()) return;
    LayerButtonInfo& e = buttons_.info[std::size_t(index)];
    e.number = number;
    e.colour = colour;
    e.hatch = hatch;
    e.penStyle = penStyle;
    e.flags = (locked ? LayerButtonLocked : 0) | (visible ? 0 : LayerButtonHidden);
    e.name = name;
    buttons_.InvalidateButton(index);
}

int TLayerPanel::GetSelectedLayer() const {
    const TButtonPanel& b = buttons_;
    if (b.info.empty() || b.selected < 0 || b.selected >= int(b.info.size())) return -1;
    return b.info[std::size_t(b.selected)].number;
}

void TLayerPanel::SetSelectedLayer(int number) {
    // The layer table may have been refilled since the last call: compare with what the
    // selected button holds now, not with the value given last.
    if (GetSelectedLayer() == number) return;
    buttons_.SelectButtonOfLayer(number);
}

// The layer under the mouse, which need not be the selected one; -1 outside the bar and over
// anything but a layer button.
int TLayerPanel::GetActiveLayer() const {
    const TButtonPanel& b = buttons_;
    if (!b.mouseInside) return -1;
    const int i = b.ButtonAt(b.mouseX, b.mouseY);
    return b.IsLayerButton(i) ? b.GetButtonInfo(i).number : -1;
}

int TLayerPanel::GetActiveButton() const {
    const TButtonPanel& b = buttons_;
    if (!b.mouseInside) return -1;
    const int i = b.ButtonAt(b.mouseX, b.mouseY);
    // Counted from the first extra button, so 0 is the one with the first entry of
    // ExtraButtonHints.
    return b.IsExtraButton(i) ? i - b.numLayers : -1;
}

void TLayerPanel::DoButtonClick() {
    if (OnButtonClick) OnButtonClick(*this);
}

// Runs when the number of buttons changes. A bar of one row stays one row and gets longer; any
// other keeps its columns and changes its rows.
void TLayerPanel::LayoutSession() {
    if (buttonWidth_ <= 0) buttonWidth_ = 36;
    if (buttonHeight_ <= 0) buttonHeight_ = 22;
    const int T = TotalButtons();
    if (numRows_ == 1) {
        numColumns_ = T;
    } else {
        if (numColumns_ <= 0) numColumns_ = 1;
        numRows_ = numColumns_ == 1 ? T : CeilDiv(T, numColumns_);
    }
    CopyToButtonPanel();
    Resize(buttonWidth_ * numColumns_, buttonHeight_ * numRows_);
    Repaint();
}

// Every change to the cell size, the counts or the table size has to end here, or the panel would
// paint and hit-test an outdated grid. The selection is clamped last because it depends on the new
// layer count.
void TLayerPanel::CopyToButtonPanel() {
    TButtonPanel& b = buttons_;
    b.numLayers = NumLayers();
    b.grid = ButtonGrid{buttonWidth_, buttonHeight_, numColumns_, numRows_, TotalButtons()};
    b.ClampSelection();
}

void TLayerPanel::Resize(int width, int height) {
    if (width == width_ && height == height_) return;
    // The size is stored before the host is told, so a host that answers through SetBounds with
    // the same size causes no second pass.
    width_ = width;
    height_ = height;
    if (host_) host_->ResizeBar(width, height);
    WMSize();
}

// The entry for sizes set from outside: the host is not told of the size it gave, only of a
// different one that the fit chooses.
void TLayerPanel::SetBounds(int width, int height) {
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    WMSize();
}

void TLayerPanel::WMSize() {
    // The fit resizes the bar, which comes back here: the first pass decides.
    if (sizing_) return;
    sizing_ = true;
    const BarFit fit = FitBar(Dock, width_, height_, BorderWidth, buttonWidth_, buttonHeight_, TotalButtons());
    numColumns_ = fit.columns;
    numRows_ = fit.rows;
    // A negative value means the docking case did not determine that size, so the remembered one
    // stays.
    if (fit.undockedWidth >= 0) UndockedWidth = fit.undockedWidth;
    if (fit.undockedHeight >= 0) UndockedHeight = fit.undockedHeight;
    // Calls WMSize again if the size changes, which returns at once while sizing_ is set.
    Resize(fit.width, fit.height);
    CopyToButtonPanel();
    if (Dock == TBarDock::Floating && host_) host_->FitHostWindow(width_, height_);
    sizing_ = false;
    Repaint();
}

void TLayerPanel::Paint(gdi::Surface& s) {
    s.FillRect({0, 0, std::max(width_, 1), std::max(height_, 1)}, gdi::Brush::Solid(ButtonFaceColour));
    // Moves the origin inside the border so that the button panel can count from 0, 0; the clip
    // rectangle is given from that new origin and keeps the buttons off the border.
    const gdi::Point old = s.SetViewportOrg(BorderWidth, BorderWidth);
    s.IntersectClipRect(0, 0, std::max(0, width_ - 2 * BorderWidth), std::max(0, height_ - 2 * BorderWidth));
    buttons_.Paint(s, std::max(0, width_ - 2 * BorderWidth), std::max(0, height_ - 2 * BorderWidth));
    s.ResetClip();
    s.SetViewportOrg(old.x, old.y);
}

void TLayerPanel::Repaint() {
    if (host_) host_->Repaint();
}

void TLayerPanel::HintChanged() {
    // The pause travels with the text, so the host learns how long to wait before showing the
    // hint; an empty text means there is none to show.
    if (host_) host_->HintChanged(buttons_.hint, buttons_.hintPause);
}
