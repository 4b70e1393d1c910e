/*
 * Runs the music side of the audio system as a single shared instance. SetUp needs a core that is
 * already set up: it takes the engine's music system from it, walks the engine's lists of cues and
 * parameters, and registers one object for each under both its id and its name. The calls that act
 * on cues and parameters check the set-up flag, find the object in one of these registries and
 * pass the work on to it. Update drives the cues' timers, Flush silences and resets the music, and
 * ShutDown empties the registries again.
 */
#include "KVAudioCore/CKVAudioMusic.h"

#include "KVAudioCommon/KVAudioDiagnosticLogger.h"
#include "KVAudioCommon/KVAudioHelpers.h"
#include "KVAudioCommon/KVAudioReportSites.h"
#include "KVAudioCore/CKVAudioCore.h"
#include "KVAudioCore/CKVAudioMusicCue.h"
#include "KVAudioCore/CKVAudioMusicParameter.h"
#include "platform/audio/AudioEngine.h"

#include <algorithm>
#include <cstdarg>
#include <new>

namespace KVAudio
{
namespace
{
// A function-local static is built on first use, so it does not depend on the initialisation order
// of other globals.
std::unique_ptr<CKVAudioMusic>& Instance()
{
    static std::unique_ptr<CKVAudioMusic> instance;
    return instance;
}

bool FailNamed(KVAudioSite site, const std::string& name)
{
    ReportSite(site, ToWide(name).c_str());
    return false;
}

// The id is reported as a signed number, so a large one shows as negative: 3000000000 appears as
// -1294967296.
bool FailWithID(KVAudioSite site, uint32_t id)
{
    ReportSite(site, int32_t(id));
    return false;
}

// Dump lines go to their own site and do not depend on the debug logging flag, unlike DebugLog.
void DumpLine(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = FormatText(format, args);
    va_end(args);
    ReportSite(KVAudioSite::Music_Dump_Text, ToWide(text).c_str());
}

// Works on both kinds of registry: dereferencing the entry and taking the address turns a
// unique_ptr or a plain pointer into a plain pointer. It relies on no entry being null, which
// SetUpAndRegister ensures. The result is null for an unknown key, and the registry keeps
// ownership.
template <typename Registry, typename Key> auto* Find(const Registry& registry, const Key& key)
{
    const auto found = registry.find(key);
    return found == registry.end() ? nullptr : &*found->second;
}

// The sites to report for one kind of object, so that cues and parameters can share
// SetUpAndRegister and still be told apart in the reports.
struct RegisterSites
{
    KVAudioSite setUp;
    KVAudioSite byID;
    KVAudioSite byName;
};

// Both registries take the object or neither does, so that the look-ups by id and by name agree.
template <typename Object>
bool SetUpAndRegister(std::unique_ptr<Object> object, uint32_t id, const std::string& name,
                      std::map<uint32_t, std::unique_ptr<Object>>& byID,
                      std::map<std::string, Object*>& byName, const RegisterSites& sites)
{
    // A null object means that its allocation failed; it is reported in the same way as a failed
    // set-up.
    if (!object || !object->SetUp(id, name))
        return FailNamed(sites.setUp, name);
    if (byID.count(id) != 0 || byName.count(name) != 0)
    {
        // The object is set up by now, and a cue destroyed in that state reports it, so it is shut
        // down before the unique_ptr deletes it. If both the id and the name are taken, the id's
        // site is reported.
        object->ShutDown();
        return FailNamed(byID.count(id) != 0 ? sites.byID : sites.byName, name);
    }
    // The name goes first because the move on the next line empties the unique_ptr, after which
    // get() would return null. The id registry owns the object; the name registry only points to
    // it.
    byName.emplace(name, object.get());
    byID.emplace(id, std::move(object));
    return true;
}

// Shuts down each object before deleting it. From the first reset until the final clear, the name
// registry holds pointers to deleted objects, so nothing called from an object's ShutDown may look
// one up by name.
template <typename Object>
void ShutDownAndUnregister(std::map<uint32_t, std::unique_ptr<Object>>& byID,
                           std::map<std::string, Object*>& byName)
{
    for (auto& [id, object] : byID)
    {
        object->ShutDown();
        object.reset();
    }
    byID.clear();
    byName.clear();
}

// The id of the object of a name, or the name of the object of an id.
template <typename Object>
bool IDOf(const std::map<std::string, Object*>& byName, const std::string& name, uint32_t& id,
          KVAudioSite notFound)
{
    const Object* object = Find(byName, name);
    if (!object)
        return FailNamed(notFound, name);
    id = object->GetID();
    return true;
}

template <typename Object>
bool NameOf(const std::map<uint32_t, std::unique_ptr<Object>>& byID, uint32_t id, std::string& name,
            KVAudioSite notFound)
{
    const Object* object = Find(byID, id);
    if (!object)
        return FailWithID(notFound, id);
    name = object->GetName();
    return true;
}

// Adds to the vector without clearing it, so the caller's earlier contents stay in front. The
// registries are ordered maps, so ids come in ascending order and names in string order.
template <typename Registry, typename Out> void AppendKeys(const Registry& registry, std::vector<Out>& keys)
{
    for (const auto& [key, entry] : registry)
        keys.push_back(key);
}
} // namespace

// ---- the singleton ----

bool CKVAudioMusic::CreateInstance()
{
    std::unique_ptr<CKVAudioMusic>& instance = Instance();
    if (instance)
        return false;
    instance.reset(new CKVAudioMusic());
    return true;
}

CKVAudioMusic* CKVAudioMusic::GetInstance()
{
    return Instance().get();
}

void CKVAudioMusic::DestroyInstance()
{
    std::unique_ptr<CKVAudioMusic>& instance = Instance();
    if (!instance)
        return;
    // The shut-down runs while GetInstance still returns this object, because the cues reach the
    // music through it to log their deactivation. It also clears the set-up flag, which the
    // destructor would otherwise report.
    instance->ShutDown();
    instance.reset();
}

CKVAudioMusic::CKVAudioMusic() = default;

CKVAudioMusic::~CKVAudioMusic()
{
    if (GetIsSetUp())
        ReportSite(KVAudioSite::Music_Destructor_SetUp);
}

int32_t CKVAudioMusic::GetVersion()
{
    return kVersion;
}

// ---- set-up and shut-down ----

bool CKVAudioMusic::SetUp()
{
    // Repeated calls succeed without walking the engine's lists again, so the registries keep what
    // the first set-up found.
    if (GetIsSetUp())
        return true;
    // Any failed step undoes the earlier ones through ShutDown. For example, if the parameters
    // fail, the cues registered just before are shut down and removed too.
    auto fail = [this](KVAudioSite site)
    {
        ReportSite(site);
        ShutDown();
        return false;
    };
    CKVAudioCore* core = CKVAudioCore::GetInstance();
    if (!core)
        return fail(KVAudioSite::Music_SetUp_NoCore);
    if (!core->GetIsSetUp())
        return fail(KVAudioSite::Music_SetUp_CoreNotSetUp);
    // This has to come before the cues, as both the walk over the engine's lists and the set-up of
    // each cue use the music system. A cue fetches it through GetInstance, so this object must be
    // the shared instance.
    if (!SetUpFMODMusicSystem())
        return fail(KVAudioSite::Music_SetUp_MusicSystem);
    if (!SetUpAndRegisterKVAudioMusicCues())
        return fail(KVAudioSite::Music_SetUp_Cues);
    if (!SetUpAndRegisterKVAudioMusicParameters())
        return fail(KVAudioSite::Music_SetUp_Parameters);
    m_flags |= kFlagSetUp;
    return true;
}

// Also serves as the clean-up of a set-up that stopped half-way, so it does not check the flag and
// copes with empty registries.
void CKVAudioMusic::ShutDown()
{
    ShutDownAndUnregisterKVAudioMusicCues();
    ShutDownAndUnregisterKVAudioMusicParameters();
    ShutDownFMODMusicSystem();
    // Cleared last: a cue that is still active logs its deactivation from its own ShutDown, and
    // DebugLogKVAudioMusicCue refuses to log once the flag is gone.
    m_flags &= uint8_t(~kFlagSetUp);
}

bool CKVAudioMusic::SetUpFMODMusicSystem()
{
    m_musicSystem = nullptr;
    CKVAudioCore* core = CKVAudioCore::GetInstance();
    // A call that succeeds but yields no system counts as a failure too. The pointer is then put
    // back to null, which the other methods test before they use the engine.
    if (!core || !core->GetFMODMusicSystem(&m_musicSystem) || !m_musicSystem)
    {
        m_musicSystem = nullptr;
        return FailAtSite(KVAudioSite::Music_SetUpFMODMusicSystem_Failed);
    }
    return true;
}

// The engine's music system belongs to its event system, which the core releases.
void CKVAudioMusic::ShutDownFMODMusicSystem() {}

bool CKVAudioMusic::ResetFMODMusicSystem()
{
    // A missing music system is turned into an error result, so it takes the same path as a failed
    // reset.
    const FMOD::Result result = m_musicSystem ? m_musicSystem->reset() : FMOD::kNoEngine;
    CKVAudioCore* core = CKVAudioCore::GetInstance();
    // The reset is logged before its result is checked, so failed attempts are recorded as well.
    // Without a core or a logger this step is skipped.
    if (CKVAudioDiagnosticLogger* logger = core ? core->GetDiagnosticLogger() : nullptr)
        logger->LogGroup(KVAudioDiagTag::MusicReset, {});
    if (result != FMOD::kOk)
        return FailAtSite(KVAudioSite::Music_ResetFMODMusicSystem_Failed);
    return true;
}

bool CKVAudioMusic::GetFMODMusicCuesInfo(Entries& cues)
{
    return WalkFMODMusicEntries(&FMOD::MusicSystem::getCues, &FMOD::MusicSystem::getNextCue,
                                KVAudioSite::Music_GetFMODMusicCuesInfo_First,
                                KVAudioSite::Music_GetFMODMusicCuesInfo_Next, cues);
}

bool CKVAudioMusic::GetFMODMusicParametersInfo(Entries& parameters)
{
    return WalkFMODMusicEntries(&FMOD::MusicSystem::getParameters, &FMOD::MusicSystem::getNextParameter,
                                KVAudioSite::Music_GetFMODMusicParametersInfo_First,
                                KVAudioSite::Music_GetFMODMusicParametersInfo_Next, parameters);
}

// One walk serves cues and parameters: the caller passes the engine methods that start and advance
// the iteration, plus the site to report for each. If advancing fails, the entries read so far
// stay in the list, but the result is false and the set-up methods then register none of them.
bool CKVAudioMusic::WalkFMODMusicEntries(FMOD::Result (FMOD::MusicSystem::*first)(FMOD::MusicIterator*,
                                                                                  const char*),
                                         FMOD::Result (FMOD::MusicSystem::*next)(FMOD::MusicIterator*),
                                         KVAudioSite firstFailed, KVAudioSite nextFailed, Entries& entries)
{
    entries.clear();
    FMOD::MusicIterator iterator;
    if (!m_musicSystem || (m_musicSystem->*first)(&iterator, nullptr) != FMOD::kOk)
        return FailAtSite(firstFailed);
    // The engine marks the end of the list with a null value, so an empty list gives success with
    // no entries.
    while (iterator.value)
    {
        // The engine may give an entry without a name; building a string from a null pointer would
        // be undefined, so an empty one is used.
        entries.emplace_back(iterator.value->id, iterator.value->name ? iterator.value->name : "");
        if ((m_musicSystem->*next)(&iterator) != FMOD::kOk)
            return FailAtSite(nextFailed);
    }
    return true;
}

// Returns null instead of throwing when memory runs out, which SetUpAndRegister turns into a
// reported failure. The caller owns the result.
CKVAudioMusicCue* CKVAudioMusic::CreateKVAudioMusicCue()
{
    return new (std::nothrow) CKVAudioMusicCue();
}

CKVAudioMusicParameter* CKVAudioMusic::CreateKVAudioMusicParameter()
{
    return new (std::nothrow) CKVAudioMusicParameter();
}

bool CKVAudioMusic::SetUpAndRegisterKVAudioMusicCues()
{
    Entries cues;
    if (!GetFMODMusicCuesInfo(cues))
        return FailAtSite(KVAudioSite::Music_SetUpAndRegisterKVAudioMusicCues_Info);
    // The first cue that fails stops the loop and, through SetUp, the whole set-up. A duplicate id
    // or name in the engine's list is therefore enough to keep the music from starting.
    for (const auto& [id, name] : cues)
    {
        if (!SetUpAndRegisterKVAudioMusicCue(id, name))
            return FailNamed(KVAudioSite::Music_SetUpAndRegisterKVAudioMusicCues_Cue, name);
    }
    return true;
}

bool CKVAudioMusic::SetUpAndRegisterKVAudioMusicParameters()
{
    Entries parameters;
    if (!GetFMODMusicParametersInfo(parameters))
        return FailAtSite(KVAudioSite::Music_SetUpAndRegisterKVAudioMusicParameters_Info);
    for (const auto& [id, name] : parameters)
    {
        if (!SetUpAndRegisterKVAudioMusicParameter(id, name))
            return FailNamed(KVAudioSite::Music_SetUpAndRegisterKVAudioMusicParameters_Parameter, name);
    }
    return true;
}

// Wraps the new cue in a unique_ptr at once, so it is deleted on each path that does not register
// it.
bool CKVAudioMusic::SetUpAndRegisterKVAudioMusicCue(uint32_t id, const std::string& name)
{
    return SetUpAndRegister(std::unique_ptr<CKVAudioMusicCue>(CreateKVAudioMusicCue()), id, name, m_cuesByID,
                            m_cuesByName,
                            {KVAudioSite::Music_SetUpAndRegisterKVAudioMusicCue_SetUp,
                             KVAudioSite::Music_SetUpAndRegisterKVAudioMusicCue_ByID,
                             KVAudioSite::Music_SetUpAndRegisterKVAudioMusicCue_ByName});
}

bool CKVAudioMusic::SetUpAndRegisterKVAudioMusicParameter(uint32_t id, const std::string& name)
{
    return SetUpAndRegister(std::unique_ptr<CKVAudioMusicParameter>(CreateKVAudioMusicParameter()), id, name,
                            m_parametersByID, m_parametersByName,
                            {KVAudioSite::Music_SetUpAndRegisterKVAudioMusicParameter_SetUp,
                             KVAudioSite::Music_SetUpAndRegisterKVAudioMusicParameter_ByID,
                             KVAudioSite::Music_SetUpAndRegisterKVAudioMusicParameter_ByName});
}

void CKVAudioMusic::ShutDownAndUnregisterKVAudioMusicCues()
{
    ShutDownAndUnregister(m_cuesByID, m_cuesByName);
}

void CKVAudioMusic::ShutDownAndUnregisterKVAudioMusicParameters()
{
    ShutDownAndUnregister(m_parametersByID, m_parametersByName);
}

// ---- the frame and the flush ----

bool CKVAudioMusic::Update(float deltaTime)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Music_Update_NotSetUp);
    if (deltaTime < 0.0f)
        return ReportSite(KVAudioSite::Music_Update_NegativeDelta, double(deltaTime)), false;
    // Only the cues have anything to do per frame; parameters change when they are set.
    if (!UpdateKVAudioMusicCues(deltaTime))
        return FailAtSite(KVAudioSite::Music_Update_Cues);
    return true;
}

bool CKVAudioMusic::UpdateKVAudioMusicCues(float deltaTime)
{
    // Cues are updated in ascending id order, and the first failure leaves the later ones without
    // this frame's time.
    for (const auto& [id, cue] : m_cuesByID)
    {
        if (!cue->Update(deltaTime))
            return FailWithID(KVAudioSite::Music_UpdateKVAudioMusicCues_Cue, id);
    }
    return true;
}

// Ends all cues, then resets the engine's music system. The order matters: each cue ends its
// prompt and brings its own count to 0 before the engine's state is reset underneath it. A failure
// at any step returns at once and skips the rest.
bool CKVAudioMusic::Flush()
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Music_Flush_NotSetUp);
    // The force ends a cue however many activations it holds; a cue with none simply succeeds.
    for (const auto& [id, cue] : m_cuesByID)
    {
        if (!cue->Deactivate(true))
            return FailNamed(KVAudioSite::Music_Flush_Deactivate, cue->GetName());
    }
    // A delta of zero passes the negative check and leaves the cues' timers where they are.
    if (!Update(0.0f))
        return FailAtSite(KVAudioSite::Music_Flush_Update);
    if (!ResetFMODMusicSystem())
        return FailAtSite(KVAudioSite::Music_Flush_Reset);
    return true;
}

// ---- cues and parameters ----

bool CKVAudioMusic::ActivateKVAudioMusicCue(const std::string& name, float boredomTime)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Music_ActivateCueName_NotSetUp);
    CKVAudioMusicCue* cue = GetKVAudioMusicCue(name);
    if (!cue)
        return FailNamed(KVAudioSite::Music_ActivateCueName_NotFound, name);
    if (!cue->Activate(boredomTime))
        return FailNamed(KVAudioSite::Music_ActivateCueName_Failed, name);
    return true;
}

// The same steps as the look-up by name, but failures report the id, since an unknown id has no
// name to show.
bool CKVAudioMusic::ActivateKVAudioMusicCue(uint32_t id, float boredomTime)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Music_ActivateCueID_NotSetUp);
    CKVAudioMusicCue* cue = GetKVAudioMusicCue(id);
    if (!cue)
        return FailWithID(KVAudioSite::Music_ActivateCueID_NotFound, id);
    if (!cue->Activate(boredomTime))
        return FailWithID(KVAudioSite::Music_ActivateCueID_Failed, id);
    return true;
}

// Without force this gives back one activation, and the cue goes on playing while others remain.
// With force it ends at once.
bool CKVAudioMusic::DeactivateKVAudioMusicCue(const std::string& name, bool force)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Music_DeactivateCueName_NotSetUp);
    CKVAudioMusicCue* cue = GetKVAudioMusicCue(name);
    if (!cue)
        return FailNamed(KVAudioSite::Music_DeactivateCueName_NotFound, name);
    if (!cue->Deactivate(force))
        return FailNamed(KVAudioSite::Music_DeactivateCueName_Failed, name);
    return true;
}

bool CKVAudioMusic::DeactivateKVAudioMusicCue(uint32_t id, bool force)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Music_DeactivateCueID_NotSetUp);
    CKVAudioMusicCue* cue = GetKVAudioMusicCue(id);
    if (!cue)
        return FailWithID(KVAudioSite::Music_DeactivateCueID_NotFound, id);
    if (!cue->Deactivate(force))
        return FailWithID(KVAudioSite::Music_DeactivateCueID_Failed, id);
    return true;
}

// Activates and deactivates in one call, so an idle cue begins and ends its prompt at once as its
// count goes from 0 to 1 and back. A cue already held goes from 2 to 3 and back to 2, and its
// prompt neither begins nor ends.
bool CKVAudioMusic::FlashKVAudioMusicCue(const std::string& name)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Music_FlashCueName_NotSetUp);
    CKVAudioMusicCue* cue = GetKVAudioMusicCue(name);
    if (!cue)
        return FailNamed(KVAudioSite::Music_FlashCueName_NotFound, name);
    // The negative time means no time-out, as the matching deactivation follows directly.
    if (!cue->Activate(-1.0f))
        return FailNamed(KVAudioSite::Music_FlashCueName_Activate, name);
    if (!cue->Deactivate(false))
        return FailNamed(KVAudioSite::Music_FlashCueName_Deactivate, name);
    return true;
}

bool CKVAudioMusic::FlashKVAudioMusicCue(uint32_t id)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Music_FlashCueID_NotSetUp);
    CKVAudioMusicCue* cue = GetKVAudioMusicCue(id);
    if (!cue)
        return FailWithID(KVAudioSite::Music_FlashCueID_NotFound, id);
    if (!cue->Activate(-1.0f))
        return FailWithID(KVAudioSite::Music_FlashCueID_Activate, id);
    if (!cue->Deactivate(false))
        return FailWithID(KVAudioSite::Music_FlashCueID_Deactivate, id);
    return true;
}

bool CKVAudioMusic::SetKVAudioMusicParameter(const std::string& name, float value)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Music_SetParameterName_NotSetUp);
    CKVAudioMusicParameter* parameter = GetKVAudioMusicParameter(name);
    if (!parameter)
        return FailNamed(KVAudioSite::Music_SetParameterName_NotFound, name);
    // The value is reported along with the name, so that a rejected value can be seen in the
    // report.
    if (!parameter->Set(value))
        return ReportSite(KVAudioSite::Music_SetParameterName_Failed, ToWide(name).c_str(), double(value)),
               false;
    return true;
}

bool CKVAudioMusic::SetKVAudioMusicParameter(uint32_t id, float value)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Music_SetParameterID_NotSetUp);
    CKVAudioMusicParameter* parameter = GetKVAudioMusicParameter(id);
    if (!parameter)
        return FailWithID(KVAudioSite::Music_SetParameterID_NotFound, id);
    if (!parameter->Set(value))
        return ReportSite(KVAudioSite::Music_SetParameterID_Failed, int32_t(id), double(value)), false;
    return true;
}

// Returns null for an unknown name without reporting it; the callers report with a site of their
// own. The pointer stays valid until the cues are unregistered.
CKVAudioMusicCue* CKVAudioMusic::GetKVAudioMusicCue(const std::string& name)
{
    return Find(m_cuesByName, name);
}

CKVAudioMusicCue* CKVAudioMusic::GetKVAudioMusicCue(uint32_t id)
{
    return Find(m_cuesByID, id);
}

CKVAudioMusicParameter* CKVAudioMusic::GetKVAudioMusicParameter(const std::string& name)
{
    return Find(m_parametersByName, name);
}

CKVAudioMusicParameter* CKVAudioMusic::GetKVAudioMusicParameter(uint32_t id)
{
    return Find(m_parametersByID, id);
}

// ---- the debug log, the dump and the statistics ----

bool CKVAudioMusic::ToggleDebugLogging()
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Music_ToggleDebugLogging_NotSetUp);
    // DebugLog drops its text while the flag is clear, so the end line is written before clearing
    // it and the begin line after setting it.
    if (m_flags & kFlagDebugLogging)
    {
        DebugLog("%s", "==================== KVAUDIOMUSIC DEBUG LOGGING END ====================");
        m_flags &= uint8_t(~kFlagDebugLogging);
    }
    else
    {
        m_flags |= kFlagDebugLogging;
        DebugLog("%s", "==================== KVAUDIOMUSIC DEBUG LOGGING BEGIN ====================");
    }
    return true;
}

bool CKVAudioMusic::DebugLog(const char* format, ...)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Music_DebugLog_NotSetUp);
    // Logging that is switched off is not an error, so callers get true and need not check the
    // flag themselves.
    if ((m_flags & kFlagDebugLogging) == 0 || !format)
        return true;
    va_list args;
    va_start(args, format);
    const std::string text = FormatText(format, args);
    va_end(args);
    ReportSite(KVAudioSite::Music_DebugLog_Line, u"KVAudioDebugLog", u":  ", ToWide(text).c_str());
    return true;
}

// Called by the cues themselves, which put no name in their text; DebugLogNamed adds it in front.
// The flag for logging is tested there, before any text is formatted.
bool CKVAudioMusic::DebugLogKVAudioMusicCue(const CKVAudioMusicCue& cue, const char* format, ...)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Music_DebugLogKVAudioMusicCue_NotSetUp);
    va_list args;
    va_start(args, format);
    const bool logged = DebugLogNamed(cue.GetName(), format, args);
    va_end(args);
    return logged;
}

bool CKVAudioMusic::DebugLogKVAudioMusicParameter(const CKVAudioMusicParameter& parameter, const char* format,
                                                  ...)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Music_DebugLogKVAudioMusicParameter_NotSetUp);
    va_list args;
    va_start(args, format);
    const bool logged = DebugLogNamed(parameter.GetName(), format, args);
    va_end(args);
    return logged;
}

bool CKVAudioMusic::DebugLogNamed(const std::string& name, const char* format, va_list args)
{
    if ((m_flags & kFlagDebugLogging) == 0 || !format)
        return true;
    const std::string text = FormatText(format, args);
    // The finished text is passed as an argument to "%s" and not as the format, so a percent sign
    // in a name or message is printed as it is. A cue named Boss gives "Boss:  Activated!".
    return DebugLog("%s", FormatText("%s:  %s", name.c_str(), text.c_str()).c_str());
}

bool CKVAudioMusic::Dump()
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Music_Dump_NotSetUp);
    DumpLine("======================================== KVAUDIO CORE DUMP BEGIN "
             "========================================");
    DumpLine("========== KVAUDIOMUSICCUES =====");
    int32_t active = 0;
    for (const auto& [id, cue] : m_cuesByID)
    {
        bool isActive = false;
        const bool known = cue->GetIsActive(isActive);
        if (known && !isActive)
            continue;
        if (known)
            ++active;
        DumpLine("     %s:  %s, reference count %i", cue->GetName().c_str(), known ? "ACTIVE" : "??",
                 int32_t(cue->GetReferenceCount()));
    }
    DumpLine("========== KVAUDIOMUSICCUE SUMMARY ========");
    DumpLine("Total KVAudioMusicCues:           %i", int32_t(m_cuesByID.size()));
    DumpLine("Total KVAudioMusicCues active:       %i", active);
    DumpLine("========== KVAUDIOMUSICPARAMETERS =====");
    for (const auto& [id, parameter] : m_parametersByID)
    {
        float value = 0.0f;
        // A parameter whose value can't be read gets no line, yet the total below still counts it.
        if (parameter->Get(value))
            DumpLine("     %s:  %.2f", parameter->GetName().c_str(), double(value));
    }
    DumpLine("========== KVAUDIOMUSICPARAMETER SUMMARY ========");
    DumpLine("Total KVAudioMusicParameters:           %i", int32_t(m_parametersByID.size()));
    DumpLine("======================================== KVAUDIO CORE DUMP END "
             "========================================");
    return true;
}

bool CKVAudioMusic::GetKVAudioMusicStats(CKVAudioMusicStats& stats)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Music_GetKVAudioMusicStats_NotSetUp);
    // The two totals are overwritten, while the lists further down are appended to, so a caller
    // who reuses the same stats object has to clear its lists first.
    stats.numCues = uint32_t(m_cuesByID.size());
    stats.numParameters = uint32_t(m_parametersByID.size());
    std::vector<std::pair<std::string, int32_t>> cues;
    for (const auto& [id, cue] : m_cuesByID)
    {
        bool active = false;
        if (cue->GetIsActive(active) && active)
            cues.emplace_back(cue->GetName(), int32_t(cue->GetReferenceCount()));
    }
    // The registry is walked by id, so the active cues are collected separately and sorted by
    // name. Sorting before the insert leaves entries already in the caller's list where they were.
    std::sort(cues.begin(), cues.end());
    stats.activeCues.insert(stats.activeCues.end(), cues.begin(), cues.end());
    std::vector<std::pair<std::string, float>> parameters;
    for (const auto& [id, parameter] : m_parametersByID)
    {
        float value = 0.0f;
        // Parameters that can't be read are left out, so this list may be shorter than
        // numParameters.
        if (parameter->Get(value))
            parameters.emplace_back(parameter->GetName(), value);
    }
    std::sort(parameters.begin(), parameters.end());
    stats.parameters.insert(stats.parameters.end(), parameters.begin(), parameters.end());
    return true;
}

// Appends to the caller's vector in ascending id order and does not clear it.
bool CKVAudioMusic::GetKVAudioMusicCueIDs(std::vector<uint32_t>& ids)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Music_GetKVAudioMusicCueIDs_NotSetUp);
    AppendKeys(m_cuesByID, ids);
    return true;
}

// The names come from the name registry, so they are in string order and do not line up by
// position with the ids from GetKVAudioMusicCueIDs.
bool CKVAudioMusic::GetKVAudioMusicCueNames(std::vector<std::string>& names)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Music_GetKVAudioMusicCueNames_NotSetUp);
    AppendKeys(m_cuesByName, names);
    return true;
}

bool CKVAudioMusic::GetKVAudioMusicParameterIDs(std::vector<uint32_t>& ids)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Music_GetKVAudioMusicParameterIDs_NotSetUp);
    AppendKeys(m_parametersByID, ids);
    return true;
}

bool CKVAudioMusic::GetKVAudioMusicParameterNames(std::vector<std::string>& names)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Music_GetKVAudioMusicParameterNames_NotSetUp);
    AppendKeys(m_parametersByName, names);
    return true;
}

// An unknown name is reported as a failure, unlike in GetKVAudioMusicCue, which just returns null.
bool CKVAudioMusic::GetKVAudioMusicCueID(const std::string& name, uint32_t& id)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Music_GetKVAudioMusicCueID_NotSetUp);
    return IDOf(m_cuesByName, name, id, KVAudioSite::Music_GetKVAudioMusicCueID_NotFound);
}

bool CKVAudioMusic::GetKVAudioMusicCueName(uint32_t id, std::string& name)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Music_GetKVAudioMusicCueName_NotSetUp);
    return NameOf(m_cuesByID, id, name, KVAudioSite::Music_GetKVAudioMusicCueName_NotFound);
}

bool CKVAudioMusic::GetKVAudioMusicParameterID(const std::string& name, uint32_t& id)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Music_GetKVAudioMusicParameterID_NotSetUp);
    return IDOf(m_parametersByName, name, id, KVAudioSite::Music_GetKVAudioMusicParameterID_NotFound);
}

// Copies the name into the caller's string, so the result outlives the parameter; on failure the
// string is left as it was.
bool CKVAudioMusic::GetKVAudioMusicParameterName(uint32_t id, std::string& name)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Music_GetKVAudioMusicParameterName_NotSetUp);
    return NameOf(m_parametersByID, id, name, KVAudioSite::Music_GetKVAudioMusicParameterName_NotFound);
}
} // namespace KVAudio
