#pragma once
// The Qt forms of the settings dialogs, the About box (also the splash) and the main-symbol
// choice. Each form shows the fields it is given and hands back what the user left in it.
#include "OkRightDlg.h"
#include "ui/SettingsDialogs.h"

#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;

class TAboutBox : public QDialog {
public:
    // splash: border-less, OK hidden, so that the timer closes the box after 1500 ms.
    TAboutBox(QWidget* parent, bool splash);
    QPushButton* OKButton = nullptr;
    QTimer* Timer1 = nullptr;
    void Timer1Timer();   // closes the box with OK while OKButton is hidden
};

class TMaskSizeDlg : public TOKRightDlg {
public:
    explicit TMaskSizeDlg(QWidget* parent = nullptr);
    void Fill(const MaskSizeFields& fields);
    MaskSizeFields Fields() const;
    QComboBox* ComboMaskSize = nullptr;
    QComboBox* ComboWafer = nullptr;
    QLineEdit* EditHSize = nullptr;
    QLineEdit* EditVSize = nullptr;
    QCheckBox* CheckBoxWarn = nullptr;
    QCheckBox* CheckBoxShow = nullptr;
    QCheckBox* CheckBoxWafer = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void PresetChosen(int index);
};

class TPreferencesDlg : public TOKRightDlg {
public:
    explicit TPreferencesDlg(QWidget* parent = nullptr);
    void Fill(const PreferencesFields& fields);
    PreferencesFields Fields() const;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
};

class TWireSettingsDlg : public TOKRightDlg {
public:
    explicit TWireSettingsDlg(QWidget* parent = nullptr);
    void Fill(const WireSettingsFields& fields);
    WireSettingsFields Fields() const;
    QLineEdit* EditW = nullptr;
    QRadioButton* RadioRound = nullptr;
    QRadioButton* RadioFlat = nullptr;
    QRadioButton* RadioExtended = nullptr;
};

class TTextPropertiesDlg : public TOKRightDlg {
public:
    explicit TTextPropertiesDlg(QWidget* parent = nullptr);
    void Fill(const TextPropertiesFields& fields);
    TextPropertiesFields Fields() const;
    QLineEdit* EditSize = nullptr;
    QLineEdit* EditAngle = nullptr;
    QPushButton* ButtonFont = nullptr;
};

class TSymbolPropertiesDlg : public TOKRightDlg {
public:
    explicit TSymbolPropertiesDlg(QWidget* parent = nullptr);
    void Fill(const SymbolPropertiesFields& fields);
    SymbolPropertiesFields Fields() const;
    QLineEdit* EditName = nullptr;
    QLabel* StaticNumObjects = nullptr;
    QLabel* StaticSize = nullptr;
};

class TSelectMainsymbolDlg : public TOKRightDlg {
public:
    explicit TSelectMainsymbolDlg(QWidget* parent = nullptr);
    QComboBox* SymbolCombo = nullptr;
};

// "Main symbol": the names listed, item 0 preselected; the chosen index, or none for Cancel.
std::optional<int> QtSelectMainSymbol(const std::vector<std::string>& names);

class QtSettingsDialogs : public SettingsDialogService {
public:
    void ShowAbout(bool splash) override;
    bool ShowMaskSize(MaskSizeFields& fields) override;
    bool ShowPreferences(PreferencesFields& fields) override;
    bool ShowWireSettings(WireSettingsFields& fields) override;
    bool ShowTextProperties(TextPropertiesFields& fields, const std::function<void()>& fontButton) override;
    bool ShowSymbolProperties(SymbolPropertiesFields& fields) override;
    bool ChooseFont(FontDescription& font) override;
};
