#pragma once
// The area calculator's main window: the MDI client with its layout windows, the menus and
// their enable rules, the status bar, the tool bar, layer bar and mode bar, recent and
// dropped files; settings are read before it is built and written when it closes.
#include "CalculatorSettings.h"
#include "LayoutFrameLink.h"
#include "PrintLayout.h"
#include "store/TLayers.h"

#include <QMainWindow>

#include <map>
#include <memory>
#include <string>

class HelpViewer;
class LayerBar;
class LayoutWindow;
class MouseInfoWindow;
class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QPrinter;
class QToolBar;

class CalculatorFrame : public QMainWindow, public LayoutFrameLink {
public:
    explicit CalculatorFrame(std::string settingsPath, QWidget* parent = nullptr);
    ~CalculatorFrame() override;

    // Opens a layout window for the file; false when the file is open already or not read.
    bool OpenFile(const std::string& path);
    LayoutWindow* ActiveLayout() const;
    // The action of a command number, or null.
    QAction* Command(int id) const;
    // The enable and check marks the commands show now.
    void UpdateCommands();
    void ExecuteCommand(int id);

    CalculatorSettings& Settings() { return settings_; }
    TLayers& OwnLayers() { return ownLayers_; }
    const TLayers& CurrentLayers() const;
    TLayers& CurrentLayers();
    QMdiArea* Client() const { return client_; }
    LayerBar* Layers() const { return layerBar_; }
    // The layer properties dialog on a layer of the current table; true for OK.
    bool EditLayerProperties(int layer);
    // Moves a layer to a free number in the current table and the active layout.
    void RenumberLayer(int oldNumber, int newNumber);
    bool SaveSettings();
    // Shift+F1: the next command shows its help instead of running.
    bool InContextHelp() const { return contextHelp_; }
    HelpViewer* Help() const { return help_; }

    // What the layout windows reach of the frame.
    void ShowStatusText(const std::string& text) override;
    void ShowStatusField(int field, const std::string& text) override;
    MouseInfoWindow* MouseInfo() override { return mouseInfo_; }
    void PostClientCommand(int id) override { ExecuteCommand(id); }
    void SelectMode(int mode) override;
    int CurrentMode() const override { return mode_; }
    // The status bar's message text and text fields 1 and 2, as shown.
    std::string StatusText(int field) const;
    // The program's printer, made on first use; with no printer installed it writes PDF.
    QPrinter& Printer();
    const PrintChoices& PrintChoicesMade() const { return printChoices_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // The help keys, for every window of the program.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* Add(QMenu* menu, int id, const char* text, const char* hint, bool layoutCommand = false);
    void BuildMenus();
    void BuildBars();
    void RebuildLayerBar();
    void SetLayerVisible(int layer, bool visible);
    void SetAllLayersVisible(bool visible);
    void RebuildRecentMenu();
    void PlaceFrame();
    void FileOpen();
    void FileNew();
    void SetGrid(long spacing);
    void AddLayoutWindow(LayoutWindow* window, const QString& caption);
    // Where a bar stands now: its side (0 floating) and its rectangle on the screen.
    BarPlacement PlacementOf(QToolBar* bar) const;
    void ToggleBar(QToolBar* bar, BarPlacement& place);
    void ArrangeIcons();
    void ShowHelp(int command);
    void SetContextHelp(bool on);
    void CmPrint();
    void CmPrintSetup();

    std::string settingsPath_;
    CalculatorSettings settings_;
    TLayers ownLayers_{256};
    QMdiArea* client_ = nullptr;
    QMenu* fileMenu_ = nullptr;
    QAction* recentSeparator_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    LayerBar* layerBar_ = nullptr;
    QToolBar* modeBar_ = nullptr;
    std::map<int, QAction*> commands_;
    std::map<int, QAction*> modeActions_;
    QLabel* statusFields_[3] = {};
    MouseInfoWindow* mouseInfo_ = nullptr;
    std::map<int, bool> layoutCommands_;
    std::vector<QAction*> recentActions_;
    int untitled_ = 0;
    int mode_ = 23102;
    bool contextHelp_ = false;
    HelpViewer* help_ = nullptr;
    std::unique_ptr<QPrinter> printer_;
    PrintChoices printChoices_;
};
