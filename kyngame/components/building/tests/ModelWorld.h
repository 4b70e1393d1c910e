#pragma once

#include "kyngame/testing/GameObjWorldFixture.h"
#include "kyngame/testing/ScriptedResources.h"

#include "kyngame/KYNDataCacheService.h"
#include "kyngame/KYNMsg5004.h"
#include "kynutil/testing/KynLogCapture.h"
#include "platform/engine/NiActorManager.h"
#include "platform/engine/NiNode.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A world for the module, assembly and player-model components: the game data of
// fixtures/model_gamedata.xml, a resource manager that keeps every request until the case completes it (with
// a model, an animated model or bytes, in any order), every game message sent through the game-object
// interface listed as {target, id}, and the messages an object's own components hear listed per object.
class ModelWorld : public GameObjWorldTest
{
protected:
    static constexpr KYNOBJID kPlayer = 600;

    ModelWorld()
    {
        settings.SetBool(u"USEDB", false);
        settings.SetWString(u"DBFILE", u"fixtures/model_gamedata.xml");
        settings.SetBool(u"LOADQVPDB", false);
        KYNDataCacheService::Environment environment;
        environment.table = &table;
        environment.exitProcess = [](int) { ADD_FAILURE() << "the model game data did not load"; };
        GetKYNDataCacheService().CreateDataCache(environment);
        resourceAnswers.InstallOn(resources);
        iface.onGameMessage = [this](GameMsgWrapperBase& wrapper)
        { sent.emplace_back(wrapper.targetID, wrapper.GetGameMessage().messageID); };
        iface.answers[KYNMsg5004::kID] = [](BaseMessage& message)
        {
            static_cast<KYNMsg5004&>(message).localCharacterID = kPlayer;
            return true;
        };
        KynLogCapture::Get().Clear();
    }
    // The objects go while the fixture is whole: their last messages still reach the recorders above.
    void TearDown() override
    {
        DeleteAllObjects();
        iface.onGameMessage = nullptr;
        iface.onPost = nullptr;
        onHeard = nullptr;
    }

    // A node with named child nodes, as a loaded model's root.
    static NiNodePtr Model(const std::string& name, std::initializer_list<const char*> children = {})
    {
        NiNodePtr root = new NiNode();
        root->SetName(name);
        for (const char* child : children)
        {
            NiNode* node = new NiNode();
            node->SetName(child);
            root->AttachChild(node);
        }
        return root;
    }

    // Completes the pending request of the path with a model (and, for an animated one, its actor).
    bool CompleteWith(const std::string& path, NiAVObject* model, NiActorManager* actor = nullptr)
    {
        const int32_t handle = resourceAnswers.HandleOf(path);
        const auto found = resourceAnswers.pending.find(handle);
        if (found == resourceAnswers.pending.end())
        {
            return false;
        }
        ResMgrRequestResourceMsg completion = found->second;
        resourceAnswers.pending.erase(found);
        completion.model = model;
        completion.actorManager = actor;
        completion.completion(&completion);
        return true;
    }

    // The ids of the game messages sent to one object, in order.
    std::vector<uint32_t> SentTo(KYNOBJID target) const
    {
        std::vector<uint32_t> ids;
        for (const auto& [to, id] : sent)
        {
            if (to == target)
            {
                ids.push_back(id);
            }
        }
        return ids;
    }

    // An object that records what its own components hear of the given messages (its "listener").
    KYNGameObject* EnterWith(std::unique_ptr<KYNGameObject> object,
                             std::initializer_list<const GameMessageBase*> heard = {})
    {
        TestComponent& listener = AddComponent(*object, "listener");
        for (const GameMessageBase* prototype : heard)
        {
            listener.Listen(*prototype);
        }
        KYNGameObject* raw = object.get();
        listener.onHandle = [this, raw](TestComponent&, GameMessageBase& message)
        {
            heardBy.emplace_back(raw->GetObjectID(), message.messageID);
            if (onHeard)
            {
                onHeard(message);
            }
            return true;
        };
        return Enter(std::move(object));
    }

    // An object entering the world as a member of the groups (names separated by ";").
    KYNGameObject* EnterInGroups(std::unique_ptr<KYNGameObject> object, const std::u16string& groups)
    {
        GameMsgWrapper<AddObject> add(object->GetObjectID());
        add.msg.object = object.release();
        add.msg.groups = groups;
        KYNGameObject* added = add.msg.object;
        return Send(add) ? added : nullptr;
    }

    bool Logged(const std::u16string& text, int32_t level) const
    {
        return KynLogCapture::Get().Contains(text, level);
    }

    ScriptedResources resourceAnswers;
    std::vector<std::pair<KYNOBJID, uint32_t>> sent;
    std::vector<std::pair<KYNOBJID, uint32_t>> heardBy;
    std::function<void(GameMessageBase&)> onHeard;
};
