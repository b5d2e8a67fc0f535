#pragma once
// The rules every dialog of the editor keeps when it stores its fields: they are stored one
// by one in the dialog's order, and the first text that does not convert shows the
// conversion error and ends the store, leaving the fields before it stored and none after.
// A text converts when it is a decimal number ('.' as separator, blanks around it allowed)
// whose value is finite and fits its field.
#include "core/Unitnumbertext.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

// Help contexts of the settings dialogs, topics of the help pages.
inline constexpr int HelpContextMaskSize = 1630;
inline constexpr int HelpContextPreferences = 1640;
inline constexpr int HelpContextWireSettings = 2140;
inline constexpr int HelpContextTextProperties = 2180;
inline constexpr int HelpContextSelectMainSymbol = 1090;
inline constexpr int HelpContextSymbolProperties = 2250;
inline constexpr int HelpContextAbout = 2040;

// An integer text: optional sign and decimal digits, blanks around allowed; none when it is
// not one or does not fit an int.
std::optional<int> TextToInt(std::string_view text);

// The general floating-point text of the dialogs: shortest form, up to 15 digits, '.'.
std::string GeneralFloatText(double value);

class DialogStore {
public:
    bool Ok() const { return ok_; }

    // Stores a field that cannot fail (a check box, a list), unless an earlier one failed.
    template <class F>
    DialogStore& Then(F&& store) {
        if (ok_) store();
        return *this;
    }
    // Micrometre text to nm: value × 1000, halves away from zero.
    DialogStore& Micron(std::string_view text, std::int32_t& nm);
    // The same for a length that must be at least 1 nm: zero or less fails like bad text.
    DialogStore& PositiveMicron(std::string_view text, std::int32_t& nm);
    // Degree text to 0.001 degree: value × 1000, halves away from zero.
    DialogStore& Millidegrees(std::string_view text, std::int32_t& value);
    // The width of a wire's width word: micrometres to nm, 0 .. 2^28 - 1 (the bits above
    // hold the end style).
    DialogStore& WireWidth(std::string_view text, std::int32_t& nm);
    // Percent to a factor (value × 0.01), degrees to radians.
    DialogStore& Percent(std::string_view text, double& factor);
    DialogStore& Radians(std::string_view text, double& radians);
    // A whole number.
    DialogStore& Integer(std::string_view text, int& value);

private:
    DialogStore& Scaled(std::string_view text, double factor, std::int32_t& field,
                        std::int32_t least = std::numeric_limits<std::int32_t>::min(),
                        std::int32_t most = std::numeric_limits<std::int32_t>::max());
    DialogStore& Fail(std::string_view text);
    bool ok_ = true;
};
