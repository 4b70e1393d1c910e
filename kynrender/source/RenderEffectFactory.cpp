/*
 * Turns a numeric effect type and a request into a new effect object. Small maker functions unpack
 * the request into each class's constructor arguments, two constant tables pair them with their
 * numbers, and the factory copies the tables into maps that callers may alter. Create looks up
 * ordinary effects and CreateMotion looks up motion effects; the two have separate maps, numbers
 * and argument types, but share the lookup. A number without an entry gives null and is logged
 * once per factory, so callers must be ready for a null result.
 */
#include "kynrender/RenderEffectFactory.h"

#include "kynrender/EffectAlpha.h"
#include "kynrender/EffectBrickColorCycle.h"
#include "kynrender/EffectCheapDropShadow.h"
#include "kynrender/EffectColorGlow.h"
#include "kynrender/EffectEmpty.h"
#include "kynrender/EffectFade.h"
#include "kynrender/EffectFadeUp.h"
#include "kynrender/EffectFixedShader.h"
#include "kynrender/EffectGrayscale.h"
#include "kynrender/EffectShaderSwitch.h"
#include "kynrender/EffectShadowTerrain.h"
#include "kynrender/EffectShinyGlint.h"
#include "kynrender/EffectTextureProjection.h"
#include "kynrender/EffectTrail.h"
#include "kynrender/GlowPulseEffect.h"
#include "kynrender/MotionEffectArc.h"
#include "kynrender/MotionEffectFlyTo.h"
#include "kynrender/MotionEffectFlyToScreenPosition.h"
#include "kynrender/MotionEffectSlam.h"
#include "kynrender/NonUniformScaleEffect.h"
#include "kynrender/RenderNodeEffectMsg.h"

#include "kynutil/KynLogger.h"

namespace
{
using Request = RenderNodeEffectMsg;
using Context = RenderEffectContext;

// The makers share one signature so that they fit a single table, which is why those without a use
// for the context still take it.
std::unique_ptr<RenderEffect> MakeEmpty(const Request& kRequest, const Context&)
{
    return std::make_unique<EffectEmpty>(kRequest.node);
}

std::unique_ptr<RenderEffect> MakeFade(const Request& kRequest, const Context&)
{
    return std::make_unique<EffectFade>(kRequest.node, kRequest.fadeStart, kRequest.fadeEnd,
                                        kRequest.effectTime, kRequest.delayTime);
}

std::unique_ptr<RenderEffect> MakeAlpha(const Request& kRequest, const Context&)
{
    return std::make_unique<EffectAlpha>(kRequest.node, kRequest.alpha);
}

std::unique_ptr<RenderEffect> MakeGrayscale(const Request& kRequest, const Context&)
{
    // The time comes before the fade values here and after them in MakeFade, so an argument list
    // cannot be carried over from one maker to the other.
    return std::make_unique<EffectGrayscale>(kRequest.node, kRequest.effectTime, kRequest.fadeStart,
                                             kRequest.fadeEnd, kRequest.alpha);
}

std::unique_ptr<RenderEffect> MakeColorGlow(const Request& kRequest, const Context&)
{
    return std::make_unique<EffectColorGlow>(kRequest.node, kRequest.effectTime, kRequest.delayTime,
                                             kRequest.color, kRequest.fadeStart, kRequest.fadeEnd,
                                             kRequest.alpha, kRequest.delta_darken);
}

std::unique_ptr<RenderEffect> MakeBrickColorCycle(const Request& kRequest, const Context&)
{
    // The request has one field for two uses: here it selects a colour cycle, in MakeTrail a
    // trail. The type of the effect decides how it is read.
    return std::make_unique<EffectBrickColorCycle>(kRequest.node, kRequest.trailOrColorCycleID);
}

std::unique_ptr<RenderEffect> MakeShinyGlint(const Request& kRequest, const Context&)
{
    return std::make_unique<EffectShinyGlint>(kRequest.node, kRequest.effectTime, kRequest.delayTime,
                                              kRequest.color, kRequest.alpha, kRequest.fadeStart,
                                              kRequest.fadeEnd);
}

std::unique_ptr<RenderEffect> MakeCheapDropShadow(const Request& kRequest, const Context&)
{
    // The drop shadow takes a single number and borrows fadeStart for it; the request's other fade
    // fields have no effect on it.
    return std::make_unique<EffectCheapDropShadow>(kRequest.node, kRequest.fadeStart);
}

std::unique_ptr<RenderEffect> MakeTextureProjection(const Request& kRequest, const Context&)
{
    // Both the texture and its file name are passed on as they stand; nothing here chooses between
    // them or checks that either is set.
    return std::make_unique<EffectTextureProjection>(
        kRequest.node, kRequest.projectorOffset, kRequest.projectorFrustum, kRequest.projectedTexture,
        kRequest.projectedTextureFilename, kRequest.projectionAttachToNodePos,
        kRequest.projectionAttachToNodeRot, kRequest.projectOnTerrainOnly);
}

std::unique_ptr<RenderEffect> MakeTrail(const Request& kRequest, const Context&)
{
    return std::make_unique<EffectTrail>(kRequest.node, kRequest.trailOrColorCycleID);
}

std::unique_ptr<RenderEffect> MakeFadeUp(const Request& kRequest, const Context&)
{
    return std::make_unique<EffectFadeUp>(kRequest.node, kRequest.effectTime);
}

std::unique_ptr<RenderEffect> MakeShadowTerrain(const Request& kRequest, const Context&)
{
    // The two delta fields lead and alpha comes last, while MakeColorGlow passes alpha ahead of
    // delta_darken.
    return std::make_unique<EffectShadowTerrain>(kRequest.node, kRequest.delta_darken, kRequest.delta_lighten,
                                                 kRequest.alpha);
}

std::unique_ptr<RenderEffect> MakeShaderSwitch(const Request& kRequest, const Context&)
{
    return std::make_unique<EffectShaderSwitch>(kRequest.node, kRequest.shaderID);
}

std::unique_ptr<RenderEffect> MakeGlowPulse(const Request& kRequest, const Context&)
{
    // Each fade value is followed by a delta: fadeStart with delta_darken, then fadeEnd with
    // delta_lighten. Keep the pairs together when changing the list.
    return std::make_unique<GlowPulseEffect>(kRequest.node, kRequest.fadeStart, kRequest.delta_darken,
                                             kRequest.fadeEnd, kRequest.delta_lighten, kRequest.effectTime,
                                             kRequest.alpha, kRequest.color);
}

std::unique_ptr<RenderEffect> MakeFixedShader(const Request& kRequest, const Context& kContext)
{
    // Of these makers only this one reads the context: the fog colour is not part of the request,
    // so the caller of Create has to supply it.
    return std::make_unique<EffectFixedShader>(kRequest.node, kContext.fogColor);
}

std::unique_ptr<RenderEffect> MakeNonUniformScale(const Request& kRequest, const Context&)
{
    // These settings travel by name in the request's argument list instead of in fields of their
    // own, so the strings must match those the sender used.
    const KynNameValue& kArgs = kRequest.args;
    return std::make_unique<NonUniformScaleEffect>(
        kRequest.node, kArgs.GetUInt32(u"timelineType"), kArgs.GetFloat(u"fadeInTime"),
        kArgs.GetFloat(u"sustainTime"), kArgs.GetFloat(u"fadeOutTime"), kArgs.GetFloat(u"scaleX"),
        kArgs.GetFloat(u"scaleY"), kArgs.GetFloat(u"scaleZ"));
}

using Motion = MotionEffectArgs;

std::unique_ptr<RenderEffect> MakeSlam(const Motion& kArgs)
{
    // All four motion makers begin with the node, the effect object and the motion ID; what
    // follows differs from class to class.
    return std::make_unique<MotionEffectSlam>(kArgs.node, kArgs.fxObject, kArgs.motionID, kArgs.shakeCamera,
                                              kArgs.slamVelocity, kArgs.addVelocity);
}

std::unique_ptr<RenderEffect> MakeFlyTo(const Motion& kArgs)
{
    // The fifth argument is fxPosition here but origin in MakeArc, so a sender has to fill in the
    // field that belongs to the motion it asks for.
    return std::make_unique<MotionEffectFlyTo>(kArgs.node, kArgs.fxObject, kArgs.motionID, kArgs.duration,
                                               kArgs.fxPosition, kArgs.destination, kArgs.startScale,
                                               kArgs.endScale);
}

std::unique_ptr<RenderEffect> MakeFlyToScreenPosition(const Motion& kArgs)
{
    // The request's end scale is the spin time.
    return std::make_unique<MotionEffectFlyToScreenPosition>(
        kArgs.node, kArgs.fxObject, kArgs.motionID, kArgs.duration, kArgs.fxPosition, kArgs.posX, kArgs.posY,
        kArgs.startScale, kArgs.boxExtents, kArgs.endScale);
}

std::unique_ptr<RenderEffect> MakeArc(const Motion& kArgs)
{
    return std::make_unique<MotionEffectArc>(kArgs.node, kArgs.fxObject, kArgs.motionID, kArgs.duration,
                                             kArgs.origin, kArgs.destination, kArgs.startScale,
                                             kArgs.endScale, kArgs.arcHeight);
}

// The effect classes, each made with its arguments from the request in the order its constructor takes them.
struct Row
{
    // The key under which Create finds the maker.
    int32_t type;
    // A plain function pointer, which lets the whole table be a compile-time constant.
    std::unique_ptr<RenderEffect> (*construct)(const Request&, const Context&);
};
// The order of the rows does not matter, but a type should appear once: the factory enters them
// with emplace, which keeps the first row and ignores a later one with the same type.
constexpr Row kRows[] = {
    {RENDER_EFFECT_FADE, &MakeFade},
    {RENDER_EFFECT_ALPHA, &MakeAlpha},
    {RENDER_EFFECT_GRAYSCALE, &MakeGrayscale},
    {RENDER_EFFECT_COLOR_GLOW, &MakeColorGlow},
    {RENDER_EFFECT_EMPTY, &MakeEmpty},
    {RENDER_EFFECT_SHADER_SWITCH, &MakeShaderSwitch},
    {RENDER_EFFECT_FADE_UP, &MakeFadeUp},
    {RENDER_EFFECT_BRICK_COLOR_CYCLE, &MakeBrickColorCycle},
    {RENDER_EFFECT_SHINY_GLINT, &MakeShinyGlint},
    {RENDER_EFFECT_GLOW_PULSE, &MakeGlowPulse},
    {RENDER_EFFECT_CHEAP_DROP_SHADOW, &MakeCheapDropShadow},
    {RENDER_EFFECT_TEXTURE_PROJECTION, &MakeTextureProjection},
    {RENDER_EFFECT_FIXED_SHADER, &MakeFixedShader},
    {RENDER_EFFECT_TRAIL, &MakeTrail},
    {RENDER_EFFECT_SHADOW_TERRAIN, &MakeShadowTerrain},
    {RENDER_EFFECT_NON_UNIFORM_SCALE, &MakeNonUniformScale},
};

// The motion typeIDs: slam, fly-to, fly-to-screen-position and arc.
struct MotionRow
{
    // Numbered apart from the effect types above, so the same number may stand in both tables
    // without a clash.
    int32_t typeID;
    std::unique_ptr<RenderEffect> (*construct)(const Motion&);
};
constexpr MotionRow kMotionRows[] = {
    {0, &MakeSlam}, {1, &MakeFlyTo}, {2, &MakeFlyToScreenPosition}, {3, &MakeArc}};
} // namespace

RenderEffectFactory::RenderEffectFactory()
{
    // Every factory gets its own copy of the built-in rows, so a later SetConstructor changes that
    // factory alone.
    for (const Row& kRow : kRows)
    {
        m_kConstructors.emplace(kRow.type, kRow.construct);
    }
    for (const MotionRow& kRow : kMotionRows)
    {
        m_kMotionConstructors.emplace(kRow.typeID, kRow.construct);
    }
}

namespace
{
// Adds or replaces the entry for a type, while an empty entry removes it. Removing a type that is
// not there does nothing.
template <class Table, class Entry> void Enter(Table& table, int32_t type, Entry entry)
{
    if (entry)
    {
        table[type] = std::move(entry);
    }
    else
    {
        table.erase(type);
    }
}

// The lookup behind both Create and CreateMotion. The missing text is a format string that
// receives the type as its one argument, and args are passed unchanged to the maker that was
// found.
template <class Table, class... Args>
std::unique_ptr<RenderEffect> Construct(const Table& table, std::set<int32_t>& logged, int32_t type,
                                        const char16_t* missing, const Args&... args)
{
    auto it = table.find(type);
    if (it == table.end())
    {
        // The insertion succeeds only the first time, so a type requested three times without an
        // entry gives three null results but one log line. The set is not cleared when an entry is
        // added, so a type that is later removed again stays silent.
        if (logged.insert(type).second)
        {
            GetKynLogger().LogF(3, missing, type);
        }
        return nullptr;
    }
    return it->second(args...);
}
} // namespace

void RenderEffectFactory::SetConstructor(int32_t iType, Constructor kConstructor)
{
    // Can override a built-in effect as well as add a new type; an empty constructor switches the
    // type off, after which Create returns null for it.
    Enter(m_kConstructors, iType, std::move(kConstructor));
}

void RenderEffectFactory::SetMotionConstructor(int32_t iTypeID, MotionConstructor kConstructor)
{
    Enter(m_kMotionConstructors, iTypeID, std::move(kConstructor));
}

std::unique_ptr<RenderEffect> RenderEffectFactory::Create(int32_t iType, const RenderNodeEffectMsg& kRequest,
                                                          const RenderEffectContext& kContext)
{
    // Each kind has its own set of logged numbers, so a number missing from both tables is
    // reported once for effects and once for motions.
    return Construct(m_kConstructors, m_kLoggedTypes, iType,
                     u"Render effect type %d has no effect class; such effects are not shown", kRequest,
                     kContext);
}

std::unique_ptr<RenderEffect> RenderEffectFactory::CreateMotion(int32_t iTypeID,
                                                                const MotionEffectArgs& kArgs)
{
    // No context is passed: a motion maker gets everything it uses from the arguments.
    return Construct(m_kMotionConstructors, m_kLoggedMotionTypes, iTypeID,
                     u"Motion effect type %d has no effect class; such effects are not shown", kArgs);
}
