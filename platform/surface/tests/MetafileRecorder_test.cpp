// The records and headers of the enhanced and Windows metafile recorders, byte by byte.
#include "surface/EmfRecorder.h"
#include "surface/RecordingSurface.h"
#include "surface/WmfRecorder.h"
#include "common/tests/RunCommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

using namespace gdi;

namespace {

std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}
unsigned U16(const std::vector<std::uint8_t>& b, std::size_t at) { return unsigned(b[at]) | unsigned(b[at + 1]) << 8; }
int I16(const std::vector<std::uint8_t>& b, std::size_t at) { return std::int16_t(U16(b, at)); }

// An enhanced record: its type and the 32-bit words after type and size.
struct EmfRecord {
    std::uint32_t type;
    std::vector<std::int32_t> words;
    std::vector<std::uint8_t> bytes;  // the whole record
};

std::vector<EmfRecord> EmfRecords(const std::vector<std::uint8_t>& b) {
    std::vector<EmfRecord> out;
    for (std::size_t at = 0; at + 8 <= b.size();) {
        const std::uint32_t size = U32(b, at + 4);
        EXPECT_GE(size, 8u);
        EXPECT_EQ(size % 4, 0u);
        EXPECT_LE(at + size, b.size());
        if (size < 8 || at + size > b.size()) break;
        EmfRecord r{U32(b, at), {}, {b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at + size)}};
        for (std::size_t i = at + 8; i + 4 <= at + size; i += 4) r.words.push_back(std::int32_t(U32(b, i)));
        out.push_back(std::move(r));
        at += size;
    }
    return out;
}

// The drawing records after the header, as type and words, for compact comparison.
std::vector<std::vector<std::int32_t>> EmfBody(const std::vector<std::uint8_t>& b) {
    std::vector<std::vector<std::int32_t>> out;
    for (const EmfRecord& r : EmfRecords(b)) {
        if (r.type == 1 || r.type == 14) continue;
        std::vector<std::int32_t> v{std::int32_t(r.type)};
        v.insert(v.end(), r.words.begin(), r.words.end());
        out.push_back(v);
    }
    return out;
}

// A Windows record: its function and the 16-bit words after size and function.
std::vector<std::vector<int>> WmfRecords(const std::vector<std::uint8_t>& b, std::size_t from) {
    std::vector<std::vector<int>> out;
    for (std::size_t at = from; at + 6 <= b.size();) {
        const std::uint32_t words = U32(b, at);
        EXPECT_GE(words, 3u);
        EXPECT_LE(at + 2 * words, b.size());
        if (words < 3 || at + 2 * words > b.size()) break;
        std::vector<int> v{int(U16(b, at + 4))};
        for (std::size_t i = at + 6; i < at + 2 * words; i += 2) v.push_back(I16(b, i));
        out.push_back(v);
        at += 2 * words;
    }
    return out;
}

constexpr std::size_t kPlaceable = 22, kWmfHeader = 18;

// The drawing records of a placeable Windows metafile, without the opening mapping and the end.
std::vector<std::vector<int>> WmfBody(const std::vector<std::uint8_t>& b) {
    std::vector<std::vector<int>> all = WmfRecords(b, kPlaceable + kWmfHeader);
    EXPECT_GE(all.size(), 4u);
    if (all.size() < 4) return {};
    return {all.begin() + 3, all.end() - 1};
}

}  // namespace

// ---- enhanced metafiles ----

TEST(EmfRecorder, HeaderGivesTheSizeInPixelsAndOnPaperAndEndsWithTheEofRecord) {
    EmfRecorder r(800, 600, 96, 96);
    const std::vector<std::uint8_t> b = r.Finish();
    ASSERT_EQ(b.size(), 108u + 20u);
    const std::vector<std::int32_t> h = EmfRecords(b)[0].words;
    EXPECT_EQ(U32(b, 0), 1u);
    EXPECT_EQ(U32(b, 4), 108u);
    EXPECT_EQ((std::vector<std::int32_t>(h.begin(), h.begin() + 8)),
              (std::vector<std::int32_t>{0, 0, 799, 599, 0, 0, 21167, 15875}));
    EXPECT_EQ(U32(b, 40), 0x464D4520u);      // " EMF"
    EXPECT_EQ(U32(b, 44), 0x00010000u);
    EXPECT_EQ(U32(b, 48), 128u);             // bytes of the whole file
    EXPECT_EQ(U32(b, 52), 2u);               // records, header and end included
    EXPECT_EQ(U16(b, 56), 1u);               // handle table: only the reserved slot
    EXPECT_EQ(U32(b, 60), 0u);               // no description
    EXPECT_EQ(U32(b, 72), 800u);
    EXPECT_EQ(U32(b, 76), 600u);
    EXPECT_EQ(U32(b, 80), 212u);             // millimetres
    EXPECT_EQ(U32(b, 84), 159u);
    EXPECT_EQ(U32(b, 100), 211667u);         // micrometres
    EXPECT_EQ(U32(b, 104), 158750u);
    const std::vector<std::uint8_t> eof(b.end() - 20, b.end());
    EXPECT_EQ(EmfRecords(eof)[0].type, 14u);
    EXPECT_EQ(EmfRecords(eof)[0].words, (std::vector<std::int32_t>{0, 16, 20}));
    // Finishing again gives the same picture; later drawing is not recorded.
    r.Rectangle(0, 0, 10, 10);
    EXPECT_EQ(r.Finish(), b);
}

TEST(EmfRecorder, ObjectsAndModesAreWrittenWhenAShapeNeedsThemAndOnlyWhenTheyChange) {
    EmfRecorder r(100, 100);
    r.SelectPen(Pen::Solid(RGB(255, 0, 0)));
    r.SelectBrush(Brush::Hatched(HS_DIAGCROSS, RGB(0, 0, 255)));
    r.SetROP2(R2_MASKPEN);
    r.SelectPen(Pen::Styled(PS_DOT, RGB(0, 255, 0)));  // replaced before any shape: never written
    r.SelectPen(Pen::Solid(RGB(255, 0, 0)));
    r.Rectangle(10, 20, 31, 41);
    r.Rectangle(40, 20, 61, 41);
    r.SelectPen(Pen::Solid(RGB(0, 0, 0), 0));  // width 0 is the same pen as width 1 ...
    r.SelectPen(Pen::Solid(RGB(255, 0, 0), 0));
    r.Ellipse(0, 0, 11, 11);
    r.SelectPen(Pen::Styled(PS_DASH, RGB(0, 0, 0)));  // ... a new pen takes the lowest free slot
    r.SelectBrush(Brush::Null());
    r.Rectangle(1, 2, 3, 4);
    const std::vector<std::vector<std::int32_t>> expected = {
        {38, 1, PS_SOLID, 1, 0, 0x0000FF},           // EMR_CREATEPEN into slot 1
        {37, 1},                                     // EMR_SELECTOBJECT
        {20, R2_MASKPEN},                            // EMR_SETROP2
        {18, OPAQUE},                                // EMR_SETBKMODE: hatch gaps
        {25, 0xFFFFFF},                              // EMR_SETBKCOLOR
        {39, 2, BS_HATCHED, 0xFF0000, HS_DIAGCROSS}, // EMR_CREATEBRUSHINDIRECT
        {37, 2},
        {19, ALTERNATE},                             // EMR_SETPOLYFILLMODE
        {43, 10, 20, 31, 41},                        // EMR_RECTANGLE
        {43, 40, 20, 61, 41},                        // the same state: nothing written between
        {42, 0, 0, 11, 11},                          // EMR_ELLIPSE
        {38, 3, PS_DASH, 1, 0, 0},
        {37, 3},
        {40, 1},                                     // EMR_DELETEOBJECT
        {39, 1, BS_NULL, 0, 0},
        {37, 1},
        {40, 2},
        {43, 1, 2, 3, 4}};
    EXPECT_EQ(EmfBody(r.Finish()), expected);
    // The header counts the slots in use at most, the reserved one included.
    EXPECT_EQ(U16(r.Finish(), 56), 4u);
}

TEST(EmfRecorder, PolygonsAndPolylinesCarryDevicePixelBoundsAnd16BitPointsWhereTheyFit) {
    EmfRecorder r(100, 100);
    r.SetPolyFillMode(WINDING);
    r.SetViewportOrg(5, 7);
    const Point small[] = {{10, 20}, {30, 20}, {20, 40}};
    r.Polygon(small);
    const Point wide[] = {{0, 0}, {40000, -3}};
    r.Polyline(wide);
    const auto body = EmfBody(r.Finish());
    ASSERT_EQ(body.size(), 11u);
    EXPECT_EQ(body[0], (std::vector<std::int32_t>{12, 5, 7}));       // EMR_SETVIEWPORTORGEX
    // The device's default pen and brush and modes, written before their first use.
    EXPECT_EQ(body[1], (std::vector<std::int32_t>{38, 1, PS_SOLID, 1, 0, 0}));
    EXPECT_EQ(body[3], (std::vector<std::int32_t>{20, R2_COPYPEN}));
    EXPECT_EQ(body[6], (std::vector<std::int32_t>{39, 2, BS_SOLID, 0xFFFFFF, 0}));
    EXPECT_EQ(body[8], (std::vector<std::int32_t>{19, WINDING}));    // EMR_SETPOLYFILLMODE
    // EMR_POLYGON16: bounds, count, then x and y in 16 bits each.
    EXPECT_EQ(body[9], (std::vector<std::int32_t>{86, 15, 27, 35, 47, 3, 20 << 16 | 10,
                                                  20 << 16 | 30, 40 << 16 | 20}));
    // EMR_POLYLINE: 32-bit points for a coordinate beyond 16 bits.
    EXPECT_EQ(body[10], (std::vector<std::int32_t>{4, 5, 4, 40005, 7, 2, 0, 0, 40000, -3}));
}

TEST(EmfRecorder, TextHasItsFontColourAlignmentAndCharacterAdvances) {
    EmfRecorder r(100, 100);
    r.SelectFont({"MS Sans Serif", 12, FW_NORMAL, false, 900});
    r.SetTextColor(RGB(255, 0, 0));
    r.SetTextAlign(TA_BOTTOM);
    r.SetBkMode(TRANSPARENT);
    r.TextOut(3, 50, "Ab\xE9");
    const std::vector<EmfRecord> recs = EmfRecords(r.Finish());
    ASSERT_EQ(recs.size(), 9u);
    // EMR_EXTCREATEFONTINDIRECTW: slot, then a LOGFONTW of 92 bytes.
    ASSERT_EQ(recs[1].type, 82u);
    ASSERT_EQ(recs[1].bytes.size(), 104u);
    EXPECT_EQ((std::vector<std::int32_t>(recs[1].words.begin(), recs[1].words.begin() + 6)),
              (std::vector<std::int32_t>{1, 12, 0, 900, 900, FW_NORMAL}));
    const std::vector<std::uint8_t>& font = recs[1].bytes;
    EXPECT_EQ(font[8 + 4 + 20 + 8], 'M');
    EXPECT_EQ(font[8 + 4 + 20 + 9], 0);
    EXPECT_EQ(font[8 + 4 + 20 + 10], 'S');
    EXPECT_EQ(recs[2].type, 37u);
    EXPECT_EQ(recs[3].type, 24u);   // EMR_SETTEXTCOLOR
    EXPECT_EQ(recs[3].words, (std::vector<std::int32_t>{0xFF}));
    EXPECT_EQ(recs[4].type, 22u);   // EMR_SETTEXTALIGN
    EXPECT_EQ(recs[4].words, (std::vector<std::int32_t>{TA_BOTTOM}));
    EXPECT_EQ(recs[5].type, 18u);   // EMR_SETBKMODE
    EXPECT_EQ(recs[5].words, (std::vector<std::int32_t>{TRANSPARENT}));
    // EMR_EXTTEXTOUTW: bounds, compatible mode, scales, reference, 3 characters, the string
    // at 76, no options or rectangle, advances at 84 (6 pixels: half the 12-pixel cell).
    EXPECT_EQ(recs[6].type, 25u);   // EMR_SETBKCOLOR
    const EmfRecord& t = recs[7];
    ASSERT_EQ(t.type, 84u);
    ASSERT_EQ(t.bytes.size(), 96u);
    EXPECT_EQ((std::vector<std::int32_t>(t.words.begin() + 4, t.words.begin() + 5)), (std::vector<std::int32_t>{1}));
    float scale;
    std::memcpy(&scale, &t.words[5], 4);
    EXPECT_NEAR(scale, 2540.0 / 96, 1e-4);
    EXPECT_EQ((std::vector<std::int32_t>(t.words.begin() + 7, t.words.end())),
              (std::vector<std::int32_t>{3, 50, 3, 76, 0, 0, 0, 0, 0, 84, 'b' << 16 | 'A', 0xE9, 6, 6, 6}));
    EXPECT_EQ(recs[8].type, 14u);
}

TEST(EmfRecorder, FillRectPaintsWithItsOwnBrushWithoutOutlineAndCopying) {
    EmfRecorder r(100, 100);
    r.SetROP2(R2_MERGEPEN);
    r.FillRect({0, 0, 100, 50}, Brush::Solid(RGB(0, 0, 0)));
    r.FillRect({0, 0, 0, 50}, Brush::Solid(RGB(0, 0, 0)));   // empty: nothing
    r.Rectangle(1, 1, 5, 5);                                   // the surface's own pen and brush again
    const auto body = EmfBody(r.Finish());
    const std::vector<std::vector<std::int32_t>> expected = {
        {38, 1, PS_NULL, 1, 0, 0},
        {37, 1},
        {39, 2, BS_SOLID, 0, 0},
        {37, 2},
        {20, R2_COPYPEN},
        {18, OPAQUE},
        {25, 0xFFFFFF},
        // A rectangle without outline leaves its right column and bottom row: one more each.
        {43, 0, 0, 101, 51},
        // The surface's own pen, raster operation and brush again.
        {38, 3, PS_SOLID, 1, 0, 0},
        {37, 3},
        {40, 1},
        {20, R2_MERGEPEN},
        {39, 1, BS_SOLID, 0xFFFFFF, 0},
        {37, 1},
        {40, 2},
        {19, ALTERNATE},
        {43, 1, 1, 5, 5}};
    EXPECT_EQ(EmfBody(r.Finish()), expected);
}

TEST(EmfRecorder, ClipRectanglesAndTheirReset) {
    EmfRecorder r(100, 100);
    r.IntersectClipRect(0, 0, 50, 60);
    r.ResetClip();
    const auto body = EmfBody(r.Finish());
    ASSERT_EQ(body.size(), 2u);
    EXPECT_EQ(body[0], (std::vector<std::int32_t>{30, 0, 0, 50, 60}));   // EMR_INTERSECTCLIPRECT
    EXPECT_EQ(body[1], (std::vector<std::int32_t>{75, 0, 5}));           // EMR_EXTSELECTCLIPRGN, RGN_COPY
}

TEST(EmfRecorder, LinesUseTheCurrentPositionAndMoveOnlyWhenItDiffers) {
    EmfRecorder r(100, 100);
    r.MoveTo(1, 2);
    r.LineTo(10, 2);
    r.LineTo(10, 20);
    r.MoveTo(0, 0);
    r.MoveTo(5, 5);
    r.LineTo(6, 6);
    const auto body = EmfBody(r.Finish());
    ASSERT_EQ(body.size(), 10u);   // pen, raster operation and background first
    EXPECT_EQ(body[5], (std::vector<std::int32_t>{27, 1, 2}));   // EMR_MOVETOEX
    EXPECT_EQ(body[6], (std::vector<std::int32_t>{54, 10, 2}));  // EMR_LINETO
    EXPECT_EQ(body[7], (std::vector<std::int32_t>{54, 10, 20}));
    EXPECT_EQ(body[8], (std::vector<std::int32_t>{27, 5, 5}));
    EXPECT_EQ(body[9], (std::vector<std::int32_t>{54, 6, 6}));
}

// Without a reference: a cell as high as the font and characters half as wide, the width
// held at the largest an int holds for a huge font and a long text.
TEST(EmfRecorder, TextWithoutAReferenceHasFixedMetrics) {
    EmfRecorder r(100, 100);
    r.SelectFont({"Arial", 20, FW_NORMAL, false, 0});
    EXPECT_EQ(r.GetTextExtent("abc"), (Size{30, 20}));
    r.SelectFont({"Arial", 1 << 20, FW_NORMAL, false, 0});
    EXPECT_EQ(r.GetTextExtent(std::string(5000, 'x')), (Size{std::numeric_limits<int>::max(), 1 << 20}));
}

TEST(EmfRecorder, TextIsMeasuredOnTheReferenceSurface) {
    RecordingSurface screen;
    EmfRecorder r(100, 100, 96, 96, &screen);
    r.SelectFont({"Arial", 20, FW_NORMAL, false, 0});
    EXPECT_EQ(r.GetTextExtent("abc"), (Size{30, 20}));
    // The reference keeps its own font.
    EXPECT_EQ(screen.State().font, Font{});
}

namespace {

// A reference device whose blocks hold pixels: (x * 10, y * 20, 7) within 2 by 3.
class PixelSurface : public RecordingSurface {
public:
    COLORREF GetPixel(int x, int y) const override {
        return x >= 0 && x < 2 && y >= 0 && y < 3 ? RGB(unsigned(x) * 10, unsigned(y) * 20, 7) : CLR_INVALID;
    }
};

// The bottom-up 24-bit rows of the 2 by 3 block: blue, green, red, padded to 8 bytes.
const std::vector<std::uint8_t> kBlockRows = {7, 40, 0, 7, 40, 10, 0, 0,
                                              7, 20, 0, 7, 20, 10, 0, 0,
                                              7, 0, 0, 7, 0, 10, 0, 0};

void ExpectDibHeader(const std::vector<std::uint8_t>& b, std::size_t at) {
    EXPECT_EQ(U32(b, at), 40u);
    EXPECT_EQ(U32(b, at + 4), 2u);
    EXPECT_EQ(U32(b, at + 8), 3u);      // positive: the bottom row first
    EXPECT_EQ(U16(b, at + 12), 1u);
    EXPECT_EQ(U16(b, at + 14), 24u);
    EXPECT_EQ(U32(b, at + 16), 0u);
    EXPECT_EQ(U32(b, at + 20), 24u);
}

}  // namespace

TEST(EmfRecorder, BlocksOfTheReferenceDeviceAreRecordedAsBitmapsWithTheirRasterOperation) {
    PixelSurface screen;
    EmfRecorder r(100, 100, 96, 96, &screen);
    r.SetViewportOrg(1, 1);
    std::unique_ptr<Surface> block = r.CreateCompatible(2, 3);
    ASSERT_NE(block, nullptr);
    PixelSurface pixels;
    EXPECT_TRUE(r.BitBlt(5, 6, 2, 3, pixels, 0, 0, SRCINVERT));
    RecordingSurface none;
    EXPECT_FALSE(r.BitBlt(5, 6, 2, 3, none, 0, 0, SRCCOPY));   // no pixels to copy
    EXPECT_FALSE(r.BitBlt(5, 6, 2, 3, pixels, 0, 0, 0x00EE0086));
    const std::vector<EmfRecord> recs = EmfRecords(r.Finish());
    ASSERT_EQ(recs.size(), 4u);
    const EmfRecord& b = recs[2];
    ASSERT_EQ(b.type, 76u);   // EMR_BITBLT
    ASSERT_EQ(b.bytes.size(), 100u + 40u + 24u);
    // Bounds in device pixels, destination, raster operation, source corner.
    EXPECT_EQ((std::vector<std::int32_t>(b.words.begin(), b.words.begin() + 11)),
              (std::vector<std::int32_t>{6, 7, 7, 9, 5, 6, 2, 3, std::int32_t(SRCINVERT), 0, 0}));
    float m[6];
    std::memcpy(m, &b.words[11], sizeof m);
    EXPECT_EQ((std::vector<float>(m, m + 6)), (std::vector<float>{1, 0, 0, 1, 0, 0}));
    // Background, usage, then where the bitmap header and bits are and how long.
    EXPECT_EQ((std::vector<std::int32_t>(b.words.begin() + 17, b.words.begin() + 23)),
              (std::vector<std::int32_t>{0, 0, 100, 40, 140, 24}));
    ExpectDibHeader(b.bytes, 100);
    EXPECT_EQ(std::vector<std::uint8_t>(b.bytes.begin() + 140, b.bytes.end()), kBlockRows);
}

TEST(WmfRecorder, BlocksAreDeviceIndependentBitmaps) {
    PixelSurface screen;
    WmfRecorder r(100, 100, WmfRecorder::Header::Placeable, 96, &screen);
    EXPECT_TRUE(r.BitBlt(5, 6, 2, 3, screen, 0, 0, SRCCOPY));
    const std::vector<std::uint8_t> b = r.Finish();
    const auto body = WmfBody(b);
    ASSERT_EQ(body.size(), 1u);
    // META_DIBBITBLT: raster operation, source y and x, height, width, destination y and x.
    EXPECT_EQ((std::vector<int>(body[0].begin(), body[0].begin() + 9)),
              (std::vector<int>{0x0940, 0x0020, 0x00CC, 0, 0, 3, 2, 6, 5}));
    const std::size_t at = kPlaceable + kWmfHeader + 2 * (4 + 5 + 5);
    EXPECT_EQ(U32(b, at), (6u + 16u + 40u + 24u) / 2u);
    ExpectDibHeader(b, at + 22);
    EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + std::ptrdiff_t(at + 62), b.begin() + std::ptrdiff_t(at + 86)),
              kBlockRows);
}

// ---- Windows metafiles ----

TEST(WmfRecorder, PlaceableHeaderMetafileHeaderMappingAndEnd) {
    WmfRecorder r(800, 600, WmfRecorder::Header::Placeable, 96);
    const std::vector<std::uint8_t> b = r.Finish();
    EXPECT_EQ(U32(b, 0), 0x9AC6CDD7u);
    EXPECT_EQ(U16(b, 4), 0u);
    EXPECT_EQ((std::vector<int>{I16(b, 6), I16(b, 8), I16(b, 10), I16(b, 12)}), (std::vector<int>{0, 0, 800, 600}));
    EXPECT_EQ(U16(b, 14), 96u);
    EXPECT_EQ(U32(b, 16), 0u);
    unsigned sum = 0;
    for (std::size_t i = 0; i < 20; i += 2) sum ^= U16(b, i);
    EXPECT_EQ(U16(b, 20), sum);
    // The metafile header: in memory, 9 words, version 3.0, size in words, objects, largest record.
    const std::size_t h = kPlaceable;
    EXPECT_EQ(U16(b, h), 1u);
    EXPECT_EQ(U16(b, h + 2), 9u);
    EXPECT_EQ(U16(b, h + 4), 0x0300u);
    EXPECT_EQ(U32(b, h + 6), (b.size() - kPlaceable) / 2);
    EXPECT_EQ(U16(b, h + 10), 0u);
    EXPECT_EQ(U32(b, h + 12), 5u);
    EXPECT_EQ(U16(b, h + 16), 0u);
    EXPECT_EQ(WmfRecords(b, h + kWmfHeader),
              (std::vector<std::vector<int>>{{0x0103, 8},           // META_SETMAPMODE anisotropic
                                             {0x020C, 600, 800},    // META_SETWINDOWEXT y, x
                                             {0x020B, 0, 0},        // META_SETWINDOWORG
                                             {0x0000}}));           // META_EOF
}

TEST(WmfRecorder, ClipboardPictureHasNoPlaceableHeader) {
    WmfRecorder r(640, 320, WmfRecorder::Header::None);
    const std::vector<std::uint8_t> b = r.Finish();
    EXPECT_EQ(U16(b, 0), 1u);
    EXPECT_EQ(U16(b, 2), 9u);
    EXPECT_EQ(WmfRecords(b, kWmfHeader)[1], (std::vector<int>{0x020C, 320, 640}));
}

TEST(WmfRecorder, ObjectsGoIntoTheLowestFreeSlotAsAPlayerPlacesThem) {
    WmfRecorder r(100, 100, WmfRecorder::Header::Placeable);
    r.SelectPen(Pen::Solid(RGB(1, 2, 3), 3));
    r.SelectBrush(Brush::Hatched(HS_CROSS, RGB(0, 255, 0)));
    r.Rectangle(10, 20, 31, 41);
    r.SelectPen(Pen::Styled(PS_DOT, RGB(0, 0, 0)));
    r.SelectBrush(Brush::Null());
    r.Ellipse(0, 1, 2, 3);
    const std::vector<std::uint8_t> b = r.Finish();
    EXPECT_EQ(WmfBody(b),
              (std::vector<std::vector<int>>{
                  {0x02FA, PS_SOLID, 3, 0, 0x0201, 0x0003},    // META_CREATEPENINDIRECT into slot 0
                  {0x012D, 0},                                 // META_SELECTOBJECT
                  {0x0104, R2_COPYPEN, 0},                     // META_SETROP2
                  {0x0102, OPAQUE, 0},                         // META_SETBKMODE
                  {0x0201, -1, 0xFF},                          // META_SETBKCOLOR white
                  {0x02FC, BS_HATCHED, -256, 0, HS_CROSS},     // META_CREATEBRUSHINDIRECT, slot 1
                  {0x012D, 1},
                  {0x0106, ALTERNATE, 0},                      // META_SETPOLYFILLMODE
                  {0x041B, 41, 31, 20, 10},                    // META_RECTANGLE bottom, right, top, left
                  {0x02FA, PS_DOT, 1, 0, 0, 0},                // slot 2
                  {0x012D, 2},
                  {0x01F0, 0},                                 // META_DELETEOBJECT
                  {0x02FC, BS_NULL, 0, 0, 0},                  // slot 0 again
                  {0x012D, 0},
                  {0x01F0, 1},
                  {0x0418, 3, 2, 1, 0}}));                     // META_ELLIPSE
    EXPECT_EQ(U16(b, kPlaceable + 10), 3u);   // at most three slots in use
}

TEST(WmfRecorder, ClipIsUndoneByRestoringTheStateSavedBeforeIt) {
    WmfRecorder r(100, 100, WmfRecorder::Header::Placeable);
    r.SelectPen(Pen::Solid(RGB(255, 0, 0)));
    r.LineTo(5, 5);
    r.IntersectClipRect(0, 0, 50, 60);
    r.SelectPen(Pen::Solid(RGB(0, 0, 255)));
    r.LineTo(6, 6);
    r.ResetClip();
    r.SelectPen(Pen::Solid(RGB(0, 255, 0)));
    r.LineTo(7, 7);
    EXPECT_EQ(WmfBody(r.Finish()),
              (std::vector<std::vector<int>>{
                  {0x02FA, PS_SOLID, 1, 0, 0xFF, 0},
                  {0x012D, 0},
                  {0x0104, R2_COPYPEN, 0},
                  {0x0102, OPAQUE, 0},
                  {0x0201, -1, 0xFF},
                  {0x0213, 5, 5},              // META_LINETO y, x
                  {0x001E},                    // META_SAVEDC
                  {0x0416, 60, 50, 0, 0},      // META_INTERSECTCLIPRECT
                  {0x02FA, PS_SOLID, 1, 0, 0, 0xFF},
                  {0x012D, 1},                 // the red pen stays: the saved state selects it
                  {0x0213, 6, 6},
                  {0x0127, -1},                // META_RESTOREDC
                  {0x01F0, 1},                 // the blue pen is no longer selected
                  {0x02FA, PS_SOLID, 1, 0, -256, 0},
                  {0x012D, 1},
                  {0x01F0, 0},
                  {0x0214, 6, 6},              // META_MOVETO: the restore put the position back
                  {0x0213, 7, 7}}));
}

TEST(WmfRecorder, OriginMovesTheWindowTheOtherWayAndTextIsEightBit) {
    // A picture large enough that the moved text lies in it.
    WmfRecorder r(1000, 1000, WmfRecorder::Header::Placeable);
    r.SetViewportOrg(900, 500);
    r.SetPixel(1, 2, RGB(1, 2, 3));
    r.SelectFont({"MS Sans Serif", 12, FW_BOLD, true, 0});
    r.TextOut(3, 4, "abc");
    const auto body = WmfBody(r.Finish());
    ASSERT_EQ(body.size(), 9u);
    EXPECT_EQ(body[0], (std::vector<int>{0x020B, -500, -900}));
    EXPECT_EQ(body[1], (std::vector<int>{0x041F, 0x0201, 0x0003, 2, 1}));   // META_SETPIXEL
    // META_CREATEFONTINDIRECT: height, width, escapement, orientation, weight, then bytes.
    ASSERT_EQ(body[2].size(), 1u + 25u);
    EXPECT_EQ((std::vector<int>(body[2].begin(), body[2].begin() + 7)),
              (std::vector<int>{0x02FB, 12, 0, 0, 0, FW_BOLD, 1}));
    EXPECT_EQ(body[2][10], 'M' | 'S' << 8);
    EXPECT_EQ(body[3], (std::vector<int>{0x012D, 0}));
    EXPECT_EQ(body[4], (std::vector<int>{0x0209, 0, 0}));          // META_SETTEXTCOLOR
    EXPECT_EQ(body[5], (std::vector<int>{0x012E, TA_TOP, 0}));     // META_SETTEXTALIGN
    // META_TEXTOUT: length, the characters padded to a word, y, x.
    EXPECT_EQ(body[8], (std::vector<int>{0x0521, 3, 'a' | 'b' << 8, 'c', 4, 3}));
}

// ---- both: coordinates beyond what a record holds ----

TEST(MetafileRecorders, FarOffShapesAreCutToABoxOutsideThePicture) {
    struct Case {
        const char* name;
        int limit;
    };
    for (const Case c : {Case{"emf", (1 << 27) - 1}, Case{"wmf", 32767}}) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<MetafileRecorder> r;
        if (c.limit == 32767) r = std::make_unique<WmfRecorder>(100, 100, WmfRecorder::Header::Placeable);
        else r = std::make_unique<EmfRecorder>(100, 100);
        const Point line[] = {{-2000000000, 10}, {2000000000, 10}};
        r->Polyline(line);
        r->Rectangle(-2000000000, 5, 50, 2000000000);
        const Point tri[] = {{50, 50}, {2000000000, 50}, {50, 2000000000}};
        r->Polygon(tri);
        const std::vector<std::uint8_t> b = r->Finish();
        std::vector<std::vector<std::int64_t>> shapes;
        if (c.limit == 32767) {
            for (const auto& rec : WmfBody(b))
                if (rec[0] == 0x0325 || rec[0] == 0x041B || rec[0] == 0x0324)
                    shapes.emplace_back(rec.begin(), rec.end());
            ASSERT_EQ(shapes.size(), 3u);
            EXPECT_EQ(shapes[0], (std::vector<std::int64_t>{0x0325, 2, -32767, 10, 32767, 10}));
            EXPECT_EQ(shapes[1], (std::vector<std::int64_t>{0x041B, 32767, 50, 5, -32767}));
            EXPECT_EQ(shapes[2][0], 0x0324);
            EXPECT_GE(shapes[2][1], 3);
            EXPECT_EQ(shapes[2].size(), std::size_t(2 + 2 * shapes[2][1]));
            for (std::size_t i = 2; i < shapes[2].size(); ++i) EXPECT_LE(std::llabs(shapes[2][i]), c.limit);
        } else {
            for (const auto& rec : EmfBody(b))
                if (rec[0] == 4 || rec[0] == 43 || rec[0] == 3) shapes.emplace_back(rec.begin(), rec.end());
            ASSERT_EQ(shapes.size(), 3u);
            EXPECT_EQ((std::vector<std::int64_t>(shapes[0].begin() + 5, shapes[0].end())),
                      (std::vector<std::int64_t>{2, -c.limit, 10, c.limit, 10}));
            EXPECT_EQ(shapes[1], (std::vector<std::int64_t>{43, -c.limit, 5, 50, c.limit}));
            EXPECT_EQ(shapes[2][0], 3);   // EMR_POLYGON
            EXPECT_GE(shapes[2][5], 3);
            EXPECT_EQ(shapes[2].size(), std::size_t(6 + 2 * shapes[2][5]));
            for (std::size_t i = 6; i < shapes[2].size(); ++i) EXPECT_LE(std::llabs(shapes[2][i]), c.limit);
        }
    }
}

// ---- both: polygons of more points than one record holds ----

namespace {

// What a player sees of shapes: the pen style in force and the points of each ring or line.
struct Drawn {
    enum Kind { Polygon, Fan, Line } kind;
    int penStyle;
    std::vector<std::vector<Point>> rings;
};

std::vector<Drawn> DrawnShapes(const std::vector<std::uint8_t>& b, bool wmf) {
    std::vector<Drawn> out;
    int pen = -1;
    if (wmf) {
        for (const auto& rec : WmfBody(b)) {
            const auto at = [&](std::size_t i) { return Point{rec[i], rec[i + 1]}; };
            if (rec[0] == 0x02FA) pen = rec[1];
            if (rec[0] == 0x0324 || rec[0] == 0x0325) {
                Drawn d{rec[0] == 0x0324 ? Drawn::Polygon : Drawn::Line, pen, {{}}};
                for (int i = 0; i < rec[1]; ++i) d.rings[0].push_back(at(2 + 2 * std::size_t(i)));
                out.push_back(d);
            }
            if (rec[0] == 0x0538) {   // META_POLYPOLYGON: polygons, the points of each, points
                Drawn d{Drawn::Fan, pen, {}};
                std::size_t next = 2 + std::size_t(rec[1]);
                for (int k = 0; k < rec[1]; ++k) {
                    d.rings.emplace_back();
                    for (int i = 0; i < rec[2 + std::size_t(k)]; ++i, next += 2) d.rings.back().push_back(at(next));
                }
                EXPECT_EQ(next, rec.size());
                out.push_back(d);
            }
        }
        return out;
    }
    for (const auto& rec : EmfBody(b)) {
        const auto at = [&](std::size_t i) { return Point{std::int16_t(rec[i] & 0xFFFF), std::int16_t(rec[i] >> 16)}; };
        if (rec[0] == 38) pen = rec[2];
        if (rec[0] == 86 || rec[0] == 87) {   // 16-bit polygon and polyline
            Drawn d{rec[0] == 86 ? Drawn::Polygon : Drawn::Line, pen, {{}}};
            for (int i = 0; i < rec[5]; ++i) d.rings[0].push_back(at(6 + std::size_t(i)));
            out.push_back(d);
        }
        if (rec[0] == 91) {   // EMR_POLYPOLYGON16: bounds, polygons, points, the points of each
            Drawn d{Drawn::Fan, pen, {}};
            std::size_t next = 7 + std::size_t(rec[5]);
            for (int k = 0; k < rec[5]; ++k) {
                d.rings.emplace_back();
                for (int i = 0; i < rec[7 + std::size_t(k)]; ++i) d.rings.back().push_back(at(next++));
            }
            EXPECT_EQ(next, rec.size());
            out.push_back(d);
        }
    }
    return out;
}

// How often the closed rings wind around the point, and how often a ray from it crosses them.
std::pair<int, int> WindingAndCrossings(const std::vector<std::vector<Point>>& rings, double x, double y) {
    int winding = 0, crossings = 0;
    for (const auto& ring : rings)
        for (std::size_t i = 0; i < ring.size(); ++i) {
            const Point a = ring[i], c = ring[(i + 1) % ring.size()];
            if ((a.y <= y) == (c.y <= y)) continue;
            const double cx = a.x + (y - a.y) * double(c.x - a.x) / double(c.y - a.y);
            if (cx <= x) continue;
            ++crossings;
            winding += c.y > a.y ? 1 : -1;
        }
    return {winding, crossings};
}

}  // namespace

TEST(MetafileRecorders, PolygonsOfMorePointsThanARecordAreFilledWholeAsAFanAndOutlinedWhole) {
    struct Case {
        const char* name;
        std::size_t limit;
    };
    for (const Case c : {Case{"wmf", 32767}, Case{"emf", std::size_t(1) << 20}}) {
        SCOPED_TRACE(c.name);
        const bool wmf = c.limit == 32767;
        std::unique_ptr<MetafileRecorder> r;
        if (wmf) r = std::make_unique<WmfRecorder>(8000, 8000, WmfRecorder::Header::Placeable);
        else r = std::make_unique<EmfRecorder>(8000, 8000);
        // A spiral twice around the centre and back: inside the inner turn it winds twice, so
        // the two fill modes differ there; a player must see each place as the polygon has it.
        const std::size_t n = c.limit + c.limit / 4;
        std::vector<Point> spiral;
        for (std::size_t i = 0; i < n; ++i) {
            const double t = double(i) / double(n), phi = 4 * 3.14159265358979 * t;
            spiral.push_back(Point{int(std::lround(4000 + (1500 + 2000 * t) * std::cos(phi))),
                              int(std::lround(4000 + (1500 + 2000 * t) * std::sin(phi)))});
        }
        r->SelectPen(Pen::Solid(RGB(0, 0, 255), 2));
        r->SelectBrush(Brush::Solid(RGB(255, 0, 0)));
        r->Polygon(spiral);
        const std::vector<Drawn> shapes = DrawnShapes(r->Finish(), wmf);
        ASSERT_FALSE(shapes.empty());
        ASSERT_EQ(shapes[0].kind, Drawn::Fan);
        EXPECT_EQ(shapes[0].penStyle, PS_NULL);   // the chords between the pieces are not stroked
        for (const auto& piece : shapes[0].rings) EXPECT_LE(piece.size(), c.limit);
        // Inside the inner turn, between the turns, in the outer turn and outside.
        const std::vector<std::vector<Point>> polygon{spiral};
        for (const auto& [dx, dy] : {std::pair{0.3, 0.7}, {2000.3, 0.7}, {0.3, -2000.7}, {-3000.3, 0.7},
                                    {1700.3, 1700.7}, {3000.3, 2500.7}, {-1000.3, 2600.7}}) {
            const double x = 4000 + dx, y = 4000 + dy;
            const auto [w, k] = WindingAndCrossings(polygon, x, y);
            const auto [fw, fk] = WindingAndCrossings(shapes[0].rings, x, y);
            EXPECT_EQ(fw, w) << x << " " << y;
            EXPECT_EQ(fk % 2, k % 2) << x << " " << y;
        }
        // The outline: every edge of the polygon once, the closing one too, with its pen.
        std::vector<Point> outline;
        for (std::size_t i = 1; i < shapes.size(); ++i) {
            ASSERT_EQ(shapes[i].kind, Drawn::Line);
            EXPECT_EQ(shapes[i].penStyle, PS_SOLID);
            const auto& line = shapes[i].rings[0];
            EXPECT_LE(line.size(), c.limit);
            if (!outline.empty()) {
                EXPECT_EQ(outline.back(), line.front());
            }
            outline.insert(outline.end(), line.begin() + (outline.empty() ? 0 : 1), line.end());
        }
        std::vector<Point> closed = spiral;
        closed.push_back(spiral.front());
        EXPECT_TRUE(outline == closed);
    }
}

TEST(MetafileRecorders, AFanIsReadByWmf2svgAsOneFilledPathWithEveryPoint) {
    if (!HaveCommand("wmf2svg")) GTEST_SKIP() << "wmf2svg is missing (Debian package libwmf-bin)";
    WmfRecorder r(800, 800, WmfRecorder::Header::Placeable);
    constexpr int n = 40000;
    std::vector<Point> ring;
    for (int i = 0; i < n; ++i) {
        const double phi = 2 * 3.14159265358979 * i / n, radius = i % 2 ? 150 : 390;
        ring.push_back(Point{int(std::lround(400 + radius * std::cos(phi))), int(std::lround(400 + radius * std::sin(phi)))});
    }
    r.SelectPen(Pen::Solid(RGB(0, 0, 255)));
    r.SelectBrush(Brush::Solid(RGB(255, 0, 0)));
    r.Polygon(ring);
    const std::vector<std::uint8_t> b = r.TakePicture();
    char dir[] = "/tmp/fan-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string wmf = std::string(dir) + "/fan.wmf", svg = std::string(dir) + "/fan.svg";
    std::ofstream(wmf, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    const std::string log = RunCommand("wmf2svg -o '" + svg + "' '" + wmf + "' 2>&1 && echo converted");
    std::ifstream in(svg, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove_all(dir);
    ASSERT_NE(log.find("converted"), std::string::npos) << log;
    // Each shape element with its paint and its coordinate pairs, written "x,y".
    std::size_t filled = 0, stroked = 0, shapes = 0;
    for (std::size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1)) {
        const std::size_t end = text.find('>', at);
        if (end == std::string::npos) break;
        const std::string_view e(text.data() + at, end - at);
        if (!e.starts_with("<path") && !e.starts_with("<polyline") && !e.starts_with("<polygon")) continue;
        const std::size_t points = std::size_t(std::count(e.begin(), e.end(), ','));
        ++shapes;
        if (e.find("fill:red") != std::string_view::npos) filled += points;
        else if (e.find("stroke:blue") != std::string_view::npos) stroked += points;
    }
    // The fan's pieces repeat the first point and one point at each seam.
    EXPECT_GE(filled, std::size_t(n));
    EXPECT_LE(filled, std::size_t(n) + 8);
    EXPECT_GE(stroked, std::size_t(n) + 1);
    EXPECT_EQ(shapes, 3u);   // one filled path, the outline in two pieces
}

// Readers of the Windows format size a picture by what it draws: curves reaching past the
// picture go as their outline cut one pixel outside it. The enhanced format keeps them.
TEST(MetafileRecorders, CurvesReachingPastThePictureAreCutToItInWindowsMetafilesOnly) {
    for (const bool wmf : {true, false}) {
        SCOPED_TRACE(wmf ? "wmf" : "emf");
        std::unique_ptr<MetafileRecorder> r;
        if (wmf) r = std::make_unique<WmfRecorder>(100, 100, WmfRecorder::Header::Placeable);
        else r = std::make_unique<EmfRecorder>(100, 100);
        r->SetViewportOrg(10, 20);   // the picture is x -10..90, y -20..80 before the origin
        r->Ellipse(-40, -30, 60, 70);
        r->Arc(-40, -30, 60, 70, -40, 20, -40, 20);
        r->Ellipse(0, 0, 50, 50);   // inside: as it is
        const std::vector<std::uint8_t> b = r->Finish();
        if (!wmf) {
            std::vector<std::int32_t> kinds;
            for (const auto& rec : EmfBody(b))
                if (rec[0] == 42 || rec[0] == 45 || rec[0] == 86 || rec[0] == 87) kinds.push_back(rec[0]);
            EXPECT_EQ(kinds, (std::vector<std::int32_t>{42, 45, 42}));
            continue;
        }
        std::vector<std::vector<int>> curves;
        for (const auto& rec : WmfBody(b))
            if (rec[0] == 0x0418 || rec[0] == 0x0817 || rec[0] == 0x0324 || rec[0] == 0x0325) curves.push_back(rec);
        ASSERT_GE(curves.size(), 3u);
        EXPECT_EQ(curves.front()[0], 0x0324);
        EXPECT_EQ(curves.back(), (std::vector<int>{0x0418, 50, 50, 0, 0}));
        for (std::size_t k = 0; k + 1 < curves.size(); ++k) {
            const auto& c = curves[k];
            if (k > 0) {
                EXPECT_EQ(c[0], 0x0325);
            }
            int left = 1000, right = -1000, top = 1000, bottom = -1000;
            for (std::size_t i = 2; i + 1 < c.size(); i += 2) {
                left = std::min(left, c[i]), right = std::max(right, c[i]);
                top = std::min(top, c[i + 1]), bottom = std::max(bottom, c[i + 1]);
                // Each point lies on the ellipse or on the cut one pixel outside the picture.
                const double ex = (c[i] - 10.0) / 50, ey = (c[i + 1] - 20.0) / 50;
                if (c[i] != -11 && c[i + 1] != -21) {
                    EXPECT_NEAR(std::hypot(ex, ey), 1, 0.03) << c[i] << " " << c[i + 1];
                }
            }
            EXPECT_EQ(left, -11);
            EXPECT_EQ(top, -21);
            EXPECT_NEAR(right, 60, 1);
            EXPECT_NEAR(bottom, 70, 1);
        }
    }
}

// Without a reference a font of height 12 has characters 6 wide: the picture of 800 keeps the
// characters that start left of 801 and end right of -1.
TEST(MetafileRecorders, TextsReachingPastThePictureLoseTheCharactersBeyondItInWindowsMetafilesOnly) {
    struct Case {
        const char* name;
        int x, y, length;
        unsigned align;
        int escapement;
        int wantX, wantLength;   // 0 characters: no text record
    };
    const Case cases[] = {
        {"inside", 10, 300, 100, TA_LEFT, 0, 10, 100},
        {"past the right edge", 700, 300, 100, TA_LEFT, 0, 700, 17},
        {"past both edges", -5000, 300, 3000, TA_BOTTOM, 0, -2, 134},
        {"wholly right", 900, 300, 5, TA_LEFT, 0, 0, 0},
        {"wholly above", 10, -14, 5, TA_LEFT, 0, 0, 0},
        {"touching from above", 10, -12, 5, TA_TOP, 0, 10, 5},
        {"centred: as it is", 700, 300, 100, TA_CENTER, 0, 700, 100},
        {"turned: as it is", 700, 300, 100, TA_LEFT, 900, 700, 100},
    };
    for (const Case& c : cases) {
        for (const bool wmf : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (wmf ? " wmf" : " emf"));
            std::unique_ptr<MetafileRecorder> r;
            if (wmf) r = std::make_unique<WmfRecorder>(800, 600, WmfRecorder::Header::Placeable);
            else r = std::make_unique<EmfRecorder>(800, 600);
            r->SelectFont({"Arial", 12, FW_NORMAL, false, c.escapement});
            r->SetTextAlign(c.align);
            std::string text;
            for (int i = 0; i < c.length; ++i) text += char('a' + i % 26);
            r->TextOut(c.x, c.y, text);
            const std::vector<std::uint8_t> b = r->Finish();
            const bool whole = !wmf;
            int gotX = 0, gotLength = 0;
            std::string gotText;
            if (wmf) {
                for (const auto& rec : WmfBody(b))
                    if (rec[0] == 0x0521) {   // length, characters, y, x
                        gotLength = rec[1];
                        gotX = rec.back();
                        for (int i = 0; i < gotLength; ++i)
                            gotText += char(std::uint16_t(rec[2 + std::size_t(i / 2)]) >> (8 * (i % 2)) & 0xFF);
                    }
            } else {
                for (const auto& rec : EmfBody(b))
                    if (rec[0] == 84) gotX = rec[8], gotLength = rec[10];   // EMR_EXTTEXTOUTW
            }
            const int wantLength = whole ? c.length : c.wantLength;
            EXPECT_EQ(gotLength, wantLength);
            if (wantLength == 0) continue;
            EXPECT_EQ(gotX, whole ? c.x : c.wantX);
            if (wmf) {
                EXPECT_EQ(gotText, text.substr(std::size_t(c.wantX - c.x) / 6, std::size_t(wantLength)));
            }
        }
    }
}
