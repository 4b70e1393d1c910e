/*
 * Drives the scene loader with files from SceneFileBuilder and checks both of its stages:
 * ReadSceneFile, which turns bytes into Contents, and BuildSceneRecord, which turns Contents into
 * the messages for play or for the editor. Most tests start from OneOfEach, change one field or
 * the version, and pass the built bytes through Read. The log capture is shared between tests, so
 * a test that counts or looks up messages clears it first. The last test cuts and damages whole
 * files to check what survives.
 */
#include "kynlevelloaders/SceneLoader.h"
#include "SceneFileBuilder.h"
#include "kynlevel/LevelAddSceneToZoneMsg.h"
#include "kynrender/RenderPlayParticleEffectMsg.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynutil/testing/KynLogCapture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// One object, one sound and one particle emitter, each in the layout the version stores.
SceneFileBuilder OneOfEach(uint16_t version)
{
    // The values differ from the builder's and the reader's defaults so that a skipped field
    // shows. The object ID needs more than 32 bits, so a reader that truncates it fails, and the
    // falloff key appears only in the sound's configuration, which tells the two sound layouts
    // apart.
    SceneFileBuilder scene;
    scene.version = version;
    SceneFileBuilder::Object object;
    object.objectID = 0x1000000123ull;
    object.templateID = 4567;
    object.kind = 3;
    object.glomID = 9;
    object.position[0] = 5;
    object.rotation[0] = 0.5f;
    object.rotation[1] = 0.5f;
    object.scale = 2.0f;
    object.config = u"spawntemplate=1:12,objtype=1:4";
    scene.objects = {object};
    SceneFileBuilder::Sound sound;
    sound.position[1] = 7;
    sound.config = u"soundName=0:wind,soundFalloffNear=3:5";
    sound.legacyName = u"wind";
    scene.sounds = {sound};
    SceneFileBuilder::Particle particle;
    particle.position[2] = 9;
    particle.name = u"fx\\smoke.psb;fx\\fire.psb;";
    scene.particles = {particle};
    return scene;
}

// Tests compare the count with exactly 1, so a message repeated for the same fault fails them as
// well as a missing one.
int CountAtLevel(const KynLogCapture& log, int32_t level)
{
    int count = 0;
    for (const auto& line : log.lines)
        count += line.first == level ? 1 : 0;
    return count;
}

// A wrong result is recorded without stopping the test, and the contents come back either way. The
// file name passed here is the one the message about newer files is expected to quote.
SceneLoader::Contents Read(const std::vector<uint8_t>& bytes, bool expectOk = true)
{
    SceneLoader::Contents contents;
    EXPECT_EQ(SceneLoader::ReadSceneFile(bytes.data(), bytes.size(), contents, "test.lvl"), expectOk);
    return contents;
}
} // namespace

// What each version stores and the defaults of what an older one lacks.
TEST(SceneLoader, EveryVersionReadsItsSectionsAndTheDefaultsOfWhatItLacks)
{
    // The flags give what the reader should deliver, not what the file holds: the version 32 file
    // does contain a spawn position, yet spawnStored is false for it.
    struct Case
    {
        uint16_t version;
        uint8_t settingsOmitted;
        bool revision;
        bool bothRanges; // all six distances of both groups stored
        bool fogOnly;    // fog near and far alone, into both groups
        bool cullingList;
        bool colour5;
        bool spawnStored;
        size_t favourites;
        bool kindStored;
    };
    // The versions lie on both sides of the layout changes: colour 5 arrives by 36, revision,
    // favourites and kind by 38, both ranges at 39 and the culling list at 40. The last two rows
    // differ only in the omitted flag, which must remove the favourites and nothing else.
    const Case cases[] = {
        {32, 0, false, false, true, false, false, false, 0, false},
        {36, 0, false, false, true, false, true, true, 0, false},
        {38, 0, true, false, true, false, true, true, 2, true},
        {39, 0, true, true, false, false, true, true, 2, true},
        {40, 0, true, true, false, true, true, true, 2, true},
        {40, 1, true, true, false, true, true, true, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "version " << c.version << " omitted " << int{c.settingsOmitted});
        SceneFileBuilder file = OneOfEach(c.version);
        file.settingsOmitted = c.settingsOmitted;
        const SceneLoader::Contents scene = Read(file.Build());
        EXPECT_FALSE(scene.cut);
        EXPECT_EQ(scene.hasRevision, c.revision);
        EXPECT_EQ(scene.rangeMin.fogNear, 100.0f);
        // Before version 39 the file has one fog pair, and the reader puts it into both groups.
        // The maximum is then the stored minimum of 100, not the 400 set in the builder.
        EXPECT_EQ(scene.rangeMax.fogNear, c.bothRanges ? 400.0f : 100.0f);
        EXPECT_EQ(scene.rangeMax.fogFar, c.bothRanges ? 800.0f : 200.0f);
        EXPECT_EQ(scene.rangeMin.staticObjectCutoff, c.bothRanges ? 300.0f : -1.0f);
        EXPECT_EQ(scene.hasCullingList, c.cullingList);
        EXPECT_EQ(scene.cullGroups.size(), c.cullingList ? 1u : 0u);
        EXPECT_EQ(scene.colours[3].r, 0.2f);
        EXPECT_EQ(scene.colours[4].r, c.colour5 ? 0.9f : 1.0f);
        EXPECT_EQ(scene.spawnPosition.x, c.spawnStored ? 1.0f : 347.0f);
        // The stored rotation is w 0 and y 1, so a reader that takes the four floats in another
        // order fails here or on the next line.
        EXPECT_EQ(scene.spawnRotation.GetW(), c.spawnStored ? 0.0f : 0.9708225f);
        EXPECT_EQ(scene.spawnRotation.GetY(), c.spawnStored ? 1.0f : 0.2397992f);
        EXPECT_EQ(scene.favouriteColours.size(), c.favourites);
        ASSERT_EQ(scene.objects.size(), 1u);
        EXPECT_EQ(scene.objects[0].objectID, 0x1000000123ull);
        // The builder's kind is 3 for each version, but files before 38 do not carry it and the
        // reader falls back to 1.
        EXPECT_EQ(scene.objects[0].kind, c.kindStored ? 3 : 1);
        EXPECT_EQ(scene.objects[0].glomID, 9);
        EXPECT_EQ(scene.objects[0].scale, 2.0f);
        ASSERT_EQ(scene.sounds.size(), 1u);
        ASSERT_EQ(scene.particles.size(), 1u);
        EXPECT_EQ(scene.particles[0].name, u"fx\\smoke.psb;fx\\fire.psb;");
    }
}

// A version-32 file as the format's notes describe it: the stored spawn point ignored, fog near and far in
// both groups, -1 for the other distances, no culling list, colour 5 white, no editor settings.
TEST(SceneLoader, AVersion32FileTakesTheDefaultsItsFormatPredates)
{
    const SceneLoader::Contents scene = Read(OneOfEach(32).Build());
    // The file holds 1, 2, 3 here. The reader has to step over those 12 bytes although it ignores
    // them, or it would take a coordinate for the length of the sky dome name and lose everything
    // after it.
    EXPECT_EQ(scene.spawnPosition, NiPoint3(347.0f, 284.0f, -325.0f));
    // A unit quaternion with only w and y set, a turn of about 28 degrees around the y axis.
    EXPECT_EQ(scene.spawnRotation, NiQuaternion(0.9708225f, 0.0f, 0.2397992f, 0.0f));
    for (const EnvironmentRange* range : {&scene.rangeMin, &scene.rangeMax})
    {
        EXPECT_EQ(range->fogNear, 100.0f);
        EXPECT_EQ(range->fogFar, 200.0f);
        EXPECT_EQ(range->postFogSolid, -1.0f);
        EXPECT_EQ(range->postFogFade, -1.0f);
        EXPECT_EQ(range->dynamicObjectCutoff, -1.0f);
    }
    EXPECT_FALSE(scene.hasCullingList);
    EXPECT_EQ(scene.colours[4].g, 1.0f);
    EXPECT_TRUE(scene.favouriteColours.empty());
    EXPECT_EQ(scene.objects[0].glomID, 9);
}

// The two ends of the version range behave differently. Version 41 makes the read return false,
// while version 2 logs at the same level 4 but still succeeds and keeps its environment, as the
// first colour shows.
TEST(SceneLoader, ANewerFileIsRefusedAndObjectsOfVersionTwoAreNotRead)
{
    KynLogCapture& log = KynLogCapture::Get();
    log.Clear();
    Read(OneOfEach(41).Build(), false);
    EXPECT_TRUE(log.Contains(
        u"Level file 'test.lvl' is newer than the client understands. Please repatch your client.", 4));

    const SceneLoader::Contents old = Read(OneOfEach(2).Build());
    EXPECT_TRUE(log.Contains(u"Level file is unsupported. Please repatch your client.", 4));
    EXPECT_TRUE(old.objects.empty());
    EXPECT_TRUE(old.sounds.empty());
    EXPECT_EQ(old.colours[0].r, 0.1f);
}

// A name with a folder and a model extension is kept as stored, backslash included. A bare model
// name gets mesh/env/ in front, even with a single letter before the dot. No extension, another
// extension or nothing before the dot gives the default model.
TEST(SceneLoader, SkyDomeNamesAreCheckedIntoAModelBelowAFolder)
{
    const std::pair<std::string, std::string> cases[] = {
        {"sky", "mesh/env/skydome.nif"},  {"env\\sky.nif", "env\\sky.nif"},
        {"sky.nif", "mesh/env/sky.nif"},  {"a.nif", "mesh/env/a.nif"},
        {".nif", "mesh/env/skydome.nif"}, {"env/sky.dds", "mesh/env/skydome.nif"},
        {"", "mesh/env/skydome.nif"},
    };
    for (const auto& [stored, read] : cases)
    {
        SCOPED_TRACE(stored);
        SceneFileBuilder file = OneOfEach(40);
        file.skyDome = stored;
        EXPECT_EQ(Read(file.Build()).skyDomeName, read);
    }
    // One trailing zero byte is not part of the name.
    SceneFileBuilder file = OneOfEach(40);
    // The zero is appended as a character because a literal would end at it. The stored length is
    // then 12 for a name of 11 characters, and the reader has to drop the last one.
    file.skyDome = std::string("env\\sky.nif") + '\0';
    EXPECT_EQ(Read(file.Build()).skyDomeName, "env\\sky.nif");
}

// Versions 34 and 35 are the last and first of the two layouts. The record hides the difference: a
// name from the fixed field is found under the same soundName key as one from a configuration
// text.
TEST(SceneLoader, SoundsBefore35CarryTheirNameInAFixedFieldAndLaterOnesTheirConfiguration)
{
    for (const uint16_t version : {uint16_t{34}, uint16_t{35}})
    {
        SCOPED_TRACE(version);
        const SceneLoader::Contents scene = Read(OneOfEach(version).Build());
        ASSERT_EQ(scene.sounds.size(), 1u);
        const auto record = SceneLoader::BuildSceneRecord(scene, {});
        ASSERT_EQ(record->soundObjects.size(), 1u);
        const ResMgrLoadObjectMsg& sound = *record->soundObjects[0];
        EXPECT_EQ(sound.configData.GetWString(u"soundName"), u"wind");
        // An old file has nowhere to store a falloff, so the key must be absent rather than filled
        // with a default.
        EXPECT_EQ(sound.configData.HasKey(u"soundFalloffNear"), version >= 35);
        EXPECT_EQ(sound.position.y, 7.0f);
        // Particles follow the sounds in both layouts.
        EXPECT_EQ(scene.particles.size(), 1u);
    }
}

TEST(SceneLoader, ANamedEntryBlockIsSkippedAndMoreThanTenEntriesCutTheFileThere)
{
    SceneFileBuilder file = OneOfEach(40);
    file.objects[0].namedEntries = 2;
    // The copy is made after namedEntries is set, so both objects carry a block of 64 + 2 * 85 =
    // 234 bytes. The second ID comes out as 77 only if the first block is skipped to the byte.
    file.objects.push_back(file.objects[0]);
    file.objects[1].objectID = 77;
    const SceneLoader::Contents two = Read(file.Build());
    ASSERT_EQ(two.objects.size(), 2u);
    EXPECT_EQ(two.objects[1].objectID, 77u);
    EXPECT_EQ(two.sounds.size(), 1u);
    EXPECT_FALSE(two.cut);

    KynLogCapture& log = KynLogCapture::Get();
    log.Clear();
    // Eleven is the first count over the limit. The object that claims it is dropped along with
    // everything behind it, because without a believable block length the reader cannot tell where
    // the next section starts.
    file.objects[1].namedEntries = 11;
    const SceneLoader::Contents corrupt = Read(file.Build());
    EXPECT_TRUE(corrupt.cut);
    ASSERT_EQ(corrupt.objects.size(), 1u);
    EXPECT_TRUE(corrupt.sounds.empty());
    EXPECT_EQ(CountAtLevel(log, 3), 1);
}

TEST(SceneLoader, AtMost32FavouriteColoursAreTakenAndTheRestOfTheBlockSkipped)
{
    SceneFileBuilder file = OneOfEach(40);
    // The block holds 40 colours in 4 + 480 bytes. The reader takes 32 and has to pass over the
    // other 96 bytes, or the object count would be read from a colour; the single object found
    // below proves that it does.
    file.favouriteColours.assign(40, {0.5f, 0.25f, 1.0f});
    const SceneLoader::Contents scene = Read(file.Build());
    EXPECT_EQ(scene.favouriteColours.size(), 32u);
    EXPECT_EQ(scene.favouriteColours[31], NiPoint3(0.5f, 0.25f, 1.0f));
    EXPECT_EQ(scene.objects.size(), 1u);
}

// The scene record: an existing scene's content, the light environment from the environment section, the
// sky dome, and sound and particle emitters by mode.
TEST(SceneLoader, TheRecordCarriesTheLightEnvironmentSkyDomeAndObjectsOfTheMode)
{
    // The scene is read once and turned into a record twice, first for play and then with only the
    // editor flag changed, so differences between the two records come from the mode alone.
    const SceneLoader::Contents scene = Read(OneOfEach(40).Build());
    SceneLoader::RecordSetup setup;
    setup.zoneID = KynZoneID{1200, 2, 3};
    setup.sceneID = 5;
    const auto play = SceneLoader::BuildSceneRecord(scene, setup);
    EXPECT_FALSE(play->newScene);
    EXPECT_EQ(play->sceneID, 5u);
    EXPECT_EQ(play->zoneID.cloneID, 3u);
    EXPECT_EQ(play->revision, 4);
    // The favourite colours travel as editor points, and they are present in the play record too.
    EXPECT_EQ(play->editorPoints.size(), 2u);
    EXPECT_EQ(play->spawnPosition, NiPoint3(1, 2, 3));
    const LevelSetLightEnvDataMsg& light = *play->lightEnvironment;
    EXPECT_TRUE(light.setAll);
    EXPECT_EQ(light.ambient, NiColor(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(light.specular, NiColor(0.4f, 0.5f, 0.6f));
    EXPECT_EQ(light.upperHemi, NiColor(0.7f, 0.8f, 0.9f));
    EXPECT_EQ(light.lightPosition, NiPoint3(10, 20, 30));
    EXPECT_EQ(light.fogColor, NiColor(0.2f, 0.3f, 0.4f));
    EXPECT_EQ(light.lightColor, NiColor(0.9f, 0.8f, 0.7f));
    EXPECT_TRUE(light.replaceCullGroups);
    EXPECT_EQ(light.cullGroups, (std::vector<CullingGroupCutoff>{{3, 50.0f, 150.0f}}));
    EXPECT_EQ(light.rangeMax.postFogFade, 80.0f);
    // The sky dome name is delivered twice, as wide text in the light message and as narrow text
    // in a message of its own, and the two have to agree.
    EXPECT_EQ(light.skyDomeName, u"mesh\\env\\sky_day.nif");
    EXPECT_EQ(play->skyDome->skyDomeName, "mesh\\env\\sky_day.nif");

    ASSERT_EQ(play->objects.size(), 1u);
    const ResMgrLoadObjectMsg& object = *play->objects[0];
    EXPECT_EQ(object.templateID, 4567);
    EXPECT_EQ(object.loadKind, 3);
    EXPECT_EQ(object.glomID, 9);
    // Stored w, x, y, z; the request holds x, y, z, w.
    EXPECT_EQ(object.rotation[0], 0.5f);
    // This is the check that proves the reordering: w and x are both 0.5, so index 0 looks the
    // same either way, but without the reordering index 3 would hold z, which is 0.
    EXPECT_EQ(object.rotation[3], 0.5f);
    EXPECT_EQ(object.configData.GetInt32(u"spawntemplate"), 12);
    EXPECT_EQ(SceneLoader::HighestObjectID(scene), 0x1000000123ull);

    // In the game the emitter plays its first effect; in the editor it is a load record of its template.
    EXPECT_TRUE(play->particleObjects.empty());
    ASSERT_EQ(play->effectRequests.size(), 1u);
    // The stored name lists two effects, each ended by a semicolon, and only the text before the
    // first semicolon is requested.
    EXPECT_STREQ(play->effectRequests[0]->effectName, "fx\\smoke.psb");
    EXPECT_EQ(play->effectRequests[0]->position.z, 9.0f);
    // Group 0 never reaches the particle system: the zone's emitters play in group 1.
    EXPECT_EQ(play->effectRequests[0]->group, 1);
    setup.editor = true;
    const auto editor = SceneLoader::BuildSceneRecord(scene, setup);
    EXPECT_TRUE(editor->effectRequests.empty());
    ASSERT_EQ(editor->particleObjects.size(), 1u);
    EXPECT_EQ(editor->particleObjects[0]->templateID, SceneLoader::kParticleTemplate);
    EXPECT_EQ(editor->particleObjects[0]->loadKind, SceneLoader::kParticleKind);
    // The editor keeps the whole list, second effect and semicolons included, where the play
    // request above has the first name alone.
    EXPECT_EQ(editor->particleObjects[0]->configData.GetWString(u"name"), u"fx\\smoke.psb;fx\\fire.psb;");
    ASSERT_EQ(editor->soundObjects.size(), 1u);
    EXPECT_EQ(editor->soundObjects[0]->templateID, SceneLoader::kSoundTemplate);
    EXPECT_EQ(editor->soundObjects[0]->loadKind, SceneLoader::kSoundKind);
}

TEST(SceneLoader, AnEditorGivesObjectsOfOlderFilesTheirKindFromTheConfigurationOrTheSpawnerTemplate)
{
    // Version 37 is the last that does not store a kind, so the 3 set by OneOfEach never reaches
    // the file and the kind has to be worked out.
    SceneFileBuilder file = OneOfEach(37);
    file.objects.push_back(file.objects[0]);
    file.objects[1].config = u"objtype=1:40";
    file.objects[1].templateID = 176;
    file.objects.push_back(file.objects[1]);
    // This copy keeps the unusable objtype of 40 but loses template 176, which separates the
    // template rule from the plain fallback.
    file.objects[2].templateID = 99;
    const SceneLoader::Contents scene = Read(file.Build());
    EXPECT_EQ(SceneLoader::EmptySceneRecord({})->revision, -1);
    SceneLoader::RecordSetup setup;
    const auto play = SceneLoader::BuildSceneRecord(scene, setup);
    // Play does not look at the configuration: the first object says objtype 4 and still loads
    // with the default kind 1.
    EXPECT_EQ(play->objects[0]->loadKind, 1);
    setup.editor = true;
    const auto editor = SceneLoader::BuildSceneRecord(scene, setup);
    // The editor takes objtype 4 as it stands. It does not accept 40, so the second object gets
    // kind 2 from template 176, and the third, with template 99, ends at 1.
    EXPECT_EQ(editor->objects[0]->loadKind, 4);
    EXPECT_EQ(editor->objects[1]->loadKind, 2);
    EXPECT_EQ(editor->objects[2]->loadKind, 1);
}

TEST(SceneLoader, AParticleEffectNameTooLongForTheRequestIsSkipped)
{
    SceneFileBuilder file = OneOfEach(40);
    // With the terminating zero, 260 characters need 261 places and 259 need 260, so the two names
    // sit on either side of the limit. The long one comes first to show that skipping it does not
    // stop the emitter after it.
    file.particles[0].name = std::u16string(260, u'a');
    file.particles.push_back(file.particles[0]);
    file.particles[1].name = std::u16string(259, u'b');
    KynLogCapture& log = KynLogCapture::Get();
    log.Clear();
    const auto record = SceneLoader::BuildSceneRecord(Read(file.Build()), {});
    ASSERT_EQ(record->effectRequests.size(), 1u);
    EXPECT_EQ(std::strlen(record->effectRequests[0]->effectName), 259u);
    EXPECT_EQ(CountAtLevel(log, 3), 1);
}

// Every cut keeps what stood before it; a file cut inside its version is refused.
TEST(SceneLoader, EveryCutKeepsTheRecordsBeforeItAndHugeCountsReadNothingPastTheBytes)
{
    // Version 5 is the first with a sound section, 34 the last with fixed name fields and 40 the
    // newest, so the cuts fall into each form of the sounds and into short and long environments.
    for (const uint16_t version : {uint16_t{5}, uint16_t{32}, uint16_t{34}, uint16_t{36}, uint16_t{40}})
    {
        SceneFileBuilder file = OneOfEach(version);
        file.objects.push_back(file.objects[0]);
        file.objects[1].namedEntries = 1;
        const std::vector<uint8_t> whole = file.Build();
        const size_t fullObjects = Read(whole).objects.size();
        // A file may end before its particles.
        file.writeParticles = false;
        // This size is also the offset of the particle count in the whole file, the one place
        // where a shortened file still counts as complete.
        const size_t withoutParticles = file.Build().size();
        size_t previous = 0;
        for (size_t cut = 0; cut < whole.size(); ++cut)
        {
            SCOPED_TRACE(testing::Message() << "version " << version << " cut at " << cut);
            // Exactly the bytes left, so the sanitizers see a read past them.
            const std::vector<uint8_t> bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
            SceneLoader::Contents scene;
            const bool read = SceneLoader::ReadSceneFile(bytes.data(), bytes.size(), scene, "cut.lvl");
            // The version takes four bytes. With fewer the read fails; from four on it succeeds
            // and reports the loss through the cut flag instead.
            EXPECT_EQ(read, cut >= 4);
            if (!read)
                continue;
            EXPECT_EQ(scene.cut, cut != withoutParticles);
            // One more byte can never cost an object, so the count only grows with the cut. It is
            // compared with the previous cut and starts again at 0 for each version.
            EXPECT_GE(scene.objects.size(), previous);
            EXPECT_LE(scene.objects.size(), fullObjects);
            previous = scene.objects.size();
        }
    }
    // Counts of every section far beyond the bytes.
    SceneFileBuilder file = OneOfEach(40);
    std::vector<uint8_t> bytes = file.Build();
    SceneLoader::Contents scene;
    // The window of four 0xFF bytes moves one byte at a time, so each 32-bit count becomes
    // 4294967295 once and is also damaged in part by the windows overlapping it.
    for (size_t at = 0; at + 4 <= bytes.size(); ++at)
    {
        std::vector<uint8_t> damaged = bytes;
        std::memset(&damaged[at], 0xFF, 4);
        // The result is not checked, because damage to the version bytes makes the reader refuse
        // the file. The scene is reused on purpose of the bound below: with one record of each
        // sort in the file, more than 3 would mean invented records or ones piling up from earlier
        // reads.
        SceneLoader::ReadSceneFile(damaged.data(), damaged.size(), scene);
        EXPECT_LE(scene.objects.size() + scene.sounds.size() + scene.particles.size(), 3u);
    }
}
