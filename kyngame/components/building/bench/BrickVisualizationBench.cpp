// The brick visualisations' frames over 200 brick objects, per brick and with the game messages each brick
// costs, against the same number of bare SetPosition sends through the game-object interface: a fade-up frame
// while the bricks hop idle, a whole fade-up run and a whole swirl run (averaged over their frames).
#include "BenchInterfaces.h"

#include "kyngame/KYNGameObject.h"
#include "kyngame/components/building/BrickVisualizationFadeUp.h"
#include "kyngame/components/building/BrickVisualizationSwirl.h"
#include "kyngame/components/building/KynQBXMLHelper.h"
#include "kyngame/testing/MotionProbeComponent.h"

#include "gamemessages/AddObject.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/SetPosition.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynFrameTimer.h"
#include "kynutil/KynNameValue.h"

#include <benchmark/benchmark.h>

#include <cmath>

#include <memory>
#include <vector>

namespace
{
constexpr uint32_t kBricks = 200;
constexpr KYNOBJID kFirstBrick = 1000;

// The game-object interface counting the game messages it carries.
class CountingInterface : public BenchInterface
{
public:
    using BenchInterface::BenchInterface;
    bool iSendMessage(BaseMessage* message) override
    {
        gameMessages += message->msgID == GameMsgWrapperBase::kMessageID ? 1 : 0;
        return BenchInterface::iSendMessage(message);
    }
    uint64_t gameMessages = 0;
};

// 200 probe objects in a ring of radius 4 around the pile, spawned bricks of one helper.
class BrickBench
{
public:
    BrickBench() : objects(&table), helper(&table)
    {
        for (KYNMainInterface* neighbour :
             {static_cast<KYNMainInterface*>(&objects), static_cast<KYNMainInterface*>(&physics),
              static_cast<KYNMainInterface*>(&resources), static_cast<KYNMainInterface*>(&build)})
        {
            table.RegisterInterface(neighbour);
        }
        objects.Startup();
        BrickInfoList bricks(kBricks);
        for (uint32_t i = 0; i < kBricks; ++i)
        {
            const KYNOBJID id = kFirstBrick + i;
            auto object = std::make_unique<KYNGameObject>(id, KynNameValue(), -1, 0, &table);
            auto body = std::make_unique<MotionProbeComponent>(
                NiPoint3(4.0f * std::sin(0.1f * i), 0.0f, 4.0f * std::cos(0.1f * i)));
            MotionProbeComponent* probe = body.get();
            object->AddComponent(std::move(body));
            object->StartComponent(probe);
            GameMsgWrapper<AddObject> add(id);
            add.msg.object = object.release();
            table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &add, KYN_MSG_SITE);
            bricks[i].position = NiPoint3(static_cast<float>(i % 10), static_cast<float>(i / 10), 0.0f);
            bricks[i].spawned = true;
            bricks[i].spawnedObject = id;
            probes.push_back(probe);
        }
        helper.SetBrickList(bricks);
    }
    ~BrickBench()
    {
        objects.Shutdown();
        for (int32_t id :
             {KYN_INTERFACE_GAMEOBJ, KYN_INTERFACE_PHYSICS, KYN_INTERFACE_RESMGR, KYN_INTERFACE_BBB})
        {
            table.RemoveInterfaceAt(id);
        }
    }
    void SetClock(uint32_t ms) { GetKynFrameTimer().SetTimeSeconds(static_cast<float>(ms) * 0.001f); }
    // The visualisation's bricks as they were spawned, their records forgotten.
    void ResetBricks()
    {
        for (uint32_t i = 0; i < kBricks; ++i)
        {
            BrickInfo& brick = helper.EditBrickList()[i];
            brick.spawnTime = 0.0f;
            brick.spawned = true;
            brick.spawnedObject = kFirstBrick + i;
            probes[i]->heard.clear();
        }
    }
    template <typename Kind> Kind& Visualization(int32_t style, float duration)
    {
        // The old visualisation deletes the bricks it holds as it goes: it is handed none.
        for (BrickInfo& brick : helper.EditBrickList())
        {
            brick.spawnedObject = 0;
        }
        helper.SetVisualizationStyle(style);
        ResetBricks();
        auto& visualization = *static_cast<Kind*>(helper.GetVisualization());
        visualization.Start(NiPoint3::ZERO, NiPoint3(20.0f, 0.0f, 0.0f), NiQuaternion::IDENTITY,
                            NiQuaternion::IDENTITY, duration, 0);
        return visualization;
    }

    KYNInterfaceTable table;
    CountingInterface objects;
    QuietInterface physics{KYN_INTERFACE_PHYSICS};
    QuietInterface resources{KYN_INTERFACE_RESMGR};
    QuietInterface build{KYN_INTERFACE_BBB};
    KynQBXMLHelper helper;
    std::vector<MotionProbeComponent*> probes;
};

void Report(benchmark::State& state, uint64_t brickFrames, uint64_t gameMessages)
{
    state.SetItemsProcessed(static_cast<int64_t>(brickFrames));
    state.counters["game messages per brick"] =
        brickFrames > 0 ? static_cast<double>(gameMessages) / static_cast<double>(brickFrames) : 0.0;
}

// The reference: one SetPosition per brick object, sent through the game-object interface.
void BM_BareSetPositions(benchmark::State& state)
{
    BrickBench bench;
    const uint64_t before = bench.objects.gameMessages;
    uint64_t frames = 0;
    for (auto _ : state)
    {
        for (uint32_t i = 0; i < kBricks; ++i)
        {
            GameMsgWrapper<SetPosition> set(kFirstBrick + i);
            set.msg.pos = NiPoint3(1.0f, 2.0f, 3.0f);
            bench.table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &set, KYN_MSG_SITE);
        }
        state.PauseTiming();
        for (MotionProbeComponent* probe : bench.probes)
        {
            probe->heard.clear();
        }
        state.ResumeTiming();
        ++frames;
    }
    Report(state, frames * kBricks, bench.objects.gameMessages - before);
}
BENCHMARK(BM_BareSetPositions)->Unit(benchmark::kMicrosecond);

// A frame of the fade-up while every brick rests on the pile (idle: position asked, a hop now and then).
void BM_FadeUpIdleFrame(benchmark::State& state)
{
    BrickBench bench;
    auto& fade = bench.Visualization<BrickVisualizationFadeUp>(KynQBXMLHelper::kStyleFadeUp, 10.0f);
    fade.SetVisualizationState(BrickVisualization::kStateIdle);
    uint32_t ms = 1000;
    const uint64_t before = bench.objects.gameMessages;
    uint64_t frames = 0;
    for (auto _ : state)
    {
        bench.SetClock(ms += 16);
        fade.DoBrickVisualization(0.016f);
        ++frames;
    }
    Report(state, frames * kBricks, bench.objects.gameMessages - before);
}
BENCHMARK(BM_FadeUpIdleFrame)->Unit(benchmark::kMicrosecond);

// A whole run of a visualisation from its start, that many frames of 16 ms.
template <typename Kind>
void RunFrames(benchmark::State& state, int32_t style, float duration, uint32_t frameCount)
{
    BrickBench bench;
    uint64_t frames = 0;
    uint64_t messages = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto& visualization = bench.Visualization<Kind>(style, duration);
        uint32_t ms = 1000;
        bench.SetClock(ms);
        visualization.SetVisualizationState(BrickVisualization::kStateRunning);
        const uint64_t before = bench.objects.gameMessages;
        state.ResumeTiming();
        for (uint32_t f = 0; f < frameCount; ++f)
        {
            bench.SetClock(ms += 16);
            visualization.DoBrickVisualization(0.016f);
        }
        messages += bench.objects.gameMessages - before;
        frames += frameCount;
        if (style == KynQBXMLHelper::kStyleFadeUp &&
            visualization.GetLandedCount() != static_cast<int32_t>(kBricks))
        {
            state.SkipWithError("the run did not land every brick");
        }
    }
    Report(state, frames * kBricks, messages);
}

// A whole fade-up of 200 bricks released one per frame, from the start until the last has landed.
void BM_FadeUpRun(benchmark::State& state)
{
    RunFrames<BrickVisualizationFadeUp>(state, KynQBXMLHelper::kStyleFadeUp, 3.0f, 220);
}
BENCHMARK(BM_FadeUpRun)->Unit(benchmark::kMillisecond);

// A whole swirl of 200 bricks over its 2 s, at 60 frames a second.
void BM_SwirlRun(benchmark::State& state)
{
    RunFrames<BrickVisualizationSwirl>(state, KynQBXMLHelper::kStyleSwirl, 2.0f, 120);
}
BENCHMARK(BM_SwirlRun)->Unit(benchmark::kMillisecond);

} // namespace
