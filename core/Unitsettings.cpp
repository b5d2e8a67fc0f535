/*
 * Supplies the default text font as raw bytes and forces settings into the ranges that the rest of
 * the program relies on.
 */
#include "Unitsettings.h"

#include <algorithm>
#include <cstring>

FontBytes EditorSettings::DefaultTextFont() {
    FontBytes f{};
    const std::int32_t height = -2048;
    // Stores the height low byte first, whatever the byte order of the machine: -2048 is
    // 0xFFFFF800, so bytes 0 to 3 become 00 F8 FF FF.
    for (int i = 0; i < 4; ++i) f[std::size_t(i)] = std::uint8_t(std::uint32_t(height) >> (8 * i));
    f[23] = 1;      // DEFAULT_CHARSET
    f[24] = 7;      // OUT_TT_ONLY_PRECIS
    f[27] = 0x20;   // FF_SWISS
    std::memcpy(f.data() + 28, "Arial", 5);
    return f;
}

void ClampEditorSettings(EditorSettings& s) {
    s.Levels = std::clamp(s.Levels, LevelsMin, LevelsMax);
    s.MaxPolyNodes = std::clamp(s.MaxPolyNodes, MaxPolyNodesMin, MaxPolyNodesMax);
    s.CircleNumSegments = std::clamp(s.CircleNumSegments, SegmentsMin, SegmentsMax);
    s.RingNumSegments = std::clamp(s.RingNumSegments, SegmentsMin, SegmentsMax);
    s.WireWidth = std::clamp(s.WireWidth, WireWidthMin, WireWidthMax);
    if (s.WireStyle < 0 || s.WireStyle > 2) s.WireStyle = 0;
    if (s.TextHeight < TextHeightMin) s.TextHeight = TextHeightMin;
    if (s.TextAngle < -TextAngleLimit || s.TextAngle > TextAngleLimit) s.TextAngle = 0;
}

int ClampedRingNumSegments(const EditorSettings& s) {
    // Leaves the field itself alone; a stored 0 comes back as 16, so a division by the result is
    // defined.
    return std::clamp(s.RingNumSegments, SegmentsMin, SegmentsMax);
}

int ClampedCircleNumSegments(const EditorSettings& s) {
    return std::clamp(s.CircleNumSegments, SegmentsMin, SegmentsMax);
}
