#pragma once
// The Windows ANSI code page in which texts hold their characters (one byte each).
#include <cstdint>
#include <string>

// Unicode code point of an ANSI byte; 0 for the five bytes the code page leaves undefined.
char32_t AnsiToUnicode(std::uint8_t code);
std::string AnsiToUtf8(const std::string& ansi);
