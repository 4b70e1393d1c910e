#pragma once

#include "client/KYNConfigStore.h"
#include "client/KYNHardwareTier.h"

#include "kyninterface/KYNMainInterface.h"
#include "kynutil/CommandLineArgs.h"
#include "kynutil/KynLifetime.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class GFxValue;
class KYNHardwareSource;
class KYNInterfaceTable;
class KYNMessageBox;
class KynLogger;

// Interface 0: the configuration of the client. Every subsystem reads and writes its settings here; it also
// installs the logger's reporters and the locale at start-up, chooses first-run defaults by hardware tier,
// offers the settings services to the Flash UI and tells the render, input and level interfaces of saves.
class KYNCFGInterface : public KYNMainInterface
{
public:
    static constexpr const char16_t* kVersion = u"0.179.12";

    // What the interface is built from; the defaults are the running process and machine.
    struct Setup
    {
        // The local application-data folder; the XDG data folder when empty.
        std::string appDataFolder;
        // Where "boot.cfg" and "kyn.cfg.default" are looked for, and "locale/locale.xml"; the current
        // directory when empty.
        std::string workingFolder;
        // The process's own arguments unless the caller hands others over.
        CommandLineArgs arguments;
        // Null: the machine itself.
        KYNHardwareSource* hardware = nullptr;
        // Null: GetKYNInterfaceTable().
        KYNInterfaceTable* table = nullptr;
        // Null: GetKynLogger(). The three reporters are added to it.
        KynLogger* logger = nullptr;
        bool installReporters = true;
        KYNMessageBox* messageBox = nullptr;
        bool loadLocale = true;
        std::function<void(bool)> enableCrashHandlers;
        // Names the crash reports (base name with its folder, time-stamped names, extension) before anything
        // else is read, so a crash while the settings load is already filed in the user's "Log Files".
        std::function<void(const std::u16string& baseName, bool timeStamped, const std::u16string& extension)>
            nameCrashReports;
    };

    KYNCFGInterface();
    explicit KYNCFGInterface(Setup setup);
    ~KYNCFGInterface() override;

    bool iSendMessage(BaseMessage* message) override;
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t timeMs, float frameTime) override;
    void Shutdown() override;
    void AppendStatusText(std::u16string& status) override;
    int32_t GetInterfaceID() override { return 0; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

    bool IsLowSpecMachine();
    bool IsMediumSpecMachine();
    void ApplyHardwareDefaults();
    bool RegisterUIServices();
    bool UnregisterUIServices();
    void SendConfigChangeNotifications();

    void HandleSetCFGValue(const GFxValue& arguments, GFxValue& result);
    void HandleGetConfigPaths(const GFxValue& arguments, GFxValue& result);
    void HandleGetValidResolutions(const GFxValue& arguments, GFxValue& result);
    void HandleForceLoadConfigs(const GFxValue& arguments, GFxValue& result);
    void HandleForceSaveConfigs(const GFxValue& arguments, GFxValue& result);

    KYNConfigStore& GetStore() { return *store; }
    bool AreUIServicesRegistered() const { return uiServicesRegistered; }

    // The liveness its UI delegates carry: a registration the UI still holds after the interface is gone is
    // never called.
    const KynLifetime& GetUILifetime() const { return mUILifetime; }

private:
    KynLifetime mUILifetime;
    int64_t CpuRating();
    uint64_t TotalRAMKB();
    void LoadLocale();
    void StoreBuiltInValues();

    Setup setup;
    std::unique_ptr<KYNHardwareSource> ownedHardware;
    KYNHardwareSource* hardware = nullptr;
    KYNInterfaceTable* table = nullptr;
    std::unique_ptr<KYNConfigStore> store;
    bool uiServicesRegistered = false;
};
