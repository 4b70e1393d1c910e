/*
 * Checks how the precondition component judges single preconditions and whole expressions, what it
 * reports about a row, what it shows after a refusal, and that the loader's creators supply it.
 * Tests send it messages through Check and CheckAll, and the questions it asks in turn reach a
 * probe on the same player. That probe hears nothing until a test calls Listen or
 * AnswerEverything, so the same rows can be judged with and without answers. Most replies are
 * fixed, while flags, missionState and playerTeam are read at each question and can be changed
 * between checks.
 */
#include "kyngame/testing/GameObjWorldFixture.h"
#include "kyngame/testing/RecordingUIRegistry.h"

#include "client/KYNTranslator.h"
#include "kyngame/components/activities/KYNPreconditionComponent.h"
#include "kyngame/components/activities/MissionComponentCreators.h"
#include "kynresmgr2/ObjectComponentRegistry.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"

#include "gamemessages/CheckAllPreconditions.h"
#include "gamemessages/CheckBuildType.h"
#include "gamemessages/CheckPrecondition.h"
#include "gamemessages/CheckWithinBounds.h"
#include "gamemessages/GetActivePetObjID.h"
#include "gamemessages/GetBuildType.h"
#include "gamemessages/GetEquippedItems.h"
#include "gamemessages/GetFaction.h"
#include "gamemessages/GetFlag.h"
#include "gamemessages/GetInvItemCount.h"
#include "gamemessages/GetIsItemEquippedByZIM.h"
#include "gamemessages/GetMissionState.h"
#include "gamemessages/GetPetTamingMinigameActive.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetPreconditionInfo.h"
#include "gamemessages/GetRacingLicenseLevel.h"
#include "gamemessages/GetZIM.h"
#include "gamemessages/MiniGameGetTeam.h"
#include "gamemessages/NotifyClientFailedPrecondition.h"
#include "kynutil/KynStringConvert.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
// The local player (object 1) with its precondition judge over the kit's precondition rows. Probes answer
// the questions for the parts of the client that are not here: the player's inventory, missions, pet, flags,
// faction, licence and build type, the shape objects, the hat, the object that asks and the zone's control
// object. An object that is not built answers nothing.
class PreconditionWorld : public GameObjWorldTest
{
protected:
    static constexpr KYNOBJID kPlayer = 1;
    static constexpr KYNOBJID kHat = 50;
    static constexpr KYNOBJID kRequester = 60;

    PreconditionWorld() : registry(ui), translator(&table)
    {
        translator.SetLocalizeDbStrings(false);
        LoadGameData("preconditions.xml");
        auto object = Make(kPlayer, 0, 1);
        object->SetIsLocalPlayer(true);
        auto owned = std::make_unique<KYNPreconditionComponent>(&table, &translator);
        // Taken before the move, since the object owns the component from then on.
        judge = owned.get();
        object->AddComponent(std::move(owned));
        object->StartComponent(judge);
        probe = &AddComponent(*object, "player");
        // The handler is set but no Listen call follows, so every question to the player stays
        // unanswered until a test asks for more.
        probe->onHandle = [this](TestComponent&, GameMessageBase& message) { return AnswerPlayer(message); };
        Enter(std::move(object));
    }
    // Runs before the members are destroyed, because the component points to translator and the
    // handlers refer to this world.
    ~PreconditionWorld() override { DeleteAllObjects(); }

    // The player answers every question, as a player that meets every listed condition.
    void AnswerEverything()
    {
        // Listening cannot be switched off again through this fixture, so checks that need silence
        // must come before this call.
        for (const GameMessageBase* heard : std::initializer_list<const GameMessageBase*>{
                 &kEquipped, &kCount, &kMission, &kPet, &kFlag, &kTaming, &kFaction, &kLicence, &kPosition,
                 &kEquippedItems, &kBuildType})
        {
            probe->Listen(*heard);
        }
        // Stands 2 units from the player, who reports the origin, and counts the requester as
        // inside.
        Shape(30, 300, NiPoint3(2.0f, 0.0f, 0.0f), true, u"on the pad");
        // The equipped list gives only the id kHat. The template 400 becomes known when this
        // object is asked for it.
        Object(kHat, 400, [](GameMessageBase& message)
               {
                   if (message.messageID == GetZIM::kID)
                   {
                       static_cast<GetZIM&>(message).objtemplate = 400;
                   }
                   return true;
               }, {&kZIM});
        // Handles the build check with true and leaves the message's fields as they were sent.
        Object(kRequester, 9, [](GameMessageBase&) { return true; }, {&kCheckBuild});
        Object(KYNPreconditionComponent::kZoneControlID, 9,
               [this](GameMessageBase& message)
               {
                   auto& team = static_cast<MiniGameGetTeam&>(message);
                   // Only the player has a team. A question that names another object gets 0, so
                   // the judge has to pass the player's own id.
                   team.teamID = team.playerID == kPlayer ? playerTeam : 0;
                   return true;
               },
               {&kTeam});
    }

    void Object(KYNOBJID id, ZIM templateID, std::function<bool(GameMessageBase&)> answer,
                std::initializer_list<const GameMessageBase*> heard)
    {
        auto object = Make(id, 0, templateID);
        TestComponent& component = AddComponent(*object, "object");
        // The answer is copied into the handler, because the component calls it long after this
        // function has returned.
        component.onHandle = [answer](TestComponent&, GameMessageBase& message) { return answer(message); };
        for (const GameMessageBase* prototype : heard)
        {
            component.Listen(*prototype);
        }
        Enter(std::move(object));
    }
    // A shape object: where it stands, whether the player is within it and what it says otherwise.
    void Shape(KYNOBJID id, ZIM templateID, NiPoint3 position, bool inside, std::u16string alternative)
    {
        // Captured by value, since the parameters are gone by the time a question arrives.
        Object(id, templateID,
               [=](GameMessageBase& message)
               {
                   if (message.messageID == GetPosition::kID)
                   {
                       static_cast<GetPosition&>(message).pos = position;
                   }
                   else
                   {
                       // Position and bounds are the only two messages this object listens for, so
                       // the other branch can cast without a test. A third type in the list below
                       // would need its own branch.
                       auto& bounds = static_cast<CheckWithinBounds&>(message);
                       // Being inside counts only when the question names the requester, so a
                       // judge that asked on behalf of another object would fail. The alternative
                       // text is filled in either way.
                       bounds.bInBounds = inside && bounds.requestingObj == kRequester;
                       bounds.altMessage = alternative;
                   }
                   return true;
               },
               {&kPosition, &kBounds});
    }

    bool AnswerPlayer(GameMessageBase& message)
    {
        switch (message.messageID)
        {
        case GetIsItemEquippedByZIM::kID:
        {
            auto& ask = static_cast<GetIsItemEquippedByZIM&>(message);
            ask.bEquipped = ask.ItemID == 100;
            return true;
        }
        case GetInvItemCount::kID:
        {
            auto& ask = static_cast<GetInvItemCount&>(message);
            // Both the inventory type and the template must match: 12 with 201 gives 3, while 12
            // with 200 gives 0.
            ask.itemCount = ask.eInvType == 12 && ask.iObjTemplate == 201 ? 3 : 0;
            return true;
        }
        case GetMissionState::kID:
        {
            auto& ask = static_cast<GetMissionState&>(message);
            // Only mission 10 has a state; other ids read as 0.
            ask.missionState = ask.missionID == 10 ? missionState : 0;
            return true;
        }
        case GetActivePetObjID::kID:
            // Only the id matters here, as this world has no object 77.
            static_cast<GetActivePetObjID&>(message).petObjID = 77;
            return true;
        case GetFlag::kID:
        {
            auto& ask = static_cast<GetFlag&>(message);
            ask.bFlag = flags.count(ask.iFlagID) != 0;
            return true;
        }
        case GetPetTamingMinigameActive::kID:
            static_cast<GetPetTamingMinigameActive&>(message).bActive = true;
            return true;
        case GetFaction::kID:
            static_cast<GetFaction&>(message).faction = 5;
            return true;
        case GetRacingLicenseLevel::kID:
            static_cast<GetRacingLicenseLevel&>(message).licenseLevel = 3;
            return true;
        case GetPosition::kID:
            // With the player at the origin, a shape's distance is simply the length of its
            // position vector.
            static_cast<GetPosition&>(message).pos = NiPoint3(0.0f, 0.0f, 0.0f);
            return true;
        case GetEquippedItems::kID:
        {
            // Only the id is set, so the template has to be asked of the hat object itself.
            InventoryItem hat;
            hat.id = kHat;
            static_cast<GetEquippedItems&>(message).equippedList[u"hair"] = hat;
            return true;
        }
        case GetBuildType::kID:
            static_cast<GetBuildType&>(message).buildType = 2;
            return true;
        default:
            return true;
        }
    }

    struct Answer
    {
        // These defaults are placeholders, as Check fills all three fields from the reply.
        bool pass = false;
        int32_t type = -1;
        std::string reason;
    };
    Answer Check(int32_t id)
    {
        GameMsgWrapper<CheckPrecondition> check(kPlayer);
        check.msg.PreconditionID = id;
        check.msg.requestingID = kRequester;
        // A marker that tells a reply which left the reason alone from one which set it to an
        // empty text.
        check.msg.FailedReason = u"untouched";
        Send(check);
        return {check.msg.bPass, check.msg.iPreconditionType, WStringToUTF8(check.msg.FailedReason)};
    }
    struct Expression
    {
        bool pass = false;
        std::vector<int32_t> failed;
        std::string reason;
    };
    Expression CheckAll(const std::u16string& text)
    {
        GameMsgWrapper<CheckAllPreconditions> check(kPlayer);
        check.msg.PreconditionsToCheck = text;
        check.msg.requestingID = kRequester;
        Send(check);
        // The ids are copied into a plain vector in the order reported, so the tests compare that
        // order too.
        return {check.msg.bPass,
                std::vector<int32_t>(check.msg.iFailedPreconditionIDs.begin(), check.msg.iFailedPreconditionIDs.end()),
                WStringToUTF8(check.msg.FailedReason)};
    }

    RecordingUIRegistry registry;
    KYNTranslator translator;
    KYNPreconditionComponent* judge = nullptr;
    TestComponent* probe = nullptr;
    // The value is 11. It satisfies rows 5 to 8 of kTypeCases, while the 4 set later in the test
    // satisfies row 7 alone.
    int32_t missionState = 1 | 2 | 8;
    uint32_t playerTeam = 2;
    // Flags missing from this set read as not set. The expression test replaces the whole set for
    // each case.
    std::set<int32_t> flags = {8, 40, 41, 42};

    // Never sent, only passed to Listen to name a message type.
    inline static const GetIsItemEquippedByZIM kEquipped;
    inline static const GetInvItemCount kCount;
    inline static const GetMissionState kMission;
    inline static const GetActivePetObjID kPet;
    inline static const GetFlag kFlag;
    inline static const GetPetTamingMinigameActive kTaming;
    inline static const GetFaction kFaction;
    inline static const GetRacingLicenseLevel kLicence;
    inline static const GetPosition kPosition;
    inline static const GetEquippedItems kEquippedItems;
    inline static const GetBuildType kBuildType;
    inline static const GetZIM kZIM;
    inline static const CheckBuildType kCheckBuild;
    inline static const CheckWithinBounds kBounds;
    inline static const MiniGameGetTeam kTeam;
};

// Every type against a player nobody answers for and against one who meets every listed condition: an
// unanswered question is not met, which meets the negated types.
struct TypeCase
{
    int32_t id;
    int32_t type;
    // The expected result while no probe listens; the next field is the one after
    // AnswerEverything.
    bool unanswered;
    bool answered;
};
// Types 0 to 17 each appear once in rows 1 to 18. Row 2, of type 1, is a negated one: it passes
// while nobody answers and fails once the player meets the condition. Types 3, 15 and 17 behave
// the same way.
constexpr TypeCase kTypeCases[] = {
    {1, 0, false, true},   {2, 1, true, false},   {3, 2, false, true},   {4, 3, true, false},
    {5, 4, false, true},   {6, 5, false, true},   {7, 6, false, true},   {8, 7, false, true},
    {9, 8, false, true},   {10, 9, false, true},  {11, 10, false, true}, {12, 11, false, true},
    {13, 12, false, true}, {14, 13, false, true}, {15, 14, false, true}, {16, 15, true, false},
    {17, 16, false, true}, {18, 17, true, false},
    // A count of 0 is met by any listed template, answered or not.
    {19, 2, true, true},
    // A bad type never holds.
    {20, 40, false, false},
};

TEST_F(PreconditionWorld, EveryTypeAnswersFromTheQuestionsItAsks)
{
    // Has to run before AnswerEverything. The type is compared here too, which shows that it is
    // reported even when the questions get no answer.
    for (const TypeCase& row : kTypeCases)
    {
        const Answer answer = Check(row.id);
        EXPECT_EQ(answer.pass, row.unanswered) << "unanswered " << row.id;
        EXPECT_EQ(answer.type, row.type) << row.id;
    }
    AnswerEverything();
    for (const TypeCase& row : kTypeCases)
    {
        EXPECT_EQ(Check(row.id).pass, row.answered) << "answered " << row.id;
    }
    // Only the active and ready bits make type 6; only the completed bit types 4 and 7.
    missionState = 4;
    // With the state changed from 11 to 4, row 7 still holds, while rows 5, 6 and 8, which passed
    // in the loop above, now fail.
    EXPECT_TRUE(Check(7).pass);
    EXPECT_FALSE(Check(5).pass);
    EXPECT_FALSE(Check(8).pass);
    EXPECT_FALSE(Check(6).pass);
    // The player's team 0 is no team, even where 0 is listed.
    playerTeam = 0;
    EXPECT_FALSE(Check(52).pass);
    EXPECT_FALSE(Check(13).pass);
}

TEST_F(PreconditionWorld, MissingRowsLeaveTheAnswerAloneAndInfoShowsTheRecord)
{
    // There is no row 99, so the type stays at the message's default of -1 and the marker set by
    // Check comes back unchanged.
    const Answer missing = Check(99);
    EXPECT_FALSE(missing.pass);
    EXPECT_EQ(missing.type, -1);
    EXPECT_EQ(missing.reason, "untouched");
    EXPECT_EQ(Check(1).reason, "Wear the helmet");

    GameMsgWrapper<GetPreconditionInfo> info(kPlayer);
    info.msg.iPreconditionID = 50;
    Send(info);
    EXPECT_EQ(info.msg.iPreconditionID, 50);
    EXPECT_EQ(info.msg.iPreconditionType, 10);
    EXPECT_EQ(std::vector<ZIM>(info.msg.TargetZimList.begin(), info.msg.TargetZimList.end()),
              (std::vector<ZIM>{300, 301}));
    // The groups come back as text, so "x" and "-4" survive as written; turning them into numbers
    // is left to ReadTargets.
    EXPECT_EQ(std::vector<std::u16string>(info.msg.TargetGroupList.begin(), info.msg.TargetGroupList.end()),
              (std::vector<std::u16string>{u"9", u"x", u"-4"}));
    EXPECT_EQ(info.msg.iTargetCount, 2);
    // Comma, semicolon and colon all separate. The leading space is skipped, "x" reads as 0, signs
    // are accepted, and the separator at the end adds no fifth entry.
    EXPECT_EQ(KYNPreconditionComponent::ReadTargets(u" 12,x;-4:+7:"), (std::vector<int32_t>{12, 0, -4, 7}));

    GameMsgWrapper<GetPreconditionInfo> none(kPlayer);
    none.msg.iPreconditionID = 99;
    Send(none);
    // For a missing row the requested id 99 is replaced by -1, and the type is 18, one past the
    // highest type that holds in kTypeCases. The count is 1, not 0.
    EXPECT_EQ(none.msg.iPreconditionID, -1);
    EXPECT_EQ(none.msg.iPreconditionType, 18);
    EXPECT_TRUE(none.msg.TargetZimList.empty());
    EXPECT_EQ(none.msg.iTargetCount, 1);
}

TEST_F(PreconditionWorld, ShapesPassInsideAndOtherwiseSayWhatTheNearestSays)
{
    // No object of the listed templates: the record's own reason.
    EXPECT_EQ(Check(51).reason, "No pad here");
    EXPECT_FALSE(Check(51).pass);

    // Without the player's own position there would be nothing to measure the distances from.
    probe->Listen(kPosition);
    // The three shapes stand 10, 3 and 20 units away. The nearest is neither the first nor the
    // last one made, so picking by order of creation would give the wrong text. Both templates
    // listed by row 50 are used.
    Shape(31, 300, NiPoint3(10.0f, 0.0f, 0.0f), false, u"the far pad");
    Shape(32, 301, NiPoint3(0.0f, 3.0f, 0.0f), false, u"the near pad");
    Shape(33, 301, NiPoint3(0.0f, 0.0f, 20.0f), false, u"the farthest pad");
    const Answer outside = Check(50);
    EXPECT_FALSE(outside.pass);
    EXPECT_EQ(outside.reason, "the near pad");

    // Within a shape of the asking object: passes at once.
    Shape(34, 300, NiPoint3(50.0f, 0.0f, 0.0f), true, u"in");
    EXPECT_TRUE(Check(50).pass);
}

struct ExpressionCase
{
    const char16_t* text;
    // The flags that are set while this case is judged.
    std::set<int32_t> flags;
    bool pass;
    // The ids that did not hold, in the order they were read, including those in a term that
    // another alternative saved.
    std::vector<int32_t> failed;
    const char* reason;
};

TEST_F(PreconditionWorld, ExpressionsAreTermsOfAlternatives)
{
    // Only flag questions are answered, which is all that the rows used here need.
    probe->Listen(kFlag);
    // Semicolon, comma and colon separate terms that must all hold, and a bar separates
    // alternatives. In "40|41;42" with only 41 set, the first term holds through 41 but 42 fails,
    // giving the ids 40 and 42. Reading goes on after a failed term, as the reason from 41 in
    // ";41" shows, and even an expression that passes carries a reason. In "41:99" the missing row
    // 99 leaves the reason of 41 in place.
    const ExpressionCase cases[] = {
        // 40 fails and 41 holds: the term holds and 40 is still listed; the reason is the last one read.
        {u"40|41;42", {41, 42}, true, {40}, ""},
        {u"40|41;42", {41}, false, {40, 42}, ""},
        {u"41,40", {41}, false, {40}, "Flag forty"},
        {u"", {}, true, {}, ""},
        // An empty term fails without an id; an empty alternative is precondition 0, which has no row.
        {u";41", {41}, false, {}, "Flag forty-one"},
        {u"41;;41", {41}, false, {}, "Flag forty-one"},
        {u"40||41", {41}, true, {40, 0}, "Flag forty-one"},
        {u"41:99", {41}, false, {99}, "Flag forty-one"},
        {u" 41 ;41x", {41}, true, {}, "Flag forty-one"},
    };
    for (const ExpressionCase& row : cases)
    {
        // The probe reads this member at each question, so the new set applies without listening
        // again.
        flags = row.flags;
        const Expression result = CheckAll(row.text);
        const std::string label = WStringToUTF8(row.text);
        EXPECT_EQ(result.pass, row.pass) << label;
        EXPECT_EQ(result.failed, row.failed) << label;
        EXPECT_EQ(result.reason, row.reason) << label;
    }
}

TEST_F(PreconditionWorld, ARefusalShowsTheRowsReasonElseTheRefusersOwn)
{
    const auto notify = [this](int32_t id, const std::u16string& reason)
    {
        GameMsgWrapper<NotifyClientFailedPrecondition> refused(kPlayer);
        refused.msg.PreconditionID = id;
        refused.msg.FailedReason = reason;
        Send(refused);
    };
    // Row 40 has a text of its own, which wins over the one sent along. Row 42 has none and ids -1
    // and 99 have no row, so there the sent reason decides.
    notify(40, u"ignored");
    notify(42, u"Not now");
    notify(-1, u"Nobody answered");
    // With neither a row text nor a sent reason nothing is shown, and the same goes for the next
    // call. That is why five refusals give just three tooltips below.
    notify(99, u"");
    notify(42, u"");
    EXPECT_EQ(registry.Lines("ToggleTooltip"),
              (std::vector<std::string>{
                  "ToggleTooltip{strDialogText=\"Flag forty\",iTime=5000,bShow=true}",
                  "ToggleTooltip{strDialogText=\"Not now\",iTime=5000,bShow=true}",
                  "ToggleTooltip{strDialogText=\"Nobody answered\",iTime=5000,bShow=true}",
              }));
}

TEST_F(PreconditionWorld, TheLocalPlayerGetsTheJudgeFromTheLoader)
{
    ObjectComponentRegistry creators;
    MissionComponentCreators::Register(creators, &table);
    // Made but never entered into the world, since the creators only need an object to refer to.
    auto object = Make(5, 0, 1);
    ResMgrLoadObjectMsg request;
    request.objectID = 5;
    request.isLocalPlayer = true;
    const ObjectComponentRegistry::Context context{*object, request, -1};
    int judges = 0;
    for (const auto& create : creators.GetLocalPlayerExtras())
    {
        // Each component is destroyed at the end of its pass; only its type is of interest.
        const std::unique_ptr<KYNComponent> made = create(context);
        // The cast gives null for another component type and also for a creator that returned
        // nothing, so neither is counted.
        judges += dynamic_cast<KYNPreconditionComponent*>(made.get()) != nullptr ? 1 : 0;
    }
    // Exactly one, so registering the component twice would fail as well as leaving it out.
    EXPECT_EQ(judges, 1);
}
} // namespace
