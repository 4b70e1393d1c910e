#pragma once

#include "kynutil/CommandLineArgs.h"
#include "kynutil/KynNameValue.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

// The configuration values of the client: the four sets, the files they come from and go to, and which of
// them must be saved. Every operation may be called from any thread; one lock keeps readers (the download
// thread asks for settings) apart from the main thread's writes, and nothing logs while holding it.
class KYNConfigStore
{
public:
    // userFolder is the user's settings folder and ends with "/"; workingFolder is where "boot.cfg" and
    // "kyn.cfg.default" are looked for (then one folder up), empty for the current directory.
    explicit KYNConfigStore(std::string userFolder, std::string workingFolder = {});

    void ParseCommandLine(const CommandLineArgs& args);
    void LoadConfigFiles();
    // Empties the boot and active sets before a reload.
    void ClearLoadedSets();
    // False, and nothing touched on disk, for a name that is not a plain folder name.
    bool SetCharacterName(const std::u16string& name);
    void LoadCharacterConfig();
    // Deletes the per-character file of the older layout; false for a refused name.
    bool DeleteLegacyCharacterFile(const std::u16string& name);

    // Each key of the request takes its value from the active set, else the boot set, else keeps its default.
    void GetValues(KynNameValue& request) const;
    void SetValues(const KynNameValue& values, bool create, bool characterSpecific, bool systemOnly);
    // The save point: writes the files marked dirty; true when one was written. A file that cannot be written
    // stays dirty and is tried again at the next save point. A password or key setting that only the shipped
    // defaults gave is left out of the user file.
    bool SaveDirtyConfigs();
    // Which files a full save could not write.
    struct SaveFailures
    {
        bool user = false;
        bool character = false;
    };
    // Writes the user file, and the character file once a character is named, whether dirty or not. The dirty
    // flags are left as they are: the save's owner clears them once it has told the others of the save.
    SaveFailures SaveAllConfigs();
    // Clears both dirty flags after a full save; a file the save could not write stays dirty, so that it is
    // tried again at the next save point.
    void ClearDirtyFlags(const SaveFailures& failures);

    // The boot values overwritten by the values in force, as the other interfaces are told of them.
    KynNameValue GetMergedConfig() const;
    KynNameValue GetBootConfig() const;
    // The external type code of the key in the active set (-1 missing, 10 a group of dotted keys).
    int32_t GetActiveType(const std::u16string& key) const;

    const std::string& GetUserFolder() const { return userFolder; }
    const std::string& GetUserConfigPath() const { return userConfigPath; }
    std::string GetCharacterConfigPath() const;
    bool IsUserConfigDirty() const;
    bool IsCharacterConfigDirty() const;

    // What the store asks of its owner: whether the machine is of the low or the medium tier, the tier
    // defaults, and the crash handlers' switch (BUGREPORTS).
    std::function<bool()> isLowOrMediumTier;
    std::function<void()> applyHardwareDefaults;
    std::function<void(bool)> enableCrashHandlers;

    // A character name becomes a folder name: no separators, "..", ":" or control characters.
    static bool IsSafeCharacterName(const std::u16string& name);

private:
    bool ReadTextConfigTwoPlaces(const char* name, KynNameValue& set);
    bool WriteConfig(const std::string& path, const KynNameValue& set, bool& failureLogged);
    bool SaveConfigs(bool onlyDirty, SaveFailures& failures);
    void LeaveOutDefaultSecrets(KynNameValue& user) const;

    mutable std::recursive_mutex lock;
    KynNameValue bootConfig;
    KynNameValue activeConfig;
    KynNameValue userConfig;
    KynNameValue characterConfig;
    // The secret settings that came from the shipped defaults alone, with their default values.
    KynNameValue defaultSecrets;
    bool userConfigDirty = false;
    bool characterConfigDirty = false;
    // A file that keeps failing is reported once, not at every frame's save point.
    bool userSaveFailureLogged = false;
    bool characterSaveFailureLogged = false;
    std::string characterConfigPath;
    std::string userFolder;
    std::string workingFolder;
    std::string userConfigPath;
    std::string legacyConfigPath;
};
