/*
 * Controls one music cue through the engine prompt prepared for it. Activations are counted: the
 * first begins the prompt, and the last deactivation or a forced one ends it. Update runs an
 * optional boredom timer that forces the cue off when it expires. The engine's music system is
 * reached through the shared CKVAudioMusic, which must already hold it when a cue is set up, and
 * engine calls are passed to the core's diagnostic logger whether they succeed or not.
 */
#include "KVAudioCore/CKVAudioMusicCue.h"

#include "KVAudioCommon/KVAudioDiagnosticLogger.h"
#include "KVAudioCommon/KVAudioHelpers.h"
#include "KVAudioCommon/KVAudioReportSites.h"
#include "KVAudioCore/CKVAudioCore.h"
#include "KVAudioCore/CKVAudioMusic.h"
#include "platform/audio/AudioEngine.h"

namespace KVAudio
{
namespace
{
// Takes the id by reference because the logger is given its address and size. Without a core or a
// logger nothing is recorded.
void LogDiagnostic(KVAudioDiagTag tag, const uint32_t& id)
{
    CKVAudioCore* core = CKVAudioCore::GetInstance();
    if (CKVAudioDiagnosticLogger* logger = core ? core->GetDiagnosticLogger() : nullptr)
        logger->LogGroup(tag, {{&id, sizeof id}});
}

FMOD::MusicSystem* MusicSystem()
{
    CKVAudioMusic* music = CKVAudioMusic::GetInstance();
    return music ? music->GetFMODMusicSystem() : nullptr;
}
} // namespace

CKVAudioMusicCue::~CKVAudioMusicCue()
{
    if (GetIsSetUp())
        ReportSite(KVAudioSite::MusicCue_Destructor_SetUp);
}

bool CKVAudioMusicCue::SetUp(uint32_t id, const std::string& name)
{
    if (GetIsSetUp())
        return true;
    // The name is stored first because SetID and SetUpFMODMusicPrompt use it in their failure
    // reports.
    m_name = name;
    const std::u16string wide = ToWide(m_name);
    // The id has to be in place before the prompt, which is prepared from m_id.
    if (!SetID(id))
    {
        ReportSite(KVAudioSite::MusicCue_SetUp_ID, wide.c_str(), int32_t(id));
        ShutDown();
        return false;
    }
    if (!SetUpFMODMusicPrompt())
    {
        ReportSite(KVAudioSite::MusicCue_SetUp_Prompt, wide.c_str());
        ShutDown();
        return false;
    }
    m_flags |= kFlagSetUp;
    return true;
}

void CKVAudioMusicCue::ShutDown()
{
    // Deactivate needs the flag, and its log line needs the name, so both are cleared only
    // afterwards.
    if (GetIsSetUp())
        Deactivate(true);
    m_name.clear();
    m_flags &= uint8_t(~kFlagSetUp);
}

bool CKVAudioMusicCue::Update(float dt)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::MusicCue_Update_NotSetUp);
    if (dt < 0.0f)
        return ReportSite(KVAudioSite::MusicCue_Update_NegativeDelta, double(dt)), false;
    if (!UpdateBoredomTiming(dt))
        return ReportSite(KVAudioSite::MusicCue_Update_Boredom, ToWide(m_name).c_str()), false;
    return true;
}

bool CKVAudioMusicCue::Activate(float boredomTime)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::MusicCue_Activate_NotSetUp);
    // Saturation refuses the activation: wrapping to 0 would end a cue that is still wanted.
    if (m_referenceCount == 0xFFFFFFFF)
        return ReportSite(KVAudioSite::MusicCue_Activate_Saturated, ToWide(m_name).c_str()), false;
    // Only the step from 0 to 1 begins the prompt. If that fails, the count stays 0 and the cue
    // remains inactive.
    if (m_referenceCount == 0)
    {
        if (!BeginFMODMusicPrompt())
            return ReportSite(KVAudioSite::MusicCue_Activate_Begin, ToWide(m_name).c_str()), false;
        if (CKVAudioMusic* music = CKVAudioMusic::GetInstance())
            music->DebugLogKVAudioMusicCue(*this, "Activated!");
    }
    ++m_referenceCount;
    // The latest activation's time replaces the earlier one: 5.0 followed by -1.0 leaves a count
    // of 2 and no time-out.
    m_boredomTime = boredomTime;
    return true;
}

bool CKVAudioMusicCue::Deactivate(bool force)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::MusicCue_Deactivate_NotSetUp);
    if (m_referenceCount == 0)
        return true;
    // The prompt ends before the count changes, so a failed end keeps the cue active and the call
    // can be repeated.
    if (m_referenceCount == 1 || force)
    {
        if (!EndFMODMusicPrompt())
            return ReportSite(KVAudioSite::MusicCue_Deactivate_End, ToWide(m_name).c_str()), false;
        if (CKVAudioMusic* music = CKVAudioMusic::GetInstance())
            music->DebugLogKVAudioMusicCue(*this, "Deactivated!");
    }
    // From 3, a plain call leaves 2 and a forced one leaves 0.
    m_referenceCount = force ? 0 : m_referenceCount - 1;
    return true;
}

bool CKVAudioMusicCue::GetIsActive(bool& active)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::MusicCue_GetIsActive_NotSetUp);
    active = m_referenceCount != 0;
    return true;
}

bool CKVAudioMusicCue::SetID(uint32_t id)
{
    // kNoID is reserved to mean no id, so no cue may be set up with it.
    if (id == kNoID)
        return ReportSite(KVAudioSite::MusicCue_SetID_None, ToWide(m_name).c_str()), false;
    m_id = id;
    return true;
}

bool CKVAudioMusicCue::SetUpFMODMusicPrompt()
{
    FMOD::MusicSystem* musicSystem = MusicSystem();
    const FMOD::Result result = musicSystem ? musicSystem->prepareCue(m_id, &m_prompt) : FMOD::kNoEngine;
    LogDiagnostic(KVAudioDiagTag::PrepareCue, m_id);
    // Success without a prompt is refused too, since beginning and ending the cue depend on it.
    if (result != FMOD::kOk || !m_prompt)
        return ReportSite(KVAudioSite::MusicCue_SetUpFMODMusicPrompt_Failed, ToWide(m_name).c_str()), false;
    return true;
}

bool CKVAudioMusicCue::BeginFMODMusicPrompt()
{
    // A missing prompt becomes an error result, so it is logged and reported like an engine
    // failure.
    const FMOD::Result result = m_prompt ? m_prompt->begin() : FMOD::kNotFound;
    LogDiagnostic(KVAudioDiagTag::BeginPrompt, m_id);
    if (result != FMOD::kOk)
        return ReportSite(KVAudioSite::MusicCue_BeginFMODMusicPrompt_Failed, ToWide(m_name).c_str()), false;
    return true;
}

bool CKVAudioMusicCue::EndFMODMusicPrompt()
{
    const FMOD::Result result = m_prompt ? m_prompt->end() : FMOD::kNotFound;
    LogDiagnostic(KVAudioDiagTag::EndPrompt, m_id);
    if (result != FMOD::kOk)
        return ReportSite(KVAudioSite::MusicCue_EndFMODMusicPrompt_Failed, ToWide(m_name).c_str()), false;
    return true;
}

bool CKVAudioMusicCue::UpdateBoredomTiming(float dt)
{
    // A negative time means that no timer is running, either by request or because it has already
    // expired.
    if (m_boredomTime < 0.0f)
        return true;
    m_boredomTime -= dt;
    // With a time of 1.0 and steps of 0.5 the timer goes to 0.5, 0.0 and -0.5, so the third update
    // ends the cue. The force drops all activations, not just the one that set the time.
    if (m_boredomTime < 0.0f && !Deactivate(true))
        return ReportSite(KVAudioSite::MusicCue_UpdateBoredomTiming_Deactivate, ToWide(m_name).c_str()),
               false;
    return true;
}
} // namespace KVAudio
