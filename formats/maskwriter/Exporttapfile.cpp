/*
 * Writes the circles and rings of one layer as a drill file, with holes grouped by tool. The walk
 * over the layer comes first and only sorts hole centres into holes_, one list per tool, because a
 * tool's holes must follow its own T line. The lists are then written in rising tool order through
 * Coordinate, which uses the unit_, digits_ and limit_ worked out from the options beforehand.
 * Holes that are too large and coordinates that don't fit are counted along the way, and either
 * count discards the whole file at the end.
 */
#include "Exporttapfile.h"

#include "Layerwalk.h"
#include "Tapoptionsdlg.h"
#include "common/BinaryFile.h"
#include "common/NumberText.h"
#include "common/Rounding.h"
#include "core/Unitlayout.h"
#include "core/Unitsymbol.h"
#include "ui/MessageBox.h"

#include <algorithm>
#include <cmath>

namespace {
// Keeps limit_ at 10^18 or less, which a signed 64-bit integer holds; 10^19 would not fit.
constexpr int MaxDigits = 18;
constexpr std::size_t FlushBytes = 1 << 20;
}  // namespace

ExportTapFile::ExportTapFile(Layout& layout, std::string fileName, int layer, DrillOptions& options)
    : layout_(layout), fileName_(std::move(fileName)), layer_(layer), options_(options) {}

bool ExportTapFile::Export() {
    // Checked before the dialog, so that nobody fills in options for a layout that can't be
    // exported.
    if (!layout_.SymbolById(-1)) return false;
    if (!ExchangeDrillOptions(options_)) return false;
    return ExportWithoutDialog();
}

void ExportTapFile::AddHole(const std::int32_t* rec, double radius, const TransformMatrix& m) {
    std::int32_t c[2] = {rec[1], rec[2]};
    TransformPoints(c, 1, m);
    // The scale of the matrix along x, so that the tool follows the exact size.
    const double r = radius * std::hypot(m.a, m.b);
    const double d = 2 * r / 100000;   // 0.1 mm
    // Rounds up, so the drill is not smaller than the drawn hole: radius 420000 nm gives d = 8.4
    // and tool 9, or 0.9 mm. Holes below the smallest tool get the smallest tool.
    int tool = FirstTool;
    if (d > FirstTool) tool = int(std::ceil(d));
    // The negated form also catches a NaN diameter.
    if (!(d <= LastTool)) {
        ++tooLarge_;
        return;
    }
    holes_[std::size_t(tool)].push_back(c[0]);
    holes_[std::size_t(tool)].push_back(c[1]);
}

void ExportTapFile::ExportObject(const std::int32_t* rec, const TransformMatrix& m) {
    switch (HeaderKind(rec[0])) {
    case DPCIRCLE: AddHole(rec, double(rec[3]), m); break;
    // A ring is drilled as one hole out to its outer edge: its radius plus half its ring width.
    case DPRING: AddHole(rec, double(rec[4] / 2) + double(rec[3]), m); break;
    case DPRECT: case DPBOX: case DPPOLY: case DPWIRE: case DPARCWIRE: otherShapes_ = true; break;
    default: break;
    }
}

// Writes sign and zero-padded digits without a decimal point. With format 3.3 in mm, unit_ is
// 1000, so -1500000 nm becomes 1500 and is written as -001500 after the axis letter.
void ExportTapFile::Coordinate(char axis, double nm) {
    const double v = RoundHalfAway(std::fabs(nm / unit_));
    out_ += axis;
    if (nm < 0) out_ += '-';
    // The text is still written; the count makes the caller discard the file.
    if (v >= double(limit_)) ++outOfRange_;
    out_ += CFormat("%0*lld", digits_, (long long)v);
}

bool ExportTapFile::ExportWithoutDialog() {
    SymbolDescription* main = layout_.SymbolById(-1);
    if (!main) return false;
    const DrillOptions& o = options_;
    // Refused before the file is opened. Six decimals of a millimetre are already 1 nm, the
    // layout's own step.
    if (o.Decimals < 0 || o.Decimals > 6) {
        ShowMessageBox(DrillDecimalsMessage, "Error", MsgButtons::Ok, MsgIcon::Error);
        return false;
    }
    main->ComputeExtent();
    SafeFileWriter file(fileName_, true);
    if (!file.Open()) {
        ShowMessageBox(CFormat("Cannot create the file %s.", fileName_), "Error", MsgButtons::Ok, MsgIcon::Error);
        return false;
    }
    // Nanometres per last digit: 3 decimals in mm give 1000, 4 decimals in inches give 100 * 25.4
    // = 2540.
    unit_ = std::pow(10.0, 6 - o.Decimals) * (o.Inches ? 25.4 : 1.0);
    digits_ = int(std::clamp<long long>(static_cast<long long>(o.Integers) + o.Decimals, 0, MaxDigits));
    limit_ = 1;
    for (int i = 0; i < digits_; ++i) limit_ *= 10;
    WalkLayerShapes(layout_, layer_, [this](const std::int32_t* rec, const TransformMatrix& m) { ExportObject(rec, m); });

    bool written = true;
    auto flush = [&] {
        // The write stands before the flag so that it is still tried after an earlier failure,
        // which the flag keeps.
        written = file.Write(out_) && written;
        out_.clear();
    };
    out_ += "; TAP file created by Vexlay, version 3.0\n";
    out_ += "; Tool selection: TnCm\n";
    out_ += ";  n = tool index (corresponds to diameter in 0.1 mm)\n";
    out_ += ";  m = drill diameter in inches or millimeter\n";
    out_ += CFormat("; Coordinate format: %d.%d\n", o.Integers, o.Decimals);
    out_ += CFormat("; Unit: %s\n", o.Inches ? "inch" : "mm");
    out_ += "%\n";
    for (int n = FirstTool; n <= LastTool; ++n) {
        const std::vector<std::int32_t>& h = holes_[std::size_t(n)];
        if (h.empty()) continue;
        // Tool numbers count tenths of a millimetre, so 254 of them make an inch: tool 10 is
        // C1.000 in mm and C0.039 in inches.
        out_ += CFormat("T%dC%5.3lfF200S100\n", n, o.Inches ? n / 254.0 : n / 10.0);
        for (std::size_t i = 0; i < h.size(); i += 2) {
            Coordinate('X', h[i]);
            Coordinate('Y', h[i + 1]);
            out_ += '\n';
            if (out_.size() >= FlushBytes) flush();
        }
    }
    out_ += "M30\n";
    flush();
    // Tested before Commit, so an incomplete drill file never replaces the old one. When both
    // counts are above zero, only the oversized holes are reported.
    if (tooLarge_ > 0 || outOfRange_ > 0) {
        file.Discard();
        if (tooLarge_ > 0)
            ShowMessageBox(CFormat("%lld holes are larger than the largest drill (4.0 mm). The file %s was not written.",
                                   (long long)tooLarge_, fileName_),
                           "Error", MsgButtons::Ok, MsgIcon::Error);
        else
            ShowMessageBox(CFormat("%lld coordinates do not fit the number format %d.%d. The file %s was not written.",
                                   (long long)outOfRange_, o.Integers, o.Decimals, fileName_),
                           "Error", MsgButtons::Ok, MsgIcon::Error);
        return false;
    }
    if (!written || !file.Commit()) {
        file.Discard();
        ShowMessageBox(CFormat("Error while writing the file %s.", fileName_), "Error", MsgButtons::Ok, MsgIcon::Error);
        return false;
    }
    // Only a warning: the file is already committed and the export counts as done.
    if (otherShapes_)
        ShowMessageBox("The layer contains shapes other than circles and rings. These objects have been ignored.",
                       "Warning", MsgButtons::Ok, MsgIcon::Warning);
    return true;
}
