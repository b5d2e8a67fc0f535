/*
 * Reads Mann flash files into a layout and writes one layer back as flash records. Reading opens
 * the file twice, first for the header, which may preset the options, then for the records once
 * the options are settled; X, Y, W, H and A keep their values until a ';' turns them into a flash.
 * Writing sets the units and the header lines first, then WriteLayer delivers the flashes to
 * FlashRecord, which writes only the fields that changed. The text gathers in one buffer, and the
 * finished file takes effect only on commit.
 */
#include "Mannfile.h"

#include "Flashreader.h"
#include "common/BinaryFile.h"
#include "common/NumberText.h"
#include "common/Rounding.h"
#include "core/Unitlayout.h"
#include "core/Unitsymbol.h"
#include "ui/MessageBox.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>

namespace {

constexpr std::size_t FlushBytes = 1 << 20;
constexpr double NmPerInch = 2.54e7;
constexpr std::size_t LongestDecimal = 400;   // characters; a longer number is out of range

// An optional '-', digits and '.', carriage return, line feed and '!' skipped; not finite
// when it is too long to be a coordinate.
double ReadDecimal(CharSource& in, int& next) {
    std::string text;
    bool tooLong = false;
    int c = in.Get();
    while (c == '\r' || c == '\n' || c == '!') c = in.Get();
    if (c == '-') {
        text += '-';
        c = in.Get();
    }
    for (;; c = in.Get()) {
        // Line breaks and '!' may fall inside a number: "12", a line feed and "34" read as 1234.
        if (c == '\r' || c == '\n' || c == '!') continue;
        if ((c < '0' || c > '9') && c != '.') break;
        if (text.size() < LongestDecimal) text += char(c);
        else tooLong = true;
    }
    // The character that ended the number goes back to the caller, which treats it as the next
    // command. Without this the ';' right after a number would be lost and its flash with it.
    next = c;
    // The infinity makes the finite test at the next ';' leave the flash out.
    if (tooLong) return HUGE_VAL;
    double v = 0;
    if (!ParseLeadingDouble(text, v)) return 0;
    return v;
}

// Into -180 .. 180, then the angle of the flash mirrored at the y axis.
double MirrorAngle(double a) {
    // For example, 30 becomes 150, and 200 becomes first -160 and then -20. 0 stays 0, since a
    // rectangle looks the same at 180.
    a = std::fmod(a, 360.0);
    if (a > 180) a -= 360;
    if (a < -180) a += 360;
    if (a > 0) return 180 - a;
    if (a < 0) return -a - 180;
    return a;
}

enum class Header { SingleQuadrant, FourMetric, FourEnglish };

Header ReadHeader(BinaryInputFile& file) {
    char start[6] = {};
    const std::size_t n = file.Read(start, sizeof start);
    // A file shorter than six characters, or with any other start, counts as single quadrant.
    if (n == sizeof start && std::string_view(start, 5) == "\"T360") {
        if (start[5] == '0' || start[5] == 'M') return Header::FourMetric;
        if (start[5] == 'E') return Header::FourEnglish;
    }
    return Header::SingleQuadrant;
}

void ShowError(const std::string& text) { ShowMessageBox(text, "Error", MsgButtons::Ok, MsgIcon::Error); }
void ShowWarning(const char* text) { ShowMessageBox(text, "Warning", MsgButtons::Ok, MsgIcon::Warning); }

// Fixed decimals without trailing zeros: "10", "-2.5", "0.0001".
std::string Decimal(double v, int decimals) {
    std::string s = CFormat("%.*f", decimals, v);
    // Zeros are cut only behind a decimal point; otherwise "10" would shrink to "1".
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    // A tiny negative value prints as "-0.0000" and is cut to "-0" by now.
    if (s == "-0") s = "0";
    return s;
}

}  // namespace

std::int64_t MannTenthsOfMil(std::int64_t hundredths) {
    // Within each half mil the dialect holds 0, 10, 25, 30, 40 hundredths (and 50).
    static constexpr int held[] = {0, 10, 25, 30, 40, 50};
    const bool negative = hundredths < 0;
    // Negating in unsigned arithmetic keeps the smallest int64 from overflowing.
    const std::uint64_t a = negative ? 0 - std::uint64_t(hundredths) : std::uint64_t(hundredths);
    const int rest = int(a % 50);
    int best = 0;
    // 127 leaves a rest of 27, nearest to 25, so 125 / 10 gives 12, which reads back as 125. The
    // 50 lets a rest of 48 move up to the next half mil. On a tie the smaller value stays: 145
    // gives 14.
    for (int h : held)
        if (std::abs(h - rest) < std::abs(best - rest)) best = h;
    const std::int64_t tenths = std::int64_t((a - std::uint64_t(rest) + std::uint64_t(best)) / 10);
    return negative ? -tenths : tenths;
}

LoadManFile::LoadManFile(Layout& layout, std::string fileName, MannOptionsFields& options)
    : layout_(layout), fileName_(std::move(fileName)), options_(options) {}

bool LoadManFile::Load() { return Read(true); }
bool LoadManFile::LoadWithoutDialog() { return Read(false); }

bool LoadManFile::Read(bool dialog) {
    layout_.NewLayer(0, "Layer 0", -1, 0, 0);
    SymbolDescription* main = layout_.SymbolById(-1);
    if (!main) return false;
    BinaryInputFile file;
    if (!file.Open(fileName_)) return false;
    const Header header = ReadHeader(file);
    file.Close();
    // A single-quadrant file keeps a single-quadrant setting the user made.
    if (header != Header::SingleQuadrant || !options_.singleQuadrant) {
        options_.singleQuadrant = header == Header::SingleQuadrant;
        options_.metric = header != Header::FourEnglish;
        LoadMannPreset(options_);
        options_.angleResolution = "0.1";
    }
    if (dialog && !ShowMannOptionsDialog(options_)) return false;
    const std::optional<MannValues> o = TakeMannOptions(options_);
    if (!o) return false;
    if (!file.Open(fileName_)) return false;

    // nm per file unit, and the mirror line in file units.
    double k, mirrorLine;
    if (o->singleQuadrant) {
        // A hundredth of a mil is 254 nm. The mirror line is in the same file units: with a
        // largest coordinate of 100 mm it lies at 100000, and X 30000 becomes 70000.
        k = (o->metric ? 1000 : 254) / o->scale;   // µm, or hundredths of a mil
        mirrorLine = o->maxCoordinate * (o->metric ? 1000 : 100000);
    } else {
        k = (o->metric ? 1e6 : NmPerInch) / o->scale;   // mm or inch
        mirrorLine = 0;
    }
    const bool quarter = o->singleQuadrant && !o->metric;
    CharSource in(file);
    double x = 0, y = 0, w = 0, h = 0, a = 0;
    FlashShapes shapes(*main);
    int c = in.Get();
    while (c >= 0 && c != '$') {
        // Stays -2 when the command read no number; then the loop has to fetch the next character
        // itself.
        int next = -2;
        auto number = [&](bool tenthsOfMil) {
            return o->singleQuadrant ? double(ReadFlashInteger(in, next, quarter && tenthsOfMil)) : ReadDecimal(in, next);
        };
        switch (c) {
        case '"':
            do c = in.Get();
            while (c >= 0 && c != '\n');
            break;
        case 'X': {
            const double v = number(true);
            x = o->mirrorX ? (mirrorLine - v) * k : v * k;
            break;
        }
        case 'Y': y = number(true) * k; break;
        case 'W': w = number(true) * k; break;
        case 'H': h = number(true) * k; break;
        case 'A': {
            // Single-quadrant angles count steps of the angle resolution: 450 at 0.1 is 45
            // degrees. The last-digit rule for quarters of a mil must not touch them, hence the
            // false.
            const double v = number(false) * (o->singleQuadrant ? o->angleResolution : 1);
            a = o->mirrorX ? MirrorAngle(v) : v;
            break;
        }
        case ';':
            // One infinite or NaN term makes the whole sum not finite, so a single test covers all
            // five values.
            if (std::isfinite(x + y + w + h + a))
                shapes.Add(RoundHalfAwaySaturated(x), RoundHalfAwaySaturated(y), RoundHalfAwaySaturated(w),
                           RoundHalfAwaySaturated(h), std::fmod(a, 360.0));
            else
                shapes.LeaveOut();
            break;
        default: break;
        }
        c = next == -2 ? in.Get() : next;
    }
    shapes.ReportLeftOut();
    return true;
}

ExportManFile::ExportManFile(Layout& layout, std::string fileName, int layer, MannOptionsFields& options)
    : layout_(layout), fileName_(std::move(fileName)), layer_(layer), options_(options) {}

bool ExportManFile::Export() {
    if (!layout_.SymbolById(-1)) return false;
    if (!ShowMannOptionsDialog(options_)) return false;
    return ExportWithoutDialog();
}

bool ExportManFile::ExportWithoutDialog() {
    SymbolDescription* main = layout_.SymbolById(-1);
    if (!main) return false;
    const std::optional<MannValues> o = TakeMannOptions(options_);
    if (!o) return false;
    // FlashRecord and Number read values_, so it must be set before WriteLayer runs.
    values_ = *o;
    const double r = o->resolution;
    auto units = [r](double v) { return FlashRound(std::floor(v / r + 0.5)); };
    const std::int64_t maxFlash = units(o->maxFlash);
    // A largest flash below half a resolution step rounds to 0 units and is refused here.
    if (maxFlash < 1) {
        ShowError(MannMaxFlashMessage);
        return false;
    }
    maxCoordinate_ = units(o->maxCoordinate);
    main->ComputeExtent();
    // The factor turns nanometres into resolution units: metric at scale 1 with a resolution of
    // 0.001 mm gives 0.001, so 5000 nm become 5 units.
    SetUnits(o->scale * (o->metric ? 1e-6 : 1 / NmPerInch) / r, units(o->minFlash), maxFlash, true);
    // Enough decimals for the resolution, at least 0.1 µm or 0.005 mils.
    decimals_ = o->metric ? 4 : 6;
    // A resolution of 0.00025 mm is 2.5 steps at 4 decimals and 25 at 5, so 5 are used. The limit
    // of 12 ends the search for a resolution that no count of decimals fits.
    while (decimals_ < 12) {
        const double steps = r * std::pow(10.0, decimals_);
        if (std::fabs(steps - std::round(steps)) < 1e-6 * std::max(1.0, steps)) break;
        ++decimals_;
    }
    SafeFileWriter file(fileName_, true);
    if (!file.Open()) {
        ShowError(CFormat("Cannot create the file %s.", fileName_));
        return false;
    }
    file_ = &file;
    if (o->singleQuadrant) {
        Put("\".Mann format created by Vexlay\n");
        Put(o->metric ? "\".Metric\n" : "\".English\n");
        Put(CFormat("\".Range: %g, %g  Resolution: %g\n", o->minCoordinate, o->maxCoordinate, r));
        Put(CFormat("\".Aperture size: %g - %g  Resolution: %g\n", o->minFlash, o->maxFlash, o->flashResolution));
        Put(CFormat("\".Angles in %g degrees\n", o->angleResolution));
    } else {
        Put(o->metric ? "\"T360M\n" : "\"T360E\n");
        Put("\".Mann 3600 format created by Vexlay\n");
        Put(o->metric ? "\".Metric units (mm)\n" : "\".English units (inch)\n");
    }
    WriteLayer(layout_, layer_);
    Put("$\n");
    // Writes what is left below the flush size. The write stands first in the condition so that an
    // earlier failure cannot skip it.
    writeFailed_ = !file.Write(out_) || writeFailed_;
    out_.clear();
    // The writer is a local object, so the pointer must not outlive this call.
    file_ = nullptr;
    // Commit is tried only when every write succeeded; a failure of either kind discards the new
    // file.
    if (writeFailed_ || !file.Commit()) {
        file.Discard();
        ShowError(CFormat("Error while writing the file %s.", fileName_));
        return false;
    }
    if (negative_) ShowWarning(MannNegativeWarning);
    else if (Increased()) ShowWarning("Some flashes were increased to the minimum flash size.");
    else if (Rounded()) ShowWarning("Some rounding errors may have occured during polygon convertion.");
    return true;
}

void ExportManFile::Put(const std::string& text) {
    out_ += text;
    if (out_.size() >= FlushBytes) {
        // A failure sticks through later successful writes and is reported once, at the end of the
        // export.
        writeFailed_ = !file_->Write(out_) || writeFailed_;
        out_.clear();
    }
}

std::string ExportManFile::Number(std::int64_t v) const {
    const double r = values_.resolution;
    if (!values_.singleQuadrant) return Decimal(double(v) * r, decimals_);
    if (values_.metric) return CFormat("%lld", (long long)RoundHalfAwaySaturated(double(v) * r * 1000));
    // The resolution is in inches here: 1500 units of 0.00001 inch are 1500 hundredths of a mil
    // and come out as "150".
    return CFormat("%lld", (long long)MannTenthsOfMil(RoundHalfAwaySaturated(double(v) * r * 100000)));
}

void ExportManFile::Field(char letter, const std::string& value, std::string& last, std::string& record) {
    // The printed texts are compared, so two values that round to the same text count as
    // unchanged. The last values start out empty, which makes the first flash write all its
    // fields.
    if (value == last) return;
    record += letter;
    record += value;
    last = value;
}

void ExportManFile::FlashRecord(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, int u) {
    if (w < minFlash_) w = minFlash_, increased_ = true;
    if (h < minFlash_) h = minFlash_, increased_ = true;
    if (values_.mirrorX) {
        x = values_.singleQuadrant ? maxCoordinate_ - x : -x;
        // u is in tenths of a degree. A flash at 30 degrees mirrors to 150, which is the same
        // rectangle as 60 with its sides exchanged, so the angle stays below a right angle. At 0
        // the mirror changes nothing.
        if (u != 0) {
            u = 900 - u;
            std::swap(w, h);
        }
    }
    // The angle in steps of the angle resolution; a step that reaches a right angle turns the
    // flash back to 0 with its sizes exchanged when that is nearer than the step below.
    const double step = values_.angleResolution, degrees = u * 0.1;
    // With steps of 7 degrees, 89 rounds to step 13, which is 91 and too far. The step below is
    // 84; 90 is 1 away and 84 is 5 away, so the flash is written at 0 with W and H exchanged.
    std::int64_t n = FlashRound(degrees / step);
    if (double(n) * step >= 90 - 1e-9) {
        const std::int64_t below = std::int64_t(std::ceil(90 / step - 1e-9)) - 1;
        if (90 - degrees <= degrees - double(below) * step) {
            n = 0;
            std::swap(w, h);
        } else {
            n = below;
        }
    }
    std::string record;
    const std::string sx = Number(x), sy = Number(y);
    // Judged by the written text, so a small negative value that rounds to 0 raises no warning.
    if (values_.singleQuadrant && (sx[0] == '-' || sy[0] == '-')) negative_ = true;
    Field('X', sx, lastX_, record);
    Field('Y', sy, lastY_, record);
    Field('W', Number(w), lastW_, record);
    Field('H', Number(h), lastH_, record);
    Field('A', values_.singleQuadrant ? CFormat("%lld", (long long)n) : CFormat("%g", double(n) * step), lastA_,
          record);
    // A flash equal to the one before changes no field and is not written again.
    if (record.empty()) return;
    record += ";\n";
    Put(record);
}
