/*
 * Imports a DXF drawing into a Layout. Reader asks for the import options, then pulls the file as
 * code and value pairs from GroupSource and passes through the sections in the order tables,
 * blocks, entities. Layer tables fill layer slots, a block becomes a symbol, and entities become
 * wires, polygons, circles, texts and symbol calls in the symbol that current_ points to. The
 * reading methods share one group source: a loop that meets the next code 0 group puts it back for
 * its caller, and this hand-over keeps them in step. Coordinates have the block's base point
 * subtracted, are scaled to integers and are range checked before anything is added.
 */
#include "Loaddxffile.h"

#include "Angles.h"
#include "ArrayCallCap.h"
#include "common/BinaryFile.h"
#include "Importdxfdlg.h"
#include "ui/MessageBox.h"
#include "common/NumberText.h"
#include "common/Rounding.h"
#include "Textinsertion.h"
#include "core/Unitlayout.h"
#include "core/Unitmainform.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <new>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr int MaxPolylinePoints = 32000;
constexpr int MaxArcPoints = 720;
constexpr std::size_t MaxTextLength = 255;

constexpr const char* TooManyLayersWarning =
    "File contains too many layers.\nAdditional layers are placed in layer 1.";

// Changes only the letters a to z and leaves other bytes alone, so the comparisons below do not
// depend on the locale.
char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (Upper(s[i]) != Upper(prefix[i])) return false;
    return true;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && StartsWithNoCase(a, b);
}

// A count from a number group; what is not a number counts as 0.
long long CountOf(double v) { return std::isnan(v) ? 0 : (long long)std::clamp(v, -1e9, 1e9); }

// A point computed on an arc becomes an integer by cutting toward zero.
bool TruncToInt32(double v, std::int32_t& out) {
    // The limits lie one outside the 32-bit range and are themselves excluded, because cutting
    // toward zero brings fractions back in: 2147483647.9 becomes 2147483647 and -2147483648.5
    // becomes -2147483648. The negated test also refuses NaN, for which both comparisons are
    // false.
    if (!(v > -2147483649.0 && v < 2147483648.0)) return false;
    out = std::int32_t(v);
    return true;
}

// Groups of the file: a code line and a value line. A line ends at LF (a CR before it is
// dropped) and is read whole, however long; every byte value is text, only the end of the
// file ends it.
class GroupSource {
public:
    explicit GroupSource(BinaryInputFile& file) : file_(file) {}

    bool Next() {
        // A group that was put back is still in code and value, so it is enough to clear the flag
        // and move the line number forward again.
        if (back_) {
            back_ = false;
            line += 2;
            return true;
        }
        if (ended_) return false;
        // The file ends where a value line finds nothing more to read.
        file_.ReadLine(codeLine_);
        if (!file_.ReadLine(value)) {
            ended_ = true;
            return false;
        }
        // The code line was read without a check, since the value line decides whether there is a
        // group. The number is clamped to int so that a huge code cannot wrap round and pass for a
        // small, known one.
        const long long c = ParseLeadingInteger(codeLine_);
        code = int(std::clamp<long long>(c, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
        line += 2;
        return true;
    }
    // The group just read comes again from the next Next(), and the line number is that of
    // the group before it until then; nothing comes after the end.
    void PutBack() {
        // One group can be held back, so a second call without a Next() between changes nothing.
        // At the end of the file there is nothing to hold, which lets callers put back after a
        // loop without asking whether a code 0 or the end stopped it.
        if (ended_ || back_) return;
        back_ = true;
        line -= 2;
    }

    int code = 0;
    std::string value;
    long line = 0;   // number of the value line of the last group

private:
    BinaryInputFile& file_;
    std::string codeLine_;
    bool back_ = false, ended_ = false;
};

// A number group of the entity being read, with the line it came from.
struct Field {
    double value = 0;
    long line = 0;
    // The value counts only while this equals the Reader's stamp_, so a new entity makes the old
    // fields stale without clearing the whole table.
    unsigned stamp = 0;
};

// What stopped ReadEntities: ENDSEC, ENDBLK or the end of the file. ReadBlocks goes on to another
// block only after Block.
enum class SectionEnd { Section, Block, File };

enum SectionKind : unsigned { NoSection = 0, Tables = 1, Blocks = 2, Entities = 4 };

class Reader {
public:
    Reader(Layout& layout, const std::string& fileName) : layout_(layout), fileName_(fileName) {}

    bool Load() {
        TImportDxfDlg& dialog = ImportDxfDlg();
        // The options come before the file is opened: a cancelled dialog leaves the layout as it
        // was, and scale_ and defaultWidth_ are set before a coordinate or width is converted.
        if (!dialog.Execute(DxfDialogUse::Import)) return false;
        if (!DxfUnitScale(dialog.options, scale_) || !DxfDefaultWidth(dialog.options, defaultWidth_))
            return false;
        BinaryInputFile file;
        if (!file.Open(fileName_)) return false;
        GroupSource in(file);
        // Points to a local object, so in_ is valid only while Load runs.
        in_ = &in;
        font_ = VexMainForm().Settings.TextFont;
        main_ = layout_.SymbolById(-1);
        for (int slot = 0; slot < LayerCount; ++slot)
            if (const LayerDescription* l = layout_.Layer(slot)) layerSlots_.emplace(l->name, slot);

        // Groups of code 999 are comments in DXF and may stand before the first section.
        do {
            if (!in.Next()) return Fail(CFormat("The file %s is not a valid DXF file", fileName_));
        } while (in.code == 999);
        if (!StartsWithNoCase(in.value, "SECTION"))
            return Fail(CFormat("The file %s is not a valid DXF file", fileName_));

        // The set shrinks as sections are read. After TABLES another TABLES section is passed
        // over, after BLOCKS only ENTITIES is looked for, and reading stops after the first
        // ENTITIES section, so blocks that follow it are not read.
        unsigned wanted = Tables | Blocks | Entities;
        bool atSection = true;   // a 0/SECTION group was just read
        for (;;) {
            const SectionKind kind = FindSection(wanted, atSection);
            atSection = false;
            // Layers and symbols made from earlier sections stay in the layout when the import
            // ends here.
            if (kind == NoSection)
                return Fail(CFormat("The file %s does not contain an ENTITIES section", fileName_));
            if (kind == Tables) {
                ReadTables();
                wanted = Blocks | Entities;
                continue;
            }
            try {
                points_.reserve(MaxPolylinePoints + 1);
            } catch (const std::bad_alloc&) {
                return Fail("Not enough memory");
            }
            if (kind == Blocks) {
                ReadBlocks();
                wanted = Entities;
                continue;
            }
            current_ = main_;
            ReadEntities(false);
            break;
        }
        // The set holds a symbol once however many texts it received, so it is deselected once,
        // after all reading is done.
        for (SymbolDescription* s : withTexts_) s->DeselectAll();
        // Entities only set the flag, so this warning comes once per file and not for each entity
        // that was moved to layer 1.
        if (tooManyLayers_) Warning(TooManyLayersWarning);
        return true;
    }

private:
    // ---- messages: errors and warnings counted apart, nine of each shown ----
    void Error(const std::string& text) {
        // Counting goes on past nine while the boxes stop, so a badly damaged file does not bury
        // the user in messages.
        if (++errorCount_ <= 9) ShowMessageBox(text, "Error", MsgButtons::Ok, MsgIcon::Error);
    }
    void Warning(const std::string& text) {
        if (++warningCount_ <= 9) ShowMessageBox(text, "Warning", MsgButtons::Ok, MsgIcon::Warning);
    }
    bool Fail(const std::string& text) {
        Error(text);
        return false;
    }

    // ---- sections ----
    static SectionKind KindOf(std::string_view name) {
        // Compares the beginning of the name only, so trailing blanks after the section name do no
        // harm.
        if (StartsWithNoCase(name, "ENTITIES")) return Entities;
        if (StartsWithNoCase(name, "BLOCKS")) return Blocks;
        if (StartsWithNoCase(name, "TABLES")) return Tables;
        return NoSection;
    }

    // The next wanted section, its name group read; sections of other names are passed over
    // up to the next 0/SECTION group.
    SectionKind FindSection(unsigned wanted, bool atSection) {
        // Alternates between two states: right after a 0/SECTION group it looks for the name,
        // otherwise it skips to the next such group. With atSection false it starts by skipping,
        // which is what Load needs after a section has been read.
        for (;;) {
            if (atSection) {
                if (!in_->Next()) return NoSection;
                if (in_->code == 2) {
                    const SectionKind kind = KindOf(in_->value);
                    if (kind & wanted) return kind;
                } else {
                    // The group is not a name and may itself open the next section, so the
                    // skipping loop has to see it.
                    in_->PutBack();
                }
            }
            atSection = false;
            while (!atSection) {
                if (!in_->Next()) return NoSection;
                atSection = in_->code == 0 && StartsWithNoCase(in_->value, "SECTION");
            }
        }
    }

    // ---- layers ----
    // The slot of the layer named so (exactly), made in the first empty slot when there is
    // none; -1 when all 256 slots are taken.
    int LayerByName(const std::string& name) {
        // The map starts with the layers the layout already had, so a DXF layer of the same name
        // goes into the existing one. It also remembers -1, so a name that found no slot is not
        // tried again. freeSlot_ only moves forward and steps over slots that EnsureLayer filled
        // in the meantime.
        if (const auto it = layerSlots_.find(name); it != layerSlots_.end()) return it->second;
        while (freeSlot_ < LayerCount && layout_.Layer(freeSlot_)) ++freeSlot_;
        int slot = -1;
        if (freeSlot_ < LayerCount && layout_.NewLayer(freeSlot_, name, -1, 0, 0)) slot = freeSlot_;
        layerSlots_.emplace(name, slot);
        return slot;
    }

    int EnsureLayer(int slot) {
        // The layer is made without a name and is not entered in layerSlots_; a later layer name
        // cannot land on it because LayerByName checks that a slot is empty.
        if (!layout_.Layer(slot)) layout_.NewLayer(slot, std::nullopt, -1, 0, 0);
        return slot;
    }

    // The layer of the entity just read: its first code-8 group; without one, layer 1 for
    // polylines and layer 0 for the rest. A name that gets no slot goes to layer 1.
    int EntityLayer(bool polyline) {
        if (!hasLayer_) return EnsureLayer(polyline ? 1 : 0);
        const int slot = LayerByName(layerName_);
        if (slot >= 0) return slot;
        // Load turns this into a single warning at the end.
        tooManyLayers_ = true;
        return EnsureLayer(1);
    }

    void ReadTables() {
        bool layerTable = false;
        while (in_->Next()) {
            if (in_->code != 0) continue;
            if (EqualsNoCase(in_->value, "ENDSEC")) return;
            if (EqualsNoCase(in_->value, "ENDTAB")) {
                layerTable = false;
            } else if (EqualsNoCase(in_->value, "TABLE")) {
                layerTable = false;
                // Group 2 of the TABLE header tells which table follows. Only inside the one
                // called LAYER do the entries below make layers, in file order, so they take the
                // free slots before any entity asks for one.
                while (in_->Next() && in_->code != 0)
                    if (in_->code == 2) layerTable = EqualsNoCase(in_->value, "LAYER");
                in_->PutBack();
            } else if (layerTable && EqualsNoCase(in_->value, "LAYER")) {
                while (in_->Next() && in_->code != 0)
                    if (in_->code == 2) LayerByName(in_->value);
                in_->PutBack();
            }
        }
    }

    // ---- blocks ----
    void ReadBlocks() {
        while (in_->Next()) {
            if (in_->code != 0) continue;
            if (EqualsNoCase(in_->value, "ENDSEC")) return;
            if (!EqualsNoCase(in_->value, "BLOCK")) continue;
            std::string name;
            double bx = 0, by = 0;
            // Collects the block header up to its first entity. Name and base point must both be
            // known before ReadEntities starts, because each point read there is shifted by the
            // base.
            while (in_->Next() && in_->code != 0) {
                if (in_->code == 2) name = in_->value;
                else if (in_->code == 10) bx = Number();
                else if (in_->code == 20) by = Number();
            }
            in_->PutBack();
            // A block without a name is still read to its end with current_ null: its entities are
            // consumed but add nothing, and the reader stays in step with the file.
            current_ = name.empty() ? nullptr : FindOrMakeSymbol(name);
            // Entities of a block are given relative to its base point.
            baseX_ = bx, baseY_ = by;
            const SectionEnd end = ReadEntities(true);
            // Back to zero so that the entities of the main drawing are not shifted by the last
            // block's base point.
            baseX_ = baseY_ = 0;
            current_ = main_;
            // After ENDSEC or the end of the file there are no more blocks; reading on would run
            // into the next section.
            if (end != SectionEnd::Block) return;
        }
    }

    SymbolDescription* FindOrMakeSymbol(const std::string& name) {
        // Blocks and inserts share this lookup, so an INSERT may name a block that comes later: it
        // makes an empty symbol, which the BLOCK then fills. A symbol already in the layout under
        // that name is used as well. The result is null when no symbol could be made.
        if (SymbolDescription* s = layout_.SymbolByName(name)) return s;
        while (layout_.SymbolById(nextId_)) ++nextId_;
        SymbolDescription* s = layout_.NewSymbol(nextId_, name);
        if (s) ++nextId_;
        return s;
    }

    // ---- entities ----
    SectionEnd ReadEntities(bool inBlock) {
        while (in_->Next()) {
            // Skips what is left of finished items, such as the groups that belong to SEQEND,
            // until the next code 0.
            if (in_->code != 0) continue;
            if (EqualsNoCase(in_->value, "ENDSEC")) return SectionEnd::Section;
            if (inBlock && EqualsNoCase(in_->value, "ENDBLK")) return SectionEnd::Block;
            Entity();
        }
        return SectionEnd::File;
    }

    double Number() const {
        double v = 0;
        ParseLeadingDouble(in_->value, v);
        return v;
    }

    // Groups of the entity up to the next code 0, which is left for the caller.
    void ReadGroups() {
        // Must come first: it makes the fields of the previous entity stale. Both the counter and
        // the fields start at 0, so without this step unread fields would count as present.
        ++stamp_;
        hasLayer_ = false;
        text_.clear();
        name_.clear();
        while (in_->Next()) {
            if (in_->code == 0) {
                in_->PutBack();
                return;
            }
            Take();
        }
    }

    void Take() {
        const int code = in_->code;
        if (code == 8) {
            // The first layer name wins, whereas for the other groups below a repeated code
            // overwrites the earlier value.
            if (!hasLayer_) layerName_ = in_->value;
            hasLayer_ = true;
        } else if (code == 1) {
            text_ = in_->value.substr(0, MaxTextLength);
        } else if (code == 2) {
            name_ = in_->value;
        } else if (code >= 10 && code < int(fields_.size())) {
            // The array is indexed by the group code itself, so codes from 10 to 399 are kept and
            // higher ones are dropped.
            Field& f = fields_[std::size_t(code)];
            f.value = Number();
            f.line = in_->line;
            f.stamp = stamp_;
        }
    }

    bool Has(int code) const { return fields_[std::size_t(code)].stamp == stamp_; }
    double Get(int code, double fallback = 0) const { return Has(code) ? fields_[std::size_t(code)].value : fallback; }
    // For a group that is absent this gives the line of the entity's last group, because putting
    // back the next code 0 group has moved the line number back by two.
    long LineOf(int code) const { return Has(code) ? fields_[std::size_t(code)].line : in_->line; }

    void RangeError(const char* what, const char* entity, long line) {
        Error(CFormat("%s out of range in %s entity in line %ld", what, entity, line));
    }

    // round((value - base) * scale) of the groups x and x + 10.
    bool Point(int codeX, const char* entity, std::int32_t& x, std::int32_t& y) {
        // A missing group counts as 0 and is still shifted by the base. With a scale of 1000 and a
        // base of 2, a value of 3.5 becomes 1500.
        if (!RoundHalfAwayToInt32((Get(codeX) - baseX_) * scale_, x)) {
            RangeError("Coordinate", entity, LineOf(codeX));
            return false;
        }
        if (!RoundHalfAwayToInt32((Get(codeX + 10) - baseY_) * scale_, y)) {
            RangeError("Coordinate", entity, LineOf(codeX + 10));
            return false;
        }
        return true;
    }

    bool Length(int code, const char* what, const char* entity, std::int32_t& v) {
        // Lengths are scaled like coordinates but not shifted, since the base point moves
        // positions and not sizes.
        if (RoundHalfAwayToInt32(Get(code) * scale_, v)) return true;
        RangeError(what, entity, LineOf(code));
        return false;
    }

    // The width of a line or an arc: its line weight in µm when above 0, else the default.
    bool LineWidth(const char* entity, std::int32_t& width) {
        width = defaultWidth_;
        const double weight = Get(370);
        // Written as a negation so that NaN also takes the default width.
        if (!(weight > 0)) return true;
        // Line weights do not depend on the drawing unit, so scale_ is not applied: a weight of
        // 250 becomes 250000.
        if (RoundHalfAwayToInt32(weight * 1000, width) && width <= 0x0FFFFFFF) return true;
        RangeError("Width", entity, LineOf(370));
        return false;
    }

    bool PolylineWidth(double w, const char* entity, long line, std::int32_t& width) {
        // Unlike a line weight this width is in drawing units and is scaled. The limit applies to
        // the size, so a negative width can pass; LightWeightPolyline takes its absolute value.
        if (RoundHalfAwayToInt32(w * scale_, width) && std::abs(width) <= 0x0FFFFFFF) return true;
        RangeError("Width", entity, line);
        return false;
    }

    void Entity() {
        // A copy, because ReadGroups overwrites the value with the groups that follow.
        const std::string kind = in_->value;
        // The two polyline kinds read their own groups. The field table keeps one value per code,
        // while their points come as separate VERTEX items or as repeated groups 10 and 20.
        if (EqualsNoCase(kind, "POLYLINE")) return Polyline();
        if (EqualsNoCase(kind, "LWPOLYLINE")) return LightWeightPolyline();
        ReadGroups();
        if (!current_) return;   // a block without a name
        if (EqualsNoCase(kind, "LINE")) Line();
        else if (EqualsNoCase(kind, "ARC")) Arc();
        else if (EqualsNoCase(kind, "CIRCLE")) Circle();
        else if (EqualsNoCase(kind, "SOLID")) Solid();
        else if (EqualsNoCase(kind, "TEXT")) Text();
        else if (EqualsNoCase(kind, "INSERT")) Insert();
    }

    void Line() {
        std::int32_t p[4], width;
        if (!Point(10, "LINE", p[0], p[1]) || !Point(11, "LINE", p[2], p[3]) || !LineWidth("LINE", width))
            return;
        current_->AddWire(p, 2, width, WireEndFlat, EntityLayer(false));
    }

    void Arc() {
        std::int32_t cx, cy, r, width;
        if (!Point(10, "ARC", cx, cy) || !Length(40, "Radius", "ARC", r) || !LineWidth("ARC", width)) return;
        const double alpha = Get(50) * Pi / 180;
        double beta = Get(51) * Pi / 180;
        if (!std::isfinite(alpha) || !std::isfinite(beta)) return RangeError("Angle", "ARC", LineOf(50));
        // The arc runs from the start angle up to the end angle, so an end below the start is
        // raised by whole turns: 350 to 10 degrees becomes 350 to 370, a sweep of 20.
        if (beta < alpha) {
            // In one step rather than one turn at a time: the angles may be far apart.
            beta += std::ceil((alpha - beta) / (2 * Pi)) * 2 * Pi;
            while (beta < alpha) beta += 2 * Pi;
        }
        const double sweep = beta - alpha;
        // Despite the name this counts half-degree steps. A sweep of 10.25 degrees gives 20.5,
        // hence 21 points and 20 steps of 0.5125 degrees. From a full circle on the count stays at
        // 720 points, and the lower limit of 2 keeps n - 1 from being zero in the step.
        const double turns = sweep * 360 / Pi;
        const int n = turns >= MaxArcPoints ? MaxArcPoints : std::clamp(int(turns) + 1, 2, MaxArcPoints);
        points_.clear();
        double angle = alpha;
        const double step = sweep / (n - 1);
        for (int i = 0; i < n; ++i, angle += step) {
            std::int32_t x, y;
            if (!TruncToInt32(cx + r * std::cos(angle), x) || !TruncToInt32(cy + r * std::sin(angle), y))
                return RangeError("Coordinate", "ARC", LineOf(40));
            points_.push_back(x);
            points_.push_back(y);
        }
        current_->AddWire(points_.data(), n, width, WireEndFlat, EntityLayer(false));
    }

    void Circle() {
        std::int32_t cx, cy, r;
        if (!Point(10, "CIRCLE", cx, cy) || !Length(40, "Radius", "CIRCLE", r)) return;
        current_->AddCircle(cx, cy, r, EntityLayer(false));
    }

    void Solid() {
        std::int32_t c[8];
        for (int i = 0; i < 4; ++i)
            if (!Point(10 + i, "SOLID", c[2 * i], c[2 * i + 1])) return;
        const int layer = EntityLayer(false);
        // SOLID stores its corners in zigzag order, so the third and fourth change places to give
        // an outline that does not cross itself. When the fourth corner is absent, the first three
        // make a triangle.
        if (Has(13) || Has(23)) {
            const std::int32_t quad[8] = {c[0], c[1], c[2], c[3], c[6], c[7], c[4], c[5]};
            current_->AddPolygon(quad, 4, layer);
        } else {
            current_->AddPolygon(c, 3, layer);
        }
    }

    void Text() {
        std::int32_t x, y, height;
        if (!Point(10, "TEXT", x, y) || !Length(40, "Height", "TEXT", height)) return;
        const double angle = Get(50);
        if (!std::isfinite(angle)) return RangeError("Angle", "TEXT", LineOf(50));
        if (!InsertReadText(*current_, text_, height, x, y, angle, EntityLayer(false), font_))
            return RangeError("Text", "TEXT", LineOf(10));
        withTexts_.insert(current_);
    }

    void Insert() {
        double x = Get(10), sx = Get(41, 1), sy = Get(42, 1), angle = Get(50);
        const double columnSpacing = Get(44), rowSpacing = Get(45);
        // Missing, zero and negative counts become 1. CountOf holds each count to at most 1e9, so
        // columns * rows is at most 1e18 and fits in 64 bits.
        const long long columns = std::max(1LL, Has(70) ? CountOf(Get(70)) : 1);
        const long long rows = std::max(1LL, Has(71) ? CountOf(Get(71)) : 1);
        // An absent scale is 1, not 0. The negated comparison refuses NaN together with values
        // that are too large.
        for (const int code : {41, 42})
            if (!(std::fabs(Get(code, 1)) <= 2147483647.0)) return RangeError("Scale", "INSERT", LineOf(code));
        if (!std::isfinite(angle)) return RangeError("Angle", "INSERT", LineOf(50));
        for (const int code : {44, 45})
            if (!std::isfinite(Get(code))) return RangeError("Coordinate", "INSERT", LineOf(code));
        double columnStep = columnSpacing;
        const bool extruded = Get(210) != 0 || Get(220) != 0 || Get(230) != 0;
        if (extruded && Get(230) < 0) {
            // Seen from below: the insert is mirrored in x.
            x = -x, sx = -sx, angle = -angle, columnStep = -columnStep;
        }
        // The base point is subtracted after the mirroring above, so it is not mirrored itself: x
        // 5 with a base of 1 gives -6 in a mirrored insert and 4 in a plain one.
        x -= baseX_;
        const double y = Get(20) - baseY_;
        SymbolDescription* called = name_.empty() ? nullptr : FindOrMakeSymbol(name_);
        if (!called) return Error("Unable to create symbol call");
        double c, s;
        CosSinDegrees(angle, c, s);
        // Scales first and then rotates. At 90 degrees with sx 2 and sy 1 the four factors are 0,
        // 2, -1 and 0. The shift stays zero here and is filled in for each call below.
        TransformMatrix m{sx * c, sx * s, -sy * s, sy * c, 0, 0};
        std::int64_t calls = arrayCap_.Cut(
            columns * rows,
            [&] {
                Warning(CFormat("INSERT with %lld x %lld calls in line %ld (at most %ld are read).",
                                columns, rows, in_->line, long(ArrayCallCap::MaxCalls)));
            },
            [&] {
                Warning(CFormat("The INSERT entities of this file hold more than %ld calls; only the "
                                "first %ld are read.",
                                long(ArrayCallCap::MaxFileCalls), long(ArrayCallCap::MaxFileCalls)));
            });
        if (calls <= 0) return;
        // The array's columns and rows run along the insert's rotated axes.
        std::int32_t tx, ty;
        // Writes its result to tx and ty. At 90 degrees a column step of 10 moves the call by 10
        // in y and not in x.
        const auto place = [&](long long i, long long j) {
            const double ox = double(i) * columnStep, oy = double(j) * rowSpacing;
            return RoundHalfAwayToInt32((x + c * ox - s * oy) * scale_, tx) &&
                   RoundHalfAwayToInt32((y + s * ox + c * oy) * scale_, ty);
        };
        // The places run straight between the corners of the array: those decide the range.
        const long long lastColumn = std::min<long long>(columns, calls) - 1, lastRow = (calls - 1) / columns;
        for (const auto& [i, j] : {std::pair{0LL, 0LL}, {lastColumn, 0LL}, {0LL, lastRow}, {lastColumn, lastRow}})
            if (!place(i, j)) return RangeError("Coordinate", "INSERT", LineOf(10));
        // Has to come before the loops, which count calls down to zero.
        arrayCap_.Made(calls);
        for (long long j = 0; j < rows && calls > 0; ++j) {
            for (long long i = 0; i < columns && calls > 0; ++i, --calls) {
                // The result needs no test here, because the corners checked above enclose this
                // place.
                place(i, j);
                m.tx = tx;
                m.ty = ty;
                if (current_->AddCallTransformed(called->Id(), m) == NoRecord) return;
            }
        }
    }

    // ---- polylines ----
    // Appends a point unless the buffer is full; says once per entity that points were lost.
    void Append(std::int32_t x, std::int32_t y, const char* entity) {
        // The buffer holds x and y in turn, so the number of points is half its size.
        if (int(points_.size() / 2) >= MaxPolylinePoints) {
            if (!truncatedShown_)
                Warning(CFormat("%s with more than %d points in line %ld: the further points are ignored",
                                entity, MaxPolylinePoints, in_->line));
            truncatedShown_ = true;
            return;
        }
        points_.push_back(x);
        points_.push_back(y);
    }

    int Count() const { return int(points_.size() / 2); }

    // The points of the arc of bulge b from the last point of the buffer to (bx, by), both
    // ends excluded; false when a point leaves the coordinate range.
    bool BulgeArc(double b, std::int32_t bx, std::int32_t by) {
        // A bulge is the tangent of a quarter of the arc's angle, positive for counterclockwise. A
        // bulge of 0.5 gives about 106.26 degrees, so k is 212 and 213 points go in between, at
        // steps of theta / 214.
        const double theta = 4 * std::atan(b);
        // A straight side needs no points, and a bulge of 0 would lead to a division by zero
        // below. With an empty buffer there is no point for the arc to start from.
        if (b == 0 || !std::isfinite(theta) || points_.empty()) return true;
        const int k = int(std::fabs(theta) * 360 / Pi);
        // An arc that does not fit is left out whole rather than cut off midway; the outline then
        // runs straight to the end point.
        if (Count() + k + 1 >= MaxPolylinePoints) return true;
        const double ax = points_[points_.size() - 2], ay = points_.back();
        const double mx = (ax + bx) / 2, my = (ay + by) / 2;
        const double t = std::tan(theta / 2);
        // The centre lies on the perpendicular through the middle of the chord. From (0, 0) to
        // (10, 0) with a bulge of 0.5, t is 4/3, the centre is (5, 3.75) and the radius 6.25. The
        // sign of t puts it on the proper side for either direction.
        const double cx = mx - (by - my) / t, cy = my + (bx - mx) / t;
        const double r = std::hypot(bx - cx, by - cy);
        double phi = std::atan2(ay - cy, ax - cx);
        const double step = theta / (k + 2);
        for (int j = 1; j <= k + 1; ++j) {
            phi += step;
            std::int32_t x, y;
            if (!TruncToInt32(cx + r * std::cos(phi), x) || !TruncToInt32(cy + r * std::sin(phi), y))
                return false;
            points_.push_back(x);
            points_.push_back(y);
        }
        return true;
    }

    // A closed outline does not repeat its first point at the end.
    void DropClosingCopies() {
        // A loop, since several copies may stand at the end; one point is always left.
        while (Count() > 1 && points_[points_.size() - 2] == points_[0] && points_.back() == points_[1])
            points_.resize(points_.size() - 2);
    }

    void Polyline() {
        ReadGroups();
        // These are the header's values. The vertex loop below does not go through Take, so widths
        // and layers given on single vertices do not change the result.
        const double startWidth = Get(40);
        const long widthLine = LineOf(40);
        const int flags = int(CountOf(Get(70)));
        const bool layerGiven = hasLayer_;
        const std::string layerName = layerName_;
        points_.clear();
        truncatedShown_ = false;
        bool failed = false, anyVertex = false;
        double previousBulge = 0;
        // The vertex being read.
        double vx = 0, vy = 0, bulge = 0;
        int vertexFlags = 0;
        long vxLine = 0, vyLine = 0;
        // Runs once all groups of a vertex are known, that is at the next VERTEX or after the
        // loop. A bulge describes the side that leaves its vertex, so it is kept in previousBulge
        // and drawn when the following point arrives.
        const auto complete = [&] {
            if (failed || (vertexFlags & 0x10)) {   // spline frame points are not part of it
                previousBulge = bulge;
                return;
            }
            std::int32_t x, y;
            if (!RoundHalfAwayToInt32((vx - baseX_) * scale_, x)) {
                failed = true;
                return RangeError("Coordinate", "POLYLINE", vxLine);
            }
            if (!RoundHalfAwayToInt32((vy - baseY_) * scale_, y)) {
                failed = true;
                return RangeError("Coordinate", "POLYLINE", vyLine);
            }
            if (previousBulge != 0 && !BulgeArc(previousBulge, x, y)) {
                failed = true;
                return RangeError("Coordinate", "POLYLINE", in_->line);
            }
            Append(x, y, "POLYLINE");
            previousBulge = bulge;
        };
        bool sequenceEnded = false;
        while (in_->Next()) {
            if (in_->code != 0) continue;
            if (EqualsNoCase(in_->value, "VERTEX")) {
                if (anyVertex) complete();
                anyVertex = true;
                vx = vy = bulge = 0;
                vertexFlags = 0;
                vxLine = vyLine = in_->line;
                while (in_->Next() && in_->code != 0) {
                    if (in_->code == 10) vx = Number(), vxLine = in_->line;
                    else if (in_->code == 20) vy = Number(), vyLine = in_->line;
                    else if (in_->code == 42) bulge = Number();
                    else if (in_->code == 70) vertexFlags = int(CountOf(Number()));
                }
                in_->PutBack();
                continue;
            }
            // SEQEND, or the next entity of a file that left it out.
            sequenceEnded = EqualsNoCase(in_->value, "SEQEND");
            if (!sequenceEnded) in_->PutBack();
            break;
        }
        if (anyVertex) complete();
        // Tested only here, so that the whole vertex sequence has been consumed even when nothing
        // is added.
        if (!current_ || failed || !anyVertex) return;
        const bool closed = flags & 1;
        // The last vertex's bulge is the arc back to the first: only a closed outline has it.
        if (closed && previousBulge != 0 && Count() > 1 &&
            !BulgeArc(previousBulge, points_[0], points_[1]))
            return RangeError("Coordinate", "POLYLINE", in_->line);
        hasLayer_ = layerGiven;
        layerName_ = layerName;
        if (closed) {
            // Comes before the count: a triangle that repeats its first point has four points in
            // the buffer and three real ones.
            DropClosingCopies();
            if (Count() < 3) return Warning(CFormat("Polygon with %d points in line %ld will be ignored", Count(), in_->line));
            current_->AddPolygon(points_.data(), Count(), EntityLayer(true));
            return;
        }
        std::int32_t width = defaultWidth_;
        if (startWidth > 0 && !PolylineWidth(startWidth, "POLYLINE", widthLine, width)) return;
        current_->AddWire(points_.data(), Count(), width, WireEndFlat, EntityLayer(true));
    }

    void LightWeightPolyline() {
        ++stamp_;
        hasLayer_ = false;
        points_.clear();
        truncatedShown_ = false;
        int flags = 1;
        double startWidth = 0, endWidth = 0, pendingBulge = 0, x = 0;
        long xLine = 0, widthLine = 0;
        bool failed = false;
        while (in_->Next()) {
            const int code = in_->code;
            if (code == 0) {
                in_->PutBack();
                break;
            }
            switch (code) {
            // Take is used for the layer alone; the other groups are handled here in file order,
            // because their meaning depends on the point they stand next to.
            case 8: Take(); break;
            case 70: flags = int(CountOf(Number())); break;
            // Sets both widths, so a group 41 must follow to give a different end width. Values
            // from later points replace earlier ones.
            case 40: startWidth = endWidth = Number(), widthLine = in_->line; break;
            case 41: endWidth = Number(); break;
            case 43: startWidth = endWidth = Number(), widthLine = in_->line; break;
            case 42: pendingBulge = Number(); break;
            case 10: x = Number(), xLine = in_->line; break;
            // Group 20 completes the point begun by group 10. A bulge read since the previous
            // point belongs to the side that ends here, so it is drawn first and then cleared.
            case 20: {
                // After an error the remaining groups are still read, so that the next entity
                // starts at its own code 0 and the error is shown once.
                if (failed) break;
                std::int32_t px, py;
                if (!RoundHalfAwayToInt32((x - baseX_) * scale_, px)) {
                    failed = true;
                    RangeError("Coordinate", "LWPOLYLINE", xLine);
                    break;
                }
                if (!RoundHalfAwayToInt32((Number() - baseY_) * scale_, py)) {
                    failed = true;
                    RangeError("Coordinate", "LWPOLYLINE", in_->line);
                    break;
                }
                if (pendingBulge != 0 && !BulgeArc(pendingBulge, px, py)) {
                    failed = true;
                    RangeError("Coordinate", "LWPOLYLINE", in_->line);
                    break;
                }
                Append(px, py, "LWPOLYLINE");
                pendingBulge = 0;
                break;
            }
            default: break;
            }
        }
        if (!current_ || failed || points_.empty()) return;
        const bool closed = flags & 1;
        if (closed) {
            // A bulge still pending after the last point is the arc back to the first one. It is
            // drawn before the closing copies are dropped, while the last point is still its
            // start.
            if (pendingBulge != 0 && Count() > 1 && !BulgeArc(pendingBulge, points_[0], points_[1]))
                return RangeError("Coordinate", "LWPOLYLINE", in_->line);
            DropClosingCopies();
        }
        // The outline is drawn as a wide wire only when neither width is 0. With widths 2 and 0 a
        // closed outline becomes a filled polygon and an open one a wire of default width.
        if (startWidth != 0 && endWidth != 0) {
            std::int32_t width;
            if (!PolylineWidth(startWidth, "LWPOLYLINE", widthLine, width)) return;
            // A closed wide outline keeps its closing side.
            if (closed && Count() > 1) Append(points_[0], points_[1], "LWPOLYLINE");
            current_->AddWire(points_.data(), Count(), std::abs(width), closed ? WireEndRound : WireEndFlat,
                              EntityLayer(true));
            return;
        }
        if (closed) {
            if (Count() <= 2)
                return Warning(CFormat("LWPOLYLINE with %d points in line %ld will be ignored", Count(), in_->line));
            current_->AddPolygon(points_.data(), Count(), EntityLayer(true));
            return;
        }
        current_->AddWire(points_.data(), Count(), defaultWidth_, WireEndFlat, EntityLayer(true));
    }

    Layout& layout_;
    const std::string& fileName_;
    GroupSource* in_ = nullptr;
    double scale_ = 1000000;
    std::int32_t defaultWidth_ = 0;
    int errorCount_ = 0, warningCount_ = 0;
    bool tooManyLayers_ = false;
    std::vector<std::int32_t> points_;
    std::int32_t nextId_ = 1;
    SymbolDescription* main_ = nullptr;
    // The symbol that receives the entities: main_ outside blocks, the block's symbol inside one,
    // and null in a block without a symbol, where nothing may be added.
    SymbolDescription* current_ = nullptr;
    double baseX_ = 0, baseY_ = 0;   // base point of the block being read
    FontBytes font_{};
    std::unordered_map<std::string, int> layerSlots_;
    int freeSlot_ = 0;
    std::unordered_set<SymbolDescription*> withTexts_;
    // The entity being read.
    std::array<Field, 400> fields_{};
    // Number of the entity being read; raised before its groups are stored, so it never equals the
    // stamp of an unused field while Has is asked.
    unsigned stamp_ = 0;
    bool hasLayer_ = false;
    std::string layerName_, text_, name_;
    bool truncatedShown_ = false;
    ArrayCallCap arrayCap_;
};

}  // namespace

LoadDxfFile::LoadDxfFile(Layout& layout, const std::string& fileName)
    : layout_(layout), fileName_(fileName) {}

// A new Reader for each call, so message counts, remembered layer slots and the call limit start
// afresh. It keeps references to both members, which outlive it here.
bool LoadDxfFile::Load() { return Reader(layout_, fileName_).Load(); }
