#pragma once
// The layer bar: one swatch per layer of the current table, then "show all" and "hide
// all". A click (left or right) on a swatch shows or hides its layer, a double click opens
// the layer's properties, and resting on a swatch shows the layer's name beside the pointer.
#include <QLabel>
#include <QToolBar>

#include <functional>

class QTimer;
class TLayers;

// The name pop-up: shown 400 ms after its text is set, next to the pointer.
class LayerNameWindow : public QLabel {
public:
    explicit LayerNameWindow(QWidget* parent);
    void SetText(const QString& text);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void Show();
    QTimer* timer_;
};

class LayerBar : public QToolBar {
public:
    struct Hooks {
        std::function<TLayers&()> layers;                       // the current table
        std::function<void(int layer, bool visible)> toggled;   // a click changed the table
        std::function<void(int layer)> edit;                    // a double click on an existing layer
        std::function<void(int id)> command;                    // 23090 show all, 23091 hide all
        std::function<void(const QString&)> status;             // the status bar's message
    };

    LayerBar(QWidget* parent, Hooks hooks);

    // Swatches 1..count, then the two buttons.
    void SetLayerCount(int count);
    int LayerCount() const { return int(swatches_.size()); }
    // The swatch of position n (1-based), or null.
    QWidget* Swatch(int n) const;
    void RepaintSwatches();
    LayerNameWindow* NameWindow() const { return names_; }
    const Hooks& hooks() const { return hooks_; }
    // From now on the bar reaches nothing outside itself: its swatches show no layer.
    void Detach() { hooks_ = {}; }

private:
    Hooks hooks_;
    std::vector<QAction*> swatches_;
    LayerNameWindow* names_;
};
