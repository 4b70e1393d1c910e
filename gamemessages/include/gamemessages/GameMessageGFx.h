#pragma once

#include "gamemessages/GameIds.h"
#include "gamemessages/GameMessageNumber.h"
#include "gamemessages/InventoryGroup.h"
#include "gamemessages/MissionTypeStates.h"

#include "kynutil/GFxValue.h"

#include "platform/engine/NiPoint2.h"
#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiQuaternion.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

// The UI value form of game-message fields, shared by every generated toGFx and fromGFx: one member per
// field; a missing or mistyped member reads as 0, false or empty and is left behind as an undefined member.
class GameMessageGFx
{
public:
    // fromGFx reads only a non-empty object.
    static bool IsReadable(const GFxValue& source)
    {
        return source.GetType() == GFxValue::VT_Object && !source.IsEmpty();
    }

    static void Set(GFxValue& target, const char* name, bool v)
    {
        target.GetOrCreateMember(name).SetBoolean(v);
    }
    template <typename T>
    static std::enable_if_t<std::is_arithmetic_v<T>> Set(GFxValue& target, const char* name, T v)
    {
        target.GetOrCreateMember(name).SetNumber(static_cast<double>(v));
    }
    static void Set(GFxValue& target, const char* name, const std::string& v);
    static void Set(GFxValue& target, const char* name, const std::u16string& v);
    static void Set(GFxValue& target, const char* name, const NiPoint2& v);
    static void Set(GFxValue& target, const char* name, const NiPoint3& v);
    static void Set(GFxValue& target, const char* name, const NiQuaternion& v);
    // The classes of ids 870 and up create and read a point's members "y", "x", "z" and a quaternion's
    // "m_fW", "m_fZ", "m_fX", "m_fY", in that order.
    static void SetYXZ(GFxValue& target, const char* name, const NiPoint2& v);
    static void SetYXZ(GFxValue& target, const char* name, const NiPoint3& v);
    static void SetYXZ(GFxValue& target, const char* name, const NiQuaternion& v);
    static void GetYXZ(GFxValue& source, const char* name, NiPoint2& v);
    static void GetYXZ(GFxValue& source, const char* name, NiPoint3& v);
    static void GetYXZ(GFxValue& source, const char* name, NiQuaternion& v);
    static void Set(GFxValue& target, const char* name, const GFxValue& v)
    {
        target.GetOrCreateMember(name) = v;
    }
    // A vector or set of numbers as an array of numbers in its order; an empty one leaves the member
    // undefined.
    template <typename C> static void SetArray(GFxValue& target, const char* name, const C& v)
    {
        GFxValue& member = target.GetOrCreateMember(name);
        member.SetUndefined();
        uint32_t i = 0;
        for (const auto& element : v)
            member.GetOrCreateElement(i++).SetNumber(static_cast<double>(element));
    }
    // Mission-type states as an object per type holding a number per subtype; none leaves it undefined.
    static void Set(GFxValue& target, const char* name, const MissionTypeStates& v);
    // Replaces the vector by the elements of an array member (non-numbers read as 0); unchanged otherwise.
    template <typename T> static void GetArray(GFxValue& source, const char* name, std::vector<T>& v)
    {
        const GFxValue& member = Member(source, name);
        if (member.GetType() != GFxValue::VT_Array)
            return;
        v.clear();
        for (uint32_t i = 0; i < member.GetSize(); ++i)
            v.push_back(GameMessageNumber::FromDouble<T>(NumberOf(member.GetElement(i))));
    }
    // Object ids and signed 64-bit amounts go out as signed decimal text.
    static void SetObjectID(GFxValue& target, const char* name, KYNOBJID v);
    static void SetInt64(GFxValue& target, const char* name, int64_t v);
    // The value's name as wide text; nothing for a value without a name.
    static void SetEnum(GFxValue& target, const char* name, int32_t value, const char* const* names,
                        int32_t count);

    // Readers look a member up by name and add it as undefined when it is missing, so the value ends up with
    // a member for every field read; a missing or mistyped one reads as 0, false or empty.
    static void Get(GFxValue& source, const char* name, bool& v);
    template <typename T>
    static std::enable_if_t<std::is_arithmetic_v<T>> Get(GFxValue& source, const char* name, T& v)
    {
        v = GameMessageNumber::FromDouble<T>(NumberOf(&Member(source, name)));
    }
    static void Get(GFxValue& source, const char* name, std::string& v);
    // Only a narrow-string member gives text, decoded from UTF-8 (bytes that are not UTF-8 widened one by
    // one).
    static void Get(GFxValue& source, const char* name, std::u16string& v);
    static void Get(GFxValue& source, const char* name, NiPoint2& v);
    static void Get(GFxValue& source, const char* name, NiPoint3& v);
    static void Get(GFxValue& source, const char* name, NiQuaternion& v);
    static void Get(GFxValue& source, const char* name, GFxValue& v);
    static void GetObjectID(GFxValue& source, const char* name, KYNOBJID& v);
    // A number, as every other signed 64-bit field; a text member reads as 0.
    static void GetInt64(GFxValue& source, const char* name, int64_t& v) { Get(source, name, v); }
    // Unchanged unless the member is a narrow string naming a value.
    template <typename E>
    static void GetEnum(GFxValue& source, const char* name, E& v, const char* const* names, int32_t count)
    {
        int32_t value = static_cast<int32_t>(v);
        if (FindEnum(&Member(source, name), names, count, value))
            v = static_cast<E>(value);
    }
    // Groups of one inventory type: "id", "name" and "templateIDs" (largest first) per group, "locked" left
    // out; reading keeps the groups as they are when the member is empty and reads only real arrays and
    // objects.
    static void Set(GFxValue& target, const char* name, const std::vector<InventoryGroup>& v);
    static void Get(GFxValue& source, const char* name, std::vector<InventoryGroup>& v);

    // Decimal text of an object id; otherwise the names "localCharacter" and "zoneControl" as the game-object
    // side resolves them; anything else is logged and gives 0.
    static KYNOBJID ObjectIDFromGFx(const GFxValue* value);

private:
    // The member of that name, added as undefined when missing.
    static GFxValue& Member(GFxValue& source, const char* name)
    {
        if (const GFxValue* found = source.FindMember(name))
            return const_cast<GFxValue&>(*found);
        return source.GetOrCreateMember(name);
    }
    static double NumberOf(const GFxValue* member)
    {
        return member && member->GetType() == GFxValue::VT_Number ? member->GetNumber() : 0.0;
    }
    static bool FindEnum(const GFxValue* member, const char* const* names, int32_t count, int32_t& value);
};
