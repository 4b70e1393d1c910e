// The speed-chat menu of the fixture rows: what each column shows for the player's locks, the entries' types
// and text channels, and a submenu that names itself as its parent.
#include "ChatWorld.h"

#include <gtest/gtest.h>

namespace
{
std::vector<int32_t> Column(CSpeedChatSystem& menu, int32_t parent)
{
    std::vector<SpeedChatMenuItem> items;
    menu.GetMenuItemsWithParent(parent, items);
    std::vector<int32_t> ids;
    for (const SpeedChatMenuItem& item : items)
    {
        ids.push_back(item.id);
    }
    return ids;
}
} // namespace

class SpeedChatTest : public ChatWorld
{
};

// Submenus whose emotes are all locked are hidden, and so is the empty one; unlocking one leaf anywhere below
// shows the path to it and that leaf alone. An entry without its emote row is listed.
TEST_F(SpeedChatTest, ColumnsShowOnlyWhatThePlayerHasUnlocked)
{
    EnterPlayer(false);
    const struct
    {
        std::set<int32_t> unlocked;
        std::vector<int32_t> root;
        std::vector<int32_t> dances;
        std::vector<int32_t> moreDances;
    } cases[] = {
        {{}, {1, 4, 5, 6, 7, 8}, {}, {}},
        {{202}, {1, 2, 4, 5, 6, 7, 8}, {21}, {212}},
        {{203}, {1, 2, 4, 5, 6, 7, 8}, {22}, {}},
        {{201, 202, 203}, {1, 2, 4, 5, 6, 7, 8}, {21, 22}, {211, 212}},
    };
    for (const auto& c : cases)
    {
        unlocked = c.unlocked;
        EXPECT_EQ(c.root, Column(*speedChat, 0)) << c.unlocked.size();
        EXPECT_EQ(c.dances, Column(*speedChat, 2)) << c.unlocked.size();
        EXPECT_EQ(c.moreDances, Column(*speedChat, 21)) << c.unlocked.size();
        EXPECT_TRUE(Column(*speedChat, 3).empty());
    }
    // Lock states are asked anew every time, one query per lockable emote and none for open ones.
    unlocked.clear();
    lockQueries.clear();
    Column(*speedChat, 21);
    EXPECT_EQ((std::vector<int32_t>{201, 202}), lockQueries);
    lockQueries.clear();
    Column(*speedChat, 1);
    EXPECT_TRUE(lockQueries.empty());
    EXPECT_FALSE(speedChat->GetHasUnlockedChildren(2, kPlayer));
    unlocked = {201};
    EXPECT_TRUE(speedChat->GetHasUnlockedChildren(2, kPlayer));
}

// The type of each entry and what its look-up gives: text channel 6 only for a channel of exactly "emote",
// else 5 with an animation and 4 without; 22 without an output text.
TEST_F(SpeedChatTest, EntryTypesTextChannelsAndLookUps)
{
    EnterPlayer(false);
    const struct
    {
        int32_t menuId;
        int32_t type;
        bool found;
        int32_t channel;
        const char16_t* title;
    } cases[] = {
        {11, CSpeedChatSystem::kTextOnly, true, 4, u"Hello"},
        {12, CSpeedChatSystem::kTextAndAnimation, true, 6, u"Wave"},
        {5, CSpeedChatSystem::kTextAndAnimation, true, 5, u"Point"},
        {6, CSpeedChatSystem::kTextOnly, true, 4, u"Shout"},
        {7, CSpeedChatSystem::kTextOnly, true, CSpeedChatSystem::kNoTextChannel,
         u"<ERROR: Emotes_105_outputText>"},
        {8, CSpeedChatSystem::kAnimationOnly, true, CSpeedChatSystem::kNoTextChannel, u"Bow"},
        {4, CSpeedChatSystem::kMissingEmote, false, 0, u"Broken"},
        {1, CSpeedChatSystem::kSubmenu, false, 0, u"Greetings"},
    };
    for (const auto& c : cases)
    {
        EmoteEntry emote;
        SpeedChatMenuItem item;
        EXPECT_EQ(c.found, speedChat->GetMenuEmote(c.menuId, emote, item)) << c.menuId;
        EXPECT_EQ(c.menuId, item.id);
        EXPECT_EQ(c.type, item.type) << c.menuId;
        EXPECT_EQ(std::u16string(c.title), item.menuText) << c.menuId;
        if (c.found)
        {
            EXPECT_EQ(c.channel, emote.chatChannel) << c.menuId;
            EXPECT_EQ(item.emoteId, emote.id);
        }
    }
    EmoteEntry emote;
    SpeedChatMenuItem item;
    EXPECT_FALSE(speedChat->GetMenuEmote(999, emote, item)) << "no entry has that id";
    ASSERT_TRUE(speedChat->GetMenuEmote(5, emote, item));
    EXPECT_EQ(u"points at %s", emote.targetText);
    EXPECT_EQ(u"point", emote.animationName);
    EXPECT_EQ(u"point", emote.command);
    EXPECT_FALSE(emote.locked);
    ASSERT_TRUE(speedChat->GetMenuEmote(211, emote, item));
    EXPECT_TRUE(emote.locked);
    EXPECT_EQ(u"sc_disco.tga", item.imageName);
    EXPECT_EQ(21, item.parentId);
}

// The menu's texts are the locale's phrases of the rows whether game-data texts are localised or not (the
// shout's row words them otherwise); the label of an emote with nothing to show names the phrase it lacks.
TEST_F(SpeedChatTest, TheTextsAreTheLocalesWhetherOrNotGameDataIsLocalised)
{
    EnterPlayer(false);
    for (const bool localised : {false, true})
    {
        GetKYNTranslator().SetLocalizeDbStrings(localised);
        CSpeedChatSystem menu(&table);
        EmoteEntry emote;
        SpeedChatMenuItem item;
        ASSERT_TRUE(menu.GetMenuEmote(6, emote, item)) << localised;
        EXPECT_EQ(u"Shout", item.menuText) << localised;
        EXPECT_EQ(u"Hey!", emote.outputText) << localised;
        ASSERT_TRUE(menu.GetMenuEmote(7, emote, item)) << localised;
        EXPECT_EQ(u"<ERROR: Emotes_105_outputText>", item.menuText) << localised;
        EXPECT_TRUE(emote.outputText.empty()) << localised;
    }
}

// A row naming itself as its parent ends the search below it instead of recursing for ever.
TEST_F(SpeedChatTest, ASubmenuUnderItselfEndsTheSearch)
{
    EnterPlayer(false);
    EXPECT_EQ((std::vector<int32_t>{40, 41}), Column(*speedChat, 40));
    EXPECT_TRUE(speedChat->GetHasUnlockedChildren(40, kPlayer));
}
