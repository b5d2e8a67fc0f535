/*
 * Writes drawing steps, already split and clipped where the base class does so, as little-endian
 * Windows metafile records in one growing buffer. The constructor leaves zeroed room for the
 * headers and writes the mapping; each later step appends one record, whose size is filled in when
 * it is closed. The total size, the object count and the largest record are known only at the end,
 * so the last step builds the headers separately and lays them over the reserved room. It then
 * moves the buffer out, so nothing may be appended afterwards.
 */
#include "WmfRecorder.h"

#include <algorithm>

namespace gdi {

namespace {

// Record functions of the Windows format.
enum : unsigned {
    META_EOF = 0x0000,
    META_SAVEDC = 0x001E,
    META_SETBKMODE = 0x0102,
    META_SETMAPMODE = 0x0103,
    META_SETROP2 = 0x0104,
    META_SETPOLYFILLMODE = 0x0106,
    META_RESTOREDC = 0x0127,
    META_SELECTOBJECT = 0x012D,
    META_SETTEXTALIGN = 0x012E,
    META_DELETEOBJECT = 0x01F0,
    META_SETBKCOLOR = 0x0201,
    META_SETTEXTCOLOR = 0x0209,
    META_SETWINDOWORG = 0x020B,
    META_SETWINDOWEXT = 0x020C,
    META_LINETO = 0x0213,
    META_MOVETO = 0x0214,
    META_CREATEPENINDIRECT = 0x02FA,
    META_CREATEFONTINDIRECT = 0x02FB,
    META_CREATEBRUSHINDIRECT = 0x02FC,
    META_POLYGON = 0x0324,
    META_POLYLINE = 0x0325,
    META_INTERSECTCLIPRECT = 0x0416,
    META_ELLIPSE = 0x0418,
    META_RECTANGLE = 0x041B,
    META_SETPIXEL = 0x041F,
    META_TEXTOUT = 0x0521,
    META_ARC = 0x0817,
    META_POLYPOLYGON = 0x0538,
    META_DIBBITBLT = 0x0940,
};

constexpr int MM_ANISOTROPIC = 8;
constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr int kLargest = 32767;
// 22 is 4 + 2 + 8 + 2 + 4 + 2 bytes and 18 is nine words; both must match what Complete writes.
constexpr std::size_t kPlaceableBytes = 22, kHeaderBytes = 18;

}  // namespace

WmfRecorder::WmfRecorder(int width, int height, Header header, int dpi, Surface* reference)
    : MetafileRecorder(std::min(width, kLargest), std::min(height, kLargest), reference,
                       {kLargest, 0, std::size_t(kLargest), 0xFFFF, std::size_t(kLargest), true, true}),
      header_(header), dpi_(dpi > 0 ? std::min(dpi, 0xFFFF) : 96) {
    // Room for the headers, which are written once the totals are known.
    records_.Data().resize(HeaderBytes());
    // The mapping mode comes first, because a player ignores window extents while a fixed mode
    // such as the default is in force.
    Words(META_SETMAPMODE, {MM_ANISOTROPIC});
    Words(META_SETWINDOWEXT, {Height(), Width()});
    Words(META_SETWINDOWORG, {0, 0});
}

std::size_t WmfRecorder::HeaderBytes() const {
    return (header_ == Header::Placeable ? kPlaceableBytes : 0) + kHeaderBytes;
}

// Returns where the record starts, which Close needs to fill in the zero size written here. Close
// one record before opening the next, or the sizes overlap.
std::size_t WmfRecorder::Open(unsigned function) {
    const std::size_t start = records_.Size();
    records_.U32(0);
    records_.U16(function);
    return start;
}

// Padding comes before measuring, so the size includes it. The size also counts its own two words
// and the function word: a record without parameters is 3 words.
void WmfRecorder::Close(std::size_t start) {
    records_.PadTo(2);
    const std::uint32_t words = std::uint32_t((records_.Size() - start) / 2);
    records_.PatchU32(start, words);
    largestRecord_ = std::max(largestRecord_, words);
}

// Values go out in the order given. Callers with coordinates therefore list them as the format
// stores them, last GDI argument first: y before x, bottom before left.
void WmfRecorder::Words(unsigned function, std::initializer_list<int> words) {
    const std::size_t r = Open(function);
    for (int w : words) records_.I16(w);
    Close(r);
}

void WmfRecorder::RecordCreatePen(int, const Pen& pen) {
    // The object goes into the lowest free slot of the player's table, as the index says.
    const std::size_t r = Open(META_CREATEPENINDIRECT);
    records_.U16(unsigned(pen.style));
    records_.I16(std::clamp(pen.width, 0, kLargest));
    records_.I16(0);
    // Low word first: RGB(1, 2, 3) becomes the words 0x0201 and 0x0003.
    records_.U32(pen.color);
    Close(r);
}

void WmfRecorder::RecordCreateBrush(int, const Brush& brush) {
    const std::size_t r = Open(META_CREATEBRUSHINDIRECT);
    records_.U16(unsigned(brush.style));
    records_.U32(brush.color);
    records_.U16(brush.style == BS_HATCHED ? unsigned(brush.hatch) : 0);
    Close(r);
}

void WmfRecorder::RecordCreateFont(int, const Font& font) {
    const std::size_t r = Open(META_CREATEFONTINDIRECT);
    records_.I16(std::clamp(font.height, -kLargest, kLargest));
    // A zero width lets the player choose one that suits the height.
    records_.I16(0);
    records_.I16(std::clamp(font.escapement, -kLargest, kLargest));
    records_.I16(std::clamp(font.escapement, -kLargest, kLargest));
    records_.I16(std::clamp(font.weight, 0, 1000));
    records_.U8(font.italic ? 1 : 0);
    for (int i = 0; i < 7; ++i) records_.U8(0);  // underline ... pitch and family
    // The face name is a fixed field of 32 bytes. At most 31 characters are taken, so a zero
    // always ends it; the whole record body is 50 bytes, or 25 words.
    for (std::size_t i = 0; i < 32; ++i)
        records_.U8(i < 31 && i < font.face.size() ? unsigned(std::uint8_t(font.face[i])) : 0);
    Close(r);
}

void WmfRecorder::RecordSelectObject(int index) { Words(META_SELECTOBJECT, {index}); }
void WmfRecorder::RecordDeleteObject(int index) { Words(META_DELETEOBJECT, {index}); }
void WmfRecorder::RecordSetROP2(int rop2) { Words(META_SETROP2, {rop2, 0}); }
void WmfRecorder::RecordSetBkMode(int mode) { Words(META_SETBKMODE, {mode, 0}); }
void WmfRecorder::RecordSetPolyFillMode(int mode) { Words(META_SETPOLYFILLMODE, {mode, 0}); }
void WmfRecorder::RecordSetTextAlign(unsigned align) { Words(META_SETTEXTALIGN, {int(align), 0}); }

// A colour needs 32 bits, so the colour records bypass Words, which writes 16 bits per value.
void WmfRecorder::RecordSetBkColor(COLORREF color) {
    const std::size_t r = Open(META_SETBKCOLOR);
    records_.U32(color);
    Close(r);
}

void WmfRecorder::RecordSetTextColor(COLORREF color) {
    const std::size_t r = Open(META_SETTEXTCOLOR);
    records_.U32(color);
    Close(r);
}

// A viewport origin of (900, 500) gives a window origin of (-900, -500), written y first; a player
// then puts x = 1 at 1 - (-900) = 901.
void WmfRecorder::RecordSetOrigin(Point viewportOrg) {
    // Window and viewport extents are equal: moving the window the other way is the same.
    Words(META_SETWINDOWORG, {std::clamp(-viewportOrg.y, -kLargest, kLargest),
                              std::clamp(-viewportOrg.x, -kLargest, kLargest)});
}

void WmfRecorder::RecordIntersectClipRect(int left, int top, int right, int bottom) {
    Words(META_INTERSECTCLIPRECT, {bottom, right, top, left});
}

void WmfRecorder::RecordSaveState() { Words(META_SAVEDC, {}); }
// -1 means the most recently saved state, so each restore needs its own save before it. The player
// also gets back its earlier position and selected objects.
void WmfRecorder::RecordRestoreState() { Words(META_RESTOREDC, {-1}); }
void WmfRecorder::RecordMoveTo(int x, int y) { Words(META_MOVETO, {y, x}); }
void WmfRecorder::RecordLineTo(int x, int y) { Words(META_LINETO, {y, x}); }

// The count is a signed 16-bit word, so the caller must pass no more than 32767 points. Unlike the
// fixed records, points are stored x first.
void WmfRecorder::Poly(unsigned function, std::span<const Point> points) {
    const std::size_t r = Open(function);
    records_.I16(int(points.size()));
    for (const Point& p : points) records_.I16(p.x), records_.I16(p.y);
    Close(r);
}

void WmfRecorder::RecordPolyline(std::span<const Point> points) { Poly(META_POLYLINE, points); }
void WmfRecorder::RecordPolygon(std::span<const Point> points) { Poly(META_POLYGON, points); }

// All counts precede all points, and a player finds each ring by adding up the counts. They must
// sum to the number of points: {4, 3} needs seven.
void WmfRecorder::RecordPolyPolygon(std::span<const Point> points, std::span<const std::uint32_t> counts) {
    const std::size_t r = Open(META_POLYPOLYGON);
    records_.U16(unsigned(counts.size()));
    for (std::uint32_t c : counts) records_.U16(c);
    for (const Point& p : points) records_.I16(p.x), records_.I16(p.y);
    Close(r);
}

void WmfRecorder::RecordRectangle(int left, int top, int right, int bottom) {
    Words(META_RECTANGLE, {bottom, right, top, left});
}

void WmfRecorder::RecordEllipse(int left, int top, int right, int bottom) {
    Words(META_ELLIPSE, {bottom, right, top, left});
}

void WmfRecorder::RecordArc(int left, int top, int right, int bottom, int xStart, int yStart,
                            int xEnd, int yEnd) {
    Words(META_ARC, {yEnd, xEnd, yStart, xStart, bottom, right, top, left});
}

void WmfRecorder::RecordSetPixel(int x, int y, COLORREF color) {
    const std::size_t r = Open(META_SETPIXEL);
    records_.U32(color);
    records_.I16(y);
    records_.I16(x);
    Close(r);
}

void WmfRecorder::RecordBitBlt(int x, int y, int width, int height,
                               const std::vector<COLORREF>& pixels, std::uint32_t rop) {
    // A 2 by 3 block takes 6 + 16 + 40 + 24 = 86 bytes, recorded as 43 words: record start,
    // parameters, bitmap header and padded rows.
    const std::size_t r = Open(META_DIBBITBLT);
    records_.U32(rop);
    records_.I16(0), records_.I16(0);  // the block from its corner
    records_.I16(height), records_.I16(width);
    records_.I16(y), records_.I16(x);
    records_.Dib(width, height, pixels);
    Close(r);
}

// The advances are dropped because this record has no field for them; the player spaces the
// characters by its own font.
void WmfRecorder::RecordTextOut(int x, int y, std::string_view text, const std::vector<int>&) {
    const std::size_t r = Open(META_TEXTOUT);
    records_.I16(int(text.size()));
    for (char c : text) records_.U8(std::uint8_t(c));
    // Keeps y on a word boundary. "abc" fills four bytes, while the length written before it stays
    // 3.
    records_.PadTo(2);
    records_.I16(y);
    records_.I16(x);
    Close(r);
}

std::vector<std::uint8_t> WmfRecorder::Complete() {
    // The end record must be in the buffer before the totals are taken, since the size includes
    // it.
    Words(META_EOF, {});
    metafile::Bytes out;
    if (header_ == Header::Placeable) {
        out.U32(kPlaceableKey);
        out.U16(0);  // no handle
        out.I16(0), out.I16(0), out.I16(Width()), out.I16(Height());
        out.U16(unsigned(dpi_));
        out.U32(0);
        // The check sum is the exclusive or of the ten words before it.
        unsigned sum = 0;
        // Exactly 20 bytes are in the buffer here, so the sum must be taken before anything else
        // is added.
        for (std::size_t i = 0; i < 20; i += 2) sum ^= unsigned(out.Data()[i]) | unsigned(out.Data()[i + 1]) << 8;
        out.U16(sum);
    }
    constexpr unsigned kHeaderWords = 9;
    out.U16(1);  // a metafile in memory
    out.U16(kHeaderWords);
    out.U16(0x0300);
    // Counted in words from the metafile header on, without the placeable one. An empty picture
    // has 9 + 4 + 5 + 5 + 3 = 26.
    out.U32(std::uint32_t((records_.Size() - (header_ == Header::Placeable ? kPlaceableBytes : 0)) / 2));
    out.U16(unsigned(ObjectTableSize()));
    out.U32(largestRecord_);
    out.U16(0);
    // Covers just the reserved room, 40 or 18 bytes; a longer header would overwrite the first
    // mapping record.
    records_.Patch(0, out.Data());
    return std::move(records_.Data());
}

}  // namespace gdi
