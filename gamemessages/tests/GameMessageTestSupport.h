#pragma once

#include "gamemessages/BitStream.h"
#include "gamemessages/GameMessageBase.h"
#include "gamemessages/GameMessageRegistry.h"
#include "gamemessages/GameMsgWrapperBase.h"

#include "GameMessageTestLua.h"

#include <lua.hpp>

#include <cstdio>
#include <memory>
#include <string>

// Helpers shared by the message range tests: printed form, creation by id, cut payloads, Lua key lookups.
namespace GameMessageTestSupport
{
// The printed form as narrow text (the tests print ASCII only).
inline std::string Printed(const GameMessageBase& m)
{
    std::u16string out;
    m.toString(out);
    return std::string(out.begin(), out.end());
}

inline std::unique_ptr<GameMsgWrapperBase> Make(int32_t id)
{
    const auto* creator = GameMessageRegistry::Instance().FindCreatorByID(id);
    return creator ? creator->Create(1) : nullptr;
}

// The first bitCount bits of a stream, as a stream of their own.
inline std::unique_ptr<BitStream> Prefix(BitStream& source, uint32_t bitCount)
{
    auto out = std::make_unique<BitStream>();
    source.ResetReadPointer();
    out->WriteBitStream(source, bitCount);
    return out;
}

// The bytes of a written stream as lower-case hex digits.
inline std::string Hex(const BitStream& s)
{
    std::string hex;
    char digits[3];
    for (uint32_t i = 0; i < s.GetNumberOfBytesUsed(); ++i)
    {
        std::snprintf(digits, sizeof(digits), "%02x", s.GetData()[i]);
        hex += digits;
    }
    return hex;
}

// The object id of a script handle that the default bridge pushed.
inline KYNOBJID HandleID(lua_State* L, int index)
{
    return *static_cast<KYNOBJID*>(lua_touserdata(L, index));
}

// Counts the keys that a fromLua looks up in the table on top of the stack.
inline int KeysLookedUp(LuaState& lua, GameMessageBase& m)
{
    lua.Eval("looked = 0; return setmetatable({}, {__index = function() looked = looked + 1 end})");
    m.fromLua(lua.L);
    lua_pop(lua.L, 1);
    lua_getglobal(lua.L, "looked");
    const int looked = static_cast<int>(lua_tonumber(lua.L, -1));
    lua_pop(lua.L, 1);
    return looked;
}
} // namespace GameMessageTestSupport
