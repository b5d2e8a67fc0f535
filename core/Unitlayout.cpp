#include "Unitlayout.h"

#include "Unitselection.h"

#include "ui/LayoutDialogs.h"
#include "ui/MessageBox.h"
#include "Unitmainform.h"
#include "common/Rounding.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <unordered_set>

namespace {

constexpr const char* UnknownFormatMessage = "Unknown file format";

}  // namespace

Layout::Layout(const std::string& fileName_, LayoutOwnerWindow* ownerWindow_)
    : ownerWindow(ownerWindow_), fileName(fileName_) {
    NewSymbol(-1, MainSymbolName);
    if (!fileName_.empty()) LoadFile(fileName_);
    for (const auto& s : symbols_) s->UndoList().SetRecording(true);
    modified = false;
}

Layout::~Layout() = default;

void Layout::Clear() {
    callOrder_.Invalidate();
    largestIdKnown_ = false;
    byId_.clear();
    byName_.clear();
    symbols_.clear();
    DeleteAllLayers();
    const bool wasModified = modified;
    NewSymbol(-1, MainSymbolName);
    modified = wasModified;
    currentSymbolId = -1;
}

// ---- view mapping ----

void Layout::WorldToDevice(std::int32_t& x, std::int32_t& y) const {
    const double dx = (double(x) - viewX0) * scaleX;
    const double dy = (double(viewY1) - y) * scaleY;
    x = RoundHalfAwaySaturated32(dx);
    y = RoundHalfAwaySaturated32(dy);
}

void Layout::WorldToDeviceArray(std::int32_t* points, int n) const {
    for (int i = 0; i < n; ++i) WorldToDevice(points[2 * i], points[2 * i + 1]);
}

void Layout::WorldToDevicePoints(Point32* out, const std::int32_t* points, int n) const {
    for (int i = 0; i < n; ++i) {
        out[i] = {points[2 * i], points[2 * i + 1]};
        WorldToDevice(out[i].x, out[i].y);
    }
}

// ---- symbols ----

SymbolDescription* Layout::NewSymbol(std::int32_t id, const std::string& name) {
    if (byId_.count(id) || SymbolByName(name)) return nullptr;
    auto s = std::make_unique<SymbolDescription>(*this);
    s->id_ = id;
    s->SetName(name);
    SymbolDescription* p = s.get();
    symbols_.push_back(std::move(s));
    byId_[id] = p;
    largestId_ = std::max(largestId_, id);
    IndexName(p);
    return p;
}

bool Layout::DeleteSymbol(std::int32_t id) {
    // The head is the main symbol for as long as the layout lives.
    if (id == -1) return false;
    const auto it = std::find_if(symbols_.begin(), symbols_.end(),
                                 [id](const auto& s) { return s->Id() == id; });
    if (it == symbols_.end()) return false;
    callOrder_.Invalidate();
    largestIdKnown_ = false;
    byId_.erase(id);
    UnindexName((*it)->Name(), it->get());
    symbols_.erase(it);
    return true;
}

const SymbolDescription* Layout::SymbolById(std::int32_t id) const {
    const auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
}

const SymbolDescription* Layout::SymbolByName(std::string_view name) const {
    const auto it = byName_.find(std::string(name));
    if (it == byName_.end() || it->second.empty()) return nullptr;
    if (it->second.size() == 1) return it->second.front();
    // namesakes: the first in list order
    for (const auto& s : symbols_)
        if (s->Name() == name) return s.get();
    return nullptr;
}

void Layout::IndexName(SymbolDescription* symbol) { byName_[symbol->Name()].push_back(symbol); }

void Layout::UnindexName(const std::string& name, SymbolDescription* symbol) {
    const auto it = byName_.find(name);
    if (it == byName_.end()) return;
    std::erase(it->second, symbol);
    if (it->second.empty()) byName_.erase(it);
}

void Layout::SymbolRenamed(SymbolDescription& symbol, const std::string& oldName) {
    if (SymbolById(symbol.Id()) != &symbol) return;  // not (yet) in the list
    UnindexName(oldName, &symbol);
    IndexName(&symbol);
}

// The largest id is kept as symbols are made and found again after one goes, so that a
// copy that makes many symbols does not search the list for each.
std::int32_t Layout::NextFreeSymbolId() const {
    if (!largestIdKnown_) {
        largestId_ = 0;
        for (const auto& s : symbols_) largestId_ = std::max(largestId_, s->Id());
        largestIdKnown_ = true;
    }
    const std::int32_t largest = largestId_;
    if (largest < std::numeric_limits<std::int32_t>::max()) return largest + 1;
    // The largest id is taken: the smallest unused positive one.
    std::unordered_set<std::int32_t> used;
    for (const auto& s : symbols_) used.insert(s->Id());
    std::int32_t id = 1;
    while (used.count(id)) ++id;
    return id;
}

std::unordered_set<const SymbolDescription*> Layout::CallersOf(std::int32_t id) const {
    std::unordered_map<std::int32_t, std::vector<const SymbolDescription*>> callersOfId;
    for (const auto& s : symbols_)
        for (const std::int32_t child : s->ChildIds()) callersOfId[child].push_back(s.get());
    std::unordered_set<const SymbolDescription*> found;
    std::vector<std::int32_t> pending{id};
    while (!pending.empty()) {
        const std::int32_t callee = pending.back();
        pending.pop_back();
        const auto it = callersOfId.find(callee);
        if (it == callersOfId.end()) continue;
        for (const SymbolDescription* caller : it->second)
            if (found.insert(caller).second) pending.push_back(caller->Id());
    }
    return found;
}

std::unordered_set<std::int32_t> Layout::IdsCalledByOthers() const {
    std::unordered_set<std::int32_t> ids;
    for (const auto& s : symbols_)
        for (const std::int32_t child : s->ChildIds())
            if (child != s->Id()) ids.insert(child);
    return ids;
}

void Layout::UpdateMainSymbolExtent() {
    if (SymbolDescription* main = MainSymbol()) main->ComputeExtent();
}

bool Layout::IsModified() const {
    if (modified) return true;
    for (const auto& s : symbols_)
        if (s->UndoList().HasEntries()) return true;
    return false;
}

bool Layout::CanUndo() const {
    const SymbolDescription* s = CurrentSymbol();
    return s && s->UndoList().HasEntries();
}

void Layout::Undo() {
    SymbolDescription* s = CurrentSymbol();
    if (!s || !s->UndoList().HasEntries()) return;
    s->UndoList().UndoStep();
    s->RebuildChildList();
    // node editing (mode 2) shows the handles of the one selected object
    if (VexMainForm().GetMode() == 2 && s->selection.selectedCount == 1) BuildNodeHandles(*s);
}

// ---- files ----

int Layout::FormatFromExtension(std::string_view name) {
    const auto slash = name.find_last_of('/');
    const std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
    const auto dot = base.find_last_of('.');
    if (dot == std::string_view::npos) return FormatUnknown;
    std::string ext(base.substr(dot));
    for (char& c : ext) c = char(std::toupper(static_cast<unsigned char>(c)));
    static constexpr const char* extensions[] = {".CIF", ".GDS", ".DXF", ".EMK",
                                                 ".MAN", ".GBR", ".TAP"};
    for (int i = 0; i < 7; ++i)
        if (ext == extensions[i]) return i + 1;
    return FormatUnknown;
}

bool Layout::LoadFile(const std::string& name) {
    ProgressBarGuard progress;
    format = FormatFromExtension(name);
    const LayoutReader reader = FindLayoutReader(format);
    bool ok = false;
    if (format == FormatUnknown || !reader) {
        ShowMessageBox(UnknownFormatMessage, "Error", MsgButtons::Ok, MsgIcon::Error);
    } else {
        ok = reader(*this, name);
        if (ok && (format == FormatCif || format == FormatGds || format == FormatDxf))
            ChooseMainSymbol();
    }
    if (ok) {
        UpdateMainSymbolExtent();
        if (SymbolDescription* main = MainSymbol()) main->UpdateSelection();
    } else if (ownerWindow) {
        ownerWindow->PostClose();
    }
    return ok;
}

void Layout::ChooseMainSymbol() {
    if (symbols_.empty()) return;
    // Readers may have written call records directly: the recursion tests need true lists.
    for (const auto& s : symbols_) s->RebuildChildList();
    SymbolDescription* main = symbols_.front().get();
    SymbolDescription* candidate = nullptr;

    if (main->RecordCount() == 0) {
        candidate = SymbolByName("Vexlay Main");
        if (!candidate) {
            std::vector<std::string> names;
            std::vector<SymbolDescription*> listed;
            const auto called = IdsCalledByOthers();
            for (std::size_t i = 1; i < symbols_.size(); ++i) {
                if (called.count(symbols_[i]->Id())) continue;   // not top-level
                names.push_back(symbols_[i]->Name());
                listed.push_back(symbols_[i].get());
            }
            if (listed.size() == 1 || (!listed.empty() && !ownerWindow)) {
                candidate = listed.front();
            } else if (!listed.empty()) {
                if (const std::optional<int> chosen = ShowSelectMainSymbolDialog(names))
                    candidate = listed[std::size_t(*chosen)];
            }
        }
    } else if (main->RecordCount() == 1) {
        const RecordIndex r = main->FirstRecord();
        const std::int32_t* w = main->RecordWords(r);
        if (HeaderKind(w[0]) == DPSYMBOL && HeaderLength(w[0]) >= 18 &&
            ReadMatrix(w + CallMatrixWord).IsIdentity()) {
            SymbolDescription* called = SymbolById(w[CallIdWord]);
            if (called && called != main) {
                bool calledElsewhere = false;
                for (const SymbolDescription* s : CallersOf(called->Id()))
                    if (s != main && s != called) calledElsewhere = true;
                if (!calledElsewhere) candidate = called;
            }
        }
    }
    if (candidate && candidate != main) PromoteToMain(*candidate);
}

bool Layout::PromoteToMain(SymbolDescription& candidate) {
    // Calls of id -1 below the candidate would, once it takes that id, call the candidate
    // itself: keep the read hierarchy as it is instead.
    if (candidate.CallsSymbol(-1)) return false;
    const std::int32_t oldId = candidate.Id();
    SymbolDescription* oldMain = symbols_.front().get();
    callOrder_.Invalidate();
    largestIdKnown_ = false;

    // Calls of the candidate's old id would dangle: they now call the main symbol.
    for (const auto& s : symbols_) {
        if (s.get() == oldMain) continue;
        bool changed = false;
        for (RecordIndex r = s->FirstRecord(); r != NoRecord; r = s->NextRecord(r)) {
            std::int32_t* w = s->RecordWords(r);
            if (HeaderKind(w[0]) == DPSYMBOL && HeaderLength(w[0]) >= 18 && w[CallIdWord] == oldId) {
                w[CallIdWord] = -1;
                changed = true;
            }
        }
        if (changed) s->RebuildChildList();
    }

    const auto it = std::find_if(symbols_.begin(), symbols_.end(),
                                 [&](const auto& s) { return s.get() == &candidate; });
    std::unique_ptr<SymbolDescription> promoted = std::move(*it);
    symbols_.erase(it);
    UnindexName(symbols_.front()->Name(), symbols_.front().get());
    symbols_.front() = std::move(promoted);   // destroys the old main symbol
    byId_.erase(oldId);
    candidate.id_ = -1;
    byId_[-1] = &candidate;
    return true;
}

bool Layout::SaveFile(const std::string& name, int fileFormat) {
    std::string target = name;
    int targetFormat = fileFormat;
    if (target.empty()) {
        if (!fileName.empty() && format >= FormatCif && format <= FormatDxf) {
            target = fileName;
            targetFormat = format;
        } else {
            EditorSettings& settings = VexMainForm().Settings;
            settings.SaveAsName.clear();
            SaveAsRequest request{settings.SaveAsName, settings.SaveAsFilter, settings.SaveAsFilterIndex};
            if (!ShowSaveAsDialog(request) || request.fileName.empty()) return false;
            settings.SaveAsName = request.fileName;
            settings.SaveAsFilterIndex = request.filterIndex;
            target = request.fileName;
            targetFormat = request.filterIndex;
        }
    }
    if (targetFormat < FormatCif || targetFormat > FormatDxf) return false;
    const LayoutWriter writer = FindLayoutWriter(targetFormat);
    if (!writer) {
        ShowMessageBox(UnknownFormatMessage, "Error", MsgButtons::Ok, MsgIcon::Error);
        return false;
    }
    const bool ok = writer(*this, target);
    if (!ok) return false;

    fileName = target;
    format = targetFormat;
    for (const auto& s : symbols_) s->UndoList().Clear();
    modified = false;
    const MaskWarning mask = VexMainForm().SaveWarningMask();
    if (mask.showWarning) {
        SymbolDescription* main = MainSymbol();
        main->ComputeExtent();
        const std::int32_t hw = mask.hSize / 2, hh = mask.vSize / 2;
        if (main->XMin() < -hw || main->XMax() > hw || main->YMin() < -hh || main->YMax() > hh)
            ShowMessageBox("The layout contains objects outside the mask dimensions!", "Warning",
                           MsgButtons::Ok, MsgIcon::Warning);
    }
    return true;
}

bool Layout::ExportFile(int layer, const std::string& name, int exportFormat) {
    if (name.empty()) return false;
    if (exportFormat < ExportCif || exportFormat > ExportDrill) return false;
    const LayoutExporter exporter = FindLayoutExporter(exportFormat);
    if (!exporter) {
        ShowMessageBox(UnknownFormatMessage, "Error", MsgButtons::Ok, MsgIcon::Error);
        return false;
    }
    return exporter(*this, name, layer);
}

// ---- layers ----

const LayerDescription* Layout::Layer(int number) const {
    return number >= 0 && number < LayerCount ? layers_[std::size_t(number)].get() : nullptr;
}

LayerDescription* Layout::NewLayer(int number, std::optional<std::string_view> name,
                                   std::int32_t colour, int hatch, int penStyle) {
    if (number < 0 || number >= LayerCount) return nullptr;
    layers_[std::size_t(number)] =
        std::make_unique<LayerDescription>(this, number, name, colour, hatch, penStyle);
    return layers_[std::size_t(number)].get();
}

void Layout::DeleteLayer(int number) {
    if (number >= 0 && number < LayerCount) layers_[std::size_t(number)].reset();
}

bool Layout::MoveLayer(int from, int to) {
    if (!Layer(from) || to < 0 || to >= LayerCount) return false;
    if (from == to) return true;
    layers_[std::size_t(to)] = std::move(layers_[std::size_t(from)]);
    layers_[std::size_t(to)]->number = to;
    return true;
}

void Layout::DeleteAllLayers() {
    for (auto& slot : layers_) slot.reset();
}

int Layout::FindLayerByCifName(std::string_view name) const {
    for (int n = 0; n < LayerCount; ++n)
        if (layers_[std::size_t(n)] && layers_[std::size_t(n)]->cifName == name) return n;
    return -1;
}

int Layout::CountLayers() const {
    return int(std::count_if(layers_.begin(), layers_.end(), [](const auto& s) { return bool(s); }));
}

void Layout::ShowAllLayers() {
    for (auto& slot : layers_)
        if (slot) slot->visible = true;
}

void Layout::HideAllLayers() {
    for (auto& slot : layers_)
        if (slot) slot->visible = false;
}

void Layout::ShowLayer(int number) {
    if (LayerDescription* l = Layer(number)) l->visible = true;
}

void Layout::HideLayer(int number) {
    if (LayerDescription* l = Layer(number)) l->visible = false;
}

void Layout::LockLayer(int number) {
    if (LayerDescription* l = Layer(number)) l->locked = true;
}

void Layout::UnlockLayer(int number) {
    if (LayerDescription* l = Layer(number)) l->locked = false;
}

void Layout::CopyLayersFrom(const Layout& source) {
    if (&source == this) return;   // deleting first would leave nothing to copy
    DeleteAllLayers();
    for (int n = 0; n < LayerCount; ++n)
        if (const LayerDescription* l = source.Layer(n))
            layers_[std::size_t(n)] = std::make_unique<LayerDescription>(this, n, *l);
}
