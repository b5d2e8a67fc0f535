/*
 * Serialises drawing calls as enhanced metafile records in one growing buffer. A hook puts its
 * fields between Open, which writes the type and a zero size, and Close, which pads the record,
 * fills in the size and counts it; Value, Ints and Poly wrap this for common record layouts. The
 * first 108 bytes stay reserved until Complete, which appends the end record and then writes the
 * header with the totals over them. Coordinates go out as given, and the viewport origin is added
 * only to the bounds that some records carry.
 */
#include "EmfRecorder.h"
#include "common/Rounding.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace gdi {

namespace {

// Record types of the enhanced format.
enum : std::uint32_t {
    EMR_HEADER = 1,
    EMR_POLYGON = 3,
    EMR_POLYLINE = 4,
    EMR_POLYPOLYGON = 8,
    EMR_SETVIEWPORTORGEX = 12,
    EMR_EOF = 14,
    EMR_SETPIXELV = 15,
    EMR_SETBKMODE = 18,
    EMR_SETPOLYFILLMODE = 19,
    EMR_SETROP2 = 20,
    EMR_SETTEXTALIGN = 22,
    EMR_SETTEXTCOLOR = 24,
    EMR_SETBKCOLOR = 25,
    EMR_MOVETOEX = 27,
    EMR_INTERSECTCLIPRECT = 30,
    EMR_SELECTOBJECT = 37,
    EMR_CREATEPEN = 38,
    EMR_CREATEBRUSHINDIRECT = 39,
    EMR_DELETEOBJECT = 40,
    EMR_ELLIPSE = 42,
    EMR_RECTANGLE = 43,
    EMR_ARC = 45,
    EMR_LINETO = 54,
    EMR_EXTSELECTCLIPRGN = 75,
    EMR_BITBLT = 76,
    EMR_EXTCREATEFONTINDIRECTW = 82,
    EMR_EXTTEXTOUTW = 84,
    // The 16-bit twins of the polygon, polyline and polypolygon types above; Poly chooses between
    // the two.
    EMR_POLYGON16 = 86,
    EMR_POLYLINE16 = 87,
    EMR_POLYPOLYGON16 = 91,
};

constexpr std::uint32_t kSignature = 0x464D4520;  // " EMF"
constexpr std::uint32_t kVersion = 0x00010000;
constexpr std::uint32_t kRgnCopy = 5;
constexpr std::uint32_t kGraphicsModeCompatible = 1;
constexpr std::uint32_t kHeaderSize = 108;

// A record holds points of a single width, so one coordinate outside -32768..32767 sends them all
// to the 32-bit form, at 8 bytes a point instead of 4. An empty span counts as fitting.
bool Fits16(std::span<const Point> points) {
    return std::all_of(points.begin(), points.end(), [](const Point& p) {
        return p.x >= -32768 && p.x <= 32767 && p.y >= -32768 && p.y <= 32767;
    });
}

// The format stores the float's bit pattern; a conversion to integer would turn 26.458 into 26.
std::uint32_t FloatBits(float f) {
    std::uint32_t u;
    static_assert(sizeof u == sizeof f);
    std::memcpy(&u, &f, sizeof u);
    return u;
}

}  // namespace

// A resolution of zero or less becomes 96, since both values are divisors in RecordTextOut and
// Complete.
EmfRecorder::EmfRecorder(int width, int height, int dpiX, int dpiY, Surface* reference)
    : MetafileRecorder(width, height, reference,
                       {(1 << 27) - 1, 1, std::size_t(1) << 20, std::size_t(1) << 20, std::size_t(1) << 16, false, false}),
      dpiX_(dpiX > 0 ? dpiX : 96), dpiY_(dpiY > 0 ? dpiY : 96) {
    // Room for the header, which is written once the totals are known.
    records_.Data().resize(kHeaderSize);
}

// Returns the record's offset and not a pointer, because the buffer can move as it grows. Close
// must get it back before the next Open, as the size is measured up to the end of the buffer.
std::size_t EmfRecorder::Open(std::uint32_t type) {
    const std::size_t start = records_.Size();
    records_.U32(type);
    records_.U32(0);
    return start;
}

// The size counts the type, the size field and the padding, so the padding comes first. Records
// start on multiples of 4, because the reserved 108 bytes are one and each record ends on one. Two
// 4-byte values make a record of 16 bytes.
void EmfRecorder::Close(std::size_t start) {
    records_.PadTo(4);
    records_.PatchU32(start + 4, std::uint32_t(records_.Size() - start));
    ++count_;
}

void EmfRecorder::Ints(std::uint32_t type, std::initializer_list<std::int32_t> values) {
    const std::size_t r = Open(type);
    for (std::int32_t v : values) records_.I32(v);
    Close(r);
}

void EmfRecorder::Value(std::uint32_t type, std::uint32_t value) {
    const std::size_t r = Open(type);
    records_.U32(value);
    Close(r);
}

void EmfRecorder::RecordCreatePen(int index, const Pen& pen) {
    const std::size_t r = Open(EMR_CREATEPEN);
    records_.U32(std::uint32_t(index));
    records_.U32(std::uint32_t(pen.style));
    // A negative width becomes 0, which GDI draws one pixel wide.
    records_.I32(std::max(0, pen.width));  // the width is the x of a point; y is unused
    records_.I32(0);
    records_.U32(pen.color);
    Close(r);
}

void EmfRecorder::RecordCreateBrush(int index, const Brush& brush) {
    const std::size_t r = Open(EMR_CREATEBRUSHINDIRECT);
    records_.U32(std::uint32_t(index));
    records_.U32(std::uint32_t(brush.style));
    records_.U32(brush.color);
    records_.U32(brush.style == BS_HATCHED ? std::uint32_t(brush.hatch) : 0);
    Close(r);
}

void EmfRecorder::RecordCreateFont(int index, const Font& font) {
    const std::size_t r = Open(EMR_EXTCREATEFONTINDIRECTW);
    records_.U32(std::uint32_t(index));
    records_.I32(font.height);
    records_.I32(0);                // width: from the aspect of the font
    records_.I32(font.escapement);
    records_.I32(font.escapement);  // orientation follows the escapement
    records_.I32(font.weight);
    records_.U8(font.italic ? 1 : 0);
    records_.U8(0);  // underline
    records_.U8(0);  // strike-out
    records_.U8(0);  // ANSI character set
    records_.U8(0);  // output precision
    records_.U8(0);  // clip precision
    records_.U8(0);  // quality
    records_.U8(0);  // pitch and family
    // The face is a fixed field of 32 characters. A name is cut at 31 so that the last one is
    // always zero, and a shorter name is filled up with zeros.
    for (std::size_t i = 0; i < 32; ++i)
        records_.U16(i < 31 && i < font.face.size() ? unsigned(std::uint8_t(font.face[i])) : 0);
    Close(r);
}

void EmfRecorder::RecordSelectObject(int index) { Value(EMR_SELECTOBJECT, std::uint32_t(index)); }
void EmfRecorder::RecordDeleteObject(int index) { Value(EMR_DELETEOBJECT, std::uint32_t(index)); }
void EmfRecorder::RecordSetROP2(int rop2) { Value(EMR_SETROP2, std::uint32_t(rop2)); }
void EmfRecorder::RecordSetBkMode(int mode) { Value(EMR_SETBKMODE, std::uint32_t(mode)); }
void EmfRecorder::RecordSetBkColor(COLORREF color) { Value(EMR_SETBKCOLOR, color); }
void EmfRecorder::RecordSetTextColor(COLORREF color) { Value(EMR_SETTEXTCOLOR, color); }
void EmfRecorder::RecordSetTextAlign(unsigned align) { Value(EMR_SETTEXTALIGN, align); }
void EmfRecorder::RecordSetPolyFillMode(int mode) { Value(EMR_SETPOLYFILLMODE, std::uint32_t(mode)); }

void EmfRecorder::RecordSetOrigin(Point viewportOrg) {
    Ints(EMR_SETVIEWPORTORGEX, {viewportOrg.x, viewportOrg.y});
}

void EmfRecorder::RecordIntersectClipRect(int left, int top, int right, int bottom) {
    Ints(EMR_INTERSECTCLIPRECT, {left, top, right, bottom});
}

void EmfRecorder::RecordResetClip() {
    // No region data with the copy mode: the clip becomes the whole device again.
    const std::size_t r = Open(EMR_EXTSELECTCLIPRGN);
    records_.U32(0);
    records_.U32(kRgnCopy);
    Close(r);
}

void EmfRecorder::RecordMoveTo(int x, int y) { Ints(EMR_MOVETOEX, {x, y}); }

void EmfRecorder::RecordLineTo(int x, int y) { Ints(EMR_LINETO, {x, y}); }

// With counts, a polypolygon: the number of polygons and the points of each before the points.
void EmfRecorder::Poly(std::uint32_t type16, std::uint32_t type32, std::span<const Point> points,
                       std::span<const std::uint32_t> counts) {
    const bool small = Fits16(points);
    const std::size_t r = Open(small ? type16 : type32);
    // Bounds in device pixels, inclusive.
    std::int64_t l = std::numeric_limits<std::int64_t>::max(), t = l, rr = std::numeric_limits<std::int64_t>::min(), b = rr;
    for (const Point& p : points) {
        l = std::min<std::int64_t>(l, p.x), rr = std::max<std::int64_t>(rr, p.x);
        t = std::min<std::int64_t>(t, p.y), b = std::max<std::int64_t>(b, p.y);
    }
    // The points stay logical, as players apply the recorded origin to them, but the bounds need
    // it added: with origin 5, x from 10 to 50 gives 15 to 55. The sum is made in 64 bits and
    // clamped, so points near the int limits do not wrap.
    const Point o = State().viewportOrg;
    auto device = [](std::int64_t v, int org) {
        return std::int32_t(std::clamp<std::int64_t>(v + org, std::numeric_limits<std::int32_t>::min(),
                                                     std::numeric_limits<std::int32_t>::max()));
    };
    records_.I32(device(l, o.x));
    records_.I32(device(t, o.y));
    records_.I32(device(rr, o.x));
    records_.I32(device(b, o.y));
    // Only a polypolygon has these counts; the total number of points stands between the number of
    // polygons and the list of their sizes.
    if (!counts.empty()) records_.U32(std::uint32_t(counts.size()));
    records_.U32(std::uint32_t(points.size()));
    for (std::uint32_t c : counts) records_.U32(c);
    for (const Point& p : points) {
        if (small) {
            records_.I16(p.x);
            records_.I16(p.y);
        } else {
            records_.I32(p.x);
            records_.I32(p.y);
        }
    }
    Close(r);
}

void EmfRecorder::RecordPolyline(std::span<const Point> points) { Poly(EMR_POLYLINE16, EMR_POLYLINE, points); }
void EmfRecorder::RecordPolygon(std::span<const Point> points) { Poly(EMR_POLYGON16, EMR_POLYGON, points); }
void EmfRecorder::RecordPolyPolygon(std::span<const Point> points, std::span<const std::uint32_t> counts) {
    Poly(EMR_POLYPOLYGON16, EMR_POLYPOLYGON, points, counts);
}

void EmfRecorder::RecordRectangle(int left, int top, int right, int bottom) {
    Ints(EMR_RECTANGLE, {left, top, right, bottom});
}

void EmfRecorder::RecordEllipse(int left, int top, int right, int bottom) {
    Ints(EMR_ELLIPSE, {left, top, right, bottom});
}

void EmfRecorder::RecordArc(int left, int top, int right, int bottom, int xStart, int yStart,
                            int xEnd, int yEnd) {
    Ints(EMR_ARC, {left, top, right, bottom, xStart, yStart, xEnd, yEnd});
}

void EmfRecorder::RecordSetPixel(int x, int y, COLORREF color) {
    const std::size_t r = Open(EMR_SETPIXELV);
    records_.I32(x);
    records_.I32(y);
    records_.U32(color);
    Close(r);
}

void EmfRecorder::RecordBitBlt(int x, int y, int width, int height,
                               const std::vector<COLORREF>& pixels, std::uint32_t rop) {
    const std::size_t r = Open(EMR_BITBLT);
    const Point o = State().viewportOrg;
    records_.I32(x + o.x), records_.I32(y + o.y);
    // The far corner is inclusive: x 10 with origin 5 and width 20 covers pixels 15 to 34.
    records_.I32(x + o.x + width - 1), records_.I32(y + o.y + height - 1);
    records_.I32(x), records_.I32(y), records_.I32(width), records_.I32(height);
    records_.U32(rop);
    records_.I32(0), records_.I32(0);  // the block from its corner
    // The identity transform of the source, as six floats.
    for (float f : {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f}) records_.U32(FloatBits(f));
    records_.U32(0);  // the source's background colour
    records_.U32(0);  // DIB_RGB_COLORS
    // The fixed fields end at byte 100, where the bitmap header starts, and the pixels follow it
    // at 140. Adding or dropping a field above would make these offsets wrong.
    constexpr std::uint32_t kBitmapOffset = 100, kBitmapHeader = 40;
    records_.U32(kBitmapOffset);
    records_.U32(kBitmapHeader);
    records_.U32(kBitmapOffset + kBitmapHeader);
    records_.U32(metafile::Bytes::DibStride(width) * std::uint32_t(height));
    records_.Dib(width, height, pixels);
    Close(r);
}

void EmfRecorder::RecordTextOut(int x, int y, std::string_view text, const std::vector<int>& advances) {
    const std::size_t r = Open(EMR_EXTTEXTOUTW);
    // Bounds are not used by players.
    for (int i = 0; i < 4; ++i) records_.I32(0);
    records_.U32(kGraphicsModeCompatible);
    // Page units (pixels) to hundredths of a millimetre.
    records_.U32(FloatBits(float(2540.0 / dpiX_)));
    // At 96 dpi a scale comes to about 26.458.
    records_.U32(FloatBits(float(2540.0 / dpiY_)));
    records_.I32(x);
    records_.I32(y);
    const std::uint32_t n = std::uint32_t(text.size());
    records_.U32(n);
    constexpr std::uint32_t kStringOffset = 76;  // header 8, bounds 16, mode 4, scales 8, text 40
    // The advances start on a multiple of 4, so the string's 2n bytes are rounded up: 3 characters
    // take 6 bytes, rounded to 8, which puts the advances at 84. The PadTo after the string fills
    // that gap.
    const std::uint32_t dxOffset = kStringOffset + (2 * n + 3) / 4 * 4;
    records_.U32(kStringOffset);
    records_.U32(0);  // no options: no clipping or opaque rectangle
    for (int i = 0; i < 4; ++i) records_.I32(0);
    records_.U32(dxOffset);
    // The program's 8-bit characters are the first 256 code points.
    for (char c : text) records_.U16(std::uint8_t(c));
    records_.PadTo(4);
    // The record stores only n, by which players read the advances too, so there should be one for
    // each character.
    for (int a : advances) records_.I32(a);
    Close(r);
}

std::vector<std::uint8_t> EmfRecorder::Complete() {
    // The end record goes through Open and Close like the others, so it must come before the
    // totals are taken below.
    const std::size_t eof = Open(EMR_EOF);
    records_.U32(0);   // no palette entries
    records_.U32(16);  // where they would start
    records_.U32(20);  // the size of this record, last
    Close(eof);

    metafile::Bytes h;
    h.U32(EMR_HEADER);
    h.U32(kHeaderSize);
    // Bounds: the pixels of the picture, inclusive. Frame: its size in hundredths of a
    // millimetre, from which readers take the picture's size.
    h.I32(0), h.I32(0), h.I32(Width() - 1), h.I32(Height() - 1);
    h.I32(0), h.I32(0);
    // 960 pixels at 96 dpi give 25400, which is 254 mm.
    h.I32(RoundHalfAwaySaturated32(Width() * 2540.0 / dpiX_));
    h.I32(RoundHalfAwaySaturated32(Height() * 2540.0 / dpiY_));
    h.U32(kSignature);
    h.U32(kVersion);
    // The reserved 108 bytes are already in the buffer, so its size is that of the whole metafile.
    h.U32(std::uint32_t(records_.Size()));
    // Close has counted every record but the header, which is built apart in h: three drawing
    // records and the end record give 4 here, and 5 in the file.
    h.U32(count_ + 1);
    // Handle 0 is reserved in the format, so the table has at least one entry even when no object
    // was created.
    h.U16(unsigned(std::max(1, ObjectTableSize())));
    h.U16(0);
    h.U32(0), h.U32(0);  // no description
    h.U32(0);            // no palette
    // The reference device: the picture itself at the given resolution.
    h.I32(Width()), h.I32(Height());
    h.I32(RoundHalfAwaySaturated32(Width() * 25.4 / dpiX_)), h.I32(RoundHalfAwaySaturated32(Height() * 25.4 / dpiY_));
    h.U32(0), h.U32(0), h.U32(0);  // no pixel format, no OpenGL
    h.I32(RoundHalfAwaySaturated32(Width() * 25400.0 / dpiX_)), h.I32(RoundHalfAwaySaturated32(Height() * 25400.0 / dpiY_));
    // h has to be exactly kHeaderSize bytes long; more would overwrite the first record.
    records_.Patch(0, h.Data());
    // The buffer is moved out, so the recorder is spent after this call.
    return std::move(records_.Data());
}

}  // namespace gdi
