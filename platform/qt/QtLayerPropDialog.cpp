/*
 * Shows layer properties as a view on a LayerPropEvents object, which holds the state. Text edits
 * write straight into its fields; other actions call one of its handlers, then ShowFields copies
 * the fields back into the controls. The swatches serve both as choices and as the example,
 * painted from a colour, hatch and pen style. Nothing is collected on OK, since the changes have
 * already reached the object.
 */
#include "QtLayerPropDialog.h"

#include "FormText.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>

namespace {

using formtext::Named;
using formtext::Q;
using formtext::S;

// Dialog units to pixels for the dialog's font: a quarter of its average character width
// across, an eighth of its height down, so that every text fits as the template meant it to.
struct DialogUnits {
    explicit DialogUnits(const QFontMetrics& m)
        : cx(m.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 52.0),
          cy(m.height()) {}
    // The edges are rounded, not the width and height, so neighbouring items meet without gap or
    // overlap. With cx = 7, units 2 to 3 become pixels 4 to 5, a width of 1; rounding the width
    // alone would give 2.
    QRect operator()(int x, int y, int w, int h) const {
        const auto px = [this](int u) { return int(u * cx / 4 + 0.5); };
        const auto py = [this](int u) { return int(u * cy / 8 + 0.5); };
        return QRect(px(x), py(y), px(x + w) - px(x), py(y + h) - py(y));
    }
    double cx, cy;
};

// The box only frames its controls. They are children of the form, placed in form coordinates and
// created after the box, so they lie above it and get the mouse.
QGroupBox* Group(QWidget* parent, const char* id, const char* title, QRect r) {
    auto* g = Named(new QGroupBox(title, parent), id);
    g->setGeometry(r);
    return g;
}

void Label(QWidget* parent, const char* text, QRect r, Qt::Alignment align = Qt::AlignLeft) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(r);
    l->setAlignment(align | Qt::AlignVCenter);
}

}   // namespace

// The lowest byte is red and bits above the 24th are ignored: 0xFF8000 gives red 0, green 128,
// blue 255.
QColor QtLayerColour(std::int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// Values outside 0..5 come out solid, so the "no brush" value -2 must be caught before the call,
// as paintEvent does.
Qt::BrushStyle QtHatchStyle(std::int32_t hatch) {
    switch (hatch) {
    case 0: return Qt::HorPattern;
    case 1: return Qt::VerPattern;
    case 2: return Qt::FDiagPattern;
    case 3: return Qt::BDiagPattern;
    case 4: return Qt::CrossPattern;
    case 5: return Qt::DiagCrossPattern;
    default: return Qt::SolidPattern;
    }
}

// Style 0 and unknown values give a solid line; paintEvent handles negative ones itself.
Qt::PenStyle QtPenStyle(std::int32_t style) {
    switch (style) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
    }
}

LayerStyleSwatch::LayerStyleSwatch(QWidget* parent, int id, std::function<void(int)> pressed)
    : QWidget(parent), id_(id), pressed_(std::move(pressed)) {
    setObjectName(QString::number(id));
}

void LayerStyleSwatch::SetStyle(std::int32_t colour, std::int32_t hatch, std::int32_t penStyle) {
    colour_ = colour, hatch_ = hatch, penStyle_ = penStyle;
    update();
}

void LayerStyleSwatch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    // For -2 the painter keeps its default of no brush, so the white background stays. Hatch lines
    // are also drawn over that white.
    if (hatch_ != -2) p.setBrush(QBrush(QtLayerColour(colour_), QtHatchStyle(hatch_)));
    if (penStyle_ >= 0) p.setPen(QPen(QtLayerColour(colour_), 1, QtPenStyle(penStyle_)));
    else p.setPen(Qt::black);
    // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so without the
    // -1 the right and bottom edges would fall outside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void LayerStyleSwatch::mousePressEvent(QMouseEvent* event) {
    // The example swatch is given an empty function, which must not be called.
    if (event->button() == Qt::LeftButton && pressed_) pressed_(id_);
}

// The form keeps a reference to the dialog object, which must therefore outlive it. Positions are
// in dialog units scaled by the form's font.
TLayerPropForm::TLayerPropForm(QWidget* parent, LayerPropEvents& dialog) : QDialog(parent), dialog_(dialog) {
    setObjectName("32427");
    setWindowTitle("Layer properties");
    const DialogUnits units(fontMetrics());
    setFixedSize(units(0, 0, 305, 218).size());

    Group(this, "160", "Name", units(8, 8, 220, 60));
    Label(this, "Layer name:", units(16, 22, 48, 8));
    name_ = Named(new QLineEdit(this), "165");
    name_->setGeometry(units(64, 20, 156, 12));
    name_->setMaxLength(64);
    Label(this, "Short name (used in CIF files):", units(16, 38, 100, 8));
    shortName_ = Named(new QLineEdit(this), "166");
    shortName_->setGeometry(units(124, 36, 96, 12));
    shortName_->setMaxLength(16);
    defaultShortNames_ = Named(new QCheckBox("Use default short names", this), "170");
    defaultShortNames_->setGeometry(units(40, 52, 108, 12));

    Group(this, "161", "Index", units(232, 8, 64, 60));
    index_ = Named(new QLabel(this), "167");
    index_->setGeometry(units(240, 24, 48, 10));
    index_->setAlignment(Qt::AlignCenter);
    auto* change = Named(new QPushButton("Change...", this), "171");
    change->setGeometry(units(240, 44, 48, 14));

    Group(this, "141", "Select fill colour", units(8, 72, 219, 68));
    const char* channels[] = {"Red", "Green", "Blue"};
    for (int c = 0; c < 3; ++c) {
        Label(this, channels[c], units(10, 90 + 16 * c, 23, 12), Qt::AlignRight);
        QScrollBar* bar = bars_[std::size_t(c)] = new QScrollBar(Qt::Horizontal, this);
        bar->setObjectName(QString::number(104 + c));
        bar->setGeometry(units(38, 90 + 16 * c, 100, 10));
        bar->setRange(0, 255);
        bar->setPageStep(32);
        // The colour follows when a scroll action ends, not while the thumb is dragged.
        connect(bar, &QScrollBar::valueChanged, this, [this, bar, c](int v) {
            // Arrow, page and key steps come with the thumb up and are passed on at once. During a
            // drag this returns, and sliderReleased below reports the final value once.
            if (bar->isSliderDown()) return;
            dialog_.ScrollEnded(c, v);
            ShowFields();
        });
        connect(bar, &QScrollBar::sliderReleased, this, [this, bar, c] {
            dialog_.ScrollEnded(c, bar->value());
            ShowFields();
        });
    }
    const auto pressed = [this](int id) {
        dialog_.SwatchClicked(id);
        ShowFields();
    };
    for (int k = 0; k < int(kLayerPropColours.size()); ++k) {
        auto* s = new LayerStyleSwatch(this, kFirstColourSwatch + k, pressed);
        // Five swatches to a row: k = 6 is column 1 of row 1, at x = 166, y = 106.
        s->setGeometry(units(152 + 14 * (k % 5), 90 + 16 * (k / 5), 10, 10));
        s->SetStyle(kLayerPropColours[std::size_t(k)], -1, 0);
    }
    Group(this, "142", "Select fill style", units(8, 144, 219, 32));
    for (int k = 0; k < int(kLayerPropHatches.size()); ++k) {
        auto* s = new LayerStyleSwatch(this, kFirstFillSwatch + k, pressed);
        s->setGeometry(units(14 + 30 * k, 159, 24, 10));
        // Black hatching, with pen style -1 for the plain black frame.
        s->SetStyle(0, kLayerPropHatches[std::size_t(k)], -1);
    }
    Group(this, "143", "Select border style", units(8, 179, 219, 32));
    // One x position per border swatch, so kLayerPropPenStyles may have at most five entries.
    const int borderX[] = {14, 56, 99, 142, 185};
    for (int k = 0; k < int(kLayerPropPenStyles.size()); ++k) {
        auto* s = new LayerStyleSwatch(this, kFirstBorderSwatch + k, pressed);
        s->setGeometry(units(borderX[k], 194, 33, 10));
        // Hatch -2 leaves the inside white, so the frame alone shows the pen style.
        s->SetStyle(0, -2, kLayerPropPenStyles[std::size_t(k)]);
    }
    Group(this, "140", "Example", units(232, 72, 64, 40));
    example_ = new LayerStyleSwatch(this, 103, {});
    example_->setGeometry(units(244, 88, 40, 16));

    auto* ok = Named(new QPushButton("&OK", this), "1");
    ok->setGeometry(units(240, 156, 48, 20));
    ok->setDefault(true);
    auto* cancel = Named(new QPushButton("&Cancel", this), "2");
    cancel->setGeometry(units(240, 184, 48, 20));

    // textEdited reports only the user's typing, so the setText calls in ShowFields do not write
    // back into the fields.
    connect(name_, &QLineEdit::textEdited, this,
            [this](const QString& t) { dialog_.Fields().layerName = S(t); });
    connect(shortName_, &QLineEdit::textEdited, this,
            [this](const QString& t) { dialog_.Fields().shortName = S(t); });
    // clicked, unlike toggled, is not emitted by setChecked, so ShowFields does not set off this
    // handler again.
    connect(defaultShortNames_, &QCheckBox::clicked, this, [this](bool on) {
        dialog_.DefaultShortNamesClicked(on);
        ShowFields();
    });
    connect(change, &QPushButton::clicked, this, [this] {
        dialog_.ChangeClicked();
        ShowFields();
    });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    ShowFields();
}

void TLayerPropForm::ShowFields() {
    const LayerPropFields& f = dialog_.Fields();
    // setText moves the cursor to the end and clears the undo history, so it is skipped when the
    // text already matches.
    if (name_->text() != Q(f.layerName)) name_->setText(Q(f.layerName));
    if (shortName_->text() != Q(f.shortName)) shortName_->setText(Q(f.shortName));
    shortName_->setEnabled(f.shortNameEnabled);
    defaultShortNames_->setChecked(f.defaultShortNames);
    index_->setText(Q(f.index));
    for (int c = 0; c < 3; ++c) {
        QScrollBar* bar = bars_[std::size_t(c)];
        // Without the blocker setValue would emit valueChanged, and its handler would call
        // ScrollEnded and ShowFields again while the other bars still hold old values.
        const QSignalBlocker quiet(bar);
        bar->setValue(f.rgb[std::size_t(c)]);
    }
    example_->SetStyle(f.colour, f.hatch, f.penStyle);
}

// Cancel does not undo what was written into the dialog's fields while the form was open; the
// returned false is how the caller learns of it.
bool QtLayerPropDialog::ShowLayerProperties(LayerPropEvents& dialog) {
    TLayerPropForm form(formtext::Parent(), dialog);
    return form.exec() == QDialog::Accepted;
}

void InstallQtLayerPropDialog() {
    static QtLayerPropDialog form;
    InstallLayerPropDialogService(&form);
}
