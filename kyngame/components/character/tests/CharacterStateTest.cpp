/*
 * Builds characters from a configuration, from a replicated bit stream or from both, and checks
 * the state they hold, what they save or write back, and whom they notify. Character attaches a
 * probe that answers questions put to the owner and logs the other messages in events; the UI hook
 * logs to the same list, so one comparison covers content and order across receivers. Streams are
 * put together in the order the reader expects: construction data if there is any, then the GM,
 * activity and guild blocks. Creating a character logs events as well, so the list is cleared
 * before a later step is examined.
 */
#include "CharacterStreams.h"
#include "CharacterWorld.h"

#include "kyngame/KYNMsg5005.h"
#include "kyngame/components/character/KYNCharacterComponent.h"
#include "kyngame/components/character/KYNPlayerFlagsComponent.h"
#include "kynlevel/LevelGetCurrentZoneIDMsg.h"
#include "kynui/UIMsg14113.h"
#include "kynui/UIMsg14114.h"
#include "kynui/UIRefreshGuild.h"

#include "gamemessages/CharacterUnserialized.h"
#include "gamemessages/GetConfigData.h"
#include "gamemessages/GetGameObjectPointer.h"
#include "gamemessages/GetTimePlayed.h"
#include "gamemessages/GuildRenderName.h"
#include "gamemessages/IsDead.h"
#include "gamemessages/IsResurrecting.h"
#include "gamemessages/PVPRenderName.h"
#include "gamemessages/ReRenderNameBillboard.h"
#include "gamemessages/SetFlag.h"
#include "gamemessages/SetLastCustomBuild.h"
#include "gamemessages/SetVisible.h"
#include "gamemessages/SmashedObject.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Characters fed their configuration and replicated state; what reaches the owner, every character, the
// zone control object and the UI is written down in one list.
class CharacterStateTest : public CharacterWorldTest
{
protected:
    CharacterStateTest()
    {
        level.Answer<LevelGetCurrentZoneIDMsg>(
            [](LevelGetCurrentZoneIDMsg& zone)
            {
                // This zone is the reason why map 1100 turns up among the visited maps of a
                // character whose configuration does not list it.
                zone.zoneID.mapID = 1100;
                return true;
            });
        // Logs three kinds of UI message and lets others pass unrecorded, so an unexpected message
        // of another kind would not fail a test here.
        ui.onMessage = [this](BaseMessage& message)
        {
            if (message.msgID == UIRefreshGuild::kID)
            {
                events.push_back("ui refresh guild");
            }
            else if (message.msgID == UIMsg14113::kID)
            {
                events.push_back(std::string("ui show ") +
                                 (static_cast<UIMsg14113&>(message).show ? "1" : "0"));
            }
            else if (message.msgID == UIMsg14114::kID)
            {
                const auto& update = static_cast<UIMsg14114&>(message);
                char line[64];
                // Two decimals make the thirds of a three-smash level readable: 1/3 is logged as
                // 0.33 and 2/3 as 0.67.
                std::snprintf(line, sizeof(line), "ui level %d %.2f %d", update.level,
                              static_cast<double>(update.progress), update.smashCount);
                events.push_back(line);
            }
        };
    }

    // Adds a character whose probe is set up by the hear callback. The dead argument decides how
    // the probe answers IsDead, and with it whether a respawn check is started; config and
    // construction may be null for a character without them.
    KYNCharacterComponent& Character(KYNOBJID id, bool local, const KynNameValue* config = nullptr,
                                     BitStream* construction = nullptr, bool dead = false)
    {
        auto hear = [this, local, dead, id](TestComponent& probe)
        {
            // Static, so the prototypes outlive the call and every probe made by it.
            static const ReRenderNameBillboard rerender;
            static const CharacterUnserialized unserialized;
            static const IsDead isDead;
            static const IsResurrecting resurrecting;
            static const SetVisible visible;
            static const GuildRenderName guild;
            static const PVPRenderName pvp;
            for (const GameMessageBase* prototype : std::initializer_list<const GameMessageBase*>{
                     &rerender, &unserialized, &isDead, &resurrecting, &visible})
            {
                probe.Listen(*prototype);
            }
            // The local player's probe leaves these two out. A broadcast to every character thus
            // shows up under the IDs of the others alone, as in the guild test, where 230 logs it
            // and 231 does not.
            if (!local)
            {
                // Another player's character hears what goes to every character.
                probe.Listen(guild);
                probe.Listen(pvp);
            }
            // Takes dead and id by value, because the handler runs long after this call has
            // returned.
            probe.onHandle = [this, dead, id](TestComponent&, GameMessageBase& message)
            {
                // The two queries are answered without being logged; otherwise the expected lists
                // would depend on how often the component asks.
                if (message.messageID == IsDead::kID)
                {
                    static_cast<IsDead&>(message).bDead = dead;
                    return true;
                }
                if (message.messageID == IsResurrecting::kID)
                {
                    // Handled with the message's fields left as they came, so the asker sees their
                    // default values.
                    return true;
                }
                std::string line = std::to_string(id) + " " + message.getName();
                // The guild ID is added to tell a re-render of the old guild's names from one of
                // the new guild's.
                if (message.messageID == GuildRenderName::kID)
                {
                    line += " " + std::to_string(static_cast<GuildRenderName&>(message).i64GuildID);
                }
                events.push_back(line);
                return true;
            };
        };
        return AddCharacter(id, local, hear, config, construction);
    }

    // Writes a complete construction with no GM or guild data. The blocks carry no names in the
    // stream, so their order here has to match the order of reading.
    static void Construction(BitStream& out, const CharacterConstruction& c = {}, int32_t activity = 0)
    {
        CharacterStream::Construction(out, c);
        CharacterStream::NoGM(out);
        CharacterStream::Activity(out, activity);
        CharacterStream::NoGuild(out);
    }

    // The events without the ones every construction brings.
    std::vector<std::string> Without(const std::vector<std::string>& skipped) const
    {
        std::vector<std::string> kept;
        for (const std::string& event : events)
        {
            bool skip = false;
            for (const std::string& s : skipped)
            {
                // Matches by substring, so "CharacterUnserialized" drops that event for any
                // character ID.
                skip = skip || event.find(s) != std::string::npos;
            }
            if (!skip)
            {
                kept.push_back(event);
            }
        }
        return kept;
    }

    // Shared by the probes and the UI hook; entries stand in the order of arrival.
    std::vector<std::string> events;
};

// Serves both as the input and as the basis of the expected save, so a key added here is also
// checked on the way out.
KynNameValue FullConfiguration()
{
    KynNameValue config;
    config.SetInt64(u"currencymax", 5000);
    config.SetInt64(u"currency", 1234);
    config.SetBool(u"gm", true);
    // 0x109 is 265 and does not fit in eight bits; the level read back is its low byte, 9.
    config.SetInt32(u"gmlevel", 0x109);
    config.SetBool(u"editor_enabled", true);
    config.SetInt32(u"editor_level", 3);
    config.SetBool(u"requiresrename", true);
    config.SetInt64(u"accountID", 987654321012LL);
    config.SetInt64(u"lastlogout", 1600000000);
    config.SetInt64(u"propertyLastDisplayTime", 1600000100);
    // As an unsigned 64-bit value, -2 has every bit set except the lowest, which is what the test
    // compares with ~1.
    config.SetInt64(u"tooltip_flags", -2);
    config.SetInt64(u"guildid", 44);
    config.SetWString(u"guildname", u"Brick Layers");
    config.SetWString(u"player_last_custom_build_parts", u"1+2+3");
    config.SetInt32(u"nVotes", 2);
    config.SetInt64(u"voteDate", 20260101);
    config.SetInt64(u"reputation", 77);
    config.SetUInt32(u"time", 100u);
    config.SetFloat(u"rspPosX", 1.0f);
    config.SetFloat(u"rspPosY", 2.0f);
    config.SetFloat(u"rspPosZ", 3.0f);
    config.SetFloat(u"rspRotW", 0.5f);
    config.SetFloat(u"rspRotX", 0.5f);
    config.SetFloat(u"rspRotY", 0.5f);
    config.SetFloat(u"rspRotZ", 0.5f);
    // Packs three numbers into one: the clone 5 above bit 32, the instance 2 in bits 16 to 31 and
    // the map 100 in the low 16 bits, 21474967652 in total.
    config.SetInt64(u"previous_level_id", (int64_t{5} << 32) + (int64_t{2} << 16) + 100);
    config.SetFloat(u"prev_pos.x", 7.0f);
    config.SetFloat(u"prev_pos.y", 8.0f);
    config.SetFloat(u"prev_pos.z", 9.0f);
    config.SetFloat(u"prev_rot.x", 0.0f);
    config.SetFloat(u"prev_rot.y", 1.0f);
    config.SetFloat(u"prev_rot.z", 0.0f);
    config.SetFloat(u"prev_rot.w", 0.0f);
    config.SetInt32(u"unlockedEmote[0]", 7);
    config.SetInt32(u"unlockedEmote[1]", 9);
    config.SetInt64(u"Visited[0]", 1000);
    // Index 1 is left out on purpose, so that 1300 lies behind a gap and must not be loaded.
    config.SetInt64(u"Visited[2]", 1300);
    config.SetWString(u"player_zone_stats_maps_stored", u"1000;1100");
    config.SetInt32(u"PlayerZoneData[1000].CoinsCollected", 5);
    config.SetInt32(u"PlayerZoneData[1100].EnemiesSmashed", 3);
    config.SetInt32(u"PlayerZoneData[1100].AchievementsCompleted", 1);
    return config;
}

TEST_F(CharacterStateTest, EveryConfigurationKeyLoadsAndSavesBack)
{
    const KynNameValue config = FullConfiguration();
    KYNCharacterComponent& character = Character(200, true, &config);
    EXPECT_EQ(character.GetCurrencyMax(), 5000);
    EXPECT_EQ(character.GetGMLevel(), 9);
    EXPECT_TRUE(character.RequiresRename());
    EXPECT_EQ(character.GetTooltipFlags(), ~uint64_t{1});
    EXPECT_EQ(character.GetGuildID(), 44u);
    EXPECT_EQ(character.GetPreviousZone().mapID, 100);
    EXPECT_EQ(character.GetPreviousZone().instanceID, 2);
    EXPECT_EQ(character.GetPreviousZone().cloneID, 5u);
    // Visited ends at the gap; the current map joins at start-up.
    EXPECT_EQ(character.GetVisitedMaps(), (std::set<uint16_t>{1000, 1100}));
    // Each map is put at the front while loading, so the list runs opposite to the stored text.
    EXPECT_EQ(character.GetZoneStatMaps(), (std::list<uint16_t>{1100, 1000}));
    EXPECT_EQ(character.GetUnlockedEmotes(), (std::set<int32_t>{7, 9}));

    // 100 stored seconds plus 2.9 make 102.9, reported and saved as 102 whole seconds.
    RunFrame(2.9f);
    GetTimePlayed played;
    static_cast<KYNGameObject*>(character.GetOwner())->iSendMessage(played);
    EXPECT_EQ(played.totalSeconds, 102);

    GetConfigData save;
    character.GetOwner()->iSendMessage(save);
    // Starts from the input and changes just the keys that come back different: the rename request
    // is not saved, the visited maps are numbered again without the gap, the time has moved on,
    // the GM level is cut to 9 and the zone list is reversed.
    KynNameValue expected = config;
    expected.Remove(u"requiresrename");
    expected.Remove(u"Visited[2]");
    expected.SetInt64(u"Visited[0]", 1000);
    expected.SetInt64(u"Visited[1]", 1100);
    expected.SetUInt32(u"time", 102u);
    expected.SetUInt64(u"guildid", 44);
    expected.SetInt32(u"gmlevel", 9);
    expected.SetWString(u"player_zone_stats_maps_stored", u"1100;1000");
    const KynNameValue& saved = save.configData;
    // Walks the expected keys alone, so a surplus key in the save goes unnoticed here. That is why
    // the absent ones are checked separately after the loop.
    for (const auto& [key, value] : expected.GetEntries())
    {
        EXPECT_EQ(saved.GetValueText(key, false), expected.GetValueText(key, false))
            << std::string(key.begin(), key.end());
    }
    EXPECT_FALSE(saved.HasKey(u"requiresrename"));
    // A statistic the zone does not have is left out of the save instead of being written as 0.
    EXPECT_FALSE(saved.HasKey(u"PlayerZoneData[1100].CoinsCollected"));
    EXPECT_EQ(saved.GetInt64(u"previous_level_id"), (int64_t{5} << 32) + (int64_t{2} << 16) + 100);
    EXPECT_EQ(saved.GetInt32(u"player_flag_block_count"), 0);
    EXPECT_EQ(saved.GetInt32(u"body"), 0);

    // The saved set loads into the same state.
    KYNCharacterComponent& again = Character(201, true, &saved);
    GetConfigData second;
    again.GetOwner()->iSendMessage(second);
    EXPECT_EQ(second.configData.GetInt64(u"accountID"), 987654321012LL);
    // A second load turns the order round again: "1100;1000" becomes 1000, 1100. Code that
    // compares saves must allow for this flip.
    EXPECT_EQ(again.GetZoneStatMaps(), (std::list<uint16_t>{1000, 1100}));
    EXPECT_EQ(second.configData.GetInt32(u"PlayerZoneData[1000].CoinsCollected"), 5);
}

TEST_F(CharacterStateTest, KeysOnlyWhenPresentKeepTheirValuesAndLongKeysAreNotCut)
{
    KynNameValue config;
    const std::u16string longName(2000, u'x');
    // Map numbers are 16 bits wide: 65537 wraps to 1, -2 becomes 65534, and text that is no number
    // gives 0. With each put at the front, the list reads 0, 65534, 1.
    config.SetWString(u"player_zone_stats_maps_stored", u"65537;-2;abc");
    KYNCharacterComponent& character = Character(210, false, &config);
    // Without a currencymax key the limit stays at the largest value instead of falling to 0,
    // which would leave no room for any currency.
    EXPECT_EQ(character.GetCurrencyMax(), INT64_MAX);
    EXPECT_EQ(character.GetZoneStatMaps(), (std::list<uint16_t>{0, 65534, 1}));
    // The 21 extra units are "PlayerZoneData[1100].": 14 for the word, 6 for the bracketed map and
    // 1 for the dot. A key built in a fixed buffer would come out shorter.
    EXPECT_EQ(KYNCharacterComponent::ZoneStatKey(1100, longName).size(), longName.size() + 21);
}

TEST_F(CharacterStateTest, TheConstructionStateIsReadAndAppliedInItsSteps)
{
    // The zone control object hears of the character with the zone it came from.
    static const CharacterUnserialized heardByZone;
    Enter(4000, "zone control", {&heardByZone});
    std::vector<std::string> zoneHeard;
    components[4000]->onHandle = [&zoneHeard](TestComponent&, GameMessageBase& message)
    {
        const auto& arrived = static_cast<CharacterUnserialized&>(message);
        zoneHeard.push_back(std::to_string(arrived.charID) + " " + std::to_string(arrived.lastMapID) + " " +
                            std::to_string(arrived.lastInstanceID) + " " +
                            std::to_string(arrived.lastCloneID));
        return true;
    };
    // Tells the component which object controls the zone. It is in place before the character is
    // created, since the arrival message is posted during creation.
    iface.answers[KYNMsg5005::kID] = [](BaseMessage& message)
    {
        static_cast<KYNMsg5005&>(message).zoneControlID = 4000;
        return true;
    };
    KynNameValue config;
    config.SetInt64(u"previous_level_id", (int64_t{5} << 32) + (int64_t{2} << 16) + 100);
    BitStream construction;
    CharacterConstruction c;
    // Both rejected colours end up as 10, while the other parts of the look are taken as sent.
    c.look = {4, 3, 1, 5, 7, 5, 6, 9, 11, 13}; // shirt 5 belongs to the other gender, pants 7 to shirts only
    c.needsTransition = true;
    c.customBuild = u"10+20";
    CharacterStream::Construction(construction, c);
    // The fields are the PVP state, then a flag with the GM level 9, then a flag with the editor
    // level 2.
    CharacterStream::GM(construction, {true, true, 9, true, 2});
    CharacterStream::Activity(construction, 0);
    CharacterStream::Guild(construction, 44, u"");
    // The last argument makes the probe report the character dead, which is what leaves the
    // resurrection check open after construction.
    KYNCharacterComponent& character = Character(220, true, &config, &construction, true);
    EXPECT_EQ(character.GetChest(), 10);
    EXPECT_EQ(character.GetLegs(), 10);
    EXPECT_EQ(character.GetHairColor(), 4);
    EXPECT_EQ(character.GetMouthStyle(), 13);
    EXPECT_EQ(character.GetAccountID(), 77);
    EXPECT_TRUE(character.NeedsTransition());
    EXPECT_EQ(character.GetLastCustomBuild(), u"10+20");
    EXPECT_TRUE(character.IsPVPEnabled());
    EXPECT_EQ(character.GetGMLevel(), 9);
    EXPECT_EQ(character.GetEditorLevel(), 2);
    EXPECT_EQ(character.GetGuildID(), 44u);
    EXPECT_TRUE(character.IsCheckingResurrection());
    // Without a guild name the local player's construction tells the UI nothing.
    EXPECT_EQ(events, (std::vector<std::string>{"220 ReRenderNameBillboard", "220 CharacterUnserialized"}));
    EXPECT_TRUE(zoneHeard.empty());

    // The next frame delivers the posted message and decides the respawn prompt once.
    events.clear();
    RunFrame(0.1f);
    // Character 220 came from map 100, instance 2, clone 5, unpacked from the previous_level_id
    // set above.
    EXPECT_EQ(zoneHeard, std::vector<std::string>{"220 100 2 5"});
    EXPECT_FALSE(character.IsCheckingResurrection());
    EXPECT_EQ(events, std::vector<std::string>{"220 SetVisible"});

    // A construction with nothing new still re-renders the name.
    events.clear();
    BitStream same;
    Construction(same, c, 0);
    character.Unserialize(same, true);
    EXPECT_EQ(events, (std::vector<std::string>{"220 ReRenderNameBillboard", "220 CharacterUnserialized"}));
}

// Keeps two characters alive at once, because what a guild block triggers depends on whose
// character receives it. The cases run in order on the same pair and build on one another: the
// second expects guild 44 in its message because the first one stored it.
TEST_F(CharacterStateTest, GuildBlocksOfTheLocalPlayerAndOfOthers)
{
    KYNCharacterComponent& other = Character(230, false);
    KYNCharacterComponent& local = Character(231, true);
    events.clear();
    struct Case
    {
        const char* name;
        KYNCharacterComponent* character;
        bool initial;
        uint64_t guild;
        std::u16string guildName;
        std::vector<std::string> expected;
    };
    BitStream noName;
    const Case cases[] = {
        // (a) a name: stored; the local player has every character re-render that guild's names.
        {"local named", &local, false, 44, u"Bricks", {"230 GuildRenderName 44"}},
        // (b) no name in an update: the local player refreshes the guild display and re-renders the old one.
        {"local unnamed", &local, false, 45, u"", {"ui refresh guild", "230 GuildRenderName 44"}},
        // (c) another player's character re-renders its own name, unless the construction has no name.
        {"other named", &other, false, 46, u"Others", {"230 ReRenderNameBillboard"}},
        {"other unnamed", &other, false, 0, u"", {"230 ReRenderNameBillboard"}},
    };
    for (const Case& c : cases)
    {
        events.clear();
        BitStream update;
        CharacterStream::NoGM(update);
        CharacterStream::NoActivity(update);
        CharacterStream::Guild(update, c.guild, c.guildName);
        c.character->Unserialize(update, c.initial);
        EXPECT_EQ(events, c.expected) << c.name;
        // The ID is taken over in every case, with or without a name.
        EXPECT_EQ(c.character->GetGuildID(), c.guild) << c.name;
    }
    // An empty name does not erase the stored one: the local player now has ID 45 and still the
    // name that came with 44.
    EXPECT_EQ(local.GetGuildName(), u"Bricks");
    EXPECT_EQ(other.GetGuildName(), u"Others");

    // A construction of another player without a guild name re-renders only for the construction itself.
    events.clear();
    BitStream construction;
    CharacterStream::Construction(construction, {});
    CharacterStream::NoGM(construction);
    CharacterStream::NoActivity(construction);
    CharacterStream::Guild(construction, 9, u"");
    Character(232, false, nullptr, &construction);
    // One re-render is expected, the one a construction brings by itself; a second would mean that
    // the nameless guild block had caused its own.
    EXPECT_EQ(Without({"CharacterUnserialized"}), std::vector<std::string>{"232 ReRenderNameBillboard"});
}

TEST_F(CharacterStateTest, ShortAndOversizedStatesAreRefusedWithoutHarm)
{
    BitStream full;
    Construction(full, {}, 2);
    KYNCharacterComponent& character = Character(240, false, nullptr, &full);
    // Sets a known state that differs from the later update in GM flag, level, activity and guild,
    // so that any partly applied field would show.
    BitStream gm;
    CharacterStream::GM(gm, {false, true, 7, false, 0});
    CharacterStream::Activity(gm, 5);
    CharacterStream::Guild(gm, 12, u"Guild");
    character.Unserialize(gm, false);
    ASSERT_EQ(character.GetGMLevel(), 7);
    ASSERT_EQ(character.GetGuildID(), 12u);

    // Every cut of an update applies nothing of it.
    BitStream update;
    CharacterStream::GM(update, {true, false, 0, true, 4});
    CharacterStream::Activity(update, 0);
    CharacterStream::Guild(update, 99, u"Other");
    // Tries every length from an empty stream to one bit short of the full update. To pass, the
    // reader must have read all the blocks before it changes any state; applying the GM block as
    // soon as it was read would fail at the first cut behind it.
    for (uint32_t bits = 0; bits < update.GetNumberOfBitsUsed(); ++bits)
    {
        BitStream cut(update.GetData(), update.GetNumberOfBytesUsed(), false);
        // The write offset marks where the readable bits end, which allows cuts inside a byte.
        cut.SetWriteOffset(bits);
        // Cleared in each round, so the warning has to come from this cut and not from an earlier
        // one.
        LogCapture::Get().Clear();
        character.Unserialize(cut, false);
        EXPECT_EQ(character.GetGMLevel(), 7) << bits;
        EXPECT_TRUE(character.IsGM()) << bits;
        EXPECT_EQ(character.GetCurrentActivity(), 5) << bits;
        EXPECT_EQ(character.GetGuildID(), 12u) << bits;
        EXPECT_TRUE(LogCapture::Get().Contains(u"replicated state too short", 3)) << bits;
    }
    // A construction cut inside the appearance leaves the appearance.
    BitStream shortConstruction(full.GetData(), 10, false);
    character.Unserialize(shortConstruction, true);
    EXPECT_EQ(character.GetHairColor(), 4);

    // A guild name of 33 units is read past, not stored, and what follows it still reads.
    BitStream oversized;
    CharacterStream::NoGM(oversized);
    CharacterStream::NoActivity(oversized);
    CharacterStream::Guild(oversized, 13, std::u16string(33, u'g'));
    // A marker behind the block. It reads back intact only if the reader skipped exactly the
    // refused name's 33 units; otherwise whatever follows in a shared stream would be misread.
    oversized.Write(uint32_t{0xABCD1234});
    LogCapture::Get().Clear();
    character.Unserialize(oversized, false);
    // Only the name is refused; the ID from the same block is still stored, next to the earlier
    // name.
    EXPECT_EQ(character.GetGuildID(), 13u);
    EXPECT_EQ(character.GetGuildName(), u"Guild");
    EXPECT_TRUE(LogCapture::Get().Contains(u"guild name of 33 units refused", 3));
    uint32_t after = 0;
    EXPECT_TRUE(oversized.Read(after));
    EXPECT_EQ(after, 0xABCD1234u);
}

// Compares the writer's output with a stream put together by hand, then feeds written data to a
// second character. The first part fixes the layout itself; a round trip alone would also pass if
// reader and writer had changed in the same way.
TEST_F(CharacterStateTest, TheWriterWritesTheLayoutAndTheReaderReadsItBack)
{
    BitStream construction;
    CharacterConstruction c;
    // The shirt 2 and the pants 1 are allowed colours, so they come back unchanged and the golden
    // stream can reuse the same look.
    c.look = {4, 3, 1, 2, 1, 5, 6, 9, 11, 13};
    CharacterStream::Construction(construction, c);
    CharacterStream::GM(construction, {true, true, 9, true, 2});
    CharacterStream::Activity(construction, 3);
    CharacterStream::Guild(construction, 44, u"Bricks");
    KYNCharacterComponent& writer = Character(250, true, nullptr, &construction);

    struct Case
    {
        bool initial;
        uint32_t dirty;
    };
    // Bit 0x4 selects the GM block, 0x10 the activity and 0x40 the guild; 0x54 is all three. The
    // case with initial set and no bits shows that a construction writes the look but does not
    // force the blocks in.
    for (const Case& k : {Case{true, 0x54}, Case{true, 0}, Case{false, 0x4}, Case{false, 0x10},
                          Case{false, 0x40}, Case{false, 0x54}})
    {
        BitStream written;
        writer.Serialize(written, k.initial, k.dirty);
        BitStream golden;
        if (k.initial)
        {
            CharacterStream::Construction(golden, c);
        }
        (k.dirty & 0x4) != 0 ? CharacterStream::GM(golden, {true, true, 9, true, 2})
                             : CharacterStream::NoGM(golden);
        (k.dirty & 0x10) != 0 ? CharacterStream::Activity(golden, 3) : CharacterStream::NoActivity(golden);
        (k.dirty & 0x40) != 0 ? CharacterStream::Guild(golden, 44, u"Bricks")
                              : CharacterStream::NoGuild(golden);
        // Bit counts are compared first, since two streams that end at different bits of the same
        // byte could still have equal bytes.
        ASSERT_EQ(written.GetNumberOfBitsUsed(), golden.GetNumberOfBitsUsed()) << k.dirty;
        EXPECT_EQ(std::vector<uint8_t>(written.GetData(), written.GetData() + written.GetNumberOfBytesUsed()),
                  std::vector<uint8_t>(golden.GetData(), golden.GetData() + golden.GetNumberOfBytesUsed()))
            << k.dirty;
    }

    // Field 14 follows the owner's player flag 32, and the custom build travels with it.
    playerFlags->SetFlagValue(32, true);
    SetLastCustomBuild build;
    build.tokenizedZIMList = u"7+8";
    writer.GetOwner()->iSendMessage(build);
    BitStream flagged;
    writer.Serialize(flagged, true, 0x54);
    KYNCharacterComponent& reader = Character(251, false, nullptr, &flagged);
    EXPECT_TRUE(reader.NeedsTransition());
    EXPECT_EQ(reader.GetLastCustomBuild(), u"7+8");
    EXPECT_EQ(reader.GetGuildName(), u"Bricks");
    EXPECT_EQ(reader.GetCurrentActivity(), 3);
    EXPECT_EQ(reader.GetMouthStyle(), 13);

    // Colours the table does not allow are written as 10, negative ones as 0 first.
    BitStream odd;
    CharacterConstruction oddLook;
    oddLook.look = {4, 3, 1, -3, 5, 5, 6, 9, 11, 13};
    Construction(odd, oddLook);
    KYNCharacterComponent& wrong = Character(252, false);
    wrong.Unserialize(odd, true);
    BitStream rewritten;
    wrong.Serialize(rewritten, true, 0);
    // The look opens the stream as 32-bit values; indices 3 and 4 are the shirt and the pants. So
    // -3 is raised to 0, which is not allowed either and becomes 10, and 5 goes straight to 10.
    int32_t look[5] = {};
    for (int32_t& value : look)
    {
        rewritten.Read(value);
    }
    EXPECT_EQ(look[3], 10);
    EXPECT_EQ(look[4], 10);
}

TEST_F(CharacterStateTest, ChainsClimbEndAndTimeOut)
{
    Character(260, true);
    KYNGameObject* player = nullptr;
    GameMsgWrapper<GetGameObjectPointer> pointer(260);
    Send(pointer);
    player = pointer.msg.pGameObj;
    // Copies the player pointer, so it has to be created after the lookup has filled that pointer
    // in.
    auto smash = [player](int32_t templateID)
    {
        SmashedObject smashed;
        smashed.templateID = templateID;
        player->iSendMessage(smashed);
    };
    // A template in no chain starts nothing.
    events.clear();
    smash(5);
    EXPECT_TRUE(events.empty());
    // 2000 is the second target of "1000,2000"; level 1 takes three smashes.
    smash(2000);
    smash(1000);
    smash(1000);
    EXPECT_EQ(events, (std::vector<std::string>{"ui show 1", "ui level 0 0.33 3", "ui level 0 0.67 3",
                                                "ui level 1 0.00 1"}));
    // Another template ends the chain at once.
    events.clear();
    // The foreign template closes the display and opens no new one, so a single event is logged.
    smash(3000);
    EXPECT_EQ(events, std::vector<std::string>{"ui show 0"});

    // Through the levels to the continuous last one, whose progress keeps growing.
    events.clear();
    // Ten smashes give eleven events: one to show the display and one level line each. The first
    // six, up to the fifth smash, are skipped. After that the progress passes its count of 3
    // without being capped, up to 5/3 or 1.67.
    for (int i = 0; i < 10; ++i)
    {
        smash(1000);
    }
    EXPECT_EQ(std::vector<std::string>(events.begin() + 6, events.end()),
              (std::vector<std::string>{"ui level 3 0.33 3", "ui level 3 0.67 3", "ui level 3 1.00 3",
                                        "ui level 3 1.33 3", "ui level 3 1.67 3"}));
}

TEST_F(CharacterStateTest, ALevelsTimeLimitEndsTheChainOnTheFirstFrameItIsReached)
{
    Character(270, true);
    GameMsgWrapper<GetGameObjectPointer> pointer(270);
    Send(pointer);
    KYNGameObject* player = pointer.msg.pGameObj;
    SmashedObject smashed;
    smashed.templateID = 1000;
    // Level 1 has no limit.
    player->iSendMessage(smashed);
    RunFrame(100.0f);
    // Relies on the character component being the last one added to the object. The chain must
    // still be running here, because the next two smashes are meant to complete its first level
    // and not to start a new one.
    ASSERT_NE(static_cast<KYNCharacterComponent*>(player->GetComponents().back().get())->GetActiveChain(),
              nullptr);
    player->iSendMessage(smashed);
    // The third smash on the first level, which moves the chain to the level with a time limit.
    player->iSendMessage(smashed);
    // Level 2's ten seconds begin with the next frame.
    events.clear();
    // This frame merely starts the clock; its own second does not count. The 9.9 seconds that
    // follow stay below ten, and the last 0.1 reaches the limit exactly, which is already enough
    // to end the chain.
    RunFrame(1.0f);
    RunFrame(9.9f);
    EXPECT_TRUE(events.empty());
    RunFrame(0.1f);
    EXPECT_EQ(events, std::vector<std::string>{"ui show 0"});
    EXPECT_EQ(static_cast<KYNCharacterComponent*>(player->GetComponents().back().get())->GetActiveChain(),
              nullptr);
}
} // namespace
