/*
 * Drives a KYNConfigStore over real files in a temporary tree and checks which value wins a read,
 * which set a write lands in and what reaches the disk. The usual order is to write the files,
 * make the store, load the shared files, name the character and load its own file, then write
 * values and save. The fixture provides the folders, the log capture and the hooks for the
 * hardware tier, whose counter tells whether the first-run defaults were applied. Tests that need
 * other folders build the store themselves. The last test sets a reading thread against writes and
 * clears.
 */
#include "client/KYNConfigStore.h"
#include "client/KYNConfigFile.h"

#include "ConfigTestSupport.h"

#include <atomic>
#include <thread>

namespace
{

// A run folder one level below the folder that holds the shipped files, and a user folder beside them.
class KYNConfigStoreTest : public ::testing::Test
{
protected:
    std::unique_ptr<KYNConfigStore> MakeStore()
    {
        auto store = std::make_unique<KYNConfigStore>(temp.Folder("user"), temp.Folder("game/run"));
        // The hooks capture the fixture and look at its fields when they are called, so a test may
        // still change lowOrMedium after making the store. The store must not outlive the fixture.
        store->isLowOrMediumTier = [this] { return lowOrMedium; };
        store->applyHardwareDefaults = [this] { ++tierDefaultsApplied; };
        return store;
    }

    // The request set is both question and answer: it names the key and carries the fallback, and
    // GetValues overwrites the value when a set holds the key. An unknown key thus reads as the
    // fallback, by default 0, which the upgrade test uses to recognise removed keys.
    uint32_t Read(KYNConfigStore& store, const char16_t* key, uint32_t fallback = 0)
    {
        KynNameValue request;
        request.SetUInt32(key, fallback);
        store.GetValues(request);
        return request.GetUInt32(key);
    }

    TempFolder temp;
    // Lines pile up here over the whole test, so a test that counts the reports of one step has to
    // clear them first.
    LogCapture log;
    bool lowOrMedium = false;
    int tierDefaultsApplied = 0;
};

TEST_F(KYNConfigStoreTest, ShippedFilesAreFoundInTheRunFolderOrOneUp)
{
    // The boot file in the run folder has no entries, so reading it fails and the one a folder up
    // supplies LOGGING = 4. The defaults are found in the run folder itself.
    temp.Write("game/boot.cfg", "LOGGING=1:4");
    temp.Write("game/run/boot.cfg", "# only comments: counts as missing\n");
    temp.Write("game/run/kyn.cfg.default", "WIDTH=5:1024");
    auto store = MakeStore();
    store->LoadConfigFiles();
    EXPECT_EQ(4, store->GetBootConfig().GetInt32(u"LOGGING"));
    EXPECT_EQ(1024u, Read(*store, u"WIDTH"));
    EXPECT_EQ(0u, log.Count(4, u"No "));
}

TEST_F(KYNConfigStoreTest, MissingShippedFilesAreReportedOnce)
{
    auto store = MakeStore();
    store->LoadConfigFiles();
    EXPECT_EQ(
        1u,
        log.Count(4, u"No boot configuration found; it's likely that the working directory is incorrect."));
    EXPECT_EQ(
        1u, log.Count(
                4, u"No default configuration found; it's likely that the working directory is incorrect."));
    // No user file either: first-run defaults, and the user file is written at the next save point.
    EXPECT_EQ(1, tierDefaultsApplied);
    EXPECT_TRUE(store->IsUserConfigDirty());
    EXPECT_TRUE(store->SaveDirtyConfigs());
    EXPECT_TRUE(temp.Exists("user/kyn.xml"));
    // Nothing is dirty any more, so nothing is written and the result is false. A failed write
    // gives false as well; IsUserConfigDirty tells the two apart.
    EXPECT_FALSE(store->SaveDirtyConfigs());
}

TEST_F(KYNConfigStoreTest, ReadsPreferActiveThenBootThenTheRequestDefault)
{
    // WIDTH stands in all three files: 800 in the boot file, 1024 in the defaults and 1280 in the
    // user's file, which wins. HEIGHT is in the boot file only, so the read falls through to 600.
    // NOWHERE is in none and keeps the 77 of the request.
    temp.Write("game/run/boot.cfg", "WIDTH=5:800,HEIGHT=5:600,BUGREPORTS=7:1");
    temp.Write("game/run/kyn.cfg.default", "WIDTH=5:1024");
    KynNameValue user;
    user.SetUInt32(u"WIDTH", 1280u);
    // Version 30 needs no upgrade, so the load leaves the user's keys as they are.
    user.SetUInt32(u"CONFIG_VERSION", 30u);
    ASSERT_TRUE(KYNConfigFile::WriteXMLConfig(temp.Folder("user") + "kyn.xml", user));
    auto store = MakeStore();
    std::vector<bool> crashHandlers;
    // The hook has to be in place before the load, because the load calls it. Exactly one call is
    // expected, with true, in line with BUGREPORTS=7:1 in the boot file.
    store->enableCrashHandlers = [&](bool on) { crashHandlers.push_back(on); };
    store->LoadConfigFiles();
    EXPECT_EQ(1280u, Read(*store, u"WIDTH"));
    EXPECT_EQ(600u, Read(*store, u"HEIGHT"));
    EXPECT_EQ(77u, Read(*store, u"NOWHERE", 77));
    EXPECT_EQ(std::vector<bool>{true}, crashHandlers);
    EXPECT_EQ(0, tierDefaultsApplied);
}

TEST_F(KYNConfigStoreTest, CommandLineOptionsComeBeforeTheBootFile)
{
    temp.Write("game/run/boot.cfg", "CDNTICKET=0:from-boot");
    auto store = MakeStore();
    // The first "-cdnkey" sets the key to "first"; neither the repeated option nor the upper-case
    // spelling changes it. "-cdnticket" is stored as well, but the boot file is loaded afterwards
    // and replaces "from-line" with "from-boot".
    const char* argv[] = {"kynclient", "-cdnkey", "first",      "-cdnkey",   "second",
                          "-CDNKEY",   "x",       "-cdnticket", "from-line", "-ipforcdn"};
    store->ParseCommandLine(CommandLineArgs(static_cast<int>(std::size(argv)), argv));
    store->LoadConfigFiles();
    KynNameValue boot = store->GetBootConfig();
    EXPECT_EQ(u"first", boot.GetWString(u"CDNKEY"));
    EXPECT_EQ(u"from-boot", boot.GetWString(u"CDNTICKET"));
    EXPECT_FALSE(boot.HasKey(u"IPFORCDN")); // the last argument has no value after it
}

TEST_F(KYNConfigStoreTest, LegacyUserFileIsImportedOnceAndRemoved)
{
    // The older user file is in the text form. The load takes its values over and deletes it, so
    // the imported set has to be marked dirty: the save below is what puts the values into
    // kyn.xml.
    temp.Write("user/kyn.cfg", "WIDTH=5:1600,CONFIG_VERSION=5:30");
    auto store = MakeStore();
    store->LoadConfigFiles();
    EXPECT_EQ(1600u, Read(*store, u"WIDTH"));
    EXPECT_FALSE(temp.Exists("user/kyn.cfg"));
    EXPECT_EQ(0, tierDefaultsApplied);
    ASSERT_TRUE(store->SaveDirtyConfigs());
    KynNameValue saved;
    ASSERT_TRUE(KYNConfigFile::ReadXMLConfig(temp.Folder("user") + "kyn.xml", saved));
    EXPECT_EQ(1600u, saved.GetUInt32(u"WIDTH"));
}

TEST_F(KYNConfigStoreTest, OlderUserFilesAreUpgraded)
{
    struct Case
    {
        const char* label;
        bool hasVersion;
        uint32_t version;
        bool lowOrMedium;
        std::vector<const char16_t*> kept;
        std::vector<const char16_t*> removed;
        int tierDefaults;
    };
    // The rows lie on both sides of the version steps. On a low or medium tier the hardware
    // defaults are applied for no version and for 22, but no longer for 23. Version 25 still loses
    // keys such as INTERACT, while 30 and 31 keep it. A file without a version counts as older
    // than 25: it also loses ENABLE_CHAT_TYPING_SOUND, which version 25 keeps.
    const Case cases[] = {
        {"version 25",
         true,
         25,
         true,
         {u"ENABLE_CHAT_TYPING_SOUND", u"UNLISTED"},
         {u"INTERACT", u"WALK_MODIFIER", u"TOGGLE_HIDE_INTERFACE", u"INTERACT_WITH_PLAYER"},
         0},
        {"no version, low tier",
         false,
         0,
         true,
         {u"UNLISTED"},
         {u"CAMERA_TYPE_DEFAULT", u"FIELD_OF_VIEW", u"ENABLE_CHAT_TYPING_SOUND", u"INTERACT_WITH_PLAYER"},
         1},
        {"no version, high tier", false, 0, false, {u"UNLISTED"}, {u"CAMERA_TYPE_DEFAULT"}, 0},
        {"version 22, medium tier", true, 22, true, {u"CAMERA_UNLOCK"}, {u"FACTION_SKILL_KEY"}, 1},
        {"version 23 is not retiered", true, 23, true, {}, {u"INTERACT"}, 0},
        {"version 30", true, 30, true, {u"INTERACT", u"CAMERA_TYPE_DEFAULT"}, {}, 0},
        {"version 31", true, 31, true, {u"INTERACT"}, {}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        KynNameValue user;
        for (const auto* key : {u"ENABLE_CHAT_TYPING_SOUND", u"UNLISTED", u"INTERACT", u"WALK_MODIFIER",
                                u"TOGGLE_HIDE_INTERFACE", u"INTERACT_WITH_PLAYER", u"CAMERA_TYPE_DEFAULT",
                                u"FIELD_OF_VIEW", u"FACTION_SKILL_KEY", u"CAMERA_UNLOCK"})
        {
            // Every key gets the same value 7, so after the load a kept key reads 7 and a removed
            // one reads 0.
            user.SetInt32(key, 7);
        }
        if (c.hasVersion)
        {
            user.SetUInt32(u"CONFIG_VERSION", c.version);
        }
        // The cases share one user folder. The write replaces the options that the case before
        // left in the file, so no old CONFIG_VERSION carries over into a case without one.
        ASSERT_TRUE(KYNConfigFile::WriteXMLConfig(temp.Folder("user") + "kyn.xml", user));
        lowOrMedium = c.lowOrMedium;
        tierDefaultsApplied = 0;
        auto store = MakeStore();
        store->LoadConfigFiles();
        for (const char16_t* key : c.kept)
        {
            EXPECT_EQ(7u, Read(*store, key))
                << std::string(key, key + std::char_traits<char16_t>::length(key));
        }
        for (const char16_t* key : c.removed)
        {
            EXPECT_EQ(0u, Read(*store, key))
                << std::string(key, key + std::char_traits<char16_t>::length(key));
        }
        // The version is raised to 30 but not lowered: a file without one and one with 25 both end
        // at 30, and 31 stays 31.
        EXPECT_EQ(std::max(c.version, 30u), Read(*store, u"CONFIG_VERSION"));
        EXPECT_EQ(c.tierDefaults, tierDefaultsApplied);
    }
}

TEST_F(KYNConfigStoreTest, SecretsFromTheShippedDefaultsStayOutOfTheUserFile)
{
    // The shipped defaults hold two secrets and an ordinary setting; each case starts from its own user file.
    struct Case
    {
        const char* label;
        const char* userFile;    // text form of the user's values; empty for no user file
        const char16_t* written; // a value written for all characters after the load, or null
        std::vector<std::pair<const char16_t*, const char16_t*>> saved; // key, expected value text
        std::vector<const char16_t*> absent;
    };
    // A secret goes into the user's file if that file already held it or if its value differs from
    // the shipped one. So "typed" is saved, while "shipped-db" written back is not. "shipped-net"
    // is saved in the third case because the user's file had it, although it equals the default.
    // WIDTH is no secret, so its default is saved like any other value.
    const Case cases[] = {
        {"first start",
         "",
         nullptr,
         {{u"WIDTH", u"5:1024"}},
         {u"DATACACHEPASSWORD", u"NET_CONNECTION_PASSWORD"}},
        {"the user file held one secret",
         "CONFIG_VERSION=5:30,DATACACHEPASSWORD=0:mine,WIDTH=5:1280",
         nullptr,
         {{u"DATACACHEPASSWORD", u"0:mine"}, {u"WIDTH", u"5:1280"}},
         {u"NET_CONNECTION_PASSWORD"}},
        {"the user file held the default value itself",
         "CONFIG_VERSION=5:30,NET_CONNECTION_PASSWORD=0:shipped-net",
         nullptr,
         {{u"NET_CONNECTION_PASSWORD", u"0:shipped-net"}, {u"WIDTH", u"5:1024"}},
         {u"DATACACHEPASSWORD"}},
        {"a value written since the load",
         "CONFIG_VERSION=5:30",
         u"typed",
         {{u"DATACACHEPASSWORD", u"0:typed"}},
         {u"NET_CONNECTION_PASSWORD"}},
        {"the default written back unchanged",
         "CONFIG_VERSION=5:30",
         u"shipped-db",
         {{u"WIDTH", u"5:1024"}},
         {u"DATACACHEPASSWORD", u"NET_CONNECTION_PASSWORD"}},
    };
    temp.Write("game/run/kyn.cfg.default",
               "DATACACHEPASSWORD=0:shipped-db\nNET_CONNECTION_PASSWORD=0:shipped-net\nWIDTH=5:1024");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // The kyn.xml saved by the case before would otherwise be loaded again. The text file
        // needs no such step, since the import deletes it.
        std::filesystem::remove(temp.path / "user/kyn.xml");
        if (*c.userFile != 0)
        {
            temp.Write("user/kyn.cfg", c.userFile);
        }
        auto store = MakeStore();
        store->LoadConfigFiles();
        if (c.written != nullptr)
        {
            KynNameValue write;
            write.SetWString(u"DATACACHEPASSWORD", c.written);
            // No flag is needed to create the key: the shipped defaults already hold it, so a
            // plain update reaches it.
            store->SetValues(write, false, false, false);
        }
        ASSERT_TRUE(store->SaveDirtyConfigs());
        KynNameValue saved;
        ASSERT_TRUE(KYNConfigFile::ReadXMLConfig(temp.Folder("user") + "kyn.xml", saved));
        for (const auto& [key, text] : c.saved)
        {
            // The compared text includes the type, so "5:1024" shows that WIDTH kept its type on
            // the way to the file as well as its value.
            EXPECT_EQ(text, saved.GetValueText(key, true));
        }
        for (const char16_t* key : c.absent)
        {
            EXPECT_FALSE(saved.HasKey(key));
        }
        // Left out of the file, the secrets are still in force.
        KynNameValue request;
        request.SetWString(u"NET_CONNECTION_PASSWORD", u"");
        store->GetValues(request);
        EXPECT_EQ(u"shipped-net", request.GetWString(u"NET_CONNECTION_PASSWORD"));
    }
}

TEST_F(KYNConfigStoreTest, WritesFollowTheirThreeFlags)
{
    // KEY=2 written with the flags; "held" cases first store KEY=1 for all characters.
    struct Case
    {
        const char* label;
        bool create, characterSpecific, systemOnly, held;
        uint32_t boot, read;
        bool userDirty, characterDirty;
    };
    // The boot set takes the value in every row but the one where no set holds the key and create
    // is off. The last row reads 1 because the active set still holds 1 and comes before the boot
    // set, whereas "create, system only" reads 2 as only the boot set has the key. An update for a
    // character without an own value is seen by reads but makes neither file due for a save.
    const Case cases[] = {
        {"create, for all characters", true, false, false, false, 2, 2, true, false},
        {"create, this character", true, true, false, false, 2, 2, false, true},
        {"create, system only", true, false, true, false, 2, 2, false, false},
        {"update of a key no set holds", false, false, false, false, 0, 0, false, false},
        {"update of a held key", false, false, false, true, 2, 2, true, false},
        {"update, this character, who holds no own value", false, true, false, true, 2, 2, false, false},
        {"update, system only", false, false, true, true, 2, 1, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Each case needs its own folder and store, because a KEY left by the case before would
        // turn "a key no set holds" into a held one.
        TempFolder fresh;
        KYNConfigStore store(fresh.Folder("user"), fresh.Folder("run"));
        store.LoadConfigFiles();
        ASSERT_TRUE(store.SetCharacterName(u"Hero"));
        if (c.held)
        {
            KynNameValue initial;
            initial.SetUInt32(u"KEY", 1u);
            store.SetValues(initial, true, false, false);
        }
        // Loading and the first write leave sets dirty. Saving them here makes sure that the flags
        // checked below come from the one write under test.
        store.SaveDirtyConfigs();
        ASSERT_FALSE(store.IsUserConfigDirty());

        KynNameValue write;
        write.SetUInt32(u"KEY", 2u);
        store.SetValues(write, c.create, c.characterSpecific, c.systemOnly);
        KynNameValue request;
        request.SetUInt32(u"KEY", 0u);
        store.GetValues(request);
        EXPECT_EQ(c.boot, store.GetBootConfig().GetUInt32(u"KEY"));
        EXPECT_EQ(c.read, request.GetUInt32(u"KEY"));
        EXPECT_EQ(c.userDirty, store.IsUserConfigDirty());
        EXPECT_EQ(c.characterDirty, store.IsCharacterConfigDirty());
    }
}

TEST_F(KYNConfigStoreTest, ASettingForAllCharactersRemovesTheCharactersOwn)
{
    auto store = MakeStore();
    store->LoadConfigFiles();
    ASSERT_TRUE(store->SetCharacterName(u"Hero"));
    store->LoadCharacterConfig();
    store->SaveDirtyConfigs();
    KynNameValue fov;
    fov.SetFloat(u"FIELD_OF_VIEW", 60.0f);
    store->SetValues(fov, true, true, false);
    ASSERT_TRUE(store->SaveDirtyConfigs());
    KynNameValue onDisk;
    ASSERT_TRUE(KYNConfigFile::ReadXMLConfig(temp.Folder("user/Hero") + "kyn_override.xml", onDisk));
    EXPECT_EQ(60.0f, onDisk.GetFloat(u"FIELD_OF_VIEW"));

    fov.SetFloat(u"FIELD_OF_VIEW", 75.0f);
    // Without the character flag the write goes to the user's set and must also take out the
    // character's own 60, which would otherwise keep hiding the new 75. That removal changes the
    // character's set, so both files have to be saved.
    store->SetValues(fov, true, false, false);
    EXPECT_TRUE(store->IsCharacterConfigDirty());
    ASSERT_TRUE(store->SaveDirtyConfigs());
    KynNameValue character;
    ASSERT_TRUE(KYNConfigFile::ReadXMLConfig(temp.Folder("user/Hero") + "kyn_override.xml", character));
    EXPECT_FALSE(character.HasKey(u"FIELD_OF_VIEW"));
    KynNameValue user;
    ASSERT_TRUE(KYNConfigFile::ReadXMLConfig(temp.Folder("user") + "kyn.xml", user));
    EXPECT_EQ(75.0f, user.GetFloat(u"FIELD_OF_VIEW"));
}

TEST_F(KYNConfigStoreTest, CharacterFileOverridesUntilAReloadWithoutName)
{
    // This file is gone as soon as the name is set, before the character's settings are loaded, so
    // its content plays no part and need not be XML.
    temp.Write("user/Hero.xml", "older per-character file");
    KynNameValue own;
    own.SetUInt32(u"WIDTH", 640u);
    own.SetUInt32(u"CONFIG_VERSION", 30u);
    ASSERT_TRUE(KYNConfigFile::WriteXMLConfig(temp.Folder("user/Hero") + "kyn_override.xml", own));
    temp.Write("game/run/kyn.cfg.default", "WIDTH=5:1024");
    auto store = MakeStore();
    store->LoadConfigFiles();
    ASSERT_TRUE(store->SetCharacterName(u"Hero"));
    EXPECT_FALSE(temp.Exists("user/Hero.xml"));
    // The name must be set first, as it decides which file is read here. The character's 640 then
    // lies over the shared 1024.
    store->LoadCharacterConfig();
    EXPECT_EQ(640u, Read(*store, u"WIDTH"));
    EXPECT_TRUE(store->IsCharacterConfigDirty());
    EXPECT_EQ(temp.Folder("user/Hero") + "kyn_override.xml", store->GetCharacterConfigPath());

    store->ClearLoadedSets();
    store->LoadConfigFiles();
    EXPECT_EQ(1024u, Read(*store, u"WIDTH"));
    // The character's set was cleared and not loaded again, so this save must leave the
    // character's file alone. Its path is still known, and the 640 read from it shows that the
    // shared 1024 was not written there.
    ASSERT_TRUE(store->SaveDirtyConfigs());
    KynNameValue still;
    ASSERT_TRUE(KYNConfigFile::ReadXMLConfig(store->GetCharacterConfigPath(), still));
    EXPECT_EQ(640u, still.GetUInt32(u"WIDTH"));
}

TEST_F(KYNConfigStoreTest, CharacterNamesThatAreNoPlainFolderNameAreRefused)
{
    // Seen from the user folder, "../victim" with ".xml" added is exactly this file, so a deletion
    // that skipped the name check would remove it.
    temp.Write("victim.xml", "outside the user folder");
    auto store = MakeStore();
    store->LoadConfigFiles();
    // The list covers steps to the parent folder, both kinds of separator, a drive colon, control
    // characters and the empty name.
    const std::u16string refused[] = {u"../victim", u"..",   u"a/b",       u"a\\b",
                                      u"C:x",       u"a\nb", u"tab\tname", u""};
    for (const std::u16string& name : refused)
    {
        EXPECT_FALSE(store->SetCharacterName(name));
        EXPECT_FALSE(store->DeleteLegacyCharacterFile(name));
    }
    // The server's name must never reach the file system: nothing outside the user folder is deleted.
    EXPECT_TRUE(temp.Exists("victim.xml"));
    EXPECT_TRUE(store->GetCharacterConfigPath().empty());
    // Each name is tried in two calls and each call reports its refusal, so eight names give 16
    // lines.
    EXPECT_EQ(std::size(refused) * 2, log.Count(3, u"Refusing the character name"));
    // Spaces, hyphens and digits are allowed. The folder of an accepted name exists right after
    // this call, before anything is saved.
    EXPECT_TRUE(store->SetCharacterName(u"Sir Brick-a-lot 2"));
    EXPECT_TRUE(temp.Exists("user/Sir Brick-a-lot 2"));
}

TEST_F(KYNConfigStoreTest, FileThatCannotBeWrittenStaysDirtyAndIsReportedOnce)
{
    KYNConfigStore store(temp.Folder() + "missing-folder/", temp.Folder("run"));
    store.LoadConfigFiles();
    // Drops the reports of the load, so that the count below covers the two saves only.
    log.Lines().clear();
    EXPECT_FALSE(store.SaveDirtyConfigs());
    EXPECT_FALSE(store.SaveDirtyConfigs());
    // The flag used to be cleared before the write, and the failure passed in silence.
    EXPECT_TRUE(store.IsUserConfigDirty());
    // Both saves fail but only the first one reports it, so repeated attempts at later save points
    // do not fill the log.
    EXPECT_EQ(1u, log.Count(3, u"Failed to save"));

    std::filesystem::create_directories(temp.path / "missing-folder");
    // No value was written in between: the save succeeds only because the failed attempts left the
    // set dirty.
    EXPECT_TRUE(store.SaveDirtyConfigs());
    EXPECT_FALSE(store.IsUserConfigDirty());
    EXPECT_TRUE(temp.Exists("missing-folder/kyn.xml"));
}

TEST_F(KYNConfigStoreTest, AFullSaveLeavesTheFlagsUntilTheyAreClearedAndKeepsAFailedFileDirty)
{
    KYNConfigStore store(temp.Folder() + "missing-folder/", temp.Folder("run"));
    store.LoadConfigFiles();
    const KYNConfigStore::SaveFailures failed = store.SaveAllConfigs();
    EXPECT_TRUE(failed.user);
    EXPECT_TRUE(store.IsUserConfigDirty());
    // SaveAllConfigs leaves the flags alone and returns which files failed. Handing that result
    // back clears the flags of the saved files only, so the user's file is tried again at the next
    // save.
    store.ClearDirtyFlags(failed);
    EXPECT_TRUE(store.IsUserConfigDirty());

    std::filesystem::create_directories(temp.path / "missing-folder");
    const KYNConfigStore::SaveFailures saved = store.SaveAllConfigs();
    EXPECT_FALSE(saved.user);
    EXPECT_TRUE(temp.Exists("missing-folder/kyn.xml"));
    // Until its owner has told the others of the save.
    EXPECT_TRUE(store.IsUserConfigDirty());
    store.ClearDirtyFlags(saved);
    EXPECT_FALSE(store.IsUserConfigDirty());
}

// Whatever stands where a settings file should be and cannot be read (a folder, a file of no XML), the store
// starts with the defaults and says so once: a folder's reported size used to be taken for the file's, and
// the client stopped at start-up.
TEST_F(KYNConfigStoreTest, AnUnreadableSettingsFileLeavesTheDefaultsAndOneLine)
{
    temp.Write("game/run/kyn.cfg.default", "WIDTH=5:1024");
    for (const bool folder : {true, false})
    {
        SCOPED_TRACE(folder ? "a folder" : "no XML");
        // In the first round kyn.xml is a folder, which would stand in the way of writing a file
        // of that name in the second. The character's folder from the first round goes too.
        std::filesystem::remove_all(temp.path / "user");
        if (folder)
            std::filesystem::create_directories(temp.path / "user/kyn.xml/inside");
        else
            temp.Write("user/kyn.xml", "<CharacterSettings><ConfigurableOptions>");
        log.Lines().clear();
        tierDefaultsApplied = 0;
        auto store = MakeStore();
        store->LoadConfigFiles();
        EXPECT_EQ(1024u, Read(*store, u"WIDTH"));
        // An unreadable file is treated like a missing one, so the defaults for the hardware tier
        // are applied as on a first start.
        EXPECT_EQ(1, tierDefaultsApplied);
        EXPECT_EQ(1u, log.Count(3, u"Settings file "));
        EXPECT_EQ(1u, log.Count(3, u"the defaults are used."));
        store->SetCharacterName(u"Ada");
        // A folder now stands where the character's file should be. The load has to pass over it
        // and leave the shared 1024 in force.
        std::filesystem::create_directories(temp.path / "user/Ada/kyn_override.xml");
        store->LoadCharacterConfig();
        EXPECT_EQ(1024u, Read(*store, u"WIDTH"));
    }
}

TEST_F(KYNConfigStoreTest, ReadsFromAnotherThreadWhileTheMainThreadWrites)
{
    auto store = MakeStore();
    store->LoadConfigFiles();
    // The values read are not compared, since a clear may fall between any write and the next
    // read. What is tested is that both threads get to the end while they use the same sets.
    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    std::thread reader(
        [&]
        {
            while (!done)
            {
                KynNameValue request;
                for (int i = 0; i < 50; ++i)
                {
                    // i = 0 gives KEYAa and i = 27 gives KEYB|. The last character differs for
                    // each i, so the 50 keys are distinct. The writer below builds the same keys,
                    // so both threads meet on the same entries.
                    request.SetInt32(u"KEY" + std::u16string(1, u'A' + i % 26) + std::u16string(1, u'a' + i),
                                     -1);
                }
                store->GetValues(request);
                KynNameValue merged = store->GetMergedConfig();
                ++reads;
            }
        });
    for (int round = 0; round < 4000; ++round)
    {
        KynNameValue write;
        for (int i = 0; i < 50; ++i)
        {
            write.SetInt32(u"KEY" + std::u16string(1, u'A' + i % 26) + std::u16string(1, u'a' + i), round);
        }
        store->SetValues(write, true, false, false);
        // Clearing after each write makes the keys come and go in every round, so the reader meets
        // sets that are being filled and emptied and not just values that change.
        store->ClearLoadedSets();
    }
    // The flag has to be set before the join, or the reader would never leave its loop. The count
    // checked afterwards shows that the reader got to run at all.
    done = true;
    reader.join();
    EXPECT_GT(reads.load(), 0);
}

} // namespace
