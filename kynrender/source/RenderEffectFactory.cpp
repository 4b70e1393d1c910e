#include "kynrender/RenderEffectFactory.h"

#include "kynrender/EffectEmpty.h"
#include "kynrender/EffectFade.h"
#include "kynrender/EffectFixedShader.h"
#include "kynrender/EffectShaderSwitch.h"
#include "kynrender/GlowPulseEffect.h"
#include "kynrender/NonUniformScaleEffect.h"
#include "kynrender/RenderNodeEffectMsg.h"

#include "kynutil/KynLogger.h"

namespace
{
using Request = RenderNodeEffectMsg;
using Context = RenderEffectContext;

std::unique_ptr<RenderEffect> MakeEmpty(const Request& kRequest, const Context&)
{
    return std::make_unique<EffectEmpty>(kRequest.node);
}

std::unique_ptr<RenderEffect> MakeFade(const Request& kRequest, const Context&)
{
    return std::make_unique<EffectFade>(kRequest.node, kRequest.fadeStart, kRequest.fadeEnd, kRequest.effectTime,
                                        kRequest.delayTime);
}

std::unique_ptr<RenderEffect> MakeShaderSwitch(const Request& kRequest, const Context&)
{
    return std::make_unique<EffectShaderSwitch>(kRequest.node, kRequest.shaderID);
}

std::unique_ptr<RenderEffect> MakeGlowPulse(const Request& kRequest, const Context&)
{
    return std::make_unique<GlowPulseEffect>(kRequest.node, kRequest.fadeStart, kRequest.delta_darken,
                                             kRequest.fadeEnd, kRequest.delta_lighten, kRequest.effectTime,
                                             kRequest.alpha, kRequest.color);
}

std::unique_ptr<RenderEffect> MakeFixedShader(const Request& kRequest, const Context& kContext)
{
    return std::make_unique<EffectFixedShader>(kRequest.node, kContext.fogColor);
}

std::unique_ptr<RenderEffect> MakeNonUniformScale(const Request& kRequest, const Context&)
{
    const KynNameValue& kArgs = kRequest.args;
    return std::make_unique<NonUniformScaleEffect>(
        kRequest.node, kArgs.GetUInt32(u"timelineType"), kArgs.GetFloat(u"fadeInTime"),
        kArgs.GetFloat(u"sustainTime"), kArgs.GetFloat(u"fadeOutTime"), kArgs.GetFloat(u"scaleX"),
        kArgs.GetFloat(u"scaleY"), kArgs.GetFloat(u"scaleZ"));
}

// The effect classes of this module; the object render effects enter theirs beside them.
struct Row
{
    int32_t type;
    std::unique_ptr<RenderEffect> (*construct)(const Request&, const Context&);
};
constexpr Row kRows[] = {
    {RENDER_EFFECT_FADE, &MakeFade},
    {RENDER_EFFECT_EMPTY, &MakeEmpty},
    {RENDER_EFFECT_SHADER_SWITCH, &MakeShaderSwitch},
    {RENDER_EFFECT_GLOW_PULSE, &MakeGlowPulse},
    {RENDER_EFFECT_FIXED_SHADER, &MakeFixedShader},
    {RENDER_EFFECT_NON_UNIFORM_SCALE, &MakeNonUniformScale},
};
} // namespace

RenderEffectFactory::RenderEffectFactory()
{
    for (const Row& kRow : kRows)
    {
        m_kConstructors.emplace(kRow.type, kRow.construct);
    }
}

namespace
{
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

template <class Table, class... Args>
std::unique_ptr<RenderEffect> Construct(const Table& table, std::set<int32_t>& logged, int32_t type,
                                        const char16_t* missing, const Args&... args)
{
    auto it = table.find(type);
    if (it == table.end())
    {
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
    Enter(m_kConstructors, iType, std::move(kConstructor));
}

void RenderEffectFactory::SetMotionConstructor(int32_t iTypeID, MotionConstructor kConstructor)
{
    Enter(m_kMotionConstructors, iTypeID, std::move(kConstructor));
}

std::unique_ptr<RenderEffect> RenderEffectFactory::Create(int32_t iType, const RenderNodeEffectMsg& kRequest,
                                                          const RenderEffectContext& kContext)
{
    return Construct(m_kConstructors, m_kLoggedTypes, iType,
                     u"Render effect type %d has no effect class; such effects are not shown", kRequest,
                     kContext);
}

std::unique_ptr<RenderEffect> RenderEffectFactory::CreateMotion(int32_t iTypeID,
                                                                const MotionEffectArgs& kArgs)
{
    return Construct(m_kMotionConstructors, m_kLoggedMotionTypes, iTypeID,
                     u"Motion effect type %d has no effect class; such effects are not shown", kArgs);
}
