#pragma once
// The Qt form of the area calculator's layer properties dialog. Controls carry their item
// numbers as object names ("165", "107", "103", "1", ...); the swatches react to a press.
#include "ui/LayerPropDialog.h"

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QColor;
class QLabel;
class QLineEdit;
class QScrollBar;

// A layer's colour (r | g << 8 | b << 16), hatch (-1 solid, 0..5) and pen style (0..4) in Qt.
QColor QtLayerColour(std::int32_t colour);
Qt::BrushStyle QtHatchStyle(std::int32_t hatch);
Qt::PenStyle QtPenStyle(std::int32_t style);

// One swatch: a framed rectangle in a colour, or in a pen and brush (hatch -1 solid, -2 no
// brush; pen style -1 no pen).
class LayerStyleSwatch : public QWidget {
public:
    LayerStyleSwatch(QWidget* parent, int id, std::function<void(int)> pressed);
    void SetStyle(std::int32_t colour, std::int32_t hatch, std::int32_t penStyle);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

private:
    int id_;
    std::function<void(int)> pressed_;
    std::int32_t colour_ = 0, hatch_ = -1, penStyle_ = 0;
};

class TLayerPropForm : public QDialog {
public:
    TLayerPropForm(QWidget* parent, LayerPropEvents& dialog);
    // Puts the dialog's fields into the controls.
    void ShowFields();

private:
    LayerPropEvents& dialog_;
    QLineEdit* name_ = nullptr;
    QLineEdit* shortName_ = nullptr;
    QCheckBox* defaultShortNames_ = nullptr;
    QLabel* index_ = nullptr;
    std::array<QScrollBar*, 3> bars_{};
    LayerStyleSwatch* example_ = nullptr;
};

class QtLayerPropDialog : public LayerPropDialogService {
public:
    bool ShowLayerProperties(LayerPropEvents& dialog) override;
};

// Installs the Qt form for the life of the program; call once the QApplication exists.
void InstallQtLayerPropDialog();
