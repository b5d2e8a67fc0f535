#include "Saveciffile.h"

#include "common/BinaryFile.h"
#include "ui/MessageBox.h"
#include "common/NumberText.h"
#include "core/Unitlayout.h"
#include "core/Unitmainform.h"
#include "core/Unitmiscfunctions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

constexpr double Pi = 3.14159265358979323846;

constexpr const char* ScaledCallsMessage =
    "The layout contains scaled and/or stretched symbol references, which\nare not supported by "
    "the standard CIF 2.0 file format!\n\nYou have to flatten the layout or uncombine these "
    "symbol instances to be\ncompatible with the standard CIF 2.0 file format.\n";
constexpr const char* NonRoundWiresMessage =
    "The layout contains wires with flat or extended end style, which\nare not supported by the "
    "standard CIF file format\n\nYou need to convert these wires into polygons to be "
    "compatible\nwith the standard CIF 2.0 file format.\n";

// A symbol name is one word of the "9" statement: blanks (and other white space) as "~",
// no ';' that would end the statement. A zero byte, which ends a text where it is formatted,
// is written as "_" here and in the other texts of the file.
std::string SymbolNameWord(const std::string& name) {
    std::string s = name;
    for (char& c : s) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') c = '~';
        else if (c == ';' || c == '\0') c = '_';
    }
    return s;
}

// Text inside a comment must not open or close it.
std::string CommentText(const std::string& text) {
    std::string s = text;
    for (char& c : s) {
        if (c == '(') c = '[';
        else if (c == ')') c = ']';
        else if (c == '\0') c = '_';
    }
    return s;
}

// A layer name in a layer comment runs up to the '/' of its colours.
std::string LayerNameText(const std::string& name) {
    std::string s = CommentText(name);
    for (char& c : s) {
        if (c == '/') c = '|';
        else if (c == ';') c = ',';
    }
    return s;
}

// A CIF layer name is one word of at most 15 characters (the reader takes no more).
std::string CifNameWord(const std::string& name) {
    std::string s;
    for (char c : name) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == ';' ||
            c == '(' || c == ')' || c == '\0')
            c = '_';
        s.push_back(c);
    }
    if (s.size() > 15) s.resize(15);
    return s;
}

// A direction (dx, dy) for an angle: 30000 long where that gives the angle back to within
// `tolerance` radians, else long enough that it does.
void Direction(double angle, double tolerance, std::int32_t& dx, std::int32_t& dy) {
    for (double k : {30000.0, 1e9}) {
        dx = RoundCoord(k * std::cos(angle));
        dy = RoundCoord(k * std::sin(angle));
        double diff = std::fabs(std::atan2(double(dy), double(dx)) - std::atan2(std::sin(angle), std::cos(angle)));
        if (diff > Pi) diff = 2 * Pi - diff;
        if (diff <= tolerance) return;
    }
}

// A scale factor in the general number form: up to 15 significant digits without trailing
// zeros, and "E" with the bare exponent only where fixed notation would not do (1E-5, 2E20).
std::string ScaleText(double v) {
    std::string s = CFormat("%.15g", v);
    const std::size_t e = s.find('e');
    if (e == std::string::npos) return s;
    std::size_t digits = e + 1;
    const bool negative = s[digits] == '-';
    if (s[digits] == '-' || s[digits] == '+') ++digits;
    while (digits + 1 < s.size() && s[digits] == '0') ++digits;
    return s.substr(0, e) + (negative ? "E-" : "E") + s.substr(digits);
}

struct MemberCounts {
    std::int32_t records = 0;   // all levels
    std::int32_t objects = 0;   // direct members, as the reader marks them
};

class Writer {
public:
    Writer(Layout& layout, int exportLayer, SafeFileWriter& file)
        : layout_(layout), file_(file), all_(exportLayer < 0), exportLayer_(exportLayer),
          segments_(ClampedRingNumSegments(VexMainForm().Settings)) {
        PlanLayers();
    }

    std::string out;
    bool scaledCalls = false, nonRoundWires = false;
    bool failed = false;
    std::optional<std::string> tooLargeCircle;   // the first circle a CIF number cannot give

    // Hands the text written so far to the file.
    void Spill() {
        if (!out.empty() && !file_.Write(out)) failed = true;
        out.clear();
    }

    void File() {
        out += "(CIF written by Vexlay 3.05);\n(1 unit = 0.001 micron);\n(Layer names:);\n";
        for (int n = 0; n < LayerCount; ++n) {
            if (!written_[std::size_t(n)]) continue;
            const LayerDescription* l = layout_.Layer(n);
            const std::uint32_t fill = l ? l->fillColour : DefaultLayerColour(n);
            const std::uint32_t pen = l ? l->penColour : fill;
            const int hatch = l ? l->hatch : HatchSolid, style = l ? l->penStyle : 0;
            const std::uint32_t bits =
                (std::uint32_t(hatch) << 24 & 0x0F000000u) | (std::uint32_t(style) << 28);
            const std::string name = l ? l->name : CFormat("Layer %d", n);
            FormatTo("L %s; ", cifNames_[std::size_t(n)]);
            FormatTo("(%s %d %s/%08lx %08lx);\n", "Vexlay:", n, LayerNameText(name),
                     (unsigned long)((fill & 0xFFFFFF) | bits), (unsigned long)((pen & 0xFFFFFF) | bits));
        }
        const auto& symbols = layout_.Symbols();
        topId_ = TopLevelId();
        PlanNames();
        if (symbols.size() > 1) {
            out += "(Symbol definitions:);\n";
            for (std::size_t i = 1; i < symbols.size(); ++i) Definition(*symbols[i], symbols[i]->Id(), names_[i]);
        }
        out += "(Top level:);\n";
        Definition(*symbols.front(), topId_, names_.front());
        FormatTo("C %d;\n", topId_);
        out += "E";
    }

private:
    template <class... A>
    void FormatTo(std::string_view format, const A&... args) {
        const FormatArg list[] = {FormatArg(args)..., FormatArg(0)};
        FormatAppend(out, format, std::span<const FormatArg>(list, sizeof...(A)));
    }

    bool LayerWritten(int layer) const { return all_ || layer == exportLayer_; }

    // One past every symbol id and every called id, normally the layout's free id: a call of
    // a symbol that is gone must not call the top level once the file is read.
    std::int32_t TopLevelId() const {
        const auto eachCalledId = [&](auto use) {
            for (const auto& s : layout_.Symbols())
                for (RecordIndex r = s->FirstRecord(); r != NoRecord; r = s->NextRecord(r))
                    if (HeaderKind(s->Header(r)) == DPSYMBOL) use(s->RecordWords(r)[CallIdWord]);
        };
        std::int32_t largest = 0;
        for (const auto& s : layout_.Symbols()) largest = std::max(largest, s->Id());
        eachCalledId([&](std::int32_t id) { largest = std::max(largest, id); });
        if (largest < std::numeric_limits<std::int32_t>::max()) return largest + 1;
        std::unordered_set<std::int32_t> used;
        for (const auto& s : layout_.Symbols()) used.insert(s->Id());
        eachCalledId([&](std::int32_t id) { used.insert(id); });
        std::int32_t id = 1;
        while (used.count(id)) ++id;
        return id;
    }

    // The name word of every symbol, in list order. A name that reads back as itself keeps
    // its word; a word that would read back as another symbol's name (';' and white space
    // are written as other characters) gets the first free suffix "_k". Each name's next
    // suffix is kept, so many namesakes cost one look-up each.
    void PlanNames() {
        const auto& symbols = layout_.Symbols();
        names_.assign(symbols.size(), std::string());
        std::unordered_set<std::string> taken;
        std::vector<std::size_t> changed;
        for (std::size_t i = 0; i < symbols.size(); ++i) {
            names_[i] = SymbolNameWord(symbols[i]->Name());
            if (ReadBack(names_[i]) == symbols[i]->Name()) taken.insert(symbols[i]->Name());
            else changed.push_back(i);
        }
        std::unordered_map<std::string, long> nextSuffix;
        for (const std::size_t i : changed) {
            const std::string read = ReadBack(names_[i]);
            if (taken.insert(read).second) continue;
            long& k = nextSuffix.try_emplace(read, 1).first->second;
            for (;; ++k) {
                const std::string suffix = CFormat("_%ld", k);
                if (taken.insert(read + suffix).second) {
                    names_[i] += suffix;
                    break;
                }
            }
        }
    }

    // The name the reader makes of a name word.
    static std::string ReadBack(std::string word) {
        std::replace(word.begin(), word.end(), '~', ' ');
        return word;
    }

    // Which layers get a header line and under which CIF names. A layer that records use
    // but whose slot is gone gets one too, so that its records keep their layer.
    void PlanLayers() {
        for (int n = 0; n < LayerCount; ++n)
            if (layout_.Layer(n) && LayerWritten(n)) written_[std::size_t(n)] = true;
        for (const auto& s : layout_.Symbols())
            for (RecordIndex r = s->FirstRecord(); r != NoRecord; r = s->NextRecord(r)) {
                const std::int32_t h = s->Header(r);
                const int k = HeaderKind(h), layer = HeaderLayer(h);
                if (k >= DPRECT && k <= DPTEXT && LayerWritten(layer)) written_[std::size_t(layer)] = true;
            }
        std::unordered_set<std::string> used;
        for (int n = 0; n < LayerCount; ++n) {
            if (!written_[std::size_t(n)]) continue;
            const LayerDescription* l = layout_.Layer(n);
            std::string name = CifNameWord(l ? l->cifName : CFormat("L%d", n));
            if (name.empty() || used.count(name)) name = CFormat("L%d", n);
            for (int k = 1; used.count(name); ++k) name = CFormat("L%d_%d", n, k);
            used.insert(name);
            cifNames_[std::size_t(n)] = name;
        }
    }

    // Whether a record puts anything into the file.
    bool Writes(const SymbolDescription& s, RecordIndex r) const {
        const std::int32_t* w = s.RecordWords(r);
        const int k = HeaderKind(w[0]);
        if (k == DPGROUP || k == DPSYMBOL) return true;
        if (k < DPRECT || k > DPTEXT || !LayerWritten(HeaderLayer(w[0]))) return false;
        if (k == DPPOLY) return (HeaderLength(w[0]) - 5) / 2 >= 3;
        if (k == DPWIRE) return (HeaderLength(w[0]) - 6) / 2 >= 2;
        return true;
    }

    // The member counts of a text or group over the records that are written, so that the
    // reader marks exactly those as members. Returns the record after the owner's members.
    // Nested owners keep a stack of their own, so any depth of groups is counted.
    RecordIndex Count(const SymbolDescription& s, RecordIndex owner, MemberCounts& c) {
        struct Open {
            RecordIndex owner;
            std::int32_t total;
            std::int64_t consumed;
            MemberCounts counts;
        };
        std::vector<Open> open{{owner, s.RecordWords(owner)[3], 0, {}}};
        RecordIndex r = s.NextRecord(owner);
        for (;;) {
            Open& o = open.back();
            if (o.consumed < o.total && r != NoRecord && HeaderHas(s.Header(r), DPMEMBER)) {
                const int k = HeaderKind(s.Header(r));
                if (k == DPGROUP || k == DPTEXT) {
                    open.push_back({r, s.RecordWords(r)[3], 0, {}});
                } else {
                    if (Writes(s, r)) {
                        ++o.counts.records;
                        ++o.counts.objects;
                    }
                    ++o.consumed;
                }
                r = s.NextRecord(r);
                continue;
            }
            const Open done = open.back();
            open.pop_back();
            if (open.empty()) {
                c = done.counts;
                return r;
            }
            counts_[done.owner] = done.counts;
            Open& outer = open.back();
            if (Writes(s, done.owner)) {
                outer.counts.records += 1 + done.counts.records;
                outer.counts.objects += 1;
            } else {
                // Members of an owner that is not written stand for themselves.
                outer.counts.records += done.counts.records;
                outer.counts.objects += done.counts.objects;
            }
            outer.consumed += 1 + std::max<std::int32_t>(0, done.total);
        }
    }

    void Definition(const SymbolDescription& s, std::int32_t id, const std::string& name) {
        FormatTo("DS%d 1 10;\n", id);
        FormatTo("9 %s;\n", name);
        currentLayer_ = -1;
        counts_.clear();
        for (RecordIndex r = s.FirstRecord(); r != NoRecord; r = s.NextRecord(r)) {
            const int k = HeaderKind(s.Header(r));
            if ((k == DPGROUP || k == DPTEXT) && !HeaderHas(s.Header(r), DPMEMBER)) {
                MemberCounts c;
                Count(s, r, c);
                counts_[r] = c;
            }
        }
        for (RecordIndex r = s.FirstRecord(); r != NoRecord; r = s.NextRecord(r)) {
            Record(s, r);
            if (out.size() >= (1u << 20)) Spill();
        }
        out += "DF;\n";
    }

    void Points(const std::int32_t* p, int n) {
        for (int i = 0; i < n; ++i) {
            if (i > 0 && i % 5 == 0) out += "\n";
            FormatTo(" %ld %ld", long(p[2 * i]), long(p[2 * i + 1]));
        }
    }

    void Record(const SymbolDescription& s, RecordIndex r) {
        const std::int32_t* w = s.RecordWords(r);
        const int kind = HeaderKind(w[0]);
        const int layer = HeaderLayer(w[0]);
        if (kind >= DPRECT && kind <= DPTEXT) {
            if (layout_.Layer(layer) || written_[std::size_t(layer)]) {
                if (layer != currentLayer_ && written_[std::size_t(layer)])
                    FormatTo("L %s;\n", cifNames_[std::size_t(layer)]);
                currentLayer_ = layer;
            }
            if (!LayerWritten(layer)) return;
        }
        switch (kind) {
        case DPRECT: {
            const long x0 = std::min(w[1], w[3]), x1 = std::max(w[1], w[3]);
            const long y0 = std::min(w[2], w[4]), y1 = std::max(w[2], w[4]);
            const long width = x1 - x0, height = y1 - y0;
            if (width % 2 == 0 && height % 2 == 0 && width <= INT32_MAX && height <= INT32_MAX) {
                FormatTo("B %ld %ld %ld %ld;\n", width, height, (x0 + x1) / 2, (y0 + y1) / 2);
            } else {
                // A box of odd size cannot be centred on a whole unit, and one wider than a
                // number of the file cannot give its size: its corners keep it exact.
                FormatTo("P %ld %ld %ld %ld %ld %ld %ld %ld;\n", x0, y0, x1, y0, x1, y1, x0, y1);
            }
            break;
        }
        case DPBOX: {
            std::int32_t dx, dy;
            // Close enough that the reader's angle rounds to the same millidegree.
            Direction(w[5] * Pi / 180000, 0.4e-3 * Pi / 180, dx, dy);
            // A direction without y makes the reader centre the box on whole units, which
            // shrinks an odd-sized one: a tilt far below a millidegree keeps it a box.
            if (dy == 0 && (w[3] % 2 != 0 || w[4] % 2 != 0)) {
                dx = dx > 0 ? 1000000000 : -1000000000;
                dy = 1;
            }
            FormatTo("B %ld %ld %ld %ld %ld %ld;\n", long(w[3]), long(w[4]), long(w[1]), long(w[2]),
                     long(dx), long(dy));
            break;
        }
        case DPPOLY: {
            const int n = (HeaderLength(w[0]) - 5) / 2;
            if (n < 3) break;
            out += "P";
            Points(w + 5, n);
            out += ";\n";
            break;
        }
        case DPWIRE: Wire(w); break;
        case DPCIRCLE:
            // The file gives a diameter, which must be a number of the file as well.
            if (std::llabs(2 * std::int64_t(w[3])) > INT32_MAX) {
                if (!tooLargeCircle) tooLargeCircle = CFormat("%ld at (%ld, %ld) in %s", long(w[3]), long(w[1]), long(w[2]), s.Name());
                break;
            }
            FormatTo("R %ld %ld %ld;\n", long(2 * std::int64_t(w[3])), long(w[1]), long(w[2]));
            break;
        case DPRING: Ring(w); break;
        case DPARCWIRE: {
            FormatTo("(VexArcWire %ld %ld %ld %ld %ld %ld %ld);\n", long(w[7]), long(w[1]), long(w[2]),
                     long(w[3]), long(w[4]), long(w[5]), long(w[6]));
            int count = 0;
            // The count as a ring may have lowered it; an arc wire itself does not lower it.
            const std::vector<std::int32_t> outline = ArcWireToPolygon(count, segments_, w);
            if (count > 0) {
                out += "P";
                Points(outline.data(), count);
                out += ";\n";
            }
            break;
        }
        case DPTEXT: {
            out += "(VexFont";
            for (int i = TextFontWord; i < TextFontWord + 15; ++i) FormatTo(" %ld", long(w[i]));
            out += ");\n(VexTransform";
            for (int i = TextMatrixWord; i < TextMatrixWord + 12; ++i) FormatTo(" %ld", long(w[i]));
            out += ");\n";
            std::string storage;
            const std::string chars(TextCharacters(w, storage));
            FormatTo("(VexText %ld %ld %ld %ld %ld %s);\n", long(w[1]), long(w[2]),
                     long(Members(r, w[3]).objects), long(w[4]), long(chars.size()), CommentText(chars));
            break;
        }
        case DPGROUP: {
            const MemberCounts c = Members(r, w[3], w[4]);
            FormatTo("(VexGroup %ld %ld %ld %ld);\n", long(w[1]), long(w[2]), long(c.records), long(c.objects));
            break;
        }
        case DPSYMBOL: Call(w); break;
        default: break;   // measurements are not written
        }
    }

    MemberCounts Members(RecordIndex r, std::int32_t records, std::int32_t objects = -1) const {
        const auto it = counts_.find(r);
        if (it != counts_.end()) return it->second;
        return {records, objects < 0 ? records : objects};
    }

    // A ring's wire approximation holds at most 199 points plus its closing one; the lowered
    // count stays for the rest of the file.
    int Segments() {
        if (segments_ > 199) segments_ = 199;
        return segments_;
    }

    void Wire(const std::int32_t* w) {
        const int style = WireEndOf(w[5]);
        if (style != wireStyle_) {
            FormatTo("(VexWireStyle %ld);\n", long(style));
            wireStyle_ = style;
            nonRoundWires = true;
        }
        const int n = (HeaderLength(w[0]) - 6) / 2;
        if (n < 2) return;
        const long width = WidthOf(w[5]);
        const std::int32_t* p = w + 6;
        FormatTo("W %ld", width);
        for (int first = 0;;) {
            const int count = std::min(200, n - first);
            Points(p + 2 * first, count);
            if (first + count >= n) break;
            first += count - 1;
            FormatTo(";\nW %ld", width);
        }
        out += ";\n";
    }

    void Ring(const std::int32_t* w) {
        const long cx = w[1], cy = w[2], r = w[3];
        FormatTo("(VexRing %ld %ld %ld %ld);\n", long(w[4]), cx, cy, r);
        const int n = Segments();
        FormatTo("W %ld", long(w[4]));
        double phi = -Pi / 2;
        const double step = 2 * Pi / n;
        for (int k = 0; k < n; ++k) {
            if (k > 0 && k % 5 == 0) out += "\n";
            FormatTo(" %ld %ld", long(RoundCoord(cx + r * std::cos(phi))), long(RoundCoord(cy + r * std::sin(phi))));
            phi += step;
        }
        if (n % 5 == 0) out += "\n";
        FormatTo(" %ld %ld;\n", cx, long(RoundCoord(double(cy) - r)));
    }

    void Call(const std::int32_t* w) {
        // The main symbol has no number of its own in the file: its calls name its definition.
        const std::int32_t id = w[CallIdWord] == -1 ? topId_ : w[CallIdWord];
        FormatTo("C %ld", long(id));
        double sx, sy, angle, tx, ty;
        DecomposeMatrix(ReadMatrix(w + CallMatrixWord), sx, sy, angle, tx, ty);
        if (std::fabs(std::fabs(sx) - 1) > 0.00001 || std::fabs(std::fabs(sy) - 1) > 0.00001) {
            FormatTo(" S%s %s", ScaleText(sx), ScaleText(sy));
            scaledCalls = true;
        } else {
            if (sx < 0) out += " MX";
            if (sy < 0) out += " MY";
        }
        if (std::sin(angle) != 0) {
            std::int32_t dx, dy;
            // A coarse direction would move far-away elements of the called symbol.
            Direction(angle, 1e-12, dx, dy);
            FormatTo(" R%ld %ld", long(dx), long(dy));
        }
        FormatTo(" T%ld %ld; (symbol %ld);\n", long(RoundCoord(tx)), long(RoundCoord(ty)), long(id));
    }

    Layout& layout_;
    SafeFileWriter& file_;
    bool all_;
    int exportLayer_;
    int segments_;
    int currentLayer_ = -1;
    int wireStyle_ = 0;
    std::array<bool, LayerCount> written_{};
    std::array<std::string, LayerCount> cifNames_;
    std::unordered_map<RecordIndex, MemberCounts> counts_;
    std::int32_t topId_ = 0;              // the main symbol's number in the file
    std::vector<std::string> names_;      // name words, in symbol list order
};

}  // namespace

SaveCifFile::SaveCifFile(Layout& layout, const std::string& fileName)
    : layout_(layout), fileName_(fileName) {}

int SaveCifFile::Save(int layer) {
    SafeFileWriter file(fileName_, true);
    if (!file.Open()) {
        ShowMessageBox(CFormat("Cannot create the file %s.", fileName_), "Error", MsgButtons::Ok,
                       MsgIcon::Error);
        return 0;
    }
    Writer writer(layout_, layer, file);
    writer.File();
    writer.Spill();
    if (writer.tooLargeCircle) {
        file.Discard();
        ShowMessageBox(CFormat("The circle of radius %s is too large for a CIF file: its diameter "
                               "does not fit a number of the file.\nThe file %s was not written.",
                               *writer.tooLargeCircle, fileName_),
                       "Error", MsgButtons::Ok, MsgIcon::Error);
        return 0;
    }
    if (writer.failed || !file.Commit()) {
        file.Discard();
        ShowMessageBox(CFormat("Error while writing the file %s.", fileName_), "Error",
                       MsgButtons::Ok, MsgIcon::Error);
        return 0;
    }
    if (writer.scaledCalls)
        ShowMessageBox(ScaledCallsMessage, "Warning", MsgButtons::Ok, MsgIcon::Warning);
    if (writer.nonRoundWires)
        ShowMessageBox(NonRoundWiresMessage, "Warning", MsgButtons::Ok, MsgIcon::Warning);
    return 1;
}
