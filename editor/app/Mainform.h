#pragma once
// The editor's main window: the MDI frame of the layout windows with the menu bar, the four
// dockable bars (tool bar, mode bar, layer bar, library panel), the status line with its
// three panels and the progress bar over it, the action list built from the command tables,
// and the services that every part of the editor calls through VexMainForm().
#include "view/Backgroundsettings.h"
#include "Barplacement.h"
#include "Commandtable.h"
#include "view/Grid.h"
#include "Recentfiles.h"
#include "Settingsfile.h"
#include "core/Unitlayout.h"
#include "core/Unitmainform.h"
#include "view/Viewservices.h"

#include <QMainWindow>
#include <QPoint>
#include <QPointer>
#include <QStringList>

#include <map>
#include <memory>
#include <string>

class HelpViewer;
class LayerPanelWidget;
class LibraryPanelWidget;
class LayoutWindowForm;
class QAction;
class QActionGroup;
class QDialog;
class QDockWidget;
class QFrame;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMimeData;
class QPrinter;
class TLayerPropsDlg;
class TLayerPropsForm;
class TLayerSelectForm;
class QMenu;
class QProgressBar;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeWidget;

struct MainFormOptions {
    std::string iniPath;        // the settings file; empty: built-in defaults, nothing stored
    std::string registryPath;   // the per-user registry file; empty: placement not kept
    bool splash = true;         // show the start-up splash
    std::string layerMapPath;   // the layer map read at start and written at exit
};

class TVexMainForm : public QMainWindow, public MainWindowServices, public TViewShell {
public:
    explicit TVexMainForm(const MainFormOptions& options);
    ~TVexMainForm() override;

    // Ends the start-up: the splash goes, the files that arrived meanwhile are opened.
    // Called by the program once the window is shown; runs the splash when there is one.
    void CompleteStartup();
    bool StartupComplete() const { return startupComplete_; }
    // Names from the command line or another start: opened now, or once start-up is done.
    void ReceiveFiles(const QStringList& names);
    // Files dropped on the main window: every local file of the drop is opened.
    void DropFiles(const QMimeData& drop);

    // The common road of File Open, a second start and dropped files: into the recent-file
    // list, then a layout window that reads the file (none when it cannot be read).
    LayoutWindowForm* OpenFile(const std::string& fileName, bool addToRecentList = true);
    LayoutWindowForm* FileNew();
    // File Open after the dialog: refuses a file a window shows already.
    LayoutWindowForm* OpenChosenFile(const std::string& fileName);
    void AddToMruList(const std::string& fileName);
    void OpenRecentFile(int index);
    const TRecentFiles& RecentFiles() const { return recent_; }

    LayoutWindowForm* ActiveForm() const;
    QMdiArea* mdiArea() const { return mdi_; }
    QString StatusPanel(int index) const;
    QAction* Action(std::string_view name) const;
    QMenu* Popup(std::string_view name) const;
    QDockWidget* Bar(int number) const;   // 1 tool bar .. 4 library panel
    LayerPanelWidget* LayerBar() const { return layerBar_; }
    LibraryPanelWidget* LibraryPanel() const { return libraries_; }
    // Open library after the dialog: the file becomes a library in the "Libraries" panel.
    bool OpenLibrary(const std::string& fileName);
    QProgressBar* ProgressBar() const { return progress_; }
    QMenu* RecentFileMenu() const { return mruMenu_; }
    HelpViewer* Help() const { return help_; }
    // Copy and Cut announce the picture of the private clipboard to other programs; it is
    // drawn when one of them asks. The offer while the clipboard holds it, else none.
    void OfferClipboardPicture();
    QMimeData* ClipboardOffer() const;
    // At exit: while the clipboard holds the offer, asks whether to leave the picture there
    // and, on Yes, puts it there drawn.
    void HandOverClipboard();
    // "Layer properties...", kept from one use to the next.
    TLayerPropsDlg& LayerPropsDialog() { return *layerProps_; }
    // The printer of Print and Print setup.
    QPrinter& Printer();
    // Evaluates the enable, check and visibility rules of every action.
    void UpdateActions();
    // Opens the help window at the topic of a help context.
    void ShowHelp(int helpContext);

    // The placement as it stands, and as it is restored.
    WindowPlacement CurrentPlacement() const;
    void ApplyPlacement(const WindowPlacement& placement);

    // ---- MainWindowServices ----
    LayoutOwnerWindow* ActiveLayoutWindow() override;
    void SetMode(int mode) override;
    void SetStatusText(std::string_view text) override;
    void ShowCoordinates(std::int32_t x, std::int32_t y) override;
    void ShowProgressBar() override;
    void HideProgressBar() override;
    void SetProgressBar(int percent) override;
    void RedrawActiveView() override;
    void ShowHint(std::string_view hint) override;
    void EndPendingInput() override;
    MaskWarning SaveWarningMask() const override;

    // ---- TViewShell ----
    void ShowGridStatus(std::string_view text) override;
    void ExecuteAction(std::string_view name) override;
    Layout* TemplateLayout() override { return &clipboardLayout_; }
    void PopupMenu(TViewPopup menu, int screenX, int screenY, bool symbolEntry) override;
    void FillLayerPanel(const Layout& layout) override;
    int SelectedLayer() override;

    // Objects that keep a section of the settings file register it here; it is written by
    // the one save when the window goes.
    SettingsFile& settingsFile() { return settingsFile_; }
    // The program-wide Gerber and drill options, loaded at start and stored at exit.
    GerberOptions& gerberOptions() { return gerber_; }
    DrillOptions& drillOptions() { return drill_; }
    // The mask and wafer background's switches and sizes ([Mask]).
    BackgroundSettings Background;

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateActions();
    void CreateMenus();
    void AddMenuRows(QMenu* menu, const std::vector<MenuRow>& rows);
    void CreateBars();
    void CreateStatusLine();
    void ConnectHandlers();
    void Handle(std::string_view name, std::function<void()> handler);
    bool Enabled(EnableRule rule) const;
    bool Checked(std::string_view name, bool current) const;
    void LayoutProgressBar();
    void RestorePlacement();
    void StorePlacement();
    bool CloseAllLayoutWindows();

    // ---- commands ----
    void FileOpen();
    void FileSave();
    void FileSaveAs();
    void FileExport();
    void CreateMetaFile();
    void ViewLevels();
    void GridSetup();
    void EditUndo();
    void ToggleMode();
    void ShowBar(int number);
    void LibOpen();
    // The file chosen in the open dialog with this filter, empty on cancel.
    std::string RunOpenDialog(const QString& title, std::string_view filter);
    void LayerBarButtonClick();
    void LayerBarDblClick();
    void ConnectLayerCommands();
    void LayerBarPopup(const QPoint& at);
    void FilePrint();
    void FilePrintSetup();
    void MruAboutToShow();
    void SubWindowActivated(QMdiSubWindow* window);
    void ModeChanged();

    MainFormOptions options_;
    SettingsFile settingsFile_;
    GerberOptions gerber_;
    DrillOptions drill_;
    TGrid grid_;
    Layout clipboardLayout_;
    TRecentFiles recent_;
    QMdiArea* mdi_ = nullptr;
    QLabel* panels_[3] = {};
    QProgressBar* progress_ = nullptr;
    std::map<std::string, QAction*, std::less<>> actions_;
    std::map<std::string, QMenu*, std::less<>> popups_;
    QActionGroup* modeGroup_ = nullptr;
    QMenu* mruMenu_ = nullptr;
    QAction* mruItems_[TRecentFiles::Count] = {};
    QDockWidget* bars_[BarCount] = {};
    QToolBar* toolBar_ = nullptr;
    QToolButton* snapButton_ = nullptr;
    int openType_ = 1;
    QObject* helpKeys_ = nullptr;
    QToolBar* modeBar_ = nullptr;
    LayerPanelWidget* layerBar_ = nullptr;
    LibraryPanelWidget* libraries_ = nullptr;
    QFrame* resizePanel_ = nullptr;   // the library panel's sizing strip
    bool panelDragging_ = false;
    QPoint panelPress_;
    int panelLastDx_ = 0;
    QTimer* idleTimer_ = nullptr;
    HelpViewer* help_ = nullptr;
    QDialog* splash_ = nullptr;
    bool startupComplete_ = false;
    QStringList pendingFiles_;
    bool haveShownCoordinates_ = false;
    std::int32_t shownX_ = 0, shownY_ = 0;
    int lastMode_ = 1;   // the mode the toggle returns to
    bool closing_ = false;
    std::unique_ptr<TLayerPropsDlg> layerProps_;
    TLayerPropsForm* layerPropsForm_ = nullptr;
    TLayerSelectForm* layerSelectForm_ = nullptr;
    int popupLayer_ = -1;   // the layer button under the mouse when the bar's pop-up opened
    std::unique_ptr<QPrinter> printer_;
    QPointer<QMimeData> clipboardOffer_;
};

// The one main window while it exists, else none.
TVexMainForm* MainForm();
