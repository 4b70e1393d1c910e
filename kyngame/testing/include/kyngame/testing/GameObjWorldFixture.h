#pragma once

#include "kyngame/testing/GameObjTestFakes.h"
#include "kyngame/testing/KitClock.h"
#include "kyngame/testing/KitFixtures.h"
#include "kyngame/testing/ProcessValues.h"
#include "kyngame/testing/RecordingConfig.h"

#include "client/GetCfgDataMsg.h"
#include "kyngame/KYNDataCacheService.h"

#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/KYNDeleteAllGameObjects.h"
#include "kyngame/KYNGameObjInterface.h"
#include "kyngame/KYNMsg5006.h"
#include "kyngame/KYNTimer.h"

#include "gamemessages/AddObject.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetGameObjectPointer.h"
#include "kyninterface/KYNInterfaceTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The game-object interface without the process's game data; a case may watch the game messages that reach
// it, before they are handled and once they are answered.
class WorldTestInterface : public KYNGameObjInterface
{
public:
    using KYNGameObjInterface::KYNGameObjInterface;
    void CreateDataCache() override {}

    bool iSendMessage(BaseMessage* message) override
    {
        if (const auto answer = answers.find(message->msgID); answer != answers.end())
        {
            return answer->second(*message);
        }
        auto* wrapper = message->msgID == GameMsgWrapperBase::kMessageID
                            ? static_cast<GameMsgWrapperBase*>(message)
                            : nullptr;
        if (wrapper != nullptr && onGameMessage)
        {
            onGameMessage(*wrapper);
        }
        const bool result = KYNGameObjInterface::iSendMessage(message);
        if (wrapper != nullptr && onGameMessageAnswered)
        {
            onGameMessageAnswered(*wrapper, result);
        }
        return result;
    }

    // Sees each message posted to the interface before it is queued.
    void PostMessage(float priority, std::unique_ptr<BaseMessage>&& message) override
    {
        if (onPost)
        {
            onPost(priority, *message);
        }
        KYNGameObjInterface::PostMessage(priority, std::move(message));
    }

    std::function<void(GameMsgWrapperBase&)> onGameMessage;
    std::function<void(float, const BaseMessage&)> onPost;
    std::function<void(GameMsgWrapperBase&, bool)> onGameMessageAnswered;
    // Interface messages a case answers in place of the interface (area queries a world without physics
    // cannot answer, ...), by id.
    std::map<uint32_t, std::function<bool(BaseMessage&)>> answers;
};

// A running game-object interface with its neighbours recorded (configuration 0, resources 1, input 2,
// physics 4, camera 6, sound 7, level 8, network 10, script 11, build mode 13, UI 14, render 15) into one
// log; objects join it with one test component. The configuration answers the settings a case puts in
// settings; the clock starts at 0 and the random draws at the kit's seed; the kit's game data is read on
// request.
class GameObjWorldTest : public ::testing::Test
{
protected:
    GameObjWorldTest()
        : config(0, nullptr, &log), resources(1, nullptr, &log), input(2, nullptr, &log),
          physics(4, nullptr, &log), camera(6, nullptr, &log), sound(7, nullptr, &log),
          level(8, nullptr, &log), network(10, nullptr, &log), script(11, nullptr, &log),
          bbb(13, nullptr, &log), ui(14, nullptr, &log), render(15, nullptr, &log), iface(&table)
    {
        for (KYNMainInterface* neighbour :
             std::initializer_list<KYNMainInterface*>{&config, &resources, &input, &physics, &camera, &sound,
                                                      &level, &network, &script, &bbb, &ui, &render, &iface})
        {
            table.RegisterInterface(neighbour);
        }
        config.Answer<GetCfgDataMsg>(
            [this](GetCfgDataMsg& request)
            {
                RecordingConfig::AnswerFrom(settings, request);
                return true;
            });
        iface.Startup();
        ResetComponentProcessValues(clock);
        log.Clear();
    }
    // Deletes every object now; a fixture whose handlers answer the objects' shut-down messages calls it from
    // its TearDown, while the fixture is still whole.
    void DeleteAllObjects()
    {
        KYNDeleteAllGameObjects all;
        iface.iSendMessage(&all);
    }
    ~GameObjWorldTest() override
    {
        KYNDeleteAllGameObjects all;
        iface.iSendMessage(&all);
        iface.Shutdown();
        ResetComponentProcessValues(clock);
    }

    // The game data of a kit fixture file (kyngame/testing/fixtures/) in place of none, until the case ends.
    void LoadGameData(const char* file = "gamedata.xml")
    {
        settings.SetBool(u"USEDB", false);
        settings.SetWString(u"DBFILE", KitFixturePath(file));
        settings.SetBool(u"LOADQVPDB", false);
        KYNDataCacheService::Environment environment;
        environment.table = &table;
        environment.exitProcess = [file](int)
        { ADD_FAILURE() << "the kit's game data " << file << " did not load"; };
        GetKYNDataCacheService().CreateDataCache(environment);
    }

    // The object is built here so that a case may add components before it enters the world; its
    // configuration is what the object loader would hand it (time_since_created_on_server, ...).
    std::unique_ptr<KYNGameObject> Make(KYNOBJID id, KYNOBJID parentID = 0, ZIM templateID = -1,
                                        const KynNameValue& configData = KynNameValue())
    {
        return std::make_unique<KYNGameObject>(id, configData, templateID, parentID, &table);
    }

    // One frame of the game-object interface, the clock advanced by it first.
    void RunFrame(float seconds)
    {
        clock.AdvanceSeconds(seconds);
        iface.Run(clock.NowMs(), seconds);
    }

    TestComponent& AddComponent(KYNGameObject& object, const std::string& label, int32_t componentID = -1)
    {
        auto owned = std::make_unique<TestComponent>(label, &events, componentID);
        TestComponent& component = *owned;
        object.AddComponent(std::move(owned));
        object.StartComponent(&component);
        return component;
    }

    KYNGameObject* Enter(std::unique_ptr<KYNGameObject> object, KYNOBJID parentID = 0)
    {
        const KYNOBJID id = object->GetObjectID();
        GameMsgWrapper<AddObject> add(id);
        add.msg.object = object.release();
        add.msg.parentID = parentID;
        KYNGameObject* added = add.msg.object;
        return table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &add, KYN_MSG_SITE) ? added : nullptr;
    }

    // An object in the world with one component that records the given game messages.
    KYNGameObject* Enter(KYNOBJID id, const std::string& label,
                         std::initializer_list<const GameMessageBase*> heard = {}, KYNOBJID parentID = 0)
    {
        auto object = Make(id, parentID);
        TestComponent& component = AddComponent(*object, label);
        for (const GameMessageBase* prototype : heard)
        {
            component.Listen(*prototype);
        }
        components[id] = &component;
        return Enter(std::move(object), parentID);
    }

    // The object this client controls, as the game-object interface answers KYNMsg5006 from then on.
    void SetControlledObject(KYNOBJID id)
    {
        iface.answers[KYNMsg5006::kID] = [id](BaseMessage& message)
        {
            static_cast<KYNMsg5006&>(message).controlledID = id;
            return true;
        };
    }

    // The clock and the timer manager advanced by hand, without running the objects; the first call starts
    // the timers' clock.
    void AdvanceTimers(float seconds)
    {
        clock.AdvanceSeconds(seconds);
        iface.GetTimer()->Run(clock.NowMs());
    }

    bool Send(GameMsgWrapperBase& wrapper)
    {
        return table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &wrapper, KYN_MSG_SITE);
    }

    // The object of the id as the game-object interface answers it; null when there is none.
    KYNGameObject* FindObject(KYNOBJID id)
    {
        GameMsgWrapper<GetGameObjectPointer> pointer(id);
        Send(pointer);
        return pointer.msg.pGameObj;
    }

    // The object's first component of that class; null when it has none.
    template <typename Component> Component* FindComponent(KYNOBJID id)
    {
        KYNGameObject* object = FindObject(id);
        for (size_t i = 0; object != nullptr && i < object->GetComponents().size(); ++i)
        {
            if (auto* found = dynamic_cast<Component*>(object->GetComponents()[i].get()))
            {
                return found;
            }
        }
        return nullptr;
    }

    std::vector<std::string> events;
    KynNameValue settings;
    KitClock clock;
    InterfaceLog log;
    KYNInterfaceTable table;
    RecordingInterface config, resources, input, physics, camera, sound, level, network, script, bbb, ui,
        render;
    WorldTestInterface iface;
    std::map<KYNOBJID, TestComponent*> components;
};
