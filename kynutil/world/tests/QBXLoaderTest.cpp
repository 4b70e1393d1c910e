/*
 * Drives QBXLoader against fake interfaces and a model file on disk, then checks the list it keeps
 * and the requests it sends. The fixture's build-mode answer turns the file's text into brick
 * records; for a spawn, other answers supply object ids, template ids and the player's position.
 * The resulting load requests are collected in mLoads, where the tests compare them field by
 * field. A test can replace one of the fixture's answers to play a refusal.
 */
#include "kynutil/QBXLoader.h"

#include "FakeInterfaces.h"
#include "gamemessages/GetPosition.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyngame/KYNMsg5004.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynruzadezoreru/BBBMsg2011.h"
#include "kynruzadezoreru/BBBMsg2014.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <unistd.h>

namespace
{

// All four rotation components are the same 0.5, a unit quaternion, so a check of one component
// does not depend on the order in which they are stored.
ModelBrickRecord Brick(int32_t design, NiPoint3 position, std::vector<int32_t> materials = {21})
{
    ModelBrickRecord brick;
    brick.designID = design;
    brick.position = position;
    brick.materials = std::move(materials);
    brick.rotation = NiQuaternion(0.5f, 0.5f, 0.5f, 0.5f);
    return brick;
}

// A build mode that reads a "model" of one brick per line "design x y z" and a game-object interface with a
// player standing at (100, 5, -3).
class QBXLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name into its argument, so this has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/kynutil-qbx-XXXXXX";
        ASSERT_NE(nullptr, ::mkdtemp(pattern));
        mFolder = pattern;
        mBuild.Answer(BBBMsg2011::kID,
                      [](BaseMessage& m)
                      {
                          auto& read = static_cast<BBBMsg2011&>(m);
                          const std::string& text = read.bytes;
                          int design = 0;
                          float x = 0, y = 0, z = 0;
                          int used = 0;
                          // %n does not count towards sscanf's result, so 4 means that all the
                          // numbers were read. The newline in the format also swallows the line
                          // end: "3001 0 0 0\n" gives used = 11, which puts at on the next line.
                          // At the end of the text sscanf returns EOF and the loop stops.
                          for (const char* at = text.c_str();
                               std::sscanf(at, "%d %f %f %f\n%n", &design, &x, &y, &z, &used) == 4;
                               at += used)
                              read.records.push_back(Brick(design, NiPoint3(x, y, z)));
                          // Text without a readable first line, such as an empty file or "x",
                          // counts as not found; the refusal tests rely on this.
                          read.found = !read.records.empty();
                          return true;
                      });
        mBuild.Answer(BBBMsg2014::kID,
                      [](BaseMessage& m)
                      {
                          auto& design = static_cast<BBBMsg2014&>(m);
                          // Keeps template ids apart from design ids, so a mix-up shows: design
                          // 3001 becomes template 103001.
                          design.objectID = design.brickID + 100000;
                          return true;
                      });
        mObjects.Answer(KYNGetNewObjectIDMsg::kID,
                        [this](BaseMessage& m)
                        {
                            // Counts up before answering, so the first id is 1001.
                            static_cast<KYNGetNewObjectIDMsg&>(m).newID = ++mLastID;
                            return true;
                        });
        mObjects.Answer(KYNMsg5004::kID,
                        [](BaseMessage& m)
                        {
                            static_cast<KYNMsg5004&>(m).localCharacterID = 77;
                            return true;
                        });
        mObjects.AnswerGame<GetPosition>(0,
                                         [](KYNOBJID target, GetPosition& msg)
                                         {
                                             // A question about another object gets the origin, so
                                             // asking for the wrong target moves the spawn by 100
                                             // units.
                                             msg.pos = target == 77 ? NiPoint3(100, 5, -3) : NiPoint3::ZERO;
                                             return true;
                                         });
        mResources.Answer(ResMgrLoadObjectMsg::kID,
                          [this](BaseMessage& m)
                          {
                              // Stores a copy, so the tests can read the request after the spawn
                              // call has returned.
                              mLoads.push_back(static_cast<ResMgrLoadObjectMsg&>(m));
                              return true;
                          });
    }
    void TearDown() override
    {
        // rmdir removes only an empty folder, so the model has to go first.
        std::remove((mFolder + "/model.qbxml").c_str());
        ::rmdir(mFolder.c_str());
    }

    std::string WriteModel(const std::string& text)
    {
        // The temporary stream is flushed and closed at the end of this statement, before the
        // loader opens the path. A second call replaces the earlier model.
        std::ofstream(mFolder + "/model.qbxml") << text;
        return mFolder + "/model.qbxml";
    }

    FakeInterfaceSet mFakes;
    FakeInterface& mBuild = mFakes.Add(KYN_INTERFACE_BBB);
    FakeInterface& mObjects = mFakes.Add(KYN_INTERFACE_GAMEOBJ);
    FakeInterface& mResources = mFakes.Add(KYN_INTERFACE_RESMGR);
    std::vector<ResMgrLoadObjectMsg> mLoads;
    KYNOBJID mLastID = 1000;
    std::string mFolder;
    // Declared last, so it is built after the fakes are added and destroyed before them.
    QBXLoader mLoader;
};

} // namespace

TEST_F(QBXLoaderTest, LoadsAndCountsBricksByDesign)
{
    ASSERT_TRUE(mLoader.Load(WriteModel("3001 0 0 0\n3001 1 0 0\n3003 0 1 0\n3001 2 0 0\n")));
    EXPECT_EQ((std::map<int32_t, int32_t>{{3001, 3}, {3003, 1}}), mLoader.CountBricksByDesign());
    const BrickInfo& first = mLoader.GetBrickList().front();
    // The model text carries no weight or spawn state, so these are the values a freshly loaded
    // brick starts with.
    EXPECT_EQ(10, first.dropWeight);
    EXPECT_EQ(0.0f, first.spawnTime);
    EXPECT_FALSE(first.spawned);
    EXPECT_EQ(0u, first.spawnedObject);
    EXPECT_EQ(std::vector<int32_t>{21}, first.materials);

    EXPECT_FALSE(mLoader.Load(mFolder + "/absent.qbxml"));
    EXPECT_TRUE(mLoader.GetBrickList().empty()) << "Load clears the list even when the file is missing";
    EXPECT_FALSE(mLoader.Load(mFolder)) << "a folder in the model's place is a model that does not open";
    EXPECT_FALSE(mLoader.ParseFile(WriteModel("")));

    // A model the build mode cannot read gives an empty list and its refusal.
    EXPECT_FALSE(mLoader.InitBrickList({'x'}));
    EXPECT_TRUE(mLoader.GetBrickList().empty());
}

TEST_F(QBXLoaderTest, SpawnsBesideThePlayerAfterTheDelay)
{
    const std::string model = WriteModel("3001 0 0 0\n3003 0.8 0.96 -1.6\n");
    mLoader.spawnQBXML(model);
    ASSERT_EQ(2u, mLoads.size());
    const ResMgrLoadObjectMsg& first = mLoads[0];
    EXPECT_EQ(1001u, first.objectID);
    EXPECT_EQ(103001, first.templateID);
    EXPECT_EQ(NiPoint3(120, 5, -3), first.position) << "20 units along +x from the player";
    EXPECT_EQ(1500u, first.creationDelayMs);
    EXPECT_TRUE(first.stampRequest);
    EXPECT_EQ(0, first.flag1);
    EXPECT_EQ(0, first.flag2);
    EXPECT_EQ(3001, first.designID);
    EXPECT_EQ(21, first.materialID);
    EXPECT_EQ(0.5f, first.rotation[3]);
    const ResMgrLoadObjectMsg& second = mLoads[1];
    // Player, offset and brick position add up: 100 + 20 + 0.8, 5 + 0.96 and -3 - 1.6. The sums
    // are rounded, hence the float comparison.
    EXPECT_FLOAT_EQ(120.8f, second.position.x);
    EXPECT_FLOAT_EQ(5.96f, second.position.y);
    EXPECT_FLOAT_EQ(-4.6f, second.position.z);
    EXPECT_EQ(std::string("5003:0@77"), mFakes.journal[4]) << "the player's position is asked for each brick";

    // Twice the same file spawns it twice, with new ids.
    mLoader.spawnQBXML(model);
    ASSERT_EQ(4u, mLoads.size());
    // The first spawn used 1001 and 1002.
    EXPECT_EQ(1003u, mLoads[2].objectID);

    // A missing file spawns nothing, even after a successful load.
    mLoader.spawnQBXML(mFolder + "/absent.qbxml");
    EXPECT_EQ(4u, mLoads.size());
}

TEST_F(QBXLoaderTest, UnansweredRequestsLeaveTheirDefaults)
{
    mBuild.Answer(BBBMsg2014::kID, [](BaseMessage&) { return false; });
    mObjects.Answer(KYNMsg5004::kID, [](BaseMessage&) { return false; });
    mLoader.spawnQBXML(WriteModel("3001 1 2 3\n"));
    ASSERT_EQ(1u, mLoads.size());
    // With the template request refused, the id stays at -1 and the brick is still requested.
    EXPECT_EQ(-1, mLoads[0].templateID);
    EXPECT_EQ(NiPoint3(21, 2, 3), mLoads[0].position) << "no player: from the origin";
}
