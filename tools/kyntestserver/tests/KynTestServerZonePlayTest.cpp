/*
 * Plays a zone from the client's side and checks what comes back for a mission, a crate, a vendor,
 * a pet taming and an exhibit with votes. Tests send messages through Client, which tells whether
 * the zone handled them, then call Take for the waiting answers as "object:message id" lines in
 * sending order. Answer decodes one message of the latest batch by its line index, so it has to
 * follow the Take it belongs to. Stages, wallet, events and refusals are read from play itself.
 * GoogleTest builds a new fixture for every test, so no state carries over between them.
 */
#include "ZonePlayHarness.h"

#include "gamemessages/AddItemToInventoryClientSync.h"
#include "gamemessages/AddPetToPlayer.h"
#include "gamemessages/AddSkill.h"
#include "gamemessages/AdjustVotesLeft.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/BuyFromVendor.h"
#include "gamemessages/ClientExitTamingMinigame.h"
#include "gamemessages/Die.h"
#include "gamemessages/DisplayMessageBox.h"
#include "gamemessages/DropLoot.h"
#include "gamemessages/ExhibitModelQueryResponse.h"
#include "gamemessages/ExhibitQueryCurrentModel.h"
#include "gamemessages/ExhibitVote.h"
#include "gamemessages/ExhibitVoteResponse.h"
#include "gamemessages/HasBeenCollected.h"
#include "gamemessages/MessageBoxRespond.h"
#include "gamemessages/NotifyMission.h"
#include "gamemessages/NotifyMissionTask.h"
#include "gamemessages/NotifyPetTamingMinigame.h"
#include "gamemessages/NotifyTamingBuildSuccess.h"
#include "gamemessages/OfferMission.h"
#include "gamemessages/PetTamingMinigameResult.h"
#include "gamemessages/PickupCurrency.h"
#include "gamemessages/RemoveItemFromInventory.h"
#include "gamemessages/RequestSetPetName.h"
#include "gamemessages/RequestUse.h"
#include "gamemessages/RespondToMission.h"
#include "gamemessages/SellToVendor.h"
#include "gamemessages/SetCurrency.h"
#include "gamemessages/SetMaxCurrency.h"
#include "gamemessages/SetName.h"
#include "gamemessages/SetPetName.h"
#include "gamemessages/StartSkill.h"
#include "gamemessages/VendorOpenWindow.h"
#include "gamemessages/VendorStatusUpdate.h"
#include "gamemessages/VendorTransactionResult.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using Z = KynTestServerZonePlay;

// The helpers only expect their message to be handled. A handled message may still have no effect,
// so the test has to check Take or the state of play afterwards.
class ZonePlayTest : public ZonePlayHarness
{
public:
    // These pairs supply the names that stand before the colon in the lines from Take, so renaming
    // one breaks the expectations that spell it, such as "ada:219".
    ZonePlayTest()
        : ZonePlayHarness({{Z::kAdaID, "ada"},
                           {Z::kCrateID, "crate"},
                           {Z::kVendorID, "vendor"},
                           {Z::kPetID, "pet"},
                           {Z::kExhibitID, "exhibit"}})
    {
    }

    void Use(KYNOBJID object)
    {
        RequestUse use;
        use.object = object;
        EXPECT_TRUE(Client(kPlayer, use));
    }
    // The same message both accepts the offered mission and hands it in; the mission's stage
    // decides which. Sent while tasks are still open, it gets no answer.
    void Respond()
    {
        RespondToMission response;
        response.missionID = Z::kMissionID;
        EXPECT_TRUE(Client(kPlayer, response));
    }
    // Only the skill is filled in, with no target. Whether the crate is hit depends on the
    // position last given to SetPlayerPosition.
    void Attack()
    {
        StartSkill start;
        start.skillID = Z::kPlayerSkill;
        EXPECT_TRUE(Client(kPlayer, start));
    }
    // Addressed to the flag, with the collector in playerID; Use is the other way round, addressed
    // to the player with the object in a field.
    void CollectFlag()
    {
        HasBeenCollected collected;
        collected.playerID = kPlayer;
        EXPECT_TRUE(Client(Z::kFlagID, collected));
    }
};

TEST_F(ZonePlayTest, TheLoadedZoneGivesThePlayerItsSkillAndItsWallet)
{
    // Nothing is taken beforehand, because the messages sent while loading are the subject here.
    // The wallet's limit (113) comes before its content (115).
    EXPECT_EQ(Take(), (std::vector<std::string>{"player:109", "player:113", "player:115", "player:687"}));
    EXPECT_EQ(Answer<AddSkill>(0)->skillID, Z::kPlayerSkill);
    EXPECT_EQ(Answer<SetMaxCurrency>(1)->walletSize, Z::kWalletSize);
    EXPECT_EQ(Answer<SetCurrency>(2)->currency, Z::kStartingCurrency);
    EXPECT_EQ(Answer<AdjustVotesLeft>(3)->numVotes, Z::kVotesPerDay);
}

TEST_F(ZonePlayTest, TheMissionIsOfferedTakenCountedAndHandedInWithItsReward)
{
    // Drops the four messages from loading; otherwise they would lead the next batch and shift
    // every index.
    Take();
    Use(Z::kAdaID);
    // The offer goes out twice, to the player and to the one offering, and both copies are
    // OfferMission messages.
    EXPECT_EQ(Take(), (std::vector<std::string>{"player:219", "ada:219"}));
    EXPECT_EQ(Answer<OfferMission>(0)->offerer, Z::kAdaID);
    EXPECT_EQ(Answer<OfferMission>(1)->missionID, Z::kMissionID);

    Respond();
    EXPECT_EQ(Take(), (std::vector<std::string>{"player:223"}));
    EXPECT_EQ(Answer<NotifyMission>(0)->missionState, 2);
    EXPECT_EQ(play.GetMissionStage(), Z::MissionStage::kActive);

    // Talking to her before the other tasks are done counts nothing, and handing in then gives nothing.
    Use(Z::kAdaID);
    EXPECT_EQ(Take(), (std::vector<std::string>{"player:219", "ada:219"}));
    Respond();
    EXPECT_TRUE(Take().empty());

    // Each task is counted once, by its bit; the flag by its number.
    struct Step
    {
        // A pointer to a member lets one loop drive different actions. The helpers have to be
        // public for this: a test is a derived class, and &ZonePlayTest::Attack would not compile
        // there if Attack were protected.
        void (ZonePlayTest::*act)();
        int32_t task;
        float value;
    };
    // A spot from which the cast reaches the crate, needed by the first step.
    play.SetPlayerPosition(NiPoint3(50.0f, 0.0f, 30.0f));
    for (const Step& step : {Step{&ZonePlayTest::Attack, Z::kSmashTask, 1.0f},
                             Step{&ZonePlayTest::CollectFlag, Z::kCollectTask, Z::kFlagPositionalID}})
    {
        (this->*step.act)();
        const std::vector<std::string> lines = Take();
        ASSERT_FALSE(lines.empty());
        // Smashing also sends the crate's own messages first, so the task notice is looked up as
        // the last line instead of at a fixed index.
        EXPECT_EQ(lines.back(), "player:224");
        const auto task = Answer<NotifyMissionTask>(lines.size() - 1);
        // The mask has a single bit set, one place above the task's index: index 0 would give 2
        // and index 2 would give 8.
        EXPECT_EQ(task->taskMask, 1 << (step.task + 1));
        // The smash reports a count of 1, while the collection reports which flag was taken.
        EXPECT_EQ(task->updates, (std::vector<float>{step.value}));
        (this->*step.act)();
        // A repeat of the same action is still handled but sends nothing, so a task cannot be
        // counted twice.
        EXPECT_TRUE(Take().empty());
    }

    Use(Z::kAdaID);
    // With the other two tasks done, the same talk now counts: its notice comes ahead of the pair
    // of offer messages that earlier talks produced alone.
    EXPECT_EQ(Take(), (std::vector<std::string>{"player:224", "player:219", "ada:219"}));
    EXPECT_EQ(Answer<NotifyMissionTask>(0)->taskMask, 1 << (Z::kTalkTask + 1));

    Respond();
    // Two mission notices enclose the rewards: the first announces them, then the currency and the
    // item follow, and the second closes with sendingRewards off. The message box comes last.
    EXPECT_EQ(Take(), (std::vector<std::string>{"player:223", "player:115", "player:199", "player:223",
                                                "player:471"}));
    EXPECT_TRUE(Answer<NotifyMission>(0)->sendingRewards);
    EXPECT_EQ(Answer<NotifyMission>(0)->missionState, 8);
    EXPECT_EQ(Answer<SetCurrency>(1)->currency, Z::kStartingCurrency + Z::kRewardCurrency);
    EXPECT_EQ(Answer<AddItemToInventoryClientSync>(2)->iObjTemplate, Z::kRewardItem);
    EXPECT_FALSE(Answer<NotifyMission>(3)->sendingRewards);
    EXPECT_EQ(play.GetMissionStage(), Z::MissionStage::kCompleted);
    // Her thanks come in a box whose answer comes back to her; then she has nothing more to say.
    const auto box = Answer<DisplayMessageBox>(4);
    EXPECT_TRUE(box->bShow);
    EXPECT_EQ(box->callbackClient, Z::kAdaID);
    EXPECT_EQ(box->identifier, Z::kThanksBox);
    struct Reply
    {
        std::u16string identifier;
        int32_t button;
        // Null marks an answer that should log no event; the refusal count after the loop covers
        // it.
        const char* event;
    };
    for (const Reply& r :
         {Reply{Z::kThanksBox, 1, "message box answered: OK"},
          Reply{Z::kThanksBox, 0, "message box answered: Cancel"}, Reply{u"other", 1, nullptr}})
    {
        MessageBoxRespond answer;
        answer.identifier = r.identifier;
        answer.iButton = r.button;
        EXPECT_TRUE(Client(Z::kAdaID, answer));
        if (r.event != nullptr)
            EXPECT_EQ(play.GetEvents().back(), r.event);
    }
    // Only the answer with the unknown identifier is counted. The early hand-in and the repeated
    // tasks above were ignored without being refused.
    EXPECT_EQ(play.GetRefused(), 1u);
    Respond();
    Use(Z::kAdaID);
    EXPECT_TRUE(Take().empty());
}

TEST_F(ZonePlayTest, TheCrateSmashesOnceWithinReachAndItsCoinsArePickedUpOnce)
{
    Take();
    // Out of reach, the cast hits nothing.
    play.SetPlayerPosition(NiPoint3(32.0f, 0.0f, 32.0f));
    Attack();
    EXPECT_TRUE(Take().empty());
    play.SetPlayerPosition(NiPoint3(49.0f, 0.0f, 31.0f));
    Attack();
    // The crate dies before its loot drops. No mission is active in this test, so no task notice
    // follows.
    EXPECT_EQ(Take(), (std::vector<std::string>{"crate:31", "crate:26"}));
    EXPECT_EQ(Answer<Die>(0)->killerID, kPlayer);
    const auto loot = Answer<DropLoot>(1);
    EXPECT_EQ(loot->owner, kPlayer);
    EXPECT_EQ(loot->sourceObj, Z::kCrateID);
    EXPECT_EQ(loot->iCurrency, Z::kCrateCoins);
    Attack();
    EXPECT_TRUE(Take().empty());

    struct Case
    {
        int64_t coins;
        bool taken;
        int64_t wallet;
    };
    constexpr int64_t w = Z::kStartingCurrency;
    // The pickups draw down what the crate dropped: 1 and then 2 bring the wallet to w + 3, after
    // which nothing is left and another 1 is refused. The negative amount must not take currency
    // out of the wallet.
    for (const Case& c :
         {Case{1, true, w + 1}, Case{2, true, w + 3}, Case{1, false, w + 3}, Case{-1, false, w + 3}})
    {
        PickupCurrency pickup;
        pickup.currency = c.coins;
        EXPECT_TRUE(Client(kPlayer, pickup));
        const std::vector<std::string> lines = Take();
        EXPECT_EQ(lines.size(), c.taken ? 1u : 0u) << c.coins;
        EXPECT_EQ(play.GetCurrency(), c.wallet);
        if (c.taken)
            EXPECT_EQ(Answer<SetCurrency>(0)->currency, c.wallet);
    }
    // The two refused pickups. The cast out of reach and the one at the smashed crate do not count
    // as refusals.
    EXPECT_EQ(play.GetRefused(), 2u);
}

TEST_F(ZonePlayTest, TheVendorShowsItsWaresSellsForCurrencyAndBuysBackForHalf)
{
    Take();
    Use(Z::kVendorID);
    EXPECT_EQ(Take(), (std::vector<std::string>{"vendor:319", "vendor:362"}));
    const auto wares = Answer<VendorStatusUpdate>(1);
    // An assertion that stops the test, since the lookup by ware id below relies on the list being
    // filled.
    ASSERT_EQ(wares->inventoryList.size(), std::size(Z::kWares));
    EXPECT_EQ(wares->inventoryList.at(Z::kFirstWareID).templateID, Z::kWares[0].templateID);

    // The wallet pays for a ware, not for more of them than it holds; an unknown ware is refused.
    struct Buy
    {
        KYNOBJID ware;
        int32_t count;
        // A purchase answers 2 when it succeeds and 3 when it fails; a sale answers 0 and 1
        // instead.
        int32_t result;
        int64_t wallet;
    };
    // The first purchase leaves 23, and the three failures after it have to keep it at 23. Six of
    // the first ware cost more than that, the third case names an id that is not on sale, and the
    // last asks for none.
    for (const Buy& b : {Buy{Z::kFirstWareID + 1, 1, 2, 23}, Buy{Z::kFirstWareID, 6, 3, 23},
                         Buy{Z::kFirstWareID + 9, 1, 3, 23}, Buy{Z::kFirstWareID + 1, 0, 3, 23}})
    {
        BuyFromVendor buy;
        buy.item = b.ware;
        buy.count = b.count;
        EXPECT_TRUE(Client(Z::kVendorID, buy));
        const std::vector<std::string> lines = Take();
        ASSERT_FALSE(lines.empty());
        // A successful purchase sends other messages too, so the result is read from the end of
        // the batch.
        EXPECT_EQ(lines.back(), "vendor:417");
        EXPECT_EQ(Answer<VendorTransactionResult>(lines.size() - 1)->iResult, b.result);
        EXPECT_EQ(play.GetCurrency(), b.wallet);
    }
    ASSERT_EQ(play.GetItems().size(), 1u);
    // The item's id in the inventory is handed out by the play, so it is read back here; the size
    // check above keeps begin() from being dereferenced on an empty container.
    const KYNOBJID bought = play.GetItems().begin()->first;

    SellToVendor sell;
    sell.item = bought;
    EXPECT_TRUE(Client(Z::kVendorID, sell));
    EXPECT_EQ(Take(), (std::vector<std::string>{"player:202", "player:115", "vendor:417"}));
    EXPECT_EQ(Answer<RemoveItemFromInventory>(0)->iObjID, bought);
    EXPECT_EQ(Answer<VendorTransactionResult>(2)->iResult, 0);
    // The sale adds 1 to the 23 left after the purchase.
    EXPECT_EQ(play.GetCurrency(), 24);
    EXPECT_TRUE(play.GetItems().empty());
    // What the player no longer holds cannot be sold again.
    EXPECT_TRUE(Client(Z::kVendorID, sell));
    Take();
    EXPECT_EQ(Answer<VendorTransactionResult>(0)->iResult, 1);
}

TEST_F(ZonePlayTest, OtherMessagesAreLeftAloneAndShortOnesAreRefused)
{
    Take();
    // A use of another object is not the zone's, nor a collection at another object.
    RequestUse use;
    use.object = 0x4000000000002ull;
    // False means the message is left for others to handle, and it adds nothing to the refusals,
    // as the count of 1 below shows.
    EXPECT_FALSE(Client(kPlayer, use));
    HasBeenCollected collected;
    collected.playerID = kPlayer;
    EXPECT_FALSE(Client(Z::kCrateID, collected));
    EXPECT_FALSE(Client(kPlayer, VendorOpenWindow()));
    BitStream empty;
    // Handle is called directly because Client would write a complete message. A message cut short
    // still counts as handled, but is refused.
    EXPECT_TRUE(play.Handle(kPlayer, RespondToMission::kID, empty));
    EXPECT_EQ(play.GetRefused(), 1u);
    EXPECT_TRUE(Take().empty());
}

// The wild pet's taming as the server runs it: begun by a use, the model built, the result taken, the name
// given; what comes out of turn changes nothing.
class PetTamingTest : public ZonePlayTest
{
public:
    // The base constructor has already loaded the zone, so this Take clears its messages and the
    // tests below start with an empty batch.
    PetTamingTest()
    {
        play.SetPlayerPosition(NiPoint3(40.0f, 1.0f, 32.0f));
        Take();
    }

    void Built(int32_t model)
    {
        NotifyTamingBuildSuccess built;
        built.ModelZimID = model;
        EXPECT_TRUE(Client(kPlayer, built));
    }
    // The target is a parameter so that a result can also be sent to the wrong object.
    void Result(KYNOBJID target, bool success)
    {
        PetTamingMinigameResult result;
        result.bSuccess = success;
        EXPECT_TRUE(Client(target, result));
    }
    void Name(const std::u16string& name)
    {
        RequestSetPetName request;
        request.name = name;
        EXPECT_TRUE(Client(kPlayer, request));
    }
    // The notice the player and the pet were both sent, from the answers at index and the one after it.
    NotifyPetTamingMinigameNotifyType Notice(size_t index)
    {
        // Needs two neighbouring lines, the player's first. Only EXPECT checks fit here, since
        // GoogleTest's ASSERT macros need a function returning void.
        const auto toPlayer = Answer<NotifyPetTamingMinigame>(index);
        const auto toPet = Answer<NotifyPetTamingMinigame>(index + 1);
        EXPECT_EQ(toPlayer->PetID, Z::kPetID);
        EXPECT_EQ(toPlayer->PlayerTamingID, kPlayer);
        EXPECT_EQ(toPet->notifyType, toPlayer->notifyType);
        return toPlayer->notifyType;
    }
};

TEST_F(PetTamingTest, TheWildPetIsTamedByItsModelAndNamed)
{
    Use(Z::kPetID);
    EXPECT_EQ(Take(), (std::vector<std::string>{"player:600", "pet:600"}));
    EXPECT_EQ(Notice(0), NotifyPetTamingMinigameNotifyType::BEGIN);
    // The player stays where it stands, and the pet goes to watch from further along the way to it.
    const auto begin = Answer<NotifyPetTamingMinigame>(0);
    EXPECT_TRUE(begin->bForceTeleport);
    EXPECT_FLOAT_EQ(begin->telePos.x, 40.0f);
    EXPECT_FLOAT_EQ(begin->telePos.z, 32.0f);
    EXPECT_NEAR(begin->petsDestPos.x, 40.0f, 1e-4f);
    // The pet's goal shares the player's x and lies 16 further along z, from 32 to 48. The
    // tolerance allows for rounding in the computed direction.
    EXPECT_NEAR(begin->petsDestPos.z, 48.0f, 1e-4f);
    EXPECT_EQ(play.GetTamingStage(), Z::TamingStage::kBuilding);
    Use(Z::kPetID);
    EXPECT_TRUE(Take().empty());

    // Another model is not the pet's; the result comes from the pet, and a failure there changes nothing.
    Built(Z::kPetPuzzleModel + 1);
    EXPECT_TRUE(Take().empty());
    Built(Z::kPetPuzzleModel);
    EXPECT_EQ(Take(), (std::vector<std::string>{"player:611"}));
    // Handled but without effect: the result counts only when addressed to the pet.
    Result(kPlayer, true);
    Result(Z::kPetID, false);
    Name(u"Early");
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(play.GetTamingStage(), Z::TamingStage::kBuilding);

    Result(Z::kPetID, true);
    // The pet joins the player's list already at this point, before it has a name.
    EXPECT_EQ(Take(), (std::vector<std::string>{"player:600", "pet:600", "player:617"}));
    EXPECT_EQ(Notice(0), NotifyPetTamingMinigameNotifyType::NAMINGPET);
    EXPECT_EQ(Answer<AddPetToPlayer>(2)->petDBID, Z::kPetDatabaseID);
    EXPECT_EQ(Answer<AddPetToPlayer>(2)->petID, Z::kPetTemplate);
    EXPECT_EQ(play.GetTamingStage(), Z::TamingStage::kNaming);

    Name(u"");
    EXPECT_TRUE(Take().empty());
    Name(u"Sprout");
    // The player's pet list and the pet itself take the name, before the end of the taming shows the pet's
    // billboard again.
    EXPECT_EQ(Take(), (std::vector<std::string>{"player:621", "pet:63", "player:600", "pet:600"}));
    EXPECT_EQ(Answer<SetPetName>(0)->name, u"Sprout");
    EXPECT_EQ(Answer<SetName>(1)->name, u"Sprout");
    EXPECT_EQ(Notice(2), NotifyPetTamingMinigameNotifyType::SUCCESS);
    EXPECT_EQ(play.GetTamingStage(), Z::TamingStage::kTamed);
    EXPECT_EQ(play.GetPetName(), u"Sprout");
    EXPECT_EQ(play.GetEvents().back(), "pet taming won");

    // A tamed pet is not tamed again, nor left.
    Use(Z::kPetID);
    EXPECT_TRUE(Client(kPlayer, ClientExitTamingMinigame()));
    EXPECT_TRUE(Take().empty());
    // Wrong models, early names and repeated uses were ignored, not refused, so the count stays at
    // zero.
    EXPECT_EQ(play.GetRefused(), 0u);
}

TEST_F(PetTamingTest, LeavingTheTamingEndsItAndThePetStaysWild)
{
    // Left while building and while naming alike; the pet can be tamed again afterwards.
    for (const bool naming : {false, true})
    {
        // On the second pass this also shows that a pet left while building can be tamed again.
        Use(Z::kPetID);
        if (naming)
        {
            Built(Z::kPetPuzzleModel);
            Result(Z::kPetID, true);
        }
        // Clears whatever led up to this stage, so the next batch holds only the notices about
        // leaving.
        Take();
        EXPECT_TRUE(Client(kPlayer, ClientExitTamingMinigame()));
        EXPECT_EQ(Take(), (std::vector<std::string>{"player:600", "pet:600"}));
        EXPECT_EQ(Notice(0), NotifyPetTamingMinigameNotifyType::QUIT);
        EXPECT_EQ(play.GetTamingStage(), Z::TamingStage::kWild);
        EXPECT_EQ(play.GetEvents().back(), "pet taming left");
    }
    // Leaving what is not running is nothing.
    EXPECT_TRUE(Client(kPlayer, ClientExitTamingMinigame()));
    EXPECT_TRUE(Take().empty());
}

TEST_F(PetTamingTest, TamingMessagesCutShortAreRefused)
{
    Use(Z::kPetID);
    Take();
    for (const int32_t id :
         {NotifyTamingBuildSuccess::kID, PetTamingMinigameResult::kID, RequestSetPetName::kID})
    {
        BitStream empty;
        EXPECT_TRUE(play.Handle(kPlayer, id, empty)) << id;
    }
    // All three count although the name is out of turn while building. A complete name at this
    // stage is ignored without a refusal, so the short read is noticed before the stage matters.
    EXPECT_EQ(play.GetRefused(), 3u);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(play.GetTamingStage(), Z::TamingStage::kBuilding);
}

// The exhibit's one model for whoever asks, and the player's votes for it while the day's last.
TEST_F(ZonePlayTest, TheExhibitShowsItsModelAndCountsTheDaysVotes)
{
    Take();
    EXPECT_TRUE(Client(Z::kExhibitID, ExhibitQueryCurrentModel()));
    EXPECT_EQ(Take(), (std::vector<std::string>{"exhibit:643"}));
    const auto models = Answer<ExhibitModelQueryResponse>(0);
    ASSERT_EQ(models->models.size(), 1u);
    EXPECT_EQ(models->numModelsPublic, 1u);
    EXPECT_EQ(models->numModelsMine, 0u);
    EXPECT_EQ(models->models[0].id, Z::kExhibitModelID);
    EXPECT_EQ(models->models[0].iVotes, Z::kExhibitModelVotes);
    // Asked of another object, the query is not the exhibit's.
    EXPECT_FALSE(Client(Z::kVendorID, ExhibitQueryCurrentModel()));

    ExhibitVote vote;
    vote.winnerID = Z::kExhibitModelID;
    // Counting from 1 makes cast the number of votes given so far, which the expected total below
    // uses.
    for (int32_t cast = 1; cast <= Z::kVotesPerDay; ++cast)
    {
        EXPECT_TRUE(Client(Z::kExhibitID, vote));
        EXPECT_EQ(Take(), (std::vector<std::string>{"player:687", "exhibit:645"}));
        // The message carries a change, not a total: loading sends the whole day's votes, and each
        // vote cast sends -1, which brings the sum to zero when the loop ends.
        EXPECT_EQ(Answer<AdjustVotesLeft>(0)->numVotes, -1);
        const auto answer = Answer<ExhibitVoteResponse>(1);
        EXPECT_EQ(answer->responseCode, 0);
        EXPECT_EQ(answer->blueprintVotes, Z::kExhibitModelVotes + cast);
        EXPECT_EQ(answer->voterID, kPlayer);
    }
    // No votes left, or a vote for a model the exhibit does not show: refused, nothing sent.
    EXPECT_TRUE(Client(Z::kExhibitID, vote));
    vote.winnerID = Z::kExhibitModelID + 1;
    EXPECT_TRUE(Client(Z::kExhibitID, vote));
    BitStream empty;
    EXPECT_TRUE(play.Handle(Z::kExhibitID, ExhibitVote::kID, empty));
    EXPECT_TRUE(Take().empty());
    // One refusal each for the vote beyond the day's number, the unknown model and the empty
    // message.
    EXPECT_EQ(play.GetRefused(), 3u);
    EXPECT_EQ(play.GetVotesCast(), Z::kVotesPerDay);
    // The model's votes now count the player's.
    EXPECT_TRUE(Client(Z::kExhibitID, ExhibitQueryCurrentModel()));
    Take();
    EXPECT_EQ(Answer<ExhibitModelQueryResponse>(0)->models[0].iVotes,
              Z::kExhibitModelVotes + Z::kVotesPerDay);
}
} // namespace
