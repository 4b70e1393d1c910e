// The widgets' constants that the shipped files and other code depend on, read from their owners.
#include "kynUIWidgets/KynChatBox.h"

#include <gtest/gtest.h>

#include <string_view>

TEST(WidgetValues, TheChatWordFilesAreTheSameWhateverTheLocale)
{
    const std::pair<std::u16string_view, std::u16string_view> cases[] = {
        {KynChatBox::kMinusWordFile, u"chatminus_en_US.txt"},
        {KynChatBox::kPlusWordFile, u"chatplus_en_US.txt"},
    };
    for (const auto& [value, expected] : cases)
    {
        EXPECT_EQ(value, expected);
    }
}
