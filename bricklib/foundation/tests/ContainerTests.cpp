/*
 * Checks the array, map and multimap together with the comparison objects their ordering depends
 * on. The array cases look at contents, returned iterators and capacity, since callers can rely on
 * each of them; the ordered containers are checked through what a comparator treats as equal keys.
 */
#include "bricklib/BasicArray.h"
#include "bricklib/BasicMap.h"
#include "bricklib/BasicMultimap.h"
#include "bricklib/Pair.h"
#include "bricklib/StringCaseInsensitiveLess.h"
#include "bricklib/TypeInfoLess.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

std::vector<int> Items(const BRIK::BasicArray<int>& a)
{
    return std::vector<int>(a.begin(), a.end());
}

TEST(BasicArrayTest, EraseUnorderedMovesTheLastElementIn)
{
    BRIK::BasicArray<int> a{1, 2, 3, 4};
    // The last element fills the gap, so the returned iterator stays at index 1 and now points to
    // 4; a loop must examine that slot before advancing.
    auto it = a.EraseUnordered(a.begin() + 1);
    EXPECT_EQ((std::vector<int>{1, 4, 3}), Items(a));
    EXPECT_EQ(4, *it);
    // Passing end() changes nothing; erasing the last element below has nothing to move and
    // returns the new end.
    it = a.EraseUnordered(a.end());
    EXPECT_EQ(a.end(), it);
    EXPECT_EQ((std::vector<int>{1, 4, 3}), Items(a));
    it = a.EraseUnordered(a.begin() + 2);
    EXPECT_EQ(a.end(), it);
    EXPECT_EQ((std::vector<int>{1, 4}), Items(a));
}

TEST(BasicArrayTest, EraseValueKeepsTheOrderAndFindsTheFirst)
{
    BRIK::BasicArray<int> a{5, 6, 7, 6};
    a.EraseValue(6);
    EXPECT_EQ((std::vector<int>{5, 7, 6}), Items(a));
    a.EraseValue(9);
    EXPECT_EQ((std::vector<int>{5, 7, 6}), Items(a));
    EXPECT_EQ(a.begin() + 1, a.Find(7));
    EXPECT_EQ(a.end(), a.Find(8));
    EXPECT_FALSE(a.PushBackUnique(7));
    EXPECT_TRUE(a.PushBackUnique(8));
    EXPECT_EQ((std::vector<int>{5, 7, 6, 8}), Items(a));
}

TEST(BasicArrayTest, GrowsByHalfItsCapacity)
{
    BRIK::BasicArray<int> a;
    a.push_back(1);
    EXPECT_EQ(1u, a.capacity());
    a.push_back(2);
    EXPECT_EQ(2u, a.capacity());
    a.push_back(3);
    EXPECT_EQ(3u, a.capacity());
    a.push_back(4);
    EXPECT_EQ(4u, a.capacity());
    a.push_back(5);
    // 4 + 4 / 2 gives 6, and later 6 + 3 gives 9. From 1, half rounds down to 0, so growth takes
    // the one slot needed.
    EXPECT_EQ(6u, a.capacity());
    a.push_back(6);
    a.push_back(7);
    EXPECT_EQ(9u, a.capacity());
}

// Adding an element of the array itself while the storage grows copies it before the old storage goes.
TEST(BasicArrayTest, AddsItsOwnElementsWhileGrowing)
{
    using Strings = BRIK::BasicArray<std::vector<int>>;
    const std::vector<int> first{1, 2, 3};
    for (int operation = 0; operation < 5; ++operation)
    {
        SCOPED_TRACE(operation);
        Strings a{first};
        // Full storage forces every operation below to reallocate; with a spare slot the growing
        // path would not be reached.
        ASSERT_EQ(a.size(), a.capacity());
        switch (operation)
        {
        case 0:
            a.push_back(a[0]);
            break;
        case 1:
            a.emplace_back(a[0]);
            break;
        case 2:
            a.insert(a.begin(), a[0]);
            break;
        case 3:
            a.insert(a.end(), a.begin(), a.end());
            break;
        case 4:
            a.resize(2, a[0]);
            break;
        }
        ASSERT_EQ(a.size(), 2u);
        EXPECT_EQ(a[0], first);
        EXPECT_EQ(a[1], first);
    }
}

TEST(StringCaseInsensitiveLessTest, OrdersIgnoringCaseWithAProperPrefixFirst)
{
    const BRIK::StringCaseInsensitiveLess less;
    EXPECT_TRUE(less(BRIK::String(u"ab"), BRIK::String(u"ABC")));
    EXPECT_FALSE(less(BRIK::String(u"ABC"), BRIK::String(u"ab")));
    EXPECT_FALSE(less(BRIK::String(u"Ab"), BRIK::String(u"aB")));
    EXPECT_TRUE(less(BRIK::String(u"a"), BRIK::String(u"B")));
    BRIK::BasicMap<BRIK::String, int, BRIK::StringCaseInsensitiveLess> names;
    names[BRIK::String(u"Memory")] = 1;
    // Equal under the comparator, so this overwrites the 1 instead of adding a key.
    names[BRIK::String(u"memory")] = 2;
    EXPECT_EQ(1u, names.size());
    EXPECT_EQ(2, names[BRIK::String(u"MEMORY")]);
}

TEST(ContainerTest, MultimapKeepsEqualKeysInInsertionOrderAndPairsCompare)
{
    BRIK::BasicMultimap<int, char> m;
    m.insert({2, 'a'});
    m.insert({1, 'b'});
    m.insert({2, 'c'});
    std::string order;
    for (const auto& [key, value] : m)
        order += value;
    // Key 1 comes first, then the two entries of key 2 as they were inserted.
    EXPECT_EQ("bac", order);
    EXPECT_EQ((BRIK::Pair<int, char>(1, 'x')), (BRIK::Pair<int, char>(1, 'x')));
    const BRIK::TypeInfoLess less;
    // Which type comes first is up to the implementation, so the test asks only that exactly one
    // direction holds.
    EXPECT_NE(less(&typeid(int), &typeid(char)), less(&typeid(char), &typeid(int)));
}

} // namespace
