/*
 * Writes a layout as a GDS-II stream: a library head, one structure per symbol and an end record.
 * Structure names are settled for all symbols before the first is written, because a call refers
 * to its symbol by name and that symbol may come later in the file. Writer turns each packed
 * record into boundaries, paths or structure references and does not stop at what the format
 * cannot hold; it notes such cases in its public flags and counters. Save reads them at the end:
 * polygons that could not be cut small enough make it discard the file, while the other cases only
 * lead to a message after the commit.
 */
#include "Savegdsfile.h"

#include "GdsStream.h"
#include "ui/MessageBox.h"
#include "common/NumberText.h"
#include "core/Unitboolean.h"
#include "core/Unitlayout.h"
#include "core/Unitmainform.h"
#include "core/Unitmiscfunctions.h"

#include <cmath>
#include <ctime>
#include <filesystem>
#include <unordered_set>
#include <vector>

namespace {

// Serves two purposes: the longest path written in one piece, and the point count above which a
// polygon sets manyNodes.
constexpr int PathPointLimit = 200;
constexpr double DegreesPerRadian = 57.29577951308232;

constexpr const char* StretchedMessage =
    "The layout contains symbols which are stretched in one\ndirection while the GDS-II file "
    "format only supports\na magnification factor!\nYou need to flatten these symbol instances "
    "before saving\ninto GDS-II format.";
constexpr const char* ManyNodesMessage =
    "The layout contains polygons with more than 200 nodes, which\nare not supported by the "
    "standard GDS-II file format.\nHowever, Vexlay and most other layout software will not "
    "have\na problem with this.";
// The two %d take splitPolygons and splitPieces, in that order.
constexpr const char* SplitPolygonsMessage =
    "The layout contains polygons with more than 8191 nodes, which\ncannot be stored in the "
    "standard GDS-II file format.\nThey have been written as smaller polygons that cover the "
    "same\narea (polygons split: %d, written in their place: %d).";
// A polygon that cannot be cut small enough would be a wrong shape in a file that looks
// complete: nothing is saved.
constexpr const char* TooManyNodesMessage =
    "The layout contains polygons with more than 8191 nodes, which\ncannot be stored in the "
    "standard GDS-II file format.\nThe file has not been saved. You need to split the\n"
    "polygons in smaller ones or save in CIF format.";

// Gives at most 32 characters, with "my cell" becoming "my~cell". Different names can become equal
// here and an empty one stays empty; GdsStructureNames settles both.
std::string BaseStructureName(const std::string& name) {
    std::string s = name;
    ReplaceChar(s, ' ', '~');
    // A zero byte would end the name for every reader.
    ReplaceChar(s, '\0', '_');
    if (s.size() > 32) s.resize(32);
    return s;
}

class Writer {
public:
    // The segment count is read from the settings once, so all round shapes in a file are drawn
    // equally fine.
    Writer(Layout& layout, GdsStreamWriter& out)
        : layout_(layout), out_(out), names_(GdsStructureNames(layout)),
          segments_(ClampedRingNumSegments(VexMainForm().Settings)) {}

    // The stamp must hold 12 words: two times of six words each, year to second.
    void Symbol(const SymbolDescription& s, const std::uint16_t* stamp) {
        out_.Int16s(GDS_BGNSTR, stamp, 12);
        out_.String(GDS_STRNAME, names_[s.Id()]);
        for (RecordIndex r = s.FirstRecord(); r != NoRecord; r = s.NextRecord(r))
            Record(s.RecordWords(r));
        out_.NoData(GDS_ENDSTR);
    }

    // Set while the symbols are written and never reset, so they describe the whole file and are
    // complete only after the last call of Symbol.
    bool stretched = false, manyNodes = false, tooManyNodes = false;
    int splitPolygons = 0, splitPieces = 0;

private:
    void Boundary(int layer, const std::int32_t* points, int n) {
        out_.Boundary(std::uint16_t(layer), points, n);
    }

    // An outline of n points that one XY record cannot hold, written as the pieces the
    // boolean engine cuts it into, each closed.
    void SplitBoundary(int layer, std::vector<std::int32_t> pts, int n) {
        // Cuts off anything beyond the n points, so the engine gets just the open outline.
        pts.resize(std::size_t(2 * n));
        ++splitPolygons;
        SplitOutline(std::move(pts), GdsMaxXYPoints, [&](std::vector<std::int32_t>& piece) {
            const int m = int(piece.size() / 2);
            // Counts the closing point that ClosedBoundary adds, as it takes up room in the record
            // too.
            if (m + 1 > GdsMaxXYPoints) {   // one unit thin: no cut makes it smaller
                tooManyNodes = true;
                // Leaves only the handling of this piece. The file can no longer be kept, which
                // Save finds out from the flag.
                return;
            }
            ClosedBoundary(layer, piece, m);
            ++splitPieces;
        });
    }

    // The outline closed by repeating its first point.
    void ClosedBoundary(int layer, std::vector<std::int32_t>& pts, int n) {
        // Changes the caller's vector. With n = 4 it grows to 10 values, and values 8 and 9 repeat
        // the first point.
        pts.resize(std::size_t(2 * n + 2));
        pts[std::size_t(2 * n)] = pts[0];
        pts[std::size_t(2 * n + 1)] = pts[1];
        Boundary(layer, pts.data(), n + 1);
    }

    void Record(const std::int32_t* w) {
        const int len = HeaderLength(w[0]);
        const int layer = HeaderLayer(w[0]);
        switch (HeaderKind(w[0])) {
        case DPRECT: {
            const std::int32_t p[10] = {w[1], w[2], w[3], w[2], w[3], w[4], w[1], w[4], w[1], w[2]};
            Boundary(layer, p, 5);
            break;
        }
        case DPBOX:
            // Sets the size anew each time, since ClosedBoundary leaves this shared buffer one
            // point longer. Reusing it saves an allocation per shape.
            points_.assign(8, 0);
            BoxCorners(points_.data(), w[1], w[2], w[3], w[4], w[5]);
            ClosedBoundary(layer, points_, 4);
            break;
        case DPPOLY: {
            const int n = (len - 5) / 2;
            if (n < 1) break;
            const std::int32_t* p = w + 5;
            // Stored polygons may or may not repeat their first point at the end. The total is
            // what the file will hold: 200 points that are open count as 201 and set manyNodes,
            // while 200 with the closing point do not.
            const bool open = p[0] != p[2 * n - 2] || p[1] != p[2 * n - 1];
            const int total = n + (open ? 1 : 0);
            if (total > GdsMaxXYPoints) {
                // Hands over the outline without its closing point, since each piece is closed
                // again by itself.
                SplitBoundary(layer, std::vector<std::int32_t>(p, p + 2 * (open ? n : n - 1)), open ? n : n - 1);
                break;
            }
            if (total > PathPointLimit) manyNodes = true;
            out_.Boundary(std::uint16_t(layer), p, n, open);
            break;
        }
        case DPWIRE: Wire(w, len, layer); break;
        case DPCIRCLE:
            points_.assign(std::size_t(2 * segments_), 0);
            CirclePoints(points_.data(), w[1], w[2], w[3], segments_);
            ClosedBoundary(layer, points_, segments_);
            break;
        case DPRING: {
            const int n = 2 * segments_ + 2;
            points_.assign(std::size_t(2 * n), 0);
            RingPoints(points_.data(), w[1], w[2], w[3], w[4], n);
            ClosedBoundary(layer, points_, n);
            break;
        }
        case DPARCWIRE: {
            int count = 0;
            std::vector<std::int32_t> outline = ArcWireToPolygon(count, segments_, w);
            if (count <= 0) break;
            // The outline comes without a closing point, hence the added 1 in the test.
            if (count + 1 > GdsMaxXYPoints) {
                SplitBoundary(layer, std::move(outline), count);
                break;
            }
            ClosedBoundary(layer, outline, count);
            break;
        }
        case DPSYMBOL: Call(w); break;
        default: break;   // texts, measurements and groups: their members are written
        }
    }

    void Wire(const std::int32_t* w, int len, int layer) {
        const int n = (len - 6) / 2;
        if (n < 1) return;
        const int style = WireEndOf(w[5]);
        // Path types of GDS-II: 0 ends flush at the last point, 1 is round and 2 reaches half the
        // width beyond it.
        const std::uint16_t pathType = style == WireEndRound ? 1 : style == WireEndFlat ? 0 : 2;
        const std::int32_t* p = w + 6;
        int first = 0;
        for (;;) {
            // A wire of 450 points gives three paths with the points 0 to 199, 199 to 398 and 398
            // to 449. A further path starts only when points remain beyond the joint, so it has at
            // least two.
            const int count = std::min(PathPointLimit, n - first);
            out_.NoData(GDS_PATH);
            out_.Int16(GDS_LAYER, std::uint16_t(layer));
            out_.Int16(GDS_DATATYPE, 0);
            out_.Int16(GDS_PATHTYPE, pathType);
            out_.Int32(GDS_WIDTH, WidthOf(w[5]));
            out_.XY(p + 2 * first, count);
            out_.NoData(GDS_ENDEL);
            if (first + count >= n) break;
            // Without the step back by one, the segment between two paths would be missing.
            first += count - 1;   // the next path starts at the joint
        }
    }

    void Call(const std::int32_t* w) {
        const std::int32_t id = w[CallIdWord];
        // Tested before the SREF record is begun, so a call of an absent symbol leaves no open
        // element behind.
        if (!layout_.SymbolById(id)) return;
        out_.NoData(GDS_SREF);
        out_.String(GDS_SNAME, names_[id]);
        const TransformMatrix m = ReadMatrix(w + CallMatrixWord);
        double sx, sy, angle, tx, ty;
        DecomposeMatrix(m, sx, sy, angle, tx, ty);
        double mag = std::fabs(sx);
        // GDS-II has one magnification for both directions. Factors 1 and 1.5 are written as their
        // mean 1.25 and noted, and Save then tells the user.
        if (std::fabs(std::fabs(sx) - std::fabs(sy)) > 1e-6) {
            stretched = true;
            mag = (std::fabs(sx) + std::fabs(sy)) / 2;
        }
        // GDS-II can mirror only at the x axis, before rotating. Factors -1 and 1 therefore become
        // a mirroring plus half a turn, and -1 and -1 just half a turn.
        const bool reflect = (sx < 0) != (sy < 0);
        if (sx < 0) angle += 3.14159265358979323846;
        if (reflect || mag != 1 || angle != 0) {
            // STRANS must come before MAG and ANGLE, and all three between SNAME and XY. A plain
            // shifted call needs none of them.
            out_.Bits(GDS_STRANS, reflect ? 0x8000 : 0);
            if (mag != 1) out_.Real(GDS_MAG, mag);
            if (angle != 0) {
                // Brings negative angles and those above a full turn back into range: -90 becomes
                // 270 and 450 becomes 90.
                double deg = angle * DegreesPerRadian;
                while (deg < 0) deg += 360;
                while (deg > 360) deg -= 360;
                out_.Real(GDS_ANGLE, deg);
            }
        }
        // The stream stores whole database units, so the shift is rounded.
        const std::int32_t p[2] = {RoundCoord(tx), RoundCoord(ty)};
        out_.XY(p, 1);
        out_.NoData(GDS_ENDEL);
    }

    Layout& layout_;
    GdsStreamWriter& out_;
    std::unordered_map<std::int32_t, std::string> names_;
    int segments_;
    std::vector<std::int32_t> points_;
};

}  // namespace

// Maps each symbol id to a name that is unique in the file and no longer than 32 characters.
// Symbols are taken in layout order, so the first holder of a name keeps it and later ones get a
// suffix.
std::unordered_map<std::int32_t, std::string> GdsStructureNames(const Layout& layout) {
    std::unordered_map<std::int32_t, std::string> names;
    std::unordered_set<std::string> used;
    // Per name the suffix to try next: those below it are taken already (long names that
    // agree in their first 32 characters would otherwise try every suffix again each time).
    std::unordered_map<std::string, long> nextSuffix;
    // A structure of that name fills the main symbol when the file is read: another symbol
    // of the name would take the main symbol's place.
    const SymbolDescription* main = layout.MainSymbol();
    // When the main symbol bears the name itself, it is not reserved, or the main symbol would be
    // given a suffix.
    if (main && BaseStructureName(main->Name()) != MainSymbolName) used.insert(MainSymbolName);
    for (const auto& s : layout.Symbols()) {
        std::string name = BaseStructureName(s->Name());
        // A made-up name goes through the same test as the others, since a symbol may really be
        // called "Symbol7".
        if (name.empty()) name = CFormat("Symbol%d", s->Id());
        if (!used.insert(name).second) {
            // The entry is keyed by the name before any suffix is added, and next refers into the
            // map, so the value stored below is where the following symbol of that name starts.
            long& next = nextSuffix.try_emplace(name, 1).first->second;
            for (long k = next;; ++k) {
                const std::string suffix = CFormat("_%ld", k);
                // Shortens the name to make room for the suffix: a name of 32 characters keeps 30
                // before "_1" and 29 before "_10".
                std::string candidate = name.substr(0, 32 - suffix.size()) + suffix;
                if (used.insert(candidate).second) {
                    name = candidate;
                    next = k + 1;
                    break;
                }
            }
        }
        names[s->Id()] = name;
    }
    return names;
}

SaveGdsFile::SaveGdsFile(Layout& layout, const std::string& fileName)
    : layout_(layout), fileName_(fileName) {}

int SaveGdsFile::Save() {
    SafeFileWriter file(fileName_);
    if (!file.Open()) {
        ShowMessageBox(CFormat("Cannot create the file %s.", fileName_), "Error", MsgButtons::Ok,
                       MsgIcon::Error);
        return 0;
    }
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    const std::uint16_t one[6] = {std::uint16_t(t.tm_year + 1900), std::uint16_t(t.tm_mon + 1),
                                  std::uint16_t(t.tm_mday),        std::uint16_t(t.tm_hour),
                                  std::uint16_t(t.tm_min),         std::uint16_t(t.tm_sec)};
    std::uint16_t stamp[12];
    // Repeats the six words, so both times of the stamp are the moment of saving.
    for (int i = 0; i < 12; ++i) stamp[i] = one[i % 6];

    GdsStreamWriter out(file);
    out.Int16(GDS_HEADER, 600);
    out.Int16s(GDS_BGNLIB, stamp, 12);
    std::string libName = std::filesystem::path(fileName_).filename().string();
    // The name includes the extension while there is room: "processor_top_v2.gds" is cut to
    // "processor_top_v2".
    if (libName.size() > 16) libName.resize(16);
    out.String(GDS_LIBNAME, libName);
    // The size of a database unit, first in user units and then in metres. A coordinate of 2500 is
    // thus 2.5 user units, or 2.5 micrometres.
    const double units[2] = {0.001, 1e-9};
    out.Reals(GDS_UNITS, units, 2);

    Writer writer(layout_, out);
    for (const auto& s : layout_.Symbols()) writer.Symbol(*s, stamp);
    out.NoData(GDS_ENDLIB);
    out.PadTo2048();

    // Must come before Commit, so that an incomplete drawing does not replace the old file.
    if (writer.tooManyNodes) {
        file.Discard();
        ShowMessageBox(TooManyNodesMessage, "Error", MsgButtons::Ok, MsgIcon::Error);
        return 0;
    }
    // Flush has to come first, as data still held by the stream writer would otherwise be missing
    // from the committed file.
    if (!out.Flush() || !file.Commit()) {
        file.Discard();
        ShowMessageBox(CFormat("Error while writing the file %s.", fileName_), "Error",
                       MsgButtons::Ok, MsgIcon::Error);
        return 0;
    }
    // From here on the file is in place and the result is 1. Of the two polygon messages only the
    // one about splitting is shown when both apply.
    if (writer.stretched)
        ShowMessageBox(StretchedMessage, "Error", MsgButtons::Ok, MsgIcon::Error);
    if (writer.splitPolygons > 0)
        ShowMessageBox(CFormat(SplitPolygonsMessage, writer.splitPolygons, writer.splitPieces), "Warning",
                       MsgButtons::Ok, MsgIcon::Warning);
    else if (writer.manyNodes)
        ShowMessageBox(ManyNodesMessage, "Warning", MsgButtons::Ok, MsgIcon::Warning);
    return 1;
}
