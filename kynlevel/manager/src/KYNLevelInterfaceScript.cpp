/*
 * Gives scripts the LEVEL object and its functions. Each bound function finds the interface
 * through the Lua registry, reads its arguments from index 2 on, and then either posts a message
 * that takes effect later or sends one and uses the answer before it returns.
 * RegisterScriptFunctions must have run on a state first, since it stores the registry field that
 * Self looks up. A bad argument leaves a function through Lua's error jump, which shapes the order
 * in which arguments are read and messages are built.
 */
#include "kynlevel/KYNLevelInterface.h"

#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelGetCurrentZoneIDMsg.h"
#include "kynlevel/LevelGetPathByNameMsg.h"
#include "kynlevel/LevelMsg7162.h"
#include "kynlevel/LevelPath.h"
#include "kynlevel/LevelSetLightEnvDataMsg.h"
#include "kynlevel/LevelSetSkyDomeMsg.h"
#include "kynrender/RenderMsg10045.h"
#include "kynrender/RenderMsg10046.h"
#include "kynrender/RenderMsg10047.h"
#include "kynscript/KYNLuaConvert.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/LuaToString.h"

#include <lua.hpp>

#include <cstdint>
#include <string>

namespace
{
constexpr float kSkyDomePriority = 1.0f;
constexpr float kScreenEffectPriority = 0.05f;
constexpr const char* kEffectTextureFolder = "textures/fx/";
// Registry field holding the LEVEL userdata of the state.
constexpr const char* kSelfKey = "KYNLevelInterface.LEVEL";

// The type check makes a missing or non-boolean argument raise. lua_toboolean alone would take nil
// as false and the number 0 as true.
bool CheckBoolean(lua_State* L, int index)
{
    luaL_checktype(L, index, LUA_TBOOLEAN);
    return lua_toboolean(L, index) != 0;
}

// A string that reads as a number passes too, because luaL_checknumber converts it; other types
// raise.
float CheckFloat(lua_State* L, int index)
{
    return static_cast<float>(luaL_checknumber(L, index));
}

// 0xRRGGBB as a script's integer: truncated toward zero as the script library converts; a number out of the
// 32-bit range (or NaN) is the processor's indefinite integer, which holds no colour bits, without the
// conversion's undefined behaviour.
NiColor ColorFromPackedRGB(lua_State* L, int index)
{
    const lua_Number number = luaL_checknumber(L, index);
    // The low 24 bits of this preset are zero, so a number that fails the range test below comes
    // out as black.
    uint32_t packed = 0x80000000u;
    if (number >= -2147483648.0f && number < 2147483648.0f)
    {
        // Going through the signed type keeps negative numbers defined: -1 becomes 0xFFFFFFFF and
        // gives white. A direct conversion from a negative floating value to unsigned would be
        // undefined.
        packed = static_cast<uint32_t>(static_cast<int32_t>(number));
    }
    // For 0xFF8000 red is 255 / 255 = 1, green is 128 / 255, about 0.502, and blue is 0. Bits
    // above the lowest 24 are masked away.
    return NiColor(static_cast<float>((packed >> 16) & 255u) / 255.0f,
                   static_cast<float>((packed >> 8) & 255u) / 255.0f,
                   static_cast<float>(packed & 255u) / 255.0f);
}

// The 27 arguments of SetLights in index order. Only values without destructors: a bad argument leaves the
// function through the script library's jump.
struct LightArguments
{
    bool hasAmbient, hasLightColor, hasSpecular, hasUpperHemi, hasLightPosition, hasFogColor, hasRanges;
    bool hasSkyDomeName;
    NiColor ambient, lightColor, specular, upperHemi, fogColor;
    NiPoint3 lightPosition;
    // fogNear, fogFar, postFogSolid, postFogFade, staticObjectCutoff, dynamicObjectCutoff, each as a pair of
    // minimum and maximum view range.
    float ranges[12];
};

// The member table fixes which script argument lands where, so its order must match the order of
// the pairs in LightArguments. ranges[0] and ranges[1] become the minimum and maximum of fogNear,
// and ranges[10] and ranges[11] those of dynamicObjectCutoff.
void CopyRanges(const float (&ranges)[12], EnvironmentRange& rangeMin, EnvironmentRange& rangeMax)
{
    float EnvironmentRange::*const distances[] = {&EnvironmentRange::fogNear,
                                                  &EnvironmentRange::fogFar,
                                                  &EnvironmentRange::postFogSolid,
                                                  &EnvironmentRange::postFogFade,
                                                  &EnvironmentRange::staticObjectCutoff,
                                                  &EnvironmentRange::dynamicObjectCutoff};
    int index = 0;
    for (float EnvironmentRange::*distance : distances)
    {
        // Each pass takes two values, minimum first, so the six table entries use up exactly the
        // twelve floats.
        rangeMin.*distance = ranges[index++];
        rangeMax.*distance = ranges[index++];
    }
}

// The named path of the current zone, null when there is none.
const LevelPath* FindPath(KYNInterfaceTable& table, lua_State* L)
{
    LevelGetPathByNameMsg find;
    find.name = UTF8ToWString(LuaToString(L, 2));
    table.SendInterfaceMessage(KYN_INTERFACE_LEVEL, &find, KYN_MSG_SITE);
    // The caller does not own the path. Both callers read it within the same script call and keep
    // no pointer to it.
    return find.path;
}
} // namespace

KYNLevelInterface& KYNLevelInterface::Self(lua_State* L)
{
    // Argument 1 is whatever the script put there (LEVEL with a colon call, the first argument or nothing
    // with a dot call): the interface is the one this state published.
    lua_getfield(L, LUA_REGISTRYINDEX, kSelfKey);
    KYNScriptObject* object = nullptr;
    // Testing the type first lets an unset registry field end in the plain error below instead of
    // a type error from CheckObject.
    if (lua_type(L, -1) == LUA_TUSERDATA)
    {
        // The value was just pushed, so lua_gettop gives its absolute index.
        object = KYNScriptObject::CheckObject(L, lua_gettop(L), kTypeName);
    }
    // The registry still refers to the userdata after this pop, so the object is not collected
    // while the caller uses it.
    lua_pop(L, 1);
    if (object == nullptr)
    {
        // luaL_error does not return, so the cast below is not reached with a null object.
        luaL_error(L, "LEVEL is no longer there");
    }
    return *static_cast<KYNLevelInterface*>(object);
}

void KYNLevelInterface::RegisterScriptFunctions(lua_State* state)
{
    // When the type cannot be registered, neither the global nor the registry field is set, and a
    // later call to Self on this state raises.
    if (!RegisterType(state, GetTypeName(), GetMethodTable()))
    {
        return;
    }
    SetAsGlobal(state, "LEVEL");
    // Kept apart from the global, which a script may reassign.
    lua_getglobal(state, "LEVEL");
    // lua_setfield pops the value that lua_getglobal pushed, which leaves the stack as it was.
    lua_setfield(state, LUA_REGISTRYINDEX, kSelfKey);
}

const luaL_Reg* KYNLevelInterface::GetMethodTable() const
{
    // The table is static because its address is handed out. Lua finds its end by the null entry,
    // which must stay last.
    static const luaL_Reg methods[] = {{"SetSkyDome", l2cSetSkyDome},
                                       {"SetLights", l2cSetLights},
                                       {"FadeEffect", l2cFadeEffect},
                                       {"CLUTEffect", l2cCLUTEffect},
                                       {"BlurEffect", l2cBlurEffect},
                                       {"GetPathWaypoints", l2cGetPathWaypoints},
                                       {"GetSceneAtPos", l2cGetSceneAtPos},
                                       {"GetCinematicInfo", l2cGetCinematicInfo},
                                       {"GetCurrentZoneID", l2cGetCurrentZoneID},
                                       {nullptr, nullptr}};
    return methods;
}

// The change is posted, so the dome is not yet replaced when the script call returns; it happens
// when the level manager empties its queue.
int KYNLevelInterface::l2cSetSkyDome(lua_State* L)
{
    KYNLevelInterface& self = Self(L);
    std::unique_ptr<LevelSetSkyDomeMsg> dome = LevelSetSkyDomeMsg::Create();
    dome->skyDomeName = LuaToString(L, 2);
    self.m_table.PostInterfaceMessage(KYN_INTERFACE_LEVEL, kSkyDomePriority, std::move(dome), KYN_MSG_SITE);
    return 0;
}

int KYNLevelInterface::l2cSetLights(lua_State* L)
{
    KYNLevelInterface& self = Self(L);
    // Read strictly in index order: the first bad argument raises before anything is sent.
    LightArguments in{};
    // Each value is read even when the flag before it is false, so a script must pass a valid
    // placeholder for a value it does not want to set.
    in.hasAmbient = CheckBoolean(L, 2);
    in.ambient = ColorFromPackedRGB(L, 3);
    in.hasLightColor = CheckBoolean(L, 4);
    in.lightColor = ColorFromPackedRGB(L, 5);
    in.hasSpecular = CheckBoolean(L, 6);
    in.specular = ColorFromPackedRGB(L, 7);
    in.hasUpperHemi = CheckBoolean(L, 8);
    in.upperHemi = ColorFromPackedRGB(L, 9);
    in.hasLightPosition = CheckBoolean(L, 10);
    in.lightPosition = ReadVectorFromLua(L, 11);
    in.hasFogColor = CheckBoolean(L, 12);
    in.fogColor = ColorFromPackedRGB(L, 13);
    in.hasRanges = CheckBoolean(L, 14);
    // Covers script arguments 15 to 26. The flag for the sky dome name follows at 27 and the name
    // itself at 28.
    for (int index = 0; index < 12; ++index)
    {
        in.ranges[index] = CheckFloat(L, 15 + index);
    }
    in.hasSkyDomeName = CheckBoolean(L, 27);

    // Built only after the checks that can raise, because the jump out of a failed check would
    // skip this message's destructor and leak its text.
    LevelSetLightEnvDataMsg lights;
    lights.setAll = false;
    lights.hasAmbient = in.hasAmbient;
    lights.ambient = in.ambient;
    lights.hasLightColor = in.hasLightColor;
    lights.lightColor = in.lightColor;
    lights.hasSpecular = in.hasSpecular;
    lights.specular = in.specular;
    lights.hasUpperHemi = in.hasUpperHemi;
    lights.upperHemi = in.upperHemi;
    lights.hasLightPosition = in.hasLightPosition;
    lights.lightPosition = in.lightPosition;
    lights.hasFogColor = in.hasFogColor;
    lights.fogColor = in.fogColor;
    lights.hasRanges = in.hasRanges;
    CopyRanges(in.ranges, lights.rangeMin, lights.rangeMax);
    lights.hasSkyDomeName = in.hasSkyDomeName;
    // Carried with the lights; the dome itself changes through SetSkyDome.
    lights.skyDomeName = StringToWString(LuaToString(L, 28));
    lights.markSceneModified = true;
    // Sent rather than posted: the message lives on this stack frame and has to be dealt with
    // before the function returns.
    self.m_table.SendInterfaceMessage(KYN_INTERFACE_LEVEL, &lights, KYN_MSG_SITE);
    return 0;
}

int KYNLevelInterface::l2cFadeEffect(lua_State* L)
{
    KYNLevelInterface& self = Self(L);
    // C++ leaves the order of these four calls open, so with several bad arguments either one may
    // be reported. The values still land correctly, as each is read by its own index.
    const NiColorA start(CheckFloat(L, 2), CheckFloat(L, 3), CheckFloat(L, 4), CheckFloat(L, 5));
    const NiColorA end(CheckFloat(L, 6), CheckFloat(L, 7), CheckFloat(L, 8), CheckFloat(L, 9));
    const float seconds = CheckFloat(L, 10);
    const bool overUI = CheckBoolean(L, 11);
    // Created once the arguments have passed, since an error jump would skip the unique_ptr's
    // destructor.
    std::unique_ptr<RenderMsg10045> fade = RenderMsg10045::Create();
    fade->startColor = start;
    fade->endColor = end;
    fade->fadeDuration = seconds;
    fade->onTopOfUI = overUI;
    self.m_table.PostInterfaceMessage(KYN_INTERFACE_RENDER, kScreenEffectPriority, std::move(fade),
                                      KYN_MSG_SITE);
    return 0;
}

int KYNLevelInterface::l2cCLUTEffect(lua_State* L)
{
    KYNLevelInterface& self = Self(L);
    const float seconds = CheckFloat(L, 3);
    const float startIntensity = CheckFloat(L, 4);
    const float endIntensity = CheckFloat(L, 5);
    const bool overUI = CheckBoolean(L, 6);
    // A string never raises; read last, so that no text is left behind by a bad number.
    const std::string name = LuaToString(L, 2);
    std::unique_ptr<RenderMsg10046> lookUp = RenderMsg10046::Create();
    // The script gives a name relative to the effects folder: "night.dds" becomes
    // "textures/fx/night.dds".
    lookUp->filename = kEffectTextureFolder + name;
    lookUp->fadeDuration = seconds;
    lookUp->startIntensity = startIntensity;
    lookUp->endIntensity = endIntensity;
    lookUp->onTopOfUI = overUI;
    self.m_table.PostInterfaceMessage(KYN_INTERFACE_RENDER, kScreenEffectPriority, std::move(lookUp),
                                      KYN_MSG_SITE);
    return 0;
}

// Takes the same values as the CLUT effect but no texture name, so its numbers start at index 2
// instead of 3.
int KYNLevelInterface::l2cBlurEffect(lua_State* L)
{
    KYNLevelInterface& self = Self(L);
    const float seconds = CheckFloat(L, 2);
    const float startIntensity = CheckFloat(L, 3);
    const float endIntensity = CheckFloat(L, 4);
    const bool overUI = CheckBoolean(L, 5);
    std::unique_ptr<RenderMsg10047> blur = RenderMsg10047::Create();
    blur->fadeDuration = seconds;
    blur->startIntensity = startIntensity;
    blur->endIntensity = endIntensity;
    blur->onTopOfUI = overUI;
    self.m_table.PostInterfaceMessage(KYN_INTERFACE_RENDER, kScreenEffectPriority, std::move(blur),
                                      KYN_MSG_SITE);
    return 0;
}

// Returns an array of tables with the fields pos and rot. An unknown path returns no value at all,
// while a path without waypoints returns an empty table, so a script can tell the two apart.
int KYNLevelInterface::l2cGetPathWaypoints(lua_State* L)
{
    const LevelPath* path = FindPath(Self(L).m_table, L);
    if (path == nullptr)
    {
        return 0;
    }
    // The loop holds the list, one waypoint's table and the value being stored on the stack
    // together; the fourth slot is spare.
    if (!lua_checkstack(L, 4))
    {
        return luaL_error(L, "no stack room for the waypoints");
    }
    const auto& waypoints = path->GetWaypoints();
    lua_createtable(L, static_cast<int>(waypoints.size()), 0);
    // Lua arrays start at 1.
    int index = 1;
    for (const LevelPathWaypoint& waypoint : waypoints)
    {
        lua_createtable(L, 0, 2);
        PushVectorToLua(L, waypoint.GetPosition());
        // The value is on top and the waypoint's table below it, hence -2. The call pops the
        // value, so the table is on top again for the next field.
        lua_setfield(L, -2, "pos");
        PushQuaternionToLua(L, waypoint.GetRotation());
        lua_setfield(L, -2, "rot");
        // Stores the finished waypoint in the list and pops it, so the stack does not grow with
        // the number of waypoints.
        lua_rawseti(L, -2, index++);
    }
    return 1;
}

int KYNLevelInterface::l2cGetSceneAtPos(lua_State* L)
{
    KYNLevelInterface& self = Self(L);
    LevelMsg7162 scene;
    scene.position = ReadVectorFromLua(L, 2);
    self.m_table.SendInterfaceMessage(KYN_INTERFACE_LEVEL, &scene, KYN_MSG_SITE);
    // All ones, the answer of no scene, reads as -1.
    lua_pushnumber(L, static_cast<lua_Number>(static_cast<int64_t>(scene.sceneID)));
    return 1;
}

// Returns the time of the named path, or no value when there is no such path, which a script can
// tell from a time of 0.
int KYNLevelInterface::l2cGetCinematicInfo(lua_State* L)
{
    const LevelPath* path = FindPath(Self(L).m_table, L);
    if (path == nullptr)
    {
        return 0;
    }
    lua_pushnumber(L, static_cast<lua_Number>(path->GetPathTime()));
    return 1;
}

int KYNLevelInterface::l2cGetCurrentZoneID(lua_State* L)
{
    KYNLevelInterface& self = Self(L);
    LevelGetCurrentZoneIDMsg zone;
    self.m_table.SendInterfaceMessage(KYN_INTERFACE_LEVEL, &zone, KYN_MSG_SITE);
    // Script numbers are single floats: ids above 2^24 come back rounded.
    lua_pushnumber(L, static_cast<lua_Number>(zone.zoneID.AsNumber()));
    return 1;
}
