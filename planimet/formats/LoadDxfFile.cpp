// DXF text files: the BLOCKS section becomes symbol (or group) definitions, the ENTITIES
// section the top level. Seven entity types are converted; every other one is skipped. The
// unit of the drawing is asked first; every length is then scaled to store units.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "GroupReferences.h"
#include "LayoutFileReaders.h"
#include "ReaderContext.h"
#include "ReaderSupport.h"
#include "common/NumberText.h"
#include "common/Rounding.h"
#include "store/TLayers.h"
#include "store/VEXLayout.h"
#include "ui/WaitCursor.h"

namespace {

constexpr std::size_t kLineLength = 255;
constexpr int kMaxPoints = 5000;
constexpr std::size_t kBlockName = 63;
constexpr std::string_view kGroupPrefix = "VEXGROUP_";

// A name that matches over `n` characters, case ignored, as a fixed-length compare of
// zero-terminated texts does: a shorter value must end where the name ends.
bool Matches(std::string_view value, std::string_view name, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) {
        const char a = k < value.size() ? value[k] : '\0';
        const char b = k < name.size() ? name[k] : '\0';
        const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
        if (upper(a) != upper(b)) return false;
        if (a == '\0') return true;
    }
    return true;
}

// Where the elements of an entity go: the top level or one definition.
struct Target {
    // While this is true, `id` and `group` are not looked at. Otherwise `id` numbers a group if
    // `group` is set, else a symbol.
    bool top = true;
    std::int32_t id = 0;
    bool group = false;
};

// The methods share one current pair, `code_` and `value_`. An entity method starts with the pair
// of its entity name current, reads to the next pair with code 0 and leaves that one current for
// its caller. At the end of the text `eof_` is set instead, so loops over entities have to test it
// as well.
class DxfReader {
public:
    DxfReader(const ReaderContext& ctx, TLayers& layers, std::string text, double scale)
        : ctx_(ctx), layout_(ctx.Layout()), layers_(layers), errors_(ctx), text_(std::move(text)), scale_(scale) {
        // A byte 0xFF ends the file.
        const std::size_t stop = text_.find('\xFF');
        if (stop != std::string::npos) text_.resize(stop);
        // Two numbers per point. The vertex being read lies in the slot after the kept points,
        // which is slot 5000 when the buffer is full, so the buffer must be larger than
        // `kMaxPoints`.
        points_.resize(2 * (kMaxPoints + 2));
    }

    int Read();

private:
    // ---- group pairs ----
    bool Pair();
    std::optional<std::string_view> Line();
    bool FindSection(bool blocksToo, bool& blocks);

    // ---- values ----
    double Real() const {
        double v = 0;
        ParseLeadingDouble(value_, v);
        // Infinity and NaN become 0 here, so they reach neither the scaling nor the trigonometry.
        return std::isfinite(v) ? v : 0;
    }
    long long Integer() const { return ParseLeadingInteger(value_); }
    // A length of the drawing in store units; out of range marks the entity refused.
    std::int32_t Scaled() { return Fit(RoundHalfAway(Real() * scale_)); }
    // The first line that fails is kept and later ones don't replace it. Reading goes on, so the
    // whole entity is consumed before `Refused` drops it.
    std::int32_t Fit(double v) {
        std::int32_t out = 0;
        if (!RoundHalfAwayToInt32(v, out) && !outOfRange_) outOfRange_ = line_;
        return out;
    }
    // Computed points are truncated toward zero.
    std::int32_t Truncated(double v) { return Fit(std::trunc(v)); }
    // Has to be asked after the last `Scaled`, `Fit` or `Truncated` of an entity and before
    // anything is added to the layout. Zero can stand for "none" because `line_` is at least 2
    // once a pair has been read.
    bool Refused() {
        if (!outOfRange_) return false;
        errors_.Error("range", CFormat("Value out of range in line %ld.\nThe entity is ignored.", outOfRange_));
        return true;
    }
    // Every converted entity calls this first; otherwise it would inherit the layer or the range
    // error of the one before.
    void Start() {
        layer_ = -1;
        outOfRange_ = 0;
    }
    void LayerName();
    int Layer();

    // ---- passes and entities ----
    void BlocksPass();
    void Block();
    // One entity, the pair of its name being current; false for a name that is none of the
    // converted ones (then nothing was read).
    bool Entity(const Target& target);
    void SkipEntity();
    void Polyline(const Target& target);
    void CompleteVertex();
    bool InsertArc(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, double bulge, bool withEnd);
    void LwPolyline(const Target& target);
    void LineEntity(const Target& target);
    void Arc(const Target& target);
    void Circle(const Target& target);
    void Solid(const Target& target);
    void Insert(const Target& target);
    void ClosedOrOpen(const Target& target, bool closed, int count, std::int32_t halfWidth, const char* kind);
    void Polygon(const Target& target, int count);
    void Wire(const Target& target, int count, std::int32_t halfWidth);
    std::int32_t SymbolFor(const std::string& name);

    const ReaderContext& ctx_;
    VEXLayout& layout_;
    TLayers& layers_;
    OnceErrors errors_;
    std::string text_;
    double scale_;
    std::size_t pos_ = 0;
    // Lines read so far, which is also the one-based line of the current value: 6 after the third
    // pair.
    long line_ = 0;
    int code_ = 0;
    std::string value_;
    bool eof_ = false;

    // Numbers are given in the order in which names are first met, whether in a BLOCK or in an
    // INSERT.
    std::int32_t symbolCounter_ = 1;
    bool layerOverflow_ = false;
    bool endsecSeen_ = false;
    bool longNames_ = false;
    bool longLayerNames_ = false;
    double extrusion_[3] = {0, 0, 0};
    // `bulge_` belongs to the segment that leaves the vertex being read, `previousBulge_` to the
    // one that arrives at it.
    double bulge_ = 0, previousBulge_ = 0;
    std::unordered_map<std::string, std::int32_t> symbols_;   // full block names
    std::unordered_map<std::string, int> layerByName_;       // layers found or made so far

    // Per entity.
    int layer_ = -1;
    long outOfRange_ = 0;   // line of the first value out of range, 0 for none
    std::vector<std::int32_t> points_;
    // The number of complete points and at the same time the slot of the vertex being read; -1
    // until a POLYLINE meets its first vertex.
    int count_ = -1;
    int vertexFlags_ = 0;
    bool cut_ = false;
};

std::optional<std::string_view> DxfReader::Line() {
    // Only a position at the end of the text means no line. An empty line is returned as an empty
    // view, and a last line without a line feed still counts.
    if (pos_ >= text_.size()) return std::nullopt;
    // `find` gives `npos` when no line feed is left; that is the largest value, so `min` turns it
    // into the end of the text.
    const std::size_t end = std::min(text_.find('\n', pos_), text_.size());
    std::string_view line(text_.data() + pos_, end - pos_);
    pos_ = end < text_.size() ? end + 1 : end;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Longer lines keep their first characters; the rest is dropped.
    return line.substr(0, std::min(line.size(), kLineLength));
}

bool DxfReader::Pair() {
    const std::optional<std::string_view> code = Line();
    const std::optional<std::string_view> value = Line();
    // A code without its value line counts as the end too. `code_` and `value_` then keep the
    // previous pair, so after a failed read only `eof_` tells that they are stale.
    if (!code || !value) {
        eof_ = true;
        return false;
    }
    line_ += 2;
    code_ = int(SaturateToInt32(ParseLeadingInteger(*code)));
    value_.assign(value->begin(), value->end());
    return true;
}

// From just after a (0, SECTION): the first section named ENTITIES (or BLOCKS).
bool DxfReader::FindSection(bool blocksToo, bool& blocks) {
    // The name must be in the pair directly after SECTION. If it is another section, everything up
    // to the next (0, SECTION) is passed over and the test is repeated there.
    for (;;) {
        if (!Pair()) return false;
        if (code_ == 2 && Matches(value_, "ENTITIES", 8)) {
            blocks = false;
            return true;
        }
        if (blocksToo && code_ == 2 && Matches(value_, "BLOCKS", 8)) {
            blocks = true;
            return true;
        }
        do {
            if (!Pair()) return false;
        } while (!(code_ == 0 && Matches(value_, "SECTION", 7)));
    }
}

void DxfReader::LayerName() {
    // The first layer name that finds a layer wins, so a POLYLINE's own layer comes before those
    // of its vertices.
    if (layer_ >= 0) return;
    if (value_.size() > 63) longLayerNames_ = true;
    // Lookup and creation both use the cut name, so names equal in their first 63 characters share
    // one layer.
    const std::string_view name = std::string_view(value_).substr(0, std::min(value_.size(), std::size_t(63)));
    const auto known = layerByName_.find(std::string(name));
    if (known != layerByName_.end()) {
        layer_ = known->second;
        return;
    }
    const LayerRecord* r = layers_.Lock();
    // Layers already in the layout are reused by name, with case respected. The search starts at
    // 1; index 0 is never taken.
    for (int n = 1; n <= 255 && n < layers_.Capacity(); ++n)
        if (r[n].exists && std::string_view(r[n].name) == name) {
            layer_ = n;
            layerByName_.emplace(name, n);
            return;
        }
    const int n = layers_.NextFreeIndex();
    // With no free index `layer_` stays -1, and `Layer` then falls back to layer 1.
    if (n <= 0) return;
    DefineReaderLayer(ctx_, n, name, true);
    layer_ = n;
    layerByName_.emplace(name, n);
}

int DxfReader::Layer() {
    // The fallback is only noted here; `Read` reports it once at the end, however many elements it
    // touched.
    if (layer_ > 0) return layer_;
    layerOverflow_ = true;
    return 1;
}

void DxfReader::SkipEntity() {
    // At least one pair is read even if the current one has code 0. That is what moves the calling
    // loops forward past an unknown entity.
    while (Pair() && code_ != 0) {
    }
}

// Takes the first `count` points of `points_`, so the caller has to fill the buffer from the
// start.
void DxfReader::Polygon(const Target& target, int count) {
    if (target.top) layout_.AddPolygon(points_.data(), count, Layer());
    else layout_.AddPolygonItem(target.id, points_.data(), count, Layer(), target.group);
}

void DxfReader::Wire(const Target& target, int count, std::int32_t halfWidth) {
    if (target.top) layout_.AddWire(points_.data(), count, halfWidth, Layer());
    else layout_.AddWireItem(target.id, points_.data(), count, halfWidth, Layer(), target.group);
}

void DxfReader::ClosedOrOpen(const Target& target, bool closed, int count, std::int32_t halfWidth,
                             const char* kind) {
    // The range test comes first, so a refused entity gives no further warnings. A closed outline
    // of up to two points is dropped with a warning, an open one of fewer than two without.
    if (Refused()) return;
    if (closed && count <= 2) {
        ctx_.Warning(CFormat(std::string(kind) + " with %d points in line %ld will be ignored", count, line_));
        return;
    }
    if (cut_)
        ctx_.Warning(CFormat("%s in line %ld has more than %d points.\nOnly the first %d points are kept.", kind,
                             line_, kMaxPoints, kMaxPoints));
    if (closed) Polygon(target, count);
    else if (count >= 2) Wire(target, count, halfWidth);
}

// Returns 0 if the head or the ENTITIES section is not found. Once that section is reached the
// result is 1, even when the text ends before ENDSEC; the elements read until then stay in the
// layout.
int DxfReader::Read() {
    // Comments at the head, then the first section.
    do {
        if (!Pair()) break;
    } while (code_ == 999);
    if (eof_ || !Matches(value_, "SECTION", 7)) {
        ctx_.Error(CFormat("The file %s is not a valid DXF file", ctx_.Path()));
        return 0;
    }
    bool blocks = false;
    if (!FindSection(true, blocks)) {
        ctx_.Error(CFormat("The file %s does not contain an ENTITIES section", ctx_.Path()));
        return 0;
    }
    // BLOCKS is read only if it comes before ENTITIES, as the search stops at whichever of the two
    // it meets first.
    if (blocks) {
        BlocksPass();
        bool again = false;
        // The BLOCKS pass leaves its ENDSEC current: on to the next section.
        while (!eof_ && !(code_ == 0 && Matches(value_, "SECTION", 7)))
            if (!Pair()) break;
        if (eof_ || !FindSection(false, again)) {
            ctx_.Error(CFormat("The file %s does not contain an ENTITIES section", ctx_.Path()));
            return 0;
        }
    }
    const Target top;
    if (Pair()) {
        while (code_ == 0 && !eof_) {
            if (Matches(value_, "ENDSEC", 6)) {
                endsecSeen_ = true;
                break;
            }
            // `Entity` has already moved to the next entity when it returns true. Skipping then as
            // well would lose that one.
            if (!Entity(top)) SkipEntity();
        }
    }
    if (layerOverflow_) ctx_.Error("File contains too many layers.\nAdditional layers are placed in layer 1.");
    if (!endsecSeen_) ctx_.Error(CFormat("Unexpected EOF encountered.\n%ld lines read.", line_));
    if (longNames_)
        ctx_.Warning(CFormat("Some block names are longer than %d characters; they are shown cut.", int(kBlockName)));
    if (longLayerNames_)
        ctx_.Warning("Some layer names are longer than 63 characters; layers whose names begin alike are one "
                     "layer.");
    return 1;
}

void DxfReader::BlocksPass() {
    while (Pair() && code_ != 0) {
    }
    // ENDSEC is left current, also when `Block` stops at it, and `Read` goes on from there to the
    // next section.
    while (!eof_) {
        if (Matches(value_, "BLOCK", 5)) Block();
        else if (Matches(value_, "ENDSEC", 6)) return;
        else SkipEntity();
    }
}

void DxfReader::Block() {
    std::string name;
    while (Pair() && code_ != 0)
        if (code_ == 2) name = value_;
    if (eof_) return;
    // A block without a name can be referenced by nothing, so its contents are passed over up to
    // the next BLOCK or the end of the section.
    if (name.empty()) {
        while (!eof_ && !Matches(value_, "BLOCK", 5) && !Matches(value_, "ENDSEC", 6)) SkipEntity();
        return;
    }
    Target target{false, 0, false};
    // "VEXGROUP_17" defines group 17. "VEXGROUP_0" or a number above `INT32_MAX` is an ordinary
    // symbol with that whole name. `Insert` applies the same test, and the two must agree or
    // references would miss their definitions.
    const long long groupId = name.starts_with(kGroupPrefix)
                                  ? ParseLeadingInteger(std::string_view(name).substr(kGroupPrefix.size()))
                                  : 0;
    if (groupId > 0 && groupId <= INT32_MAX) {
        target.id = std::int32_t(groupId);
        target.group = true;
    } else {
        // An earlier INSERT may already have made this symbol; its contents are then added under
        // the same number.
        target.id = SymbolFor(name);
    }
    while (!eof_) {
        if (Matches(value_, "ENDBLK", 6)) {
            SkipEntity();
            return;
        }
        // A missing ENDBLK ends the block here. The pair is not consumed, because `BlocksPass`
        // needs it to stop.
        if (Matches(value_, "ENDSEC", 6)) return;
        if (!Entity(target)) SkipEntity();
    }
}

// The symbol of a block name: the one made for it before, else a new one. Names are told
// apart in full, so two long names the store shows alike stay two symbols.
std::int32_t DxfReader::SymbolFor(const std::string& name) {
    // References may come before the block they name: the first use creates the symbol and later
    // uses find it.
    const auto found = symbols_.find(name);
    if (found != symbols_.end()) return found->second;
    const std::int32_t id = symbolCounter_++;
    if (name.size() > kBlockName) longNames_ = true;
    layout_.InitializeNewSymbol(id, name.substr(0, kBlockName).c_str());
    symbols_.emplace(name, id);
    return id;
}

bool DxfReader::Entity(const Target& target) {
    // Most names are compared by their beginning, ARC in full and in upper case, so
    // "ARC_DIMENSION" is not taken for an arc.
    if (Matches(value_, "POLYLINE", 8)) Polyline(target);
    else if (Matches(value_, "CIRCLE", 6)) Circle(target);
    else if (Matches(value_, "SOLID", 6)) Solid(target);
    else if (Matches(value_, "INSERT", 6)) Insert(target);
    else if (Matches(value_, "LINE", 4)) LineEntity(target);
    else if (value_ == "ARC") Arc(target);
    else if (Matches(value_, "LWPOLYLINE", 10)) LwPolyline(target);
    else return false;
    return true;
}

// The arc of a bulge from (x1, y1) to (x2, y2) as chords of less than 5 degrees: its
// intermediate points, then (with `withEnd`) the end point. False when they do not fit.
bool DxfReader::InsertArc(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, double bulge,
                          bool withEnd) {
    // A bulge is the tangent of a quarter of the arc's angle, positive for counterclockwise; it
    // must not be 0 here, since `t` is a divisor below. Bulge 0.5 gives 106.26 degrees, `n` = 22
    // and so 23 chords of 4.62 degrees.
    const double theta = 4 * std::atan(bulge);
    const int n = int(std::abs(theta) * 36 / std::numbers::pi) + 1;
    // The test leaves room for the end point after the `n` intermediate ones. If they don't fit,
    // nothing is written and `count_` stays as it was.
    if (count_ + n >= kMaxPoints) {
        cut_ = true;
        return false;
    }
    const double mx = (double(x1) + x2) / 2, my = (double(y1) + y2) / 2;
    const double t = std::tan(theta / 2);
    // The centre lies on the perpendicular through the middle of the chord, at half the chord
    // divided by `t`. From (0, 0) to (200, 0) with a quarter turn, `t` is 1 and the centre (100,
    // 100), with a radius of about 141.4.
    const double cx = mx - (y2 - my) / t, cy = my + (x2 - mx) / t;
    const double r = std::hypot(x2 - cx, y2 - cy);
    double phi = std::atan2(y1 - cy, x1 - cx);
    for (int k = 1; k <= n; ++k) {
        // `n` intermediate points divide the arc into `n + 1` steps; a negative `theta` runs
        // clockwise.
        phi += theta / (n + 1);
        points_[2 * count_] = Truncated(cx + r * std::cos(phi));
        points_[2 * count_ + 1] = Truncated(cy + r * std::sin(phi));
        ++count_;
    }
    if (withEnd) {
        points_[2 * count_] = x2;
        points_[2 * count_ + 1] = y2;
        ++count_;
    }
    return true;
}

// The vertex at the slot of the count is complete: kept, or reached by the arc of the
// vertex before it.
void DxfReader::CompleteVertex() {
    // The first vertex has no predecessor from which an arc could come; the arc branch would read
    // before the start of the buffer.
    if (previousBulge_ == 0 || count_ == 0) {
        if (count_ < kMaxPoints) ++count_;
        else cut_ = true;
        return;
    }
    // Copied first, because the first intermediate point of the arc is written over this very
    // slot.
    const std::int32_t x2 = points_[2 * count_], y2 = points_[2 * count_ + 1];
    InsertArc(points_[2 * count_ - 2], points_[2 * count_ - 1], x2, y2, previousBulge_, true);
}

void DxfReader::Polyline(const Target& target) {
    Start();
    cut_ = false;
    int flags = 0;
    std::int32_t startWidth = 0;
    count_ = -1;
    vertexFlags_ = 0;
    while (Pair() && code_ != 0) {
        if (code_ == 70) flags = int(SaturateToInt32(Integer()));
        else if (code_ == 40) startWidth = Scaled();
        else if (code_ == 8) LayerName();
    }
    bool completed = false;
    while (!eof_ && code_ == 0) {
        if (Matches(value_, "VERTEX", 6)) {
            if (count_ < 0) {
                count_ = 0;
                bulge_ = previousBulge_ = 0;
            } else if (!(vertexFlags_ & 16)) {
                // A vertex is completed only when the next VERTEX or the SEQEND arrives, since its
                // coordinates and flags may come in any order.
                CompleteVertex();
            }
            // The slot may hold an older point; a coordinate the vertex leaves out counts as 0.
            points_[2 * count_] = points_[2 * count_ + 1] = 0;
            vertexFlags_ = 0;
            // Must come before the pairs of this vertex are read, as they may set `bulge_` anew.
            previousBulge_ = bulge_;
            bulge_ = 0;
            while (Pair() && code_ != 0) {
                if (code_ == 10) points_[2 * count_] = Scaled();
                else if (code_ == 20) points_[2 * count_ + 1] = Scaled();
                else if (code_ == 42) bulge_ = Real();
                else if (code_ == 70) vertexFlags_ = int(SaturateToInt32(Integer()));
                else if (code_ == 8) LayerName();
            }
            continue;
        }
        if (Matches(value_, "SEQEND", 6)) {
            if (count_ >= 0 && !(vertexFlags_ & 16)) {
                CompleteVertex();
                // A bulge on the last vertex describes the arc back to the first. The end point is
                // left out because it is already the first point of the list.
                if (bulge_ != 0 && count_ > 0)
                    InsertArc(points_[2 * count_ - 2], points_[2 * count_ - 1], points_[0], points_[1], bulge_, false);
            }
            SkipEntity();
            completed = true;
        }
        break;
    }
    // A text that ends among the vertices drops the polyline; one that ends right after SEQEND
    // keeps it.
    if (eof_ && !completed) return;
    ClosedOrOpen(target, flags & 1, std::max(count_, 0), startWidth > 0 ? startWidth / 2 : 0, "Polygon");
}

void DxfReader::LwPolyline(const Target& target) {
    Start();
    cut_ = false;
    // Without a code 70 the outline counts as closed.
    int flags = 1;
    int count = 0;
    // A point is complete when both its coordinates came, in whichever order.
    std::int32_t x = 0, y = 0;
    bool hasX = false, hasY = false;
    const auto complete = [&] {
        // Further points are still read but not stored, and `cut_` brings the warning in
        // `ClosedOrOpen`.
        if (count < kMaxPoints) {
            points_[2 * count] = x;
            points_[2 * count + 1] = y;
            ++count;
        } else {
            cut_ = true;
        }
        hasX = hasY = false;
    };
    while (Pair() && code_ != 0) {
        if (code_ == 10) {
            x = Scaled(), hasX = true;
            if (hasY) complete();
        } else if (code_ == 20) {
            y = Scaled(), hasY = true;
            if (hasX) complete();
        } else if (code_ == 70) {
            flags = int(SaturateToInt32(Integer()));
        } else if (code_ == 8) {
            LayerName();
        }
    }
    if (eof_) return;
    count_ = count;
    ClosedOrOpen(target, flags & 1, count, 0, "LWPOLYLINE");
}

void DxfReader::LineEntity(const Target& target) {
    Start();
    std::int32_t p[4] = {0, 0, 0, 0};
    while (Pair() && code_ != 0) {
        if (code_ == 10) p[0] = Scaled();
        else if (code_ == 20) p[1] = Scaled();
        else if (code_ == 11) p[2] = Scaled();
        else if (code_ == 21) p[3] = Scaled();
        else if (code_ == 8) LayerName();
    }
    if (eof_ || Refused()) return;
    std::copy(p, p + 4, points_.begin());
    Wire(target, 2, 0);
}

void DxfReader::Arc(const Target& target) {
    Start();
    std::int32_t cx = 0, cy = 0, r = 0;
    double start = 0, end = 0;
    while (Pair() && code_ != 0) {
        if (code_ == 10) cx = Scaled();
        else if (code_ == 20) cy = Scaled();
        else if (code_ == 40) r = Scaled();
        else if (code_ == 50) start = Real();
        else if (code_ == 51) end = Real();
        else if (code_ == 8) LayerName();
    }
    if (eof_) return;
    const double a0 = start * std::numbers::pi / 180;
    double a1 = end * std::numbers::pi / 180;
    // Angles of any size end within one turn after the start.
    if (a1 < a0 - 1000) a1 = a0 + std::fmod(a1 - a0, 2 * std::numbers::pi) + 2 * std::numbers::pi;
    // At this point the gap is at most 1000 radians, which 160 turns close, so the limit of 200 is
    // enough. A start of 350 and an end of 12 degrees become 350 and 372.
    for (int k = 0; a1 < a0 && k < 200; ++k) a1 += 2 * std::numbers::pi;
    if (a1 < a0) a1 = a0;   // too large for a turn to tell
    const double sweep = a1 - a0;
    const double turns = sweep * 36 / std::numbers::pi;
    // `turns` counts steps of 5 degrees: a sweep of 22 degrees gives 4.4, hence 5 points and 4
    // chords of 5.5 degrees. The test against 100 keeps huge values away from the conversion to
    // int. At least 2 points keep the divisor below from being 0; at most 37 mean chords of 10
    // degrees for a full circle.
    const int n = std::clamp(turns < 100 ? int(turns) + 1 : 37, 2, 37);
    const double step = sweep / (n - 1);
    for (int k = 0; k < n; ++k) {
        const double a = a0 + k * step;
        points_[2 * k] = Truncated(cx + r * std::cos(a));
        points_[2 * k + 1] = Truncated(cy + r * std::sin(a));
    }
    // Asked only now, because the computed points can leave the range even when centre and radius
    // are within it.
    if (Refused()) return;
    Wire(target, n, 0);
}

void DxfReader::Circle(const Target& target) {
    Start();
    std::int32_t cx = 0, cy = 0, r = 0;
    while (Pair() && code_ != 0) {
        if (code_ == 10) cx = Scaled();
        else if (code_ == 20) cy = Scaled();
        else if (code_ == 40) r = Scaled();
        else if (code_ == 8) LayerName();
    }
    if (eof_ || Refused()) return;
    if (target.top) layout_.AddCircle(cx, cy, r, Layer());
    else layout_.AddCircleItem(target.id, cx, cy, r, Layer(), target.group);
}

void DxfReader::Solid(const Target& target) {
    Start();
    std::int32_t c[8] = {};
    bool fourth = false;
    while (Pair() && code_ != 0) {
        // Codes 10 to 13 are the x values of the four corners and 20 to 23 the y values: 12 goes
        // to `c[4]`, 22 to `c[5]`.
        if (code_ >= 10 && code_ <= 13) c[2 * (code_ - 10)] = Scaled();
        else if (code_ >= 20 && code_ <= 23) c[2 * (code_ - 20) + 1] = Scaled();
        else if (code_ == 8) LayerName();
        if (code_ == 13 || code_ == 23) fourth = true;
    }
    if (eof_ || Refused()) return;
    // DXF gives the corners of a solid in the order 1, 2, 4, 3 around it.
    const int order[4] = {0, 1, 3, 2};
    const int n = fourth ? 4 : 3;
    for (int k = 0; k < n; ++k) {
        // Corners (0, 0), (10, 0), (0, 10), (10, 10) are stored as (0, 0), (10, 0), (10, 10), (0,
        // 10); in file order the outline would cross itself. A triangle needs no exchange.
        const int corner = fourth ? order[k] : k;
        points_[2 * k] = c[2 * corner];
        points_[2 * k + 1] = c[2 * corner + 1];
    }
    Polygon(target, n);
}

void DxfReader::Insert(const Target& target) {
    Start();
    std::string name;
    std::int32_t x = 0, y = 0;
    double xs = 1, ys = 1, rotation = 0;
    while (Pair() && code_ != 0) {
        switch (code_) {
        case 2:
            name = value_;
            extrusion_[0] = extrusion_[1] = extrusion_[2] = 0;
            break;
        case 10: x = Scaled(); break;
        case 20: y = Scaled(); break;
        case 41: xs = Real(); break;
        case 42: ys = Real(); break;
        case 50: rotation = Real(); break;
        case 210: extrusion_[0] = Real(); break;
        case 220: extrusion_[1] = Real(); break;
        case 230: extrusion_[2] = Real(); break;
        default: break;
        }
    }
    if (eof_) return;
    // An extrusion pointing down mirrors the x axis. With x 300, scale 1 and rotation 30 the
    // reference gets x -300, x scale -1 and rotation -30, which equals rotating first and
    // mirroring afterwards.
    if ((extrusion_[0] != 0 || extrusion_[1] != 0 || extrusion_[2] != 0) && extrusion_[2] < 0)
        x = Fit(-double(x)), xs = -xs, rotation = -rotation;   // the lowest x has no mirror image
    // A reference needs a block to name.
    if (name.empty()) return;
    const long long groupId = name.starts_with(kGroupPrefix)
                                  ? ParseLeadingInteger(std::string_view(name).substr(kGroupPrefix.size()))
                                  : 0;
    if (groupId > 0 && groupId <= INT32_MAX) {
        // A group reference carries only the number. Position, scale and rotation are not used, so
        // a value out of range does not refuse it.
        if (target.top) layout_.AddGroupRef(std::int32_t(groupId));
        else layout_.AddGroupRefItem(target.id, std::int32_t(groupId), target.group);
        return;
    }
    if (Refused()) return;
    // Comes after the range test, so a refused reference does not create a symbol.
    const std::int32_t id = SymbolFor(name);
    const double r = rotation * std::numbers::pi / 180;
    // (a, b) is the image of the unit x vector and (c, d) that of the unit y vector. Scales 2 and
    // 1 with a rotation of 90 degrees give (0, 2) and (-1, 0), apart from rounding.
    const double a = xs * std::cos(r), b = xs * std::sin(r), c = -ys * std::sin(r), d = ys * std::cos(r);
    if (target.top) layout_.AddSymbolRef(id, a, b, c, d, x, y);
    else layout_.AddSymbolRefItem(target.id, id, a, b, c, d, x, y, target.group);
}

}  // namespace

int LoadDxfFile(VEXLayout& layout, const std::string& path) {
    const ReaderContext ctx(layout, path);
    TLayers* layers = ctx.Layers();
    if (!layers) {
        ctx.Error("LoadDxfFile: internal error!\nUnable to open the file.");
        return 0;
    }
    DxfUnitChoice choice;
    DxfFileFields fields = DxfFileSetup(choice);
    // Without an answer the load ends before the file is opened, and the layout is unchanged by
    // the reader.
    if (!ctx.AskDxfUnit(fields)) return 0;
    DxfFileOk(fields, choice);
    WaitCursor wait;
    // Binary mode hands over the bytes as they are; `Line` removes the carriage returns itself.
    std::ifstream file(path, std::ios::binary);
    if (!file) return 0;
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    file.close();
    // The reader keeps references to `ctx` and the layers, so both must outlive it.
    DxfReader reader(ctx, *layers, std::move(text), DxfScale(choice));
    const int result = reader.Read();
    // This and the extent follow whatever `Read` returned: a file without ENTITIES may already
    // have left definitions from its BLOCKS section.
    SeparateSharedGroups(layout);
    layout.UpdateExtent();
    return result;
}
