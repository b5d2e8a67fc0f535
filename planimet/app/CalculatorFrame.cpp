/*
 * Implements the main window: menus, tool bars, status fields and an MDI area of layout windows
 * around one shared settings object. Menu and tool bar actions end in ExecuteCommand with a
 * command number, which changes the settings, acts on the frame or forwards to the active layout.
 * CurrentLayers supplies the active layout's layer table, or the frame's own when no layout is
 * active, and the layer bar shows that table. UpdateCommands copies the state back into the
 * actions and has to run after a change they display. Settings are read first at construction and
 * saved on closing, before the child windows go.
 */
#include "CalculatorFrame.h"

#include "BarPictures.h"
#include "CalcDialogs.h"
#include "CalculatorHelp.h"
#include "GridSpacing.h"
#include "LayerBar.h"
#include "LayerPropertiesDialog.h"
#include "LayoutChild.h"
#include "LayoutPrinting.h"
#include "LayoutWindow.h"
#include "MouseInfoWindow.h"
#include "WindowArrangement.h"
#include "qt/HelpViewer.h"
#include "store/ElementRecord.h"
#include "store/VEXLayout.h"
#include "ui/MessageBox.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>

// The order matters: the settings decide the bars' places and the frame's rectangle, BuildBars
// takes its actions from commands_, which BuildMenus fills, and UpdateCommands looks at both.
CalculatorFrame::CalculatorFrame(std::string settingsPath, QWidget* parent)
    : QMainWindow(parent), settingsPath_(std::move(settingsPath)) {
    LoadCalculatorSettingsFile(settingsPath_, settings_, ownLayers_);
    setWindowTitle("Planimetix");
    setAcceptDrops(true);
    client_ = new QMdiArea(this);
    client_->setObjectName("32000");
    setCentralWidget(client_);
    statusBar()->setObjectName("32040");
    for (int k = 0; k < 3; ++k) {
        statusFields_[k] = new QLabel(this);
        statusFields_[k]->setObjectName(QString("StatusText%1").arg(k));
        // Field 0 takes the spare width and is covered while a temporary message shows; permanent
        // widgets stay visible beside it.
        if (k == 0) statusBar()->addWidget(statusFields_[k], 1);
        else statusBar()->addPermanentWidget(statusFields_[k]);
    }
    mouseInfo_ = new MouseInfoWindow(this);
    BuildMenus();
    BuildBars();
    PlaceFrame();
    connect(client_, &QMdiArea::subWindowActivated, this, [this] {
        RebuildLayerBar();
        UpdateCommands();
    });
    UpdateCommands();
    // Installed on the application, so the filter sees keys before the focused child does,
    // including those sent to open menus.
    qApp->installEventFilter(this);
}

// The client's children go after the bars: nothing may reach the frame while they do.
CalculatorFrame::~CalculatorFrame() {
    // The override cursor belongs to the application and would outlive the frame if help mode were
    // still on.
    SetContextHelp(false);
    qApp->removeEventFilter(this);
    layerBar_->Detach();
    client_->disconnect(this);
    // Windows that lose the focus as they go must not reach a frame half torn down.
    for (QMdiSubWindow* sub : client_->subWindowList())
        if (LayoutWindow* w = LayoutOf(sub->widget())) w->SetFrameLink(nullptr);
}

// Registers a command under its number in three places, each with a reader: the object name for
// DecorateBarButtons, the data for F1 help in eventFilter, and commands_ for UpdateCommands.
// Without a menu the action is attached to the frame itself. layoutCommand marks commands that are
// disabled while no layout is active.
QAction* CalculatorFrame::Add(QMenu* menu, int id, const char* text, const char* hint, bool layoutCommand) {
    QAction* a = menu ? menu->addAction(QString::fromUtf8(text)) : new QAction(QString::fromUtf8(text), this);
    if (!menu) addAction(a);
    a->setObjectName(QString::number(id));
    a->setStatusTip(QString::fromUtf8(hint));
    a->setData(id);
    commands_[id] = a;
    layoutCommands_[id] = layoutCommand;
    connect(a, &QAction::triggered, this, [this, id] { ExecuteCommand(id); });
    return a;
}

void CalculatorFrame::BuildMenus() {
    QMenu* file = fileMenu_ = menuBar()->addMenu("&File");
    Add(file, 24332, "&Open...\tCtrl+O", "Opens a layout file");
    Add(file, 24339, "&Close", "Closes the active window");
    file->addSeparator();
    // setShortcut makes Ctrl+P a real shortcut. Keys written after a tab in the other texts are
    // only displayed by the menu and trigger nothing by themselves.
    Add(file, 24337, "&Print...", "Prints the active document", true)->setShortcut(QKeySequence("Ctrl+P"));
    Add(file, 24338, "P&rint setup...", "Sets print characteristics", true);
    file->addSeparator();
    // Recent files are inserted in front of this separator. While there are none, it stands
    // directly next to the one before it, and QMenu shows neighbouring separators as one.
    recentSeparator_ = file->addSeparator();
    Add(file, 24310, "E&xit\tAlt+F4", "Quits Planimetix and prompts to save the documents");

    QMenu* calc = menuBar()->addMenu("&Calculate");
    Add(calc, 23089, "&Calculate...", "Calculate the area of a layer inside the bounding rectangle", true);
    Add(calc, 23088, "&Select bounds...", "Select a bounding rectangle for the area calculations", true);
    calc->addSeparator();
    QMenu* special = calc->addMenu("&Special");
    Add(special, 23035, "&Center at (0,0)", "Center the entire layout around the origin (0,0)", true);
    Add(special, 23036, "&Flatten", "Flatten the layout: ungroup all groups and uncombine all symbols", true);

    QMenu* set = menuBar()->addMenu("&Settings");
    Add(set, 23023, "Grid setup...", "Changes the grid size");
    Add(set, 23024, "Grid +", "Increases the grid size");
    Add(set, 23025, "Grid -", "Decreases the grid size");
    set->addSeparator();
    Add(set, 23032, "Preferences...", "Select preferences");

    QMenu* view = menuBar()->addMenu("&View");
    Add(view, 23050, "&Zoom in...", "Zoom in to specific rectangle", true);
    Add(view, 23051, "Zoom &out", "Return to previous zoom level", true);
    Add(view, 23052, "Zoom &all", "Zoom out to view entire mask", true);
    view->addSeparator();
    Add(view, 23053, "Show &grid\tCtrl+G", "Shows or hides the grid");
    Add(view, 23054, "Show &rulers", "Shows or hides the rulers");
    Add(view, 23055, "&Fill\tCtrl+F", "Enables/disables fill");
    view->addSeparator();
    QMenu* symbols = view->addMenu("&Symbols");
    Add(symbols, 23060, "Show &interiors", "Shows the interior of symbols and groups");
    Add(symbols, 23061, "Show &borders", "Draws a border around symbols and groups");
    Add(symbols, 23062, "&Number of levels...", "Changes the number of nesting levels drawn on the screen");
    view->addSeparator();
    QMenu* background = view->addMenu("&Background");
    Add(background, 23070, "&White", "Background white");
    Add(background, 23071, "&Black", "Background black");
    view->addSeparator();
    Add(view, 23080, "Show &toolbar", "Shows or hides the Toolbar");
    Add(view, 23081, "Show &mode selector", "Shows or hides the Buttonbar");
    Add(view, 23082, "Show &layerbar", "Shows or hides the Layerbar");
    Add(view, 23083, "Show &coordinates", "Shows or hides the coordinates at the mouse pointer");
    view->addSeparator();
    // The keys are the layout window's own: they act only while one has the focus.
    Add(view, 23085, "Redraw &window\tEsc", "Redraw the contents of the active window", true);

    QMenu* window = menuBar()->addMenu("&Window");
    Add(window, 24361, "&Cascade", "Cascades open windows");
    Add(window, 24362, "&Tile", "Tiles open windows");
    Add(window, 24364, "Arrange &icons", "Arranges iconic windows along bottom");
    Add(window, 24365, "C&lose all", "Closes all open windows");
    QMenu* help = menuBar()->addMenu("&Help");
    Add(help, 2009, "&About...", "About Planimetix");

    // These show a state, which UpdateCommands sets from the settings or from a bar's visibility.
    // A number listed here must have been added above, since operator[] would otherwise yield a
    // null action.
    for (int id : {23053, 23054, 23055, 23060, 23061, 23070, 23071, 23080, 23081, 23082, 23083})
        commands_[id]->setCheckable(true);
    // Commands with no menu item; they can still be found through Command and triggered.
    Add(nullptr, 24331, "New", "");
    Add(nullptr, 23022, "Single layer", "");
    Add(nullptr, 23020, "Snap to grid", "");
    // Refreshing just before a menu opens catches state that changed without a call to
    // UpdateCommands.
    for (QMenu* m : {file, calc, special, set, view, symbols, background, window, help})
        connect(m, &QMenu::aboutToShow, this, [this] { UpdateCommands(); });
    // Needs fileMenu_ and recentSeparator_, both set above.
    RebuildRecentMenu();
}

void CalculatorFrame::BuildBars() {
    toolBar_ = new QToolBar("Toolbar", this);
    toolBar_->setObjectName("ButtonBar");
    // 0 stands for a separator. The bar gets the very actions of the menus, so enabling and
    // checking apply to both.
    for (int id : {24332, 0, 24337, 0, 23089, 23088, 0, 23023, 23024, 23025}) {
        if (id) toolBar_->addAction(commands_[id]);
        else toolBar_->addSeparator();
    }
    modeBar_ = new QToolBar("Mode", this);
    modeBar_->setObjectName("ModeBar");
    // The group is exclusive, so checking one mode unchecks the other. These two actions are not
    // in commands_ and go straight to SelectMode, so they stay enabled without a layout.
    auto* modes = new QActionGroup(this);
    for (auto [id, text] : {std::pair{23102, "View mode"}, std::pair{23109, "Measure distances"}}) {
        QAction* a = modeBar_->addAction(text);
        a->setObjectName(QString::number(id));
        a->setStatusTip(text);
        a->setCheckable(true);
        a->setChecked(id == mode_);
        modes->addAction(a);
        modeActions_[id] = a;
        connect(a, &QAction::triggered, this, [this, id] { SelectMode(id); });
    }
    LayerBar::Hooks hooks;
    // Asks for the table on every call instead of storing a reference, because the active layout
    // can change or close.
    hooks.layers = [this]() -> TLayers& { return CurrentLayers(); };
    hooks.toggled = [this](int layer, bool visible) {
        if (settings_.selectedLayer == layer) settings_.selectedLayer = 0;
        SetLayerVisible(layer, visible);
    };
    // The layer is made visible first, so its properties are edited on a layer that can be seen.
    hooks.edit = [this](int layer) {
        SetLayerVisible(layer, true);
        EditLayerProperties(layer);
    };
    hooks.command = [this](int id) { ExecuteCommand(id); };
    hooks.status = [this](const QString& text) { statusBar()->showMessage(text); };
    layerBar_ = new LayerBar(this, std::move(hooks));
    // Side codes as stored in the settings: 1 top, 2 bottom, 3 left, 4 right. PlacementOf writes
    // the same codes, plus 0 for a floating bar, so both switches must change together.
    const auto area = [](int side) {
        switch (side) {
        case 2: return Qt::BottomToolBarArea;
        case 3: return Qt::LeftToolBarArea;
        case 4: return Qt::RightToolBarArea;
        default: return Qt::TopToolBarArea;
        }
    };
    // A bar saved floating comes back docked, and is stored so.
    if (settings_.toolBar.side == 0) settings_.toolBar.side = 1;
    if (settings_.layerBar.side == 0) settings_.layerBar.side = 1;
    if (settings_.modeBar.side == 0) settings_.modeBar.side = 3;
    // Runs after the actions have been added and named. Each size is that of the bar's largest
    // pictures, 22 by 20 and 23 by 23.
    DecorateBarButtons(toolBar_, QSize(22, 20));
    DecorateBarButtons(modeBar_, QSize(23, 23));
    addToolBar(area(settings_.toolBar.side), toolBar_);
    addToolBar(area(settings_.modeBar.side), modeBar_);
    addToolBar(area(settings_.layerBar.side), layerBar_);
    RebuildLayerBar();
}

const TLayers& CalculatorFrame::CurrentLayers() const {
    if (LayoutWindow* w = ActiveLayout()) return w->Layers();
    return ownLayers_;
}

// The result is valid only while the same layout stays active and open; take it again after
// anything that can activate or close a window.
TLayers& CalculatorFrame::CurrentLayers() {
    if (LayoutWindow* w = ActiveLayout()) return w->Layers();
    return ownLayers_;
}

void CalculatorFrame::RebuildLayerBar() { layerBar_->SetLayerCount(CurrentLayers().GetCount()); }

// A hidden layer must not stay selected, and 0 means that none is. The layout and the bar's
// swatches are repainted here, so callers need not do it.
void CalculatorFrame::SetLayerVisible(int layer, bool visible) {
    if (!visible && settings_.selectedLayer == layer) settings_.selectedLayer = 0;
    CurrentLayers().SetVisible(layer, visible);
    if (LayoutWindow* w = ActiveLayout()) {
        w->Layers().SetVisible(layer, visible);
        w->update();
    }
    layerBar_->RepaintSwatches();
}

void CalculatorFrame::SetAllLayersVisible(bool visible) {
    TLayers& t = CurrentLayers();
    // Layer numbers run from 1 to 255; 0 is left out because it stands for no layer.
    for (int n = 1; n <= 255; ++n) t.SetVisible(n, visible);
    layerBar_->RepaintSwatches();
    if (LayoutWindow* w = ActiveLayout()) w->update();
}

bool CalculatorFrame::EditLayerProperties(int layer) {
    TLayers& table = CurrentLayers();
    if (!table.Lock() || !table.GetLayer(layer, nullptr, nullptr, nullptr, nullptr)) return false;
    // Lets the properties dialog ask for a text without creating widgets itself. Cancelling yields
    // nullopt, which differs from confirming an empty text. The box is parented to the active
    // window, so it opens above the dialog in use.
    const auto inputBox = [this](const std::string& caption, const std::string& prompt,
                                 const std::string& text) -> std::optional<std::string> {
        QInputDialog box(QApplication::activeWindow());
        box.setWindowTitle(QString::fromStdString(caption));
        box.setLabelText(QString::fromStdString(prompt));
        box.setTextValue(QString::fromStdString(text));
        if (auto* edit = box.findChild<QLineEdit*>()) edit->setMaxLength(32);
        if (box.exec() != QDialog::Accepted) return std::nullopt;
        return box.textValue().toStdString();
    };
    // Renumbering goes back through the frame, because the elements, the selected layer and the
    // layer bar must follow the table, which the dialog alone could not arrange.
    TLayerPropDialog dialog(layer, table, inputBox, [this](int from, int to) { RenumberLayer(from, to); });
    const bool ok = dialog.Execute() == TLayerPropDialog::IDOK;
    if (ok) {
        layerBar_->RepaintSwatches();
        if (LayoutWindow* w = ActiveLayout()) w->update();
    }
    table.Unlock();
    return ok;
}

// Changes the table first and stops if it refuses, so the elements and the selection keep the old
// number too. With a layout active, its elements are renumbered between LockLayout and
// UnlockLayout; without one only the frame's own table changes. If layer 3 is selected and becomes
// 7, the selection becomes 7.
void CalculatorFrame::RenumberLayer(int oldNumber, int newNumber) {
    if (LayoutWindow* w = ActiveLayout()) {
        // The elements move only with their record, so that none is left on a layer the table lacks.
        if (!w->Layers().RenumberLayer(oldNumber, newNumber)) return;
        w->Layout().LockLayout();
        w->Layout().RenumberLayerInElements(oldNumber, newNumber);
        w->Layout().UnlockLayout();
        w->update();
    } else if (!ownLayers_.RenumberLayer(oldNumber, newNumber)) {
        return;
    }
    if (settings_.selectedLayer == oldNumber) settings_.selectedLayer = newNumber;
    RebuildLayerBar();
}

void CalculatorFrame::RebuildRecentMenu() {
    for (QAction* a : recentActions_) {
        fileMenu_->removeAction(a);
        // The rebuild can run inside the triggered signal of one of these actions, through
        // OpenFile. Deleting it at once would destroy the sender while it is still emitting, so
        // that waits for the event loop.
        a->deleteLater();
    }
    recentActions_.clear();
    for (std::size_t k = 0; k < settings_.recentFiles.size(); ++k) {
        // The path is copied into the lambda, because recentFiles changes with the next opened
        // file and a reference or index would then point to another entry.
        const std::string path = settings_.recentFiles[k];
        auto* a = new QAction(QString("&%1 %2").arg(k + 1).arg(QString::fromStdString(path)), this);
        a->setObjectName(QString::number(31990 + int(k)));
        fileMenu_->insertAction(recentSeparator_, a);
        connect(a, &QAction::triggered, this, [this, path] { OpenFile(path); });
        recentActions_.push_back(a);
    }
}

void CalculatorFrame::PlaceFrame() {
    // The stored rectangle; one that is empty or off every screen starts at the default place.
    auto r = settings_.mainWindow;
    // The rectangle holds left, top, right and bottom, the last two exclusive: {100, 50, 900, 650}
    // gives 800 by 600. An all-zero one is raised to the minimum of 200 by 150.
    int w = std::clamp(r[2] - r[0], 200, 16384), h = std::clamp(r[3] - r[1], 150, 16384);
    QRect rect(r[0], r[1], w, h);
    bool onScreen = false;
    // Overlapping one screen partly is enough to keep the position. Otherwise only the corner
    // moves to (0, 0), and the size is kept.
    for (QScreen* s : QGuiApplication::screens()) onScreen = onScreen || s->availableGeometry().intersects(rect);
    if (!onScreen) rect.moveTo(0, 0);
    setGeometry(rect);
}

// Returns null if there is no sub-window or if LayoutOf finds no layout in it, so callers have to
// check.
LayoutWindow* CalculatorFrame::ActiveLayout() const {
    QMdiSubWindow* sub = client_->activeSubWindow();
    // activeSubWindow is null while another top-level window, such as a dialog, is active.
    // currentSubWindow still names the one in use, so commands keep their target.
    if (!sub && !client_->subWindowList().isEmpty()) sub = client_->currentSubWindow();
    return sub ? LayoutOf(sub->widget()) : nullptr;
}

QAction* CalculatorFrame::Command(int id) const {
    auto it = commands_.find(id);
    return it == commands_.end() ? nullptr : it->second;
}

// Brings the actions in line with the settings. A click on a checkable action flips its mark by
// itself, and this sets it again from the real state.
void CalculatorFrame::UpdateCommands() {
    const bool active = ActiveLayout() != nullptr;
    for (auto [id, action] : commands_) action->setEnabled(!layoutCommands_[id] || active);
    commands_[23053]->setChecked(settings_.showGrid);
    commands_[23054]->setChecked(settings_.showRulers);
    commands_[23055]->setChecked(settings_.fill);
    commands_[23060]->setChecked(settings_.showInteriors);
    commands_[23061]->setChecked(settings_.showBorders);
    commands_[23070]->setChecked(!settings_.backgroundBlack);
    commands_[23071]->setChecked(settings_.backgroundBlack);
    // isVisibleTo tells whether the bar would show if the frame did. isVisible would be false
    // while the frame is still being built or is hidden.
    commands_[23080]->setChecked(toolBar_ && toolBar_->isVisibleTo(this));
    commands_[23081]->setChecked(modeBar_ && modeBar_->isVisibleTo(this));
    commands_[23082]->setChecked(layerBar_ && layerBar_->isVisibleTo(this));
    commands_[23083]->setChecked(settings_.showCoordinates);
}

bool CalculatorFrame::OpenFile(const std::string& path) {
    // Layout windows are compared by absolute path, so a relative path to an open file is
    // recognised as well.
    const std::string absolute = QFileInfo(QString::fromStdString(path)).absoluteFilePath().toStdString();
    for (QMdiSubWindow* sub : client_->subWindowList())
        if (LayoutWindow* w = LayoutOf(sub->widget()); w && w->Path() == absolute) {
            ShowMessageBox("File is already loaded.", "Error", MsgButtons::Ok, MsgIcon::None);
            return false;
        }
    // Done before loading, so a file that fails to load is also put on the recent list.
    AddRecentFile(settings_, absolute);
    RebuildRecentMenu();
    // The new window starts from the table current at this moment: that of the layout active so
    // far, or the frame's own.
    auto* window = new LayoutWindow(absolute, settings_, CurrentLayers());
    // The window is not yet in the MDI area or linked to the frame, so deleting it is all the
    // cleanup a failed load needs.
    if (window->LoadFailed()) {
        delete window;
        UpdateCommands();
        return false;
    }
    AddLayoutWindow(window, QString::fromStdString(absolute));
    RebuildLayerBar();
    UpdateCommands();
    return true;
}

void CalculatorFrame::FileOpen() {
    const QString name = QFileDialog::getOpenFileName(
        this, "Open", QString(),
        "Layout files (*.cif *.gds *.dxf *.vex *.lib *.emk *.gbr *.tap);;All files (*)");
    if (!name.isEmpty()) OpenFile(name.toStdString());
}

void CalculatorFrame::FileNew() {
    auto* window = new LayoutWindow({}, settings_, CurrentLayers());
    AddLayoutWindow(window, QString("Untitled - %1").arg(++untitled_));
    UpdateCommands();
}

// Common last step for opened and new layouts. The frame link and the mode are set before the
// window is shown, so its first events already find both. The LayoutChild around it becomes the
// content of the sub-window, and LayoutOf gets the layout back out of that.
void CalculatorFrame::AddLayoutWindow(LayoutWindow* window, const QString& caption) {
    window->SetFrameLink(this);
    window->StartInput();
    window->SetMode(mode_);
    QMdiSubWindow* sub = client_->addSubWindow(new LayoutChild(window));
    sub->setWindowTitle(caption);
    // Three quarters of the client area, but at least 320 by 240: an area of 1000 by 300 gives 750
    // by 240.
    sub->resize(std::max(320, client_->width() * 3 / 4), std::max(240, client_->height() * 3 / 4));
    // Closing destroys the sub-window together with its layout, after which OpenFile no longer
    // finds that path as loaded.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->show();
    // Activation fires subWindowActivated, whose handler rebuilds the layer bar from this window's
    // table.
    client_->setActiveSubWindow(sub);
    window->setFocus();
}

void CalculatorFrame::SetGrid(long spacing) {
    // The lower limit of 1 keeps the spacing from reaching zero or going negative, however often
    // Grid - is used.
    settings_.gridSize = std::clamp<long>(spacing, 1, kMaxGridSpacing);
    ShowStatusField(1, "grid: " + FormatHundredthsTrimmed(settings_.gridSize));
}

void CalculatorFrame::ShowStatusText(const std::string& text) {
    // A message from showMessage, such as a menu hint, covers the normal fields, so it is removed
    // to let the new text be seen.
    statusBar()->clearMessage();
    statusFields_[0]->setText(QString::fromStdString(text));
}

void CalculatorFrame::ShowStatusField(int field, const std::string& text) {
    statusBar()->clearMessage();
    // Field 0 is written by ShowStatusText only; other numbers outside 1 and 2 are ignored.
    if (field >= 1 && field <= 2) statusFields_[field]->setText(QString::fromStdString(text));
}

std::string CalculatorFrame::StatusText(int field) const {
    return field >= 0 && field <= 2 ? statusFields_[field]->text().toStdString() : std::string();
}

void CalculatorFrame::SelectMode(int mode) {
    // The mode bar holds the zoom and the measure mode only.
    auto it = modeActions_.find(mode);
    if (it == modeActions_.end()) return;
    // Kept as well as passed on, because AddLayoutWindow gives this mode to windows opened later.
    mode_ = mode;
    // setChecked does not emit triggered, so a call from code does not come back here.
    it->second->setChecked(true);
    if (LayoutWindow* w = ActiveLayout()) w->SetMode(mode);
}

void CalculatorFrame::ExecuteCommand(int id) {
    // In help mode the command is explained, not run. The mode ends first, so it lasts for a
    // single command and the next one works normally.
    if (contextHelp_) {
        SetContextHelp(false);
        ShowHelp(id);
        return;
    }
    LayoutWindow* w = ActiveLayout();
    // Takes a reference to a settings flag, flips it, repaints the active layout and brings the
    // check marks up to date.
    const auto toggle = [&](bool& flag) {
        flag = !flag;
        if (w) w->update();
        UpdateCommands();
    };
    switch (id) {
    case 24332: FileOpen(); break;
    case 24331: FileNew(); break;
    case 24339: if (QMdiSubWindow* s = client_->activeSubWindow()) s->close(); break;
    case 24310: close(); break;
    case 24337: CmPrint(); break;
    case 24338: CmPrintSetup(); break;
    case 23089: if (w) w->CmCalculate(); break;
    case 23088: if (w) w->CmSelectBounds(); break;
    case 23035: if (w) w->CmCenter(); break;
    case 23036: if (w) w->CmFlatten(); break;
    case 23050: if (w) w->CmZoomIn(); break;
    case 23051: if (w) w->CmZoomOut(); break;
    case 23052: if (w) w->CmZoomAll(); break;
    case 23085: if (w) w->CmRedraw(); break;
    case 23023: {
        bool ok = false;
        const QString text = QInputDialog::getText(this, "Grid spacing", "Input a new grid spacing in micrometers:",
                                                   QLineEdit::Normal, QString::fromStdString(GridText(settings_.gridSize)), &ok);
        // Cancelling, or a text GridFromText does not accept, leaves the spacing unchanged.
        if (ok)
            if (auto v = GridFromText(text.left(12).toStdString())) settings_.gridSize = *v;
        break;
    }
    case 23024: SetGrid(GridPlus(settings_.gridSize)); break;
    case 23025: SetGrid(GridMinus(settings_.gridSize)); break;
    case 23062: {
        bool ok = false;
        const QString text = QInputDialog::getText(this, "Number of levels...",
                                                   "Number of hierarchy levels shown on the screen:",
                                                   QLineEdit::Normal, QString::number(settings_.levels), &ok);
        // toInt returns 0 for a text that is not a number, so "abc" means 0 levels; "45" is cut to
        // 30.
        if (ok) settings_.levels = std::clamp(text.left(12).trimmed().toInt(), 0, 30);
        break;
    }
    case 23032: {
        // The dialog works on a copy, so cancelling leaves the settings untouched. The
        // initialisers follow the member order of PreferencesData, which has to stay the same.
        PreferencesData p{settings_.disableForAll, settings_.numCircelToPolygon, settings_.numRingToWire,
                          settings_.winding};
        PreferencesDialog dialog(client_, p);
        if (dialog.exec() != QDialog::Accepted) break;
        // Compared before the settings are overwritten. Only the fill mode leads to a repaint
        // here; new segment counts do not.
        const bool repaint = p.winding != settings_.winding;
        settings_.disableForAll = p.disableForAll;
        settings_.numCircelToPolygon = p.circleSegments;
        settings_.numRingToWire = p.ringSegments;
        settings_.winding = p.winding;
        settings_.writeRingAsWire = true;
        if (w && repaint) w->update();
        break;
    }
    case 23053: toggle(settings_.showGrid); break;
    case 23054: toggle(settings_.showRulers); break;
    case 23055: toggle(settings_.fill); break;
    case 23060: toggle(settings_.showInteriors); break;
    case 23061: toggle(settings_.showBorders); break;
    // The flag is set to the opposite first, so that toggle lands on white even if the background
    // was white already. The repaint and the refreshed marks come with it.
    case 23070: settings_.backgroundBlack = true; toggle(settings_.backgroundBlack); break;
    case 23071: settings_.backgroundBlack = false; toggle(settings_.backgroundBlack); break;
    case 23083: toggle(settings_.showCoordinates); break;
    case 23022: toggle(settings_.singleLayer); layerBar_->RepaintSwatches(); break;
    // 23090 and 23091 have no action in BuildMenus; they can arrive through a direct call such as
    // the layer bar's command hook.
    case 23090: SetAllLayersVisible(true); break;
    case 23091: SetAllLayersVisible(false); break;
    case 23020: toggle(settings_.snapToGrid); break;
    case 23080: ToggleBar(toolBar_, settings_.toolBar); break;
    case 23081: ToggleBar(modeBar_, settings_.modeBar); break;
    case 23082: ToggleBar(layerBar_, settings_.layerBar); break;
    case 24361: client_->cascadeSubWindows(); break;
    case 24362: client_->tileSubWindows(); break;
    case 24364: ArrangeIcons(); break;
    case 24365: client_->closeAllSubWindows(); break;
    case 2009: QMessageBox::about(this, "About Planimetix", "Planimetix\nArea calculator for photomask layouts"); break;
    default: break;
    }
}

// Created on first use and then kept, so what is chosen in the print setup still holds for the
// next print. Without an installed printer the output goes to PDF.
QPrinter& CalculatorFrame::Printer() {
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        if (QPrinterInfo::availablePrinters().isEmpty()) printer_->setOutputFormat(QPrinter::PdfFormat);
    }
    return *printer_;
}

void CalculatorFrame::CmPrint() {
    QPrinter& printer = Printer();
    QMdiSubWindow* sub = client_->activeSubWindow();
    if (!sub) {
        // Print is disabled without an active layout, but the method checks again, separately for
        // no window and for a window without a layout.
        ShowMessageBox("Nothing to print!", "Vexlay", MsgButtons::Ok, MsgIcon::None);
        return;
    }
    LayoutWindow* window = LayoutOf(sub->widget());
    if (!window) {
        ShowMessageBox("Active window has no client area.", "Error", MsgButtons::Ok, MsgIcon::None);
        return;
    }
    const QString title = QString("Vexlay - [%1]").arg(sub->windowTitle());
    PrintData print;
    if (!RunPrintDialog(printer, sub, printChoices_, print)) return;
    // PDF output needs a file name. It is requested only if none is set, and cancelling here gives
    // up the print before anything has started.
    if (printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty()) {
        const QString name = QFileDialog::getSaveFileName(this, "Print to file", QString(), "PDF files (*.pdf)");
        if (name.isEmpty()) return;
        printer.setOutputFileName(name);
    }
    printer.setDocName(title);
    if (!PrintLayoutWindow(*window, printer, print))
        ShowMessageBox("The printer could not be started.", "Error", MsgButtons::Ok, MsgIcon::None);
}

void CalculatorFrame::CmPrintSetup() {
    // The dialog edits the printer object that CmPrint uses, so its result needs no handling here.
    QPrintDialog dialog(&Printer(), client_);
    dialog.exec();
}

bool CalculatorFrame::SaveSettings() {
    // A frame closed minimised or maximised keeps its last normal rectangle.
    const QRect r = (isMinimized() || isMaximized()) ? normalGeometry() : geometry();
    // QRect::right() is left + width - 1, hence the + 1: left 100 and width 800 give 900, and
    // PlaceFrame gets 800 back by subtraction. An invalid rectangle leaves the stored one alone.
    if (r.isValid()) settings_.mainWindow = {r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    // A bar shown is saved where it stands; one hidden from the View menu as if never saved.
    settings_.toolBar = toolBar_->isVisibleTo(this) ? PlacementOf(toolBar_) : kToolBarAbsent;
    settings_.layerBar = layerBar_->isVisibleTo(this) ? PlacementOf(layerBar_) : kLayerBarAbsent;
    settings_.modeBar = modeBar_->isVisibleTo(this) ? PlacementOf(modeBar_) : kModeBarAbsent;
    // Saves the table of the active layout, or the frame's own if none is active, so the outcome
    // depends on calling this before the windows close.
    return SaveCalculatorSettingsFile(settingsPath_, settings_, &CurrentLayers());
}

BarPlacement CalculatorFrame::PlacementOf(QToolBar* bar) const {
    BarPlacement p;
    // Global coordinates, so a floating bar can be moved back to the same corner. A bar of 300 by
    // 28 at (10, 40) gives 10, 40, 310, 68.
    const QPoint at = bar->mapToGlobal(QPoint(0, 0));
    p.left = at.x(), p.top = at.y(), p.right = at.x() + bar->width(), p.bottom = at.y() + bar->height();
    if (bar->isFloating()) p.side = 0;
    else switch (toolBarArea(bar)) {
        case Qt::BottomToolBarArea: p.side = 2; break;
        case Qt::LeftToolBarArea: p.side = 3; break;
        case Qt::RightToolBarArea: p.side = 4; break;
        default: p.side = 1; break;
        }
    return p;
}

// Hiding remembers where the bar stood; showing puts it back there, a floating one at its
// remembered corner.
void CalculatorFrame::ToggleBar(QToolBar* bar, BarPlacement& place) {
    if (bar->isVisibleTo(this)) {
        // Taken before hiding, while the bar still stands at its place.
        place = PlacementOf(bar);
        bar->hide();
    } else {
        bar->show();
        // A docked bar returns to its area by itself; only a floating one is moved.
        if (place.side == 0 && bar->isFloating()) bar->move(place.left, place.top);
    }
    UpdateCommands();
}

void CalculatorFrame::ArrangeIcons() {
    std::vector<QMdiSubWindow*> icons;
    std::vector<IconSize> sizes;
    for (QMdiSubWindow* sub : client_->subWindowList())
        if (sub->isMinimized()) {
            icons.push_back(sub);
            sizes.push_back({sub->width(), sub->height()});
        }
    // Sub-windows are children of the viewport, so their positions are relative to it and not to
    // the whole area with its scroll bars.
    const QSize area = client_->viewport()->size();
    const std::vector<IconPlace> places = ArrangeIconPlaces(area.width(), area.height(), sizes);
    // icons and sizes were filled side by side, so place k belongs to icon k; ArrangeIconPlaces
    // has to return at least one place per size.
    for (std::size_t k = 0; k < icons.size(); ++k) icons[k]->move(places[k].x, places[k].y);
}

void CalculatorFrame::ShowHelp(int command) {
    // One viewer is created on demand and reused for later topics; the frame is its parent and
    // deletes it.
    if (!help_) help_ = new HelpViewer(this);
    help_->ShowPage(QUrl(QString::fromStdString(command < 0 ? CalculatorHelpContentsUrl()
                                                            : CalculatorHelpTopicUrl(command))));
}

void CalculatorFrame::SetContextHelp(bool on) {
    // Override cursors form a stack. Ignoring a repeated state keeps each set paired with one
    // restore.
    if (on == contextHelp_) return;
    contextHelp_ = on;
    if (on) QApplication::setOverrideCursor(Qt::WhatsThisCursor);
    else QApplication::restoreOverrideCursor();
}

bool CalculatorFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // An open menu is a window of its own, so it is let through separately. Dialogs are not, which
    // leaves them their F1 and Escape. Watched objects that are not widgets fail the cast.
    if (!widget || (widget->window() != this && !qobject_cast<QMenu*>(widget))) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_F1) {
        if (key->modifiers() & Qt::ShiftModifier) {
            SetContextHelp(true);
        } else if (auto* menu = qobject_cast<QMenu*>(widget); menu && menu->activeAction()) {
            // F1 on a highlighted item: that item's help, and the item is not chosen.
            const QVariant id = menu->activeAction()->data();
            // Closes a submenu and then each menu above it, ending at the menu bar, which is no
            // QMenu. From Special that closes Special and then Calculate.
            for (QWidget* m = menu; qobject_cast<QMenu*>(m); m = m->parentWidget()) m->close();
            // Recent files and submenu titles carry no number, so they lead to the contents page.
            ShowHelp(id.isValid() ? id.toInt() : -1);
        } else {
            ShowHelp(-1);
        }
        return true;
    }
    // Escape is swallowed only while help mode is on; otherwise it goes on to the layout window,
    // whose redraw key it is.
    if (key->key() == Qt::Key_Escape && contextHelp_) {
        SetContextHelp(false);
        return true;
    }
    return false;
}

void CalculatorFrame::closeEvent(QCloseEvent* event) {
    // Must come before the windows are closed: afterwards no layout is active and CurrentLayers
    // would return the frame's own table instead of the one in use.
    SaveSettings();
    client_->closeAllSubWindows();
    event->accept();
}

void CalculatorFrame::dragEnterEvent(QDragEnterEvent* event) {
    // Without accepting here Qt delivers no drop. Any URL passes at this stage; dropEvent then
    // opens the local files one by one and ignores the rest.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CalculatorFrame::dropEvent(QDropEvent* event) {
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) OpenFile(url.toLocalFile().toStdString());
}
