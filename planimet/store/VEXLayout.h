#pragma once
// The area calculator's layout store: a symbol list, a group list and the top-level element
// list, each a flat array of 32-bit words. Callers lock the store once around a whole piece
// of work; the operations expect it locked. Pointers into a list stay valid until that list
// grows; positions that must survive a growth are word indices.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ElementRecord.h"
#include "common/Box.h"

class TLayers;

using GroupHeader = std::uint32_t;    // a definition is addressed by its id word
using SymbolHeader = std::uint32_t;

// Words of a group definition's header; the box order is xmin, xmax, ymin, ymax.
enum GroupWord : int { GhId = 0, GhSize = 1, GhCount = 2, GhXmin = 3, GhXmax = 4, GhYmin = 5,
                       GhYmax = 6, GhSpare = 7, GroupHeaderWords = 8 };
// Words of a symbol definition's header.
enum SymbolWord : int { ShId = 0, ShSize = 1, ShCount = 2, ShXmin = 3, ShXmax = 4, ShYmin = 5,
                        ShYmax = 6, ShName = 7, ShFlags = 23, ShRefCount = 24,
                        SymbolHeaderWords = 25 };
constexpr std::uint32_t kEmptyWarningGiven = 1u << 15;
constexpr int kMaxSymbolName = 63;

// The window settings the expansion of scaled references reads.
struct StoreSettings {
    bool scaleWireThickness = true;
    bool applicationPresent = true;   // without the application object N is 100
    int numCircelToPolygon = 72;
    int numRingToWire = 72;
};

// The extent of a store that has not computed one.
inline constexpr Box32 DefaultLayoutExtent{-4000000, -4000000, 4000000, 4000000};

std::string SymbolName(const SymbolHeader* sym);

// Turns a point about (cx, cy) by an angle in tenths of a degree, clockwise for positive
// angles; false (and the point unchanged) when the result does not fit the coordinates.
bool RotatePoint(std::int32_t& x, std::int32_t& y, std::int32_t cx, std::int32_t cy, int angle);

// Splits a transform into scale, rotation (radians) and the rounded translation.
void DecomposeTransform(const TransformMatrix& m, double& sx, double& sy, double& theta,
                        std::int32_t& tx, std::int32_t& ty);

class VEXLayout {
public:
    explicit VEXLayout(StoreSettings settings = {});
    ~VEXLayout();
    VEXLayout(const VEXLayout&) = delete;
    VEXLayout& operator=(const VEXLayout&) = delete;

    StoreSettings& Settings() { return settings_; }
    // The owner window's layer table, which the readers fill.
    void SetLayers(TLayers* layers) { layers_ = layers; }
    TLayers* Layers() const { return layers_; }

    // Life and locking.
    void LockLayout();
    void UnlockLayout();
    unsigned LockCount() const { return lockCount_; }
    bool IsLocked() const { return lockCount_ > 0; }
    void LayoutError(int code);

    // Lookups and walks.
    GroupHeader* GetGroup(std::int32_t id);
    SymbolHeader* GetSymbol(std::int32_t id);
    GroupHeader* FirstGroup();
    GroupHeader* NextGroup(const GroupHeader* header);
    SymbolHeader* FirstSymbol();
    SymbolHeader* NextSymbol(const SymbolHeader* header);
    std::int32_t FindSymbolByName(std::string_view name);
    std::int32_t CurrentSymbol() const { return -1; }
    bool IsOnEditPath(std::int32_t) const { return false; }

    // Element list walks; null at the end or when the list is not locked.
    ElementRecord* FirstElement();
    ElementRecord* NextElement(const ElementRecord* rec);
    std::size_t IndexOf(const ElementRecord* rec) const { return std::size_t(rec - elements_.data()); }
    ElementRecord* ElementAt(std::size_t index) { return elements_.data() + index; }

    // List ends and room.
    std::uint32_t* EndOfGroupList(std::size_t n, std::int32_t* nextId);
    std::uint32_t* EndOfSymbolList(std::size_t n, std::int32_t* nextId);
    ElementRecord* ReserveElementSpace(std::size_t n);
    std::size_t ElementEndIndex() const { return elementEnd_; }
    // After writing records at the reserved place: the list now ends at this word.
    void SetElementEnd(std::size_t index);

    // Empty definitions.
    GroupHeader* InitializeNewGroup(std::int32_t id);
    SymbolHeader* InitializeNewSymbol(std::int32_t id, const char* name);

    // Reference counts: the number of references to a symbol, top level and bodies.
    void AddSymbolUse(std::int32_t id);
    void ReleaseSymbolRef(std::int32_t id);

    // Group definitions.
    void RemoveGroup(std::int32_t id);
    std::int32_t DuplicateGroup(std::int32_t id);

    // Bounds and extent.
    static std::optional<Box32> ElementBounds(const ElementRecord* rec) { return ::ElementBounds(rec); }
    // As ElementBounds; a reference's box is computed from its definition and stored in it.
    std::optional<Box32> ComputeElementBounds(ElementRecord* rec);
    void UpdateExtent();
    Box32 Extent() const { return extent_; }
    void SetExtent(const Box32& e) { extent_ = e; }
    Box32& CalcBounds() { return calcBounds_; }

    void RenumberLayerInElements(int oldLayer, int newLayer);

    // Selection.
    void SelectElement(ElementRecord* rec);
    void DeselectElement(ElementRecord* rec);
    void DeselectAll();
    ElementRecord* FirstSelected();
    ElementRecord* NextSelected(const ElementRecord* rec);
    std::int64_t PrimarySelection() const { return primary_; }
    void SetPrimarySelection(std::int64_t index) { primary_ = index; }

    // Top-level creators: the new record or null.
    ElementRecord* AddRectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                                int layer);
    ElementRecord* AddBox(std::int32_t cx, std::int32_t cy, std::uint32_t length,
                          std::uint32_t width, std::uint32_t direction, int layer);
    ElementRecord* AddPolygon(const std::int32_t* points, int count, int layer);
    ElementRecord* AddWire(const std::int32_t* points, int count, std::int32_t halfWidth, int layer);
    ElementRecord* AddCircle(std::int32_t cx, std::int32_t cy, std::int32_t radius, int layer);
    ElementRecord* AddRing(std::int32_t cx, std::int32_t cy, std::int32_t radius,
                           std::int32_t halfWidth, int layer);
    ElementRecord* AddGroupRef(std::int32_t groupId);
    ElementRecord* AddSymbolRef(std::int32_t symbolId, double a, double b, double c, double d,
                                double tx, double ty);

    // Body creators (the reader interface): the word just behind the new member, or null.
    std::uint32_t* AddRectangleItem(std::int32_t target, std::int32_t x1, std::int32_t y1,
                                    std::int32_t x2, std::int32_t y2, int layer, bool inGroup);
    std::uint32_t* AddBoxItem(std::int32_t target, std::int32_t cx, std::int32_t cy,
                              std::uint32_t length, std::uint32_t width, std::uint32_t direction,
                              int layer, bool inGroup);
    std::uint32_t* AddPolygonItem(std::int32_t target, const std::int32_t* points, int count,
                                  int layer, bool inGroup);
    std::uint32_t* AddWireItem(std::int32_t target, const std::int32_t* points, int count,
                               std::int32_t halfWidth, int layer, bool inGroup);
    std::uint32_t* AddCircleItem(std::int32_t target, std::int32_t cx, std::int32_t cy,
                                 std::int32_t radius, int layer, bool inGroup);
    std::uint32_t* AddRingItem(std::int32_t target, std::int32_t cx, std::int32_t cy,
                               std::int32_t radius, std::int32_t halfWidth, int layer, bool inGroup);
    std::uint32_t* AddGroupRefItem(std::int32_t target, std::int32_t groupId, bool inGroup);
    std::uint32_t* AddSymbolRefItem(std::int32_t target, std::int32_t symbolId, double a, double b,
                                    double c, double d, double tx, double ty, bool inGroup);

    // Room in a body.
    std::uint32_t* NewGroupItem(std::int32_t groupId, std::size_t n, std::int32_t xmin,
                                std::int32_t ymin, std::int32_t xmax, std::int32_t ymax);
    std::uint32_t* NewSymbolItem(std::int32_t symbolId, std::size_t n, std::int32_t xmin,
                                 std::int32_t ymin, std::int32_t xmax, std::int32_t ymax);
    std::uint32_t* ResizeGroupItem(std::int32_t groupId, std::uint32_t* member,
                                   std::uint32_t newLength);

    // Opening a file and checking the hierarchy.
    int LoadFile(const std::string& path);
    int CheckSymbols(std::int32_t id);

    // Transforms (the expansion of symbol references uses them).
    bool ScaleSelected(double fx, double fy, std::int32_t cx, std::int32_t cy);
    void ScaleElement(ElementRecord* rec, double fx, double fy, std::int32_t cx, std::int32_t cy);
    void ScaleGroupMember(std::uint32_t* member, double fx, double fy, std::int32_t cx,
                          std::int32_t cy, std::size_t groupPos);
    void SizeSymbol(ElementRecord* rec, double fx, double fy, std::int32_t cx, std::int32_t cy);
    bool RotateSelected(std::int32_t cx, std::int32_t cy, int angle);
    bool RotateElement(ElementRecord* rec, std::int32_t cx, std::int32_t cy, int angle);
    bool RotateGroupMember(std::uint32_t* member, std::int32_t cx, std::int32_t cy, int angle,
                           std::size_t groupPos);

    // Flattening and the snapshot.
    void FlattenAll();
    bool UngroupSelected();
    bool ExpandSymbolRef();
    void RemoveSelectedObjects();
    void RemoveSelectedObjects2();
    void MarkForRemoval(ElementRecord* rec);
    bool PurgeMarked();
    bool MoveElement(ElementRecord* rec, std::int32_t dx, std::int32_t dy);
    bool MoveSelected(std::int32_t dx, std::int32_t dy);
    int SaveSnapshot();
    bool RestoreSnapshot();

    // Refusals and growth failures since creation (range, memory): a calculation that saw
    // one must not show a total.
    unsigned Failures() const { return failures_; }

    // The raw lists, for checks that compare them word for word.
    const std::vector<std::uint32_t>& ElementWords() const { return elements_; }
    const std::vector<std::uint32_t>& GroupWords() {
        CloseGroupGap();
        return groups_;
    }
    const std::vector<std::uint32_t>& SymbolWords() {
        CloseSymbolGap();
        return symbols_;
    }
    std::size_t GroupEndIndex() {
        CloseGroupGap();
        return groupEnd_;
    }
    std::size_t SymbolEndIndex() {
        CloseSymbolGap();
        return symbolEnd_;
    }

private:
    struct BoxMemo;
    class BoundsMemo;
    struct CheckState {
        std::unordered_set<std::int32_t> done, missing;
    };
    using Words = std::vector<std::uint32_t>;

    void Message(std::string_view text, std::string_view caption, bool warning = false);
    void Refuse(std::string_view operation);
    bool Grow(Words& list, std::size_t neededWords);
    bool ListsAvailable() const { return lockCount_ > 0; }

    std::uint32_t* GroupAt(std::size_t pos) { return groups_.data() + pos; }
    std::uint32_t* SymbolAt(std::size_t pos) { return symbols_.data() + pos; }
    std::int64_t FindGroupPos(std::int32_t id);
    std::int64_t FindSymbolPos(std::int32_t id);
    void RebuildGroupIndex();
    void RebuildSymbolIndex();
    // The definitions from `from` to the end of the list moved by `by` words: their index
    // entries follow.
    void ShiftIndex(const Words& list, std::size_t listEnd, std::map<std::int32_t, std::size_t>& index,
                    std::size_t from, std::int64_t by);
    void CutGroupAt(std::size_t pos);
    std::int32_t DuplicateGroupOnPath(std::int32_t id, std::unordered_set<std::int32_t>& onPath);
    void CompactDeadGroups();
    template <class Work>
    void WithDeferredGroupCuts(Work&& work);
    void RemoveGroupTree(std::int32_t id);

    ElementRecord* AppendElement(const std::uint32_t* words, std::size_t n);
    std::uint32_t* AddItem(std::int32_t target, bool inGroup, const std::uint32_t* words,
                           std::size_t n, std::int32_t xmin, std::int32_t ymin, std::int32_t xmax,
                           std::int32_t ymax);
    // Free words inside a definition list, behind the definition filled last while others
    // stand behind it. Walks step over them; whole-list reads close the gap first.
    struct DefinitionGap {
        std::size_t at = 0, words = 0;
    };
    struct DefinitionList {
        Words& list;
        std::size_t& end;
        DefinitionGap& gap;
        std::map<std::int32_t, std::size_t>& index;
    };
    DefinitionList SymbolList() { return {symbols_, symbolEnd_, symbolGap_, symbolIndex_}; }
    DefinitionList GroupList() { return {groups_, groupEnd_, groupGap_, groupIndex_}; }
    std::uint32_t* InsertIntoDefinition(DefinitionList d, std::int32_t id, std::size_t pos,
                                        std::size_t n, std::int32_t xmin, std::int32_t ymin,
                                        std::int32_t xmax, std::int32_t ymax, const char* failure);
    void ShiftGapIndex(DefinitionList d, std::size_t from, std::size_t to, std::int64_t by);
    bool OpenGap(DefinitionList d, std::size_t at, std::size_t n);
    void CloseGap(DefinitionList d);
    void CloseSymbolGap() { CloseGap(SymbolList()); }
    void CloseGroupGap() { CloseGap(GroupList()); }
    std::optional<Box32> PlaceSymbol(std::int32_t id, const TransformMatrix& m);

    // Bounds with memoised definition boxes for one top-level call.
    Box32 RefBounds(std::uint32_t* rec);
    std::optional<Box32> DefinitionBox(bool symbol, std::int32_t id);
    // The boxes of what a definition calls, deepest first, so that a deep chain of calls is
    // computed without one recursion per level.
    void PrepareDefinitionBoxes(bool symbol, std::int32_t id);
    Box32 BodyBox(const std::uint32_t* first, const std::uint32_t* end);

    void VerifySymbol(std::int32_t id, std::unordered_set<std::int32_t>& onPath);
    int CheckSymbol(std::int32_t id, std::unordered_set<std::int32_t>& onPath);
    void CutCyclesBeforeFlatten();

    // Transforms on a range of the element list.
    bool ScaleRange(std::size_t from, double fx, double fy, std::int32_t cx, std::int32_t cy);
    bool RotateRange(std::size_t from, std::int32_t cx, std::int32_t cy, int angle);
    void MoveRange(std::size_t from, std::int32_t dx, std::int32_t dy);
    // Runs `edit` on each selected element from `from` to the end noted now, the groups it
    // rewrites written back once, then purges the range.
    template <class Edit>
    bool EditSelectedFrom(std::size_t from, Edit&& edit);
    bool PurgeRange(std::size_t from);
    void PurgeRangeNow(std::size_t from);
    bool ScaleWords(const std::uint32_t* rec, double fx, double fy, std::int32_t cx, std::int32_t cy,
                    std::vector<std::uint32_t>& out);
    bool RotateWords(const std::uint32_t* rec, std::int32_t cx, std::int32_t cy, int angle,
                     std::vector<std::uint32_t>& out);
    void ReplaceTopLevel(ElementRecord* rec, const std::vector<std::uint32_t>& words);
    void ReplaceGroupMember(std::uint32_t* member, std::size_t groupPos,
                            const std::vector<std::uint32_t>& words);
    void ScaleGroupMembers(std::int32_t groupId, double fx, double fy, std::int32_t cx,
                           std::int32_t cy);
    void RotateGroupMembers(std::int32_t groupId, std::int32_t cx, std::int32_t cy, int angle);
    template <class EnterRef, class Leaf>
    void WalkGroupMembers(std::int32_t groupId, EnterRef&& enterRef, Leaf&& leaf);
    class GroupRewrites;
    void ApplyGroupRewrites();
    void RewriteGroups();
    void TakeMemberWords(const std::uint32_t* member, const std::vector<std::uint32_t>& words,
                         std::vector<std::uint32_t>& body);
    bool MoveGroupMembers(std::int32_t groupId, std::int32_t dx, std::int32_t dy);
    bool MoveWords(std::uint32_t* rec, std::int32_t dx, std::int32_t dy);

    // Flattening steps on a given record.
    enum class Expansion { Expanded, Kept, Dropped };
    Expansion UngroupAt(std::size_t index);
    Expansion ExpandAt(std::size_t index);
    Expansion ExpandWords(const std::uint32_t* ref, bool release);
    std::int32_t ExtractEmbeddedGroup(std::size_t at, std::size_t limit, std::size_t& used);
    std::int32_t DefineExtractedGroup(std::size_t at, const std::vector<std::uint32_t>& members);
    void RemoveRecords(bool removeGroups, std::uint32_t which);
    void RemoveRecordsNow(bool removeGroups, std::uint32_t which);
    ElementRecord* SelectedTarget();

    StoreSettings settings_;
    Words symbols_, groups_, elements_;
    std::size_t symbolEnd_ = 0, groupEnd_ = 0, elementEnd_ = 0;
    DefinitionGap symbolGap_, groupGap_;
    std::map<std::int32_t, std::size_t> groupIndex_, symbolIndex_;
    std::int32_t lastSymbolId_ = 0;   // the last symbol FindSymbolPos found, 0 for none
    std::size_t lastSymbolPos_ = 0;
    std::unordered_map<std::string, std::int32_t> nameIndex_;   // first symbol of each name
    std::unordered_set<std::int32_t> missingSeen_;   // ids met by the check before they existed

    struct Snapshot {
        Words symbols, groups, elements;
        std::size_t symbolEnd = 0, groupEnd = 0, elementEnd = 0;
        Box32 extent = DefaultLayoutExtent;
        std::int64_t primary = -1;
    } snapshot_;

    unsigned lockCount_ = 0;
    bool removalMarks_ = false;
    Box32 extent_ = DefaultLayoutExtent;
    std::int64_t primary_ = -1;
    Box32 calcBounds_{0, 0, 0, 0};
    unsigned failures_ = 0;

    // Symbols whose reachable references are known to be free of self-references.
    std::unordered_map<std::int32_t, std::uint64_t> verified_;
    std::uint64_t verifyGeneration_ = 1;
    // Definition boxes already computed in the current bounds call.
    BoxMemo* boxMemo_ = nullptr;
    bool preparingBoxes_ = false;
    CheckState* check_ = nullptr;
    std::unordered_set<std::int32_t> transformPath_;   // groups being transformed
    // New members of groups that changed length, written back when the outermost transform
    // ends (GroupRewrites).
    std::unordered_map<std::int32_t, std::vector<std::uint32_t>> pendingBodies_;
    unsigned rewriteDepth_ = 0;
    TLayers* layers_ = nullptr;
    std::vector<std::uint32_t> scratch_;   // words of the record being created
    // While flattening, cut groups stay in place with a dead id until the loop ends.
    bool deferGroupCuts_ = false;
    std::size_t deadGroups_ = 0;
    std::unordered_set<std::int64_t>* reportedMissing_ = nullptr;
};
