// Zone::Run for a standing player in a zone of 50 scenes, printed as a ratio of the two position sends to the
// local character alone: what the frame adds on top of asking where the character is.
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetGhostReferencePosition.h"
#include "gamemessages/GetPosition.h"
#include "kyngame/KYNMsg5004.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kyninterface/KYNMainInterface.h"
#include "kynlevel/LevelMsg7163.h"
#include "kynlevel/LevelSetZoneDataMsg.h"
#include "kynlevel/Zone.h"
#include "kynutil/testing/KynBenchRatios.h"

#include <memory>

namespace
{
constexpr uint64_t kSceneCount = 50;
constexpr KYNOBJID kCharacter = 77;

// An interface answering from fixed values, recording nothing, so that only the zone's own work is timed.
class FixedAnswers : public KYNMainInterface
{
public:
    explicit FixedAnswers(int32_t id) : m_id(id) {}

    bool iSendMessage(BaseMessage* message) override
    {
        switch (message->msgID)
        {
        case KYNMsg5004::kID:
            static_cast<KYNMsg5004*>(message)->localCharacterID = kCharacter;
            return true;
        case GameMsgWrapperBase::kMessageID:
        {
            GameMessageBase& game = static_cast<GameMsgWrapperBase*>(message)->GetGameMessage();
            if (game.messageID == GetGhostReferencePosition::kID)
            {
                static_cast<GetGhostReferencePosition&>(game).pos = NiPoint3(10.0f, 0.0f, 20.0f);
            }
            else if (game.messageID == GetPosition::kID)
            {
                static_cast<GetPosition&>(game).pos = NiPoint3(10.0f, 0.0f, 20.0f);
            }
            return true;
        }
        case LevelMsg7163::kID:
            // The character stands in scene 3.
            static_cast<LevelMsg7163*>(message)->sceneIDs.insert(3);
            return true;
        default:
            // The editor is off (7033 answers false) and nothing else needs an answer.
            return false;
        }
    }
    void PostMessage(float, std::unique_ptr<BaseMessage>&& message) override { message.reset(); }
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t, float) override {}
    void Shutdown() override {}
    int32_t GetInterfaceID() override { return m_id; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

private:
    int32_t m_id;
};

struct BenchWorld
{
    BenchWorld()
    {
        table.RegisterInterface(&gameObjects);
        table.RegisterInterface(&level);
    }
    ~BenchWorld()
    {
        table.UnregisterInterface(&level);
        table.UnregisterInterface(&gameObjects);
    }

    FixedAnswers gameObjects{KYN_INTERFACE_GAMEOBJ};
    FixedAnswers level{KYN_INTERFACE_LEVEL};
    KYNInterfaceTable table;
};

void BM_ZoneRunStandingPlayer(benchmark::State& state)
{
    BenchWorld world;
    auto zone = std::make_unique<Zone>(world.table);
    LevelSetZoneDataMsg data;
    data.zoneData = std::make_unique<LevelZoneData>();
    for (uint64_t sceneID = 0; sceneID < kSceneCount; ++sceneID)
    {
        ScenePtr scene = new Scene(world.table);
        scene->SetSceneID(sceneID);
        data.zoneData->scenes[sceneID] = scene;
    }
    zone->SetZoneData(data);
    // The first frame loads scenes 0 and 3; every later one finds nothing to change.
    zone->Run(0.016f);
    for (auto _ : state)
    {
        zone->Run(0.016f);
    }
    zone.reset();
}
BENCHMARK(BM_ZoneRunStandingPlayer);

void BM_TwoPositionSends(benchmark::State& state)
{
    BenchWorld world;
    for (auto _ : state)
    {
        GameMsgWrapper<GetGhostReferencePosition> ghost(kCharacter);
        world.table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &ghost, KYN_MSG_SITE);
        GameMsgWrapper<GetPosition> position(kCharacter);
        world.table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &position, KYN_MSG_SITE);
        benchmark::DoNotOptimize(ghost.msg.pos);
        benchmark::DoNotOptimize(position.msg.pos);
    }
}
BENCHMARK(BM_TwoPositionSends);
} // namespace

int main(int argc, char** argv)
{
    return KynBenchRatios::Main(argc, argv, {{"BM_ZoneRunStandingPlayer", "BM_TwoPositionSends"}});
}
