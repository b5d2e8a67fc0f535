/*
 * Carries the drill options through a modal dialog in three steps, record to text fields, dialog,
 * and text back to record, where a cancelled dialog leaves the record untouched because the
 * storing step comes after it.
 */
#include "Tapoptionsdlg.h"

#include "common/Rounding.h"
#include "core/Unitnumbertext.h"
#include "ui/MessageBox.h"

#include <optional>

namespace {
// Fractions are rounded, not refused. Only text that does not convert gives an empty result, and
// by then the error has already been shown.
std::optional<int> DigitCount(const std::string& text) {
    const std::optional<double> v = TextToFloat(text);
    if (!v) {
        ShowConversionError(text);
        return std::nullopt;
    }
    const double r = RoundHalfAway(*v);
    // The clamp keeps the cast to int defined for huge input: "2.5" gives 3, and "5e9" gives
    // 1000000, which the range check on decimals then refuses.
    return r < -1e6 ? -1000000 : r > 1e6 ? 1000000 : int(r);
}
}  // namespace

TapOptionsFields DrillOptionFields(const DrillOptions& o) {
    TapOptionsFields f;
    f.integers = std::to_string(o.Integers);
    f.decimals = std::to_string(o.Decimals);
    if (o.Inches) f.inches = true;   // "Millimeters" is left as the form has it
    else {
        f.inches = false;
        f.millimeters = true;
    }
    return f;
}

bool StoreDrillOptionFields(const TapOptionsFields& f, DrillOptions& o) {
    const std::optional<int> integers = DigitCount(f.integers);
    if (!integers) return false;
    o.Integers = *integers;
    const std::optional<int> decimals = DigitCount(f.decimals);
    if (!decimals) return false;
    o.Decimals = *decimals;
    o.Inches = f.inches;
    if (o.Decimals < 0 || o.Decimals > 6) {
        ShowMessageBox(DrillDecimalsMessage, "Error", MsgButtons::Ok, MsgIcon::Error);
        return false;
    }
    return true;
}

bool ExchangeDrillOptions(DrillOptions& options) {
    TapOptionsFields fields = DrillOptionFields(options);
    if (!ShowTapOptionsDialog(fields)) return false;
    return StoreDrillOptionFields(fields, options);
}
