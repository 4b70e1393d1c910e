/*
 * Carries message fields to and from named members of a GFxValue. The Set side creates the member
 * and fills it, with points and quaternions as nested objects; the Get side looks the member up
 * and replaces unusable text or nesting with empty values. 64-bit integers travel as decimal text
 * and enums as their names, which ObjectIDFromGFx and FindEnum turn back. The UI may supply any
 * type under a name, so the readers check types before descending into nested values.
 */
#include "gamemessages/GameMessageGFx.h"

#include "gamemessages/GameMessageScriptBridge.h"
#include "gamemessages/Utf8Text.h"

#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace
{
// A nested value (point, quaternion) is read from an object member only; anything else reads as all 0.
GFxValue& NestedOrNone(GFxValue& member, GFxValue& none)
{
    // The result refers to one of the two arguments, so the caller's fallback has to outlive its
    // use.
    return member.GetType() == GFxValue::VT_Object ? member : none;
}

// The elements of a real array; any other value has none to read.
uint32_t ElementsOf(const GFxValue& value)
{
    return value.GetType() == GFxValue::VT_Array ? value.GetSize() : 0;
}
} // namespace

void GameMessageGFx::Set(GFxValue& target, const char* name, const std::string& v)
{
    // Passing c_str() means the text ends at its first NUL.
    target.GetOrCreateMember(name).SetString(v.c_str());
}

void GameMessageGFx::Set(GFxValue& target, const char* name, const std::u16string& v)
{
    target.GetOrCreateMember(name).SetStringW(v.c_str());
}

void GameMessageGFx::Set(GFxValue& target, const char* name, const NiPoint2& v)
{
    GFxValue& member = target.GetOrCreateMember(name);
    Set(member, "x", v.x);
    Set(member, "y", v.y);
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
        // Created before the inner loop, so a type with no subtypes still appears, as a member
        // without children.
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

// Gives the same names and values as Set but creates y before x.
void GameMessageGFx::SetYXZ(GFxValue& target, const char* name, const NiPoint2& v)
{
    GFxValue& member = target.GetOrCreateMember(name);
    Set(member, "y", v.y);
    Set(member, "x", v.x);
}

void GameMessageGFx::SetYXZ(GFxValue& target, const char* name, const NiPoint3& v)
{
    GFxValue& member = target.GetOrCreateMember(name);
    Set(member, "y", v.y);
    Set(member, "x", v.x);
    Set(member, "z", v.z);
}

// Creates the members in the order W, Z, X, Y, where Set uses W, X, Y, Z.
void GameMessageGFx::SetYXZ(GFxValue& target, const char* name, const NiQuaternion& v)
{
    GFxValue& member = target.GetOrCreateMember(name);
    Set(member, "m_fW", v.m_fW);
    Set(member, "m_fZ", v.m_fZ);
    Set(member, "m_fX", v.m_fX);
    Set(member, "m_fY", v.m_fY);
}

void GameMessageGFx::GetYXZ(GFxValue& source, const char* name, NiPoint2& v)
{
    // Declared ahead of the reference because that reference may bind to it; the component reads
    // below then find no members.
    GFxValue none;
    GFxValue& from = NestedOrNone(Member(source, name), none);
    Get(from, "y", v.y);
    Get(from, "x", v.x);
}

void GameMessageGFx::GetYXZ(GFxValue& source, const char* name, NiPoint3& v)
{
    GFxValue none;
    GFxValue& from = NestedOrNone(Member(source, name), none);
    Get(from, "y", v.y);
    Get(from, "x", v.x);
    Get(from, "z", v.z);
}

void GameMessageGFx::GetYXZ(GFxValue& source, const char* name, NiQuaternion& v)
{
    GFxValue none;
    GFxValue& from = NestedOrNone(Member(source, name), none);
    Get(from, "m_fW", v.m_fW);
    Get(from, "m_fZ", v.m_fZ);
    Get(from, "m_fX", v.m_fX);
    Get(from, "m_fY", v.m_fY);
}

void GameMessageGFx::SetObjectID(GFxValue& target, const char* name, KYNOBJID v)
{
    // Sent as text because a double holds whole numbers exactly only up to 2^53: 9007199254740993
    // would arrive as 9007199254740992.
    target.GetOrCreateMember(name).SetInt64AsString(static_cast<int64_t>(v));
}

void GameMessageGFx::SetInt64(GFxValue& target, const char* name, int64_t v)
{
    target.GetOrCreateMember(name).SetInt64AsString(v);
}

void GameMessageGFx::SetEnum(GFxValue& target, const char* name, int32_t value, const char* const* names,
                             int32_t count)
{
    // An index outside the name table creates no member and leaves an existing one as it was. With
    // a count of 3, only 0 to 2 are written.
    if (value < 0 || value >= count)
        return;
    target.GetOrCreateMember(name).SetStringW(StringToWString(names[value]).c_str());
}

void GameMessageGFx::Get(GFxValue& source, const char* name, bool& v)
{
    v = Member(source, name).GetBool();
}

void GameMessageGFx::Get(GFxValue& source, const char* name, std::string& v)
{
    const char* text = Member(source, name).GetString();
    // A std::string must not be built from a null pointer, so missing text becomes empty.
    v = text ? text : "";
}

void GameMessageGFx::Get(GFxValue& source, const char* name, std::u16string& v)
{
    const char* text = Member(source, name).GetString();
    // The text is treated as UTF-8 and widened here, with null read as empty.
    v = Utf8Text::ToUtf16(text ? text : "");
}

void GameMessageGFx::Get(GFxValue& source, const char* name, NiPoint2& v)
{
    GFxValue none;
    GFxValue& from = NestedOrNone(Member(source, name), none);
    Get(from, "x", v.x);
    Get(from, "y", v.y);
}

void GameMessageGFx::Get(GFxValue& source, const char* name, NiPoint3& v)
{
    GFxValue none;
    GFxValue& from = NestedOrNone(Member(source, name), none);
    Get(from, "x", v.x);
    Get(from, "y", v.y);
    Get(from, "z", v.z);
}

void GameMessageGFx::Get(GFxValue& source, const char* name, NiQuaternion& v)
{
    GFxValue none;
    GFxValue& from = NestedOrNone(Member(source, name), none);
    Get(from, "m_fW", v.m_fW);
    Get(from, "m_fX", v.m_fX);
    Get(from, "m_fY", v.m_fY);
    Get(from, "m_fZ", v.m_fZ);
}

void GameMessageGFx::Get(GFxValue& source, const char* name, GFxValue& v)
{
    v = Member(source, name);
}

void GameMessageGFx::GetObjectID(GFxValue& source, const char* name, KYNOBJID& v)
{
    v = ObjectIDFromGFx(&Member(source, name));
}

void GameMessageGFx::Set(GFxValue& target, const char* name, const std::vector<InventoryGroup>& v)
{
    // Created even when there are no groups, so the member exists but gets no elements.
    GFxValue& groups = target.GetOrCreateMember(name);
    // Filled from the last group down, so the array is sized once.
    for (size_t i = v.size(); i-- > 0;)
    {
        const InventoryGroup& group = v[i];
        GFxValue& element = groups.GetOrCreateElement(static_cast<uint32_t>(i));
        element.GetOrCreateMember("id").SetString(group.id.c_str());
        element.GetOrCreateMember("name").SetStringW(group.name.c_str());
        GFxValue& templates = element.GetOrCreateMember("templateIDs");
        // Starts one past the last slot and is decremented before each use, so the IDs fill the
        // array backwards: three IDs visited as a, b, c land in slots 2, 1, 0. As with the groups,
        // the highest slot is created first.
        uint32_t index = static_cast<uint32_t>(group.templateIDs.size());
        for (int32_t templateID : group.templateIDs)
            templates.GetOrCreateElement(--index).SetNumber(templateID);
    }
}

void GameMessageGFx::Get(GFxValue& source, const char* name, std::vector<InventoryGroup>& v)
{
    const GFxValue* groups = &Member(source, name);
    // An empty value leaves v exactly as the caller passed it.
    if (groups->IsEmpty())
        return;
    // Anything but an array holds no groups to read; taking it as none would drop every group the
    // inventory type has.
    if (groups->GetType() != GFxValue::VT_Array)
    {
        GetKynLogger().LogF(3, u"Inventory groups from the UI refused: \"%S\" is not an array", name);
        return;
    }
    const uint32_t count = ElementsOf(*groups);
    v.resize(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        const GFxValue* element = groups->GetElement(i);
        InventoryGroup& group = v[i];
        // FindMember is called only on objects. An element that is null or of another type still
        // takes its slot, as a group with blank id and name, so group i always comes from element
        // i.
        const bool isObject = element && element->GetType() == GFxValue::VT_Object;
        const GFxValue* id = isObject ? element->FindMember("id") : nullptr;
        const GFxValue* groupName = isObject ? element->FindMember("name") : nullptr;
        const GFxValue* templates = isObject ? element->FindMember("templateIDs") : nullptr;
        const char* idText = id ? id->GetString() : nullptr;
        group.id = idText ? idText : "";
        const char* nameText = groupName ? groupName->GetString() : nullptr;
        group.name = Utf8Text::ToUtf16(nameText ? nameText : "");
        // A missing or non-array list counts as zero IDs, and the group itself is kept.
        const uint32_t templateCount = templates ? ElementsOf(*templates) : 0;
        for (uint32_t t = 0; t < templateCount; ++t)
            group.templateIDs.insert(
                GameMessageNumber::FromDouble<int32_t>(NumberOf(templates->GetElement(t))));
    }
}

KYNOBJID GameMessageGFx::ObjectIDFromGFx(const GFxValue* value)
{
    const char* text = value ? value->GetString() : nullptr;
    // The parsing, comparisons and logging below all need a real string, so null is treated as
    // empty text.
    if (!text)
        text = "";
    // strtoll sets errno on overflow but does not clear it on success, so a stale value would make
    // a good number look bad.
    errno = 0;
    char* end = nullptr;
    const long long number = std::strtoll(text, &end, 10);
    // Zero is also what strtoll returns for text without digits, so it is not accepted as a
    // number; "0" goes on to the word check, is logged and gives 0. A number too large for 64 bits
    // sets errno and is refused the same way.
    if (number != 0 && errno == 0)
        return static_cast<KYNOBJID>(number);
    // The two words are answered as the game-object side answers them, the empty id included (no local
    // character yet, no zone control object).
    if (std::strcmp(text, "localCharacter") == 0 || std::strcmp(text, "zoneControl") == 0)
        return GameMessageScriptBridge::Get().ResolveObjectName(text);
    GetKynLogger().LogF(3, u"Could not translate game object name\"%S\"", text);
    return 0;
}

// Reverses SetEnum by searching the same kind of name table. The match is exact and
// case-sensitive, the first equal name wins, and value is written only on success, so a caller's
// default survives a failed lookup. All count entries of names must be non-null, since strcmp
// reads them.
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
