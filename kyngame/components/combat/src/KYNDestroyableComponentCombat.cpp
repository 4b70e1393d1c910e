// The destroyable's combat side: friend or enemy, the enemies' pick type, the tactical-arc highlight and
// the hits with their damage calculation.
#include "kyngame/components/combat/KYNDestroyableComponent.h"

#include "kyngame/components/shared/ComponentMessages.h"

#include "database/KYNDBRowAccessors.h"
#include "kyngame/ImmunityEffect.h"
#include "kyngame/KYNMsg5007.h"

#include "gamemessages/AddStatusEffect.h"
#include "gamemessages/CheckDamageResults.h"
#include "gamemessages/CheckPrecondition.h"
#include "gamemessages/DisableHighlight.h"
#include "gamemessages/EnableHighlight.h"
#include "gamemessages/GetCurrentSkillTacArc.h"
#include "gamemessages/GetDataCacheObjects.h"
#include "gamemessages/GetEnemyPreconditions.h"
#include "gamemessages/GetFaction.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetPriorityPickListType.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/Help.h"
#include "gamemessages/HitOrHealResult.h"
#include "gamemessages/IsEnemy.h"
#include "gamemessages/IsValidPVPTarget.h"
#include "gamemessages/LeaveStandbyMode.h"
#include "gamemessages/OnHit.h"
#include "gamemessages/ToggleTacArc.h"
#include "kynutil/KynFrameTimer.h"
#include "kynutil/PerfProfileScope.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace
{
// Decides whether another object or faction is hostile, keeps the enemies inside the local
// player's skill arc highlighted, and turns an incoming hit into changed stats and reports.
// Messages enter through HandleCombatMessage, while RunTacArc is called from Run and does its own
// pacing. isEnemy is the common test behind the pick type and the arc, and it can fall back on a
// faction table filled from the database at first use. OnHit and CheckDamageResults share one
// calculation, which writes its results back into the message and stores new stats for a real hit
// alone.
constexpr const char16_t* kFactionsTable = u"Factions";
constexpr int32_t kHitHelp = 9;

// A decimal number at the start of the text, as the faction lists and precondition texts write them; 0 when
// there is none.
int32_t DecimalValue(std::u16string_view text)
{
    // Leading blanks and one sign are accepted and whatever follows the digits is ignored: "
    // -12abc" gives -12.
    size_t at = 0;
    while (at < text.size() && (text[at] == u' ' || text[at] == u'\t'))
    {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+'))
    {
        negative = text[at] == u'-';
        ++at;
    }
    int64_t value = 0;
    for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at)
    {
        // The cap at 2^32 lies beyond the int32 range and keeps a long run of digits from
        // overflowing the 64-bit value; the final clamp then turns 99999999999 into 2147483647.
        value = std::min<int64_t>(value * 10 + (text[at] - u'0'), int64_t{1} << 32);
    }
    value = negative ? -value : value;
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The pieces between the delimiters, empty ones kept; nothing after a trailing delimiter, nothing for an
// empty text.
std::vector<std::u16string_view> Split(std::u16string_view text, std::u16string_view delimiters)
{
    // The pieces are views into the caller's text, which must outlive them. Each character of the
    // delimiters separates on its own: "5,,7," split at a comma gives "5", "" and "7".
    std::vector<std::u16string_view> pieces;
    size_t start = 0;
    while (start < text.size())
    {
        const size_t end = text.find_first_of(delimiters, start);
        if (end == std::u16string_view::npos)
        {
            pieces.push_back(text.substr(start));
            break;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

// The sum must already be formed in 64 bits by the caller, since a 32-bit sum would overflow
// before it got here.
int32_t ClampToInt32(int64_t value)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
} // namespace

bool KYNDestroyableComponent::HandleCombatMessage(GameMessageBase& message)
{
    switch (message.messageID)
    {
    case GetPriorityPickListType::kID:
    {
        auto& pick = static_cast<GetPriorityPickListType&>(message);
        // Strictly greater: at equal priority the pick type already filed by someone else stays.
        if (kPickPriority > pick.fCurrentPickTypePriority)
        {
            const KYNOBJID local = LocalPlayerID();
            if (local != 0)
            {
                IsEnemy enemy;
                // The question is put from this object's side, with the local player as the
                // target, so the pick type depends on whom this object regards as an enemy.
                enemy.targetID = local;
                isEnemy(enemy);
                if (enemy.enemy)
                {
                    pick.ePickType = kEnemyPickType;
                    pick.fCurrentPickTypePriority = kPickPriority;
                }
            }
        }
        return true;
    }
    case ToggleTacArc::kID:
        // Run rests while nothing is being timed, so without waking it a newly enabled arc would
        // not be scanned.
        Wake();
        mTacArcEnabled = !mTacArcEnabled;
        return true;
    // The leading :: is needed because inside the class the plain name finds the member function
    // OnHit, not the message type.
    case ::OnHit::kID:
        OnHit(message);
        return true;
    case CheckDamageResults::kID:
        // With false the calculation only fills in the message's numbers; the stats stay as they
        // are, so asking about a hit costs no health.
        ApplyStatusChangeInfo(static_cast<CheckDamageResults&>(message).statusChangeInfo, false);
        return true;
    default:
        return false;
    }
}

// Friend or enemy -------------------------------------------------------------------------------------------

void KYNDestroyableComponent::FillFactionTable()
{
    FactionTable& table = GetFactionTable();
    GameMsgWrapper<GetDataCacheObjects> rows(0);
    rows.msg.type = kFactionsTable;
    SendToGameObjects(&Table(), rows);
    for (const auto& entry : rows.msg.objects)
    {
        const TMapTableColumns* row = entry.second.get();
        // A row that yields no faction is filed under -1, which checkEnemy turns away before its
        // lookup.
        int32_t faction = -1;
        std::u16string list;
        bool friendly = false;
        GetDBValueInt32(row, kFactionsTable, u"faction", faction);
        GetDBValueWString(row, kFactionsTable, u"factionList", list);
        GetDBValueBool(row, kFactionsTable, u"factionListFriendly", friendly);
        // Rows with the same faction share one entry: their lists add up, and the friendly flag of
        // the last row read wins.
        FactionEntry& filed = table[faction];
        filed.factionListFriendly = friendly;
        for (std::u16string_view piece : Split(list, u","))
        {
            filed.factions.insert(DecimalValue(piece));
        }
    }
}

bool KYNDestroyableComponent::checkEnemy(int32_t sourceFaction, int32_t targetFaction)
{
    // A table still empty after the request is asked for again at the next check, so an early call
    // does not fix an empty result for good.
    if (GetFactionTable().empty())
    {
        FillFactionTable();
    }
    // -1 stands for no faction and is nobody's enemy. These tests come before the lookup because a
    // faction without a row counts as hostile to every other one.
    if (sourceFaction == -1 || targetFaction == -1 || sourceFaction == targetFaction)
    {
        return false;
    }
    const FactionTable& table = GetFactionTable();
    const auto found = table.find(sourceFaction);
    if (found == table.end())
    {
        return true;
    }
    // Just the source's row is read, so hostility can be one-sided. With the list "1,6" marked
    // friendly, faction 1 is spared and 9 is an enemy; with the flag off, 1 is an enemy and 9 is
    // not.
    const bool listed = found->second.factions.count(targetFaction) != 0;
    return found->second.factionListFriendly ? !listed : listed;
}

bool KYNDestroyableComponent::isEnemy(GameMessageBase& message)
{
    auto& ask = static_cast<IsEnemy&>(message);
    // Without a target the message compares two factions, and a source of -2 stands for this
    // object's own. The return value says that the message was handled; the answer itself is in
    // enemy, which is raised here but never lowered.
    if (ask.targetID == 0)
    {
        const int32_t source = ask.sourceFaction == -2 ? mStats.faction : ask.sourceFaction;
        ask.enemy = ask.enemy || checkEnemy(source, ask.targetsFaction);
        return true;
    }
    // Between players a valid PVP target settles the matter before preconditions or factions are
    // looked at.
    if (OwnerIsHumanPlayer())
    {
        IsValidPVPTarget pvp;
        pvp.targetID = ask.targetID;
        SendToOwner(pvp);
        if (pvp.bValid)
        {
            ask.enemy = true;
            return true;
        }
    }
    ::GetEnemyPreconditions preconditions;
    if (SendToObject(ask.targetID, preconditions) && !preconditions.conditions.empty())
    {
        // Groups are joined by "and", the ids within a group by "or": "12|15,20" asks the owner to
        // pass 20 and at least one of 12 and 15. The first group that fails makes the target an
        // enemy.
        for (std::u16string_view group : Split(preconditions.conditions, u",;:"))
        {
            bool passes = false;
            for (std::u16string_view id : Split(group, u"|"))
            {
                CheckPrecondition check;
                check.PreconditionID = DecimalValue(id);
                SendToOwner(check);
                if (check.bPass)
                {
                    passes = true;
                    break;
                }
            }
            if (!passes)
            {
                ask.enemy = true;
                return true;
            }
        }
        // A target that states preconditions is judged by them alone; its faction is not asked for
        // even when all groups pass.
        return true;
    }
    GetFaction faction;
    if (SendToObject(ask.targetID, faction))
    {
        ask.enemy = ask.enemy || checkEnemy(mStats.faction, faction.faction);
    }
    return true;
}

// Tactical arc ----------------------------------------------------------------------------------------------

void KYNDestroyableComponent::RunTacArc(uint32_t now)
{
    if (!mTacArcEnabled || !OwnerIsLocalPlayer())
    {
        return;
    }
    TacArcClock& clock = GetTacArcClock();
    // The first call just starts the clock, so the first scan comes once more than
    // kTacArcIntervalMs has passed.
    if (!clock.started)
    {
        clock.started = true;
        clock.lastMs = now;
        return;
    }
    if (now - clock.lastMs <= kTacArcIntervalMs)
    {
        return;
    }
    clock.lastMs = now;
    PerfProfileScope scope("GetObjectsInsideTacArc");
    UpdateTacArcList();
}

void KYNDestroyableComponent::UpdateTacArcList()
{
    ::GetPosition position;
    SendToOwner(position);
    GetRotation rotation;
    SendToOwner(rotation);
    // The quaternion takes w first. Rotating the unit z axis by it gives the direction the owner
    // faces, along which the arc is laid.
    const NiQuaternion facing(rotation.w, rotation.x, rotation.y, rotation.z);
    GetCurrentSkillTacArc arc;
    SendToOwner(arc);
    KYNMsg5007 inside;
    inside.origin = position.pos;
    inside.direction = facing.Rotate(NiPoint3::UNIT_Z);
    inside.arc = arc.arc;
    inside.minDistance = arc.minRange;
    inside.maxDistance = arc.maxRange;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &inside, KYN_MSG_SITE);
    for (const auto& found : inside.results)
    {
        IsEnemy enemy;
        enemy.targetID = found.first;
        isEnemy(enemy);
        if (enemy.enemy)
        {
            // Indexing creates the entry for a newcomer. The mark lasts until
            // UpdateObjListHighLightList, which must follow each scan to use it up.
            mTacArcTargets[found.first].seen = true;
        }
    }
    UpdateObjListHighLightList();
}

void KYNDestroyableComponent::UpdateObjListHighLightList()
{
    // Highlight messages go out on changes only. A target found in two scans and missed in the
    // third is switched on at the first, left alone at the second, and switched off and erased at
    // the third.
    for (auto at = mTacArcTargets.begin(); at != mTacArcTargets.end();)
    {
        TacArcTarget& target = at->second;
        if (target.seen)
        {
            target.seen = false;
            if (!target.highlighted)
            {
                EnableHighlight highlight;
                SendToObject(at->first, highlight);
                target.highlighted = true;
            }
            ++at;
            continue;
        }
        if (target.highlighted)
        {
            DisableHighlight off;
            SendToObject(at->first, off);
        }
        // Erasing returns the next entry, which is why the loop header does not advance.
        at = mTacArcTargets.erase(at);
    }
}

// Hits ------------------------------------------------------------------------------------------------------

void KYNDestroyableComponent::ApplyStatusChangeInfo(StatusChangeInfo& info, bool apply)
{
    // Traced with damage 10, reduction 2, absorption 3, armor 4 and health 6: reduction leaves 8,
    // absorption takes 3, armor takes 4, and the last 1 brings health to 5. Results go into the
    // copy, while mStats keeps the values from before the hit for every step.
    sEntity copy = mStats;
    if (info.damage > 0)
    {
        if (mStats.immune || mStats.shielded)
        {
            info.damage = 0;
        }
        else
        {
            // Reduction never swallows a hit whole: at least 1 point goes on to absorption and
            // armor.
            info.damage = std::max(info.damage - mDamageReduction, 1);
            if (mStats.damageAbsorption > 0)
            {
                const int32_t beforeAbsorption = info.damage;
                info.absorbedDamage = std::min(info.damage, mStats.damageAbsorption);
                info.damage -= info.absorbedDamage;
                copy.damageAbsorption = std::max(0, mStats.damageAbsorption - beforeAbsorption);
            }
            if (info.damage > 0)
            {
                info.armorDamage = std::min(mStats.armor, info.damage);
                copy.armor = std::max(0, mStats.armor - info.damage);
                // This comes last because the two lines above need the damage as it was before
                // armor took its part.
                info.damage = std::max(0, info.damage - mStats.armor);
            }
        }
    }
    if (info.healing > 0)
    {
        const float room = mStats.maxHealth - static_cast<float>(mStats.health);
        // Healing is cut to the missing health, and to 0 when health already stands above the
        // maximum.
        info.healing = std::min(info.healing, static_cast<int32_t>(std::max(room, 0.0f)));
    }
    // The first operand is 64 bits wide, so the whole sum is, and extreme values are clamped
    // instead of wrapping.
    copy.health = ClampToInt32(int64_t{mStats.health} - info.damage + info.healing);
    if (apply)
    {
        SetEntity(copy, false);
    }
}

void KYNDestroyableComponent::OnHit(GameMessageBase& message)
{
    auto& hit = static_cast<::OnHit&>(message);
    StatusChangeInfo& info = hit.statusChangeInfo;
    LeaveStandbyMode awake;
    SendToOwner(awake);
    // A dead target takes nothing, but owner and attacker still get a report, with targetWasDead
    // set.
    if (mDead)
    {
        info.damage = 0;
        info.healing = 0;
        info.targetWasDead = 1;
        SendStatusChangeResults(info, hit.attacker);
        return;
    }
    ApplyStatusChangeInfo(info, true);
    const uint32_t now = GetKynFrameTimer().GetTimeMs();
    // killed still holds what the message arrived with, as it is worked out further down. Damage
    // and armorDamage are already the amounts that got through.
    if ((info.killed == 0 && info.armorDamage > 0) || info.damage > 0)
    {
        Wake();
        // Run drops old times from the front, so they must be added in time order.
        mRecentHitTimes.push_back(now);
    }
    // Read from the stored stats, so it has to follow the call that applied the hit.
    info.killed = mStats.health == 0 ? 1 : 0;
    if (info.killed != 0)
    {
        if (hit.bClientHit && mSmashable)
        {
            Wake();
            mLocalSmashTime = now;
            // Shows the smash ahead of the server's word. mDead stays unset; die clears this state
            // when the server's death arrives, and Run restores the object if kLocalSmashTimeoutMs
            // passes first.
            mLocallySmashed = true;
            PerformSmashableDeath(hit.attacker, hit.directionRelative_AngleY, hit.directionRelative_AngleXZ,
                                  hit.directionRelative_Force, NiPoint3::ZERO, false);
        }
        // A killing hit ends here, without immunity, help or a results report.
        return;
    }
    if ((info.changeType == 0 && OwnerIsHumanPlayer() && info.damage > 0) || info.armorDamage > 0 ||
        info.absorbedDamage > 0)
    {
        auto effect = std::make_unique<ImmunityEffect>(OwnerID(), mGlobalImmunityTime, &Table());
        AddStatusEffect add;
        // The message carries a bare pointer. If nobody takes the message, the unique_ptr still
        // owns the effect and frees it.
        add.effect = effect.get();
        if (SendToOwner(add))
        {
            // The status-effect component owns it from here on.
            static_cast<void>(effect.release());
        }
    }
    if (OwnerIsLocalPlayer() && info.damage > 0)
    {
        Help help;
        help.iHelpID = kHitHelp;
        SendToOwner(help);
    }
    SendStatusChangeResults(info, hit.attacker);
}

void KYNDestroyableComponent::SendStatusChangeResults(const StatusChangeInfo& info, KYNOBJID attacker)
{
    HitOrHealResult result;
    result.dealer = attacker;
    result.receiver = OwnerID();
    result.statusChangeInfo = info;
    result.lifeDamageDealt = info.damage;
    result.armorDamageDealt = info.armorDamage;
    result.healingDealt = info.healing;
    SendToOwner(result);
    HitOrHealResult toAttacker;
    // Filled from the first message after the owner has had it, so amounts changed there reach the
    // attacker as changed, while statusChangeInfo is taken from the hit itself.
    toAttacker.dealer = result.dealer;
    toAttacker.receiver = result.receiver;
    toAttacker.statusChangeInfo = info;
    toAttacker.lifeDamageDealt = result.lifeDamageDealt;
    toAttacker.armorDamageDealt = result.armorDamageDealt;
    toAttacker.healingDealt = result.healingDealt;
    SendToObject(attacker, toAttacker);
}
