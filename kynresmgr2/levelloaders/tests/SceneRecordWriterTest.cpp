/*
 * Checks that SceneRecordWriter's object, sound and particle records are the ones SceneLoader
 * reads and SceneFileBuilder lays out. Written runs a single writer and hands back its bytes;
 * ScenePrefix and AppendSection wrap such records into a whole scene file, which ReadBack parses.
 * Sections have to follow in the order objects, sounds, particles, because each is only a count
 * with its records behind it. Further tests send a named entry block through load and save, fail
 * the write at each byte, and offer a block that is too large.
 */
#include "kynlevelloaders/SceneRecordWriter.h"
#include "SceneFileBuilder.h"
#include "kynlevel/LevelAddSceneToZoneMsg.h"
#include "kynlevelloaders/SceneLoader.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynutil/testing/FailingFile.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using Writer = std::function<bool(FILE*)>;

// Runs the writer on a file without a limit, so a false answer here is the writer's own refusal.
// EXPECT is used because gtest's ASSERT macros do not compile in a function that returns a value;
// the bytes are returned even after a failure.
std::vector<uint8_t> Written(const Writer& write)
{
    FailingFile file;
    EXPECT_TRUE(write(file.Get()));
    return file.Bytes();
}

// The file up to the object count of a scene without objects, sounds or particles: the three counts are its
// last twelve bytes.
std::vector<uint8_t> ScenePrefix()
{
    SceneFileBuilder scene;
    std::vector<uint8_t> bytes = scene.Build();
    bytes.resize(bytes.size() - 12);
    return bytes;
}

// Appends one section: a 32-bit count, then the record. The count is only ever 0 or 1, so record
// must hold exactly one record or nothing; an empty one leaves just the four count bytes.
void AppendSection(std::vector<uint8_t>& file, const std::vector<uint8_t>& record)
{
    RecordBytes count;
    count.U32(record.empty() ? 0 : 1);
    file.insert(file.end(), count.bytes.begin(), count.bytes.end());
    file.insert(file.end(), record.begin(), record.end());
}

// Builds a scene of at most one record of each kind and parses it. A record of the wrong length
// would shift the counts of the sections behind it, so passing all three together checks their
// lengths as well as their fields.
SceneLoader::Contents ReadBack(const std::vector<uint8_t>& object, const std::vector<uint8_t>& sound,
                               const std::vector<uint8_t>& particle)
{
    std::vector<uint8_t> file = ScenePrefix();
    AppendSection(file, object);
    AppendSection(file, sound);
    AppendSection(file, particle);
    SceneLoader::Contents contents;
    EXPECT_TRUE(SceneLoader::ReadSceneFile(file.data(), file.size(), contents, "written.lvl"));
    EXPECT_FALSE(contents.cut);
    return contents;
}

// An object with a distinct value in nearly every field, so that two fields swapped by the writer
// show up in the comparison.
ResMgrLoadObjectMsg PlacedObject()
{
    ResMgrLoadObjectMsg object;
    object.objectID = 77;
    object.templateID = 4567;
    object.loadKind = 3;
    object.glomID = 9;
    object.position = NiPoint3(5.0f, -2.5f, 8.0f);
    // x, y, z, w.
    object.rotation[0] = 0.5f;
    object.rotation[1] = -0.5f;
    object.rotation[2] = 0.5f;
    object.rotation[3] = 0.5f;
    object.scale = 2.0f;
    object.configData.SetInt32(u"spawntemplate", 12);
    object.configData.SetWString(u"custom_config_names", u"");
    return object;
}
} // namespace

// The writer's records are what the reader takes, field for field, and what the independent builder writes,
// byte for byte.
TEST(SceneRecordWriter, ObjectSoundAndParticleRecordsReadBackFieldForField)
{
    const ResMgrLoadObjectMsg object = PlacedObject();
    ResMgrLoadObjectMsg sound;
    sound.position = NiPoint3(1.0f, 7.0f, -3.0f);
    sound.configData.SetWString(u"soundName", u"wind");
    sound.configData.SetInt32(u"surfaceType", 3);
    ResMgrLoadObjectMsg particle;
    particle.position = NiPoint3(0.0f, 0.0f, 9.0f);
    particle.rotation[1] = 1.0f;
    particle.rotation[3] = 0.0f;
    particle.configData.SetWString(u"name", u"fx\\smoke.psb;fx\\fire.psb;");

    const std::vector<uint8_t> objectBytes =
        Written([&](FILE* file) { return SceneRecordWriter::WriteObject(file, 0x1000000123ull, object); });
    const std::vector<uint8_t> soundBytes =
        Written([&](FILE* file) { return SceneRecordWriter::WriteSound(file, sound); });
    const std::vector<uint8_t> particleBytes =
        Written([&](FILE* file) { return SceneRecordWriter::WriteParticle(file, particle); });
    const SceneLoader::Contents contents = ReadBack(objectBytes, soundBytes, particleBytes);

    // ASSERT rather than EXPECT, since the lines below index the first element.
    ASSERT_EQ(contents.objects.size(), 1u);
    const SceneLoader::ObjectRecord& read = contents.objects[0];
    // The ID comes from the argument to WriteObject, not from the object's own 77. It needs more
    // than 32 bits: cut to 32 it would read back as 0x123.
    EXPECT_EQ(read.objectID, 0x1000000123ull);
    EXPECT_EQ(read.templateID, 4567);
    EXPECT_EQ(read.kind, 3);
    EXPECT_EQ(read.glomID, 9);
    EXPECT_EQ(read.position, object.position);
    // The message holds x, y, z, w and the record w, x, y, z, so (0.5, -0.5, 0.5, 0.5) becomes
    // (0.5, 0.5, -0.5, 0.5). The minus sign of y moves from index 1 to index 2, which is what
    // shows the reordering.
    EXPECT_EQ(read.rotation, NiQuaternion(0.5f, 0.5f, -0.5f, 0.5f));
    EXPECT_EQ(read.scale, 2.0f);
    EXPECT_EQ(read.configText, object.configData.WriteText());
    // An object without a block must read back as having none, which is not the same as a block of
    // no entries.
    EXPECT_FALSE(read.namedEntries.has_value());
    ASSERT_EQ(contents.sounds.size(), 1u);
    EXPECT_EQ(contents.sounds[0].position, sound.position);
    EXPECT_EQ(contents.sounds[0].configText, sound.configData.WriteText());
    ASSERT_EQ(contents.particles.size(), 1u);
    EXPECT_EQ(contents.particles[0].position, particle.position);
    EXPECT_EQ(contents.particles[0].rotation, NiQuaternion(0.0f, 0.0f, 1.0f, 0.0f));
    EXPECT_EQ(contents.particles[0].name, u"fx\\smoke.psb;fx\\fire.psb;");

    // The same scene described a second time for the builder. Reading back alone would miss an
    // error that writer and reader share; the byte comparison at the end does not depend on the
    // reader.
    SceneFileBuilder golden;
    SceneFileBuilder::Object goldenObject;
    goldenObject.objectID = 0x1000000123ull;
    goldenObject.templateID = 4567;
    goldenObject.kind = 3;
    goldenObject.glomID = 9;
    goldenObject.position[0] = 5.0f;
    goldenObject.position[1] = -2.5f;
    goldenObject.position[2] = 8.0f;
    goldenObject.rotation[0] = 0.5f;
    goldenObject.rotation[1] = 0.5f;
    goldenObject.rotation[2] = -0.5f;
    goldenObject.rotation[3] = 0.5f;
    goldenObject.scale = 2.0f;
    goldenObject.config = object.configData.WriteText();
    golden.objects = {goldenObject};
    SceneFileBuilder::Sound goldenSound;
    goldenSound.position[0] = 1.0f;
    goldenSound.position[1] = 7.0f;
    goldenSound.position[2] = -3.0f;
    goldenSound.config = sound.configData.WriteText();
    golden.sounds = {goldenSound};
    SceneFileBuilder::Particle goldenParticle;
    goldenParticle.position[2] = 9.0f;
    // Index 0 is w here, so the message's rotation[3] of 0 lands in it and its rotation[1] of 1,
    // the y part, lands at index 2.
    goldenParticle.rotation[0] = 0.0f;
    goldenParticle.rotation[2] = 1.0f;
    goldenParticle.name = u"fx\\smoke.psb;fx\\fire.psb;";
    golden.particles = {goldenParticle};
    // The prefix comes from the builder on both sides, so any difference found must lie in the
    // three sections.
    std::vector<uint8_t> written = ScenePrefix();
    AppendSection(written, objectBytes);
    AppendSection(written, soundBytes);
    AppendSection(written, particleBytes);
    EXPECT_EQ(written, golden.Build());
}

// A block the client does not interpret comes through the reader and the request unchanged, so that saving a
// scene again (under a new name, by auto-save) keeps it.
TEST(SceneRecordWriter, ANamedEntryBlockIsWrittenBackByteForByte)
{
    SceneFileBuilder scene;
    SceneFileBuilder::Object object;
    object.objectID = 5;
    object.templateID = 300;
    object.config = u"a=1:4";
    object.namedEntries = 2;
    scene.objects = {object};
    const std::vector<uint8_t> file = scene.Build();
    SceneLoader::Contents contents;
    ASSERT_TRUE(SceneLoader::ReadSceneFile(file.data(), file.size(), contents, "named.lvl"));
    ASSERT_EQ(contents.objects.size(), 1u);
    ASSERT_TRUE(contents.objects[0].namedEntries.has_value());
    EXPECT_EQ(contents.objects[0].namedEntries->entries.size(), 2u);
    // The value of the last entry shows that the reader went through the whole block and not just
    // its count.
    EXPECT_EQ(contents.objects[0].namedEntries->entries[1].value, 0xABABABABu);

    SceneLoader::RecordSetup setup;
    setup.editor = true;
    // Takes the path a loaded scene takes: the file's record becomes a load request, and the
    // request is what gets written. The block has to survive both steps.
    const std::unique_ptr<LevelAddSceneToZoneMsg> record = SceneLoader::BuildSceneRecord(contents, setup);
    ASSERT_EQ(record->objects.size(), 1u);
    const ResMgrLoadObjectMsg& request = *record->objects[0];
    ASSERT_TRUE(request.namedEntries.has_value());
    // The ID passed must be the file's own 5, or the bytes would differ for a reason unrelated to
    // the block.
    const std::vector<uint8_t> written =
        Written([&](FILE* out) { return SceneRecordWriter::WriteObject(out, 5, request); });

    // The object record is the file's section after the prefix and the object count, up to the two empty
    // sections behind it.
    const size_t start = ScenePrefix().size() + 4;
    // The 8 bytes left off at the end are the sound and particle counts, 4 bytes each and both
    // zero.
    const std::vector<uint8_t> stored(file.begin() + static_cast<std::ptrdiff_t>(start), file.end() - 8);
    EXPECT_EQ(written, stored);
}

// A full disk at any byte of any record answers false, so that the saver commits nothing.
TEST(SceneRecordWriter, AWriteFailingAtAnyByteAnswersFalse)
{
    ResMgrLoadObjectMsg object = PlacedObject();
    // Two entries make the record include the block, so the failing byte also falls inside it.
    object.namedEntries.emplace();
    object.namedEntries->entries.resize(2);
    ResMgrLoadObjectMsg sound;
    sound.configData.SetWString(u"soundName", u"wind");
    ResMgrLoadObjectMsg particle;
    particle.configData.SetWString(u"name", u"fx\\a.psb;");
    const std::vector<std::pair<const char*, Writer>> writers = {
        {"object", [&](FILE* file) { return SceneRecordWriter::WriteObject(file, 1, object); }},
        {"sound", [&](FILE* file) { return SceneRecordWriter::WriteSound(file, sound); }},
        {"particle", [&](FILE* file) { return SceneRecordWriter::WriteParticle(file, particle); }},
    };
    for (const auto& [name, write] : writers)
    {
        // A first run without a limit gives the record's full length and shows that the writer
        // succeeds when there is room.
        const size_t size = Written(write).size();
        // The limit stops one short of the size, because a file that takes all size bytes would
        // let the write succeed.
        for (size_t limit = 0; limit < size; ++limit)
        {
            FailingFile file(limit);
            EXPECT_FALSE(write(file.Get())) << name << " failing at byte " << limit;
        }
    }
}

// The reader takes more than ten entries for a damaged record: such a block is refused rather than written.
TEST(SceneRecordWriter, ABlockOfMoreThanTenEntriesIsRefused)
{
    ResMgrLoadObjectMsg object = PlacedObject();
    object.namedEntries.emplace();
    object.namedEntries->entries.resize(SceneLoader::kMaxNamedEntries + 1);
    // No limit is set, so the false answer can only come from the entry count and not from a
    // failed write.
    FailingFile file;
    EXPECT_FALSE(SceneRecordWriter::WriteObject(file.Get(), 1, object));
}
