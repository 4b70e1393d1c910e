#include "client/KYNConfigStore.h"

#include "client/KYNConfigFile.h"
#include "client/KYNConfigUpgrade.h"

#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"

#include <cstdio>
#include <sys/stat.h>

namespace
{
using Lock = std::lock_guard<std::recursive_mutex>;

// Paths the program builds hold at most 259 characters.
std::string CutPath(std::string path)
{
    if (path.size() > 259)
    {
        path.resize(259);
    }
    return path;
}

// Removes every key of values from set; true when any was there.
bool RemoveKeys(KynNameValue& set, const KynNameValue& values)
{
    bool removed = false;
    for (KynNameValue::ConstIterator it = values.GetConstIterator(); !it.AtEnd(); it.Next())
    {
        removed = set.Remove(it.GetKey()) || removed;
    }
    return removed;
}

// Settings that hold a password or key. The shipped defaults carry some of them, and the user file must not
// end up with a copy in clear merely because it is saved as the full set in force.
const char16_t* const kSecretKeys[] = {
    u"DATACACHEPASSWORD",
    u"NET_CONNECTION_PASSWORD",
    u"CDNKEY",
    u"CDNTICKET",
};
} // namespace

KYNConfigStore::KYNConfigStore(std::string userFolder, std::string workingFolder)
    : userFolder(std::move(userFolder)), workingFolder(std::move(workingFolder))
{
    userConfigPath = CutPath(this->userFolder + "kyn.xml");
    legacyConfigPath = CutPath(this->userFolder + "kyn.cfg");
}

bool KYNConfigStore::IsSafeCharacterName(const std::u16string& name)
{
    if (name.empty() || name == u"." || name.find(u"..") != std::u16string::npos)
    {
        return false;
    }
    for (char16_t c : name)
    {
        if (c == u'/' || c == u'\\' || c == u':' || c < 0x20 || c == 0x7F)
        {
            return false;
        }
    }
    return true;
}

void KYNConfigStore::ParseCommandLine(const CommandLineArgs& args)
{
    static const struct
    {
        const char16_t* option;
        const char16_t* key;
    } kOptions[] = {
        {u"-cdnkey", u"CDNKEY"},
        {u"-cdnticket", u"CDNTICKET"},
        {u"-ipforcdn", u"IPFORCDN"},
    };
    Lock hold(lock);
    for (const auto& option : kOptions)
    {
        // Argument 0 is the program; an option given as the last argument has no value.
        int32_t at = args.Find(option.option);
        if (at >= 1 && at + 1 < args.Count())
        {
            bootConfig.SetWString(option.key, args.Get(at + 1));
        }
    }
}

bool KYNConfigStore::ReadTextConfigTwoPlaces(const char* name, KynNameValue& set)
{
    return KYNConfigFile::ReadTextConfig(workingFolder + name, set) ||
           KYNConfigFile::ReadTextConfig(workingFolder + "../" + name, set);
}

void KYNConfigStore::LoadConfigFiles()
{
    // Files are read into sets of their own and merged under the lock afterwards: reading logs, and the
    // client reporter asks this store for a setting, so nothing may log while the lock is held.
    KynNameValue boot;
    if (!ReadTextConfigTwoPlaces("boot.cfg", boot))
    {
        GetKynLogger().LogF(
            4, u"No boot configuration found; it's likely that the working directory is incorrect.");
    }
    if (boot.HasKey(u"BUGREPORTS") && enableCrashHandlers)
    {
        enableCrashHandlers(boot.GetBool(u"BUGREPORTS"));
    }
    KynNameValue defaults;
    if (!ReadTextConfigTwoPlaces("kyn.cfg.default", defaults))
    {
        GetKynLogger().LogF(
            4, u"No default configuration found; it's likely that the working directory is incorrect.");
    }

    KynNameValue scratch;
    bool loaded = KYNConfigFile::ReadXMLConfig(userConfigPath, scratch);
    if (!loaded)
    {
        // The user file of an older layout is read once; its values reach kyn.xml at the next save point.
        loaded = KYNConfigFile::ReadTextConfig(legacyConfigPath, scratch);
        if (loaded)
        {
            std::remove(legacyConfigPath.c_str());
        }
    }
    bool upgraded = false;
    bool retier = KYNConfigUpgrade::UpgradeConfig(scratch, upgraded, isLowOrMediumTier);
    {
        Lock hold(lock);
        boot.CopyInto(bootConfig);
        defaults.CopyInto(activeConfig);
        scratch.CopyInto(activeConfig);
        userConfig.Clear();
        activeConfig.CopyInto(userConfig);
        defaultSecrets.Clear();
        for (const char16_t* key : kSecretKeys)
        {
            const KynTypedValue* value = nullptr;
            if (!scratch.HasKey(key) && defaults.Find(key, value))
            {
                defaultSecrets.SetValue(key, *value);
            }
        }
        // Always rewritten after a load, so the first start creates the file and upgrades reach the disk.
        userConfigDirty = true;
    }
    if ((!loaded || retier) && applyHardwareDefaults)
    {
        applyHardwareDefaults();
    }
}

void KYNConfigStore::ClearLoadedSets()
{
    Lock hold(lock);
    bootConfig.Clear();
    activeConfig.Clear();
}

bool KYNConfigStore::DeleteLegacyCharacterFile(const std::u16string& name)
{
    if (!IsSafeCharacterName(name))
    {
        GetKynLogger().LogF(3, u"Refusing the character name '%s' as a file name.", name.c_str());
        return false;
    }
    std::remove(CutPath(userFolder + WStringToUTF8(name) + ".xml").c_str());
    return true;
}

bool KYNConfigStore::SetCharacterName(const std::u16string& name)
{
    if (!DeleteLegacyCharacterFile(name))
    {
        return false;
    }
    std::string folder = CutPath(userFolder + WStringToUTF8(name));
    ::mkdir(folder.c_str(), 0755);
    Lock hold(lock);
    characterConfigPath = CutPath(folder + "/kyn_override.xml");
    return true;
}

void KYNConfigStore::LoadCharacterConfig()
{
    std::string path = GetCharacterConfigPath();
    if (path.empty())
    {
        return;
    }
    KynNameValue scratch;
    bool loaded = KYNConfigFile::ReadXMLConfig(path, scratch);
    bool upgraded = false;
    KYNConfigUpgrade::UpgradeConfig(scratch, upgraded, isLowOrMediumTier);
    Lock hold(lock);
    characterConfig.Clear();
    scratch.CopyInto(characterConfig);
    if (loaded)
    {
        scratch.CopyInto(activeConfig);
    }
    characterConfigDirty = true;
}

void KYNConfigStore::GetValues(KynNameValue& request) const
{
    Lock hold(lock);
    bootConfig.CopyCommonValues(request);
    activeConfig.CopyCommonValues(request);
}

void KYNConfigStore::SetValues(const KynNameValue& values, bool create, bool characterSpecific,
                               bool systemOnly)
{
    Lock hold(lock);
    if (create)
    {
        values.CopyInto(bootConfig);
        if (systemOnly)
        {
            return;
        }
        values.CopyInto(activeConfig);
        if (characterSpecific)
        {
            values.CopyInto(characterConfig);
            characterConfigDirty = true;
            return;
        }
        values.CopyInto(userConfig);
        userConfigDirty = true;
    }
    else
    {
        values.CopyCommonValues(bootConfig);
        if (systemOnly)
        {
            return;
        }
        values.CopyCommonValues(activeConfig);
        if (characterSpecific)
        {
            if (values.CopyCommonValues(characterConfig))
            {
                characterConfigDirty = true;
            }
            return;
        }
        if (values.CopyCommonValues(userConfig))
        {
            userConfigDirty = true;
        }
    }
    // A setting made for every character takes away a character's own value for it.
    if (RemoveKeys(characterConfig, values))
    {
        characterConfigDirty = true;
    }
}

bool KYNConfigStore::WriteConfig(const std::string& path, const KynNameValue& set, bool& failureLogged)
{
    if (KYNConfigFile::WriteXMLConfig(path, set))
    {
        failureLogged = false;
        return true;
    }
    if (!failureLogged)
    {
        GetKynLogger().LogF(3, u"Failed to save %S configuration file; it is kept for the next try.",
                            path.c_str());
        failureLogged = true;
    }
    return false;
}

void KYNConfigStore::LeaveOutDefaultSecrets(KynNameValue& user) const
{
    // A secret written since the load with a value of its own is the user's and is kept.
    for (KynNameValue::ConstIterator it = defaultSecrets.GetConstIterator(); !it.AtEnd(); it.Next())
    {
        const std::u16string& key = it.GetKey();
        if (user.HasKey(key) && user.GetValueText(key, true) == defaultSecrets.GetValueText(key, true))
        {
            user.Remove(key);
        }
    }
}

bool KYNConfigStore::SaveConfigs(bool onlyDirty, SaveFailures& failures)
{
    // The sets are copied under the lock and written without it (see LoadConfigFiles). At a save point a
    // file's flag is cleared before its write, so that a change made meanwhile marks it dirty by itself, and
    // set again when the write fails; a full save leaves the flags to ClearDirtyFlags.
    KynNameValue user;
    KynNameValue character;
    std::string characterPath;
    bool writeUser = false;
    bool writeCharacter = false;
    {
        Lock hold(lock);
        writeUser = !onlyDirty || userConfigDirty;
        writeCharacter = (!onlyDirty || characterConfigDirty) && !characterConfigPath.empty();
        if (writeUser)
        {
            userConfig.CopyInto(user);
            LeaveOutDefaultSecrets(user);
            userConfigDirty = userConfigDirty && !onlyDirty;
        }
        if (writeCharacter)
        {
            characterConfig.CopyInto(character);
            characterPath = characterConfigPath;
            characterConfigDirty = characterConfigDirty && !onlyDirty;
        }
    }
    bool wrote = false;
    if (writeUser)
    {
        bool saved = WriteConfig(userConfigPath, user, userSaveFailureLogged);
        wrote = saved;
        failures.user = !saved;
        if (!saved && onlyDirty)
        {
            Lock hold(lock);
            userConfigDirty = true;
        }
    }
    if (writeCharacter)
    {
        bool saved = WriteConfig(characterPath, character, characterSaveFailureLogged);
        wrote = wrote || saved;
        failures.character = !saved;
        if (!saved && onlyDirty)
        {
            Lock hold(lock);
            characterConfigDirty = true;
        }
    }
    return wrote;
}

bool KYNConfigStore::SaveDirtyConfigs()
{
    SaveFailures failures;
    return SaveConfigs(true, failures);
}

KYNConfigStore::SaveFailures KYNConfigStore::SaveAllConfigs()
{
    SaveFailures failures;
    SaveConfigs(false, failures);
    return failures;
}

void KYNConfigStore::ClearDirtyFlags(const SaveFailures& failures)
{
    Lock hold(lock);
    userConfigDirty = failures.user;
    characterConfigDirty = failures.character;
}

KynNameValue KYNConfigStore::GetMergedConfig() const
{
    Lock hold(lock);
    KynNameValue merged;
    bootConfig.CopyInto(merged);
    activeConfig.CopyInto(merged);
    return merged;
}

KynNameValue KYNConfigStore::GetBootConfig() const
{
    Lock hold(lock);
    KynNameValue copy;
    bootConfig.CopyInto(copy);
    return copy;
}

int32_t KYNConfigStore::GetActiveType(const std::u16string& key) const
{
    Lock hold(lock);
    return activeConfig.GetType(key);
}

std::string KYNConfigStore::GetCharacterConfigPath() const
{
    Lock hold(lock);
    return characterConfigPath;
}

bool KYNConfigStore::IsUserConfigDirty() const
{
    Lock hold(lock);
    return userConfigDirty;
}

bool KYNConfigStore::IsCharacterConfigDirty() const
{
    Lock hold(lock);
    return characterConfigDirty;
}
