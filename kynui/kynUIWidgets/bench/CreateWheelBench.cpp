// One frame of an open creation wheel (its pointer step and its update, seven pieces turning) against the
// work that frame cannot do with less: the seven piece actors and nodes updated at their slots' poses, one
// fade posted per piece and one picker request, done directly. Printed as a ratio after the table.
#include "kynUIWidgets/KynCreateWheel.h"

#include "kyninput/InputMsg6009.h"
#include "kyninput/InputMsg6010.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kyninterface/KYNMainInterface.h"
#include "kynrender/RenderNodeEffectMsg.h"
#include "kynrender/RenderRunPickerMsg.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynutil/testing/KynBenchRatios.h"
#include "platform/engine/NiActorManager.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr int32_t kPieces = 7;
constexpr float kFrame = 1.0f / 60.0f;

// An interface that answers the wheel's questions and drops what is posted to it, as the render queue
// takes it away each frame.
class SinkInterface : public KYNMainInterface
{
public:
    explicit SinkInterface(int32_t id) : mID(id) {}
    bool iSendMessage(BaseMessage* message) override
    {
        if (message->msgID == ResMgrRequestResourceMsg::kID)
        {
            auto* request = static_cast<ResMgrRequestResourceMsg*>(message);
            // Handles count up from 1 and are set before the copy is taken, so the stored request
            // carries its own. The completion is not run here; the benchmark runs it later from
            // that copy.
            request->requestID = nextHandle++;
            requests.push_back(*request);
        }
        return true;
    }
    void PostMessage(float, std::unique_ptr<BaseMessage>&& message) override
    {
        // Showing the pointer to the optimizer keeps the message from being optimized away.
        // Freeing it at once keeps memory from growing with the number of iterations.
        benchmark::DoNotOptimize(message.get());
        message.reset();
    }
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t, float) override {}
    void Shutdown() override {}
    int32_t GetInterfaceID() override { return mID; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

    std::vector<ResMgrRequestResourceMsg> requests;
    int32_t nextHandle = 1;

private:
    int32_t mID;
};

// A piece: an actor over a node with one looping sequence.
NiActorManagerPtr MakePiece()
{
    NiNodePtr root = new NiNode;
    NiActorManagerPtr actor = NiActorManager::Create(root.data());
    NiControllerSequencePtr idle = new NiControllerSequence("idle");
    idle->SetKeyTimes(0.0f, 1.0f);
    actor->AddSequence(0, idle);
    // Selects the sequence added under id 0 just above, so that updating the actor has an
    // animation to play.
    actor->SetTargetAnimation(0);
    return actor;
}

// Each benchmark builds its own, so handles and stored requests do not carry over. The table is
// declared first and is therefore destroyed after the sinks registered in it.
struct World
{
    World()
    {
        for (SinkInterface* sink : {&resources, &input, &ui, &render})
            table.RegisterInterface(sink);
    }
    KYNInterfaceTable table;
    SinkInterface resources{1};
    SinkInterface input{2};
    SinkInterface ui{14};
    SinkInterface render{15};
};

// Ten choices for seven pieces, so there are more choices than slots to show them in.
class Wheel : public KynCreateWheel
{
public:
    explicit Wheel(KYNInterfaceTable& table) : KynCreateWheel(kPieces, &table) {}
    std::u16string GetWheelChoiceKFMPath() override { return u"piece.kfm"; }
    void InitChoiceCount() override { mChoiceCount = 10; }
};

// Slots lie one unit apart along x, each turned 0.1 radians further about y. Slot 6 is at x = 6
// with a half angle of 0.3, a turn of 0.6 radians. Cosine and sine of the same half angle keep the
// quaternion at unit length.
void Poses(NiPoint3 (&positions)[kPieces], NiQuaternion (&rotations)[kPieces])
{
    for (int32_t j = 0; j < kPieces; ++j)
    {
        positions[j] = NiPoint3(static_cast<float>(j), 0.0f, 0.0f);
        const float half = static_cast<float>(j) * 0.05f;
        rotations[j] = NiQuaternion(std::cos(half), 0.0f, std::sin(half), 0.0f);
    }
}

void BM_OpenWheelFrame(benchmark::State& state)
{
    World world;
    Wheel wheel(world.table);
    NiPoint3 positions[kPieces];
    NiQuaternion rotations[kPieces];
    Poses(positions, rotations);
    wheel.SetSlotPoses(positions, rotations);
    wheel.LoadColorChoices();
    std::vector<NiActorManagerPtr> pieces;
    // Hands each stored request an actor and completes it before timing starts. A completion must
    // not request another resource here, because growing the vector would invalidate the reference
    // being walked.
    for (ResMgrRequestResourceMsg& request : world.resources.requests)
    {
        pieces.push_back(MakePiece());
        request.actorManager = pieces.back();
        request.completion(&request);
    }
    float time = 0.0f;
    for (auto _ : state)
    {
        time += kFrame;
        // A slow turn that never settles: every piece moves and fades each frame.
        wheel.SetVelocity(0.05f);
        // The two calls take their times in opposite order: frame length first here, running time
        // first in SceneUpdate.
        wheel.UpdatePointer(kFrame, time);
        wheel.SceneUpdate(time, kFrame);
    }
    benchmark::DoNotOptimize(wheel.GetRotation());
}
BENCHMARK(BM_OpenWheelFrame)->Unit(benchmark::kMicrosecond);

void BM_PieceUpdatesAndPostsDirectly(benchmark::State& state)
{
    World world;
    NiPoint3 positions[kPieces];
    NiQuaternion rotations[kPieces];
    Poses(positions, rotations);
    std::array<NiActorManagerPtr, kPieces> pieces;
    for (NiActorManagerPtr& piece : pieces)
        piece = MakePiece();
    float time = 0.0f;
    float rotation = 0.0f;
    for (auto _ : state)
    {
        time += kFrame;
        // Each frame adds 0.05 / 60 of a turn, so a full turn takes about 1200 frames. The
        // remainder keeps rotation below 1 and k within 0 to 6.
        rotation = std::fmod(rotation + 0.05f * kFrame, 1.0f);
        const float turns = rotation * kPieces;
        // A rotation of 0.25 gives turns = 1.75, so k = 1 and f = 0.75: piece 0 stands three
        // quarters of the way from slot 1 to slot 2.
        const int32_t k = static_cast<int32_t>(turns);
        const float f = turns - static_cast<float>(k);
        for (int32_t i = 0; i < kPieces; ++i)
        {
            NiActorManager& actor = *pieces[i];
            actor.Update(time);
            auto* node = static_cast<NiNode*>(actor.GetNIFRoot());
            const int32_t j = (k + i) % kPieces;
            // The last slot has no successor, so it blends with itself. With k = 1, piece 5 takes
            // slot 6 and stays there instead of sweeping back towards slot 0.
            const int32_t next = j + 1 < kPieces ? j + 1 : j;
            node->SetTranslate(positions[next] * f + positions[j] * (1.0f - f));
            node->SetRotate(NiQuaternion::Slerp(f, rotations[j], rotations[next]));
            // Comes after the translation and rotation are set, so the node's world transform is
            // worked out from this frame's pose.
            node->Update(time);
            auto fade = std::make_unique<RenderNodeEffectMsg>();
            fade->effectType = 1;
            // Start and end are equal, so the fade holds one value rather than running between
            // two. All seven pieces share the same f within a frame.
            fade->fadeStart = f;
            fade->fadeEnd = f;
            fade->node = node;
            world.table.PostInterfaceMessage(KYN_INTERFACE_RENDER, 0.65f, std::move(fade), KYN_MSG_SITE);
        }
        // Posted outside the piece loop: one pick per frame, against one fade per piece.
        auto pick = std::make_unique<RenderRunPickerMsg>();
        pick->replyMode = 2;
        world.table.PostInterfaceMessage(KYN_INTERFACE_RENDER, 0.98f, std::move(pick), KYN_MSG_SITE);
    }
}
BENCHMARK(BM_PieceUpdatesAndPostsDirectly)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    // The names must match the registered benchmark functions, so renaming either one means
    // changing it here too.
    return KynBenchRatios::Main(argc, argv, {{"BM_OpenWheelFrame", "BM_PieceUpdatesAndPostsDirectly"}});
}
