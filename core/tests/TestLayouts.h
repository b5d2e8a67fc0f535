#pragma once
// Small helpers shared by the core tests.
#include "Unitlayout.h"
#include "Unitsettings.h"

#include <cstdint>
#include <span>
#include <vector>

inline constexpr std::int32_t W(std::uint32_t v) { return static_cast<std::int32_t>(v); }

inline std::vector<std::int32_t> WordsOf(const SymbolDescription& s) {
    const auto w = s.Words();
    return {w.begin(), w.end()};
}

inline void SetSelected(SymbolDescription& s, RecordIndex r, bool on = true) {
    std::int32_t& h = s.RecordWords(r)[0];
    h = on ? W(std::uint32_t(h) | DPSELECTED) : W(std::uint32_t(h) & ~DPSELECTED);
}

inline void SetMember(SymbolDescription& s, RecordIndex r) {
    std::int32_t& h = s.RecordWords(r)[0];
    h = W(std::uint32_t(h) | DPMEMBER);
}
