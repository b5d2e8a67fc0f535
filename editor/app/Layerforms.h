#pragma once
// The Qt forms of "Layer properties..." and "Select layer...". The layer dialog shows the
// state of a TLayerPropsDlg and passes every user action to it; the selection dialog is a
// pick-only list of the layers.
#include "Layerpropsdlg.h"
#include "qt/OkRightDlg.h"
#include "core/Unitlistviews.h"

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QToolButton;

class TLayerPropsForm : public TOKRightDlg {
public:
    explicit TLayerPropsForm(QWidget* parent = nullptr);
    // Shows the dialog for its filled state; true for OK.
    bool Run(TLayerPropsDlg& dialog, bool backgroundBlack);
    // Shows the state of the dialog being run in every control.
    void ShowState();

    // What "Change..." asks with.
    TLayerPropsDlg::InputBoxFunction inputBox;

    QLineEdit* EditLayerName = nullptr;
    QLineEdit* EditShortName = nullptr;
    QCheckBox* CheckBox1 = nullptr;   // use default short names
    QLabel* LabelIndex = nullptr;
    QPushButton* ChangeButton = nullptr;
    std::array<QSlider*, 3> FillTracks{};
    std::array<QLineEdit*, 3> FillEdits{};
    std::array<QSlider*, 3> OutlineTracks{};
    std::array<QLineEdit*, 3> OutlineEdits{};
    std::array<QToolButton*, 8> FillSwatches{};
    std::array<QToolButton*, 5> OutlineSwatches{};
    QCheckBox* CheckBox2 = nullptr;   // use fill color for outline
    QLabel* Example = nullptr;

private:
    TLayerPropsDlg* dialog_ = nullptr;
    bool backgroundBlack_ = false;
    bool showing_ = false;   // controls set from the state do not feed back into it
};

class TLayerSelectForm : public TOKRightDlg {
public:
    explicit TLayerSelectForm(QWidget* parent = nullptr);
    // The items of the combo, shown; true for OK, the combo then holding the choice.
    bool Run(ComboItems& combo);
    QComboBox* LayerCombo = nullptr;
};
