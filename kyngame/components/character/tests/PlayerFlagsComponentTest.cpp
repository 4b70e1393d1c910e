/*
 * Checks how KYNPlayerFlagsComponent keeps numbered flags as bits in 64-bit blocks, and how those
 * blocks are changed, saved, loaded and reported. Player makes a started component, optionally
 * from a saved configuration, and Get and Set then talk to it by message. The tests compare
 * GetBlocks with exact maps, so they pin down which blocks exist as well as which flags are set.
 */
#include "kyngame/testing/GameObjWorldFixture.h"

#include "kyngame/components/character/KYNPlayerFlagsComponent.h"

#include "gamemessages/GetConfigData.h"
#include "gamemessages/GetFlag.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/NotifyClientFlagChange.h"
#include "gamemessages/ResetPlayerFlags.h"
#include "gamemessages/SetFlag.h"
#include "kynutil/GFxValue.h"

namespace
{
class PlayerFlagsComponentTest : public GameObjWorldTest
{
protected:
    KYNPlayerFlagsComponent& Player(const KynNameValue* config = nullptr)
    {
        auto object = Make(nextID++);
        auto owned = std::make_unique<KYNPlayerFlagsComponent>();
        KYNPlayerFlagsComponent& flags = *owned;
        if (config != nullptr)
        {
            flags.LoadConfigData(*config);
        }
        object->AddComponent(std::move(owned));
        object->StartComponent(&flags);
        // Get and Set use this pointer, so after a second call of Player they reach the new object
        // only.
        player = Enter(std::move(object));
        return flags;
    }
    bool Get(int32_t id)
    {
        GetFlag get;
        get.iFlagID = id;
        EXPECT_TRUE(player->iSendMessage(get));
        return get.bFlag;
    }
    void Set(int32_t id, bool value)
    {
        SetFlag set;
        set.iFlagID = id;
        set.bFlag = value;
        // A refused id still counts as handled: setting flag -1 passes this check too.
        EXPECT_TRUE(player->iSendMessage(set));
    }

    KYNOBJID nextID = 40;
    KYNGameObject* player = nullptr;
};

TEST_F(PlayerFlagsComponentTest, FlagsLiveInBlocksOfSixtyFourCreatedOnFirstWrite)
{
    KYNPlayerFlagsComponent& flags = Player();
    EXPECT_FALSE(Get(130));
    // Reading flag 130 must not create its block.
    EXPECT_TRUE(flags.GetBlocks().empty());
    Set(130, true);
    // Flag 130 is bit 2 of block 2, as 130 = 2 * 64 + 2, and that bit has the value 4.
    EXPECT_EQ(flags.GetBlocks(), (std::map<int32_t, uint64_t>{{2, 4}}));
    EXPECT_TRUE(Get(130));
    EXPECT_FALSE(Get(129));

    // Clearing a flag of a block not there yet makes the block, empty.
    Set(64, false);
    EXPECT_EQ(flags.GetBlocks(), (std::map<int32_t, uint64_t>{{1, 0}, {2, 4}}));

    // The server's message writes the same blocks as SetFlag. Flag 63 is the top bit of block 0,
    // which is why the expected value shifts a 64-bit one: an int is too narrow for that shift.
    NotifyClientFlagChange server;
    server.iFlagID = 63;
    server.bFlag = true;
    player->iSendMessage(server);
    EXPECT_EQ(flags.GetBlocks().at(0), uint64_t{1} << 63);
    server.bFlag = false;
    player->iSendMessage(server);
    EXPECT_EQ(flags.GetBlocks().at(0), 0u);

    // A negative id has no bit: it reads false, stores nothing and says so.
    LogCapture::Get().Clear();
    Set(-1, true);
    EXPECT_FALSE(Get(-1));
    EXPECT_EQ(flags.GetBlocks().size(), 3u);
    EXPECT_TRUE(LogCapture::Get().Contains(u"Player flag -1 refused", 3));

    ResetPlayerFlags reset;
    Set(26, true);
    player->iSendMessage(reset);
    EXPECT_FALSE(Get(26));
    EXPECT_FALSE(Get(130));
    // A reset zeroes the blocks but keeps them, so 0, 1 and 2 are all still there.
    EXPECT_EQ(flags.GetBlocks().size(), 3u);
}

TEST_F(PlayerFlagsComponentTest, BlocksSaveAndLoadUnderTheirIndexedKeys)
{
    Player();
    Set(26, true);
    Set(130, true);
    GetConfigData save;
    ASSERT_TRUE(player->iSendMessage(save));
    const KynNameValue& saved = save.configData;
    EXPECT_EQ(saved.GetInt32(u"player_flag_block_count"), 2);
    EXPECT_EQ(saved.GetInt32(u"player_flag_block[0].id"), 0);
    // Flag 26 is bit 26 of block 0, and 2 to the power of 26 is 67108864.
    EXPECT_EQ(saved.GetUInt64(u"player_flag_block[0].value"), 67108864u);
    EXPECT_EQ(saved.GetInt32(u"player_flag_block[1].id"), 2);
    EXPECT_EQ(saved.GetUInt64(u"player_flag_block[1].value"), 4u);

    KYNPlayerFlagsComponent& loaded = Player(&saved);
    EXPECT_EQ(loaded.GetBlocks(), (std::map<int32_t, uint64_t>{{0, 67108864}, {2, 4}}));

    // A list with a gap loads the blocks before it; a repeated id keeps its first value.
    KynNameValue broken;
    broken.SetInt32(u"player_flag_block_count", 4);
    broken.SetInt32(u"player_flag_block[0].id", 5);
    broken.SetUInt64(u"player_flag_block[0].value", 1);
    broken.SetInt32(u"player_flag_block[1].id", 5);
    broken.SetUInt64(u"player_flag_block[1].value", 2);
    // This entry has an id but no value, which is the gap. Loading stops here, so block 7 is not
    // read although its entry is complete and the count says 4.
    broken.SetInt32(u"player_flag_block[2].id", 6);
    broken.SetInt32(u"player_flag_block[3].id", 7);
    broken.SetUInt64(u"player_flag_block[3].value", 8);
    EXPECT_EQ(Player(&broken).GetBlocks(), (std::map<int32_t, uint64_t>{{5, 1}}));
    EXPECT_TRUE(Player().GetBlocks().empty());
}

TEST_F(PlayerFlagsComponentTest, TheReportListsEverySetFlag)
{
    Player();
    GFxValue empty;
    GetObjectReportInfo ask;
    ask.info = &empty;
    player->iSendMessage(ask);
    GFxValue& none = empty.GetMember("Player Flag");
    EXPECT_EQ(none.GetMember("Component ID").GetNumber(), 58.0);
    // The component id is member 0, so the note about having no flags comes next, at index 1.
    EXPECT_EQ(none.GetMemberName(1), "Player has no flags currently set");

    Set(26, true);
    Set(130, true);
    GFxValue report;
    // A fresh value takes the second report, so nothing from the empty one can be counted with it.
    ask.info = &report;
    player->iSendMessage(ask);
    GFxValue& all = report.GetMember("Player Flag").GetMember("All set flags");
    ASSERT_EQ(all.GetMemberCount(), 2u);
    EXPECT_EQ(all.GetMemberName(0), "Flag: 26");
    EXPECT_EQ(all.GetMemberName(1), "Flag: 130");
}
} // namespace
