/*
 * Converts dialog texts to numbers and reports the ones that do not convert. DialogStore is used
 * as a chain: each call returns the store itself, and the first failure clears a flag that makes
 * the later conversions do nothing, so one message appears at most. The caller asks Ok() at the
 * end of the chain.
 */
#include "Okrightdlg.h"

#include "ui/MessageBox.h"
#include "common/NumberText.h"
#include "common/Rounding.h"

#include <cmath>
#include <limits>

std::optional<int> TextToInt(std::string_view text) {
    text = Trimmed(text);
    std::size_t digits = text.empty() || (text[0] != '+' && text[0] != '-') ? 0 : 1;
    // Catches both an empty text and a lone sign, since no digit follows in either case.
    if (digits == text.size()) return std::nullopt;
    for (std::size_t i = digits; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    const long long v = ParseLeadingInteger(text);
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
    return int(v);
}

std::string GeneralFloatText(double value) { return CFormat("%.15g", value); }

DialogStore& DialogStore::Fail(std::string_view text) {
    ok_ = false;
    ShowConversionError(text);
    return *this;
}

DialogStore& DialogStore::Scaled(std::string_view text, double factor, std::int32_t& field, std::int32_t least,
                                 std::int32_t most) {
    if (!ok_) return *this;
    const std::optional<double> v = TextToFloat(text);
    std::int32_t scaled = 0;
    // The range is checked after rounding, on a local, so a refused text leaves the field alone.
    // In PositiveMicron, 0.0004 becomes 0.4 nm, rounds to 0 and is refused although it is above
    // zero.
    if (!v || !RoundHalfAwayToInt32(*v * factor, scaled) || scaled < least || scaled > most) return Fail(text);
    field = scaled;
    return *this;
}

DialogStore& DialogStore::Micron(std::string_view text, std::int32_t& nm) {
    if (!ok_) return *this;
    if (!MicronTextToUnits(text, nm)) {
        ok_ = false;
        ShowConversionError(text);
    }
    return *this;
}

DialogStore& DialogStore::PositiveMicron(std::string_view text, std::int32_t& nm) { return Scaled(text, 1000, nm, 1); }

DialogStore& DialogStore::Millidegrees(std::string_view text, std::int32_t& value) {
    return Scaled(text, 1000, value);
}

DialogStore& DialogStore::WireWidth(std::string_view text, std::int32_t& nm) {
    // The largest width is 268435455 nm, so 268435.456 is already refused.
    return Scaled(text, 1000, nm, 0, (1 << 28) - 1);
}

DialogStore& DialogStore::Percent(std::string_view text, double& factor) {
    if (!ok_) return *this;
    const std::optional<double> v = PercentTextToFactor(text);
    if (!v) return Fail(text);
    factor = *v;
    return *this;
}

DialogStore& DialogStore::Radians(std::string_view text, double& radians) {
    if (!ok_) return *this;
    const std::optional<double> v = DegreeTextToRadians(text);
    if (!v) return Fail(text);
    radians = *v;
    return *this;
}

DialogStore& DialogStore::Integer(std::string_view text, int& value) {
    if (!ok_) return *this;
    const std::optional<int> v = TextToInt(text);
    if (!v) {
        ok_ = false;
        // Whole numbers have a message of their own, so this does not go through Fail.
        ShowMessageBox("'" + std::string(text) + "' is not a valid integer value", "Error", MsgButtons::Ok,
                       MsgIcon::Error);
        return *this;
    }
    value = *v;
    return *this;
}
