#include "gamemessages/GameMessageGFx.h"

#include "gamemessages/GameMessageScriptBridge.h"

#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace
{
// Lets a nested read go on over a missing member, every value then reading as 0.
const GFxValue& MemberOrNone(const GFxValue& source, const char* name)
{
    static const GFxValue none;
    const GFxValue* member = source.FindMember(name);
    return member ? *member : none;
}
} // namespace

void GameMessageGFx::Set(GFxValue& target, const char* name, const std::string& v)
{
    target.GetOrCreateMember(name).SetString(v.c_str());
}

void GameMessageGFx::Set(GFxValue& target, const char* name, const std::u16string& v)
{
    target.GetOrCreateMember(name).SetStringW(v.c_str());
}

void GameMessageGFx::Set(GFxValue& target, const char* name, const NiPoint3& v)
{
    GFxValue& member = target.GetOrCreateMember(name);
    Set(member, "x", v.x);
    Set(member, "y", v.y);
    Set(member, "z", v.z);
}

void GameMessageGFx::Set(GFxValue& target, const char* name, const MissionTypeStates& v)
{
    GFxValue& member = target.GetOrCreateMember(name);
    for (const auto& [type, subtypes] : v)
    {
        GFxValue& typeMember = member.GetOrCreateMember(type.c_str());
        for (const auto& [subtype, state] : subtypes)
            typeMember.GetOrCreateMember(subtype.c_str()).SetNumber(static_cast<double>(state));
    }
}

void GameMessageGFx::Set(GFxValue& target, const char* name, const NiQuaternion& v)
{
    GFxValue& member = target.GetOrCreateMember(name);
    Set(member, "m_fW", v.m_fW);
    Set(member, "m_fX", v.m_fX);
    Set(member, "m_fY", v.m_fY);
    Set(member, "m_fZ", v.m_fZ);
}

void GameMessageGFx::SetObjectID(GFxValue& target, const char* name, KYNOBJID v)
{
    target.GetOrCreateMember(name).SetInt64AsString(static_cast<int64_t>(v));
}

void GameMessageGFx::SetInt64(GFxValue& target, const char* name, int64_t v)
{
    target.GetOrCreateMember(name).SetInt64AsString(v);
}

void GameMessageGFx::SetEnum(GFxValue& target, const char* name, int32_t value, const char* const* names,
                             int32_t count)
{
    if (value < 0 || value >= count)
        return;
    target.GetOrCreateMember(name).SetStringW(StringToWString(names[value]).c_str());
}

void GameMessageGFx::Get(const GFxValue& source, const char* name, bool& v)
{
    const GFxValue* member = source.FindMember(name);
    v = member && member->GetBool();
}

void GameMessageGFx::Get(const GFxValue& source, const char* name, std::string& v)
{
    const GFxValue* member = source.FindMember(name);
    const char* text = member ? member->GetString() : nullptr;
    v = text ? text : "";
}

void GameMessageGFx::Get(const GFxValue& source, const char* name, std::u16string& v)
{
    const GFxValue* member = source.FindMember(name);
    const char* text = member ? member->GetString() : nullptr;
    v = StringToWString(text ? text : "");
}

void GameMessageGFx::Get(const GFxValue& source, const char* name, NiPoint3& v)
{
    const GFxValue& from = MemberOrNone(source, name);
    Get(from, "x", v.x);
    Get(from, "y", v.y);
    Get(from, "z", v.z);
}

void GameMessageGFx::Get(const GFxValue& source, const char* name, NiQuaternion& v)
{
    const GFxValue& from = MemberOrNone(source, name);
    Get(from, "m_fW", v.m_fW);
    Get(from, "m_fX", v.m_fX);
    Get(from, "m_fY", v.m_fY);
    Get(from, "m_fZ", v.m_fZ);
}

void GameMessageGFx::Get(const GFxValue& source, const char* name, GFxValue& v)
{
    const GFxValue* member = source.FindMember(name);
    if (member)
        v = *member;
    else
        v.SetUndefined();
}

void GameMessageGFx::GetObjectID(const GFxValue& source, const char* name, KYNOBJID& v)
{
    v = ObjectIDFromGFx(source.FindMember(name));
}

KYNOBJID GameMessageGFx::ObjectIDFromGFx(const GFxValue* value)
{
    const char* text = value ? value->GetString() : nullptr;
    if (!text)
        text = "";
    errno = 0;
    char* end = nullptr;
    const long long number = std::strtoll(text, &end, 10);
    if (number != 0 && errno == 0)
        return static_cast<KYNOBJID>(number);
    if (const KYNOBJID named = GameMessageScriptBridge::Get().ResolveObjectName(text))
        return named;
    GetKynLogger().LogF(3, u"Could not translate game object name\"%S\"", text);
    return 0;
}

bool GameMessageGFx::FindEnum(const GFxValue* member, const char* const* names, int32_t count, int32_t& value)
{
    const char* text = member ? member->GetString() : nullptr;
    if (!text)
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        if (std::strcmp(names[i], text) == 0)
        {
            value = i;
            return true;
        }
    }
    return false;
}
