/*
 * Fetches the data of a behaviour by sending query messages to the game-object interface, and
 * helps callers read it. getDataFromBehaviorID gives the template, effect and effect handle of an
 * id, while getParameters collects its named float values. GetParameter and GetRequiredParameter
 * then pick values from that collection, and ParameterToInt32 makes an integer of one.
 */
#include "kyngame/KYNBehavior.h"

#include "database/KYNDBRowAccessors.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetDataCacheObjects.h"
#include "kyngame/KYNMsg5001.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynLogger.h"

#include <cmath>

// Casting a NaN or an out-of-range float to an integer is undefined in C++, so these cases are
// settled first. Other values lose their fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
int32_t KYNBehavior::ParameterToInt32(float value)
{
    if (std::isnan(value))
    {
        return 0;
    }
    // A float cannot hold 2147483647; the nearest value is 2147483648, already too large for
    // int32, hence >= rather than >.
    if (value >= 2147483648.0f)
    {
        return INT32_MAX;
    }
    if (value <= -2147483648.0f)
    {
        return INT32_MIN;
    }
    return static_cast<int32_t>(value);
}

void KYNBehavior::getParameters(Parameters& parameters) const
{
    GameMsgWrapper<GetDataCacheObjects> query(0);
    query.msg.flags |= GameMessageBase::kKeepLocal;
    query.msg.type = u"BehaviorParameter";
    query.msg.keyname = u"behaviorID";
    query.msg.key = behaviorID;
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &query, KYN_MSG_SITE);
    for (const auto& entry : query.msg.objects)
    {
        std::u16string name;
        float value = 0.0f;
        GetDBValueWString(entry.second.get(), u"BehaviorParameter", u"parameterID", name);
        GetDBValueFloat(entry.second.get(), u"BehaviorParameter", u"value", value);
        parameters.emplace(std::move(name), value);
    }
}

bool getDataFromBehaviorID(int32_t behaviorID, int32_t& templateID, int32_t& effectID,
                           std::u16string& effectHandle)
{
    // Cleared first, so both ids are 0 when the call returns false. effectHandle is not cleared
    // and then keeps the caller's text.
    templateID = 0;
    effectID = 0;
    // The row query reads key -1 as "the first row"; a behaviour id of -1 (a child that is not given) has
    // none.
    if (behaviorID == -1)
    {
        return false;
    }
    KYNMsg5001 query;
    query.tableName = u"BehaviorTemplate";
    query.keyColumn = u"behaviorID";
    query.key = behaviorID;
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &query, KYN_MSG_SITE);
    if (query.row == nullptr)
    {
        return false;
    }
    GetDBValueInt32(query.row, u"BehaviorTemplate", u"templateID", templateID);
    GetDBValueInt32(query.row, u"BehaviorTemplate", u"effectID", effectID);
    GetDBValueWString(query.row, u"BehaviorTemplate", u"effectHandle", effectHandle);
    return true;
}

float GetParameter(const KYNBehavior::Parameters& parameters, const std::u16string& name, float defaultValue)
{
    const auto found = parameters.find(name);
    return found == parameters.end() ? defaultValue : found->second;
}

// A missing parameter is logged and read as 0, which the caller cannot tell from a stored 0.
float GetRequiredParameter(const KYNBehavior::Parameters& parameters, const std::u16string& name)
{
    const auto found = parameters.find(name);
    if (found == parameters.end())
    {
        GetKynLogger().LogF(2, u"Required behavior parameter %s not provided", name.c_str());
        return 0.0f;
    }
    return found->second;
}
