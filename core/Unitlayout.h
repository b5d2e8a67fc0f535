#pragma once
// The editor's document: the symbol list headed by the main symbol (id -1), the 256 layer
// slots, the view mapping, file name and format, the symbol being edited, a modified flag;
// file dispatch by format; the layer-map file.
#include "Unitcallorder.h"
#include "Unitfileformats.h"
#include "Unitlayers.h"
#include "Unitlistviews.h"
#include "Unitsymbol.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

// What a layout needs of the document window that shows it; the layout window implements it.
class LayoutOwnerWindow {
public:
    virtual ~LayoutOwnerWindow() = default;
    // Closes the window once the current event has been handled (never from inside it).
    virtual void PostClose() = 0;
    virtual std::vector<std::int32_t> RulerGuideLines(bool horizontal) const = 0;
    virtual void SetRulerGuideLines(bool horizontal, const std::vector<std::int32_t>& lines) = 0;
    // Absolute index of the node last pressed in the window's hierarchy view; -1 for none.
    virtual int LastPressedHierarchyNode() const { return -1; }
};

inline constexpr const char* MainSymbolName = "MainSymbol";

class Layout {
public:
    // Without a file name: an empty layout. With one: LoadFile (its result is not passed
    // on). Either way every symbol records undo afterwards and the layout is unmodified.
    explicit Layout(const std::string& fileName = {}, LayoutOwnerWindow* ownerWindow = nullptr);
    ~Layout();
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;

    // Destroys every symbol and layer slot; a new main symbol "MainSymbol" becomes current.
    void Clear();

    // ---- view mapping (set by the view) ----
    std::int32_t viewX0 = 0, viewY0 = 0, viewX1 = 0, viewY1 = 0;
    std::uint32_t viewWidth = 0, viewHeight = 0;
    double scaleX = 1, scaleY = 1;
    std::int32_t twoPixelSize = 2, onePixelSize = 1;
    bool drawing = false;
    void WorldToDevice(std::int32_t& x, std::int32_t& y) const;
    void WorldToDeviceArray(std::int32_t* points, int n) const;
    void WorldToDevicePoints(Point32* out, const std::int32_t* points, int n) const;

    bool modified = false;
    LayoutOwnerWindow* ownerWindow = nullptr;
    std::string fileName;
    int format = FormatUnknown;   // LayoutFileFormat of the last file read or written
    std::int32_t currentSymbolId = -1;

    // ---- symbols ----
    // Appended at the end of the list; none when the id or the name (case-sensitive) is used.
    SymbolDescription* NewSymbol(std::int32_t id, const std::string& name);
    // Calls of it in other symbols are not touched.
    bool DeleteSymbol(std::int32_t id);
    // Look-ups on a const layout give const symbols.
    const SymbolDescription* SymbolById(std::int32_t id) const;
    SymbolDescription* SymbolById(std::int32_t id) {
        return const_cast<SymbolDescription*>(std::as_const(*this).SymbolById(id));
    }
    const SymbolDescription* SymbolByName(std::string_view name) const;
    SymbolDescription* SymbolByName(std::string_view name) {
        return const_cast<SymbolDescription*>(std::as_const(*this).SymbolByName(name));
    }
    const SymbolDescription* SymbolByNameString(const std::string& name) const { return SymbolByName(name); }
    SymbolDescription* SymbolByNameString(const std::string& name) { return SymbolByName(name); }
    const SymbolDescription* CurrentSymbol() const { return SymbolById(currentSymbolId); }
    SymbolDescription* CurrentSymbol() { return SymbolById(currentSymbolId); }
    const SymbolDescription* MainSymbol() const { return symbols_.empty() ? nullptr : symbols_.front().get(); }
    SymbolDescription* MainSymbol() { return symbols_.empty() ? nullptr : symbols_.front().get(); }
    // In list order, the main symbol first.
    const std::vector<std::unique_ptr<SymbolDescription>>& Symbols() const { return symbols_; }
    // The largest id plus 1 (at least 1); an unused positive id when that would overflow.
    std::int32_t NextFreeSymbolId() const;
    void UpdateMainSymbolExtent();
    // Keeps the name index current; SymbolDescription::SetName calls it after a rename.
    void SymbolRenamed(SymbolDescription& symbol, const std::string& oldName);

    bool IsModified() const;
    bool CanUndo() const;
    void Undo();

    // ---- files ----
    static int FormatFromExtension(std::string_view fileName);
    void ChooseMainSymbol();
    bool LoadFile(const std::string& name);
    // Without a name: the layout's own name and format when it can be saved so, else the
    // save-as dialog.
    bool SaveFile(const std::string& name, int format);
    bool ExportFile(int layer, const std::string& name, int exportFormat);

    // ---- layers ----
    const LayerDescription* Layer(int number) const;
    LayerDescription* Layer(int number) {
        return const_cast<LayerDescription*>(std::as_const(*this).Layer(number));
    }
    // Creates (or replaces) the slot; none for a number outside 0..255.
    LayerDescription* NewLayer(int number, std::optional<std::string_view> name,
                               std::int32_t colour, int hatch, int penStyle);
    void DeleteLayer(int number);
    // The slot's layer goes to slot `to` with that number; `from` is left empty. False when
    // `from` is empty or either number is outside 0..255 (nothing changes then).
    bool MoveLayer(int from, int to);
    void DeleteAllLayers();
    int FindLayerByCifName(std::string_view name) const;
    int CountLayers() const;
    void ShowAllLayers();
    void HideAllLayers();
    void ShowLayer(int number);
    void HideLayer(int number);
    void LockLayer(int number);
    void UnlockLayer(int number);
    void CopyLayersFrom(const Layout& source);
    // One item per existing slot (its name, or "Layer N"); selects the given layer's item,
    // or the first. Returns the item count.
    int FillLayerCombo(ComboItems& combo, int layer) const;
    // The layer of the selected item of a combo filled by FillLayerCombo; -1 for none.
    int GetComboLayer(const ComboItems& combo) const;
    void FillLayerPanel(LayerPanelTarget& panel) const;

    // ---- symbol lists ----
    // Every symbol other than the edited one that does not call it, in name order.
    void FillSymbolCombo(ComboItems& combo, const SymbolDescription* select,
                         const SymbolDescription* edited) const;
    void FillSymbolTree(TreeItems& tree, bool hierarchy, const SymbolDescription* select,
                        int nodeIndexHint) const;

    // ---- layer-map file ----
    void ReadLayerMap(const std::string& fileName);
    // False (after a message) when the file cannot be written.
    bool WriteLayerMap(const std::string& fileName) const;

    // Symbols that call `id` directly or through other symbols.
    std::unordered_set<const SymbolDescription*> CallersOf(std::int32_t id) const;
    // Ids that a symbol other than the one of that id calls directly: the others are top-level.
    std::unordered_set<std::int32_t> IdsCalledByOthers() const;
    // A fresh mark for one walk over the symbols.
    std::uint64_t NewWalk() const { return ++walk_; }
    // The mark for one refresh of the selection's extents: fresh, unless a held one stands.
    std::uint64_t NewExtentWalk() const { return heldExtentWalk_ ? heldExtentWalk_ : NewWalk(); }
    // While held, every selection refresh recomputes each called symbol at most once: for
    // edits that change only one symbol that nothing calls, of a hierarchy without a cycle.
    class HeldExtentWalk {
    public:
        explicit HeldExtentWalk(const Layout& layout) : layout_(layout) {
            layout_.heldExtentWalk_ = layout_.NewWalk();
        }
        ~HeldExtentWalk() { layout_.heldExtentWalk_ = 0; }
        HeldExtentWalk(const HeldExtentWalk&) = delete;
        HeldExtentWalk& operator=(const HeldExtentWalk&) = delete;
    private:
        const Layout& layout_;
    };
    // The order of the call graph that answers the cycle test of new calls.
    CallOrder& CallOrdering() { return callOrder_; }

private:
    bool PromoteToMain(SymbolDescription& candidate);

    mutable std::uint64_t walk_ = 0;
    mutable std::uint64_t heldExtentWalk_ = 0;
    mutable std::int32_t largestId_ = 0;   // of the symbols, at least 0, while known
    mutable bool largestIdKnown_ = true;
    CallOrder callOrder_{*this};

    std::vector<std::unique_ptr<SymbolDescription>> symbols_;
    std::unordered_map<std::int32_t, SymbolDescription*> byId_;
    // Symbols of the list by name; more than one only while renames leave namesakes.
    std::unordered_map<std::string, std::vector<SymbolDescription*>> byName_;
    void IndexName(SymbolDescription* symbol);
    void UnindexName(const std::string& name, SymbolDescription* symbol);
    std::array<std::unique_ptr<LayerDescription>, LayerCount> layers_;
};
