/*
 * Surrounds a real station component with scripted neighbours, so that a case can drive it frame
 * by frame and read back what it did. Hooks on the interfaces record requests and messages, while
 * the things map holds the state from which the player and loaded objects answer queries. A load
 * request travels from the resource hook into loads, and MakeLoadedObjects later turns it into a
 * Thing and a world object. Station must run before Frame, Slots or SlotPosition, which use the
 * station pointer unchecked, and trace lines are kept only after StartTrace.
 */
#pragma once

#include "ModelWorld.h"

#include "kyngame/components/building/KYNModularBuildComponent.h"

#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyngame/KYNMsg5039.h"
#include "kyngame/KYNMsg5040.h"
#include "kyngame/testing/RecordingUIRegistry.h"
#include "kynphysics/PhysicsSlerpMsg.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynui/UISendMessage.h"
#include "kynutil/KynFrameTimer.h"

#include "gamemessages/GetEquippedItems.h"
#include "gamemessages/GetFlag.h"
#include "gamemessages/GetInventoryList.h"
#include "gamemessages/GetInventorySize.h"
#include "gamemessages/GetMissionState.h"
#include "gamemessages/GetNode.h"
#include "gamemessages/GetPlayerControlScheme.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/GetZIM.h"
#include "gamemessages/Help.h"
#include "gamemessages/ModularBuildFinish.h"
#include "gamemessages/ModuleAssemblyPartInfo.h"
#include "gamemessages/ModuleInfo.h"
#include "gamemessages/MoveItemBetweenInventoryTypes.h"
#include "gamemessages/PlayAnimation.h"
#include "gamemessages/PlayKVAudioEmitter.h"
#include "gamemessages/SetBuildMode.h"
#include "gamemessages/SetPosition.h"
#include "gamemessages/SetRotation.h"

#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A modular build station (object 810 at kStationPosition) with the local player (600) and the objects the
// station asks the resource manager for, each made into a world object on request (MakeLoadedObjects) that
// answers where it is, how it is turned, its template, its module data and its scene node. The frame
// timer's clock is the case's own; the UI records its lines; every game message to an object, every
// message to the camera, level, input and physics interfaces and every UI line go into one trace.
class ModularBuildWorld : public ModelWorld
{
protected:
    static constexpr KYNOBJID kStation = 810;
    static constexpr ZIM kStationTemplate = 920;
    static constexpr KYNOBJID kFirstNewID = 7000;
    inline static const NiPoint3 kStationPosition{10.0f, 0.0f, 0.0f};

    // What a world object answers.
    struct Thing
    {
        // At -1 the object leaves GetZIM unhandled, as the player does by default.
        ZIM templateID = -1;
        NiPoint3 position = NiPoint3::ZERO;
        NiQuaternion rotation = NiQuaternion::IDENTITY;
        // Set to false, GetNode is reported as unhandled and no node is made.
        bool hasNode = true;
        // Answered as ModuleInfo when the part code is not -1.
        int32_t partCode = -1;
        // Sent as the module's placement rotation, so it matters only while partCode is not -1.
        NiQuaternion placement = NiQuaternion::IDENTITY;
    };
    // One request as it reached the resource manager. Entries stay after their objects are made,
    // so the list is also the history of what was asked for since the last Restart.
    struct Load
    {
        KYNOBJID id;
        KYNOBJID spawner;
        ZIM templateID;
        NiPoint3 position;
        std::u16string assembly;
        // The keys that make a ghost show at once rather than fade in as the loader chooses.
        bool showsAtOnce = false;
    };

    ModularBuildWorld() : registry(ui)
    {
        iface.answers[KYNGetNewObjectIDMsg::kID] = [this](BaseMessage& message)
        {
            // The counter is raised before it is handed out, so the first id given is 7001 and not
            // kFirstNewID itself.
            static_cast<KYNGetNewObjectIDMsg&>(message).newID = ++lastID;
            return true;
        };
        resources.onMessage = [this](BaseMessage& message)
        {
            if (message.msgID == ResMgrLoadObjectMsg::kID)
            {
                const auto& load = static_cast<ResMgrLoadObjectMsg&>(message);
                // Presence alone decides showsAtOnce: one of the three keys is enough, whatever
                // value it carries.
                loads.push_back({load.objectID, load.spawnerID, load.templateID, load.position,
                                 load.configData.GetWString(u"assemblyPartZIMs"),
                                 load.configData.HasKey(u"equipImmed") ||
                                     load.configData.HasKey(u"objectWorldState") ||
                                     load.configData.HasKey(u"renderLoadFadeTime")});
                // The template goes into the trace, not the object id, so expected lines do not
                // depend on how many ids were handed out before.
                Trace("load " + std::to_string(load.templateID));
            }
        };
        // Builds one hook per interface. A UI line is written as "ui ..." through whichever
        // interface it passes, and other messages become the interface name and the message
        // number.
        const auto interfaceTrace = [this](const char* name)
        {
            return [this, name](BaseMessage& message)
            {
                if (message.msgID == UISendMessage::kID)
                {
                    // The name may come back as a null pointer, which std::string cannot be built
                    // from, so an empty text takes its place.
                    const char* line = static_cast<UISendMessage&>(message).name.GetString();
                    Trace(std::string("ui ") + (line != nullptr ? line : ""));
                    return;
                }
                Trace(std::string(name) + " " + std::to_string(message.msgID));
            };
        };
        camera.onMessage = interfaceTrace("camera");
        level.onMessage = interfaceTrace("level");
        input.onMessage = interfaceTrace("input");
        ui.onMessage = interfaceTrace("ui");
        // Inside this lambda trace is the captured hook, not the vector member of the same name.
        physics.onMessage = [this, trace = interfaceTrace("physics")](BaseMessage& message)
        {
            // The flights' interpolations are many; a case that wants them looks at the flights.
            if (message.msgID != PhysicsSlerpMsg::kID)
            {
                trace(message);
            }
        };
        // sent, finished, details and moves fill up whether or not tracing is on; only the trace
        // line waits for StartTrace. A case can therefore check these lists without starting a
        // trace.
        iface.onGameMessage = [this](GameMsgWrapperBase& wrapper)
        {
            sent.emplace_back(wrapper.targetID, wrapper.GetGameMessage().messageID);
            if (wrapper.GetGameMessage().messageID == ModularBuildFinish::kID)
            {
                // Each finish message replaces the list, so only the latest one is kept.
                finished =
                    static_cast<const ModularBuildFinish&>(wrapper.GetGameMessage()).vModuleTemplateIDs;
            }
            Detail(Who(wrapper.targetID), wrapper.GetGameMessage());
            if (wrapper.GetGameMessage().messageID == MoveItemBetweenInventoryTypes::kID)
            {
                const auto& move =
                    static_cast<const MoveItemBetweenInventoryTypes&>(wrapper.GetGameMessage());
                moves.push_back({move.templateID, move.inventoryTypeA, move.inventoryTypeB});
            }
            // Trace tests the flag as well; testing it here saves building the line, for which Who
            // walks the placements.
            if (tracing)
            {
                Trace(Who(wrapper.targetID) + " " + std::to_string(wrapper.GetGameMessage().messageID));
            }
        };
        iface.onPost = [this](float, const BaseMessage& message)
        {
            if (message.msgID == DeleteObjectMsg::kID)
            {
                deleted.push_back(static_cast<const DeleteObjectMsg&>(message).objectID);
            }
            Trace("post " + std::to_string(message.msgID));
        };
        // Notification requests and cancels pass on to the interface, traced as "notify" and "forget".
        iface.answers[KYNMsg5039::kID] = [this](BaseMessage& message)
        {
            Trace("notify " + std::to_string(static_cast<KYNMsg5039&>(message).messageID));
            // The qualified name calls the base class's version without virtual dispatch, so the
            // request really registers instead of coming back through the override to this answer.
            return iface.KYNGameObjInterface::iSendMessage(&message);
        };
        iface.answers[KYNMsg5040::kID] = [this](BaseMessage& message)
        {
            Trace("forget " + std::to_string(static_cast<KYNMsg5040&>(message).messageID));
            return iface.KYNGameObjInterface::iSendMessage(&message);
        };
        // The entry has to exist first, because EnterThing reads the template from it to make the
        // object.
        things[kPlayer] = Thing{};
        EnterThing(kPlayer);
        // The timer is shared, so each case sets it anew rather than going on from the time the
        // last one left. The first default Frame then runs at 100.1.
        SetTime(100.0f);
    }
    void TearDown() override
    {
        // The base tears down while the hooks are still in place, so messages sent meanwhile still
        // find them. They are dropped afterwards because they capture this fixture.
        ModelWorld::TearDown();
        resources.onMessage = nullptr;
        camera.onMessage = level.onMessage = input.onMessage = ui.onMessage = physics.onMessage = nullptr;
    }

    static void SetTime(float seconds) { GetKynFrameTimer().SetTimeSeconds(seconds); }
    static float Time() { return GetKynFrameTimer().GetTimeSeconds(); }

    // The station of the row; its own components answer its position and rotation.
    KYNModularBuildComponent& Station(int32_t componentID, const KynNameValue& config = KynNameValue())
    {
        auto object = Make(kStation, 0, kStationTemplate);
        TestComponent& place = AddComponent(*object, "place");
        static const GetPosition position;
        static const GetRotation rotation;
        place.Listen(position);
        place.Listen(rotation);
        place.onHandle = [this](TestComponent&, GameMessageBase& message)
        {
            // Only two messages are listened for, so the else branch may take anything else for
            // GetRotation. Listening for a third needs its own branch, or the cast would be wrong.
            if (message.messageID == GetPosition::kID)
            {
                static_cast<GetPosition&>(message).pos = kStationPosition;
            }
            else
            {
                // Read at the time of asking, so a case may change stationRotation after the
                // station is made.
                auto& turn = static_cast<GetRotation&>(message);
                turn.w = stationRotation.m_fW;
                turn.x = stationRotation.m_fX;
                turn.y = stationRotation.m_fY;
                turn.z = stationRotation.m_fZ;
            }
            return true;
        };
        auto owned = std::make_unique<KYNModularBuildComponent>(componentID, &table);
        // The raw pointer is taken before the move, since owned is empty afterwards. The object
        // owns the component from then on.
        station = owned.get();
        // The configuration goes in before the component is started and the object enters, so both
        // steps run with it already loaded.
        station->LoadConfigData(config);
        object->AddComponent(std::move(owned));
        object->StartComponent(station);
        Enter(std::move(object));
        return *station;
    }

    // Every object goes and the player comes back, as at the start.
    void Restart()
    {
        DeleteAllObjects();
        // The component went with its object, and Who relies on null to know that there is no
        // station to ask.
        station = nullptr;
        things.clear();
        // Left in place, the old requests would be made again by the next MakeLoadedObjects, as
        // things no longer knows their ids. lastID is not reset, so ids go on counting and do not
        // repeat.
        loads.clear();
        things[kPlayer] = Thing{};
        EnterThing(kPlayer);
    }

    // The objects asked for so far enter the world (once each), a module template answering its module data.
    void MakeLoadedObjects()
    {
        for (const Load& load : loads)
        {
            // loads is not emptied here, so a later call meets the old requests again; an id
            // already in things is passed over.
            if (things.count(load.id) != 0)
            {
                continue;
            }
            Thing thing;
            thing.templateID = load.templateID;
            thing.position = load.position;
            const auto part = partCodes.find(load.templateID);
            // Templates 100 and 400 both give part code 1. One outside the table, such as 920,
            // gives -1, and its object then refuses ModuleInfo.
            thing.partCode = part != partCodes.end() ? part->second : -1;
            // Stored before EnterThing, which looks up the template by id. The rotation stays at
            // identity until a SetRotation arrives.
            things[load.id] = thing;
            EnterThing(load.id);
        }
    }

    // A frame of the station alone, the clock advanced first.
    void Frame(float seconds = 0.1f)
    {
        // The clock moves before Run, so the station sees a time that already includes the step it
        // is passed: from 100 with the default step, 100.1 and 0.1.
        SetTime(Time() + seconds);
        station->Run(0, seconds);
    }

    void SetBuildMode(bool start, const NiPoint3& at = NiPoint3(12.0f, 0.0f, 0.0f))
    {
        // The global qualifier is needed because this method hides the message type of the same
        // name.
        GameMsgWrapper<::SetBuildMode> mode(kStation);
        mode.msg.bStart = start;
        mode.msg.playerID = kPlayer;
        mode.msg.startPos = at;
        Send(mode);
    }

    // The station made, its ghosts made and shown (idle), and the build mode on.
    void EnterIdleBuild(int32_t componentID = 62)
    {
        Station(componentID);
        // A frame runs on either side of MakeLoadedObjects: the first lets the station's requests
        // reach loads, the second lets it run with the objects in the world. Build mode comes
        // last, when the ghosts can already answer.
        Frame();
        MakeLoadedObjects();
        Frame();
        SetBuildMode(true);
    }

    const std::vector<PlacementHelper>& Slots() const { return station->GetPlacements(); }
    // Gives where the ghost is now, including moves made by SetPosition. Call it after
    // MakeLoadedObjects: looking up an unknown id adds a default Thing, and MakeLoadedObjects
    // would then skip that id.
    NiPoint3 SlotPosition(size_t slot) { return things[Slots()[slot].GetInitialGhost()].position; }

    // Turns ids into names that stay the same when the numbering changes. Ghosts are numbered by
    // placement index, so the initial ghost of the first slot is "ghost0"; an id that matches
    // nothing is written as its number.
    std::string Who(KYNOBJID id) const
    {
        if (id == kPlayer)
        {
            return "player";
        }
        if (id == kStation)
        {
            return "station";
        }
        if (station != nullptr && id == station->GetBuildAreaID())
        {
            return "area";
        }
        for (size_t i = 0; station != nullptr && i < station->GetPlacements().size(); ++i)
        {
            if (station->GetPlacements()[i].GetInitialGhost() == id)
            {
                return "ghost" + std::to_string(i);
            }
        }
        return std::to_string(id);
    }
    void Trace(const std::string& line)
    {
        if (tracing)
        {
            trace.push_back(line);
        }
    }
    // The trace lines from now on.
    void StartTrace()
    {
        // Lines from an earlier trace go, so what follows can be compared as a whole. Setup calls
        // made before this leave nothing in it.
        trace.clear();
        tracing = true;
    }

    // The sounds, helps and animations sent to objects, as "player sound {guid}", "player help 38" or
    // "player animation rebuild-celebrate 1.07".
    void Detail(const std::string& who, const GameMessageBase& message)
    {
        switch (message.messageID)
        {
        case PlayKVAudioEmitter::kID:
            details.push_back(who + " sound " +
                              static_cast<const PlayKVAudioEmitter&>(message).m_KVAudioEventGUID);
            break;
        case Help::kID:
            details.push_back(who + " help " + std::to_string(static_cast<const Help&>(message).iHelpID));
            break;
        case PlayAnimation::kID:
        {
            const auto& play = static_cast<const PlayAnimation&>(message);
            // Two decimals give a fixed text to compare, such as 1.07 rather than a float's longer
            // digits. snprintf cuts off anything beyond 15 characters.
            char priority[16];
            std::snprintf(priority, sizeof(priority), "%.2f", play.fPriority);
            details.push_back(who + " animation " +
                              std::string(play.animationID.begin(), play.animationID.end()) + " " + priority);
            break;
        }
        default:
            break;
        }
    }

    RecordingUIRegistry registry;
    // Not owned: the object made in Station holds the component. Null before Station and after
    // Restart.
    KYNModularBuildComponent* station = nullptr;
    NiQuaternion stationRotation = NiQuaternion::IDENTITY;
    std::vector<std::string> details;
    KYNOBJID lastID = kFirstNewID;
    std::vector<Load> loads;
    std::map<KYNOBJID, Thing> things;
    // Module templates of the fixture's game data and their part codes.
    std::map<ZIM, int32_t> partCodes{{100, 1}, {200, 2}, {300, 3}, {400, 1}};
    std::vector<std::string> trace;
    bool tracing = false;
    // Inventory moves sent to the player, {template, from, to}, and the objects whose deletion was posted.
    std::vector<std::array<int32_t, 3>> moves;
    std::vector<KYNOBJID> deleted;
    // The modules the station last told the server it used.
    std::vector<ZIM> finished;
    // The player's answers.
    bool firstModuleFlag = true;
    int32_t controlScheme = 1;
    TMapItem heldModules;
    TMapItem playerItems;
    uint32_t heldModuleRoom = 10;
    // Zero means that nothing is worn, and the equipped list is then left as it came.
    KYNOBJID headgear = 0;
    // By mission id; a mission without an entry answers state 0.
    std::map<int32_t, int32_t> missionStates;
    // The parts a finished model answers.
    ModuleAssemblyPartInfo modelParts;

private:
    void EnterThing(KYNOBJID id)
    {
        // The template comes from things, so the entry must be filled in before this call.
        auto object = Make(id, 0, things[id].templateID);
        TestComponent& probe = AddComponent(*object, "thing");
        static const GetPosition getPosition;
        static const SetPosition setPosition;
        static const GetRotation getRotation;
        static const SetRotation setRotation;
        static const GetZIM getZIM;
        static const ModuleInfo moduleInfo;
        static const GetNode getNode;
        static const ModuleAssemblyPartInfo partInfo;
        static const GetFlag getFlag;
        static const GetPlayerControlScheme getScheme;
        static const GetInventoryList getList;
        static const GetInventorySize getSize;
        static const GetEquippedItems getEquipped;
        static const GetMissionState getMission;
        // Player queries are listened for on all these objects too, and Answer turns them down for
        // the others. A message newly handled in Answer or AnswerPlayer also needs its prototype
        // here, or it will not reach them.
        for (const GameMessageBase* prototype : std::initializer_list<const GameMessageBase*>{
                 &getPosition, &setPosition, &getRotation, &setRotation, &getZIM, &moduleInfo, &getNode,
                 &partInfo, &getFlag, &getScheme, &getList, &getSize, &getEquipped, &getMission})
        {
            probe.Listen(*prototype);
        }
        // Captures the id rather than the Thing, so each message looks up the current state and a
        // case can change things between messages.
        probe.onHandle = [this, id](TestComponent&, GameMessageBase& message) { return Answer(id, message); };
        Enter(std::move(object));
    }

    bool Answer(KYNOBJID id, GameMessageBase& message)
    {
        Thing& thing = things[id];
        switch (message.messageID)
        {
        case GetPosition::kID:
            static_cast<GetPosition&>(message).pos = thing.position;
            return true;
        case SetPosition::kID:
            // Written back to the map, so the next GetPosition and SlotPosition both see the move.
            // SetRotation does the same for the rotation.
            thing.position = static_cast<SetPosition&>(message).pos;
            return true;
        case GetRotation::kID:
        {
            auto& get = static_cast<GetRotation&>(message);
            get.w = thing.rotation.m_fW;
            get.x = thing.rotation.m_fX;
            get.y = thing.rotation.m_fY;
            get.z = thing.rotation.m_fZ;
            return true;
        }
        case SetRotation::kID:
        {
            const auto& set = static_cast<SetRotation&>(message);
            // The constructor takes w first, in the same order as the message fields are passed
            // here.
            thing.rotation = NiQuaternion(set.w, set.x, set.y, set.z);
            return true;
        }
        case GetZIM::kID:
            static_cast<GetZIM&>(message).objtemplate = thing.templateID;
            // The field is filled in either way; the return value tells whether there is a
            // template at all.
            return thing.templateID != -1;
        case ModuleInfo::kID:
            if (thing.partCode == -1)
            {
                return false;
            }
            static_cast<ModuleInfo&>(message).iPartCode = thing.partCode;
            static_cast<ModuleInfo&>(message).qPlacementRot = thing.placement;
            return true;
        case GetNode::kID:
            if (thing.hasNode)
            {
                // Each query makes a new node, so two queries to the same object do not give the
                // same one.
                static_cast<GetNode&>(message).rnode = new NiNode;
            }
            return thing.hasNode;
        case ModuleAssemblyPartInfo::kID:
        {
            auto& info = static_cast<ModuleAssemblyPartInfo&>(message);
            // Taken from the one modelParts whichever object is asked, and only these three fields
            // of the message are overwritten.
            info.zims = modelParts.zims;
            info.poss = modelParts.poss;
            info.rots = modelParts.rots;
            return true;
        }
        default:
            // Whatever is left belongs to the player; other objects report it as unhandled without
            // looking further.
            return id == kPlayer && AnswerPlayer(message);
        }
    }

    bool AnswerPlayer(GameMessageBase& message)
    {
        switch (message.messageID)
        {
        case GetFlag::kID:
            static_cast<GetFlag&>(message).bFlag = firstModuleFlag;
            return true;
        case GetPlayerControlScheme::kID:
            static_cast<GetPlayerControlScheme&>(message).iScheme = controlScheme;
            return true;
        case GetInventoryList::kID:
        {
            auto& list = static_cast<GetInventoryList&>(message);
            // Type 5 gives the held modules, and every other type gives the same playerItems.
            list.inventoryList = list.inventoryType == 5 ? heldModules : playerItems;
            return true;
        }
        case GetInventorySize::kID:
            // The same room is reported for every inventory type, as the type is not looked at.
            static_cast<GetInventorySize&>(message).size = heldModuleRoom;
            return true;
        case GetEquippedItems::kID:
            if (headgear != 0)
            {
                // The headgear is entered under the "hair" slot. The query counts as handled even
                // when nothing is worn.
                static_cast<GetEquippedItems&>(message).equippedList[u"hair"].id = headgear;
            }
            return true;
        case GetMissionState::kID:
        {
            auto& state = static_cast<GetMissionState&>(message);
            const auto found = missionStates.find(state.missionID);
            state.missionState = found != missionStates.end() ? found->second : 0;
            return true;
        }
        default:
            return false;
        }
    }
};
