/*
 * Turns the text of a numeric field into a value: the text is trimmed, parsed and then scaled. The
 * micron, percent and degree conversions go through TextToFloat, so they refuse the same texts.
 * Failure is reported through the return value alone; the message box is a separate call.
 */
#include "Unitnumbertext.h"

#include "ui/MessageBox.h"
#include "common/NumberText.h"
#include "common/Rounding.h"

#include <cmath>
#include <numbers>

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

std::optional<double> TextToFloat(std::string_view text) {
    text = Trimmed(text);
    double v = 0;
    std::size_t used = 0;
    // The parse may stop early, so its used count must equal the trimmed length: "12abc" fails
    // instead of giving 12.
    if (text.empty() || !ParseLeadingDouble(text, v, &used) || used != text.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

bool MicronTextToUnits(std::string_view text, std::int64_t& units) {
    const std::optional<double> v = TextToFloat(text);
    if (!v) return false;
    units = RoundHalfAwaySaturated(*v * 1000);
    return true;
}

bool MicronTextToUnits(std::string_view text, std::int32_t& units) {
    const std::optional<double> v = TextToFloat(text);
    // "3000000" gives 3000000000 nm, which is refused here but accepted by the 64-bit overload.
    return v && RoundHalfAwayToInt32(*v * 1000, units);
}

std::optional<double> PercentTextToFactor(std::string_view text) {
    const std::optional<double> v = TextToFloat(text);
    if (!v) return std::nullopt;
    return *v * 0.01;
}

std::optional<double> DegreeTextToRadians(std::string_view text) {
    const std::optional<double> v = TextToFloat(text);
    if (!v) return std::nullopt;
    // The parentheses matter: multiplying a huge v by pi first could overflow.
    return *v * (std::numbers::pi / 180);   // no overflow for any finite v
}

std::string ConversionErrorText(std::string_view text) {
    return "'" + std::string(text) + "' is not a valid floating point value";
}

void ShowConversionError(std::string_view text) {
    ShowMessageBox(ConversionErrorText(text), "Error", MsgButtons::Ok, MsgIcon::Error);
}
