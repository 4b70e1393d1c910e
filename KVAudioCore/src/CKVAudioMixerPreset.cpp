/*
 * Holds the data of one preset and moves it to and from the mixer file. The base class handles
 * set-up state and the program ID, while the volume subclass supplies the concrete data object and
 * adds its own field. Either SetUp creates m_data before raising the set-up flag and ShutDown
 * releases it, so the flag guards the public calls that dereference it.
 */
#include "KVAudioCore/CKVAudioMixerPreset.h"

#include "KVAudioCommon/KVAudioReportSites.h"
#include "KVAudioMixerFileFields.h"

#include <new>

namespace KVAudio
{
CKVAudioMixerPreset::CKVAudioMixerPreset() = default;

CKVAudioMixerPreset::~CKVAudioMixerPreset()
{
    if (GetIsSetUp())
        ReportSite(KVAudioSite::Preset_Destructor_SetUp);
}

// Fills a new data object from a copy of the caller's data. If the object cannot be created, the
// preset stays not set up and the caller does the reporting.
bool CKVAudioMixerPreset::SetUp(const KVAudioMixerPresetData& data)
{
    if (GetIsSetUp())
        return true;
    m_data = CreateKVAudioMixerPresetData();
    if (!m_data)
        return false;
    *m_data = data;
    m_flags |= kFlagSetUp;
    return true;
}

bool CKVAudioMixerPreset::SetUp(CKVAudioFile& file, uint32_t version)
{
    if (GetIsSetUp())
        return true;
    m_data = CreateKVAudioMixerPresetData();
    // The order matters, as loading writes straight into m_data. On failure ShutDown discards the
    // partly filled object.
    if (!m_data || !LoadKVAudioMixerPresetData(file, version))
    {
        ReportSite(KVAudioSite::Preset_SetUp_Load);
        ShutDown();
        return false;
    }
    m_flags |= kFlagSetUp;
    return true;
}

void CKVAudioMixerPreset::ShutDown()
{
    m_data.reset();
    m_flags &= uint8_t(~kFlagSetUp);
}

bool CKVAudioMixerPreset::GetKVAudioMixerPresetData(KVAudioMixerPresetData& data)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Preset_GetData_NotSetUp);
    data = *m_data;
    return true;
}

bool CKVAudioMixerPreset::SetKVAudioMixerPresetData(const KVAudioMixerPresetData& data)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Preset_SetData_NotSetUp);
    *m_data = data;
    return true;
}

bool CKVAudioMixerPreset::SaveKVAudioMixerDataFile(CKVAudioFile& file)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Preset_Save_NotSetUp);
    if (!SaveKVAudioMixerPresetData(file))
        return FailAtSite(KVAudioSite::Preset_Save_Failed);
    return true;
}

// Reads the part common to all presets. It relies on the caller having created m_data, and the
// version does not affect this field.
bool CKVAudioMixerPreset::LoadKVAudioMixerPresetData(CKVAudioFile& file, uint32_t)
{
    if (!MixerFile::ReadU32(file, m_data->programID))
        return FailAtSite(KVAudioSite::Preset_Load_ProgramID);
    return true;
}

bool CKVAudioMixerPreset::SaveKVAudioMixerPresetData(CKVAudioFile& file)
{
    if (!MixerFile::WriteU32(file, m_data->programID))
        return FailAtSite(KVAudioSite::Preset_SaveData_ProgramID);
    return true;
}

CKVAudioMixerPresetVolume::CKVAudioMixerPresetVolume() = default;

CKVAudioMixerPresetVolume::~CKVAudioMixerPresetVolume() = default;

// Fixes the concrete type behind m_data, which is what makes the static_casts in the load and save
// overrides valid.
std::unique_ptr<KVAudioMixerPresetData> CKVAudioMixerPresetVolume::CreateKVAudioMixerPresetData()
{
    return std::unique_ptr<KVAudioMixerPresetData>(new (std::nothrow) KVAudioMixerPresetDataVolume());
}

// The base field comes first, matching SaveKVAudioMixerPresetData: a preset for program 7 at -6 dB
// is stored as the integer 7 followed by the float -6.0. A field added to one side must be added
// at the same place in the other.
bool CKVAudioMixerPresetVolume::LoadKVAudioMixerPresetData(CKVAudioFile& file, uint32_t version)
{
    if (!CKVAudioMixerPreset::LoadKVAudioMixerPresetData(file, version))
        return FailAtSite(KVAudioSite::PresetVolume_Load_Base);
    if (!MixerFile::ReadF32(file, static_cast<KVAudioMixerPresetDataVolume&>(*m_data).volume))
        return FailAtSite(KVAudioSite::PresetVolume_Load_Volume);
    return true;
}

bool CKVAudioMixerPresetVolume::SaveKVAudioMixerPresetData(CKVAudioFile& file)
{
    if (!CKVAudioMixerPreset::SaveKVAudioMixerPresetData(file))
        return FailAtSite(KVAudioSite::PresetVolume_Save_Base);
    if (!MixerFile::WriteF32(file, static_cast<const KVAudioMixerPresetDataVolume&>(*m_data).volume))
        return FailAtSite(KVAudioSite::PresetVolume_Save_Volume);
    return true;
}
} // namespace KVAudio
