#pragma once
// A small main window that hosts layout windows until the editor's real main window
// replaces it: an MDI area, the status line with its three panels and a progress bar, the
// grid and the template layout, and the services every part of the editor calls.
#include "Backgroundsettings.h"
#include "Grid.h"
#include "Settingsfile.h"
#include "Unitlayout.h"
#include "Unitmainform.h"
#include "Viewservices.h"

#include <QMainWindow>

#include <memory>
#include <string>

class LayoutWindowForm;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QProgressBar;

class HostMainWindow : public QMainWindow, public MainWindowServices, public TViewShell {
public:
    // Reads the settings file and the layer map; an empty IniPath: defaults only, and
    // nothing is written at exit.
    explicit HostMainWindow(SettingsPaths paths);
    explicit HostMainWindow(const std::string& iniPath) : HostMainWindow(SettingsPaths{iniPath, {}}) {}
    ~HostMainWindow() override;

    // Opens a layout window on the file; none when it is already open or cannot be read.
    LayoutWindowForm* OpenFile(const std::string& fileName);
    // A file named on the command line: one that does not exist or cannot be read is said
    // so, since the readers end quietly when they cannot open their file.
    LayoutWindowForm* OpenCommandLineFile(const std::string& fileName);
    LayoutWindowForm* NewLayout();
    LayoutWindowForm* ActiveForm() const;
    QMdiArea* mdiArea() const { return mdi_; }
    QString StatusPanel(int index) const;
    // Objects that keep a section of the settings file register it here; it is written by
    // the one save when the window goes.
    SettingsFile& settingsFile() { return settingsFile_; }
    BackgroundSettings& background() { return background_; }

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
    MaskWarning SaveWarningMask() const override {
        return {background_.ShowWarning, background_.HSize, background_.VSize};
    }

    // ---- TViewShell ----
    void ShowGridStatus(std::string_view text) override;
    Layout* TemplateLayout() override { return &clipboardLayout_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FileOpen();
    LayoutWindowForm* AddForm(std::unique_ptr<LayoutWindowForm> form);
    void SubWindowActivated(QMdiSubWindow* window);

    SettingsFile settingsFile_;
    GerberOptions gerber_;
    DrillOptions drill_;
    BackgroundSettings background_;
    TGrid grid_;
    Layout clipboardLayout_;
    QMdiArea* mdi_ = nullptr;
    QLabel* panels_[3] = {};
    QProgressBar* progress_ = nullptr;
    bool haveShownCoordinates_ = false;
    std::int32_t shownX_ = 0, shownY_ = 0;
};
