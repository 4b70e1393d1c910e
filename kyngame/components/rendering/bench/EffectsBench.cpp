// What playing and reading effects costs: a burst of 50 PlayFXEffect of one row with two bones, a particle,
// audio and a mesh object each (cleared after the burst, as its effects end), against as many bare
// synchronous deliveries to the same neighbours as the burst makes; and the replicated effect list read into
// the waiting list, against a memcpy of the same bytes.
#include "kynaudio/CKVAudioPlayEmitterMessage.h"
#include "kynaudio/CKVAudioSetUpEmitterMessage.h"
#include "kynaudio/CKVAudioShutDownEmitterMessage.h"
#include "kynaudio/SoundMsg13024.h"
#include "kyngame/EffectsDataCache.h"
#include "kyngame/KYNDeleteAllGameObjects.h"
#include "kyngame/KYNGameObjInterface.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyngame/components/rendering/KYNFXComponent.h"
#include "kynrender/RenderPlayParticleEffectMsg.h"

#include "gamemessages/AddObject.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetNode.h"
#include "gamemessages/GetRenderEnvironment.h"
#include "gamemessages/PlayFXEffect.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kyninterface/KYNMainInterface.h"
#include "kynutil/KynLogger.h"
#include "kynutil/testing/KynBenchRatios.h"
#include "platform/engine/NiNode.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr int kBurst = 50;

// Hands out object ids without a server, starting at 1001, and counts only those requests. Other
// messages go to the real interface uncounted, so they do not enter the number of deliveries the
// baseline repeats.
class BenchInterface : public KYNGameObjInterface
{
public:
    using KYNGameObjInterface::KYNGameObjInterface;
    void CreateDataCache() override {}
    bool iSendMessage(BaseMessage* message) override
    {
        if (message->msgID == KYNGetNewObjectIDMsg::kID)
        {
            static_cast<KYNGetNewObjectIDMsg*>(message)->newID = ++mNextID;
            ++deliveries;
            return true;
        }
        return KYNGameObjInterface::iSendMessage(message);
    }
    int64_t deliveries = 0;

private:
    KYNOBJID mNextID = 1000;
};

// A neighbour that answers what the effects ask of it (new particle instances and emitters, every result
// true), drops what is posted and counts every delivery.
class AnsweringInterface : public KYNMainInterface
{
public:
    explicit AnsweringInterface(int32_t id) : mID(id) {}
    // Every message succeeds. The ids come from one counter that is raised before use, so no
    // particle or emitter gets 0 and no two from the same neighbour are equal, as long as the
    // counter does not wrap.
    bool iSendMessage(BaseMessage* message) override
    {
        ++deliveries;
        switch (message->msgID)
        {
        case RenderPlayParticleEffectMsg::kID:
            static_cast<RenderPlayParticleEffectMsg*>(message)->effectId = ++mNext;
            break;
        case CKVAudioSetUpEmitterMessage::kID:
            static_cast<CKVAudioSetUpEmitterMessage*>(message)->emitterID = static_cast<uint32_t>(++mNext);
            static_cast<CKVAudioSetUpEmitterMessage*>(message)->answer = true;
            break;
        case CKVAudioPlayEmitterMessage::kID:
            static_cast<CKVAudioPlayEmitterMessage*>(message)->answer = true;
            break;
        case CKVAudioShutDownEmitterMessage::kID:
            static_cast<CKVAudioShutDownEmitterMessage*>(message)->answer = true;
            break;
        default:
            break;
        }
        return true;
    }
    void PostMessage(float, std::unique_ptr<BaseMessage>&& message) override
    {
        ++deliveries;
        // The parameter is a reference, so the message would otherwise stay with the caller's
        // pointer. Resetting it destroys the message here.
        message.reset();
    }
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t, float) override {}
    void Shutdown() override {}
    int32_t GetInterfaceID() override { return mID; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

    int64_t deliveries = 0;

private:
    int32_t mID;
    KYNOBJID mNext = 0;
};

// The owner's model and render environment, as its render component answers them.
class ModelComponent : public KYNComponent
{
public:
    explicit ModelComponent(NiNode* root) : mRoot(root) {}
    void Startup(KYNGameObject* owner) override
    {
        KYNComponent::Startup(owner);
        static const GetNode node;
        static const GetRenderEnvironment environment;
        RegisterMessage(node, &ModelComponent::Node);
        RegisterMessage(environment, &ModelComponent::Environment);
    }
    bool Node(GameMessageBase& message)
    {
        // The component holds a counted pointer to the root, so the node tree lives at least as
        // long as the component that hands it out.
        static_cast<GetNode&>(message).rnode = mRoot;
        return true;
    }
    bool Environment(GameMessageBase& message)
    {
        static_cast<GetRenderEnvironment&>(message).env = 1;
        return true;
    }

private:
    NiNodePtr mRoot;
};

// One row, as the effects cache would give it, without game data.
class RowFXComponent : public KYNFXComponent
{
public:
    explicit RowFXComponent(KYNInterfaceTable* table) : KYNFXComponent(-1, table)
    {
        mRow.effectName = u"fx/sparks";
        // These names must match the bones that EffectWorld attaches to the root, or the effect
        // finds nothing to attach to.
        mRow.boneName = u"hand_l,hand_r";
        mRow.attachToObject = true;
        mRow.audioEventGUID = "{0a0a0a0a-0000-0000-0000-000000000001}";
        mRow.meshID = 500;
        mRow.meshDuration = 1.0f;
    }
    bool LoadDataFromTemplate(bool) override { return true; }
    const EffectEntry* GetEffectInfo(int32_t effectID, const std::u16string&) override
    {
        // Only effect 20 exists, so the burst and the serialised list both use that id. The
        // pointer leads into this component and ends with it.
        return effectID == 20 ? &mRow : nullptr;
    }

private:
    EffectEntry mRow;
};

// A complete small world for one benchmark: four answering neighbours, a game-object interface and
// one object with a model and an effects component. It is built before the timed loop, so the
// setup is not part of the measurement.
class EffectWorld
{
public:
    EffectWorld() : iface(&table)
    {
        for (KYNMainInterface* neighbour :
             std::initializer_list<KYNMainInterface*>{&resources, &camera, &sound, &render})
        {
            table.RegisterInterface(neighbour);
        }
        // The neighbours are registered first, so they can already be reached when the interface
        // starts.
        table.RegisterInterface(&iface);
        iface.Startup();
        NiNodePtr root = new NiNode;
        for (const char* name : {"hand_l", "hand_r"})
        {
            NiNode* bone = new NiNode;
            bone->SetName(name);
            root->AttachChild(bone);
        }
        // Brings the transforms of the newly attached bones up to date before an effect can use
        // them.
        root->Update(0.0f);
        auto object = std::make_unique<KYNGameObject>(5, KynNameValue(), -1, 0, &table);
        auto model = std::make_unique<ModelComponent>(root);
        // Kept because the owning pointer is empty after the move. The model is started before the
        // effects, so its node and environment are there to be asked for.
        KYNComponent* modelRaw = model.get();
        object->AddComponent(std::move(model));
        object->StartComponent(modelRaw);
        auto owned = std::make_unique<RowFXComponent>(&table);
        effects = owned.get();
        object->AddComponent(std::move(owned));
        object->StartComponent(effects);
        GameMsgWrapper<AddObject> add(5);
        // Ownership leaves the smart pointer here and passes with the message to the game-object
        // interface. The plain owner pointer stays usable until the destructor deletes all
        // objects.
        add.msg.object = object.release();
        owner = add.msg.object;
        table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &add, KYN_MSG_SITE);
    }
    ~EffectWorld()
    {
        // Objects go before the interface shuts down, and both before the neighbours, which are
        // members and still there to take the closing messages.
        KYNDeleteAllGameObjects all;
        iface.iSendMessage(&all);
        iface.Shutdown();
    }

    // The burst and the clearing of what it left.
    void Burst()
    {
        for (int i = 0; i < kBurst; ++i)
        {
            PlayFXEffect play;
            play.effectID = 20;
            play.effectType = u"hit";
            owner->iSendMessage(play);
        }
        // Without this clearing each burst would add to the effects of the last one, and the time
        // would grow with the number of iterations.
        effects->ShutDownAllKVAudioEmitters(true, true);
        effects->ClearAllEffects(false);
    }
    int64_t Deliveries() const
    {
        return resources.deliveries + camera.deliveries + sound.deliveries + render.deliveries +
               iface.deliveries;
    }

    // Declared first, so it exists when iface takes its address and outlives the interfaces
    // registered in it.
    KYNInterfaceTable table;
    AnsweringInterface resources{KYN_INTERFACE_RESMGR}, camera{KYN_INTERFACE_CAMERA},
        sound{KYN_INTERFACE_SOUND}, render{KYN_INTERFACE_RENDER};
    BenchInterface iface;
    KYNGameObject* owner = nullptr;
    RowFXComponent* effects = nullptr;
};

void BM_BurstOfFiftyEffects(benchmark::State& state)
{
    EffectWorld world;
    for (auto _ : state)
    {
        world.Burst();
    }
}
BENCHMARK(BM_BurstOfFiftyEffects)->Unit(benchmark::kMicrosecond);

void BM_SameNumberOfBareDeliveries(benchmark::State& state)
{
    EffectWorld world;
    const int64_t before = world.Deliveries();
    world.Burst();
    // The difference leaves out what the setup delivered. One burst is run to learn the number, so
    // the baseline follows by itself when an effect starts to send more or fewer messages.
    const int64_t perBurst = world.Deliveries() - before;
    state.counters["deliveries"] = static_cast<double>(perBurst);
    for (auto _ : state)
    {
        for (int64_t i = 0; i < perBurst; ++i)
        {
            // A new message for every delivery, as a real sender would make one, so its
            // construction is part of the baseline cost.
            SoundMsg13024 position;
            world.table.SendInterfaceMessage(KYN_INTERFACE_SOUND, &position, KYN_MSG_SITE);
            benchmark::DoNotOptimize(position.answer);
        }
    }
}
BENCHMARK(BM_SameNumberOfBareDeliveries)->Unit(benchmark::kMicrosecond);

constexpr int kEntries = 1000;

// Writes the count and then, per entry, a name length, the name, the effect id, a type length, the
// type, a float and a 64-bit id. Unserialize has to read them in the same order. For effect0 the
// fields take 1 + 7 + 4 + 1 + 6 + 4 + 8 = 31 bytes.
std::vector<uint8_t> EffectList()
{
    BitStream stream;
    stream.Write(static_cast<uint32_t>(kEntries));
    for (int i = 0; i < kEntries; ++i)
    {
        const std::string name = "effect" + std::to_string(i);
        stream.Write(static_cast<uint8_t>(name.size()));
        stream.WriteBytes(name.data(), static_cast<uint32_t>(name.size()));
        stream.Write(int32_t{20});
        const std::u16string type = u"hit";
        // The length counts 16-bit units, not bytes: "hit" gives 3 and is followed by 6 bytes. A
        // single byte holds it, so a type may have at most 255 units.
        stream.Write(static_cast<uint8_t>(type.size()));
        for (char16_t unit : type)
        {
            stream.Write(static_cast<uint16_t>(unit));
        }
        stream.Write(1.0f);
        stream.Write(uint64_t{0});
    }
    // The stream is local, so its bytes are copied out before it is destroyed.
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

void BM_UnserializeEffectList(benchmark::State& state)
{
    EffectWorld world;
    const std::vector<uint8_t> bytes = EffectList();
    for (auto _ : state)
    {
        // Reading moves a stream's position, so each iteration needs a new one that begins at the
        // first byte.
        BitStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
        world.effects->Unserialize(stream, true);
        benchmark::DoNotOptimize(world.effects->GetPendingEffectCount());
    }
    // Both list benchmarks report bytes per second over the same data, which makes their
    // throughput directly comparable.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_UnserializeEffectList);

void BM_MemcpyOfTheList(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = EffectList();
    std::vector<uint8_t> copy(bytes.size());
    for (auto _ : state)
    {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        // Tells the compiler that the copied memory may be read, so it cannot remove a copy whose
        // result is otherwise unused.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_MemcpyOfTheList);
} // namespace

int main(int argc, char** argv)
{
    // Logging is switched off before any benchmark runs, so its cost does not enter the times.
    GetKynLogger().Disable();
    // Each pair names a measured benchmark and then its baseline. The strings must equal the
    // registered function names, so renaming a function means changing them here as well.
    return KynBenchRatios::Main(argc, argv,
                                {{"BM_BurstOfFiftyEffects", "BM_SameNumberOfBareDeliveries"},
                                 {"BM_UnserializeEffectList", "BM_MemcpyOfTheList"}});
}
