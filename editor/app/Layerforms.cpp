/*
 * Shows the layer properties and layer selection dialogs with Qt widgets and moves values between
 * them and the state behind them. In the properties form a user's action goes to the
 * TLayerPropsDlg that Run was given, and ShowState then copies that state back to the controls, so
 * the state object and not the widgets is what counts. Run sets dialog_ and clears it when done,
 * and showing_ marks the time when ShowState changes controls itself. The selection form fills its
 * combo box from the caller's items and writes the choice back on OK.
 */
#include "Layerforms.h"

#include "qt/QImageSurface.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString Q(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

QPixmap Picture(const gdi::QImageSurface& s) { return QPixmap::fromImage(s.Image()); }

// A swatch face: the hatch of a fill style, or a line in an outline style.
QIcon FillSwatchIcon(int style) {
    gdi::QImageSurface s(28, 18, gdi::RGB(255, 255, 255));
    // Style 1 keeps the solid brush, 2 to 7 get a hatch and 8 gets no fill, which leaves just the
    // outline on white.
    gdi::Brush brush = gdi::Brush::Solid(gdi::RGB(0, 0, 0));
    if (style == 8) brush = gdi::Brush::Null();
    else if (style >= 2) brush = gdi::Brush::Hatched(HatchOfFillStyle(style), gdi::RGB(0, 0, 0));
    s.SelectBrush(brush);
    s.SelectPen(gdi::Pen::Solid(gdi::RGB(0, 0, 0)));
    s.Rectangle(1, 1, 27, 17);
    return QIcon(Picture(s));
}

QIcon OutlineSwatchIcon(int style) {
    gdi::QImageSurface s(28, 18, gdi::RGB(255, 255, 255));
    s.SelectPen(gdi::Pen::Styled(PenStyleOfOutlineStyle(style), gdi::RGB(0, 0, 0)));
    s.SetBkMode(gdi::TRANSPARENT);
    s.MoveTo(1, 9);
    s.LineTo(27, 9);
    return QIcon(Picture(s));
}

QSlider* Track(QWidget* parent) {
    auto* t = new QSlider(Qt::Horizontal, parent);
    // One 8-bit colour channel; a page step moves by one tick interval, as both are 16.
    t->setRange(0, 255);
    t->setPageStep(16);
    t->setTickInterval(16);
    t->setTickPosition(QSlider::TicksBelow);
    return t;
}

}  // namespace

TLayerPropsForm::TLayerPropsForm(QWidget* parent) : TOKRightDlg(parent, 1620) {
    setObjectName("LayerPropsDlg");
    setWindowTitle("Layer properties...");
    auto* column = new QVBoxLayout(Bevel1);

    auto* name = new QGroupBox("Name", Bevel1);
    auto* nameRows = new QGridLayout(name);
    nameRows->addWidget(new QLabel("Layer name:", name), 0, 0);
    EditLayerName = new QLineEdit(name);
    EditLayerName->setObjectName("EditLayerName");
    nameRows->addWidget(EditLayerName, 0, 1);
    nameRows->addWidget(new QLabel("Short name (only used in CIF files):", name), 1, 0);
    EditShortName = new QLineEdit(name);
    EditShortName->setObjectName("EditShortName");
    nameRows->addWidget(EditShortName, 1, 1);
    CheckBox1 = new QCheckBox("Use default short names", name);
    CheckBox1->setObjectName("CheckBox1");
    CheckBox1->setChecked(true);
    nameRows->addWidget(CheckBox1, 2, 0, 1, 2);
    column->addWidget(name);

    auto* index = new QGroupBox("Index", Bevel1);
    auto* indexRow = new QHBoxLayout(index);
    LabelIndex = new QLabel(index);
    LabelIndex->setObjectName("LabelIndex");
    ChangeButton = new QPushButton("Change...", index);
    ChangeButton->setObjectName("ChangeButton");
    indexRow->addWidget(LabelIndex, 1);
    indexRow->addWidget(ChangeButton);
    column->addWidget(index);

    // Builds the part that fill and outline share: one row each for R, G and B with a slider and
    // an edit, stored in the caller's arrays. The group and its grid are returned so that the
    // caller can add rows from 3 on. Object names come out as FillTrackR or OutlineEditB.
    auto colourGroup = [&](const char* caption, std::array<QSlider*, 3>& tracks, std::array<QLineEdit*, 3>& edits,
                           const char* prefix) {
        auto* group = new QGroupBox(caption, Bevel1);
        auto* rows = new QGridLayout(group);
        const char* channels[3] = {"R", "G", "B"};
        for (int c = 0; c < 3; ++c) {
            rows->addWidget(new QLabel(channels[c], group), c, 0);
            tracks[std::size_t(c)] = Track(group);
            tracks[std::size_t(c)]->setObjectName(QString("%1Track%2").arg(prefix, channels[c]));
            rows->addWidget(tracks[std::size_t(c)], c, 1);
            edits[std::size_t(c)] = new QLineEdit(group);
            edits[std::size_t(c)]->setObjectName(QString("%1Edit%2").arg(prefix, channels[c]));
            edits[std::size_t(c)]->setFixedWidth(44);
            rows->addWidget(edits[std::size_t(c)], c, 2);
        }
        column->addWidget(group);
        return std::pair{group, rows};
    };
    auto [fillGroup, fillRows] = colourGroup("Fill color and style", FillTracks, FillEdits, "Fill");
    auto* fillSwatchRow = new QHBoxLayout;
    for (int s = 1; s <= 8; ++s) {
        auto* b = new QToolButton(fillGroup);
        b->setObjectName(QString("FillStyle%1").arg(s));
        b->setIcon(FillSwatchIcon(s));
        b->setIconSize(QSize(28, 18));
        b->setCheckable(true);
        // Styles count from 1 and the array from 0, so style 8 sits in slot 7; ShowState relies on
        // the same shift.
        FillSwatches[std::size_t(s - 1)] = b;
        fillSwatchRow->addWidget(b);
    }
    fillRows->addLayout(fillSwatchRow, 3, 0, 1, 3);
    auto [outlineGroup, outlineRows] = colourGroup("Outline color and style", OutlineTracks, OutlineEdits, "Outline");
    auto* outlineSwatchRow = new QHBoxLayout;
    for (int s = 1; s <= 5; ++s) {
        auto* b = new QToolButton(outlineGroup);
        b->setObjectName(QString("OutlineStyle%1").arg(s));
        b->setIcon(OutlineSwatchIcon(s));
        b->setIconSize(QSize(28, 18));
        b->setCheckable(true);
        OutlineSwatches[std::size_t(s - 1)] = b;
        outlineSwatchRow->addWidget(b);
    }
    outlineRows->addLayout(outlineSwatchRow, 3, 0, 1, 3);
    CheckBox2 = new QCheckBox("Use fill color for outline", outlineGroup);
    CheckBox2->setObjectName("CheckBox2");
    outlineRows->addWidget(CheckBox2, 4, 0, 1, 3);

    auto* example = new QGroupBox("Example", Bevel1);
    auto* exampleRow = new QHBoxLayout(example);
    Example = new QLabel(example);
    Example->setObjectName("Example");
    Example->setFixedSize(77, 77);
    Example->setFrameShape(QFrame::Panel);
    exampleRow->addWidget(Example);
    exampleRow->addStretch();
    column->addWidget(example);

    // Every action of the user goes to the dialog's state, which the controls then show.
    auto act = [this](auto&& f) {
        // Moving a slider in ShowState emits valueChanged, which would come back here and change
        // the state in the middle of the copy. Outside Run there is no dialog state to change.
        if (showing_ || !dialog_) return;
        f(*dialog_);
        ShowState();
    };
    // valueChanged also reports changes made by the program, hence the showing_ guard; setText and
    // setChecked do not emit textEdited and clicked. The lambdas copy c, as the loop has ended
    // when they run.
    for (int c = 0; c < 3; ++c) {
        connect(FillTracks[std::size_t(c)], &QSlider::valueChanged, this,
                [act, c](int v) { act([&](TLayerPropsDlg& d) { d.FillTrackChanged(c, v); }); });
        connect(OutlineTracks[std::size_t(c)], &QSlider::valueChanged, this,
                [act, c](int v) { act([&](TLayerPropsDlg& d) { d.OutlineTrackChanged(c, v); }); });
        connect(FillEdits[std::size_t(c)], &QLineEdit::textEdited, this, [act, c](const QString& t) {
            act([&](TLayerPropsDlg& d) { d.FillEditChanged(c, t.toStdString()); });
        });
        connect(OutlineEdits[std::size_t(c)], &QLineEdit::textEdited, this, [act, c](const QString& t) {
            act([&](TLayerPropsDlg& d) { d.OutlineEditChanged(c, t.toStdString()); });
        });
    }
    // A click toggles the button's own check; the ShowState that follows puts all the checks back
    // in line with the style in the dialog's state.
    for (int s = 1; s <= 8; ++s)
        connect(FillSwatches[std::size_t(s - 1)], &QToolButton::clicked, this,
                [act, s] { act([&](TLayerPropsDlg& d) { d.FillSwatchPressed(s); }); });
    for (int s = 1; s <= 5; ++s)
        connect(OutlineSwatches[std::size_t(s - 1)], &QToolButton::clicked, this,
                [act, s] { act([&](TLayerPropsDlg& d) { d.OutlineSwatchPressed(s); }); });
    connect(CheckBox1, &QCheckBox::clicked, this,
            [act](bool on) { act([&](TLayerPropsDlg& d) { d.DefaultShortNamesClicked(on); }); });
    connect(CheckBox2, &QCheckBox::clicked, this,
            [act](bool on) { act([&](TLayerPropsDlg& d) { d.UseFillColourClicked(on); }); });
    connect(EditLayerName, &QLineEdit::textEdited, this,
            [act](const QString& t) { act([&](TLayerPropsDlg& d) { d.layerName = t.toStdString(); }); });
    connect(EditShortName, &QLineEdit::textEdited, this,
            [act](const QString& t) { act([&](TLayerPropsDlg& d) { d.shortName = t.toStdString(); }); });
    // inputBox is read at the click, so the function set just before Run is the one used.
    connect(ChangeButton, &QPushButton::clicked, this,
            [this, act] { act([&](TLayerPropsDlg& d) { d.ChangeIndex(inputBox); }); });
}

void TLayerPropsForm::ShowState() {
    if (!dialog_) return;
    const TLayerPropsDlg& d = *dialog_;
    // Raised before the first control changes and lowered after the last, because setValue below
    // emits signals.
    showing_ = true;
    EditLayerName->setText(Q(d.layerName));
    EditShortName->setText(Q(d.shortName));
    EditShortName->setEnabled(d.shortNameEnabled);
    CheckBox1->setChecked(d.useDefaultShortNames);
    CheckBox2->setChecked(d.useFillColour);
    LabelIndex->setText(Q(d.labelIndex));
    for (std::size_t c = 0; c < 3; ++c) {
        FillTracks[c]->setValue(d.fill[c]);
        OutlineTracks[c]->setValue(d.outline[c]);
        // While the outline takes the fill colour its sliders and edits are disabled, but they
        // still show the state's values.
        OutlineTracks[c]->setEnabled(!d.useFillColour);
        OutlineEdits[c]->setEnabled(!d.useFillColour);
        // Pairs each edit with its text and its red mark, so that one loop treats fill and outline
        // alike.
        const std::pair<QLineEdit*, std::pair<const std::string*, bool>> edits[2] = {
            {FillEdits[c], {&d.fillEdits[c], d.fillEditRed[c]}},
            {OutlineEdits[c], {&d.outlineEdits[c], d.outlineEditRed[c]}}};
        for (const auto& [edit, state] : edits) {
            // The edit keeps the cursor while its text is what the user typed.
            if (edit->text() != Q(*state.first)) edit->setText(Q(*state.first));
            edit->setStyleSheet(state.second ? "color: red" : "");
        }
    }
    // Style 3 checks slot 2; a style outside 1 to 8 checks none.
    for (std::size_t s = 0; s < FillSwatches.size(); ++s) FillSwatches[s]->setChecked(int(s) + 1 == d.fillStyle);
    for (std::size_t s = 0; s < OutlineSwatches.size(); ++s)
        OutlineSwatches[s]->setChecked(int(s) + 1 == d.outlineStyle);
    // The surface takes the label's fixed size, 77 by 77, and is painted afresh on each call, so
    // the example follows the user's changes at once.
    gdi::QImageSurface example(Example->width(), Example->height());
    d.PaintExample(example, Example->width(), Example->height(), backgroundBlack_);
    Example->setPixmap(Picture(example));
    showing_ = false;
}

// Returns true for OK. The form holds the dialog state by pointer, so the caller's object must
// live until this returns. Edits reach it as they are made, even if the user then cancels;
// LayerProperties therefore calls Store only on true.
bool TLayerPropsForm::Run(TLayerPropsDlg& dialog, bool backgroundBlack) {
    dialog_ = &dialog;
    backgroundBlack_ = backgroundBlack;
    ShowState();
    const bool ok = exec() == QDialog::Accepted;
    dialog_ = nullptr;
    return ok;
}

TLayerSelectForm::TLayerSelectForm(QWidget* parent) : TOKRightDlg(parent, 1480) {
    setObjectName("LayerSelectDlg");
    setWindowTitle("Select layer...");
    auto* row = new QHBoxLayout(Bevel1);
    row->addWidget(new QLabel("Layer:", Bevel1));
    LayerCombo = new QComboBox(Bevel1);
    LayerCombo->setObjectName("LayerCombo");
    LayerCombo->setEditable(false);
    row->addWidget(LayerCombo, 1);
}

bool TLayerSelectForm::Run(ComboItems& combo) {
    // The form is reused, so entries of the previous run are removed first. Rows keep the order of
    // combo, which lets both sides use the same indices.
    LayerCombo->clear();
    for (int i = 0; i < combo.Count(); ++i) LayerCombo->addItem(Q(combo.Text(i)));
    LayerCombo->setCurrentIndex(combo.Selected());
    // Cancel returns before the write below, so combo keeps its former selection. With an empty
    // list, OK passes on Qt's index -1.
    if (exec() != QDialog::Accepted) return false;
    combo.SetSelected(LayerCombo->currentIndex());
    return true;
}
