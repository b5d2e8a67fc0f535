// The main window's layer commands, its layer bar's pop-up and double click, printing, and
// the clipboard picture offered to other programs.
#include "Mainform.h"

#include "Clipboardoffer.h"
#include "Layercommands.h"
#include "Layerforms.h"
#include "view/Layerpanelwidget.h"
#include "view/Layoutwindowform.h"
#include "ui/MessageBox.h"
#include "Printlayout.h"

#include <QAction>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

#include <exception>

namespace {

const char* const kLayerMapFilter = "Layer map files (*.map);;All files (*)";

// Lends the main window to one layer command. It is built on the stack for each command, holds
// references to the window and its forms, and keeps the layer number it was given, so that number
// stays fixed even if the pointer moves while a dialog is open.
class MainLayerShell : public LayerCommandShell {
public:
    MainLayerShell(TVexMainForm& form, int underMouse, TLayerSelectForm& select, TLayerPropsForm& props)
        : form_(form), underMouse_(underMouse), select_(select), props_(props) {}

    Layout* ActiveLayout() override {
        LayoutWindowForm* f = form_.ActiveForm();
        // On null, the layer commands turn to the template table from Clipboard(), except writing
        // a map, which then does nothing.
        return f ? &f->window().layout() : nullptr;
    }
    Layout& Clipboard() override { return *form_.TemplateLayout(); }
    void CancelPendingInput() override { form_.EndPendingInput(); }
    void FillLayerPanel(const Layout& layout) override { form_.FillLayerPanel(layout); }
    void InvalidateView() override {
        if (LayoutWindowForm* f = form_.ActiveForm()) f->InvalidateView();
    }
    int LayerUnderMouse() override { return underMouse_; }
    int SelectedLayer() override { return form_.SelectedLayer(); }
    void SelectLayerInBar(int number) override {
        form_.LayerBar()->panel().SetSelectedLayer(number);
        form_.LayerBar()->update();
    }
    std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                        const std::string& text) override {
        bool ok = false;
        const QString answer = QInputDialog::getText(&form_, QString::fromStdString(caption), QString::fromStdString(prompt),
                                                     QLineEdit::Normal, QString::fromStdString(text), &ok);
        // Cancel and an empty answer are kept apart: an empty text confirmed with OK comes back as
        // a string, which the add and remove commands reject and ask for again.
        if (!ok) return std::nullopt;
        return answer.toStdString();
    }
    bool SelectLayer(ComboItems& combo) override { return select_.Run(combo); }
    bool ShowLayerProps(TLayerPropsDlg& dialog) override {
        // Set again before every run, because the function captures this shell, which lasts only
        // for the current command. The form calls it for its Change button, while Run is still on
        // the stack.
        props_.inputBox = [this](const std::string& caption, const std::string& prompt, const std::string& text) {
            return InputBox(caption, prompt, text);
        };
        return props_.Run(dialog, form_.Settings.BackgroundBlack);
    }
    std::optional<std::string> OpenLayerMapFile() override {
        const QString name = QFileDialog::getOpenFileName(&form_, "Read layer map", QString(), kLayerMapFilter);
        if (name.isEmpty()) return std::nullopt;
        return name.toStdString();
    }
    std::optional<std::string> SaveLayerMapFile() override {
        // A dialog object rather than the static call, since the default suffix can be set only on
        // an object: the name top is saved as top.map.
        QFileDialog dialog(&form_, "Save layer map", QString(), kLayerMapFilter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix("map");
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
        return dialog.selectedFiles().front().toStdString();
    }

private:
    TVexMainForm& form_;
    int underMouse_;
    TLayerSelectForm& select_;
    TLayerPropsForm& props_;
};

}  // namespace

// Creates the dialog state and the two forms before the handlers that dereference them, then wires
// the menu actions, the layer bar's pop-up and the print commands. The forms are children of the
// main window, which deletes them, and both are reused from command to command.
void TVexMainForm::ConnectLayerCommands() {
    layerProps_ = std::make_unique<TLayerPropsDlg>();
    layerPropsForm_ = new TLayerPropsForm(this);
    layerSelectForm_ = new TLayerSelectForm(this);
    // Each command works on the layer under the mouse it is given (-1 for none).
    auto layerCommand = [this](std::string_view name, auto command, bool fromBar) {
        QAction* a = Action(name);
        if (!a) return;
        connect(a, &QAction::triggered, this, [this, command, fromBar] {
            try {
                MainLayerShell shell(*this, fromBar ? popupLayer_ : -1, *layerSelectForm_, *layerPropsForm_);
                command(shell);
            } catch (const std::exception& e) {
                // Qt does not support exceptions leaving a slot, so a failing command ends in a
                // message here.
                ShowMessageBox(e.what(), "Error", MsgButtons::Ok, MsgIcon::Error);
            }
            // Runs after a failure too, as the command may have changed the table before it threw.
            UpdateActions();
        });
    };
    layerCommand("ActionAddLayers", [](LayerCommandShell& s) { AddLayers(s); }, false);
    layerCommand("ActionRemoveLayers", [](LayerCommandShell& s) { RemoveLayers(s); }, false);
    // No layer is given here, so LayerProperties asks for one with the select form.
    layerCommand("ActionLayerProps", [this](LayerCommandShell& s) { LayerProperties(s, *layerProps_, false); }, false);
    layerCommand("ActionShowAll", [](LayerCommandShell& s) { ShowAllLayers(s); }, false);
    layerCommand("ActionHideAll", [](LayerCommandShell& s) { HideAllLayers(s); }, false);
    layerCommand("ActionReadLayerMap", [](LayerCommandShell& s) { ReadLayerMapCommand(s); }, false);
    layerCommand("ActionWriteLayerMap", [](LayerCommandShell& s) { WriteLayerMapCommand(s); }, false);

    // The layer bar's pop-up: Visible, Locked and Layer properties act on the layer under
    // the mouse when it opened.
    auto* popup = new QMenu(this);
    popup->setObjectName("LayerbarPopupMenu");
    auto* visible = new QAction("&Visible", popup);
    visible->setObjectName("PopupVisible");
    visible->setCheckable(true);
    auto* locked = new QAction("L&ocked", popup);
    locked->setObjectName("PopupLocked");
    locked->setCheckable(true);
    auto* props = new QAction(Action("ActionLayerProps")->text(), popup);
    props->setObjectName("PopupLayerProps");
    popup->addAction(visible);
    popup->addAction(locked);
    popup->addAction(props);
    QAction* separator = popup->addSeparator();
    separator->setObjectName("PopupLayerSeparator");
    popup->addAction(Action("ActionAddLayers"));
    popup->addAction(Action("ActionRemoveLayers"));
    popup->setDefaultAction(visible);
    popups_.emplace("LayerbarPopupMenu", popup);
    auto barCommand = [this](QAction* a, auto command) {
        connect(a, &QAction::triggered, this, [this, command] {
            try {
                // popupLayer_ is read when the entry is chosen; it still holds the layer that
                // LayerBarPopup stored before showing the menu.
                MainLayerShell shell(*this, popupLayer_, *layerSelectForm_, *layerPropsForm_);
                command(shell);
            } catch (const std::exception& e) {
                ShowMessageBox(e.what(), "Error", MsgButtons::Ok, MsgIcon::Error);
            }
            UpdateActions();
        });
    };
    barCommand(visible, [](LayerCommandShell& s) { ToggleLayerVisible(s); });
    barCommand(locked, [](LayerCommandShell& s) { ToggleLayerLocked(s); });
    barCommand(props, [this](LayerCommandShell& s) { LayerProperties(s, *layerProps_, true); });
    // Triggering a checkable action flips its own check mark, so both marks are set from the layer
    // each time the menu opens. The shell here serves only for reading: LayerPopupFor leaves
    // pending input alone.
    connect(popup, &QMenu::aboutToShow, this, [this, visible, locked, props, separator] {
        MainLayerShell shell(*this, popupLayer_, *layerSelectForm_, *layerPropsForm_);
        const LayerPopupState state = LayerPopupFor(shell);
        // With no layer under the mouse, just the add and remove entries remain.
        for (QAction* a : {visible, locked, props, separator}) a->setVisible(state.layerItems);
        visible->setChecked(state.visible);
        locked->setChecked(state.locked);
    });
    layerBar_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(layerBar_, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) { LayerBarPopup(p); });

    Handle("ActionPrint", [this] { FilePrint(); });
    Handle("ActionPrintSetup", [this] { FilePrintSetup(); });
}

void TVexMainForm::LayerBarPopup(const QPoint& at) {
    // Positions arrive relative to the bar, while the button panel lies inside its border: with a
    // border of 2, x = 10 becomes 8.
    TLayerPanel& panel = layerBar_->panel();
    // The button under the pointer as the bar sees it.
    panel.ButtonPanel().MouseMove(at.x() - panel.BorderWidth, at.y() - panel.BorderWidth);
    // Stored before the menu is shown, because the aboutToShow handler reads it. QMenu::popup
    // returns at once, so the number has to outlive this call in a member.
    popupLayer_ = panel.GetActiveLayer();
    Popup("LayerbarPopupMenu")->popup(layerBar_->mapToGlobal(at));
}

void TVexMainForm::LayerBarDblClick() {
    // Flips the visibility of the layer under the mouse.
    try {
        popupLayer_ = layerBar_->panel().GetActiveLayer();
        EndPendingInput();
        MainLayerShell shell(*this, popupLayer_, *layerSelectForm_, *layerPropsForm_);
        ToggleLayerVisible(shell);
    } catch (const std::exception& e) {
        ShowMessageBox(e.what(), "Error", MsgButtons::Ok, MsgIcon::Error);
    }
}

// ---------------------------------------------------------------- printing

QPrinter& TVexMainForm::Printer() {
    // Created at first use and then kept, so what the user picks in the page setup or print dialog
    // applies to later prints as well.
    if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

void TVexMainForm::FilePrint() {
    LayoutWindowForm* f = ActiveForm();
    if (!f) return;
    EndPendingInput();
    // The dialog writes the user's choices into the shared printer, so output format and
    // resolution can be read from it once it is accepted.
    QPrintDialog dialog(&Printer(), this);
    if (dialog.exec() != QDialog::Accepted) return;
    // The page is printed as images: a PDF file at a printer's 1200 dpi would hold ten times
    // the pixels that 300 dpi shows.
    if (Printer().outputFormat() == QPrinter::PdfFormat && Printer().resolution() > 300) Printer().setResolution(300);
    // The resolution is settled by now, since it decides how many pixels the page has. A finished
    // print ends silently; the two failures are reported.
    switch (PrintLayoutWindow(f->window(), Printer(), Settings, grid_, &Background)) {
    case PrintResult::Printed: break;
    case PrintResult::NoRoom:
        ShowMessageBox("The page has no room for the layout: nothing was printed.", "Error", MsgButtons::Ok,
                       MsgIcon::Error);
        break;
    case PrintResult::PrinterFailed:
        ShowMessageBox("The printer could not start the document: nothing was printed.", "Error", MsgButtons::Ok,
                       MsgIcon::Error);
        break;
    }
}

void TVexMainForm::FilePrintSetup() {
    EndPendingInput();
    QPageSetupDialog dialog(&Printer(), this);
    // The result needs no test: on OK the dialog has already stored the page setup in the printer,
    // and on Cancel there is nothing to do.
    dialog.exec();
}

// ---------------------------------------------------------------- clipboard

void TVexMainForm::OfferClipboardPicture() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return;
    auto* offer = new ClipboardPictureData(clipboardLayout_, Settings);
    // The clipboard takes ownership of the offer, so nothing here deletes it; clipboardOffer_ just
    // remembers which object is ours.
    clipboard->setMimeData(offer);
    clipboardOffer_ = offer;
}

QMimeData* TVexMainForm::ClipboardOffer() const {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard || !clipboardOffer_) return nullptr;
    // Another program's copy takes the clipboard, and Qt deletes the offer with it.
    const bool held = clipboard->ownsClipboard() || clipboard->mimeData() == clipboardOffer_.data();
    return held ? clipboardOffer_.data() : nullptr;
}

void TVexMainForm::HandOverClipboard() {
    // Asked only while the clipboard still holds our offer, so that another program's copy is not
    // replaced.
    if (!ClipboardOffer()) return;
    // Any answer but Yes leaves the offer where it is, and nothing is rendered.
    if (ShowMessageBox("Leave data on clipboard for other applications?", "Vexlay", MsgButtons::YesNo,
                       MsgIcon::Question) != MsgAnswer::Yes)
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        ShowMessageBox("Could not open clipboard!", "Vexlay", MsgButtons::Ok, MsgIcon::Error);
        return;
    }
    // Drawn now: the offer could not answer once the program has gone.
    clipboard->setMimeData(RenderedClipboardPicture(clipboardLayout_, Settings));
    // The rendered picture is not tracked as an offer, so a second call finds none and does not
    // ask again.
    clipboardOffer_ = nullptr;
}
