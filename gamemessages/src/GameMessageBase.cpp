/*
 * Gives messages default behaviour: the conversions do nothing, unserialize succeeds without
 * reading, getName returns null, and toString appends a notice that no override exists.
 */
#include "gamemessages/GameMessageBase.h"

void GameMessageBase::serialize(BitStream&) const {}

bool GameMessageBase::unserialize(BitStream&)
{
    return true;
}

void GameMessageBase::toLua(lua_State*) const {}

void GameMessageBase::fromLua(lua_State*) {}

void GameMessageBase::toGFx(GFxValue&) const {}

void GameMessageBase::fromGFx(GFxValue&) {}

const char* GameMessageBase::getName() const
{
    return nullptr;
}

void GameMessageBase::toString(std::u16string& out) const
{
    out += u"<<Odd, a message that hasn't overloaded toString>>\n";
}
