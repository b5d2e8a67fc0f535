/*
 * Reads a Gerber file, cuts it into blocks at the two punctuation characters and turns them into
 * wires, polygons, rectangles, circles and rings. Block() parses one block into state that mostly
 * outlives it: operation, aperture, interpolation, unit, region mode and current point. A block
 * that gave an X or Y then goes to ActOnPoint(), which extends a region or hands over to Stroke(),
 * Arc() or Flash(). Coordinates and sizes stay in file units until they are drawn, so format, unit
 * and aperture blocks must come before the points that rely on them. Shapes land in Target(), the
 * main symbol or the open step-and-repeat symbol.
 */
#include "Loadgbrfile.h"

#include "common/BinaryFile.h"
#include "common/Box.h"
#include "ui/MessageBox.h"
#include "common/NumberText.h"
#include "common/Rounding.h"
#include "core/Unitlayout.h"
#include "core/Unitobjects.h"
#include "core/Unitsymbol.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr double kPi = 3.14159265358979323846;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Stroke() and Flash() multiply aperture sizes by this. In mode 11 a size of 0.05 is drawn as
// 0.005; the modes not listed, such as 1, 2 and 3, leave it unchanged.
double SizeFactor(int interpolation) {
    switch (interpolation) {
    case 10: return 10;
    case 11: return 0.1;
    case 12: return 0.01;
    case 60: return 100;
    default: return 1;
    }
}

}  // namespace

LoadGbrFile::LoadGbrFile(Layout& layout, std::string fileName, char endOfBlock, char parDelim)
    : layout_(layout), fileName_(std::move(fileName)), endOfBlock_(endOfBlock), parDelim_(parDelim) {
    // Room for 100 points, since a point takes two entries. It is only a starting capacity, and a
    // longer outline grows the vector.
    region_.reserve(200);
}

// Only the first nine messages are shown, so a badly broken file does not bury the user in boxes.
// The counter goes on rising after that.
void LoadGbrFile::Error(const std::string& text) {
    if (++errorCount_ <= 9) ShowMessageBox(text, "Error", MsgButtons::Ok, MsgIcon::Error);
}

// Needs main_, which Load() sets before it parses the first block. Ask for the target again for
// each shape, since an SR block can switch it in between.
SymbolDescription& LoadGbrFile::Target() { return repeatCurrent_ && repeat_ ? *repeat_ : *main_; }

// Null means the code was never defined, or its definition was refused or named a macro.
const LoadGbrFile::Aperture* LoadGbrFile::FindAperture(std::int32_t code) const {
    const auto found = apertures_.find(code);
    return found == apertures_.end() ? nullptr : &found->second;
}

// v counts the last decimal place of its axis: with 4 decimals, 12345 stands for 1.2345 file
// units. The unit in force at the time of the call applies. A false return means the result does
// not fit the 32-bit layout range, and callers then draw nothing.
bool LoadGbrFile::ToNm(double v, int decimals, std::int32_t& out) {
    return RoundHalfAwayToInt32(v * UnitNm() * 1e6 * std::pow(10.0, -decimals), out);
}

// Aperture sizes are written with a decimal point, so unlike ToNm() there is no shift by the
// format's decimals.
bool LoadGbrFile::SizeNm(double size, double factor, std::int32_t& out) {
    return RoundHalfAwayToInt32(size * factor * UnitNm() * 1e6, out);
}

// False only when the main symbol is missing or the file does not open. Malformed blocks are
// reported through Error() and skipped, and the load still returns true.
bool LoadGbrFile::Load() {
    layout_.NewLayer(0, "Layer 0", -1, 0, 0);
    main_ = layout_.SymbolById(-1);
    if (!main_) return false;
    BinaryInputFile file;
    if (!file.Open(fileName_)) return false;
    // The block text and inBlock outlive each read, so a block that straddles two buffers is put
    // together whole.
    std::string block;
    char buf[1 << 16];
    bool inBlock = false;
    for (;;) {
        const std::size_t n = file.Read(buf, sizeof buf);
        for (std::size_t k = 0; k < n && !ended_; ++k) {
            const char c = buf[k];
            if (!inBlock) {
                // Drops separators and line ends between blocks, so "*%" followed by a newline
                // does not yield empty blocks. Once a block has begun, blanks are stored and left
                // to the parser.
                if (c == endOfBlock_ || c == parDelim_ || c == ' ' || c == '\n' || c == '\r') continue;
                inBlock = true;
            }
            // Either character ends a block and neither is stored: "%FSLAX24Y24*%" arrives at
            // Block() once, as "FSLAX24Y24".
            if (c == endOfBlock_ || c == parDelim_) {
                Block(block);
                block.clear();
                inBlock = false;
                continue;
            }
            block.push_back(c);
        }
        // A short read marks the end of the file. ended_ is set by Block() on a stop code, and
        // what follows that code is not parsed.
        if (n < sizeof buf || ended_) break;
    }
    // The last block may lack its terminator and is still parsed, unless a stop code has already
    // ended the file.
    if (!ended_ && !block.empty()) Block(block);
    return true;
}

// Reads an optional sign and digits, and fails when there is no digit or the number overflows. In
// both cases i stands past what was read, so a caller that goes on does not meet the same digits
// again.
bool LoadGbrFile::ParseNumber(const std::string& b, std::size_t& i, std::int64_t& value) {
    bool neg = false;
    if (i < b.size() && (b[i] == '+' || b[i] == '-')) neg = b[i++] == '-';
    std::int64_t v = 0;
    bool any = false, over = false;
    while (i < b.size() && IsDigit(b[i])) {
        // The limit leaves room for v * 10 + 9, so the step below cannot overflow. Later digits
        // are still consumed once the limit is hit.
        if (v > (INT64_MAX - 9) / 10) over = true;
        else v = v * 10 + (b[i] - '0');
        ++i;
        any = true;
    }
    value = neg ? -v : v;
    return any && !over;
}

// Differs from ParseNumber() in that it skips leading blanks and accepts a letter with no digits
// as 0. Only overflow fails.
bool LoadGbrFile::ParseCoordinate(const std::string& b, std::size_t& i, std::int64_t& value) {
    while (i < b.size() && IsBlank(b[i])) ++i;
    if (i < b.size() && b[i] == '+') ++i;
    bool neg = false;
    if (i < b.size() && b[i] == '-') neg = true, ++i;
    std::int64_t v = 0;
    int digits = 0;
    bool over = false;
    while (i < b.size() && IsDigit(b[i])) {
        if (v > (INT64_MAX - 9) / 10) over = true;
        else v = v * 10 + (b[i] - '0');
        ++digits;
        ++i;
    }
    (void)digits;
    value = neg ? -v : v;
    return !over;
}

void LoadGbrFile::Format(const std::string& b, std::size_t i) {
    x_ = y_ = Axis{};
    leadingOmitted_ = true;
    incremental_ = false;
    while (i < b.size()) {
        const char c = b[i++];
        if (c == 'A') incremental_ = false;
        else if (c == 'I') incremental_ = true;
        else if (c == 'L') leadingOmitted_ = true;
        else if (c == 'T') leadingOmitted_ = false;
        else if (c == 'X' || c == 'Y') {
            // One digit for the integer places and one for the decimals: "X24" gives 2 and 4, so
            // six digits in all.
            if (i + 1 < b.size() + 0 && IsDigit(b[i]) && IsDigit(b[i + 1])) {
                const int in = b[i] - '0', de = b[i + 1] - '0';
                i += 2;
                // A refused pair leaves this axis at its default and the rest of the block is
                // still read.
                if (in < 1 || in > 6 || de > 6) {
                    Error(CFormat("Invalid coordinate format: %c%d%d", c, in, de));
                    continue;
                }
                (c == 'X' ? x_ : y_) = Axis{in, de};
            } else {
                Error(CFormat("Invalid coordinate format: %s", b));
            }
        } else if (c == 'D' || c == 'G' || c == 'M' || c == 'N') {
            while (i < b.size() && IsDigit(b[i])) ++i;
        }
    }
}

void LoadGbrFile::DefineAperture(const std::string& b, std::size_t i) {
    if (i >= b.size() || b[i] != 'D') return;
    ++i;
    std::int64_t code;
    if (!ParseNumber(b, i, code) || code < 0 || code > INT32_MAX) {
        Error(CFormat("Invalid aperture definition: %s", b));
        return;
    }
    // The shape is the template name before the comma: one of the standard letters; a
    // macro's name is not one, and its D code stays undefined.
    const std::size_t comma = b.find(',', i);
    const std::string name = b.substr(i, comma == std::string::npos ? std::string::npos : comma - i);
    if (name.size() != 1 || std::string("CROPT").find(name[0]) == std::string::npos) return;
    Aperture a;
    a.code = std::int32_t(code);
    a.shape = name[0];
    if (comma != std::string::npos) {
        std::size_t k = comma + 1;
        // Takes up to five parameters separated by X and stops quietly at the first thing that is
        // not a number. Those left out keep the default values of Aperture.
        for (int n = 0; n < 5 && k < b.size(); ++n) {
            while (k < b.size() && IsBlank(b[k])) ++k;
            double v;
            std::size_t used = 0;
            if (!ParseLeadingDouble(std::string_view(b).substr(k), v, &used)) break;
            // Bounds the sizes before they enter the geometry; the conversions to 32 bits still
            // check each result.
            if (!std::isfinite(v) || std::fabs(v) > 1e6) {
                Error(CFormat("Invalid aperture definition: %s", b));
                return;
            }
            a.p[n] = v;
            k += used;
            while (k < b.size() && IsBlank(b[k])) ++k;
            if (k < b.size() && b[k] == 'X') ++k;
            else break;
        }
    }
    // For a polygon p[1] is the number of corners, 3 to 1000. Flash() cuts the fraction off, so
    // 1000.9 passes here and is drawn with 1000.
    if (a.shape == 'P' && (!(a.p[1] >= 3) || a.p[1] >= 1001)) {
        Error(CFormat("Invalid aperture definition: %s", b));
        return;
    }
    apertures_[a.code] = a;   // a later definition of a code replaces the earlier one
}

// Opens a new repeat symbol, or returns to the main one. A part left out counts as one copy or
// zero distance, so a bare "SR" closes the current block. On the refusals below that clear
// repeatCurrent_, the shapes that follow are drawn once, in the main symbol.
void LoadGbrFile::StepAndRepeat(const std::string& b, std::size_t i) {
    double xs = 1, ys = 1, is = 0, js = 0;
    while (i < b.size()) {
        const char c = b[i++];
        double* target = c == 'X' ? &xs : c == 'Y' ? &ys : c == 'I' ? &is : c == 'J' ? &js : nullptr;
        if (!target) continue;
        double v;
        std::size_t used = 0;
        if (!ParseLeadingDouble(std::string_view(b).substr(i), v, &used) || !std::isfinite(v)) {
            Error(CFormat("Invalid step and repeat: %s", b));
            return;
        }
        *target = v;
        i += used;
    }
    // Counts stay in double until the limits have been checked, so a huge value in the file cannot
    // overflow an integer product.
    const double nx = std::trunc(xs), ny = std::trunc(ys);
    if (nx == 1 && ny == 1 && is == 0 && js == 0) {
        repeatCurrent_ = false;
        return;
    }
    if (nx < 1 || ny < 1 || nx * ny > GerberRepeatLimit) {
        Error(CFormat("Step and repeat of %.0f x %.0f copies is refused (at most %d copies).", nx, ny, GerberRepeatLimit));
        repeatCurrent_ = false;
        return;
    }
    // Each block is bounded, so the blocks of a short file must be too: a few hundred bytes
    // could otherwise call millions of copies.
    if (double(repeatCopies_) + nx * ny > GerberRepeatTotalLimit) {
        Error(CFormat("Step and repeat of %.0f x %.0f copies is refused (at most %d copies in all the file's blocks).", nx,
                      ny, GerberRepeatTotalLimit));
        repeatCurrent_ = false;
        return;
    }
    // Distances in the file's unit, decimal.
    const double ux = is * UnitNm() * 1e6, uy = js * UnitNm() * 1e6;
    std::int32_t tx, ty;
    // Only the farthest copy is tested. The others lie between it and the origin, so if it fits
    // the layout's range the unchecked rounding in the loop below fits too.
    if (!RoundHalfAwayToInt32(ux * (nx - 1), tx) || !RoundHalfAwayToInt32(uy * (ny - 1), ty)) {
        Error(CFormat("Invalid step and repeat: %s", b));
        repeatCurrent_ = false;
        return;
    }
    ++repeatCount_;
    repeatCopies_ += std::int64_t(nx * ny);
    // The id must be free in the layout, so it may run ahead of the number used in the name.
    std::int32_t id = repeatCount_;
    while (layout_.SymbolById(id)) ++id;
    std::string name = CFormat("SR%d", repeatCount_);
    SymbolDescription* s = layout_.NewSymbol(id, name);
    if (!s) {
        Error(CFormat("Invalid step and repeat: %s", b));
        repeatCurrent_ = false;
        return;
    }
    repeat_ = s;
    repeatCurrent_ = true;
    // The calls are placed while the symbol is still empty. They refer to it by id, so shapes
    // added later appear in each copy. With X3, Y1 and I2.5 the copies stand at 0, 2.5 and 5
    // units; the first has no offset.
    for (int a = 0; a < int(nx); ++a)
        for (int c = 0; c < int(ny); ++c)
            main_->AddCallTransformed(id, TransformMatrix::Translation(RoundHalfAway(a * ux), RoundHalfAway(c * uy)));
}

void LoadGbrFile::Block(const std::string& b) {
    i_ = j_ = 0;
    hadPoint_ = false;
    pointBad_ = false;
    bool stop = false;
    std::size_t i = 0;
    // Looks ahead without a bounds check at each use; past the end it yields a character that
    // matches no code.
    auto at = [&](std::size_t k) { return k < b.size() ? b[k] : '\0'; };
    while (i < b.size()) {
        const char c = b[i];
        if (IsBlank(c) || c == '*' || c == '%') {
            ++i;
            continue;
        }
        const char d = at(i + 1);
        if (c == 'A') {
            // AS and AM end the block here. The lines of a macro body arrive as blocks of their
            // own; one that begins with a digit matches no code and ends at its first character.
            if (d == 'S' || d == 'M') goto done;
            if (d == 'D') {
                DefineAperture(b, i + 2);
                goto done;
            }
            ++i;
            continue;
        }
        if (c == 'D' && IsDigit(d)) {
            ++i;
            std::int64_t v;
            if (!ParseNumber(b, i, v) || v > INT32_MAX) {
                Error(CFormat("Invalid number: %s", b));
                goto done;
            }
            // Codes below 4 choose the operation, larger ones the aperture. Both last until
            // changed, so a later block with only "X100Y100" repeats the last operation with the
            // same aperture.
            if (v < 4) operation_ = int(v);
            else aperture_ = std::int32_t(v);
            continue;
        }
        if (c == 'F' && d == 'S') {
            Format(b, i + 2);
            goto done;
        }
        if (c == 'G' && IsDigit(d)) {
            ++i;
            std::int64_t g;
            if (!ParseNumber(b, i, g)) goto done;
            // Most codes just set a mode and parsing goes on, so "G01X100Y100D01" is handled in
            // one block. The mode is set before the point is acted on at the end.
            switch (g) {
            case 1: case 2: case 3: case 6: case 7: case 10: case 11: case 12: case 60:
                interpolation_ = int(g);
                break;
            // A comment: the rest of the block is text and must not be read as codes.
            case 4: case 56: case 57: goto done;
            case 36: regionMode_ = true; break;
            case 37:
                // More than four entries means at least three points. Smaller outlines have no
                // area and are dropped.
                if (region_.size() > 4) AddRegionPolygon();
                region_.clear();
                regionMode_ = false;
                break;
            case 70: inches_ = true; break;
            case 71: inches_ = false; break;
            case 74: multiQuadrant_ = false; break;
            case 75: multiQuadrant_ = true; break;
            case 90: incremental_ = false; break;
            case 91: incremental_ = true; break;
            default: break;
            }
            continue;
        }
        if (c == 'I') {
            if (d == 'J' || d == 'N' || d == 'O' || d == 'P' || d == 'R') goto done;
            ++i;
            if (!ParseCoordinate(b, i, i_)) pointBad_ = true;
            continue;
        }
        if (c == 'J') {
            ++i;
            if (!ParseCoordinate(b, i, j_)) pointBad_ = true;
            continue;
        }
        if (c == 'K') {
            if (d == 'O') goto done;
            ++i;
            continue;
        }
        if (c == 'L' && (d == 'N' || d == 'P')) goto done;
        if (c == 'M') {
            if (d == 'I') goto done;
            if (d == 'O') {
                // Only "MOMM" selects millimetres; other text after MO selects inches.
                inches_ = !(at(i + 2) == 'M' && at(i + 3) == 'M');
                goto done;
            }
            if (IsDigit(d)) {
                std::size_t k = i + 1;
                std::int64_t m;
                ParseNumber(b, k, m);
                if (m == 0 || m == 2) {
                    // The stop is only noted here, so that a point in the same block, as in
                    // "X100Y100D01M02", is still drawn before ended_ is set.
                    stop = true;
                    i = k;
                    continue;
                }
            }
            // Other M codes end the parsing of the block, but a point read before them is still
            // acted on.
            break;
        }
        if ((c == 'O' && d == 'F') || (c == 'P' && d == 'F') || (c == 'S' && d == 'F')) goto done;
        if (c == 'S' && d == 'R') {
            StepAndRepeat(b, i + 2);
            goto done;
        }
        if (c == 'X' || c == 'Y') {
            ++i;
            std::int64_t v;
            if (!ParseCoordinate(b, i, v)) pointBad_ = true;
            const Axis& ax = c == 'X' ? x_ : y_;
            // With trailing zeros omitted, the value is padded to the full digit count of its
            // axis. In a 2.4 format "X015" has three digits and needs six, so 15 becomes 15000,
            // which is 1.5 units.
            if (!leadingOmitted_) {
                // Trailing zeros left out: the digits given are the leading ones.
                std::size_t k = i;
                int digits = 0;
                while (k > 0 && IsDigit(b[k - 1])) --k, ++digits;
                for (int n = digits; n < ax.integers + ax.decimals && !pointBad_; ++n) {
                    if (std::llabs(v) > INT64_MAX / 10) pointBad_ = true;
                    else v *= 10;
                }
            }
            std::int64_t& cur = c == 'X' ? cx_ : cy_;
            const std::int64_t prev = c == 'X' ? px_ : py_;
            if (incremental_) {
                // Halving the limits guarantees that the sum below cannot overflow. A step that
                // fails leaves the current coordinate as it was.
                if ((v > 0 && prev > INT64_MAX / 2) || (v < 0 && prev < INT64_MIN / 2) || std::llabs(v) > INT64_MAX / 2)
                    pointBad_ = true;
                else cur = prev + v;
            } else {
                cur = v;
            }
            hadPoint_ = true;
            continue;
        }
        break;   // a letter the table does not list ends the block
    }
done:
    // Reached by each way out of the loop. Without an X or Y nothing is drawn, so blocks that only
    // set modes end here quietly. The previous point is moved up after the action, because strokes
    // and arcs start from it.
    if (hadPoint_) {
        if (pointBad_) Error(CFormat("Invalid coordinate: %s", b));
        else ActOnPoint();
        px_ = cx_;
        py_ = cy_;
    }
    if (stop) ended_ = true;
}

// Adds an outline given as x, y pairs, split when it exceeds MaxPolygonPoints. Fewer than three
// points are dropped without a message. The caller's vector is left unchanged.
void LoadGbrFile::AddPolygon(std::vector<std::int32_t>& pts) {
    const int n = int(pts.size() / 2);
    if (n < 3) return;
    if (n <= MaxPolygonPoints) {
        Target().AddPolygon(pts.data(), n, 0);
        return;
    }
    // Too many points for one record: the outline is cut across its longer extent, each side
    // kept whole (the cut line runs to and fro where the outline crosses it several times, like
    // a seam), until every part fits.
    std::vector<std::vector<std::int32_t>> work;
    work.push_back(pts);
    while (!work.empty()) {
        std::vector<std::int32_t> p = std::move(work.back());
        work.pop_back();
        const int m = int(p.size() / 2);
        if (m <= MaxPolygonPoints) {
            if (m >= 3) Target().AddPolygon(p.data(), m, 0);
            continue;
        }
        // The box is taken in 64 bits because the span between two 32-bit coordinates can exceed
        // 32 bits.
        const auto [x0, y0, x1, y1] = PointsBox<std::int64_t>(p.data(), std::size_t(m));
        const bool alongX = x1 - x0 >= y1 - y0;
        // Also needed for the loop to end: with an extent of 1 the cut would fall on the lower
        // edge, and the upper side would get the whole outline back each time. From 2 upwards both
        // parts are strictly narrower.
        if ((alongX ? x1 - x0 : y1 - y0) < 2) continue;   // no area
        const std::int64_t cut = alongX ? x0 + (x1 - x0) / 2 : y0 + (y1 - y0) / 2;
        const int axis = alongX ? 0 : 1;
        for (int side = 0; side < 2; ++side) {
            std::vector<std::int32_t> q;
            q.reserve(p.size() / 2 + 64);
            // A point on the cut belongs to both sides, so the two parts share that edge and leave
            // no gap.
            auto keep = [&](std::int64_t v) { return side == 0 ? v <= cut : v >= cut; };
            auto push = [&q](std::int64_t x, std::int64_t y) {
                const std::size_t s = q.size();
                // Skips a point equal to the one before it, which rounding onto the cut can
                // produce.
                if (s >= 2 && q[s - 2] == x && q[s - 1] == y) return;
                q.push_back(std::int32_t(x));
                q.push_back(std::int32_t(y));
            };
            for (int k = 0; k < m; ++k) {
                const int l = (k + 1) % m;
                const std::int64_t ax = p[2 * k], ay = p[2 * k + 1], bx = p[2 * l], by = p[2 * l + 1];
                const std::int64_t av = axis ? ay : ax, bv = axis ? by : bx;
                if (keep(av)) push(ax, ay);
                // An edge crossing the cut gets a new point there. From (0,0) to (10,4) with the
                // cut at x = 5 this is (5,2), and both sides compute the same one, so they meet
                // exactly. An end already on the cut is kept as it stands and must not be added
                // twice.
                if (keep(av) != keep(bv) && av != cut && bv != cut) {
                    // The crossing, rounded onto the cut line.
                    const double t = double(cut - av) / double(bv - av);
                    const std::int64_t other = axis ? std::llround(double(ax) + t * double(bx - ax))
                                                    : std::llround(double(ay) + t * double(by - ay));
                    if (axis) push(other, cut);
                    else push(cut, other);
                }
            }
            if (q.size() >= 6) work.push_back(std::move(q));
        }
    }
}

// Leaves region_ filled; the callers clear it afterwards so that the next contour starts afresh.
void LoadGbrFile::AddRegionPolygon() { AddPolygon(region_); }

void LoadGbrFile::ActOnPoint() {
    // Tested before the aperture is looked up, since a region outline needs none.
    if (operation_ == 1 && regionMode_) {
        std::int32_t x, y;
        // The first edge of a contour also needs its start, which is the previous point, usually
        // set by a D02 move. Later edges add only their end.
        if (region_.empty()) {
            if (!ToNm(double(px_), x_.decimals, x) || !ToNm(double(py_), y_.decimals, y)) {
                Error("Invalid coordinate: the point lies beyond the range of a layout");
                return;
            }
            region_.push_back(x);
            region_.push_back(y);
        }
        if (!ToNm(double(cx_), x_.decimals, x) || !ToNm(double(cy_), y_.decimals, y)) {
            Error("Invalid coordinate: the point lies beyond the range of a layout");
            return;
        }
        region_.push_back(x);
        region_.push_back(y);
        return;
    }
    if (operation_ == 1) {
        if (interpolation_ == 2 || interpolation_ == 3) {
            Arc();
            return;
        }
        if (interpolation_ == 6 || interpolation_ == 7) return;
        const Aperture* a = FindAperture(aperture_);
        if (!a) {
            Error(CFormat("Invalid aperture number: D%d", aperture_));
            return;
        }
        Stroke(*a);
        return;
    }
    if (operation_ == 2) {
        // A move inside a region ends the contour so far, so several contours between G36 and G37
        // become separate polygons. Outside a region the move draws nothing; Block() then records
        // the new position.
        if (regionMode_ && region_.size() > 4) AddRegionPolygon();
        if (regionMode_) region_.clear();
        return;
    }
    if (operation_ == 3) {
        const Aperture* a = FindAperture(aperture_);
        if (!a) {
            Error(CFormat("Invalid aperture number: D%d", aperture_));
            return;
        }
        Flash(*a);
    }
}

// Draws the area the aperture sweeps from the previous point to the current one. All points and
// sizes are converted and checked first, so a failure adds no shape at all.
void LoadGbrFile::Stroke(const Aperture& a) {
    const double k = SizeFactor(interpolation_);
    std::int32_t x1, y1, x2, y2;
    if (!ToNm(double(px_), x_.decimals, x1) || !ToNm(double(py_), y_.decimals, y1) ||
        !ToNm(double(cx_), x_.decimals, x2) || !ToNm(double(cy_), y_.decimals, y2)) {
        Error("Invalid coordinate: the point lies beyond the range of a layout");
        return;
    }
    SymbolDescription& s = Target();
    auto bad = [&]() { Error(CFormat("Invalid aperture size: D%d", a.code)); };
    switch (a.shape) {
    // A round pen gives a wire with round ends and p[0] as its width. A polygon aperture is drawn
    // the same way, by its outer diameter.
    case 'C':
    case 'P': {
        std::int32_t w;
        if (!SizeNm(a.p[0], k, w) || w < 0) return bad();
        const std::int32_t pts[4] = {x1, y1, x2, y2};
        s.AddWire(pts, 2, w, WireEndRound, 0);
        break;
    }
    case 'O': {
        std::int32_t sx, sy;
        if (!SizeNm(a.p[0], k, sx) || !SizeNm(a.p[1], k, sy) || sx < 0 || sy < 0) return bad();
        const std::int64_t hx = sx / 2, hy = sy / 2;
        std::int64_t q[10];
        std::int64_t width;
        bool poly;
        // An oblong is a round pen drawn along its own short axis line, from -e to +e. Sweeping
        // that line gives a parallelogram, which the closed five-point wire traces. When e exceeds
        // the pen's radius the wire can leave its middle open, and a polygon fills it. A size of
        // 60 x 20 gives e = 20, width 20, and since 10 < 20 the fill is added.
        if (hx < hy) {
            const std::int64_t e = hy - hx;
            q[0] = x1, q[1] = y1 - e, q[2] = x1, q[3] = y1 + e, q[4] = x2, q[5] = y2 + e, q[6] = x2, q[7] = y2 - e;
            width = 2 * hx;
            poly = hx < hy - hx;
        } else {
            const std::int64_t e = hx - hy;
            q[0] = x1 + e, q[1] = y1, q[2] = x1 - e, q[3] = y1, q[4] = x2 - e, q[5] = y2, q[6] = x2 + e, q[7] = y2;
            width = 2 * hy;
            poly = hy < hx - hy;
        }
        q[8] = q[0], q[9] = q[1];
        std::int32_t p[10];
        for (int n = 0; n < 10; ++n) {
            if (q[n] < INT32_MIN || q[n] > INT32_MAX) return bad();
            p[n] = std::int32_t(q[n]);
        }
        s.AddWire(p, 5, std::int32_t(width), WireEndRound, 0);
        if (poly) s.AddPolygon(p, 4, 0);
        break;
    }
    case 'R': {
        std::int32_t sx, sy;
        if (!SizeNm(a.p[0], k, sx) || !SizeNm(a.p[1], k, sy) || sx < 0 || sy < 0) return bad();
        const std::int64_t hx = sx / 2, hy = sy / 2;
        auto fits = [](std::int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; };
        // 64-bit arithmetic, so a point near the edge of the range is caught by the check instead
        // of wrapping round.
        const std::int64_t lx = std::min(x1, x2) - hx, rx = std::max(x1, x2) + hx;
        const std::int64_t by = std::min(y1, y2) - hy, ty = std::max(y1, y2) + hy;
        if (!fits(lx) || !fits(rx) || !fits(by) || !fits(ty)) return bad();
        // Along an axis the swept area is exactly the box around both rectangles.
        if (x1 == x2 || y1 == y2) {
            s.AddRectangle(std::int32_t(lx), std::int32_t(by), std::int32_t(rx), std::int32_t(ty), 0);
            break;
        }
        // The hull of the two aperture rectangles: six points.
        std::int64_t ax = x1, ay = y1, bx = x2, by2 = y2;
        // Ordering the ends by x leaves two cases, rising and falling.
        if (ax > bx) std::swap(ax, bx), std::swap(ay, by2);
        std::int64_t q[12];
        // Each case leaves out the two corners that lie inside the hull: here the upper right of
        // the left rectangle and the lower left of the right one. In the other case they are the
        // lower right and the upper left.
        if (ay < by2) {   // rising to the right
            const std::int64_t v[12] = {ax - hx, ay - hy, ax + hx, ay - hy, bx + hx, by2 - hy,
                                        bx + hx, by2 + hy, bx - hx, by2 + hy, ax - hx, ay + hy};
            std::copy(v, v + 12, q);
        } else {
            const std::int64_t v[12] = {ax - hx, ay - hy, ax - hx, ay + hy, ax + hx, ay + hy,
                                        bx + hx, by2 + hy, bx + hx, by2 - hy, bx - hx, by2 - hy};
            std::copy(v, v + 12, q);
        }
        std::int32_t p[12];
        // The limits tested above are the outermost values of these points, so the casts lose
        // nothing.
        for (int n = 0; n < 12; ++n) p[n] = std::int32_t(q[n]);
        s.AddPolygon(p, 6, 0);
        break;
    }
    default: break;
    }
}

void LoadGbrFile::Arc() {
    const Aperture* a = FindAperture(aperture_);
    if (!a) return;
    const double px = double(px_), py = double(py_), cx = double(cx_), cy = double(cy_);
    const double I = double(i_), J = double(j_);
    double ox, oy;
    const bool cw = interpolation_ == 2;
    // In single-quadrant mode the offsets are magnitudes without sign, and the direction of travel
    // decides the side. Counter-clockwise from (10,0) to (0,10) with I = 10 and J = 0, y rises and
    // x falls, so the centre is (10 - 10, 0 - 0) = (0,0). In the other mode the offsets carry
    // their own signs.
    if (!multiQuadrant_) {
        if (I < 0 || J < 0) return;
        if (cw) {
            ox = cy < py ? px - I : px + I;
            oy = cx < px ? py + J : py - J;
        } else {
            ox = cy < py ? px + I : px - I;
            oy = cx < px ? py - J : py + J;
        }
    } else {
        ox = px + I;
        oy = py + J;
    }
    // The axes may have different decimals: the centre and radius work in nm-free file
    // units of each axis, converted point by point.
    const double a0 = std::atan2(py - oy, px - ox);
    // atan2 yields angles within one turn, so the end angle is moved by whole turns to the side
    // the arc travels to. Counter-clockwise from 170 to -170 degrees it becomes 190, a sweep of 20
    // degrees.
    double a1 = std::atan2(cy - oy, cx - ox);
    if (multiQuadrant_ && px == cx && py == cy) {
        a1 = cw ? a0 - 2 * kPi : a0 + 2 * kPi;   // end on the start: the full circle
    } else if (cw) {
        while (a1 > a0) a1 -= 2 * kPi;
    } else {
        while (a1 < a0) a1 += 2 * kPi;
    }
    const double r = std::hypot(I, J);
    // One chord for about 5 degrees: a quarter circle gets 18 and a full circle 72. The minimum of
    // 2 also covers very short arcs.
    int n = int(RoundHalfAway(std::fabs(a1 - a0) * 36 / kPi));
    if (n < 2) n = 2;
    std::vector<std::int32_t> pts;
    pts.reserve(std::size_t(n + 1) * 2);
    auto add = [&](double x, double y) {
        std::int32_t ix, iy;
        if (!ToNm(x, x_.decimals, ix) || !ToNm(y, y_.decimals, iy)) return false;
        pts.push_back(ix);
        pts.push_back(iy);
        return true;
    };
    bool ok = add(px, py);
    for (int k = 1; k < n && ok; ++k) {
        const double t = a0 + k * (a1 - a0) / n;
        ok = add(ox + r * std::cos(t), oy + r * std::sin(t));
    }
    ok = ok && add(cx, cy);
    if (!ok) {
        Error("Invalid coordinate: the point lies beyond the range of a layout");
        return;
    }
    double w;
    // An arc has one wire width, so an oblong or rectangular aperture uses the mean of its sides:
    // 0.06 and 0.02 give 0.04.
    switch (a->shape) {
    case 'C': case 'P': w = a->p[0] * UnitNm() * 1e6; break;
    case 'O': case 'R': w = (a->p[0] + a->p[1]) / 2 * UnitNm() * 1e6; break;
    default: w = 2000; break;
    }
    std::int32_t wi;
    if (!RoundHalfAwayToInt32(w, wi) || wi < 0) {
        Error(CFormat("Invalid aperture size: D%d", a->code));
        return;
    }
    Target().AddWire(pts.data(), int(pts.size() / 2), wi, WireEndRound, 0);
}

// Places the aperture's shape at the current point. Shapes without a hole use a simple primitive;
// one with a hole mostly becomes a single polygon that runs round the outline, crosses to the hole
// and returns along the same line.
void LoadGbrFile::Flash(const Aperture& a) {
    const double k = SizeFactor(interpolation_);
    std::int32_t x, y;
    if (!ToNm(double(cx_), x_.decimals, x) || !ToNm(double(cy_), y_.decimals, y)) {
        Error("Invalid coordinate: the point lies beyond the range of a layout");
        return;
    }
    SymbolDescription& s = Target();
    const double u = UnitNm() * 1e6 * k;
    const double X = x, Y = y;
    // Every point is checked against the layout's range before anything is added.
    std::vector<std::int32_t> pts;
    bool ok = true;
    // A point out of range only clears ok, and a placeholder is stored. ok must therefore be
    // tested before pts is used.
    auto add = [&](double px, double py) {
        std::int32_t ix = 0, iy = 0;
        if (!RoundHalfAwayToInt32(px, ix) || !RoundHalfAwayToInt32(py, iy)) ok = false;
        pts.push_back(ix);
        pts.push_back(iy);
    };
    auto bad = [&]() { Error(CFormat("Invalid aperture size: D%d", a.code)); };
    // The hole sizes follow the shape's own parameters: after one for a circle, after three for a
    // polygon and after two for the others.
    const double h1 = a.p[a.shape == 'C' ? 1 : a.shape == 'P' ? 3 : 2] * u;
    const double h2 = a.p[a.shape == 'C' ? 2 : a.shape == 'P' ? 4 : 3] * u;
    // Two positive sizes make a rectangular hole, the first alone a round one, and no positive
    // first size none.
    const bool rectHole = h1 > 0 && h2 > 0, roundHole = h1 > 0 && !(h2 > 0);
    // Runs against the counter-clockwise circle that precedes it, and ends where it began so that
    // the seam closes.
    auto rectHoleCw = [&](double hx, double hy) {   // from the middle of the right side
        add(X + hx, Y), add(X + hx, Y - hy), add(X - hx, Y - hy), add(X - hx, Y + hy), add(X + hx, Y + hy), add(X + hx, Y);
    };
    switch (a.shape) {
    case 'C': {
        const double d = a.p[0] * u;
        if (!rectHole && !roundHole) {
            std::int32_t r;
            if (!RoundHalfAwayToInt32(d / 2, r) || r < 0) return bad();
            s.AddCircle(x, y, r, 0);
            return;
        }
        if (roundHole) {
            // A hole as wide as the disc leaves nothing to draw.
            if (h1 >= d) return;
            std::int32_t r, w;
            // The ring takes the radius of its middle line and its width. A diameter of 100 with a
            // hole of 40 gives radius 35 and width 30, covering 20 to 50 from the centre.
            if (!RoundHalfAwayToInt32((d + h1) / 4, r) || !RoundHalfAwayToInt32((d - h1) / 2, w)) return bad();
            s.AddRing(x, y, r, w, 0);
            return;
        }
        // Corners at 5-degree steps, with the first repeated below so that the seam to the hole
        // starts from a closed outline.
        for (int i = 0; i < 72; ++i) add(X + d / 2 * std::cos(i * 5 * kPi / 180), Y + d / 2 * std::sin(i * 5 * kPi / 180));
        add(X + d / 2, Y);
        rectHoleCw(h1 / 2, h2 / 2);
        break;
    }
    case 'R': {
        const double hx = a.p[0] * u / 2, hy = a.p[1] * u / 2;
        if (!rectHole && !roundHole) {
            std::int32_t x0, y0, x1, y1;
            if (!RoundHalfAwayToInt32(X - hx, x0) || !RoundHalfAwayToInt32(Y - hy, y0) ||
                !RoundHalfAwayToInt32(X + hx, x1) || !RoundHalfAwayToInt32(Y + hy, y1))
                return bad();
            s.AddRectangle(x0, y0, x1, y1, 0);
            return;
        }
        // Starts and ends at the middle of the right side, level with the start of the hole, so
        // the seam is a horizontal line.
        add(X + hx, Y), add(X + hx, Y + hy), add(X - hx, Y + hy), add(X - hx, Y - hy), add(X + hx, Y - hy), add(X + hx, Y);
        if (rectHole) {
            const double ix = h1 / 2, iy = h2 / 2;
            add(X + ix, Y), add(X + ix, Y + iy), add(X - ix, Y + iy), add(X - ix, Y - iy), add(X + ix, Y - iy), add(X + ix, Y);
        } else {
            for (int i = 0; i < 72; ++i) add(X + h1 / 2 * std::cos(-i * 5 * kPi / 180), Y + h1 / 2 * std::sin(-i * 5 * kPi / 180));
            add(X + h1 / 2, Y);
        }
        break;
    }
    case 'O': {
        const double hx = a.p[0] * u / 2, hy = a.p[1] * u / 2;
        // Without a hole, two points and round ends are enough. 60 x 20 gives points 20 either
        // side of the centre and a width of 20, which spans 60 in all.
        if (!rectHole && !roundHole) {
            const double e = std::fabs(hy - hx);
            const bool tall = hy > hx;
            add(tall ? X : X - e, tall ? Y - e : Y);
            add(tall ? X : X + e, tall ? Y + e : Y);
            std::int32_t w;
            if (!ok || !RoundHalfAwayToInt32(2 * std::min(hx, hy), w)) return bad();
            s.AddWire(pts.data(), 2, w, WireEndRound, 0);
            return;
        }
        // The outline counter-clockwise from the middle of a long side: 40 points.
        const bool tall = hy > hx;
        const double r = std::min(hx, hy), e = std::fabs(hy - hx);
        double fx, fy;
        if (tall) {
            fx = X + r, fy = Y;
            add(fx, fy);
            add(X + r, Y + e);
            // The rounded ends go in 10-degree steps. Their first and last points are the ends of
            // the straight sides, added separately, so i runs from 1 to 17.
            for (int i = 1; i < 18; ++i) add(X + r * std::cos(i * 10 * kPi / 180), Y + e + r * std::sin(i * 10 * kPi / 180));
            add(X - r, Y + e), add(X - r, Y - e);
            for (int i = 1; i < 18; ++i) add(X + r * std::cos(kPi + i * 10 * kPi / 180), Y - e + r * std::sin(kPi + i * 10 * kPi / 180));
            add(X + r, Y - e);
        } else {
            fx = X, fy = Y - r;
            add(fx, fy);
            add(X + e, Y - r);
            for (int i = 1; i < 18; ++i) add(X + e + r * std::cos(-kPi / 2 + i * 10 * kPi / 180), Y + r * std::sin(-kPi / 2 + i * 10 * kPi / 180));
            add(X + e, Y + r), add(X - e, Y + r);
            for (int i = 1; i < 18; ++i) add(X - e + r * std::cos(kPi / 2 + i * 10 * kPi / 180), Y + r * std::sin(kPi / 2 + i * 10 * kPi / 180));
            add(X - e, Y - r);
        }
        add(fx, fy);
        if (rectHole) {
            const double ix = h1 / 2, iy = h2 / 2;
            // The hole begins on the side where the outline closed, on the right when tall and at
            // the bottom when wide, and runs clockwise.
            if (tall) add(X + ix, Y), add(X + ix, Y - iy), add(X - ix, Y - iy), add(X - ix, Y + iy), add(X + ix, Y + iy), add(X + ix, Y);
            else add(X, Y - iy), add(X - ix, Y - iy), add(X - ix, Y + iy), add(X + ix, Y + iy), add(X + ix, Y - iy), add(X, Y - iy);
        } else {
            // The start angle faces the outline's closing point, and the minus sign turns the hole
            // clockwise.
            const double hr = h1 / 2, start = tall ? 0 : -kPi / 2;
            for (int i = 0; i < 36; ++i) add(X + hr * std::cos(start - i * 10 * kPi / 180), Y + hr * std::sin(start - i * 10 * kPi / 180));
            add(X + hr * std::cos(start), Y + hr * std::sin(start));
        }
        break;
    }
    case 'P': {
        const int n = int(a.p[1]);
        const double r = a.p[0] * u / 2, rot = a.p[2] * kPi / 180;
        // The first corner lies at the rotation angle, given in degrees, and the rest follow
        // counter-clockwise.
        for (int i = 0; i < n; ++i) add(X + r * std::cos(rot + i * 2 * kPi / n), Y + r * std::sin(rot + i * 2 * kPi / n));
        if (rectHole || roundHole) add(X + r * std::cos(rot), Y + r * std::sin(rot));
        if (rectHole) {
            const double hx = h1 / 2, hy = h2 / 2;
            // The signs pick the hole corner in the first vertex's quadrant, which keeps the seam
            // short. With both positive the corners run (1,1), (1,-1), (-1,-1), (-1,1).
            const double sx = std::cos(rot) >= 0 ? 1 : -1, sy = std::sin(rot) >= 0 ? 1 : -1;
            // Clockwise from the corner on the first vertex's side.
            const double c[4][2] = {{sx, sy}, {sx * sy > 0 ? sx : -sx, sx * sy > 0 ? -sy : sy}, {-sx, -sy},
                                    {sx * sy > 0 ? -sx : sx, sx * sy > 0 ? sy : -sy}};
            for (const auto& q : c) add(X + q[0] * hx, Y + q[1] * hy);
            add(X + sx * hx, Y + sy * hy);
        } else if (roundHole) {
            // Begins at the first vertex's angle and includes step 36, which returns to the start.
            for (int i = 0; i <= 36; ++i) add(X + h1 / 2 * std::cos(rot - i * 10 * kPi / 180), Y + h1 / 2 * std::sin(rot - i * 10 * kPi / 180));
        }
        break;
    }
    default: return;
    }
    // Only now is anything added, so a flash that is partly out of range leaves no trace but the
    // message.
    if (!ok) return bad();
    AddPolygon(pts);
}
