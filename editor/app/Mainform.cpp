/*
 * Builds the main window and ties its commands to the active layout window, the shared settings
 * and the grid. Actions are created from a command table and looked up by name, so they must exist
 * before the menus, bars and handlers that use them. A triggered action runs through Handle, which
 * reports exceptions and then calls UpdateActions; a timer calls it as well, so enabled and
 * checked states follow the program's state. Most services find their target through ActiveForm
 * and do nothing when there is no layout window. Files that arrive during start-up wait in a list
 * until CompleteStartup hands them to ReceiveFiles.
 */
#include "Mainform.h"

#include "view/Cursortable.h"
#include "view/Background.h"
#include "Editcommands.h"
#include "Fileactions.h"
#include "qt/HelpViewer.h"
#include "Helptopics.h"
#include "Settingsdialogs.h"
#include "profile/IniFile.h"
#include "view/Layerpanelwidget.h"
#include "Layerpropsdlg.h"
#include "view/Librarypanelwidget.h"
#include "view/Layoutwindowform.h"
#include "ui/MessageBox.h"
#include "common/NumberText.h"
#include "qt/OkRightDlg.h"
#include "qt/QtSettingsDialogs.h"
#include "view/Savemetafile.h"
#include "core/Unitfileformats.h"
#include "profile/UserRegistry.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPrinter>
#include <QClipboard>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {
// Set first thing in the constructor and cleared last in the destructor, so MainForm() can return
// null outside the window's life.
TVexMainForm* gForm = nullptr;

// The three arrays share one index, the bar number minus one, with bars_. Bar 4, at index 3, is
// the library panel, which other code here addresses by that index, so a new order would have to
// be carried through everywhere.
const char* const kBarNames[BarCount] = {"ToolBar", "ModeBar", "LayerBar", "TreeViewPanel"};
const char* const kBarCaptions[BarCount] = {"ToolBar", "Mode", "Layers", "Libraries"};
const char* const kShowActions[BarCount] = {"ActionShowToolbar", "ActionShowModebar", "ActionShowLayerbar",
                                            "ActionShowTreeview"};

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

std::string PlainCaption(std::string_view caption) {
    std::string out;
    for (char c : caption)
        if (c != '&') out += c;
    return out;
}

// Button faces: a short text on a plain square, until the bars get pictures of their own.
QIcon FaceIcon(const QString& text) {
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(40, 40, 40));
    p.drawRect(1, 1, 21, 21);
    QFont f = p.font();
    f.setPixelSize(text.size() > 1 ? 10 : 13);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, text);
    return QIcon(pm);
}

// The grid-snap button's two pictures: a point caught on the grid when snap is on, the bare
// grid when it is off.
QIcon SnapFace(bool on) {
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(40, 40, 40));
    // Draws nine small squares centred on 4, 12 and 20 in both directions. The blue mark for snap
    // sits on the middle one, and its line runs to the upper right one at (20, 4).
    for (int y = 4; y <= 20; y += 8)
        for (int x = 4; x <= 20; x += 8) p.drawRect(x - 1, y - 1, 2, 2);
    if (on) {
        p.setPen(QPen(QColor(0, 0, 192), 2));
        p.drawLine(12, 12, 20, 4);
        p.fillRect(10, 10, 5, 5, QColor(0, 0, 192));
    }
    return QIcon(pm);
}

const std::map<std::string_view, const char*>& Faces() {
    static const std::map<std::string_view, const char*> faces = {
        {"ActionFileNew", "N"}, {"ActionFileOpen", "O"}, {"ActionFileSave", "S"}, {"ActionPrint", "P"},
        {"ActionEditCut", "X"}, {"ActionEditCopy", "C"}, {"ActionEditPaste", "V"}, {"ActionEditUndo", "U"},
        {"ActionEditDuplicate", "D"}, {"ActionEditScale", "Sc"}, {"ActionEditRotate", "R"},
        {"ActionEditMirrorH", "MH"}, {"ActionEditMirrorV", "MV"}, {"ActionArrangeGroup", "G"},
        {"ActionArrangeCombine", "Cb"}, {"ActionArrangeUncombine", "Uc"}, {"ActionArrangeOpen", "Os"},
        {"ActionArrangeClose", "Cs"}, {"ActionViewSingleZoom", "Z+"}, {"ActionViewZoomout", "Z-"},
        {"ActionSnapGrid", "#"}, {"ActionGridSetup", "Gs"}, {"ActionGridPlus", "G+"}, {"ActionGridMinus", "G-"},
        {"ActionHelpContents", "?"}, {"ActionModeArrow", "Ob"}, {"ActionModeEdit", "Nd"},
        {"ActionModeZoom", "Zm"}, {"ActionRect", "Re"}, {"ActionPoly", "Po"}, {"ActionWire", "Wi"},
        {"ActionCircle", "Ci"}, {"ActionArc", "Ar"}, {"ActionText", "Tx"}, {"ActionMeasure", "Me"}};
    return faces;
}

// F1 on a focused control outside a menu: the help at the control's own context, else at the
// nearest one of the widgets it sits in (a dialog's); nothing when none has one.
class FocusHelpKey : public QObject {
public:
    FocusHelpKey(std::function<void(int)> show, QObject* parent) : QObject(parent), show_(std::move(show)) {}

protected:
    // Installed on the application, so it sees the events of every object in the GUI thread. Menus
    // are left to the main window's own filter, which knows the highlighted item. A widget without
    // the property yields 0, which sends the search on to its parent; returning true stops the key
    // from reaching the control.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1 ||
            qobject_cast<QMenu*>(watched))
            return false;
        for (auto* w = qobject_cast<QWidget*>(watched); w; w = w->parentWidget()) {
            const auto* dialog = dynamic_cast<const TOKRightDlg*>(w);
            const int context = dialog ? dialog->HelpContext : w->property("helpContext").toInt();
            if (context > 0) {
                show_(context);
                return true;
            }
        }
        return false;
    }

private:
    std::function<void(int)> show_;
};

// Turns a path that names no regular file into an empty one, which the constructor takes as having
// no ini file. The error_code form keeps a failing file system query from throwing.
std::string IniPathIfPresent(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec) ? path : std::string();
}
}  // namespace

TVexMainForm* MainForm() { return gForm; }

// The order matters. Settings and grid are loaded before the services and views that use them are
// installed; actions come before menus, and menus before bars, because the bars attach popups;
// handlers come after the actions they connect to. UpdateActions needs the bars and popups, so the
// timer that calls it starts at the end.
TVexMainForm::TVexMainForm(const MainFormOptions& options)
    : options_(options), settingsFile_(SettingsPaths{IniPathIfPresent(options.iniPath), options.layerMapPath}) {
    gForm = this;
    Settings.IniPath = settingsFile_.IniPath();
    Settings.LayerMapPath = settingsFile_.LayerMapPath();
    settingsFile_.Load(Settings, gerber_, drill_);
    settingsFile_.Keep([this](const IniFile& ini) { LoadBackgroundSettings(ini, Background); },
                       [this](IniFile& ini) { SaveBackgroundSettings(ini, Background); });
    settingsFile_.Keep([this](const IniFile& ini) { grid_.LoadSettings(ini); },
                       [this](IniFile& ini) { grid_.SaveSettings(ini); });
    recent_.Load(Settings.IniPath.empty() ? nullptr : &settingsFile_.Ini());
    clipboardLayout_.NewLayer(0, "Layer 0", -1, -1, 0);
    std::error_code ec;
    if (!Settings.LayerMapPath.empty() && std::filesystem::is_regular_file(Settings.LayerMapPath, ec))
        clipboardLayout_.ReadLayerMap(Settings.LayerMapPath);
    InstallMainWindowServices(this);
    InstallViewShell(this);
    InstallEditorGrid(&grid_);
    InstallEditorBackground(&Background);
    // Every dialog's Help button opens our help window at the dialog's topic.
    SetDialogHelpHandler([this](int helpContext) { ShowHelp(helpContext); });

    setObjectName("VexMainForm");
    setWindowTitle("Vexlay 3.0");
    setAcceptDrops(true);
    mdi_ = new QMdiArea(this);
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdi_);
    connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) { SubWindowActivated(w); });

    LoadCursorTable();
    // F1 reaches the focused control wherever it is, dialogs included.
    helpKeys_ = new FocusHelpKey([this](int context) { ShowHelp(context); }, this);
    qApp->installEventFilter(helpKeys_);
    CreateActions();
    CreateMenus();
    CreateBars();
    CreateStatusLine();
    ConnectHandlers();
    RestorePlacement();
    // Comes after RestorePlacement so that the library bar starts hidden whatever placement was
    // restored.
    bars_[3]->hide();   // no library is open at start
    FillLayerPanel(clipboardLayout_);
    ShowGridStatus(grid_.StatusText());

    idleTimer_ = new QTimer(this);
    connect(idleTimer_, &QTimer::timeout, this, [this] { UpdateActions(); });
    // Selection, mode and window changes need not pass through a command, so the states are also
    // refreshed about seven times a second.
    idleTimer_->start(150);
    UpdateActions();
}

TVexMainForm::~TVexMainForm() {
    // The filter's callback calls ShowHelp on this window, so it leaves the application before the
    // window is taken apart.
    qApp->removeEventFilter(helpKeys_);
    idleTimer_->stop();
    // The offer draws from the private clipboard, which goes with the window.
    if (ClipboardOffer()) QGuiApplication::clipboard()->clear();
    // The frame hides its children after this body: no handler may run on what is gone.
    for (QDockWidget* dock : bars_) dock->disconnect(this);
    // Settings are saved here in the body, while the background, the grid and the private
    // clipboard that the save functions read are still alive.
    settingsFile_.SaveAtExit(Settings, gerber_, drill_, clipboardLayout_);
    // The layout windows are deleted by hand while the view shell, grid, background and window
    // services are still installed. Left to the base class, they would go after the services had
    // been set to null. subWindowList returns a copy, so deleting inside the loop does not disturb
    // it.
    for (QMdiSubWindow* w : mdi_->subWindowList()) delete w;
    delete help_;
    SetDialogHelpHandler({});
    InstallEditorGrid(nullptr);
    InstallEditorBackground(nullptr);
    InstallViewShell(nullptr);
    InstallMainWindowServices(nullptr);
    if (gForm == this) gForm = nullptr;
}

// ---------------------------------------------------------------- building

void TVexMainForm::CreateActions() {
    modeGroup_ = new QActionGroup(this);
    modeGroup_->setExclusive(true);
    for (const CommandInfo& c : MainCommands()) {
        auto* a = new QAction(Q(c.caption), this);
        a->setObjectName(Q(c.name));
        // PortableText makes the shortcut strings of the table mean the same keys under any user
        // language.
        if (!c.shortcut.empty()) a->setShortcut(QKeySequence(Q(c.shortcut), QKeySequence::PortableText));
        // Without a hint the caption serves as tool tip, dots and all.
        a->setToolTip(c.hint.empty() ? Q(PlainCaption(c.caption)) : Q(HintShortPart(c.hint)));
        a->setStatusTip(Q(HintLongPart(c.hint)));
        a->setProperty("helpContext", c.helpContext);
        a->setCheckable(c.checkable);
        addAction(a);   // shortcuts work whether or not a menu shows the action
        if (auto face = Faces().find(c.name); face != Faces().end()) a->setIcon(FaceIcon(face->second));
        actions_.emplace(std::string(c.name), a);
    }
    // Each name in ModeActions must also be in the command table, since Action returns null for an
    // unknown one. The exclusive group then keeps one mode button pressed at a time.
    for (std::string_view m : ModeActions()) modeGroup_->addAction(Action(m));
    Action("ActionModeArrow")->setChecked(true);
}

// Gives null for an unknown name. Many callers use the result directly, so renaming a command in
// the table means renaming it in the handlers, bars and menus here as well.
QAction* TVexMainForm::Action(std::string_view name) const {
    auto it = actions_.find(name);
    return it == actions_.end() ? nullptr : it->second;
}

QMenu* TVexMainForm::Popup(std::string_view name) const {
    auto it = popups_.find(name);
    return it == popups_.end() ? nullptr : it->second;
}

// Builds nested menus from a flat list. The top of the stack is the menu that takes the next row:
// Submenu pushes a new one and EndSubmenu returns to its parent. The rows must be balanced, as one
// EndSubmenu too many would empty the stack. Separators with a text get it as object name, so that
// UpdateActions can find them later.
void TVexMainForm::AddMenuRows(QMenu* menu, const std::vector<MenuRow>& rows) {
    std::vector<QMenu*> stack{menu};
    for (const MenuRow& row : rows) {
        switch (row.kind) {
        case MenuRowKind::Action: stack.back()->addAction(Action(row.text)); break;
        case MenuRowKind::Separator: {
            QAction* sep = stack.back()->addSeparator();
            if (!row.text.empty()) sep->setObjectName(Q(row.text));
            break;
        }
        case MenuRowKind::Submenu: {
            QMenu* sub = stack.back()->addMenu(Q(row.text));
            sub->menuAction()->setProperty("helpContext", row.helpContext);
            sub->installEventFilter(this);
            stack.push_back(sub);
            break;
        }
        case MenuRowKind::EndSubmenu: stack.pop_back(); break;
        }
    }
}

void TVexMainForm::CreateMenus() {
    for (const MenuInfo& m : MainMenus()) {
        QMenu* menu = menuBar()->addMenu(Q(m.caption));
        menu->menuAction()->setProperty("helpContext", m.helpContext);
        menu->installEventFilter(this);
        AddMenuRows(menu, m.rows);
        if (m.caption == "&Window") {
            // The open layout windows follow the menu's own items.
            connect(menu, &QMenu::aboutToShow, this, [this, menu] {
                // The entries are rebuilt at each opening. Both the window items and their
                // separator carry the windowEntry mark, so the menu's fixed items survive the
                // clean-up. Deleting an action takes it out of the menu, and actions() is a copy
                // that stays valid meanwhile.
                for (QAction* a : menu->actions())
                    if (a->property("windowEntry").toBool()) delete a;
                const auto windows = mdi_->subWindowList();
                if (!windows.isEmpty()) menu->addSeparator()->setProperty("windowEntry", true);
                int n = 0;
                for (QMdiSubWindow* w : windows) {
                    QAction* a = menu->addAction(QString("&%1 %2").arg(++n).arg(w->windowTitle()));
                    a->setProperty("windowEntry", true);
                    a->setCheckable(true);
                    a->setChecked(w == mdi_->activeSubWindow());
                    connect(a, &QAction::triggered, this, [this, w] { mdi_->setActiveSubWindow(w); });
                }
            });
        }
    }
    for (const char* name : {"PopupMenuArrow1", "PopupMenuArrow2", "PopupMenuGeneral", "PopupMenuEditNode",
                             "LibraryPopupMenu", "PopupWireMode", "PopupTextMode"}) {
        auto* popup = new QMenu(this);
        popup->setObjectName(name);
        popup->installEventFilter(this);
        AddMenuRows(popup, PopupRows(name));
        popups_.emplace(name, popup);
    }
    // The selection menu's open-symbol entry is shown only for one selected call.
    QMenu* arrow1 = Popup("PopupMenuArrow1");
    QAction* open = Action("ActionArrangeOpen");
    auto* entry = new QAction(open->text(), arrow1);
    entry->setObjectName("MenuOpenSymbol");
    connect(entry, &QAction::triggered, open, &QAction::trigger);
    // Inserted first, because the old action marks the place; removing it beforehand would lose
    // the position.
    arrow1->insertAction(open, entry);
    arrow1->removeAction(open);

    mruMenu_ = new QMenu(this);
    mruMenu_->setObjectName("MRUListPopupMenu");
    for (int i = 0; i < TRecentFiles::Count; ++i) {
        QAction* item = mruMenu_->addAction(QString());
        item->setObjectName(QString("MRU%1").arg(i + 1));
        connect(item, &QAction::triggered, this, [this, i] { OpenRecentFile(i); });
        mruItems_[i] = item;
    }
    connect(mruMenu_, &QMenu::aboutToShow, this, [this] { MruAboutToShow(); });
    MruAboutToShow();
}

void TVexMainForm::CreateBars() {
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks);
    auto makeDock = [this](int number, QWidget* content) {
        auto* dock = new QDockWidget(kBarCaptions[number - 1], this);
        dock->setObjectName(kBarNames[number - 1]);
        dock->setWidget(content);
        bars_[number - 1] = dock;
        // A dock can also be closed with its own button, which runs no command here. Listening to
        // the visibility keeps the check marks of the bar commands right.
        connect(dock, &QDockWidget::visibilityChanged, this, [this] { UpdateActions(); });
        return dock;
    };
    auto makeToolBar = [this](const char* name) {
        auto* bar = new QToolBar(this);
        bar->setObjectName(name);
        bar->setIconSize(QSize(24, 24));
        // The tool bars sit inside dock widgets, which do the moving and floating, so the bars'
        // own dragging is switched off.
        bar->setMovable(false);
        bar->setFloatable(false);
        return bar;
    };
    toolBar_ = makeToolBar("ToolBarButtons");
    for (std::string_view name : ToolBarActions()) {
        if (name.empty()) {
            toolBar_->addSeparator();
        } else if (name == "ActionSnapGrid") {
            // Its picture tells the state; the button itself is never shown pressed.
            snapButton_ = new QToolButton(toolBar_);
            snapButton_->setObjectName("ButtonGridSnap");
            snapButton_->setAutoRaise(true);
            snapButton_->setIconSize(QSize(24, 24));
            QAction* snap = Action(name);
            snapButton_->setToolTip(snap->toolTip());
            snapButton_->setStatusTip(snap->statusTip());
            // The click goes through the action, so a disabled command does nothing and the usual
            // handler runs. UpdateActions then swaps the picture to match the new snap state.
            connect(snapButton_, &QToolButton::clicked, snap, &QAction::trigger);
            toolBar_->addWidget(snapButton_);
        } else {
            toolBar_->addAction(Action(name));
        }
    }
    // The lookup gives null when the tool bar list has no open command. With MenuButtonPopup the
    // button itself still opens a file, and just its arrow shows the recent files.
    if (auto* open = qobject_cast<QToolButton*>(toolBar_->widgetForAction(Action("ActionFileOpen")))) {
        open->setMenu(mruMenu_);
        open->setPopupMode(QToolButton::MenuButtonPopup);
    }
    modeBar_ = makeToolBar("ModeBarButtons");
    for (std::string_view name : ModeActions()) modeBar_->addAction(Action(name));
    const std::pair<const char*, const char*> modeMenus[] = {{"ActionWire", "PopupWireMode"},
                                                             {"ActionText", "PopupTextMode"}};
    // Adds a right-click menu to the wire and text mode buttons. Both commands must be among the
    // mode actions, or there would be no button to attach to. UpdateActions runs before the popup
    // so the menu opens with current states.
    for (const auto& [action, popup] : modeMenus) {
        QWidget* button = modeBar_->widgetForAction(Action(action));
        button->setObjectName(action == std::string_view("ActionWire") ? "ButtonModeWire" : "ButtonModeText");
        button->setContextMenuPolicy(Qt::CustomContextMenu);
        QMenu* menu = Popup(popup);
        connect(button, &QWidget::customContextMenuRequested, this,
                [this, button, menu](const QPoint& p) { UpdateActions(); menu->popup(button->mapToGlobal(p)); });
    }
    makeDock(1, toolBar_)->setMinimumSize(38, 38);
    makeDock(2, modeBar_)->setMinimumSize(38, 38);

    layerBar_ = new LayerPanelWidget(this);
    layerBar_->setObjectName("LayerBar");
    TLayerPanel& layers = layerBar_->panel();
    layers.SetButtonWidth(39);
    layers.SetButtonHeight(22);
    layers.SetNumButtons(4);
    layers.SetNumColumns(2);
    layers.SetNumRows(2);
    // Both callbacks capture the window and run its commands; the panel itself takes care of which
    // layer is selected.
    layers.OnButtonClick = [this](TLayerPanel&) { LayerBarButtonClick(); };
    layers.OnDblClick = [this](TButtonPanel&) { LayerBarDblClick(); };
    makeDock(3, layerBar_)->setMinimumSize(47, 30);

    auto* panel = new QWidget(this);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    libraries_ = new LibraryPanelWidget(panel);
    libraries_->tabBar()->setObjectName("FileTab");
    QTreeWidget* tree = libraries_->tree();
    tree->setObjectName("TheTreeView");
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tree, &QWidget::customContextMenuRequested, this,
            [this, tree](const QPoint& p) { Popup("LibraryPopupMenu")->popup(tree->mapToGlobal(p)); });
    resizePanel_ = new QFrame(panel);
    resizePanel_->setObjectName("ResizePanel");
    resizePanel_->setFixedWidth(4);
    resizePanel_->setFrameShape(QFrame::VLine);
    resizePanel_->setCursor(Qt::SizeHorCursor);
    resizePanel_->installEventFilter(this);
    row->addWidget(resizePanel_);
    row->addWidget(libraries_, 1);
    QDockWidget* library = makeDock(4, panel);
    library->setMinimumWidth(150);
    // The library panel has no room in the horizontal sites.
    library->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    // The sizing strip stands on the panel's inner edge: its right side in the left site.
    connect(library, &QDockWidget::dockLocationChanged, this, [row, this](Qt::DockWidgetArea area) {
        // Once the strip is taken out, the libraries are the single item left at index 0.
        // Inserting at 1 therefore puts the strip to their right and inserting at 0 to their left.
        // eventFilter reads the side back from the strip's x position.
        row->removeWidget(resizePanel_);
        row->insertWidget(area == Qt::LeftDockWidgetArea ? 1 : 0, resizePanel_);
    });
    connect(library, &QDockWidget::topLevelChanged, this, [this](bool floating) { resizePanel_->setVisible(!floating); });

    for (int i = 0; i < 2; ++i) {
        QDockWidget* dock = bars_[i];
        QToolBar* bar = i == 0 ? toolBar_ : modeBar_;
        // In a horizontal site a bar keeps its buttons in one row; in a vertical one a column.
        connect(dock, &QDockWidget::dockLocationChanged, this, [dock, bar](Qt::DockWidgetArea area) {
            const bool vertical = !dock->isFloating() && (area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea);
            bar->setOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
        });
        connect(dock, &QDockWidget::topLevelChanged, this, [bar](bool floating) {
            if (floating) bar->setOrientation(Qt::Horizontal);
        });
    }
}

void TVexMainForm::CreateStatusLine() {
    QStatusBar* line = statusBar();
    line->setObjectName("StatusLine");
    line->setFixedHeight(23);
    line->setSizeGripEnabled(false);
    const char* initial[3] = {"", "grid:", "x, y"};
    // Panel 0 holds the status text and stretches; panels 1 and 2 show the grid and the cursor
    // coordinates at a fixed width. The Show methods address them by these indexes.
    for (int i = 0; i < 3; ++i) {
        panels_[i] = new QLabel(initial[i], this);
        panels_[i]->setObjectName(QString("StatusPanel%1").arg(i));
        panels_[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        if (i > 0) {
            panels_[i]->setAlignment(Qt::AlignCenter);
            panels_[i]->setFixedWidth(200);
        }
        line->addWidget(panels_[i], i == 0 ? 1 : 0);
    }
    // The bar is a child of the status line but is not added to its layout, so it can cover the
    // panels. Its size has to be set by hand: LayoutProgressBar does so when it is shown, and
    // again on the resize events that the filter below catches.
    progress_ = new QProgressBar(line);
    progress_->setObjectName("ProgressBar");
    progress_->setRange(0, 100);
    progress_->setTextVisible(false);
    progress_->hide();
    line->installEventFilter(this);
}

void TVexMainForm::LayoutProgressBar() { progress_->setGeometry(statusBar()->rect()); }

// ---------------------------------------------------------------- handlers

namespace {
// The edit commands reach the active layout window through the main window.
class FormEditShell : public EditCommandShell {
public:
    // Keeps a reference to the window, so a shell must not outlive it. Here shells are made on the
    // stack for a single command or a single rule check.
    explicit FormEditShell(TVexMainForm& form) : form_(form) {}
    Layout* ActiveLayout() override {
        LayoutWindowForm* f = form_.ActiveForm();
        return f ? &f->window().layout() : nullptr;
    }
    Layout& Clipboard() override { return *form_.TemplateLayout(); }
    void CancelPendingInput() override { form_.EndPendingInput(); }
    void RepaintView() override {
        if (LayoutWindowForm* f = form_.ActiveForm()) f->InvalidateView();
    }
    void RepaintArea(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) override {
        if (LayoutWindowForm* f = form_.ActiveForm()) f->view().InvalidateLayoutRect(x0, y0, x1, y1);
    }
    // With a newly added symbol the tree is refilled even while it is hidden, so that the symbol
    // can be found there later. Passing ShowsTree back keeps the tree shown or hidden as it was.
    void RefreshTree(const SymbolDescription* added) override {
        LayoutWindowForm* f = form_.ActiveForm();
        if (f && (f->ShowsTree() || added)) f->ShowTree(f->ShowsTree());
    }
    void RebuildTree() override {
        LayoutWindowForm* f = form_.ActiveForm();
        if (f && f->ShowsTree()) f->ShowTree(true);
    }
    void OfferClipboard() override { form_.OfferClipboardPicture(); }

private:
    TVexMainForm& form_;
};
}  // namespace

// Connects a handler to a command that must exist in the table. A second call for the same name
// adds another handler and does not replace the first. UpdateActions also runs after a handler
// that threw, since the handler may have changed part of the state by then.
void TVexMainForm::Handle(std::string_view name, std::function<void()> handler) {
    QAction* a = Action(name);
    // A command handler never lets an exception reach the event loop.
    connect(a, &QAction::triggered, this, [this, handler = std::move(handler)] {
        try {
            handler();
        } catch (const std::exception& e) {
            ShowMessageBox(e.what(), "Error", MsgButtons::Ok, MsgIcon::Error);
        }
        UpdateActions();
    });
}

void TVexMainForm::ConnectHandlers() {
    for (const CommandInfo& c : MainCommands()) {
        if (IsEditCommand(c.name)) {
            // The handler runs long after this loop, so it keeps its own string and not a view
            // into the table.
            const std::string name(c.name);
            Handle(c.name, [this, name] {
                FormEditShell shell(*this);
                ExecuteEditCommand(name, shell);
            });
        }
    }
    Handle("ActionFileNew", [this] { FileNew(); });
    Handle("ActionFileOpen", [this] { FileOpen(); });
    Handle("ActionFileSave", [this] { FileSave(); });
    Handle("ActionFileSaveAs", [this] { FileSaveAs(); });
    Handle("ActionFileExport", [this] { FileExport(); });
    Handle("ActionCreateMetaFile", [this] { CreateMetaFile(); });
    Handle("ActionLibOpen", [this] { LibOpen(); });
    Handle("ActionLibClose", [this] { libraries_->libraries().CloseActive(); });
    Handle("ActionExit", [this] {
        EndPendingInput();
        close();
    });
    Handle("ActionEditUndo", [this] { EditUndo(); });
    // Open and Close symbol select a node of the symbol tree, which opens its symbol.
    Handle("ActionArrangeOpen", [this] {
        EndPendingInput();
        LayoutWindowForm* f = ActiveForm();
        // Checks the rule again at the time of the call, because EndPendingInput has just run and
        // the enabled state of the action dates from the last update.
        if (!f || !Enabled(EnableRule::OneCall)) return;
        Layout& l = f->window().layout();
        SymbolDescription& s = *l.CurrentSymbol();
        const RecordIndex call = s.selection.currentObject;
        // The current object must be a valid record and a symbol call before its CallIdWord is
        // read, as that word means a symbol id just in such a record.
        if (!s.IsValidRecord(call) || HeaderKind(s.Header(call)) != DPSYMBOL) return;
        const SymbolDescription* called = l.SymbolById(s.RecordWords(call)[CallIdWord]);
        if (!called) return;
        const QString name = Q(called->Name());
        QTreeWidget* tree = f->tree();
        // A visible tree is searched only among the children of the current node, so the opened
        // symbol stays below its caller and Close can go back up to it. With the tree hidden, the
        // first node of that name anywhere in it is taken.
        if (f->ShowsTree()) {
            QTreeWidgetItem* node = tree->currentItem();
            if (!node) return;
            node->setExpanded(true);
            for (int i = 0; i < node->childCount(); ++i)
                if (node->child(i)->text(0) == name) return tree->setCurrentItem(node->child(i));
        } else {
            for (QTreeWidgetItemIterator it(tree); *it; ++it)
                if ((*it)->text(0) == name) return tree->setCurrentItem(*it);
        }
    });
    Handle("ActionArrangeClose", [this] {
        EndPendingInput();
        LayoutWindowForm* f = ActiveForm();
        // The rule holds only when the tree has a current item with a parent, so both pointers in
        // the next statement are set.
        if (!f || !Enabled(EnableRule::TreeNodeBelowTop)) return;
        f->tree()->setCurrentItem(f->tree()->currentItem()->parent());
    });
    Handle("ActionMaskSize", [this] { ActionMaskSizeExecute(Background); });
    Handle("ActionPreferences", [] { ActionPreferencesExecute(); });
    Handle("ActionWireThickness", [] { ActionWireThicknessExecute(); });
    Handle("ActionTextProperties", [] { ActionTextPropertiesExecute(); });
    Handle("HelpAboutItem", [] { HelpAbout(); });
    ConnectLayerCommands();

    // View
    Handle("ActionViewSingleZoom", [this] {
        EndPendingInput();
        // Only raises the flag; the next zoom is left to the view. Changing to another mode
        // through SetMode drops the request again.
        OneShotZoom = true;
    });
    Handle("ActionViewZoomout", [this] {
        if (LayoutWindowForm* f = ActiveForm()) {
            EndPendingInput();
            f->view().ZoomOut();
            f->InvalidateView();
        }
    });
    Handle("ActionViewZoomall", [this] {
        if (LayoutWindowForm* f = ActiveForm()) {
            EndPendingInput();
            f->view().ZoomAll();
            f->InvalidateView();
        }
    });
    // Makes one handler per switch from a pointer to the settings field. Input is ended before the
    // field changes, and the view is redrawn afterwards.
    auto flip = [this](std::string_view name, bool EditorSettings::*field) {
        Handle(name, [this, field] {
            EndPendingInput();
            Settings.*field = !(Settings.*field);
            RedrawActiveView();
        });
    };
    flip("ActionViewShowGrid", &EditorSettings::ShowGrid);
    flip("ActionViewFill", &EditorSettings::Fill);
    flip("ActionViewShowBorders", &EditorSettings::ShowBorders);
    Handle("ActionViewShowCoordinates", [this] {
        // Takes the label off the view when the display is being switched off; switching it on
        // needs nothing here.
        if (Settings.ShowCoordinates)
            if (LayoutWindowForm* f = ActiveForm()) f->view().HideCoordinateLabel();
        Settings.ShowCoordinates = !Settings.ShowCoordinates;
    });
    Handle("ActionViewShowInteriors", [this] {
        EndPendingInput();
        const bool wasOn = Settings.ShowInteriors;
        Settings.ShowInteriors = !wasOn;
        // Hidden interiors leave the calls visible as outlines.
        if (wasOn) Settings.ShowBorders = true;
        RedrawActiveView();
    });
    Handle("ActionViewLevels", [this] { ViewLevels(); });
    Handle("ActionViewWafer", [this] {
        EndPendingInput();
        Background.ShowWafer = !Background.ShowWafer;
        RedrawActiveView();
    });
    Handle("ActionViewMask", [this] {
        EndPendingInput();
        Background.ShowMask = !Background.ShowMask;
        RedrawActiveView();
    });
    Handle("ActionViewBgWhite", [this] {
        EndPendingInput();
        Settings.BackgroundBlack = false;
        RedrawActiveView();
    });
    Handle("ActionViewBgBlack", [this] {
        EndPendingInput();
        Settings.BackgroundBlack = true;
        RedrawActiveView();
    });
    Handle("ActionViewRedraw", [this] {
        EndPendingInput();
        RedrawActiveView();
    });

    // Layout: snapping, selection switches, grid
    Handle("ActionSnapGrid", [this] { grid_.Snap = !grid_.Snap; });
    Handle("ActionSnapGuidelines", [this] { Settings.SnapGuidelines = !Settings.SnapGuidelines; });
    Handle("ActionSnapOrto", [this] { Settings.SnapOrtho = !Settings.SnapOrtho; });
    Handle("ActionSingleLayer", [this] { Settings.SingleLayer = !Settings.SingleLayer; });
    Handle("ActionLockSymbols", [this] { Settings.LockSymbols = !Settings.LockSymbols; });
    Handle("ActionGridSetup", [this] { GridSetup(); });
    Handle("ActionGridPlus", [this] {
        EndPendingInput();
        grid_.Increase();
        ShowGridStatus(grid_.StatusText());
        RedrawActiveView();
    });
    Handle("ActionGridMinus", [this] {
        EndPendingInput();
        grid_.Decrease();
        ShowGridStatus(grid_.StatusText());
        RedrawActiveView();
    });

    // Modes
    const auto& modes = ModeActions();
    // Mode numbers are the positions in ModeActions counted from 1. Changing the order of that
    // list changes what EditMode 6 and 9 stand for in UpdateActions.
    for (std::size_t i = 0; i < modes.size(); ++i) Handle(modes[i], [this, i] { SetMode(int(i) + 1); });
    Handle("ActionToggleMode", [this] { ToggleMode(); });

    // Window
    for (int bar = 1; bar <= BarCount; ++bar) Handle(kShowActions[bar - 1], [this, bar] { ShowBar(bar); });
    Handle("WindowTileItem", [this] { mdi_->tileSubWindows(); });
    Handle("WindowCascadeItem", [this] { mdi_->cascadeSubWindows(); });
    Handle("WindowArrangeItem", [this] {
        // Minimised windows in rows along the bottom of the frame, left to right, a row that is
        // full continuing above it; windows that are not minimised stay where they are.
        const QSize area = mdi_->viewport()->size();
        int x = 0;
        int bottom = area.height();
        int rowHeight = 0;
        for (QMdiSubWindow* w : mdi_->subWindowList()) {
            if (!w->isMinimized()) continue;
            // With an area 500 wide and windows 200 wide, the third would end at 600 and so starts
            // the next row. The test for x > 0 lets a window wider than the area stay in its own
            // row without leaving an empty one below it.
            if (x > 0 && x + w->width() > area.width()) {
                x = 0;
                bottom -= rowHeight;
                rowHeight = 0;
            }
            // Windows stand on the row's bottom line, so ones of different height line up below.
            // The tallest of the row decides how far up the next row begins.
            w->move(x, bottom - w->height());
            x += w->width();
            rowHeight = std::max(rowHeight, w->height());
        }
    });

    // Help
    Handle("ActionHelpContents", [this] {
        EndPendingInput();
        ShowHelp(-1);
    });
    Handle("ActionHelpSearch", [this] {
        EndPendingInput();
        if (!help_) help_ = new HelpViewer(this);
        help_->ShowPage(QUrl(Q(HelpIndexUrl())));
    });
    Handle("ActionHelpHowTo", [this] {
        EndPendingInput();
        if (!help_) help_ = new HelpViewer(this);
        help_->ShowPage(QUrl(Q(HelpOnHelpUrl())));
    });
}

// ---------------------------------------------------------------- rules

bool TVexMainForm::Enabled(EnableRule rule) const {
    LayoutWindowForm* f = ActiveForm();
    FormEditShell shell(const_cast<TVexMainForm&>(*this));
    CommandState state = LayoutCommandState(shell, EditMode);
    const QTreeWidgetItem* item = f ? f->tree()->currentItem() : nullptr;
    state.treeNodeBelowTop = f && f->ShowsTree() && item && item->parent();
    // Holds while the library panel is visible or at least one library is open, so a hidden panel
    // with open libraries still counts.
    state.librariesPanel = (bars_[3] && bars_[3]->isVisible()) || libraries_->libraries().Count() > 0;
    return RuleHolds(rule, state);
}

// Reads a check mark from the state it stands for, so it is right however that state was changed.
// A command not listed here gets back its current mark.
bool TVexMainForm::Checked(std::string_view name, bool current) const {
    static const std::map<std::string_view, bool EditorSettings::*> fields = {
        {"ActionViewShowGrid", &EditorSettings::ShowGrid},
        {"ActionViewFill", &EditorSettings::Fill},
        {"ActionViewShowCoordinates", &EditorSettings::ShowCoordinates},
        {"ActionViewShowInteriors", &EditorSettings::ShowInteriors},
        {"ActionViewShowBorders", &EditorSettings::ShowBorders},
        {"ActionSnapGuidelines", &EditorSettings::SnapGuidelines},
        {"ActionSnapOrto", &EditorSettings::SnapOrtho},
        {"ActionSingleLayer", &EditorSettings::SingleLayer},
        {"ActionLockSymbols", &EditorSettings::LockSymbols}};
    // The table holds pointers to members, so one lookup serves all the plain switches of the
    // settings. A new switch of that kind needs just a row here and a flip or handler of its own.
    if (auto it = fields.find(name); it != fields.end()) return Settings.*(it->second);
    if (name == "ActionViewBgWhite") return !Settings.BackgroundBlack;
    if (name == "ActionViewBgBlack") return Settings.BackgroundBlack;
    if (name == "ActionViewWafer") return Background.ShowWafer;
    if (name == "ActionViewMask") return Background.ShowMask;
    if (name == "ActionSnapGrid") return grid_.Snap;
    for (int bar = 0; bar < BarCount; ++bar)
        if (name == kShowActions[bar]) return bars_[bar] && !bars_[bar]->isHidden();
    return current;
}

void TVexMainForm::UpdateActions() {
    for (const CommandInfo& c : MainCommands()) {
        QAction* a = Action(c.name);
        const bool enabled = Enabled(c.enable);
        a->setEnabled(enabled);
        // Commands tied to mode 6 or 9 vanish outside their mode, while others are just greyed.
        if (c.enable == EnableRule::Mode6 || c.enable == EnableRule::Mode9) a->setVisible(enabled);
        // A click toggles a checkable action by itself before its handler runs; setting the mark
        // from the state corrects it if the handler changed nothing. setChecked does not emit
        // triggered, so no handler runs again. The mode actions are left out because ModeChanged
        // checks them.
        if (c.checkable && !modeGroup_->actions().contains(a)) a->setChecked(Checked(c.name, a->isChecked()));
    }
    if (snapButton_) snapButton_->setIcon(SnapFace(grid_.Snap));
    // The layer bar's first two extra buttons show the selection switches.
    layerBar_->panel().SetSingleLayer(Settings.SingleLayer);
    layerBar_->panel().SetLockSymbols(Settings.LockSymbols);
    // The separator is found by the object name it got in AddMenuRows. It is shown just in the two
    // modes whose own commands appear in this menu.
    if (QAction* sep = Popup("PopupMenuGeneral")->findChild<QAction*>("PopupSeparator"))
        sep->setVisible(EditMode == 6 || EditMode == 9);
}

// ---------------------------------------------------------------- services

LayoutWindowForm* TVexMainForm::ActiveForm() const {
    QMdiSubWindow* w = mdi_->activeSubWindow();
    if (!w) {
        // The MDI area forgets its active child while the frame itself is not active.
        const auto list = mdi_->subWindowList(QMdiArea::ActivationHistoryOrder);
        // The activation order ends with the window used last, so that one stands in for the
        // active child. The result is still null if there are no child windows or the child is not
        // a layout window.
        w = list.isEmpty() ? nullptr : list.back();
    }
    return w ? dynamic_cast<LayoutWindowForm*>(w->widget()) : nullptr;
}

MaskWarning TVexMainForm::SaveWarningMask() const {
    return {Background.ShowWarning, Background.HSize, Background.VSize};
}

LayoutOwnerWindow* TVexMainForm::ActiveLayoutWindow() {
    LayoutWindowForm* f = ActiveForm();
    return f ? &f->window() : nullptr;
}

void TVexMainForm::SetMode(int mode) {
    // Choosing the mode that is already on must not leave and enter it again, which also keeps a
    // pending one-shot zoom.
    if (mode == EditMode) return;
    LayoutWindowForm* f = ActiveForm();
    // The view leaves the old mode while EditMode still has its number and enters the new one
    // after the change, so code that reads EditMode sees the matching value at both steps.
    if (f) f->view().LeaveMode();
    EditMode = mode;
    if (f) f->view().EnterMode(mode);
    OneShotZoom = false;
    ModeChanged();
}

void TVexMainForm::ModeChanged() {
    const auto& modes = ModeActions();
    // Checking the action of the new mode releases the former one through the exclusive group. A
    // mode outside the list leaves the buttons as they are.
    if (EditMode >= 1 && EditMode <= int(modes.size())) Action(modes[std::size_t(EditMode - 1)])->setChecked(true);
    UpdateActions();
}

// Switches between mode 1 and the mode last left by this command. From mode 7 it stores 7 and goes
// to 1; the next call returns to 7. In mode 1 with nothing else stored it does nothing.
void TVexMainForm::ToggleMode() {
    if (EditMode == 1) {
        if (lastMode_ != 1) SetMode(lastMode_);
    } else {
        lastMode_ = EditMode;
        SetMode(1);
    }
}

void TVexMainForm::SetStatusText(std::string_view text) { panels_[0]->setText(Q(text)); }

void TVexMainForm::ShowCoordinates(std::int32_t x, std::int32_t y) {
    // Called for cursor movement, so an unchanged position skips formatting and repainting the
    // label. The flag is needed for the first call, when the stored numbers have not been shown
    // yet.
    if (haveShownCoordinates_ && x == shownX_ && y == shownY_) return;
    haveShownCoordinates_ = true;
    shownX_ = x, shownY_ = y;
    panels_[2]->setText(QString::fromStdString(CoordinatesText(x, y)));
}

// Each call needs one HideProgressBar after it, because Qt stacks override cursors and an
// unmatched one would leave the wait cursor on. raise puts the bar above the status panels it
// overlaps.
void TVexMainForm::ShowProgressBar() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    progress_->setValue(0);
    LayoutProgressBar();
    progress_->raise();
    progress_->show();
}

void TVexMainForm::HideProgressBar() {
    progress_->hide();
    QApplication::restoreOverrideCursor();
}

void TVexMainForm::SetProgressBar(int percent) { progress_->setValue(std::clamp(percent, 0, 100)); }

void TVexMainForm::RedrawActiveView() {
    if (LayoutWindowForm* f = ActiveForm()) f->RepaintViewNow();
}

void TVexMainForm::ShowHint(std::string_view hint) { statusBar()->showMessage(Q(hint)); }

void TVexMainForm::EndPendingInput() {
    if (LayoutWindowForm* f = ActiveForm()) f->view().CancelPendingInput();
}

void TVexMainForm::ShowGridStatus(std::string_view text) { panels_[1]->setText(Q(text)); }

QString TVexMainForm::StatusPanel(int index) const {
    return index >= 0 && index < 3 ? panels_[index]->text() : QString();
}

// Unknown and disabled commands are ignored. The enabled state is the one from the last
// UpdateActions, which may be up to a timer tick old.
void TVexMainForm::ExecuteAction(std::string_view name) {
    if (QAction* a = Action(name); a && a->isEnabled()) a->trigger();
}

void TVexMainForm::PopupMenu(TViewPopup menu, int screenX, int screenY, bool symbolEntry) {
    // Brings the states up to date before the menu is shown, so that its items fit the selection
    // as it is now and not as of the last tick.
    UpdateActions();
    const char* name = "PopupMenuGeneral";
    switch (menu) {
    case TViewPopup::Arrow1: name = "PopupMenuArrow1"; break;
    case TViewPopup::Arrow2: name = "PopupMenuArrow2"; break;
    case TViewPopup::General: name = "PopupMenuGeneral"; break;
    case TViewPopup::EditNode: name = "PopupMenuEditNode"; break;
    }
    QMenu* popup = Popup(name);
    if (menu == TViewPopup::Arrow1) {
        QAction* open = popup->findChild<QAction*>("MenuOpenSymbol");
        open->setVisible(symbolEntry);
        open->setEnabled(symbolEntry);
        popup->setDefaultAction(symbolEntry ? open : Action("ActionEditEdit"));
    } else if (menu == TViewPopup::EditNode) {
        popup->setDefaultAction(Action("ActionEditEdit"));
    }
    // Returns at once and leaves the menu open, so the caller must not count on a choice having
    // been made.
    popup->popup(QPoint(screenX, screenY));
}

void TVexMainForm::FillLayerPanel(const Layout& layout) { layout.FillLayerPanel(layerBar_->panel()); }

int TVexMainForm::SelectedLayer() { return layerBar_->panel().GetSelectedLayer(); }

void TVexMainForm::LayerBarButtonClick() {
    // A layer button selects its layer in the bar itself; the extra buttons run their commands.
    static const char* const commands[] = {"ActionSingleLayer", "ActionLockSymbols", "ActionShowAll", "ActionHideAll"};
    // The index of the pressed extra button picks the command, so the array must keep the order of
    // the buttons. An index outside it is ignored. The first two entries are the switches whose
    // state UpdateActions shows on the panel.
    const int button = layerBar_->panel().GetActiveButton();
    if (button >= 0 && button < int(std::size(commands))) Action(commands[button])->trigger();
}


QDockWidget* TVexMainForm::Bar(int number) const {
    return number >= 1 && number <= BarCount ? bars_[number - 1] : nullptr;
}

// Expects a number from 1 to BarCount, which it does not check, unlike Bar. Testing isHidden asks
// whether the bar itself was hidden, so the toggle also works while the main window is not
// visible.
void TVexMainForm::ShowBar(int number) {
    EndPendingInput();
    QDockWidget* dock = bars_[number - 1];
    dock->setVisible(dock->isHidden());
}

// A negative context opens the contents page, others their topic. The viewer is made at first use
// and then kept; the destructor deletes it.
void TVexMainForm::ShowHelp(int helpContext) {
    if (!help_) help_ = new HelpViewer(this);
    help_->ShowPage(QUrl(Q(helpContext < 0 ? HelpContentsUrl() : HelpTopicUrl(helpContext))));
}

// ---------------------------------------------------------------- events

bool TVexMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == statusBar() && event->type() == QEvent::Resize) LayoutProgressBar();
    if (watched == resizePanel_) {
        if (event->type() == QEvent::MouseButtonPress) {
            panelDragging_ = true;
            panelPress_ = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            panelLastDx_ = 0;
            return true;
        }
        if ((event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonRelease) && panelDragging_) {
            // Measured in screen coordinates, because the strip moves along with the panel and its
            // local coordinates would shift under the mouse.
            const int dx = static_cast<QMouseEvent*>(event)->globalPosition().toPoint().x() - panelPress_.x();
            if (dx != panelLastDx_) {
                // The panel grows when the strip on its left moves left, or the one on its right moves right.
                const bool stripOnLeft = resizePanel_->x() == 0;
                // Works with the step since the last event. With the strip on the left, a drag
                // from 100 to 90 gives dx -10 and a change of 0 - (-10) = 10, so the panel widens;
                // going on to 85 gives 5 more.
                const int change = stripOnLeft ? panelLastDx_ - dx : dx - panelLastDx_;
                QDockWidget* library = bars_[3];
                const int width = std::max(library->minimumWidth(), library->width() + change);
                // A floating panel is a window of its own and can be resized directly, while a
                // docked one gets its width from the main window's layout.
                if (library->isFloating()) library->resize(width, library->height());
                else resizeDocks({library}, {width}, Qt::Horizontal);
                panelLastDx_ = dx;
            }
            // The release is handled like a last move before the drag ends, so the final mouse
            // position counts too.
            if (event->type() == QEvent::MouseButtonRelease) panelDragging_ = false;
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        if (auto* menu = qobject_cast<QMenu*>(watched)) {
            QAction* item = menu->activeAction();
            // The highlighted item's topic is preferred; without a highlighted item the menu's own
            // is used. An item with no context, which reads as 0, falls back to the menu's topic
            // below. Submenus got theirs in AddMenuRows.
            const int context = (item ? item : menu->menuAction())->property("helpContext").toInt();
            menu->close();
            ShowHelp(context > 0 ? context : menu->menuAction()->property("helpContext").toInt());
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TVexMainForm::SubWindowActivated(QMdiSubWindow* active) {
    if (!active) return;   // the frame lost the focus: the last child stays the active one
    // Tells every layout window whether it is the active one, so the former one gives up that
    // state in the same pass.
    for (QMdiSubWindow* w : mdi_->subWindowList())
        if (auto* f = dynamic_cast<LayoutWindowForm*>(w->widget())) f->SetActive(w == active);
    UpdateActions();
}

void TVexMainForm::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TVexMainForm::dropEvent(QDropEvent* event) {
    event->acceptProposedAction();
    DropFiles(*event->mimeData());
}

void TVexMainForm::DropFiles(const QMimeData& drop) {
    // Opened after the drop has ended, in the order the desktop lists them.
    QStringList names;
    for (const QUrl& url : drop.urls())
        if (url.isLocalFile()) names << url.toLocalFile();
    // The names are copied into the callback because the mime data belongs to the drop and may be
    // gone by then. The zero timer runs it from the event loop, and tying it to this window
    // cancels it if the window is destroyed first.
    QTimer::singleShot(0, this, [this, names] { ReceiveFiles(names); });
}

bool TVexMainForm::CloseAllLayoutWindows() {
    // Each window asks to save its layout; one that may not close ends the round.
    for (QMdiSubWindow* w : mdi_->subWindowList())
        if (!w->close()) return false;
    return true;
}

void TVexMainForm::closeEvent(QCloseEvent* event) {
    // Pending input ends before the windows are asked to close. If one refuses, the event is
    // ignored and nothing has been stored or handed over; windows that closed earlier in the round
    // stay closed.
    EndPendingInput();
    if (!CloseAllLayoutWindows()) {
        event->ignore();
        return;
    }
    // Placement is stored while the bars are still in place, before the accepted event hides the
    // window.
    StorePlacement();
    HandOverClipboard();
    closing_ = true;
    if (help_) help_->close();
    event->accept();
}

// ---------------------------------------------------------------- start-up

void TVexMainForm::CompleteStartup() {
    if (options_.splash && !startupComplete_) {
        // The About box as splash: its own timer closes it after 1500 ms.
        TAboutBox splash(this, true);
        splash_ = &splash;
        // exec runs its own event loop, so files can arrive while the splash is up. They are
        // queued by ReceiveFiles, which reaches the box through splash_; the pointer is cleared
        // right after, as the box is local to this block.
        splash.exec();
        splash_ = nullptr;
    }
    // Set before the queue is handed over, since ReceiveFiles would otherwise put the names back
    // into pendingFiles_. exchange empties the list first, so no name is opened twice.
    startupComplete_ = true;
    const QStringList pending = std::exchange(pendingFiles_, {});
    ReceiveFiles(pending);
}

void TVexMainForm::ReceiveFiles(const QStringList& names) {
    if (!startupComplete_) {
        pendingFiles_ += names;
        // As a conversation from the desktop did, a file arriving ends the splash at once.
        if (splash_) splash_->accept();
        return;
    }
    // A relative name is resolved against the current directory here, so OpenFile gets a full
    // path. The files open one after another in the order given.
    for (const QString& name : names) OpenFile(QFileInfo(name).absoluteFilePath().toStdString());
    // The window comes to the front just when there was something to open, so an ordinary start
    // with an empty queue does not ask for the focus.
    if (!names.isEmpty()) {
        raise();
        activateWindow();
    }
}
