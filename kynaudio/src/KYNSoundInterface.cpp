/*
 * Brings audio up and down around two singletons, a core and a music player, and keeps them fed
 * while they run. SetUpKVAudio checks versions, gathers options from interface 0, sets up the core
 * and, outside minimal mode, the music, then lets OnKVAudioPostSetUp restore mixer state and
 * announce the set-up. Run moves the listener and updates both singletons, but does nothing until
 * the core is set up. ShutDownKVAudio saves the mixer state into m_keptMixerState before tearing
 * down, and the next set-up replays it. The static callbacks get no instance from the library, so
 * they find theirs through s_current, which the constructor fills and the destructor clears.
 */
#include "kynaudio/KYNSoundInterface.h"

#include "KVAudioCommon/KVAudioReporter.h"
#include "KVAudioCore/CKVAudioCore.h"
#include "KVAudioCore/CKVAudioMixer.h"
#include "KVAudioCore/CKVAudioMusic.h"
#include "KVAudioCore/CKVAudioMusicStats.h"
#include "client/GetCfgDataMsg.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/KVAudioCallback.h"
#include "gamemessages/KVAudioPostSetUp.h"
#include "gamemessages/KVAudioPreShutDown.h"
#include "kynaudio/CKVAudioSetMixerCategoryVolumeFactorMessage.h"
#include "kynaudio/KYNSoundUIMessageListener.h"
#include "kynaudio/SoundMsg13033.h"
#include "kyncamera/CameraGetTransformMsg.h"
#include "kyncamera/CameraMsg3025.h"
#include "kyncamera/CameraMsg3028.h"
#include "kyngame/KYNMsg5006.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynui/UIChatLine.h"
#include "kynui/UISendMessage.h"
#include "kynui/UIShutDownAudioEmitters.h"
#include "kynutil/Guid.h"
#include "kynutil/KynLogger.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <filesystem>
#include <iterator>

using namespace KVAudio;

namespace
{
// The one sound interface: the library's report and event callbacks carry no context of their own.
KYNSoundInterface* s_current = nullptr;

// The sound data names its folders with backslashes, as the media folder below does; the audio engine and the
// file opens take them as separators.
const char* const kBaseProjects[] = {
    "Emotes\\Emotes.fev",
    "Min_Install\\Min_Install.fev",
    "Music\\Music_Front_End\\Music_Front_End.fev",
    "UI\\UI.fev",
};
// After the front-end projects in a full set-up, in this order. The worlds' ambience projects (second,
// fourth, fifth and sixth) are named for our own sample worlds.
const char* const kFullProjects[] = {
    "Ambience\\Ambience.fev",
    "Ambience\\Ambience_Harbour\\Ambience_Harbour.fev",
    "Ambience\\Ambience_Vozed_Ive_Dive\\Ambience_Vozed_Ive_Dive.fev",
    "Ambience\\Ambience_Forest\\Ambience_Forest.fev",
    "Ambience\\Ambience_Glacier\\Ambience_Glacier.fev",
    "Ambience\\Ambience_Market\\Ambience_Market.fev",
    "Ambience\\Ambience_Dud_Evir\\Ambience_Dud_Evir.fev",
    "Ambience\\Ambience_Zovuri_Vuzizove_Dizidod\\Ambience_Zovuri_Vuzizove_Dizidod.fev",
    "Ambience\\Ambience_Racing\\Ambience_Racing.fev",
    "Ambience\\Ambience_Spaceship\\Ambience_Spaceship.fev",
    "Cinematics\\Cinematics.fev",
    "Creatures\\Creatures_Mechanical\\Creatures_Mechanical.fev",
    "Creatures\\Creatures_Organic\\Creatures_Organic.fev",
    "Creatures\\Creatures_Pets\\Creatures_Pets.fev",
    "Destructibles\\Destructibles.fev",
    "Foley\\Foley.fev",
    "Footsteps\\Footsteps.fev",
    "Interacts\\Interacts.fev",
    "Missions\\Missions.fev",
    "Weapons\\Weapons.fev",
    "Vehicles\\Vehicles.fev",
    "Dialog\\Dialog.fev",
    "Music\\Music_Global\\Music_Global.fev",
};
// Activated when the music is set up and again after each successful music flush.
const char* const kPersistentMusicCues[] = {"Silence"};
// Acts as a filter in FlushKVAudio: of the programs active before the flush, only those named here
// are activated again.
const char* const kPersistentMixerPrograms[] = {"Silence"};

// One configuration value, asked of interface 0 with its type and default.
template <typename Set, typename Get>
auto AskConfig(KYNInterfaceTable& table, const char16_t* key, Set set, Get get)
{
    // The request carries both question and answer: set stores the default under the key, and get
    // reads the same key back. The send's result is not looked at, so a value nobody replaces
    // comes back as the default.
    GetCfgDataMsg request;
    set(request.cfgData, key);
    table.SendInterfaceMessage(KYN_INTERFACE_CONFIG, &request, KYN_MSG_SITE);
    return get(request.cfgData, key);
}

bool ConfigBool(KYNInterfaceTable& table, const char16_t* key, bool fallback)
{
    return AskConfig(
        table, key, [fallback](KynNameValue& data, const char16_t* name) { data.SetBool(name, fallback); },
        [](const KynNameValue& data, const char16_t* name) { return data.GetBool(name); });
}

float ConfigFloat(KYNInterfaceTable& table, const char16_t* key, float fallback)
{
    return AskConfig(
        table, key, [fallback](KynNameValue& data, const char16_t* name) { data.SetFloat(name, fallback); },
        [](const KynNameValue& data, const char16_t* name) { return data.GetFloat(name); });
}

int32_t ConfigInt(KYNInterfaceTable& table, const char16_t* key, int32_t fallback)
{
    return AskConfig(
        table, key, [fallback](KynNameValue& data, const char16_t* name) { data.SetInt32(name, fallback); },
        [](const KynNameValue& data, const char16_t* name) { return data.GetInt32(name); });
}

// A unit copy; a vector shorter than 0.000001 becomes the zero vector.
NiPoint3 Normalised(const NiPoint3& vector)
{
    // For example (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8).
    const float length = std::sqrt(vector.x * vector.x + vector.y * vector.y + vector.z * vector.z);
    // Guards the divisions below: a zero vector would otherwise yield NaN components, which would
    // reach the listener's stance.
    if (length < 0.000001f)
    {
        return NiPoint3(0.0f, 0.0f, 0.0f);
    }
    return NiPoint3(vector.x / length, vector.y / length, vector.z / length);
}

std::u16string Widen(const std::string& text)
{
    // Each char becomes one UTF-16 unit with no decoding, so the text must be plain ASCII, as the
    // literals, cue names and numbers passed here are.
    return std::u16string(text.begin(), text.end());
}

} // namespace

KYNSoundInterface::KYNSoundInterface(KYNInterfaceTable& table, FocusQuery hasFocus)
    : m_table(table), m_hasFocus(std::move(hasFocus))
{
    // Both instances must exist before any other method runs, since several of them use the
    // singletons without a null check. s_current is set last, once there is something for the
    // callbacks to work with.
    CKVAudioCore::CreateInstance();
    CKVAudioMusic::CreateInstance();
    s_current = this;
}

KYNSoundInterface::~KYNSoundInterface()
{
    // The listener goes first because its Shutdown still sends messages about its emitter. Being
    // called from the destructor, this runs this class's version even if a subclass overrides it.
    DestroyUIMessageListener();
    CKVAudioMusic::DestroyInstance();
    CKVAudioCore::DestroyInstance();
    // A later instance may have taken the pointer over; only the instance it still names may clear
    // it.
    if (s_current == this)
    {
        s_current = nullptr;
    }
}

void KYNSoundInterface::Startup()
{
    CreateUIMessageListener();
}

void KYNSoundInterface::PostStartup()
{
    // With the flag off nothing is set up here, and Run then returns early every frame.
    if (!GetUseKVAudioConfigFlag())
    {
        return;
    }
    // Starts with the four front-end projects and no music. A full set-up needs ShutDownKVAudio
    // first, because SetUpKVAudio returns early while the core is up.
    SetUpKVAudio(true);
    // A window that starts in the background starts silent: the master category is muted right
    // after the set-up.
    if (!GetMainWindowHasFocus())
    {
        if (CKVAudioCore* core = CKVAudioCore::GetInstance())
        {
            core->MuteKVAudioMixerCategory(CKVAudioMixer::kMasterCategoryName);
        }
    }
}

void KYNSoundInterface::Run(uint32_t, float frameTime)
{
    if (!GetIsKVAudioSetUp())
    {
        return;
    }
    // The listener moves before the update so that the core works with this frame's position
    // rather than the last one's.
    UpdateKVAudioListener();
    UpdateKVAudio(frameTime);
}

void KYNSoundInterface::Shutdown()
{
    // Only the UI listener ends here. The core and the music stay as they are until
    // ShutDownKVAudio or the destructor.
    DestroyUIMessageListener();
}

bool KYNSoundInterface::GetIsKVAudioSetUp() const
{
    // The core is missing after its instance has been destroyed; that counts as not set up.
    const CKVAudioCore* core = CKVAudioCore::GetInstance();
    return core != nullptr && core->GetIsSetUp();
}

bool KYNSoundInterface::GetMainWindowHasFocus()
{
    return !m_hasFocus || m_hasFocus();
}

bool KYNSoundInterface::GetUseKVAudioConfigFlag()
{
    return ConfigBool(m_table, u"USEKVAUDIO", true);
}

bool KYNSoundInterface::GetMuteKVAudioConfigFlag()
{
    return ConfigBool(m_table, u"MUTEKVAUDIO", false);
}

float KYNSoundInterface::GetKVAudioCategoryVolumeMusicConfigValue()
{
    return ConfigFloat(m_table, u"KVAUDIO_CATEGORY_VOLUME_MUSIC", 1.0f);
}

float KYNSoundInterface::GetKVAudioCategoryVolumeSFXConfigValue()
{
    return ConfigFloat(m_table, u"KVAUDIO_CATEGORY_VOLUME_SFX", 1.0f);
}

float KYNSoundInterface::GetKVAudioCategoryVolumeDialogConfigValue()
{
    return ConfigFloat(m_table, u"KVAUDIO_CATEGORY_VOLUME_DIALOG", 1.0f);
}

float KYNSoundInterface::GetKVAudioCategoryVolumeAmbienceConfigValue()
{
    return ConfigFloat(m_table, u"KVAUDIO_CATEGORY_VOLUME_AMBIENCE", 1.0f);
}

int32_t KYNSoundInterface::GetKVAudioDebugLogLevelConfigValue()
{
    return ConfigInt(m_table, u"KVAUDIO_DEBUG_LOG_LEVEL", 3);
}

int32_t KYNSoundInterface::GetKVAudioProjectKeyConfigValue()
{
    return ConfigInt(m_table, u"KVAUDIO_PROJECT_KEY", 0);
}

void KYNSoundInterface::CreateUIMessageListener()
{
    // A repeated call keeps the existing listener and with it its registered handlers and emitter.
    if (!m_uiMessageListener)
    {
        m_uiMessageListener = std::make_unique<CKYNSoundUIMessageListener>(m_table);
    }
}

void KYNSoundInterface::DestroyUIMessageListener()
{
    if (m_uiMessageListener)
    {
        // Handlers are taken out of the UI while the listener they call still exists. Resetting
        // the pointer makes a second call, such as the destructor's after Shutdown, do nothing.
        m_uiMessageListener->Shutdown();
        m_uiMessageListener.reset();
    }
}

void KYNSoundInterface::GetKVAudioCoreOptions(bool minimal, KVAudioCoreOptions& options)
{
    {
        // The options' current values go in as the defaults, so a setting missing from the
        // configuration leaves its option unchanged. One request carries all three keys.
        GetCfgDataMsg request;
        request.cfgData.SetInt32(u"KVAUDIO_NUM_OUTPUT_VOICES", options.softwareChannels);
        request.cfgData.SetInt32(u"KVAUDIO_NUM_VOICES", options.engineChannels);
        request.cfgData.SetBool(u"KVAUDIO_DIAGNOSTIC_LOGGING",
                                options.GetFlag(KVAudioCoreOptions::kDiagnosticLog));
        m_table.SendInterfaceMessage(KYN_INTERFACE_CONFIG, &request, KYN_MSG_SITE);
        options.softwareChannels = request.cfgData.GetInt32(u"KVAUDIO_NUM_OUTPUT_VOICES");
        options.engineChannels = request.cfgData.GetInt32(u"KVAUDIO_NUM_VOICES");
        if (request.cfgData.GetBool(u"KVAUDIO_DIAGNOSTIC_LOGGING"))
        {
            options.optionFlags |= KVAudioCoreOptions::kDiagnosticLog;
        }
        else
        {
            // Cleared explicitly, because the flag may already be set in the options passed in.
            // The cast brings the inverted mask back from int to the width of the flags.
            options.optionFlags &= uint8_t(~KVAudioCoreOptions::kDiagnosticLog);
        }
    }
    // From here on the values are fixed by the program or derived, whatever the caller's options
    // held before; only the project key is asked of the configuration.
    options.memoryPoolSize = kMemoryPoolSize;
    options.optionFlags |= KVAudioCoreOptions::kMpegDecodersPerChannel | KVAudioCoreOptions::kRightHanded3D;
    options.optionFlags &= uint8_t(~KVAudioCoreOptions::kAdpcmDecodersPerChannel);
    options.softwareSampleRate = kSampleRate;
    options.distanceFactor3D = kDistanceFactor;
    std::error_code error;
    // The overload with an error code does not throw. If the current folder cannot be read the
    // path is empty, and the result is just "\audio\KVAudio\".
    options.mediaPath = std::filesystem::current_path(error).string() + "\\audio\\KVAudio\\";
    // The key of encrypted event projects comes with the deployment's sound data, never from the program.
    options.projectKey = GetKVAudioProjectKeyConfigValue();
    options.errorCallback = &KYNSoundInterface::ReportKVAudioText;
    options.eventFiles.clear();
    // The base projects come first in both modes: minimal loads these 4, a full set-up loads 4 +
    // 23 = 27.
    options.eventFiles.assign(std::begin(kBaseProjects), std::end(kBaseProjects));
    if (!minimal)
    {
        options.eventFiles.insert(options.eventFiles.end(), std::begin(kFullProjects),
                                  std::end(kFullProjects));
    }
}

// Puts a source prefix and a severity word before the format, then hands the whole to the
// reporter. Report(2, u"SetUpKVAudio", 356, ...) starts with
// "kynaudio\source\KYNSoundInterface|KYNSoundInterface::SetUpKVAudio(356):  ERROR!  ". The line is
// a number given by the caller, not the compiler's. Level 0 gets neither prefix nor line end.
void KYNSoundInterface::Report(int32_t level, const char16_t* operation, int32_t line, const char16_t* format,
                               ...)
{
    std::u16string text;
    if (level != 0)
    {
        text = u"kynaudio\\source\\KYNSoundInterface|KYNSoundInterface::";
        text += operation;
        text += u"(" + Widen(std::to_string(line)) + u"):  ";
        text += level == 1   ? u"Warning!  "
                : level == 2 ? u"ERROR!  "
                             : u"******************** CRITICAL! ******************** ";
    }
    // The prefix becomes part of the format string, so an operation name must not contain a
    // percent sign.
    text += format;
    if (level != 0)
    {
        text += u"\n";
    }
    va_list arguments;
    // format has to stay the last named parameter, since the variable arguments are found from it.
    va_start(arguments, format);
    CKVAudioReporter::GetInstance()->ReportV(level, text.c_str(), arguments);
    va_end(arguments);
}

bool KYNSoundInterface::SetUpKVAudio(bool minimal)
{
    CKVAudioCore* core = CKVAudioCore::GetInstance();
    CKVAudioMusic* music = CKVAudioMusic::GetInstance();
    if (core == nullptr || music == nullptr)
    {
        return false;
    }
    // Success here means only that the core is up, not that it is up in the requested mode: asking
    // for a full set-up while a minimal one runs returns true and changes nothing.
    if (core->GetIsSetUp())
    {
        return true;
    }
    // Both versions are compared before any set-up, so a mismatch returns with nothing to undo.
    if (core->GetVersion() != CKVAudioCore::kVersion)
    {
        Report(2, u"SetUpKVAudio", 340,
               u"KVAudioCore version mismatch!  KVAudioCore library is version %i, but KVAudioCore code is "
               u"version "
               u"%i.  Make sure you have the latest KVAudioCore libraries.",
               core->GetVersion(), CKVAudioCore::kVersion);
        return false;
    }
    if (music->GetVersion() != CKVAudioMusic::kVersion)
    {
        Report(
            2, u"SetUpKVAudio", 346,
            u"KVAudioMusic version mismatch!  KVAudioMusic library is version %i, but KVAudioMusic code is "
            u"version %i.  Make sure you have the latest KVAudioMusic libraries.",
            music->GetVersion(), CKVAudioMusic::kVersion);
        return false;
    }
    KVAudioCoreOptions options;
    GetKVAudioCoreOptions(minimal, options);
    // The music is set up only after the core succeeded and only in full mode; in minimal mode it
    // stays down, which is why other methods ask GetIsSetUp before using it.
    bool ok = core->SetUp(options);
    if (!ok)
    {
        Report(2, u"SetUpKVAudio", 356, u"Failed to set up KVAudioCore!");
    }
    else if (!minimal && !music->SetUp())
    {
        Report(2, u"SetUpKVAudio", 363, u"Failed to set up KVAudioMusic!");
        ok = false;
    }
    // Either failure takes both down, music before core, so a later attempt starts afresh instead
    // of finding the core half ready.
    if (!ok)
    {
        music->ShutDown();
        core->ShutDown();
        return false;
    }
    OnKVAudioPostSetUp();
    m_minimal = minimal;
    PrintText("==== KVAudio is set up! ====");
    return true;
}

void KYNSoundInterface::OnKVAudioPostSetUp()
{
    CKVAudioCore* core = CKVAudioCore::GetInstance();
    // Configuration first, kept state second, so the kept state wins. With a configured music
    // factor of 1.0 and a kept one of 0.4, the music category ends at 0.4. On the first set-up the
    // kept state is empty and the configuration stands.
    ApplyKVAudioConfigSettings();
    for (const CKVAudioMixerCategoryStats& category : m_keptMixerState.categories)
    {
        // Only mutes are replayed. A category kept as unmuted is not unmuted here, so a mute from
        // the configuration holds.
        if (category.muted)
        {
            core->MuteKVAudioMixerCategory(category.name);
        }
        core->SetKVAudioMixerCategoryVolumeFactor(category.name, category.volumeFactor);
    }
    for (const CKVAudioMixerProgramStats& program : m_keptMixerState.activePrograms)
    {
        // Activations are counted: a program that was active three times is activated three times
        // to get the same count back.
        for (uint32_t i = 0; i < program.activationCount; ++i)
        {
            core->ActivateKVAudioMixerProgram(program.name);
        }
    }
    if (CKVAudioMusic::GetInstance()->GetIsSetUp())
    {
        ActivatePersistentKVAudioMusicCues();
    }
    // Game objects and then the UI listener hear of the set-up only now, when mixer and music cues
    // are already in place for whatever they start.
    GameMsgWrapper<KVAudioPostSetUp> setUp(0);
    SendToGameObjects(setUp);
    if (m_uiMessageListener)
    {
        m_uiMessageListener->OnKVAudioPostSetUp();
    }
}

void KYNSoundInterface::ApplyKVAudioConfigSettings()
{
    // The flag can only add a mute; when it is off, nothing is unmuted.
    if (GetMuteKVAudioConfigFlag())
    {
        SoundMsg13033 mute;
        mute.categoryName = CKVAudioMixer::kMasterCategoryName;
        iSendMessage(&mute);
    }
    // The array is filled completely before the loop, so the four configuration questions are
    // answered before the first factor is sent.
    const std::pair<const char*, float> factors[] = {
        {"master/music", GetKVAudioCategoryVolumeMusicConfigValue()},
        {"master/SFX", GetKVAudioCategoryVolumeSFXConfigValue()},
        {"master/Dialog", GetKVAudioCategoryVolumeDialogConfigValue()},
        {"master/Ambience", GetKVAudioCategoryVolumeAmbienceConfigValue()},
    };
    for (const auto& factor : factors)
    {
        // Factors go through this interface's own iSendMessage, like requests from the rest of the
        // client, instead of straight to the core.
        CKVAudioSetMixerCategoryVolumeFactorMessage set;
        set.categoryName = factor.first;
        set.volumeFactor = factor.second;
        iSendMessage(&set);
    }
    m_debugLogLevel = GetKVAudioDebugLogLevelConfigValue();
}

void KYNSoundInterface::ShutDownKVAudio()
{
    CKVAudioCore* core = CKVAudioCore::GetInstance();
    if (core->GetIsSetUp())
    {
        CKVAudioMixerStats stats;
        // The state is taken before anyone is told, because receivers of the notices below may
        // change the mixer and the shut-down ends it. If the stats cannot be read, the previously
        // kept state remains.
        if (core->GetKVAudioMixerStats(stats))
        {
            m_keptMixerState = stats;
        }
    }
    // Objects, the UI listener and the UI's emitters are told while the core is still up, so they
    // can release what they hold in it. The notices go out even if the core was not set up.
    GameMsgWrapper<KVAudioPreShutDown> shutDown(0);
    SendToGameObjects(shutDown);
    if (m_uiMessageListener)
    {
        m_uiMessageListener->OnKVAudioPreShutDown();
    }
    UIShutDownAudioEmitters emitters;
    m_table.SendInterfaceMessage(KYN_INTERFACE_UI, &emitters, KYN_MSG_SITE);
    // The music comes down before the core, the reverse of the set-up order.
    CKVAudioMusic::GetInstance()->ShutDown();
    core->ShutDown();
    m_minimal = false;
    PrintText("==== KVAudio is shut down! ====");
}

bool KYNSoundInterface::FlushKVAudio()
{
    CKVAudioCore* core = CKVAudioCore::GetInstance();
    CKVAudioMusic* music = CKVAudioMusic::GetInstance();
    CKVAudioMixerStats before;
    // Must be read before the flush, since the list of active programs is what gets restored
    // afterwards.
    core->GetKVAudioMixerStats(before);
    // When the core refuses, the method ends at once: the music is not flushed and nothing is
    // activated again.
    if (!core->Flush())
    {
        return false;
    }
    bool flushed = true;
    if (music->GetIsSetUp())
    {
        if (music->Flush())
        {
            ActivatePersistentKVAudioMusicCues();
        }
        else
        {
            // A failed music flush is remembered for the result, but the mixer programs below are
            // still restored.
            flushed = false;
        }
    }
    std::vector<std::string> persistent;
    GetPersistentKVAudioMixerProgramNames(persistent);
    for (const CKVAudioMixerProgramStats& program : before.activePrograms)
    {
        // If "Silence" was active twice and another program once, only "Silence" comes back,
        // activated twice.
        if (std::find(persistent.begin(), persistent.end(), program.name) == persistent.end())
        {
            continue;
        }
        for (uint32_t i = 0; i < program.activationCount; ++i)
        {
            core->ActivateKVAudioMixerProgram(program.name);
        }
    }
    return flushed;
}

void KYNSoundInterface::GetPersistentKVAudioMusicCueNames(std::vector<std::string>& names)
{
    names.assign(std::begin(kPersistentMusicCues), std::end(kPersistentMusicCues));
}

void KYNSoundInterface::GetPersistentKVAudioMixerProgramNames(std::vector<std::string>& names)
{
    names.assign(std::begin(kPersistentMixerPrograms), std::end(kPersistentMixerPrograms));
}

bool KYNSoundInterface::ActivatePersistentKVAudioMusicCues()
{
    std::vector<std::string> names;
    GetPersistentKVAudioMusicCueNames(names);
    for (const std::string& name : names)
    {
        // A cue that fails is reported and the loop goes on to the next; the method returns true
        // either way, so callers learn of failures only through the report.
        if (!CKVAudioMusic::GetInstance()->ActivateKVAudioMusicCue(name, -1.0f))
        {
            const std::u16string wide = Widen(name);
            Report(2, u"ActivatePersistentKVAudioMusicCues", 520,
                   u"Failed to activate persistent KVAudioMusicCue %s!", wide.c_str());
        }
    }
    return true;
}

void KYNSoundInterface::UpdateKVAudio(float frameTime)
{
    CKVAudioCore::GetInstance()->Update(frameTime);
    CKVAudioMusic* music = CKVAudioMusic::GetInstance();
    // The music is not set up in minimal mode, so the core is then updated alone.
    if (music->GetIsSetUp())
    {
        music->Update(frameTime);
    }
}

NiPoint3 KYNSoundInterface::GetCameraPosition()
{
    CameraGetTransformMsg transform;
    transform.cameraIndex = BaseCameraMessage::kActiveCamera;
    // The send's result is not checked: if no camera fills in the transform, the caller gets the
    // position the message was created with.
    m_table.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &transform, KYN_MSG_SITE);
    return transform.transform.m_Translate;
}

KYNOBJID KYNSoundInterface::GetControlledObjectID()
{
    KYNMsg5006 controlled;
    m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &controlled, KYN_MSG_SITE);
    // An ID of 0 is taken by UpdateKVAudioListener as no controlled object.
    return controlled.controlledID;
}

void KYNSoundInterface::UpdateKVAudioListener()
{
    NiPoint3 position = GetCameraPosition();
    CameraMsg3028 active;
    active.cameraIndex = BaseCameraMessage::kActiveCamera;
    m_table.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &active, KYN_MSG_SITE);
    // The camera's position is the starting value, and for indices 0 to 2 the controlled object's
    // replaces it. With the camera at (0, 10, 0) under index 1 and the object at (5, 0, 5), sounds
    // are heard from (5, 0, 5); under index 3 they are heard from the camera.
    if (active.index <= 2)
    {
        const KYNOBJID controlled = GetControlledObjectID();
        if (controlled != 0)
        {
            GameMsgWrapper<GetPosition> where(controlled);
            // An object that does not answer leaves the camera's position in place.
            if (m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &where, KYN_MSG_SITE))
            {
                position = where.msg.pos;
            }
        }
    }
    // The orientation comes from the camera even when the position is the object's, so left and
    // right match the picture.
    CameraMsg3025 axes;
    axes.cameraIndex = BaseCameraMessage::kActiveCamera;
    m_table.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &axes, KYN_MSG_SITE);
    const NiPoint3 forward = Normalised(axes.forward);
    const NiPoint3 up = Normalised(axes.up);
    // The order matters and the compiler cannot catch a swap, all nine being floats: position,
    // then up, then forward.
    CKVAudioCore::GetInstance()->SetKVAudioListenerStance(position.x, position.y, position.z, up.x, up.y,
                                                          up.z, forward.x, forward.y, forward.z);
}

void KYNSoundInterface::PrintTextToScreen(const std::u16string& text)
{
    UISendMessage chat("SendChat");
    FillChatLine(chat, text);
    m_table.SendInterfaceMessage(KYN_INTERFACE_UI, &chat, KYN_MSG_SITE);
}

void KYNSoundInterface::PrintText(const std::string& text)
{
    PrintTextToScreen(Widen(text));
}

// Maps report levels to log levels: 0 becomes 2, 1 and 2 become 3, 3 becomes 4 and anything else
// 5. A null text is dropped without a log line.
int32_t KYNSoundInterface::ReportKVAudioText(int32_t level, const char16_t* text)
{
    if (text == nullptr)
    {
        return 0;
    }
    int32_t logLevel = 5;
    switch (level)
    {
    case 0:
        // The chat line is sent only if the table holds this very instance as interface 7. Before
        // it is registered or after it is replaced, the text still reaches the log.
        if (s_current != nullptr && s_current->m_table.GetInterface(kInterfaceID) == s_current)
        {
            s_current->PrintTextToScreen(text);
        }
        logLevel = 2;
        break;
    case 1:
    case 2:
        logLevel = 3;
        break;
    case 3:
        logLevel = 4;
        break;
    default:
        break;
    }
    GetKynLogger().Log(text, logLevel);
    return 0;
}

int32_t KYNSoundInterface::KVAudioCallback(int32_t kind, const Guid& eventGuid, uint32_t emitterID,
                                           uint64_t target, int64_t data)
{
    // Without a live interface there is no table to send through, so the event is dropped.
    if (s_current == nullptr)
    {
        return 0;
    }
    // The leading :: is needed: inside this class the plain name means this method, which hides
    // the message type.
    GameMsgWrapper<::KVAudioCallback> callback(target);
    callback.msg.m_KVAudioEventGUID = eventGuid.ToString();
    callback.msg.m_KVAudioEmitterID = emitterID;
    callback.msg.m_Data = data;
    switch (kind)
    {
    case 0:
        callback.msg.m_KVAudioCallbackType = KVAudioCallbackType::KVAUDIOCALLBACKTYPE_PLAYING;
        break;
    case 1:
        callback.msg.m_KVAudioCallbackType = KVAudioCallbackType::KVAUDIOCALLBACKTYPE_FINISHED;
        break;
    case 3:
        callback.msg.m_KVAudioCallbackType = KVAudioCallbackType::KVAUDIOCALLBACKTYPE_DONE;
        break;
    // Kind 2 and any unknown kind are delivered as an error, so the target still hears of them.
    default:
        callback.msg.m_KVAudioCallbackType = KVAudioCallbackType::KVAUDIOCALLBACKTYPE_ERROR;
        break;
    }
    s_current->SendToGameObjects(callback);
    return 0;
}

void KYNSoundInterface::SendToGameObjects(GameMsgWrapperBase& wrapper)
{
    // Whether an object took the message is not passed on, so senders here cannot tell if the
    // target exists.
    m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &wrapper, KYN_MSG_SITE);
}
