#pragma once

#include "kyngame/testing/GameObjWorldFixture.h"
#include "kyngame/testing/RecordingPlayStream.h"

#include "kyngame/DebugStringTable.h"
#include "kyngame/components/rendering/KYNSkinnedRenderComponent.h"
#include "kynrender/ShaderObjectData.h"
#include "kynui/UILoadScene.h"

#include "gamemessages/KFMLoaded.h"

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

// The walker model of the fixtures as an actor whose engine calls a case can make fail: activations and
// deactivations of extra sequences, each refused while its switch is set.
class TestActorManager : public KYNActorManager
{
public:
    static NiPointer<TestActorManager> Load(const std::string& file = "fixtures/walker.glb")
    {
        std::ifstream in(file, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        NiPointer<TestActorManager> manager = new TestActorManager();
        EXPECT_TRUE(manager->LoadModelFromMemory(bytes.data(), bytes.size(), "mesh/walker.kfm")) << file;
        manager->NameLoadedSequences();
        return manager;
    }

    NiControllerSequence* ActivateSequence(SequenceID id, int priority) override
    {
        if (failActivations)
        {
            return nullptr;
        }
        activated.push_back(static_cast<int32_t>(id));
        return KYNActorManager::ActivateSequence(id, priority);
    }
    bool DeactivateSequence(SequenceID id) override
    {
        if (failDeactivations)
        {
            return false;
        }
        deactivated.push_back(static_cast<int32_t>(id));
        return KYNActorManager::DeactivateSequence(id);
    }
    // The model's sequence of that name, kNoSequence when it has none.
    int32_t IdOf(const std::string& name) const { return GetSequenceID(name.c_str()); }
    // Takes a loaded sequence back out and declares it, as a model whose sequence files load later.
    NiControllerSequencePtr Unload(const std::string& name)
    {
        const int32_t id = IdOf(name);
        NiControllerSequencePtr sequence = RemoveSequence(static_cast<SequenceID>(id));
        DeclareSequence(name, id, "mesh/walker_" + name + ".kf", 0);
        return sequence;
    }

    bool failActivations = false;
    bool failDeactivations = false;
    std::vector<int32_t> activated;
    std::vector<int32_t> deactivated;
};
using TestActorManagerPtr = NiPointer<TestActorManager>;

// The running world over the skinned fixture rows: skinned render components made as the object loader
// makes them, the UI answering the Mannik movies with recording play streams, and one probe component on each
// object that records the game messages the component sends its owner.
// What the object loader hands a skinned component: the object's template and the creation request's values.
struct SkinnedInputs
{
    ZIM templateID = 40;
    int32_t componentID = 200;
    bool uiObject = false;
    bool userGeneratedNPC = false;
    bool editorPalette = false;
};

class SkinnedWorld : public GameObjWorldTest
{
protected:
    using Inputs = SkinnedInputs;

    SkinnedWorld()
    {
        LoadGameData("skinned.xml");
        ui.Answer<UILoadScene>(
            [this](UILoadScene& load)
            {
                loads.push_back(load);
                if (!movieAnswers)
                {
                    return false;
                }
                const bool torso = load.movieName == "textures/mannik/torsos";
                RecordingPlayStreamPtr movie =
                    new RecordingPlayStream(load.movieName.c_str(), torso ? 512 : 256, torso ? 512 : 128,
                                            torso ? torsoHasMovie : faceHasMovie);
                (torso ? torsoMovie : faceMovie) = movie;
                load.result = HandOutStream(movie);
                return true;
            });
        DebugStringTable::Get().clear();
        LogCapture::Get().Clear();
        log.Clear();
    }
    ~SkinnedWorld() override { DebugStringTable::Get().clear(); }
    void TearDown() override { DeleteAllObjects(); }

    // A skinned component on a new object with a probe that hears the given messages; before runs on the
    // object before it enters the world.
    KYNSkinnedRenderComponent& Skinned(KYNOBJID id, const Inputs& inputs = {},
                                       std::initializer_list<const GameMessageBase*> heard = {},
                                       const KynNameValue& configData = KynNameValue(),
                                       std::function<void(KYNGameObject&)> before = {})
    {
        auto object = Make(id, 0, inputs.templateID, configData);
        auto owned = std::make_unique<KYNSkinnedRenderComponent>(
            inputs.editorPalette, inputs.componentID, 1, inputs.uiObject, inputs.userGeneratedNPC, &table);
        KYNSkinnedRenderComponent& skinned = *owned;
        skinned.LoadConfigData(configData);
        object->AddComponent(std::move(owned));
        object->StartComponent(&skinned);
        TestComponent& probe = AddComponent(*object, "probe" + std::to_string(id));
        for (const GameMessageBase* prototype : heard)
        {
            probe.Listen(*prototype);
        }
        probe.onHandle = [this](TestComponent&, GameMessageBase& message)
        {
            heardMessages.push_back(message.messageID);
            return onOwnerMessage ? onOwnerMessage(message) : true;
        };
        if (before)
        {
            before(*object);
        }
        Enter(std::move(object));
        return skinned;
    }

    // The model arrives for the object as the object loader hands it over.
    bool GiveModel(KYNOBJID id, NiActorManager* actor)
    {
        GameMsgWrapper<KFMLoaded> loaded(id);
        loaded.msg.objNode = actor;
        return Send(loaded);
    }

    // A component with the walker model, its render record at that camera distance.
    KYNSkinnedRenderComponent& Animated(KYNOBJID id, TestActorManagerPtr& actor,
                                        std::initializer_list<const GameMessageBase*> heard = {},
                                        const Inputs& inputs = {})
    {
        KYNSkinnedRenderComponent& skinned = Skinned(id, inputs, heard);
        actor = TestActorManager::Load();
        GiveModel(id, actor);
        return skinned;
    }

    // An item that is an animated object of its own (the skinned flag on its record), so that it follows
    // the animations of the object wearing it.
    static NiNodePtr AnimatedItem(const char* name, KYNOBJID objectID,
                                  uint16_t flags = ShaderObjectData::kSkinned)
    {
        NiNodePtr item = new NiNode();
        item->SetName(name);
        auto* record = new ShaderObjectData();
        record->m_gameObjectId = objectID;
        record->m_usObjectFlags = flags;
        item->SetRenderRecord(record);
        return item;
    }

    static ShaderObjectData* Record(KYNSkinnedRenderComponent& skinned)
    {
        return ShaderObjectData::Get(skinned.GetMainNode());
    }

    std::vector<UILoadScene> loads;
    bool movieAnswers = true;
    bool torsoHasMovie = true;
    bool faceHasMovie = true;
    RecordingPlayStreamPtr torsoMovie;
    RecordingPlayStreamPtr faceMovie;
    std::vector<int32_t> heardMessages;
    std::function<bool(GameMessageBase&)> onOwnerMessage;
};
