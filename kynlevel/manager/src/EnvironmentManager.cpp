/*
 * Blends light, fog, view distances, culling cutoffs and sky domes from one state to the next and
 * passes fog, cutoffs, sun and domes to the renderer. Three records carry a transition: m_base
 * holds the value at rest or the start, m_target the end, and m_current the mix of the moment,
 * which counts only while that value is transitioning. Messages start transitions, and Run moves
 * them on by the frame time. Domes come from the resource manager, whose callback fills the shown
 * or the incoming slot.
 */
#include "kynlevel/EnvironmentManager.h"

#include "client/GetCfgDataMsg.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelGetLightEnvDataMsg.h"
#include "kynlevel/LevelMsg7141.h"
#include "kynlevel/LevelMsg7143.h"
#include "kynlevel/LevelMsg7144.h"
#include "kynlevel/LevelMsg7145.h"
#include "kynlevel/LevelMsg7146.h"
#include "kynlevel/LevelSetLightEnvDataMsg.h"
#include "kynlevel/LevelSetLightValueMsg.h"
#include "kynlevel/LevelSetSceneModifiedMsg.h"
#include "kynlevel/LevelSetSkyDomeMsg.h"
#include "kynrender/RenderAddObjectMsg.h"
#include "kynrender/RenderMsg10000.h"
#include "kynrender/RenderMsg10003.h"
#include "kynrender/RenderMsg10004.h"
#include "kynrender/RenderRemoveLightMsg.h"
#include "kynrender/RenderRemoveObjectMsg.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/PerfProfiler.h"
#include "platform/engine/NiDirectionalLight.h"
#include "platform/engine/NiFloatExtraData.h"
#include "platform/engine/NiGeometry.h"

#include <utility>

namespace
{
// Adding and removing a light share this priority, so neither message is ranked ahead of the other
// when a sun is replaced.
constexpr float kLightPriority = 0.9f;
constexpr float kFogPriority = 0.05f;
// Shared by a dome's add and its removal. A late dome is added and removed in one go, so a higher
// priority for removals could let the removal overtake the add.
constexpr float kDomePriority = 1.0f;
constexpr int32_t kSunLightKind = 0;
constexpr int32_t kSkyDomeShader = 0;
// The sky dome goes into no pick list.
constexpr int32_t kNoPickList = -1;
// Half a turn in radians, applied about the Y axis.
constexpr float kSunYaw = 3.1415927f;
// Serves as both minimum and maximum after a reset, so the view range slider changes nothing until
// a message sets ranges: 500 + (500 - 500) * 0.3 is still 500.
EnvironmentRange DefaultRange()
{
    EnvironmentRange range;
    range.fogNear = 500.0f;
    range.fogFar = 1000.0f;
    range.postFogSolid = 160.0f;
    range.postFogFade = 500.0f;
    range.staticObjectCutoff = 8000.0f;
    range.dynamicObjectCutoff = 8000.0f;
    return range;
}

// Weights the two colours without clamping: a red of 0.2 going to 1.0 stands at 0.2 * 0.75 + 1.0 *
// 0.25 = 0.4 when progress is 0.25.
NiColor Blend(const NiColor& from, const NiColor& to, float progress)
{
    return from * (1.0f - progress) + to * progress;
}

// Moves in a straight line and doesn't rescale the length: (0, 0, 10) to (10, 0, 0) at 0.5 gives
// (5, 0, 5).
NiPoint3 Blend(const NiPoint3& from, const NiPoint3& to, float progress)
{
    return from + (to - from) * progress;
}

float Blend(float from, float to, float progress)
{
    return (1.0f - progress) * from + progress * to;
}

// The six distances in their order, for walking both records alike.
float EnvironmentRange::*const kDistances[] = {&EnvironmentRange::fogNear,
                                               &EnvironmentRange::fogFar,
                                               &EnvironmentRange::postFogSolid,
                                               &EnvironmentRange::postFogFade,
                                               &EnvironmentRange::staticObjectCutoff,
                                               &EnvironmentRange::dynamicObjectCutoff};

EnvironmentRange Blend(const EnvironmentRange& from, const EnvironmentRange& to, float progress)
{
    EnvironmentRange blended;
    for (float EnvironmentRange::*distance : kDistances)
    {
        // Resolves to the float overload, one distance at a time. A new distance has to be listed
        // in kDistances too, or it is left out of both the blend and ApplyEnvironmentRange.
        blended.*distance = Blend(from.*distance, to.*distance, progress);
    }
    return blended;
}

// The distance at the slider's position between the minimum and the maximum view range.
float AtViewRange(float minimum, float maximum, float viewRange)
{
    // With 200 and 1000 a slider at 0.25 gives 400. The slider isn't clamped here, so a value
    // above 1 goes past the maximum.
    return minimum + (maximum - minimum) * viewRange;
}

// Moves one transition on by the step; true when it has reached its end, where the base takes the target.
bool StepTransition(bool& transitioning, float& progress, float step)
{
    // The overshoot is dropped, not carried over: 0.95 plus a step of 0.1 ends the transition and
    // leaves progress at 0, ready for the next one.
    progress += step;
    if (progress < 1.0f)
    {
        return false;
    }
    progress = 0.0f;
    transitioning = false;
    return true;
}

// Stores the alpha as named float extra data on the geometry below the node, going down through
// child nodes. The node itself gets no value, and children that are neither geometry nor nodes are
// passed over.
void SetFadeAlphaRecursive(NiNode& node, float alpha)
{
    for (unsigned int index = 0; index < node.GetArrayCount(); ++index)
    {
        NiAVObject* child = node.GetAt(index);
        // A node's child array can have empty slots, so a null doesn't mean the end of the
        // children.
        if (child == nullptr)
        {
            continue;
        }
        if (NiIsKindOf<NiGeometry>(child))
        {
            auto* data =
                NiDynamicCast<NiFloatExtraData>(child->GetExtraData(EnvironmentManager::kFadeAlphaName));
            if (data == nullptr)
            {
                // The cast also gives null when the name belongs to extra data of another type, so
                // the name is freed before the float is added under it.
                child->RemoveExtraData(EnvironmentManager::kFadeAlphaName);
                child->AddExtraData(new NiFloatExtraData(alpha, EnvironmentManager::kFadeAlphaName));
            }
            else
            {
                data->SetValue(alpha);
            }
        }
        else if (auto* childNode = NiDynamicCast<NiNode>(child))
        {
            SetFadeAlphaRecursive(*childNode, alpha);
        }
    }
}
} // namespace

// InitVariables sends a config request through the table, so the table must be able to take
// messages by the time this object is built.
EnvironmentManager::EnvironmentManager(KYNInterfaceTable& table, EditorActiveQuery editorActive)
    : m_table(table), m_editorActive(std::move(editorActive))
{
    InitVariables();
}

// Sends the renderer nothing. Taking the domes out of it is left to Shutdown, which has to run
// first.
EnvironmentManager::~EnvironmentManager() = default;

void EnvironmentManager::Startup() {}

// RemoveSkyDomes posts the removals and clears both slots, so it has to run while the slots still
// hold their domes. m_current may hold a copy of the shown dome from InitVariables, which the
// slots don't cover, so it is cleared separately.
void EnvironmentManager::Shutdown()
{
    RemoveSkyDomes();
    m_target.skyDome = nullptr;
    m_current.skyDome = nullptr;
}

// A negative distance means "not given" and keeps the old value, while zero is a real distance.
// Merging fogNear -1 and fogFar 900 into 500 and 1000 gives 500 and 900.
void EnvironmentManager::ApplyEnvironmentRange(EnvironmentRange& into, const EnvironmentRange& from)
{
    for (float EnvironmentRange::*distance : kDistances)
    {
        if (from.*distance >= 0.0f)
        {
            into.*distance = from.*distance;
        }
    }
}

// Puts the values back to their defaults and forgets running transitions. It only changes members:
// the renderer learns of it when the caller runs UpdateFog and UpdateCullingGroupCutoffDistances,
// as ResetEnvironment does.
void EnvironmentManager::InitVariables()
{
    m_loadIntoSlot2 = false;
    const EnvironmentSettings defaults;
    m_base.ambient = defaults.ambient;
    m_base.specular = defaults.specular;
    m_base.upperHemi = defaults.upperHemi;
    m_base.lightPosition = defaults.lightPosition;
    m_base.fogEnabled = defaults.fogEnabled;
    m_base.rangeMin = DefaultRange();
    m_base.rangeMax = DefaultRange();
    m_base.fogColor = defaults.fogColor;
    // These copy the whole record, the shown dome included, so a dome still in the target slot is
    // overwritten. ResetEnvironment keeps hold of that one beforehand.
    m_target = m_base;
    m_current = m_base;

    GetCfgDataMsg request;
    // The preset is the fallback: if the request comes back with the setting unchanged, the slider
    // counts as fully up at 1.0.
    request.cfgData.SetFloat(u"VIEW_RANGE_MINMAX_SLIDER", 1.0f);
    m_table.SendInterfaceMessage(KYN_INTERFACE_CONFIG, &request, KYN_MSG_SITE);
    m_viewRange = request.cfgData.GetFloat(u"VIEW_RANGE_MINMAX_SLIDER");

    // Clears hasValue as well, so the next value of each channel is taken over at once, not faded
    // in from the defaults.
    m_channels.fill(ChannelState{});
    m_blending = false;
    m_blendFactor = 0.0f;
    m_transitionDuration = kTransitionSeconds;
}

// Picks the handler by message id, and the cast relies on the id matching the message's class. The
// getters write their answer into the message itself, so the sender can read it on return. Other
// ids are ignored.
void EnvironmentManager::HandleMessage(BaseMessage& message)
{
    switch (message.msgID)
    {
    case LevelSetLightEnvDataMsg::kID:
        SetLightEnvData(static_cast<const LevelSetLightEnvDataMsg&>(message));
        return;
    case LevelGetLightEnvDataMsg::kID:
        GetLightEnvData(static_cast<LevelGetLightEnvDataMsg&>(message));
        return;
    case LevelMsg7141::kID:
        GetTargetLightEnvData(static_cast<LevelMsg7141&>(message));
        return;
    case LevelSetLightValueMsg::kID:
        SetTransitionProgress(static_cast<const LevelSetLightValueMsg&>(message));
        return;
    case LevelMsg7143::kID:
        SetExtraLights(static_cast<const LevelMsg7143&>(message));
        return;
    case LevelMsg7144::kID:
        GetExtraLights(static_cast<LevelMsg7144&>(message));
        return;
    case LevelMsg7145::kID:
        SetViewRange(static_cast<const LevelMsg7145&>(message).viewRange);
        return;
    case LevelMsg7146::kID:
        SetFogEnabled(static_cast<const LevelMsg7146&>(message).fogEnabled);
        return;
    default:
        return;
    }
}

// Sets one value, either at once or as the end of a new transition. If red is on its way from 0 to
// 1 and stands at 0.25 when 0.5 arrives, the base becomes 0.25, the target 0.5 and progress 0, so
// nothing jumps on screen.
template <typename Value>
void EnvironmentManager::ApplyChannel(Channel channel, Value EnvironmentSettings::*field, const Value& value)
{
    ChannelState& state = m_channels[channel];
    if (!state.hasValue)
    {
        // The first value since a reset shows at once.
        m_base.*field = value;
        state.hasValue = true;
        state.transitioning = false;
        return;
    }
    if (state.transitioning)
    {
        // The new transition starts where the running one stands.
        m_base.*field = m_current.*field;
    }
    m_target.*field = value;
    // Readers take m_current from now on, before the next step has computed a mix. Without this
    // line they would see what was left of an earlier transition.
    m_current.*field = m_base.*field;
    state.transitioning = true;
    state.progress = 0.0f;
}

// Does for the two range records what ApplyChannel does for a single value, with the difference
// that a message may leave distances out. Minimum and maximum share one channel and so move
// together.
void EnvironmentManager::ApplyRanges(const EnvironmentRange& rangeMin, const EnvironmentRange& rangeMax)
{
    ChannelState& state = m_channels[kRanges];
    if (!state.hasValue)
    {
        ApplyEnvironmentRange(m_base.rangeMin, rangeMin);
        ApplyEnvironmentRange(m_base.rangeMax, rangeMax);
        state.hasValue = true;
        state.transitioning = false;
        return;
    }
    if (state.transitioning)
    {
        // The target is kept here, so a distance the message leaves out goes on towards its
        // earlier end. If fogFar is heading for 2000 and only fogNear is given, 2000 remains its
        // target, approached from where it stands now.
        m_base.rangeMin = m_current.rangeMin;
        m_base.rangeMax = m_current.rangeMax;
    }
    else
    {
        // The distances a message leaves out stay where they are in force; the target may still hold the
        // values of the last reset, which the first set after it never wrote.
        m_target.rangeMin = m_base.rangeMin;
        m_target.rangeMax = m_base.rangeMax;
    }
    // Must follow the choice of target above, since it overwrites only the distances that were
    // given.
    ApplyEnvironmentRange(m_target.rangeMin, rangeMin);
    ApplyEnvironmentRange(m_target.rangeMax, rangeMax);
    m_current.rangeMin = m_base.rangeMin;
    m_current.rangeMax = m_base.rangeMax;
    state.transitioning = true;
    state.progress = 0.0f;
}

// A group id not seen before gets its cutoffs at once; a known one fades to them, starting from
// where a running fade stands. Each group keeps its own progress, so groups can be at different
// points of their fades.
void EnvironmentManager::MergeCullGroup(int32_t groupID, float cutoffMin, float cutoffMax)
{
    auto [entry, inserted] = m_cullingGroups.try_emplace(groupID);
    CullingGroupEntry& group = entry->second;
    if (inserted)
    {
        group.baseMin = cutoffMin;
        group.baseMax = cutoffMax;
        return;
    }
    if (group.transitioning)
    {
        group.baseMin = group.currentMin;
        group.baseMax = group.currentMax;
    }
    group.targetMin = cutoffMin;
    group.targetMax = cutoffMax;
    group.currentMin = group.baseMin;
    group.currentMax = group.baseMax;
    group.transitioning = true;
    group.progress = 0.0f;
}

// Takes over the parts the message flags, or every part with setAll. Even then, negative distances
// in the ranges stay as they are.
void EnvironmentManager::SetLightEnvData(const LevelSetLightEnvDataMsg& message)
{
    const bool all = message.setAll;
    if (all || message.hasAmbient)
    {
        ApplyChannel(kAmbient, &EnvironmentSettings::ambient, message.ambient);
    }
    if (all || message.hasSpecular)
    {
        ApplyChannel(kSpecular, &EnvironmentSettings::specular, message.specular);
    }
    if (all || message.hasUpperHemi)
    {
        ApplyChannel(kUpperHemi, &EnvironmentSettings::upperHemi, message.upperHemi);
    }
    if (all || message.hasLightPosition)
    {
        ApplyChannel(kLightPosition, &EnvironmentSettings::lightPosition, message.lightPosition);
    }
    if (all || message.hasLightColor)
    {
        ApplyChannel(kLightColor, &EnvironmentSettings::lightColor, message.lightColor);
    }
    if (all || message.hasFogColor)
    {
        ApplyChannel(kFogColor, &EnvironmentSettings::fogColor, message.fogColor);
    }
    if (all || message.hasRanges)
    {
        ApplyRanges(message.rangeMin, message.rangeMax);
    }
    // Without setAll the list counts only when it replaces the table.
    if (all || message.replaceCullGroups)
    {
        for (const CullingGroupCutoff& group : message.cullGroups)
        {
            MergeCullGroup(group.groupID, group.cutoffMin, group.cutoffMax);
        }
    }
    if (message.replaceCullGroups)
    {
        // Drops the groups the message doesn't list, at once and without a fade. The listed ones
        // were merged just above, so they survive with their transitions, and an empty list clears
        // the table.
        std::erase_if(m_cullingGroups,
                      [&message](const auto& entry)
                      {
                          for (const CullingGroupCutoff& group : message.cullGroups)
                          {
                              if (group.groupID == entry.first)
                              {
                                  return false;
                              }
                          }
                          return true;
                      });
    }
    // Pushed here because a first value is applied without a transition, and UpdateTransitions
    // pushes only what is in transition.
    UpdateFog();
    UpdateCullingGroupCutoffDistances();
    if (message.markSceneModified)
    {
        MarkSceneModified();
    }
}

// Serves both getters: target selects where running transitions end, otherwise they read as they
// stand now.
template <typename Message> void EnvironmentManager::FillLightEnvData(Message& message, bool target) const
{
    const EnvironmentSettings& blended = target ? m_target : m_current;
    // The choice is made per channel. At rest only m_base is reliable, because the end of a
    // transition updates neither m_current nor, after a first value, m_target.
    auto pick = [&](Channel channel) -> const EnvironmentSettings&
    { return m_channels[channel].transitioning ? blended : m_base; };
    message.ambient = pick(kAmbient).ambient;
    message.lightColor = pick(kLightColor).lightColor;
    message.specular = pick(kSpecular).specular;
    message.upperHemi = pick(kUpperHemi).upperHemi;
    message.lightPosition = pick(kLightPosition).lightPosition;
    message.fogColor = pick(kFogColor).fogColor;
    // A name can't be mixed, so during a fade both getters report the incoming dome.
    message.skyDomeName = StringToWString(m_blending ? m_target.skyDomeName : m_base.skyDomeName);
    message.rangeMin = pick(kRanges).rangeMin;
    message.rangeMax = pick(kRanges).rangeMax;
    message.cullGroups.clear();
    message.cullGroups.reserve(m_cullingGroups.size());
    for (const auto& [groupID, group] : m_cullingGroups)
    {
        CullingGroupCutoff cutoff;
        cutoff.groupID = groupID;
        cutoff.cutoffMin = group.baseMin;
        cutoff.cutoffMax = group.baseMax;
        // The same rule as for the channels: base values at rest, otherwise the target or the
        // current mix.
        if (group.transitioning)
        {
            cutoff.cutoffMin = target ? group.targetMin : group.currentMin;
            cutoff.cutoffMax = target ? group.targetMax : group.currentMax;
        }
        message.cullGroups.push_back(cutoff);
    }
}

void EnvironmentManager::GetLightEnvData(LevelGetLightEnvDataMsg& message) const
{
    FillLightEnvData(message, false);
}

// For a value at rest this gives the same answer as GetLightEnvData.
void EnvironmentManager::GetTargetLightEnvData(LevelMsg7141& message) const
{
    FillLightEnvData(message, true);
}

// Places the chosen transitions at a given point instead of letting time carry them there. Values
// at rest aren't moved: their progress is stored but goes back to 0 when a transition starts.
void EnvironmentManager::SetTransitionProgress(const LevelSetLightValueMsg& message)
{
    const bool all = message.setAll;
    const float progress = message.progress;
    const std::pair<bool, Channel> selected[] = {{message.ambient, kAmbient},
                                                 {message.specular, kSpecular},
                                                 {message.upperHemi, kUpperHemi},
                                                 {message.lightColor, kLightColor},
                                                 {message.lightPosition, kLightPosition},
                                                 {message.fogColor, kFogColor},
                                                 {message.ranges, kRanges}};
    for (const auto& [chosen, channel] : selected)
    {
        if (all || chosen)
        {
            m_channels[channel].progress = progress;
        }
    }
    if (all || message.skyBlend)
    {
        m_blendFactor = progress;
    }
    if (all || message.cullGroups)
    {
        for (auto& entry : m_cullingGroups)
        {
            entry.second.progress = progress;
        }
    }
    // A step of zero recomputes the mixes at exactly the progress set above: 0.5 shows the halfway
    // state, and 1.0 ends the transition because the end test is "at least 1".
    UpdateTransitions(0.0f);
}

// Stores the flagged values and sends nothing. They take no part in transitions or in the reset of
// InitVariables, and GetExtraLights hands them out again.
void EnvironmentManager::SetExtraLights(const LevelMsg7143& message)
{
    if (message.setDirection1)
    {
        m_extraDirection1 = message.direction1;
    }
    if (message.setDirection2)
    {
        m_extraDirection2 = message.direction2;
    }
    if (message.setColor1)
    {
        m_extraColor1 = message.color1;
    }
    if (message.setColor2)
    {
        m_extraColor2 = message.color2;
    }
}

void EnvironmentManager::GetExtraLights(LevelMsg7144& message) const
{
    message.color1 = m_extraColor1;
    message.color2 = m_extraColor2;
    message.direction1 = m_extraDirection1;
    message.direction2 = m_extraDirection2;
}

// Takes effect at once, even during a transition, because the slider is applied when the distances
// are sent and isn't part of the stored ranges.
void EnvironmentManager::SetViewRange(float viewRange)
{
    m_viewRange = viewRange;
    UpdateFog();
    UpdateCullingGroupCutoffDistances();
}

// Fog on or off has no channel and can't fade, so it goes straight into m_base, where UpdateFog
// reads it.
void EnvironmentManager::SetFogEnabled(bool enabled)
{
    m_base.fogEnabled = enabled;
    UpdateFog();
}

// The first argument is the time handed to the domes' own update; the second is the frame's
// length, which drives the transitions.
void EnvironmentManager::Run(float seconds, float frameSeconds)
{
    PerfProfiler& profiler = GetPerfProfiler();
    profiler.PushScope("EnvironmentManager::Run");
    if (m_base.skyDome)
    {
        m_base.skyDome->Update(seconds);
    }
    // The incoming dome is updated during the fade too, since both are visible then.
    if (m_blending && m_target.skyDome)
    {
        m_target.skyDome->Update(seconds);
    }
    UpdateTransitions(frameSeconds);
    // Closes the scope pushed at the top; an early return in between would leave the profiler's
    // scopes unbalanced.
    profiler.PopScope();
}

// Returns true on the final step as well, so that the caller still sends the end value. Only a
// channel at rest gives false.
template <typename Value>
bool EnvironmentManager::AdvanceChannel(Channel channel, Value EnvironmentSettings::*field, float step)
{
    ChannelState& state = m_channels[channel];
    if (!state.transitioning)
    {
        return false;
    }
    if (StepTransition(state.transitioning, state.progress, step))
    {
        // m_current needs no update here: the transitioning flag is already cleared, so readers
        // use m_base again.
        m_base.*field = m_target.*field;
    }
    else
    {
        m_current.*field = Blend(m_base.*field, m_target.*field, state.progress);
    }
    return true;
}

// Mixes the minimum and maximum records separately; the slider is applied afterwards in UpdateFog.
bool EnvironmentManager::AdvanceRanges(float step)
{
    ChannelState& state = m_channels[kRanges];
    if (!state.transitioning)
    {
        return false;
    }
    if (StepTransition(state.transitioning, state.progress, step))
    {
        m_base.rangeMin = m_target.rangeMin;
        m_base.rangeMax = m_target.rangeMax;
    }
    else
    {
        m_current.rangeMin = Blend(m_base.rangeMin, m_target.rangeMin, state.progress);
        m_current.rangeMax = Blend(m_base.rangeMax, m_target.rangeMax, state.progress);
    }
    return true;
}

// Reports whether any group moved or ended in this step, so the cutoff table is sent again only
// when it has changed.
bool EnvironmentManager::AdvanceCullingGroups(float step)
{
    bool any = false;
    for (auto& entry : m_cullingGroups)
    {
        CullingGroupEntry& group = entry.second;
        if (!group.transitioning)
        {
            continue;
        }
        any = true;
        if (StepTransition(group.transitioning, group.progress, step))
        {
            group.baseMin = group.targetMin;
            group.baseMax = group.targetMax;
        }
        else
        {
            group.currentMin = Blend(group.baseMin, group.targetMin, group.progress);
            group.currentMax = Blend(group.baseMax, group.targetMax, group.progress);
        }
    }
    return any;
}

void EnvironmentManager::AdvanceSkyDomeBlend(float step)
{
    // While the incoming dome is still loading the fade waits for it, so it neither advances nor ends
    // without a dome to show.
    if (!m_blending || !m_target.skyDome)
    {
        return;
    }
    m_blendFactor += step;
    if (m_blendFactor >= 1.0f)
    {
        // The old dome must leave the renderer before the incoming one takes its slot. Afterwards
        // no slot would refer to it, and it would stay on show.
        RemoveSpecificSkyDome(kShownDome);
        SetSkyDomeAlpha(kIncomingDome, 1.0f);
        m_base.skyDome = std::move(m_target.skyDome);
        m_base.skyDomeName = std::move(m_target.skyDomeName);
        // Emptied explicitly, so the incoming slot is free whatever the move left behind.
        m_target.skyDome = nullptr;
        m_target.skyDomeName = kNoSkyDome;
        m_blending = false;
        return;
    }
    SetSkyDomeAlpha(kIncomingDome, m_blendFactor);
}

// Progress runs from 0 to 1, so frame time is divided by the duration: with a duration of 2
// seconds, a frame of 0.05 seconds is a step of 0.025.
void EnvironmentManager::UpdateTransitions(float frameSeconds)
{
    const float step = frameSeconds / m_transitionDuration;
    AdvanceChannel(kAmbient, &EnvironmentSettings::ambient, step);
    AdvanceChannel(kSpecular, &EnvironmentSettings::specular, step);
    AdvanceChannel(kUpperHemi, &EnvironmentSettings::upperHemi, step);
    AdvanceChannel(kLightColor, &EnvironmentSettings::lightColor, step);

    // The query may be empty, so it is tested before it is called. In the editor the light's
    // channel isn't advanced: a running transition stays flagged, and readers keep taking
    // m_current, which equals the target.
    if (m_editorActive && m_editorActive())
    {
        // The editor places the light by hand: it shows where it is put, without a transition.
        m_current.lightPosition = m_target.lightPosition;
    }
    else
    {
        AdvanceChannel(kLightPosition, &EnvironmentSettings::lightPosition, step);
    }

    // Both results are stored before they are combined. Calling the two inside the condition would
    // skip AdvanceRanges whenever the colour had moved.
    const bool fogColor = AdvanceChannel(kFogColor, &EnvironmentSettings::fogColor, step);
    const bool ranges = AdvanceRanges(step);
    if (fogColor || ranges)
    {
        UpdateFog();
    }
    if (AdvanceCullingGroups(step))
    {
        UpdateCullingGroupCutoffDistances();
    }
    AdvanceSkyDomeBlend(step);
}

// Colour and distances are picked separately, since either can be in transition while the other
// rests. With a minimum fogFar of 1000, a maximum of 3000 and the slider at 0.5, the fog ends at
// 2000.
void EnvironmentManager::UpdateFog()
{
    const EnvironmentSettings& colour = m_channels[kFogColor].transitioning ? m_current : m_base;
    const EnvironmentSettings& ranges = m_channels[kRanges].transitioning ? m_current : m_base;
    auto fog = std::make_unique<RenderMsg10003>();
    fog->fogOn = m_base.fogEnabled ? 1 : 0;
    fog->fogStart = AtViewRange(ranges.rangeMin.fogNear, ranges.rangeMax.fogNear, m_viewRange);
    fog->fogEnd = AtViewRange(ranges.rangeMin.fogFar, ranges.rangeMax.fogFar, m_viewRange);
    fog->extraDistance1 =
        AtViewRange(ranges.rangeMin.postFogSolid, ranges.rangeMax.postFogSolid, m_viewRange);
    fog->extraDistance2 = AtViewRange(ranges.rangeMin.postFogFade, ranges.rangeMax.postFogFade, m_viewRange);
    fog->red = colour.fogColor.r;
    fog->green = colour.fogColor.g;
    fog->blue = colour.fogColor.b;
    m_table.PostInterfaceMessage(KYN_INTERFACE_RENDER, kFogPriority, std::move(fog), KYN_MSG_SITE);
}

// Sends the complete table, even when it is empty, with the slider applied to each group. The
// message is a local object and is therefore sent directly, not posted.
void EnvironmentManager::UpdateCullingGroupCutoffDistances()
{
    RenderMsg10004 cutoffs;
    cutoffs.entries.reserve(m_cullingGroups.size());
    for (const auto& [groupID, group] : m_cullingGroups)
    {
        const float minimum = group.transitioning ? group.currentMin : group.baseMin;
        const float maximum = group.transitioning ? group.currentMax : group.baseMax;
        cutoffs.entries.emplace_back(groupID, AtViewRange(minimum, maximum, m_viewRange));
    }
    m_table.SendInterfaceMessage(KYN_INTERFACE_RENDER, &cutoffs, KYN_MSG_SITE);
}

void EnvironmentManager::CreateSunlight(float time)
{
    // The renderer keeps a light it was given on every entry it lit; a sun replaced without telling it
    // would shine on beside the new one.
    RemoveSunlight();
    NiDirectionalLightPtr sun = new NiDirectionalLight;
    sun->SetAmbientColor(NiColor(0.1f, 0.1f, 0.1f));
    sun->SetDiffuseColor(NiColor(1.0f, 1.0f, 1.0f));
    NiMatrix3 rotation;
    rotation.MakeYRotation(kSunYaw);
    // The rotation has to be set before Update, which derives the light's world transform from it.
    sun->SetRotate(rotation);
    sun->Update(time);
    // Kept so that RemoveSunlight can later name this very light to the renderer.
    m_base.sunLight = sun.data();
    auto add = std::make_unique<RenderMsg10000>();
    add->lightKind = kSunLightKind;
    add->light = sun.data();
    m_table.PostInterfaceMessage(KYN_INTERFACE_RENDER, kLightPriority, std::move(add), KYN_MSG_SITE);
}

// Does nothing without a sun, so callers needn't check. The message takes the light before the
// member is cleared.
void EnvironmentManager::RemoveSunlight()
{
    if (!m_base.sunLight)
    {
        return;
    }
    auto remove = std::make_unique<RenderRemoveLightMsg>();
    remove->light = m_base.sunLight;
    m_table.PostInterfaceMessage(KYN_INTERFACE_RENDER, kLightPriority, std::move(remove), KYN_MSG_SITE);
    m_base.sunLight = nullptr;
}

// Requests a dome by file name and chooses its slot: the shown one while no dome is on show,
// otherwise the incoming one, which fades in. An empty name or kNoSkyDome leaves the present dome
// alone.
void EnvironmentManager::SetSkyDome(const LevelSetSkyDomeMsg& message)
{
    const std::string& name = message.skyDomeName;
    if (name.empty() || name == kNoSkyDome)
    {
        return;
    }
    // The dome already fading in.
    if (m_blending && name == m_target.skyDomeName)
    {
        return;
    }
    if (m_base.skyDome)
    {
        if (m_blending && m_target.skyDome)
        {
            if (name == m_base.skyDomeName)
            {
                // The dome fading out is wanted again: the fade turns round from where it stands.
                std::swap(m_base.skyDomeName, m_target.skyDomeName);
                // With the new dome at 0.3 over the old one, the old one becomes the incoming dome
                // at 0.7 over the new one at 1.0, so the mix carries on from the same point.
                std::swap(m_base.skyDome, m_target.skyDome);
                m_blendFactor = 1.0f - m_blendFactor;
                SetSkyDomeAlpha(kShownDome, 1.0f);
                SetSkyDomeAlpha(kIncomingDome, m_blendFactor);
                return;
            }
            // The half-faded dome stays as the one on show and the new one fades in over it.
            RemoveSpecificSkyDome(kShownDome);
            m_base.skyDome = std::move(m_target.skyDome);
            m_base.skyDomeName = m_target.skyDomeName;
            m_target.skyDome = nullptr;
        }
        m_loadIntoSlot2 = true;
    }
    else
    {
        m_loadIntoSlot2 = false;
    }
    // The name goes into the slot before the request is sent, because OnSkyDomeLoaded compares it
    // with the file that arrives.
    EnvironmentSettings& slot = Slot(m_loadIntoSlot2 ? kIncomingDome : kShownDome);
    slot.skyDomeName = name;
    slot.skyDome = nullptr;

    ResMgrRequestResourceMsg request;
    request.fileName = slot.skyDomeName;
    request.completion = &EnvironmentManager::ResMgrCallback_SkydomeLoaded;
    // The callback gets back to this object through the raw pointer, so the manager must outlive
    // the request.
    request.completionContext = this;
    request.mainThreadProcessing = false;
    m_table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &request, KYN_MSG_SITE);
    if (message.markSceneModified)
    {
        MarkSceneModified();
    }
}

// A plain function pointer can't carry an object, so the manager is recovered from the request's
// context; a request without one is ignored.
void EnvironmentManager::ResMgrCallback_SkydomeLoaded(ResMgrRequestResourceMsg* request)
{
    if (request == nullptr || request->completionContext == nullptr)
    {
        return;
    }
    static_cast<EnvironmentManager*>(request->completionContext)->OnSkyDomeLoaded(*request);
}

// Hands a loaded dome to the renderer and puts it into the slot chosen by the latest SetSkyDome. A
// missing model and one whose root isn't a node both end in the log entry, with the slot
// unchanged.
void EnvironmentManager::OnSkyDomeLoaded(const ResMgrRequestResourceMsg& request)
{
    NiNodePtr root = NiDynamicCast<NiNode>(request.model.data());
    if (!root)
    {
        GetKynLogger().LogF(4, u"Failed to load skybox");
        return;
    }
    const SkyDomeSlot which = m_loadIntoSlot2 ? kIncomingDome : kShownDome;
    EnvironmentSettings& slot = Slot(which);
    // A freshly loaded tree needs its transforms, properties and effects brought up to date before
    // it can be drawn.
    root->Update(0.0f);
    root->UpdateProperties();
    root->UpdateEffects();
    // If dome A is requested and then B before A arrives, the slot already carries B's name, so A
    // is recognised as late.
    const bool stale = request.fileName != slot.skyDomeName;
    // A dome asked for since keeps the slot: the late one only passes through the renderer.
    if (!stale)
    {
        // Takes out whatever the slot still holds, for instance when the same file was requested
        // twice, so that no second dome is left in the renderer.
        RemoveSpecificSkyDome(which);
    }
    auto add = std::make_unique<RenderAddObjectMsg>();
    add->shaderType = kSkyDomeShader;
    add->node = root;
    add->removeFirst = false;
    add->keep = false;
    add->pickListType = kNoPickList;
    add->mode = 1;
    m_table.PostInterfaceMessage(KYN_INTERFACE_RENDER, kDomePriority, std::move(add), KYN_MSG_SITE);
    if (stale)
    {
        PostRemoveObject(root);
        return;
    }
    slot.skyDome = root;
    StartSkyDomeBlend();
}

// Goes by the incoming slot: a first dome lands in the shown slot and appears without a fade,
// while a later one starts its fade at 0.
void EnvironmentManager::StartSkyDomeBlend()
{
    if (m_target.skyDome)
    {
        m_blending = true;
        m_blendFactor = 0.0f;
        return;
    }
    m_blending = false;
}

// An empty slot is skipped, so callers needn't check whether the dome has loaded.
void EnvironmentManager::SetSkyDomeAlpha(SkyDomeSlot slot, float alpha)
{
    NiNode* dome = Slot(slot).skyDome;
    if (dome == nullptr)
    {
        return;
    }
    SetFadeAlphaRecursive(*dome, alpha);
}

// Leaves the slots alone, which lets it serve domes that no slot holds, such as a late one.
void EnvironmentManager::PostRemoveObject(NiNode* node)
{
    auto remove = std::make_unique<RenderRemoveObjectMsg>();
    remove->node = node;
    m_table.PostInterfaceMessage(KYN_INTERFACE_RENDER, kDomePriority, std::move(remove), KYN_MSG_SITE);
}

// Clears the dome but not its name, and posts the removal first, while the slot still refers to
// the node.
void EnvironmentManager::RemoveSpecificSkyDome(SkyDomeSlot slot)
{
    EnvironmentSettings& settings = Slot(slot);
    if (!settings.skyDome)
    {
        return;
    }
    PostRemoveObject(settings.skyDome);
    settings.skyDome = nullptr;
}

void EnvironmentManager::RemoveSkyDomes()
{
    RemoveSpecificSkyDome(kShownDome);
    RemoveSpecificSkyDome(kIncomingDome);
}

// Returns to the defaults, sends them to the renderer and removes sun and domes. The order
// matters: the incoming dome is saved before InitVariables overwrites its slot.
void EnvironmentManager::ResetEnvironment()
{
    // The values' reset gives the incoming slot the shown dome; one fading in would stay in the renderer.
    NiNodePtr incoming = m_target.skyDome != m_base.skyDome ? m_target.skyDome : nullptr;
    InitVariables();
    UpdateFog();
    UpdateCullingGroupCutoffDistances();
    RemoveSunlight();
    RemoveSkyDomes();
    // Null when no separate dome was fading in, so the shown dome isn't posted once more here.
    if (incoming)
    {
        PostRemoveObject(incoming);
    }
}

void EnvironmentManager::MarkSceneModified()
{
    LevelSetSceneModifiedMsg modified;
    // All ones, the value Zone uses while it has no current scene, so the message names no
    // particular scene.
    modified.sceneID = ~uint64_t{0};
    m_table.SendInterfaceMessage(KYN_INTERFACE_LEVEL, &modified, KYN_MSG_SITE);
}
