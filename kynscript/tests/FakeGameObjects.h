/*
 * Stands in for the game-object interface so that tests need no running game. Tests fill the
 * public maps directly; messages arriving through iSendMessage are answered from them, and wrapped
 * game messages go on to Deliver. Proxies register and unregister by message, and Delete tells
 * those still registered that their object is gone. The sent and received lists grow until a test
 * clears them.
 */
#pragma once

#include "database/TMapMappedObjects.h"
#include "gamemessages/GameMsgWrapperBase.h"
#include "gamemessages/GetName.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetScriptVarsPtr.h"
#include "gamemessages/GetVotesLeft.h"
#include "gamemessages/GetZIM.h"
#include "kyngame/KYNMsg5001.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/KYNMsg5005.h"
#include "kyngame/KYNMsg5023.h"
#include "kyngame/KYNMsg5024.h"
#include "kyngame/KYNMsg5025.h"
#include "kyninterface/KYNMainInterface.h"
#include "kynscript/KYNGameObjProxy.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynNameValue.h"
#include "kynutil/testing/KynLogCapture.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// Level-tagged log lines of the process's logger, from the moment of the first use on.
using LogLines = KynLogCapture;

// A game-object interface of a few objects: each has script variables, network variables and a template; it
// keeps a proxy registry and records the game messages it was sent.
class FakeGameObjects : public KYNMainInterface
{
public:
    struct Object
    {
        KynNameValue vars;
        KynNameValue networkVars;
        // When false, a request for the variables is still handled but its pointer is left as it
        // was.
        bool hasVars = true;
        ZIM templateID = -1;
        std::u16string name;
        NiPoint3 position;
    };
    struct Sent
    {
        std::string name;
        KYNOBJID target;
        KYNOBJID rerouteID;
        KYNOBJID ignoreID;
    };

    // Adding an id twice returns the existing object unchanged. The reference stays valid until
    // that id is deleted, as map nodes do not move.
    Object& Add(KYNOBJID id) { return objects[id]; }
    // The object goes first, so a proxy that asks about it while being told already finds nothing.
    // The loop walks the live range, so OnObjectDeleted must not unregister its proxy; the entries
    // are erased together afterwards.
    void Delete(KYNOBJID id)
    {
        objects.erase(id);
        auto range = proxies.equal_range(id);
        for (auto entry = range.first; entry != range.second; ++entry)
            entry->second->OnObjectDeleted();
        proxies.erase(range.first, range.second);
    }

    bool iSendMessage(BaseMessage* message) override
    {
        // Noted before the switch, so messages that end up unanswered are listed too.
        received.push_back(message->msgID);
        switch (message->msgID)
        {
        // A proxy is registered only if its object exists; otherwise it is marked gone at once.
        // Both outcomes count as handled.
        case KYNMsg5023::kID:
        {
            KYNGameObjProxy* proxy = static_cast<KYNMsg5023*>(message)->proxy;
            if (objects.count(proxy->GetCurrentID()) == 0)
                proxy->MarkGone();
            else
                proxies.emplace(proxy->GetCurrentID(), proxy);
            return true;
        }
        case KYNMsg5024::kID:
        {
            KYNGameObjProxy* proxy = static_cast<KYNMsg5024*>(message)->proxy;
            auto range = proxies.equal_range(proxy->GetCurrentID());
            // Several proxies can share one id, so the entry is matched by pointer. The erase
            // invalidates the iterator, hence the break.
            for (auto entry = range.first; entry != range.second; ++entry)
                if (entry->second == proxy)
                {
                    proxies.erase(entry);
                    break;
                }
            return true;
        }
        case KYNMsg5004::kID:
            static_cast<KYNMsg5004*>(message)->localCharacterID = localCharacter;
            return true;
        case KYNMsg5005::kID:
            static_cast<KYNMsg5005*>(message)->zoneControlID = zoneControl;
            return true;
        case KYNMsg5025::kID:
        {
            auto& query = static_cast<KYNMsg5025&>(*message);
            auto found = templates.find(query.templateID);
            if (found == templates.end())
                return false;
            query.components = found->second;
            return true;
        }
        case KYNMsg5001::kID:
        {
            auto& query = static_cast<KYNMsg5001&>(*message);
            auto found = rows.find({query.tableName, query.key});
            // Points into the map, which keeps ownership; a missing row gives null as well as
            // false.
            query.row = found != rows.end() ? &found->second : nullptr;
            return found != rows.end();
        }
        case GameMsgWrapperBase::kMessageID:
            return Deliver(static_cast<GameMsgWrapperBase&>(*message));
        default:
            return false;
        }
    }

    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t, float) override {}
    void Shutdown() override {}
    int32_t GetInterfaceID() override { return 5; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

    std::map<KYNOBJID, Object> objects;
    KYNOBJID localCharacter = 0;
    KYNOBJID zoneControl = 0;
    // The proxies are not owned: each must unregister before it is destroyed, or Delete would call
    // a dead one.
    std::unordered_multimap<KYNOBJID, KYNGameObjProxy*> proxies;
    std::map<ZIM, std::map<int32_t, int32_t>> templates;
    std::map<std::pair<std::u16string, int32_t>, TMapTableColumns> rows;
    std::vector<Sent> sent;
    std::vector<uint32_t> received;
    // Extra handling of a delivered game message; true when handled.
    std::function<bool(GameMsgWrapperBase&)> onMessage;

private:
    // Recording comes first, so a message to an unknown object still shows up in sent although
    // false is returned.
    bool Deliver(GameMsgWrapperBase& wrapper)
    {
        GameMessageBase& message = wrapper.GetGameMessage();
        sent.push_back({message.getName() != nullptr ? message.getName() : "", wrapper.targetID,
                        message.rerouteID, message.ignoreID});
        // The test's hook runs before the object lookup; by returning true it can answer for ids
        // that do not exist and skip the standard answers.
        if (onMessage && onMessage(wrapper))
            return true;
        auto found = objects.find(wrapper.targetID);
        if (found == objects.end())
            return false;
        Object& object = found->second;
        switch (message.messageID)
        {
        case GetScriptVarsPtr::kID:
        {
            auto& ask = static_cast<GetScriptVarsPtr&>(message);
            // The pointer leads into the object's own storage and is good only until Delete.
            if (object.hasVars)
                ask.varPtr = ask.getNetworkVars ? &object.networkVars : &object.vars;
            return true;
        }
        case GetZIM::kID:
            static_cast<GetZIM&>(message).objtemplate = object.templateID;
            return true;
        case GetName::kID:
            static_cast<GetName&>(message).name = object.name;
            return true;
        case GetPosition::kID:
            static_cast<GetPosition&>(message).pos = object.position;
            return true;
        case GetVotesLeft::kID:
            // A fixed value, so a test can tell that the handler ran without setting anything up.
            static_cast<GetVotesLeft&>(message).votesLeft = 7;
            return true;
        // An existing object accepts messages that have no special answer here.
        default:
            return true;
        }
    }
};
