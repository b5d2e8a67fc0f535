// The glyph outlines as the text conversion combines them: each contour flattened (four
// segments per quadratic piece, points at their integer part), the first one as group A and
// each further one as group B of an EXOR, the result carried on as group A.
#include "boolean/BoolEngine.h"
#include "glyph/GlyphFont.h"
#include "NativeOutlineWalk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Coordinates in 16.16, as read from the outline.
struct Fixed2 {
    std::int32_t x, y;
};

// Halves the quadratic until level 2, so one piece yields four segments. Just the end of a segment
// is added, since the start is already in the outline. The halving works on the full fixed-point
// values; the cut to the integer part happens on output and does not build up.
void SplinePiece(BoolOutline& out, Fixed2 p0, Fixed2 p1, Fixed2 p2, int level) {
    if (level == 2) {
        out.push_back({double(FixedIntegerPart(p2.x)), double(FixedIntegerPart(p2.y))});
        return;
    }
    const Fixed2 p{(p0.x + p1.x) >> 1, (p0.y + p1.y) >> 1}, q{(p1.x + p2.x) >> 1, (p1.y + p2.y) >> 1};
    const Fixed2 r{(p.x + q.x) >> 1, (p.y + q.y) >> 1};
    SplinePiece(out, p0, p, r, level + 1);
    SplinePiece(out, r, q, p2, level + 1);
}

BoolOutline Flatten(const WalkedContour& c) {
    BoolOutline out{{double(FixedIntegerPart(c.start.x)), double(FixedIntegerPart(c.start.y))}};
    // Keeps the fraction that the output drops, so the next piece starts at the exact end of the
    // last one.
    Fixed2 cur{c.start.x, c.start.y};
    for (const WalkedRecord& r : c.records) {
        const std::size_t n = r.points.size();
        if (r.type == kCurveLine) {
            for (const GlyphPoint& p : r.points) {
                out.push_back({double(FixedIntegerPart(p.x)), double(FixedIntegerPart(p.y))});
                cur = {p.x, p.y};
            }
        } else if (r.type == kCurveQSpline) {
            for (std::size_t b = 0; b + 1 < n; ++b) {
                const Fixed2 p1{r.points[b].x, r.points[b].y};
                const Fixed2 next{r.points[b + 1].x, r.points[b + 1].y};
                // Between two control points the curve passes through their midpoint; the last
                // control point runs to the record's final point. With points c0, c1 and e, the
                // pieces end at the midpoint of c0 and c1, then at e.
                const Fixed2 p2 = b + 2 == n ? next : Fixed2{(p1.x + next.x) >> 1, (p1.y + next.y) >> 1};
                SplinePiece(out, cur, p1, p2, 0);
                cur = p2;
            }
        }
    }
    return out;
}

// Combines the contours one at a time. A glyph with a single contour never reaches Do and comes
// back as it was flattened.
std::vector<BoolOutline> GlyphPolygons(unsigned code) {
    LOGFONT lf;
    lf.lfHeight = -2048;
    auto font = GlyphFont::FromFile(kDejaVuSans, lf);
    GLYPHMETRICS gm;
    std::vector<std::uint8_t> bytes;
    std::vector<WalkedContour> contours;
    EXPECT_TRUE(font && font->NativeOutlineOf(code, MAT2{}, gm, bytes));
    EXPECT_TRUE(WalkNativeOutline(bytes, contours));
    auto engine = std::make_unique<Bool_Engine>();
    for (std::size_t i = 0; i < contours.size(); ++i) {
        engine->AddPolygon(i == 0 ? BoolGroup::A : BoolGroup::B, Flatten(contours[i]));
        if (i == 0) continue;
        engine->Do(BoolOperation::Exor);
        // The result has to become group A for the next contour, so it is copied into a fresh
        // engine that holds no group B yet.
        auto next = std::make_unique<Bool_Engine>();
        for (const BoolOutline& o : engine->Outlines()) next->AddPolygon(BoolGroup::A, o);
        engine = std::move(next);
    }
    return engine->Outlines();  // as added: the last combination's result
}

// Shoelace sum with the sign dropped, so the direction of the outline does not matter.
double Area(const BoolOutline& o) {
    double s = 0;
    for (std::size_t i = 0; i < o.size(); ++i) s += o[i].x * o[(i + 1) % o.size()].y - o[i].y * o[(i + 1) % o.size()].x;
    return std::fabs(s / 2);
}

// Counts the edges crossed by a ray to the right and flips at each. Treating one end of an edge as
// open counts a shared vertex once and keeps horizontal edges out, so the division has a non-zero
// divisor.
bool Inside(const std::vector<BoolOutline>& polys, double x, double y) {
    bool inside = false;
    for (const BoolOutline& o : polys)
        for (std::size_t i = 0, j = o.size() - 1; i < o.size(); j = i++)
            if ((o[i].y > y) != (o[j].y > y) && x < (o[j].x - o[i].x) * (y - o[i].y) / (o[j].y - o[i].y) + o[i].x)
                inside = !inside;
    return inside;
}

// The expected number is of separate outlines, not of contours: a hole is joined to the outline
// around it.
struct MemberCase {
    const char* name;
    unsigned code;
    std::size_t members;
};
class GlyphMembers : public ::testing::TestWithParam<MemberCase> {};

// The dot and stem of i do not touch, so two outlines remain. B has three contours but gives one
// outline, since both its holes are joined to the outer edge.
TEST_P(GlyphMembers, OneOutlinePerPieceWithItsHolesJoined) {
    EXPECT_EQ(GlyphPolygons(GetParam().code).size(), GetParam().members);
}

INSTANTIATE_TEST_SUITE_P(DejaVuSans, GlyphMembers,
                         ::testing::Values(MemberCase{"O", 'O', 1}, MemberCase{"i", 'i', 2}, MemberCase{"B", 'B', 1},
                                           MemberCase{"eight", '8', 1}, MemberCase{"l", 'l', 1},
                                           MemberCase{"eAcute", 0xE9, 2}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The hole of O is cut out: an even-odd fill of the one outline is the ring.
TEST(GlyphToPolygons, TheHoleOfOIsCutOut) {
    const auto o = GlyphPolygons('O');
    ASSERT_EQ(o.size(), 1u);
    // The bounds start beyond any coordinate of a glyph at this em, so the first point replaces
    // them.
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (const BoolPoint& p : o[0]) minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    const double cx = (minX + maxX) / 2, cy = (minY + maxY) / 2;
    EXPECT_FALSE(Inside(o, cx, cy));
    // Fifty pixels in from the left and from the bottom edge lie within the stroke, so the ring is
    // tested on two sides.
    EXPECT_TRUE(Inside(o, minX + 50, cy));
    EXPECT_TRUE(Inside(o, cx, minY + 50));
    // The ring covers clearly less than its outer boundary.
    EXPECT_LT(Area(o[0]), 0.6 * (maxX - minX) * (maxY - minY));
    // The hole runs against the outer edge and is subtracted from the sum. A filled ellipse covers
    // about 0.79 of its box, so a lost hole would break the upper limit; the lower one catches an
    // outline that has collapsed.
    EXPECT_GT(Area(o[0]), 0.2 * (maxX - minX) * (maxY - minY));
}

}  // namespace
