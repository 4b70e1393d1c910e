#pragma once

#include "kyngame/testing/FakeSkillComponent.h"
#include "kyngame/testing/FakeStatusEffectComponent.h"
#include "kyngame/testing/GameObjWorldFixture.h"
#include "kyngame/testing/SkillProbeComponent.h"
#include "kyngame/testing/SkillScenario.h"

#include "gamemessages/SyncSkill.h"
#include "kyngame/KYNBehavior.h"
#include "kyngame/KYNMsg5002.h"
#include "kyngame/KYNMsg5007.h"
#include "kyngame/NetworkSendGameMessageMsg.h"
#include "kyninterface/KYNInterfaceTable.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The world in which skill trees run: behaviours speak to the process's table, so the world's game-object
// interface stands in it too while a case runs, over the kit's skill trees (fixtures/skills.xml). A scenario
// text places objects that answer the behaviours' queries, each with a status-effect and a skill component
// of the kit; every game message sent to an object is heard, in the order sent, with the answers it got, and
// the SyncSkill messages that leave for the server are kept.
class SkillWorldTest : public GameObjWorldTest
{
protected:
    // One game message as it reached the game-object interface.
    struct Heard
    {
        KYNOBJID targetID = 0;
        int32_t messageID = 0;
        uint32_t flags = 0;
        std::string name;
        // Its text once answered.
        std::u16string text;
        bool handled = false;
    };

    SkillWorldTest()
    {
        GetKYNInterfaceTable().RegisterInterface(&iface);
        // Behaviours ask the resource manager (objects to create) and the physics interface (rays, heights,
        // gravity) through the process's table too.
        GetKYNInterfaceTable().RegisterInterface(&resources);
        GetKYNInterfaceTable().RegisterInterface(&physics);
        LoadGameData("skills.xml");
        iface.onGameMessage = [this](GameMsgWrapperBase& wrapper)
        {
            const GameMessageBase& message = wrapper.GetGameMessage();
            mOpen.push_back(heard.size());
            heard.push_back(
                {wrapper.targetID, message.messageID, message.flags, message.getName(), u"", false});
        };
        iface.onGameMessageAnswered = [this](GameMsgWrapperBase& wrapper, bool handled)
        {
            Heard& entry = heard[mOpen.back()];
            mOpen.pop_back();
            wrapper.GetGameMessage().toString(entry.text);
            entry.handled = handled;
            if (onHeard)
            {
                onHeard(wrapper.GetGameMessage(), wrapper.targetID);
            }
        };
        network.onMessage = [this](BaseMessage& message)
        {
            if (message.msgID != NetworkSendGameMessageMsg::kID)
            {
                return;
            }
            const auto& sent = static_cast<NetworkSendGameMessageMsg&>(message);
            if (sent.message != nullptr && sent.message->messageID == SyncSkill::kID)
            {
                const auto& sync = static_cast<const SyncSkill&>(*sent.message);
                syncs.push_back({sync.uiSkillHandle, sync.uiBehaviorHandle, sync.sBitStream});
            }
        };
        iface.answers[KYNMsg5002::kID] = [this](BaseMessage& message)
        {
            auto& query = static_cast<KYNMsg5002&>(message);
            areaQueries.push_back(query);
            AnswerArea(query);
            return true;
        };
        iface.answers[KYNMsg5007::kID] = [this](BaseMessage& message)
        {
            auto& query = static_cast<KYNMsg5007&>(message);
            arcQueries.push_back(query);
            AnswerArc(query);
            return true;
        };
        log.Clear();
    }
    ~SkillWorldTest() override
    {
        // The world outlives this part of the case: nothing may reach the records from here on.
        onHeard = nullptr;
        network.onMessage = nullptr;
        iface.onGameMessage = nullptr;
        iface.onGameMessageAnswered = nullptr;
        iface.answers.clear();
        GetKYNInterfaceTable().RemoveInterfaceAt(KYN_INTERFACE_GAMEOBJ);
        GetKYNInterfaceTable().RemoveInterfaceAt(KYN_INTERFACE_PHYSICS);
        GetKYNInterfaceTable().RemoveInterfaceAt(KYN_INTERFACE_RESMGR);
    }

    // Enters the scenario's objects (see SkillScenario).
    void Place(const std::string& scenario)
    {
        for (const auto& [id, probe] : SkillScenario::Parse(scenario))
        {
            auto object = Make(id, 0, probe.templateID);
            object->SetIsCharacter(probe.isCharacter);
            auto answering = std::make_unique<SkillProbeComponent>(probe);
            probes[id] = answering.get();
            object->AddComponent(std::move(answering));
            object->StartComponent(probes[id]);
            if (probe.hasStatusEffects)
            {
                auto effects = std::make_unique<FakeStatusEffectComponent>();
                statusEffects[id] = effects.get();
                object->AddComponent(std::move(effects));
                object->StartComponent(statusEffects[id]);
            }
            if (probe.hasSkills)
            {
                auto skill = std::make_unique<FakeSkillComponent>();
                skills[id] = skill.get();
                object->AddComponent(std::move(skill));
                object->StartComponent(skills[id]);
            }
            ASSERT_NE(Enter(std::move(object)), nullptr) << id;
        }
        heard.clear();
    }

    // The behaviour of a fixture row, which must be of the template.
    static std::unique_ptr<KYNBehavior> MakeBehavior(int32_t behaviorID, int32_t templateID)
    {
        std::unique_ptr<KYNBehavior> behavior = KYNBehavior::CreateBehavior(behaviorID);
        EXPECT_NE(behavior, nullptr) << "behaviour " << behaviorID;
        if (behavior != nullptr)
        {
            EXPECT_EQ(behavior->GetTemplateID(), templateID) << "behaviour " << behaviorID;
        }
        return behavior;
    }

    // The status-effect components' update after the clock moved on by the time.
    void AdvanceStatusEffects(uint32_t ms)
    {
        clock.AdvanceMs(ms);
        for (const auto& [id, effects] : statusEffects)
        {
            effects->runner.Update(clock.NowMs());
        }
    }

    // What the behaviours told objects to do: every heard message but the queries (Get..., Is... and the
    // targeting questions), as "target text".
    std::vector<std::string> Sent() const
    {
        std::vector<std::string> lines;
        for (const Heard& entry : heard)
        {
            if (!IsQuery(entry.name))
            {
                lines.push_back(std::to_string(entry.targetID) + " " + Narrow(entry.text));
            }
        }
        return lines;
    }

    // The heard messages of one class, as "target text".
    std::vector<std::string> HeardOf(const std::string& name) const
    {
        std::vector<std::string> lines;
        for (const Heard& entry : heard)
        {
            if (entry.name == name)
            {
                lines.push_back(std::to_string(entry.targetID) + " " + Narrow(entry.text));
            }
        }
        return lines;
    }

    // Heard messages that went out without the keep-local mark.
    std::vector<std::string> Unmarked() const
    {
        std::vector<std::string> names;
        for (const Heard& entry : heard)
        {
            if ((entry.flags & GameMessageBase::kKeepLocal) == 0)
            {
                names.push_back(entry.name);
            }
        }
        return names;
    }

    static bool IsQuery(const std::string& name)
    {
        for (const char* prefix : {"Get", "Is", "CheckTargeting", "HasComponent", "RespondsTo"})
        {
            if (name.rfind(prefix, 0) == 0)
            {
                return true;
            }
        }
        return false;
    }

    static std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

    struct Sync
    {
        uint32_t skillHandle = 0;
        uint32_t behaviorHandle = 0;
        std::string stream;
    };

    // The placed objects in an area query, as the physics world would find them from their positions: a
    // sphere (kind 1) or the axis-aligned box whose half-size is the radius (kind 0).
    void AnswerArea(KYNMsg5002& query) const
    {
        for (const auto& [id, probe] : probes)
        {
            const NiPoint3 d = probe->probe.position - query.position;
            const bool inside = query.areaKind == 1
                                    ? d.x * d.x + d.y * d.y + d.z * d.z <= query.radius * query.radius
                                    : std::fabs(d.x) <= query.radius && std::fabs(d.y) <= query.radius &&
                                          std::fabs(d.z) <= query.radius;
            if (inside)
            {
                query.objectIDs.insert(id);
            }
        }
    }

    // The placed objects in a tactical arc: within the ranges (measured flat for a flat arc), within half
    // the arc's width of its direction, and, with the height check, reaching into the band; each answered
    // with its angle in degrees and its distance. The object at the arc's origin is never in it.
    void AnswerArc(KYNMsg5007& query) const
    {
        for (const auto& [id, probe] : probes)
        {
            const NiPoint3& at = probe->probe.position;
            NiPoint3 d = at - query.origin;
            NiPoint3 direction = query.direction;
            if (query.flat)
            {
                d.y = 0.0f;
                direction.y = 0.0f;
            }
            const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            const float length =
                std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
            if (distance <= 0.0f || length <= 0.0f || distance < query.minDistance ||
                distance > query.maxDistance)
            {
                continue;
            }
            const float cosine =
                (d.x * direction.x + d.y * direction.y + d.z * direction.z) / (distance * length);
            const float angle = std::acos(std::fmax(-1.0f, std::fmin(1.0f, cosine))) * 180.0f / 3.1415927f;
            const bool outsideHeights =
                query.checkHeight && (query.minTop > at.y + probe->probe.height || at.y > query.maxBottom);
            if (angle * 3.1415927f / 180.0f > query.arc / 2.0f + 1e-6f || outsideHeights)
            {
                continue;
            }
            query.candidates.insert(id);
            query.results[id] = {angle, distance};
        }
    }

    std::vector<Heard> heard;
    // The area and arc queries as they were asked.
    std::vector<KYNMsg5002> areaQueries;
    std::vector<KYNMsg5007> arcQueries;
    // Sees each heard message once answered, for the fields a text shows too roughly.
    std::function<void(const GameMessageBase&, KYNOBJID)> onHeard;
    std::vector<Sync> syncs;
    std::map<KYNOBJID, SkillProbeComponent*> probes;
    std::map<KYNOBJID, FakeStatusEffectComponent*> statusEffects;
    std::map<KYNOBJID, FakeSkillComponent*> skills;

private:
    std::vector<size_t> mOpen;
};
