#pragma once

#include "gamemessages/GameIds.h"

#include <cstdint>
#include <string>

class BitStream;
class GFxValue;
struct lua_State;

// Common base of every game message: the header each message carries and the operations through which the
// framework writes, reads, converts and prints a message without knowing its class.
class GameMessageBase
{
public:
    // Bits 0-5: routing kind. 6-7: listener multiplicity. 9-14: the operations a class implements.
    static constexpr uint32_t kRoutingKindMask = 0x3F;
    static constexpr uint32_t kMultiplicityMask = 0xC0;
    static constexpr uint32_t kHasSerialize = 0x200;
    static constexpr uint32_t kHasUnserialize = 0x400;
    static constexpr uint32_t kHasToLua = 0x800;
    static constexpr uint32_t kHasFromLua = 0x1000;
    static constexpr uint32_t kHasToGFx = 0x2000;
    static constexpr uint32_t kHasFromGFx = 0x4000;
    static constexpr uint32_t kConversionMask = kHasToLua | kHasFromLua | kHasToGFx | kHasFromGFx;
    // Set at run time only: never forward to the server; received from the network.
    static constexpr uint32_t kKeepLocal = 0x8000;
    static constexpr uint32_t kFromNetwork = 0x10000;

    GameMessageBase(int32_t id, uint32_t flagsWord) : messageID(id), flags(flagsWord) {}
    virtual ~GameMessageBase() = default;

    GameMessageBase(const GameMessageBase&) = delete;
    GameMessageBase& operator=(const GameMessageBase&) = delete;

    virtual void serialize(BitStream& stream) const;
    virtual bool unserialize(BitStream& stream);
    virtual void toLua(lua_State* L) const;
    virtual void fromLua(lua_State* L);
    virtual void toGFx(GFxValue& target) const;
    // Members the message reads but the value lacks are added to it as undefined.
    virtual void fromGFx(GFxValue& source);
    virtual const char* getName() const;
    virtual void toString(std::u16string& out) const;

    uint32_t GetRoutingKind() const { return flags & kRoutingKindMask; }
    bool AllowsSeveralListeners() const { return (flags & kMultiplicityMask) != 0; }

    KYNOBJID rerouteID = 0;
    int32_t messageID;
    uint32_t flags;
    KYNOBJID ignoreID = 0;
};
