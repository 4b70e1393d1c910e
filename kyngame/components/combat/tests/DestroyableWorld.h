/*
 * Gives a test case objects whose message traffic it can script beforehand and read afterwards.
 * MakeDestroyable and MakeProbe put objects into the world, and each object's probe hands what it
 * hears to Hear, which runs the answer kept for that object and message id and then adds a printed
 * line to heard. Messages sent to the UI end up as lines in hud. Answers are looked up when a
 * message arrives, so a script meant for start-up has to be set with AnswerOn before the object is
 * made.
 */
#pragma once

// The world of the destroyable's tests: objects made as the object loader makes them (configuration first,
// then start-up) with the kit's game data of destroyable.xml, each with a probe that hears what the
// destroyable tells its own object and answers the owner's queries a case scripts.
#include "kyngame/testing/FakeStatusEffectComponent.h"
#include "kyngame/testing/GameObjWorldFixture.h"

#include "kyngame/KYNMsg5004.h"
#include "kyngame/components/combat/KYNDestroyableComponent.h"
#include "kynui/UISendMessage.h"

#include "gamemessages/ActivatePhysics.h"
#include "gamemessages/BlendPrimaryAnimation.h"
#include "gamemessages/CheckPrecondition.h"
#include "gamemessages/CheckTriggersAndFireIfNeeded.h"
#include "gamemessages/DisableHighlight.h"
#include "gamemessages/EnableHighlight.h"
#include "gamemessages/GetAnimationTime.h"
#include "gamemessages/GetCurrency.h"
#include "gamemessages/GetCurrentSkillTacArc.h"
#include "gamemessages/GetEnemyPreconditions.h"
#include "gamemessages/GetFaction.h"
#include "gamemessages/GetIsItemEquippedByZIM.h"
#include "gamemessages/GetLastRespawnCheckpoint.h"
#include "gamemessages/GetNumSpawnedBricks.h"
#include "gamemessages/GetPlayerInteraction.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/GetZIM.h"
#include "gamemessages/Help.h"
#include "gamemessages/HitOrHealResult.h"
#include "gamemessages/IsValidPVPTarget.h"
#include "gamemessages/LeaveStandbyMode.h"
#include "gamemessages/ModifyPlayerZoneStatistic.h"
#include "gamemessages/OnHit.h"
#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/PlayerDied.h"
#include "gamemessages/ReRenderNameBillboard.h"
#include "gamemessages/RequestTeamUIUpdate.h"
#include "gamemessages/SetAnimationSet.h"
#include "gamemessages/SetCollisionGroup.h"
#include "gamemessages/SetFaction.h"
#include "gamemessages/SetLinearVelocity.h"
#include "gamemessages/SetPosition.h"
#include "gamemessages/SetRegistrationForUIUpdate.h"
#include "gamemessages/SetRotation.h"
#include "gamemessages/SetTransparency.h"
#include "gamemessages/SetUserCtrlCompPause.h"
#include "gamemessages/SetVisible.h"
#include "gamemessages/SmashableStateChanged.h"
#include "gamemessages/SmashedObject.h"
#include "gamemessages/TerminateInteraction.h"

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace destroyable_world
{
// What the probes hear: the destroyable's notices to its owner and the queries a case answers.
template <typename... Messages> std::vector<const GameMessageBase*> Prototypes()
{
    // The returned vector holds the addresses of this tuple's elements, so the tuple has to be
    // static; a local one would leave every pointer dangling on return.
    static const std::tuple<Messages...> prototypes;
    // The lambda takes the elements by reference, so the addresses are those inside the tuple and
    // not those of short-lived copies.
    return std::apply([](const auto&... each) { return std::vector<const GameMessageBase*>{&each...}; },
                      prototypes);
}

inline const std::vector<const GameMessageBase*>& Heard()
{
    // A message type has to be in this list before the probes register for it.
    static const std::vector<const GameMessageBase*> heard =
        Prototypes<CheckTriggersAndFireIfNeeded, ReRenderNameBillboard, SetFaction, SmashableStateChanged,
                   SetRegistrationForUIUpdate, LeaveStandbyMode, HitOrHealResult, Help, SetVisible, ActivatePhysics,
                   SetCollisionGroup, PlayFXEffect, BlendPrimaryAnimation, GetAnimationTime, ::GetPosition,
                   GetRotation, ::GetCurrency, GetPlayerInteraction, TerminateInteraction, SetTransparency,
                   SetAnimationSet, GetIsItemEquippedByZIM, IsValidPVPTarget, CheckPrecondition,
                   GetCurrentSkillTacArc, GetLastRespawnCheckpoint, SetPosition, SetRotation, SetLinearVelocity,
                   SetUserCtrlCompPause, GetNumSpawnedBricks, ::GetEnemyPreconditions, EnableHighlight,
                   DisableHighlight, SmashedObject, ModifyPlayerZoneStatistic, PlayerDied, RequestTeamUIUpdate,
                   GetZIM>();
    return heard;
}

// Other objects also answer their faction, which a destroyable answers for its own object.
inline const std::vector<const GameMessageBase*>& HeardByOthers()
{
    static const std::vector<const GameMessageBase*> heard = []
    {
        // Works on a copy, so the list that the destroyables' own probes use stays without
        // GetFaction.
        std::vector<const GameMessageBase*> all = Heard();
        // Static because its address stays in the list for the rest of the run.
        static const GetFaction faction;
        all.push_back(&faction);
        return all;
    }();
    return heard;
}
} // namespace destroyable_world

class DestroyableWorldTest : public GameObjWorldTest
{
protected:
    // How a case wants an object made.
    struct Recipe
    {
        // Also the key in answers, components and statusEffects and the prefix of the heard lines,
        // so objects of one case need different ids to be told apart.
        KYNOBJID id = 0;
        int32_t componentID = 70;
        bool noTemplate = false;
        ZIM templateID = -1;
        KynNameValue configData;
        // Sets the object's own flag and also makes the interface name this id as the local
        // character.
        bool localPlayer = false;
        bool humanPlayer = false;
        bool statusEffects = false;
    };

    DestroyableWorldTest()
    {
        LoadGameData("destroyable.xml");
        ui.onMessage = [this](BaseMessage& message)
        {
            // Other UI messages leave no line in hud.
            if (message.msgID != UISendMessage::kID)
            {
                return;
            }
            auto& send = static_cast<UISendMessage&>(message);
            // A null name becomes an empty string, since a std::string can't be built from a null
            // pointer.
            std::string line = send.name.GetString() != nullptr ? send.name.GetString() : "";
            for (uint32_t i = 0; i < send.args.GetMemberCount(); ++i)
            {
                // The cast drops the fraction: a message "Bar" with the arguments a = 3.7 and b =
                // 2 is kept as "Bar a=3 b=2".
                line += " " + send.args.GetMemberName(i) + "=" +
                        std::to_string(static_cast<int64_t>(send.args.GetMemberValue(i).GetNumber()));
            }
            hud.push_back(line);
        };
    }
    // The probes' handlers use heard and answers, which are destroyed before the base class's
    // members. Deleting the objects here means that a message sent during deletion still finds
    // both alive.
    void TearDown() override { DeleteAllObjects(); }

    // The object in the world with its probe (first) and its destroyable; null when it was refused.
    KYNDestroyableComponent* MakeDestroyable(const Recipe& recipe)
    {
        auto object = Make(recipe.id, 0, recipe.templateID, recipe.configData);
        object->SetIsLocalPlayer(recipe.localPlayer);
        object->SetIsCharacter(recipe.humanPlayer);
        object->LoadDataFromTemplate(true, false);
        // The probe goes in before the destroyable is built and started, so it is already
        // listening for what the destroyable sends during its own start-up.
        TestComponent& probe = AddComponent(*object, "probe" + std::to_string(recipe.id));
        for (const GameMessageBase* prototype : destroyable_world::Heard())
        {
            probe.Listen(*prototype);
        }
        // The handler outlives this call, so it captures a copy of the id and not the recipe,
        // which may be a temporary of the caller.
        const KYNOBJID id = recipe.id;
        probe.onHandle = [this, id](TestComponent&, GameMessageBase& message) { return Hear(id, message); };
        components[id] = &probe;
        // The status effects are started ahead of the destroyable, so they are in place when it
        // starts.
        if (recipe.statusEffects)
        {
            auto effects = std::make_unique<FakeStatusEffectComponent>();
            // Taken before the move, which leaves the unique_ptr empty; the object owns the
            // component from then on.
            FakeStatusEffectComponent* started = effects.get();
            object->AddComponent(std::move(effects));
            object->StartComponent(started);
            statusEffects[id] = started;
        }
        auto owned = std::make_unique<KYNDestroyableComponent>(recipe.componentID, recipe.noTemplate, &table);
        KYNDestroyableComponent* destroyable = owned.get();
        // Configuration has to be loaded before StartComponent below, so that start-up sees the
        // recipe's settings.
        destroyable->LoadConfigData(recipe.configData);
        object->AddComponent(std::move(owned));
        object->StartComponent(destroyable);
        // The interface learns of the local player only after the destroyable has started but
        // before the object enters the world. A case that needs the answer during start-up calls
        // SetLocalPlayer itself first.
        if (recipe.localPlayer)
        {
            SetLocalPlayer(recipe.id);
        }
        // The returned pointer is not owning: the destroyable belongs to its object and goes with
        // it.
        return Enter(std::move(object)) != nullptr ? destroyable : nullptr;
    }

    // An object that only answers and hears, as killers, targets and respawn points do; groups: its group
    // names, separated by ";".
    void MakeProbe(KYNOBJID id, const std::u16string& groups = u"")
    {
        auto object = Make(id);
        TestComponent& probe = AddComponent(*object, "probe" + std::to_string(id));
        for (const GameMessageBase* prototype : destroyable_world::HeardByOthers())
        {
            probe.Listen(*prototype);
        }
        probe.onHandle = [this, id](TestComponent&, GameMessageBase& message) { return Hear(id, message); };
        components[id] = &probe;
        GameMsgWrapper<AddObject> add(id);
        // Ownership leaves the unique_ptr here, so the receiver of AddObject has to take the
        // object, and this function must not use it afterwards.
        add.msg.object = object.release();
        add.msg.groups = groups;
        Send(add);
    }

    // There is one answer for the whole interface, so a later call replaces the earlier one: after
    // two recipes with localPlayer set, the second id is the local character.
    void SetLocalPlayer(KYNOBJID id)
    {
        iface.answers[KYNMsg5004::kID] = [id](BaseMessage& message)
        {
            static_cast<KYNMsg5004&>(message).localCharacterID = id;
            return true;
        };
    }

    // Records the message as "<object> <print form>" and gives it to the case's answer for its id, when one
    // is scripted; the answer's result is the probe's.
    bool Hear(KYNOBJID id, GameMessageBase& message)
    {
        // The script runs before the message is printed, so the recorded line shows the fields as
        // the answer left them.
        const auto answer = answers.find({id, message.messageID});
        // Without a script the probe reports the message as handled.
        const bool result = answer == answers.end() || answer->second(message);
        std::u16string printed;
        message.toString(printed);
        // Each UTF-16 unit is narrowed to one char, which keeps ASCII text as it is.
        heard.push_back(std::to_string(id) + " " + std::string(printed.begin(), printed.end()));
        return result;
    }

    // The cast to Message holds because the script is stored under that type's own id. A second
    // call for the same object and message replaces the first script.
    template <typename Message> void AnswerOn(KYNOBJID id, std::function<bool(Message&)> script)
    {
        answers[{id, Message::kID}] = [script = std::move(script)](GameMessageBase& message)
        { return script(static_cast<Message&>(message)); };
    }

    // The heard lines that start with the object and the message name.
    std::vector<std::string> Heard(KYNOBJID id, const std::string& name) const
    {
        std::vector<std::string> found;
        // The space and the brace close off the id and the name: "1 Help{" matches neither "12
        // Help{" nor a longer message name that begins with Help.
        const std::string prefix = std::to_string(id) + " " + name + "{";
        for (const std::string& line : heard)
        {
            // With position 0, rfind tests only the start of the line and doesn't search the rest.
            if (line.rfind(prefix, 0) == 0)
            {
                found.push_back(line);
            }
        }
        return found;
    }

    // Lines of all objects in the order the probes finished handling them, so a case can also
    // compare the order between objects.
    std::vector<std::string> heard;
    std::vector<std::string> hud;
    // Keyed by object id and message id, so the same message can be answered differently by two
    // objects.
    std::map<std::pair<KYNOBJID, int32_t>, std::function<bool(GameMessageBase&)>> answers;
    // Pointers into components that their objects own; they are valid only as long as those
    // objects live.
    std::map<KYNOBJID, FakeStatusEffectComponent*> statusEffects;
};
