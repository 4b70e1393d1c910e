// What the render component's frame costs per object of a zone (1,000 static models and 150 that follow
// their objects), against one GetPosition delivery per following object, and what deciding an object's pick
// list type costs on an object of six components, against one virtual call per component.
#include "BenchInterfaces.h"
#include "kyngame/KYNDeleteAllGameObjects.h"
#include "kyngame/KYNGameObjInterface.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/components/rendering/KYNBaseRenderComponent.h"
#include "kynutil/KynNameValue.h"

#include "gamemessages/AddObject.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetPriorityPickListType.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/ShaderRenderMsgApplied.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kyninterface/KYNMainInterface.h"
#include "kynutil/KynLogger.h"
#include "kynutil/testing/KynBenchRatios.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
// The owner's place and turn, as the physics component would answer them; moving objects move a little
// every frame.
class PlaceComponent : public KYNComponent
{
public:
    explicit PlaceComponent(bool moving) : mMoving(moving) {}
    void Startup(KYNGameObject* owner) override
    {
        KYNComponent::Startup(owner);
        static const GetPosition position;
        static const GetRotation rotation;
        RegisterMessage(position, &PlaceComponent::Position);
        RegisterMessage(rotation, &PlaceComponent::Rotation);
    }
    bool Position(GameMessageBase& message)
    {
        // A static object adds zero and gives the same place at every query, while a moving one is
        // 0.01 further on each time it is asked, even within one frame.
        mX += mMoving ? 0.01f : 0.0f;
        static_cast<GetPosition&>(message).pos = NiPoint3(mX, 0.0f, 0.0f);
        return true;
    }
    bool Rotation(GameMessageBase& message)
    {
        // Only w is written; the other parts of the rotation keep the values the message was
        // constructed with.
        static_cast<GetRotation&>(message).w = 1.0f;
        return true;
    }

private:
    bool mMoving;
    float mX = 0.0f;
};

// A component that claims a pick type for its object at a priority of its own.
class PickClaimComponent : public KYNComponent
{
public:
    explicit PickClaimComponent(float priority) : mPriority(priority) {}
    void Startup(KYNGameObject* owner) override
    {
        KYNComponent::Startup(owner);
        static const GetPriorityPickListType claim;
        RegisterMessage(claim, &PickClaimComponent::Claim);
    }
    bool Claim(GameMessageBase& message)
    {
        auto& asked = static_cast<GetPriorityPickListType&>(message);
        // The comparison is strict, so on a tie the earlier claim stands. With 0.2 already in the
        // message, a claim of 0.3 replaces it and another of 0.2 does not.
        if (mPriority > asked.fCurrentPickTypePriority)
        {
            asked.ePickType = 2;
            asked.fCurrentPickTypePriority = mPriority;
        }
        // Returned whether or not the claim won: it says that the message was handled, and the
        // outcome is in the message itself.
        return true;
    }
    // Not used by Claim; it is the virtual call that the baseline benchmark makes once per
    // component.
    virtual float Priority() const { return mPriority; }

private:
    float mPriority;
};

// The table and the two interfaces that the render component's benchmarks run against, together
// with the objects added to them. It is built afresh by each benchmark that needs objects.
class RenderWorld
{
public:
    RenderWorld() : iface(&table)
    {
        table.RegisterInterface(&render);
        table.RegisterInterface(&iface);
        // Both interfaces are registered by now, so either can be found through the table during
        // startup.
        iface.Startup();
    }
    ~RenderWorld()
    {
        // The objects hold the table's address and are deleted while table, render and iface all
        // still exist.
        KYNDeleteAllGameObjects all;
        iface.iSendMessage(&all);
        iface.Shutdown();
    }

    // An object with a confirmed model; a following one is updatable and its place changes every frame.
    KYNGameObject* Add(KYNOBJID id, bool following, KYNBaseRenderComponent** renderer = nullptr)
    {
        auto object = std::make_unique<KYNGameObject>(id, KynNameValue(), -1, 0, &table);
        auto place = std::make_unique<PlaceComponent>(following);
        PlaceComponent* placeRaw = place.get();
        object->AddComponent(std::move(place));
        // The place component is started before the render component is added, so GetPosition and
        // GetRotation already have an answer when the renderer starts.
        object->StartComponent(placeRaw);
        auto owned = std::make_unique<KYNBaseRenderComponent>(&table);
        // Raw pointers are kept because the object owns its components after AddComponent; they
        // are valid only as long as the object lives.
        KYNBaseRenderComponent* raw = owned.get();
        object->AddComponent(std::move(owned));
        object->StartComponent(raw);
        // An empty node stands for the model, so no geometry is involved in what is timed.
        raw->SetMainNode(new NiNode());
        raw->SetUpdatable(following);
        GameMsgWrapper<AddObject> add(id);
        add.msg.object = object.release();
        // Saved before the send, since release() has left the message as the only holder of the
        // object.
        KYNGameObject* added = add.msg.object;
        table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &add, KYN_MSG_SITE);
        ShaderRenderMsgApplied applied;
        // Sent straight to the component rather than through the object, and only once the node is
        // set and the object has been handed over.
        raw->iSendMessage(applied);
        if (renderer != nullptr)
        {
            *renderer = raw;
        }
        return added;
    }

    // Declared before iface, which is constructed with its address and so has to be destroyed
    // first.
    KYNInterfaceTable table;
    QuietRender render;
    BenchInterface iface;
};

constexpr int kStatic = 1000;
constexpr int kFollowing = 150;

// One iteration is a frame of the whole zone: Run on all 1,150 renderers, with the objects built
// beforehand and untimed.
void BM_RenderRunZone(benchmark::State& state)
{
    RenderWorld world;
    std::vector<KYNBaseRenderComponent*> renderers;
    for (int i = 0; i < kStatic + kFollowing; ++i)
    {
        KYNBaseRenderComponent* renderer = nullptr;
        // Indices 0 to 999 become static objects and 1000 to 1149 following ones. IDs are one
        // higher than the index, so none is 0.
        world.Add(static_cast<KYNOBJID>(i + 1), i >= kStatic, &renderer);
        renderers.push_back(renderer);
    }
    uint32_t timeMs = 0;
    for (auto _ : state)
    {
        timeMs += 16;
        for (KYNBaseRenderComponent* renderer : renderers)
        {
            renderer->Run(timeMs, 0.016f);
        }
    }
    // The rate is objects per second and kInvert turns it into seconds per object: a frame of 115
    // microseconds over 1,150 objects shows as 100 nanoseconds.
    state.counters["per_object"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * (kStatic + kFollowing),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RenderRunZone)->Unit(benchmark::kMicrosecond);

// The 1,000 static objects are left out, so the ratio sets the whole zone's frame against 150
// deliveries, not 1,150.
void BM_GetPositionPerFollowingObject(benchmark::State& state)
{
    RenderWorld world;
    std::vector<KYNGameObject*> objects;
    for (int i = 0; i < kFollowing; ++i)
    {
        objects.push_back(world.Add(static_cast<KYNOBJID>(i + 1), true));
    }
    for (auto _ : state)
    {
        for (KYNGameObject* object : objects)
        {
            GetPosition position;
            object->iSendMessage(position);
            benchmark::DoNotOptimize(position.pos);
        }
    }
}
BENCHMARK(BM_GetPositionPerFollowingObject)->Unit(benchmark::kMicrosecond);

void BM_GetObjectPickListTypeOfSixComponents(benchmark::State& state)
{
    RenderWorld world;
    KYNBaseRenderComponent* renderer = nullptr;
    KYNGameObject* object = world.Add(1, false, &renderer);
    // Its place, its render component and four that claim a pick type.
    for (int i = 0; i < 4; ++i)
    {
        // Priorities run from 0.1 to 0.4, all different, so among these four the winner does not
        // depend on the order in which they are asked.
        auto claim = std::make_unique<PickClaimComponent>(0.1f * static_cast<float>(i + 1));
        PickClaimComponent* raw = claim.get();
        object->AddComponent(std::move(claim));
        // The object has already been handed over by Add, so each late component is started by
        // hand.
        object->StartComponent(raw);
    }
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(renderer->GetObjectPickListType());
    }
}
// No unit is given, so this benchmark and its baseline are both reported in the library's default,
// nanoseconds.
BENCHMARK(BM_GetObjectPickListTypeOfSixComponents);

// The six components belong to no object and are never started, so no message handling is
// included. Their priorities run from 0.1 to 0.6, and each pass ends with the last one's.
void BM_VirtualCallPerComponent(benchmark::State& state)
{
    std::vector<std::unique_ptr<PickClaimComponent>> components;
    for (int i = 0; i < 6; ++i)
    {
        components.push_back(std::make_unique<PickClaimComponent>(0.1f * static_cast<float>(i + 1)));
    }
    for (auto _ : state)
    {
        float best = 0.0f;
        for (const auto& component : components)
        {
            best = std::max(best, component->Priority());
        }
        benchmark::DoNotOptimize(best);
    }
}
BENCHMARK(BM_VirtualCallPerComponent);
} // namespace

int main(int argc, char** argv)
{
    // Objects without game data log their missing rows; the lines are not what is measured.
    GetKynLogger().Disable();
    // The first name of each pair is measured against the second; both must match the registered
    // function names exactly.
    return KynBenchRatios::Main(argc, argv,
                                {{"BM_RenderRunZone", "BM_GetPositionPerFollowingObject"},
                                 {"BM_GetObjectPickListTypeOfSixComponents", "BM_VirtualCallPerComponent"}});
}
