#include "Hostmainwindow.h"

#include "IniFile.h"
#include "Layoutwindowform.h"
#include "MessageBox.h"
#include "NumberText.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>

#include <filesystem>
#include <fstream>

HostMainWindow::HostMainWindow(SettingsPaths paths) : settingsFile_(std::move(paths)) {
    Settings.IniPath = settingsFile_.IniPath();
    Settings.LayerMapPath = settingsFile_.LayerMapPath();
    settingsFile_.Load(Settings, gerber_, drill_);
    settingsFile_.Keep([this](const IniFile& ini) { LoadBackgroundSettings(ini, background_); },
                       [this](IniFile& ini) { SaveBackgroundSettings(ini, background_); });
    settingsFile_.Keep([this](const IniFile& ini) { grid_.LoadSettings(ini); },
                       [this](IniFile& ini) { grid_.SaveSettings(ini); });
    clipboardLayout_.NewLayer(0, "Layer 0", -1, -1, 0);
    std::error_code ec;
    if (!Settings.LayerMapPath.empty() && std::filesystem::is_regular_file(Settings.LayerMapPath, ec))
        clipboardLayout_.ReadLayerMap(Settings.LayerMapPath);
    InstallMainWindowServices(this);
    InstallViewShell(this);
    InstallEditorGrid(&grid_);

    setWindowTitle("Vexlay3");
    resize(1100, 760);
    mdi_ = new QMdiArea(this);
    setCentralWidget(mdi_);
    connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) { SubWindowActivated(w); });

    QMenu* file = menuBar()->addMenu("&File");
    file->addAction("&New", this, [this] { NewLayout(); });
    file->addAction("&Open...", this, [this] { FileOpen(); });
    file->addAction("&Close", this, [this] {
        if (QMdiSubWindow* w = mdi_->activeSubWindow()) w->close();
    });
    file->addSeparator();
    file->addAction("E&xit", this, [this] { close(); });
    QMenu* view = menuBar()->addMenu("&View");
    view->addAction("Zoom &all", this, [this] {
        EndPendingInput();
        if (LayoutWindowForm* f = ActiveForm()) {
            f->view().ZoomAll();
            f->InvalidateView();
        }
    });
    view->addAction("Zoom &out", this, [this] {
        EndPendingInput();
        if (LayoutWindowForm* f = ActiveForm()) {
            f->view().ZoomOut();
            f->InvalidateView();
        }
    });
    view->addAction("Zoom &in...", this, [this] { OneShotZoom = true; });

    for (int i = 0; i < 3; ++i) {
        panels_[i] = new QLabel(this);
        statusBar()->addWidget(panels_[i], i == 0 ? 1 : 0);
    }
    panels_[1]->setMinimumWidth(140);
    panels_[2]->setMinimumWidth(180);
    progress_ = new QProgressBar(this);
    progress_->setRange(0, 100);
    progress_->hide();
    statusBar()->addPermanentWidget(progress_);
}

HostMainWindow::~HostMainWindow() {
    settingsFile_.SaveAtExit(Settings, gerber_, drill_, clipboardLayout_);
    for (QMdiSubWindow* w : mdi_->subWindowList()) delete w;
    InstallEditorGrid(nullptr);
    InstallViewShell(nullptr);
    InstallMainWindowServices(nullptr);
}

LayoutWindowForm* HostMainWindow::AddForm(std::unique_ptr<LayoutWindowForm> form) {
    LayoutWindowForm* f = form.get();
    f->SetActive(false);   // activation below fills the layer bar and the template
    QMdiSubWindow* sub = mdi_->addSubWindow(form.release());
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->resize(749, 527);
    sub->show();
    mdi_->setActiveSubWindow(sub);
    return f;
}

LayoutWindowForm* HostMainWindow::NewLayout() {
    EndPendingInput();
    return AddForm(std::make_unique<LayoutWindowForm>());
}

LayoutWindowForm* HostMainWindow::OpenFile(const std::string& fileName) {
    EndPendingInput();
    const QString wanted = QFileInfo(QString::fromStdString(fileName)).absoluteFilePath();
    for (QMdiSubWindow* w : mdi_->subWindowList()) {
        auto* form = dynamic_cast<LayoutWindowForm*>(w->widget());
        if (!form) continue;
        const std::string& open = form->window().layout().fileName;
        if (!open.empty() && QFileInfo(QString::fromStdString(open)).absoluteFilePath() == wanted) {
            ShowMessageBox("File is already open", "Warning", MsgButtons::Ok, MsgIcon::Warning);
            return nullptr;
        }
    }
    auto form = std::make_unique<LayoutWindowForm>(fileName);
    if (!form->Loaded()) return nullptr;   // the reader has said why
    return AddForm(std::move(form));
}

LayoutWindowForm* HostMainWindow::OpenCommandLineFile(const std::string& fileName) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(fileName, ec) || !std::ifstream(fileName, std::ios::binary)) {
        ShowMessageBox(CFormat("Cannot open the file %s.", fileName), "Error", MsgButtons::Ok, MsgIcon::Error);
        return nullptr;
    }
    return OpenFile(fileName);
}

void HostMainWindow::FileOpen() {
    const QString name = QFileDialog::getOpenFileName(
        this, "Open", QString(),
        "Layout files (*.cif *.gds *.dxf *.emk *.man *.gbr *.tap);;All files (*)");
    if (!name.isEmpty()) OpenFile(name.toStdString());
}

LayoutWindowForm* HostMainWindow::ActiveForm() const {
    QMdiSubWindow* w = mdi_->activeSubWindow();
    return w ? dynamic_cast<LayoutWindowForm*>(w->widget()) : nullptr;
}

void HostMainWindow::SubWindowActivated(QMdiSubWindow* active) {
    for (QMdiSubWindow* w : mdi_->subWindowList())
        if (auto* f = dynamic_cast<LayoutWindowForm*>(w->widget())) f->SetActive(w == active);
}

QString HostMainWindow::StatusPanel(int index) const {
    return index >= 0 && index < 3 ? panels_[index]->text() : QString();
}

LayoutOwnerWindow* HostMainWindow::ActiveLayoutWindow() {
    LayoutWindowForm* f = ActiveForm();
    return f ? &f->window() : nullptr;
}

void HostMainWindow::SetMode(int mode) {
    if (mode == EditMode) return;
    LayoutWindowForm* f = ActiveForm();
    if (f) f->view().LeaveMode();
    EditMode = mode;
    if (f) f->view().EnterMode(mode);
    OneShotZoom = false;
}

void HostMainWindow::SetStatusText(std::string_view text) {
    panels_[0]->setText(QString::fromUtf8(text.data(), qsizetype(text.size())));
}

void HostMainWindow::ShowCoordinates(std::int32_t x, std::int32_t y) {
    if (haveShownCoordinates_ && x == shownX_ && y == shownY_) return;
    haveShownCoordinates_ = true;
    shownX_ = x, shownY_ = y;
    panels_[2]->setText(QString::fromStdString(CoordinatesText(x, y)));
}

void HostMainWindow::ShowProgressBar() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    progress_->setValue(0);
    progress_->show();
}

void HostMainWindow::HideProgressBar() {
    progress_->hide();
    QApplication::restoreOverrideCursor();
}

void HostMainWindow::SetProgressBar(int percent) { progress_->setValue(std::clamp(percent, 0, 100)); }

void HostMainWindow::RedrawActiveView() {
    if (LayoutWindowForm* f = ActiveForm()) f->RepaintViewNow();
}

void HostMainWindow::ShowHint(std::string_view hint) {
    statusBar()->showMessage(QString::fromUtf8(hint.data(), qsizetype(hint.size())));
}

void HostMainWindow::EndPendingInput() {
    if (LayoutWindowForm* f = ActiveForm()) f->view().CancelPendingInput();
}

void HostMainWindow::ShowGridStatus(std::string_view text) {
    panels_[1]->setText(QString::fromUtf8(text.data(), qsizetype(text.size())));
}

void HostMainWindow::closeEvent(QCloseEvent* event) {
    mdi_->closeAllSubWindows();
    if (!mdi_->subWindowList().isEmpty()) {
        event->ignore();
        return;
    }
    event->accept();
}
