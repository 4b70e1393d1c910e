/*
 * Routes five status-effect messages into one handler, Answer, which passes additions and removals
 * to a StatusEffectRunner and answers the queries from the runner's Live list. Startup registers
 * that handler, so it has to run before messages can be routed here. The component keeps no list
 * of its own: the runner is its whole added state, public so that a case can reach it directly.
 */
#pragma once

#include "kyngame/testing/StatusEffectRunner.h"

#include "gamemessages/AddStatusEffect.h"
#include "gamemessages/GetAllStatusEffects.h"
#include "gamemessages/GetStatusEffectsByID.h"
#include "gamemessages/GetStatusEffectsByType.h"
#include "gamemessages/RemoveStatusEffect.h"
#include "kyngame/KYNComponent.h"

#include <initializer_list>

// The status-effect component of an object in a skill test, until the real one is built: it takes the
// effects of AddStatusEffect, ends those of RemoveStatusEffect at its next update (hidden from the queries at
// once) and runs them in the component's order on the time its updates are given.
class FakeStatusEffectComponent : public KYNComponent
{
public:
    void Startup(KYNGameObject* owner) override
    {
        KYNComponent::Startup(owner);
        // Static prototypes are built once, shared by every instance, and stay valid after Startup
        // returns.
        static const AddStatusEffect add;
        static const RemoveStatusEffect remove;
        static const GetStatusEffectsByID byID;
        static const GetAllStatusEffects all;
        static const GetStatusEffectsByType byType;
        for (const GameMessageBase* prototype :
             std::initializer_list<const GameMessageBase*>{&add, &remove, &byID, &all, &byType})
        {
            RegisterMessage(*prototype, &FakeStatusEffectComponent::Answer);
        }
    }

    bool Answer(GameMessageBase& message)
    {
        switch (message.messageID)
        {
        case AddStatusEffect::kID:
        {
            auto& add = static_cast<AddStatusEffect&>(message);
            // A null effect is turned down before it is filed; the type query below dereferences
            // the effects it walks.
            if (add.effect == nullptr)
            {
                return false;
            }
            runner.File(add.effect, add.statusID);
            return true;
        }
        case RemoveStatusEffect::kID:
        {
            auto& remove = static_cast<RemoveStatusEffect&>(message);
            return runner.Remove(remove.effect, remove.bIsEarlyRemove);
        }
        case GetStatusEffectsByID::kID:
        {
            auto& query = static_cast<GetStatusEffectsByID&>(message);
            // The loop does not stop at the first match, so effects sharing a status id are all
            // returned, appended to whatever results already holds.
            for (const auto& [statusID, effect] : runner.Live())
            {
                if (statusID == query.statusID)
                {
                    query.results.push_back(effect);
                }
            }
            // Finding no match still counts as an answered query.
            return true;
        }
        case GetAllStatusEffects::kID:
            for (const auto& filed : runner.Live())
            {
                static_cast<GetAllStatusEffects&>(message).results.insert(filed);
            }
            return true;
        case GetStatusEffectsByType::kID:
        {
            auto& query = static_cast<GetStatusEffectsByType&>(message);
            for (const auto& filed : runner.Live())
            {
                if (filed.second->effectType == query.lEffectType)
                {
                    query.results.insert(filed);
                }
            }
            return true;
        }
        default:
            return false;
        }
    }

    StatusEffectRunner runner;
};
