/*
 * Keeps the objects of one symbol as variable-length records of 32-bit words in a single buffer,
 * closed by a zero word. A record's header holds its kind, layer, flags and length, and walkers
 * step onward by that length. The constructors append a zeroed record, fill it in and pass its
 * index to the undo list; the undo reversals shift words to take records out or put them back.
 * Such changes can move the buffer, so word pointers go stale, and indices behind the change
 * shift. Searches, counts and extents that follow calls into other symbols mark visited ones with
 * a walk number from the owning layout.
 */
#include "Unitsymbol.h"

#include "ui/MessageBox.h"
#include "Unitlayout.h"
#include "common/Rounding.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <numbers>
#include <unordered_set>

SymbolDescription::SymbolDescription(Layout& owner) : owner_(owner), undo_(*this) {
    ClearContents();
}

void SymbolDescription::ClearContents() {
    // Swapping with an empty temporary gives the memory back; clear() would keep the capacity.
    std::vector<std::int32_t>().swap(buffer_);
    wordsInUse_ = 0;
    recordCount_ = 0;
    xmin_ = xmax_ = ymin_ = ymax_ = 0;
    extentGrown_ = false;
    callCount_ = 0;
    // Only a symbol that had children can leave the owner's call ordering out of date, so an empty
    // list spares the others a rebuild.
    if (!childIds_.empty()) owner_.CallOrdering().Invalidate();
    std::vector<std::int32_t>().swap(childIds_);
    std::unordered_set<std::int32_t>().swap(childIndex_);
    while (zoom_) zoom_ = zoom_->TakeNext();
    selection.selectedCount = 0;
    selection.selX0 = selection.selX1 = selection.selY0 = selection.selY1 = 0;
    selection.currentObject = NoRecord;
    selection.selectionValid = false;
    selection.nodeHandles.clear();
    selection.nodeFlags.clear();
    selection.measureVisible = false;
    undo_.Clear();
}

void SymbolDescription::SetName(const std::string& name) {
    // The old name is kept aside because SymbolRenamed needs it after name_ has already taken the
    // new one.
    const std::string old = std::move(name_);
    name_ = name;
    owner_.SymbolRenamed(*this, old);
    owner_.modified = true;
}

// ---- element buffer ----

bool SymbolDescription::EnsureCapacity(std::size_t words) {
    // Sets the buffer's size, not just its room: words gained are zero, and a size smaller than
    // the present one cuts the tail off. Running out of memory comes back as false, with the
    // contents unchanged, so callers must test the result before writing.
    try {
        if (buffer_.capacity() < words) {
            // Geometric growth, so that appending stays linear however large the symbol gets;
            // a small first room, since a layout may hold many thousands of small symbols.
            std::size_t cap = std::max<std::size_t>({words, buffer_.capacity() * 2, 64});
            // A first record of 5 words asks for 6 and gets room for 64; a later request for 65
            // doubles that to 128.
            buffer_.reserve(cap);
        }
        buffer_.resize(words);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
}

// Appends n zeroed words behind the last record and returns their index, or NoRecord with the
// records unchanged. With 5 words in use, a record of 4 gets index 5: the size goes from 6 to 10,
// the old end word becomes the header, and word 9 is the new end word. The caller must write the
// real header over the provisional one, and fetch word pointers only after this call, since the
// buffer may have moved.
RecordIndex SymbolDescription::AllocRecord(int n) {
    if (n < 1 || n > MaxRecordWords) return NoRecord;
    const std::size_t u = std::size_t(wordsInUse_);
    // Indices and the count of used words are 32-bit, so the new total with its end word has to
    // fit in one.
    if (u + std::size_t(n) + 1 > std::size_t(std::numeric_limits<std::int32_t>::max())) return NoRecord;
    const std::size_t before = buffer_.size();
    if (!EnsureCapacity(u + std::size_t(n) + 1)) {
        // Puts the size back to the used words plus the end word, or to nothing if no record
        // existed.
        if (buffer_.size() > u + 1) buffer_.resize(wordsInUse_ ? u + 1 : 0);
        selection.currentObject = NoRecord;
        return NoRecord;
    }
    // Words the buffer gained are zero already; those it had are cleared.
    if (before > u)
        std::fill(buffer_.begin() + std::ptrdiff_t(u),
                  buffer_.begin() + std::ptrdiff_t(std::min(before, buffer_.size())), 0);
    buffer_[u] = MakeHeader(0, 0, n);   // walkers never meet a zero length
    wordsInUse_ += n;
    ++recordCount_;
    return RecordIndex(u);
}

// Only a hint ahead of many appends. A failure is swallowed because AllocRecord grows the buffer
// by itself and reports its own failure.
void SymbolDescription::ReserveWords(std::size_t words) {
    try {
        buffer_.reserve(std::size_t(wordsInUse_) + words + 1);
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
}

void SymbolDescription::ReleaseSpareWords() {
    // Shrinking copies the whole buffer, so it is done only when the spare room is worth it: with
    // a size of 1000 words the capacity must exceed 1000 + 250 + 64 = 1314.
    if (buffer_.capacity() <= buffer_.size() + buffer_.size() / 4 + 64) return;
    try {
        buffer_.shrink_to_fit();
    } catch (const std::bad_alloc&) {
    }
}

RecordIndex SymbolDescription::ResizeRecord(RecordIndex r, int n) {
    if (n < 1 || n > MaxRecordWords || wordsInUse_ == 0 || !IsValidRecord(r)) return NoRecord;
    const int c = HeaderLength(buffer_[std::size_t(r)]);
    if (c < 1 || r + c > wordsInUse_) return NoRecord;
    const std::int64_t newUsed = std::int64_t(wordsInUse_) + n - c;
    if (newUsed + 1 > std::numeric_limits<std::int32_t>::max()) return NoRecord;
    if (n > c) {
        // Room has to exist before the tail moves up, and the word pointer is taken only
        // afterwards because growing may move the buffer.
        if (!EnsureCapacity(std::size_t(newUsed) + 1)) {
            buffer_.resize(std::size_t(wordsInUse_) + 1);
            return NoRecord;
        }
        std::int32_t* w = buffer_.data();
        std::memmove(w + r + n, w + r + c, std::size_t(wordsInUse_ - r - c) * sizeof(std::int32_t));
        std::fill(w + r + c, w + r + n, 0);
    } else if (n < c) {
        // Here the tail moves down first; cutting the size before that would lose the last words.
        std::int32_t* w = buffer_.data();
        std::memmove(w + r + n, w + r + c, std::size_t(wordsInUse_ - r - c) * sizeof(std::int32_t));
        buffer_.resize(std::size_t(newUsed) + 1);   // capacity stays
    }
    wordsInUse_ = std::int32_t(newUsed);
    buffer_[std::size_t(wordsInUse_)] = 0;
    buffer_[std::size_t(r)] = WithLength(buffer_[std::size_t(r)], n);
    return r;
}

RecordIndex SymbolDescription::NextRecord(RecordIndex r) const {
    if (!IsValidRecord(r)) return NoRecord;
    const int len = HeaderLength(buffer_[std::size_t(r)]);
    const RecordIndex next = r + len;
    // A zero length would lead back to the same record and loop for ever, so it ends the walk,
    // just as the zero end word does.
    if (len == 0 || next >= wordsInUse_ || buffer_[std::size_t(next)] == 0) return NoRecord;
    return next;
}

RecordIndex SymbolDescription::FirstSelected() const {
    for (RecordIndex r = FirstRecord(); r != NoRecord; r = NextRecord(r))
        if (HeaderHas(Header(r), DPSELECTED)) return r;
    return NoRecord;
}

RecordIndex SymbolDescription::NextSelected(RecordIndex r) const {
    for (r = NextRecord(r); r != NoRecord; r = NextRecord(r))
        if (HeaderHas(Header(r), DPSELECTED)) return r;
    return NoRecord;
}

void SymbolDescription::GrowExtent(std::int32_t x0, std::int32_t y0, std::int32_t x1,
                                   std::int32_t y1) {
    // While there is no real extent, the stored zeros are not geometry and must be replaced, not
    // joined: a first rectangle from 100,100 to 200,200 would otherwise stretch the box to the
    // origin. AllocRecord has already counted the new record, hence the comparison with 1.
    if (recordCount_ == 1 || !extentGrown_) {
        xmin_ = x0, ymin_ = y0, xmax_ = x1, ymax_ = y1;
    } else {
        xmin_ = std::min(xmin_, x0);
        ymin_ = std::min(ymin_, y0);
        xmax_ = std::max(xmax_, x1);
        ymax_ = std::max(ymax_, y1);
    }
    extentGrown_ = true;
}

void SymbolDescription::SetExtentFromRecord(const Box32& e) { GrowExtent(e.x0, e.y0, e.x1, e.y1); }

// ---- constructors ----

RecordIndex SymbolDescription::AddRectangle(std::int32_t x0, std::int32_t y0, std::int32_t x1,
                                            std::int32_t y1, int layer) {
    const RecordIndex r = AllocRecord(5);
    if (r == NoRecord) return NoRecord;
    std::int32_t* w = RecordWords(r);
    w[0] = MakeHeader(DPRECT, layer, 5);
    // The corners may come in either order: x0 = 10 and x1 = 0 are stored as 0 and 10, so that
    // words 1 and 2 hold the lower bounds and words 3 and 4 the upper.
    w[1] = std::min(x0, x1);
    w[2] = std::min(y0, y1);
    w[3] = std::max(x0, x1);
    w[4] = std::max(y0, y1);
    GrowExtent(w[1], w[2], w[3], w[4]);
    undo_.PushInserted(r);
    return r;
}

RecordIndex SymbolDescription::AddBox(std::int32_t cx, std::int32_t cy, std::int32_t length,
                                      std::int32_t width, double angleDegrees, int layer) {
    const RecordIndex r = AllocRecord(6);
    if (r == NoRecord) return NoRecord;
    std::int32_t* w = RecordWords(r);
    w[0] = MakeHeader(DPBOX, layer, 6);
    w[1] = cx;
    w[2] = cy;
    w[3] = length;
    w[4] = width;
    // The angle is kept in thousandths of a degree, so 45.5 degrees becomes 45500; a value too
    // large for the word is held at the limit of its range.
    w[5] = RoundHalfAwaySaturated32(angleDegrees * 1000.0);
    // The growth takes the angle as given, not the rounded millidegrees.
    const double alpha = angleDegrees * std::numbers::pi / 180.0;
    // Half the size of the upright box around the turned one. A length of 200 and a width of 100
    // at 90 degrees give hx = 50 and hy = 100.
    const double hx = std::fabs(length * std::cos(alpha)) / 2 + std::fabs(width * std::sin(alpha)) / 2;
    const double hy = std::fabs(length * std::sin(alpha)) / 2 + std::fabs(width * std::cos(alpha)) / 2;
    // The sums are formed as doubles and then saturated, so a box near the edge of the 32-bit
    // range does not wrap round to the other side.
    GrowExtent(RoundHalfAwaySaturated32(cx - hx), RoundHalfAwaySaturated32(cy - hy), RoundHalfAwaySaturated32(cx + hx),
               RoundHalfAwaySaturated32(cy + hy));
    undo_.PushInserted(r);
    return r;
}

// Takes n points as x,y pairs. They must not lie in this symbol's own buffer, because they are
// read after AllocRecord, which may have moved it.
RecordIndex SymbolDescription::AddPolygon(const std::int32_t* points, int n, int layer) {
    if (!points || n < 1 || n > MaxPolygonPoints) return NoRecord;
    // Header, four box words, then two words for each point: 4 points make 13 words.
    const int len = 2 * n + 5;
    const RecordIndex r = AllocRecord(len);
    if (r == NoRecord) return NoRecord;
    std::int32_t* w = RecordWords(r);
    const Box32 e = PointsBox(points, std::size_t(n));
    w[0] = MakeHeader(DPPOLY, layer, len);
    w[1] = e.x0, w[2] = e.y0, w[3] = e.x1, w[4] = e.y1;
    std::copy(points, points + 2 * n, w + 5);
    SetExtentFromRecord(e);
    undo_.PushInserted(r);
    return r;
}

RecordIndex SymbolDescription::AddWire(const std::int32_t* points, int n, std::int32_t width,
                                       int endStyle, int layer) {
    if (!points || n < 1 || n > MaxWirePoints) return NoRecord;
    // One word more than a polygon, for the width word at index 5, so the points start at word 6:
    // 3 points make 12 words.
    const int len = 2 * n + 6;
    const RecordIndex r = AllocRecord(len);
    if (r == NoRecord) return NoRecord;
    std::int32_t* w = RecordWords(r);
    const Box32 e = PointsBox(points, std::size_t(n));
    w[0] = MakeHeader(DPWIRE, layer, len);
    w[1] = e.x0, w[2] = e.y0, w[3] = e.x1, w[4] = e.y1;
    w[5] = MakeWidthWord(width, endStyle);
    std::copy(points, points + 2 * n, w + 6);
    SetExtentFromRecord(e);   // the centre line, not widened
    undo_.PushInserted(r);
    return r;
}

RecordIndex SymbolDescription::AddCircle(std::int32_t cx, std::int32_t cy, std::int32_t radius,
                                         int layer) {
    const RecordIndex r = AllocRecord(4);
    if (r == NoRecord) return NoRecord;
    std::int32_t* w = RecordWords(r);
    w[0] = MakeHeader(DPCIRCLE, layer, 4);
    w[1] = cx, w[2] = cy, w[3] = radius;
    Box32 e;
    // The box is worked out from the record itself, so the header and its words must be written
    // before this. A circle stores no box of its own.
    RecordExtent(r, e);
    SetExtentFromRecord(e);
    undo_.PushInserted(r);
    return r;
}

RecordIndex SymbolDescription::AddRing(std::int32_t cx, std::int32_t cy, std::int32_t radius,
                                       std::int32_t width, int layer) {
    const RecordIndex r = AllocRecord(5);
    if (r == NoRecord) return NoRecord;
    std::int32_t* w = RecordWords(r);
    w[0] = MakeHeader(DPRING, layer, 5);
    w[1] = cx, w[2] = cy, w[3] = radius, w[4] = width;
    Box32 e;
    RecordExtent(r, e);
    SetExtentFromRecord(e);
    undo_.PushInserted(r);
    return r;
}

RecordIndex SymbolDescription::AddArcWire(std::int32_t cx, std::int32_t cy, std::int32_t sx,
                                          std::int32_t sy, std::int32_t ex, std::int32_t ey,
                                          std::int32_t widthWord, int layer) {
    // An arc that ends where it starts is a full circle and is stored as a ring. Its radius is the
    // distance from the centre to that point, so centre 0,0 and point 30,40 give 50. Doubles are
    // used because the squares would overflow 32 bits, and only the width part of the width word
    // is carried over.
    if (sx == ex && sy == ey) {
        const double dx = double(ex) - cx, dy = double(ey) - cy;
        return AddRing(cx, cy, RoundHalfAwaySaturated32(std::sqrt(dx * dx + dy * dy)), WidthOf(widthWord),
                       layer);
    }
    const RecordIndex r = AllocRecord(8);
    if (r == NoRecord) return NoRecord;
    std::int32_t* w = RecordWords(r);
    w[0] = MakeHeader(DPARCWIRE, layer, 8);
    // The words hold start, centre, end, which is not the order of the parameters.
    w[1] = sx, w[2] = sy, w[3] = cx, w[4] = cy, w[5] = ex, w[6] = ey, w[7] = widthWord;
    Box32 e;
    RecordExtent(r, e);
    SetExtentFromRecord(e);
    undo_.PushInserted(r);
    return r;
}

// Adds only the text's own record. Word 3 says how many member records belong to it, and the
// walkers look for those directly behind it, so the caller has to append them next. The symbol
// extent is not grown here.
RecordIndex SymbolDescription::AddTextRecord(std::int32_t x, std::int32_t y,
                                             std::int32_t memberCount,
                                             std::string_view characters, std::int32_t height,
                                             const FontBytes& font, int layer) {
    // Cuts the text at its first zero byte; if there is none, find returns npos and substr keeps
    // everything.
    characters = characters.substr(0, characters.find('\0'));
    if (characters.size() > std::size_t(MaxTextCharacters)) return NoRecord;
    const int n = int(characters.size());
    // Four characters go into a word, rounded up: 5 characters take 2 words and an empty text
    // takes none.
    const int len = TextCharsWord + (n + 3) / 4;
    const RecordIndex r = AllocRecord(len);
    if (r == NoRecord) return NoRecord;
    std::int32_t* w = RecordWords(r);
    w[0] = MakeHeader(DPTEXT, layer, len);
    w[1] = x, w[2] = y, w[3] = memberCount, w[4] = height;
    WriteMatrix(w + TextMatrixWord, TransformMatrix::Translation(x, y));
    WriteFontBytes(w + TextFontWord, font);
    w[TextCountWord] = n;
    // An empty text has no character word, and without the test this would clear a word of the
    // fixed part instead.
    if (len > TextCharsWord) w[len - 1] = 0;
    // Bytes are only ORed in, so the words must be zero beforehand, as AllocRecord leaves them.
    // Character i = 5 lands in the second character word, in bits 8 to 15.
    for (int i = 0; i < n; ++i)
        w[TextCharsWord + i / 4] = std::int32_t(std::uint32_t(w[TextCharsWord + i / 4]) |
                                                std::uint32_t(std::uint8_t(characters[std::size_t(i)]))
                                                    << (8 * (i % 4)));
    undo_.PushInserted(r);
    return r;
}

// As with a text, the member records must follow directly, their number is kept in word 3, and the
// extent is left alone.
RecordIndex SymbolDescription::AddGroupRecord(std::int32_t x, std::int32_t y,
                                              std::int32_t memberRecords, std::int32_t objectCount) {
    const RecordIndex r = AllocRecord(5);
    if (r == NoRecord) return NoRecord;
    std::int32_t* w = RecordWords(r);
    w[0] = MakeHeader(DPGROUP, 0, 5);
    w[1] = x, w[2] = y, w[3] = memberRecords, w[4] = objectCount;
    undo_.PushInserted(r);
    return r;
}

// A translation moves the called extent exactly, so both forms give the same words.
RecordIndex SymbolDescription::AddCall(std::int32_t calledId, std::int32_t x, std::int32_t y) {
    return AddCallTransformed(calledId, TransformMatrix::Translation(x, y));
}

RecordIndex SymbolDescription::AddCallTransformed(std::int32_t calledId, const TransformMatrix& m) {
    // An id without a symbol is accepted: the call is recorded with zero extent words and the
    // symbol's extent does not grow. If the symbol exists, the cycle test comes before
    // AllocRecord, so a refused call leaves nothing to take back.
    const SymbolDescription* called = owner_.SymbolById(calledId);
    if (called && (called == this || owner_.CallOrdering().WouldCycle(id_, calledId))) {
        ShowMessageBox(ParentIntoChildMessage, "Error", MsgButtons::Ok, MsgIcon::Error);
        return NoRecord;
    }
    const RecordIndex r = AllocRecord(18);
    if (r == NoRecord) return NoRecord;
    std::int32_t* w = RecordWords(r);
    w[0] = MakeHeader(DPSYMBOL, 0, 18);
    w[CallIdWord] = calledId;
    WriteMatrix(w + CallMatrixWord, m);
    if (called) {
        // All four corners are needed, since a rotation can make any of them an extreme. A box
        // from 0,0 to 10,20 turned a quarter anticlockwise becomes -20,0 to 0,10. The called
        // symbol's extent is used as it stands and not recomputed.
        std::int32_t c[8] = {called->xmin_, called->ymin_, called->xmin_, called->ymax_,
                             called->xmax_, called->ymax_, called->xmax_, called->ymin_};
        TransformPoints(c, 4, m);
        const Box32 e = PointsBox(c, 4);
        w[1] = e.x0, w[2] = e.y0, w[3] = e.x1, w[4] = e.y1;
        GrowExtent(e.x0, e.y0, e.x1, e.y1);
    }
    AddChildId(calledId);
    // Counts every call, while the child list holds distinct ids: two calls of one symbol add 2
    // here and one id there.
    ++callCount_;
    undo_.PushInserted(r);
    return r;
}

// Appends a copy of a record from this or another symbol. For a text or group the member records
// follow, each through its own call of this method, so that every copied record gets its own undo
// entry.
RecordIndex SymbolDescription::CopyRecord(const SymbolDescription& source, RecordIndex r) {
    if (!source.IsValidRecord(r)) return NoRecord;
    const std::int32_t header = source.Header(r);
    const int kind = HeaderKind(header);
    // A text inside a group is itself a member and copies just its own record. Its members are the
    // next records that the outer loop reaches, so copying them here as well would double them.
    const bool ownsMembers = (kind == DPTEXT || kind == DPGROUP) && !HeaderHas(header, DPMEMBER);
    const int len = HeaderLength(header);
    if (r + len > source.wordsInUse_) return NoRecord;
    const std::int32_t members = ownsMembers ? source.RecordWords(r)[3] : 0;
    const RecordIndex copy = AllocRecord(len);
    if (copy == NoRecord) return NoRecord;
    // Re-read the source after the append: it may lie in this buffer, which may have moved.
    std::copy_n(source.RecordWords(r), len, RecordWords(copy));
    // The members of an owner are not behind the copy yet; they grow the extent when their own
    // turn comes.
    if (!ownsMembers) {
        Box32 e;
        if (RecordExtent(copy, e)) SetExtentFromRecord(e);
    }
    undo_.PushInserted(copy);
    if (ownsMembers) {
        RecordIndex m = source.NextRecord(r);
        // Ends at the stored count or at the first record not flagged as a member, so a count that
        // is too high does not pull in the next object.
        for (std::int32_t i = 0; i < members && m != NoRecord; ++i) {
            if (!HeaderHas(source.Header(m), DPMEMBER)) break;
            if (CopyRecord(source, m) == NoRecord) break;
            m = source.NextRecord(m);
        }
    }
    return copy;
}

// ---- child calls ----

// A symbol may call many thousands of distinct symbols: past a few, the ids are also kept
// in a set, so that each call added costs no search of the whole list.
void SymbolDescription::AddChildId(std::int32_t id) {
    constexpr std::size_t IndexedFrom = 32;
    try {
        if (childIds_.size() < IndexedFrom) {
            if (std::find(childIds_.begin(), childIds_.end(), id) != childIds_.end()) return;
        } else {
            // The set stays empty while the list is short and is filled from it once, by the first
            // call that finds 32 ids there.
            if (childIndex_.empty()) childIndex_.insert(childIds_.begin(), childIds_.end());
            // The insertion is also the test: it reports false for an id already known, so one
            // lookup does both.
            if (!childIndex_.insert(id).second) return;
        }
        childIds_.push_back(id);
        owner_.CallOrdering().Added(id_, id);
    } catch (const std::bad_alloc&) {
        // the tests then answer from an incomplete list
        childIndex_.clear();
        // The set may hold an id that the list failed to take. It is therefore emptied, to be
        // filled again from the list, and the ordering is dropped because it no longer matches
        // with certainty.
        owner_.CallOrdering().Invalidate();
    }
}

// Forms the call count and the child ids anew from the records. Copying, bulk removal and the undo
// reversals change records without touching either, so this is what brings them back into line.
void SymbolDescription::RebuildChildList() {
    owner_.CallOrdering().Invalidate();
    callCount_ = 0;
    childIds_.clear();
    childIndex_.clear();
    for (RecordIndex r = FirstRecord(); r != NoRecord; r = NextRecord(r)) {
        if (HeaderKind(Header(r)) != DPSYMBOL) continue;
        ++callCount_;
        AddChildId(RecordWords(r)[CallIdWord]);
    }
}

bool SymbolDescription::CallsSymbol(std::int32_t id) const {
    const SymbolDescription* self = this;
    // The start itself is not compared with id, only the children met on the way: asked about its
    // own id, a symbol answers true only if it lies on a cycle.
    return CallsSymbolFrom(std::span<const SymbolDescription* const>(&self, 1), id);
}

// One walk from all the starts, with its own stack: a symbol met again in the same walk
// has been searched already (or is pending), so each is searched once and a cycle in file
// data ends the walk.
bool SymbolDescription::CallsSymbolFrom(std::span<const SymbolDescription* const> starts,
                                        std::int32_t id) {
    // The layout is taken from the first start, so there must be one; with no starts nothing is
    // called anyway.
    if (starts.empty()) return false;
    const Layout& layout = starts.front()->owner_;
    // A symbol counts as visited when its mark equals this number. Old marks need no clearing as
    // long as each walk gets a fresh number.
    const std::uint64_t walk = layout.NewWalk();
    std::vector<const SymbolDescription*> pending;
    for (const SymbolDescription* s : starts) {
        if (s->callsWalk_ == walk) continue;
        s->callsWalk_ = walk;
        pending.push_back(s);
    }
    while (!pending.empty()) {
        const SymbolDescription* s = pending.back();
        pending.pop_back();
        for (const std::int32_t child : s->childIds_) {
            // Compared before the lookup, so an id whose symbol no longer exists is still found.
            if (child == id) return true;
            const SymbolDescription* c = layout.SymbolById(child);
            if (!c || c->callsWalk_ == walk) continue;
            c->callsWalk_ = walk;
            pending.push_back(c);
        }
    }
    return false;
}

bool SymbolDescription::SelectionCallsSymbol(std::int32_t id) const {
    std::vector<const SymbolDescription*> called;
    for (RecordIndex r = FirstSelected(); r != NoRecord; r = NextSelected(r)) {
        if (HeaderKind(Header(r)) != DPSYMBOL) continue;
        const std::int32_t calledId = RecordWords(r)[CallIdWord];
        // A selected call of id itself settles it. Otherwise all the called symbols start a single
        // walk, so children they share are searched once.
        if (calledId == id) return true;
        if (const SymbolDescription* s = owner_.SymbolById(calledId)) called.push_back(s);
    }
    return CallsSymbolFrom(called, id);
}

// Tells whether calls of these ids, placed in this symbol, would close a loop: one of them is this
// symbol or already reaches it. If A calls B, then asking B about A finds B below A and gives
// true.
bool SymbolDescription::CallsWouldCycle(std::span<const std::int32_t> calledIds) const {
    std::vector<const SymbolDescription*> called;
    for (const std::int32_t id : calledIds) {
        if (id == id_) return true;
        if (const SymbolDescription* s = owner_.SymbolById(id)) called.push_back(s);
    }
    return CallsSymbolFrom(called, id_);
}

// Any indirect caller implies a direct caller other than this symbol, so the direct
// child lists answer it.
bool SymbolDescription::IsTopLevel() const {
    for (const auto& s : owner_.Symbols()) {
        if (s.get() == this) continue;
        const auto& ids = s->ChildIds();
        if (std::find(ids.begin(), ids.end(), id_) != ids.end()) return false;
    }
    return true;
}

// Each symbol's count through calls is formed once, after those of the symbols it calls;
// a symbol met again while its own count is open (a cycle in file data) adds nothing.
int SymbolDescription::CountRecordsOfKind(int kind, bool throughCalls) const {
    // Counts multiply through the hierarchy, so they are held at the largest int. The sums use
    // long long, which leaves room to add two capped values before the minimum is taken. A symbol
    // with 2 rectangles that calls one with 3 four times counts 2 + 4 * 3 = 14.
    constexpr long long cap = std::numeric_limits<int>::max();
    const std::uint64_t walk = owner_.NewWalk();
    struct Frame {
        const SymbolDescription* s;
        RecordIndex r;
        long long count;
    };
    std::vector<Frame> stack;
    const auto enter = [&](const SymbolDescription* s) {
        s->countWalk_ = walk;
        s->countBusy_ = true;
        stack.push_back({s, s->FirstRecord(), 0});
    };
    enter(this);
    long long result = 0;
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.r == NoRecord) {
            // Taken out of the frame before pop_back destroys it, and stored in the symbol so that
            // later calls in this walk can reuse it.
            const long long n = f.count;
            f.s->countBusy_ = false;
            f.s->countCache_ = n;
            stack.pop_back();
            if (stack.empty()) result = n;
            else stack.back().count = std::min(cap, stack.back().count + n);
            continue;
        }
        const SymbolDescription& s = *f.s;
        const RecordIndex r = f.r;
        // Moves on before any descent: entering the called symbol may reallocate the stack, and
        // the frame must resume behind the call, not at it.
        f.r = s.NextRecord(r);
        const int k = HeaderKind(s.Header(r));
        if (k == kind) f.count = std::min(cap, f.count + 1);
        if (!throughCalls || k != DPSYMBOL) continue;
        const SymbolDescription* c = owner_.SymbolById(s.RecordWords(r)[CallIdWord]);
        if (!c) continue;
        if (c->countWalk_ != walk) {
            enter(c);   // f is invalid from here; the callee's count is added when it ends
            continue;
        }
        if (!c->countBusy_) f.count = std::min(cap, f.count + c->countCache_);
    }
    return int(result);
}

// ---- symbol extent ----

bool SymbolDescription::UnionOfRecords(Box32& u, std::uint64_t walk) {
    // Joins the boxes of the records that have one into u, refreshing calls under the given walk.
    // False means that no record had a box.
    bool any = false;
    for (RecordIndex r = FirstRecord(); r != NoRecord; r = NextRecord(r)) {
        Box32 e;
        if (!RefreshRecordExtentIn(r, e, walk)) continue;
        u.Join(e);
        any = true;
    }
    return any;
}

void SymbolDescription::ComputeExtent() { ComputeExtentIn(owner_.NewWalk()); }

// Once per walk: a symbol called many times is not recomputed for every call, and one met
// again on a cycle keeps its extent. The walk keeps its own stack of open symbols, so the
// depth of the hierarchy is bounded by memory; a call's stored extent is refreshed once the
// called symbol is complete.
void SymbolDescription::ComputeExtentIn(std::uint64_t walk) {
    if (extentWalk_ == walk) return;
    // Unlike the frame used for counting, r is the record still being worked on: a call is seen
    // once to open the called symbol and again when that is done.
    struct Frame {
        SymbolDescription* s;
        RecordIndex r;
        Box32 u;
        bool any;
    };
    std::vector<Frame> stack;
    const auto enter = [&](SymbolDescription* s) {
        s->extentWalk_ = walk;
        if (s->recordCount_ == 0) {
            // An empty symbol gets a box of 100 by 100 here. With extentGrown_ false, the first
            // record added later replaces it instead of joining it.
            s->xmin_ = 0, s->ymin_ = 0, s->xmax_ = 100, s->ymax_ = 100;
            s->extentGrown_ = false;
            return;
        }
        stack.push_back({s, s->FirstRecord(), {}, false});
    };
    enter(this);
    while (!stack.empty()) {
        Frame& f = stack.back();
        SymbolDescription& s = *f.s;
        if (f.r == NoRecord) {
            // If no record has a box, the symbol keeps the extent it had.
            if (f.any) {
                s.xmin_ = f.u.x0, s.ymin_ = f.u.y0, s.xmax_ = f.u.x1, s.ymax_ = f.u.y1;
                s.extentGrown_ = true;
            }
            stack.pop_back();
            continue;
        }
        const RecordIndex r = f.r;
        // The length is checked first, because the id and the matrix lie inside a full call record
        // of 18 words.
        if (HeaderKind(s.Header(r)) == DPSYMBOL && HeaderLength(s.Header(r)) >= 18) {
            if (SymbolDescription* called = owner_.SymbolById(s.RecordWords(r)[CallIdWord])) {
                if (called->extentWalk_ != walk) {
                    enter(called);   // f is invalid from here; r is taken again afterwards
                    continue;
                }
                // Must come before RecordExtent below, so that the call contributes the called
                // symbol's new box and not the one stored earlier.
                called->SetCallExtent(s.RecordWords(r));
            }
        }
        f.r = s.NextRecord(r);
        Box32 e;
        if (!s.RecordExtent(r, e)) continue;
        f.u.Join(e);
        f.any = true;
    }
}

void SymbolDescription::UpdateExtent() {
    if (recordCount_ == 0) {
        xmin_ = ymin_ = xmax_ = ymax_ = 0;
        extentGrown_ = false;
        return;
    }
    const std::uint64_t walk = owner_.NewWalk();
    // Marks this symbol as done, so that a cycle leading back here does not start computing it
    // again.
    extentWalk_ = walk;
    Box32 u;
    if (!UnionOfRecords(u, walk)) return;
    extentGrown_ = true;
    // Callers depend on this box alone, so an unchanged one needs no update further up.
    if (u == GetExtent()) return;
    xmin_ = u.x0, ymin_ = u.y0, xmax_ = u.x1, ymax_ = u.y1;
    PropagateExtent();
}

// Every symbol that calls this one, directly or not, ends with the extent its records give
// (and so does everything it calls): one walk recomputes each of them once, instead of one
// update per caller, each recomputing all it calls and propagating further.
void SymbolDescription::PropagateExtent() {
    const auto callers = owner_.CallersOf(id_);
    if (callers.empty()) return;
    const std::uint64_t walk = owner_.NewWalk();
    for (const auto& s : owner_.Symbols()) {
        // A caller may have been recomputed already as the child of another. If A calls B and B
        // calls this symbol, starting with A also completes B, and B is then skipped.
        if (!callers.count(s.get()) || s->extentWalk_ == walk) continue;
        if (s->recordCount_ == 0) {   // a stale child list names it
            s->extentWalk_ = walk;
            s->xmin_ = s->ymin_ = s->xmax_ = s->ymax_ = 0;
            s->extentGrown_ = false;
            continue;
        }
        s->ComputeExtentIn(walk);
    }
}

// ---- zoom stack and guide lines ----

void SymbolDescription::PushZoom(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    // The levels form a chain with the newest in front, each owning the one below. The old front
    // is moved into the new level, so no box is copied.
    zoom_ = std::make_unique<ZoomLevel>(Box32{x0, y0, x1, y1}, std::move(zoom_));
}

void SymbolDescription::PopZoom() {
    // Takes the next level out before the front one is destroyed; with no zoom stored, nothing
    // happens.
    if (zoom_) zoom_ = zoom_->TakeNext();
}

void SymbolDescription::SaveGuideLines() {
    // Emptied before the window test, so without a window no old guide lines remain.
    // RestoreGuideLines, in contrast, does nothing in that case.
    horizontalGuideLines.clear();
    verticalGuideLines.clear();
    if (!owner_.ownerWindow) return;
    horizontalGuideLines = owner_.ownerWindow->RulerGuideLines(true);
    verticalGuideLines = owner_.ownerWindow->RulerGuideLines(false);
}

void SymbolDescription::RestoreGuideLines() {
    if (!owner_.ownerWindow) return;
    owner_.ownerWindow->SetRulerGuideLines(true, horizontalGuideLines);
    owner_.ownerWindow->SetRulerGuideLines(false, verticalGuideLines);
}

// ---- undo reversal ----

void SymbolDescription::UndoInsert(RecordIndex r) {
    if (!IsValidRecord(r)) return;
    const int len = HeaderLength(buffer_[std::size_t(r)]);
    if (len < 1 || r + len > wordsInUse_) return;
    std::int32_t* w = buffer_.data();
    // Closes the gap. With 14 words in use, removing 4 at index 5 moves words 9..13 to 5..9 and
    // leaves 10 in use; indices behind the removed record drop by 4.
    std::memmove(w + r, w + r + len, std::size_t(wordsInUse_ - r - len) * sizeof(std::int32_t));
    wordsInUse_ -= len;
    --recordCount_;
    buffer_.resize(std::size_t(wordsInUse_) + 1);
    buffer_[std::size_t(wordsInUse_)] = 0;
    // The extent is not shrunk here. Clearing the flag makes the next record added to the empty
    // symbol set it afresh.
    if (recordCount_ == 0) extentGrown_ = false;
}

// Removes many runs in one pass, moving each stretch between them once. The runs must be in
// ascending order, must not overlap, and must begin and end on record boundaries.
void SymbolDescription::RemoveRuns(std::span<const RecordRun> runs) {
    if (runs.empty()) return;
    std::int32_t* w = buffer_.data();
    // With 25 words in use and runs of 4 words at 5 and 6 words at 14, words 9..13 go to 5 and
    // words 20..24 go to 10, leaving 15 in use.
    std::int32_t to = runs[0].start;
    int records = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const RecordRun& run = runs[i];
        const std::int32_t keepFrom = run.start + run.words;
        const std::int32_t keepTo = i + 1 < runs.size() ? runs[i + 1].start : wordsInUse_;
        std::memmove(w + to, w + keepFrom, std::size_t(keepTo - keepFrom) * sizeof(std::int32_t));
        to += keepTo - keepFrom;
        records += run.records;
    }
    wordsInUse_ = to;
    recordCount_ -= records;
    buffer_.resize(std::size_t(wordsInUse_) + 1);
    buffer_[std::size_t(wordsInUse_)] = 0;
    if (recordCount_ == 0) extentGrown_ = false;
}

// Each copy stood, once all are back, after exactly `index` of the words that stay: so every
// stretch of the buffer moves once, from the end down.
bool SymbolDescription::UndoDeleteRun(std::span<const RestoredRecord> records) {
    std::size_t total = 0;
    RecordIndex last = 0;
    for (const RestoredRecord& rec : records) {
        // Each copy must be a whole record and the indices must not fall; starting last at 0 also
        // rejects a negative index. These tests run before anything moves, so a false result
        // leaves the records as they were.
        if (rec.copy.empty() || HeaderLength(rec.copy[0]) != int(rec.copy.size()) || rec.index < last) return false;
        last = rec.index;
        total += rec.copy.size();
    }
    if (records.empty() || last > wordsInUse_) return false;
    const std::size_t oldUsed = std::size_t(wordsInUse_);
    if (oldUsed + total + 1 > std::size_t(std::numeric_limits<std::int32_t>::max())) return false;
    if (!EnsureCapacity(oldUsed + total + 1)) {
        if (oldUsed) buffer_.resize(oldUsed + 1);
        return false;
    }
    std::int32_t* w = buffer_.data();
    // With 10 words in use, a copy of 4 at index 5 and one of 3 at index 10, to starts at 17. The
    // second copy goes to 14..16, words 5..9 move to 9..13, and the first copy fills 5..8. Copies
    // with equal indices keep their order.
    std::size_t to = oldUsed + total, from = oldUsed;
    for (std::size_t k = records.size(); k-- > 0;) {
        const std::size_t at = std::size_t(records[k].index);
        to -= from - at;
        std::memmove(w + to, w + at, (from - at) * sizeof(std::int32_t));
        from = at;
        to -= records[k].copy.size();
        std::copy(records[k].copy.begin(), records[k].copy.end(), w + to);
    }
    wordsInUse_ = std::int32_t(oldUsed + total);
    recordCount_ += std::int32_t(records.size());
    buffer_[std::size_t(wordsInUse_)] = 0;
    // Left until the buffer and its counts are complete again, since this may add a symbol to the
    // layout.
    for (const RestoredRecord& rec : records)
        if (HeaderKind(rec.copy[0]) == DPSYMBOL && rec.copy.size() > std::size_t(CallIdWord))
            BringBackCalledSymbol(rec.copy[CallIdWord]);
    return true;
}

// Replaces records one for one, so the record count stays. The indices refer to the buffer before
// the change and must ascend without overlap. Everything is checked first, and a false result
// leaves the buffer untouched. An empty list counts as success, unlike in UndoDeleteRun.
bool SymbolDescription::ReplaceRecords(std::span<const RestoredRecord> records) {
    std::int64_t newUsed = wordsInUse_;
    RecordIndex end = 0;
    bool sameLengths = true;
    for (const RestoredRecord& rec : records) {
        if (rec.copy.empty() || HeaderLength(rec.copy[0]) != int(rec.copy.size())) return false;
        if (rec.index < end || !IsValidRecord(rec.index)) return false;
        const int c = HeaderLength(buffer_[std::size_t(rec.index)]);
        if (c < 1 || rec.index + c > wordsInUse_) return false;
        end = rec.index + c;
        newUsed += std::int64_t(rec.copy.size()) - c;
        sameLengths &= int(rec.copy.size()) == c;
    }
    if (records.empty()) return true;
    if (sameLengths) {   // nothing moves
        for (const RestoredRecord& rec : records)
            std::copy(rec.copy.begin(), rec.copy.end(), buffer_.begin() + std::ptrdiff_t(rec.index));
        return true;
    }
    if (newUsed + 1 > std::numeric_limits<std::int32_t>::max()) return false;
    // With differing lengths the new buffer is built beside the old one in a single pass, so the
    // given indices stay usable until the swap. Replacing a 5-word record by one of 8 in a buffer
    // of 10 used words gives 13.
    std::vector<std::int32_t> out;
    try {
        // Reserving the full size, end word included, means the insertions below cannot run out of
        // memory halfway.
        out.reserve(std::size_t(newUsed) + 1);
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    const auto from = [&](std::int64_t a, std::int64_t b) {
        out.insert(out.end(), buffer_.begin() + std::ptrdiff_t(a), buffer_.begin() + std::ptrdiff_t(b));
    };
    RecordIndex kept = 0;
    for (const RestoredRecord& rec : records) {
        from(kept, rec.index);
        out.insert(out.end(), rec.copy.begin(), rec.copy.end());
        kept = rec.index + HeaderLength(buffer_[std::size_t(rec.index)]);
    }
    from(kept, wordsInUse_);
    out.push_back(0);
    buffer_.swap(out);
    wordsInUse_ = std::int32_t(newUsed);
    return true;
}

void SymbolDescription::UndoDelete(RecordIndex r, std::span<const std::int32_t> copy) {
    // An index equal to the words in use is allowed and puts the record back at the end. The copy
    // must have its own storage, because growing the buffer may move it.
    if (copy.empty() || r < 0 || r > wordsInUse_) return;
    const int len = int(copy.size());
    if (HeaderLength(copy[0]) != len) return;
    const std::size_t oldUsed = std::size_t(wordsInUse_);
    if (!EnsureCapacity(oldUsed + std::size_t(len) + 1)) {
        if (oldUsed) buffer_.resize(oldUsed + 1);
        return;
    }
    std::int32_t* w = buffer_.data();
    // Opens a gap of len words at r. The old end word is not carried along, which is why it is
    // written again once the new count is known.
    std::memmove(w + r + len, w + r, (oldUsed - std::size_t(r)) * sizeof(std::int32_t));
    std::copy(copy.begin(), copy.end(), w + r);
    wordsInUse_ += len;
    ++recordCount_;
    buffer_[std::size_t(wordsInUse_)] = 0;

    if (HeaderKind(copy[0]) == DPSYMBOL && len > CallIdWord) BringBackCalledSymbol(copy[CallIdWord]);
}

void SymbolDescription::BringBackCalledSymbol(std::int32_t called) {
    if (owner_.SymbolById(called)) return;
    // The called symbol was deleted after the call: bring back an empty one.
    std::string name = "Empty symbol " + std::to_string(called);
    while (owner_.SymbolByName(name)) name += 'a';
    // The new symbol takes the id that the call already holds, so the restored record needs no
    // change. If the plain name is taken, letters are added until it is free.
    if (SymbolDescription* s = owner_.NewSymbol(called, name)) {
        s->UndoList().SetRecording(true);
        s->RebuildChildList();
    }
}

void SymbolDescription::UndoChange(RecordIndex r, std::span<const std::int32_t> copy) {
    if (copy.empty() || !IsValidRecord(r)) return;
    const int len = int(copy.size());
    if (HeaderLength(copy[0]) != len) return;
    // Only a different length moves the records behind this one. RecordWords is called after the
    // resize, since that may have moved the buffer.
    if (HeaderLength(Header(r)) != len && ResizeRecord(r, len) == NoRecord) return;
    std::copy(copy.begin(), copy.end(), RecordWords(r));
}

// ---- selection summary ----

void SymbolDescription::DeselectAll() {
    // Clearing the flag while walking is harmless, because NextSelected steps on by the length in
    // the header and looks only at later records.
    for (RecordIndex r = FirstSelected(); r != NoRecord; r = NextSelected(r))
        buffer_[std::size_t(r)] = std::int32_t(std::uint32_t(buffer_[std::size_t(r)]) & ~DPSELECTED);
    selection.selectedCount = 0;
    selection.currentObject = NoRecord;
    selection.selectionValid = false;
}

// Adds up the words of the member records behind a text or group, not counting its own. The stored
// count is an upper limit: the first record without the member flag ends the sum. Other kinds give
// 0.
int SymbolDescription::MemberWords(RecordIndex r) const {
    if (!IsValidRecord(r)) return 0;
    const int kind = HeaderKind(Header(r));
    if (kind != DPTEXT && kind != DPGROUP) return 0;
    const std::int32_t members = RecordWords(r)[3];
    int words = 0;
    RecordIndex m = NextRecord(r);
    for (std::int32_t i = 0; i < members && m != NoRecord; ++i, m = NextRecord(m)) {
        if (!HeaderHas(Header(m), DPMEMBER)) break;
        words += HeaderLength(Header(m));
    }
    return words;
}

void SymbolDescription::UpdateSelection() {
    SelectionState& s = selection;
    s.selectedCount = 0;
    s.selectedWords = 0;
    // The current object is kept while it is still selected; otherwise the first selected record
    // takes over. With at least one record selected, it is therefore a valid index when its kind
    // and layer are read below.
    if (!IsSelected(s.currentObject)) s.currentObject = FirstSelected();
    // One walk for all the selected calls: each called symbol is recomputed once.
    const std::uint64_t walk = owner_.NewExtentWalk();
    for (RecordIndex r = FirstSelected(); r != NoRecord; r = NextSelected(r)) {
        Box32 e;
        if (RefreshRecordExtentIn(r, e, walk)) {
            if (s.selectedCount == 0) {
                s.selX0 = e.x0, s.selY0 = e.y0, s.selX1 = e.x1, s.selY1 = e.y1;
            } else {
                s.selX0 = std::min(s.selX0, e.x0);
                s.selY0 = std::min(s.selY0, e.y0);
                s.selX1 = std::max(s.selX1, e.x1);
                s.selY1 = std::max(s.selY1, e.y1);
            }
        }
        // Members are counted with their owner: a group of 5 words with two member rectangles of 5
        // words each adds 15.
        s.selectedWords += HeaderLength(Header(r)) + MemberWords(r);
        ++s.selectedCount;
    }
    if (s.selectedCount > 0) {
        s.currentKind = HeaderKind(Header(s.currentObject));
        s.currentLayer = HeaderLayer(Header(s.currentObject));
        s.selectionValid = true;
    } else {
        s.currentObject = NoRecord;
        s.selectionValid = false;
    }
}
