#pragma once
// The text-to-number conversions of every editor dialog: a decimal number with '.' as
// separator whatever the locale, blanks around it allowed. Text that is not a finite number
// does not convert; the caller shows ShowConversionError.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Micrometres to whole nm: value × 1000, halves away from zero, saturated at the int64 limits.
bool MicronTextToUnits(std::string_view text, std::int64_t& units);
// As above; false too when the result leaves the int32 range.
bool MicronTextToUnits(std::string_view text, std::int32_t& units);
// Percent to a factor: value × 0.01.
std::optional<double> PercentTextToFactor(std::string_view text);
// Degrees to radians: value × π / 180.
std::optional<double> DegreeTextToRadians(std::string_view text);

// The text without the blanks and tabs around it, as every field is read.
std::string_view Trimmed(std::string_view text);

// The framework's text-to-float conversion; none for text that is not a finite number.
std::optional<double> TextToFloat(std::string_view text);

// "'abc' is not a valid floating point value".
std::string ConversionErrorText(std::string_view text);
// The same in a message box captioned "Error".
void ShowConversionError(std::string_view text);
