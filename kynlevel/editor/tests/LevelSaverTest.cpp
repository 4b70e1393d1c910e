// The scene saver: the scene file the scene loader reads back, network spawners left out, and a scene that
// cannot be written whole keeping its old file.
#include "EditorTestSupport.h"
#include "SaveTestSupport.h"

#include "kyngame/KYNMsg5001.h"
#include "kynlevel/LevelAddSceneToZoneMsg.h"
#include "kynlevel/LevelGetZoneFilePathMsg.h"
#include "kynlevel/LevelMsg7162.h"
#include "kynlevel/QMDisplayErrorsMsg.h"
#include "kynlevel/Scene.h"
#include "kynlevel/editor/QMLevelSaver.h"
#include "kynlevelloaders/SceneLoader.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynui/UISendMessage.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace
{
std::shared_ptr<ResMgrLoadObjectMsg> Request(KYNOBJID id, int32_t templateID)
{
    auto request = std::make_shared<ResMgrLoadObjectMsg>();
    request->objectID = id;
    request->templateID = templateID;
    request->position = NiPoint3(1.0f, 2.0f, 3.0f);
    return request;
}

// A scene of revision 4 with its environment, sky dome, two favourite colours, one object, one network
// spawner whose flag is false, one sound and one particle emitter.
struct SceneToSave
{
    SceneToSave()
    {
        LevelAddSceneToZoneMsg record;
        record.sceneID = 3;
        record.sceneName = "hill";
        record.revision = 4;
        record.reportLoaded = false;
        record.lightEnvironment = std::make_unique<LevelSetLightEnvDataMsg>();
        record.lightEnvironment->ambient = NiColor(0.25f, 0.5f, 0.75f);
        record.lightEnvironment->lightPosition = NiPoint3(7.0f, 8.0f, 9.0f);
        record.skyDome = std::make_unique<LevelSetSkyDomeMsg>();
        record.skyDome->skyDomeName = "mesh/env/sky.nif";
        record.editorPoints = {NiPoint3(1.0f, 0.0f, 0.0f), NiPoint3(0.0f, 0.5f, 1.0f)};
        record.spawnPosition = NiPoint3(10.0f, 20.0f, 30.0f);
        record.spawnRotation = NiQuaternion(1.0f, 0.0f, 0.0f, 0.0f);
        record.objects = {Request(11, 100), Request(12, 100)};
        record.objects[1]->configData.SetBool(u"is_network_spawner", false);
        record.soundObjects = {Request(13, 1198)};
        record.soundObjects[0]->configData.SetWString(u"soundName", u"wind");
        record.particleObjects = {Request(14, 1409)};
        record.particleObjects[0]->configData.SetWString(u"name", u"smoke");
        scene->SetSceneData(record);
    }
    std::u16string Path() const { return folder.Wide() + u"hill.lvl"; }
    SceneLoader::Contents Read() const
    {
        const std::vector<uint8_t> bytes = ReadAll(folder.path / "hill.lvl");
        SceneLoader::Contents contents;
        EXPECT_TRUE(SceneLoader::ReadSceneFile(bytes.data(), bytes.size(), contents));
        return contents;
    }

    EditorWorld world;
    ScratchFolder folder{"kyn res scene saver é"};
    NiPointer<Scene> scene = new Scene(GetKYNInterfaceTable());
};
} // namespace

TEST(QMLevelSaver, TheSceneLoaderReadsTheWrittenSceneBackWithoutItsNetworkSpawners)
{
    SceneToSave saving;
    ASSERT_TRUE(QMLevelSaver::WriteSceneFile(*saving.scene, saving.Path()));
    const SceneLoader::Contents read = saving.Read();
    EXPECT_EQ(read.version, 40);
    EXPECT_FALSE(read.settingsOmitted);
    EXPECT_EQ(read.revision, 5u);
    EXPECT_EQ(saving.scene->GetRevision(), 5);
    EXPECT_EQ(read.colours[0], NiColor(0.25f, 0.5f, 0.75f));
    EXPECT_EQ(read.lightPosition, NiPoint3(7.0f, 8.0f, 9.0f));
    EXPECT_EQ(read.spawnPosition, NiPoint3(10.0f, 20.0f, 30.0f));
    EXPECT_EQ(read.skyDomeName, "mesh/env/sky.nif");
    ASSERT_EQ(read.favouriteColours.size(), 2u);
    EXPECT_EQ(read.favouriteColours[1], NiPoint3(0.0f, 0.5f, 1.0f));
    ASSERT_EQ(read.objects.size(), 1u);
    EXPECT_EQ(read.objects[0].templateID, 100);
    EXPECT_EQ(read.sounds.size(), 1u);
    EXPECT_EQ(read.particles.size(), 1u);
    EXPECT_FALSE(read.cut);
}

// Without favourite colours the editor-settings block holds its count alone, and the records after it still
// read.
TEST(QMLevelSaver, NoFavouriteColoursWriteABlockOfTheCountAlone)
{
    SceneToSave saving;
    saving.scene->SetEditorPoints({});
    ASSERT_TRUE(QMLevelSaver::WriteSceneFile(*saving.scene, saving.Path()));
    const SceneLoader::Contents read = saving.Read();
    EXPECT_TRUE(read.favouriteColours.empty());
    EXPECT_EQ(read.objects.size(), 1u);
    EXPECT_EQ(read.particles.size(), 1u);
}

// An editor-only object in the object list, a missing environment or a missing sky dome: the old file stays,
// no temporary copy is left, and the editor-only object shows one box.
TEST(QMLevelSaver, ASceneThatCannotBeWrittenWholeKeepsItsOldFile)
{
    struct Case
    {
        const char* name;
        std::function<void(LevelAddSceneToZoneMsg&)> spoil;
        size_t boxes;
    };
    const std::vector<Case> cases = {
        {"player-spawn marker", [](LevelAddSceneToZoneMsg& r) { r.objects.push_back(Request(20, 1931)); }, 1},
        {"no environment", [](LevelAddSceneToZoneMsg& r) { r.lightEnvironment.reset(); }, 0},
        {"no sky dome", [](LevelAddSceneToZoneMsg& r) { r.skyDome.reset(); }, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SceneToSave saving;
        LevelAddSceneToZoneMsg record;
        record.sceneID = 3;
        record.reportLoaded = false;
        record.lightEnvironment = std::make_unique<LevelSetLightEnvDataMsg>();
        record.skyDome = std::make_unique<LevelSetSkyDomeMsg>();
        record.objects = {Request(11, 100)};
        c.spoil(record);
        saving.scene = new Scene(GetKYNInterfaceTable());
        saving.scene->SetSceneData(record);
        std::ofstream(saving.folder.path / "hill.lvl", std::ios::binary) << "old scene";

        EXPECT_FALSE(QMLevelSaver::WriteSceneFile(*saving.scene, saving.Path()));
        EXPECT_EQ(ReadAll(saving.folder.path / "hill.lvl"),
                  std::vector<uint8_t>({'o', 'l', 'd', ' ', 's', 'c', 'e', 'n', 'e'}));
        EXPECT_FALSE(fs::exists(saving.folder.path / "hill.lvl~"));
        EXPECT_EQ(saving.world.level.Posted<QMDisplayErrorsMsg>().size(), c.boxes);
    }
}

// A write-protected scene file is not replaced, though its folder would let the written copy be renamed
// over it: the chat says so, the old file stays and no temporary copy is left. The protection is the checks'
// answer, since a test run as root may write any file.
TEST(QMLevelSaver, AWriteProtectedSceneFileIsNotReplaced)
{
    static std::u16string s_protectedPath;
    const LevelFileChecks protectedFile{[](const std::u16string&) { return true; },
                                        [](const std::u16string& path) { return path == s_protectedPath; }};
    SceneToSave saving;
    saving.world.describe = [](const BaseMessage& message) -> std::string
    {
        if (message.msgID == UISendMessage::kID)
            return WStringToUTF8(
                static_cast<const UISendMessage&>(message).args.GetMember("chatVal").GetStringW());
        return {};
    };
    s_protectedPath = saving.Path();
    std::ofstream(saving.folder.path / "hill.lvl", std::ios::binary) << "old scene";

    EXPECT_FALSE(QMLevelSaver::WriteSceneFile(*saving.scene, saving.Path(), protectedFile));
    EXPECT_EQ(ReadAll(saving.folder.path / "hill.lvl"),
              std::vector<uint8_t>({'o', 'l', 'd', ' ', 's', 'c', 'e', 'n', 'e'}));
    EXPECT_FALSE(fs::exists(saving.folder.path / "hill.lvl~"));
    EXPECT_EQ(ChatLinesOf(saving.world.journal),
              std::vector<std::string>{"This file is read only.  Select another file."});
    s_protectedPath.clear();
}

TEST(QMLevelSaver, TheEditorOnlyTemplatesAreNeverSavable)
{
    for (int32_t templateID : {1198, 1409, 1931, 2181, 2182, 2206, 2207, 2554, 2555, 2556})
        EXPECT_FALSE(QMLevelSaver::IsSavableTemplate(templateID)) << templateID;
    for (int32_t templateID : {176, 100, 1932, 2208})
        EXPECT_TRUE(QMLevelSaver::IsSavableTemplate(templateID)) << templateID;
}

namespace
{
// The process logger's warnings (level 4 and up) from the moment the first case asks.
std::vector<std::u16string>& Warnings()
{
    static std::vector<std::u16string> lines;
    static const bool added = []
    {
        struct Capture : KynLogger::Reporter
        {
            Capture() : Reporter(4) {}
            bool Log(const char16_t* text, int32_t level) override
            {
                if (level >= 4)
                    lines.emplace_back(text);
                return true;
            }
        };
        GetKynLogger().AddReporter(std::make_unique<Capture>());
        return true;
    }();
    (void)added;
    return lines;
}
} // namespace

// A spawned object (176) standing in another scene than scene 3 is logged as a warning, named "unknown" without
// its object row, and saved all the same; one standing in scene 3 is not. Scene 0 asks nothing.
TEST(QMLevelSaver, ASpawnedObjectInAnotherSceneIsSavedWithAWarning)
{
    struct Case
    {
        const char* name;
        uint64_t sceneID;
        uint64_t standsIn;
        size_t warnings;
    };
    const std::vector<Case> cases = {
        {"another scene", 3, 5, 1}, {"its own scene", 3, 3, 0}, {"the global scene", 0, 5, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SceneToSave saving;
        saving.world.level.Answer<LevelMsg7162>(
            [&c](LevelMsg7162& asked)
            {
                EXPECT_EQ(asked.position, NiPoint3(1.0f, 2.0f, 3.0f));
                asked.sceneID = c.standsIn;
                return true;
            });
        LevelAddSceneToZoneMsg record;
        record.sceneID = c.sceneID;
        record.reportLoaded = false;
        record.lightEnvironment = std::make_unique<LevelSetLightEnvDataMsg>();
        record.skyDome = std::make_unique<LevelSetSkyDomeMsg>();
        record.objects = {Request(11, 176)};
        record.objects[0]->configData.SetInt32(u"spawntemplate", 4321);
        saving.scene = new Scene(GetKYNInterfaceTable());
        saving.scene->SetSceneData(record);
        const size_t before = Warnings().size();
        ASSERT_TRUE(QMLevelSaver::WriteSceneFile(*saving.scene, saving.Path()));
        EXPECT_EQ(saving.Read().objects.size(), 1u);
        ASSERT_EQ(Warnings().size() - before, c.warnings);
        if (c.warnings == 0)
            continue;
        const std::u16string& line = Warnings().back();
        EXPECT_EQ(line.substr(0, 55), u"WARNING: Your map contains a spawned object placed in a");
        for (const char16_t* part : {u" ObjTemplate: 4321 \n Name: unknown \n Location: 1.00, 2.00, 3.00 \n",
                                     u" Scene object being saved into: 3 \n",
                                     u" Scene location the object is actually placed in: 5 \n\n (Abort"})
            EXPECT_NE(line.find(part), std::u16string::npos) << WStringToUTF8(part);
        EXPECT_FALSE(saving.world.Lines("send 5 5001").empty());
    }
}

// The file name goes into the current zone's folder.
TEST(QMLevelSaver, CheckFilePathPutsTheNameInTheZonesFolder)
{
    EditorWorld world;
    world.level.Answer<LevelGetZoneFilePathMsg>(
        [](LevelGetZoneFilePathMsg& folder)
        {
            folder.zoneFilePath = u"maps\\hills\\";
            return true;
        });
    EXPECT_EQ(QMLevelSaver::CheckFilePath(u"hills_1.lvl"), u"maps\\hills\\hills_1.lvl");
}
