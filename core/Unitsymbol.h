#pragma once
// One symbol (cell) of a Layout: its element buffer of ObjectRecords, extent, child calls,
// undo list, zoom stack, guide lines and selection summary.
//
// Records are designated by their word index in the buffer (RecordIndex), never by address:
// the buffer moves when it grows. Word pointers from Words()/RecordWords() stay valid only
// until the next append or resize of this symbol.
#include "Unitobjects.h"
#include "Unitundolist.h"
#include "common/Box.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

class Layout;
class TreeItems;
using TreeNode = int;

using RecordIndex = std::int32_t;
inline constexpr RecordIndex NoRecord = -1;

// Shown when a call would make a symbol call itself, directly or through others.
inline constexpr const char* ParentIntoChildMessage =
    "Cannot insert a parent symbol into one of it's child symbols!";

// A run of whole records of one buffer: `words` words holding `records` records from `start`.
struct RecordRun {
    RecordIndex start = 0;
    std::int32_t words = 0;
    std::int32_t records = 0;
};

// A deleted record to put back: its copy, and its index as the deletion's undo entry keeps it.
struct RestoredRecord {
    RecordIndex index = 0;
    std::span<const std::int32_t> copy;
};

struct Point32 {
    std::int32_t x = 0, y = 0;
    bool operator==(const Point32&) const = default;
};

// One entry of a symbol's stack of earlier views, newest first.
class ZoomLevel {
public:
    ZoomLevel(const Box32& view, std::unique_ptr<ZoomLevel> next) : view_(view), next_(std::move(next)) {}
    // Every wheel step toward the user pushes a level: the stack goes level by level, not
    // one nested destruction per level.
    ~ZoomLevel() {
        while (next_) next_ = next_->TakeNext();
    }
    ZoomLevel(const ZoomLevel&) = delete;
    ZoomLevel& operator=(const ZoomLevel&) = delete;
    ZoomLevel* Next() const { return next_.get(); }
    std::unique_ptr<ZoomLevel> TakeNext() { return std::move(next_); }
    Box32 GetView() const { return view_; }
    void SetView(const Box32& view) { view_ = view; }

private:
    Box32 view_;
    std::unique_ptr<ZoomLevel> next_;
};

// Summary of the records whose header has DPSELECTED set.
struct SelectionState {
    std::int32_t selectedCount = 0;
    bool selectionValid = false;
    std::int32_t selX0 = 0, selX1 = 0, selY0 = 0, selY1 = 0;
    RecordIndex currentObject = NoRecord;
    std::int32_t currentKind = 0;    // kept when the selection empties
    std::int32_t currentLayer = 0;   // kept when the selection empties
    std::int32_t selectedWords = 0;
    std::string statusText;
    std::vector<Point32> nodeHandles;
    std::vector<std::int32_t> nodeFlags;
    Point32 measureStart, measureEnd;
    bool measureVisible = false;
    // The dotted selection frame is on the screen of the symbol's view.
    bool frameShown = false;
};

class SymbolDescription {
public:
    explicit SymbolDescription(Layout& owner);
    SymbolDescription(const SymbolDescription&) = delete;
    SymbolDescription& operator=(const SymbolDescription&) = delete;

    // Frees buffer, child list and zoom stack, empties the undo list and the selection
    // summary. Name, id, owner, guide lines and the current kind and layer stay.
    void ClearContents();

    std::string GetName() const { return name_; }
    const std::string& Name() const { return name_; }
    // Marks the owning layout modified, also when the name does not change.
    void SetName(const std::string& name);
    std::int32_t Id() const { return id_; }
    const Layout& Owner() const { return owner_; }
    Layout& Owner() { return owner_; }

    // ---- element buffer ----
    int RecordCount() const { return recordCount_; }
    int WordsInUse() const { return wordsInUse_; }
    // The records back to back, without the terminating 0.
    std::span<const std::int32_t> Words() const {
        return std::span<const std::int32_t>(buffer_.data(), std::size_t(wordsInUse_));
    }
    // The words of the record at r (its header first); r must designate a record of this
    // symbol. Valid until the buffer next grows or moves records.
    std::int32_t* RecordWords(RecordIndex r) { return buffer_.data() + r; }
    const std::int32_t* RecordWords(RecordIndex r) const { return buffer_.data() + r; }
    std::span<const std::int32_t> Record(RecordIndex r) const {
        return {buffer_.data() + r, std::size_t(HeaderLength(buffer_[std::size_t(r)]))};
    }
    std::int32_t Header(RecordIndex r) const { return buffer_[std::size_t(r)]; }
    bool IsValidRecord(RecordIndex r) const { return r >= 0 && r < wordsInUse_; }

    // Room for an n-word record at the end (header length already written, body zero);
    // NoRecord for n outside 1..65535 or when memory runs out (the buffer stays as it was).
    RecordIndex AllocRecord(int n);
    // Room for `words` more words before the buffer next grows: a reader that expects about
    // so many spares the copies of growing. Without memory nothing changes.
    void ReserveWords(std::size_t words);
    // Gives back the room beyond the words in use when it is much more than they are.
    void ReleaseSpareWords();
    // New length n in place, moving the records behind; NoRecord for n outside 1..65535,
    // an empty buffer or no memory. Bits 16-31 of the header stay.
    RecordIndex ResizeRecord(RecordIndex r, int n);

    RecordIndex FirstRecord() const { return recordCount_ > 0 && wordsInUse_ > 0 ? 0 : NoRecord; }
    RecordIndex NextRecord(RecordIndex r) const;
    RecordIndex FirstSelected() const;
    RecordIndex NextSelected(RecordIndex r) const;

    // Grows the extent by the rectangle; the first growth since the symbol was emptied (and
    // any growth while it holds exactly one record) sets it.
    void GrowExtent(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1);

    // ---- constructors: append, grow the extent, push UNDO_INSERTED; NoRecord on failure ----
    RecordIndex AddRectangle(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                             int layer);
    RecordIndex AddBox(std::int32_t cx, std::int32_t cy, std::int32_t length, std::int32_t width,
                       double angleDegrees, int layer);
    // n points (x, y); refused for n outside 1..MaxPolygonPoints.
    RecordIndex AddPolygon(const std::int32_t* points, int n, int layer);
    // n centre-line points; refused for n outside 1..MaxWirePoints.
    RecordIndex AddWire(const std::int32_t* points, int n, std::int32_t width, int endStyle,
                        int layer);
    RecordIndex AddCircle(std::int32_t cx, std::int32_t cy, std::int32_t radius, int layer);
    RecordIndex AddRing(std::int32_t cx, std::int32_t cy, std::int32_t radius, std::int32_t width,
                        int layer);
    // A DPRING about the centre when start equals stop.
    RecordIndex AddArcWire(std::int32_t cx, std::int32_t cy, std::int32_t sx, std::int32_t sy,
                           std::int32_t ex, std::int32_t ey, std::int32_t widthWord, int layer);
    // The text header only; the caller appends its glyph records (DPMEMBER set) after it.
    RecordIndex AddTextRecord(std::int32_t x, std::int32_t y, std::int32_t memberCount,
                              std::string_view characters, std::int32_t height,
                              const FontBytes& font, int layer);
    // The group header only, on layer 0; the caller appends the members after it.
    RecordIndex AddGroupRecord(std::int32_t x, std::int32_t y, std::int32_t memberRecords,
                               std::int32_t objectCount);
    // Refused with a message when the called symbol is this one or calls it.
    RecordIndex AddCall(std::int32_t calledId, std::int32_t x, std::int32_t y);
    RecordIndex AddCallTransformed(std::int32_t calledId, const TransformMatrix& m);
    // A copy at the end, header bits included, with the members of a text or group; the
    // source may lie in this symbol's buffer.
    RecordIndex CopyRecord(const SymbolDescription& source, RecordIndex r);

    // ---- child calls ----
    int CallCount() const { return callCount_; }
    const std::vector<std::int32_t>& ChildIds() const { return childIds_; }
    void AddChildId(std::int32_t id);
    void RebuildChildList();
    // Direct or indirect call of `id`. Missing symbols are skipped. Each walk visits a
    // symbol once, so shared sub-hierarchies cost no more than their size and a cycle in
    // file data ends the walk.
    bool CallsSymbol(std::int32_t id) const;
    bool SelectionCallsSymbol(std::int32_t id) const;
    // Whether a call of any of these ids in this symbol would close a cycle (one walk).
    bool CallsWouldCycle(std::span<const std::int32_t> calledIds) const;
    // No other symbol of the layout calls this one.
    bool IsTopLevel() const;
    // Records of the kind, members included; through calls each call counts its symbol's
    // records again (saturating at the int maximum).
    int CountRecordsOfKind(int kind, bool throughCalls) const;
    mutable bool treeMark = false;   // set once put into the symbol tree being filled

    // ---- symbol tree ----
    // The called symbols as child nodes of `parent`, and theirs below them, in child-list
    // order (depth first; a symbol already on the path gets a node without children).
    void AddChildTreeNodes(TreeItems& tree, TreeNode parent) const;
    // After this symbol's calls changed: its node in the hierarchy gets fresh children; in
    // the flat list `added`, when given, gets a node unless one has its name.
    void RefreshTree(TreeItems& tree, bool hierarchy, const SymbolDescription* added) const;

    // ---- extents (symbol) ----
    std::int32_t XMin() const { return xmin_; }
    std::int32_t XMax() const { return xmax_; }
    std::int32_t YMin() const { return ymin_; }
    std::int32_t YMax() const { return ymax_; }
    Box32 GetExtent() const { return {xmin_, ymin_, xmax_, ymax_}; }
    // Union of the refreshed extents of all records; 0, 0, 100, 100 without records.
    // Each called symbol is recomputed once per walk, however often it is called.
    void ComputeExtent();
    // As ComputeExtent (zeros without records); when it changed, the callers are updated.
    void UpdateExtent();
    void PropagateExtent();

    // ---- extents (records) ----
    // False (outputs untouched) for an invalid record or an unknown kind.
    bool RecordExtent(RecordIndex r, Box32& e) const;
    bool RefreshRecordExtent(RecordIndex r, Box32& e);
    // This is the called symbol: stores its transformed extent in w1-w4 of `call`.
    void SetCallExtent(std::int32_t* call) const;
    static void UpdatePolygonExtent(std::int32_t* record);
    static void UpdateWireExtent(std::int32_t* record);

    // ---- undo ----
    TUndoList& UndoList() { return undo_; }
    const TUndoList& UndoList() const { return undo_; }
    // Reversal operations used by TUndoList::UndoOne.
    void UndoInsert(RecordIndex r);
    void UndoDelete(RecordIndex r, std::span<const std::int32_t> copy);
    void UndoChange(RecordIndex r, std::span<const std::int32_t> copy);
    // Removes the runs (ascending, apart) in one pass over the buffer.
    void RemoveRuns(std::span<const RecordRun> runs);
    // The undo of deletions pushed one after the other with indexes that never decrease
    // (oldest first): every copy back in one pass, as UndoDelete of each, newest first,
    // would put them. False, changing nothing, when one does not fit the buffer.
    bool UndoDeleteRun(std::span<const RestoredRecord> records);
    // Puts each copy in place of the record at its index (ascending, records apart) in one
    // pass over the buffer, as a resize and copy of each would. False, changing nothing,
    // when one does not designate a whole record or memory runs out.
    bool ReplaceRecords(std::span<const RestoredRecord> records);

    // ---- selection summary ----
    SelectionState selection;
    bool IsSelected(RecordIndex r) const {
        return IsValidRecord(r) && HeaderHas(Header(r), DPSELECTED);
    }
    void DeselectAll();
    // Total length of the member records of a text or group; 0 for other kinds.
    int MemberWords(RecordIndex r) const;
    // Recomputes count, extent, current object, kind, layer and words from the bits.
    void UpdateSelection();

    // ---- zoom stack and guide lines ----
    ZoomLevel* ZoomStack() const { return zoom_.get(); }
    void PushZoom(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1);
    void PopZoom();
    std::vector<std::int32_t> verticalGuideLines;
    std::vector<std::int32_t> horizontalGuideLines;
    // From / to the rulers of the owning layout's window; nothing without a window.
    void SaveGuideLines();
    void RestoreGuideLines();

private:
    friend class Layout;   // sets ids, keeping its id index current

    bool EnsureCapacity(std::size_t words);
    void BringBackCalledSymbol(std::int32_t id);
    void SetExtentFromRecord(const Box32& e);
    bool UnionOfRecords(Box32& e, std::uint64_t walk);
    void ComputeExtentIn(std::uint64_t walk);
    bool RefreshRecordExtentIn(RecordIndex r, Box32& e, std::uint64_t walk);
    // Whether any of the starts calls `id`, directly or not (all of one layout).
    static bool CallsSymbolFrom(std::span<const SymbolDescription* const> starts, std::int32_t id);

    std::string name_;
    std::int32_t id_ = -1;
    std::vector<std::int32_t> buffer_;   // empty, or words in use followed by a 0
    std::int32_t wordsInUse_ = 0;
    std::int32_t recordCount_ = 0;
    std::int32_t xmin_ = 0, xmax_ = 0, ymin_ = 0, ymax_ = 0;
    bool extentGrown_ = false;   // the extent holds records' extents since the last emptying
    Layout& owner_;
    std::unique_ptr<ZoomLevel> zoom_;
    TUndoList undo_;
    std::int32_t callCount_ = 0;
    std::vector<std::int32_t> childIds_;
    std::unordered_set<std::int32_t> childIndex_;   // the same ids once the list is long
    // Marks of the walks over the call graph (see Layout::NewWalk); a cycle in file data
    // ends a walk instead of running without end.
    mutable bool visiting_ = false;
    mutable std::uint64_t callsWalk_ = 0;
    mutable std::uint64_t countWalk_ = 0;
    mutable bool countBusy_ = false;
    mutable long long countCache_ = 0;
    std::uint64_t extentWalk_ = 0;
};
