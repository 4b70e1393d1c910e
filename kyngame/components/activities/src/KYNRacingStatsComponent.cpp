/*
 * Adds up the racing stats of a modular car from the parts it is built of and hands them out on
 * request. At startup the owner is asked for its parts, each part is resolved to a module row in
 * the database, and five columns are summed into members. A later stat request just copies those
 * members into the message.
 */
#include "kyngame/components/activities/KYNRacingStatsComponent.h"

#include "kyngame/components/shared/ComponentMessages.h"

#include "kyngame/KYNGameObject.h"

#include "database/KYNDBRowAccessors.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetComponentData.h"
#include "gamemessages/GetRacingStatModifiers.h"
#include "gamemessages/ModuleAssemblyPartInfo.h"
#include "kyngame/KYNMsg5001.h"
#include "kyninterface/KYNInterfaceTable.h"

namespace
{
constexpr const char16_t* kModuleTable = u"RacingModule";
} // namespace

KYNInterfaceTable& KYNRacingStatsComponentCommon::Table() const
{
    return ComponentTable(mTable, GetOwner());
}

void KYNRacingStatsComponentCommon::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    LoadDataFromTemplate(false);
}

bool KYNRacingStatsComponentCommon::LoadDataFromTemplate(bool reload)
{
    // Summing into locals and storing at the end makes a reload replace the stats rather than add
    // to them; without an owner or parts all five become 0.
    float sums[5] = {};
    if (GetOwner() != nullptr)
    {
        ModuleAssemblyPartInfo parts;
        GetOwner()->iSendMessage(parts);
        KYNInterfaceTable& table = Table();
        for (ZIM part : parts.zims)
        {
            GameMsgWrapper<GetComponentData> module(GetOwner()->GetObjectID());
            module.msg.objZIM = part;
            module.msg.componentType = kModuleComponentType;
            table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &module, KYN_MSG_SITE);
            // An id of -1 means that no such module component was found for the part, so it adds
            // nothing.
            if (module.msg.componentID == -1)
            {
                continue;
            }
            KYNMsg5001 row;
            row.tableName = kModuleTable;
            row.key = module.msg.componentID;
            row.reload = reload;
            table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &row, KYN_MSG_SITE);
            if (row.row == nullptr)
            {
                continue;
            }
            // The order here must match the sums stored below. Two modules with a topSpeed of 3
            // and 4 give 7.
            const char16_t* columns[5] = {u"topSpeed", u"acceleration", u"handling", u"stability",
                                          u"imagination"};
            for (int i = 0; i < 5; ++i)
            {
                // Starts at 0 for each column so that a value read before cannot carry over.
                float value = 0.0f;
                GetDBValueFloat(row.row, kModuleTable, columns[i], value);
                sums[i] += value;
            }
        }
    }
    mTopSpeed = sums[0];
    mAcceleration = sums[1];
    mHandling = sums[2];
    mStability = sums[3];
    mImagination = sums[4];
    return true;
}

void KYNRacingStatsComponent::Startup(KYNGameObject* owner)
{
    KYNRacingStatsComponentCommon::Startup(owner);
    static const GetRacingStatModifiers modifiers;
    RegisterMessage(modifiers, &KYNRacingStatsComponent::msgGetRacingStatModifiers);
}

bool KYNRacingStatsComponent::msgGetRacingStatModifiers(GameMessageBase& message)
{
    auto& stats = static_cast<GetRacingStatModifiers&>(message);
    stats.fTopSpeed = GetTopSpeed();
    stats.fAcceleration = GetAcceleration();
    stats.fHandling = GetHandling();
    stats.fStability = GetStability();
    stats.fImagination = GetImagination();
    return true;
}
