/*
 * Owns the single audio core and takes it from nothing to a running FMOD engine and back. SetUp
 * runs a fixed chain: diagnostic logger, memory pool and engine objects, event projects, category
 * map, meta events, mixer; a step that fails reports its own site and SetUp then unwinds
 * everything through ShutDown. The steps share the event system and system pointers, the memory
 * pool block and the flags, so each relies on the ones before it. ShutDown takes the parts down so
 * that whatever uses the engine goes before the engine, and the engine before its memory. The
 * mixer operations in the second half hold no logic of their own beyond checking that the core and
 * its mixer are there.
 */
#include "KVAudioCore/CKVAudioCore.h"

#include "KVAudioCommon/KVAudioFile.h"
#include "KVAudioCommon/KVAudioHelpers.h"
#include "KVAudioCommon/KVAudioReportSites.h"
#include "KVAudioCore/CKVAudioCorePC.h"
#include "KVAudioCore/CKVAudioEmitter.h"
#include "KVAudioCore/CKVAudioMetaEvent.h"
#include "KVAudioCore/CKVAudioMetaEventSet.h"
#include "KVAudioCore/CKVAudioMixer.h"
#include "kynutil/Guid.h"
#include "kynutil/KynStringConvert.h"

#include <cstdio>
#include <new>

namespace KVAudio
{
namespace
{
// Returns the owning pointer by reference so that CreateInstance can fill it and DestroyInstance
// can empty it. The local static is built on first use, which avoids depending on the
// initialisation order of other globals.
std::unique_ptr<CKVAudioCore>& Instance()
{
    static std::unique_ptr<CKVAudioCore> instance;
    return instance;
}

// The debugger output of this platform: the standard error stream, one report per line.
int32_t WriteToDebuggerOutput(int32_t, const char16_t* text)
{
    // fputs adds no line end of its own, so the line break has to come with the text.
    std::fputs(WStringToUTF8(text).c_str(), stderr);
    return 0;
}

// Reports and yields false in one expression, so a check can leave its method with a single
// return.
bool Fail(KVAudioSite site)
{
    ReportSite(site);
    return false;
}

// Passes on just an address and a byte count, so the value must stay alive until the logging call
// is over. The callers give locals, members, option fields and namespace constants, which all do.
KVAudioDiagRecord Record(const void* data, uint32_t size)
{
    return KVAudioDiagRecord{data, size};
}

// Engine values of the set-up.
constexpr int32_t kOutputNoSound = 2;
constexpr int32_t kFormatPCM16 = 2;
constexpr int32_t kFormatPCMFloat = 5;
constexpr int32_t kMaxInputChannels = 6;
constexpr int32_t kResamplerLinear = 1;
constexpr uint32_t kDSPBufferLength = 1024;
constexpr uint32_t kInitFlagsNormal = 128;
constexpr uint32_t kInitFlagRightHanded = 2;
constexpr uint32_t kEventInitFlags = 32;
constexpr uint32_t kAllMemoryTypes = 0xFFFFFFFF;
constexpr float kRolloffScale = 1.0f;
constexpr const char* kDiagnosticLogName = "FMODDiagnosticLog.bin";
} // namespace

// ---- the singleton ----

bool CKVAudioCore::CreateInstance()
{
    std::unique_ptr<CKVAudioCore>& instance = Instance();
    // A second call changes nothing and returns false; the existing core stays in place.
    if (instance)
        return false;
    // The reporter gets its output before the core is constructed, so reports made from then on
    // have somewhere to go.
    CKVAudioReporter::GetInstance()->SetUp(&WriteToDebuggerOutput);
    instance.reset(new CKVAudioCorePC());
    return true;
}

// Null before CreateInstance and again after DestroyInstance, so callers have to check. The core
// keeps ownership of itself through the static pointer; the result must not be deleted.
CKVAudioCore* CKVAudioCore::GetInstance()
{
    return Instance().get();
}

void CKVAudioCore::DestroyInstance()
{
    std::unique_ptr<CKVAudioCore>& instance = Instance();
    if (instance)
    {
        // An explicit ShutDown clears the set-up flag first, so the destructor run by the reset
        // finds nothing left set up and stays silent.
        instance->ShutDown();
        instance.reset();
    }
    // The reporter goes last because both ShutDown and the destructor still use it. This happens
    // even when there was no core.
    CKVAudioReporter::DestroyInstance();
}

CKVAudioCore::CKVAudioCore() = default;

CKVAudioCore::~CKVAudioCore()
{
    // DestroyInstance shuts the core down beforehand, so this report appears when the core is
    // destroyed by another route while still set up.
    if (GetIsSetUp())
        ReportSite(KVAudioSite::Core_Destructor_SetUp);
    // The mixer goes with the core; the one report above says what was left set up.
    if (m_mixer)
        m_mixer->ShutDown();
}

int32_t CKVAudioCore::GetVersion()
{
    return kVersion;
}

// ---- set-up and shut-down ----

bool CKVAudioCore::SetUp(const KVAudioCoreOptions& options)
{
    // A repeated call succeeds without looking at the new options. To apply different ones, call
    // ShutDown first.
    if (GetIsSetUp())
        return true;
    CKVAudioReporter* reporter = CKVAudioReporter::GetInstance();
    // The callback in force until now is remembered so that ShutDown can put it back. The options'
    // callback is installed before the first step, so failures of the set-up itself already reach
    // it.
    m_previousReportCallback = reporter->GetCallback();
    reporter->SetCallback(options.errorCallback);

    // The order matters: ShutDown restores the previous callback, so the report has to go out
    // first to reach the one from the options. ShutDown also copes with a half-finished set-up,
    // which lets every step share this exit.
    auto fail = [this](KVAudioSite site)
    {
        ReportSite(site);
        ShutDown();
        return false;
    };
    if (!SetUpFMODDiagnosticLogger(options))
        return fail(KVAudioSite::Core_SetUp_DiagnosticLogger);

    // Listener state and peaks from an earlier run are wiped, as the same object can be set up
    // again after a ShutDown.
    m_peakStats = CKVAudioCorePeakStats();
    m_listenerPosition.Set(0.0f, 0.0f, 0.0f);
    m_listenerUp.Set(0.0f, 1.0f, 0.0f);
    m_listenerForward.Set(0.0f, 0.0f, 1.0f);
    // There is no earlier position yet. Marking it invalid keeps it distinct from a listener that
    // really stood at the origin.
    m_listenerPreviousPosition.SetInvalid();
    for (CKVAudioVector& sample : m_listenerVelocities)
        sample.Zero();
    // The ~ operator works on int, so the cast cuts the mask back to the eight bits of the flags;
    // the other flags are kept.
    m_flags &= uint8_t(~kFlagListenerDoppler);

    if (!SetUpFMOD(options))
        return fail(KVAudioSite::Core_SetUp_FMOD);
    // Stored before the projects are loaded, because LoadFMODProject reads the key from the member
    // and not from the options.
    m_projectKey = options.projectKey;
    if (!SetUpAndRegisterKVAudioEvents(options))
        return fail(KVAudioSite::Core_SetUp_Events);
    // The category map is a snapshot of the engine's tree at this moment. It is taken after the
    // projects are loaded, so that the categories they bring are in it.
    if (!RegisterFMODEventCategories())
        return fail(KVAudioSite::Core_SetUp_Categories);
    if (!SetUpAndRegisterKVAudioMetaEventsAndKVAudioMetaEventSets(options))
        return fail(KVAudioSite::Core_SetUp_MetaEvents);
    if (!m_mixer)
        m_mixer.reset(CreateKVAudioMixer());
    // CreateKVAudioMixer returns null when memory runs out, and the first half of this test
    // catches that case. The mixer comes last, when events and categories are already registered.
    if (!m_mixer || !m_mixer->SetUp(options))
        return fail(KVAudioSite::Core_SetUp_Mixer);
    m_mediaPath = options.mediaPath;
    // Raised only after every step has succeeded, so methods that test for set-up refuse to work
    // while the chain is still running.
    m_flags |= kFlagSetUp;
    return true;
}

// Runs for a complete set-up, for one that stopped halfway and for a core that was not set up; the
// mixer, engine and logger steps test their pointers for that reason. Emitters go before the
// events, and everything that holds engine pointers goes before ShutDownFMOD, which would leave
// those pointers dangling. The logger outlives the engine, so it is still there while the other
// parts close.
void CKVAudioCore::ShutDown()
{
    if (m_mixer)
    {
        m_mixer->ShutDown();
        m_mixer.reset();
    }
    ShutDownAndUnregisterKVAudioMetaEventsAndKVAudioMetaEventSets();
    UnregisterFMODEventCategories();
    ShutDownAndUnregisterKVAudioEmitters(m_emitters);
    ShutDownAndUnregisterKVAudioEmitters(m_doomedEmitters);
    ShutDownAndUnregisterKVAudioEvents();
    ShutDownFMOD();
    ShutDownFMODDiagnosticLogger();
    CKVAudioReporter::GetInstance()->SetCallback(m_previousReportCallback);
    // Cleared at the very end. Until then the core still counts as set up, and the missing mixer
    // is what stops mixer calls that arrive during the shut-down.
    m_flags &= uint8_t(~kFlagSetUp);
}

bool CKVAudioCore::SetUpFMODDiagnosticLogger(const KVAudioCoreOptions& options)
{
    // The logger object is made with or without the option; the option decides only whether it is
    // set up with the log's name. A log that was asked for and can't be set up fails the whole
    // set-up.
    if (!m_diagnosticLogger)
        m_diagnosticLogger = std::make_unique<CKVAudioDiagnosticLogger>();
    if (options.GetFlag(KVAudioCoreOptions::kDiagnosticLog) && !m_diagnosticLogger->SetUp(kDiagnosticLogName))
        return Fail(KVAudioSite::Core_SetUpFMODDiagnosticLogger_Failed);
    return true;
}

void CKVAudioCore::ShutDownFMODDiagnosticLogger()
{
    if (!m_diagnosticLogger)
        return;
    m_diagnosticLogger->ShutDown();
    m_diagnosticLogger.reset();
}

void CKVAudioCore::LogDiagnostic(KVAudioDiagTag tag, std::initializer_list<KVAudioDiagRecord> records)
{
    // Callers log without asking first; with no logger the records are dropped.
    if (m_diagnosticLogger)
        m_diagnosticLogger->LogGroup(tag, records);
}

// FMOD fixes much of this order. Its memory has to be initialised before any engine object exists,
// and output, channels, format and buffers have to be set before init. The media path must be in
// place before the projects are loaded by file name. Nothing is undone here on failure; SetUp does
// that through ShutDown.
bool CKVAudioCore::SetUpFMOD(const KVAudioCoreOptions& options)
{
    if (!CreateFMODMemoryPool(options))
        return Fail(KVAudioSite::Core_SetUpFMOD_MemoryPool);
    if (!CreateFMODSystem())
        return Fail(KVAudioSite::Core_SetUpFMOD_System);
    if (!VerifyFMODSystemVersion())
        return Fail(KVAudioSite::Core_SetUpFMOD_Version);
    if (!ConfigureFMODSystem(options))
        return Fail(KVAudioSite::Core_SetUpFMOD_Configure);
    if (!InitFMODSystem(options))
        return Fail(KVAudioSite::Core_SetUpFMOD_Init);
    if (!SetFMODSystemMediaPath(options))
        return Fail(KVAudioSite::Core_SetUpFMOD_MediaPath);
    if (!SetFMODSystem3DSettings(options))
        return Fail(KVAudioSite::Core_SetUpFMOD_3DSettings);
    return true;
}

void CKVAudioCore::ShutDownFMOD()
{
    if (m_eventSystem)
    {
        // Releasing the event system also ends the system object obtained from it, so m_system is
        // just cleared and gets no release of its own.
        m_eventSystem->release();
        m_eventSystem = nullptr;
        m_system = nullptr;
    }
    // The engine's allocations live in this block, so it may be freed only after the release
    // above. A block supplied through the options is not held in m_memoryPoolBlock and stays with
    // the caller.
    FreeFMODMemoryPool();
    m_memoryPoolSize = 0;
}

bool CKVAudioCore::AllocateFMODMemoryPool(uint32_t size)
{
    // The nothrow form turns a lack of memory into a null pointer, and so into a false result the
    // set-up can handle, instead of an exception.
    m_memoryPoolBlock.reset(new (std::nothrow) uint8_t[size]);
    return m_memoryPoolBlock != nullptr;
}

void CKVAudioCore::FreeFMODMemoryPool()
{
    m_memoryPoolBlock.reset();
}

bool CKVAudioCore::InitializeFMODMemoryPool(const KVAudioCoreOptions& options, void* block, uint32_t size)
{
    FMOD::Result result =
        FMOD_Memory_Initialize(block, int32_t(size), options.customAllocate, options.customReallocate,
                               options.customFree, kAllMemoryTypes);
    // Logged before the result is tested, so the log also shows the call that failed. The other
    // engine calls in the set-up follow the same pattern.
    LogDiagnostic(KVAudioDiagTag::InitMemory, {Record(&size, 4)});
    if (result != FMOD::kOk)
    {
        ReportSite(KVAudioSite::Core_InitializeFMODMemoryPool_Failed, result);
        return false;
    }
    // Recorded only once the engine has accepted the memory. It is 0 when custom allocation
    // functions are used in place of a pool.
    m_memoryPoolSize = size;
    return true;
}

bool CKVAudioCore::CreateFMODMemoryPool(const KVAudioCoreOptions& options)
{
    // Memory comes in one of two ways that exclude each other. A nonzero pool size means a fixed
    // pool, and then not even one custom function may be given; a size of 0 means all three
    // functions are required. The default options, with 0x200000 (2,097,152) bytes and no
    // functions, take the first way.
    const bool anyCustom = options.customAllocate || options.customReallocate || options.customFree;
    void* block = nullptr;
    uint32_t size = 0;
    if (options.memoryPoolSize != 0)
    {
        if (anyCustom)
            return Fail(KVAudioSite::Core_CreateFMODMemoryPool_CustomWithPool);
        // The limits are applied before the granularity test, so it is the clamped size that has
        // to be a multiple and that the engine is told.
        size = ClampUnsigned(int32_t(options.memoryPoolSize), kMinimumPoolSize, kMaximumPoolSize);
        if (size % kPoolGranularity != 0)
        {
            ReportSite(KVAudioSite::Core_CreateFMODMemoryPool_NotMultiple, int32_t(size));
            return false;
        }
        // A block from the caller is used as it is; memory is allocated here only when none was
        // given.
        block = options.memoryPoolBlock;
        if (!block)
        {
            if (!AllocateFMODMemoryPool(size))
                return false;
            block = m_memoryPoolBlock.get();
        }
    }
    else if (!options.customAllocate || !options.customReallocate || !options.customFree)
    {
        return Fail(KVAudioSite::Core_CreateFMODMemoryPool_NoCustom);
    }
    if (!InitializeFMODMemoryPool(options, block, size))
        return Fail(KVAudioSite::Core_CreateFMODMemoryPool_Initialize);
    return true;
}

bool CKVAudioCore::CreateFMODSystem()
{
    FMOD::Result result = FMOD_EventSystem_Create(&m_eventSystem);
    LogDiagnostic(KVAudioDiagTag::EventSystemCreate, {});
    if (result != FMOD::kOk)
    {
        // Set to null so that ShutDownFMOD does not try to release an event system that was not
        // created. If only the next step fails, the event system stays and ShutDownFMOD releases
        // it.
        m_eventSystem = nullptr;
        ReportSite(KVAudioSite::Core_CreateFMODSystem_EventSystem, result);
        return false;
    }
    result = m_eventSystem->getSystemObject(&m_system);
    if (result != FMOD::kOk)
    {
        m_system = nullptr;
        ReportSite(KVAudioSite::Core_CreateFMODSystem_System, result);
        return false;
    }
    return true;
}

bool CKVAudioCore::VerifyFMODSystemVersion()
{
    uint32_t version = 0;
    FMOD::Result result = m_system->getVersion(&version);
    if (result != FMOD::kOk)
    {
        ReportSite(KVAudioSite::Core_VerifyFMODSystemVersion_Get, result);
        return false;
    }
    // The match must be exact: a newer library is refused just like an older one. The report
    // carries both numbers, the one found and the one expected.
    if (version != kFMODVersion)
    {
        ReportSite(KVAudioSite::Core_VerifyFMODSystemVersion_Mismatch, version, kFMODVersion);
        return false;
    }
    return true;
}

bool CKVAudioCore::ConfigureFMODSystem(const KVAudioCoreOptions& options)
{
    FMOD::Result result = FMOD::kOk;
    // Without the flag no output is set, and the engine keeps its own choice.
    if (options.GetFlag(KVAudioCoreOptions::kNoSoundOutput))
    {
        result = m_system->setOutput(kOutputNoSound);
        if (result != FMOD::kOk)
        {
            ReportSite(KVAudioSite::Core_ConfigureFMODSystem_Output, result);
            return false;
        }
    }

    // The bounded count is kept in a local because the decoder counts further down use it too;
    // taking the raw option there could ask for more decoders than there are channels.
    const int32_t channels = int32_t(ClampUnsigned(options.softwareChannels, 32, 256));
    result = m_system->setSoftwareChannels(channels);
    LogDiagnostic(KVAudioDiagTag::SoftwareChannels, {Record(&channels, 4)});
    if (result != FMOD::kOk)
    {
        ReportSite(KVAudioSite::Core_ConfigureFMODSystem_SoftwareChannels, channels, result);
        return false;
    }

    const int32_t rate = int32_t(ClampUnsigned(options.softwareSampleRate, 22050, 48000));
    const int32_t format =
        options.GetFlag(KVAudioCoreOptions::kFloatSoftwareFormat) ? kFormatPCMFloat : kFormatPCM16;
    result = m_system->setSoftwareFormat(rate, format, 0, kMaxInputChannels, kResamplerLinear);
    LogDiagnostic(KVAudioDiagTag::SoftwareFormat,
                  {Record(&rate, 4), Record(&format, 4), Record(&kMaxInputChannels, 4)});
    if (result != FMOD::kOk)
    {
        ReportSite(KVAudioSite::Core_ConfigureFMODSystem_SoftwareFormat, result);
        return false;
    }

    // Buffer length and count together set the mixing latency. Four buffers of 1024 samples make
    // 4096 samples, about 85 ms at 48000 Hz; ten make 10240, about 213 ms.
    const int32_t buffers = int32_t(ClampUnsigned(options.dspBufferCount, 4, 10));
    result = m_system->setDSPBufferSize(kDSPBufferLength, buffers);
    LogDiagnostic(KVAudioDiagTag::DSPBufferSize, {Record(&buffers, 4)});
    if (result != FMOD::kOk)
    {
        ReportSite(KVAudioSite::Core_ConfigureFMODSystem_DSPBufferSize, result);
        return false;
    }

    FMOD::AdvancedSettings settings;
    // FMOD recognises the structure by its size, so this word must be filled in before the call.
    settings.words[0] = sizeof settings;
    // With the flag there is one decoder for each software channel, otherwise a single one. With
    // 32 channels and only the MPEG flag set, this word is 32 and the next is 1.
    settings.words[1] = options.GetFlag(KVAudioCoreOptions::kMpegDecodersPerChannel) ? uint32_t(channels) : 1;
    settings.words[2] =
        options.GetFlag(KVAudioCoreOptions::kAdpcmDecodersPerChannel) ? uint32_t(channels) : 1;
    result = m_system->setAdvancedSettings(&settings);
    LogDiagnostic(KVAudioDiagTag::AdvancedSettings, {Record(&settings, sizeof settings)});
    if (result != FMOD::kOk)
    {
        ReportSite(KVAudioSite::Core_ConfigureFMODSystem_AdvancedSettings, result);
        return false;
    }
    return true;
}

FMOD::Result CKVAudioCore::InitFMODEventSystem(const KVAudioCoreOptions& options)
{
    // The bounded count is kept in the member, so it holds what the engine was really asked for
    // and may differ from the option.
    m_engineChannels = int32_t(ClampUnsigned(options.engineChannels, 32, 1024));
    // The normal flags are always there and the right-handed one is added on request: 128 alone,
    // or 128 | 2 = 130.
    const uint32_t flags =
        kInitFlagsNormal | (options.GetFlag(KVAudioCoreOptions::kRightHanded3D) ? kInitFlagRightHanded : 0);
    FMOD::Result result = m_eventSystem->init(m_engineChannels, flags, nullptr, kEventInitFlags);
    LogDiagnostic(KVAudioDiagTag::EventSystemInit,
                  {Record(&m_engineChannels, 4), Record(&flags, 4), Record(&kEventInitFlags, 4)});
    // The raw engine result goes back unreported; InitFMODSystem reports it, so a failure is not
    // reported twice at this level.
    return result;
}

bool CKVAudioCore::InitFMODSystem(const KVAudioCoreOptions& options)
{
    FMOD::Result result = InitFMODEventSystem(options);
    if (result != FMOD::kOk)
    {
        ReportSite(KVAudioSite::Core_InitFMODSystem_Failed, result);
        return false;
    }
    return true;
}

bool CKVAudioCore::SetFMODSystemMediaPath(const KVAudioCoreOptions& options)
{
    // No path is not an error: the engine keeps its own default and the set-up goes on.
    if (options.mediaPath.empty())
        return true;
    FMOD::Result result = m_eventSystem->setMediaPath(options.mediaPath.c_str());
    if (result != FMOD::kOk)
    {
        ReportSite(KVAudioSite::Core_SetFMODSystemMediaPath_Failed, result);
        return false;
    }
    return true;
}

bool CKVAudioCore::SetFMODSystem3DSettings(const KVAudioCoreOptions& options)
{
    // Doppler and distance scale come from the options, while the rolloff scale is fixed.
    FMOD::Result result =
        m_system->set3DSettings(options.dopplerScale3D, options.distanceFactor3D, kRolloffScale);
    LogDiagnostic(KVAudioDiagTag::EventSystem3DSettings,
                  {Record(&options.dopplerScale3D, 4), Record(&options.distanceFactor3D, 4)});
    if (result != FMOD::kOk)
    {
        ReportSite(KVAudioSite::Core_SetFMODSystem3DSettings_Failed, result);
        return false;
    }
    return true;
}

// ---- categories ----

bool CKVAudioCore::RegisterFMODEventCategories()
{
    FMOD::EventCategory* master = nullptr;
    // Index -1 asks FMOD for the master category, the root from which all the others are reached.
    FMOD::Result result = m_eventSystem->getCategoryByIndex(-1, &master);
    if (result != FMOD::kOk || !master)
    {
        ReportSite(KVAudioSite::Core_RegisterFMODEventCategories_Master, result);
        return false;
    }
    return RegisterFMODEventCategoryAndChildren(std::string(), master);
}

// Walks the tree depth first and files each category under its full path. With the prefix
// "master/" and the name "music" the key is "master/music", and the children get the prefix
// "master/music/". On failure the entries made so far stay until UnregisterFMODEventCategories
// clears them.
bool CKVAudioCore::RegisterFMODEventCategoryAndChildren(const std::string& prefix,
                                                        FMOD::EventCategory* category)
{
    const char* name = nullptr;
    FMOD::Result result = category->getName(&name);
    if (result != FMOD::kOk)
    {
        ReportSite(KVAudioSite::Core_RegisterFMODEventCategoryAndChildren_Info, result);
        return false;
    }
    // The engine may hand back a null name, which must not reach the string's constructor.
    const std::string fullName = prefix + (name ? name : "");
    const std::u16string wideName = ToWide(fullName);
    // emplace does not replace an existing entry, so a second category with the same path is
    // noticed here and fails the registration instead of hiding the first one.
    if (!m_categories.emplace(fullName, category).second)
    {
        ReportSite(KVAudioSite::Core_RegisterFMODEventCategoryAndChildren_Duplicate, wideName.c_str());
        return false;
    }
    int32_t count = 0;
    result = category->getNumCategories(&count);
    if (result != FMOD::kOk)
    {
        ReportSite(KVAudioSite::Core_RegisterFMODEventCategoryAndChildren_Count, wideName.c_str(), result);
        return false;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        FMOD::EventCategory* child = nullptr;
        result = category->getCategoryByIndex(i, &child);
        // A successful result with a null child counts as a failure too, since the recursion uses
        // the pointer without testing it.
        if (result != FMOD::kOk || !child)
        {
            ReportSite(KVAudioSite::Core_RegisterFMODEventCategoryAndChildren_Child, wideName.c_str(), i,
                       result);
            return false;
        }
        if (!RegisterFMODEventCategoryAndChildren(fullName + "/", child))
        {
            // Each level adds its own report on the way up, so the reports together trace the path
            // from the failing category back to the root.
            ReportSite(KVAudioSite::Core_RegisterFMODEventCategoryAndChildren_Recurse, wideName.c_str(), i);
            return false;
        }
    }
    return true;
}

void CKVAudioCore::UnregisterFMODEventCategories()
{
    // The categories belong to the engine; the map holds plain pointers and has nothing to
    // release. It has to be emptied before the event system goes.
    m_categories.clear();
}

// Needs the full path, exactly as the registration built it, and gives null for an unknown one. It
// does not test for set-up, so it already answers during the later steps of SetUp, once the
// categories are registered.
FMOD::EventCategory* CKVAudioCore::GetFMODEventCategory(const std::string& fullName)
{
    auto found = m_categories.find(fullName);
    return found == m_categories.end() ? nullptr : found->second;
}

bool CKVAudioCore::GetFMODEventCategoryNames(std::vector<std::string>& names)
{
    if (!GetIsSetUp())
        return Fail(KVAudioSite::Core_GetFMODEventCategoryNames_NotSetUp);
    // Old contents are dropped only after the check above, so a refused call leaves the caller's
    // list as it was.
    names.clear();
    for (const auto& [name, category] : m_categories)
        names.push_back(name);
    return true;
}

// ---- projects ----

bool CKVAudioCore::SetUpAndRegisterKVAudioEvents(const KVAudioCoreOptions& options)
{
    // Files are loaded in the order given and the first failure ends the loop. An empty list is a
    // success.
    for (const std::string& fileName : options.eventFiles)
    {
        if (!SetUpAndRegisterKVAudioEventsFromFMODEventFile(fileName))
        {
            ReportSite(KVAudioSite::Core_SetUpAndRegisterKVAudioEvents_File, ToWide(fileName).c_str());
            return false;
        }
    }
    return true;
}

bool CKVAudioCore::LoadFMODProject(const std::string& fileName, FMOD::EventProject** project)
{
    // Declared outside the if because info holds only its address, and the text must still exist
    // when load runs. Sixteen bytes are enough: the longest 32-bit value, -2147483648, takes 11
    // characters and the terminator.
    char keyText[16] = {};
    FMOD::ProjectLoadInfo info;
    info.size = 24;
    info.field5 = 1;
    if (m_projectKey != 0)
    {
        std::snprintf(keyText, sizeof keyText, "%d", m_projectKey);
        info.keyText = keyText;
    }
    *project = nullptr;
    FMOD::Result result = m_eventSystem->load(fileName.c_str(), &info, project);
    char field[kDiagNameFieldSize];
    // The name goes into a field of fixed size, so this record has the same length for every
    // project, however long the file name is.
    FillDiagNameField(field, fileName);
    LogDiagnostic(KVAudioDiagTag::LoadProject, {Record(field, sizeof field)});
    // Both the result and the pointer are tested, so a true return means that the caller has a
    // project it can use.
    if (result != FMOD::kOk || !*project)
    {
        ReportSite(KVAudioSite::Core_LoadFMODProject_Failed, ToWide(fileName).c_str(), result);
        return false;
    }
    return true;
}

bool CKVAudioCore::RegisterFMODProject(FMOD::EventProject* project)
{
    // Keeps the pointer without testing it, so callers should pass a project that LoadFMODProject
    // delivered. The method itself has no failing path.
    m_projects.push_back(project);
    return true;
}

// ---- data files ----

CKVAudioFile* CKVAudioCore::CreateKVAudioFile()
{
    // Gives null when memory runs out. The caller owns the file and returns it through
    // DestroyKVAudioFile.
    return new (std::nothrow) CKVAudioFile();
}

void CKVAudioCore::DestroyKVAudioFile(CKVAudioFile* file)
{
    if (!file)
        return;
    // Shut down before the delete, while the object is still whole. Null is accepted, but the
    // caller's pointer is not cleared and must not be used afterwards.
    file->ShutDown();
    delete file;
}

// ---- the mixer's operations, which pass their arguments on to it; the mixer goes first at the shut-down,
// so a completion callback of a sound the shut-down stops meets them as not set up ----

bool CKVAudioCore::MuteKVAudioMixerCategory(const std::string& categoryName)
{
    // Both tests are needed, here and in the operations below. During SetUp the mixer can exist
    // before the flag is raised, and during ShutDown the flag is still up when the mixer is
    // already gone. Each operation has a site of its own, so the report shows which call came at
    // the wrong time.
    if (!GetIsSetUp() || !m_mixer)
        return Fail(KVAudioSite::Core_MuteKVAudioMixerCategory_NotSetUp);
    return m_mixer->MuteKVAudioMixerCategory(categoryName);
}

bool CKVAudioCore::UnmuteKVAudioMixerCategory(const std::string& categoryName)
{
    if (!GetIsSetUp() || !m_mixer)
        return Fail(KVAudioSite::Core_UnmuteKVAudioMixerCategory_NotSetUp);
    return m_mixer->UnmuteKVAudioMixerCategory(categoryName);
}

bool CKVAudioCore::GetKVAudioMixerCategoryVolumeFactor(const std::string& categoryName, float& factor)
{
    // When the call is refused here, factor is left untouched, so the return value has to be
    // checked before it is read. The same holds for the output arguments of the other queries
    // below.
    if (!GetIsSetUp() || !m_mixer)
        return Fail(KVAudioSite::Core_GetKVAudioMixerCategoryVolumeFactor_NotSetUp);
    return m_mixer->GetKVAudioMixerCategoryVolumeFactor(categoryName, factor);
}

bool CKVAudioCore::SetKVAudioMixerCategoryVolumeFactor(const std::string& categoryName, float factor)
{
    if (!GetIsSetUp() || !m_mixer)
        return Fail(KVAudioSite::Core_SetKVAudioMixerCategoryVolumeFactor_NotSetUp);
    return m_mixer->SetKVAudioMixerCategoryVolumeFactor(categoryName, factor);
}

bool CKVAudioCore::ActivateKVAudioMixerProgram(const std::string& programName)
{
    // The overloads by name and by ID report different sites, which tells the two kinds of call
    // apart.
    if (!GetIsSetUp() || !m_mixer)
        return Fail(KVAudioSite::Core_ActivateKVAudioMixerProgramName_NotSetUp);
    return m_mixer->ActivateKVAudioMixerProgram(programName);
}

bool CKVAudioCore::ActivateKVAudioMixerProgram(uint32_t programID)
{
    if (!GetIsSetUp() || !m_mixer)
        return Fail(KVAudioSite::Core_ActivateKVAudioMixerProgramID_NotSetUp);
    return m_mixer->ActivateKVAudioMixerProgram(programID);
}

bool CKVAudioCore::DeactivateKVAudioMixerProgram(const std::string& programName, bool force)
{
    if (!GetIsSetUp() || !m_mixer)
        return Fail(KVAudioSite::Core_DeactivateKVAudioMixerProgramName_NotSetUp);
    return m_mixer->DeactivateKVAudioMixerProgram(programName, force);
}

bool CKVAudioCore::DeactivateKVAudioMixerProgram(uint32_t programID, bool force)
{
    if (!GetIsSetUp() || !m_mixer)
        return Fail(KVAudioSite::Core_DeactivateKVAudioMixerProgramID_NotSetUp);
    return m_mixer->DeactivateKVAudioMixerProgram(programID, force);
}

bool CKVAudioCore::GetKVAudioMixerStats(CKVAudioMixerStats& stats)
{
    if (!GetIsSetUp() || !m_mixer)
        return Fail(KVAudioSite::Core_GetKVAudioMixerStats_NotSetUp);
    return m_mixer->GetKVAudioMixerStats(stats);
}

bool CKVAudioCore::GetOrphanedKVAudioMixerCategoryNames(std::vector<std::string>& names)
{
    if (!GetIsSetUp() || !m_mixer)
        return Fail(KVAudioSite::Core_GetOrphanedKVAudioMixerCategoryNames_NotSetUp);
    return m_mixer->GetOrphanedKVAudioMixerCategoryNames(names);
}

bool CKVAudioCore::UnorphanKVAudioMixerCategory(const std::string& categoryName, const std::string& newName)
{
    if (!GetIsSetUp() || !m_mixer)
        return Fail(KVAudioSite::Core_UnorphanKVAudioMixerCategory_NotSetUp);
    return m_mixer->UnorphanKVAudioMixerCategory(categoryName, newName);
}

bool CKVAudioCore::SaveKVAudioMixerDataFile()
{
    if (!GetIsSetUp() || !m_mixer)
        return Fail(KVAudioSite::Core_SaveKVAudioMixerDataFile_NotSetUp);
    return m_mixer->SaveKVAudioMixerDataFile();
}

bool CKVAudioCore::AddKVAudioMixerProgram(const KVAudioMixerProgramData& data)
{
    if (!GetIsSetUp() || !m_mixer)
        return Fail(KVAudioSite::Core_AddKVAudioMixerProgram_NotSetUp);
    return m_mixer->AddKVAudioMixerProgram(data);
}

bool CKVAudioCore::AddKVAudioMixerCategory(const std::string& categoryName)
{
    if (!GetIsSetUp() || !m_mixer)
        return Fail(KVAudioSite::Core_AddKVAudioMixerCategory_NotSetUp);
    return m_mixer->AddKVAudioMixerCategory(categoryName);
}

bool CKVAudioCore::AddKVAudioMixerDSPEffect(const std::string& categoryName, KVAudioMixerDSPEffectType type)
{
    if (!GetIsSetUp() || !m_mixer)
        return Fail(KVAudioSite::Core_AddKVAudioMixerDSPEffect_NotSetUp);
    return m_mixer->AddKVAudioMixerDSPEffect(categoryName, type);
}

bool CKVAudioCore::AddKVAudioMixerPreset(const std::string& categoryName, const KVAudioMixerPresetData& data)
{
    // The preset travels as a reference to its base, so volume data keeps its real type on the way
    // and GetType still answers for it. Copying it into a base object here would lose the volume.
    if (!GetIsSetUp() || !m_mixer)
        return Fail(KVAudioSite::Core_AddKVAudioMixerPreset_NotSetUp);
    return m_mixer->AddKVAudioMixerPreset(categoryName, data);
}

bool CKVAudioCore::GetKVAudioMixerProgramNames(std::vector<std::string>& names)
{
    if (!GetIsSetUp() || !m_mixer)
        return Fail(KVAudioSite::Core_GetKVAudioMixerProgramNames_NotSetUp);
    return m_mixer->GetKVAudioMixerProgramNames(names);
}

bool CKVAudioCore::GetKVAudioMixerProgramData(const std::string& programName, KVAudioMixerProgramData& data)
{
    if (!GetIsSetUp() || !m_mixer)
        return Fail(KVAudioSite::Core_GetKVAudioMixerProgramData_NotSetUp);
    return m_mixer->GetKVAudioMixerProgramData(programName, data);
}

bool CKVAudioCore::SetKVAudioMixerProgramData(const std::string& programName,
                                              const KVAudioMixerProgramData& data)
{
    if (!GetIsSetUp() || !m_mixer)
        return Fail(KVAudioSite::Core_SetKVAudioMixerProgramData_NotSetUp);
    return m_mixer->SetKVAudioMixerProgramData(programName, data);
}

bool CKVAudioCore::GetKVAudioMixerProgramIsActive(const std::string& programName, bool& active)
{
    if (!GetIsSetUp() || !m_mixer)
        return Fail(KVAudioSite::Core_GetKVAudioMixerProgramIsActive_NotSetUp);
    return m_mixer->GetKVAudioMixerProgramIsActive(programName, active);
}

bool CKVAudioCore::GetKVAudioMixerCategoryNames(std::vector<std::string>& names)
{
    if (!GetIsSetUp() || !m_mixer)
        return Fail(KVAudioSite::Core_GetKVAudioMixerCategoryNames_NotSetUp);
    return m_mixer->GetKVAudioMixerCategoryNames(names);
}

bool CKVAudioCore::GetKVAudioMixerCategoryOwnedKVAudioMixerDSPEffectTypes(const std::string& categoryName,
                                                                          uint32_t& typeMask)
{
    if (!GetIsSetUp() || !m_mixer)
        return Fail(KVAudioSite::Core_GetKVAudioMixerCategoryOwnedKVAudioMixerDSPEffectTypes_NotSetUp);
    return m_mixer->GetKVAudioMixerCategoryOwnedKVAudioMixerDSPEffectTypes(categoryName, typeMask);
}

bool CKVAudioCore::GetKVAudioMixerDSPEffectSubscribedKVAudioMixerProgramNames(const std::string& categoryName,
                                                                              KVAudioMixerDSPEffectType type,
                                                                              std::vector<std::string>& names)
{
    if (!GetIsSetUp() || !m_mixer)
        return Fail(KVAudioSite::Core_GetKVAudioMixerDSPEffectSubscribedKVAudioMixerProgramNames_NotSetUp);
    return m_mixer->GetKVAudioMixerDSPEffectSubscribedKVAudioMixerProgramNames(categoryName, type, names);
}

bool CKVAudioCore::GetKVAudioMixerPresetData(const std::string& categoryName, KVAudioMixerDSPEffectType type,
                                             const std::string& programName, KVAudioMixerPresetData& data)
{
    // The caller provides the object to be filled, so its class decides what it can hold: a base
    // record has room for the program ID only, a volume record for the volume as well.
    if (!GetIsSetUp() || !m_mixer)
        return Fail(KVAudioSite::Core_GetKVAudioMixerPresetData_NotSetUp);
    return m_mixer->GetKVAudioMixerPresetData(categoryName, type, programName, data);
}

bool CKVAudioCore::SetKVAudioMixerPresetData(const std::string& categoryName, KVAudioMixerDSPEffectType type,
                                             const std::string& programName,
                                             const KVAudioMixerPresetData& data)
{
    if (!GetIsSetUp() || !m_mixer)
        return Fail(KVAudioSite::Core_SetKVAudioMixerPresetData_NotSetUp);
    return m_mixer->SetKVAudioMixerPresetData(categoryName, type, programName, data);
}

CKVAudioMixer* CKVAudioCore::CreateKVAudioMixer()
{
    // Null when memory runs out; SetUp takes ownership of the result and tests it before use.
    return new (std::nothrow) CKVAudioMixer();
}

} // namespace KVAudio
