#pragma once
// The calculator's own dialogs: the calculation rectangle, the area calculation, and the
// main-symbol choice. Controls carry their item numbers as object names ("4090", "101", ...).
#include "store/AreaCalculation.h"
#include "store/CalcBounds.h"

#include <QDialog>

#include <array>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class VEXLayout;

class BoundsDialog : public QDialog {
public:
    BoundsDialog(QWidget* parent, EditBoundsData& bounds);

private:
    void Fill(const EditBoundsFields& fields);
    void Ok();

    EditBoundsData& data_;
    std::array<QLineEdit*, 4> edits_{};
};

class CalculateDialog : public QDialog {
public:
    CalculateDialog(QWidget* parent, VEXLayout& store, CalculateData& calculation, const AreaSettings& settings);
    // The summary the last run left, for the window.
    const SelectionSummary& Summary() const { return summary_; }

private:
    void Calculate();

    VEXLayout& layout_;
    CalculateData& data_;
    AreaSettings settings_;
    SelectionSummary summary_;
    QLineEdit* edit_ = nullptr;
    QLabel* area_ = nullptr;
    QLabel* loading_ = nullptr;
};

struct SymbolChoiceEntry {
    std::string name;
    std::int32_t id = -1;
};

class MainSymbolDialog : public QDialog {
public:
    MainSymbolDialog(QWidget* parent, const std::vector<SymbolChoiceEntry>& list, std::int32_t& chosen);

private:
    void Ok();

    const std::vector<SymbolChoiceEntry>& list_;
    std::int32_t& chosen_;
    QComboBox* combo_ = nullptr;
};

// The four preferences the dialog edits; OK limits the segment counts to 5..360.
struct PreferencesData {
    bool disableForAll = true;
    long circleSegments = 72;
    long ringSegments = 72;
    bool winding = false;
};

class PreferencesDialog : public QDialog {
public:
    PreferencesDialog(QWidget* parent, PreferencesData& preferences);

private:
    void Ok();

    PreferencesData& data_;
    class QCheckBox* disable_ = nullptr;
    QLineEdit* circles_ = nullptr;
    QLineEdit* rings_ = nullptr;
    class QRadioButton* winding_ = nullptr;
};
