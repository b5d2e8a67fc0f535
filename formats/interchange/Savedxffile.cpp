/*
 * Turns a layout into DXF text, which is a sequence of pairs of a group code line and a value
 * line. Save asks for the unit, opens the file and hands it to a Writer, whose constructor fixes
 * the layer and block names before any text is made, because records and INSERT entities refer to
 * them by name. Write then emits the sections in order, and Records and Record translate the
 * packed words of each symbol into entities. Text gathers in one buffer that is passed to the file
 * in large pieces. The file is committed only after Write has succeeded, and shapes left out for
 * having no area are counted for a closing message.
 */
#include "Savedxffile.h"

#include "common/BinaryFile.h"
#include "Importdxfdlg.h"
#include "ui/MessageBox.h"
#include "common/NumberText.h"
#include "core/Unitlayout.h"
#include "core/Unitmiscfunctions.h"

#include <cmath>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

constexpr double Pi = 3.14159265358979323846;
// Points per full circle of rings and arc-wire outlines, whatever the editor's setting.
constexpr int Segments = 72;

// The value is kept as text, so it reaches the file digit for digit and no number formatting can
// change it.
struct HeaderGroup {
    int code;
    const char* value;
};
struct HeaderVariable {
    const char* name;
    // Groups not given in the table are zero-initialised, and that code 0 ends the list. $VIEWDIR
    // fills all three places and has no end mark, so a reader must also stop at the array size.
    HeaderGroup groups[3];   // up to the first with code 0
};

// The fixed HEADER section: each variable with its groups, as the drawing version expects.
const HeaderVariable HeaderVariables[] = {
    {"$ACADVER", {{1, "AC1006"}}},
    {"$INSBASE", {{10, "0.0"}, {20, "0.0"}}},
    {"$EXTMIN", {{10, "-150"}, {20, "-150"}}},
    {"$EXTMAX", {{10, "150"}, {20, "150"}}},
    {"$LIMMIN", {{10, "0.0"}, {20, "0.0"}}},
    {"$LIMMAX", {{10, "300.0"}, {20, "225.0"}}},
    {"$VIEWCTR", {{10, "7.378144"}, {20, "4.5"}}},
    {"$VIEWSIZE", {{40, "9.0"}}},
    {"$SNAPMODE", {{70, "0"}}},
    {"$SNAPUNIT", {{10, "1.0"}, {20, "1.0"}}},
    {"$SNAPBASE", {{10, "0.0"}, {20, "0.0"}}},
    {"$SNAPANG", {{50, "0.0"}}},
    {"$SNAPSTYLE", {{70, "0"}}},
    {"$SNAPISOPAIR", {{70, "0"}}},
    {"$GRIDMODE", {{70, "0"}}},
    {"$GRIDUNIT", {{10, "0.0"}, {20, "0.0"}}},
    {"$ORTHOMODE", {{70, "0"}}},
    {"$REGENMODE", {{70, "1"}}},
    {"$FILLMODE", {{70, "1"}}},
    {"$QTEXTMODE", {{70, "0"}}},
    {"$DRAGMODE", {{70, "2"}}},
    {"$LTSCALE", {{40, "1.0"}}},
    {"$OSMODE", {{70, "0"}}},
    {"$ATTMODE", {{70, "1"}}},
    {"$TEXTSIZE", {{40, "0.2"}}},
    {"$TRACEWID", {{40, "0.05"}}},
    {"$TEXTSTYLE", {{7, "STANDARD"}}},
    {"$CLAYER", {{8, "0"}}},
    {"$CELTYPE", {{6, "BYLAYER"}}},
    {"$CECOLOR", {{62, "256"}}},
    {"$DIMSCALE", {{40, "1.0"}}},
    {"$DIMASZ", {{40, "0.18"}}},
    {"$DIMEXO", {{40, "0.0625"}}},
    {"$DIMDLI", {{40, "0.38"}}},
    {"$DIMRND", {{40, "0.0"}}},
    {"$DIMDLE", {{40, "0.0"}}},
    {"$DIMEXE", {{40, "0.18"}}},
    {"$DIMTP", {{40, "0.0"}}},
    {"$DIMTM", {{40, "0.0"}}},
    {"$DIMTXT", {{40, "0.18"}}},
    {"$DIMCEN", {{40, "0.09"}}},
    {"$DIMTSZ", {{40, "0.0"}}},
    {"$DIMTOL", {{70, "0"}}},
    {"$DIMLIM", {{70, "0"}}},
    {"$DIMTIH", {{70, "1"}}},
    {"$DIMTOH", {{70, "1"}}},
    {"$DIMSE1", {{70, "0"}}},
    {"$DIMSE2", {{70, "0"}}},
    {"$DIMTAD", {{70, "0"}}},
    {"$DIMZIN", {{70, "0"}}},
    {"$DIMBLK", {{1, ""}}},
    {"$DIMASO", {{70, "1"}}},
    {"$DIMSHO", {{70, "0"}}},
    {"$DIMPOST", {{1, ""}}},
    {"$DIMAPOST", {{1, ""}}},
    {"$DIMALT", {{70, "0"}}},
    {"$DIMALTD", {{70, "2"}}},
    {"$DIMALTF", {{40, "25.4"}}},
    {"$DIMLFAC", {{40, "1.0"}}},
    {"$LUNITS", {{70, "2"}}},
    {"$LUPREC", {{70, "4"}}},
    {"$AXISMODE", {{70, "0"}}},
    {"$AXISUNIT", {{10, "0.0"}, {20, "0.0"}}},
    {"$SKETCHINC", {{40, "0.1"}}},
    {"$FILLETRAD", {{40, "0.0"}}},
    {"$AUNITS", {{70, "0"}}},
    {"$AUPREC", {{70, "0"}}},
    {"$MENU", {{1, "ACAD"}}},
    {"$ELEVATION", {{40, "0.0"}}},
    {"$THICKNESS", {{40, "0.0"}}},
    {"$VIEWDIR", {{10, "0.0"}, {20, "0.0"}, {30, "0.0"}}},
    {"$LIMCHECK", {{70, "0"}}},
    {"$BLIPMODE", {{70, "1"}}},
    {"$CHAMFERA", {{40, "0.0"}}},
    {"$CHAMFERB", {{40, "0.0"}}},
    {"$FASTZOOM", {{70, "1"}}},
    {"$SKPOLY", {{70, "0"}}},
    {"$TDCREATE", {{40, "2447732.6512363921"}}},
    {"$TDUPDATE", {{40, "2447732.6512363921"}}},
    {"$TDINDWG", {{40, "0.0000000000"}}},
    {"$TDUSRTIMER", {{40, "0.0000000000"}}},
    {"$USRTIMER", {{70, "1"}}},
    {"$ANGBASE", {{50, "0.0"}}},
    {"$ANGDIR", {{70, "0"}}},
    {"$PDMODE", {{70, "0"}}},
    {"$PDSIZE", {{40, "0.0"}}},
    {"$PLINEWID", {{40, "0.0"}}},
    {"$COORDS", {{70, "0"}}},
    {"$USERI1", {{70, "0"}}},
    {"$USERI2", {{70, "0"}}},
    {"$USERI3", {{70, "0"}}},
    {"$USERI4", {{70, "0"}}},
    {"$USERI5", {{70, "0"}}},
    {"$USERR1", {{40, "0.0"}}},
    {"$USERR2", {{40, "0.0"}}},
    {"$USERR3", {{40, "0.0"}}},
    {"$USERR4", {{40, "0.0"}}},
    {"$USERR5", {{40, "0.0"}}},
};

// Blanks become "_"; a line break would end the value early.
std::string BaseName(const std::string& name) {
    std::string s = name;
    ReplaceChar(s, ' ', '_');
    ReplaceChar(s, '\r', '_');
    ReplaceChar(s, '\n', '_');
    return s;
}

// A name not yet taken: the name itself, else with "_1", "_2", ... appended.
std::string UniqueName(const std::string& base, std::unordered_set<std::string>& used) {
    // The set holds every name given out, suffixed ones included. Three symbols called "via"
    // become "via", "via_1" and "via_2", and a later one really called "via_1" finds it taken and
    // becomes "via_1_1".
    if (used.insert(base).second) return base;
    for (long k = 1;; ++k) {
        std::string candidate = base + CFormat("_%ld", k);
        if (used.insert(candidate).second) return candidate;
    }
}

// Lives for one file. The layout and the file are held by reference and must outlive it.
class Writer {
public:
    // Divisor scale is the number of nm in one DXF unit, so it must not be zero.
    Writer(Layout& layout, SafeFileWriter& file, double scale)
        : layout_(layout), file_(file), scale_(scale) {
        std::unordered_set<std::string> used;
        // Empty slots get no name, and so no LAYER entry.
        for (int slot = 0; slot < LayerCount; ++slot)
            if (const LayerDescription* l = layout_.Layer(slot)) layerNames_[slot] = UniqueName(BaseName(l->name), used);
        // Blocks start with a fresh set, because a block may share its name with a layer. The two
        // names that Write gives its own blocks are taken in advance: a symbol called
        // "*PAPER_SPACE" becomes "*PAPER_SPACE_1".
        used = {"*MODEL_SPACE", "*PAPER_SPACE"};
        const auto& symbols = layout_.Symbols();
        // Starts at 1 because the first symbol is written as ENTITIES and has no block. Insert
        // relies on its absence from blockNames_.
        for (std::size_t i = 1; i < symbols.size(); ++i)
            blockNames_[symbols[i]->Id()] = UniqueName(BaseName(symbols[i]->Name()), used);
    }

    long flatShapes = 0;   // rectangles and boxes of zero width or height, not written

    // False when a write failed.
    bool Write() {
        Header();
        Layers();
        const auto& symbols = layout_.Symbols();
        // With a single symbol there is nothing to insert, and the BLOCKS section is left out.
        if (symbols.size() > 1) {
            Text("  0\nSECTION\n  2\nBLOCKS\n");
            // The empty line after group 1 is that group's empty value. Dropping it would shift
            // each later code and value by one line.
            Text("  0\nBLOCK\n  8\n0\n  2\n*MODEL_SPACE\n 70\n0\n 10\n0.0\n 20\n0.0\n 30\n0.0\n"
                 "  3\n*MODEL_SPACE\n  1\n\n  0\nENDBLK\n  8\n0\n");
            // Group 67 with value 1 marks the block as belonging to paper space.
            Text("  0\nBLOCK\n 67\n1\n  8\n0\n  2\n*PAPER_SPACE\n 70\n0\n 10\n0.0\n 20\n0.0\n 30\n0.0\n"
                 "  3\n*PAPER_SPACE\n  1\n\n  0\nENDBLK\n  8\n0\n");
            for (std::size_t i = 1; i < symbols.size(); ++i) {
                const std::string& name = blockNames_[symbols[i]->Id()];
                Text("  0\nBLOCK\n  8\n0\n");
                Group(2, name);
                Text(" 70\n0\n 10\n0.0\n 20\n0.0\n 30\n0.0\n");
                Group(3, name);
                Text("  1\n\n");
                // Calls inside the symbol become INSERT entities within the block, so the
                // hierarchy of the layout is kept and not flattened.
                Records(*symbols[i]);
                Text("  0\nENDBLK\n");
            }
            Text("  0\nENDSEC\n");
        }
        Text("  0\nSECTION\n  2\nENTITIES\n");
        // A layout without symbols still gets an empty ENTITIES section, which keeps the file
        // complete.
        if (!symbols.empty()) Records(*symbols.front());
        Text("  0\nENDSEC\n  0\nEOF\n");
        // Whatever is still below the flush limit of Text reaches the file only here.
        return Flush();
    }

private:
    // ---- text ----
    void Text(std::string_view s) {
        // The buffer is handed over at 1048576 characters, so a large layout is never held in
        // memory as a whole.
        out_ += s;
        if (out_.size() >= (1u << 20)) Flush();
    }
    // The buffer is emptied whether or not the write succeeded, so it cannot grow without bound
    // after a failure.
    bool Flush() {
        const bool ok = file_.Write(out_);
        out_.clear();
        return ok;
    }
    // Right-aligns the code in three places, as the literal texts do: 8 gives "  8" and 62 gives "
    // 62". The value must be free of line breaks, or the pairs after it fall out of step. The last
    // line break goes through Text so that the buffer limit is checked here too.
    void Group(int code, std::string_view value) {
        const FormatArg args[] = {FormatArg(code)};
        FormatAppend(out_, "%3d\n", args);
        out_ += value;
        Text("\n");
    }
    // A coordinate or length in nm, in DXF units.
    void Real(int code, double nm) { Number(code, nm / scale_); }
    // For values without a unit, such as scale factors and angles; lengths go through Real. With
    // 1000 nm to the unit, Real turns 2500 nm into 2.5, which is written as 2.500000.
    void Number(int code, double value) {
        // Adding 0 turns a negative zero into 0.000000.
        const double v = value + 0.0;
        const FormatArg args[] = {FormatArg(code), FormatArg(v)};
        FormatAppend(out_, "%3d\n%lf\n", args);
        if (out_.size() >= (1u << 20)) Flush();
    }

    void Header() {
        Text("  0\nSECTION\n  2\nHEADER\n");
        for (const HeaderVariable& v : HeaderVariables) {
            Group(9, v.name);
            for (const HeaderGroup& g : v.groups) {
                if (g.code == 0) break;
                // Integer values are right-aligned in six places, so "256" becomes "   256".
                // $SNAPMODE is the one group 70 variable written without this padding.
                const bool integer = (g.code == 70 || g.code == 62) && std::string_view(v.name) != "$SNAPMODE";
                if (integer) Group(g.code, CFormat("%6s", g.value));
                else Group(g.code, g.value);
            }
        }
        Text("  0\nENDSEC\n");
    }

    void Layers() {
        Text("  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n");
        Group(70, CFormat("%d", layout_.CountLayers()));
        for (const auto& [slot, name] : layerNames_) {
            Text("  0\nLAYER\n");
            Group(2, name);
            Text(" 70\n0\n");
            // Colours run through 1 to 7 by slot: slot 0 gets 1, slot 6 gets 7 and slot 7 gets 1
            // again. The added 1 keeps 0 out, which in DXF is no colour of its own but means "by
            // block".
            Group(62, CFormat("%d", slot % 7 + 1));
            Text("  6\nCONTINUOUS\n");
        }
        Text("  0\nENDTAB\n  0\nENDSEC\n");
    }

    // ---- records ----
    void Records(const SymbolDescription& s) {
        for (RecordIndex r = s.FirstRecord(); r != NoRecord; r = s.NextRecord(r)) Record(s.RecordWords(r));
    }

    // Looks up with find, since operator[] would add an empty entry for an unknown slot. The
    // fallback is static because a reference to it is returned.
    const std::string& LayerName(int layer) const {
        static const std::string invalid = "Invalid_layer";
        const auto it = layerNames_.find(layer);
        return it == layerNames_.end() ? invalid : it->second;
    }

    // Word 0 packs the length, layer and kind of the record; the meaning of the words after it
    // depends on the kind. Point counts are not stored but follow from the length.
    void Record(const std::int32_t* w) {
        const int len = HeaderLength(w[0]);
        const std::string& layer = LayerName(HeaderLayer(w[0]));
        switch (HeaderKind(w[0])) {
        case DPRECT: {
            // An outline without area folds back on itself, which other programs take for a
            // broken polygon; it covers nothing of the mask, so it is left out and counted.
            if (w[1] == w[3] || w[2] == w[4]) {
                ++flatShapes;
                break;
            }
            // The corners run around the rectangle from (w[1], w[2]). They are widened to double
            // only to fit the pointer type of ClosedPolyline.
            const double p[8] = {double(w[1]), double(w[2]), double(w[3]), double(w[2]),
                                 double(w[3]), double(w[4]), double(w[1]), double(w[4])};
            ClosedPolyline(layer, p, 4);
            break;
        }
        case DPBOX: {
            if (w[3] == 0 || w[4] == 0) {
                ++flatShapes;
                break;
            }
            std::int32_t c[8];
            BoxCorners(c, w[1], w[2], w[3], w[4], w[5]);
            ClosedPolyline(layer, c, 4);
            break;
        }
        case DPPOLY:
            // The points start at word 5 and take two words each, so a length of 13 means (13 - 5)
            // / 2 = 4 points. A record without a point is skipped, as closing it would read a
            // first point that is not there.
            if ((len - 5) / 2 >= 1) ClosedPolyline(layer, w + 5, (len - 5) / 2);
            break;
        case DPWIRE: Wire(w, len, layer); break;
        case DPCIRCLE: Circle(layer, w[1], w[2], w[3]); break;
        case DPRING: {
            // Room for 2 * 72 = 144 points of two coordinates, 288 values. Both circles of the
            // ring go into this one outline.
            std::vector<std::int32_t> p(4 * Segments);
            RingPoints(p.data(), w[1], w[2], w[3], w[4], 2 * Segments);
            ClosedPolyline(layer, p.data(), 2 * Segments);
            break;
        }
        case DPARCWIRE: {
            int count = 0;
            const std::vector<std::int32_t> outline = ArcWireToPolygon(count, Segments, w);
            if (count > 0) ClosedPolyline(layer, outline.data(), count);
            break;
        }
        case DPSYMBOL: Insert(w); break;
        default: break;   // texts, measurements and groups: their members are records of their own
        }
    }

    // The n points and the first again.
    template <class T>
    void ClosedPolyline(const std::string& layer, const T* p, int n) {
        Text("  0\nPOLYLINE\n");
        Group(8, layer);
        // Group 66 announces that VERTEX entities follow, up to SEQEND, and group 70 with value 1
        // marks the polyline as closed.
        Text("  6\nCONTINUOUS\n 66\n1\n 10\n0.0\n 20\n0.0\n 70\n1\n");
        for (int i = 0; i <= n; ++i) {
            // The last pass, i equal to n, goes back to point 0, so a rectangle of 4 points is
            // written with 5 vertices.
            const int k = i < n ? i : 0;
            Text("  0\nVERTEX\n");
            Group(8, layer);
            Real(10, double(p[2 * k]));
            Real(20, double(p[2 * k + 1]));
        }
        Text("  0\nSEQEND\n");
    }

    void Circle(const std::string& layer, double cx, double cy, double r) {
        Text("  0\nCIRCLE\n");
        Group(8, layer);
        Text("  6\nCONTINUOUS\n");
        Real(10, cx);
        Real(20, cy);
        Real(40, r);
    }

    // A polyline per segment, a circle at every joint and, for round ends, at both ends;
    // extended ends reach half the width beyond the end points.
    void Wire(const std::int32_t* w, int len, const std::string& layer) {
        // Word 5 packs the width and the end style, and the points start at word 6. A single point
        // has no segment, so only round ends write anything for it: one circle.
        const int n = (len - 6) / 2;
        if (n < 1) return;
        const double h = WidthOf(w[5]) / 2.0;
        const int style = WireEndOf(w[5]);
        const std::int32_t* p = w + 6;
        // The first and last segments that have a length. With the points A, A, B both are segment
        // 1, so the end treatment falls on a segment that has a direction. They stay -1 when all
        // points coincide, and the loop below then does not run.
        int first = -1, last = -1;
        for (int i = 0; i + 1 < n; ++i) {
            if (p[2 * i] == p[2 * i + 2] && p[2 * i + 1] == p[2 * i + 3]) continue;   // writes nothing
            if (first < 0) first = i;
            last = i;
        }
        for (int i = first; i >= 0 && i <= last; ++i) {
            double x0 = p[2 * i], y0 = p[2 * i + 1], x1 = p[2 * i + 2], y1 = p[2 * i + 3];
            const double dx = x1 - x0, dy = y1 - y0, l = std::hypot(dx, dy);
            // A repeated point in the middle gives no direction and would divide by zero below.
            // Skipping it also avoids a second circle at the same joint.
            if (l == 0) continue;
            // Each segment draws the circle at its start point, so each joint gets just one. The
            // start of the first segment is an end of the wire and gets a circle only for round
            // ends.
            if (style == WireEndRound || i != first) Circle(layer, x0, y0, h);
            // Only the outer ends are moved; at the joints the circles fill the corner.
            if (style == WireEndExtended) {
                if (i == first) x0 -= dx * h / l, y0 -= dy * h / l;
                if (i == last) x1 += dx * h / l, y1 += dy * h / l;
            }
            // The half width h turned at right angles to the segment. From (0, 0) to (1000, 0)
            // with width 200, h is 100, ox is 0 and oy is 100, giving the corners (0, 100), (0,
            // -100), (1000, -100) and (1000, 100). With extended ends x runs from -100 to 1100
            // instead.
            const double ox = dy * h / l, oy = dx * h / l;
            const double c[8] = {x0 - ox, y0 + oy, x0 + ox, y0 - oy, x1 + ox, y1 - oy, x1 - ox, y1 + oy};
            ClosedPolyline(layer, c, 4);
        }
        if (style == WireEndRound) Circle(layer, p[2 * n - 2], p[2 * n - 1], h);
    }

    // A call of a symbol the layout does not hold, or of the first symbol, which has no block,
    // writes nothing. The test comes before any output so that no half entity is left behind.
    void Insert(const std::int32_t* w) {
        const std::int32_t id = w[CallIdWord];
        const auto name = blockNames_.find(id);
        if (!layout_.SymbolById(id) || name == blockNames_.end()) return;
        Text("  0\nINSERT\n  8\n0\n");
        Group(2, name->second);
        double sx, sy, angle, tx, ty;
        DecomposeMatrix(ReadMatrix(w + CallMatrixWord), sx, sy, angle, tx, ty);
        Real(10, tx);
        Real(20, ty);
        Text(" 30\n0.0\n");
        // Factors within 0.00001 of 1 count as rounding noise of the matrix and are written as
        // exactly 1.0 or -1.0: 1.000004 becomes 1.0. The sign is kept because it carries the
        // mirroring.
        if (std::fabs(std::fabs(sx) - 1) > 0.00001 || std::fabs(std::fabs(sy) - 1) > 0.00001) {
            Number(41, sx);
            Number(42, sy);
        } else {
            Text(sx < 0 ? " 41\n-1.0\n" : " 41\n1.0\n");
            Text(sy < 0 ? " 42\n-1.0\n" : " 42\n1.0\n");
        }
        // The angle is in radians and DXF wants degrees: Pi / 2 is written as 90.000000. Without
        // group 50 the rotation is 0.
        if (angle != 0) Number(50, angle * 180 / Pi);
    }

    Layout& layout_;
    SafeFileWriter& file_;
    double scale_;
    std::string out_;
    std::map<int, std::string> layerNames_;   // by slot, in slot order
    std::unordered_map<std::int32_t, std::string> blockNames_;
};

}  // namespace

SaveDxfFile::SaveDxfFile(Layout& layout, const std::string& fileName)
    : layout_(layout), fileName_(fileName) {}

bool SaveDxfFile::Save() {
    TImportDxfDlg& dialog = ImportDxfDlg();
    // Asked before the file is opened, so cancelling leaves the disk untouched.
    if (!dialog.Execute(DxfDialogUse::Output)) return false;
    double scale = 1000;
    if (!DxfUnitScale(dialog.options, scale)) return false;
    SafeFileWriter file(fileName_, true);
    if (!file.Open()) {
        ShowMessageBox(CFormat("Cannot create the file %s.", fileName_), "Error", MsgButtons::Ok,
                       MsgIcon::Error);
        return false;
    }
    Writer writer(layout_, file, scale);
    // Commit is not reached when Write fails, and Discard then drops the new data.
    if (!writer.Write() || !file.Commit()) {
        file.Discard();
        ShowMessageBox(CFormat("Error while writing the file %s.", fileName_), "Error",
                       MsgButtons::Ok, MsgIcon::Error);
        return false;
    }
    // Only a notice: the file is already in place, and Save still returns true.
    if (writer.flatShapes > 0)
        ShowMessageBox(CFormat("%ld rectangles or boxes of zero width or height cover no area and were not "
                               "written to the file %s.",
                               writer.flatShapes, fileName_),
                       "Warning", MsgButtons::Ok, MsgIcon::Warning);
    return true;
}
