/*
 * Keeps one mixer program's settings together with a count of its activations and a timer that can
 * end it. The settings come from a caller or from a file, and the set-up flag guards the calls
 * that use them. Activate raises the count and restarts the timer from the duration; Update runs
 * the timer down and forces the count to 0 once the time falls below zero. Loading and saving go
 * through the fields in one shared order, so a change to either needs the same change in the
 * other.
 */
#include "KVAudioCore/CKVAudioMixerProgram.h"

#include "KVAudioCommon/KVAudioHelpers.h"
#include "KVAudioCommon/KVAudioReportSites.h"
#include "KVAudioMixerFileFields.h"

#include <limits>

namespace KVAudio
{
CKVAudioMixerProgram::CKVAudioMixerProgram() = default;

// Reports an object destroyed while still set up but does not shut it down, so the owner has to
// call ShutDown first.
CKVAudioMixerProgram::~CKVAudioMixerProgram()
{
    if (GetIsSetUp())
        ReportSite(KVAudioSite::Program_Destructor_SetUp);
}

bool CKVAudioMixerProgram::SetUp(const KVAudioMixerProgramData& data)
{
    // A second set-up succeeds yet keeps the first data; later changes go through
    // SetKVAudioMixerProgramData.
    if (!GetIsSetUp())
    {
        m_data = data;
        m_flags |= kFlagSetUp;
    }
    return true;
}

bool CKVAudioMixerProgram::SetUp(CKVAudioFile& file, uint32_t version)
{
    if (GetIsSetUp())
        return true;
    // The fields are read straight into m_data, so a failed load can leave some of them filled.
    // The flag stays clear, and GetKVAudioMixerProgramData then refuses to hand them out.
    if (!LoadKVAudioMixerProgramData(file, version))
    {
        ReportSite(KVAudioSite::Program_SetUp_Load);
        ShutDown();
        return false;
    }
    m_flags |= kFlagSetUp;
    return true;
}

void CKVAudioMixerProgram::ShutDown()
{
    // Deactivate refuses to run without the flag, so it has to come before the flag is cleared.
    if (GetIsSetUp())
        Deactivate(true);
    m_flags &= uint8_t(~kFlagSetUp);
}

bool CKVAudioMixerProgram::Update(float deltaTime)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Program_Update_NotSetUp);
    if (deltaTime < 0.0f)
    {
        ReportSite(KVAudioSite::Program_Update_NegativeDelta, double(deltaTime));
        return false;
    }
    if (!IsTiming())
        return true;
    m_remainingTime -= deltaTime;
    // A duration of 1.0 with steps of 0.5 leaves 0.5, 0.0 and then -0.5: the third step
    // deactivates, because exactly zero still counts as running. The force drops all activations
    // at once.
    if (m_remainingTime < 0.0f && !Deactivate(true))
    {
        ReportSite(KVAudioSite::Program_Update_Deactivate, ToWide(m_data.name).c_str());
        return false;
    }
    return true;
}

bool CKVAudioMixerProgram::Activate()
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Program_Activate_NotSetUp);
    // One more increment would wrap the count to 0 and make an active program look inactive.
    if (m_activationCount == std::numeric_limits<uint32_t>::max())
    {
        ReportSite(KVAudioSite::Program_Activate_Count, ToWide(m_data.name).c_str());
        return false;
    }
    ++m_activationCount;
    // Each activation restarts the timer for all holders; a negative duration means no time limit.
    m_remainingTime = m_data.duration;
    return true;
}

bool CKVAudioMixerProgram::Deactivate(bool force)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Program_Deactivate_NotSetUp);
    // Leaving 0 alone keeps the unsigned count from wrapping. From 3, a plain call gives 2 and a
    // forced one gives 0.
    if (m_activationCount != 0)
        m_activationCount = force ? 0 : m_activationCount - 1;
    return true;
}

bool CKVAudioMixerProgram::GetKVAudioMixerProgramData(KVAudioMixerProgramData& data)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Program_GetData_NotSetUp);
    data = m_data;
    return true;
}

bool CKVAudioMixerProgram::SetKVAudioMixerProgramData(const KVAudioMixerProgramData& data)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Program_SetData_NotSetUp);
    // Name and id are the program's fixed identity, so only the other settings may change. A new
    // duration takes effect at the next Activate, which is where the timer copies it.
    if (data.name != m_data.name)
    {
        ReportSite(KVAudioSite::Program_SetData_Name, ToWide(m_data.name).c_str());
        return false;
    }
    if (data.id != m_data.id)
    {
        ReportSite(KVAudioSite::Program_SetData_ID, ToWide(m_data.name).c_str());
        return false;
    }
    m_data = data;
    return true;
}

bool CKVAudioMixerProgram::SaveKVAudioMixerDataFile(CKVAudioFile& file)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Program_Save_NotSetUp);
    if (!SaveKVAudioMixerProgramData(file))
    {
        ReportSite(KVAudioSite::Program_Save_Failed, ToWide(m_data.name).c_str());
        return false;
    }
    return true;
}

bool CKVAudioMixerProgram::IsTiming()
{
    return !(m_remainingTime < 0.0f);
}

bool CKVAudioMixerProgram::LoadKVAudioMixerProgramData(CKVAudioFile& file, uint32_t)
{
    if (!MixerFile::ReadName(file, m_data.name))
        return FailAtSite(KVAudioSite::Program_Load_Name);
    // Kept for the reports of the later fields; a failure to read the name itself has no name to
    // show.
    const std::u16string name = ToWide(m_data.name);
    auto fail = [&name](KVAudioSite site)
    {
        ReportSite(site, name.c_str());
        return false;
    };
    if (!MixerFile::ReadU32(file, m_data.id))
        return fail(KVAudioSite::Program_Load_ID);
    if (!MixerFile::ReadU32(file, m_data.priority))
        return fail(KVAudioSite::Program_Load_Priority);
    if (!MixerFile::ReadF32(file, m_data.fadeInTime))
        return fail(KVAudioSite::Program_Load_FadeIn);
    if (!MixerFile::ReadF32(file, m_data.fadeOutTime))
        return fail(KVAudioSite::Program_Load_FadeOut);
    if (!MixerFile::ReadF32(file, m_data.duration))
        return fail(KVAudioSite::Program_Load_Duration);
    return true;
}

bool CKVAudioMixerProgram::SaveKVAudioMixerProgramData(CKVAudioFile& file)
{
    if (!MixerFile::WriteName(file, m_data.name))
        return FailAtSite(KVAudioSite::Program_SaveData_Name);
    if (!MixerFile::WriteU32(file, m_data.id))
        return FailAtSite(KVAudioSite::Program_SaveData_ID);
    if (!MixerFile::WriteU32(file, m_data.priority))
        return FailAtSite(KVAudioSite::Program_SaveData_Priority);
    if (!MixerFile::WriteF32(file, m_data.fadeInTime))
        return FailAtSite(KVAudioSite::Program_SaveData_FadeIn);
    if (!MixerFile::WriteF32(file, m_data.fadeOutTime))
        return FailAtSite(KVAudioSite::Program_SaveData_FadeOut);
    if (!MixerFile::WriteF32(file, m_data.duration))
        return FailAtSite(KVAudioSite::Program_SaveData_Duration);
    return true;
}
} // namespace KVAudio
