// The HUD's minimap in a frame of 300 moving objects: each object's update (its position asked and put across
// the terrain, its heading, the registry's merge and the "UpdateObjectMapInfo" message) against building the
// same message's values alone, 300 times. The movie has no player here, so what the movie does with each
// message is not counted.
#include "kynUIScenes/InGameHUD.h"

#include "kynUISystem/KVUISupervisor.h"

#include "gamemessages/GameMsgWrapperBase.h"
#include "gamemessages/GetPosition.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kyninterface/KYNMainInterface.h"
#include "kynlevel/LevelGetTerrainBoundsMsg.h"
#include "kynui/UIMsg14123.h"
#include "kynutil/testing/KynBenchRatios.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// Feeds moving-object updates into a real HUD whose questions are answered by two small
// interfaces. Answering works out a position from the object's ID alone, so it needs no object
// table and its cost stays low and even. HUDWorld registers one Answering for objects and one for
// the level, then builds the supervisor and the HUD on that table. The second benchmark uses none
// of this and fills the values from the same formulas.
constexpr int kObjects = 300;
constexpr KYNOBJID kFirstObject = 0x1000000000000400ull;

// An interface that answers one kind of request and nothing else.
class Answering : public KYNMainInterface
{
public:
    explicit Answering(int32_t id) : mID(id) {}
    bool iSendMessage(BaseMessage* message) override
    {
        if (message->msgID == GameMsgWrapperBase::kMessageID)
        {
            auto& wrapper = *static_cast<GameMsgWrapperBase*>(message);
            // Any other game message is refused, so the caller can tell that nothing was filled
            // in.
            if (wrapper.GetGameMessage().messageID != GetPosition::kID)
                return false;
            // The subtraction is done on the 64-bit IDs before the change to float, which could
            // not tell such large neighbouring IDs apart. IDs must not be below kFirstObject, or
            // the unsigned result wraps.
            const float index = static_cast<float>(wrapper.targetID - kFirstObject);
            // Object 10 is at (2, 1, 62). The last one, 299, is at x = 59.8 and z = 4.2, so all of
            // them lie inside the 64 by 64 terrain.
            static_cast<GetPosition&>(wrapper.GetGameMessage()).pos =
                NiPoint3(index * 0.2f, 1.0f, 64.0f - index * 0.2f);
            return true;
        }
        if (message->msgID == LevelGetTerrainBoundsMsg::kID)
        {
            auto& bounds = *static_cast<LevelGetTerrainBoundsMsg*>(message);
            bounds.maxX = 64.0f;
            bounds.maxZ = 64.0f;
            // Four chunks along a side of 64 make each chunk 16 wide.
            bounds.chunksAcross = 4;
            bounds.chunksDown = 4;
            return true;
        }
        return false;
    }
    void PostMessage(float, std::unique_ptr<BaseMessage>&& message) override { message.reset(); }
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t, float) override {}
    void Shutdown() override {}
    int32_t GetInterfaceID() override { return mID; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

private:
    int32_t mID;
};

struct HUDWorld
{
    HUDWorld() : objects(KYN_INTERFACE_GAMEOBJ), level(KYN_INTERFACE_LEVEL)
    {
        table.RegisterInterface(&objects);
        table.RegisterInterface(&level);
        supervisor = std::make_unique<KVUISupervisor>(table);
        hud = std::make_unique<InGameHUD>(*supervisor);
    }
    ~HUDWorld()
    {
        // The HUD was built on a reference to the supervisor, so it has to go first.
        hud.reset();
        supervisor.reset();
    }

    KYNInterfaceTable table;
    Answering objects;
    Answering level;
    std::unique_ptr<KVUISupervisor> supervisor;
    std::unique_ptr<InGameHUD> hud;
};

void BM_MinimapFrameOf300MovingObjects(benchmark::State& state)
{
    HUDWorld world;
    float turn = 0.0f;
    for (auto _ : state)
    {
        turn += 0.01f;
        for (int i = 0; i < kObjects; ++i)
        {
            UIMsg14123 update;
            update.objectID = kFirstObject + static_cast<KYNOBJID>(i);
            update.positionChanged = true;
            update.rotationChanged = true;
            // A turn about the Y axis as a quaternion holds half the angle, so the heading is
            // twice turn: 0.01 here means 0.02 radians.
            update.rotationW = std::cos(turn);
            update.rotationY = std::sin(turn);
            update.type = 1;
            world.hud->iSendMessage(&update);
        }
    }
    benchmark::DoNotOptimize(world.hud->GetMinimapRegistry().size());
    // Counts objects, not frames, so the reported rate is per object: 10 iterations make 3000
    // items.
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_MinimapFrameOf300MovingObjects);

void BM_300BuildsOfTheSameMapInfo(benchmark::State& state)
{
    float turn = 0.0f;
    for (auto _ : state)
    {
        turn += 0.01f;
        for (int i = 0; i < kObjects; ++i)
        {
            GFxValue info;
            // IDs this large pass the range a double holds exactly. Near 2 to the 60th its steps
            // are 256 wide, so as numbers many of the 300 would become equal; as text each stays
            // distinct.
            info.GetOrCreateMember("id").SetUInt64AsString(kFirstObject + static_cast<KYNOBJID>(i));
            info.GetOrCreateMember("type").SetInt(1);
            info.GetOrCreateMember("bRemove").SetBoolean(false);
            GFxValue& at = info.GetOrCreateMember("position");
            // Dividing by the terrain size gives a share from 0 to 1. Object 10 gets x = 2 / 64 =
            // 0.03125 and z = 62 / 64 = 0.96875.
            at.GetOrCreateMember("x").SetNumber(i * 0.2 / 64.0);
            at.GetOrCreateMember("y").SetNumber(1.0);
            at.GetOrCreateMember("z").SetNumber((64.0 - i * 0.2) / 64.0);
            // Twice turn, the heading that the other benchmark's quaternion stands for.
            info.GetOrCreateMember("rotation").SetNumber(2.0 * turn);
            benchmark::DoNotOptimize(info);
        }
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_300BuildsOfTheSameMapInfo);
} // namespace

int main(int argc, char** argv)
{
    return KynBenchRatios::Main(argc, argv,
                                {{"BM_MinimapFrameOf300MovingObjects", "BM_300BuildsOfTheSameMapInfo"}});
}
