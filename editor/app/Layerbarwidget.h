#pragma once
// The layer bar's list: one row per layer of the layout being edited, with its fill colour,
// until the layer selection bar takes its place.
#include "Unitlistviews.h"

#include <QListWidget>

class LayerBarWidget : public QListWidget, public LayerPanelTarget {
public:
    explicit LayerBarWidget(QWidget* parent = nullptr);
    void SetNumLayers(int count) override;
    void SetLayerInfo(int index, int number, COLORREF fillColour, int hatch, int penStyle,
                      const std::string& name, bool visible, bool locked) override;
    // The layer number of the selected row, -1 for none.
    int SelectedLayer() const;
};
