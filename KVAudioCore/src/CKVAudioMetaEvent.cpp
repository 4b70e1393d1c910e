/*
 * Holds one name that is given directly or read from a file, gated by a set-up flag that saving
 * requires. A repeated SetUp keeps the first name and reports success.
 */
#include "KVAudioCore/CKVAudioMetaEvent.h"

#include "KVAudioCommon/KVAudioReportSites.h"
#include "KVAudioMixerFileFields.h"

namespace KVAudio
{
CKVAudioMetaEvent::CKVAudioMetaEvent() = default;

CKVAudioMetaEvent::~CKVAudioMetaEvent()
{
    if (GetIsSetUp())
        ReportSite(KVAudioSite::MetaEvent_Destructor_SetUp);
}

bool CKVAudioMetaEvent::SetUp(const std::string& name)
{
    if (GetIsSetUp())
        return true;
    m_name = name;
    m_flags |= kFlagSetUp;
    return true;
}

bool CKVAudioMetaEvent::SetUp(CKVAudioFile& file, uint32_t)
{
    if (GetIsSetUp())
        return true;
    if (!MixerFile::ReadName(file, m_name))
    {
        ReportSite(KVAudioSite::MetaEvent_SetUp_Name);
        ShutDown();
        return false;
    }
    m_flags |= kFlagSetUp;
    return true;
}

// Clears only the flag; m_name keeps its text until a later SetUp replaces it. SetUp also calls
// this when the name cannot be read.
void CKVAudioMetaEvent::ShutDown()
{
    m_flags &= uint8_t(~kFlagSetUp);
}

bool CKVAudioMetaEvent::SaveKVAudioMetaEventDataFile(CKVAudioFile& file)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::MetaEvent_Save_NotSetUp);
    if (!MixerFile::WriteName(file, m_name))
        return FailAtSite(KVAudioSite::MetaEvent_Save_Name);
    return true;
}
} // namespace KVAudio
