#include "client/KYNCharacterChoice.h"

#include "kynui/UICharacterList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

namespace
{
void Name(KynCharacterRecord& record, std::u16string_view name)
{
    std::fill(std::begin(record.name), std::end(record.name), u'\0');
    std::copy(name.begin(), name.end(), record.name);
}
} // namespace

// The stand-in of the character-selection screen plays the named character, or the list's first.
TEST(KYNCharacterChoiceTest, PlaysTheNamedCharacterOrTheFirst)
{
    UICharacterList list;
    list.count = 3;
    const char16_t* names[] = {u"Alpha", u"Bravo", u"Charlie"};
    for (int i = 0; i < 3; ++i)
    {
        list.records[i].objectID = 100 + i;
        Name(list.records[i], names[i]);
    }
    // A record past the count is not the account's.
    list.records[3].objectID = 999;
    Name(list.records[3], u"Delta");
    const struct
    {
        const char16_t* wanted;
        KYNOBJID chosen;
    } cases[] = {{u"", 100}, {u"Bravo", 101}, {u"Charlie", 102}, {u"Delta", 0}, {u"bravo", 0}, {u"Brav", 0}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(KYNCharacterChoice(c.wanted).Choose(list), c.chosen);
    }
    UICharacterList empty;
    EXPECT_EQ(KYNCharacterChoice(u"").Choose(empty), 0u);
}
