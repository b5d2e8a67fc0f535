// The file commands of the main window and its file dialogs.
#include "Fileactions.h"

#include "profile/IniFile.h"
#include "view/Layoutwindowform.h"
#include "view/Librarypanelwidget.h"
#include "Mainform.h"
#include "ui/MessageBox.h"
#include "common/NumberText.h"
#include "qt/QtSettingsDialogs.h"
#include "Saveasname.h"
#include "view/Savemetafile.h"
#include "core/Unitfileformats.h"
#include "core/Unitnumbertext.h"
#include "profile/UserRegistry.h"
#include "ui/WaitCursor.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace {
// Builds the QString from pointer and length, so a string_view that has no closing zero converts
// correctly. The bytes are read as UTF-8.
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// Dock site 1 top, 2 left, 3 right, 4 bottom.
Qt::DockWidgetArea SiteArea(int site) {
    // The order of this table is the site numbering itself: site 1 is entry 0. Callers that loop
    // from 0 pass s + 1, and a site outside 1 to DockSiteCount would index past the table.
    static const Qt::DockWidgetArea areas[DockSiteCount] = {Qt::TopDockWidgetArea, Qt::LeftDockWidgetArea,
                                                            Qt::RightDockWidgetArea, Qt::BottomDockWidgetArea};
    return areas[site - 1];
}

// Tells beforehand whether a file can be opened for reading. The error_code form of
// is_regular_file reports a bad path as false instead of throwing, and a directory fails that test
// before the stream is tried.
bool Readable(const std::string& name) {
    std::error_code ec;
    return std::filesystem::is_regular_file(name, ec) && std::ifstream(name, std::ios::binary).good();
}

// The layer to export: the layout's layers in a list, none chosen at first.
int ChooseExportLayer(QWidget* parent, const Layout& layout) {
    QDialog dialog(parent);
    dialog.setWindowTitle("Select layer...");
    auto* combo = new QComboBox(&dialog);
    // Runs parallel to the rows of the combo box, because layer numbers may have gaps. With only
    // layers 0, 3 and 7 present, row 1 stands for numbers[1] = 3.
    std::vector<int> numbers;
    for (int n = 0; n < LayerCount; ++n)
        if (const LayerDescription* l = layout.Layer(n)) {
            combo->addItem(Q(l->name.empty() ? "Layer " + std::to_string(n) : l->name));
            numbers.push_back(n);
        }
    // Without this the box would preselect its first item, and a plain OK would export a layer
    // nobody chose.
    combo->setCurrentIndex(-1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* box = new QVBoxLayout(&dialog);
    box->addWidget(new QLabel("Layer:", &dialog));
    box->addWidget(combo);
    box->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted) return -1;
    const int index = combo->currentIndex();
    // OK with no row chosen gives -1, the same as Cancel, so the caller has a single test for
    // "nothing to export".
    return index >= 0 ? numbers[std::size_t(index)] : -1;
}
}  // namespace

// Turns a "text|patterns|text|patterns" filter into the list Qt expects, with the patterns in
// parentheses and separated by spaces. "Drawings|*.a;*.b" becomes "Drawings (*.a *.b)". Callers
// take the position in this list plus one as the file type number.
QStringList QtNameFilters(std::string_view filter) {
    QStringList parts = Q(filter).split('|');
    QStringList out;
    // Steps through whole pairs only; a last text without its patterns is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString text = parts[i].trimmed();
        if (text.isEmpty()) continue;
        const QString patterns = QString(parts[i + 1]).replace(';', ' ').simplified();
        // A text that already holds a parenthesis is passed on as it stands, since Qt reads the
        // patterns from there; adding them again would show them twice.
        out << (text.contains('(') ? text : text + " (" + patterns + ")");
    }
    return out;
}

// Format numbers start at 1, so format 2 gives names[1], "EMK". The range is tested before the
// table is indexed, and 0, which a filter lookup yields when it finds nothing, gives "unknown".
std::string ExportFormatName(int format) {
    static const char* const names[] = {"CIF", "EMK", "Mann", "PostScript", "Gerber RS-274X", "drill"};
    return format >= 1 && format <= 6 ? names[format - 1] : "unknown";
}

// ---------------------------------------------------------------- Qt dialogs

QtLayoutDialogs::QtLayoutDialogs() : previous_(InstalledLayoutDialogService()) { InstallLayoutDialogService(this); }
// Puts back the service that was installed at construction. Nested instances must therefore end in
// the reverse order of their creation, or an earlier service would be reinstated too soon.
QtLayoutDialogs::~QtLayoutDialogs() { InstallLayoutDialogService(previous_); }

std::optional<int> QtLayoutDialogs::SelectMainSymbol(const std::vector<std::string>& names) {
    return QtSelectMainSymbol(names);
}

// Runs the save dialog on the request and writes the chosen name and type back into it. On cancel
// it returns false and leaves the request untouched.
bool QtLayoutDialogs::SelectOutputFile(SaveAsRequest& request) {
    QFileDialog dialog(QApplication::activeWindow(), "Save as...");
    dialog.setOption(QFileDialog::DontUseNativeDialog);   // its type change must reach the name box
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    const QStringList filters = QtNameFilters(request.filter);
    dialog.setNameFilters(filters);
    // The type currently in force, counted from 1. The handler below compares against it and
    // updates it, so it has to outlive the dialog's run; the handler captures it by reference.
    int type = SaveAsTypeOfName(request.fileName, request.filterIndex);
    if (type >= 1 && type <= filters.size()) dialog.selectNameFilter(filters[type - 1]);
    dialog.setDefaultSuffix("cif");
    if (!request.fileName.empty()) dialog.selectFile(Q(request.fileName));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
        const int picked = int(filters.indexOf(filter)) + 1;
        // Picking the type already in force must not touch the name the user may have typed, and a
        // filter that is not in the list gives 0 and is ignored.
        if (picked == type || picked < 1) return;
        // Finds the name box inside Qt's own dialog by its object name. If there is no such child,
        // the name stays as typed and only the type and the suffix change.
        if (auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit"))
            edit->setText(Q(SwapSaveAsExtension(edit->text().toStdString(), picked)));
        type = picked;
        dialog.setDefaultSuffix(picked == 2 ? "gds" : picked == 3 ? "dxf" : "cif");
    });
    // Centred on the screen, size unchanged.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->availableGeometry();
        dialog.adjustSize();
        dialog.move(s.x() + (s.width() - dialog.width()) / 2, s.y() + (s.height() - dialog.height()) / 2);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    request.fileName = dialog.selectedFiles().front().toStdString();
    request.filterIndex = int(filters.indexOf(dialog.selectedNameFilter())) + 1;
    // When the dialog reports a filter that is not in the list, the lookup gives 0, and the type
    // last in force is used instead.
    if (request.filterIndex < 1) request.filterIndex = type;
    return true;
}

// ---------------------------------------------------------------- TVexMainForm: files

LayoutWindowForm* TVexMainForm::FileNew() {
    EndPendingInput();
    auto form = std::make_unique<LayoutWindowForm>();
    // The plain pointer is kept because release() below empties the unique_ptr. From then on the
    // MDI child window owns the form and, with WA_DeleteOnClose, deletes it when closed, so the
    // returned pointer is good only until then.
    LayoutWindowForm* f = form.get();
    f->SetActive(false);   // activation below fills the layer bar and the template
    QMdiSubWindow* sub = mdi_->addSubWindow(form.release());
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->resize(749, 527);
    sub->show();
    mdi_->setActiveSubWindow(sub);
    FillLayerPanel(f->window().layout());
    return f;
}

// Opens a file in a new child window, or returns null when it cannot be read or loaded. The name
// enters the recent list before either test, so a failed open is listed too.
LayoutWindowForm* TVexMainForm::OpenFile(const std::string& fileName, bool addToRecentList) {
    EndPendingInput();
    if (addToRecentList) AddToMruList(fileName);
    // The readers end quietly on a file they cannot open; say so here.
    if (!Readable(fileName)) {
        ShowMessageBox(CFormat("Cannot open the file %s.", fileName), "Error", MsgButtons::Ok, MsgIcon::Error);
        return nullptr;
    }
    auto form = std::make_unique<LayoutWindowForm>(fileName);
    // The form still belongs to the unique_ptr here, so returning destroys it and no empty window
    // appears.
    if (!form->Loaded()) return nullptr;   // the reader has said why
    LayoutWindowForm* f = form.get();
    f->SetActive(false);
    QMdiSubWindow* sub = mdi_->addSubWindow(form.release());
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->resize(749, 527);
    sub->show();
    mdi_->setActiveSubWindow(sub);
    return f;
}

LayoutWindowForm* TVexMainForm::OpenChosenFile(const std::string& fileName) {
    // Both sides are compared as absolute paths, so a relative name matches the full path of the
    // same file.
    const QString wanted = QFileInfo(Q(fileName)).absoluteFilePath();
    for (QMdiSubWindow* w : mdi_->subWindowList()) {
        auto* form = dynamic_cast<LayoutWindowForm*>(w->widget());
        if (!form) continue;
        const std::string& open = form->window().layout().fileName;
        // Case counts: two names that differ in case are two files here.
        if (!open.empty() && QFileInfo(Q(open)).absoluteFilePath() == wanted) {
            ShowMessageBox("File is already open", "Error", MsgButtons::Ok, MsgIcon::Error);
            return nullptr;
        }
    }
    return OpenFile(fileName);
}

void TVexMainForm::FileOpen() {
    EndPendingInput();
    const std::string name = RunOpenDialog("Open", DocumentFilter);
    if (!name.empty()) OpenChosenFile(name);
}

// Returns the chosen file, or an empty string on cancel. openType_ counts from 1 and is shared
// with the library command, so a type picked in one dialog is preselected in the other as long as
// its filter list is long enough.
std::string TVexMainForm::RunOpenDialog(const QString& title, std::string_view filter) {
    // One open dialog serves documents and libraries: the type chosen last is chosen again.
    QFileDialog dialog(this, title);
    dialog.setFileMode(QFileDialog::ExistingFile);
    const QStringList filters = QtNameFilters(filter);
    dialog.setNameFilters(filters);
    if (openType_ >= 1 && openType_ <= filters.size()) dialog.selectNameFilter(filters[openType_ - 1]);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    const int chosen = int(filters.indexOf(dialog.selectedNameFilter())) + 1;
    // A lookup that finds nothing gives 0 and must not replace the remembered type.
    if (chosen >= 1) openType_ = chosen;
    return dialog.selectedFiles().front().toStdString();
}

void TVexMainForm::LibOpen() {
    EndPendingInput();
    // The library filter has three single types; a document type beyond them starts at CIF.
    if (openType_ > 3) openType_ = 1;
    const std::string name = RunOpenDialog("Open library", LibraryFilter);
    if (!name.empty()) OpenLibrary(name);
}

// The result speaks of this file alone, while the panel is shown whenever any library is present,
// so a failed open can still bring up the panel with the earlier ones. Index 3 is bar 4 in the
// placement code, which counts bars from 1.
bool TVexMainForm::OpenLibrary(const std::string& fileName) {
    TLibraries& libraries = libraries_->libraries();
    const bool opened = libraries.Open(fileName);
    // A file that could not be read leaves no empty panel behind.
    if (libraries.Count() > 0) bars_[3]->show();
    return opened;
}

void TVexMainForm::AddToMruList(const std::string& fileName) {
    // When Add reports false, neither the menu is refreshed nor the settings file written.
    if (!recent_.Add(fileName)) return;
    MruAboutToShow();
    // Write errors of the settings file are not the user's concern here.
    settingsFile_.WriteNow([this](IniFile& ini) { recent_.Store(ini); });
}

void TVexMainForm::OpenRecentFile(int index) {
    // The range is tested first, so InUse is asked only about an entry that exists.
    if (index < 0 || index >= TRecentFiles::Count || !recent_.InUse(index)) return;
    // Straight to a window: no already-open check, the list stays as it is.
    OpenFile(recent_.Item(index), false);
}

// Brings the recent file items in line with the list. Item i stands for entry i throughout;
// entries that are not offered are hidden rather than moved up, so the indexes stay valid.
void TVexMainForm::MruAboutToShow() {
    std::vector<std::string> open;
    for (QMdiSubWindow* w : mdi_->subWindowList())
        if (auto* form = dynamic_cast<LayoutWindowForm*>(w->widget())) open.push_back(form->window().layout().fileName);
    // The names of the open windows go in, and the indexes of the entries to show come back; the
    // loop hides the others.
    const std::vector<int> offered = recent_.Offered(open);
    for (int i = 0; i < TRecentFiles::Count; ++i) {
        QAction* item = mruItems_[i];
        item->setText(Q(recent_.Item(i)));
        item->setEnabled(recent_.InUse(i));
        item->setVisible(std::find(offered.begin(), offered.end(), i) != offered.end());
    }
}

void TVexMainForm::FileSave() {
    LayoutWindowForm* f = ActiveForm();
    if (!f) return;
    EndPendingInput();
    Layout& layout = f->window().layout();
    {
        // The inner block ends the wait cursor as soon as the save is done, before the captions
        // are set.
        WaitCursor wait;
        layout.SaveFile({}, FormatUnknown);
    }
    // A layout never saved keeps its caption when the dialog was cancelled.
    if (!layout.fileName.empty()) f->setWindowTitle(Q(layout.fileName));
    // The form sits inside an MDI child window that has a caption of its own, so both titles are
    // set.
    if (QWidget* sub = f->parentWidget(); sub && !layout.fileName.empty()) sub->setWindowTitle(Q(layout.fileName));
}

void TVexMainForm::FileSaveAs() {
    LayoutWindowForm* f = ActiveForm();
    if (!f) return;
    EndPendingInput();
    Layout& layout = f->window().layout();
    // The dialog starts from the layout's present name and the type used last, and its answer
    // comes back in the same request. The settings change only after it was confirmed with a name.
    SaveAsRequest request{layout.fileName, Settings.SaveAsFilter, Settings.SaveAsFilterIndex};
    if (!ShowSaveAsDialog(request) || request.fileName.empty()) return;
    Settings.SaveAsName = request.fileName;
    Settings.SaveAsFilterIndex = request.filterIndex;
    {
        WaitCursor wait;
        layout.SaveFile(Settings.SaveAsName, Settings.SaveAsFilterIndex);
    }
    if (!layout.fileName.empty()) {
        f->setWindowTitle(Q(layout.fileName));
        if (QWidget* sub = f->parentWidget()) sub->setWindowTitle(Q(layout.fileName));
    }
    // Into the list whether or not the save succeeded.
    AddToMruList(Settings.SaveAsName);
}

void TVexMainForm::FileExport() {
    LayoutWindowForm* f = ActiveForm();
    if (!f) return;
    EndPendingInput();
    Layout& layout = f->window().layout();
    const int layer = ChooseExportLayer(this, layout);
    if (layer < 0) return;   // confirming without a layer exports nothing
    QFileDialog dialog(this, "Export layer");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    const QStringList filters = QtNameFilters(ExportFilter);
    dialog.setNameFilters(filters);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    // The position in the filter list is the format number, so ExportFilter must keep the order of
    // ExportFormatName: the third filter has index 2 and gives format 3, "Mann".
    const int format = int(filters.indexOf(dialog.selectedNameFilter())) + 1;
    // This can be tested only now, because the format is picked in the file dialog itself.
    if (!FindLayoutExporter(format)) {
        ShowMessageBox(CFormat("The %s writer is not built yet: the layer was not exported.", ExportFormatName(format)),
                       "Export layer", MsgButtons::Ok, MsgIcon::Information);
        return;
    }
    WaitCursor wait;
    layout.ExportFile(layer, dialog.selectedFiles().front().toStdString(), format);
}

void TVexMainForm::CreateMetaFile() {
    LayoutWindowForm* f = ActiveForm();
    if (!f) return;
    EndPendingInput();
    QFileDialog dialog(this, "Save metafile picture");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(QtNameFilters(MetafileFilter));
    dialog.setDefaultSuffix("emf");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    SaveMetaFile(f->window(), dialog.selectedFiles().front().toStdString()).Save();
}

// ---------------------------------------------------------------- TVexMainForm: view commands

void TVexMainForm::EditUndo() {
    LayoutWindowForm* f = ActiveForm();
    if (!f) return;
    EndPendingInput();
    Layout& layout = f->window().layout();
    if (!layout.CurrentSymbol() || !layout.CanUndo()) return;
    // The symbols by identity and name: when an undo gives or takes back a symbol (a paste,
    // a new symbol), the whole tree is built again, else only the selected node's calls.
    auto symbols = [&layout] {
        // Names are copied, so the earlier snapshot keeps its text through the undo. Its pointers
        // may refer to symbols that no longer exist afterwards; they are only compared, never
        // followed.
        std::vector<std::pair<const SymbolDescription*, std::string>> out;
        out.reserve(layout.Symbols().size());
        for (const auto& s : layout.Symbols()) out.emplace_back(s.get(), s->GetName());
        return out;
    };
    // The snapshot must be taken before Undo, and is left empty when no tree is shown, as nothing
    // would use it.
    const auto before = f->ShowsTree() ? symbols() : decltype(symbols()){};
    layout.Undo();
    if (f->ShowsTree()) {
        // The comparison goes entry by entry, so a changed name or order also leads to a full
        // rebuild, not only a symbol gained or lost.
        if (symbols() == before) f->RefreshSelectedTreeNode();
        else f->ShowTree(true);
    }
    f->InvalidateView();
}

void TVexMainForm::ViewLevels() {
    EndPendingInput();
    bool ok = false;
    const QString text = QInputDialog::getText(this, "Number of levels...", "Number of hierarchy levels shown on the screen:",
                                               QLineEdit::Normal, QString::number(Settings.Levels), &ok);
    if (!ok) return;
    bool converts = false;
    // Read as 64 bits and limited before the cast to int: 45 and 5000000000 both give 30. A
    // negative number is dropped without a message and the old setting stays.
    const long long value = text.trimmed().toLongLong(&converts);
    if (!converts) {
        ShowMessageBox(CFormat("'%s' is not a valid integer value", text.toStdString()), "Error", MsgButtons::Ok,
                       MsgIcon::Error);
    } else if (value >= 0) {
        Settings.Levels = int(std::min<long long>(value, 30));
    }
    RedrawActiveView();
}

void TVexMainForm::GridSetup() {
    EndPendingInput();
    bool ok = false;
    const QString text = QInputDialog::getText(this, "Grid spacing", "Input a new grid spacing in micrometers:",
                                               QLineEdit::Normal, Q(MicronText(grid_.Spacing)), &ok);
    if (!ok) return;
    // The spacing is held in nanometers, so "0.5" micrometers becomes 500 and the lower limit of 1
    // is the 0.001 named in the message.
    std::int64_t nm = 0;
    if (!MicronTextToUnits(text.toStdString(), nm)) {
        ShowConversionError(text.toStdString());
    } else if (nm < 1 || nm > GridSpacingMax) {
        // The grid's step search needs a positive spacing it can reach.
        ShowMessageBox(CFormat("The grid spacing must lie between 0.001 and %s micrometers.", MicronText(GridSpacingMax)),
                       "Error", MsgButtons::Ok, MsgIcon::Error);
    } else {
        // The cast comes after the range test, which has already refused values above
        // GridSpacingMax.
        grid_.Spacing = std::int32_t(nm);
    }
    ShowGridStatus(grid_.StatusText());
    RedrawActiveView();
}

// ---------------------------------------------------------------- TVexMainForm: placement

WindowPlacement TVexMainForm::CurrentPlacement() const {
    WindowPlacement p;
    p.stored = true;
    // A maximized or minimized window reports its normal geometry, so that the stored place is the
    // one to return to and not the screen-filling or hidden one.
    const QRect g = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    p.left = g.x(), p.top = g.y(), p.width = g.width(), p.height = g.height();
    p.full = isMaximized();
    for (int s = 0; s < DockSiteCount; ++s) {
        const Qt::DockWidgetArea area = SiteArea(s + 1);
        std::vector<std::pair<int, int>> inArea;   // position along the site, bar
        for (int bar = 1; bar <= BarCount; ++bar) {
            QDockWidget* dock = bars_[bar - 1];
            // Floating bars enter no band. ApplyPlacement recognizes them by that and places them
            // by their stored rectangle.
            if (dock->isFloating() || dockWidgetArea(dock) != area) continue;
            const bool columns = area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea;
            // Builds one sort key from two coordinates, the one across the site first. On the left
            // or right a dock at x 200, y 30 gets 2000030 and sorts after one at x 0, y 500 with
            // 500; at top and bottom y leads instead.
            inArea.emplace_back(columns ? dock->x() * 10000 + dock->y() : dock->y() * 10000 + dock->x(), bar);
        }
        std::sort(inArea.begin(), inArea.end());
        for (const auto& [pos, bar] : inArea) p.bands[std::size_t(s)].push_back(bar);
    }
    for (int bar = 0; bar < BarCount; ++bar) {
        const QRect r = bars_[bar]->geometry();
        // Right and bottom are computed as left plus width and top plus height, because
        // QRect::right() is one less. ApplyPlacement subtracts them again and gets the exact size
        // back.
        p.rects[std::size_t(bar)] = {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    }
    return p;
}

void TVexMainForm::ApplyPlacement(const WindowPlacement& stored) {
    std::vector<ScreenRect> screens;
    for (QScreen* s : QGuiApplication::screens()) {
        const QRect r = s->availableGeometry();
        screens.push_back({r.x(), r.y(), r.width(), r.height()});
    }
    // Works on a copy, since the design places may have to be filled in.
    WindowPlacement p = stored;
    if (!p.stored) {
        // First start: design places.
        p.left = 30, p.top = 30, p.width = 1024, p.height = 740, p.full = false;
        // One list per site in the order top, left, right, bottom: bar 1 on top, bar 2 at the
        // left, bar 4 and then bar 3 at the right. Every bar is docked, so no rectangle is needed.
        p.bands = {std::vector<int>{1}, std::vector<int>{2}, std::vector<int>{4, 3}, std::vector<int>{}};
    }
    const ScreenRect win = BringOnScreen({p.left, p.top, p.width, p.height}, screens);
    setGeometry(win.x, win.y, win.width, win.height);
    // All bars leave the layout first, so the bands are built up in stored order and not around
    // what is already docked. Removing also hides a dock, which is why each one is shown again
    // below.
    for (QDockWidget* dock : bars_) removeDockWidget(dock);
    std::array<bool, BarCount> docked{};
    for (int s = 0; s < DockSiteCount; ++s) {
        const Qt::DockWidgetArea area = SiteArea(s + 1);
        QDockWidget* previous = nullptr;
        for (int bar : p.bands[std::size_t(s)]) {
            QDockWidget* dock = bars_[bar - 1];
            // The library panel never docks along the top or bottom edge: it floats instead.
            if (!dock->isAreaAllowed(area)) continue;
            // The first bar opens the site and each later one is split off the bar before it: side
            // by side at the left and right, one below the other at top and bottom. This matches
            // the sort order in CurrentPlacement. For {4, 3} at the right, bar 3 lands to the
            // right of bar 4.
            if (!previous) addDockWidget(area, dock);
            else splitDockWidget(previous, dock, s == 1 || s == 2 ? Qt::Horizontal : Qt::Vertical);
            dock->setFloating(false);
            dock->show();
            // Set only for a bar that really was docked. One skipped because its site is not
            // allowed stays false and is floated by the next loop.
            docked[std::size_t(bar - 1)] = true;
            previous = dock;
        }
    }
    for (int bar = 1; bar <= BarCount; ++bar) {
        if (docked[std::size_t(bar - 1)]) continue;
        QDockWidget* dock = bars_[bar - 1];
        const BarRect& r = p.rects[std::size_t(bar - 1)];
        // The dock was taken out of the layout above, so it is given an area again before it is
        // made to float.
        addDockWidget(Qt::RightDockWidgetArea, dock);
        dock->setFloating(true);
        // Keeps a floating bar at least 60 by 38, so that an empty stored rectangle still gives a
        // window that can be seen and grabbed.
        const ScreenRect place = BringOnScreen(
            {r.left, r.top, std::max(r.right - r.left, 60), std::max(r.bottom - r.top, 38)}, screens);
        dock->setGeometry(place.x, place.y, place.width, place.height);
        dock->show();
    }
    // Comes last, so the geometry set above remains the normal size to which the window returns
    // when it is no longer maximized.
    if (p.full) setWindowState(windowState() | Qt::WindowMaximized);
}

// Without a registry path, or when the file does not load, a default-constructed placement is
// applied.
void TVexMainForm::RestorePlacement() {
    WindowPlacement p;
    if (!options_.registryPath.empty()) {
        UserRegistry registry(options_.registryPath);
        if (registry.Load()) p = ReadPlacement(registry);
    }
    ApplyPlacement(p);
}

void TVexMainForm::StorePlacement() {
    if (options_.registryPath.empty()) return;
    UserRegistry registry(options_.registryPath);
    if (!registry.Load()) return;   // a registry file that cannot be read is not overwritten
    // The last argument is true only for a window in its normal state, neither maximized nor
    // minimized.
    WritePlacement(registry, CurrentPlacement(), !isMaximized() && !isMinimized());
    registry.Save();
}
