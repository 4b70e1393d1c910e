/*
 * Checks the scene file writer against two independent judges: the bytes SceneFileBuilder makes
 * for the same scene, and the fields SceneLoader reads back. BuilderScene copies a builder's
 * fields into the loader's structure, and WriteScene passes that to the section writers in file
 * order, ending with three empty record sections. The FailingFile collects what was written and,
 * given a limit, stops taking bytes there, which lets the last test break the output at each
 * position.
 */
#include "kynlevelloaders/SceneFileWriter.h"
#include "SceneFileBuilder.h"
#include "kynlevelloaders/SceneLoader.h"
#include "kynutil/CheckedWriter.h"
#include "kynutil/testing/FailingFile.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// The builder's default scene, as the level manager's scene record holds it.
SceneLoader::Contents BuilderScene(const SceneFileBuilder& built)
{
    // The version and settingsOmitted are not copied, since the writer is not told either of them.
    // Objects, sounds and particles are left out too, so the comparison holds only for a builder
    // without records.
    SceneLoader::Contents scene;
    scene.revision = built.revision;
    for (size_t colour = 0; colour < 5; ++colour)
        scene.colours[colour] =
            NiColor(built.colours[colour][0], built.colours[colour][1], built.colours[colour][2]);
    scene.lightPosition = NiPoint3(built.lightPosition[0], built.lightPosition[1], built.lightPosition[2]);
    // Inside the pair the float array decays to a pointer into the builder, which outlives the
    // loop. Both pairs thus have one type, as the braced list needs, and one body fills both
    // ranges.
    for (auto [range, values] :
         {std::pair{&scene.rangeMin, built.rangeMin}, std::pair{&scene.rangeMax, built.rangeMax}})
    {
        range->fogNear = values[0];
        range->fogFar = values[1];
        range->postFogSolid = values[2];
        range->postFogFade = values[3];
        range->staticObjectCutoff = values[4];
        range->dynamicObjectCutoff = values[5];
    }
    for (const SceneFileBuilder::Cutoff& cutoff : built.cullGroups)
        scene.cullGroups.push_back({cutoff.group, cutoff.minimum, cutoff.maximum});
    scene.spawnPosition = NiPoint3(built.spawnPosition[0], built.spawnPosition[1], built.spawnPosition[2]);
    scene.spawnRotation = NiQuaternion(built.spawnRotation[0], built.spawnRotation[1], built.spawnRotation[2],
                                       built.spawnRotation[3]);
    scene.skyDomeName = built.skyDome;
    for (const std::vector<float>& colour : built.favouriteColours)
        scene.favouriteColours.emplace_back(colour[0], colour[1], colour[2]);
    return scene;
}

// Every section in file order, with empty object, sound and particle sections; false at the first short one.
bool WriteScene(FILE* file, const SceneLoader::Contents& scene)
{
    // This writer shares the FILE with the section writers, so its three zeros land after the
    // editor settings only because && evaluates from left to right.
    CheckedWriter counts(file);
    return SceneFileWriter::WriteVersion(file, scene.revision) &&
           SceneFileWriter::WriteEnvironment(file, scene) &&
           SceneFileWriter::WritePlayerSpawnPoint(file, scene.spawnPosition, scene.spawnRotation) &&
           SceneFileWriter::WriteSkyDome(file, scene.skyDomeName) &&
           SceneFileWriter::WriteEditorSettings(file, scene.favouriteColours) && counts.WriteU32(0) &&
           counts.WriteU32(0) && counts.WriteU32(0);
}
} // namespace

// The sections before the records are the bytes of a hand-made file of the same scene, with and without
// favourite colours (a block of size 4 and count 0), and read back field for field.
TEST(SceneFileWriter, WritesTheNewestLayoutTheReaderReadsBack)
{
    for (bool colours : {true, false})
    {
        SCOPED_TRACE(colours);
        SceneFileBuilder built;
        if (!colours)
            built.favouriteColours.clear();
        const SceneLoader::Contents scene = BuilderScene(built);
        FailingFile file;
        ASSERT_TRUE(WriteScene(file.Get(), scene));
        const std::vector<uint8_t> golden = built.Build();
        // Byte equality catches a mistake that writer and reader have in common, which the reading
        // back below would let through.
        EXPECT_EQ(file.Bytes(), golden);

        SceneLoader::Contents read;
        ASSERT_TRUE(SceneLoader::ReadSceneFile(file.Bytes().data(), file.Bytes().size(), read));
        // A missing object or sound count would set this flag, so it also confirms that the zero
        // counts of the empty sections were found.
        EXPECT_FALSE(read.cut);
        EXPECT_EQ(read.version, SceneFileWriter::kVersion);
        EXPECT_FALSE(read.settingsOmitted);
        EXPECT_TRUE(read.hasRevision);
        EXPECT_EQ(read.revision, scene.revision);
        for (size_t colour = 0; colour < 5; ++colour)
        {
            EXPECT_EQ(read.colours[colour].r, scene.colours[colour].r);
            EXPECT_EQ(read.colours[colour].g, scene.colours[colour].g);
            EXPECT_EQ(read.colours[colour].b, scene.colours[colour].b);
        }
        EXPECT_EQ(read.rangeMax.dynamicObjectCutoff, scene.rangeMax.dynamicObjectCutoff);
        EXPECT_EQ(read.rangeMin.postFogSolid, scene.rangeMin.postFogSolid);
        EXPECT_EQ(read.cullGroups, scene.cullGroups);
        EXPECT_EQ(read.spawnRotation.m_fZ, scene.spawnRotation.m_fZ);
        EXPECT_EQ(read.skyDomeName, scene.skyDomeName);
        ASSERT_EQ(read.favouriteColours.size(), scene.favouriteColours.size());
        if (colours)
        {
            // The second default colour is {0, 1, 0}, so y is 1. With the colours cleared there is
            // no element 1 to look at, hence the condition.
            EXPECT_EQ(read.favouriteColours[1].y, 1.0f);
        }
    }
}

// A file that takes no byte past k makes the section holding byte k answer false, wherever k falls.
TEST(SceneFileWriter, AShortWriteInAnySectionFailsIt)
{
    const SceneLoader::Contents scene = BuilderScene(SceneFileBuilder());
    FailingFile whole;
    ASSERT_TRUE(WriteScene(whole.Get(), scene));
    // The limit stays below the full size, so at least the last byte is always refused. The
    // default scene takes 306 bytes, which makes the limits 0 to 305; a limit of 306 would let the
    // write succeed.
    for (size_t limit = 0; limit < whole.Bytes().size(); ++limit)
    {
        SCOPED_TRACE(limit);
        FailingFile file(limit);
        EXPECT_FALSE(WriteScene(file.Get(), scene));
    }
}
