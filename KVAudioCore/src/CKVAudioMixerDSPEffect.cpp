/*
 * Keeps a list of presets, each tied to a mixer program, and makes the preset of the
 * highest-priority active program the effect's target. SetUp builds the list with the default
 * preset at index 0, and saving and loading both depend on that position. An activity change picks
 * the winning program and a fade time, then ApplyKVAudioMixerPreset sets the target and raises the
 * updating flag. For the volume effect, Update then moves its lerper and passes the decibel value
 * to the category until the lerper is at rest. The mixer and the category are held by pointer and
 * must outlive their use here.
 */
#include "KVAudioCore/CKVAudioMixerDSPEffect.h"

#include "KVAudioCommon/KVAudioHelpers.h"
#include "KVAudioCommon/KVAudioReportSites.h"
#include "KVAudioCore/CKVAudioMixer.h"
#include "KVAudioCore/CKVAudioMixerCategory.h"
#include "KVAudioCore/CKVAudioMixerPreset.h"
#include "KVAudioCore/CKVAudioMixerProgram.h"
#include "KVAudioMixerFileFields.h"

namespace KVAudio
{
namespace
{
// The default preset is bound to this program ID, so the mixer needs a program with it: the
// priority search fails when a preset's program cannot be found.
constexpr uint32_t kDefaultProgramID = 1;
} // namespace

CKVAudioMixerDSPEffect::CKVAudioMixerDSPEffect() = default;

CKVAudioMixerDSPEffect::~CKVAudioMixerDSPEffect()
{
    if (GetIsSetUp())
        ReportSite(KVAudioSite::DSPEffect_Destructor_SetUp);
}

// Builds a new effect with just the default preset. The steps form a chain in which the set-up
// flag is raised only if both succeed.
bool CKVAudioMixerDSPEffect::SetUp(CKVAudioMixer& mixer, CKVAudioMixerCategory& category)
{
    if (GetIsSetUp())
        return true;
    m_mixer = &mixer;
    m_category = &category;
    if (!SetUpFMODDSP())
        ReportSite(KVAudioSite::DSPEffect_SetUp_FMODDSP);
    else if (!SetUpAndRegisterDefaultKVAudioMixerPreset())
        ReportSite(KVAudioSite::DSPEffect_SetUp_DefaultPreset);
    else
        m_flags |= kFlagSetUp;
    // The flag doubles as the success result. If it is missing, ShutDown clears whatever presets
    // were registered, so a failed SetUp leaves none behind.
    if (!GetIsSetUp())
        ShutDown();
    return GetIsSetUp();
}

// Same chain as the other SetUp, except that the presets come from the file, behind a default
// preset that is created and not read.
bool CKVAudioMixerDSPEffect::SetUp(CKVAudioMixer& mixer, CKVAudioFile& file, uint32_t version,
                                   CKVAudioMixerCategory& category)
{
    if (GetIsSetUp())
        return true;
    m_mixer = &mixer;
    m_category = &category;
    if (!SetUpFMODDSP())
        ReportSite(KVAudioSite::DSPEffectFile_SetUp_FMODDSP);
    else if (!SetUpAndRegisterKVAudioMixerPresets(file, version))
        ReportSite(KVAudioSite::DSPEffectFile_SetUp_Presets);
    else
        m_flags |= kFlagSetUp;
    if (!GetIsSetUp())
        ShutDown();
    return GetIsSetUp();
}

// Also lowers the updating flag, so a fade in progress does not carry over into a later SetUp.
void CKVAudioMixerDSPEffect::ShutDown()
{
    ShutDownKVAudioMixerPresets();
    m_flags &= uint8_t(~(kFlagSetUp | kFlagUpdating));
}

// Switches to the preset of the strongest active program if that program is not already the
// current one.
bool CKVAudioMixerDSPEffect::OnKVAudioMixerProgramActivityChange()
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::DSPEffect_OnActivityChange_NotSetUp);
    CKVAudioMixerProgram* current = nullptr;
    CKVAudioMixerProgram* highest = nullptr;
    CKVAudioMixerPreset* highestPreset = nullptr;
    if (!GetCurrentAndHighestPriorityActiveKVAudioMixerPrograms(current, highest, highestPreset))
        return FailAtSite(KVAudioSite::DSPEffect_OnActivityChange_Programs);
    // At least one program with a preset in this effect must be active; otherwise there is nothing
    // to fade to and the current preset stays.
    if (!highest)
        return FailAtSite(KVAudioSite::DSPEffect_OnActivityChange_NoHighest);
    if (highest == current)
        return true;
    // Moving up uses the fade-in of the program taking over, moving down the fade-out of the one
    // being left. Say A has priority 10 and B 20 with fade-in 2 and fade-out 5: when B starts, the
    // time is 2; when B stops, A is highest and B is still current, so it is 5. An equal priority
    // counts as moving down, and without a current program the fade-in is used.
    const float lerpTime = (!current || highest->GetData().priority > current->GetData().priority)
                               ? highest->GetData().fadeInTime
                               : current->GetData().fadeOutTime;
    if (!ApplyKVAudioMixerPreset(*highestPreset, lerpTime))
    {
        ReportSite(KVAudioSite::DSPEffect_OnActivityChange_Apply, ToWide(highest->GetData().name).c_str());
        return false;
    }
    // Recorded only after the preset was applied, so a failure leaves the old program current and
    // the next activity change tries again.
    m_currentProgramID = highest->GetData().id;
    return true;
}

// Sets up the FMOD side again once the category has its channel group. Presets and the current
// program are kept.
bool CKVAudioMixerDSPEffect::Unorphan()
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::DSPEffect_Unorphan_NotSetUp);
    if (!SetUpFMODDSP())
        return FailAtSite(KVAudioSite::DSPEffect_Unorphan_FMODDSP);
    return true;
}

bool CKVAudioMixerDSPEffect::SaveKVAudioMixerDataFile(CKVAudioFile& file)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::DSPEffect_Save_NotSetUp);
    // The default preset at index 0 is left out because loading creates it anew: four presets in
    // the list give a count of 3. The set-up check above matters here, as it ensures the default
    // is present and the subtraction does not wrap around.
    if (!MixerFile::WriteU32(file, uint32_t(m_presets.size() - 1)))
        return FailAtSite(KVAudioSite::DSPEffect_Save_Count);
    for (size_t i = 1; i < m_presets.size(); ++i)
    {
        if (!m_presets[i]->SaveKVAudioMixerDataFile(file))
            return FailAtSite(KVAudioSite::DSPEffect_Save_Preset);
    }
    return true;
}

// Registers a preset for a program that the mixer already knows and that has none in this effect
// yet. The default preset counts, so its program ID is refused as a duplicate. The new preset is
// not applied here, even if its program is active.
bool CKVAudioMixerDSPEffect::AddKVAudioMixerPreset(const KVAudioMixerPresetData& data)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::DSPEffect_AddPreset_NotSetUp);
    if (!m_mixer->GetKVAudioMixerProgram(data.programID))
    {
        ReportSite(KVAudioSite::DSPEffect_AddPreset_NoProgram, int32_t(data.programID));
        return false;
    }
    // Lookups return the first preset with a matching ID, so a second one for the same program
    // could not be reached through them.
    for (const std::unique_ptr<CKVAudioMixerPreset>& preset : m_presets)
    {
        if (preset->GetProgramID() == data.programID)
        {
            ReportSite(KVAudioSite::DSPEffect_AddPreset_Exists, int32_t(data.GetType()),
                       int32_t(data.programID));
            return false;
        }
    }
    std::unique_ptr<CKVAudioMixerPreset> preset = CreateKVAudioMixerPreset();
    if (!preset || !preset->SetUp(data))
        return FailAtSite(KVAudioSite::DSPEffect_AddPreset_SetUp);
    m_presets.push_back(std::move(preset));
    return true;
}

// Replaces the contents of ids. The default preset's program is included and comes first.
bool CKVAudioMixerDSPEffect::GetSubscribedKVAudioMixerProgramIDs(std::vector<uint32_t>& ids)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::DSPEffect_GetSubscribed_NotSetUp);
    ids.clear();
    for (const std::unique_ptr<CKVAudioMixerPreset>& preset : m_presets)
        ids.push_back(preset->GetProgramID());
    return true;
}

bool CKVAudioMixerDSPEffect::GetKVAudioMixerPresetData(uint32_t programID, KVAudioMixerPresetData& data)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::DSPEffect_GetPresetData_NotSetUp);
    CKVAudioMixerPreset* preset = GetKVAudioMixerPreset(programID);
    if (!preset)
    {
        ReportSite(KVAudioSite::DSPEffect_GetPresetData_NoPreset, int32_t(programID));
        return false;
    }
    return preset->GetKVAudioMixerPresetData(data);
}

// Edits a preset in place and, if it belongs to the highest-priority active program, makes the
// change take effect with a fade time of zero.
bool CKVAudioMixerDSPEffect::SetKVAudioMixerPresetData(uint32_t programID, const KVAudioMixerPresetData& data)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::DSPEffect_SetPresetData_NotSetUp);
    CKVAudioMixerPreset* preset = GetKVAudioMixerPreset(programID);
    if (!preset)
    {
        ReportSite(KVAudioSite::DSPEffect_SetPresetData_NoPreset, int32_t(programID));
        return false;
    }
    CKVAudioMixerProgram* current = nullptr;
    CKVAudioMixerProgram* highest = nullptr;
    CKVAudioMixerPreset* highestPreset = nullptr;
    // Searched before the data is written, so a failed search leaves the preset unchanged.
    if (!GetCurrentAndHighestPriorityActiveKVAudioMixerPrograms(current, highest, highestPreset))
        return FailAtSite(KVAudioSite::DSPEffect_SetPresetData_Programs);
    if (!preset->SetKVAudioMixerPresetData(data))
        return FailAtSite(KVAudioSite::DSPEffect_SetPresetData_Set);
    if (preset == highestPreset && !ApplyKVAudioMixerPreset(*preset, 0.0f))
        return FailAtSite(KVAudioSite::DSPEffect_SetPresetData_Apply);
    return true;
}

CKVAudioMixerPreset* CKVAudioMixerDSPEffect::GetKVAudioMixerPreset(uint32_t programID)
{
    for (const std::unique_ptr<CKVAudioMixerPreset>& preset : m_presets)
    {
        if (preset->GetProgramID() == programID)
            return preset.get();
    }
    return nullptr;
}

bool CKVAudioMixerDSPEffect::SetUpAndRegisterKVAudioMixerPresets(CKVAudioFile& file, uint32_t version)
{
    uint32_t count = 0;
    if (!MixerFile::ReadU32(file, count))
        return FailAtSite(KVAudioSite::DSPEffect_SetUpPresets_Count);
    // No room is reserved from the count: a damaged count must not size anything, and one the file cannot
    // hold ends at the first preset that cannot be read.
    if (!SetUpAndRegisterDefaultKVAudioMixerPreset())
        return FailAtSite(KVAudioSite::DSPEffect_SetUpPresets_Default);
    for (uint32_t i = 0; i < count; ++i)
    {
        std::unique_ptr<CKVAudioMixerPreset> preset = CreateKVAudioMixerPreset();
        if (!preset || !preset->SetUp(file, version))
        {
            ReportSite(KVAudioSite::DSPEffect_SetUpPresets_Preset, int32_t(i));
            return false;
        }
        m_presets.push_back(std::move(preset));
    }
    return true;
}

bool CKVAudioMixerDSPEffect::SetUpAndRegisterDefaultKVAudioMixerPreset()
{
    std::unique_ptr<CKVAudioMixerPreset> preset = CreateKVAudioMixerPreset();
    if (!preset || !SetUpDefaultKVAudioMixerPreset(*preset))
        return FailAtSite(KVAudioSite::DSPEffect_SetUpDefaultPreset_Failed);
    m_presets.push_back(std::move(preset));
    return true;
}

// Presets are shut down before the list is cleared because their destructor reports any that are
// still set up.
void CKVAudioMixerDSPEffect::ShutDownKVAudioMixerPresets()
{
    for (const std::unique_ptr<CKVAudioMixerPreset>& preset : m_presets)
        preset->ShutDown();
    m_presets.clear();
}

// Marks the effect as having work to do, which the category checks before calling Update. An
// override sets its own target and then calls this version, or the target would not be acted upon.
bool CKVAudioMixerDSPEffect::ApplyKVAudioMixerPreset(CKVAudioMixerPreset&, float)
{
    m_flags |= kFlagUpdating;
    return true;
}

// Walks the presets once to find both programs. An unprepared preset or a missing program fails
// the search, while finding no active program returns true with highest left null.
bool CKVAudioMixerDSPEffect::GetCurrentAndHighestPriorityActiveKVAudioMixerPrograms(
    CKVAudioMixerProgram*& current, CKVAudioMixerProgram*& highest, CKVAudioMixerPreset*& highestPreset)
{
    current = nullptr;
    highest = nullptr;
    highestPreset = nullptr;
    for (const std::unique_ptr<CKVAudioMixerPreset>& preset : m_presets)
    {
        if (!preset->GetIsSetUp())
            return FailAtSite(KVAudioSite::DSPEffect_GetPrograms_PresetData);
        const uint32_t programID = preset->GetProgramID();
        CKVAudioMixerProgram* program = m_mixer->GetKVAudioMixerProgram(programID);
        if (!program)
        {
            ReportSite(KVAudioSite::DSPEffect_GetPrograms_NoProgram, int32_t(programID));
            return false;
        }
        // Matched whether or not the program is active, because a program that has just stopped is
        // still needed for its priority and fade-out time.
        if (program->GetData().id == m_currentProgramID)
            current = program;
        // The comparison is strict, so the earlier preset wins a tie: with active priorities 1, 5
        // and 5 the second entry is chosen.
        if (program->GetIsActive() && (!highest || highest->GetData().priority < program->GetData().priority))
        {
            highest = program;
            highestPreset = preset.get();
        }
    }
    return true;
}

// ---- the volume effect ----

CKVAudioMixerDSPEffectVolume::CKVAudioMixerDSPEffectVolume() = default;

CKVAudioMixerDSPEffectVolume::~CKVAudioMixerDSPEffectVolume() = default;

// Advances the fade and hands the result to the category. The lerper works on decibels; conversion
// to linear gain happens afterwards in SetVolume.
bool CKVAudioMixerDSPEffectVolume::Update(float deltaTime)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::DSPEffectVolume_Update_NotSetUp);
    if (deltaTime < 0.0f)
    {
        ReportSite(KVAudioSite::DSPEffectVolume_Update_NegativeDelta, double(deltaTime));
        return false;
    }
    if (!GetIsUpdating())
        return true;
    if (!m_lerper.Update(deltaTime))
        return FailAtSite(KVAudioSite::DSPEffectVolume_Update_Lerper);
    // An orphan has no channel group and SetVolume would fail on it, so the push is skipped while
    // the fade itself runs on to its end.
    if (!m_category->GetIsOrphaned() && !m_category->SetVolume(m_lerper.GetCurrent()))
        return FailAtSite(KVAudioSite::DSPEffectVolume_Update_SetVolume);
    // Tested after the push so that the final value still reaches the category. If the push fails,
    // the flag stays up and the next update sends a value again.
    if (m_lerper.GetIsAtRest())
        m_flags &= uint8_t(~kFlagUpdating);
    return true;
}

std::unique_ptr<CKVAudioMixerPreset> CKVAudioMixerDSPEffectVolume::CreateKVAudioMixerPreset()
{
    return std::unique_ptr<CKVAudioMixerPreset>(new (std::nothrow) CKVAudioMixerPresetVolume());
}

// Volume is applied through the category's channel group, so there is no DSP to create.
bool CKVAudioMixerDSPEffectVolume::SetUpFMODDSP()
{
    return true;
}

bool CKVAudioMixerDSPEffectVolume::SetUpDefaultKVAudioMixerPreset(CKVAudioMixerPreset& preset)
{
    // Zero is in decibels, which is unity gain and not silence.
    if (!preset.SetUp(KVAudioMixerPresetDataVolume(kDefaultProgramID, 0.0f)))
        return FailAtSite(KVAudioSite::DSPEffectVolume_SetUpDefaultPreset_Failed);
    return true;
}

bool CKVAudioMixerDSPEffectVolume::ApplyKVAudioMixerPreset(CKVAudioMixerPreset& preset, float lerpTime)
{
    KVAudioMixerPresetDataVolume data;
    if (!preset.GetKVAudioMixerPresetData(data))
        return FailAtSite(KVAudioSite::DSPEffectVolume_Apply_Data);
    // The target is set before the base call raises the updating flag, so a preset whose data
    // cannot be read starts no fade.
    m_lerper.SetTarget(data.volume, lerpTime);
    return CKVAudioMixerDSPEffect::ApplyKVAudioMixerPreset(preset, lerpTime);
}
} // namespace KVAudio
