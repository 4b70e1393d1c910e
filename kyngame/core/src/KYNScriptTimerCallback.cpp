/*
 * Calls a stored Lua function, without arguments or results, when its timer runs out.
 */
#include "kyngame/KYNScriptTimerCallback.h"

#include "kynscript/KYNGameObjProxy.h"
#include "kynscript/KYNScriptValue.h"
#include "kynutil/KynLogger.h"
#include "kynutil/LuaToString.h"

#include <lua.hpp>

KYNScriptTimerCallback::KYNScriptTimerCallback(std::unique_ptr<KYNScriptValue> value,
                                               std::unique_ptr<KYNGameObjProxy> proxy)
    : mValue(std::move(value)), mProxy(std::move(proxy))
{
}

KYNScriptTimerCallback::~KYNScriptTimerCallback() = default;

int32_t KYNScriptTimerCallback::timerCall()
{
    // A proxy whose ID is 0 stops the call. No proxy at all means the call is tied to no object
    // and goes ahead.
    if (mProxy != nullptr && mProxy->GetCurrentID() == 0)
        return 1;
    if (mValue == nullptr || !mValue->Push())
        return 1;
    lua_State* L = mValue->GetState();
    if (lua_pcall(L, 0, 0, 0) != 0)
    {
        GetKynLogger().LogF(3, u"Lua error: %S", LuaToString(L, -1).c_str());
        // A failed call leaves its error message on the stack, which must come off to keep the
        // stack balanced.
        lua_pop(L, 1);
    }
    return 1;
}
