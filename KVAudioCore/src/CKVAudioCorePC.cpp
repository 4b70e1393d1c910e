/*
 * Fits the FMOD system to the sound driver of a PC and then starts it. ConfigureFMODSystem runs
 * the base configuration first and then asks driver 0 for its capabilities, speaker mode and name,
 * which decide the buffer, format and speaker settings that follow. InitFMODSystem starts the
 * event system with those settings and falls back to stereo once if that fails. Configuration has
 * to come before initialisation, because FMOD takes these settings only on a system that is not
 * yet running.
 */
#include "KVAudioCore/CKVAudioCorePC.h"

#include "KVAudioCommon/KVAudioHelpers.h"
#include "KVAudioCommon/KVAudioReportSites.h"

#include <cstring>

namespace KVAudio
{
namespace
{
constexpr uint32_t kCapsHardwareEmulated = 2;
constexpr int32_t kEmulatedDSPBufferCount = 10;
constexpr int32_t kSpeakerModeStereo = 2;
constexpr int32_t kFormatPCMFloat = 5;
constexpr int32_t kMaxInputChannels = 6;
constexpr int32_t kResamplerLinear = 1;
constexpr size_t kDriverNameBytes = 256;

KVAudioDiagRecord Record(const void* data, uint32_t size)
{
    return KVAudioDiagRecord{data, size};
}
} // namespace

CKVAudioCorePC::~CKVAudioCorePC() = default;

bool CKVAudioCorePC::ConfigureFMODSystem(const KVAudioCoreOptions& options)
{
    if (!CKVAudioCore::ConfigureFMODSystem(options))
        return false;

    uint32_t caps = 0;
    int32_t controlPanelSpeakerMode = 0;
    FMOD::Result result = m_system->getDriverCaps(0, &caps, &controlPanelSpeakerMode);
    if (result != FMOD::kOk)
    {
        ReportSite(KVAudioSite::CorePC_ConfigureFMODSystem_DriverCaps, result);
        return false;
    }

    // The capabilities are a set of bits, so the flag is tested with a mask and other bits do not
    // matter.
    if (caps & kCapsHardwareEmulated)
    {
        ReportSite(KVAudioSite::CorePC_ConfigureFMODSystem_Emulated);
        // Ten blocks of 1024 samples make 10240 samples, about 213 ms at 48000 Hz: more delay in
        // exchange for fewer gaps in the sound.
        result = m_system->setDSPBufferSize(1024, kEmulatedDSPBufferCount);
        LogDiagnostic(KVAudioDiagTag::DSPBufferSize, {Record(&kEmulatedDSPBufferCount, 4)});
        if (result != FMOD::kOk)
        {
            ReportSite(KVAudioSite::CorePC_ConfigureFMODSystem_DSPBufferSize, result);
            return false;
        }
    }

    // The name is searched as a text, so it always ends inside the buffer, however long the driver's is and
    // whether or not the engine terminated it.
    char driverName[kDriverNameBytes] = {};
    result = m_system->getDriverInfo(0, driverName, int32_t(sizeof driverName));
    driverName[kDriverNameBytes - 1] = '\0';
    if (result != FMOD::kOk)
    {
        ReportSite(KVAudioSite::CorePC_ConfigureFMODSystem_DriverInfo, result);
        return false;
    }

    if (std::strstr(driverName, "SigmaTel"))
    {
        ReportSite(KVAudioSite::CorePC_ConfigureFMODSystem_SigmaTel);
        // Keeps the rate between 22050 and 48000, so an option of 96000 becomes 48000 and one of 0
        // becomes 22050.
        const int32_t rate = int32_t(ClampUnsigned(options.softwareSampleRate, 22050, 48000));
        result = m_system->setSoftwareFormat(rate, kFormatPCMFloat, 0, kMaxInputChannels, kResamplerLinear);
        LogDiagnostic(KVAudioDiagTag::SoftwareFormat,
                      {Record(&rate, 4), Record(&kFormatPCMFloat, 4), Record(&kMaxInputChannels, 4)});
        if (result != FMOD::kOk)
        {
            ReportSite(KVAudioSite::CorePC_ConfigureFMODSystem_SoftwareFormat, result);
            return false;
        }
    }

    // The mode set in the control panel is tried first. A refusal is reported but is not fatal;
    // only when stereo is refused as well does the configuration fail.
    result = m_system->setSpeakerMode(controlPanelSpeakerMode);
    LogDiagnostic(KVAudioDiagTag::SpeakerMode, {Record(&controlPanelSpeakerMode, 4)});
    if (result != FMOD::kOk)
    {
        ReportSite(KVAudioSite::CorePC_ConfigureFMODSystem_SpeakerModeRevert, result);
        result = m_system->setSpeakerMode(kSpeakerModeStereo);
        LogDiagnostic(KVAudioDiagTag::SpeakerMode, {Record(&kSpeakerModeStereo, 4)});
        if (result != FMOD::kOk)
        {
            ReportSite(KVAudioSite::CorePC_ConfigureFMODSystem_SpeakerMode, result);
            return false;
        }
    }

    // Zero for each minimum and maximum leaves no hardware voices, so FMOD mixes them all in
    // software.
    result = m_system->setHardwareChannels(0, 0, 0, 0);
    LogDiagnostic(KVAudioDiagTag::HardwareChannels, {});
    if (result != FMOD::kOk)
    {
        ReportSite(KVAudioSite::CorePC_ConfigureFMODSystem_HardwareChannels, result);
        return false;
    }
    return true;
}

bool CKVAudioCorePC::InitFMODSystem(const KVAudioCoreOptions& options)
{
    FMOD::Result result = InitFMODEventSystem(options);
    if (result == FMOD::kOk)
        return true;

    ReportSite(KVAudioSite::CorePC_InitFMODSystem_Revert, result);
    // A driver may accept a speaker mode and still fail to start in it. The mode is therefore
    // changed to stereo and the start tried a second and last time.
    result = m_system->setSpeakerMode(kSpeakerModeStereo);
    LogDiagnostic(KVAudioDiagTag::SpeakerMode, {Record(&kSpeakerModeStereo, 4)});
    if (result != FMOD::kOk)
    {
        ReportSite(KVAudioSite::CorePC_InitFMODSystem_SpeakerMode, result);
        return false;
    }
    result = InitFMODEventSystem(options);
    if (result != FMOD::kOk)
    {
        ReportSite(KVAudioSite::CorePC_InitFMODSystem_Failed, result);
        return false;
    }
    return true;
}
} // namespace KVAudio
