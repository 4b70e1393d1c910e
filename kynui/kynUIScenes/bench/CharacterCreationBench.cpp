// One frame of character creation with the torso wheel open (the avatar updated, the wheel's phase, the
// pointer over the wheel, the wheel's pointer step and update, its seven pieces turning) against that
// wheel's own pointer step and update alone. Printed as a ratio after the table.
#include "kynUIScenes/CharacterCreationScene.h"

#include "kynUIWidgets/KynCreateWheel.h"
#include "kynUIWidgets/KynMannik.h"

#include "kyninput/InputMsg6006.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kyninterface/KYNMainInterface.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynutil/testing/KynBenchRatios.h"
#include "platform/engine/NiActorManager.h"
#include "platform/engine/NiNode.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Builds a complete creation scene on minimal interfaces, then times it in two ways. SinkInterface
// keeps the resource requests made while the wheel opens, and World answers them with small actors
// before returning, so loading is over when timing starts. Each benchmark makes its own World,
// takes the open wheel from the scene, then steps its own clock by one sixtieth of a second per
// pass. The first loop goes through the scene's whole frame, the second calls the wheel directly.
constexpr float kFrame = 1.0f / 60.0f;

// Answers the window's focus, hands out resource handles and drops what is posted to it, as the receivers'
// queues take it away each frame.
class SinkInterface : public KYNMainInterface
{
public:
    explicit SinkInterface(int32_t id) : mID(id) {}
    bool iSendMessage(BaseMessage* message) override
    {
        if (message->msgID == InputMsg6006::kID)
        {
            static_cast<InputMsg6006*>(message)->hasFocus = true;
        }
        else if (message->msgID == ResMgrRequestResourceMsg::kID)
        {
            // The handle is written before the request is copied, so the kept copy carries it too.
            // Handles count up from 1, so 0 is not given out. The copy is what World later
            // completes.
            auto* request = static_cast<ResMgrRequestResourceMsg*>(message);
            request->requestID = nextHandle++;
            requests.push_back(*request);
        }
        // Messages of other kinds are accepted unread, so a sender sees success but gets no values
        // back.
        return true;
    }
    void PostMessage(float, std::unique_ptr<BaseMessage>&& message) override
    {
        // Keeps the compiler from dropping the building of a message that nobody reads. The sink
        // owns the message here, so freeing it counts in the frame's time.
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

// The movie's scene: the torso anchors in a row, the pointer over the middle of the open torso wheel.
class Stage final : public CharacterCreationStage
{
public:
    Stage()
    {
        // The "0" in the name is fixed text, so n must stay a single digit: n = 3 gives
        // "cp_cc_dummy_torso_03" at x = 3.
        for (int n = 1; n <= 7; ++n)
        {
            NiNodePtr node = new NiNode();
            NiTransform at = NiAVObject::IdentityTransform();
            at.m_Translate = NiPoint3(static_cast<float>(n), 0.0f, 0.0f);
            node->SetWorldTransform(at);
            anchors["cp_cc_dummy_torso_0" + std::to_string(n)] = node;
        }
    }
    KVUIScaleformScene* Scene() override { return nullptr; }
    NiNode* FindSceneNode(const std::string& name) override
    {
        const auto found = anchors.find(name);
        // An unknown name gives null. The map keeps its reference to the node, so the raw pointer
        // holds as long as this stage does.
        return found != anchors.end() ? found->second.data() : nullptr;
    }
    void PlaySceneSequence(const std::string&, float) override {}
    void SwitchToNewCursor(int32_t) override {}
    void OverrideGameCursor(bool) override {}
    bool IsCursorOverridden() override { return true; }
    void GetMousePosition(float& x, float& y) override
    {
        // The same point on each call, so the hit test does not vary with a real mouse.
        x = 0.5f;
        y = 0.45f;
    }
    bool InvokeFlashString(const char*, const char*) override { return true; }
    bool SendToScene(BaseMessage&) override { return true; }

    std::map<std::string, NiNodePtr> anchors;
};

class Wheel : public KynCreateWheel
{
public:
    explicit Wheel(KYNInterfaceTable& table) : KynCreateWheel(CharacterCreationScene::kSlots, &table) {}
    std::u16string GetWheelChoiceKFMPath() override { return u"piece.kfm"; }
    // The count is set outright, and one path serves all ten choices.
    void InitChoiceCount() override { mChoiceCount = 10; }
};

// A piece with one animation, lasting from 0 to 1. The sequence is added under ID 0 before that ID
// is made the target.
NiActorManagerPtr MakePiece()
{
    NiNodePtr root = new NiNode;
    NiActorManagerPtr actor = NiActorManager::Create(root.data());
    NiControllerSequencePtr idle = new NiControllerSequence("idle");
    idle->SetKeyTimes(0.0f, 1.0f);
    actor->AddSequence(0, idle);
    actor->SetTargetAnimation(0);
    return actor;
}

// Character creation with its torso wheel open and loaded, the torso highlighted.
struct World
{
    World()
    {
        for (SinkInterface* sink : {&config, &resources, &input, &gameObjects, &network, &ui, &render})
            table.RegisterInterface(sink);
        CharacterCreationServices services;
        services.table = &table;
        services.stage = std::make_unique<Stage>();
        // Both clocks stand still; the time that moves is the one passed to RunFrame.
        services.nowMs = [] { return 1000u; };
        services.nowSeconds = [] { return 1.0f; };
        // Picks the middle instead of a random number, so runs are alike: a max of 10 gives 5.
        services.nextInt = [](uint32_t max) { return max / 2; };
        // The maker captures this World and goes into the scene, so the World must stay at its
        // address while the scene lives.
        services.makeWheel = [this](CharacterCreationServices::WheelKind, int32_t)
        { return std::unique_ptr<KynCreateWheel>(std::make_unique<Wheel>(table)); };
        scene = std::make_unique<CharacterCreationScene>(std::move(services));
        scene->SetMovieScene();
        CharacterCreationScene::GetSharedMannik()->SetSpinHelpState(2);
        CharacterCreationScene::GetSharedMannik()->SelectTorso();
        scene->ActivateMode(CharacterCreationScene::kTorsoMode, false);
        // Completions run here, after the mode is active. One must not cause a new resource
        // request, since adding to the vector could move the elements this loop refers to.
        for (ResMgrRequestResourceMsg& request : resources.requests)
        {
            pieces.push_back(MakePiece());
            // The actor has to be in the request before completion is called, because the callback
            // gets nothing but the request. The pieces vector holds a reference for the World's
            // lifetime.
            request.actorManager = pieces.back();
            request.completion(&request);
        }
    }
    ~World()
    {
        // The scene goes first, while the shared mannequin it works with still exists. Releasing
        // that one afterwards keeps its state out of the next World, which matters because the
        // library may call a benchmark function several times to settle the iteration count.
        scene.reset();
        CharacterCreationScene::ReleaseSharedMannik();
    }
    KYNInterfaceTable table;
    SinkInterface config{0};
    SinkInterface resources{1};
    SinkInterface input{2};
    SinkInterface gameObjects{5};
    SinkInterface network{10};
    SinkInterface ui{14};
    SinkInterface render{15};
    std::vector<NiActorManagerPtr> pieces;
    std::unique_ptr<CharacterCreationScene> scene;
};

void BM_CreationFrameWithAnOpenWheel(benchmark::State& state)
{
    World world;
    KynCreateWheel& wheel = *world.scene->OpenWheel();
    float time = 0.0f;
    for (auto _ : state)
    {
        time += kFrame;
        // A slow turn that never settles: every piece moves each frame.
        wheel.SetVelocity(0.05f);
        world.scene->RunFrame(time, kFrame);
    }
    benchmark::DoNotOptimize(wheel.GetRotation());
    // A frame without the wheel would be cheaper and spoil the ratio, so a changed mode is
    // reported as an error instead of a timing.
    if (world.scene->GetMode() != CharacterCreationScene::kTorsoMode)
        state.SkipWithError("the wheel closed");
}
BENCHMARK(BM_CreationFrameWithAnOpenWheel)->Unit(benchmark::kMicrosecond);

void BM_OpenWheelAlone(benchmark::State& state)
{
    World world;
    KynCreateWheel& wheel = *world.scene->OpenWheel();
    float time = 0.0f;
    for (auto _ : state)
    {
        time += kFrame;
        wheel.SetVelocity(0.05f);
        // The two calls take their arguments in opposite order: frame length then time here, time
        // then frame length below. Both are floats, so a swap would still compile.
        wheel.UpdatePointer(kFrame, time);
        wheel.SceneUpdate(time, kFrame);
    }
    benchmark::DoNotOptimize(wheel.GetRotation());
}
BENCHMARK(BM_OpenWheelAlone)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    // Names are matched as text, so renaming a benchmark function means changing it here too. The
    // measured one comes first, its yardstick second.
    return KynBenchRatios::Main(argc, argv, {{"BM_CreationFrameWithAnOpenWheel", "BM_OpenWheelAlone"}});
}
