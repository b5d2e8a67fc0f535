/*
 * Checks that groups and texts which claim more member records than follow them are cut down to
 * what is there. Build() turns a short list of descriptions into records of a main symbol,
 * CutMemberCounts() corrects the counts and returns the records it changed, and Counts() prints
 * the result for comparison. The record order matters throughout, because an owner's members are
 * the marked records directly after it.
 */
#include "core/Unitmembers.h"

#include "TestLayouts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One record of a fixture: a group (count, objects), a text (count), or a rectangle;
// `member` sets DPMEMBER.
struct Rec {
    char kind;   // 'G', 'T' or 'R'
    std::int32_t count = 0, objects = 0;
    bool member = false;
};
Rec G(std::int32_t count, std::int32_t objects, bool member = false) { return {'G', count, objects, member}; }
Rec T(std::int32_t count, bool member = false) { return {'T', count, 0, member}; }
Rec R(bool member = false) { return {'R', 0, 0, member}; }

// The returned indexes stand in the same order as `recs`, so a test can name a record by its
// position in the list.
std::vector<RecordIndex> Build(SymbolDescription& s, const std::vector<Rec>& recs) {
    std::vector<RecordIndex> out;
    for (const Rec& r : recs) {
        RecordIndex i = NoRecord;
        if (r.kind == 'G') i = s.AddGroupRecord(0, 0, r.count, r.objects);
        else if (r.kind == 'T') i = s.AddTextRecord(0, 0, r.count, "A", 100, FontBytes{}, 1);
        else i = s.AddRectangle(0, 0, 10, 10, 1);
        if (r.member) SetMember(s, i);
        out.push_back(i);
    }
    return out;
}

// Counts of every owner after the cut, as "count/objects" (texts: "count").
std::string Counts(const SymbolDescription& s) {
    std::string out;
    for (RecordIndex r = s.FirstRecord(); r != NoRecord; r = s.NextRecord(r)) {
        const std::int32_t* w = s.RecordWords(r);
        // Word 3 holds the number of member records, including those of nested groups. Word 4 of a
        // group holds only its direct objects.
        if (HeaderKind(w[0]) == DPGROUP) out += std::to_string(w[3]) + "/" + std::to_string(w[4]) + " ";
        if (HeaderKind(w[0]) == DPTEXT) out += std::to_string(w[3]) + " ";
    }
    return out;
}

struct CutCase {
    const char* name;
    std::vector<Rec> records;
    std::string counts;
    std::vector<int> cut;   // positions in `records`
};

class CutMemberCountsOf : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutMemberCountsOf, Shape) {
    Layout layout;
    SymbolDescription& s = *layout.MainSymbol();
    const std::vector<RecordIndex> at = Build(s, GetParam().records);
    std::vector<RecordIndex> expected;
    // Positions in the case become record indexes, in the order in which the cut owners are to be
    // reported.
    for (int i : GetParam().cut) expected.push_back(at[std::size_t(i)]);
    EXPECT_EQ(CutMemberCounts(s), expected);
    EXPECT_EQ(Counts(s), GetParam().counts);
}

// In the first case the outer group counts 4 records but 2 objects: a nested group with its two
// rectangles, and one more rectangle. In NestedGroupPastTheEndOfItsGroup the inner group claims 5
// records, but the outer one ends after 2, which leaves the inner group a single rectangle and
// gives 1/1.
INSTANTIATE_TEST_SUITE_P(Shapes, CutMemberCountsOf, ::testing::Values(
    CutCase{"ConsistentNestingStays", {G(4, 2), G(2, 2, true), R(true), R(true), R(true), R()}, "4/2 2/2 ", {}},
    CutCase{"GroupAtTheEndOfItsSymbol", {R(), G(3, 2), R(true)}, "1/1 ", {1}},
    CutCase{"MembersEndAtARecordThatIsNone", {G(5, 3), R(true), R(true), R(), R(true)}, "2/2 ", {0}},
    CutCase{"NestedGroupPastTheEndOfItsGroup", {G(2, 1), G(5, 2, true), R(true), R()}, "2/1 1/1 ", {1}},
    CutCase{"TextWithFewerGlyphsThanItCounts", {T(3), R(true), R()}, "1 ", {0}},
    CutCase{"GroupsOfNoMembers", {G(99, 0), G(99, 0), G(99, 0), R()}, "0/0 0/0 0/0 ", {0, 1, 2}},
    CutCase{"ChainOfNestedGroupsEachClaimingTooMany",
            {G(99, 1), G(99, 1, true), G(99, 1, true), R(true)}, "3/1 2/1 1/1 ", {0, 1, 2}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(MemberRecords, EndAtTheFirstRecordThatIsNoMember) {
    Layout layout;
    SymbolDescription& s = *layout.MainSymbol();
    const auto at = Build(s, {G(5, 3), R(true), R(true), R(), R(true)});
    // The group claims 5, but the third record after it is no member. Counting stops there, and
    // the marked rectangle behind it is not reached.
    EXPECT_EQ(MemberRecords(s, at[0]), 2);
    // A rectangle owns no members, even when a marked record follows it.
    EXPECT_EQ(MemberRecords(s, at[1]), 0);
}

// Forty groups that each claim 99 records used to take hours: every group walked the
// following ones, and every group among them walked its own followers again.
TEST(GroupExtent, FortyGroupsClaimingMoreThanFollowsCostTheirRecords) {
    Layout layout;
    SymbolDescription& s = *layout.MainSymbol();
    // None of these groups is marked as a member, so each one finds no members and its extent is
    // just its reference point (i, 0).
    for (int i = 0; i < 40; ++i) s.AddGroupRecord(i, 0, 99, 0);
    s.AddRectangle(0, 0, 10, 10, 1);
    Box32 e;
    ASSERT_TRUE(s.RecordExtent(s.FirstRecord(), e));
    EXPECT_EQ(e, (Box32{0, 0, 0, 0}));   // no member follows: only its reference point
    s.ComputeExtent();
    // The reference points run from x 0 to 39 at y 0, and the rectangle adds the height of 10.
    EXPECT_EQ(s.GetExtent(), (Box32{0, 0, 39, 10}));
}

}  // namespace
