/*
 * Holds the environment of the current place as three sets of values: the base in force, the
 * target a transition runs to and the current blend between them. Messages enter through
 * HandleMessage, while sky domes have their own entry, SetSkyDome, and their models arrive later
 * through a static completion callback. Run is the frame entry, and the transition state it works
 * with is kept per channel, per culling group and for the dome blend. The dome slots are not
 * separate storage: they are the base and target sets.
 */
#pragma once

#include "kynlevel/EnvironmentSettings.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

class BaseMessage;
class KYNInterfaceTable;
class LevelGetLightEnvDataMsg;
class LevelMsg7141;
class LevelMsg7143;
class LevelMsg7144;
class LevelSetLightEnvDataMsg;
class LevelSetLightValueMsg;
class LevelSetSkyDomeMsg;
class ResMgrRequestResourceMsg;

// Sky domes, sun, lights, fog and culling distances of the current place, with their timed transitions.
class EnvironmentManager
{
public:
    static constexpr float kTransitionSeconds = 10.0f;
    static constexpr const char* kFadeAlphaName = "attr_fadeEffectAlphaValue";
    static constexpr const char* kNoSkyDome = "(invalid)";

    // The channels that blend from the value showing to a new one.
    enum Channel
    {
        kAmbient,
        kSpecular,
        kUpperHemi,
        kLightPosition,
        kLightColor,
        kFogColor,
        kRanges,
        // Sizes m_channels, so it has to stay last; a new channel goes before it.
        kChannelCount
    };
    enum SkyDomeSlot
    {
        // Slots count from 1 and are no array index. Slot turns them into a settings set, and
        // treats any value other than kShownDome as the target.
        kShownDome = 1,
        kIncomingDome = 2
    };

    struct ChannelState
    {
        bool hasValue = false;
        bool transitioning = false;
        float progress = 0.0f;
    };
    // Culling groups are open in number, so each entry carries its own base, target and current
    // distances instead of a place in the three settings sets.
    struct CullingGroupEntry
    {
        bool transitioning = false;
        float progress = 0.0f;
        float baseMin = 0.0f;
        float baseMax = 0.0f;
        float targetMin = 0.0f;
        float targetMax = 0.0f;
        float currentMin = 0.0f;
        float currentMax = 0.0f;
    };

    // Whether the world editor is on, asked once a frame; the level manager answers from its own flag.
    using EditorActiveQuery = std::function<bool()>;

    // The table is kept by reference and has to outlive the manager. Without a query the function
    // object is empty, and calling an empty std::function throws, so it must be tested before use.
    explicit EnvironmentManager(KYNInterfaceTable& table, EditorActiveQuery editorActive = {});
    ~EnvironmentManager();
    EnvironmentManager(const EnvironmentManager&) = delete;
    EnvironmentManager& operator=(const EnvironmentManager&) = delete;

    void Startup();
    void Shutdown();
    // The light environment messages 7139 to 7146; each counts as handled.
    void HandleMessage(BaseMessage& message);
    void SetSkyDome(const LevelSetSkyDomeMsg& message);
    void ResetEnvironment();
    void CreateSunlight(float time);
    void RemoveSunlight();
    // Both arguments are plain floats, so a swapped pair still compiles.
    void Run(float seconds, float frameSeconds);

    void InitVariables();
    void SetLightEnvData(const LevelSetLightEnvDataMsg& message);
    void GetLightEnvData(LevelGetLightEnvDataMsg& message) const;
    void GetTargetLightEnvData(LevelMsg7141& message) const;
    void SetTransitionProgress(const LevelSetLightValueMsg& message);
    void SetExtraLights(const LevelMsg7143& message);
    void GetExtraLights(LevelMsg7144& message) const;
    void SetViewRange(float viewRange);
    void SetFogEnabled(bool enabled);
    void UpdateTransitions(float frameSeconds);
    void UpdateFog();
    void UpdateCullingGroupCutoffDistances();

    // Static, so it fits a request's completion, which is called with nothing but the request;
    // OnSkyDomeLoaded is the member counterpart with access to the state.
    static void ResMgrCallback_SkydomeLoaded(ResMgrRequestResourceMsg* request);
    void StartSkyDomeBlend();
    void SetSkyDomeAlpha(SkyDomeSlot slot, float alpha);
    void RemoveSpecificSkyDome(SkyDomeSlot slot);
    void RemoveSkyDomes();

    // Copies only the distances that are 0 or greater.
    static void ApplyEnvironmentRange(EnvironmentRange& into, const EnvironmentRange& from);

    // These return references to the live members, so what a caller holds changes as transitions
    // run; copy a value to compare it later.
    const EnvironmentSettings& GetBase() const { return m_base; }
    const EnvironmentSettings& GetTarget() const { return m_target; }
    const EnvironmentSettings& GetCurrent() const { return m_current; }
    // The subscript is unchecked: kChannelCount itself is already out of range.
    const ChannelState& GetChannel(Channel channel) const { return m_channels[channel]; }
    const std::map<int32_t, CullingGroupEntry>& GetCullingGroups() const { return m_cullingGroups; }
    bool IsBlending() const { return m_blending; }
    float GetBlendFactor() const { return m_blendFactor; }
    float GetViewRange() const { return m_viewRange; }
    bool LoadsIntoIncomingSlot() const { return m_loadIntoSlot2; }

private:
    // The pointer to member lets one body serve the same field in base, target and current. The
    // compiler checks only the value type: kFogColor paired with the ambient field would compile,
    // since both are NiColor, so the caller has to match channel and field.
    template <typename Value>
    void ApplyChannel(Channel channel, Value EnvironmentSettings::*field, const Value& value);
    // Ranges need their own pair of functions because the single channel kRanges covers two
    // fields, rangeMin and rangeMax.
    void ApplyRanges(const EnvironmentRange& rangeMin, const EnvironmentRange& rangeMax);
    void MergeCullGroup(int32_t groupID, float cutoffMin, float cutoffMax);
    template <typename Value>
    bool AdvanceChannel(Channel channel, Value EnvironmentSettings::*field, float step);
    bool AdvanceRanges(float step);
    bool AdvanceCullingGroups(float step);
    void AdvanceSkyDomeBlend(float step);
    void OnSkyDomeLoaded(const ResMgrRequestResourceMsg& request);
    EnvironmentSettings& Slot(SkyDomeSlot slot) { return slot == kShownDome ? m_base : m_target; }
    void PostRemoveObject(NiNode* node);
    void MarkSceneModified();
    // The values showing now, or with target those the running transitions end at.
    template <typename Message> void FillLightEnvData(Message& message, bool target) const;

    KYNInterfaceTable& m_table;
    EditorActiveQuery m_editorActive;
    EnvironmentSettings m_base;
    EnvironmentSettings m_target;
    EnvironmentSettings m_current;
    std::array<ChannelState, kChannelCount> m_channels{};
    bool m_blending = false;
    float m_blendFactor = 0.0f;
    // Keyed by group id, so a group has one entry however often it is sent.
    std::map<int32_t, CullingGroupEntry> m_cullingGroups;
    float m_viewRange = 1.0f;
    float m_transitionDuration = kTransitionSeconds;
    bool m_loadIntoSlot2 = false;
    NiColor m_extraColor1;
    NiColor m_extraColor2;
    NiPoint3 m_extraDirection1;
    NiPoint3 m_extraDirection2;
};
