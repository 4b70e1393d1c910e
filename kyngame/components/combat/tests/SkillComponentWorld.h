/*
 * Builds a world in which a skill component runs against scripted surroundings. Owner makes an
 * object carrying a probe and a skill component; the probe answers game messages from that
 * object's entry in answers and notes others as text in heard. Behaviours come from a factory
 * whose scripts map decides what a cast returns, while the network hook turns outgoing game
 * messages into lines in toServer. Since probes and hooks read these members when a message
 * arrives, a case can change an answer after its objects exist. Objects must go before the entries
 * and services they point into.
 */
#pragma once

#include "SocialWorld.h"

#include "kyngame/EmoteDataCache.h"
#include "kyngame/KYNBehavior.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/KYNSkillBehaviorFactory.h"
#include "kyngame/KYNStatusEffect.h"
#include "kyngame/NetworkSendGameMessageMsg.h"
#include "kyngame/components/combat/KYNSkillComponent.h"

#include "client/KYNTranslator.h"
#include "kynnetclient/NetworkMsg8012.h"
#include "kynui/UIRegisterServiceHandler.h"
#include "kynui/UIUnregisterServiceHandler.h"

#include "platform/engine/NiQuaternion.h"

#include "gamemessages/AddOutstandingBehavior.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/DisplayChatBubble.h"
#include "gamemessages/GetAllStatusEffects.h"
#include "gamemessages/GetBehaviorHandle.h"
#include "gamemessages/GetImagination.h"
#include "gamemessages/GetName.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/GetStatusEffectsByType.h"
#include "gamemessages/GetStunned.h"
#include "gamemessages/IsDead.h"
#include "gamemessages/IsPlayerInIgnoreListMsg.h"
#include "gamemessages/ModifyImagination.h"
#include "gamemessages/PlayAnimation.h"
#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/RemoveStatusEffect.h"
#include "gamemessages/ServerImpactRequest.h"
#include "gamemessages/SetName.h"
#include "gamemessages/SetRotation.h"
#include "gamemessages/SkillFailure.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// Behaviour trees a case writes down by behaviour id: each cast and uncast is noted ("cast 300"), and a
// script may reach back into the caster's skill component while it runs.
class ScriptedBehaviorFactory : public KYNSkillBehaviorFactory
{
public:
    // A default Script is a behaviour that is needed, is no status effect and answers 1 when cast,
    // so assigning {} to an id is enough for a plain success.
    struct Script
    {
        int32_t templateID = 0;
        std::function<int32_t(BehaviorArgs&, BitStream&)> cast;
        bool needed = true;
        bool statusEffect = false;
    };

    // Each behaviour copies its script but refers to the factory's shared call list. Editing
    // scripts afterwards doesn't change a behaviour already made, and the factory has to outlive
    // the behaviours it hands out.
    class Behavior : public KYNBehavior
    {
    public:
        Behavior(int32_t id, const Script& script, std::vector<std::string>& calls)
            : KYNBehavior(id, 0, u""), mScript(script), mCalls(calls)
        {
        }
        int32_t GetTemplateID() const override { return mScript.templateID; }
        bool IsStatusEffect() const override { return mScript.statusEffect; }
        int32_t cast(BehaviorArgs* args, BitStream* stream) override
        {
            // Noted before the script runs, so a script that triggers another cast leaves the
            // outer one first in the list.
            mCalls.push_back("cast " + std::to_string(behaviorID));
            // Calling an empty std::function would throw, hence the test; without a function the
            // cast answers 1.
            return mScript.cast ? mScript.cast(*args, *stream) : 1;
        }
        void uncast(BehaviorArgs*) override { mCalls.push_back("uncast " + std::to_string(behaviorID)); }
        bool IsNeeded(BehaviorArgs*) override { return mScript.needed; }

    private:
        Script mScript;
        std::vector<std::string>& mCalls;
    };

    std::unique_ptr<KYNBehavior> CreateBehavior(int32_t behaviorID) override
    {
        // Looked up with find rather than operator[], which would insert a default script and make
        // an unknown id succeed. An id with no script gives null and leaves no trace in calls.
        const auto found = scripts.find(behaviorID);
        if (found == scripts.end())
        {
            return nullptr;
        }
        return std::make_unique<Behavior>(behaviorID, found->second, calls);
    }

    std::map<int32_t, Script> scripts;
    std::vector<std::string> calls;
};

// A status effect of a type, as the owner's status-effect component would hold it.
class HeldEffect : public KYNStatusEffect
{
public:
    explicit HeldEffect(int32_t type) : KYNStatusEffect(1, -1, kNoInterval, type, true) {}
};

// What the owner's other components answer in a case, and what reached them.
struct OwnerAnswers
{
    bool dead = false;
    int32_t imagination = 100;
    // Nobody answers GetStunned unless set.
    bool stunAnswered = false;
    // Written into GetStunned even when stunAnswered is false; only the handler's return value
    // differs then.
    bool canAttack = true;
    NiQuaternion rotation{0.0f, 0.0f, 0.0f, 0.0f};
    NiPoint3 position{0.0f, 0.0f, 0.0f};
    // Owned here. Queries hand out raw pointers to these effects, so an effect has to stay in the
    // vector while a result of such a query is still in use.
    std::vector<std::unique_ptr<KYNStatusEffect>> effects;
    // Names, not object ids, matched exactly: the entry has to equal the wsName that the ignore
    // query carries.
    std::set<std::u16string> ignored;
    // Messages the owner's probe heard, by name, with a few fields.
    std::vector<std::string> heard;
};

// Objects with a skill component (the local player is object 1, "Hero") over the skill fixture data, a
// scripted behaviour factory, the test translator and emotes; every game message that leaves for the server
// is kept as its text, and the UI's services can be called by name.
class SkillComponentWorld : public SocialWorld
{
public:
    static constexpr ZIM kSkilledTemplate = 1000;
    // Behaviour 100 does nothing and succeeds; 200 costs nothing of its own; 700 answers castResult.
    static constexpr int32_t kPlainBehavior = 100;

    SkillComponentWorld()
    {
        LoadGameData("skillcomponent.xml");
        translator.LoadLocaleFile(u"fixtures/skill_locale.xml", u"en_US");
        // Services holds addresses of this world's own members, so it must be filled before Owner
        // passes it to a component, and those members must outlive the components.
        services.table = &table;
        services.behaviors = &behaviors;
        services.translator = &translator;
        services.emotes = &emotes;
        behaviors.scripts[kPlainBehavior] = {};
        behaviors.scripts[200] = {};
        // castResult is read through this at each cast, so a case may change it between casts
        // without touching the script.
        behaviors.scripts[700] = {0, [this](BehaviorArgs&, BitStream&) { return castResult; }};
        iface.answers[KYNMsg5004::kID] = [this](BaseMessage& message)
        {
            // Read on each request, so a later change of localID shows in the next answer.
            static_cast<KYNMsg5004&>(message).localCharacterID = localID;
            return true;
        };
        SetControlledObject(kPlayer);
        network.onMessage = [this](BaseMessage& message)
        {
            if (message.msgID == NetworkSendGameMessageMsg::kID)
            {
                const auto& sent = static_cast<NetworkSendGameMessageMsg&>(message);
                std::u16string text;
                // Kept as text at once, so the record doesn't depend on how long the message
                // object lives.
                sent.message->toString(text);
                toServer.push_back(WStringToUTF8(text));
            }
            else if (message.msgID == NetworkMsg8012::kID)
            {
                // Filled in on the passing message itself, so the sender finds the current value
                // of ping in it when the send returns.
                static_cast<NetworkMsg8012&>(message).ping = ping;
            }
        };
        ui.Answer<UIRegisterServiceHandler>(
            [this](UIRegisterServiceHandler& add)
            {
                // Stored by name; registering the same name again replaces the earlier delegate.
                uiServices[add.name] = add.delegate;
                return true;
            });
    }
    ~SkillComponentWorld() override
    {
        // The hook goes first, so nothing sent while objects are torn down is recorded. The
        // objects are deleted here rather than left to the base destructor, because by then
        // answers, services and behaviors would already be destroyed while probes and components
        // still refer to them.
        network.onMessage = nullptr;
        DeleteAllObjects();
    }

    // An object in the world with the probe of its other components and a skill component, started as the
    // object loader starts it.
    KYNSkillComponent& Owner(KYNOBJID id, bool localPlayer = true, ZIM templateID = kSkilledTemplate,
                             const KynNameValue& config = KynNameValue(), const char16_t* name = u"Hero")
    {
        auto object = Make(id, ownerParent, templateID, config);
        object->SetIsLocalPlayer(localPlayer);
        object->SetIsCharacter(ownerIsCharacter);
        SetName named;
        named.name = name;
        object->iSendMessage(named);
        // operator[] creates default answers for a new id, or picks up what the case set before
        // calling Owner. Map references survive later insertions, so the probe can keep this one
        // until the entry is erased.
        Probe(*object, answers[id]);
        auto owned = std::make_unique<KYNSkillComponent>(localPlayer, services);
        // Taken before the unique_ptr is moved away; the move changes the owner, not the
        // component's address. The reference returned is good only as long as the object exists.
        KYNSkillComponent& component = *owned;
        // The order matters: configuration is loaded into object and component before the
        // component is added and started, and the object enters the world last, when it can
        // already answer messages.
        object->LoadConfigData();
        component.LoadConfigData(config);
        object->AddComponent(std::move(owned));
        object->StartComponent(&component);
        Enter(std::move(object), ownerParent);
        return component;
    }
    // An object without skills that answers as the owner's probe does.
    void Other(KYNOBJID id, const char16_t* name)
    {
        auto object = Make(id);
        SetName named;
        named.name = name;
        object->iSendMessage(named);
        Probe(*object, answers[id]);
        Enter(std::move(object));
    }

    // A game message to an object; the send's result.
    template <typename Message> bool ToObject(KYNOBJID id, const std::function<void(Message&)>& fill = {})
    {
        GameMsgWrapper<Message> wrapper(id);
        // The fill function is optional, and an empty one must not be called.
        if (fill)
        {
            fill(wrapper.msg);
        }
        return Send(wrapper);
    }
    // The same, the answered message kept for the case.
    template <typename Message> struct Asked
    {
        // Held on the heap so that returning or moving Asked leaves the message at the same
        // address, and fields filled in by a handler can be read after the send.
        std::unique_ptr<GameMsgWrapper<Message>> wrapper;
        bool handled = false;
        Message* operator->() const { return &wrapper->msg; }
    };
    template <typename Message>
    Asked<Message> Ask(KYNOBJID id, const std::function<void(Message&)>& fill = {})
    {
        Asked<Message> asked{std::make_unique<GameMsgWrapper<Message>>(id)};
        if (fill)
        {
            fill(asked.wrapper->msg);
        }
        // Stored apart from the fields, since a handler may write to the message and still return
        // false, as the probe does for GetStunned by default.
        asked.handled = Send(*asked.wrapper);
        return asked;
    }

    void Control(KYNOBJID id) { SetControlledObject(id); }

    // Whether an object's probe heard a message whose text holds the part.
    bool Heard(KYNOBJID id, const std::string& part)
    {
        // Asking about an id without answers adds an empty entry and finds nothing.
        for (const std::string& line : answers[id].heard)
        {
            if (line.find(part) != std::string::npos)
            {
                return true;
            }
        }
        return false;
    }

    void ClearRecords()
    {
        // Clears what was recorded but keeps the set-up: objects, scripts, registered UI services
        // and the state in answers such as effects or ignored names.
        Clear();
        toServer.clear();
        behaviors.calls.clear();
        for (auto& [id, answer] : answers)
        {
            answer.heard.clear();
        }
    }

    // The UI lines of one message name.
    std::vector<std::string> UILines(const std::string& name) const
    {
        std::vector<std::string> lines;
        for (const std::string& line : uiLines)
        {
            // The brace is part of the comparison, so "SendChat" matches "SendChat{...}" or a bare
            // "SendChat", but not a longer name that merely begins the same way.
            if (line.compare(0, name.size() + 1, name + "{") == 0 || line == name)
            {
                lines.push_back(line);
            }
        }
        return lines;
    }

    // Members are built in declaration order, so the translator has to stay above emotes, which is
    // given its address.
    KYNTranslator translator{&table};
    EmoteDataCache emotes{GameDataReader(), &translator};
    ScriptedBehaviorFactory behaviors;
    KYNSkillComponent::Services services;
    std::map<KYNOBJID, OwnerAnswers> answers;
    std::map<std::string, UIDelegate> uiServices;
    std::vector<std::string> toServer;
    KYNOBJID localID = kPlayer;
    // The parent and human-player flag of the next Owner.
    KYNOBJID ownerParent = 0;
    bool ownerIsCharacter = false;
    int32_t ping = -1;
    int32_t castResult = 1;

private:
    void Probe(KYNGameObject& object, OwnerAnswers& state)
    {
        TestComponent& probe = AddComponent(object, "probe");
        // Function statics are built once and live to the end of the program, so what is passed to
        // Listen stays valid for every probe.
        static const IsDead isDead;
        static const ::GetImagination imagination;
        static const GetStunned stunned;
        static const GetRotation rotation;
        static const SetRotation setRotation;
        static const GetStatusEffectsByType byType;
        static const GetAllStatusEffects all;
        static const RemoveStatusEffect remove;
        static const ModifyImagination modify;
        static const PlayAnimation animation;
        static const DisplayChatBubble bubble;
        static const IsPlayerInIgnoreListMsg ignore;
        static const GetPosition position;
        static const ::GetName name;
        static const PlayFXEffect effect;
        static const ServerImpactRequest impact;
        // A message type needs an entry here to be listened for; a case in the switch below isn't
        // enough. Types listed without a case of their own fall to the default and are recorded.
        for (const GameMessageBase* heard : std::initializer_list<const GameMessageBase*>{
                 &isDead, &imagination, &stunned, &rotation, &setRotation, &byType, &all, &remove, &modify,
                 &animation, &bubble, &ignore, &position, &name, &effect, &impact})
        {
            probe.Listen(*heard);
        }
        // Captures the answers by reference, not by copy, which is what lets a case change them
        // while the object lives. The entry must therefore outlast the object.
        probe.onHandle = [&state](TestComponent&, GameMessageBase& message)
        {
            switch (message.messageID)
            {
            case IsDead::kID:
                static_cast<IsDead&>(message).bDead = state.dead;
                return true;
            case ::GetImagination::kID:
                static_cast<::GetImagination&>(message).imagination = state.imagination;
                return true;
            case GetStunned::kID:
                static_cast<GetStunned&>(message).bCanAttack = state.canAttack;
                return state.stunAnswered;
            case GetRotation::kID:
            {
                auto& rotation = static_cast<GetRotation&>(message);
                rotation.w = state.rotation.m_fW;
                rotation.x = state.rotation.m_fX;
                rotation.y = state.rotation.m_fY;
                rotation.z = state.rotation.m_fZ;
                return true;
            }
            case GetPosition::kID:
                static_cast<GetPosition&>(message).pos = state.position;
                return true;
            case GetStatusEffectsByType::kID:
            case GetAllStatusEffects::kID:
            {
                const bool byType = message.messageID == GetStatusEffectsByType::kID;
                const int32_t type = byType ? static_cast<GetStatusEffectsByType&>(message).lEffectType : -1;
                // Both messages share one path by binding to the results of whichever arrived; the
                // cast for the other type is never evaluated.
                auto& results = byType ? static_cast<GetStatusEffectsByType&>(message).results
                                       : static_cast<GetAllStatusEffects&>(message).results;
                for (const auto& effect : state.effects)
                {
                    if (!byType || effect->effectType == type)
                    {
                        // The container gets the pointer only; ownership stays with state.effects.
                        results.emplace(effect->effectType, effect.get());
                    }
                }
                return true;
            }
            case IsPlayerInIgnoreListMsg::kID:
            {
                auto& ask = static_cast<IsPlayerInIgnoreListMsg&>(message);
                ask.bIsIgnored = state.ignored.count(ask.wsName) != 0;
                state.heard.push_back("IsPlayerInIgnoreListMsg " + WStringToUTF8(ask.wsName));
                return true;
            }
            case ::GetName::kID:
                // Claimed without filling in a name and without a line in heard.
                return true;
            default:
            {
                // Commands such as PlayAnimation or RemoveStatusEffect are only written down.
                // Nothing is applied: ModifyImagination leaves state.imagination as it was, and a
                // removed effect is still listed by the next query.
                std::u16string text;
                message.toString(text);
                state.heard.push_back(WStringToUTF8(text));
                return true;
            }
            }
        };
    }
};
