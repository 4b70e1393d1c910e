/*
 * Tests the packfile reader and writer on shapes, bodies, phantoms and height fields, along with
 * the cloning and moving of systems and mesh welding. The usual path is a sample system written to
 * bytes, read back, checked through its objects and written again, where equal bytes prove that
 * nothing stored was lost. The refusal tests take a good file, change one 32-bit field and expect
 * both a failed load and an error text. They find fields by chunk tag plus a fixed offset, so a
 * change in the file layout or in the order of the samples must be followed here.
 */
#include "PackfileSamples.h"

#include "platform/physics/hkBinaryPackfileReader.h"
#include "platform/physics/hkPackfileData.h"
#include "platform/physics/hkpMeshWeldingUtility.h"
#include "platform/physics/hkpWorld.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <typeinfo>

namespace
{
using Bytes = std::vector<uint8_t>;

// Gives a borrowed pointer into the reader's objects. It is null when the contents are not a root
// container or the container holds no physics data.
hkpPhysicsData* PhysicsDataOf(const hkBinaryPackfileReader& reader)
{
    auto* root = static_cast<hkRootLevelContainer*>(reader.getContents(hkRootLevelContainer::kClassName));
    return root == nullptr ? nullptr
                           : static_cast<hkpPhysicsData*>(root->findObjectByType(hkpPhysicsData::kClassName));
}

// What the reader's objects write back as.
Bytes Rewrite(const Bytes& bytes)
{
    // The reader lives until the end of the function, which keeps the borrowed systems valid while
    // Write runs. A failed load or absent physics data gives empty bytes, which cannot equal a
    // good file, so callers see either as a mismatch.
    hkBinaryPackfileReader reader;
    if (!reader.loadEntireFile(hkMemoryStreamReader(bytes.data(), bytes.size())))
        return {};
    hkpPhysicsData* data = PhysicsDataOf(reader);
    return data == nullptr ? Bytes() : PackfileSamples::Write(data->getPhysicsSystems());
}

// Loads into a fresh reader and, on the way, checks that packfile data is there exactly when the
// load succeeded. The refusal tests thereby also prove that a failed load leaves no data behind.
bool Loads(const Bytes& bytes, std::string* error = nullptr)
{
    hkBinaryPackfileReader reader;
    const bool loaded = reader.loadEntireFile(hkMemoryStreamReader(bytes.data(), bytes.size()));
    if (error != nullptr)
        *error = reader.getError();
    EXPECT_EQ(loaded, reader.getPackfileData() != nullptr);
    return loaded;
}

// The offset of the n-th chunk with the tag (its tag bytes), or npos.
size_t FindChunk(const Bytes& bytes, const char* tag, int nth = 0)
{
    // Slides over the bytes behind the 16-byte header without following chunk lengths, so nested
    // chunks are found too, and so would payload bytes that happen to spell the tag.
    for (size_t at = 16; at + 4 <= bytes.size(); ++at)
    {
        // The && lets nth count down on a match alone. With nth 2 the first two matches lower it
        // to 0 and the third is returned.
        if (std::memcmp(&bytes[at], tag, 4) == 0 && nth-- == 0)
            return at;
    }
    return std::string::npos;
}

// Overwrites four bytes in place, lowest byte first, so the file keeps its length: 0x00010002
// becomes 02 00 01 00. The caller must make sure that at + 4 lies within the bytes.
void Put32(Bytes& bytes, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = uint8_t(v >> (8 * i));
}

// Packs a four-letter tag so that Put32 writes its letters in reading order, the first letter
// being the lowest byte. The array of 5 takes the letters and the closing zero, so a literal of
// another length does not compile. The casts to uint8_t prevent a negative char from spreading its
// sign into the higher bytes.
uint32_t Tag(const char (&text)[5])
{
    return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 | uint32_t(uint8_t(text[2])) << 16 |
           uint32_t(uint8_t(text[3])) << 24;
}

// The counterpart of Put32, used to raise a stored length by some amount.
uint32_t Get32(const Bytes& bytes, size_t at)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= uint32_t(bytes[at + i]) << (8 * i);
    return v;
}
} // namespace

// Equal bytes alone could hide an error made the same way in reading and writing, so the objects
// are checked as well, by their index in EveryKindSystem.
TEST(Packfile, WriteReadWriteGivesTheSameBytesForEveryShapeKind)
{
    const Bytes first = PackfileSamples::EveryKindFile();
    ASSERT_FALSE(first.empty());
    const Bytes second = Rewrite(first);
    EXPECT_EQ(first, second);

    hkBinaryPackfileReader reader;
    ASSERT_TRUE(reader.loadEntireFile(hkMemoryStreamReader(first.data(), first.size())));
    EXPECT_EQ(reader.getContentsClassName(), hkRootLevelContainer::kClassName);
    hkpPhysicsData* data = PhysicsDataOf(reader);
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->getPhysicsSystems().size(), 1u);
    const std::vector<hkpRigidBody*>& bodies = data->getPhysicsSystems()[0]->getRigidBodies();
    ASSERT_EQ(bodies.size(), 13u);
    // The box of body 0 is the list's first child and the transform's child: stored once, shared again.
    const auto* list = static_cast<const hkpShapeCollection*>(bodies[5]->getShape());
    // Comparing pointers shows that the reader gives one shape object to each user of a table
    // entry instead of making copies.
    EXPECT_EQ(list->getChildShape(0), bodies[0]->getShape());
    EXPECT_EQ(static_cast<const hkpPlacedChildShape*>(bodies[7]->getShape())->getChildShape(),
              bodies[0]->getShape());
    // The filter value belongs to child 1, the sphere, and has to come back at that index.
    EXPECT_EQ(list->getCollisionFilterInfo(1), 9u);
    EXPECT_EQ(bodies[1]->getMotionType(), hkpMotion::MOTION_KEYFRAMED);
    EXPECT_EQ(bodies[2]->getMotionType(), hkpMotion::MOTION_FIXED);
    // Body 4 is even, so it carries both properties, while the odd body 3 must lack the second
    // one.
    EXPECT_EQ(bodies[4]->getProperty(2000), 0x1122334455667788ull + 4);
    EXPECT_EQ(bodies[4]->getProperty(2001), 4u);
    EXPECT_FALSE(bodies[3]->hasProperty(2001));
    EXPECT_FLOAT_EQ(bodies[0]->getFriction(), 1.5f);
    EXPECT_EQ(bodies[0]->getCollisionFilterInfo(), 0x00030007u);
    const auto* mesh = static_cast<const hkpSimpleMeshShape*>(bodies[10]->getShape());
    EXPECT_EQ(mesh->getWeldingType(), hkpSimpleMeshShape::WELDING_TYPE_ANTICLOCKWISE);
    // One welding value for each of the ramp's two triangles.
    EXPECT_EQ(mesh->getWeldingInfo().size(), 2u);
    EXPECT_EQ(static_cast<const hkpMoppBvTreeShape*>(bodies[11]->getShape())->getShapeCollection(), mesh);
}

// Proves that the data block, and not the reader, owns what was read.
TEST(Packfile, EverythingReadBelongsToThePackfileData)
{
    const Bytes bytes = PackfileSamples::EveryKindFile();
    hkpRigidBody* kept = nullptr;
    hkPackfileData* data = nullptr;
    {
        hkBinaryPackfileReader reader;
        ASSERT_TRUE(reader.loadEntireFile(hkMemoryStreamReader(bytes.data(), bytes.size())));
        data = reader.getPackfileData();
        // Our own reference keeps the data block alive beyond the end of the reader's scope.
        // Without it the pointer to the body would dangle after the brace.
        data->addReference();
        kept = PhysicsDataOf(reader)->getPhysicsSystems()[0]->getRigidBodies()[0];
    }
    // The reader is gone; the objects live on through the data block alone.
    EXPECT_EQ(data->getReferenceCount(), 1);
    EXPECT_EQ(kept->getMotionType(), hkpMotion::MOTION_DYNAMIC);
    // Dropping the last reference takes the objects along. The body was just borrowed and must not
    // be released by itself.
    data->removeReference();
}

TEST(Packfile, OlderMinorIsUpgradedAndUnknownChunksAreSkipped)
{
    // Minor 0 comes without welding data, so the mesh at index 10 is expected with welding type
    // NONE and no values.
    const Bytes old = PackfileSamples::EveryKindFile(0);
    hkBinaryPackfileReader reader;
    ASSERT_TRUE(reader.loadEntireFile(hkMemoryStreamReader(old.data(), old.size())));
    EXPECT_EQ(reader.getFileMinorVersion(), 0);
    const auto* mesh = static_cast<const hkpSimpleMeshShape*>(
        PhysicsDataOf(reader)->getPhysicsSystems()[0]->getRigidBodies()[10]->getShape());
    EXPECT_EQ(mesh->getWeldingType(), hkpSimpleMeshShape::WELDING_TYPE_NONE);
    EXPECT_TRUE(mesh->getWeldingInfo().empty());

    // A later minor's chunk inside a system, and a newer minor number: read as far as known.
    Bytes newer = PackfileSamples::OneBoxFile();
    const size_t system = FindChunk(newer, "SYST");
    ASSERT_NE(system, std::string::npos);
    // A whole chunk of 12 bytes: a tag the reader does not know, the length 4 and four bytes of
    // payload.
    const uint8_t extra[] = {'X', 'T', 'R', 'A', 4, 0, 0, 0, 1, 2, 3, 4};
    // Goes in 8 bytes past the tag, behind tag and length, and so becomes the first child of the
    // system chunk.
    newer.insert(newer.begin() + static_cast<std::ptrdiff_t>(system + 8), std::begin(extra), std::end(extra));
    // A chunk's length counts what is nested in it. The system chunk and its parents OBJT, VARI
    // and ROOT therefore each grow by 12, or the inserted bytes would push the end of the payload
    // past the stated length.
    Put32(newer, system + 4, Get32(newer, system + 4) + sizeof(extra));
    for (const char* parent : {"OBJT", "VARI", "ROOT"})
    {
        // The parents begin before the point of insertion, so their offsets are as they were.
        const size_t at = FindChunk(newer, parent);
        Put32(newer, at + 4, Get32(newer, at + 4) + sizeof(extra));
    }
    // The file header keeps the total length at offset 12, and it has to match the bytes as well.
    Put32(newer, 12, static_cast<uint32_t>(newer.size()));
    // Byte 10 is the low byte of the minor number. The writer's current value is 4, so 7 poses as
    // a later version.
    newer[10] = 7;
    EXPECT_TRUE(Loads(newer));
    // The unknown chunk is dropped in reading and the current minor is written again, which leads
    // back to the original bytes.
    EXPECT_EQ(Rewrite(newer), PackfileSamples::OneBoxFile());
}

TEST(Packfile, EveryTruncationIsRefused)
{
    const Bytes whole = PackfileSamples::OneBoxFile();
    // The whole file must load first, so that the refusals below can be put down to the cut.
    ASSERT_TRUE(Loads(whole));
    // Starts at one byte because zero bytes is a case for the stream reader itself, checked after
    // the loop.
    for (size_t size = 1; size < whole.size(); ++size)
    {
        const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_FALSE(Loads(cut)) << size;
    }
    // A null pointer with a size and a valid pointer with size 0 both leave the stream not ok.
    EXPECT_FALSE(hkMemoryStreamReader(nullptr, 10).isOk());
    EXPECT_FALSE(hkMemoryStreamReader(whole.data(), 0).isOk());
}

// Each case damages one field of an otherwise good file. Together they cover header, chunk
// lengths, counts, indices, number values and the nesting of chunks.
TEST(Packfile, HostileFieldsAreRefused)
{
    const Bytes every = PackfileSamples::EveryKindFile();
    const Bytes box = PackfileSamples::OneBoxFile();
    // Shape chunks of the every-kind file in table order: box 0, sphere 1, cylinder 2, capsule 3, hull 4,
    // list 5, convex list 6, transform 7, convex transform 8, translate 9, mesh 10, trees 11 and 12.
    const auto shape = [&every](int index) { return FindChunk(every, "SHAP", index) + 8; };
    // The file field picks which of the two good files is copied, at is an offset from the start
    // of that file, and value is written there as 32 bits.
    struct Case
    {
        const char* what;
        const Bytes* file;
        size_t at;
        uint32_t value;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    uint32_t nanBits;
    // Copies the bit pattern of the NaN, since the cases store their values as integers.
    std::memcpy(&nanBits, &nan, 4);
    // Mesh offsets as an example: the vertex count is at 8 and four vertices of 12 bytes follow
    // from 12, so the triangle count is at 60, the first index at 64, the welding type behind two
    // triangles at 88 and the welding count at 92. Index 4 is one past the four vertices, and a
    // welding count of 1 disagrees with two triangles. A child must stand earlier in the shape
    // table than its parent: for shape 5, both 5 and 9 are refused, which rules out cycles.
    const Case cases[] = {
        {"magic", &box, 0, 0x21212121},
        {"newer major", &box, 8, 0x00010002},
        {"length", &box, 12, static_cast<uint32_t>(box.size() + 1)},
        {"root larger than the file", &box, FindChunk(box, "ROOT") + 4, 100000},
        {"shape table larger than its object", &box, FindChunk(box, "SHPS") + 4,
         Get32(box, FindChunk(box, "SHPS") + 4) + 1},
        {"body record cut short", &box, FindChunk(box, "BDAT") + 4, 40},
        {"shape kind", &box, FindChunk(box, "SHAP") + 8, 99},
        {"box extent NaN", &box, FindChunk(box, "SHAP") + 12, nanBits},
        {"box extent negative", &box, FindChunk(box, "SHAP") + 12, 0xBF800000u},
        {"body shape past the table", &box, FindChunk(box, "BDAT") + 8, 1},
        {"body rotation scaled", &box, FindChunk(box, "BDAT") + 12, 0x40000000u},
        {"motion type", &box, FindChunk(box, "BDAT") + 60, 9},
        {"mass negative", &box, FindChunk(box, "BDAT") + 72, 0xBF800000u},
        {"hull vertex count", &every, shape(4) + 8, 0xFFFFFFFFu},
        {"hull without vertices", &every, shape(4) + 8, 0},
        {"list child count", &every, shape(5) + 4, 0x7FFFFFFFu},
        {"list child names itself", &every, shape(5) + 8, 5},
        {"list child names a later shape", &every, shape(5) + 8, 9},
        {"convex translate of a list", &every, shape(9) + 4, 5},
        {"mesh vertex count", &every, shape(10) + 8, 0x10000000u},
        {"mesh triangle count", &every, shape(10) + 12 + 4 * 12, 0xFFFFFFF0u},
        {"mesh triangle index", &every, shape(10) + 16 + 4 * 12, 4},
        {"welding type", &every, shape(10) + 16 + 4 * 12 + 2 * 12, 3},
        {"welding count", &every, shape(10) + 20 + 4 * 12 + 2 * 12, 1},
        {"tree over a box", &every, shape(11) + 4, 0},
        {"a system inside a system", &box, FindChunk(box, "BODY"), Tag("SYST")},
        {"a body inside a body", &box, FindChunk(box, "BDAT"), Tag("BODY")},
        {"a shape among the systems", &box, FindChunk(box, "SYST"), Tag("SHAP")},
        {"a root inside the root", &box, FindChunk(box, "VARI"), Tag("ROOT")},
        {"a shape table inside a variant", &box, FindChunk(box, "OBJT"), Tag("SHPS")},
    };
    for (const Case& c : cases)
    {
        // Each case works on a fresh copy, so the damage of one never reaches the next.
        Bytes altered = *c.file;
        // Keeps the four written bytes inside the file.
        ASSERT_LT(c.at + 4, altered.size()) << c.what;
        Put32(altered, c.at, c.value);
        std::string error;
        EXPECT_FALSE(Loads(altered, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(Packfile, ContentsOfAnotherClassOrNoPhysicsData)
{
    // A root container without variants is still a valid file: it loads and yields a root, but no
    // physics data.
    auto* root = new hkRootLevelContainer();
    hkBinaryPackfileWriter writer;
    writer.setContents(root, hkRootLevelContainer::kClassName);
    Bytes bytes;
    hkArrayStreamWriter stream(bytes);
    ASSERT_TRUE(writer.save(stream, hkBinaryPackfileWriter::Options()));
    root->removeReference();
    hkBinaryPackfileReader reader;
    ASSERT_TRUE(reader.loadEntireFile(hkMemoryStreamReader(bytes.data(), bytes.size())));
    ASSERT_NE(reader.getContents(hkRootLevelContainer::kClassName), nullptr);
    EXPECT_EQ(PhysicsDataOf(reader), nullptr);
    // Asking for a class name other than the stored one gives null, which is what makes the
    // static_cast in PhysicsDataOf sound.
    EXPECT_EQ(reader.getContents("hkxScene"), nullptr);

    // The writer refuses what the format cannot hold.
    hkBinaryPackfileWriter wrong;
    Bytes none;
    hkArrayStreamWriter noneStream(none);
    // Refused because no contents were set.
    EXPECT_FALSE(wrong.save(noneStream, hkBinaryPackfileWriter::Options()));
    auto* data = new hkpPhysicsData();
    // Contents are set this time, but physics data without a root container around it cannot be
    // saved either.
    wrong.setContents(data, hkpPhysicsData::kClassName);
    EXPECT_FALSE(wrong.save(noneStream, hkBinaryPackfileWriter::Options()));
    data->removeReference();
    // Neither refused save may have put a byte into the stream.
    EXPECT_TRUE(none.empty());
}

// Uses the sample with 13 bodies, so cloning and adding to a world meet each sample shape and
// motion type.
TEST(PhysicsSystem, CloneSharesShapesTransformMovesEveryBodyAndTheWorldTakesItAsOne)
{
    hkpPhysicsSystem* system = PackfileSamples::EveryKindSystem();
    hkpPhysicsSystem* copy = system->clone();
    ASSERT_EQ(copy->getRigidBodies().size(), system->getRigidBodies().size());
    for (size_t i = 0; i < copy->getRigidBodies().size(); ++i)
    {
        EXPECT_NE(copy->getRigidBodies()[i], system->getRigidBodies()[i]);
        EXPECT_EQ(copy->getRigidBodies()[i]->getShape(), system->getRigidBodies()[i]->getShape());
        EXPECT_EQ(copy->getRigidBodies()[i]->getProperties(), system->getRigidBodies()[i]->getProperties());
    }
    // The clone has other body objects but equal values and the same shapes, so the file cannot
    // tell the two systems apart.
    EXPECT_EQ(PackfileSamples::Write({copy}), PackfileSamples::Write({system}));

    // Moves just the copy: its body 3 rises from y 1 to y 11 while the original's stays, which
    // shows that the two share no position.
    copy->transform(hkTransform(hkRotation::getIdentity(), hkVector4(0, 10, 0)));
    EXPECT_FLOAT_EQ(copy->getRigidBodies()[3]->getPosition().y,
                    system->getRigidBodies()[3]->getPosition().y + 10);

    hkpWorldCinfo info;
    auto* world = new hkpWorld(info);
    world->addPhysicsSystem(copy);
    EXPECT_EQ(world->getNumEntities(), 13);
    // Returns a system of its own, with a reference to be released below, that gathers the bodies
    // now in the world.
    hkpPhysicsSystem* whole = world->getWorldAsOneSystem();
    EXPECT_EQ(whole->getRigidBodies().size(), 13u);
    // Removal has to empty the world even while the gathered system still refers to the same
    // bodies.
    world->removePhysicsSystem(copy);
    EXPECT_EQ(world->getNumEntities(), 0);
    whole->removeReference();
    world->removeReference();
    copy->removeReference();
    system->removeReference();
}

TEST(Packfile, SystemsWithPhantomsWriteReadAndWriteTheSameBytes)
{
    hkpPhysicsSystem* system = PackfileSamples::EveryKindSystem();
    PackfileSamples::AddPhantoms(*system);
    const Bytes first = PackfileSamples::Write({system});
    ASSERT_FALSE(first.empty());
    // Pins the minor number a default write produces. Raising the version in the writer means
    // changing this line and its twin in the height field test.
    EXPECT_EQ(first[10], 4);
    EXPECT_EQ(Rewrite(first), first);

    hkBinaryPackfileReader reader;
    ASSERT_TRUE(reader.loadEntireFile(hkMemoryStreamReader(first.data(), first.size())));
    const hkpPhysicsSystem* read = PhysicsDataOf(reader)->getPhysicsSystems()[0];
    ASSERT_EQ(read->getRigidBodies().size(), 13u);
    ASSERT_EQ(read->getPhantoms().size(), 3u);
    // The casts prove that each phantom came back as its own class and in the order in which
    // AddPhantoms added them.
    const auto* box = dynamic_cast<const hkpAabbPhantom*>(read->getPhantoms()[0]);
    const auto* simple = dynamic_cast<const hkpSimpleShapePhantom*>(read->getPhantoms()[1]);
    const auto* caching = dynamic_cast<const hkpCachingShapePhantom*>(read->getPhantoms()[2]);
    ASSERT_TRUE(box != nullptr && simple != nullptr && caching != nullptr);
    hkAabb bounds;
    box->getAabb(bounds);
    EXPECT_EQ(bounds.m_min.z, -3.0f);
    EXPECT_EQ(bounds.m_max.y, 5.0f);
    EXPECT_EQ(box->getCollisionFilterInfo(), 0x40000005u);
    // One table entry serves the body and the phantom that share a shape.
    EXPECT_EQ(simple->getShape(), read->getRigidBodies()[0]->getShape());
    // The tolerance of 0 asks for an exact transform, as the file stores the floats without loss.
    EXPECT_TRUE(simple->getTransform().isApproximatelyEqual(
        static_cast<const hkpShapePhantom*>(system->getPhantoms()[1])->getTransform(), 0.0f));
    EXPECT_EQ(simple->getCollisionFilterInfo(), 14u);
    EXPECT_EQ(caching->getShape()->getType(), hkpShapeType::CAPSULE);
    EXPECT_EQ(caching->getProperty(2000), 0xAABBCCDDEEFF0011ull);

    // An older minor has no phantoms: its file is the one without them.
    EXPECT_EQ(PackfileSamples::Write({system}, 1), PackfileSamples::EveryKindFile(1));
    system->removeReference();
}

TEST(Packfile, HostilePhantomsAreRefused)
{
    const Bytes file = PackfileSamples::PhantomsFile();
    ASSERT_TRUE(Loads(file));
    // The box phantom first, then the simple and the caching phantom.
    const auto record = [&file](int n) { return FindChunk(file, "PDAT", n) + 8; };
    struct Case
    {
        const char* what;
        size_t at;
        uint32_t value;
    };
    // In a shape phantom's record the shape index is at 8 and the rotation starts at 12. The shape
    // table holds the box at 0 and the capsule at 1, so index 2 is past its end. Renaming a record
    // to XXXX turns it into an unknown chunk, which the reader skips, and the phantom is then
    // refused for having no record. The last two cases put known chunks where they do not belong.
    const Case cases[] = {
        {"phantom kind", record(0), 3},
        {"box corner NaN", record(0) + 8, 0x7FC00000u},
        {"phantom shape past the table", record(1) + 8, 2},
        {"phantom rotation scaled", record(1) + 12, 0x40000000u},
        {"a phantom without its record", FindChunk(file, "PDAT", 1), Tag("XXXX")},
        {"a body inside a phantom", FindChunk(file, "PDAT", 2), Tag("BODY")},
        {"a phantom record inside a body", FindChunk(file, "BDAT"), Tag("PDAT")},
    };
    for (const Case& c : cases)
    {
        Bytes altered = file;
        ASSERT_LT(c.at + 4, altered.size()) << c.what;
        Put32(altered, c.at, c.value);
        std::string error;
        EXPECT_FALSE(Loads(altered, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(PhysicsSystem, PhantomsAreClonedMovedAndPutIntoTheWorldWithTheBodies)
{
    hkpPhysicsSystem* system = PackfileSamples::EveryKindSystem();
    PackfileSamples::AddPhantoms(*system);
    // Set on the original alone, to see below what a clone does with it.
    system->getPhantoms()[0]->setUserData(77);
    hkpPhysicsSystem* copy = system->clone();
    ASSERT_EQ(copy->getPhantoms().size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_NE(copy->getPhantoms()[i], system->getPhantoms()[i]);
        EXPECT_EQ(copy->getPhantoms()[i]->getShape(), system->getPhantoms()[i]->getShape());
        // Dereferencing makes typeid look at the class of the object itself, so a clone made as a
        // plain base class would be caught.
        EXPECT_EQ(typeid(*copy->getPhantoms()[i]), typeid(*system->getPhantoms()[i]));
    }
    // User data is not carried over to the clone. The files are equal all the same, so a phantom's
    // user data is not part of the file.
    EXPECT_EQ(copy->getPhantoms()[0]->getUserData(), 0u);
    EXPECT_EQ(PackfileSamples::Write({copy}), PackfileSamples::Write({system}));

    // A quarter turn about y and a lift: the box phantom becomes the box around its turned corners.
    copy->transform(hkTransform(hkQuaternion(0.0f, 0.70710677f, 0.0f, 0.70710677f), hkVector4(0, 10, 0)));
    hkAabb bounds;
    copy->getPhantoms()[0]->getAabb(bounds);
    EXPECT_NEAR(bounds.m_min.x, -3.0f, 1e-5f);
    EXPECT_NEAR(bounds.m_max.x, 6.0f, 1e-5f);
    EXPECT_NEAR(bounds.m_min.y, 8.0f, 1e-5f);
    EXPECT_NEAR(bounds.m_min.z, -4.0f, 1e-5f);
    const auto* caching = static_cast<const hkpShapePhantom*>(copy->getPhantoms()[2]);
    // The caching phantom stood at (1, 0, 0), which the same turn and lift bring to (0, 10, -1).
    EXPECT_NEAR(caching->getTransform().translation.z, -1.0f, 1e-5f);
    EXPECT_NEAR(caching->getTransform().translation.y, 10.0f, 1e-5f);

    hkpWorldCinfo info;
    auto* world = new hkpWorld(info);
    world->addPhysicsSystem(copy);
    EXPECT_EQ(world->getPhantoms().size(), 3u);
    // Being in a world is recorded in the phantom too: its world pointer is set on adding and must
    // be null again after removal.
    EXPECT_EQ(copy->getPhantoms()[1]->getWorld(), world);
    world->removePhysicsSystem(copy);
    EXPECT_TRUE(world->getPhantoms().empty());
    EXPECT_EQ(copy->getPhantoms()[1]->getWorld(), nullptr);
    world->removeReference();
    copy->removeReference();
    system->removeReference();
}

TEST(MeshWelding, ComputedForTreesOverMeshesOnly)
{
    hkpSimpleMeshShape* mesh = PackfileSamples::Ramp();
    hkpMoppCode* code = hkpMoppCode::build(mesh);
    auto* tree = new hkpMoppBvTreeShape(mesh, code);
    // The utility reaches through the tree to the mesh and stores type and values there, which is
    // why the checks read the mesh and not the tree.
    EXPECT_TRUE(hkpMeshWeldingUtility::computeWeldingInfo(hkTransform::getIdentity(), tree,
                                                          hkpSimpleMeshShape::WELDING_TYPE_TWO_SIDED));
    ASSERT_EQ(mesh->getWeldingInfo().size(), 2u);
    EXPECT_EQ(mesh->getWeldingType(), hkpSimpleMeshShape::WELDING_TYPE_TWO_SIDED);
    // The two triangles share one edge: each has it marked with the angle across it.
    EXPECT_NE(mesh->getWeldingInfo()[0], hkpSimpleMeshShape::WeldingInfo());
    // One value for two triangles is refused, and the two values already there must remain.
    EXPECT_FALSE(mesh->setWeldingInfo({hkpSimpleMeshShape::WeldingInfo()}));
    EXPECT_EQ(mesh->getWeldingInfo().size(), 2u);

    // The same mesh, now wrapped in a list: the tree's collection is then not a mesh, and the
    // utility refuses it.
    const hkpShape* children[] = {mesh};
    auto* list = new hkpListShape(children, 1);
    hkpMoppCode* listCode = hkpMoppCode::build(list);
    auto* listTree = new hkpMoppBvTreeShape(list, listCode);
    EXPECT_FALSE(hkpMeshWeldingUtility::computeWeldingInfo(hkTransform::getIdentity(), listTree,
                                                           hkpSimpleMeshShape::WELDING_TYPE_TWO_SIDED));
    // Users come before what they use: trees first, then their codes, the list and at last the
    // mesh.
    for (const hkReferencedObject* object :
         {static_cast<const hkReferencedObject*>(listTree), static_cast<const hkReferencedObject*>(listCode),
          static_cast<const hkReferencedObject*>(list), static_cast<const hkReferencedObject*>(tree),
          static_cast<const hkReferencedObject*>(code), static_cast<const hkReferencedObject*>(mesh)})
        object->removeReference();
}

// A body may have no shape. Its bounds then start at its position, and cloning must cope with the
// null shape.
TEST(KitBodies, ABodyWithoutAShapeKeepsItsPlace)
{
    hkpRigidBodyCinfo info;
    info.m_position = hkVector4(1, 2, 3);
    auto* body = new hkpRigidBody(info);
    hkAabb box;
    body->getAabb(box);
    EXPECT_EQ(box.m_min, hkVector4(1, 2, 3));
    hkpRigidBody* twin = body->clone();
    EXPECT_EQ(twin->getShape(), nullptr);
    twin->removeReference();
    body->removeReference();
}

namespace
{
// The bit patterns of a body's bounds, minimum first.
std::vector<uint32_t> BoundsBits(const hkpRigidBody& body)
{
    // Gives six values, x, y and z of the minimum and then of the maximum. Comparing bits is
    // stricter than comparing floats: 0.0 and -0.0 are equal as floats but differ here, and so
    // does a result that is off in the last place.
    hkAabb box;
    body.getAabb(box);
    std::vector<uint32_t> bits;
    for (const hkVector4* corner : {&box.m_min, &box.m_max})
    {
        for (const float v : {corner->x, corner->y, corner->z})
        {
            uint32_t b;
            std::memcpy(&b, &v, sizeof(b));
            bits.push_back(b);
        }
    }
    return bits;
}
} // namespace

TEST(Packfile, ReadBodiesKeepTheBoundsTheyWereSavedWith)
{
    hkpPhysicsSystem* everyKind = PackfileSamples::EveryKindSystem();
    hkpPhysicsSystem* hulls = PackfileSamples::HullSystem();
    // Two systems go into one file and must come back in this order, which the loop below relies
    // on.
    const Bytes bytes = PackfileSamples::Write({everyKind, hulls});
    hkBinaryPackfileReader reader;
    ASSERT_TRUE(reader.loadEntireFile(hkMemoryStreamReader(bytes.data(), bytes.size())));
    const std::vector<hkpPhysicsSystem*>& read = PhysicsDataOf(reader)->getPhysicsSystems();
    ASSERT_EQ(read.size(), 2u);
    for (size_t s = 0; s < 2; ++s)
    {
        const std::vector<hkpRigidBody*>& made = (s == 0 ? everyKind : hulls)->getRigidBodies();
        ASSERT_EQ(read[s]->getRigidBodies().size(), made.size());
        // Compares the bounds of the read body with those of the body it was written from, and
        // names system and body index on failure.
        for (size_t b = 0; b < made.size(); ++b)
            EXPECT_EQ(BoundsBits(*read[s]->getRigidBodies()[b]), BoundsBits(*made[b])) << s << " " << b;
    }
    // The hulls' bounds as a hull built a point at a time with its bounds recomputed gave them.
    const std::vector<uint32_t> hullBounds[] = {
        {0xbce7b460, 0x3dd70a40, 0x40c877ad, 0x3fb8a3c4, 0x3f928f5c, 0x40f78853},
        {0xc11bf72b, 0x3e000000, 0x409c1e24, 0xc0200000, 0x40280000, 0x4142063e},
        {0xc0cdb517, 0xbf628f5c, 0x40b24ae9, 0xc06495d2, 0x3f847ae1, 0x4106da8c}};
    // The comparison above would still pass if the made and the read bodies changed alike, so
    // these fixed bits tie the result down. System 1 is HullSystem, with the four-point hull, the
    // one with awkward zeros and the ring in that order.
    for (size_t b = 0; b < 3; ++b)
        EXPECT_EQ(BoundsBits(*read[1]->getRigidBodies()[b]), hullBounds[b]) << b;
    everyKind->removeReference();
    hulls->removeReference();
}

namespace
{
// One fixed body on a 3 x 4 height field (spacing 2, y scale 0.5) and one box body.
hkpPhysicsSystem* TerrainSystem()
{
    hkpSampledHeightFieldBaseCinfo info;
    info.m_xRes = 3;
    info.m_zRes = 4;
    info.m_scale.set(2.0f, 0.5f, 2.0f);
    std::vector<float> samples;
    // Twelve samples for 3 times 4 points, rising by 0.25 from -1.0 to 1.75. No two are alike, so
    // a mix-up of rows and columns would show.
    for (int i = 0; i < 12; ++i)
        samples.push_back(float(i) * 0.25f - 1.0f);
    auto* field = new hkpStorageSampledHeightFieldShape(info, samples);
    auto* box = new hkpBoxShape(hkVector4(1, 1, 1), 0.0f);
    auto* system = new hkpPhysicsSystem();
    // The height field body comes first, as the tests look for it at index 0.
    PackfileSamples::Add(*system,
                         PackfileSamples::Body(field, hkpMotion::MOTION_FIXED, hkVector4(10, 0, 20)));
    PackfileSamples::Add(*system, PackfileSamples::Body(box, hkpMotion::MOTION_FIXED, hkVector4(0, 5, 0)));
    field->removeReference();
    box->removeReference();
    return system;
}
} // namespace

TEST(Packfile, HeightFieldsWriteReadAndWriteTheSameBytes)
{
    hkpPhysicsSystem* system = TerrainSystem();
    const Bytes first = PackfileSamples::Write({system});
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first[10], 4);
    EXPECT_NE(FindChunk(first, "HFLD"), std::string::npos);
    EXPECT_EQ(Rewrite(first), first);

    hkBinaryPackfileReader reader;
    ASSERT_TRUE(reader.loadEntireFile(hkMemoryStreamReader(first.data(), first.size())));
    const hkpShape* shape = PhysicsDataOf(reader)->getPhysicsSystems()[0]->getRigidBodies()[0]->getShape();
    ASSERT_EQ(shape->getType(), hkpShapeType::SAMPLED_HEIGHT_FIELD);
    const auto& field = *static_cast<const hkpSampledHeightFieldShape*>(shape);
    EXPECT_EQ(field.m_xRes, 3);
    EXPECT_EQ(field.m_zRes, 4);
    EXPECT_EQ(field.m_intToFloatScale, hkVector4(2.0f, 0.5f, 2.0f));
    // Samples run along z first: the point x 2, z 1 is sample 2 * 4 + 1 = 9 with the value 1.25.
    // That is the stored sample, before the y scale of 0.5.
    EXPECT_EQ(field.getHeightAtImpl(2, 1), float(1 + 2 * 4) * 0.25f - 1.0f);

    // A file for a reader of minor 2 has no height fields, and no bodies on them.
    const Bytes older = PackfileSamples::Write({system}, 2);
    EXPECT_EQ(FindChunk(older, "HFLD"), std::string::npos);
    hkBinaryPackfileReader oldReader;
    ASSERT_TRUE(oldReader.loadEntireFile(hkMemoryStreamReader(older.data(), older.size())));
    EXPECT_EQ(PhysicsDataOf(oldReader)->getPhysicsSystems()[0]->getRigidBodies().size(), 1u);
    system->removeReference();
}

TEST(Packfile, HostileHeightFieldsAreRefused)
{
    hkpPhysicsSystem* system = TerrainSystem();
    const Bytes file = PackfileSamples::Write({system});
    // The bytes are independent of the system, which is not needed any more.
    system->removeReference();
    const size_t field = FindChunk(file, "HFLD");
    ASSERT_NE(field, std::string::npos);
    // The payload starts with the two resolutions at 0 and 4, then come the three scales at 8, 12
    // and 16, and the samples start at 20.
    const size_t payload = field + 8;
    struct Case
    {
        const char* name;
        size_t at;
        uint32_t value;
    };
    // The resolutions must agree with the samples stored: a z resolution of 400 asks for 3 * 400 =
    // 1200 samples where 12 exist. The very large one checks that the product is not fooled by
    // overflow. Scales have to be above zero and samples finite; the damaged samples are the
    // first, at 20, and the sixth, at 20 + 4 * 5 = 40.
    const Case cases[] = {
        {"one sample along x", payload, 1},
        {"a negative z resolution", payload + 4, 0xFFFFFFFCu},
        {"more samples than the bytes", payload + 4, 400},
        {"more x samples than the bytes", payload, 65536},
        {"a product past the limit", payload + 4, 0x7FFFFFFFu},
        {"a scale of 0", payload + 8, 0},
        {"a negative scale", payload + 16, 0xBF800000u},
        {"a sample that is no number", payload + 20 + 4 * 5, 0x7FC00000u},
        {"an infinite sample", payload + 20, 0x7F800000u},
    };
    for (const Case& c : cases)
    {
        Bytes hostile = file;
        Put32(hostile, c.at, c.value);
        std::string error;
        EXPECT_FALSE(Loads(hostile, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
    // Renames the body record to a known tag in a place where it is not allowed. Unlike an unknown
    // chunk, which is skipped, this has to refuse the file.
    Bytes misplaced = file;
    std::memcpy(&misplaced[FindChunk(misplaced, "BDAT")], "HFLD", 4);
    EXPECT_FALSE(Loads(misplaced)) << "a height field inside a body";
}
