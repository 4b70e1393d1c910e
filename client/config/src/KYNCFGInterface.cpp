/*
 * Answers the configuration messages of the client by passing them to a store it owns, and ties
 * that store to the machine, the logger, the locale and the other interfaces. Construction settles
 * folders and hardware first, then loads the files, and only afterwards sets up what depends on
 * loaded values. From then on requests arrive through the message switch, and the UI handlers feed
 * the same switch. Stored values reach disk when the per-frame step finds a dirty file or when a
 * save is requested, and both paths then tell the render, input and level interfaces.
 */
#include "client/KYNCFGInterface.h"

#include "client/ConfigMsg4004.h"
#include "client/ConfigMsg4008.h"
#include "client/ConfigMsg4009.h"
#include "client/GetCPUSpeedMsg.h"
#include "client/GetCfgDataMsg.h"
#include "client/GetTotalRAMMsg.h"
#include "client/KYNReporter.h"
#include "client/KYNSystemHardwareSource.h"
#include "client/KYNTranslator.h"
#include "client/KYNUserFolder.h"
#include "client/LoadConfigFilesMsg.h"
#include "client/SaveConfigFilesMsg.h"
#include "client/SetCfgDataMsg.h"
#include "kynaudio/CKVAudioApplyConfigSettingsMessage.h"
#include "kyninput/InputConfigurationChangedMsg.h"
#include "kynlevel/LevelConfigurationChangedMsg.h"
#include "kynrender/RenderConfigurationChangedMsg.h"
#include "kynrender/RenderGetNumValidDisplayModes.h"
#include "kynrender/RenderGetValidDisplayMode.h"
#include "kynui/UIRegisterServiceHandler.h"
#include "kynui/UIUnregisterServiceHandler.h"

#include "kyninterface/InterfaceStatusText.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynCrashHandler.h"
#include "kynutil/KynDebugReporter.h"
#include "kynutil/KynFileReporter.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"
#include "platform/movie/GFxDebugMessageHandler.h"
#include "platform/system/SystemFolders.h"

#include <cmath>
#include <limits>
#include <unistd.h>

namespace
{
// Numbers from the UI are doubles; out-of-range and NaN values must not reach an integer cast.
int64_t ToInt64(double value)
{
    // NaN must be caught first: both range comparisons below are false for it, so it would fall
    // through to the cast.
    if (std::isnan(value))
    {
        return 0;
    }
    // The literal rounds up to 2^63 as a double, one more than the largest int64_t, so equality
    // has to clamp too. The lower bound, -2^63, is exact and fits.
    if (value >= 9223372036854775807.0)
    {
        return std::numeric_limits<int64_t>::max();
    }
    if (value <= -9223372036854775808.0)
    {
        return std::numeric_limits<int64_t>::min();
    }
    // The cast drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
    return static_cast<int64_t>(value);
}

// Narrows in two steps, so NaN and infinities are already dealt with before the 32-bit limits are
// tested. For example, 3000000000.0 passes the first step unchanged and is then clamped to
// 2147483647.
int32_t ToInt32(double value)
{
    int64_t wide = ToInt64(value);
    if (wide > std::numeric_limits<int32_t>::max())
    {
        return std::numeric_limits<int32_t>::max();
    }
    if (wide < std::numeric_limits<int32_t>::min())
    {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(wide);
}

// Ends with "/" so that a relative name can be appended directly. When the system call fails the
// result is empty, and the appended name stays relative to the current directory.
std::string CurrentFolder()
{
    char buffer[4096];
    return ::getcwd(buffer, sizeof(buffer)) != nullptr ? std::string(buffer) + "/" : std::string();
}

// Pairs the name a movie calls with the member function that answers it.
struct Service
{
    const char* name;
    void (KYNCFGInterface::*handler)(const GFxValue&, GFxValue&);
};

// Registration and withdrawal both walk this table in order and stop at the first refusal, so an
// entry added here takes part in both without further code.
const Service kServices[] = {
    {"SetCFGValue", &KYNCFGInterface::HandleSetCFGValue},
    {"GetConfigPaths", &KYNCFGInterface::HandleGetConfigPaths},
    {"GetValidResolutions", &KYNCFGInterface::HandleGetValidResolutions},
    {"ForceLoadConfigs", &KYNCFGInterface::HandleForceLoadConfigs},
    {"ForceSaveConfigs", &KYNCFGInterface::HandleForceSaveConfigs},
};
} // namespace

KYNCFGInterface::KYNCFGInterface() : KYNCFGInterface(Setup{}) {}

KYNCFGInterface::KYNCFGInterface(Setup options) : setup(std::move(options))
{
    // The resolved folder is written back into the setup, because the crash report, settings and
    // log paths are all derived from this one field.
    if (setup.appDataFolder.empty())
    {
        setup.appDataFolder = SystemFolders::GetLocalAppDataFolder();
    }
    if (setup.nameCrashReports)
    {
        setup.nameCrashReports(UTF8ToWString(KYNUserFolder::GetCrashReportBaseName(setup.appDataFolder)),
                               true, u".log");
    }
    // The settings files and the log files live here; the shell may have made the folders already.
    KYNUserFolder::CreateUserFolders(setup.appDataFolder);
    hardware = setup.hardware;
    // The machine's own source is created only when none was handed in. One that was handed in
    // stays owned by the caller and must outlive this object.
    if (hardware == nullptr)
    {
        ownedHardware = std::make_unique<KYNSystemHardwareSource>();
        hardware = ownedHardware.get();
    }
    table = setup.table != nullptr ? setup.table : &GetKYNInterfaceTable();

    store = std::make_unique<KYNConfigStore>(KYNUserFolder::GetUserFolder(setup.appDataFolder),
                                             setup.workingFolder);
    // The callbacks must be in place before the files are loaded, since loading an old settings
    // file can ask for the tier and apply its defaults. Those calls come back through
    // iSendMessage, which needs the store and the hardware pointer set above.
    store->isLowOrMediumTier = [this] { return IsLowSpecMachine() || IsMediumSpecMachine(); };
    store->applyHardwareDefaults = [this] { ApplyHardwareDefaults(); };
    store->enableCrashHandlers = setup.enableCrashHandlers;

    store->ParseCommandLine(setup.arguments);
    store->LoadConfigFiles();
    // Runs after loading, so that the logging levels are filled in only where the boot set has
    // none, and before the reporters below read them.
    StoreBuiltInValues();

    if (setup.installReporters)
    {
        // One copy of the boot set supplies all three thresholds. LOGGING and LOGGING_FILE are
        // certain to have been offered a built-in value by now; LOGGING_DEBUG gets none.
        KynNameValue boot = store->GetBootConfig();
        KynLogger& logger = setup.logger != nullptr ? *setup.logger : GetKynLogger();
        logger.AddReporter(
            std::make_unique<KYNReporter>(boot.GetInt32(u"LOGGING"), *table, setup.messageBox));
        logger.AddReporter(std::make_unique<KynLogger::FileReporter>(
            boot.GetInt32(u"LOGGING_FILE"), UTF8ToWString(KYNUserFolder::GetLogFolder(setup.appDataFolder)),
            0));
        logger.AddReporter(std::make_unique<KynLogger::DebugReporter>(boot.GetInt32(u"LOGGING_DEBUG")));
    }
    GFxDebugMessageHandler::Set(&KYNReporter::HandleUIKitMessage);
    // The locale comes after the reporters, so that with the default logger a warning about a
    // missing locale reaches them.
    if (setup.loadLocale)
    {
        LoadLocale();
    }
}

// Defined here because the header only forward-declares KYNHardwareSource, and destroying the
// owned pointer needs the complete type.
KYNCFGInterface::~KYNCFGInterface() = default;

// Stores the version unconditionally but the logging levels only when absent, so a level of 1
// given for LOGGING stays 1 instead of becoming 5. The last flag marks the values as belonging to
// this run, which keeps them out of the saved files.
void KYNCFGInterface::StoreBuiltInValues()
{
    KynNameValue builtIn;
    builtIn.SetWString(u"VERSION", kVersion);
    const KynNameValue boot = store->GetBootConfig();
    if (!boot.HasKey(u"LOGGING"))
    {
        builtIn.SetInt32(u"LOGGING", 5);
    }
    if (!boot.HasKey(u"LOGGING_FILE"))
    {
        builtIn.SetInt32(u"LOGGING_FILE", 2);
    }
    store->SetValues(builtIn, true, false, true);
}

void KYNCFGInterface::LoadLocale()
{
    // The values set here are the defaults: a key that no set holds comes back unchanged, so
    // without a LOCALE setting the request still yields en_US.
    GetCfgDataMsg request;
    request.cfgData.SetWString(u"LOCALE", u"en_US");
    request.cfgData.SetBool(u"LOCALIZE_DB_STRINGS", true);
    iSendMessage(&request);
    std::u16string locale = request.cfgData.GetWString(u"LOCALE");
    std::string folder = setup.workingFolder.empty() ? CurrentFolder() : setup.workingFolder;
    std::u16string path = UTF8ToWString(folder + "locale/locale.xml");
    KYNTranslator& translator = GetKYNTranslator();
    // A locale that cannot be loaded is logged and replaced by en_US from the same file. The
    // second attempt's result is not examined, so start-up continues either way.
    if (!translator.LoadLocaleFile(path.c_str(), locale.c_str()))
    {
        GetKynLogger().LogF(3, u"Could not find locale data for '%s', defaulting to 'en_US'", locale.c_str());
        translator.LoadLocaleFile(path.c_str(), u"en_US");
    }
    translator.SetLocalizeDbStrings(request.cfgData.GetBool(u"LOCALIZE_DB_STRINGS"));
}

// The ID alone decides the cast, so a message must carry the ID of its real type. True means the
// message was recognised, not that the work succeeded: deleting a character file answers true even
// when the store refuses the name. Null and unknown IDs give false.
bool KYNCFGInterface::iSendMessage(BaseMessage* message)
{
    if (message == nullptr)
    {
        return false;
    }
    switch (message->msgID)
    {
    case GetCfgDataMsg::kID:
        store->GetValues(static_cast<GetCfgDataMsg*>(message)->cfgData);
        return true;
    case SetCfgDataMsg::kID:
    {
        auto* set = static_cast<SetCfgDataMsg*>(message);
        store->SetValues(set->cfgData, set->create, set->characterSpecific, set->systemOnly);
        return true;
    }
    case GetCPUSpeedMsg::kID:
    {
        auto* speed = static_cast<GetCPUSpeedMsg*>(message);
        hardware->GetCPUSpeed(speed->numProcessors, speed->speedMHz);
        return true;
    }
    case GetTotalRAMMsg::kID:
        static_cast<GetTotalRAMMsg*>(message)->totalRAMKB = hardware->GetTotalRAMKB();
        return true;
    case ConfigMsg4004::kID:
        ApplyHardwareDefaults();
        return true;
    case LoadConfigFilesMsg::kID:
    {
        const std::u16string& name = static_cast<LoadConfigFilesMsg*>(message)->characterName;
        // Only the files are read again: the command line's values, the version and the logging defaults
        // that start-up put into the boot set are not restored (the reporters keep their thresholds).
        store->ClearLoadedSets();
        store->LoadConfigFiles();
        // The name must be accepted before the character file is read, because the name determines
        // that file's path. A refused name leaves the general files loaded, and the sound
        // interface is still told.
        if (!name.empty() && store->SetCharacterName(name))
        {
            store->LoadCharacterConfig();
        }
        CKVAudioApplyConfigSettingsMessage audio;
        table->SendInterfaceMessage(KYN_INTERFACE_SOUND, &audio, KYN_MSG_SITE);
        return true;
    }
    case SaveConfigFilesMsg::kID:
    {
        // The flags are cleared last: what a notified interface writes back waits for the next write.
        const KYNConfigStore::SaveFailures failures = store->SaveAllConfigs();
        SendConfigChangeNotifications();
        store->ClearDirtyFlags(failures);
        return true;
    }
    case ConfigMsg4008::kID:
        store->DeleteLegacyCharacterFile(static_cast<ConfigMsg4008*>(message)->characterName);
        return true;
    case ConfigMsg4009::kID:
        static_cast<ConfigMsg4009*>(message)->folder = UTF8ToWString(store->GetUserFolder());
        return true;
    default:
        return false;
    }
}

// Does the work that storing a value leaves open: a change only marks its file dirty, and here it
// is written and announced, so several changes between two calls share one save.
void KYNCFGInterface::Run(uint32_t, float)
{
    // The UI may not accept services yet, so registration is tried again on each call until all
    // entries succeed. After a partial success the accepted ones are withdrawn, so that the next
    // attempt starts from the first entry again.
    if (!uiServicesRegistered)
    {
        uiServicesRegistered = RegisterUIServices();
        if (!uiServicesRegistered)
        {
            UnregisterUIServices();
        }
    }
    if (store->SaveDirtyConfigs())
    {
        SendConfigChangeNotifications();
    }
}

void KYNCFGInterface::Shutdown()
{
    // Last save point for changes made since the previous Run. Unlike there, the other interfaces
    // are not notified.
    store->SaveDirtyConfigs();
    if (uiServicesRegistered)
    {
        UnregisterUIServices();
        uiServicesRegistered = false;
    }
}

void KYNCFGInterface::AppendStatusText(std::u16string& status)
{
    // Reads the boot set because the version is stored for this run only and is therefore not
    // among the values in force.
    KynNameValue boot = store->GetBootConfig();
    AppendStatusLineF(status, u"Version: Client-%s RELEASE", boot.GetWString(u"VERSION").c_str());
    if (boot.HasKey(u"SERVERNAME"))
    {
        AppendStatusLineF(status, u"AuthServerName: %s", boot.GetWString(u"SERVERNAME").c_str());
    }
    if (boot.HasKey(u"AUTHSERVERIP"))
    {
        AppendStatusLineF(status, u"AuthServerIP: %s", boot.GetWString(u"AUTHSERVERIP").c_str());
    }
}

// Asks through the message path that other callers use. For example, 4 processors at 2400 MHz rate
// 9600, while a count of 0 leaves the speed alone, 2400.
int64_t KYNCFGInterface::CpuRating()
{
    GetCPUSpeedMsg speed;
    iSendMessage(&speed);
    return KYNHardwareTier::CpuRating(speed.numProcessors, speed.speedMHz);
}

uint64_t KYNCFGInterface::TotalRAMKB()
{
    GetTotalRAMMsg ram;
    iSendMessage(&ram);
    return ram.totalRAMKB;
}

bool KYNCFGInterface::IsLowSpecMachine()
{
    return KYNHardwareTier::IsLow(CpuRating(), TotalRAMKB());
}

bool KYNCFGInterface::IsMediumSpecMachine()
{
    return KYNHardwareTier::IsMedium(CpuRating(), TotalRAMKB());
}

// Low is tested before medium because the medium test also holds on low machines; whatever passes
// neither test stays high.
void KYNCFGInterface::ApplyHardwareDefaults()
{
    KYNHardwareTier::Tier tier = KYNHardwareTier::High;
    if (IsLowSpecMachine())
    {
        tier = KYNHardwareTier::Low;
    }
    else if (IsMediumSpecMachine())
    {
        tier = KYNHardwareTier::Medium;
    }
    SetCfgDataMsg defaults;
    // On a first run the sets do not hold these keys yet, so they must be created. The other two
    // flags stay false, which makes the values neither tied to a character nor limited to this
    // run.
    defaults.create = true;
    KYNHardwareTier::FillDefaults(tier, defaults.cfgData);
    iSendMessage(&defaults);
}

bool KYNCFGInterface::RegisterUIServices()
{
    for (const Service& service : kServices)
    {
        UIRegisterServiceHandler request;
        request.name = service.name;
        request.delegate = UIDelegate(this, service.handler, mUILifetime);
        // Delivery alone is not enough: the UI must also have answered that it took the service.
        // Entries accepted before a refusal stay registered until the caller withdraws them.
        if (!table->SendInterfaceMessage(KYN_INTERFACE_UI, &request, KYN_MSG_SITE) || !request.result)
        {
            return false;
        }
    }
    return true;
}

bool KYNCFGInterface::UnregisterUIServices()
{
    for (const Service& service : kServices)
    {
        UIUnregisterServiceHandler request;
        request.name = service.name;
        request.delegate = UIDelegate(this, service.handler, mUILifetime);
        if (!table->SendInterfaceMessage(KYN_INTERFACE_UI, &request, KYN_MSG_SITE) || !request.result)
        {
            return false;
        }
    }
    return true;
}

// Takes the merged values once, so all three interfaces see the same state even if another thread
// stores a setting in between. The send results are ignored, so one interface that does not answer
// does not keep the news from the next.
void KYNCFGInterface::SendConfigChangeNotifications()
{
    KynNameValue merged = store->GetMergedConfig();
    RenderConfigurationChangedMsg render;
    merged.CopyInto(render.cfgData);
    table->SendInterfaceMessage(KYN_INTERFACE_RENDER, &render, KYN_MSG_SITE);
    InputConfigurationChangedMsg input;
    merged.CopyInto(input.configuration);
    table->SendInterfaceMessage(KYN_INTERFACE_INPUT, &input, KYN_MSG_SITE);
    LevelConfigurationChangedMsg level;
    merged.CopyInto(level.cfgData);
    table->SendInterfaceMessage(KYN_INTERFACE_LEVEL, &level, KYN_MSG_SITE);
}

// The type the key already has in the active set decides how the movie's value is converted, so a
// script cannot change a setting's type or introduce a new key. The outcome is reported in the
// "success" member.
void KYNCFGInterface::HandleSetCFGValue(const GFxValue& arguments, GFxValue& result)
{
    const GFxValue* specific = arguments.FindMember("characterSpecific");
    bool characterSpecific = specific != nullptr && specific->GetBool();
    const GFxValue* nameValue = arguments.FindMember("name");
    const char* narrowName = nameValue != nullptr ? nameValue->GetString() : nullptr;
    std::u16string name = StringToWString(narrowName != nullptr ? narrowName : "");
    const GFxValue* value = arguments.FindMember("value");
    // Stands in for a missing "value" argument, so the conversions below need no null check on the
    // pointer itself.
    GFxValue undefined;
    if (value == nullptr)
    {
        value = &undefined;
    }
    const char* text = value->GetString();
    double number = value->GetNumber();

    SetCfgDataMsg write;
    write.create = true;
    write.characterSpecific = characterSpecific;
    bool success = true;
    switch (store->GetActiveType(name))
    {
    case 0:
        write.cfgData.SetWString(name, StringToWString(text != nullptr ? text : ""));
        break;
    case 1:
    case 2:
        write.cfgData.SetInt32(name, ToInt32(number));
        break;
    case 3:
        write.cfgData.SetFloat(name, static_cast<float>(number));
        break;
    case 4:
        write.cfgData.SetDouble(name, number);
        break;
    case 5:
    case 6:
        // Goes through the signed 64-bit value because casting a negative double straight to an
        // unsigned type is undefined. The narrowing then wraps rather than clamps: -1 becomes
        // 4294967295.
        write.cfgData.SetUInt32(name, static_cast<uint32_t>(static_cast<uint64_t>(ToInt64(number))));
        break;
    case 7:
        write.cfgData.SetBool(name, value->GetBool());
        break;
    case 8:
        write.cfgData.SetInt64(name, ToInt64(number));
        break;
    case 9:
        // Shares the signed conversion, so numbers from 2^63 upwards are stored as
        // 9223372036854775807.
        write.cfgData.SetUInt64(name, static_cast<uint64_t>(ToInt64(number)));
        break;
    case 13:
        write.cfgData.SetString(name, std::string(text != nullptr ? text : ""));
        break;
    default:
        // Reached for a key that is missing (-1) or is a group of dotted keys (10). The message
        // sent below then carries no values.
        success = false;
        break;
    }
    result.GetOrCreateMember("success").SetBoolean(success);
    iSendMessage(&write);
}

void KYNCFGInterface::HandleGetConfigPaths(const GFxValue&, GFxValue& result)
{
    result.GetOrCreateMember("system_config").SetString(store->GetUserConfigPath().c_str());
    result.GetOrCreateMember("character_config").SetString(store->GetCharacterConfigPath().c_str());
}

// Asks for the number of modes, then for each one by index, and appends its size to the
// "resolutions" array. The array is created inside the loop, so a count of 0 leaves the result
// without that member.
void KYNCFGInterface::HandleGetValidResolutions(const GFxValue&, GFxValue& result)
{
    RenderGetNumValidDisplayModes count;
    table->SendInterfaceMessage(KYN_INTERFACE_RENDER, &count, KYN_MSG_SITE);
    for (int32_t i = 0; i < count.count; ++i)
    {
        RenderGetValidDisplayMode mode;
        mode.index = i;
        table->SendInterfaceMessage(KYN_INTERFACE_RENDER, &mode, KYN_MSG_SITE);
        GFxValue& entry =
            result.GetOrCreateMember("resolutions").GetOrCreateElement(static_cast<uint32_t>(i));
        entry.GetOrCreateMember("width").SetNumber(mode.width);
        entry.GetOrCreateMember("height").SetNumber(mode.height);
    }
}

void KYNCFGInterface::HandleForceLoadConfigs(const GFxValue&, GFxValue&)
{
    // The character name stays empty, so only the general files are read again.
    LoadConfigFilesMsg reload;
    iSendMessage(&reload);
}

void KYNCFGInterface::HandleForceSaveConfigs(const GFxValue&, GFxValue&)
{
    // Writes the files even when nothing is dirty, and the notifications follow as for any
    // requested save.
    SaveConfigFilesMsg save;
    iSendMessage(&save);
}
