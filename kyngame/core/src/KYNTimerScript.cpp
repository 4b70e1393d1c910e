/*
 * Gives Lua scripts the timer's methods: each function reads its arguments from the Lua stack,
 * finds the KYNTimer in slot 1 and calls the matching C++ method. AddTimerWithCancel makes a named
 * timer that reports to an object by message, while AddTimerWithDelay stores a Lua function to be
 * called later. The time query and the cancel functions find timers by object ID, the first two of
 * them by name as well.
 */
#include "kyngame/KYNMessageCallback.h"
#include "kyngame/KYNScriptTimerCallback.h"
#include "kyngame/KYNTimer.h"

#include "kyninterface/KYNInterfaceTable.h"
#include "kynscript/KYNGameObjProxy.h"
#include "kynscript/KYNScriptSystem.h"
#include "kynscript/KYNScriptValue.h"

#include <lua.hpp>

namespace
{
// Callers test the result for null before using the timer.
KYNTimer* CheckTimer(lua_State* L)
{
    return static_cast<KYNTimer*>(KYNScriptObject::CheckObject(L, 1, KYNTimer::kTypeName));
}
} // namespace

const luaL_Reg* KYNTimer::GetScriptMethods()
{
    // Lua finds the end of the list by its pair of nulls, so new entries go above that.
    static const luaL_Reg kMethods[] = {
        {"AddTimerWithCancel", &KYNTimer::l2cAddTimerWithCancel},
        {"AddTimerWithDelay", &KYNTimer::l2cAddTimerWithDelay},
        {"GetTime", &KYNTimer::l2cGetTime},
        {"CancelTimer", &KYNTimer::l2cCancelTimer},
        {"CancelAllTimers", &KYNTimer::l2cCancelAllTimers},
        {nullptr, nullptr},
    };
    return kMethods;
}

void KYNTimer::PushToLua(lua_State* L, bool)
{
    PushScriptObjectUserdata(L, this);
}

KYNInterfaceTable& KYNTimer::Table() const
{
    return mTable != nullptr ? *mTable : GetKYNInterfaceTable();
}

int KYNTimer::l2cAddTimerWithCancel(lua_State* L)
{
    KYNTimer* timer = CheckTimer(L);
    // Arguments are checked before any C++ object is made: a Lua error may leave by a long jump,
    // which would skip destructors.
    const auto seconds = static_cast<float>(luaL_checknumber(L, 2));
    const char* name = luaL_checkstring(L, 3);
    KYNGameObjProxy* proxy = KYNGameObjProxy::Check(L, 4);
    if (timer == nullptr || proxy == nullptr)
    {
        return luaL_error(L, "%s",
                          "AddTimerWithCancel error - Make sure you call it like this:\nGAMEOBJ:GetTimer():"
                          "AddTimerWithCancel( timeToWait(number) , nameOfTimer(string), self ");
    }
    // The warning does not stop the timer, which is still added below.
    if (seconds < kShortestTimer)
    {
        if (KYNScriptSystem* system = KYNScriptSystem::GetInstance(&timer->Table()))
            system->ReportWarning("Timer named %s set with time %f", name, static_cast<double>(seconds));
    }
    // The callback keeps the object's ID and not the proxy, so the script may drop its proxy while
    // the timer runs.
    timer->AddTimer(seconds,
                    std::make_unique<KYNMessageCallback>(proxy->GetCurrentID(), name, &timer->Table()));
    return 0;
}

int KYNTimer::l2cAddTimerWithDelay(lua_State* L)
{
    KYNTimer* timer = CheckTimer(L);
    const auto seconds = static_cast<float>(luaL_checknumber(L, 2));
    if (timer == nullptr)
        return 0;
    // Nothing to call is the delayed call's own error when it comes due (logged, the script goes on).
    if (lua_gettop(L) < 3)
        lua_settop(L, 3);
    // With three arguments this stays null, and the function is called whatever becomes of any
    // object.
    std::unique_ptr<KYNGameObjProxy> proxy;
    // A proxy the program deleted stands for an object that is gone: the timer then calls nothing.
    if (lua_gettop(L) >= 4)
        proxy =
            std::make_unique<KYNGameObjProxy>(KYNGameObjProxy::GetObjectID(L, 4), nullptr, &timer->Table());
    // Slot 3 is sure to exist here, holding nil if the script passed no function.
    auto value = std::make_unique<KYNScriptValue>(L, 3, &timer->Table());
    timer->AddTimer(seconds, std::make_unique<KYNScriptTimerCallback>(std::move(value), std::move(proxy)));
    return 0;
}

// Returns the seconds left, or 0 when there is no timer or none of that name is listed for the
// object.
int KYNTimer::l2cGetTime(lua_State* L)
{
    KYNTimer* timer = CheckTimer(L);
    const char* name = luaL_checkstring(L, 2);
    const KYNOBJID id = KYNGameObjProxy::GetObjectID(L, 3);
    lua_pushnumber(L, timer != nullptr ? static_cast<lua_Number>(timer->GetTimeRemaining(id, name)) : 0);
    return 1;
}

int KYNTimer::l2cCancelTimer(lua_State* L)
{
    KYNTimer* timer = CheckTimer(L);
    const char* name = luaL_checkstring(L, 2);
    const KYNOBJID id = KYNGameObjProxy::GetObjectID(L, 3);
    if (timer != nullptr)
        timer->CancelTimer(id, name);
    return 0;
}

int KYNTimer::l2cCancelAllTimers(lua_State* L)
{
    KYNTimer* timer = CheckTimer(L);
    const KYNOBJID id = KYNGameObjProxy::GetObjectID(L, 2);
    if (timer != nullptr)
        timer->CancelAllTimers(id);
    return 0;
}
