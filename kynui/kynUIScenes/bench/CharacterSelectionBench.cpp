// One frame of the character selection screen with four character previews on the turntable at rest (the
// wheel read, the avatars placed on their dummies, their animations asked, the picker requested) against the
// game-object sends and the picker post that frame cannot do with less, made directly. Printed as a ratio
// after the table.
#include "kynUIScenes/CharacterSelectionScene.h"

#include "kynUIWidgets/KynMannik.h"

#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetCurrentAnimation.h"
#include "gamemessages/SetPosition.h"
#include "gamemessages/SetRotation.h"
#include "kyninput/InputMsg6006.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kyninterface/KYNMainInterface.h"
#include "kynrender/RenderRunPickerMsg.h"
#include "kynutil/testing/KynBenchRatios.h"
#include "platform/engine/NiNode.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

namespace
{
// Answers the window's focus and every avatar's animation ("idle"), and drops what is posted to it as the
// receivers' queues take it away each frame.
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
        else if (message->msgID == GameMsgWrapperBase::kMessageID)
        {
            // Two checks come before the cast: the outer ID shows that this is a wrapper, the
            // inner one which game message it holds. The answer is written into the caller's own
            // message.
            GameMessageBase& game = static_cast<GameMsgWrapperBase*>(message)->GetGameMessage();
            if (game.messageID == GetCurrentAnimation::kID)
                static_cast<GetCurrentAnimation&>(game).primaryAnimationID = u"idle";
        }
        // Positions and rotations also end here, accepted but not stored, so a figure's placement
        // leaves no trace between frames.
        return true;
    }
    void PostMessage(float, std::unique_ptr<BaseMessage>&& message) override
    {
        // Forces the posted message to be really built; its release is then part of the measured
        // time.
        benchmark::DoNotOptimize(message.get());
        message.reset();
    }
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t, float) override {}
    void Shutdown() override {}
    int32_t GetInterfaceID() override { return mID; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

private:
    int32_t mID;
};

// Holds the four dummies the figures stand on. They share the identity transform, so each figure
// costs the same to place and no frame differs from the one before.
class Stage final : public CharacterSelectionStage
{
public:
    Stage()
    {
        for (const char* name : {"cp_cs_dummy_04", "cp_cs_dummy_01", "cp_cs_dummy_02", "cp_cs_dummy_03"})
        {
            NiNodePtr node = new NiNode();
            node->SetWorldTransform(NiAVObject::IdentityTransform());
            dummies[name] = node;
        }
    }
    NiNode* FindSceneNode(const std::string& name) override
    {
        const auto found = dummies.find(name);
        // Gives null for a name that is not among the four. The node stays owned by the map.
        return found != dummies.end() ? found->second.data() : nullptr;
    }
    void PlaySceneSequence(const std::string&, float) override {}
    // No sequence is ever reported as running, so a caller that waits for one to end can go on at
    // once.
    bool IsSceneSequencePlaying(const std::string&) override { return false; }
    void SwitchToNewCursor(int32_t) override {}
    void OverrideGameCursor(bool) override {}
    bool IsCursorOverridden() override { return true; }

    std::map<std::string, NiNodePtr> dummies;
};

// The table and the eight interfaces behind it, shared in form by both benchmarks. Whatever uses
// the table is declared after the World in each function, so it is destroyed before the interfaces
// are.
struct World
{
    World()
    {
        for (SinkInterface* sink :
             {&config, &resources, &input, &gameObjects, &camera, &network, &ui, &render})
            table.RegisterInterface(sink);
    }
    KYNInterfaceTable table;
    SinkInterface config{0};
    SinkInterface resources{1};
    SinkInterface input{2};
    SinkInterface gameObjects{5};
    SinkInterface camera{6};
    SinkInterface network{10};
    SinkInterface ui{14};
    SinkInterface render{15};
};

void BM_SelectionFrame(benchmark::State& state)
{
    World world;
    CharacterSelectionServices services;
    services.table = &world.table;
    services.stage = std::make_unique<Stage>();
    // Time stands still at 1000 ms, so nothing that depends on elapsed time moves on between
    // frames.
    services.nowMs = [] { return 1000u; };
    // Half of max in place of a random number, which keeps runs repeatable: 8 gives 4.
    services.nextInt = [](uint32_t max) { return max / 2; };
    services.rand = [] { return 1; };
    CharacterSelectionScene scene(std::move(services));
    for (int32_t figure = 0; figure < CharacterSelectionScene::kFigures; ++figure)
    {
        // Figures get the IDs 100, 101 and so on, the same ones the direct loop addresses.
        scene.Preview(figure).SetObjectID(static_cast<KYNOBJID>(100 + figure));
        scene.Preview(figure).SetGlass(false);
    }
    // Sent once ahead of the loop, so its cost stays out of the frame time.
    scene.HandleCommand("K", "");
    for (auto _ : state)
        scene.Update();
    benchmark::DoNotOptimize(scene.GetFrontIndex());
}
BENCHMARK(BM_SelectionFrame)->Unit(benchmark::kMicrosecond);

void BM_PlacementSendsAndPickerDirectly(benchmark::State& state)
{
    World world;
    Stage stage;
    // Position in this array is the figure number, so figure 0 stands on "cp_cs_dummy_04" and
    // figure 1 on "cp_cs_dummy_01". The loop runs to kFigures, which must not exceed the four
    // names here.
    const char* dummies[] = {"cp_cs_dummy_04", "cp_cs_dummy_01", "cp_cs_dummy_02", "cp_cs_dummy_03"};
    for (auto _ : state)
    {
        for (int32_t figure = 0; figure < CharacterSelectionScene::kFigures; ++figure)
        {
            const auto id = static_cast<KYNOBJID>(100 + figure);
            // The name becomes a std::string and is looked up on each pass, so that lookup is part
            // of the yardstick. The result is used without a null check, which holds because Stage
            // makes a node for each of these names.
            NiNode* dummy = stage.FindSceneNode(dummies[figure]);
            GameMsgWrapper<SetPosition> place(id);
            place.msg.pos = dummy->GetWorldTranslate();
            world.table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &place, KYN_MSG_SITE);
            NiQuaternion turn;
            turn.FromRotation(dummy->GetWorldRotate());
            GameMsgWrapper<SetRotation> rotation(id);
            // The dummies are not turned, so the quaternion has w = 1 and x, y and z at 0.
            rotation.msg.w = turn.m_fW;
            world.table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &rotation, KYN_MSG_SITE);
            GameMsgWrapper<GetCurrentAnimation> current(id);
            world.table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &current, KYN_MSG_SITE);
            // Reads the reply, so the round trip cannot be optimized away. The sink answered
            // "idle", so the size is 4.
            benchmark::DoNotOptimize(current.msg.primaryAnimationID.size());
        }
        // Posting takes ownership, so a new message is needed each frame, one for all figures
        // together. The sends above can use the stack because they are finished when the call
        // returns.
        auto pick = std::make_unique<RenderRunPickerMsg>();
        pick->replyMode = 2;
        world.table.PostInterfaceMessage(KYN_INTERFACE_RENDER, 0.98f, std::move(pick), KYN_MSG_SITE);
    }
}
BENCHMARK(BM_PlacementSendsAndPickerDirectly)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    // The frame comes first and the direct sends second; both strings must equal the function
    // names registered above.
    return KynBenchRatios::Main(argc, argv, {{"BM_SelectionFrame", "BM_PlacementSendsAndPickerDirectly"}});
}
