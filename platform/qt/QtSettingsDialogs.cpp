#include "QtSettingsDialogs.h"

#include "FormText.h"
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

using formtext::Named;
using formtext::Parent;
using formtext::Q;
using formtext::S;

namespace {

std::int32_t Word(const FontDescription& f, int i) {
    std::uint32_t w = 0;
    for (int b = 3; b >= 0; --b) w = w << 8 | f[std::size_t(4 * i + b)];
    return std::int32_t(w);
}

void SetWord(FontDescription& f, int i, std::int32_t v) {
    for (int b = 0; b < 4; ++b) f[std::size_t(4 * i + b)] = std::uint8_t(std::uint32_t(v) >> (8 * b));
}

}  // namespace

TAboutBox::TAboutBox(QWidget* parent, bool splash) : QDialog(parent) {
    setWindowTitle("About Vexlay");
    setModal(true);
    setWindowFlags(splash ? Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                          : Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint);
    setFixedSize(339, splash ? 219 : 251);
    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);
    auto* column = new QVBoxLayout(panel);
    auto* picture = new QLabel("Vexlay 3.0", panel);
    QFont big = picture->font();
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    picture->setFont(big);
    picture->setAlignment(Qt::AlignCenter);
    column->addWidget(picture, 1);
    for (const char* text : {"Layout Editor", "Version 3.07"}) {
        auto* label = new QLabel(text, panel);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        label->setAlignment(Qt::AlignCenter);
        column->addWidget(label);
    }
    OKButton = Named(new QPushButton("OK", panel), "OKButton");
    OKButton->setDefault(true);
    column->addWidget(OKButton, 0, Qt::AlignHCenter);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    if (splash) OKButton->hide();
    Timer1 = new QTimer(this);
    Timer1->setInterval(1500);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Timer1->start();
}

void TAboutBox::Timer1Timer() {
    if (OKButton->isHidden()) accept();
}

TMaskSizeDlg::TMaskSizeDlg(QWidget* parent) : TOKRightDlg(parent, 1630) {
    setWindowTitle("Mask size...");
    auto* g = new QGridLayout(Bevel1);
    g->addWidget(new QLabel("Mask dimensions:", Bevel1), 0, 0);
    ComboMaskSize = Named(new QComboBox(Bevel1), "ComboMaskSize");
    ComboMaskSize->addItems({"Custom", "3 inch x 3 inch", "4 inch x 4 inch", "5 inch x 5 inch", "6 inch x 6 inch",
                             "7 inch x 7 inch"});
    g->addWidget(ComboMaskSize, 0, 1);
    g->addWidget(new QLabel("Width:", Bevel1), 1, 0);
    EditHSize = Named(new QLineEdit(Bevel1), "EditHSize");
    g->addWidget(EditHSize, 1, 1);
    g->addWidget(new QLabel("Length:", Bevel1), 2, 0);
    EditVSize = Named(new QLineEdit(Bevel1), "EditVSize");
    g->addWidget(EditVSize, 2, 1);
    CheckBoxWarn = Named(new QCheckBox("Show warning when layout exceeds mask boundary", Bevel1), "CheckBoxWarn");
    CheckBoxShow = Named(new QCheckBox("Show mask dimensions in background", Bevel1), "CheckBoxShow");
    CheckBoxWafer = Named(new QCheckBox("Show wafer outline:", Bevel1), "CheckBoxWafer");
    g->addWidget(CheckBoxWarn, 3, 0, 1, 2);
    g->addWidget(CheckBoxShow, 4, 0, 1, 2);
    g->addWidget(CheckBoxWafer, 5, 0);
    ComboWafer = Named(new QComboBox(Bevel1), "ComboWafer");
    ComboWafer->addItems({"2 inch", "3 inch", "4 inch", "6 inch"});
    g->addWidget(ComboWafer, 5, 1);
    Fill(MaskSizeFields{});
    connect(ComboMaskSize, &QComboBox::activated, this, [this](int index) { PresetChosen(index); });
}

void TMaskSizeDlg::Fill(const MaskSizeFields& f) {
    ComboMaskSize->setCurrentIndex(f.maskSize >= 0 && f.maskSize <= 5 ? f.maskSize : -1);
    ComboWafer->setCurrentIndex(f.waferSize >= 0 && f.waferSize <= 3 ? f.waferSize : -1);
    CheckBoxWarn->setChecked(f.showWarning);
    CheckBoxShow->setChecked(f.showMask);
    CheckBoxWafer->setChecked(f.showWafer);
    EditHSize->setText(Q(f.hSize));
    EditVSize->setText(Q(f.vSize));
    EditHSize->setEnabled(MaskSizeEditsEnabled(f));
    EditVSize->setEnabled(MaskSizeEditsEnabled(f));
}

MaskSizeFields TMaskSizeDlg::Fields() const {
    return {ComboMaskSize->currentIndex(), ComboWafer->currentIndex(), CheckBoxWarn->isChecked(),
            CheckBoxShow->isChecked(),     CheckBoxWafer->isChecked(), S(EditHSize->text()),
            S(EditVSize->text())};
}

void TMaskSizeDlg::PresetChosen(int index) {
    MaskSizeFields f = Fields();
    ChooseMaskPreset(f, index);
    Fill(f);
}

void TMaskSizeDlg::showEvent(QShowEvent* event) {
    TOKRightDlg::showEvent(event);
    OKBtn->setFocus();
}

TPreferencesDlg::TPreferencesDlg(QWidget* parent) : TOKRightDlg(parent, 1640) {
    setWindowTitle("Preferences...");
    auto* column = new QVBoxLayout(Bevel1);
    auto* selecting = new QGroupBox("Selecting objects", Bevel1);
    CheckBox1 = Named(new QCheckBox("All nodes must be in selection rectangle", selecting), "CheckBox1");
    (new QVBoxLayout(selecting))->addWidget(CheckBox1);
    auto* segments = new QGroupBox("Number of segments for...", Bevel1);
    auto* sg = new QGridLayout(segments);
    sg->addWidget(new QLabel("Converting circles into polygons:", segments), 0, 0);
    Edit1 = Named(new QLineEdit("72", segments), "Edit1");
    sg->addWidget(Edit1, 0, 1);
    sg->addWidget(new QLabel("Converting rings into wires:", segments), 1, 0);
    Edit2 = Named(new QLineEdit("72", segments), "Edit2");
    sg->addWidget(Edit2, 1, 1);
    auto* polygons = new QGroupBox("Polygon operations", Bevel1);
    auto* pg = new QGridLayout(polygons);
    CheckBox2 = Named(new QCheckBox("Automatically split large polygons", polygons), "CheckBox2");
    pg->addWidget(CheckBox2, 0, 0, 1, 2);
    pg->addWidget(new QLabel("Maximum number of nodes:", polygons), 1, 0);
    Edit3 = Named(new QLineEdit("200", polygons), "Edit3");
    pg->addWidget(Edit3, 1, 1);
    column->addWidget(selecting);
    column->addWidget(segments);
    column->addWidget(polygons);
}

void TPreferencesDlg::Fill(const PreferencesFields& f) {
    CheckBox1->setChecked(f.allNodes);
    CheckBox2->setChecked(f.splitLargePolygons);
    Edit1->setText(Q(f.circleSegments));
    Edit2->setText(Q(f.ringSegments));
    Edit3->setText(Q(f.maxPolyNodes));
}

PreferencesFields TPreferencesDlg::Fields() const {
    return {CheckBox1->isChecked(), CheckBox2->isChecked(), S(Edit1->text()), S(Edit2->text()), S(Edit3->text())};
}

TWireSettingsDlg::TWireSettingsDlg(QWidget* parent) : TOKRightDlg(parent, 2140) {
    setWindowTitle("Wire settings...");
    auto* g = new QGridLayout(Bevel1);
    g->addWidget(new QLabel("Width:", Bevel1), 0, 0);
    EditW = Named(new QLineEdit(Bevel1), "EditW");
    g->addWidget(EditW, 0, 1, 1, 3);
    g->addWidget(new QLabel("End style:", Bevel1), 1, 0);
    RadioRound = Named(new QRadioButton("Round", Bevel1), "RadioRound");
    RadioFlat = Named(new QRadioButton("Flat", Bevel1), "RadioFlat");
    RadioExtended = Named(new QRadioButton("Extended", Bevel1), "RadioExtended");
    auto* group = new QButtonGroup(this);
    int column = 1;
    for (QRadioButton* b : {RadioRound, RadioFlat, RadioExtended}) {
        group->addButton(b);
        g->addWidget(b, 1, column++);
    }
    g->addWidget(new QLabel("Note: Only the Round end style is compatible with the ", Bevel1), 2, 0, 1, 4);
    g->addWidget(new QLabel("standard CIF 2.0 file format.", Bevel1), 3, 0, 1, 4);
}

void TWireSettingsDlg::Fill(const WireSettingsFields& f) {
    EditW->setText(Q(f.width));
    QButtonGroup* group = RadioRound->group();
    group->setExclusive(false);   // no button checked is a state the form can hold only open
    RadioRound->setChecked(f.endStyle == 0);
    RadioFlat->setChecked(f.endStyle == 1);
    RadioExtended->setChecked(f.endStyle == 2);
    group->setExclusive(true);
}

WireSettingsFields TWireSettingsDlg::Fields() const {
    const int style = RadioRound->isChecked() ? 0 : RadioFlat->isChecked() ? 1 : RadioExtended->isChecked() ? 2 : -1;
    return {S(EditW->text()), style};
}

TTextPropertiesDlg::TTextPropertiesDlg(QWidget* parent) : TOKRightDlg(parent, 2180) {
    setWindowTitle("Text properties...");
    auto* g = new QGridLayout(Bevel1);
    g->addWidget(new QLabel("Height:", Bevel1), 0, 0);
    EditSize = Named(new QLineEdit(Bevel1), "EditSize");
    g->addWidget(EditSize, 0, 1);
    g->addWidget(new QLabel("Angle:", Bevel1), 1, 0);
    EditAngle = Named(new QLineEdit(Bevel1), "EditAngle");
    g->addWidget(EditAngle, 1, 1);
    g->addWidget(new QLabel("degrees", Bevel1), 1, 2);
    ButtonFont = Named(new QPushButton("Font...", Bevel1), "ButtonFont");
    g->addWidget(ButtonFont, 2, 0);
}

void TTextPropertiesDlg::Fill(const TextPropertiesFields& f) {
    EditSize->setText(Q(f.height));
    EditAngle->setText(Q(f.angle));
}

TextPropertiesFields TTextPropertiesDlg::Fields() const { return {S(EditSize->text()), S(EditAngle->text())}; }

TSymbolPropertiesDlg::TSymbolPropertiesDlg(QWidget* parent) : TOKRightDlg(parent, 2250) {
    auto* g = new QGridLayout(Bevel1);
    g->addWidget(new QLabel("Name:", Bevel1), 0, 0);
    EditName = Named(new QLineEdit(Bevel1), "EditName");
    g->addWidget(EditName, 0, 1);
    g->addWidget(new QLabel("Total number of objects:", Bevel1), 1, 0);
    StaticNumObjects = Named(new QLabel(Bevel1), "StaticNumObjects");
    g->addWidget(StaticNumObjects, 1, 1);
    g->addWidget(new QLabel("Size in memory (kB):", Bevel1), 2, 0);
    StaticSize = Named(new QLabel(Bevel1), "StaticSize");
    g->addWidget(StaticSize, 2, 1);
}

void TSymbolPropertiesDlg::Fill(const SymbolPropertiesFields& f) {
    setWindowTitle(Q(f.caption));
    EditName->setText(Q(f.name));
    StaticNumObjects->setText(Q(f.numObjects));
    StaticSize->setText(Q(f.sizeKb));
}

SymbolPropertiesFields TSymbolPropertiesDlg::Fields() const {
    return {S(windowTitle()), S(EditName->text()), S(StaticNumObjects->text()), S(StaticSize->text())};
}

TSelectMainsymbolDlg::TSelectMainsymbolDlg(QWidget* parent) : TOKRightDlg(parent, 1090) {
    setWindowTitle("Main symbol");
    auto* column = new QVBoxLayout(Bevel1);
    column->addWidget(new QLabel("Select the main symbol, i.e. the symbol at the top of the hierarchy:", Bevel1));
    SymbolCombo = Named(new QComboBox(Bevel1), "SymbolCombo");
    column->addWidget(SymbolCombo);
}

std::optional<int> QtSelectMainSymbol(const std::vector<std::string>& names) {
    TSelectMainsymbolDlg form(Parent());
    for (const std::string& n : names) form.SymbolCombo->addItem(Q(n));
    form.SymbolCombo->setCurrentIndex(names.empty() ? -1 : 0);
    if (form.exec() != QDialog::Accepted || form.SymbolCombo->currentIndex() < 0) return std::nullopt;
    return form.SymbolCombo->currentIndex();
}

void QtSettingsDialogs::ShowAbout(bool splash) {
    TAboutBox box(Parent(), splash);
    box.exec();
}

namespace {
// Fills the form, shows it and, on OK, hands back what the user left in it.
template <class Form, class Fields>
bool RunForm(Fields& fields, const std::function<void(Form&)>& setUp = {}) {
    Form form(Parent());
    form.Fill(fields);
    if (setUp) setUp(form);
    if (form.exec() != QDialog::Accepted) return false;
    fields = form.Fields();
    return true;
}
}  // namespace

bool QtSettingsDialogs::ShowMaskSize(MaskSizeFields& fields) { return RunForm<TMaskSizeDlg>(fields); }

bool QtSettingsDialogs::ShowPreferences(PreferencesFields& fields) { return RunForm<TPreferencesDlg>(fields); }

bool QtSettingsDialogs::ShowWireSettings(WireSettingsFields& fields) { return RunForm<TWireSettingsDlg>(fields); }

bool QtSettingsDialogs::ShowTextProperties(TextPropertiesFields& fields, const std::function<void()>& fontButton) {
    return RunForm<TTextPropertiesDlg>(fields, std::function<void(TTextPropertiesDlg&)>([&](TTextPropertiesDlg& form) {
        QObject::connect(form.ButtonFont, &QPushButton::clicked, &form, [&] {
            if (fontButton) fontButton();
        });
    }));
}

bool QtSettingsDialogs::ShowSymbolProperties(SymbolPropertiesFields& fields) {
    return RunForm<TSymbolPropertiesDlg>(fields);
}

// Face and style only: the size the dialog offers is fixed, the rest of the font stays.
bool QtSettingsDialogs::ChooseFont(FontDescription& font) {
    char face[33] = {};
    std::memcpy(face, font.data() + 28, 32);
    QFont start{QString::fromLatin1(face)};
    start.setPointSize(12);
    const std::int32_t weight = Word(font, 4);
    start.setWeight(weight > 0 ? QFont::Weight(std::clamp(weight, 1, 1000)) : QFont::Normal);
    start.setItalic(font[20] != 0);
    QFontDialog dialog(start, Parent());
    dialog.setWindowTitle("Select a Font");
    dialog.setOption(QFontDialog::ScalableFonts);
    if (dialog.exec() != QDialog::Accepted) return false;
    const QFont chosen = dialog.selectedFont();
    const QByteArray name = chosen.family().toLatin1();
    // A face the 32 bytes cannot hold with their end is refused: the font stays as it was.
    if (name.size() > 31) return false;
    std::memset(font.data() + 28, 0, 32);
    std::memcpy(font.data() + 28, name.constData(), std::size_t(name.size()));
    SetWord(font, 4, chosen.weight());
    font[20] = chosen.italic() ? 1 : 0;
    return true;
}
