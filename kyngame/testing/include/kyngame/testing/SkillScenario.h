#pragma once

#include "gamemessages/GameIds.h"
#include "platform/engine/NiPoint3.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// What one object of a skill test answers to the behaviours' queries. Every value starts where an object
// without the answering component leaves the query.
struct SkillProbe
{
    NiPoint3 position;
    NiPoint3 forward;
    NiPoint3 velocity;
    // w, x, y, z
    float rotation[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    float height = 0.0f;
    float radius = 0.0f;
    int32_t faction = 0;
    std::set<KYNOBJID> enemies;
    int32_t health = 0, maxHealth = 0, armor = 0, maxArmor = 0, imagination = 0, maxImagination = 0;
    bool dead = false;
    bool isSwitch = false;
    bool respondsToFaction = false;
    bool targetable = true;
    bool attackStance = false;
    // A player's character (the object answers IsCharacter).
    bool isCharacter = false;
    // GetMotionState: 1 on the ground, 2 jumping, 3 in the air, ...
    int32_t motionState = 0;
    // What an object that does not answer GetAttackPriority counts as.
    int32_t attackPriority = 1;
    int32_t buildType = 0;
    // What a module answers to ModuleInfo beside its build type.
    int32_t partCode = 0;
    // The active skills that IsSkillActive answers and ToggleActiveSkill switches (33 stink, 34 immunity...).
    std::set<int32_t> activeSkills;
    // GetSkillCooldown by skill id, in seconds.
    std::map<int32_t, float> cooldowns;
    // Attack types it blocks: 1 damage, 2 knockback, 4 stun.
    int32_t blocks = 0;
    // Immunity names as GetStunImmunity spells them without "bImmuneTo": "Knockback", "Speed", ...
    std::set<std::string> immunities;
    std::map<std::u16string, KYNOBJID> equipment;
    // The object's own template, which it answers to GetZIM.
    int32_t templateID = -1;
    bool hasStatusEffects = true;
    bool hasSkills = true;
    // A destroyable component (7) that answers OnHit by taking the damage from the absorption pool, then
    // armour, then life, and CheckDamageResults with the same results without taking anything.
    bool destroyable = false;
    int32_t absorption = 0;
};

// A scenario: one object a line, its id first, then what it answers ("#" begins a comment):
//   1 pos 0 0 0 faction 1 enemies 2,3
//   2 pos 3 0 4 health 99/100 armor 0/5 imagination 3/10 immune Knockback,ImaginationLoss blocks 6
//   3 dead switch responds untargetable forward 0 0 1 equip special_r=21 template 4712
//   4 no_status_effects no_skills stance character motion 9 priority 3 buildtype 2 cooldown 12=1.5,13=0
//   7 buildtype 3 partcode 12 active 33,35
//   5 velocity 0 1 0 rotation 1 0 0 0 height 2.5 radius 0.5
//   6 destroyable health 10/10 armor 2/5 absorb 1
class SkillScenario
{
public:
    static std::map<KYNOBJID, SkillProbe> Parse(const std::string& text)
    {
        std::map<KYNOBJID, SkillProbe> objects;
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line))
        {
            line = line.substr(0, line.find('#'));
            std::istringstream words(line);
            KYNOBJID id = 0;
            if (!(words >> id))
            {
                continue;
            }
            SkillProbe& probe = objects[id];
            std::string word;
            while (words >> word)
            {
                if (!ParseWord(word, words, probe))
                {
                    ADD_FAILURE() << "scenario line \"" << line << "\": cannot read \"" << word << "\"";
                    break;
                }
            }
        }
        return objects;
    }

private:
    static bool ParseWord(const std::string& word, std::istringstream& words, SkillProbe& probe)
    {
        const std::map<std::string, NiPoint3*> points = {
            {"pos", &probe.position}, {"forward", &probe.forward}, {"velocity", &probe.velocity}};
        if (const auto found = points.find(word); found != points.end())
        {
            NiPoint3& point = *found->second;
            return static_cast<bool>(words >> point.x >> point.y >> point.z);
        }
        if (word == "rotation")
        {
            return static_cast<bool>(words >> probe.rotation[0] >> probe.rotation[1] >> probe.rotation[2] >>
                                     probe.rotation[3]);
        }
        const std::map<std::string, float*> measures = {{"height", &probe.height}, {"radius", &probe.radius}};
        if (const auto found = measures.find(word); found != measures.end())
        {
            return static_cast<bool>(words >> *found->second);
        }
        const std::map<std::string, bool*> switches = {{"dead", &probe.dead},
                                                       {"switch", &probe.isSwitch},
                                                       {"responds", &probe.respondsToFaction},
                                                       {"stance", &probe.attackStance},
                                                       {"character", &probe.isCharacter},
                                                       {"destroyable", &probe.destroyable}};
        if (const auto found = switches.find(word); found != switches.end())
        {
            *found->second = true;
            return true;
        }
        const std::map<std::string, bool*> lacks = {{"untargetable", &probe.targetable},
                                                    {"no_status_effects", &probe.hasStatusEffects},
                                                    {"no_skills", &probe.hasSkills}};
        if (const auto found = lacks.find(word); found != lacks.end())
        {
            *found->second = false;
            return true;
        }
        const std::map<std::string, int32_t*> numbers = {
            {"faction", &probe.faction},         {"blocks", &probe.blocks},
            {"template", &probe.templateID},     {"motion", &probe.motionState},
            {"priority", &probe.attackPriority}, {"buildtype", &probe.buildType},
            {"absorb", &probe.absorption},       {"partcode", &probe.partCode}};
        if (const auto found = numbers.find(word); found != numbers.end())
        {
            return static_cast<bool>(words >> *found->second);
        }
        const std::map<std::string, std::pair<int32_t*, int32_t*>> pools = {
            {"health", {&probe.health, &probe.maxHealth}},
            {"armor", {&probe.armor, &probe.maxArmor}},
            {"imagination", {&probe.imagination, &probe.maxImagination}}};
        if (const auto found = pools.find(word); found != pools.end())
        {
            char slash = 0;
            return static_cast<bool>(words >> *found->second.first >> slash >> *found->second.second) &&
                   slash == '/';
        }
        std::string list;
        if (word == "enemies" || word == "immune" || word == "equip" || word == "cooldown" ||
            word == "active")
        {
            if (!(words >> list))
            {
                return false;
            }
            for (const std::string& item : Split(list))
            {
                if (word == "enemies")
                {
                    probe.enemies.insert(std::stoull(item));
                }
                else if (word == "immune")
                {
                    probe.immunities.insert(item);
                }
                else if (word == "active")
                {
                    probe.activeSkills.insert(std::stoi(item));
                }
                else
                {
                    const size_t equals = item.find('=');
                    if (equals == std::string::npos)
                    {
                        return false;
                    }
                    const std::string name = item.substr(0, equals);
                    const std::string value = item.substr(equals + 1);
                    if (word == "equip")
                    {
                        probe.equipment[std::u16string(name.begin(), name.end())] = std::stoull(value);
                    }
                    else
                    {
                        probe.cooldowns[std::stoi(name)] = std::stof(value);
                    }
                }
            }
            return true;
        }
        return false;
    }

    static std::vector<std::string> Split(const std::string& list)
    {
        std::vector<std::string> items;
        std::istringstream parts(list);
        std::string item;
        while (std::getline(parts, item, ','))
        {
            items.push_back(item);
        }
        return items;
    }
};
