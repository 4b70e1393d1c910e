// The chat box's construction: its thirteen empty text boxes and the one load of the chat word sets.
#include "kynUIWidgets/KynChatBox.h"
#include "kynUIWidgets/KynChatWordSets.h"

#include <gtest/gtest.h>

TEST(KynChatBox, TheFirstChatBoxLoadsTheWordSetsOnceWithItsThirteenEmptyTextBoxes)
{
    EXPECT_FALSE(KynChatBox::WordListsLoaded());
    {
        KynChatBox chat;
        EXPECT_TRUE(KynChatBox::WordListsLoaded());
        for (size_t i = 0; i < KynChatBox::kTextBoxCount; ++i)
        {
            const KynTextBox& box = chat.GetTextBox(i);
            EXPECT_EQ(0, box.x + box.y + box.width + box.height);
            EXPECT_TRUE(box.text.empty());
        }
        EXPECT_THROW(chat.GetTextBox(KynChatBox::kTextBoxCount), std::out_of_range);
        EXPECT_TRUE(chat.GetInputText().empty());
    }
    EXPECT_TRUE(GetChatMinusWordSet().Contains(u"darn"));
    EXPECT_TRUE(GetChatPlusWordSet().Contains(u"hello"));
    EXPECT_TRUE(GetChatPlusWordSet().Contains(u"walked"));
    // A later chat box does not read the files again: words added since stay and nothing is doubled.
    GetChatPlusWordSet().AddWord(u"learned", false);
    const size_t dictionary = GetChatPlusWordSet().GetDictionarySize();
    KynChatBox second;
    EXPECT_TRUE(GetChatPlusWordSet().Contains(u"learned"));
    EXPECT_EQ(dictionary, GetChatPlusWordSet().GetDictionarySize());
}
