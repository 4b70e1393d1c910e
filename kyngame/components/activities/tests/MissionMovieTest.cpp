// The mission window as a movie plays it: a scripted HUD movie on the in-game scene hears the book's
// "ToggleMissionWindow", asks the book's "GetMissionData" service through the scene's registries and answers
// "MissionWindowOK"; the answer's trace reaches the giver.
#include "InGameSceneTestKit.h"

#include "kyngame/testing/GameObjWorldFixture.h"
#include "kyngame/testing/KitFixtures.h"

#include "client/KYNTranslator.h"
#include "gamemessages/GetPlayerInteraction.h"
#include "gamemessages/MissionDialogueOK.h"
#include "gamemessages/NotifyMission.h"
#include "gamemessages/OfferMission.h"
#include "gamemessages/PlayAnimation.h"
#include "gamemessages/RespondToMission.h"
#include "gamemessages/TerminateInteraction.h"
#include "kyngame/KYNDataCacheService.h"
#include "kyngame/MissionOfferDataCache.h"
#include "kyngame/components/activities/KYNMissionComponent.h"
#include "kynui/UIAddMessageHandlerMsg.h"
#include "kynui/UIRegisterServiceHandler.h"
#include "kynui/UIRemoveMessageHandlerMsg.h"
#include "kynui/UISendMessage.h"
#include "kynui/UIUnregisterServiceHandler.h"

namespace
{
// The mission window of the HUD: it asks for the offered mission's data, writes down what it shows and
// accepts at once.
const char* const kMissionHud = R"(
movie = {width = 1280, height = 720, frameRate = 30}
calls = {}
local function record(line) calls[#calls + 1] = line end
function sendMessage(name, args)
    if name ~= "ToggleMissionWindow" or type(args) ~= "table" then return end
    record("window " .. tostring(args.iMissionID) .. " from " .. tostring(args.MissionGiverID))
    local data = ExternalInterface.call("callService", "GetMissionData", {mission_id = args.iMissionID})
    if type(data) == "table" then
        record("shows " .. tostring(data.status) .. ": " .. tostring(data.missionText))
    end
    ExternalInterface.call("sendMessage", "MissionWindowOK", {iMissionID = args.iMissionID})
    record("accepted")
end
function callService(name, args) return {} end
)";

constexpr KYNOBJID kPlayer = 1;
// The script prints this id as the giver, so the expected line "window 10 from 2" depends on it.
constexpr KYNOBJID kCaptain = 2;

// Joins three doubles around one interface table: game messages go to a real object world, the
// book's UI messages go to the in-game scene, and the scene runs the scripted HUD. Probes on the
// objects write what they hear into one shared trace.
class MissionMovieTest : public InGameSceneTest
{
protected:
    MissionMovieTest() : objects(&table), translator(&table)
    {
        sources["ui/ingame/hud.gfx"] = kMissionHud;
        // The game-object interface of the test answers in place of the recording one.
        for (uint32_t id = 5000; id < 5100; ++id)
        {
            // The range covers 5000 up to 5099, the end being excluded. Each handler passes the
            // message on unchanged and returns the object world's own answer, so a caller cannot
            // tell that it went through the scripted interface.
            gameObjects.scripted[id] = [this](BaseMessage& message) { return objects.iSendMessage(&message); };
        }
        // The UI interface hands the book's messages and registrations to the in-game scene.
        for (const uint32_t id : {UISendMessage::kID, UIAddMessageHandlerMsg::kID, UIRemoveMessageHandlerMsg::kID,
                                  UIRegisterServiceHandler::kID, UIUnregisterServiceHandler::kID})
        {
            // The supervisor is looked up through this at each message and not while wiring, so
            // these handlers can be installed before StartSupervisor runs.
            ui.scripted[id] = [this](BaseMessage& message) { return supervisor->iSendMessage(&message); };
        }
        // The missions come from the XML fixture and not from a database. All three settings have
        // to be in place before CreateDataCache below.
        settings.SetBool(u"USEDB", false);
        settings.SetWString(u"DBFILE", KitFixturePath("missions.xml"));
        settings.SetBool(u"LOADQVPDB", false);
        KYNDataCacheService::Environment environment;
        environment.table = &table;
        // A failed load is reported as a test failure and the function returns, so the test
        // process is not ended by it.
        environment.exitProcess = [](int) { ADD_FAILURE() << "the mission data did not load"; };
        GetKYNDataCacheService().CreateDataCache(environment);
        // The cache is reached through a static accessor and outlives the fixture. It is cleared
        // here and again in the destructor so that no mission offer passes from one test to the
        // next.
        MissionOfferDataCache::Get().ClearCache();
        translator.SetLocalizeDbStrings(false);
        objects.Startup();
        StartSupervisor();
        HudCalls();
    }
    ~MissionMovieTest() override
    {
        // The objects must go while the members still live: the probes hold a pointer to trace and
        // the book one to translator, and both of these are destroyed before the object world,
        // which is declared first.
        KYNDeleteAllGameObjects all;
        objects.iSendMessage(&all);
        objects.Shutdown();
        MissionOfferDataCache::Get().ClearCache();
    }

    // An object in the world with a probe that notes what it hears and answers the player's interaction.
    KYNGameObject* Enter(std::unique_ptr<KYNGameObject> object, std::initializer_list<const GameMessageBase*> heard,
                         const std::string& label)
    {
        auto owned = std::make_unique<TestComponent>(label, &trace);
        // The reference is taken before the move; from then on the object owns the probe.
        TestComponent& probe = *owned;
        object->AddComponent(std::move(owned));
        object->StartComponent(&probe);
        probe.onHandle = [](TestComponent&, GameMessageBase& message)
        {
            if (message.messageID == GetPlayerInteraction::kID)
            {
                // Whoever asks is told that the player is talking to the captain, whatever object
                // the probe sits on.
                static_cast<GetPlayerInteraction&>(message).interaction = kCaptain;
            }
            return true;
        };
        for (const GameMessageBase* prototype : heard)
        {
            probe.Listen(*prototype);
        }
        GameMsgWrapper<AddObject> add(object->GetObjectID());
        // Ownership leaves through the raw pointer in the message. The pointer returned to the
        // caller is only for looking at the object and must not be deleted.
        add.msg.object = object.release();
        KYNGameObject* added = add.msg.object;
        table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &add, KYN_MSG_SITE);
        return added;
    }

    WorldTestInterface objects;
    KYNTranslator translator;
    std::vector<std::string> trace;
};

// Follows one offer through the whole loop. The test runs no frame of its own between sending the
// offer and checking, so the window, the service call and the acceptance are all expected as
// consequences of that one send.
TEST_F(MissionMovieTest, TheWindowAsksTheBookAndTheAnswerReachesTheGiver)
{
    static const NotifyMission notify;
    static const PlayAnimation animation;
    static const RespondToMission respond;
    static const MissionDialogueOK ok;
    static const TerminateInteraction terminate;
    static const GetPlayerInteraction interaction;
    // The captain carries only a probe and no offer component; the test itself sends the offer in
    // his name further down.
    Enter(std::make_unique<KYNGameObject>(kCaptain, KynNameValue(), 500, 0, &table),
          {&notify, &animation, &respond, &ok, &terminate}, "captain");
    auto player = std::make_unique<KYNGameObject>(kPlayer, KynNameValue(), 1, 0, &table);
    // Marked before the book is added and started, so that StartComponent already sees the local
    // player.
    player->SetIsLocalPlayer(true);
    auto owned = std::make_unique<KYNMissionComponent>(&table, &translator);
    KYNMissionComponent& book = *owned;
    player->AddComponent(std::move(owned));
    player->StartComponent(&book);
    Enter(std::move(player), {&interaction}, "player");
    // Drops whatever the probes heard while the objects entered the world, so the trace begins
    // with the offer.
    trace.clear();

    GameMsgWrapper<OfferMission> offer(kPlayer);
    offer.msg.missionID = 10;
    offer.msg.offerer = kCaptain;
    table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &offer, KYN_MSG_SITE);

    // The script writes the "shows" line only when the service returned a table, so the middle
    // entry proves that the answer found its way back into the movie.
    EXPECT_EQ(HudCalls(), (std::vector<std::string>{"window 10 from 2", "shows active: Find three crates for me",
                                                    "accepted"}));
    const std::string notified = "captain:got" + std::to_string(NotifyMission::kID);
    const std::string responded = "captain:got" + std::to_string(RespondToMission::kID);
    const std::string dialogue = "captain:got" + std::to_string(MissionDialogueOK::kID);
    const std::string ended = "captain:got" + std::to_string(TerminateInteraction::kID);
    // Both probes write to the same trace. Keeping only the captain's lines lets the check below
    // demand his exact order without depending on what the player hears in between.
    std::vector<std::string> giver;
    for (const std::string& entry : trace)
    {
        if (entry.rfind("captain:", 0) == 0)
        {
            giver.push_back(entry);
        }
    }
    // The whole list is compared, so a missing, repeated or reordered message fails.
    EXPECT_EQ(giver, (std::vector<std::string>{notified, responded, dialogue, ended,
                                               "captain:got" + std::to_string(PlayAnimation::kID)}));
}
} // namespace
