/*
 * Gives character tests a simulated surrounding: a local player whose questions are answered from
 * fixture fields, objects near it that answer interaction queries, and a log of the named UI
 * messages. A test sets the fields, creates the player with LocalPlayer, adds objects with Place,
 * sends messages and then reads the records. What the player's object hears goes to owner, what
 * placed objects are told goes to told, and UI sends go to uiSends and uiArgs. Most answers are
 * looked up at query time, so fields may change during a test, but a few values are fixed when an
 * object is created.
 */
#pragma once

#include "CharacterWorld.h"

#include "kyngame/KYNMsg5002.h"
#include "kynlevel/LevelGetCurrentZoneIDMsg.h"
#include "kynui/UISendMessage.h"

#include "gamemessages/DoesForwardTargetClicking.h"
#include "gamemessages/GetInteraction.h"
#include "gamemessages/GetNode.h"
#include "gamemessages/GetPickType.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetStunned.h"
#include "gamemessages/IsInLocalCharProximty.h"
#include "gamemessages/IsPetUsingAbility.h"
#include "gamemessages/SetIconAboveHead.h"
#include "gamemessages/SetInteractionDistance.h"
#include "gamemessages/SetName.h"
#include "gamemessages/ShowBillboardInteractIcon.h"
#include "gamemessages/TerminateInteraction.h"
#include "gamemessages/WantsInteractionIcon.h"
#include "kynutil/GFxValue.h"
#include "platform/engine/NiNode.h"

#include <functional>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

// The local player's character on map 1100 with a probe that answers and writes down what the character
// asks its owner, the UI's named messages kept with their arguments, and objects around the player that
// answer the interaction queries as a case describes them; what they are told is written down as
// "<id> <what>".
class CharacterUIWorldTest : public CharacterWorldTest
{
protected:
    // How an object near the player answers.
    struct Thing
    {
        int32_t pickType = 2;
        bool pickable = true;
        // Place passes this to the object once, as it does isCharacter and name, so editing the
        // stored entry later does not change them. The other fields are read from things at each
        // query.
        float reach = 10.0f;
        NiPoint3 position;
        // False leaves GetNode unanswered, so the object has a position but no scene node.
        bool hasNode = true;
        bool forwards = false;
        // The target of a forwarded click; it is reported even when forwards is false.
        KYNOBJID forwardTo = 0;
        bool isCharacter = false;
        std::u16string name;
        bool wild = false;
        KYNOBJID petOwner = 0;
        bool usingAbility = false;
        bool wantsIcon = true;
        // False: the object leaves WantsInteractionIcon unanswered.
        bool answersIcon = true;
        InteractionType interaction = InteractionType::MISSION;
    };

    CharacterUIWorldTest()
    {
        // Sets the map alone and leaves the rest of the zone ID as the asker sent it.
        level.Answer<LevelGetCurrentZoneIDMsg>(
            [this](LevelGetCurrentZoneIDMsg& zone)
            {
                zone.zoneID.mapID = currentMap;
                return true;
            });
        // Keeps only the named sends; other UI messages pass by unrecorded here. Name and
        // arguments are pushed together, so uiSends[i] and uiArgs[i] describe the same message.
        ui.onMessage = [this](BaseMessage& message)
        {
            if (message.msgID == UISendMessage::kID)
            {
                auto& send = static_cast<UISendMessage&>(message);
                uiSends.push_back(send.name.GetString());
                uiArgs.push_back(send.args);
            }
        };
        iface.answers[KYNMsg5002::kID] = [this](BaseMessage& message)
        {
            auto& query = static_cast<KYNMsg5002&>(message);
            queriedAt.push_back(query.position);
            // Returns the set as the test filled it, without comparing distances, so a test
            // decides by itself which objects count as found. The position asked about is kept in
            // queriedAt.
            query.objectIDs = nearby;
            return true;
        };
    }

    // The local player's character at the player's position; the probe hears what the case names besides
    // the position and the stun queries it answers.
    KYNCharacterComponent& LocalPlayer(KYNOBJID id, std::initializer_list<const GameMessageBase*> heard = {})
    {
        static const GetPosition position;
        static const GetStunned stunned;
        return AddCharacter(id, true,
                            [this, heard](TestComponent& probe)
                            {
                                probe.Listen(position);
                                // Read once while the character is created, so a test that wants a
                                // player deaf to GetStunned must clear the flag before calling
                                // LocalPlayer. Changing canInteract works at any time.
                                if (playerAnswersStun)
                                {
                                    probe.Listen(stunned);
                                }
                                for (const GameMessageBase* prototype : heard)
                                {
                                    probe.Listen(*prototype);
                                }
                                probe.onHandle = [this](TestComponent&, GameMessageBase& message)
                                {
                                    // Position and stun queries return before the push below, so
                                    // they never show up in owner and tests can compare that list
                                    // exactly.
                                    if (message.messageID == GetPosition::kID)
                                    {
                                        static_cast<GetPosition&>(message).pos = playerPosition;
                                        return true;
                                    }
                                    if (message.messageID == GetStunned::kID)
                                    {
                                        static_cast<GetStunned&>(message).bCanInteract = canInteract;
                                        return true;
                                    }
                                    // Pushed before the answer runs, because answers may append
                                    // details to owner.back().
                                    owner.push_back(message.getName());
                                    const auto answer = ownerAnswers.find(message.messageID);
                                    // A message without a registered answer still counts as
                                    // handled; it is recorded and its fields stay as they were
                                    // sent.
                                    return answer != ownerAnswers.end() ? answer->second(message) : true;
                                };
                            });
    }

    // An object in the world that answers as the thing says and writes down what it is told.
    void Place(KYNOBJID id, const Thing& thing)
    {
        // Stored as a copy before the handler is attached, so the handler finds an entry from its
        // first query. Placing does not add the ID to nearby; a test has to do that itself.
        things[id] = thing;
        static const IsInLocalCharProximty proximity;
        static const GetPickType pick;
        static const IsPetUsingAbility pet;
        static const DoesForwardTargetClicking forwards;
        static const GetPosition position;
        static const GetNode node;
        static const WantsInteractionIcon wants;
        static const SetIconAboveHead icon;
        static const ShowBillboardInteractIcon billboard;
        static const TerminateInteraction terminate;
        static const GetInteraction interaction;
        KYNGameObject* object = Enter(id, "thing" + std::to_string(id),
                                      {&proximity, &pick, &pet, &forwards, &position, &node, &wants, &icon,
                                       &billboard, &terminate, &interaction});
        // Captures the ID and not the thing, so each query sees the current entry in things.
        components[id]->onHandle = [this, id](TestComponent&, GameMessageBase& message)
        { return Answer(id, message); };
        // The object itself answers its name, whether it is a character and its reach.
        object->SetIsCharacter(thing.isCharacter);
        SetName name;
        name.name = thing.name;
        object->iSendMessage(name);
        SetInteractionDistance reach;
        reach.fDistance = thing.reach;
        object->iSendMessage(reach);
    }

    bool Answer(KYNOBJID id, GameMessageBase& message)
    {
        const Thing& thing = things[id];
        const std::string who = std::to_string(id) + " ";
        switch (message.messageID)
        {
        case IsInLocalCharProximty::kID:
            told.push_back(who + (static_cast<IsInLocalCharProximty&>(message).bEntering ? "near" : "gone"));
            return true;
        case GetPickType::kID:
            static_cast<GetPickType&>(message).ePickType = thing.pickType;
            static_cast<GetPickType&>(message).bIsPickable = thing.pickable;
            return true;
        case IsPetUsingAbility::kID:
        {
            auto& pet = static_cast<IsPetUsingAbility&>(message);
            // Every placed object that is asked claims to be a pet; what tells them apart is wild,
            // petOwner and usingAbility.
            pet.bIsPet = true;
            pet.bIsWild = thing.wild;
            pet.OwnerID = thing.petOwner;
            pet.bIsUsingAbility = thing.usingAbility;
            return true;
        }
        case DoesForwardTargetClicking::kID:
            static_cast<DoesForwardTargetClicking&>(message).bForwardsClick = thing.forwards;
            static_cast<DoesForwardTargetClicking&>(message).objIDForwardedToObj = thing.forwardTo;
            return true;
        case GetPosition::kID:
            static_cast<GetPosition&>(message).pos = thing.position;
            return true;
        case GetNode::kID:
        {
            if (!thing.hasNode)
            {
                return false;
            }
            // Builds a new node for each query, so two answers for one object share a position but
            // not a node pointer. The smart pointer keeps the node alive until the message holds
            // it.
            NiNodePtr node = new NiNode();
            NiTransform world;
            world.m_Translate = thing.position;
            node->SetWorldTransform(world);
            static_cast<GetNode&>(message).rnode = node;
            return true;
        }
        case WantsInteractionIcon::kID:
            if (!thing.answersIcon)
            {
                // Unanswered differs from answering no: the message reports as not handled and
                // bWantsIcon keeps its initial value.
                return false;
            }
            static_cast<WantsInteractionIcon&>(message).bWantsIcon = thing.wantsIcon;
            return true;
        case SetIconAboveHead::kID:
        {
            const auto& icon = static_cast<SetIconAboveHead&>(message);
            // The flag is stored inverted, so bIconOff false is written as " on". Object 7 with
            // mode 2 and type 1 gives "7 icon 2 1 on".
            told.push_back(who + "icon " + std::to_string(icon.iconMode) + " " +
                           std::to_string(icon.iconType) + (icon.bIconOff ? " off" : " on"));
            return true;
        }
        case ShowBillboardInteractIcon::kID:
            told.push_back(who + "billboard " +
                           (static_cast<ShowBillboardInteractIcon&>(message).bShowIcon ? "on" : "off"));
            return true;
        case TerminateInteraction::kID:
        {
            const auto& terminate = static_cast<TerminateInteraction&>(message);
            // Records who ended the interaction as well as its type: type 0 ended by object 50 on
            // object 7 gives "7 terminate 0 by 50".
            told.push_back(who + "terminate " + std::to_string(static_cast<int32_t>(terminate.type)) +
                           " by " + std::to_string(terminate.ObjIDTerminator));
            return true;
        }
        case GetInteraction::kID:
            static_cast<GetInteraction&>(message).type = thing.interaction;
            return true;
        default:
            // An unknown message is neither recorded nor reported as handled.
            return false;
        }
    }

    // The arguments of the last UI message of that name, or null.
    const GFxValue* LastUI(const std::string& name) const
    {
        // Walks backwards, so the newest match wins. The test comes before the decrement takes
        // effect in the body: two entries are visited as 1 and 0, and an empty list is not
        // entered, although size_t cannot go below zero. The returned pointer lies inside uiArgs,
        // so the next send or ClearRecords may invalidate it.
        for (size_t i = uiSends.size(); i-- > 0;)
        {
            if (uiSends[i] == name)
            {
                return &uiArgs[i];
            }
        }
        return nullptr;
    }

    // Reads a member as text in either width. An absent member and one that is not a text give two
    // different markers, so a failed comparison shows which it was and no null pointer reaches
    // std::string.
    std::string Text(const GFxValue& args, const char* member) const
    {
        const GFxValue* value = args.FindMember(member);
        if (value == nullptr)
        {
            return "<none>";
        }
        if (value->GetStringW() != nullptr)
        {
            return Narrow(value->GetStringW());
        }
        return value->GetString() != nullptr ? value->GetString() : "<not a text>";
    }

    // Empties only these four lists. The settings, the placed things, the registered answers,
    // queriedAt and the message lists of the simulated systems stay, so tests that compare those
    // clear them separately.
    void ClearRecords()
    {
        told.clear();
        owner.clear();
        uiSends.clear();
        uiArgs.clear();
    }

    uint16_t currentMap = 1100;
    NiPoint3 playerPosition;
    bool canInteract = true;
    // False: the local player's object does not hear GetStunned at all.
    bool playerAnswersStun = true;
    // A set, so the IDs are unique and in ascending order when they are handed to the query.
    std::set<KYNOBJID> nearby;
    std::vector<NiPoint3> queriedAt;
    std::map<KYNOBJID, Thing> things;
    std::vector<std::string> told;
    std::vector<std::string> owner;
    // Keyed by message ID and consulted at each message, so an answer may be added or replaced
    // after the player exists. Its result becomes the handler's result.
    std::map<int32_t, std::function<bool(GameMessageBase&)>> ownerAnswers;
    std::vector<std::string> uiSends;
    std::vector<GFxValue> uiArgs;
};
