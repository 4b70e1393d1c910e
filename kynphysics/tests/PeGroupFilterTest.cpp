/*
 * Pins down how PeGroupFilter decides from two 32-bit words whether bodies collide and whether a
 * ray sees a body. Each test takes a fresh default filter, so changes made in one do not show in
 * another. A word can be 0, a plain group number, a number with tag bits or bit 30 added, or, with
 * bit 26 set, a set of groups. In a set or a table row, bit g - 1 stands for group g. Groups count
 * from 1, but GetGroupRow takes an index from 0.
 */
#include "kynphysics/PeGroupFilter.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

namespace
{
// The filter is reference counted, so the pointer gives back the one reference from CreateDefault
// instead of deleting the object.
struct FilterDeleter
{
    void operator()(PeGroupFilter* f) const { f->removeReference(); }
};
using FilterPtr = std::unique_ptr<PeGroupFilter, FilterDeleter>;

FilterPtr DefaultFilter()
{
    return FilterPtr(PeGroupFilter::CreateDefault());
}

// Groups({1, 3}) gives 0b101. Arguments must lie in 1 to 32, since 0 would shift by -1.
uint32_t Groups(std::initializer_list<int> groups)
{
    uint32_t mask = 0;
    for (int g : groups)
        mask |= 1u << (g - 1);
    return mask;
}
} // namespace

// The table the game documents for its groups; the filter builds it from its mask sequence alone.
TEST(PeGroupFilter, DefaultTableIsThePrintedOne)
{
    // Each pair appears in both rows: row 5 lists 9 and row 9 lists 5. A change to the defaults
    // has to touch both.
    const uint32_t expected[26] = {
        Groups({1, 4, 5, 7, 8, 10, 11, 13, 16, 17, 19, 20, 22, 23}),
        Groups({11, 13, 16}),
        Groups({4, 5, 7, 8, 11, 18, 20}),
        Groups({1, 3, 10, 11, 12, 13, 17, 20, 23}),
        Groups({1, 3, 7, 8, 9, 10, 11, 12, 17, 20, 22, 23}),
        Groups({8, 20}),
        Groups({1, 3, 5, 7, 8, 10, 11, 12, 13, 16, 17, 19, 20, 22, 23}),
        Groups({1, 3, 5, 6, 7, 10, 12, 16, 23}),
        Groups({5}),
        Groups({1, 4, 5, 7, 8, 11, 12, 13, 20}),
        Groups({1, 2, 3, 4, 5, 7, 10, 12, 13, 16, 19, 20, 22, 23}),
        Groups({4, 5, 7, 8, 10, 11, 12, 18, 23}),
        Groups({1, 2, 4, 7, 10, 11, 13, 14, 20, 23}),
        Groups({13}),
        0,
        Groups({1, 2, 7, 8, 11, 20}),
        Groups({1, 4, 5, 7}),
        Groups({3, 12}),
        Groups({1, 7, 11, 19}),
        Groups({1, 3, 4, 5, 6, 7, 10, 11, 13, 16}),
        0,
        Groups({1, 5, 7, 11}),
        Groups({1, 4, 5, 7, 8, 11, 12, 13, 23}),
        0,
        0,
        0,
    };
    const FilterPtr filter = DefaultFilter();
    for (int row = 0; row < 26; ++row)
        EXPECT_EQ(filter->GetGroupRow(row), expected[row]) << "group " << row + 1;
    // An index outside 0 to 25 reads as an empty row.
    EXPECT_EQ(filter->GetGroupRow(26), 0u);
    EXPECT_EQ(filter->GetGroupRow(-1), 0u);
}

TEST(PeGroupFilter, PairRule)
{
    struct Case
    {
        uint32_t a;
        uint32_t b;
        bool collide;
        const char* why;
    };
    // The order of the rules shows here. Info 0 wins even against group 25, whose row is empty.
    // Equal tags stop 0x8000007 from meeting itself although row 7 contains 7. Two sets do not
    // collide even though 0x4000449 and 0x4000001 both hold group 1.
    const Case cases[] = {
        {0, 25, true, "info 0 collides with everything"},
        {0, 0x40000000, true, "info 0 against a one-sided word"},
        {25, 1, false, "row 25 is empty"},
        {1, 25, false, "symmetric"},
        {3, 12, false, "NPC and enemy do not collide by default"},
        {7, 7, true, "walkable collides with itself"},
        {0x8000007, 0x8000007, false, "same tag, same group"},
        {0x8000007, 0x10000007, true, "different tags"},
        {0x8000007, 7, true, "one tagged, one not"},
        {0x40000007, 0x40000007, false, "bit 30 on both"},
        {0x40000007, 7, true, "bit 30 on one side is dropped"},
        {0x4000449, 7, true, "set form holding group 7"},
        {7, 0x4000449, true, "set form on the other side"},
        {0x4000449, 3, false, "set form without group 3"},
        {0x4000449, 0x4000001, false, "two set forms never collide"},
        {27, 1, false, "plain group past the table"},
        {1, 33, false, "a group past the table does not wrap onto group 1"},
        {0x8000000, 1, false, "a tag alone names no group"},
    };
    const FilterPtr filter = DefaultFilter();
    for (const Case& c : cases)
        EXPECT_EQ(filter->IsCollisionEnabled(c.a, c.b), c.collide)
            << c.why << std::hex << " 0x" << c.a << " 0x" << c.b;
}

// Words at the edges of the plain range and of the tag bits, where a short road could wrap or miss a form.
TEST(PeGroupFilter, PairRuleAtTheEdgesOfThePlainRange)
{
    struct Case
    {
        uint32_t a;
        uint32_t b;
        bool collide;
    };
    // Group 65 would shift by 64, which wraps to 0 and lands on group 1 where shift counts are
    // masked. Bit 31 acts as a tag: 0x80000001 misses itself although row 1 holds 1. 0x40000000
    // meets group 1 because dropping bit 30 leaves info 0, but two such words are rejected before
    // that; 0x80000000 keeps its bit and names no group.
    const Case cases[] = {
        {65, 1, false},
        {1, 65, false},
        {64, 64, false},
        {64, 0, true},
        {0x80000001, 0x80000001, false},
        {0xB8000001, 0xB8000001, false},
        {0x80000001, 0x8000001, true},
        {0x80000000, 1, false},
        {0x80000000, 0, true},
        {0x4000000, 1, false},
        {0x40000000, 1, true},
        {0x40000000, 0x40000000, false},
    };
    const FilterPtr filter = DefaultFilter();
    for (const Case& c : cases)
        EXPECT_EQ(filter->IsCollisionEnabled(c.a, c.b), c.collide) << std::hex << "0x" << c.a << " 0x" << c.b;
}

TEST(PeGroupFilter, RayRule)
{
    const FilterPtr filter = DefaultFilter();
    const uint32_t ray = 0x4000449;
    for (uint32_t group = 1; group <= 26; ++group)
    {
        // 0x449 has bits 0, 3, 6 and 10 set, which are these four groups. The ray's own set
        // decides here, not the table.
        const bool expected = group == 1 || group == 4 || group == 7 || group == 11;
        EXPECT_EQ(filter->IsRayEnabled(ray, group), expected) << "group " << group;
    }
    EXPECT_TRUE(filter->IsRayEnabled(ray, 0));
    // Hidden from rays that lack the one-sided bit, seen by rays that carry it.
    EXPECT_FALSE(filter->IsRayEnabled(ray, 0x40000007));
    EXPECT_TRUE(filter->IsRayEnabled(ray | 0x40000000, 0x40000007));
    // A plain ray word is read as a set as well.
    EXPECT_TRUE(filter->IsRayEnabled(Groups({2}), 2));
}

TEST(PeGroupFilter, ChangesStaySymmetric)
{
    const FilterPtr filter = DefaultFilter();
    EXPECT_FALSE(filter->IsCollisionEnabled(9, 2));
    ASSERT_TRUE(filter->EnableGroupPair(2, 9));
    EXPECT_TRUE(filter->IsCollisionEnabled(9, 2));
    EXPECT_TRUE(filter->IsCollisionEnabled(2, 9));
    ASSERT_TRUE(filter->DisableGroupPair(9, 2));
    EXPECT_FALSE(filter->IsCollisionEnabled(2, 9));

    // The mask calls take a group number and a set, and must update the row of every group in the
    // set as well. Group 5 is not in the mask, so its pair with 7 stays.
    ASSERT_TRUE(filter->DisableGroupMask(7, Groups({1, 3})));
    EXPECT_FALSE(filter->IsCollisionEnabled(1, 7));
    EXPECT_FALSE(filter->IsCollisionEnabled(3, 7));
    EXPECT_TRUE(filter->IsCollisionEnabled(7, 5));
    ASSERT_TRUE(filter->EnableGroupMask(15, Groups({2})));
    EXPECT_TRUE(filter->IsCollisionEnabled(2, 15));
    // Index 1 is the row of group 2, which must have gained bit 14 from the call on group 15.
    EXPECT_EQ(filter->GetGroupRow(1) & Groups({15}), Groups({15}));
}

TEST(PeGroupFilter, GroupsOutsideTheTableChangeNothing)
{
    const FilterPtr filter = DefaultFilter();
    uint32_t before[26];
    for (int i = 0; i < 26; ++i)
        before[i] = filter->GetGroupRow(i);
    EXPECT_FALSE(filter->EnableGroupPair(0, 3));
    // Group 3 is valid and 27 is not, so both ends must be checked before either row is written.
    EXPECT_FALSE(filter->EnableGroupPair(3, 27));
    EXPECT_FALSE(filter->DisableGroupPair(-5, 1));
    EXPECT_FALSE(filter->EnableGroupMask(100, 0xFFFFFFFF));
    for (int i = 0; i < 26; ++i)
        EXPECT_EQ(filter->GetGroupRow(i), before[i]);
}

// Every word kind against every other, both ways: the rule is symmetric, whichever road a pair takes.
TEST(PeGroupFilter, EveryWordKindPairsSymmetrically)
{
    // With four forms for each group up to 27, one past the table, this makes 116 words and 13456
    // ordered pairs.
    std::vector<uint32_t> words = {0,  0x8000000, 0x40000000, 0x4000449, 0x4000000 | Groups({3, 12}),
                                   33, 64,        65};
    for (uint32_t group = 1; group <= 27; ++group)
    {
        words.push_back(group);
        words.push_back(group | 0x8000000);
        words.push_back(group | 0x10000000);
        words.push_back(group | 0x40000000);
    }
    const FilterPtr filter = DefaultFilter();
    for (uint32_t a : words)
    {
        for (uint32_t b : words)
            ASSERT_EQ(filter->IsCollisionEnabled(a, b), filter->IsCollisionEnabled(b, a))
                << std::hex << a << " " << b;
        // Info 0 collides with every form in the list, including numbers past the table and a bare
        // tag.
        EXPECT_TRUE(filter->IsCollisionEnabled(a, 0));
    }
}
