/*
 * Gives exhibit tests a small world whose neighbours are played by lambdas over plain member
 * fields. A test sets fields such as a pedestal's place or the player's currency, adds objects,
 * sends messages and then reads what was recorded: attachments and effects per pedestal, names of
 * messages to the server, load requests and timer delays. The lambdas read the fields when a
 * message arrives, so a change made after an object was added still counts. The constructor wires
 * the shared answers and adds the player; exhibits and items follow through AddExhibit and
 * AddItem.
 */
#pragma once

#include "kyngame/testing/GameObjWorldFixture.h"
#include "kyngame/testing/RecordingUIRegistry.h"

#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/KYNMsg5019.h"
#include "kyngame/NetworkSendGameMessageMsg.h"
#include "kyngame/components/world/KYNExhibitComponent.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"

#include "gamemessages/AttachItem.h"
#include "gamemessages/BlueprintMetadata.h"
#include "gamemessages/DetachItem.h"
#include "gamemessages/ExhibitModelQueryResponse.h"
#include "gamemessages/GetAccountID.h"
#include "gamemessages/GetBlueprintMetadata.h"
#include "gamemessages/GetCurrency.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/GetVotesLeft.h"
#include "gamemessages/GetZIM.h"
#include "gamemessages/PlayFXEffect.h"
#include "platform/engine/NiNode.h"

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Pedestals of the kit's exhibit rows (template 702, its ExhibitComponent row 5: 10 by 20 by 4.5 with the
// offset (1, 2, 0), interaction distance 10), the local player who controls itself, model items that answer
// their template and metadata, and what reaches the server, the resource manager and the timers.
class ExhibitWorld : public GameObjWorldTest
{
protected:
    static constexpr KYNOBJID kPlayer = 100;
    // An object id, although AddExhibit's default template has the same number.
    static constexpr KYNOBJID kPedestal = 702;
    static constexpr KYNOBJID kFirstModelObject = 5000;

    // The place and turn one pedestal object answers with, and what it was told, kept by object id
    // in pedestals.
    struct Pedestal
    {
        NiPoint3 position{0.0f, 0.0f, 0.0f};
        // w, x, y, z.
        float rotation[4] = {1.0f, 0.0f, 0.0f, 0.0f};
        // One line for each attach, detach or effect, in order of arrival, so a test can check the
        // sequence as well as the content.
        std::vector<std::string> heard;
    };
    struct Item
    {
        ZIM templateID = KYNExhibitComponent::kModelItemTemplate;
        // When false the query is refused, but the handler still fills in the metadata pointer.
        bool answersMetadata = true;
        BlueprintMetadata metadata;
    };

    ExhibitWorld()
    {
        LoadGameData("exhibits.xml");
        iface.answers[KYNMsg5004::kID] = [this](BaseMessage& message)
        {
            static_cast<KYNMsg5004&>(message).localCharacterID = kPlayer;
            return true;
        };
        SetControlledObject(kPlayer);
        // Ids are handed out in sequence: the first object asked for gets 5000, the next 5001, so
        // a test can name them beforehand.
        iface.answers[KYNGetNewObjectIDMsg::kID] = [this](BaseMessage& message)
        {
            static_cast<KYNGetNewObjectIDMsg&>(message).newID = nextModelObject++;
            return true;
        };
        // Timers are noted, and their callbacks let go.
        iface.answers[KYNMsg5019::kID] = [this](BaseMessage& message)
        {
            auto& timer = static_cast<KYNMsg5019&>(message);
            timers.push_back(timer.delay);
            // The callback is destroyed without being run, so no timed step happens by itself in
            // these tests.
            delete timer.callback;
            // Leaves the sender no dangling pointer to use or delete a second time.
            timer.callback = nullptr;
            return true;
        };
        resources.Answer<ResMgrLoadObjectMsg>(
            [this](ResMgrLoadObjectMsg& load)
            {
                // A copy is kept and the load is reported as done, though this handler creates
                // nothing; a test that needs the object has to add it.
                loads.push_back(load);
                return true;
            });
        network.onMessage = [this](BaseMessage& message)
        {
            if (message.msgID == NetworkSendGameMessageMsg::kID)
            {
                const auto& send = static_cast<NetworkSendGameMessageMsg&>(message);
                if (send.message != nullptr)
                {
                    // Only the name is stored. A test that needs the message's fields reads them
                    // in onServerMessage, while the message is at hand.
                    toServer.push_back(send.message->getName());
                    // Calling an empty std::function throws, so the hook is optional. It runs
                    // after the name is noted and therefore finds its own message last in
                    // toServer.
                    if (onServerMessage)
                    {
                        onServerMessage(*send.message);
                    }
                }
            }
        };
        AddPlayer();
    }
    // The objects' handlers read members of this class, which are gone by the time the base
    // destructor runs, so the objects are deleted here.
    ~ExhibitWorld() override { DeleteAllObjects(); }

    void AddPlayer()
    {
        static const ::GetPosition position;
        static const GetCurrency currencyQuery;
        static const GetAccountID account;
        static const GetVotesLeft votes;
        Enter(kPlayer, "player", {&position, &currencyQuery, &account, &votes});
        components[kPlayer]->onHandle = [this](TestComponent&, GameMessageBase& message)
        {
            switch (message.messageID)
            {
            case ::GetPosition::kID:
                static_cast<::GetPosition&>(message).pos = playerPosition;
                return true;
            case GetCurrency::kID:
                static_cast<GetCurrency&>(message).currency = currency;
                // The amount is written even when the answer is false; a refusal shows in the
                // return value alone.
                return answersCurrency;
            case GetAccountID::kID:
                static_cast<GetAccountID&>(message).accountID = accountID;
                return true;
            // Of the four messages listened to, GetVotesLeft is the one left. Another message
            // added to the list needs its own case, or this cast would treat it as the wrong type.
            default:
                static_cast<GetVotesLeft&>(message).votesLeft = votesLeft;
                return true;
            }
        };
    }

    // A pedestal object with its probe and the exhibit made as the object loader makes it.
    KYNExhibitComponent& AddExhibit(KYNOBJID id, const KynNameValue& config, int32_t componentID = 5,
                                    ZIM templateID = 702)
    {
        static const ::GetPosition position;
        static const ::GetRotation rotation;
        static const AttachItem attach;
        static const DetachItem detach;
        static const PlayFXEffect effect;
        auto object = Make(id, 0, templateID, config);
        // The probe and its handler are in place before the exhibit starts further down.
        TestComponent& probe = AddComponent(*object, "pedestal");
        for (const GameMessageBase* heard :
             std::initializer_list<const GameMessageBase*>{&position, &rotation, &attach, &detach, &effect})
        {
            probe.Listen(*heard);
        }
        probe.onHandle = [this, id](TestComponent&, GameMessageBase& message)
        {
            // The first message for an id creates its entry with the defaults, unturned at the
            // origin. A test may also fill the entry before or after adding the exhibit.
            Pedestal& p = pedestals[id];
            switch (message.messageID)
            {
            case ::GetPosition::kID:
                static_cast<::GetPosition&>(message).pos = p.position;
                return true;
            case ::GetRotation::kID:
            {
                auto& turn = static_cast<::GetRotation&>(message);
                turn.w = p.rotation[0];
                turn.x = p.rotation[1];
                turn.y = p.rotation[2];
                turn.z = p.rotation[3];
                return true;
            }
            case AttachItem::kID:
            {
                const auto& item = static_cast<AttachItem&>(message);
                // An entry is verb, object id and location: object 5000 attached at "hand" would
                // read "attach 5000 hand".
                p.heard.push_back("attach " + std::to_string(item.itemToAttach) + " " +
                                  WStringToUTF8(item.equiplocation));
                return true;
            }
            case DetachItem::kID:
            {
                const auto& item = static_cast<DetachItem&>(message);
                p.heard.push_back("detach " + std::to_string(item.itemToDetach) + " " +
                                  WStringToUTF8(item.equiplocation));
                return true;
            }
            default:
            {
                const auto& fx = static_cast<PlayFXEffect&>(message);
                p.heard.push_back("effect " + std::to_string(fx.effectID) + " " +
                                  WStringToUTF8(fx.effectType));
                // One field serves all pedestals and holds the priority of the latest effect.
                effectPriority = fx.priority;
                return true;
            }
            }
        };
        auto owned = std::make_unique<KYNExhibitComponent>(componentID, &table);
        // Taken before ownership moves to the object. The move does not relocate the component, so
        // the reference holds for as long as the object keeps it.
        KYNExhibitComponent& exhibit = *owned;
        exhibit.LoadConfigData(config);
        object->AddComponent(std::move(owned));
        object->StartComponent(&exhibit);
        Enter(std::move(object));
        return exhibit;
    }

    // Switches on all five model groups; a test that wants one left out sets its key to false
    // afterwards.
    static KynNameValue Config(const char16_t* instance)
    {
        KynNameValue config;
        config.SetWString(u"exhibit_instance_name", instance);
        config.SetUInt32(u"exhibit_reset_time", 90u);
        for (const char16_t* key : {u"exhibit_include_models_mine", u"exhibit_include_models_bffs",
                                    u"exhibit_include_models_friends", u"exhibit_include_models_guild",
                                    u"exhibit_include_models_public"})
        {
            config.SetBool(key, true);
        }
        return config;
    }

    static BlueprintMetadata Model(KYNOBJID id, int32_t category = 1)
    {
        BlueprintMetadata model;
        model.id = id;
        model.eCategory = category;
        model.sName = u"model " + StringToWString(std::to_string(id));
        model.sDescription = u"about it";
        model.sCreatorName = u"Owner";
        model.sOriginatorName = u"First";
        model.CreatorAccountID = 77;
        model.iVotes = 12;
        // The box is 2 units along each axis and centred on (0, 2, 0), not on the model's origin,
        // so a placement that ignores the centre comes out different.
        model.vBoundsMin = NiPoint3(-1.0f, 1.0f, -1.0f);
        model.vBoundsMax = NiPoint3(1.0f, 3.0f, 1.0f);
        return model;
    }

    // The server's candidates in their groups: mine, best friends, friends, guild, public.
    void Respond(KYNOBJID exhibit, const std::vector<std::vector<KYNOBJID>>& groups)
    {
        // The groups are flattened into one list that the counts divide again: {{1, 2}, {}, {3}}
        // gives counts 2, 0 and 1 with models 1, 2, 3. Groups after the fifth are ignored.
        GameMsgWrapper<ExhibitModelQueryResponse> response(exhibit);
        uint32_t* counts[] = {&response.msg.numModelsMine, &response.msg.numModelsBFF,
                              &response.msg.numModelsFriend, &response.msg.numModelsGuild,
                              &response.msg.numModelsPublic};
        for (size_t i = 0; i < groups.size() && i < 5; ++i)
        {
            *counts[i] = static_cast<uint32_t>(groups[i].size());
            for (const KYNOBJID id : groups[i])
            {
                response.msg.models.push_back(Model(id));
            }
        }
        Send(response);
    }

    // A model item in the player's inventory of its template, answering its metadata when asked to.
    void AddItem(KYNOBJID id, const Item& item)
    {
        // The handler answers from this copy, so later changes have to be made in items[id], not
        // in the caller's item.
        items[id] = item;
        static const GetBlueprintMetadata metadata;
        // The object answers its template itself.
        auto object = Make(id, 0, item.templateID);
        TestComponent& probe = AddComponent(*object, "item");
        probe.Listen(metadata);
        components[id] = &probe;
        Enter(std::move(object));
        components[id]->onHandle = [this, id](TestComponent&, GameMessageBase& message)
        {
            Item& i = items[id];
            // A std::map keeps its entries in place when others are added, so the pointer stays
            // good until this entry is erased.
            static_cast<GetBlueprintMetadata&>(message).pMetadata = &i.metadata;
            return i.answersMetadata;
        };
    }

    // Empties the record as it returns it, so each call yields just the names sent since the one
    // before.
    std::vector<std::string> TakeServer()
    {
        std::vector<std::string> taken;
        taken.swap(toServer);
        return taken;
    }

    RecordingUIRegistry uiRegistry{ui};
    std::map<KYNOBJID, Pedestal> pedestals;
    std::map<KYNOBJID, Item> items;
    NiPoint3 playerPosition{3.0f, 0.0f, 0.0f};
    int64_t currency = 1000;
    bool answersCurrency = true;
    int64_t accountID = 1;
    int32_t votesLeft = 4;
    float effectPriority = 0.0f;
    KYNOBJID nextModelObject = kFirstModelObject;
    std::vector<float> timers;
    std::vector<ResMgrLoadObjectMsg> loads;
    std::vector<std::string> toServer;
    std::function<void(const GameMessageBase&)> onServerMessage;
};
