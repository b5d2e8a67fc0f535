// A pass cut into strips must cover what one pass over the whole input covers: outlines that
// meet across a cut line join, holes stay with their regions, and only the rounding of points
// where edges cross may differ.
#include "boolean/BoolStrips.h"
#include "RandomShapes.h"

#include <polyclipping/clipper.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <string>

namespace {

using ClipperLib::cInt;
using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

// Runs the whole input through one Clipper pass, the reference the strips are measured against.
// The third argument closes each path, and both sides fill by non-zero winding, so overlapping
// shapes of one group count as one area.
Paths OnePass(ClipperLib::ClipType type, const Paths& a, const Paths& b) {
    ClipperLib::Clipper c;
    c.AddPaths(a, ClipperLib::ptSubject, true);
    c.AddPaths(b, ClipperLib::ptClip, true);
    Paths out;
    c.Execute(type, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    return out;
}

// Flattens regions into the form OnePass returns, each outer followed by its holes. Holes keep
// their opposite direction, which is what lets Area subtract them and Covers wind back to zero
// inside them.
Paths PathsOf(const std::vector<BoolRegion>& regions) {
    Paths out;
    for (const BoolRegion& r : regions) {
        out.push_back(r.outer);
        out.insert(out.end(), r.holes.begin(), r.holes.end());
    }
    return out;
}

// The sum is signed, so a path that runs clockwise, as a hole does, takes its area away from the
// total.
double Area(const Paths& p) {
    double a = 0;
    for (const Path& q : p) a += ClipperLib::Area(q);
    return a;
}

// What lies in one and not the other, as both differences.
double DifferenceArea(const Paths& a, const Paths& b) {
    // Equal totals could still hide area that has moved from one place to another. Each difference
    // is made absolute before adding, so neither can cancel the other.
    return std::fabs(Area(OnePass(ClipperLib::ctDifference, a, b))) + std::fabs(Area(OnePass(ClipperLib::ctDifference, b, a)));
}

// Non-zero winding of all the paths at (x, y).
bool Covers(const Paths& paths, double x, double y) {
    int winding = 0;
    for (const Path& p : paths)
        for (std::size_t i = 0; i < p.size(); ++i) {
            const IntPoint& a = p[i];
            const IntPoint& b = p[(i + 1) % p.size()];
            // The half-open test counts a corner at exactly height y for one of its two edges, not
            // both. It also skips level edges, so the division below never meets b.Y equal to a.Y.
            if ((double(a.Y) <= y) == (double(b.Y) <= y)) continue;
            const double t = (y - double(a.Y)) / double(b.Y - a.Y);
            // Only crossings to the right of x count, +1 for a rising edge and -1 for a falling
            // one. For a counter-clockwise box from (0, 0) to (10, 10) and the point (5, 5), the
            // right side adds 1 and the left side is ignored, so the winding is 1.
            if (double(a.X) + t * double(b.X - a.X) > x) winding += b.Y > a.Y ? 1 : -1;
        }
    return winding != 0;
}

bool NearAnEdge(const Paths& paths, double x, double y, double distance) {
    for (const Path& p : paths)
        for (std::size_t i = 0; i < p.size(); ++i) {
            const IntPoint& a = p[i];
            const IntPoint& b = p[(i + 1) % p.size()];
            const double dx = double(b.X - a.X), dy = double(b.Y - a.Y);
            const double len2 = dx * dx + dy * dy;
            // The position along the edge of the point's projection, 0 at a and 1 at b. An edge of
            // no length takes 0, which makes the distance that to its single point instead of
            // dividing by zero.
            double t = len2 > 0 ? ((x - double(a.X)) * dx + (y - double(a.Y)) * dy) / len2 : 0;
            // Without the clamp the distance would be to the endless line, and points far beyond
            // an edge's ends would be passed over as near it.
            t = std::clamp(t, 0.0, 1.0);
            if (std::hypot(double(a.X) + t * dx - x, double(a.Y) + t * dy - y) < distance) return true;
        }
    return false;
}

// The conversion to cInt drops any fraction toward zero, so both passes start from the same whole
// coordinates.
Path OnGrid(const BoolOutline& o) {
    Path p;
    for (const BoolPoint& q : o) p.push_back({cInt(q.x), cInt(q.y)});
    return p;
}
// These three wrappers share one signature, so StripCase can hold whichever a case needs as a
// plain function pointer.
Path RotatedBox(std::mt19937& rng, double field) { return OnGrid(random_shapes::RotatedBox(rng, field, 400)); }
Path Star(std::mt19937& rng, double field) { return OnGrid(random_shapes::Star(rng, field, 400)); }
Path Ring(std::mt19937& rng, double field) { return OnGrid(random_shapes::Ring(rng, field, 400)); }

// A comb turned by 45 degrees: teeth across the sweep whichever way it runs.
Path SlantedComb(int teeth, cInt pitch, cInt length) {
    // The outline starts along the foot of the bar, then visits the teeth from right to left. With
    // 3 teeth and pitch 10 the foot ends at x = 50, and the teeth stand on 40 to 50, 20 to 30 and
    // 0 to 10. Each tooth gives two points and each gap two more, so the comb has 4 * teeth
    // points.
    Path o{{0, 0}, {2 * pitch * (teeth - 1) + pitch, 0}};
    for (int i = teeth - 1; i >= 0; --i) {
        o.push_back({2 * pitch * i + pitch, length});
        o.push_back({2 * pitch * i, length});
        // The leftmost tooth has no gap after it: its left side runs straight down to the starting
        // point when the path closes.
        if (i > 0) {
            o.push_back({2 * pitch * i, pitch});
            o.push_back({2 * pitch * (i - 1) + pitch, pitch});
        }
    }
    // Turns by 45 degrees and stretches by the square root of 2 in whole numbers, so no point is
    // rounded: (50, 0) becomes (50, 50). The direction of the outline is kept, which the later
    // comparison point for point relies on.
    for (IntPoint& v : o) v = {v.X - v.Y, v.X + v.Y};
    return o;
}

struct StripCase {
    const char* name;
    Path (*shape)(std::mt19937&, double);
    // How many shapes go into the subject and into the clip.
    int a, b;
    double field;
    unsigned seed;
};
// GoogleTest finds this by its name and argument types and prints the case's name in place of its
// raw bytes.
void PrintTo(const StripCase& c, std::ostream* os) { *os << c.name; }

class StripsAgainstOnePass : public ::testing::TestWithParam<StripCase> {};

constexpr ClipperLib::ClipType kTypes[] = {ClipperLib::ctUnion, ClipperLib::ctIntersection, ClipperLib::ctDifference};

TEST_P(StripsAgainstOnePass, CoverWhatOnePassCoversForEveryOperation) {
    const StripCase& c = GetParam();
    std::mt19937 rng(c.seed);
    Paths a, b;
    // All of a is drawn before b from one generator, so changing the count of a also changes every
    // shape of b.
    for (int i = 0; i < c.a; ++i) a.push_back(c.shape(rng, c.field));
    for (int i = 0; i < c.b; ++i) b.push_back(c.shape(rng, c.field));
    // Counts the comparisons really made, at most six for three operations and two strip sizes.
    // Since a pass without a result is skipped, the test could otherwise succeed without comparing
    // anything.
    int stitched = 0;
    for (const ClipperLib::ClipType type : kTypes)
        for (const std::size_t stripPoints : {8, 200}) {
            // The conditional makes a temporary, empty for a union and a copy of b otherwise, and
            // the reference keeps it alive to the end of the loop body.
            const Paths& clip = type == ClipperLib::ctUnion ? Paths{} : b;
            const std::optional<std::vector<BoolRegion>> strips = StripPass(type, a, clip, ClipperLib::pftNonZero, stripPoints);
            if (!strips) continue;  // a cut through a rounded crossing: made in one pass instead
            ++stitched;
            const Paths whole = OnePass(type, a, clip), cut = PathsOf(*strips);
            // Every region's holes turn the other way round from its outer boundary.
            for (const BoolRegion& r : *strips) {
                EXPECT_GT(ClipperLib::Area(r.outer), 0) << c.name;
                for (const Path& h : r.holes) EXPECT_LT(ClipperLib::Area(h), 0) << c.name;
            }
            // Rounded crossings move the boundary by less than a step; anywhere farther from
            // it both cover the same.
            std::uniform_real_distribution<double> at(-200, c.field + 200);
            // Samples reach 200 beyond the field on each side, so empty ground is tested too.
            // Dense shapes put many samples near an edge, and this count shows that enough of the
            // 500 remained.
            int compared = 0;
            for (int k = 0; k < 500; ++k) {
                const double x = at(rng), y = at(rng);
                if (NearAnEdge(whole, x, y, 1.5)) continue;
                ++compared;
                ASSERT_EQ(Covers(cut, x, y), Covers(whole, x, y))
                    << c.name << " type " << type << " strips of " << stripPoints << " at " << x << ", " << y;
            }
            EXPECT_GT(compared, 150);
        }
    EXPECT_GT(stitched, 0) << c.name << ": every cut fell back to one pass";
}

// The dense cases put more shapes on a smaller field, 700 boxes on 1500 against 450 on 3000, so
// far more edges cross. The last argument turns each case's name into part of the test's name,
// where only letters, digits and underscores are allowed.
INSTANTIATE_TEST_SUITE_P(
    BoolStrips, StripsAgainstOnePass,
    ::testing::Values(StripCase{"RotatedBoxes", RotatedBox, 300, 150, 3000, 1},
                      StripCase{"RotatedBoxesDense", RotatedBox, 400, 300, 1500, 2},
                      StripCase{"Stars", Star, 150, 80, 3000, 3},
                      StripCase{"Rings", Ring, 150, 60, 4000, 4},
                      StripCase{"RingsDense", Ring, 200, 100, 2000, 5}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Without crossings there is nothing to round: cut into strips a slanted comb comes back
// point for point, and so does the comb less a square of slanted holes across its bar.
TEST(BoolStrips, ASlantedCombComesBackPointForPoint) {
    const Path comb = SlantedComb(300, 10, 2000);
    for (const std::size_t stripPoints : {4, 32, 256}) {
        const std::optional<std::vector<BoolRegion>> strips = StripPass(ClipperLib::ctUnion, {comb}, {}, ClipperLib::pftNonZero, stripPoints);
        ASSERT_TRUE(strips) << stripPoints;
        ASSERT_EQ(strips->size(), 1u) << stripPoints;
        const Path& outer = (*strips)[0].outer;
        EXPECT_TRUE((*strips)[0].holes.empty());
        // A point left behind where a cut line met an edge would lie on the edge and change no
        // area, but it would show in this count.
        ASSERT_EQ(outer.size(), comb.size()) << stripPoints;
        // A closed outline may begin at any of its points, so it is first turned to start at the
        // comb's own first point. The comparison then covers order and direction as well as
        // position.
        const auto start = std::find(outer.begin(), outer.end(), comb[0]);
        ASSERT_NE(start, outer.end());
        Path turned(start, outer.end());
        turned.insert(turned.end(), outer.begin(), start);
        EXPECT_EQ(turned, comb) << stripPoints;
    }
}

TEST(BoolStrips, HolesAcrossCutLinesStayWithTheirRegion) {
    const Paths square{{{0, 0}, {4000, 0}, {4000, 4000}, {0, 4000}}};
    Paths holes;
    for (int i = 0; i < 30; ++i)
        for (int j = 0; j < 30; ++j) {
            const cInt x = 130 * i + 60, y = 130 * j + 60;
            // Slightly slanted four-sided holes at most 97 wide and 91 high, set 130 apart, so no
            // two touch. The last column starts at 3830 and ends at 3927, inside the square's
            // 4000. With no crossings nothing is rounded, and the areas below can be compared
            // exactly.
            holes.push_back({{x, y + 7}, {x + 90, y}, {x + 97, y + 80}, {x + 4, y + 91}});
        }
    for (const std::size_t stripPoints : {4, 64}) {
        const std::optional<std::vector<BoolRegion>> strips =
            StripPass(ClipperLib::ctDifference, square, holes, ClipperLib::pftNonZero, stripPoints);
        ASSERT_TRUE(strips) << stripPoints;
        const Paths whole = OnePass(ClipperLib::ctDifference, square, holes);
        EXPECT_EQ(Area(PathsOf(*strips)), Area(whole)) << stripPoints;
        EXPECT_EQ(DifferenceArea(whole, PathsOf(*strips)), 0) << stripPoints;
        ASSERT_EQ(strips->size(), 1u) << stripPoints;
        EXPECT_EQ((*strips)[0].holes.size(), holes.size()) << stripPoints;
        std::size_t points = (*strips)[0].outer.size();
        for (const Path& h : (*strips)[0].holes) points += h.size();
        // The square's 4 corners and 4 for each of the 900 holes make 3604. More would mean that
        // points on the cut lines were left in the result.
        EXPECT_EQ(points, 4 + 4 * holes.size()) << stripPoints;
    }
}

}  // namespace
