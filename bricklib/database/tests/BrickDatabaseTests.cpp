/*
 * Loads brick databases and checks what they hold, what they trace and how a model brick is
 * matched against them. Most tests start from the brickdb.zip fixture through BrickDatabaseStart;
 * the later ones write a small database into the memory volume and build BRIKBrickDatabase on that
 * directory directly. Trace collects the messages, and one operation manager is shared by the
 * tests. A hook must outlive the database that was given it, so each test declares its Trace
 * before the object that holds that database. Expected numbers for the archive tests depend on the
 * fixture, so a change to brickdb.zip has to be carried into several tests.
 */
#include "BrickDatabaseStart.h"

#include "bricklib/OperationManager.h"
#include "bricklib/TraceHook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace BrickDatabaseTest
{
namespace
{

using BRIK::String;

// Trace lines of one hook, with or without its verbose flag.
struct Trace
{
    // The callback writes to lock and lines through this. Both are declared before hook, so they
    // are built before it and destroyed after it.
    explicit Trace(bool verbose)
        : hook(
              BRIK::TraceHook::kDebuggerOutput | (verbose ? BRIK::TraceHook::kVerbose : 0u), nullptr,
              [this](const std::string& entry)
              {
                  std::lock_guard<std::mutex> hold(lock);
                  lines.push_back(entry);
              },
              String())
    {
    }
    // Matches a whole message, from the ") " that ends the line's prefix to its line break.
    // Without the closing "\r\n", a search for "Primitive 1" would also be satisfied by "Primitive
    // 16".
    bool Has(const std::string& text)
    {
        // Messages may arrive from worker threads while a load runs, so reading takes the same
        // lock as the callback.
        std::lock_guard<std::mutex> hold(lock);
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line)
                           { return line.find(") " + text + "\r\n") != std::string::npos; });
    }
    std::mutex lock;
    std::vector<std::string> lines;
    BRIK::TraceHook hook;
};

// Built on the first call and kept until the program ends, so it outlives the databases that are
// handed it.
BRIK::OperationManager& Manager()
{
    static BRIK::OperationManager manager(2);
    return manager;
}

TEST(BrickDatabase, LoadsTheSampleArchiveThroughTheStartPath)
{
    Trace trace(false);
    BrickDatabaseStart start;
    ASSERT_TRUE(start.Start(BrickDatabaseStart::ReadFixture("brickdb.zip"), &trace.hook, &Manager()));
    const BRIK::BrickDatabase& db = *start.database;
    EXPECT_FALSE(start.deletedWhileMounted);
    // A successful load lets go of the directory; FailedStarts expects it to be still there after
    // a load that failed.
    EXPECT_FALSE(db.GetDirectory());
    EXPECT_EQ(db.GetVersion().major, 2u);
    EXPECT_EQ(db.GetVersion().minor, 5u);
    EXPECT_EQ(db.GetVersion().release, 1u);
    EXPECT_EQ(db.GetVersion().build, 7u);

    // Names: 1234a.xml replaces 1234.xml, abc.xml is design 0, 12.XML counts and 12.xml.bak does not.
    const auto& ids = db.GetPrimitiveIds();
    // The id list has one entry per primitive file, so a replaced design appears twice, while
    // GetPrimitive gives only the file that won, here the one whose maxX is 9.
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 1234u), 2);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 0u), 1);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 12u), 1);
    EXPECT_EQ(ids.size(), 25u);
    ASSERT_TRUE(db.GetPrimitive(1234));
    EXPECT_EQ(db.GetPrimitive(1234)->bounding.maxX, 9.0f);
    EXPECT_TRUE(db.GetPrimitive(0));
    EXPECT_TRUE(db.GetPrimitive(12));

    // Assembly 100 (version 5) takes 10 and 11; assembly 101 (version 4) takes 1234 and 30.
    for (const uint32_t part : {10u, 11u, 1234u, 30u, 7101u, 7102u})
        EXPECT_FALSE(db.GetBrick(part)) << part;
    // Designs used as parts of an assembly have no brick of their own, which the loop above
    // checks. The part order seen here, 11 before 10, is the one MatchBrick later imposes on a
    // model.
    const auto* assembly = db.GetBrick(100);
    ASSERT_TRUE(assembly);
    ASSERT_EQ(assembly->parts.size(), 2u);
    EXPECT_EQ(assembly->parts[0].designID, 11u);
    EXPECT_EQ(assembly->parts[1].designID, 10u);
    // Element 12 of a transformation is the x of its translation and element 13 the y.
    EXPECT_EQ(assembly->parts[0].transformations[0].m[12], 1.0f);
    EXPECT_EQ(assembly->defaultCameraLat, 0.25f);
    EXPECT_EQ(assembly->defaultCameraLon, 2.0f);
    EXPECT_TRUE(assembly->annotations.at(String("assembly")) == String("100"));
    const auto* old = db.GetBrick(101);
    ASSERT_TRUE(old);
    ASSERT_EQ(old->parts.size(), 2u);
    EXPECT_EQ(old->parts[0].designID, 1234u);
    EXPECT_TRUE(old->annotations.at(String("source")) == String("1234a"));

    // The missing part leaves no brick; empty and broken files are traced with their path.
    EXPECT_FALSE(db.GetBrick(102));
    // This hook is not verbose. The same message is expected in VerboseTraceNamesTheMissingPart,
    // so the two tests together tie it to the verbose flag.
    EXPECT_FALSE(trace.Has("BrickDatabase: Assembly \"102\" is missing part \"99\"."));
    EXPECT_FALSE(db.GetBrick(103));
    EXPECT_FALSE(db.GetBrick(104));
    bool emptyTraced = false;
    bool brokenTraced = false;
    // The full path inside these messages depends on where the archive was mounted, so only the
    // fixed text around it is compared and Has cannot be used. The empty file 103 carries the
    // extra "Could not open file"; the broken 104 ends right after "loaded.".
    for (const std::string& line : trace.lines)
    {
        emptyTraced |= line.find("BrickDatabase: Brick \"") != std::string::npos &&
                       line.find("/Assemblies/103.qbxml\" could not be loaded. Could not open file\r\n") !=
                           std::string::npos;
        brokenTraced |= line.find("/Assemblies/104.qbxml\" could not be loaded.\r\n") != std::string::npos;
    }
    EXPECT_TRUE(emptyTraced);
    EXPECT_TRUE(brokenTraced);

    // A flex part of three bones and a one-bone primitive.
    const auto* flex = db.GetBrick(20);
    ASSERT_TRUE(flex);
    ASSERT_EQ(flex->parts.size(), 1u);
    ASSERT_EQ(flex->parts[0].transformations.size(), 3u);
    EXPECT_EQ(flex->parts[0].transformations[2].m[13], 2.0f);
    EXPECT_EQ(flex->defaultCameraLat, 0.5f);
    EXPECT_FALSE(flex->defaultOrientation.IsIdentity());
    // The expected value has a non-ASCII letter, so reading the annotation with the wrong encoding
    // would show up here.
    EXPECT_TRUE(flex->annotations.at(String("colour")) == String(u"gr\u00FCn"));
    const BRIK::Primitive* flexPrimitive = db.GetPrimitive(20);
    EXPECT_EQ(flexPrimitive->bones[0].connectionFields.size(), 8u);
    EXPECT_EQ(flexPrimitive->bones[2].connectionFields.size(), 1u);
    EXPECT_EQ(flexPrimitive->subMaterialRedirect, (BRIK::BasicArray<uint32_t>{0, 2, 2}));
    const auto* single = db.GetBrick(21);
    ASSERT_TRUE(single);
    ASSERT_EQ(single->parts[0].transformations.size(), 1u);
    EXPECT_TRUE(single->parts[0].transformations[0].IsIdentity());
    EXPECT_EQ(single->defaultCameraLat, -0.800467f);

    // Design 40 has an assembly and a primitive: the primitive's one-part brick is stored last.
    const auto* both = db.GetBrick(40);
    ASSERT_TRUE(both);
    ASSERT_EQ(both->parts.size(), 1u);
    EXPECT_EQ(both->parts[0].designID, 40u);

    const auto& decorations = db.GetDecorations();
    ASSERT_EQ(decorations.size(), 2u);
    EXPECT_TRUE(decorations.at(17) == String("17.png"));
    EXPECT_TRUE(decorations.at(5) == String("5.jpg"));

    BRIK::MaterialDescription material;
    EXPECT_TRUE(db.GetMaterial(1, material));
    // Id 30 lies in the gap between 29 and 36 in the ids that the MaterialTable tests list.
    EXPECT_FALSE(db.GetMaterial(30, material));
}

// Damages a member of zip bytes made by Python's zipfile, found by its name: the first copy of the name is
// its local header's, the next its central entry's.
void DamageMember(std::string& zip, const std::string& name, bool stream)
{
    // A local header has 30 fixed bytes before the name and a central entry has 46, so stepping
    // back from each copy of the name gives the start of its record.
    const size_t local = zip.find(name) - 30;
    const size_t central = zip.find(name, local + 30 + name.size()) - 46;
    // If the name is absent or occurs once, the second search returns npos, and npos - 46 is far
    // above the size, so the check fails before a byte is changed. A fatal assertion leaves this
    // helper only; the calling test goes on.
    ASSERT_LT(central, zip.size());
    if (stream)
    {
        // Block type 3 does not exist: the data stops inflating at its first block.
        const auto extra = static_cast<size_t>(static_cast<uint8_t>(zip[local + 28]) |
                                               static_cast<uint8_t>(zip[local + 29]) << 8);
        // The data begins after the fixed header, the name and the extra field, whose length is
        // the little-endian pair at offsets 28 and 29. The low three bits of 0xFF are read first:
        // one for "last block", then two that give type 3.
        zip[local + 30 + name.size() + extra] = static_cast<char>(0xFF);
        return;
    }
    // The checksum sits at offset 14 of the local header and 16 of the central entry. Flipping the
    // same bits in both makes neither one match the data, whichever the reader compares.
    zip[local + 14] ^= 0x5A;
    zip[central + 16] ^= 0x5A;
}

// Such a file is dropped quietly: the load succeeds, no message names it, and the id list shrinks
// from 25 to 23. This differs from a file that unpacks but does not parse, and from a listed file
// that cannot be read, both of which make the load fail in the tests below.
TEST(BrickDatabase, APrimitiveFileThatDoesNotUnpackIsLeftOutAsAFileThatDidNotOpen)
{
    std::string zip = BrickDatabaseStart::ReadFixture("brickdb.zip");
    DamageMember(zip, "Primitives/21.xml", false);
    DamageMember(zip, "Primitives/abc.xml", true);
    Trace trace(false);
    BrickDatabaseStart start;
    ASSERT_TRUE(start.Start(zip, &trace.hook, &Manager()));
    const BRIK::BrickDatabase& db = *start.database;
    const auto& ids = db.GetPrimitiveIds();
    EXPECT_EQ(ids.size(), 23u);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 21u), 0);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 0u), 0);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 1234u), 2);
    EXPECT_FALSE(db.GetPrimitive(21));
    EXPECT_FALSE(db.GetPrimitive(0));
    EXPECT_FALSE(db.GetBrick(21));
    EXPECT_TRUE(db.GetPrimitive(20));
    EXPECT_TRUE(db.GetBrick(20));
    EXPECT_FALSE(trace.Has("BrickDatabase: Could not load file for Primitive 21"));
    EXPECT_FALSE(trace.Has("BrickDatabase: Could not parse Primitive 21"));
    EXPECT_FALSE(trace.Has("BrickDatabase: Could not parse Primitive 0"));
}

TEST(BrickDatabase, VerboseTraceNamesTheMissingPart)
{
    Trace trace(true);
    BrickDatabaseStart start;
    ASSERT_TRUE(start.Start(BrickDatabaseStart::ReadFixture("brickdb.zip"), &trace.hook, &Manager()));
    EXPECT_TRUE(trace.Has("BrickDatabase: Assembly \"102\" is missing part \"99\"."));
}

// A failed load keeps what it had read so far. With broken.zip the good primitives 50 and 51 can
// be fetched while no brick exists; with noprimitives.zip the version is already known when the
// missing directory stops the load.
TEST(BrickDatabase, FailedStarts)
{
    {
        Trace trace(false);
        BrickDatabaseStart start;
        EXPECT_FALSE(start.Start(BrickDatabaseStart::ReadFixture("broken.zip"), &trace.hook, &Manager()));
        const BRIK::BrickDatabase& db = *start.database;
        EXPECT_TRUE(trace.Has("BrickDatabase: Could not parse Primitive 52"));
        EXPECT_TRUE(db.GetPrimitive(50));
        EXPECT_TRUE(db.GetPrimitive(51));
        EXPECT_FALSE(db.GetPrimitive(52));
        EXPECT_TRUE(db.GetBricks().empty());
        EXPECT_TRUE(db.GetDirectory());
        EXPECT_EQ(db.GetVersion().major, 0u);
    }
    {
        Trace trace(false);
        BrickDatabaseStart start;
        EXPECT_FALSE(
            start.Start(BrickDatabaseStart::ReadFixture("noprimitives.zip"), &trace.hook, &Manager()));
        EXPECT_TRUE(trace.Has("BrickDatabase: Could not open Primitives directory."));
        EXPECT_EQ(start.database->GetVersion().major, 2u);
    }
}

// Makes a model part whose bone, if it has one, is moved by tx along x, so a test can recognise
// the part after reordering. The three decoration entries are there to be cut down: MatchBrick
// leaves none on design 30 and two on design 11.
BRIK::RefPointer<BRIK::StorageScene2::Part> ModelPart(uint32_t designID, float tx, bool withBone = true)
{
    BRIK::RefPointer<BRIK::StorageScene2::Part> part(new BRIK::StorageScene2::Part(designID));
    if (withBone)
    {
        BRIK::RefPointer<BRIK::StorageScene2::Bone> bone(new BRIK::StorageScene2::Bone());
        bone->transformation.m[12] = tx;
        part->bones.push_back(bone);
    }
    part->decoration = {4, 5, 6};
    return part;
}

TEST(BrickDatabase, MatchBrick)
{
    Trace trace(false);
    BrickDatabaseStart start;
    ASSERT_TRUE(start.Start(BrickDatabaseStart::ReadFixture("brickdb.zip"), &trace.hook, &Manager()));
    BRIK::BrickDatabase& db = *start.database;

    // One part: no database brick needed, the materials sized to the faces (at least one).
    BRIK::StorageScene2::Brick one(30);
    one.parts.push_back(ModelPart(30, 0));
    EXPECT_TRUE(db.MatchBrick(one));
    EXPECT_EQ(one.parts[0]->materials.size(), 1u);
    EXPECT_TRUE(one.parts[0]->decoration.empty());
    BRIK::StorageScene2::Brick missing(99);
    missing.parts.push_back(ModelPart(99, 0));
    EXPECT_FALSE(db.MatchBrick(missing));

    // Reordered after the database brick.
    BRIK::StorageScene2::Brick pair(100);
    pair.parts.push_back(ModelPart(10, 0));
    pair.parts.push_back(ModelPart(11, 1));
    // The model lists 10 then 11 and comes back as 11 then 10. Materials and decorations are sized
    // by each part's own design, so index 0 now has the two materials of design 11.
    ASSERT_TRUE(db.MatchBrick(pair));
    EXPECT_EQ(pair.parts[0]->designID, 11u);
    EXPECT_EQ(pair.parts[1]->designID, 10u);
    EXPECT_EQ(pair.parts[1]->materials.size(), 1u);
    EXPECT_EQ(pair.parts[0]->materials.size(), 2u);
    EXPECT_EQ(pair.parts[0]->decoration.size(), 2u);
    // Three parts against the database brick's two is refused on the count alone.
    BRIK::StorageScene2::Brick wrongCount(100);
    wrongCount.parts.push_back(ModelPart(10, 0));
    wrongCount.parts.push_back(ModelPart(10, 1));
    wrongCount.parts.push_back(ModelPart(11, 1));
    EXPECT_FALSE(db.MatchBrick(wrongCount));
    // Here the count is right, but the second part 10 has no place to take and the place of design
    // 11 stays empty.
    BRIK::StorageScene2::Brick wrongDesign(100);
    wrongDesign.parts.push_back(ModelPart(10, 0));
    wrongDesign.parts.push_back(ModelPart(10, 1));
    EXPECT_FALSE(db.MatchBrick(wrongDesign));
}

// The repeated design in this data is 7102. The database order is 7101, 7102, 7102 and the model
// order 7102 (x = 5), 7101, 7102 (x = 7). The result is 7101, then x = 5, then x = 7: equal
// designs fill their places in model order, no model part is used twice, and the model keeps its
// own transformations.
TEST(BrickDatabase, MatchBrickGivesEachModelPartToOneDatabasePart)
{
    // A database brick holding design 10 twice: the two model parts of design 10 keep both places.
    Trace trace(false);
    BrickDatabaseStart start;
    ASSERT_TRUE(start.Start(BrickDatabaseStart::ReadFixture("brickdb.zip"), &trace.hook, &Manager()));
    BRIK::StorageScene2::Brick brick(7001);
    brick.parts.push_back(ModelPart(7102, 5));
    brick.parts.push_back(ModelPart(7101, 0));
    brick.parts.push_back(ModelPart(7102, 7));
    // Without the alignment row the default order applies.
    BrickDatabaseStart plain;
    BRIK::AlignmentTable none;
    ASSERT_TRUE(plain.Start(BrickDatabaseStart::ReadFixture("brickdb.zip"), &trace.hook, &Manager(), none));
    const auto* record = plain.database->GetBrick(7001);
    ASSERT_TRUE(record);
    ASSERT_EQ(record->parts.size(), 3u);
    ASSERT_TRUE(plain.database->MatchBrick(brick));
    ASSERT_EQ(brick.parts.size(), 3u);
    EXPECT_EQ(brick.parts[0]->designID, 7101u);
    EXPECT_EQ(brick.parts[1]->bones[0]->transformation.m[12], 5.0f);
    EXPECT_EQ(brick.parts[2]->bones[0]->transformation.m[12], 7.0f);
}

// Both fingers share design 7102, so design numbers alone cannot order them. The one at x = 1 is
// the turned finger and ends in slot 2, behind the one at x = 2.
TEST(BrickDatabase, AlignmentRowA)
{
    Trace trace(false);
    BrickDatabaseStart start;
    ASSERT_TRUE(start.Start(BrickDatabaseStart::ReadFixture("brickdb.zip"), &trace.hook, &Manager()));
    // The fixture's file lists the turned finger first; the axis test moves it to slot 2.
    const auto* record = start.database->GetBrick(7001);
    ASSERT_TRUE(record);
    ASSERT_EQ(record->parts.size(), 3u);
    EXPECT_EQ(record->parts[0].designID, 7101u);
    EXPECT_EQ(record->parts[1].transformations[0].m[12], 2.0f);
    EXPECT_EQ(record->parts[2].transformations[0].m[12], 1.0f);
}

TEST(BrickDatabase, AlignmentRowsBToG)
{
    // Each assembly lists its parts out of slot order; x of each part's origin after loading.
    struct Row
    {
        uint32_t designID;
        std::vector<float> x;
    };
    const Row rows[] = {
        {7002, {0, 1, 3, 2}},                                   // plane test on z swaps the pins
        {7003, {0, 2, 1}},                                      // axis test moves the turned finger
        {7004, {0, 1, 2}},                                      // plane test on x swaps the pins
        {7005, {0, 0.2f, 1, 0.3f, 3, -0.01f, 0.79f, 0.51f, 5}}, // two plane tests, then three near tests
        {7006, {0, 1, 3}},                                      // plane test at x = 2
        {7007, {0, 2, 3, 0.1f, 1}},                             // slots filled from a shuffled list
    };
    Trace trace(false);
    BrickDatabaseStart start;
    ASSERT_TRUE(start.Start(BrickDatabaseStart::ReadFixture("brickdb.zip"), &trace.hook, &Manager()));
    // The same catalogue that Start uses by default, so the expected designs come from the rule
    // that was applied and only the x values are written out by hand.
    const BRIK::AlignmentTable table = BRIK::AlignmentTable::FromCatalogue();
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.designID);
        const BRIK::AlignmentTable::Row* rule = table.Find(row.designID);
        ASSERT_TRUE(rule);
        const auto* record = start.database->GetBrick(row.designID);
        ASSERT_TRUE(record);
        // Stops before the loop, which indexes the record and the expected values with the same i.
        // The x values are compared exactly, without tolerance.
        ASSERT_EQ(record->parts.size(), row.x.size());
        for (size_t i = 0; i < row.x.size(); ++i)
        {
            EXPECT_EQ(record->parts[i].designID, rule->slotDesigns[i]) << i;
            EXPECT_EQ(record->parts[i].transformations[0].m[12], row.x[i]) << i;
        }
    }
}

// A memory-volume directory whose files of one name open without read access: present in the listing,
// never readable.
class UnreadableMemberDirectory : public BRIK::MemoryDirectory
{
public:
    UnreadableMemberDirectory(BRIK::Directory* parent, BRIK::MemoryDirectoryNode* node, const String& name,
                              const String& unreadable)
        : BRIK::MemoryDirectory(parent, node, name), m_unreadable(unreadable)
    {
    }

    // Child directories are opened as this type again, because the refused file lies one level
    // down, in Primitives; a plain directory there would open it normally. An absent name, or one
    // that belongs to a file, gives null.
    BRIK::RefPointer<BRIK::Directory> OpenChildDirectory(const String& name) override
    {
        BRIK::MemoryDirectoryNode* child = GetNode()->FindChild(name);
        if (!child || !child->attributes.isDirectory)
            return nullptr;
        return BRIK::RefPointer<BRIK::Directory>(
            new UnreadableMemberDirectory(this, child, name, m_unreadable));
    }

    BRIK::RefPointer<BRIK::File> OpenChildFile(const String& name, BRIK::File::OpenMode mode, bool create,
                                               Size size) override
    {
        // The mode is a copy, so clearing read affects this one open. The name is compared without
        // regard to case and at whatever level the file is found.
        if (name.EqualsNoCase(m_unreadable))
            mode.read = false;
        return BRIK::MemoryDirectory::OpenChildFile(name, mode, create, size);
    }

private:
    String m_unreadable;
};

// Primitive 61 is listed but cannot be read, which fails the load and is traced by number, while
// primitive 60 remains available.
TEST(BrickDatabase, UnreadablePrimitiveIsTraced)
{
    Trace trace(false);
    BrickDatabaseStart start; // mounts the memory volume
    BRIK::RefPointer<BRIK::Directory> memory =
        BRIK::GetRootDirectory()->OpenDirectory(String(u"memory"), false);
    ASSERT_TRUE(memory);
    const std::string primitive =
        "<BRIKPrimitive versionMajor=\"1\" versionMinor=\"0\"><Bounding><AABB minX=\"0\" "
        "minY=\"0\" minZ=\"0\" maxX=\"1\" maxY=\"1\" maxZ=\"1\"/></Bounding></BRIKPrimitive>";
    ASSERT_TRUE(memory->CreateChildDirectory(String(u"db")));
    BRIK::RefPointer<BRIK::Directory> db = memory->OpenDirectory(String(u"db"), false);
    ASSERT_TRUE(db && db->CreateChildDirectory(String(u"Primitives")));
    const std::pair<const char16_t*, std::string> files[] = {
        {u"info.xml", "<BrickDatabase><Bricks version=\"2.5.1.7\"/></BrickDatabase>"},
        {u"Primitives/60.xml", primitive},
        {u"Primitives/61.xml", primitive},
    };
    for (const auto& [name, text] : files)
    {
        BRIK::RefPointer<BRIK::File> file =
            db->OpenFile(String(name), BRIK::File::OpenMode::Make(true, true, false, false), true);
        ASSERT_TRUE(file && file->Write(text.size(), text.data()));
    }
    // The wrapper is built on the node that db already refers to, so the files written above
    // through db are the ones the database finds through root.
    BRIK::RefPointer<UnreadableMemberDirectory> root(new UnreadableMemberDirectory(
        memory.Get(), BRIK::CheckedCast<BRIK::MemoryDirectory>(db.Get())->GetNode(), String(u"db"),
        String(u"61.xml")));
    BRIK::RefPointer<BRIK::BRIKBrickDatabase> database(
        new BRIK::BRIKBrickDatabase(root.Get(), &trace.hook, &Manager(), BRIK::AlignmentTable()));
    EXPECT_FALSE(database->Load(true, true));
    EXPECT_TRUE(trace.Has("BrickDatabase: Could not load file for Primitive 61"));
    EXPECT_TRUE(database->GetPrimitive(60));
    EXPECT_FALSE(database->GetPrimitive(61));
}

// Primitive files go to the workers in runs of several files and batches of several runs: with more files
// than a batch holds and a last run left short, every file is parsed once and a malformed one, wherever it
// falls in its run, is named alone.
TEST(BrickDatabase, EveryFileOfAManyFileDirectoryIsParsedAndEachMalformedOneNamed)
{
    // 601 is prime, so apart from 1 and 601 no run length divides it and the last run comes out
    // short.
    constexpr uint32_t kFiles = 601;
    const struct
    {
        const char* folder;
        // By id these are the first file, the last, the neighbours 16 and 17, 600 and 601, and one
        // in the middle, so faults fall both next to each other and far apart.
        std::vector<uint32_t> malformed;
    } cases[] = {{"all", {}}, {"some", {1, 16, 17, 300, 600, 601}}};
    BrickDatabaseStart start; // mounts the memory volume
    BRIK::RefPointer<BRIK::Directory> memory =
        BRIK::GetRootDirectory()->OpenDirectory(String(u"memory"), false);
    ASSERT_TRUE(memory);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.folder);
        ASSERT_TRUE(memory->CreateChildDirectory(String(c.folder)));
        BRIK::RefPointer<BRIK::Directory> db = memory->OpenDirectory(String(c.folder), false);
        ASSERT_TRUE(db && db->CreateChildDirectory(String(u"Primitives")));
        // The assertion inside ends only this lambda, so a failed write is reported but does not
        // stop the test.
        const auto write = [&db](const std::string& name, const std::string& text)
        {
            BRIK::RefPointer<BRIK::File> file = db->OpenFile(
                String(name.c_str()), BRIK::File::OpenMode::Make(true, true, false, false), true);
            ASSERT_TRUE(file && file->Write(text.size(), text.data()));
        };
        write("info.xml", "<BrickDatabase><Bricks version=\"2.5.1.7\"/></BrickDatabase>");
        for (uint32_t id = 1; id <= kFiles; ++id)
        {
            const bool bad = std::count(c.malformed.begin(), c.malformed.end(), id) != 0;
            // A malformed file differs only by its missing closing root tag. maxX is set to the
            // id, so a result stored under the wrong number would be noticed: primitive 300 must
            // report 300.
            write("Primitives/" + std::to_string(id) + ".xml",
                  "<BRIKPrimitive versionMajor=\"1\" versionMinor=\"0\"><Bounding><AABB minX=\"0\" minY=\"0\" "
                  "minZ=\"0\" maxX=\"" +
                      std::to_string(id) + "\" maxY=\"1\" maxZ=\"1\"/></Bounding>" +
                      (bad ? "" : "</BRIKPrimitive>"));
        }
        Trace trace(false);
        BRIK::RefPointer<BRIK::BRIKBrickDatabase> database(
            new BRIK::BRIKBrickDatabase(db.Get(), &trace.hook, &Manager(), BRIK::AlignmentTable()));
        // One malformed file is enough to make the load fail, but the id list still counts it, so
        // both cases expect 601 ids.
        EXPECT_EQ(database->Load(true, true), c.malformed.empty());
        EXPECT_EQ(database->GetPrimitiveIds().size(), kFiles);
        for (uint32_t id = 1; id <= kFiles; ++id)
        {
            const bool bad = std::count(c.malformed.begin(), c.malformed.end(), id) != 0;
            const auto* primitive = database->GetPrimitive(id);
            EXPECT_EQ(primitive == nullptr, bad) << id;
            EXPECT_EQ(trace.Has("BrickDatabase: Could not parse Primitive " + std::to_string(id)), bad) << id;
            if (primitive)
                EXPECT_EQ(primitive->bounding.maxX, static_cast<float>(id)) << id;
        }
        // After a good load each primitive has its own one-part brick, 601 in all; after a failed
        // one there are no bricks, even for the primitives that parsed.
        EXPECT_EQ(database->GetBricks().size(), c.malformed.empty() ? kFiles : 0u);
    }
}

// An assembly's default camera takes the decimal number at the start of "lat" and "lon", read as every other
// attribute of the database's files is: without the locale, so neither a comma-decimal locale nor the C
// library's hexadecimal form changes what a file means.
TEST(BrickDatabase, AssemblyDefaultCameraReadsTheLeadingDecimalNumber)
{
    // In 71 the leading space and plus sign are accepted and reading stops at the "x" and the ";".
    // In 72 it stops after the zero, where a hexadecimal reading would give 2 and -8. In 73 there
    // is no number, so both values are 0. Since -0.0f equals 0.0f, the sign of that zero is not
    // checked.
    const struct
    {
        uint32_t designID;
        const char* lat;
        const char* lon;
        float expectedLat;
        float expectedLon;
    } cases[] = {
        {70, "0.25", "2", 0.25f, 2.0f},
        {71, " +1.5e0x", "-3.75;", 1.5f, -3.75f},
        {72, "0x1p1", "-0X8", 0.0f, -0.0f},
        {73, "north", "", 0.0f, 0.0f},
    };
    BrickDatabaseStart start; // mounts the memory volume
    BRIK::RefPointer<BRIK::Directory> memory =
        BRIK::GetRootDirectory()->OpenDirectory(String(u"memory"), false);
    ASSERT_TRUE(memory);
    ASSERT_TRUE(memory->CreateChildDirectory(String(u"cameras")));
    BRIK::RefPointer<BRIK::Directory> db = memory->OpenDirectory(String(u"cameras"), false);
    ASSERT_TRUE(db && db->CreateChildDirectory(String(u"Primitives")) &&
                db->CreateChildDirectory(String(u"Assemblies")));
    const auto write = [&db](const std::string& name, const std::string& text)
    {
        BRIK::RefPointer<BRIK::File> file =
            db->OpenFile(String(name.c_str()), BRIK::File::OpenMode::Make(true, true, false, false), true);
        ASSERT_TRUE(file && file->Write(text.size(), text.data()));
    };
    write("info.xml", "<BrickDatabase><Bricks version=\"2.5.1.7\"/></BrickDatabase>");
    // The assemblies below use design 60 as their part; without this primitive they would be
    // missing a part and leave no brick to look up.
    write("Primitives/60.xml",
          "<BRIKPrimitive versionMajor=\"1\" versionMinor=\"0\"><Bounding><AABB minX=\"0\" "
          "minY=\"0\" minZ=\"0\" maxX=\"1\" maxY=\"1\" maxZ=\"1\"/></Bounding></BRIKPrimitive>");
    // The four files share the inner designID 1 and differ in file name and camera, so
    // GetBrick(70) to GetBrick(73) can only find them by the number in the name.
    for (const auto& c : cases)
        write("Assemblies/" + std::to_string(c.designID) + ".qbxml",
              std::string("<QBXML versionMajor=\"5\" versionMinor=\"0\"><Meta><DefaultCamera lat=\"") +
                  c.lat + "\" lon=\"" + c.lon +
                  "\"/></Meta><Bricks><Brick refID=\"0\" designID=\"1\"><Part refID=\"0\" designID=\"60\" "
                  "materials=\"1\"><Bone refID=\"0\" transformation=\"1,0,0,0,1,0,0,0,1,0,0,0\"/></Part>"
                  "</Brick></Bricks></QBXML>");
    Trace trace(false);
    BRIK::RefPointer<BRIK::BRIKBrickDatabase> database(
        new BRIK::BRIKBrickDatabase(db.Get(), &trace.hook, &Manager(), BRIK::AlignmentTable()));
    ASSERT_TRUE(database->Load(true, true));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.designID);
        const auto* brick = database->GetBrick(c.designID);
        ASSERT_TRUE(brick);
        EXPECT_EQ(brick->defaultCameraLat, c.expectedLat);
        EXPECT_EQ(brick->defaultCameraLon, c.expectedLon);
    }
}

} // namespace
} // namespace BrickDatabaseTest
