/*
 * Sends model bytes to the build-mode interface and checks the records it answers, one for each
 * part, with place, rotation, materials and annotations. The fixture plays both neighbours: a
 * recording resource manager whose captured request is completed by hand, and an opener that
 * returns a fake database over the models map. A case fills the map, delivers the archive and then
 * reads. The counters are shared with the fake databases, so they can still be checked once a
 * database is gone.
 */
#include "kynruzadezoreru/BBBMsg2011.h"
#include "kynruzadezoreru/KYNBBBInterface.h"

#include "kyngame/testing/FakeBrickLibrary.h"
#include "kyngame/testing/GameObjTestFakes.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynresmgr2/ResMgrFileData.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace Fake = FakeBrickLibrary;

const std::string kModelBytes = "<LXFML a model/>";
// The content means nothing here; the opener's copy is compared with it to show that the archive
// arrives whole.
const std::string kArchiveBytes(40, 'z');

// Elements 12 to 14 hold the translation; the rest stays the identity a new matrix starts as.
BRIK::Matrix3D Placed(float x, float y, float z)
{
    BRIK::Matrix3D transform;
    transform.m[12] = x;
    transform.m[13] = y;
    transform.m[14] = z;
    return transform;
}

// A quarter turn about y, as the library stores it: column-major, element 4c + r.
BRIK::Matrix3D QuarterTurnAboutY()
{
    // Column 0 becomes (0, 0, -1) and column 2 becomes (1, 0, 0), so x turns to -z and z turns to
    // x, while y stays where it is.
    BRIK::Matrix3D transform;
    transform.m[0] = 0.0f;
    transform.m[2] = -1.0f;
    transform.m[8] = 1.0f;
    transform.m[10] = 0.0f;
    return transform;
}

// The build-mode interface whose brick archive a case delivers through the resource manager's callback and
// whose database opener is the fake's, failing as often as a case says first.
class ModelBrickRecordsTest : public ::testing::Test
{
protected:
    ModelBrickRecordsTest() : resources(1), bbb(&table), counts(std::make_shared<Fake::Counts>())
    {
        table.RegisterInterface(&resources);
        table.RegisterInterface(&bbb);
        // Keeps a copy of the request, because the message belongs to its sender; DeliverArchive
        // completes this copy later.
        resources.onMessage = [this](BaseMessage& message)
        {
            if (message.msgID == ResMgrRequestResourceMsg::kID)
            {
                request = static_cast<ResMgrRequestResourceMsg&>(message);
            }
        };
        bbb.SetDatabaseOpener(
            [this](const void* data, int32_t size, const char16_t* name, int32_t major,
                   int32_t minor) -> BRIK::QVDBS*
            {
                // Noted before the failure is decided, so opened counts failed attempts as well.
                // The bytes are copied, so they can be compared after the call has ended.
                opened.push_back({std::string(static_cast<const char*>(data), size), name, major, minor});
                if (failuresLeft > 0)
                {
                    --failuresLeft;
                    return nullptr;
                }
                return new Fake::Database(models, counts);
            });
        bbb.Startup();
    }
    // A case may have called Shutdown already, so the interface has to bear a second call.
    ~ModelBrickRecordsTest() override
    {
        bbb.Shutdown();
        table.UnregisterInterface(&bbb);
    }

    // The first frame asks for the archive; the resource manager's callback hands it over.
    void DeliverArchive()
    {
        bbb.Run(16, 0.016f);
        request.fileData =
            new ResMgrFileData(std::vector<uint8_t>(kArchiveBytes.begin(), kArchiveBytes.end()));
        // A null completion means the interface asked for nothing. The assertion leaves only this
        // helper, so the calling case still runs on.
        ASSERT_NE(request.completion, nullptr);
        request.completion(&request);
    }
    BBBMsg2011 Read(const std::string& bytes)
    {
        BBBMsg2011 read;
        read.bytes = bytes;
        // The message has to be taken even when nothing can be read: a failed reading shows in
        // found, not in the return value.
        EXPECT_TRUE(table.SendInterfaceMessage(KYN_INTERFACE_BBB, &read, KYN_MSG_SITE));
        return read;
    }

    struct Opened
    {
        std::string archive;
        std::u16string name;
        int32_t major;
        int32_t minor;
    };

    // Declared before bbb, which is given its address on construction, and so also destroyed after
    // it.
    KYNInterfaceTable table;
    RecordingInterface resources;
    KYNBBBInterface bbb;
    ResMgrRequestResourceMsg request;
    std::shared_ptr<Fake::Counts> counts;
    std::map<std::string, Fake::Model> models;
    std::vector<Opened> opened;
    int failuresLeft = 0;
};
} // namespace

TEST_F(ModelBrickRecordsTest, AnswersNothingUntilTheArchiveArrivesThenOneRecordPerPart)
{
    // The second bone at (9, 9, 9) must not show in the answer. Two parts in the first brick and
    // one in the second make three records, with design ids 3001, 3001 and 3002.
    Fake::Part wheel{{Placed(1.0f, 2.0f, 3.0f), Placed(9.0f, 9.0f, 9.0f)}, {21, 0, 5}, {}};
    Fake::Part axle{{QuarterTurnAboutY()}, {}, {}};
    models[kModelBytes] = {Fake::Brick{3001, {wheel, axle}}, Fake::Brick{3002, {Fake::Part{}}}};

    const BBBMsg2011 early = Read(kModelBytes);
    EXPECT_FALSE(early.found);
    EXPECT_TRUE(early.records.empty());
    EXPECT_TRUE(opened.empty()) << "no archive, no database";

    DeliverArchive();
    const BBBMsg2011 read = Read(kModelBytes);
    ASSERT_TRUE(read.found);
    ASSERT_EQ(read.records.size(), 3u);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].archive, kArchiveBytes);
    EXPECT_EQ(opened[0].name, u"Tessar");
    EXPECT_EQ(opened[0].major, 0);
    EXPECT_EQ(opened[0].minor, 0);

    // The first bone places the part; the materials are the part's, in order.
    EXPECT_EQ(read.records[0].designID, 3001);
    EXPECT_EQ(read.records[0].position, NiPoint3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(read.records[0].rotation, NiQuaternion::IDENTITY);
    EXPECT_EQ(read.records[0].materials, (std::vector<int32_t>{21, 0, 5}));
    EXPECT_EQ(read.records[0].reserved, 0);
    EXPECT_EQ(read.records[1].designID, 3001);
    const NiQuaternion& turn = read.records[1].rotation;
    // A quaternion and its negative are the same rotation, so the sign is left out: w is 0.7071
    // either way, and the ratio y / w is 1 for both.
    EXPECT_NEAR(std::abs(turn.m_fW), std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(turn.m_fY / turn.m_fW, 1.0f, 1e-6f) << "turned +90 degrees about y";
    EXPECT_EQ(read.records[2].designID, 3002);
    EXPECT_EQ(read.records[2].position, NiPoint3::ZERO) << "a part without bones keeps the defaults";

    // One successful reading loads one module, which is released again by the time the answer is
    // back.
    EXPECT_EQ(counts->modulesLoaded, 1);
    EXPECT_EQ(counts->modulesReleased, 1);
    // Bytes the database cannot read answer nothing and open nothing again.
    EXPECT_FALSE(Read("not a model").found);
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(ModelBrickRecordsTest, TriesToOpenTheDatabaseAgainAfterAFailure)
{
    models[kModelBytes] = {Fake::Brick{7, {Fake::Part{}}}};
    failuresLeft = 1;
    DeliverArchive();
    // This reading uses up the one failure and finds nothing; the next one opens the database
    // afresh, which makes two attempts but only one database to release.
    EXPECT_FALSE(Read(kModelBytes).found);
    EXPECT_TRUE(Read(kModelBytes).found);
    EXPECT_EQ(opened.size(), 2u);
    // Shut down inside the case, since the release is counted before the fixture is torn down.
    bbb.Shutdown();
    EXPECT_EQ(counts->databasesReleased, 1);
}

TEST_F(ModelBrickRecordsTest, ReadsAnnotationsWithTheirKindWhateverTheLocale)
{
    struct AnnotationCase
    {
        const char* name;
        Fake::Annotation given;
        int32_t kind;
        NiPoint3 position;
        NiPoint3 direction;
    };
    // Directions come back at unit length: (3, -4, 0) has length 5 and gives (0.6, -0.8, 0). The
    // order of the keys does not matter, but the case of the name does, as smashable in small
    // letters gets kind -1. A text that does not hold three readable numbers is dropped whole:
    // "1,5 2 3" leaves zero rather than a position starting with 1.
    const AnnotationCase cases[] = {
        {"smashable",
         {u"Smashable", {{u"Position", u"1 2 3"}, {u"Direction", u"0 0 5"}}},
         4648,
         NiPoint3(1.0f, 2.0f, 3.0f),
         NiPoint3(0.0f, 0.0f, 1.0f)},
        {"decimals and blanks",
         {u"Bouncer", {{u"Direction", u"\t3.0  -4.0 0 "}, {u"Position", u"0.5 -1.25 2e1"}}},
         4852,
         NiPoint3(0.5f, -1.25f, 20.0f),
         NiPoint3(0.6f, -0.8f, 0.0f)},
        {"another name", {u"smashable", {{u"Scale", u"1 2 3"}}}, -1, NiPoint3::ZERO, NiPoint3::ZERO},
        {"comma decimals keep the default",
         {u"Springpad", {{u"Position", u"1,5 2 3"}}},
         4818,
         NiPoint3::ZERO,
         NiPoint3::ZERO},
        {"too few values",
         {u"QuickBuild", {{u"Position", u"1 2"}, {u"Direction", u"x y z"}}},
         6429,
         NiPoint3::ZERO,
         NiPoint3::ZERO},
    };
    // All cases sit on a single part, so one reading covers them and annotation i belongs to case
    // i.
    Fake::Part part;
    for (const AnnotationCase& c : cases)
    {
        part.annotations.push_back(c.given);
    }
    models[kModelBytes] = {Fake::Brick{1, {part}}};
    DeliverArchive();

    // A locale with a decimal comma, where the machine has one; the reading is the same either way.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // Where the locale is missing, setlocale returns null and changes nothing, so the case still
    // runs and the trace says which way. The earlier name was copied into a string because this
    // call may overwrite the buffer it came from.
    const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    const BBBMsg2011 read = Read(kModelBytes);
    // Put back before the first assertion that can leave the test, so the locale does not leak
    // into other tests.
    std::setlocale(LC_NUMERIC, previous.c_str());

    ASSERT_EQ(read.records.size(), 1u);
    const std::vector<ModelBrickAnnotation>& annotations = read.records[0].annotations;
    ASSERT_EQ(annotations.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const AnnotationCase& c = cases[i];
        SCOPED_TRACE(std::string(c.name) + (comma ? " with" : " without") + " a comma locale");
        EXPECT_EQ(annotations[i].name, c.given.name);
        EXPECT_EQ(annotations[i].kind, c.kind);
        EXPECT_EQ(annotations[i].position, c.position);
        // Scaling to unit length rounds, so directions get a tolerance; the positions used here
        // are exact in a float and are compared as they are.
        EXPECT_NEAR(annotations[i].direction.x, c.direction.x, 1e-6f);
        EXPECT_NEAR(annotations[i].direction.y, c.direction.y, 1e-6f);
        EXPECT_NEAR(annotations[i].direction.z, c.direction.z, 1e-6f);
    }
}
