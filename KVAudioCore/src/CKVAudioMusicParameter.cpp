/*
 * Reads and writes one parameter of the FMOD music system, addressed by a numeric ID that set-up
 * stores beside a name used in reports. Get and Set refuse to work before set-up, then pass the
 * call to the FMOD wrappers, which look the music system up afresh each time. A failing engine
 * call is reported twice, by the wrapper and then by its caller.
 */
#include "KVAudioCore/CKVAudioMusicParameter.h"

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
// Null when there is no music object; the wrappers turn that into FMOD::kNoEngine, so it takes the
// ordinary failure path.
FMOD::MusicSystem* MusicSystem()
{
    CKVAudioMusic* music = CKVAudioMusic::GetInstance();
    return music ? music->GetFMODMusicSystem() : nullptr;
}
} // namespace

CKVAudioMusicParameter::~CKVAudioMusicParameter()
{
    if (GetIsSetUp())
        ReportSite(KVAudioSite::MusicParameter_Destructor_SetUp);
}

// A parameter already set up returns true without looking at the arguments, so a new ID needs a
// ShutDown first. The name is stored before the ID is checked because the failure reports print
// it; ShutDown then clears it.
bool CKVAudioMusicParameter::SetUp(uint32_t id, const std::string& name)
{
    if (GetIsSetUp())
        return true;
    m_name = name;
    if (!SetID(id))
    {
        ReportSite(KVAudioSite::MusicParameter_SetUp_ID, ToWide(m_name).c_str(), int32_t(id));
        ShutDown();
        return false;
    }
    m_flags |= kFlagSetUp;
    return true;
}

// Leaves m_id as it was; the cleared flag is what keeps Get and Set from using it.
void CKVAudioMusicParameter::ShutDown()
{
    m_name.clear();
    m_flags &= uint8_t(~kFlagSetUp);
}

bool CKVAudioMusicParameter::Get(float& value)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::MusicParameter_Get_NotSetUp);
    if (!GetFMODMusicParameterValue(value))
        return ReportSite(KVAudioSite::MusicParameter_Get_Failed, ToWide(m_name).c_str()), false;
    return true;
}

bool CKVAudioMusicParameter::Set(float value)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::MusicParameter_Set_NotSetUp);
    if (!SetFMODMusicParameterValue(value))
        return ReportSite(KVAudioSite::MusicParameter_Set_Failed, ToWide(m_name).c_str()), false;
    if (CKVAudioMusic* music = CKVAudioMusic::GetInstance())
        music->DebugLogKVAudioMusicParameter(*this, "Set to %.2f!", double(value));
    return true;
}

bool CKVAudioMusicParameter::SetID(uint32_t id)
{
    if (id == kNoID)
        return ReportSite(KVAudioSite::MusicParameter_SetID_None, ToWide(m_name).c_str()), false;
    m_id = id;
    return true;
}

bool CKVAudioMusicParameter::GetFMODMusicParameterValue(float& value)
{
    FMOD::MusicSystem* musicSystem = MusicSystem();
    const FMOD::Result result = musicSystem ? musicSystem->getParameterValue(m_id, &value) : FMOD::kNoEngine;
    if (result != FMOD::kOk)
        return ReportSite(KVAudioSite::MusicParameter_GetFMODMusicParameterValue_Failed,
                          ToWide(m_name).c_str()),
               false;
    return true;
}

bool CKVAudioMusicParameter::SetFMODMusicParameterValue(float value)
{
    FMOD::MusicSystem* musicSystem = MusicSystem();
    const FMOD::Result result = musicSystem ? musicSystem->setParameterValue(m_id, value) : FMOD::kNoEngine;
    CKVAudioCore* core = CKVAudioCore::GetInstance();
    // Logged before the result is checked, so refused writes are recorded too.
    if (CKVAudioDiagnosticLogger* logger = core ? core->GetDiagnosticLogger() : nullptr)
        logger->LogGroup(KVAudioDiagTag::SetMusicParameter, {{&m_id, sizeof m_id}, {&value, sizeof value}});
    if (result != FMOD::kOk)
        return ReportSite(KVAudioSite::MusicParameter_SetFMODMusicParameterValue_Failed,
                          ToWide(m_name).c_str()),
               false;
    return true;
}
} // namespace KVAudio
