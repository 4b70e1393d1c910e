/*
 * Holds conditions on an object's stats and reports to that object when a stat check meets one.
 * Triggers arrive by message and are stored by stat, and each one stored makes the object announce
 * itself to its parent as a child with triggers. A check then runs downwards: the object tests its
 * own triggers if it is equipped, and passes the same values on to its registered children.
 * Children leave the set when they are removed or detached, and an object with triggers announces
 * itself again when its parent is set.
 */
#include "kyngame/components/combat/KYNFactionTriggerComponent.h"

#include "kyngame/components/shared/ComponentMessages.h"
#include "kyngame/components/shared/MessageRegistrationTable.h"

#include "gamemessages/AddStatTrigger.h"
#include "gamemessages/AddStatTriggerChild.h"
#include "gamemessages/CheckTriggersAndFireIfNeeded.h"
#include "gamemessages/ChildDetached.h"
#include "gamemessages/ChildRemoved.h"
#include "gamemessages/IsItemEquipped.h"
#include "gamemessages/SetParentObj.h"
#include "gamemessages/StatEventTriggered.h"

#include <limits>

KYNInterfaceTable& KYNFactionTriggerComponent::Table() const
{
    return ComponentTable(mTable, GetOwner());
}

void KYNFactionTriggerComponent::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    // These are the same six message types that iSendMessage handles, so the two lists need to be
    // kept in step.
    RegisterMessage(&MessagePrototype<AddStatTrigger>(), nullptr);
    RegisterMessage(&MessagePrototype<AddStatTriggerChild>(), nullptr);
    RegisterMessage(&MessagePrototype<ChildRemoved>(), nullptr);
    RegisterMessage(&MessagePrototype<ChildDetached>(), nullptr);
    RegisterMessage(&MessagePrototype<CheckTriggersAndFireIfNeeded>(), nullptr);
    RegisterMessage(&MessagePrototype<SetParentObj>(), nullptr);
}

bool KYNFactionTriggerComponent::iSendMessage(GameMessageBase& message)
{
    switch (message.messageID)
    {
    case AddStatTrigger::kID:
    {
        const auto& add = static_cast<AddStatTrigger&>(message);
        StatTrigger trigger;
        trigger.name = add.Name;
        trigger.stat = static_cast<int32_t>(add.Stat);
        trigger.op = static_cast<int32_t>(add.Operator);
        trigger.value = add.Value;
        trigger.isPercent = add.IsPercent;
        AddTrigger(std::move(trigger));
        return true;
    }
    case AddStatTriggerChild::kID:
        // A child announces itself again with every trigger it adds; since this is a set, the
        // repeats change nothing.
        mTriggerChildren.insert(static_cast<AddStatTriggerChild&>(message).ChildID);
        return true;
    case ChildRemoved::kID:
        // Erasing a child that never registered has no effect, so removal needs no check
        // beforehand.
        mTriggerChildren.erase(static_cast<ChildRemoved&>(message).childID);
        return true;
    case ChildDetached::kID:
        mTriggerChildren.erase(static_cast<ChildDetached&>(message).childID);
        return true;
    case CheckTriggersAndFireIfNeeded::kID:
    {
        const auto& check = static_cast<CheckTriggersAndFireIfNeeded&>(message);
        CheckEventsAndTriggerIfNeeded(static_cast<int32_t>(check.Stat), check.StatValue, check.TotalValue);
        return true;
    }
    case SetParentObj::kID:
        // The old parent forgot this object with its ChildDetached; one with triggers joins the new one's
        // children, or the new parent's stat checks would never reach them.
        return !mTriggers.empty() && TellParent();
    default:
        return KYNComponent::iSendMessage(message);
    }
}

// Adding a trigger whose name already exists under the same stat replaces the old one. The same
// name under another stat is a separate trigger and stays. An invalid stat or operator is dropped
// without a word to the parent.
void KYNFactionTriggerComponent::AddTrigger(StatTrigger trigger)
{
    if (trigger.stat == INVALID_STAT || trigger.op == INVALID_OPER)
    {
        return;
    }
    const auto [first, last] = mTriggers.equal_range(trigger.stat);
    for (auto it = first; it != last; ++it)
    {
        if (it->second.name == trigger.name)
        {
            // The erase invalidates the iterator, so the loop must be left at once.
            mTriggers.erase(it);
            break;
        }
    }
    // The key is copied out first so that it does not depend on the object being moved from in the
    // next call.
    const int32_t stat = trigger.stat;
    mTriggers.emplace(stat, std::move(trigger));
    TellParent();
}

bool KYNFactionTriggerComponent::TellParent()
{
    // Without an owner the parent is 0, so the test below returns before its second half
    // dereferences the owner.
    const KYNOBJID parent = GetOwner() != nullptr ? GetOwner()->GetParentID() : 0;
    // An object made its own parent has nobody to forward its checks.
    if (parent == 0 || parent == GetOwner()->GetObjectID())
    {
        return false;
    }
    GameMsgWrapper<AddStatTriggerChild> child(parent);
    child.msg.ChildID = GetOwner()->GetObjectID();
    SendToGameObjects(&Table(), child);
    return true;
}

// Compares the raw stat, or its whole-number percentage of the total, with the trigger's value. A
// stat of 1 out of 3 is 33.33 percent, truncated to 33, so EQUAL 33 fires while GREATER 33 does
// not.
bool KYNFactionTriggerComponent::Fires(const StatTrigger& trigger, int32_t statValue, int32_t totalValue)
{
    int32_t compared = statValue;
    if (trigger.isPercent)
    {
        // There is no percentage of a total of zero or less, so no operator fires here, not even
        // NOT_EQUAL.
        if (totalValue <= 0)
        {
            return false;
        }
        // Single precision, truncated, as the server computes it; a stat far above its total is clamped
        // rather than cast out of range.
        const float percent = static_cast<float>(statValue) * 100.0f / static_cast<float>(totalValue);
        // The upper bound is 2 to the power of 31, the first float too large for int32_t, hence
        // >=. Its negative still fits, hence the strict < on the lower side.
        compared = percent >= 2147483648.0f   ? std::numeric_limits<int32_t>::max()
                   : percent < -2147483648.0f ? std::numeric_limits<int32_t>::min()
                                              : static_cast<int32_t>(percent);
    }
    switch (trigger.op)
    {
    case EQUAL:
        return compared == trigger.value;
    case NOT_EQUAL:
        return compared != trigger.value;
    case GREATER:
        return compared > trigger.value;
    case GREATER_EQUAL:
        return compared >= trigger.value;
    case LESS:
        return compared < trigger.value;
    case LESS_EQUAL:
        return compared <= trigger.value;
    default:
        return false;
    }
}

// Tests this object's triggers first, then forwards the check to the children.
void KYNFactionTriggerComponent::CheckEventsAndTriggerIfNeeded(int32_t stat, int32_t statValue,
                                                               int32_t totalValue)
{
    if (GetOwner() == nullptr)
    {
        return;
    }
    IsItemEquipped equipped;
    // Both the send and the flag must be true. An object that is not equipped, or gives no answer,
    // keeps its own triggers silent, yet its children are still checked.
    if (GetOwner()->iSendMessage(equipped) && equipped.bIsEquipped)
    {
        const auto [first, last] = mTriggers.equal_range(stat);
        for (auto it = first; it != last; ++it)
        {
            if (!Fires(it->second, statValue, totalValue))
            {
                continue;
            }
            StatEventTriggered fired;
            fired.Sender = GetOwner()->GetObjectID();
            fired.Parent = GetOwner()->GetParentID();
            fired.Name = it->second.name;
            fired.Stat = static_cast<::StatTriggerStat>(stat);
            // The event carries the raw values even for a percentage trigger: one that fires at 25
            // percent on 5 of 20 reports 5 and 20.
            fired.StatValue = statValue;
            fired.TotalValue = totalValue;
            GetOwner()->iSendMessage(fired);
        }
    }
    // A copy: a child's handling may register or drop children of this object.
    const std::set<KYNOBJID> children = mTriggerChildren;
    for (const KYNOBJID child : children)
    {
        // Children get the unconverted values, so a percentage is worked out separately wherever a
        // trigger is tested.
        GameMsgWrapper<CheckTriggersAndFireIfNeeded> check(child);
        check.msg.Stat = static_cast<::StatTriggerStat>(stat);
        check.msg.StatValue = statValue;
        check.msg.TotalValue = totalValue;
        SendToGameObjects(&Table(), check);
    }
}
