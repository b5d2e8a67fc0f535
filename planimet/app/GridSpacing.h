#pragma once
// The grid spacing commands, in database units (0.01 um), kept within 1..10000000.
#include <optional>
#include <string>

constexpr long kMaxGridSpacing = 10000000;

long GridPlus(long spacing);
long GridMinus(long spacing);
// The set-up dialog's text as micrometres; nullopt for a value that is not finite.
std::optional<long> GridFromText(const std::string& text);
// The spacing as the set-up dialog shows it: micrometres with two decimals.
std::string GridText(long spacing);
