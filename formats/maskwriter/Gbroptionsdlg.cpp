/*
 * Moves Gerber options between the GerberOptions structure and the text and button fields of two
 * dialogs. Each dialog has a function that fills its fields, one that checks and stores them, and
 * one that shows it between the two. The aperture dialog is opened from inside the options dialog
 * through a callback and works on the same GerberOptions object.
 */
#include "Gbroptionsdlg.h"

#include "ui/MessageBox.h"
#include "common/NumberText.h"
#include "common/Rounding.h"
#include "core/Unitnumbertext.h"

#include <cmath>
#include <optional>

namespace {

void ShowError(const char* text) { ShowMessageBox(text, "Error", MsgButtons::Ok, MsgIcon::Error); }

// An empty result means that the error was already shown. Limiting to a million either way keeps
// the cast defined and still fails the callers' range checks; 3.4 is taken as 3.
std::optional<int> DigitCount(const std::string& text) {
    const std::optional<double> v = TextToFloat(text);
    if (!v) {
        ShowConversionError(text);
        return std::nullopt;
    }
    const double r = RoundHalfAway(*v);
    return r < -1e6 ? -1000000 : r > 1e6 ? 1000000 : int(r);
}

}  // namespace

// The unsigned cast keeps bytes from 0x80 up from comparing as negative. Code 0 is refused too,
// which is how an empty field is caught.
bool GerberPunctuation(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return u > 0x20 && u < 0x7F && !((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z'));
}

GbrOptionsFields GerberOptionFields(const GerberOptions& o) {
    GbrOptionsFields f;
    f.integers = std::to_string(o.Integers);
    f.decimals = std::to_string(o.Decimals);
    f.endOfBlock = o.EndOfBlock ? std::string(1, o.EndOfBlock) : std::string();
    f.parDelim = o.ParDelim ? std::string(1, o.ParDelim) : std::string();
    f.inches = o.Inches;
    f.millimeters = !o.Inches;
    // -1 stands for no fill button chosen; storing such a field leaves Polygons as it was.
    f.fill = o.Polygons >= 0 && o.Polygons <= 2 ? o.Polygons : -1;
    return f;
}

bool StoreGerberOptionFields(const GbrOptionsFields& f, GerberOptions& o) {
    const std::optional<int> integers = DigitCount(f.integers);
    if (!integers) return false;
    if (*integers < 1 || *integers > 6) {
        ShowError(GerberIntegersMessage);
        return false;
    }
    o.Integers = *integers;
    const std::optional<int> decimals = DigitCount(f.decimals);
    if (!decimals) return false;
    if (*decimals < 0 || *decimals > 6) {
        ShowError(GerberDecimalsMessage);
        return false;
    }
    o.Decimals = *decimals;
    const char eob = f.endOfBlock.empty() ? '\0' : f.endOfBlock.front();
    const char delim = f.parDelim.empty() ? '\0' : f.parDelim.front();
    if (!GerberPunctuation(eob) || !GerberPunctuation(delim)) {
        ShowError(GerberPunctuationMessage);
        return false;
    }
    o.EndOfBlock = eob;
    o.ParDelim = delim;
    o.Inches = f.inches;
    if (f.fill >= 0 && f.fill <= 2) o.Polygons = f.fill;
    return true;
}

// The callback writes the aperture table straight into options, so a table accepted there stays
// even when the options dialog is then cancelled. It gets the current state of the Inches button,
// not the stored unit.
bool ExchangeGerberOptions(GerberOptions& options) {
    GbrOptionsFields fields = GerberOptionFields(options);
    const auto apertures = [&options](const GbrOptionsFields& current) {
        ApertureButtonClick(options, current.inches);
    };
    if (!ShowGbrOptionsDialog(fields, apertures)) return false;
    return StoreGerberOptionFields(fields, options);
}

AperturesFields ApertureTableFields(const GerberOptions& o, bool inchesChecked) {
    AperturesFields f;
    f.unit = inchesChecked ? ApertureUnitItem::Mils : ApertureUnitItem::Mm;
    for (int r = 0; r < ApertureRows; ++r) {
        const GerberAperture& a = o.Apertures[std::size_t(r)];
        // Each unit has its own stored value: 101600 nm show as 0.1016 mm, while mils come from
        // SizeMils. A size below 1 nm shows as no aperture, whatever Square says.
        const double shown = inchesChecked ? double(a.SizeMils) : a.SizeNm * 0.000001;
        f.sizes[std::size_t(r)] = CFormat("%.15g", shown);
        f.shapes[std::size_t(r)] = a.SizeNm < 1 ? ApertureShapeItem::None
                                   : a.Square  ? ApertureShapeItem::Square
                                               : ApertureShapeItem::Round;
    }
    return f;
}

bool StoreApertureTableFields(const AperturesFields& f, GerberOptions& o) {
    // All sizes are converted before the first row is written, so a bad number in the last row
    // cannot leave the table half changed.
    std::array<double, ApertureRows> sizes{};
    for (int r = 0; r < ApertureRows; ++r) {
        const std::optional<double> v = TextToFloat(f.sizes[std::size_t(r)]);
        if (!v) {
            ShowConversionError(f.sizes[std::size_t(r)]);
            return false;
        }
        sizes[std::size_t(r)] = *v;
    }
    auto clampInt = [](double v) {
        const std::int64_t r = RoundHalfAwaySaturated(v);
        return std::int32_t(r < INT32_MIN ? INT32_MIN : r > INT32_MAX ? INT32_MAX : r);
    };
    for (int r = 0; r < ApertureRows; ++r) {
        const double s = sizes[std::size_t(r)];
        GerberAperture& a = o.Apertures[std::size_t(r)];
        // Nm are computed from the typed number, not from the rounded mils: 4.5 mils give 114300
        // nm and SizeMils 5. In the other direction 0.1 mm gives 100000 nm and 3.94 mils, stored
        // as 4.
        if (f.unit == ApertureUnitItem::Mils) {
            a.SizeNm = clampInt(s * 25400.0);
            a.SizeMils = clampInt(s);
        } else {
            a.SizeNm = clampInt(s * 1000000.0);
            a.SizeMils = clampInt(a.SizeNm / 25400.0);
        }
        // The shape None is not stored as such; the size alone tells whether a row is in use.
        a.Square = s > 0 && f.shapes[std::size_t(r)] == ApertureShapeItem::Square;
    }
    return true;
}

void ApertureButtonClick(GerberOptions& options, bool inchesChecked) {
    AperturesFields fields = ApertureTableFields(options, inchesChecked);
    if (!ShowAperturesDialog(fields)) return;
    StoreApertureTableFields(fields, options);
}
