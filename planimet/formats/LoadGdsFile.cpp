// The GDS-II reader of the area calculator: structures become symbol or group definitions,
// elements become store records, file units become the store's 0.01 µm.
#include "LayoutFileReaders.h"

#include <charconv>
#include <cstring>
#include <optional>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <numbers>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ReaderContext.h"
#include "common/BinaryFile.h"
#include "common/GdsNumbers.h"
#include "common/GdsRecordReader.h"
#include "common/GdsRecords.h"
#include "common/NumberText.h"
#include "common/Rounding.h"
#include "store/TLayers.h"
#include "store/VEXLayout.h"
#include "ui/EditDialogs.h"
#include "ui/WaitCursor.h"
#include "GroupReferences.h"
#include "LayerMapFile.h"

namespace {

// Limit for a single AREF; the next one bounds their sum over the file.
constexpr std::int64_t kMaxArrayCalls = 1000000;
// Each stored call takes about 85 bytes: a few kB of nested arrays must not ask for gigabytes.
constexpr std::int64_t kMaxFileArrayCalls = 4000000;
// Elements of the structure with this name go to the top level of the layout, not into a symbol.
constexpr std::string_view kMainName = "Vexlay Main";
constexpr std::string_view kGroupPrefix = "Vex Group";

// Text of a name record: up to its padding, every '~' a blank.
std::string RecordName(const GdsRecord& rec) {
    std::string name;
    for (std::uint8_t c : rec.data) {
        if (c == 0) break;
        name.push_back(c == '~' ? ' ' : char(c));
    }
    return name;
}

// The id after "Vex Group"; 0 when it is missing, not above 0 or too large.
std::int32_t GroupNumber(std::string_view name) {
    // The caller has checked the prefix. from_chars does not pass over blanks, so they are removed
    // first. Text behind the digits is ignored: "Vex Group 12b" gives 12.
    std::string_view digits = name.substr(kGroupPrefix.size());
    while (!digits.empty() && digits.front() == ' ') digits.remove_prefix(1);
    std::int64_t v = 0;
    const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    if (r.ec != std::errc() || v <= 0 || v > std::numeric_limits<std::int32_t>::max()) return 0;
    return std::int32_t(v);
}

bool Scaled(double v, double scale, std::int32_t& out) {
    const double s = v * scale;
    // The negated comparison also turns away NaN, for which any comparison is false. On failure
    // out keeps its old value.
    if (!(std::fabs(s) < 2147483647.0)) return false;
    out = RoundHalfAway(s);
    return true;
}

bool FitsInt32(std::int64_t v) {
    return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

// Read feeds one record at a time to Record, which collects the properties of an element in the
// fields below. The XY record then stores the element, in the symbol or group structureId_ or at
// the top level. Errors set stop_ and end the reading; conditions worth a warning are just flagged
// and told once by Finish.
class GdsReader {
public:
    GdsReader(ReaderContext& ctx, TLayers& layers) : ctx_(ctx), layout_(ctx.Layout()), layers_(layers) {}

    void Read(GdsRecordReader& in, double scale);
    void Finish();

private:
    // Returns false so that a check can report and fail in one expression. The loop in Read ends
    // when the current record returns.
    bool Error(std::string_view text) {
        ctx_.Error(text);
        stop_ = true;
        return false;
    }
    bool TooShort(const GdsRecord& rec) {
        return Error(CFormat("Illegal size of %s record: %d", std::string(GdsRecordName(rec.type)),
                             int(rec.length)));
    }
    // False means that the error has been reported and reading stops; the caller just returns.
    bool Need(const GdsRecord& rec, std::size_t bytes) { return rec.data.size() >= bytes || TooShort(rec); }
    bool OutOfRange(const GdsRecord& rec) {
        return Error(CFormat("Coordinate out of range in %s record.", std::string(GdsRecordName(rec.type))));
    }

    void Record(const GdsRecord& rec);
    void StructureName(const std::string& name);
    void ReferenceName(const std::string& name);
    std::int32_t SymbolOfName(const std::string& name);
    void Layer(unsigned value);
    void Points(const GdsRecord& rec);
    void Boundary();
    void Reference(const GdsRecord& rec);
    void Array(const GdsRecord& rec);
    void Box();
    void Matrix(double& a, double& b, double& c, double& d) const;
    bool SelfReference();

    // False in the main structure too, as StructureName clears inStructure_ there. That is how its
    // elements reach the top level.
    bool InBody() const { return inStructure_; }

    ReaderContext& ctx_;
    VEXLayout& layout_;
    TLayers& layers_;
    double scale_ = 1.0;
    bool stop_ = false;
    bool inStructure_ = false, groupStructure_ = false, mainStructure_ = false;
    // Symbol or group number, told apart by groupStructure_; 0 until the STRNAME record.
    std::int32_t structureId_ = 0;
    std::int32_t nextSymbolId_ = 1;
    unsigned element_ = 0;
    // Here and in typeNumber_, -1 means that the element has had no such record yet, which is how
    // duplicates are found.
    std::int32_t layer_ = -1;
    std::int32_t typeNumber_ = -1;
    // The default 1 halves to 0 for a path without WIDTH.
    std::int32_t width_ = 1;
    int pathType_ = 0;
    bool reflection_ = false, absMag_ = false, absAngle_ = false;
    double mag_ = 1.0, angle_ = 0.0;
    std::int32_t columns_ = -1, rows_ = -1;
    std::int64_t arrayCalls_ = 0;   // made by the file's arrays so far
    // Number from the last SNAME, a group's if groupReference_ is set, else a symbol's. Valid
    // while haveReference_ is true.
    std::int32_t referenced_ = 0;
    bool groupReference_ = false;
    bool haveReference_ = false;
    // The structure being read already holds a reference that leads back to it.
    bool selfReferenced_ = false;
    // Symbols that an SNAME has named: only those can be reached through references.
    std::unordered_set<std::int32_t> referencedIds_;
    // Whether a symbol referenced from the structure being read leads back to it: references
    // out of that structure open no new way to it, so the answer holds until the next one.
    std::unordered_map<std::int32_t, bool> leadsBack_;
    // Index chosen for layer 0, kept for the rest of the file; below 1 while there is no usable
    // choice.
    std::int32_t layer0_ = -1;
    bool warnLayer255_ = false, warnEndStyle_ = false, warnUnknown_ = false, warnAbsolute_ = false,
         warnLongName_ = false;
    std::vector<std::int32_t> points_;   // x, y pairs of the current XY record, scaled
    // Full structure names, so that two long names that the store cuts alike stay apart.
    std::unordered_map<std::string, std::int32_t> symbols_;
};

void GdsReader::Read(GdsRecordReader& in, double scale) {
    scale_ = scale;
    GdsRecord rec;
    // UNITS was the last record taken before this loop, so an early end of file can name it.
    unsigned lastType = GDS_UNITS;
    while (!stop_) {
        const GdsRecordReader::Result r = in.Next(rec);
        // A cut file must not pass for a whole one: the area of what was read is not the
        // layout's. What was read stays.
        if (r == GdsRecordReader::Result::BadLength) {
            Error(CFormat("Illegal length %u of %s record.", rec.length,
                          std::string(rec.type > GdsLastRecordType ? "unknown" : GdsRecordName(rec.type))));
            return;
        }
        if (r != GdsRecordReader::Result::Ok) {
            Error(CFormat("Unexpected end of file after %s record.", std::string(GdsRecordName(lastType))));
            return;
        }
        // Tested before lastType is set, so that the message about an early end names a known
        // record.
        if (rec.type > GdsLastRecordType) {
            warnUnknown_ = true;
            continue;
        }
        lastType = rec.type;
        Record(rec);
    }
}

// Sorts records by type and checks their order and size before reading data. Nearly all records
// only change state; elements are stored in Points.
void GdsReader::Record(const GdsRecord& rec) {
    switch (rec.type) {
    // The head of the library has been read before Read starts, so these four can only be out of
    // place here.
    case GDS_HEADER: Error("Unexpected HEADER record."); return;
    case GDS_BGNLIB: Error("Unexpected BGNLIB record."); return;
    case GDS_LIBNAME: Error("Unexpected LIBNAME record."); return;
    case GDS_UNITS: Error("Unexpected UNITS record."); return;
    case GDS_ENDLIB: stop_ = true; return;
    case GDS_BGNSTR:
        // Both flags are needed: in the main structure inStructure_ is false although a structure
        // is open.
        if (inStructure_ || mainStructure_) {
            Error("Missing ENDSTR record.");
            return;
        }
        inStructure_ = true, groupStructure_ = false, mainStructure_ = false;
        structureId_ = 0;
        // Both notes on loops concern one structure, so the next one starts without them.
        selfReferenced_ = false;
        leadsBack_.clear();
        return;
    case GDS_STRNAME:
        if (rec.dataType != GDS_ASCII) {
            Error("STRNAME record without data.");
            return;
        }
        StructureName(RecordName(rec));
        return;
    case GDS_ENDSTR:
        if (!inStructure_ && !mainStructure_) {
            Error("ENDSTR record without BGNSTR.");
            return;
        }
        inStructure_ = groupStructure_ = mainStructure_ = false;
        structureId_ = 0;
        return;
    case GDS_BOUNDARY: case GDS_PATH: case GDS_SREF: case GDS_AREF: case GDS_TEXT: case GDS_NODE:
    case GDS_BOX:
        // Optional records may be absent, so values left from the element before must not carry
        // over: a path without WIDTH would take its predecessor's.
        element_ = rec.type;
        layer_ = -1, typeNumber_ = -1, width_ = 1;
        pathType_ = 0;
        reflection_ = absMag_ = absAngle_ = false;
        mag_ = 1.0, angle_ = 0.0;
        groupReference_ = false, haveReference_ = false;
        columns_ = rows_ = -1;
        return;
    case GDS_LAYER:
        if (layer_ != -1) {
            Error("Duplicate LAYER record.");
            return;
        }
        if (Need(rec, 2)) Layer(GdsUInt16(rec.data.data()));
        return;
    case GDS_DATATYPE: case GDS_TEXTTYPE: case GDS_NODETYPE: case GDS_BOXTYPE:
        if (typeNumber_ != -1) {
            Error(CFormat("Duplicate %s record.", std::string(GdsRecordName(rec.type))));
            return;
        }
        // Kept for the duplicate check alone; the stored elements do not carry it.
        if (Need(rec, 2)) typeNumber_ = std::int32_t(GdsUInt16(rec.data.data()));
        return;
    case GDS_WIDTH:
        if (!Need(rec, 4)) return;
        // A negative width is an absolute one; its size is the same.
        if (!Scaled(std::fabs(double(GdsInt32(rec.data.data()))), scale_, width_)) OutOfRange(rec);
        return;
    // Elements are stored here, not at ENDEL, so layer, width, name, transformation and array size
    // must come before XY, as the GDS-II order has it.
    case GDS_XY: Points(rec); return;
    // With no open element, a stray XY record stores nothing.
    case GDS_ENDEL: element_ = 0; return;
    case GDS_SNAME:
        if (rec.dataType != GDS_ASCII) {
            Error("SNAME record without data.");
            return;
        }
        ReferenceName(RecordName(rec));
        return;
    case GDS_COLROW:
        if (!Need(rec, 4)) return;
        columns_ = std::int32_t(GdsUInt16(rec.data.data()));
        // Two 16-bit numbers share the record, columns first.
        rows_ = std::int32_t(GdsUInt16(rec.data.data() + 2));
        return;
    case GDS_STRANS:
        if (!Need(rec, 2)) return;
        {
            const unsigned flags = GdsUInt16(rec.data.data());
            reflection_ = flags & 0x8000, absMag_ = flags & 0x0004, absAngle_ = flags & 0x0002;
        }
        return;
    case GDS_MAG:
        if (Need(rec, 8)) mag_ = DecodeGdsReal(rec.data.data());
        return;
    case GDS_ANGLE:
        if (Need(rec, 8)) angle_ = DecodeGdsReal(rec.data.data());
        return;
    case GDS_PATHTYPE:
        if (Need(rec, 2)) pathType_ = int(GdsUInt16(rec.data.data()));
        return;
    // Other known record types are passed over without a warning.
    default: return;
    }
}

void GdsReader::StructureName(const std::string& name) {
    if (name == kMainName) {
        inStructure_ = false, mainStructure_ = true;
        return;
    }
    // compare also copes with a name shorter than the prefix; it just does not match.
    if (name.compare(0, kGroupPrefix.size(), kGroupPrefix) == 0) {
        const std::int32_t id = GroupNumber(name);
        if (id <= 0) {
            Error("Group definition with invalid index number");
            return;
        }
        groupStructure_ = true;
        // Groups use the number in their name, symbols one handed out by SymbolOfName. The two may
        // be equal, so groupStructure_ must go along with structureId_.
        structureId_ = id;
        return;
    }
    structureId_ = SymbolOfName(name);
    // The store refused the symbol. Without an id the elements would have no place, so reading
    // ends.
    if (structureId_ == 0) stop_ = true;
}

// Serves definitions and references alike: whichever names a structure first creates its symbol,
// so a structure can be placed before it is defined. Returns 0 if the store refuses.
std::int32_t GdsReader::SymbolOfName(const std::string& name) {
    const auto it = symbols_.find(name);
    if (it != symbols_.end()) return it->second;
    if (name.size() > std::size_t(kMaxSymbolName)) warnLongName_ = true;
    const std::int32_t id = nextSymbolId_++;
    if (!layout_.InitializeNewSymbol(id, name.c_str())) return 0;
    // Entered under the full name and after the store has accepted it, so a refused name gets no
    // entry.
    symbols_.emplace(name, id);
    return id;
}

void GdsReader::ReferenceName(const std::string& name) {
    if (name.compare(0, kGroupPrefix.size(), kGroupPrefix) == 0) {
        const std::int32_t id = GroupNumber(name);
        if (id <= 0) {
            Error("Group call with invalid index number");
            return;
        }
        groupReference_ = true, haveReference_ = true;
        referenced_ = id;
        return;
    }
    groupReference_ = false;
    referenced_ = SymbolOfName(name);
    haveReference_ = referenced_ != 0;
    // SelfReference relies on this set to skip its search, so each symbol named by an SNAME has to
    // be entered.
    if (haveReference_) referencedIds_.insert(referenced_);
    if (!haveReference_) stop_ = true;
}

// Turns the file's layer number into an index from 1 to 255 and sees that the layer exists. Layer
// 0 is not a valid index, so the user is asked for a replacement.
void GdsReader::Layer(unsigned value) {
    int n = int(value);
    if (n == 0) {
        if (layer0_ < 1) {
            const TLayers* current = ctx_.CurrentLayers();
            // The proposed index comes from the current layers if there are any, else from the
            // table being filled.
            const int free = current ? current->NextFreeIndex() : layers_.NextFreeIndex();
            std::string text = CFormat("%d", free);
            for (;;) {
                const std::optional<std::string> answer =
                    ShowInputBox("Layer with index 0", "Enter new index for layer 0 (1..255):", text);
                // Cancelling chooses 255 for this and later records of layer 0.
                if (!answer) {
                    layer0_ = 255;
                    break;
                }
                long typed = 0;
                const char* s = answer->c_str();
                while (*s == ' ' || *s == '\t') ++s;
                const auto r = std::from_chars(s, s + std::strlen(s), typed);
                // A number too large for a long becomes 256, which ends up on layer 255 below with
                // the warning.
                if (r.ec == std::errc::result_out_of_range) typed = typed < 0 ? -1 : 256;
                else if (r.ec != std::errc()) typed = 0;
                if (typed >= 0) {
                    layer0_ = typed > 65535 ? 65535 : int(typed);
                    break;
                }
                // A negative number is refused: the box comes again with the text as typed.
                text = *answer;
            }
        }
        n = layer0_;
    }
    // Everything outside 1 to 255 shares layer 255: a file's layer 300 is stored there and Finish
    // says so.
    if (n < 1 || n > 255) {
        n = 255;
        warnLayer255_ = true;
    }
    layer_ = n;
    // One entry per index; elements that follow on the same layer stop here.
    if (layers_.PositionOf(n) >= 0) return;
    std::int32_t colour = -1, hatch = -1, pen = 0;
    const TLayers* current = ctx_.CurrentLayers();
    const TLayers* own = ctx_.OwnLayers();
    // Colour, hatch and pen come from the current layers if they know the index, else from the
    // reader's own, else from the defaults.
    if (!(current && current->GetLayer(n, nullptr, &colour, &hatch, &pen)) &&
        !(own && own->GetLayer(n, nullptr, &colour, &hatch, &pen))) {
        colour = -1, hatch = -1, pen = 0;
    }
    if (!layers_.AddLayer(n, CFormat("GDS-II Layer %d", n), colour, hatch, pen, true)) return;
    const std::string shortName = CFormat("L%d", n);
    // The short name is written into the record itself, between Lock and Unlock; snprintf cuts it
    // to the field's size.
    LayerRecord& r = layers_.Lock()[n];
    std::snprintf(r.shortName, sizeof r.shortName, "%s", shortName.c_str());
    layers_.Unlock();
}

void GdsReader::Points(const GdsRecord& rec) {
    // A point takes 8 bytes, two 32-bit numbers; bytes left over at the end are ignored.
    const std::size_t n = rec.data.size() / 8;
    points_.resize(2 * n);
    for (std::size_t k = 0; k < 2 * n; ++k)
        if (!Scaled(double(GdsInt32(rec.data.data() + 4 * k)), scale_, points_[k])) {
            OutOfRange(rec);
            return;
        }
    // TEXT and NODE have no case, so they leave nothing in the store.
    switch (element_) {
    case GDS_BOUNDARY: Boundary(); return;
    case GDS_PATH: {
        // Path type 1 has round ends, the style that wires get here; other types are stored the
        // same way and flagged.
        if (pathType_ != 1) warnEndStyle_ = true;
        const int count = int(n);
        if (InBody())
            layout_.AddWireItem(structureId_, points_.data(), count, width_ / 2, layer_, groupStructure_);
        else
            layout_.AddWire(points_.data(), count, width_ / 2, layer_);
        return;
    }
    case GDS_SREF: Reference(rec); return;
    case GDS_AREF: Array(rec); return;
    case GDS_BOX:
        // Box reads four corners without checking again.
        if (n < 4) {
            TooShort(rec);
            return;
        }
        Box();
        return;
    default: return;
    }
}

void GdsReader::Boundary() {
    std::size_t count = points_.size() / 2;
    // GDS-II repeats the first point at the end of a boundary. A square comes with five points and
    // is stored with four; the loop takes off further repeats too, but leaves at least one point.
    while (count > 1 && points_[2 * (count - 1)] == points_[0] && points_[2 * (count - 1) + 1] == points_[1])
        --count;
    if (InBody())
        layout_.AddPolygonItem(structureId_, points_.data(), int(count), layer_, groupStructure_);
    else
        layout_.AddPolygon(points_.data(), int(count), layer_);
}

void GdsReader::Matrix(double& a, double& b, double& c, double& d) const {
    const double m = mag_;
    const double s = reflection_ ? -m : m;
    const double theta = angle_ * std::numbers::pi / 180.0;
    // A point (x, y) goes to (ax + cy, bx + dy): mirrored at the x axis if wanted, then turned and
    // scaled. For 90 degrees and magnification 1 that is a 0, b 1, c -1, d 0, up to rounding; with
    // reflection c becomes 1.
    a = m * std::cos(theta), b = m * std::sin(theta), c = -s * std::sin(theta), d = s * std::cos(theta);
}

// The store keeps a reference that leads back to its own symbol and cuts it, with a message,
// when the symbol is next used; each further one would be found and cut again in a walk of the
// symbols, with a message of its own (time quadratic in the calls, a message box per call).
// One is kept, so that the message comes once, and the others are left out: an array of a
// structure in itself, or in one that places it, makes one call.
bool GdsReader::SelfReference() {
    // Groups are left out on both sides; only a symbol placed in a symbol is looked at.
    if (!InBody() || groupStructure_ || groupReference_) return false;
    if (referenced_ == structureId_) return true;
    // No way can lead to a structure that no SNAME has named yet.
    if (!referencedIds_.count(structureId_)) return false;
    // Many references to the same symbol cost one search per structure.
    const auto known = leadsBack_.find(referenced_);
    if (known != leadsBack_.end()) return known->second;
    bool found = false;
    // seen keeps a symbol from being searched twice, so loops among other symbols do not keep the
    // search running.
    std::unordered_set<std::int32_t> seen{referenced_};
    std::vector<std::int32_t> open{referenced_};
    while (!open.empty() && !found) {
        const SymbolHeader* h = layout_.GetSymbol(open.back());
        open.pop_back();
        if (!h) continue;
        // The header gives the symbol's size in words, counted from h. Records follow one another,
        // each telling its own length; a length of 0 would never advance, so it ends the walk.
        const SymbolHeader* end = h + h[ShSize];
        for (const std::uint32_t* w = h + SymbolHeaderWords; w < end && RecordLength(*w) > 0; w += RecordLength(*w)) {
            // Other kinds of record lead to no symbol. The length is tested before w[5], the
            // number of the symbol placed, is read.
            if (RecordType(*w) != SymbolRef || RecordLength(*w) < 18) continue;
            const std::int32_t child = Int(w[5]);
            if (child == structureId_) found = true;
            else if (child > 0 && seen.insert(child).second) open.push_back(child);
        }
    }
    leadsBack_[referenced_] = found;
    return found;
}

void GdsReader::Reference(const GdsRecord& rec) {
    if (!haveReference_) {
        Error("SREF record without SNAME.");
        return;
    }
    if (points_.size() < 2) {
        TooShort(rec);
        return;
    }
    // A group call takes the group's number alone; point, angle and magnification are not passed
    // on.
    if (groupReference_) {
        if (InBody()) layout_.AddGroupRefItem(structureId_, referenced_, groupStructure_);
        else layout_.AddGroupRef(referenced_);
        return;
    }
    if (absMag_ || absAngle_) warnAbsolute_ = true;
    if (SelfReference()) {
        // The first reference that leads back is stored and later ones are dropped without a
        // message, as explained at SelfReference.
        if (selfReferenced_) return;
        selfReferenced_ = true;
    }
    double a, b, c, d;
    Matrix(a, b, c, d);
    // The points are already scaled, so the shift is in store units.
    const double tx = points_[0], ty = points_[1];
    if (InBody())
        layout_.AddSymbolRefItem(structureId_, referenced_, a, b, c, d, tx, ty, groupStructure_);
    else
        layout_.AddSymbolRef(referenced_, a, b, c, d, tx, ty);
}

void GdsReader::Array(const GdsRecord& rec) {
    if (!haveReference_) {
        Error("AREF record without SNAME.");
        return;
    }
    if (points_.size() < 6) {
        TooShort(rec);
        return;
    }
    if (absMag_ || absAngle_) warnAbsolute_ = true;
    // Without a COLROW record both are -1 and the array places nothing.
    if (columns_ <= 0 || rows_ <= 0) return;
    // Multiplied in 64 bits: 65535 by 65535 would not fit 32.
    const std::int64_t calls = std::int64_t(columns_) * rows_;
    // Asked before the limits, so that an array that would be dropped anyway cannot end the
    // reading with an error.
    const bool self = SelfReference();
    if (self) {
        if (selfReferenced_) return;
        selfReferenced_ = true;
    }
    if (calls > kMaxArrayCalls) {
        Error(CFormat("AREF with %d columns and %d rows exceeds %ld calls.", columns_, rows_,
                      std::int64_t(kMaxArrayCalls)));
        return;
    }
    // Compared with what is left of the allowance, and before the first call is made, so an array
    // over the limit places nothing.
    if (calls > kMaxFileArrayCalls - arrayCalls_) {
        Error(CFormat("The AREF records of this file hold more than %ld calls.", std::int64_t(kMaxFileArrayCalls)));
        return;
    }
    arrayCalls_ += calls;
    double a, b, c, d;
    Matrix(a, b, c, d);
    // The first point is the origin, the second lies all columns away from it, the third all rows.
    const std::int64_t x1 = points_[0], y1 = points_[1], x2 = points_[2], y2 = points_[3],
                       x3 = points_[4], y3 = points_[5];
    const bool orthogonal = y1 == y2 && x1 == x3;
    // Steps stay unrounded and are multiplied by the index before rounding, so errors do not add
    // up: 100 units over 3 columns give 0, 33 and 67.
    const double colX = double(x2 - x1) / columns_, colY = double(y2 - y1) / columns_;
    const double rowX = double(x3 - x1) / rows_, rowY = double(y3 - y1) / rows_;
    for (std::int32_t i = 0; i < columns_; ++i)
        for (std::int32_t j = 0; j < rows_; ++j) {
            std::int64_t x, y;
            if (orthogonal) {
                x = x1 + RoundHalfAway(i * colX);
                y = y1 + RoundHalfAway(j * rowY);
            } else {
                x = x1 + RoundHalfAway(i * colX + j * rowX);
                y = y1 + RoundHalfAway(i * colY + j * rowY);
            }
            // The origin and steps fit, yet their sum may not. Calls made before this place stay
            // in the layout.
            if (!FitsInt32(x) || !FitsInt32(y)) {
                OutOfRange(rec);
                return;
            }
            // A call the store refuses (it has said why) is refused for every place of the
            // array: the rest is not tried, and not reported, once per call.
            const bool made = InBody() ? layout_.AddSymbolRefItem(structureId_, referenced_, a, b, c, d, double(x),
                                                                  double(y), groupStructure_) != nullptr
                                       : layout_.AddSymbolRef(referenced_, a, b, c, d, double(x), double(y)) != nullptr;
            // An array that leads back to its own structure is stored as one call.
            if (!made || self) return;
        }
}

// Stores an upright box as a rectangle and a turned one as centre, length, width and direction.
void GdsReader::Box() {
    const std::int32_t* p = points_.data();
    const auto X = [&](int k) { return p[2 * k]; };
    const auto Y = [&](int k) { return p[2 * k + 1]; };
    // Corners can come in either sense, so the limits are sorted first.
    const auto rect = [&](std::int32_t xa, std::int32_t xb, std::int32_t ya, std::int32_t yb) {
        const std::int32_t x1 = std::min(xa, xb), x2 = std::max(xa, xb);
        const std::int32_t y1 = std::min(ya, yb), y2 = std::max(ya, yb);
        if (InBody()) layout_.AddRectangleItem(structureId_, x1, y1, x2, y2, layer_, groupStructure_);
        else layout_.AddRectangle(x1, y1, x2, y2, layer_);
    };
    // First side upright: (0,0), (0,50), (80,50), (80,0) gives x 0 to 80 and y 0 to 50. The next
    // test takes boxes whose first side is level.
    if (X(0) == X(1) && X(2) == X(3) && Y(1) == Y(2) && Y(3) == Y(0)) return rect(X(0), X(2), Y(0), Y(1));
    if (Y(0) == Y(1) && Y(2) == Y(3) && X(1) == X(2) && X(3) == X(0)) return rect(X(0), X(1), Y(0), Y(2));
    // Summed in 64 bits, as four 32-bit coordinates can exceed 32. A closing fifth point is not
    // counted.
    const std::int64_t cx = (std::int64_t(X(0)) + X(1) + X(2) + X(3)) / 4;
    const std::int64_t cy = (std::int64_t(Y(0)) + Y(1) + Y(2) + Y(3)) / 4;
    // The side from corner 0 to 1 gives length and direction, the one from corner 0 to 3 the
    // width.
    const double dx = double(X(1)) - X(0), dy = double(Y(1)) - Y(0);
    const double len = std::hypot(dx, dy);
    const double wid = std::hypot(double(X(3)) - X(0), double(Y(3)) - Y(0));
    // Both sizes must fit an unsigned 32-bit number; a diagonal across the whole coordinate range
    // would not.
    if (len >= 4294967295.0 || wid >= 4294967295.0) {
        Error("Coordinate out of range in BOX record.");
        return;
    }
    std::int64_t ux = std::int64_t(dx), uy = std::int64_t(dy);
    // The direction has 16 bits per part, so long sides are brought to length 10000: 30000 and
    // 40000 become 6000 and 8000. Short ones stay exact. len is above 9999 here, so the division
    // cannot meet 0.
    if (std::fabs(dx) > 9999 || std::fabs(dy) > 9999) {
        ux = RoundHalfAway(dx * 10000 / len);
        uy = RoundHalfAway(dy * 10000 / len);
    }
    // y goes into the upper half and x into the lower; the mask keeps the sign bits of a negative
    // x out of y.
    const std::uint32_t direction = std::uint32_t(uy) << 16 | (std::uint32_t(ux) & 0xFFFF);
    const std::uint32_t length = std::uint32_t(std::llround(len)), width = std::uint32_t(std::llround(wid));
    if (InBody())
        layout_.AddBoxItem(structureId_, std::int32_t(cx), std::int32_t(cy), length, width, direction,
                           layer_, groupStructure_);
    else
        layout_.AddBox(std::int32_t(cx), std::int32_t(cy), length, width, direction, layer_);
}

// Told once per file, also when an error has ended the reading early.
void GdsReader::Finish() {
    if (warnLayer255_)
        ctx_.Warning("File contains layers with index higher than 255. These layers have been added to layer 255.");
    if (warnEndStyle_)
        ctx_.Warning("Wires with square end-styles have been converted into semicircular end-styles.");
    if (warnUnknown_) ctx_.Warning("Some unrecognized records have been ignored.");
    if (warnAbsolute_)
        ctx_.Warning("The file contains absolute angles and magnifications which are not implemented in "
                     "Vexlay!\nSome symbols will probably appear in the wrong position or with the wrong size.");
    if (warnLongName_)
        ctx_.Warning(CFormat("Some structure names are longer than %d characters; they are shown cut.",
                             kMaxSymbolName));
}

}  // namespace

// Checks the head of the file step by step and returns 0 before any element is read if it does not
// hold. Once the structures are being read it returns 1, even if an error stops them: what was
// read stays.
int LoadGdsFile(VEXLayout& layout, const std::string& path) {
    ReaderContext ctx(layout, path);
    BinaryInputFile file;
    if (!file.Open(path)) {
        ctx.Error("Cannot open file!");
        return 0;
    }
    WaitCursor wait;
    std::uint8_t head[6];
    // The file must open with a HEADER record: length 6, type 0, data type 2. Its last two bytes
    // are the version, which is not checked.
    if (!file.ReadExact(head, 6) || head[0] != 0 || head[1] != 6 || head[2] != 0 || head[3] != 2) {
        ctx.Error(CFormat("The file %s is not a valid GDS-II file.", path));
        return 0;
    }
    GdsRecordReader in(file);
    GdsRecord rec;
    std::uint8_t lengthBytes[2];
    if (!in.ReadExact(lengthBytes, 2) || GdsUInt16(lengthBytes) != 28) {
        ctx.Error(CFormat("Illegal size of BGNLIB record: %d", int(GdsUInt16(lengthBytes))));
        return 0;
    }
    std::uint8_t bgnlib[26];
    // The 26 bytes left of the 28: record type, data type and 24 bytes of dates, which are not
    // used.
    if (!in.ReadExact(bgnlib, 26) || bgnlib[0] != GDS_BGNLIB || bgnlib[1] != GDS_INT16) {
        ctx.Error("Missing BGNLIB record.");
        return 0;
    }
    // LIBNAME has to follow at once, while other records may stand between it and UNITS.
    if (in.Next(rec) != GdsRecordReader::Result::Ok || rec.Id() != GdsRecordId::LibName) {
        ctx.Error("Missing LIBNAME record.");
        return 0;
    }
    bool units = false;
    while (in.Next(rec) == GdsRecordReader::Result::Ok)
        if (rec.Id() == GdsRecordId::Units) {
            units = true;
            break;
        }
    // UNITS holds two 8-byte reals. rec still holds the record at which the loop stopped.
    if (!units || rec.data.size() < 16) {
        ctx.Error("Missing UNITS record.");
        return 0;
    }
    // The second real is the database unit in metres, and a metre has 1e8 store units. The common
    // 1e-9 gives 0.1, so a coordinate of 1000 becomes 100.
    const double scale = DecodeGdsReal(rec.data.data() + 8) * 1e8;
    TLayers* layers = ctx.Layers();
    if (!layers) {
        ctx.Error("LoadGdsFile: internal error!\nUnable to open the file.");
        return 0;
    }
    // The negated test also catches NaN. A scale of 0 would put every point at the origin.
    if (!(scale > 0) || !std::isfinite(scale)) {
        ctx.Error("Illegal database unit in UNITS record.");
        return 0;
    }
    GdsReader reader(ctx, *layers);
    reader.Read(in, scale);
    reader.Finish();
    file.Close();
    // From here on the whole layout is treated, so these steps wait until the last structure is
    // stored; they also run after a reading that stopped early.
    SeparateSharedGroups(layout);
    layout.CheckSymbols(-1);
    layout.UpdateExtent();
    ApplyLayerMapFile(path, *layers);
    return 1;
}
