#include "kynutil/KynNameValue.h"

#include "kynutil/KynStringConvert.h"
#include "kynutil/KynTextHelpers.h"
#include "kynutil/LuaToString.h"

#include <lua.hpp>

#include <cstdlib>
#include <string>

namespace
{
constexpr const char* kNestedTableMessage = "SCRIPT ERROR - Storing nested tables is not supported";

void PushNumberText(lua_State* L, const std::string& text)
{
    // 64-bit values from 2^32 up would lose digits as script numbers, so they travel as their decimal text.
    if (ClassifyNumberText(StringToWString(text)) == kLargeInteger)
        lua_pushlstring(L, text.data(), text.size());
    else
        lua_pushnumber(L, static_cast<lua_Number>(std::strtod(text.c_str(), nullptr)));
}
} // namespace

int KynNameValue::PushToLua(lua_State* L, const std::u16string& key)
{
    mLuaError = false;
    const int32_t code = GetType(key);
    if (code == KynTypedValue::kGroupCode)
        return PushGroupToLua(L, key);
    if (code < 0)
        return 0;
    switch (KynTypedValue::TagOfExternalCode(code))
    {
    case KynTypedValue::kWide:
    {
        const std::string text = WStringToString(GetWString(key));
        lua_pushlstring(L, text.data(), text.size());
        return 1;
    }
    case KynTypedValue::kNarrow:
    {
        const std::string text = GetString(key);
        lua_pushlstring(L, text.data(), text.size());
        return 1;
    }
    case KynTypedValue::kInt32:
        lua_pushnumber(L, static_cast<lua_Number>(GetInt32(key)));
        return 1;
    case KynTypedValue::kUInt32:
        lua_pushnumber(L, static_cast<lua_Number>(GetUInt32(key)));
        return 1;
    case KynTypedValue::kFloat:
        lua_pushnumber(L, static_cast<lua_Number>(GetFloat(key)));
        return 1;
    case KynTypedValue::kDouble:
        lua_pushnumber(L, static_cast<lua_Number>(GetDouble(key)));
        return 1;
    case KynTypedValue::kBool:
        lua_pushboolean(L, GetBool(key) ? 1 : 0);
        return 1;
    case KynTypedValue::kInt64:
        PushNumberText(L, std::to_string(GetInt64(key)));
        return 1;
    case KynTypedValue::kUInt64:
        PushNumberText(L, std::to_string(GetUInt64(key)));
        return 1;
    case KynTypedValue::kNone:
        lua_pushnil(L);
        return 1;
    default:
        return 0;
    }
}

int KynNameValue::PushGroupToLua(lua_State* L, const std::u16string& key)
{
    lua_createtable(L, 0, 0);
    const std::u16string prefix = key + u".";
    // Copied first: pushing a member may not change the set, but the walk must not depend on it.
    std::vector<std::u16string> members;
    for (auto it = mEntries.lower_bound(prefix); it != mEntries.end() && it->first.starts_with(prefix); ++it)
        members.push_back(it->first);
    for (const std::u16string& stored : members)
    {
        const std::u16string field = stored.substr(stored.find(u'.') + 1);
        const std::string fieldText = WStringToString(field);
        switch (ClassifyNumberText(field))
        {
        case kSmallInteger:
        case kDecimalNumber:
            lua_pushnumber(L, static_cast<lua_Number>(std::strtod(fieldText.c_str(), nullptr)));
            break;
        default:
            lua_pushlstring(L, fieldText.data(), fieldText.size());
            break;
        }
        if (PushToLua(L, stored) == 0)
        {
            lua_pop(L, 1);
            continue;
        }
        lua_settable(L, -3);
    }
    mLuaError = false;
    return 1;
}

void KynNameValue::StoreFromLua(lua_State* L, const std::u16string& key)
{
    switch (lua_type(L, -1))
    {
    case LUA_TNIL:
        Remove(key);
        break;
    case LUA_TNUMBER:
    {
        const std::string text = LuaToString(L, -1);
        switch (ClassifyNumberText(StringToWString(text)))
        {
        case kDecimalNumber:
            SetDouble(key, std::strtod(text.c_str(), nullptr));
            break;
        case kLargeInteger:
            SetUInt64(key, std::strtoull(text.c_str(), nullptr, 10));
            break;
        default:
            SetInt64(key, std::strtoll(text.c_str(), nullptr, 10));
            break;
        }
        break;
    }
    case LUA_TBOOLEAN:
        SetBool(key, lua_toboolean(L, -1) != 0);
        break;
    case LUA_TSTRING:
    {
        const std::string text = LuaToString(L, -1);
        // Object ids travel from scripts as "|" and their decimal digits.
        if (!text.empty() && text[0] == '|')
            SetInt64(key, std::strtoll(text.c_str() + 1, nullptr, 10));
        else
            SetWString(key, StringToWString(text));
        break;
    }
    case LUA_TTABLE:
        StoreLuaTable(L, key);
        break;
    default:
        break;
    }
}

int KynNameValue::StoreFromLuaStack(lua_State* L)
{
    mLuaError = false;
    if (lua_gettop(L) < 3)
        return 0;
    const int keyType = lua_type(L, -2);
    if (keyType != LUA_TSTRING && keyType != LUA_TNUMBER)
        return 0;
    StoreFromLua(L, StringToWString(LuaToString(L, -2)));
    return 0;
}

void KynNameValue::StoreLuaTable(lua_State* L, const std::u16string& key)
{
    RemovePrefix(key + u".");
    const int table = lua_gettop(L);
    const size_t length = lua_objlen(L, table);
    if (length >= 1)
    {
        for (size_t i = 1; i <= length; ++i)
        {
            lua_rawgeti(L, table, static_cast<int>(i));
            if (lua_istable(L, -1))
            {
                lua_pop(L, 1);
                mLuaError = true;
                lua_pushstring(L, kNestedTableMessage);
                return;
            }
            StoreFromLua(L, key + u"." + StringToWString(std::to_string(i)));
            lua_pop(L, 1);
        }
        return;
    }
    lua_pushnil(L);
    while (lua_next(L, table) != 0)
    {
        if (lua_istable(L, -1))
        {
            lua_pop(L, 2);
            mLuaError = true;
            lua_pushstring(L, kNestedTableMessage);
            return;
        }
        // The traversal needs its key unchanged, so the text is taken from a copy.
        lua_pushvalue(L, -2);
        const std::string field = LuaToString(L, -1);
        lua_pop(L, 1);
        StoreFromLua(L, key + u"." + StringToWString(field));
        lua_pop(L, 1);
    }
}
