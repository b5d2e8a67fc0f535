/*
 * Builds four modal dialogs in code and carries their values to and from data owned by the caller.
 * Each constructor fills the controls from that data, and a private method behind the main button
 * reads them back. Bounds and area work is handed to store functions, which exchange plain strings
 * with the dialogs. The dialogs keep references to the caller's objects, so those must outlive
 * them. Cancelling writes nothing back.
 */
#include "CalcDialogs.h"

#include "store/VEXLayout.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>

#include <algorithm>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The number becomes the object name, by which the button can be found. The role only affects
// where the box places the button, since the box's own accepted and rejected signals are not
// connected; every caller connects clicked itself.
QPushButton* Button(QDialogButtonBox* box, const char* text, int id, QDialogButtonBox::ButtonRole role) {
    QPushButton* b = box->addButton(QString::fromUtf8(text), role);
    b->setObjectName(QString::number(id));
    return b;
}

}  // namespace

BoundsDialog::BoundsDialog(QWidget* parent, EditBoundsData& bounds) : QDialog(parent), data_(bounds) {
    setWindowTitle("Select bounding rectangle...");
    auto* form = new QFormLayout;
    // The order of the labels is the order of EditBoundsFields::edit: index 0 is Xmin and 3 is
    // Ymax, and the object names run from 4090 to 4093.
    const char* labels[] = {"Xmin:", "Xmax:", "Ymin:", "Ymax:"};
    for (int k = 0; k < 4; ++k) {
        QLineEdit*& e = edits_[std::size_t(k)];
        e = new QLineEdit(this);
        e->setObjectName(QString::number(4090 + k));
        e->setMaxLength(15);
        form->addRow(labels[k], e);
    }
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = Button(buttons, "&OK", 1, QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    QPushButton* cancel = Button(buttons, "&Cancel", 2, QDialogButtonBox::RejectRole);
    QPushButton* deflt = Button(buttons, "&Default", 101, QDialogButtonBox::ActionRole);
    connect(ok, &QPushButton::clicked, this, [this] { Ok(); });
    // Result 2 differs from QDialog::Accepted, which is 1, so a caller testing for Accepted treats
    // it as a cancel.
    connect(cancel, &QPushButton::clicked, this, [this] { done(2); });
    // Only replaces the texts in the edits with those DefaultEditBounds returns; the dialog stays
    // open and OK is still needed.
    connect(deflt, &QPushButton::clicked, this, [this] { Fill(DefaultEditBounds(data_)); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    Fill(SetupEditBoundsDialog(data_));
}

void BoundsDialog::Fill(const EditBoundsFields& fields) {
    for (std::size_t k = 0; k < 4; ++k) edits_[k]->setText(QString::fromStdString(fields.edit[k]));
}

void BoundsDialog::Ok() {
    EditBoundsFields fields;
    for (std::size_t k = 0; k < 4; ++k) fields.edit[k] = edits_[k]->text().left(31).toStdString();
    // When StoreEditBounds returns false the dialog stays open with the texts as typed, so the
    // user can correct them. Otherwise it ends with 1, the value of QDialog::Accepted.
    if (StoreEditBounds(fields, data_)) done(1);
}

// The settings are copied into the dialog while the layout and the calculation data stay
// references, so a later change to the caller's settings does not reach an open dialog.
CalculateDialog::CalculateDialog(QWidget* parent, VEXLayout& store, CalculateData& calculation,
                                 const AreaSettings& settings)
    : QDialog(parent), layout_(store), data_(calculation), settings_(settings) {
    setWindowTitle("Calculate...");
    const CalculateDialogTexts texts = SetupCalculateDialog(data_);
    auto* form = new QFormLayout;
    edit_ = new QLineEdit(QString::fromStdString(texts.edit), this);
    edit_->setObjectName("4090");
    edit_->setMaxLength(15);
    form->addRow("Layer index:", edit_);
    area_ = new QLabel(QString::fromStdString(texts.area), this);
    area_->setObjectName("101");
    loading_ = new QLabel(QString::fromStdString(texts.loading), this);
    loading_->setObjectName("102");
    area_->setMinimumWidth(320);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* calc = Button(buttons, "C&alculate", 1, QDialogButtonBox::ActionRole);
    // Enter starts a calculation and leaves the dialog open, so several layers can be calculated
    // in turn; only Close ends it.
    calc->setDefault(true);
    QPushButton* close = Button(buttons, "&Close", 2, QDialogButtonBox::RejectRole);
    connect(calc, &QPushButton::clicked, this, [this] { Calculate(); });
    connect(close, &QPushButton::clicked, this, [this] { done(2); });
    auto* box = new QVBoxLayout(this);
    box->addLayout(form);
    box->addWidget(area_);
    box->addWidget(loading_);
    box->addWidget(buttons);
}

// The run writes its result into summary_, which Summary() hands out afterwards. The two labels
// are updated through the callback, not from a return value.
void CalculateDialog::Calculate() {
    CmCalculate(layout_, data_, edit_->text().left(31).toStdString(), settings_, summary_,
                [this](const std::string& area, const std::string& loading) {
                    area_->setText(QString::fromStdString(area));
                    loading_->setText(QString::fromStdString(loading));
                    // setText only schedules a paint, which would wait until control is back in
                    // the event loop. repaint draws at once, so a text set in the middle of a long
                    // run is visible.
                    area_->repaint();
                    loading_->repaint();
                });
}

// Both the list and the chosen id are held by reference; the id is written only by Ok, so Cancel
// leaves the caller's value as it was.
MainSymbolDialog::MainSymbolDialog(QWidget* parent, const std::vector<SymbolChoiceEntry>& list,
                                   std::int32_t& chosen)
    : QDialog(parent), list_(list), chosen_(chosen) {
    setWindowTitle("Main symbol...");
    auto* label = new QLabel("Select the main symbol:", this);
    label->setObjectName("4091");
    combo_ = new QComboBox(this);
    combo_->setObjectName("4090");
    QStringList names;
    for (const SymbolChoiceEntry& e : list_) names << QString::fromStdString(e.name);
    // Sorting breaks the link between a combo index and a position in list_, which is why Ok looks
    // the entry up by its name.
    names.sort(Qt::CaseInsensitive);
    combo_->addItems(names);
    combo_->setCurrentIndex(0);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = Button(buttons, "OK", 1, QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    QPushButton* cancel = Button(buttons, "Cancel", 2, QDialogButtonBox::RejectRole);
    connect(ok, &QPushButton::clicked, this, [this] { Ok(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    auto* box = new QVBoxLayout(this);
    box->addWidget(label);
    box->addWidget(combo_);
    box->addWidget(buttons);
}

// -1 stands for no choice. It remains when the list is empty, since the combo then has no current
// index, and the dialog is accepted all the same. If two entries share a name, the first one in
// list_ wins, whichever was picked.
void MainSymbolDialog::Ok() {
    chosen_ = -1;
    if (combo_->currentIndex() >= 0) {
        const std::string text = combo_->currentText().toStdString();
        for (const SymbolChoiceEntry& e : list_)
            if (e.name == text) {
                chosen_ = e.id;
                break;
            }
    }
    accept();
}

namespace {

// Leading blanks, a sign and digits; 0 without digits.
long LeadingInteger(const QString& text) {
    const std::string t = text.trimmed().toStdString();
    std::size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    long v = 0;
    // The bound stops the loop once v has nine significant digits, so the largest result is
    // 999999999 and fits a 32-bit long: "1234567890" gives 123456789. Reading ends at the first
    // other character, so "12.5" gives 12.
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9' && v < 100000000; ++i) v = v * 10 + (t[i] - '0');
    return negative ? -v : v;
}

}  // namespace

// The controls start from the caller's values, and nothing is written to data_ before Ok.
PreferencesDialog::PreferencesDialog(QWidget* parent, PreferencesData& preferences)
    : QDialog(parent), data_(preferences) {
    setWindowTitle("Preferences...");
    auto* box = new QVBoxLayout(this);
    auto* layers = new QGroupBox("Layer selection", this);
    disable_ = new QCheckBox("Disabled layers common to all windows ", layers);
    disable_->setObjectName("4091");
    disable_->setChecked(data_.disableForAll);
    (new QVBoxLayout(layers))->addWidget(disable_);
    auto* segments = new QGroupBox("Number of segments for...", this);
    auto* form = new QFormLayout(segments);
    circles_ = new QLineEdit(QString::number(data_.circleSegments), segments);
    circles_->setObjectName("4093");
    circles_->setMaxLength(15);
    rings_ = new QLineEdit(QString::number(data_.ringSegments), segments);
    rings_->setObjectName("4094");
    rings_->setMaxLength(15);
    form->addRow("Converting circles into polygons:", circles_);
    form->addRow("Number of wire segments for rings:", rings_);
    auto* fill = new QGroupBox("Polygon fill mode", this);
    auto* alternate = new QRadioButton("Alternate", fill);
    alternate->setObjectName("4103");
    // Radio buttons with the same parent exclude each other, so Ok needs to read only this one;
    // one of the pair has to be checked at the start.
    winding_ = new QRadioButton("Winding", fill);
    winding_->setObjectName("4104");
    (data_.winding ? winding_ : alternate)->setChecked(true);
    auto* fillBox = new QVBoxLayout(fill);
    fillBox->addWidget(alternate);
    fillBox->addWidget(winding_);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = Button(buttons, "&OK", 1, QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    QPushButton* cancel = Button(buttons, "&Cancel", 2, QDialogButtonBox::RejectRole);
    connect(ok, &QPushButton::clicked, this, [this] { Ok(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    for (QWidget* w : std::initializer_list<QWidget*>{layers, segments, fill, buttons}) box->addWidget(w);
}

void PreferencesDialog::Ok() {
    data_.disableForAll = disable_->isChecked();
    // An empty or non-numeric text reads as 0 and becomes 5, "400" becomes 360 and "72" stays. Bad
    // input is therefore corrected silently instead of keeping the dialog open.
    data_.circleSegments = std::clamp(LeadingInteger(circles_->text()), 5L, 360L);
    data_.ringSegments = std::clamp(LeadingInteger(rings_->text()), 5L, 360L);
    data_.winding = winding_->isChecked();
    accept();
}
