/*
 * Ties a named mixer category to an FMOD event category and its channel group, and owns at most
 * one DSP effect per effect type. SetUp comes first, since the other public operations, ShutDown
 * aside, are refused until the set-up flag is raised. On activity changes the category prompts its
 * effects to pick a preset; Update then runs the effects that are fading, and the volume effect
 * calls back into SetVolume. The channel group receives the product of two stored parts, the
 * volume gain and the volume factor. A category whose name has no FMOD counterpart still sets up,
 * flagged as an orphan without a channel group, until Unorphan binds it to a new name.
 */
#include "KVAudioCore/CKVAudioMixerCategory.h"

#include "KVAudioCommon/KVAudioDiagnosticLogger.h"
#include "KVAudioCommon/KVAudioHelpers.h"
#include "KVAudioCommon/KVAudioReportSites.h"
#include "KVAudioCore/CKVAudioCore.h"
#include "KVAudioCore/CKVAudioMixerDSPEffect.h"
#include "KVAudioMixerFileFields.h"
#include "platform/audio/AudioEngine.h"

namespace KVAudio
{
CKVAudioMixerCategory::CKVAudioMixerCategory() = default;

// ShutDown has to run before destruction; a category that is still set up is reported here, not
// shut down.
CKVAudioMixerCategory::~CKVAudioMixerCategory()
{
    if (GetIsSetUp())
        ReportSite(KVAudioSite::Category_Destructor_SetUp);
}

// Creates a category without effects; they are added later through AddKVAudioMixerDSPEffect. A
// failed FMOD lookup does not fail the call, it only marks the category as an orphan, so the
// result is true on each path.
bool CKVAudioMixerCategory::SetUp(const std::string& name)
{
    if (GetIsSetUp())
        return true;
    m_name = name;
    if (!SetUpFMODEventCategory())
    {
        m_flags |= kFlagOrphaned;
        ReportSite(KVAudioSite::Category_SetUp_Orphaned, ToWide(m_name).c_str());
    }
    m_flags |= kFlagSetUp;
    return true;
}

// Reads the category in the order SaveKVAudioMixerDataFile writes it: name, effect count, then a
// type and a record per effect. A name unknown to FMOD is tolerated, but an unreadable name or
// effect fails the load.
bool CKVAudioMixerCategory::SetUp(CKVAudioMixer& mixer, CKVAudioFile& file, uint32_t version)
{
    if (GetIsSetUp())
        return true;
    if (!MixerFile::ReadName(file, m_name))
        return FailAtSite(KVAudioSite::CategoryFile_SetUp_Name);
    if (!SetUpFMODEventCategory())
    {
        m_flags |= kFlagOrphaned;
        ReportSite(KVAudioSite::CategoryFile_SetUp_Orphaned, ToWide(m_name).c_str());
    }
    if (!SetUpAndRegisterKVAudioMixerDSPEffects(mixer, file, version))
    {
        ReportSite(KVAudioSite::CategoryFile_SetUp_Effects, ToWide(m_name).c_str());
        // Effects read before the failing one are already stored in m_effects and set up. ShutDown
        // does not test the set-up flag, so it releases them even though this category never got
        // that far.
        ShutDown();
        return false;
    }
    // Both parts start at unity gain, so the first SetVolume reaches the channel group unscaled.
    // Nothing is sent to FMOD here.
    m_volume = 1.0f;
    m_volumeFactor = 1.0f;
    m_flags |= kFlagSetUp;
    return true;
}

void CKVAudioMixerCategory::ShutDown()
{
    ShutDownKVAudioMixerDSPEffects();
    m_flags &= uint8_t(~kFlagSetUp);
}

// Zero is an accepted delta; a negative one is refused before it reaches an effect. The first
// failing effect makes the whole update fail.
bool CKVAudioMixerCategory::Update(float deltaTime)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Category_Update_NotSetUp);
    if (deltaTime < 0.0f)
    {
        ReportSite(KVAudioSite::Category_Update_NegativeDelta, double(deltaTime));
        return false;
    }
    if (!UpdateKVAudioMixerDSPEffects(deltaTime))
    {
        ReportSite(KVAudioSite::Category_Update_Effects, ToWide(m_name).c_str());
        return false;
    }
    return true;
}

// Takes decibels but stores linear gain, without the factor mixed in. With a gain of 0.5 and a
// factor of 0.5 the group gets 0.25 while m_volume keeps 0.5, so raising the factor to 1.0 later
// restores exactly 0.5.
bool CKVAudioMixerCategory::SetVolume(float decibels)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Category_SetVolume_NotSetUp);
    const float gain = DecibelsToLinear(decibels);
    if (!SetFMODChannelGroupVolume(gain * m_volumeFactor))
    {
        ReportSite(KVAudioSite::Category_SetVolume_Failed, ToWide(m_name).c_str());
        return false;
    }
    // Stored only once the engine has accepted the product, so a refused call leaves the last
    // accepted gain for SetVolumeFactor to build on.
    m_volume = gain;
    return true;
}

bool CKVAudioMixerCategory::GetVolumeFactor(float& factor)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Category_GetVolumeFactor_NotSetUp);
    factor = m_volumeFactor;
    return true;
}

// Scales the current volume without replacing it. The factor is clamped first and the clamped
// value is what GetVolumeFactor returns: a request of 1.5 is kept as 1.0, so a factor can lower
// the volume but not raise it.
bool CKVAudioMixerCategory::SetVolumeFactor(float factor)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Category_SetVolumeFactor_NotSetUp);
    const float clamped = Clamp(factor, kMinimumVolumeFactor, 1.0f);
    if (!SetFMODChannelGroupVolume(m_volume * clamped))
    {
        ReportSite(KVAudioSite::Category_SetVolumeFactor_Failed, ToWide(m_name).c_str());
        return false;
    }
    m_volumeFactor = clamped;
    return true;
}

// The muted flag changes only after the engine agrees, here and in Unmute. An orphan has no
// channel group, so both calls fail on it and leave the flag as it was.
bool CKVAudioMixerCategory::Mute()
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Category_Mute_NotSetUp);
    if (!SetFMODChannelGroupMuteState(true))
    {
        ReportSite(KVAudioSite::Category_Mute_Failed, ToWide(m_name).c_str());
        return false;
    }
    m_flags |= kFlagMuted;
    return true;
}

bool CKVAudioMixerCategory::Unmute()
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Category_Unmute_NotSetUp);
    if (!SetFMODChannelGroupMuteState(false))
    {
        ReportSite(KVAudioSite::Category_Unmute_Failed, ToWide(m_name).c_str());
        return false;
    }
    m_flags &= uint8_t(~kFlagMuted);
    return true;
}

// Lets the effects choose their preset again after programs start or stop. Their individual
// results are dropped, so one effect that cannot switch does not keep the others from being told,
// and the call still returns true.
bool CKVAudioMixerCategory::OnKVAudioMixerProgramActivityChange()
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Category_OnActivityChange_NotSetUp);
    for (const std::unique_ptr<CKVAudioMixerDSPEffect>& effect : m_effects)
    {
        if (effect)
            effect->OnKVAudioMixerProgramActivityChange();
    }
    return true;
}

// Binds an orphan to newName. A category that is not an orphan returns true at once and keeps its
// old name.
bool CKVAudioMixerCategory::Unorphan(const std::string& newName)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Category_Unorphan_NotSetUp);
    if (!GetIsOrphaned())
        return true;
    // The lookup searches by m_name, so the new name must be in place first. It stays there if the
    // lookup fails, and the reports then show the name that was tried.
    m_name = newName;
    if (!SetUpFMODEventCategory())
    {
        ReportSite(KVAudioSite::Category_Unorphan_EventCategory, ToWide(m_name).c_str());
        return false;
    }
    for (const std::unique_ptr<CKVAudioMixerDSPEffect>& effect : m_effects)
    {
        if (effect && !effect->Unorphan())
        {
            ReportSite(KVAudioSite::Category_Unorphan_Effect, ToWide(m_name).c_str());
            return false;
        }
    }
    // Cleared last: a failure in the lookup or in an effect leaves the category an orphan, so a
    // further call runs the whole sequence again instead of returning early.
    m_flags &= uint8_t(~kFlagOrphaned);
    return true;
}

bool CKVAudioMixerCategory::SaveKVAudioMixerDataFile(CKVAudioFile& file)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Category_Save_NotSetUp);
    if (!MixerFile::WriteName(file, m_name))
        return FailAtSite(KVAudioSite::Category_Save_Name);
    // Empty slots are skipped when writing, so the count must cover occupied slots only. If it
    // differed from the number of records that follow, the loader would read too few or too many.
    uint32_t count = 0;
    for (const std::unique_ptr<CKVAudioMixerDSPEffect>& effect : m_effects)
        count += effect ? 1 : 0;
    if (!MixerFile::WriteU32(file, count))
        return FailAtSite(KVAudioSite::Category_Save_Count);
    for (uint32_t type = 0; type < kKVAudioMixerDSPEffectTypeCount; ++type)
    {
        if (!m_effects[type])
            continue;
        // The type goes ahead of the record because the loader needs it to create the right effect
        // before it can read the rest.
        if (!MixerFile::WriteU32(file, type))
            return FailAtSite(KVAudioSite::Category_Save_Type);
        if (!m_effects[type]->SaveKVAudioMixerDataFile(file))
        {
            ReportSite(KVAudioSite::Category_Save_Effect, int32_t(type));
            return false;
        }
    }
    return true;
}

// Adds an effect holding only its default preset. It does not touch the volume yet: a preset is
// first applied by a later activity change or a preset edit.
bool CKVAudioMixerCategory::AddKVAudioMixerDSPEffect(CKVAudioMixer& mixer, KVAudioMixerDSPEffectType type)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Category_AddEffect_NotSetUp);
    const std::u16string name = ToWide(m_name);
    // Must precede the lookup in m_effects, which is indexed directly by type.
    if (type >= kKVAudioMixerDSPEffectTypeCount)
    {
        ReportSite(KVAudioSite::Category_AddEffect_Create, name.c_str(), int32_t(type));
        return false;
    }
    if (m_effects[type])
    {
        ReportSite(KVAudioSite::Category_AddEffect_Exists, name.c_str(), int32_t(type));
        return false;
    }
    std::unique_ptr<CKVAudioMixerDSPEffect> effect = CreateKVAudioMixerDSPEffect(type);
    if (!effect)
    {
        ReportSite(KVAudioSite::Category_AddEffect_Create, name.c_str(), int32_t(type));
        return false;
    }
    // A failed SetUp has already shut the effect down, so letting the pointer go out of scope here
    // does not trigger the destructor's report.
    if (!effect->SetUp(mixer, *this))
    {
        ReportSite(KVAudioSite::Category_AddEffect_SetUp, name.c_str());
        return false;
    }
    m_effects[type] = std::move(effect);
    return true;
}

// The preset data names its own effect type, and that effect must have been added beforehand; it
// is not created on demand.
bool CKVAudioMixerCategory::AddKVAudioMixerPreset(const KVAudioMixerPresetData& data)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Category_AddPreset_NotSetUp);
    CKVAudioMixerDSPEffect* effect = GetKVAudioMixerDSPEffect(data.GetType());
    if (!effect)
    {
        ReportSite(KVAudioSite::Category_AddPreset_NoEffect, ToWide(m_name).c_str(), int32_t(data.GetType()));
        return false;
    }
    return effect->AddKVAudioMixerPreset(data);
}

// Bit n of the mask stands for effect type n. If slots 0 and 2 were filled, the mask would be 1 +
// 4 = 5. The mask is overwritten, not added to.
bool CKVAudioMixerCategory::GetOwnedKVAudioMixerDSPEffectTypes(uint32_t& typeMask)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Category_GetOwnedTypes_NotSetUp);
    typeMask = 0;
    for (uint32_t type = 0; type < kKVAudioMixerDSPEffectTypeCount; ++type)
    {
        if (m_effects[type])
            typeMask |= 1u << type;
    }
    return true;
}

bool CKVAudioMixerCategory::GetKVAudioMixerDSPEffectSubscribedKVAudioMixerProgramIDs(
    KVAudioMixerDSPEffectType type, std::vector<uint32_t>& ids)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Category_GetSubscribed_NotSetUp);
    CKVAudioMixerDSPEffect* effect = GetKVAudioMixerDSPEffect(type);
    if (!effect)
    {
        ReportSite(KVAudioSite::Category_GetSubscribed_NoEffect, ToWide(m_name).c_str(), int32_t(type));
        return false;
    }
    return effect->GetSubscribedKVAudioMixerProgramIDs(ids);
}

bool CKVAudioMixerCategory::GetKVAudioMixerPresetData(KVAudioMixerDSPEffectType type, uint32_t programID,
                                                      KVAudioMixerPresetData& data)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Category_GetPresetData_NotSetUp);
    CKVAudioMixerDSPEffect* effect = GetKVAudioMixerDSPEffect(type);
    if (!effect)
    {
        ReportSite(KVAudioSite::Category_GetPresetData_NoEffect, ToWide(m_name).c_str(), int32_t(type));
        return false;
    }
    return effect->GetKVAudioMixerPresetData(programID, data);
}

bool CKVAudioMixerCategory::SetKVAudioMixerPresetData(KVAudioMixerDSPEffectType type, uint32_t programID,
                                                      const KVAudioMixerPresetData& data)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Category_SetPresetData_NotSetUp);
    CKVAudioMixerDSPEffect* effect = GetKVAudioMixerDSPEffect(type);
    if (!effect)
    {
        ReportSite(KVAudioSite::Category_SetPresetData_NoEffect, ToWide(m_name).c_str(), int32_t(type));
        return false;
    }
    return effect->SetKVAudioMixerPresetData(programID, data);
}

bool CKVAudioMixerCategory::SetUpFMODEventCategory()
{
    // Both pointers are dropped first so that a failed lookup cannot leave the category driving
    // the group of its former name.
    m_eventCategory = nullptr;
    m_channelGroup = nullptr;
    CKVAudioCore* core = CKVAudioCore::GetInstance();
    m_eventCategory = core ? core->FindFMODEventCategory(m_name) : nullptr;
    if (!m_eventCategory)
    {
        ReportSite(KVAudioSite::Category_SetUpFMODEventCategory_Category, ToWide(m_name).c_str());
        return false;
    }
    FMOD::ChannelGroup* group = nullptr;
    // A category without a usable group counts as a failure too. m_eventCategory then stays set
    // while m_channelGroup is null, so it is the group pointer that the volume and mute calls
    // test.
    if (m_eventCategory->getChannelGroup(&group) != FMOD::kOk || !group)
    {
        ReportSite(KVAudioSite::Category_SetUpFMODEventCategory_ChannelGroup, ToWide(m_name).c_str());
        return false;
    }
    m_channelGroup = group;
    return true;
}

bool CKVAudioMixerCategory::SetFMODChannelGroupVolume(float volume)
{
    // An orphan has no channel group: its volume calls fail as the engine's refusal would.
    const FMOD::Result result = m_channelGroup ? m_channelGroup->setVolume(volume) : FMOD::kNotFound;
    if (result != FMOD::kOk)
    {
        ReportSite(KVAudioSite::Category_SetFMODChannelGroupVolume_Failed, ToWide(m_name).c_str(),
                   double(volume));
        return false;
    }
    // Logging is optional: without a core or a logger the call still succeeds. Refused volumes
    // have already returned and are not logged here.
    if (CKVAudioCore* core = CKVAudioCore::GetInstance())
    {
        if (CKVAudioDiagnosticLogger* logger = core->GetDiagnosticLogger())
        {
            // The name is logged without a terminator, so its length has to come first. For
            // "Music" the group is the length 5, five name bytes and the four-byte volume, 13
            // bytes of payload.
            const uint32_t length = uint32_t(m_name.size());
            logger->LogGroup(KVAudioDiagTag::CategoryVolume,
                             {{&length, 4}, {m_name.data(), length}, {&volume, 4}});
        }
    }
    return true;
}

bool CKVAudioMixerCategory::SetFMODChannelGroupMuteState(bool mute)
{
    const FMOD::Result result = m_channelGroup ? m_channelGroup->setMute(mute) : FMOD::kNotFound;
    if (result != FMOD::kOk)
    {
        ReportSite(KVAudioSite::Category_SetFMODChannelGroupMuteState_Failed, ToWide(m_name).c_str(),
                   int32_t(result));
        return false;
    }
    return true;
}

// Returns null both for a type out of range and for an empty slot, so callers need just one test.
// The category keeps ownership.
CKVAudioMixerDSPEffect* CKVAudioMixerCategory::GetKVAudioMixerDSPEffect(KVAudioMixerDSPEffectType type)
{
    return type < kKVAudioMixerDSPEffectTypeCount ? m_effects[type].get() : nullptr;
}

// Volume is the one type that can be created. Null means either an unsupported type, which is
// reported here, or a failed allocation, which is left to the caller to report.
std::unique_ptr<CKVAudioMixerDSPEffect>
CKVAudioMixerCategory::CreateKVAudioMixerDSPEffect(KVAudioMixerDSPEffectType type)
{
    if (type != kKVAudioMixerDSPEffectTypeVolume)
    {
        ReportSite(KVAudioSite::Category_CreateEffect_Invalid, ToWide(m_name).c_str(), int32_t(type));
        return nullptr;
    }
    return std::unique_ptr<CKVAudioMixerDSPEffect>(new (std::nothrow) CKVAudioMixerDSPEffectVolume());
}

bool CKVAudioMixerCategory::SetUpAndRegisterKVAudioMixerDSPEffects(CKVAudioMixer& mixer, CKVAudioFile& file,
                                                                   uint32_t version)
{
    const std::u16string name = ToWide(m_name);
    uint32_t count = 0;
    if (!MixerFile::ReadU32(file, count))
    {
        ReportSite(KVAudioSite::Category_SetUpEffects_Count, name.c_str());
        return false;
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t type = kKVAudioMixerDSPEffectTypeInvalid;
        if (!MixerFile::ReadU32(file, type))
        {
            ReportSite(KVAudioSite::Category_SetUpEffects_Type, name.c_str(), int32_t(i));
            return false;
        }
        std::unique_ptr<CKVAudioMixerDSPEffect> effect =
            CreateKVAudioMixerDSPEffect(KVAudioMixerDSPEffectType(type));
        if (!effect)
        {
            // Records carry no length, so the bytes of an unknown effect cannot be stepped over: what follows
            // would be read out of step, and a later save would write that back. The load fails instead.
            ReportSite(KVAudioSite::Category_SetUpEffects_Create, name.c_str(), int32_t(type), int32_t(i));
            return false;
        }
        if (!effect->SetUp(mixer, file, version, *this))
        {
            ReportSite(KVAudioSite::Category_SetUpEffects_SetUp, name.c_str(), int32_t(type), int32_t(i));
            return false;
        }
        // A second record of the same type replaces the first. The old effect must be shut down
        // before the assignment destroys it, or its destructor would report it as still set up.
        if (m_effects[type])
            m_effects[type]->ShutDown();
        m_effects[type] = std::move(effect);
    }
    return true;
}

// Shuts each effect down before freeing it, as the effect's destructor expects. The slots
// themselves remain, empty, so effects can be added after another SetUp.
void CKVAudioMixerCategory::ShutDownKVAudioMixerDSPEffects()
{
    for (std::unique_ptr<CKVAudioMixerDSPEffect>& effect : m_effects)
    {
        if (effect)
            effect->ShutDown();
        effect.reset();
    }
}

bool CKVAudioMixerCategory::UpdateKVAudioMixerDSPEffects(float deltaTime)
{
    // An idle effect has nothing to push: its flag is all an idle mix costs.
    for (const std::unique_ptr<CKVAudioMixerDSPEffect>& effect : m_effects)
    {
        if (effect && effect->GetIsUpdating() && !effect->Update(deltaTime))
        {
            ReportSite(KVAudioSite::Category_UpdateEffects_Failed, ToWide(m_name).c_str());
            return false;
        }
    }
    return true;
}
} // namespace KVAudio
