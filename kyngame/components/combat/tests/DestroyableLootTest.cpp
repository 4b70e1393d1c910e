// The objects a destroyable makes: the coins and items dropped for the local player, the number of bricks a
// smash throws off, the world-wide limit of smash bricks, and the rebuild that ends at its fade-up's end.
#include "DestroyableWorld.h"

#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/KYNMsg5013.h"
#include "kyngame/components/building/KynQBXMLHelper.h"
#include "kynlevel/LevelGetCurrentZoneIDMsg.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynruzadezoreru/BBBMsg2014.h"
#include "kynutil/BrickInfo.h"

#include "gamemessages/Die.h"
#include "gamemessages/DropLoot.h"
#include "gamemessages/NotifyFadeUpVisComplete.h"
#include "gamemessages/SetDestroyableModelBricks.h"
#include "gamemessages/Smash.h"
#include "gamemessages/UnSmash.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
// The expected message lines below spell this id out as text, as in "930 SetVisible", so a new
// value here has to be carried into those strings as well.
constexpr KYNOBJID kCrate = 930;
constexpr KYNOBJID kPlayer = 931;
constexpr KYNOBJID kSomeoneElse = 932;

// One object the resource manager was asked for.
struct Created
{
    KYNOBJID id;
    ZIM templateID;
    bool lootDrop;
    bool queued;
    // Held by value, so a case can still read the keys after the load message itself is gone.
    KynNameValue config;
};

class DestroyableLootTest : public DestroyableWorldTest
{
protected:
    // The hooks go in before a case makes its first object, so loads asked for while the crate is
    // being made are recorded too. That is why cases clear the list right before the step they
    // measure.
    DestroyableLootTest()
    {
        resources.onMessage = [this](BaseMessage& message)
        {
            // The id is compared first because the static_cast below has no check of its own: on
            // another message type it would read fields that are not there.
            if (message.msgID == ResMgrLoadObjectMsg::kID)
            {
                const auto& load = static_cast<ResMgrLoadObjectMsg&>(message);
                created.push_back({load.objectID, load.templateID, load.isLootDrop, load.stampRequest,
                                   load.configData});
            }
        };
        iface.onPost = [this](float, const BaseMessage& message)
        {
            if (message.msgID == DeleteObjectMsg::kID)
            {
                deleted.push_back(static_cast<const DeleteObjectMsg&>(message).objectID);
            }
        };
        bbb.Answer<BBBMsg2014>(
            [](BBBMsg2014& design)
            {
                // Maps a brick design to a template by adding 5000. GiveBricks hands over designs
                // from 3000 up, so its brick 0 shows up as template 8000 and brick 3 as 8003, and
                // a case can tell from the template which brick was thrown.
                design.objectID = 5000 + design.brickID;
                return true;
            });
        level.Answer<LevelGetCurrentZoneIDMsg>(
            [](LevelGetCurrentZoneIDMsg& zone)
            {
                zone.zoneID.mapID = 1000;
                return true;
            });
    }

    KYNDestroyableComponent* Crate(bool smashable = false)
    {
        Recipe recipe;
        recipe.id = kCrate;
        if (smashable)
        {
            recipe.configData.SetBool(u"is_smashable", true);
        }
        return MakeDestroyable(recipe);
    }
    void Place(KYNOBJID id, const NiPoint3& at)
    {
        // The point is captured by value because the answer is called long after Place has
        // returned, when a reference to the argument would dangle.
        AnswerOn<::GetPosition>(id,
                                [at](::GetPosition& where)
                                {
                                    where.pos = at;
                                    return true;
                                });
    }
    // The crate's brick model of so many bricks, handed over as build mode would.
    void GiveBricks(KYNDestroyableComponent& crate, int count)
    {
        // The count must not be negative: the cast to size_t would turn -1 into an enormous
        // length.
        BrickInfoList bricks(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
        {
            bricks[static_cast<size_t>(i)].designID = 3000 + i;
            // Deliberately not the weight of 10 that the component gives to handed-over bricks, so
            // the hand-over case can see the change.
            bricks[static_cast<size_t>(i)].dropWeight = 1;
        }
        SetDestroyableModelBricks hand;
        // The message carries a pointer to a local list, which ends with this function. The
        // pointer is good for the length of the send and no longer.
        hand.bricks = &bricks;
        crate.iSendMessage(hand);
    }
    // Gives one value for each recorded load, in the order of the requests, so comparing the
    // result checks the number of coins as well as their order.
    std::vector<int32_t> Coins() const
    {
        std::vector<int32_t> values;
        for (const Created& c : created)
        {
            values.push_back(c.config.GetInt32(u"currency"));
        }
        return values;
    }

    // The kit's game data with these coins (value, template) in place of its own, from a folder of the
    // case's.
    struct Denomination
    {
        int32_t value;
        ZIM objectID;
    };
    // Copies the fixture's XML as text, swaps the rows of one table and loads the result as the
    // game data. A failed ASSERT in here leaves this function but not the calling case, which
    // would then go on with the data loaded before.
    void UseDenominations(const std::vector<Denomination>& denominations)
    {
        std::ifstream in(std::filesystem::path(std::string(KYNGAME_TESTING_FIXTURES)) / "destroyable.xml");
        std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Finding the table by name first makes the next rows tag the one of this table and not of
        // an earlier one.
        const size_t coins = xml.find("<table name=\"CurrencyDenominations\">");
        ASSERT_NE(coins, std::string::npos);
        // Steps past the opening tag, so the replacement touches what stands between the tags and
        // leaves the tags themselves in place.
        const size_t rows = xml.find("<rows>", coins) + std::strlen("<rows>");
        const size_t end = xml.find("</rows>", rows);
        std::string replaced;
        for (const Denomination& d : denominations)
        {
            replaced += "<row value=\"" + std::to_string(d.value) + "\" objectid=\"" +
                        std::to_string(d.objectID) + "\"/>";
        }
        xml.replace(rows, end - rows, replaced);
        if (folder.empty())
        {
            // mkdtemp writes the real name over the six X characters in place, so it needs a
            // writable string, and the pattern holds the folder's path afterwards.
            std::string pattern = (std::filesystem::path(::testing::TempDir()) / "kyn-loot-XXXXXX").string();
            ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
            folder = pattern;
        }
        const std::filesystem::path file = folder / "denominations.xml";
        // The stream is a temporary that closes at the end of this statement. The text is
        // therefore on disk before CreateDataCache reads the file.
        std::ofstream(file) << xml;
        settings.SetWString(u"DBFILE", UTF8ToWString(file.string()));
        KYNDataCacheService::Environment environment;
        environment.table = &table;
        // Turns a load that would end the process into a failure of the running case.
        environment.exitProcess = [](int) { ADD_FAILURE() << "the game data with other coins did not load"; };
        GetKYNDataCacheService().CreateDataCache(environment);
    }
    ~DestroyableLootTest() override
    {
        if (!folder.empty())
        {
            std::error_code ignored;
            // The overload with an error code reports a failed removal instead of throwing. A
            // filesystem_error leaving a destructor would end the whole test run.
            std::filesystem::remove_all(folder, ignored);
        }
    }

    // Starts empty for each TEST_F, since gtest builds a new fixture every time, but a loop inside
    // one case has to clear it by hand.
    std::vector<Created> created;
    std::vector<KYNOBJID> deleted;
    std::filesystem::path folder;
};

// 237 is made greedily: two coins of 100 leave 37, three of 10 leave 7, and seven of 1 leave
// nothing, twelve objects in all.
TEST_F(DestroyableLootTest, CoinsGoFromTheLargestDenominationDown)
{
    KYNDestroyableComponent* crate = Crate();
    SetLocalPlayer(kPlayer);
    // The last argument is true here and the coins carry delete times; the next case passes false
    // and finds none.
    crate->DropNewLoot(237, kCrate, kPlayer, 0, -1, true, NiPoint3(1.0f, 2.0f, 3.0f), true);
    EXPECT_EQ(Coins(), (std::vector<int32_t>{100, 100, 10, 10, 10, 1, 1, 1, 1, 1, 1, 1})) << "twelve coins";
    ASSERT_FALSE(created.empty());
    const Created& first = created.front();
    EXPECT_EQ(first.templateID, 7007);
    EXPECT_TRUE(first.lootDrop);
    EXPECT_TRUE(first.queued);
    EXPECT_EQ(first.config.GetInt64(u"owner"), static_cast<int64_t>(kPlayer));
    EXPECT_FLOAT_EQ(first.config.GetFloat(u"deleteTimeMin"), 30.0f);
    EXPECT_FLOAT_EQ(first.config.GetFloat(u"deleteTimeMax"), 40.0f);
    EXPECT_NE(first.id, 0u);
    EXPECT_NE(created[0].id, created[1].id);
}

TEST_F(DestroyableLootTest, WhatTheCoinsCannotMakeIsNotDropped)
{
    struct Case
    {
        const char* name;
        // The loop does not put the kit's coins back after a case has loaded its own, so a case
        // with an empty list has to come before those.
        std::vector<Denomination> denominations; // empty: the kit's 1, 10 and 100
        int32_t amount;
        std::vector<int32_t> coins;
    };
    // 2000 would need twenty coins of 100; fifteen are made and 500 is lost. 125 with coins of 10
    // and 100 gives 100, 10 and 10 and loses 5. In the last case 10 is the one usable value, so 25
    // gives two coins and loses 5.
    const Case cases[] = {
        {"fifteen coins at most, the rest is lost", {}, 2000, std::vector<int32_t>(15, 100)},
        {"below the smallest coin", {{10, 7006}, {100, 7007}}, 7, {}},
        {"the remainder below the smallest coin", {{10, 7006}, {100, 7007}}, 125, {100, 10, 10}},
        {"coins worth nothing or less are left out", {{0, 7005}, {-5, 7008}, {10, 7006}}, 25, {10, 10}},
    };
    for (const Case& c : cases)
    {
        DeleteAllObjects();
        if (!c.denominations.empty())
        {
            UseDenominations(c.denominations);
        }
        KYNDestroyableComponent* crate = Crate();
        SetLocalPlayer(kPlayer);
        created.clear();
        crate->DropNewLoot(c.amount, kCrate, kPlayer, 0, -1, true, NiPoint3::ZERO, false);
        EXPECT_EQ(Coins(), c.coins) << c.name;
        // One of the cases drops nothing, and front() on an empty vector is undefined.
        if (!created.empty())
        {
            EXPECT_FALSE(created.front().config.HasKey(u"deleteTimeMin"))
                << "a server drop has no delete times";
        }
    }
}

// Both items keep the lootID of the message as their object id. The powerup is created from its
// own template, while the helmet is created as template 8121 and carries its real template, 7004,
// in the configuration.
TEST_F(DestroyableLootTest, ItemsArePowerupsThemselvesOrWrappedInTheDroppedLootTemplate)
{
    Recipe recipe;
    recipe.id = kCrate;
    recipe.templateID = 7001;
    KYNDestroyableComponent* crate = MakeDestroyable(recipe);
    SetLocalPlayer(kPlayer);
    DropLoot powerup;
    powerup.owner = kPlayer;
    powerup.sourceObj = kCrate;
    powerup.lootID = 4444;
    powerup.itemTemplate = 7003;
    crate->iSendMessage(powerup);
    DropLoot helmet;
    helmet.owner = kPlayer;
    helmet.sourceObj = kCrate;
    helmet.lootID = 4445;
    helmet.itemTemplate = 7004;
    // Set before the second drop because the wrapped item records the template of the object it
    // came from: the 7001 answered here comes back as config_zim_spawnerID.
    AnswerOn<GetZIM>(kCrate,
                     [](GetZIM& zim)
                     {
                         zim.objtemplate = 7001;
                         return true;
                     });
    crate->iSendMessage(helmet);
    ASSERT_EQ(created.size(), 2u);
    EXPECT_EQ(created[0].id, 4444u);
    EXPECT_EQ(created[0].templateID, 7003);
    EXPECT_FALSE(created[0].config.HasKey(u"droppedLootTemplateID"));
    EXPECT_EQ(created[1].id, 4445u);
    EXPECT_EQ(created[1].templateID, 8121);
    EXPECT_EQ(created[1].config.GetInt32(u"droppedLootTemplateID"), 7004);
    EXPECT_EQ(created[1].config.GetInt32(u"config_zim_spawnerID"), 7001);
    EXPECT_TRUE(created[1].lootDrop);
}

// The drop names both coins and an item, so one message shows that neither is created for another
// owner. The message still counts as handled.
TEST_F(DestroyableLootTest, AnotherPlayersDropIsNotShown)
{
    KYNDestroyableComponent* crate = Crate();
    SetLocalPlayer(kPlayer);
    DropLoot drop;
    drop.owner = kSomeoneElse;
    drop.iCurrency = 50;
    drop.itemTemplate = 7003;
    EXPECT_TRUE(crate->iSendMessage(drop));
    EXPECT_TRUE(created.empty());
}

TEST_F(DestroyableLootTest, TheBrickCountFollowsTheFractionTheCapAndTheDistance)
{
    struct Case
    {
        const char* name;
        int32_t percentage, cap;
        float distance;
        uint32_t bricks;
    };
    // With ten bricks the expected number reads as tenths. The zone's distances are 15 and 125, so
    // 70 lies halfway and leaves 5 of 10. A fraction of 0 gives none, whereas a cap of 0 or a
    // great distance still leaves one.
    const Case cases[] = {
        {"near", 100, 100, 10.0f, 10}, {"distance 70: half", 100, 100, 70.0f, 5},
        {"beyond 125: one", 100, 100, 300.0f, 1}, {"fraction 0: none", 0, 100, 10.0f, 0},
        {"cap 0: one", 100, 0, 10.0f, 1}, {"half the bricks", 50, 100, 10.0f, 5},
    };
    for (const Case& c : cases)
    {
        DeleteAllObjects();
        // The smash settings belong to the process, and a load asks again just for those still
        // stored as 0. Without the reset a case would run with the fraction and cap of the one
        // before it. The new settings must be in place before the crate loads.
        KYNDestroyableComponent::ResetProcessValues();
        settings.SetInt32(u"SMASHABLES_BRICK_PERCENTAGE", c.percentage);
        settings.SetInt32(u"SMASHABLES_MAX_BRICK_COUNT", c.cap);
        KYNDestroyableComponent* crate = Crate(true);
        MakeProbe(kPlayer);
        SetControlledObject(kPlayer);
        Place(kCrate, NiPoint3(0.0f, 0.0f, 0.0f));
        Place(kPlayer, NiPoint3(c.distance, 0.0f, 0.0f));
        GiveBricks(*crate, 10);
        EXPECT_EQ(crate->CalculateNumberOfBricksToSpawn(0), c.bricks) << c.name;
    }
}

TEST_F(DestroyableLootTest, WithACapOfZeroASmashThrowsOneBrickAndDeletesItAtOnce)
{
    settings.SetInt32(u"SMASHABLES_MAX_BRICK_COUNT", 0);
    KYNDestroyableComponent* crate = Crate(true);
    Place(kCrate, NiPoint3(4.0f, 0.0f, 4.0f));
    GiveBricks(*crate, 6);
    created.clear();
    Die die;
    crate->die(die);
    ASSERT_EQ(created.size(), 1u) << "one brick";
    // Which of the six bricks is thrown is not fixed here, so the check takes any template from
    // 8000 to 8005.
    EXPECT_EQ(created[0].templateID / 1000, 8) << "a brick template of build mode";
    // The one brick is deleted straight away and so never enters the world's list, which the next
    // check finds empty.
    EXPECT_EQ(deleted, (std::vector<KYNOBJID>{created[0].id}));
    EXPECT_TRUE(KYNDestroyableComponent::GetSpawnedBrickIDs().empty());
    EXPECT_EQ(Heard(kCrate, "SetVisible"), (std::vector<std::string>{"930 SetVisible{ fadeTime=0; visible=false;  }"}));
}

TEST_F(DestroyableLootTest, SmashBricksLastOnlyFromASmashAndComeSortedWhenTheObjectHadBricks)
{
    struct Case
    {
        const char* name;
        bool smash; // a Smash, else a server Die
        uint32_t hadBricks;
        bool lastForever;
        std::vector<ZIM> templates;
    };
    // The bricks stand from the top down; a draw of 0 every time shuffles them so: 1, 2, 3, 0.
    const std::vector<ZIM> shuffled = {8001, 8002, 8003, 8000};
    // Brick i stands at height 3 - i, so brick 3 is on the ground and brick 0 on top: sorted means
    // lowest first.
    const std::vector<ZIM> byHeight = {8003, 8002, 8001, 8000};
    const Case cases[] = {
        {"a Die", false, 0, false, shuffled},
        {"a Smash", true, 0, true, shuffled},
        {"a Die of an object that had bricks", false, 2, false, byHeight},
    };
    for (const Case& c : cases)
    {
        DeleteAllObjects();
        KYNDestroyableComponent::ResetProcessValues();
        settings.SetInt32(u"SMASHABLES_MAX_BRICK_COUNT", 100);
        KYNDestroyableComponent* crate = Crate(true);
        Place(kCrate, NiPoint3(4.0f, 0.0f, 4.0f));
        AnswerOn<GetNumSpawnedBricks>(kCrate,
                                      [had = c.hadBricks](GetNumSpawnedBricks& spawned)
                                      {
                                          spawned.iNumBricks = had;
                                          return true;
                                      });
        BrickInfoList bricks(4);
        for (size_t i = 0; i < bricks.size(); ++i)
        {
            bricks[i].designID = 3000 + static_cast<int32_t>(i);
            bricks[i].dropWeight = 1;
            bricks[i].position = NiPoint3(0.0f, 3.0f - static_cast<float>(i), 0.0f);
        }
        SetDestroyableModelBricks hand;
        hand.bricks = &bricks;
        crate->iSendMessage(hand);
        // Pins the random order so the templates can be compared. Swapping the last place with
        // place 0, then the one before it, turns 0 1 2 3 into 3 1 2 0, then 2 1 3 0, then 1 2 3 0.
        crate->GetModelHelper()->SetShuffleDraw([] { return 0; });
        created.clear();
        if (c.smash)
        {
            ::Smash smash;
            crate->iSendMessage(smash);
        }
        else
        {
            Die die;
            crate->die(die);
        }
        std::vector<ZIM> templates;
        for (const Created& brick : created)
        {
            templates.push_back(brick.templateID);
            EXPECT_EQ(brick.config.GetBool(u"dropeffect.lastforever"), c.lastForever) << c.name;
        }
        EXPECT_EQ(templates, c.templates) << c.name;
    }
}

TEST_F(DestroyableLootTest, TheWorldsBrickListDropsGoneAndQueuedIdsBeforeKeepingItsLimit)
{
    settings.SetInt32(u"SMASHABLES_MAX_BRICK_COUNT", 3);
    KYNDestroyableComponent* crate = Crate(true);
    MakeProbe(951);
    MakeProbe(952);
    MakeProbe(953);
    // A reference to the world's own list, so the assignment below changes what
    // StoreSpawnedBrickIDs works on.
    std::deque<KYNOBJID>& bricks = KYNDestroyableComponent::GetSpawnedBrickIDs();
    bricks = {950, 951, 952, 953}; // 950 is gone
    iface.answers[KYNMsg5013::kID] = [](BaseMessage& message)
    { return static_cast<KYNMsg5013&>(message).objectID == 951; };
    // 950 has no object and 951 is answered true, so both leave the list without a delete. The 0
    // is skipped, and 952, 953, 960 and 961 are one over the limit of 3, so 952 is deleted. The
    // new ids have no object here either and stay: the check for gone objects falls on the ids
    // already listed.
    crate->StoreSpawnedBrickIDs({960, 0, 961});
    EXPECT_EQ(std::vector<KYNOBJID>(bricks.begin(), bricks.end()), (std::vector<KYNOBJID>{953, 960, 961}));
    EXPECT_EQ(deleted, (std::vector<KYNOBJID>{952})) << "the oldest beyond the limit";
}

TEST_F(DestroyableLootTest, HandedOverBricksTakeTheHandOverWeightAndTheSmashableStateIsTold)
{
    KYNDestroyableComponent* crate = Crate();
    heard.clear();
    crate->SetSmashable(true);
    EXPECT_EQ(Heard(kCrate, "SmashableStateChanged"),
              (std::vector<std::string>{"930 SmashableStateChanged{ bNewSmashableState=true;  }"}));
    GiveBricks(*crate, 2);
    ASSERT_NE(crate->GetModelHelper(), nullptr);
    for (const BrickInfo& brick : crate->GetModelHelper()->GetBrickList())
    {
        EXPECT_EQ(brick.dropWeight, 10);
    }
    // The model helper goes with the smashable state, so a pointer to it must not be kept across
    // this call.
    crate->SetSmashable(false);
    EXPECT_EQ(crate->GetModelHelper(), nullptr);
    EXPECT_EQ(Heard(kCrate, "SmashableStateChanged").size(), 2u);
}

TEST_F(DestroyableLootTest, AnUnSmashRebuildsUntilTheFadeUpEnds)
{
    KYNDestroyableComponent* crate = Crate(true);
    heard.clear();
    ::UnSmash unsmash;
    crate->iSendMessage(unsmash);
    EXPECT_EQ(Heard(kCrate, "SetCollisionGroup"), (std::vector<std::string>{"930 SetCollisionGroup{ colGroup=1;  }"}));
    EXPECT_TRUE(crate->IsVisualizationRunning());
    EXPECT_EQ(crate->GetModelHelper()->GetVisualizationStyle(), KynQBXMLHelper::kStyleFadeUp);
    // Passing time alone does not end the rebuild; the completion message below does, and it also
    // sets the object fully opaque.
    RunFrame(0.1f);
    EXPECT_TRUE(crate->IsVisualizationRunning());
    NotifyFadeUpVisComplete done;
    crate->iSendMessage(done);
    EXPECT_FALSE(crate->IsVisualizationRunning());
    EXPECT_EQ(Heard(kCrate, "SetTransparency"), (std::vector<std::string>{"930 SetTransparency{ fAlphaValue=1;  }"}));
}
} // namespace
