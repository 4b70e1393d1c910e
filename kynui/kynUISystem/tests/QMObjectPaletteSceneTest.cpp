// The object palette's store: duplicates, the ordered-words filter, lists by category and sorting.
#include "kynUISystem/QMObjectPaletteScene.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// Each call makes a new object, so two calls with equal arguments give separate items and the
// store can only tell a duplicate by its contents.
QMObjectPaletteItemPtr Item(const std::u16string& category, int32_t id, const std::u16string& name,
                            uint64_t modelID = 0, const std::u16string& resource = u"")
{
    QMObjectPaletteItemPtr item = new QMObjectPaletteItem();
    item->category = category;
    item->id = id;
    item->name = name;
    item->SetModelID(modelID);
    item->resource = resource;
    return item;
}
} // namespace

// The flag of AddItem decides whether the item also goes on the list of all categories. Of the
// five calls, the second is dropped as a duplicate, which leaves three doors and one gate; only
// the first and third were added with true, so the list of all holds two.
TEST(QMObjectPaletteScene, AnItemAddedTwiceIsKeptOnceAndADifferentOneIsKept)
{
    QMObjectPaletteScene store;
    store.AddItem(Item(u"door", 123, u"Red Door"), true);
    store.AddItem(Item(u"door", 123, u"Red Door"), true);
    store.AddItem(Item(u"door", 123, u"Red Door", 1), true);
    store.AddItem(Item(u"door", 123, u"Red Door", 0, u"x.nif"), false);
    // The same item in another category is not a duplicate.
    store.AddItem(Item(u"gate", 123, u"Red Door"), false);
    // An entry shows just the id and the lower-case name, so items that differ in model id or
    // resource look alike here and only the number of lines tells them apart.
    EXPECT_EQ(u"123:red door\n123:red door\n123:red door", store.GetItemList(u"door"));
    EXPECT_EQ(u"123:red door\n123:red door", store.GetItemList(QMObjectPaletteScene::kAllCategory));
    EXPECT_EQ(u"123:red door", store.GetItemList(u"gate"));
    EXPECT_EQ(u"", store.GetItemList(u"none"));
    store.Clear();
    EXPECT_EQ(u"", store.GetItemList(u"door"));
}

// Only the second and third of the three filled values tell two items apart; they carry a built model's id.
TEST(QMObjectPaletteScene, TheFirstFilledValueDoesNotMakeADifferentItem)
{
    const struct
    {
        int32_t first;
        int32_t second;
        int32_t third;
        size_t kept;
    } cases[] = {{0, 0, 0, 1}, {9, 0, 0, 1}, {0, 9, 0, 2}, {0, 0, 9, 2}};
    for (const auto& row : cases)
    {
        QMObjectPaletteScene store;
        store.AddItem(Item(u"door", 123, u"Red Door"), false);
        QMObjectPaletteItemPtr other = Item(u"door", 123, u"Red Door");
        other->firstValue = row.first;
        other->secondValue = row.second;
        other->thirdValue = row.third;
        store.AddItem(other, false);
        const std::u16string list = store.GetItemList(u"door");
        // Entries are joined by line breaks with none at the end, so one break means two items. An
        // empty list would also count as one.
        EXPECT_EQ(row.kept, static_cast<size_t>(std::count(list.begin(), list.end(), u'\n') + 1))
            << row.first << " " << row.second << " " << row.third;
    }
    // The low 32 bits go to the second value and the high 32 bits to the third. Here the high half
    // is 0x80000001, which is negative as an int32_t, and ModelID must still give back the same 64
    // bits.
    const QMObjectPaletteItemPtr model = Item(u"Custom", 14, u"House", 0x8000000100000002ull);
    EXPECT_EQ(model->secondValue, 2);
    EXPECT_EQ(model->thirdValue, static_cast<int32_t>(0x80000001u));
    EXPECT_EQ(model->ModelID(), 0x8000000100000002ull);
}

// Words are looked for in the whole entry, id and colon included, so "12" and "3:" both find 123.
// Each word must start after the end of the one before: "door door" finds nothing, as no entry
// holds the word twice. Case and repeated spaces do not count.
TEST(QMObjectPaletteScene, FilterWordsMustOccurInTheirOrder)
{
    QMObjectPaletteScene store;
    store.AddItem(Item(u"door", 123, u"Red Door"), false);
    store.AddItem(Item(u"door", 45, u"Blue Door"), false);
    store.AddItem(Item(u"door", 7, u"Door of the Red King"), false);
    const struct
    {
        const char16_t* filter;
        const char16_t* list;
    } cases[] = {
        {u"red door", u"123:red door"},
        {u"door red", u"7:door of the red king"},
        {u"RED  DOOR", u"123:red door"},
        {u"12", u"123:red door"},
        {u"3:", u"123:red door"},
        {u"door", u"123:red door\n45:blue door\n7:door of the red king"},
        {u"", u"123:red door\n45:blue door\n7:door of the red king"},
        {u"green", u""},
        {u"door door", u""},
    };
    for (const auto& row : cases)
    {
        // The rows share one store, so each SetFilter has to replace the words of the row before
        // rather than add to them.
        store.SetFilter(row.filter);
        EXPECT_EQ(std::u16string(row.list), store.GetItemList(u"door"));
    }
    store.ClearFilter();
    EXPECT_TRUE(store.GetFilterWords().empty());
}

TEST(QMObjectPaletteScene, SortingComparesLowerCaseNamesAndFindingIgnoresCase)
{
    QMObjectPaletteScene store;
    store.AddItem(Item(u"tree", 2, u"banana"), true);
    store.AddItem(Item(u"tree", 1, u"Apple"), true);
    store.AddItem(Item(u"rock", 3, u"Zed"), true);
    // Sorting one category leaves the list of all in the order of adding, which is why banana
    // still comes first there.
    store.SortCategory(u"tree");
    EXPECT_EQ(u"1:apple\n2:banana", store.GetItemList(u"tree"));
    EXPECT_EQ(u"2:banana\n1:apple\n3:zed", store.GetItemList(QMObjectPaletteScene::kAllCategory));
    // Zed shows that case is ignored: by raw character codes the capital Z would put it before
    // banana.
    store.SortAll();
    EXPECT_EQ(u"1:apple\n2:banana\n3:zed", store.GetItemList(QMObjectPaletteScene::kAllCategory));
    // Category, id and name must all match. Id 2 in tree is banana, and rock holds only id 3, so
    // the next two lookups give null.
    EXPECT_NE(nullptr, store.FindItem(u"tree", 1, u"APPLE"));
    EXPECT_EQ(nullptr, store.FindItem(u"tree", 2, u"apple"));
    EXPECT_EQ(nullptr, store.FindItem(u"rock", 1, u"apple"));
    store.SetCurrentCategory(u"rock");
    EXPECT_EQ(u"rock", store.GetCurrentCategory());
}
