#include "kyngame/SkillBehaviorUtils.h"

#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetName.h"
#include "kyngame/BehaviorArgs.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynFormat.h"
#include "kynutil/KynLogger.h"

#include <cstdarg>
#include <string>

namespace
{

constexpr size_t kMaxTraceLength = 7168;

bool& SkillDebuggingSwitch()
{
    static bool on = false;
    return on;
}

std::u16string NameOf(KYNOBJID objectID)
{
    GameMsgWrapper<GetName> query(objectID);
    query.msg.flags |= GameMessageBase::kKeepLocal;
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &query, KYN_MSG_SITE);
    return query.msg.name;
}

void AppendName(std::u16string& text, const char16_t* format, KYNOBJID objectID)
{
    if (objectID == 0)
    {
        return;
    }
    const std::u16string name = NameOf(objectID);
    if (!name.empty())
    {
        text += KynFormat(format, name.c_str());
    }
}

} // namespace

bool IsSkillDebugging()
{
    return SkillDebuggingSwitch();
}

void SetSkillDebugging(bool on)
{
    SkillDebuggingSwitch() = on;
}

void SkillDebug(const BehaviorArgs* args, const char16_t* format, ...)
{
    if (format == nullptr || args == nullptr)
    {
        return;
    }
    std::u16string text = u"Client: ";
    AppendName(text, u"caster:%s ", args->casterID);
    AppendName(text, u"target:%s ", args->targetID);
    text +=
        KynFormat(u"cas:%I64d tgt:%I64d org:%I64d styp:%d sid:%I64d shdl:%lu loc:%d iscas:%d sro:%d dsr:%d ",
                  static_cast<int64_t>(args->casterID), static_cast<int64_t>(args->targetID),
                  static_cast<int64_t>(args->originatorID), args->skillID, args->skillInstanceID,
                  args->skillHandle, args->localOnly ? 1 : 0, args->isCaster ? 1 : 0,
                  args->serializeOnly ? 1 : 0, args->writeStream ? 1 : 0);
    va_list list;
    va_start(list, format);
    text += KynFormatV(format, list);
    va_end(list);
    if (text.size() > kMaxTraceLength)
    {
        text.resize(kMaxTraceLength);
    }
    GetKynLogger().Log(text.c_str(), 2);
}
