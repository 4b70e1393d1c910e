#pragma once

#include "kyngame/KYNComponent.h"

#include "gamemessages/GameIds.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>

class GameMessageBase;
class KYNInterfaceTable;

// Keeps an object's stat triggers (named conditions on health, armour or imagination that announce
// StatEventTriggered when a stat check meets them) and passes every stat check on to the objects that
// registered as its trigger children; on the local player it only forwards, as a character is never an
// equipped item.
class KYNFactionTriggerComponent : public KYNComponent
{
public:
    static constexpr int32_t kComponentType = 72;

    enum Stat : int32_t
    {
        INVALID_STAT = 0,
        HEALTH = 1,
        ARMOR = 2,
        IMAGINATION = 3
    };
    enum Operator : int32_t
    {
        INVALID_OPER = 0,
        EQUAL = 1,
        NOT_EQUAL = 2,
        GREATER = 3,
        GREATER_EQUAL = 4,
        LESS = 5,
        LESS_EQUAL = 6
    };

    struct StatTrigger
    {
        std::string name;
        int32_t stat = INVALID_STAT;
        int32_t op = INVALID_OPER;
        int32_t value = 0;
        bool isPercent = false;
    };
    // By stat, in insertion order among one stat's.
    using Triggers = std::multimap<int32_t, StatTrigger>;

    // Null table: the owner's.
    explicit KYNFactionTriggerComponent(KYNInterfaceTable* table = nullptr) : mTable(table) {}

    bool LoadConfigData(const KynNameValue&) override { return false; }
    void Startup(KYNGameObject* owner) override;
    bool iSendMessage(GameMessageBase& message) override;

    void CheckEventsAndTriggerIfNeeded(int32_t stat, int32_t statValue, int32_t totalValue);

    const Triggers& GetTriggers() const { return mTriggers; }
    const std::set<KYNOBJID>& GetTriggerChildren() const { return mTriggerChildren; }

private:
    KYNInterfaceTable& Table() const;
    void AddTrigger(StatTrigger trigger);
    // Asks the owner's parent to forward its stat checks to the owner; false when there is no other parent.
    bool TellParent();
    static bool Fires(const StatTrigger& trigger, int32_t statValue, int32_t totalValue);

    KYNInterfaceTable* mTable;
    std::set<KYNOBJID> mTriggerChildren;
    Triggers mTriggers;
};
