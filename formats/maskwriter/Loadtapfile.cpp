/*
 * Adds one circle on layer 0 of symbol -1 for each line that gives a coordinate. Load shows the
 * options first and then runs LoadWithoutDialog, which must derive the scale and the digit count
 * from them before Line sees any text. Position and diameter live in members and carry over from
 * line to line: a line with X alone reuses the last Y, and a tool line without coordinates only
 * sets the size of the holes that follow.
 */
#include "Loadtapfile.h"

#include "Tapoptionsdlg.h"
#include "common/BinaryFile.h"
#include "common/NumberText.h"
#include "common/Rounding.h"
#include "core/Unitlayout.h"
#include "core/Unitsymbol.h"
#include "ui/MessageBox.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr double DefaultDiameter = 500000;
constexpr int MaxDigits = 18;   // more digits than an int64 holds are dropped

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }
}  // namespace

LoadTapFile::LoadTapFile(Layout& layout, std::string fileName, DrillOptions& options)
    : layout_(layout), fileName_(std::move(fileName)), options_(options) {}

bool LoadTapFile::Load() {
    layout_.NewLayer(0, "Layer 0", -1, 0, 0);
    if (!layout_.SymbolById(-1)) return false;
    if (!ExchangeDrillOptions(options_)) return false;
    return LoadWithoutDialog();
}

bool LoadTapFile::LoadWithoutDialog() {
    layout_.NewLayer(0, "Layer 0", -1, 0, 0);
    main_ = layout_.SymbolById(-1);
    if (!main_) return false;
    if (options_.Decimals < 0 || options_.Decimals > 6) {
        ShowMessageBox(DrillDecimalsMessage, "Error", MsgButtons::Ok, MsgIcon::Error);
        return false;
    }
    BinaryInputFile file;
    if (!file.Open(fileName_)) return false;
    // Nanometres per file unit: 3 decimals in metric give 1000 nm, 4 decimals in inches give 100 ×
    // 25.4 = 2540 nm.
    unit_ = std::pow(10.0, 6 - options_.Decimals) * (options_.Inches ? 25.4 : 1.0);
    digits_ = int(std::clamp<long long>(static_cast<long long>(options_.Integers) + options_.Decimals, 0, MaxDigits));
    std::string line;
    while (file.ReadLine(line)) Line(line);
    if (outside_ > 0)
        ShowMessageBox(CFormat("%lld holes lie outside the coordinate range and were left out.",
                               (long long)outside_),
                       "Warning", MsgButtons::Ok, MsgIcon::Warning);
    return true;
}

void LoadTapFile::Line(const std::string& s) {
    if (!s.empty() && s[0] == ';') return;
    bool hole = false;
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n) {
        const char c = Upper(s[i++]);
        if (c == 'X' || c == 'Y') {
            std::size_t j = i;
            const bool neg = j < n && s[j] == '-';
            if (neg) ++j;
            // A letter without digits is passed over: the old coordinate stays and the line does
            // not count as a hole through it.
            if (j >= n || !IsDigit(s[j])) continue;
            double v = 0;
            int count = 0;
            for (; j < n && IsDigit(s[j]); ++j)
                if (count < MaxDigits) v = v * 10 + (s[j] - '0'), ++count;
            // With digits_ at 6, "X0125" gives 125 after four digits and two more factors of ten
            // make it 12500.
            for (; count < digits_; ++count) v *= 10;   // the digits given are the leading ones
            (c == 'X' ? x_ : y_) = neg ? -v : v;
            hole = true;
            i = j;
        } else if (c == 'T') {
            std::size_t used = 0;
            // T8 gives 800000 nm.
            diameter_ = double(ParseLeadingInteger(std::string_view(s).substr(i), &used)) * 100000.0;
            i += used;
        } else if (c == 'C') {
            std::size_t used = 0;
            double v = 0;
            if (!ParseLeadingDouble(std::string_view(s).substr(i), v, &used)) used = 0, v = 0;
            diameter_ = RoundHalfAway(v * (options_.Inches ? 25400000.0 : 1000000.0));
            i += used;
        }
    }
    if (!hole) return;
    // Written as a negated test so that a NaN takes the default too, as T0 does.
    if (!(diameter_ > 0)) diameter_ = DefaultDiameter;
    std::int32_t cx, cy;
    const double r = std::trunc(diameter_ / 2);
    if (!RoundHalfAwayToInt32(x_ * unit_, cx) || !RoundHalfAwayToInt32(y_ * unit_, cy) ||
        r > double(std::numeric_limits<std::int32_t>::max())) {
        ++outside_;
        return;
    }
    main_->AddCircle(cx, cy, std::int32_t(r), 0);
}
