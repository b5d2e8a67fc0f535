/*
 * Reads a GDSII stream file into a Layout, making structures into symbols and their boundaries,
 * paths, boxes, texts and references into elements. Load first checks the library header and takes
 * the scale from it, then passes one record at a time to Dispatch until ENDLIB, an error or the
 * end of the data. Records such as LAYER, WIDTH or STRANS only set fields. The element itself is
 * made when its XY record arrives, or for a text its STRING record, from whatever those fields
 * hold by then. Errors stop the loop but keep what was already added, while lesser findings are
 * collected in flags and reported once at the end.
 */
#include "Loadgdsfile.h"

#include "Angles.h"
#include "ArrayCallCap.h"
#include "common/GdsNumbers.h"
#include "common/GdsRecordReader.h"
#include "ui/MessageBox.h"
#include "common/NumberText.h"
#include "common/Rounding.h"
#include "Textinsertion.h"
#include "core/Unitlayout.h"
#include "core/Unitmainform.h"

#include <cmath>
#include <cstdlib>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

constexpr double DegreesPerRadian = 57.29577951308232;

constexpr const char* HighLayerWarning =
    "File contains layers with index higher than 255. Objects in these layers have been added "
    "to layer 255.";
constexpr const char* UnrecognizedWarning = "Some unrecognized records have been ignored.";
constexpr const char* AbsoluteWarning =
    "The file contains absolute angles and magnifications which are not implemented in "
    "Vexlay!\nSome symbols will probably appear in the wrong position or with the wrong size.";

// "unknown" for a type that the format does not have.
std::string_view RecordName(unsigned type) {
    const std::string_view name = GdsRecordName(type);
    return name.empty() ? "unknown" : name;
}

class Reader {
public:
    Reader(Layout& layout, const std::string& fileName) : layout_(layout), fileName_(fileName) {}

    // Gives false only when the file cannot be opened or OpenLibrary refuses it. After that the
    // result is true even if an error stopped the reading, because the layout may already hold
    // part of the file.
    bool Load() {
        BinaryInputFile file;
        if (!file.Open(fileName_)) return false;
        fileSize_ = file.Size();
        if (fileSize_ == 0) fileSize_ = 100;
        GdsRecordReader in(file);
        if (!OpenLibrary(in)) return false;

        // Symbols already in the layout are entered first, so a structure or reference of the same
        // name uses the existing symbol instead of making a second one.
        for (const auto& s : layout_.Symbols()) byName_[s->Name()] = s.get();
        int lastPercent = -1;
        std::uint64_t progressCheck = 0;
        // OpenLibrary leaves its last record in rec_, so a file that ends right here is reported
        // as ending after UNITS.
        unsigned lastType = rec_.type;   // UNITS
        while (!stop_) {
            const GdsRecordReader::Result r = Next(in);
            if (r == GdsRecordReader::Result::End || r == GdsRecordReader::Result::Truncated) {
                // A cut file must not pass for a complete one: what was read stays.
                RecordError(CFormat("Unexpected end of file after %s record.", RecordName(lastType)));
                break;
            }
            if (r == GdsRecordReader::Result::BadLength) {
                RecordError(CFormat("Illegal length %u of %s record.", rec_.length, RecordName(rec_.type)));
                break;
            }
            lastType = rec_.type;
            Dispatch();
            // The percentage is formed again only near the point where it can change.
            const std::uint64_t read = in.Offset();
            if (read < progressCheck) continue;
            const int percent = int(RoundHalfAway(100.0 * double(read) / double(fileSize_)));
            if (percent != lastPercent) {
                VexMainForm().SetProgressBar(percent);
                lastPercent = percent;
            }
            // This is the offset where the rounded percentage next changes, less 64 bytes. With
            // 1,000,000 bytes at 0 percent the change comes at 5,000, so nothing is calculated
            // again before offset 4,936. The maximum with read + 1 keeps the check moving forward
            // inside those last 64 bytes.
            const double next = (double(percent) + 0.5) * double(fileSize_) / 100.0;
            progressCheck = std::max(read + 1, next > 64 ? std::uint64_t(next) - 64 : 0);
        }
        for (SymbolDescription* s : withTexts_) s->DeselectAll();
        // After an error the collected warnings are left out, since the user has already been told
        // that the reading broke off.
        if (errorShown_) return true;
        if (highLayer_) Warning(HighLayerWarning);
        if (unrecognized_) Warning(UnrecognizedWarning);
        if (absoluteTransform_) Warning(AbsoluteWarning);
        return true;
    }

private:
    // ---- messages ----
    void Show(const std::string& text, const char* caption, MsgIcon icon) {
        // At most nine boxes are shown per load, so a file with a problem in many records does not
        // bury the user in messages. Error sets its flags whether or not its box appears.
        if (++errorCount_ <= 9) ShowMessageBox(text, caption, MsgButtons::Ok, icon);
    }
    // Setting stop_ ends the loop only after Dispatch returns, so a handler must itself break or
    // return after calling this.
    void Error(const std::string& text) {
        Show(text, "Error", MsgIcon::Error);
        errorShown_ = true;
        stop_ = true;
    }
    // The reader's own messages (beyond the format's fixed error texts) say where: the number
    // of the record in the file, from 1 for HEADER, and the structure it belongs to.
    std::string Where() const {
        std::string where = CFormat("\nRecord: %ld", long(recordNumber_));
        if (structure_) where += CFormat("\nStructure: %.200s", structure_->Name());
        return where;
    }
    void RecordError(const std::string& text) { Error(text + Where()); }
    // Something of the file was left out; reading goes on.
    void Notice(const std::string& text) { Show(text + Where(), "Warning", MsgIcon::Warning); }
    static void Warning(const char* text) {
        ShowMessageBox(text, "Warning", MsgButtons::Ok, MsgIcon::Warning);
    }
    // Every field read from a record goes through this check first.
    bool Need(std::size_t bytes) {
        // The number decoders are handed a bare pointer without a size, so this check is what
        // keeps them inside the record. On false the error is already reported and the caller only
        // has to leave.
        if (rec_.data.size() >= bytes) return true;
        RecordError(CFormat("%s record too short.", RecordName(rec_.type)));
        return false;
    }

    // ---- start of the library ----
    // Whole records and those of a bad length are counted; the end of the file is none.
    GdsRecordReader::Result Next(GdsRecordReader& in) {
        const GdsRecordReader::Result r = in.Next(rec_);
        if (r == GdsRecordReader::Result::Ok || r == GdsRecordReader::Result::BadLength) ++recordNumber_;
        return r;
    }

    // Accepts HEADER, BGNLIB and LIBNAME in exactly this order, then skips whatever precedes
    // UNITS. Its failures return before the layout is touched, and they show their box directly,
    // outside the count that Show keeps.
    bool OpenLibrary(GdsRecordReader& in) {
        using R = GdsRecordReader::Result;
        const auto fail = [](const std::string& text) {
            ShowMessageBox(text, "Error", MsgButtons::Ok, MsgIcon::Error);
            return false;
        };
        // The length includes the 4 header bytes, so 6 means a single two-byte version number.
        // This serves as the test for whether the file is GDSII at all.
        if (Next(in) != R::Ok || rec_.length != 6 || rec_.Id() != GdsRecordId::Header)
            return fail(CFormat("The file %s is not a valid GDS-II file.", fileName_));
        const R r = Next(in);
        // The length is known also when it is below the 4 header bytes.
        if ((r == R::Ok || r == R::BadLength) && rec_.length != 28)
            return fail(CFormat("Illegal size of BGNLIB record: %d", int(rec_.length)));
        if (r != R::Ok || rec_.Id() != GdsRecordId::BgnLib) return fail("Missing BGNLIB record.");
        if (Next(in) != R::Ok || rec_.Id() != GdsRecordId::LibName) return fail("Missing LIBNAME record.");
        // Optional library records may stand between LIBNAME and UNITS. Running out of records
        // ends the search as a missing UNITS.
        for (;;) {
            if (Next(in) != R::Ok) return fail("Missing UNITS record.");
            if (rec_.Id() == GdsRecordId::Units) break;
        }
        if (rec_.data.size() < 16) return fail("Missing UNITS record.");
        // The second real of UNITS is the size of a database unit in metres, so scale_ becomes
        // nanometres per unit: 1e-9 gives 1 and 1e-10 gives 0.1.
        scale_ = DecodeGdsReal(rec_.data.data() + 8) * 1e9;
        // A scale that is zero, negative or not finite would put every point at one place.
        if (!(scale_ > 0) || !std::isfinite(scale_)) return fail("Invalid UNITS record.");
        // Close enough to a whole number that no 32-bit coordinate rounds otherwise.
        const double whole = std::round(scale_);
        // A coordinate is at most 2^31 in size, so a deviation that passes this test shifts a
        // product by less than 0.125 and cannot change its rounding. The limit of 65536 keeps the
        // products near 2^47, far inside 64 bits. Any other scale leaves integerScale_ at 0, which
        // selects the floating-point path in ScalePoints.
        if (whole >= 1 && whole <= 65536 && std::fabs(scale_ - whole) * 4294967296.0 < 0.25)
            integerScale_ = std::int64_t(whole);
        return true;
    }

    // ---- record loop ----
    std::string NameOf() const {
        std::string s(rec_.data.begin(), rec_.data.end());
        s.resize(std::min(s.size(), s.find('\0')));
        for (char& c : s)
            if (c == '~') c = ' ';
        return s;
    }

    // Serves both STRNAME and SNAME, so a reference may come before the structure it calls: the
    // reference makes an empty symbol, and the later STRNAME finds and fills it. Ids are taken
    // upwards from nextId_, skipping those the layout already uses. Null means that the layout
    // made no symbol.
    SymbolDescription* FindOrMake(const std::string& name) {
        if (const auto it = byName_.find(name); it != byName_.end()) return it->second;
        while (layout_.SymbolById(nextId_)) ++nextId_;
        SymbolDescription* s = layout_.NewSymbol(nextId_, name);
        if (!s) return nullptr;
        ++nextId_;
        byName_[name] = s;
        return s;
    }

    // Clears what the previous element left behind. The value -1 means that no such record has
    // been seen, which the duplicate checks and ElementLayer rely on. Clearing havePoints_ keeps a
    // STRING from using the position of an earlier element.
    void BeginElement(int kind) {
        element_ = kind;
        layer_ = -1;
        dataType_ = -1;
        width_ = 1;
        pathType_ = 0;
        havePoints_ = false;
        // Only references and texts read these fields, so the other kinds skip the reset.
        if (kind == GDS_SREF || kind == GDS_AREF || kind == GDS_TEXT) {
            reflection_ = absMag_ = absAngle_ = false;
            mag_ = 1.0;
            angle_ = 0.0;
            referencedId_.reset();
            columns_ = rows_ = -1;
        }
    }

    // Most cases only store a value for the current element, and the XY and STRING cases use the
    // stored values at once. A record that sets a property therefore has to precede the one that
    // makes the element.
    void Dispatch() {
        const unsigned type = rec_.type;
        // Types beyond the format's last one lead to a warning at the end of the load, while known
        // types without a case below are passed over silently.
        if (type > GdsLastRecordType) {
            unrecognized_ = true;
            return;
        }
        switch (type) {
        case GDS_HEADER: Error("Unexpected HEADER record."); break;
        case GDS_BGNLIB: Error("Unexpected BGNLIB record."); break;
        case GDS_LIBNAME: Error("Unexpected LIBNAME record."); break;
        case GDS_UNITS: Error("Unexpected UNITS record."); break;
        // Ends the loop without an error, so padding after ENDLIB is not read.
        case GDS_ENDLIB: stop_ = true; break;
        case GDS_BGNSTR:
            if (inStructure_) Error("Missing ENDSTR record.");
            else inStructure_ = true;
            break;
        case GDS_STRNAME:
            // A name that is empty (or begins with its pad) names nothing that other formats
            // can call.
            if (rec_.dataType != GDS_ASCII || NameOf().empty()) {
                Error("STRNAME record without data.");
                break;
            }
            // If the name is already known, the elements that follow are added to that symbol.
            structure_ = FindOrMake(NameOf());
            if (!structure_) RecordError(CFormat("Unable to create symbol %s", NameOf()));
            // Structures of a file are often of a size: the last one's saves growing this one.
            else structure_->ReserveWords(lastStructureWords_);
            break;
        case GDS_ENDSTR:
            if (!inStructure_) {
                Error("ENDSTR record without BGNSTR.");
                break;
            }
            inStructure_ = false;
            if (structure_) {
                lastStructureWords_ = std::size_t(structure_->WordsInUse());
                structure_->ReleaseSpareWords();
            }
            // With no current structure, an XY record before the next STRNAME is reported as lying
            // outside a symbol.
            structure_ = nullptr;
            break;
        case GDS_BOUNDARY: case GDS_PATH: case GDS_NODE: case GDS_BOX:
        case GDS_SREF: case GDS_AREF: case GDS_TEXT:
            BeginElement(int(type));
            break;
        case GDS_LAYER: {
            if (layer_ != -1) {
                Error("Duplicate LAYER record.");
                break;
            }
            if (!Need(2)) break;
            int layer = int(GdsUInt16(rec_.data.data()));
            // Higher layer numbers are folded into 255, so layer 300 lands there, and the flag
            // makes Load say so once at the end.
            if (layer > 255) {
                layer = 255;
                highLayer_ = true;
            }
            layer_ = layer;
            EnsureLayer(layer);
            break;
        }
        // The four type records share one field, so a second one within an element counts as a
        // duplicate even if it is of another kind.
        case GDS_DATATYPE: case GDS_TEXTTYPE: case GDS_NODETYPE: case GDS_BOXTYPE:
            if (dataType_ != -1) {
                Error(CFormat("Duplicate %s record.", RecordName(type)));
                break;
            }
            if (!Need(2)) break;
            dataType_ = int(GdsUInt16(rec_.data.data()));
            break;
        case GDS_WIDTH: {
            if (!Need(4)) break;
            // A negative width is an absolute width in GDS-II: the size is what counts.
            const double w = std::fabs(double(GdsInt32(rec_.data.data()))) * scale_;
            std::int32_t width;
            // Widths above 268,435,455 after scaling are refused, a tighter limit than that of a
            // 32-bit integer.
            if (!RoundHalfAwayToInt32(w, width) || width > 0x0FFFFFFF) {
                RecordError("Width out of range in WIDTH record.");
                break;
            }
            width_ = width;
            break;
        }
        case GDS_XY: Points(); break;
        case GDS_ENDEL: element_ = 0; break;
        case GDS_SNAME: {
            if (rec_.dataType != GDS_ASCII || NameOf().empty()) {
                Error("SNAME record without data.");
                break;
            }
            SymbolDescription* s = FindOrMake(NameOf());
            if (!s) {
                Error("Unable to create symbol call");
                break;
            }
            // The id is kept for the XY record that follows; CallTarget reports an error if it is
            // still unset then.
            referencedId_ = s->Id();
            break;
        }
        case GDS_COLROW:
            if (!Need(4)) break;
            columns_ = int(GdsUInt16(rec_.data.data()));
            rows_ = int(GdsUInt16(rec_.data.data() + 2));
            break;
        case GDS_STRING: String(); break;
        case GDS_STRANS: {
            if (!Need(2)) break;
            // The top bit asks for a reflection, 4 for an absolute magnification and 2 for an
            // absolute angle. The last two only lead to a warning, and the values are applied as
            // relative ones.
            const unsigned v = GdsUInt16(rec_.data.data());
            reflection_ = (v & 0x8000) != 0;
            absMag_ = (v & 4) != 0;
            absAngle_ = (v & 2) != 0;
            break;
        }
        case GDS_MAG:
            if (!Need(8)) break;
            mag_ = DecodeGdsReal(rec_.data.data());
            // Reals reach 7e75: a call so magnified has no place in the coordinate range. The
            // writer takes a magnification at that limit back out of the call's matrix, which
            // may give it a few units in the last place above: those are let through.
            if (std::fabs(mag_) > 2147483647.0 * (1 + 1e-12)) RecordError("Magnification out of range in MAG record.");
            break;
        case GDS_ANGLE:
            if (!Need(8)) break;
            // Reals reach 7e75 degrees: turned into one turn (exactly) first, as an angle that
            // large swallows every point's own direction when a text's glyphs are turned, and
            // lays them on one line.
            angle_ = std::fmod(DecodeGdsReal(rec_.data.data()), 360.0);
            // fmod keeps the sign, so 450 becomes 90 and -90 stays as it is.
            break;
        case GDS_PATHTYPE:
            if (!Need(2)) break;
            pathType_ = int(GdsUInt16(rec_.data.data()));
            break;
        default: break;   // known records the editor has no use for
        }
    }

    // An existing layer is left untouched, so its settings survive the load.
    void EnsureLayer(int layer) {
        if (!layout_.Layer(layer)) layout_.NewLayer(layer, std::nullopt, -1, 0, 0);
    }

    // The element's layer; an element without LAYER goes to 255, which then must exist.
    int ElementLayer() {
        if (layer_ >= 0) return layer_;
        EnsureLayer(255);
        return 255;
    }

    // Scales the coordinates of an XY record and makes the element that was begun, except for a
    // text, which waits for its STRING. Bytes beyond the last whole pair of 4-byte numbers are
    // ignored.
    void Points() {
        const std::size_t n = rec_.data.size() / 8;
        if (!structure_) {
            Error("XY record outside symbol definition");
            return;
        }
        // The buffer only grows and is reused, so it can still hold numbers of a longer earlier
        // record behind the current ones. The point count must therefore be passed along and not
        // taken from its size.
        if (points_.size() < 2 * n) points_.resize(2 * n);
        if (!ScalePoints(rec_.data.data(), 2 * n)) {
            RecordError("Coordinate out of range in XY record.");
            return;
        }
        havePoints_ = n > 0;
        const int count = int(n);
        switch (element_) {
        case GDS_BOUNDARY: Boundary(count); break;
        case GDS_PATH: Path(count); break;
        case GDS_SREF: Reference(count); break;
        case GDS_AREF: Array(count); break;
        case GDS_BOX: Box(count); break;
        default: break;   // NODE and TEXT keep the points for a STRING
        }
    }

    // At a whole number of nm per unit the coordinates are multiplied as integers, which
    // gives what rounding the scaled double gives.
    bool ScalePoints(const std::uint8_t* data, std::size_t count) {
        // The count is of single numbers, two for each point. On false the buffer is partly
        // overwritten and must not be used. For example, 500,000,000 at 5 nm per unit gives
        // 2,500,000,000, which does not fit in 32 bits.
        std::int32_t* out = points_.data();
        if (integerScale_ == 1) {
            for (std::size_t i = 0; i < count; ++i) out[i] = GdsInt32(data + 4 * i);
            return true;
        }
        if (integerScale_ > 1) {
            for (std::size_t i = 0; i < count; ++i) {
                const std::int64_t v = std::int64_t(GdsInt32(data + 4 * i)) * integerScale_;
                if (v < INT32_MIN || v > INT32_MAX) return false;
                out[i] = std::int32_t(v);
            }
            return true;
        }
        for (std::size_t i = 0; i < count; ++i)
            if (!RoundHalfAwayToInt32(double(GdsInt32(data + 4 * i)) * scale_, out[i])) return false;
        return true;
    }

    // The pointer goes into points_ and holds only until the next XY record, which may resize the
    // buffer.
    const std::int32_t* P(int i) const { return points_.data() + 2 * i; }

    // Tries the simplest shape first: an upright rectangle, then a turned box, then a general
    // polygon. The loop drops closing points equal to the first, so a square stored with five
    // points arrives at the test for four.
    void Boundary(int n) {
        while (n > 1 && P(n - 1)[0] == P(0)[0] && P(n - 1)[1] == P(0)[1]) --n;
        if (n < 1) return;
        const int layer = ElementLayer();
        if (n == 4) {
            const auto sx = [&](int i, int j) { return P(i)[0] == P(j)[0]; };
            const auto sy = [&](int i, int j) { return P(i)[1] == P(j)[1]; };
            if ((sx(0, 1) && sy(1, 2) && sx(2, 3) && sy(3, 0)) ||
                (sy(0, 1) && sx(1, 2) && sy(2, 3) && sx(3, 0))) {
                // Whichever direction the outline starts in, points 0 and 2 are opposite corners.
                structure_->AddRectangle(P(0)[0], P(0)[1], P(2)[0], P(2)[1], layer);
                return;
            }
            if (RotatedRectangle(layer)) return;
        }
        structure_->AddPolygon(points_.data(), n, layer);
    }

    // Four points form a rectangle if the diagonals share their middle and are equally long, each
    // within one unit to allow for rounded corners. With (0,0), (60,80), (20,110), (-40,30) both
    // middles are (10,55) and both diagonals round to 112, giving length 100, width 50 and an
    // angle of about 53.13 degrees. On false nothing was added, and Boundary falls back to a
    // polygon.
    bool RotatedRectangle(int layer) {
        const auto mid = [&](int i, int j, int k) {
            return RoundHalfAway((double(P(i)[k]) + double(P(j)[k])) / 2);
        };
        const double cx = mid(0, 2, 0), cy = mid(0, 2, 1);
        if (std::fabs(mid(1, 3, 0) - cx) > 1 || std::fabs(mid(1, 3, 1) - cy) > 1) return false;
        const auto dist = [&](int i, int j) {
            return std::hypot(double(P(j)[0]) - P(i)[0], double(P(j)[1]) - P(i)[1]);
        };
        if (std::fabs(RoundHalfAway(dist(0, 2)) - RoundHalfAway(dist(1, 3))) > 1) return false;
        const double m12x = (double(P(1)[0]) + P(2)[0]) / 2, m12y = (double(P(1)[1]) + P(2)[1]) / 2;
        const double m01x = (double(P(0)[0]) + P(1)[0]) / 2, m01y = (double(P(0)[1]) + P(1)[1]) / 2;
        // The length runs from the centre to the middle of P1-P2. When that is the short
        // half, the corners' rounding to whole units turns its direction the more the shorter
        // it is (a 910 x 10 box at 86 degrees read back upright): where that moves the box's
        // far corners by more than a unit, the direction is taken from the long half instead,
        // turned by a quarter.
        double angle = std::atan2(m12y - cy, m12x - cx) * DegreesPerRadian;
        const double ux = m01x - cx, uy = m01y - cy, vx = m12x - cx, vy = m12y - cy;
        const double longHalf = std::hypot(ux, uy);
        if (longHalf > std::hypot(vx, vy)) {
            // The sign of the cross product picks the quarter turn that points the same way as the
            // short half, not the opposite way.
            const double across = std::atan2(uy, ux) * DegreesPerRadian + (ux * vy - uy * vx >= 0 ? 90 : -90);
            // The remainder by 180 treats directions half a turn apart as equal, since a box looks
            // the same either way. The turn in radians times the long half is the distance by
            // which the far end would move.
            const double turn = std::fabs(std::remainder(across - angle, 180.0));
            if (turn / DegreesPerRadian * longHalf > 1) angle = across;
        }
        std::int32_t length, width;
        if (!RoundHalfAwayToInt32(2 * std::hypot(m12x - cx, m12y - cy), length) ||
            !RoundHalfAwayToInt32(2 * std::hypot(m01x - cx, m01y - cy), width))
            return false;
        structure_->AddBox(std::int32_t(cx), std::int32_t(cy), length, width, angle, layer);
        return true;
    }

    // WIDTH and PATHTYPE must have been read by now; without them the wire gets width 1 and flat
    // ends.
    void Path(int n) {
        int style;
        switch (pathType_) {
        case 0: style = WireEndFlat; break;
        case 1: style = WireEndRound; break;
        case 2: style = WireEndExtended; break;
        default:
            // A path type the editor cannot hold (such as custom extensions) is not dropped
            // unnoticed.
            unrecognized_ = true;
            return;
        }
        if (n < 1) return;
        structure_->AddWire(points_.data(), n, width_, style, ElementLayer());
    }

    // Holds the checks that single references and arrays have in common: a name must have been
    // given and enough points must be present. The id is written only when the result is true.
    bool CallTarget(int n, int needed, std::int32_t& id) {
        const char* kind = element_ == GDS_SREF ? "SREF" : "AREF";
        if (!referencedId_) {
            RecordError(CFormat("%s record without SNAME record.", kind));
            return false;
        }
        if (n < needed) {
            RecordError(CFormat("XY record of %s with %d points instead of %d.", kind, n, needed));
            return false;
        }
        if (absMag_ || absAngle_) absoluteTransform_ = true;
        id = *referencedId_;
        return true;
    }

    // Reflection changes the sign of the second pair only, which mirrors y before the rotation. At
    // 90 degrees and magnification 2 the result is 0, 2, -2, 0, and with reflection 0, 2, 2, 0.
    // The shift stays zero for the caller to fill in.
    TransformMatrix Matrix() const {
        double c, s;
        CosSinDegrees(angle_, c, s);
        const double sign = reflection_ ? -1 : 1;
        return {mag_ * c, mag_ * s, -sign * mag_ * s, sign * mag_ * c, 0, 0};
    }

    void Reference(int n) {
        std::int32_t id;
        if (!CallTarget(n, 1, id)) return;
        TransformMatrix m = Matrix();
        m.tx = P(0)[0];
        m.ty = P(0)[1];
        structure_->AddCallTransformed(id, m);
    }

    // Point 0 is the origin, point 1 lies all columns away from it and point 2 all rows away, so
    // dividing by the counts gives the pitch. Four columns with point 1 at 4000 are 1000 apart.
    void Array(int n) {
        std::int32_t id;
        if (!CallTarget(n, 3, id)) return;
        // A missing COLROW leaves -1 here, and a count of zero has nothing to place; neither is
        // reported.
        if (columns_ <= 0 || rows_ <= 0) return;
        std::int64_t calls = arrayCap_.Cut(
            std::int64_t(columns_) * rows_,
            [&] {
                Notice(CFormat("AREF record with %d x %d calls (at most %ld are read).", columns_,
                               rows_, long(ArrayCallCap::MaxCalls)));
            },
            [&] {
                Notice(CFormat("The AREF records of this file hold more than %ld calls; only the "
                               "first %ld are read.",
                               long(ArrayCallCap::MaxFileCalls), long(ArrayCallCap::MaxFileCalls)));
            });
        arrayCap_.Made(calls);
        TransformMatrix m = Matrix();
        const double x0 = P(0)[0], y0 = P(0)[1];
        const double colX = (double(P(1)[0]) - x0) / columns_, colY = (double(P(1)[1]) - y0) / columns_;
        const double rowX = (double(P(2)[0]) - x0) / rows_, rowY = (double(P(2)[1]) - y0) / rows_;
        const bool straight = P(0)[1] == P(1)[1] && P(0)[0] == P(2)[0];
        // The remaining count ends both loops, so an array that was cut is filled column by column
        // from the origin.
        for (int i = 0; i < columns_ && calls > 0; ++i) {
            for (int j = 0; j < rows_ && calls > 0; ++j, --calls) {
                // Each offset is formed from the index and not by adding up rounded steps, so
                // errors do not accumulate: three columns over 100 units stand at 0, 33 and 67.
                const double tx = straight ? RoundHalfAway(i * colX) + x0
                                           : RoundHalfAway(i * colX + j * rowX) + x0;
                const double ty = straight ? RoundHalfAway(j * rowY) + y0
                                           : RoundHalfAway(i * colY + j * rowY) + y0;
                std::int32_t ix, iy;
                if (!RoundHalfAwayToInt32(tx, ix) || !RoundHalfAwayToInt32(ty, iy)) {
                    RecordError("Coordinate out of range in AREF record.");
                    return;
                }
                m.tx = ix;
                m.ty = iy;
                if (structure_->AddCallTransformed(id, m) == NoRecord) return;
            }
        }
    }

    // Only the first four points are used, as the fifth merely closes the outline. Upright boxes
    // become rectangles, with one branch for each direction of the first edge.
    void Box(int n) {
        if (n < 4) {
            RecordError(CFormat("XY record of BOX with %d points instead of 5.", n));
            return;
        }
        const int layer = ElementLayer();
        const auto sx = [&](int i, int j) { return P(i)[0] == P(j)[0]; };
        const auto sy = [&](int i, int j) { return P(i)[1] == P(j)[1]; };
        if (sx(0, 1) && sx(2, 3) && sy(1, 2) && sy(3, 0)) {
            structure_->AddRectangle(P(0)[0], P(0)[1], P(2)[0], P(1)[1], layer);
            return;
        }
        if (sy(0, 1) && sy(2, 3) && sx(1, 2) && sx(3, 0)) {
            structure_->AddRectangle(P(0)[0], P(0)[1], P(1)[0], P(2)[1], layer);
            return;
        }
        // Four 32-bit coordinates can exceed 32 bits when added, hence the wider sums. The centre
        // is their mean, and the division cuts towards zero.
        std::int64_t sumX = 0, sumY = 0;
        for (int i = 0; i < 4; ++i) sumX += P(i)[0], sumY += P(i)[1];
        const double dx = double(P(1)[0]) - P(0)[0], dy = double(P(1)[1]) - P(0)[1];
        std::int32_t length, width;
        // The length and the angle come from the edge between points 0 and 1, the width from the
        // edge between points 0 and 3.
        if (!RoundHalfAwayToInt32(std::hypot(dx, dy), length) ||
            !RoundHalfAwayToInt32(std::hypot(double(P(3)[0]) - P(0)[0], double(P(3)[1]) - P(0)[1]),
                                  width)) {
            RecordError("Coordinate out of range in XY record.");
            return;
        }
        structure_->AddBox(std::int32_t(sumX / 4), std::int32_t(sumY / 4), length, width,
                           std::atan2(dy, dx) * DegreesPerRadian, layer);
    }

    // Needs the position from the preceding XY record, and MAG, ANGLE and LAYER before that if
    // they are to count. Tildes are kept here, unlike in names.
    void String() {
        if (!structure_) return;
        if (!havePoints_) {
            RecordError("STRING record without XY record.");
            return;
        }
        std::string text(rec_.data.begin(), rec_.data.end());
        text.resize(std::min(text.size(), text.find('\0')));
        std::int32_t height;
        // The magnification carries the text size: 1 gives a height of 1000, and so does a missing
        // MAG record.
        if (!RoundHalfAwayToInt32(mag_ * 1000, height)) {
            RecordError("Text height out of range in MAG record.");
            return;
        }
        if (!InsertReadText(*structure_, text, height, P(0)[0], P(0)[1], angle_, ElementLayer(), font_)) {
            RecordError("Text out of range in STRING record.");
            return;
        }
        // Load deselects everything in these structures once the loop is over. The set holds each
        // structure once, however many texts it has.
        withTexts_.insert(structure_);
    }

    Layout& layout_;
    // A reference, so the string must outlive the Reader. LoadGdsFile::Load uses the Reader within
    // a single expression, which satisfies this.
    const std::string& fileName_;
    std::uint64_t fileSize_ = 100;
    GdsRecord rec_;
    std::int64_t recordNumber_ = 0;   // of rec_, from 1 for HEADER
    int errorCount_ = 0;
    bool errorShown_ = false, stop_ = false;
    bool unrecognized_ = false, highLayer_ = false, absoluteTransform_ = false;
    // Scaled coordinates of the latest XY record, x and y alternating.
    std::vector<std::int32_t> points_;
    bool havePoints_ = false;
    double scale_ = 1;
    std::int64_t integerScale_ = 0;   // scale_ as a whole number, 0 when it is none
    std::int32_t nextId_ = 1;
    bool inStructure_ = false;
    // Points to a symbol that belongs to the layout; null between ENDSTR and the next STRNAME.
    SymbolDescription* structure_ = nullptr;
    std::size_t lastStructureWords_ = 0;   // words of the structure read before
    int element_ = 0;
    int layer_ = -1, dataType_ = -1;
    std::int32_t width_ = 1;
    int pathType_ = 0;
    std::optional<std::int32_t> referencedId_;
    int columns_ = -1, rows_ = -1;
    // Lives as long as the Reader, so the limit on calls for the whole file counts across its
    // arrays.
    ArrayCallCap arrayCap_;
    bool reflection_ = false, absMag_ = false, absAngle_ = false;
    double mag_ = 1.0, angle_ = 0.0;
    FontBytes font_ = EditorSettings::DefaultTextFont();
    // The symbols belong to the layout, and the keys from the file are names as NameOf returns
    // them.
    std::unordered_map<std::string, SymbolDescription*> byName_;
    std::unordered_set<SymbolDescription*> withTexts_;
};

}  // namespace

LoadGdsFile::LoadGdsFile(Layout& layout, const std::string& fileName)
    : layout_(layout), fileName_(fileName) {}

// A new Reader for each call means that flags, counters and the name table start afresh.
bool LoadGdsFile::Load() { return Reader(layout_, fileName_).Load(); }
