/*
 * Starts and stops visual effects on the player's objects and sets up a few graphics tests: light
 * environment distances, a spline and a fly-by camera. The effect and decal commands address the
 * object the player controls, while the bubble goes to the issuer. The spline and the camera each
 * take two dependent steps, in which the first message is answered in place and its result, a
 * scene node or a new object id, is copied into the second. Swapping those steps would pass on an
 * unset result.
 */
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyngame/SlashCommandHandlers.h"
#include "kyngame/SlashCommandHelpers.h"

#include "kyninterface/KYNInterfaceIds.h"
#include "kynlevel/LevelSetLightEnvDataMsg.h"
#include "kynrender/RenderAddObjectMsg.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynresmgr2/ResMgrMsg11017.h"
#include "kynui/UISendMessage.h"
#include "kynutil/KynStringConvert.h"

#include "gamemessages/ActivateBubbleBuff.h"
#include "gamemessages/DectivateBubbleBuff.h"
#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/PlayFaceDecalAnimation.h"
#include "gamemessages/StopFXEffect.h"

#include <array>
#include <string>
#include <vector>

namespace
{
constexpr float kEffectPriority = 2.0f;
// The test spline: six points at one height, all facing up in one blue.
constexpr std::array<std::array<float, 3>, 6> kSplinePoints = {{
    {18.0f, 280.0f, -8.4f},
    {17.5f, 280.0f, 36.7f},
    {-7.3f, 280.0f, 103.7f},
    {-45.8f, 280.0f, 134.9f},
    {-44.7f, 280.0f, 202.3f},
    {-33.2f, 280.0f, 282.0f},
}};
constexpr int32_t kSplineRenderGroup = 22;
constexpr float kSplinePostPriority = 1.0f;
// The fly-by camera's template and the kind of id it gets.
constexpr ZIM kFlyCamTemplate = 3146;
constexpr int32_t kLocalObjectID = 0;
} // namespace

void SlashCommandPlayEffect(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    if (!RequireWords(issuer, words, 3))
    {
        return;
    }
    const int32_t effectID = SlashCommandReadInt(words[1]);
    const std::u16string& type = words[2];
    // Words past the third are optional: a fourth above 0 means stop, and a fifth names a second
    // object, read as 64 bits because object ids do not fit in 32. With "1500 cast 1" the effect
    // "cast" is stopped.
    const bool stop = words.size() > 3 && SlashCommandReadInt(words[3]) > 0;
    const KYNOBJID secondary = words.size() > 4 ? static_cast<KYNOBJID>(SlashCommandReadInt64(words[4])) : 0;
    const KYNOBJID controlled = getControlledObject();
    if (stop)
    {
        // Stopping goes by name alone; the effect id must still be typed, because three words are
        // required, but it is not sent.
        GameMsgWrapper<StopFXEffect> effect(controlled);
        effect.msg.name = WStringToString(type);
        SendToObject(effect);
        return;
    }
    GameMsgWrapper<PlayFXEffect> effect(controlled);
    // The typed type doubles as the effect's name. The stop branch sends the same text as its
    // name, so typing the same type again reaches the effect started here.
    effect.msg.name = WStringToString(type);
    effect.msg.effectType = type;
    effect.msg.effectID = effectID;
    effect.msg.secondary = secondary;
    effect.msg.priority = kEffectPriority;
    SendToObject(effect);
}

void SlashCommandPlayFaceDecalAnimation(KYNOBJID issuer, const std::u16string& line)
{
    const KYNOBJID controlled = getControlledObject();
    const std::vector<std::u16string> words = SlashCommandWords(line);
    if (!RequireWords(issuer, words, 2))
    {
        return;
    }
    GameMsgWrapper<PlayFaceDecalAnimation> animation(controlled);
    animation.msg.animationID = words[1];
    // Exactly one extra word selects a single decal by number. Without it, or with more words than
    // that, all decals are used and the number is -1.
    animation.msg.useAllDecals = words.size() != 3;
    animation.msg.bindEnum = words.size() == 3 ? SlashCommandReadInt(words[2]) : -1;
    SendToObject(animation);
}

void SlashCommandTrailEditor(KYNOBJID, const std::u16string&)
{
    UISendMessage toggle;
    toggle.name.SetString("ToggleTrailsGUI");
    SendToInterface(KYN_INTERFACE_UI, toggle);
}

void SlashCommandBubble(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    // Only the exact word "off" in first place turns the bubble off; no argument or a different
    // word turns it on.
    const bool on = words.size() < 2 || words[1] != u"off";
    if (!on)
    {
        GameMsgWrapper<DectivateBubbleBuff> bubble(issuer);
        SendToObject(bubble);
        return;
    }
    GameMsgWrapper<ActivateBubbleBuff> bubble(issuer);
    // The type is read from the second argument: "on energy" asks for "energy", while "energy"
    // alone still gives "soap".
    bubble.msg.wszType = words.size() > 2 ? words[2] : u"soap";
    SendToObject(bubble);
}

void SlashCommandSetEnvDistances(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    // Exactly six arguments must be present, since words[1] to words[6] are read below without
    // further checks.
    if (!RequireArguments(issuer, words, 6, 6))
    {
        return;
    }
    LevelSetLightEnvDataMsg environment;
    environment.hasRanges = true;
    // The lower and upper ends get the same six values, so each range shrinks to one fixed
    // distance.
    for (EnvironmentRange* range : {&environment.rangeMin, &environment.rangeMax})
    {
        range->fogNear = SlashCommandReadNumber(words[1]);
        range->fogFar = SlashCommandReadNumber(words[2]);
        range->postFogSolid = SlashCommandReadNumber(words[3]);
        range->postFogFade = SlashCommandReadNumber(words[4]);
        range->staticObjectCutoff = SlashCommandReadNumber(words[5]);
        range->dynamicObjectCutoff = SlashCommandReadNumber(words[6]);
    }
    SendToInterface(KYN_INTERFACE_LEVEL, environment);
}

void SlashCommandSpline(KYNOBJID, const std::u16string&)
{
    ResMgrMsg11017 spline;
    spline.pointCount = static_cast<int32_t>(kSplinePoints.size());
    // The three lists grow together, so entry i of points, ups and colors describes the same point
    // and each ends with pointCount entries, here six.
    for (const auto& point : kSplinePoints)
    {
        spline.points.emplace_back(point[0], point[1], point[2]);
        spline.ups.emplace_back(0.0f, 1.0f, 0.0f);
        spline.colors.emplace_back(0.0f, 0.3f, 0.9f, 1.0f);
    }
    spline.step = 0.1f;
    spline.width = 4.0f;
    spline.pointColors = true;
    spline.textureLength = 4.0f;
    // Sent rather than posted, because the node built from the points is needed two statements
    // later.
    SendToInterface(KYN_INTERFACE_RESMGR, spline);
    auto show = RenderAddObjectMsg::Create();
    show->shaderType = kSplineRenderGroup;
    // Hands the finished node to the renderer, whose message is posted and so handled after this
    // command.
    show->node = spline.node;
    PostToInterface(KYN_INTERFACE_RENDER, kSplinePostPriority, std::move(show));
}

void SlashCommandSpawnFlyCam(KYNOBJID, const std::u16string&)
{
    KYNGetNewObjectIDMsg id;
    id.kind = kLocalObjectID;
    // The new id has to arrive before the load request is filled in, since the object is loaded
    // under it.
    SendToInterface(KYN_INTERFACE_GAMEOBJ, id);
    ResMgrLoadObjectMsg load;
    load.objectID = id.newID;
    load.templateID = kFlyCamTemplate;
    SendToInterface(KYN_INTERFACE_RESMGR, load);
}
