// One frame of the property editor on a property of 100 models and a 32-point boundary: keeping the player
// inside, then either finding the nearest model for the ground markers (nothing carried) or gliding the
// carried model and moving its footprint, per frame, against 100 bare GetPosition deliveries through the
// game-object interface, the asking the nearest-model search alone would cost.
#include "BenchInterfaces.h"

#include "kyngame/KYNDeleteAllGameObjects.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/components/building/KYNPropertyComponent.h"
#include "kyngame/components/building/KYNPropertyEditorComponent.h"
#include "kyngame/components/shared/ComponentMessages.h"

#include "gamemessages/AddObject.h"
#include "gamemessages/AttachItem.h"
#include "gamemessages/CheckBuildType.h"
#include "gamemessages/DownloadPropertyData.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetBoundingInfo.h"
#include "gamemessages/GetModelsOnProperty.h"
#include "gamemessages/GetNode.h"
#include "gamemessages/GetObjectIsInRenderPipe.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/PropertyEditorBegin.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynNameValue.h"
#include "kynutil/testing/KynBenchRatios.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr KYNOBJID kPlayer = 1001;
constexpr KYNOBJID kProperty = 9000;
// Models take the ids 20000 to 20099, which the constructor, the pick-up and the reference loop
// all count from here.
constexpr KYNOBJID kFirstModel = 20000;
constexpr int kModels = 100;
constexpr int kBoundaryPoints = 32;

// A model or the player: where it stands, a node, and for the model a box and a place in the render pipe.
class StandingComponent : public KYNComponent
{
public:
    explicit StandingComponent(const NiPoint3& position) : KYNComponent(-1), mPosition(position) {}
    // All five messages go to one handler, so a message registered here needs a matching case in
    // Answer unless a bare true, with the message left as it came, is enough.
    void Startup(KYNGameObject* owner) override
    {
        KYNComponent::Startup(owner);
        RegisterMessage(GetPosition(), &StandingComponent::Answer);
        RegisterMessage(GetNode(), &StandingComponent::Answer);
        RegisterMessage(GetObjectIsInRenderPipe(), &StandingComponent::Answer);
        RegisterMessage(GetBoundingInfo(), &StandingComponent::Answer);
        RegisterMessage(CheckBuildType(), &StandingComponent::Answer);
    }
    bool Answer(GameMessageBase& message)
    {
        // The id decides which type the message is cast to, so each case must cast to the type
        // whose id it names. CheckBuildType has no case of its own: it reaches the default and is
        // reported as handled with nothing filled in.
        switch (message.messageID)
        {
        case GetPosition::kID:
            static_cast<GetPosition&>(message).pos = mPosition;
            return true;
        case GetNode::kID:
            static_cast<GetNode&>(message).rnode = mNode;
            return true;
        case GetObjectIsInRenderPipe::kID:
            static_cast<GetObjectIsInRenderPipe&>(message).bIsInRenderPipe = true;
            return true;
        case GetBoundingInfo::kID:
            // A box 2.4 wide, 2 high and 1.6 deep standing on y = 0. The corners are the same for
            // every model and are not moved by its position.
            static_cast<GetBoundingInfo&>(message).botCorner = NiPoint3(-1.2f, 0.0f, -0.8f);
            static_cast<GetBoundingInfo&>(message).topCorner = NiPoint3(1.2f, 2.0f, 0.8f);
            return true;
        default:
            return true;
        }
    }

private:
    NiPoint3 mPosition;
    // Each component makes its own node and holds it through a counted pointer, so the node lives
    // at least as long as the component.
    NiNodePtr mNode = new NiNode;
};

// Builds a property, its models and a player who carries the editor, then starts the editing by
// message. A benchmark drives the editor directly through its pointer, while everything the editor
// asks of other objects goes through the table.
class EditorBench
{
public:
    EditorBench()
        : objects(&table), render(), resources(KYN_INTERFACE_RESMGR), network(KYN_INTERFACE_NETWORK),
          input(KYN_INTERFACE_INPUT), camera(KYN_INTERFACE_CAMERA), physics(KYN_INTERFACE_PHYSICS),
          level(KYN_INTERFACE_LEVEL), ui(KYN_INTERFACE_UI)
    {
        for (KYNMainInterface* neighbour :
             {static_cast<KYNMainInterface*>(&objects), static_cast<KYNMainInterface*>(&render),
              static_cast<KYNMainInterface*>(&resources), static_cast<KYNMainInterface*>(&network),
              static_cast<KYNMainInterface*>(&input), static_cast<KYNMainInterface*>(&camera),
              static_cast<KYNMainInterface*>(&physics), static_cast<KYNMainInterface*>(&level),
              static_cast<KYNMainInterface*>(&ui)})
        {
            table.RegisterInterface(neighbour);
        }
        objects.Startup();
        auto property = std::make_unique<KYNGameObject>(kProperty, KynNameValue(), 10, 0, &table);
        Add(std::move(property), std::make_unique<KYNPropertyComponent>(1, &table));
        GameMsgWrapper<DownloadPropertyData> download(kProperty);
        for (int i = 0; i < kBoundaryPoints; ++i)
        {
            // Evenly spaced points on a circle of radius 60, with no closing point: point 8 is
            // about (0, 0, 60).
            const float angle = 6.2831853f * static_cast<float>(i) / kBoundaryPoints;
            download.msg.data.points.emplace_back(60.0f * std::cos(angle), 0.0f, 60.0f * std::sin(angle));
        }
        table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &download, KYN_MSG_SITE);

        // Filled while the models are added and sent last, when every id in it has an object and
        // the editor has begun.
        GetModelsOnProperty list;
        for (int i = 0; i < kModels; ++i)
        {
            const KYNOBJID id = kFirstModel + static_cast<KYNOBJID>(i);
            // The models stand on a circle of radius 40, inside the boundary: model 25 is at about
            // (0, 0, 40). From the player at (1, 0, 1) the nearest are models 12 and 13, both
            // about 38.6 away.
            const float angle = 6.2831853f * static_cast<float>(i) / kModels;
            Add(std::make_unique<KYNGameObject>(id, KynNameValue(), -1, 0, &table),
                std::make_unique<StandingComponent>(
                    NiPoint3(40.0f * std::cos(angle), 0.0f, 40.0f * std::sin(angle))));
            list.modelIDs.push_back(id);
        }

        auto player = std::make_unique<KYNGameObject>(kPlayer, KynNameValue(), -1, 0, &table);
        auto editorOwned = std::make_unique<KYNPropertyEditorComponent>(&table);
        editor = editorOwned.get();
        // The player's position component is in place and started before the editor joins the same
        // object, so the editor starts on a player who can already say where he stands.
        KYNGameObject* added = Add(std::move(player), std::make_unique<StandingComponent>(NiPoint3(1, 0, 1)));
        added->AddComponent(std::move(editorOwned));
        added->StartComponent(editor);

        // The editor is told which property it works on before it gets the list of models there.
        PropertyEditorBegin begin;
        begin.propertyObjectID = kProperty;
        ToPlayer(begin);
        ToPlayer(list);
    }
    // The objects go while the neighbours their components post to are whole.
    ~EditorBench()
    {
        KYNDeleteAllGameObjects all;
        // Sent straight to the game-object interface rather than through the table, and before its
        // shutdown.
        objects.iSendMessage(&all);
        objects.Shutdown();
    }

    // Starts the component on its object, then hands the object over. The id is read before the
    // release, which leaves the unique pointer empty, and the returned pointer is borrowed.
    KYNGameObject* Add(std::unique_ptr<KYNGameObject> object, std::unique_ptr<KYNComponent> component)
    {
        KYNComponent* started = component.get();
        object->AddComponent(std::move(component));
        object->StartComponent(started);
        GameMsgWrapper<AddObject> add(object->GetObjectID());
        add.msg.object = object.release();
        KYNGameObject* added = add.msg.object;
        table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &add, KYN_MSG_SITE);
        return added;
    }
    // Wraps a message the caller keeps, so one helper serves every message type. The message must
    // live until the send returns.
    void ToPlayer(GameMessageBase& message)
    {
        BorrowedMessageWrapper wrapper(kPlayer, message);
        table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &wrapper, KYN_MSG_SITE);
    }
    // Picks up the first model; two frames in the render pipe build its footprint.
    void Carry()
    {
        // Model 20000 stands at (40, 0, 0). Call this once before timing starts, so that the
        // pick-up and the building of the footprint are not measured.
        AttachItem attach;
        attach.itemToAttach = kFirstModel;
        ToPlayer(attach);
        editor->Run(0, 0.016f);
        editor->Run(0, 0.016f);
    }

    // The table comes first because the game-object interface is given its address; members are
    // destroyed in reverse, so the table goes last.
    KYNInterfaceTable table;
    BenchInterface objects;
    QuietRender render;
    QuietInterface resources, network, input, camera, physics, level, ui;
    KYNPropertyEditorComponent* editor = nullptr;
};

void BM_EditorRunNotCarrying(benchmark::State& state)
{
    // Nothing is attached here, so the frames take the path without a carried model.
    EditorBench bench;
    for (auto _ : state)
    {
        bench.editor->Run(0, 0.016f);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_EditorRunNotCarrying)->Unit(benchmark::kMicrosecond);

void BM_EditorRunCarrying(benchmark::State& state)
{
    EditorBench bench;
    bench.Carry();
    // Without a footprint the frames would skip the work of moving it and look cheaper than they
    // are.
    if (bench.editor->GetFootprint() == nullptr)
    {
        state.SkipWithError("the carried model has no footprint");
        return;
    }
    int turn = 0;
    for (auto _ : state)
    {
        // A quarter turn now and then keeps the glide moving.
        if (++turn % 16 == 0)
        {
            bench.editor->VirtualActionReleased(KYNPropertyEditorComponent::kYawRight, false);
        }
        bench.editor->Run(0, 0.016f);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_EditorRunCarrying)->Unit(benchmark::kMicrosecond);

void BM_HundredGetPositionDeliveries(benchmark::State& state)
{
    // The same world without a carried model; the editor's own frame is not run here, only the
    // hundred sends.
    EditorBench bench;
    for (auto _ : state)
    {
        for (int i = 0; i < kModels; ++i)
        {
            GameMsgWrapper<GetPosition> get(kFirstModel + static_cast<KYNOBJID>(i));
            bench.table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &get, KYN_MSG_SITE);
            benchmark::DoNotOptimize(get.msg.pos);
        }
    }
    // One item is all hundred deliveries, the counterpart of one editor frame.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_HundredGetPositionDeliveries)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    GetKynLogger().Disable();
    // Both editor cases share one reference. The names are plain strings and must match the
    // benchmark functions above, so rename them together.
    return KynBenchRatios::Main(argc, argv,
                                {{"BM_EditorRunNotCarrying", "BM_HundredGetPositionDeliveries"},
                                 {"BM_EditorRunCarrying", "BM_HundredGetPositionDeliveries"}});
}
