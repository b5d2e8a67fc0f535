// Gerber RS-274X photoplotter files: blocks between the end-of-block character and the
// parameter delimiter, read word by word into the modal state of GerberReading.h. All that
// the file draws lands on layer 1 as top-level elements.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>

#include "GerberReading.h"
#include "LayoutFileReaders.h"
#include "ReaderContext.h"
#include "ReaderSupport.h"
#include "common/NumberText.h"
#include "common/Rounding.h"
#include "store/VEXLayout.h"
#include "ui/WaitCursor.h"

// A code that is defined again keeps its place and takes the new values, so this leaves one entry
// per code. params must point to five numbers.
void GerberApertures::Add(std::int32_t code, char shape, const double params[5]) {
    GerberApertureDef def;
    def.code = code;
    def.shape = shape;
    for (int k = 0; k < 5; ++k) def.params[k] = params[k];
    for (GerberApertureDef& e : entries_)
        if (e.code == code) {
            e = def;
            return;
        }
    entries_.push_back(def);
}

// Null for an unknown code. The result points into entries_, so it should be used before the next
// Add.
const GerberApertureDef* GerberApertures::Find(std::int32_t code) const {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        if (it->code == code) return &*it;
    return nullptr;
}

// Gives a whole number of the format's smallest steps and leaves pos behind the last digit; sx and
// sy apply the decimal places later. When trailing zeros are omitted, the number is filled up to
// the full digit count: "015" in a format of 2 and 4 digits becomes 15000, that is 1.5. No digits
// give 0.
std::int64_t ParseGerberCoordinate(std::string_view text, std::size_t& pos, int integerDigits,
                                   int decimalDigits, bool leadingZerosOmitted) {
    while (pos < text.size() && text[pos] == ' ') ++pos;
    if (pos < text.size() && text[pos] == '+') ++pos;
    bool negative = false;
    if (pos < text.size() && text[pos] == '-') negative = true, ++pos;
    constexpr std::int64_t kCap = kCoordinateCap;
    std::int64_t value = 0;
    int digits = 0;
    // From a tenth of the cap upwards the value jumps to the cap and stays there, so a long run of
    // digits cannot overflow.
    for (; pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])); ++pos, ++digits)
        value = value >= kCap / 10 ? kCap : value * 10 + (text[pos] - '0');
    if (!leadingZerosOmitted)
        for (int k = digits; k < integerDigits + decimalDigits; ++k) value = value >= kCap / 10 ? kCap : value * 10;
    return negative ? -value : value;
}

// Narrows to the store's 32 bits. One value outside refuses the whole shape; out is then partly
// filled and must not be used.
bool GerberSink::Fit(const std::vector<std::int64_t>& points, std::vector<std::int32_t>& out) {
    out.resize(points.size());
    for (std::size_t k = 0; k < points.size(); ++k) {
        if (!FitsInt32(points[k])) {
            OutOfRange();
            return false;
        }
        out[k] = std::int32_t(points[k]);
    }
    return true;
}

void GerberSink::OutOfRange() { errors_.Error("range", CFormat("Value out of range in line %ld.", line_)); }
void GerberSink::Error(const std::string& text) { errors_.Error(text, text); }
void GerberSink::Message(const std::string& text, const char* caption) { context_.Message(text, caption); }

// points holds x, y pairs, so the point count is half its size. True means that the store returned
// a record.
bool GerberSink::Wire(const std::vector<std::int64_t>& points, std::int64_t halfWidth) {
    std::vector<std::int32_t> p;
    if (!Fit(points, p)) return false;
    if (!FitsInt32(halfWidth)) return OutOfRange(), false;
    return context_.Layout().AddWire(p.data(), int(p.size() / 2), std::int32_t(halfWidth), 1) != nullptr;
}

bool GerberSink::Polygon(const std::vector<std::int64_t>& points) {
    std::vector<std::int32_t> p;
    if (!Fit(points, p)) return false;
    const int count = int(p.size() / 2);
    // This just warns: the full count is still passed to AddPolygon.
    if (count > kMaxPolygonPoints)
        context_.Warning(CFormat("Polygon of %d points in line %ld cut to %d points.", count, line_,
                                 kMaxPolygonPoints));
    return context_.Layout().AddPolygon(p.data(), count, 1) != nullptr;
}

bool GerberSink::Rectangle(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
    std::vector<std::int32_t> p;
    if (!Fit({x1, y1, x2, y2}, p)) return false;
    return context_.Layout().AddRectangle(p[0], p[1], p[2], p[3], 1) != nullptr;
}

bool GerberSink::Circle(std::int64_t cx, std::int64_t cy, std::int64_t radius) {
    std::vector<std::int32_t> p;
    if (!Fit({cx, cy, radius}, p)) return false;
    return context_.Layout().AddCircle(p[0], p[1], p[2], 1) != nullptr;
}

bool GerberSink::Ring(std::int64_t cx, std::int64_t cy, std::int64_t radius, std::int64_t halfWidth) {
    std::vector<std::int32_t> p;
    if (!Fit({cx, cy, radius, halfWidth}, p)) return false;
    return context_.Layout().AddRing(p[0], p[1], p[2], p[3], 1) != nullptr;
}

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

constexpr std::size_t kBlockLimit = 199;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Read splits the file into blocks and Handle takes each block apart into st_, which carries over
// to the next one. A block with coordinates ends in Operate, which draws through sink_ and then
// moves the current point. Contours of a region gather in region_ until CloseContour turns them
// into a polygon.
class GbrReader {
public:
    // sink_ is given errors_, so errors_ must stay declared before it: members are built in the
    // order of their declaration.
    GbrReader(const ReaderContext& context, std::FILE* file)
        : context_(context), errors_(context), sink_(context, errors_), file_(file),
          eob_(ReaderGerberSeparators().endOfBlock), delim_(ReaderGerberSeparators().parDelim) {}

    void Read() {
        std::string block;
        // The end flag is tested first, so nothing behind an end code is read. The sink gets the
        // line before the block is handled, for its range messages.
        while (!st_.end && NextBlock(block)) {
            sink_.SetLine(st_.line);
            Handle(block);
        }
    }

private:
    int Get() {
        const int c = std::fgetc(file_);
        // A byte of 255 ends the file like a real EOF; fgetc itself returns the two as different
        // values.
        if (c == 0xFF) return EOF;
        if (c == '\n') ++line_;
        return c;
    }

    bool Separator(int c) const { return c == eob_ || c == delim_; }

    // One block without its terminator; false when the file ends before its first character.
    // Characters beyond the block's 199 are dropped up to the terminator.
    bool NextBlock(std::string& block) {
        block.clear();
        // Separators in a row, blanks and line feeds before a block are passed over, so "*%"
        // followed by a new line yields no empty blocks.
        int c = Get();
        while (c != EOF && (Separator(c) || c == ' ' || c == '\n')) c = Get();
        if (c == EOF) return false;
        // Taken at the block's first character, because line_ moves on while a block runs over
        // several lines.
        st_.line = line_;
        // Takes the terminator too. A last block that lacks one is still handled.
        while (c != EOF && !Separator(c)) {
            if (block.size() < kBlockLimit) block.push_back(char(c));
            c = Get();
        }
        return true;
    }

    // Text that is no number gives 0 and leaves k unmoved, so a caller that loops must step past
    // the letter itself.
    static double Number(std::string_view b, std::size_t& k) {
        double v = 0;
        std::size_t used = 0;
        if (!ParseLeadingDouble(b.substr(k), v, &used)) return 0;
        k += used;
        return v;
    }

    // Stops growing at 1000000000, which fits an int. Without digits the result is 0, so a bare D
    // sets operation 0.
    static int Digits(std::string_view b, std::size_t& k) {
        long long v = 0;
        for (; k < b.size() && IsDigit(b[k]); ++k) v = std::min(v * 10 + (b[k] - '0'), 1000000000LL);
        return int(v);
    }

    // Drops what is left behind a coordinate. In "X100 200Y5" the 200 would otherwise reach the
    // last branch of Handle and end the block before Y.
    static void PassOver(std::string_view b, std::size_t& k) {
        while (k < b.size() && (IsDigit(b[k]) || b[k] == '+' || b[k] == '-' || b[k] == ' ')) ++k;
    }

    // The letters A and B with their values, read for nothing.
    static void SkipAxisValues(std::string_view b, std::size_t& k) {
        for (;;) {
            while (k < b.size() && b[k] == ' ') ++k;
            if (k >= b.size() || (b[k] != 'A' && b[k] != 'B')) return;
            ++k;
            Number(b, k);
        }
    }

    // k stands behind "AD". "ADD10C,0.5X0.2" gives code 10, shape C and the parameters 0.5 and
    // 0.2; those not given stay 0. A definition with another shape letter is not entered, so using
    // its code later brings the message in Aperture.
    void ApertureDefinition(std::string_view b, std::size_t k) {
        while (k < b.size() && b[k] == ' ') ++k;
        if (k >= b.size() || b[k] != 'D') return;
        ++k;
        const int code = Digits(b, k);
        while (k < b.size() && b[k] == ' ') ++k;
        if (k >= b.size()) return;
        const char shape = b[k++];
        if (shape != 'C' && shape != 'R' && shape != 'O' && shape != 'P' && shape != 'T') return;
        double params[5] = {};
        while (k < b.size() && (b[k] == ',' || b[k] == ' ')) ++k;
        params[0] = Number(b, k);
        // Parameters are found by the X between them, whatever stands before it.
        for (int p = 1; p < 5; ++p) {
            while (k < b.size() && b[k] != 'X') ++k;
            if (k >= b.size()) break;
            ++k;
            params[p] = Number(b, k);
        }
        apertures_.Add(code, shape, params);
    }

    // Starts from defaults, so a format block replaces the former one completely. "FSLAX24Y24"
    // leaves leading zeros omitted, absolute coordinates and 2 whole and 4 decimal digits on both
    // axes; a missing axis gets 3 and 4.
    void Format(std::string_view b, std::size_t k) {
        st_.xInteger = st_.yInteger = 3;
        st_.xDecimal = st_.yDecimal = 4;
        st_.leadingZerosOmitted = true;
        st_.absolute = true;
        while (k < b.size()) {
            const char c = b[k++];
            switch (c) {
            case 'L': st_.leadingZerosOmitted = true; break;
            case 'T': st_.leadingZerosOmitted = false; break;
            case 'A': st_.absolute = true; break;
            case 'I': st_.absolute = false; break;
            case 'D':
            case 'G':
            case 'M':
            case 'N':
                while (k < b.size() && IsDigit(b[k])) ++k;
                break;
            case 'X':
            case 'Y': {
                int& integer = c == 'X' ? st_.xInteger : st_.yInteger;
                int& decimal = c == 'X' ? st_.xDecimal : st_.yDecimal;
                while (k < b.size() && b[k] == ' ') ++k;
                if (k < b.size() && IsDigit(b[k])) {
                    integer = b[k++] - '0';
                    while (k < b.size() && b[k] == ' ') ++k;
                    if (k < b.size() && IsDigit(b[k])) decimal = b[k++] - '0';
                }
                break;
            }
            default: break;
            }
        }
    }

    // False when the rest of the block is skipped.
    bool GCode(std::string_view b, std::size_t& k) {
        const int code = Digits(b, k);
        // Codes not listed change nothing and reading goes on behind them: in "G54D10" the D10
        // still selects the aperture.
        switch (code) {
        case 1: case 2: case 3: case 6: case 7: case 10: case 11: case 12: case 60: st_.mode = code; break;
        // G04 starts a comment, whose letters must not be read as commands.
        case 4: case 57: return false;
        case 56:
            while (k < b.size() && b[k] != '*' && b[k] != '%') ++k;
            break;
        case 36: st_.region = true; break;
        case 37:
            CloseContour();
            st_.region = false;
            break;
        case 70: st_.inches = true; break;
        case 71: st_.inches = false; break;
        case 74: st_.singleQuadrant = true; break;
        case 75: st_.singleQuadrant = false; break;
        case 90: st_.absolute = true; break;
        case 91: st_.absolute = false; break;
        default: break;
        }
        return true;
    }

    void CloseContour() {
        // Two numbers make a point, so this asks for at least three points; a shorter contour is
        // dropped.
        if (region_.size() > 4) sink_.Polygon(region_);
        region_.clear();
    }

    // Reads a block from left to right. A return drops the block, including coordinates already
    // read; leaving the loop at its end or at an unknown character still lets them operate.
    void Handle(std::string_view b) {
        st_.newX = st_.x, st_.newY = st_.y;
        st_.i = st_.j = 0;
        bool coordinates = false;
        std::size_t k = 0;
        const auto next = [&](std::size_t at) { return at < b.size() ? b[at] : '\0'; };
        while (k < b.size()) {
            const char c = b[k];
            const char d = next(k + 1);
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '%' || c == '*') {
                ++k;
            } else if (c == 'A') {
                if (d == 'S') k += 2, SkipAxisValues(b, k);
                else if (d == 'M') return;
                else if (d == 'D') return ApertureDefinition(b, k + 2);
                else ++k;
            } else if (c == 'D') {
                ++k;
                const int n = Digits(b, k);
                // D0 to D3 are operations, higher numbers select an aperture. Both stay in force,
                // so "X100Y200" alone repeats the last operation at a new place.
                if (n > 3) st_.aperture = n;
                else st_.operation = n;
            } else if (c == 'F') {
                if (d == 'S') return Format(b, k + 2);
                ++k;
            } else if (c == 'G') {
                ++k;
                if (!GCode(b, k)) return;
            } else if (c == 'I') {
                if (d == 'J' || d == 'N' || d == 'O' || d == 'P' || d == 'R') return;
                ++k;
                st_.i = ParseGerberCoordinate(b, k, st_.xInteger, st_.xDecimal, st_.leadingZerosOmitted);
                PassOver(b, k);
            } else if (c == 'J') {
                ++k;
                st_.j = ParseGerberCoordinate(b, k, st_.yInteger, st_.yDecimal, st_.leadingZerosOmitted);
                PassOver(b, k);
            } else if (c == 'K') {
                if (d == 'O') return;
                ++k;
            } else if (c == 'L') {
                if (d == 'N' || d == 'P') return;
                ++k;
            } else if (c == 'M') {
                if (d == 'I') {
                    k += 2, SkipAxisValues(b, k);
                } else if (d == 'O') {
                    // Inches unless MM follows.
                    st_.inches = true;
                    std::size_t m = k + 2;
                    while (m < b.size() && b[m] == ' ') ++m;
                    if (b.substr(m, 2) == "MM") st_.inches = false;
                    return;
                } else if (d == '0') {
                    const char e = next(k + 2);
                    // M00 and M02 end the file; other codes that begin with M0 are passed over.
                    if (e == '0' || e == '2') st_.end = true;
                    return;
                } else if (d == '5') {
                    return;
                } else {
                    ++k;
                }
            } else if (c == 'O') {
                if (d == 'F') k += 2, SkipAxisValues(b, k);
                else ++k;
            } else if (c == 'P') {
                if (d == 'F') return;
                ++k;
            } else if (c == 'S') {
                if (d == 'F' || d == 'R') return;
                ++k;
            } else if (c == 'X' || c == 'Y') {
                ++k;
                const bool isX = c == 'X';
                std::int64_t v = ParseGerberCoordinate(b, k, isX ? st_.xInteger : st_.yInteger,
                                                       isX ? st_.xDecimal : st_.yDecimal, st_.leadingZerosOmitted);
                // Incremental values count from the current point. The clamp keeps a long chain of
                // steps from growing past the cap.
                if (!st_.absolute) v = std::clamp<std::int64_t>(v + (isX ? st_.x : st_.y), -kCoordinateCap, kCoordinateCap);
                (isX ? st_.newX : st_.newY) = v;
                coordinates = true;
                PassOver(b, k);
            } else {
                break;
            }
        }
        // A block without coordinates changes the state but draws nothing, even if it holds a D01.
        if (coordinates) Operate();
    }

    void Operate() {
        // A millimetre is 100000 store units. In inches with 4 decimals a step is 2540000 / 10000
        // = 254 units, so X10000 lands at 2540000, one inch.
        const double unit = (st_.inches ? 25.4 : 1.0) * 100000;
        st_.sx = unit * std::pow(10.0, -st_.xDecimal);
        st_.sy = unit * std::pow(10.0, -st_.yDecimal);
        switch (st_.operation) {
        case 1:
            if (st_.region) {
                // The first line of a contour starts at the current point, which must be added
                // before the line's end.
                if (region_.empty()) AddRegionPoint(st_.x, st_.y);
                AddRegionPoint(st_.newX, st_.newY);
            } else if (st_.mode == 2 || st_.mode == 3) {
                DrawGerberArc(st_, apertures_, sink_);
            } else if (st_.mode != 6 && st_.mode != 7) {
                // Modes 6 and 7 draw nothing here, but the current point still moves below.
                if (const GerberApertureDef* ap = Aperture()) DrawGerberLine(st_, *ap, sink_);
            }
            break;
        case 2:
            // A move inside a region ends one contour, so a single region can yield several
            // polygons.
            if (st_.region) CloseContour();
            break;
        case 3:
            if (const GerberApertureDef* ap = Aperture()) FlashGerberAperture(st_, *ap, sink_);
            break;
        // Other operations leave the current point where it was.
        default: return;
        }
        // Moved after drawing, so that st_ still holds both the start and the end while a line or
        // an arc is drawn.
        st_.x = st_.newX, st_.y = st_.newY;
    }

    // Null means that nothing is drawn; the current point moves all the same.
    const GerberApertureDef* Aperture() {
        const GerberApertureDef* ap = apertures_.Find(st_.aperture);
        // A file of macro apertures misses one in every block: nine boxes say enough.
        if (!ap && ++missingApertures_ <= 9)
            sink_.Message(CFormat("Invalid aperture number: D%d", st_.aperture), "Error");
        return ap;
    }

    // Points are scaled here, so region_ holds store units while st_ holds file steps. A point
    // outside 32 bits is reported and not added.
    void AddRegionPoint(std::int64_t x, std::int64_t y) {
        const std::int64_t px = RoundHalfAwaySaturated(double(x) * st_.sx);
        const std::int64_t py = RoundHalfAwaySaturated(double(y) * st_.sy);
        if (!FitsInt32(px) || !FitsInt32(py)) return sink_.OutOfRange();
        region_.push_back(px);
        region_.push_back(py);
    }

    const ReaderContext& context_;
    OnceErrors errors_;
    GerberSink sink_;
    std::FILE* file_;
    int eob_, delim_;
    GerberState st_;
    GerberApertures apertures_;
    std::vector<std::int64_t> region_;
    int missingApertures_ = 0;
    long line_ = 1;
};

}  // namespace

// Returns 0 if the file cannot be opened, else 1, whatever was reported on the way. The extent is
// brought up to date after the last shape.
int LoadGbrFile(VEXLayout& layout, const std::string& path) {
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) return 0;
    const ReaderContext context(layout, path);
    DefineReaderLayer(context, 1, "Layer 1", true);
    WaitCursor wait;
    GbrReader(context, file.get()).Read();
    layout.UpdateExtent();
    return 1;
}
