#pragma once

#include "SkillStreamWorld.h"

#include "kyngame/testing/SkillTreeTables.h"

#include "gamemessages/EchoSyncSkill.h"
#include "kyngame/KYNStatusEffect.h"
#include "kyngame/MovementHitInfo.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The skill world of the behaviours that act after their cast, over trees that a case writes down beside
// it: the deciding world fires their status effects, and the streams they send are echoed to a replaying
// world's skill component, which finishes what its replay left waiting.
class DeferredSkillWorld : public SkillStreamWorld
{
protected:
    using Trees = std::vector<std::pair<int32_t, SkillTreeData::Behavior>>;

    // The case's trees in place of the kit's; behaviour 40 in BehaviorEffect has a cast and an onhit row.
    void UseTrees(const Trees& trees)
    {
        auto data = std::make_shared<SkillTreeData>();
        for (const char16_t* type : {u"cast", u"onhit"})
        {
            data->effectTypes.emplace(40, type);
        }
        for (const auto& [id, behavior] : trees)
        {
            data->behaviors[id] = behavior;
        }
        SkillTreeTables::CreateDataCache(table, settings, data,
                                         [](int) { ADD_FAILURE() << "the case's skill trees did not load"; });
    }

    // What one behaviour of the case's trees did: its result, then what its cast and the skill's uncast
    // sent (see Sent) and which of the cast's messages went without the keep-local mark.
    struct Outcome
    {
        int32_t result = -1;
        std::vector<std::string> cast, uncast, castUnmarked;
    };

    // Casts the behaviour, which must be of the template, and uncasts it as its skill would.
    Outcome CastAndUncast(int32_t behaviorID, int32_t templateID, BehaviorArgs& args, BitStream& stream)
    {
        heard.clear();
        Outcome outcome;
        const std::unique_ptr<KYNBehavior> behavior = MakeBehavior(behaviorID, templateID);
        if (behavior == nullptr)
        {
            return outcome;
        }
        outcome.result = behavior->cast(&args, &stream);
        outcome.cast = Sent();
        outcome.castUnmarked = Unmarked();
        heard.clear();
        behavior->uncast(&args);
        outcome.uncast = Sent();
        return outcome;
    }

    // The live effects of a type on an object.
    std::vector<KYNStatusEffect*> EffectsOf(KYNOBJID objectID, int32_t effectType) const
    {
        std::vector<KYNStatusEffect*> found;
        const auto effects = statusEffects.find(objectID);
        if (effects != statusEffects.end())
        {
            for (const auto& [statusID, effect] : effects->second->runner.Live())
            {
                if (effect->effectType == effectType)
                {
                    found.push_back(effect);
                }
            }
        }
        return found;
    }

    // What the character's physics does on a touch or landing: tells the movement effects of the type and
    // has them run at the next update, which follows.
    void ReportMovementHit(KYNOBJID objectID, int32_t effectType, const MovementHitInfo& info)
    {
        for (KYNStatusEffect* effect : EffectsOf(objectID, effectType))
        {
            effect->OnMovementHit(&info);
            effect->intervalMS = 0;
        }
        AdvanceStatusEffects(1);
    }

    // Echoes a stream the deciding world sent as the server does, to the caster in this world.
    bool Echo(const Sync& sync, KYNOBJID caster)
    {
        GameMsgWrapper<EchoSyncSkill> echo(caster);
        echo.msg.sBitStream = sync.stream;
        echo.msg.uiBehaviorHandle = sync.behaviorHandle;
        echo.msg.uiSkillHandle = sync.skillHandle;
        return Send(echo);
    }

    // The bits of a synchronised stream.
    static std::string BitsOfSync(const Sync& sync)
    {
        BitStream stream(reinterpret_cast<const uint8_t*>(sync.stream.data()),
                         static_cast<uint32_t>(sync.stream.size()), true);
        return BitsOf(stream);
    }

    // What the behaviours did, without the streams that travel: the deciding world's SyncSkill and the
    // replaying world's EchoSyncSkill.
    static std::vector<std::string> WithoutSyncs(const std::vector<std::string>& lines)
    {
        std::vector<std::string> kept;
        for (const std::string& line : Normalised(lines))
        {
            if (line.find(" SyncSkill{") == std::string::npos &&
                line.find(" EchoSyncSkill{") == std::string::npos)
            {
                kept.push_back(line);
            }
        }
        return kept;
    }

    struct FollowUp
    {
        std::vector<std::string> decided;
        std::vector<std::string> replayed;
        std::vector<Sync> syncs;
    };

    // The protocol across two worlds: the tree is cast in world A, where `fire` makes its effect run; the
    // cast's bytes are replayed in world B, and each stream A sent is echoed to B's caster. Answers what A's
    // follow-ups and B's echoes sent; B must send what A did but the deciding effect's own message, have
    // nothing left waiting and read the echoes to the end.
    FollowUp ExpectFollowUpReplays(const std::string& scenario, int32_t behaviorID, KYNOBJID caster,
                                   KYNOBJID target, const std::function<void()>& fire,
                                   const std::string& ownMessage = "")
    {
        FollowUp result;
        Replace(scenario);
        Decide(behaviorID, caster, target);
        const std::unique_ptr<BitStream> bytes = std::move(written);
        syncs.clear();
        heard.clear();
        fire();
        result.decided = WithoutSyncs(Sent());
        result.syncs = syncs;
        Replace(scenario);
        const Role replayed = Replay(behaviorID, caster, target, *bytes);
        EXPECT_EQ(replayed.unread.find('1'), std::string::npos) << replayed.unread;
        EXPECT_EQ(skills[caster]->outstanding.size(), result.syncs.size());
        heard.clear();
        for (const Sync& sync : result.syncs)
        {
            EXPECT_TRUE(Echo(sync, caster));
        }
        result.replayed = WithoutSyncs(Sent());
        std::vector<std::string> followUps;
        for (const std::string& line : result.decided)
        {
            if (ownMessage.empty() || line.find(" " + ownMessage + "{") == std::string::npos)
            {
                followUps.push_back(line);
            }
        }
        EXPECT_EQ(result.replayed, followUps);
        EXPECT_TRUE(skills[caster]->outstanding.empty());
        for (const uint32_t unread : skills[caster]->unreadBits)
        {
            EXPECT_EQ(unread, 0u);
        }
        return result;
    }
};
