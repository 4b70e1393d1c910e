// What the displays above objects cost: naming one character and refilling its billboard's movie, against
// ten bare synchronous deliveries to the object (about what it asks of it and of the local character), and
// one frame of 200 overhead icons, against one GetPosition delivery per icon.
#include "kynUIGfx/FxPlayStream.h"
#include "kyngame/KYNDeleteAllGameObjects.h"
#include "kyngame/KYNGameObjInterface.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/components/rendering/KYNBaseRenderComponent.h"
#include "kyngame/components/rendering/KYNOverheadIconComponent.h"
#include "kynui/UILoadScene.h"

#include "gamemessages/AddObject.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetVisible.h"
#include "gamemessages/SetName.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kyninterface/KYNMainInterface.h"
#include "kynutil/KynLogger.h"
#include "kynutil/testing/KynBenchRatios.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
class BenchInterface : public KYNGameObjInterface
{
public:
    using KYNGameObjInterface::KYNGameObjInterface;
    // Left empty, so nothing is built through this hook, whatever calls it.
    void CreateDataCache() override {}
};

// A scene whose movie takes its calls and draws nothing.
class QuietPlayStream : public FxPlayStream
{
public:
    // Info() can be called here, before the base exists, only because it is static and touches no
    // member.
    QuietPlayStream() : FxPlayStream("ui/ingame/healthbar", Info(), SystemClock::Default()) {}
    // Reports a movie although this class loads none, so that a caller which checks first still
    // goes on to Invoke.
    bool HasMovie() const override { return true; }
    bool SetRenderTexture(int32_t, int32_t, bool, bool) override { return true; }
    bool AdvanceMovie(float) override { return true; }
    void Render(bool, bool) override {}
    // Reports success without writing the result value, so a caller that reads it finds what it
    // put there itself. DoNotOptimize marks the argument pointer as used.
    bool Invoke(const char*, const GFxValue* args, unsigned int, GFxValue*) override
    {
        benchmark::DoNotOptimize(args);
        return true;
    }

private:
    static GFxMovieInfo Info()
    {
        GFxMovieInfo info;
        info.width = 128;
        info.height = 32;
        info.frameRate = 30.0f;
        return info;
    }
};

// A neighbour that answers nothing but the scene it was given and takes what is posted.
class QuietInterface : public KYNMainInterface
{
public:
    explicit QuietInterface(int32_t id, FxPlayStream* scene = nullptr) : mID(id), mScene(scene) {}
    // Only UILoadScene is answered, and only where a scene was given. The neighbours built without
    // one return false for every message, as does this one for any other ID.
    bool iSendMessage(BaseMessage* message) override
    {
        if (message->msgID == UILoadScene::kID && mScene != nullptr)
        {
            // Every request gets the same stream, so all billboards of one world share it.
            static_cast<UILoadScene*>(message)->result = HandOutStream(mScene);
            return true;
        }
        return false;
    }
    // The parameter is an rvalue reference, so ownership would stay with the caller's pointer
    // without the reset. The message is destroyed at once and the delay is ignored.
    void PostMessage(float, std::unique_ptr<BaseMessage>&& message) override { message.reset(); }
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t, float) override {}
    void Shutdown() override {}
    int32_t GetInterfaceID() override { return mID; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

private:
    int32_t mID;
    // Not owned; whoever creates the interface has to keep the scene alive for as long as it may
    // be asked for.
    FxPlayStream* mScene;
};

// The owner's place and visibility, as its physics and render components would answer them.
class OwnerComponent : public KYNComponent
{
public:
    // The two messages are prototypes that tell RegisterMessage which kind each handler takes.
    // Being static, they are built once and shared by all owners.
    void Startup(KYNGameObject* owner) override
    {
        KYNComponent::Startup(owner);
        static const GetPosition position;
        static const GetVisible visible;
        RegisterMessage(position, &OwnerComponent::Position);
        RegisterMessage(visible, &OwnerComponent::Visible);
    }
    bool Position(GameMessageBase& message)
    {
        // The place moves per query, not per frame: the first three queries answer x = 0.01, 0.02
        // and 0.03. A component that asks for it therefore has a changed position to deal with.
        mX += 0.01f;
        static_cast<GetPosition&>(message).pos = NiPoint3(mX, 0.0f, 0.0f);
        return true;
    }
    bool Visible(GameMessageBase& message)
    {
        static_cast<GetVisible&>(message).visible = true;
        return true;
    }

private:
    float mX = 0.0f;
};

// The surroundings one benchmark needs: a table, four quiet neighbours and the object interface
// that receives the objects. Each benchmark builds its own, so no objects carry over from one to
// the next.
class DisplayWorld
{
public:
    DisplayWorld() : iface(&table)
    {
        for (KYNMainInterface* neighbour :
             std::initializer_list<KYNMainInterface*>{&config, &camera, &ui, &render})
        {
            table.RegisterInterface(neighbour);
        }
        table.RegisterInterface(&iface);
        // Started last, so that any neighbour looked up in the table from here on is already
        // registered.
        iface.Startup();
    }
    ~DisplayWorld()
    {
        // Objects go first, while the interface is still running and the table and neighbours they
        // were given still exist; the members are destroyed only after this body ends.
        KYNDeleteAllGameObjects all;
        iface.iSendMessage(&all);
        iface.Shutdown();
    }

    // Builds an object around one component, starts that component and hands the object over by
    // message. The returned pointer does not own the object, which goes when the world is
    // destroyed.
    KYNGameObject* Add(KYNOBJID id, KYNOBJID parentID, std::unique_ptr<KYNComponent> component)
    {
        auto object = std::make_unique<KYNGameObject>(id, KynNameValue(), -1, parentID, &table);
        // Taken before the move, which leaves the unique_ptr empty.
        KYNComponent* raw = component.get();
        object->AddComponent(std::move(component));
        object->StartComponent(raw);
        GameMsgWrapper<AddObject> add(id);
        add.msg.object = object.release();
        add.msg.parentID = parentID;
        // Copied out before the send, because after release() the message is the only place that
        // still holds the pointer.
        KYNGameObject* added = add.msg.object;
        table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &add, KYN_MSG_SITE);
        return added;
    }

    // Declared first because ui is initialised from it and keeps a raw pointer; members are
    // destroyed in reverse order, so the scene also outlives ui.
    NiPointer<QuietPlayStream> scene = new QuietPlayStream;
    KYNInterfaceTable table;
    QuietInterface config{KYN_INTERFACE_CONFIG}, camera{KYN_INTERFACE_CAMERA}, ui{KYN_INTERFACE_UI, scene},
        render{KYN_INTERFACE_RENDER};
    BenchInterface iface;
};

// Object, name and billboard are set up before the loop and are not timed. One iteration is one
// name generated plus one refill of the billboard.
void BM_NameAndBillboardContent(benchmark::State& state)
{
    DisplayWorld world;
    auto owned = std::make_unique<KYNBaseRenderComponent>(&world.table);
    KYNBaseRenderComponent* renderer = owned.get();
    KYNGameObject* character = world.Add(1, 0, std::move(owned));
    character->SetIsCharacter(true);
    SetName name;
    name.name = u"Bo";
    character->iSendMessage(name);
    renderer->CreateBillboard();
    for (auto _ : state)
    {
        // A new colour for each pass, so no result is carried over from the pass before.
        NiColor colour;
        benchmark::DoNotOptimize(renderer->_generateName(*character, colour));
        renderer->UpdateBillboardContent();
    }
}
BENCHMARK(BM_NameAndBillboardContent)->Unit(benchmark::kMicrosecond);

// The reported time covers all ten deliveries: 0.5 microseconds would mean 50 nanoseconds each.
// Constructing the message is part of each delivery.
void BM_TenBareDeliveries(benchmark::State& state)
{
    DisplayWorld world;
    KYNGameObject* object = world.Add(1, 0, std::make_unique<OwnerComponent>());
    for (auto _ : state)
    {
        for (int i = 0; i < 10; ++i)
        {
            GetPosition position;
            object->iSendMessage(position);
            benchmark::DoNotOptimize(position.pos);
        }
    }
}
BENCHMARK(BM_TenBareDeliveries)->Unit(benchmark::kMicrosecond);

// Shared by the icon benchmark and its baseline, so that their ratio stays a cost per icon.
constexpr int kIcons = 200;

void BM_RunOfTwoHundredIcons(benchmark::State& state)
{
    DisplayWorld world;
    std::vector<KYNOverheadIconComponent*> icons;
    for (int i = 0; i < kIcons; ++i)
    {
        // Owners take IDs 1000 to 1199 and icons 2000 to 2199. With more than 1000 icons the
        // ranges would meet, as owner number 1000 would get ID 2000.
        const auto owner = static_cast<KYNOBJID>(1000 + i);
        // The owner is added before the icon that names it as parent.
        world.Add(owner, 0, std::make_unique<OwnerComponent>());
        auto icon = std::make_unique<KYNOverheadIconComponent>(&world.table);
        KynNameValue configData;
        configData.SetBool(u"rotateToFace", true);
        // Configured before Add, which starts the component.
        icon->LoadConfigData(configData);
        icons.push_back(icon.get());
        world.Add(static_cast<KYNOBJID>(2000 + i), owner, std::move(icon));
    }
    uint32_t timeMs = 0;
    for (auto _ : state)
    {
        // The clock runs on across iterations, and its 16 ms step matches the 0.016 s passed to
        // Run.
        timeMs += 16;
        for (KYNOverheadIconComponent* icon : icons)
        {
            icon->Run(timeMs, 0.016f);
        }
    }
}
BENCHMARK(BM_RunOfTwoHundredIcons)->Unit(benchmark::kMicrosecond);

// Only the owners are created here, so an iteration is 200 deliveries with no icon involved.
void BM_GetPositionPerIcon(benchmark::State& state)
{
    DisplayWorld world;
    std::vector<KYNGameObject*> owners;
    for (int i = 0; i < kIcons; ++i)
    {
        owners.push_back(world.Add(static_cast<KYNOBJID>(1000 + i), 0, std::make_unique<OwnerComponent>()));
    }
    for (auto _ : state)
    {
        for (KYNGameObject* owner : owners)
        {
            GetPosition position;
            owner->iSendMessage(position);
            benchmark::DoNotOptimize(position.pos);
        }
    }
}
BENCHMARK(BM_GetPositionPerIcon)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    GetKynLogger().Disable();
    // Each pair names the measured benchmark first and its baseline second. These are plain
    // strings that the compiler does not check, so renaming a benchmark function means changing it
    // here too.
    return KynBenchRatios::Main(argc, argv,
                                {{"BM_NameAndBillboardContent", "BM_TenBareDeliveries"},
                                 {"BM_RunOfTwoHundredIcons", "BM_GetPositionPerIcon"}});
}
