#pragma once
// One layout in an MDI child: the store and layer table it owns, its view, and the
// commands that act on the layout.
#include "LayoutView.h"
#include "store/AreaCalculation.h"
#include "store/TLayers.h"
#include "store/VEXLayout.h"
#include "surface/SurfaceTypes.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gdi {
class Surface;
}
struct SymbolChoiceEntry;

struct CalculatorSettings;

class LayoutWindow : public QWidget {
public:
    // `appLayers` is the application's current table, copied into a window without a file.
    LayoutWindow(const std::string& path, CalculatorSettings& settings, const TLayers& appLayers,
                 QWidget* parent = nullptr);

    bool LoadFailed() const { return loadFailed_; }
    const std::string& Path() const { return path_; }
    VEXLayout& Layout() { return layout_; }
    TLayers& Layers() { return layers_; }
    const LayoutView& View() const { return view_; }
    bool MainSymbolPending() const { return mainSymbolPending_; }

    // The commands of the window, by number.
    void CmZoomAll();
    void CmRedraw();
    void CmCenter();
    void CmFlatten();
    void CmInsertSymbol();
    void CmSelectBounds();
    void CmCalculate();

    // The symbols offered by the main-symbol choice, in the store's order.
    std::vector<SymbolChoiceEntry> SymbolChoices();

    // Paints the window's picture on a surface of its size.
    void Draw(gdi::Surface& surface);
    void DrawCalcBounds(gdi::Surface& surface);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void ChooseMainSymbol();

    std::string path_;
    CalculatorSettings& settings_;
    TLayers layers_{256};
    VEXLayout layout_;
    LayoutView view_;
    SelectionSummary summary_;
    bool loadFailed_ = false;
    bool mainSymbolPending_ = false;
};
