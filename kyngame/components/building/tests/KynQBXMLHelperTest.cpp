/*
 * Tests how a KynQBXMLHelper gets a model's bricks and turns them into objects in the world. A
 * helper asks for a model file, the test answers that request by hand through resourceAnswers, and
 * the parsed bricks are cached and shared, with loadedBy recording which helpers were told and in
 * what order. The later tests spawn, fade, sort, shuffle and remove bricks and compare the
 * creation and deletion messages that result. Parsed models and drop weights outlive a single
 * helper, so tests that need a fresh read clear the caches or use another file name.
 */
#include "BrickWorld.h"
#include "ReportTree.h"

#include "kyngame/KYNDataCacheService.h"
#include "kyngame/KYNMsg5001.h"
#include "kyngame/components/building/BrickVisualization.h"

#include "kynutil/GFxValue.h"

#include <algorithm>
#include <cmath>

namespace
{
// Adds a record of the drop weight questions to the shared brick world, so that a test can tell a
// cached weight from one that was asked for.
class KynQBXMLHelperTest : public BrickWorld
{
protected:
    KynQBXMLHelperTest()
    {
        iface.answers[KYNMsg5001::kID] = [this](BaseMessage& message)
        {
            // The key is noted before the message is answered, and repeats are kept, so a design
            // asked for twice appears twice.
            weightAsks.push_back(static_cast<KYNMsg5001&>(message).key);
            // The qualified call goes straight to the base class and skips the override, so the
            // message gets its usual answer without coming back to this function.
            return iface.KYNGameObjInterface::iSendMessage(&message);
        };
    }

    // The ids of the objects created so far, in order.
    std::vector<KYNOBJID> Created() const
    {
        std::vector<KYNOBJID> ids;
        for (const ResMgrLoadObjectMsg& load : resourceAnswers.loads)
        {
            ids.push_back(load.objectID);
        }
        return ids;
    }
    std::vector<KYNOBJID> Deleted() const { return deletePosts; }
    // The index of each spawned brick's load among the creations, by brick position x.
    std::vector<float> CreatedXs() const
    {
        std::vector<float> xs;
        for (const ResMgrLoadObjectMsg& load : resourceAnswers.loads)
        {
            // Positions tell the bricks apart only when the model layout is on; otherwise a
            // brick's own place in the model does not enter into where it is created.
            xs.push_back(load.position.x);
        }
        return xs;
    }

    std::vector<int32_t> weightAsks;
};

TEST_F(KynQBXMLHelperTest, TheModelFileComesFromTheTemplatesRenderAsset)
{
    const struct
    {
        const char* what;
        ZIM templateID;
        const char* path;
    } cases[] = {
        {"folder and extension stripped", 40, "brickModels/Castle.qbxml"},
        {"an empty render asset", 41, "brickModels/default.qbxml"},
        {"no render row", 42, "brickModels/default.qbxml"},
    };
    for (const auto& c : cases)
    {
        // Emptied for each case, so the comparison sees just the one request this template leads
        // to.
        resourceAnswers.paths.clear();
        KynQBXMLHelper& made = MakeHelper(c.templateID);
        made.RequestBrickList(c.templateID);
        EXPECT_EQ(resourceAnswers.paths, std::vector<std::string>{c.path}) << c.what;
        EXPECT_EQ(made.GetPendingRequestCount(), 1u) << c.what;
    }
}

TEST_F(KynQBXMLHelperTest, AMissingModelFallsBackToTheDefaultOnceThenLogsIt)
{
    KynQBXMLHelper& made = MakeHelper();
    made.RequestBrickListFromFile(u"brickModels/absent.qbxml");
    // The first failure makes the helper switch its model name to the default and ask again,
    // before CompleteMissing returns.
    ASSERT_TRUE(resourceAnswers.CompleteMissing(resourceAnswers.HandleOf("brickModels/absent.qbxml")));
    EXPECT_EQ(made.GetModelName(), u"brickModels/default.qbxml");
    const int32_t fallback = resourceAnswers.HandleOf("brickModels/default.qbxml");
    // HandleOf gives -1 when no request for that path is open, so this proves the fallback was
    // really asked for.
    ASSERT_NE(fallback, -1);

    // An empty file counts as missing.
    ASSERT_TRUE(resourceAnswers.Complete(fallback, ""));
    EXPECT_TRUE(LogCapture::Get().Contains(u"Missing brickModels/default.qbxml", 3));
    EXPECT_TRUE(resourceAnswers.pending.empty()) << "the default is asked once";
    // With the default missing too the helper gives up: nobody is told that bricks were loaded,
    // and no request stays open.
    EXPECT_TRUE(loadedBy.empty());
    EXPECT_EQ(made.GetPendingRequestCount(), 0u);
}

TEST_F(KynQBXMLHelperTest, AParsedModelIsReadOnceAndHandedToLaterHelpersAtOnce)
{
    // The row has its brick number i at x = i and y = i, all of one design, which is why the
    // lowest height below is 0.
    LoadedHelper(3);
    ASSERT_EQ(loadedBy, std::vector<const void*>{helper.get()});
    EXPECT_EQ(modelReads, 1);
    EXPECT_EQ(
        resourceAnswers.paths,
        (std::vector<std::string>{"brickModels/row.qbxml", "mesh/bricks/200_system/single_mesh/m3002.nif"}))
        << "one mesh for the three bricks of one design";
    EXPECT_FLOAT_EQ(helper->GetLowestY(), 0.0f);

    // The second owner's helper: BricksLoaded before the call returns, no request, no mesh.
    resourceAnswers.paths.clear();
    KynQBXMLHelper second(&table);
    second.SetOwnerObject(kOwner, 40);
    second.RequestBrickListFromFile(u"brickModels/row.qbxml");
    // The count grows from 1 to 2 inside the request itself; no answer has been completed in
    // between.
    EXPECT_EQ(loadedBy.size(), 2u);
    EXPECT_EQ(loadedBy.back(), &second);
    EXPECT_EQ(second.GetBrickCount(), 3u);
    EXPECT_TRUE(resourceAnswers.paths.empty());
    EXPECT_EQ(modelReads, 1);
}

// A crowd of one model's objects asks for the file before any answer arrives: the file is read, parsed and
// its meshes asked for once, and every helper gets the bricks, in the order they asked.
TEST_F(KynQBXMLHelperTest, HelpersAskingTogetherReadAndParseTheModelOnce)
{
    KynQBXMLHelper& first = MakeHelper();
    first.RequestBrickListFromFile(u"brickModels/row.qbxml");
    KynQBXMLHelper second(&table);
    second.SetOwnerObject(kOwner, 40);
    second.RequestBrickListFromFile(u"brickModels/row.qbxml");
    KynQBXMLHelper third(&table);
    third.SetOwnerObject(kOwner, 40);
    third.RequestBrickListFromFile(u"brickModels/row.qbxml");
    // The second and third helper find the first one's request open and join it instead of sending
    // their own.
    ASSERT_EQ(resourceAnswers.pending.size(), 1u) << "one read for the three";
    EXPECT_EQ(second.GetPendingRequestCount(), 1u) << "waiting counts as asked";
    const std::string model = "3002 0 0 0\n3002 1 1 0\n";
    ASSERT_TRUE(resourceAnswers.Complete(resourceAnswers.pending.begin()->first, model));
    EXPECT_EQ(modelReads, 1);
    EXPECT_EQ(resourceAnswers.paths, (std::vector<std::string>{"brickModels/row.qbxml",
                                                               "mesh/bricks/200_system/single_mesh/m3002.nif"}));
    // The bricks are handed out in the order of asking, and by now none of the helpers counts a
    // request as open.
    EXPECT_EQ(loadedBy, (std::vector<const void*>{&first, &second, &third}));
    for (const KynQBXMLHelper* each : {&first, &second, &third})
    {
        EXPECT_EQ(each->GetBrickCount(), 2u);
        EXPECT_EQ(each->GetPendingRequestCount(), 0u);
    }
}

// What becomes of the helpers waiting for a read when the one that asked for it stops waiting itself: its
// owner gone, it destroyed (the next in line asks again), one of the waiters destroyed, the file missing.
TEST_F(KynQBXMLHelperTest, HelpersWaitingForAnothersReadAreAnsweredWhateverBecomesOfIt)
{
    const std::string model = "3002 0 0 0\n";
    // Makes a helper that is not the fixture's own, so a test can destroy it separately, and lets
    // it ask for the file straight away.
    const auto waiter = [this](const std::u16string& name = u"brickModels/row.qbxml")
    {
        auto made = std::make_unique<KynQBXMLHelper>(&table);
        made->SetOwnerObject(kOwner, 40);
        made->RequestBrickListFromFile(name);
        return made;
    };
    {
        SCOPED_TRACE("the asker destroyed: the next in line asks for the file, the third waits for that read");
        MakeHelper().RequestBrickListFromFile(u"brickModels/row.qbxml");
        const int32_t asked = resourceAnswers.HandleOf("brickModels/row.qbxml");
        auto second = waiter();
        auto third = waiter();
        // Destroys the helper whose request the other two wait for. Its read is cancelled, and the
        // second has to send a new one or both would wait for an answer that never comes.
        helper.reset();
        EXPECT_EQ(resourceAnswers.cancelled, std::vector<int32_t>{asked});
        ASSERT_EQ(resourceAnswers.pending.size(), 1u);
        const int32_t again = resourceAnswers.pending.begin()->first;
        // A new handle shows that the second helper made a request of its own and did not take
        // over the cancelled one.
        EXPECT_NE(again, asked);
        EXPECT_EQ(second->GetPendingRequestCount(), 1u);
        ASSERT_TRUE(resourceAnswers.Complete(again, model));
        EXPECT_EQ(loadedBy, (std::vector<const void*>{second.get(), third.get()}));
        EXPECT_EQ(third->GetBrickCount(), 1u);
    }
    // The row model has been parsed by now. Left in the cache, it would answer the next block's
    // helpers at once, with no read to wait for.
    KynQBXMLHelper::ClearCaches();
    loadedBy.clear();
    {
        SCOPED_TRACE("a waiter destroyed before the answer: the others are answered, it is not");
        KynQBXMLHelper& first = MakeHelper();
        first.RequestBrickListFromFile(u"brickModels/row.qbxml");
        auto second = waiter();
        auto third = waiter();
        // Keeps just the address, to be compared with the recorded loaders after the helper is
        // gone; it is never dereferenced.
        const void* gone = second.get();
        second.reset();
        ASSERT_TRUE(resourceAnswers.Complete(resourceAnswers.HandleOf("brickModels/row.qbxml"), model));
        EXPECT_EQ(loadedBy, (std::vector<const void*>{&first, third.get()}));
        EXPECT_EQ(std::count(loadedBy.begin(), loadedBy.end(), gone), 0);
    }
    KynQBXMLHelper::ClearCaches();
    loadedBy.clear();
    {
        SCOPED_TRACE("the file missing: the default is asked for once for all of them");
        KynQBXMLHelper& first = MakeHelper();
        first.RequestBrickListFromFile(u"brickModels/absent.qbxml");
        auto second = waiter(u"brickModels/absent.qbxml");
        auto third = waiter(u"brickModels/absent.qbxml");
        // The request for the absent file is dropped from the record, so what remains is the
        // single request for the default.
        resourceAnswers.paths.clear();
        ASSERT_TRUE(resourceAnswers.CompleteMissing(resourceAnswers.HandleOf("brickModels/absent.qbxml")));
        EXPECT_EQ(resourceAnswers.paths, std::vector<std::string>{"brickModels/default.qbxml"});
        // The waiters take on the default's name as well, although only one request is sent for
        // the three of them.
        for (const KynQBXMLHelper* each : {&first, second.get(), third.get()})
        {
            EXPECT_EQ(each->GetModelName(), u"brickModels/default.qbxml");
        }
        ASSERT_TRUE(resourceAnswers.Complete(resourceAnswers.HandleOf("brickModels/default.qbxml"), model));
        EXPECT_EQ(loadedBy, (std::vector<const void*>{&first, second.get(), third.get()}));
    }
    // The caches can stay this time, since the next block uses a file name that has not been read
    // yet.
    helper.reset();
    loadedBy.clear();
    {
        SCOPED_TRACE("the asker's owner gone: the waiters are still answered");
        KynQBXMLHelper& first = MakeHelper();
        // Gives the asker an owner id that has no object behind it, while the waiter's owner
        // exists.
        first.SetOwnerObject(kOwner + 1, 40);
        first.RequestBrickListFromFile(u"brickModels/arch.qbxml");
        auto second = std::make_unique<KynQBXMLHelper>(&table);
        second->SetOwnerObject(kOwner, 40);
        second->RequestBrickListFromFile(u"brickModels/arch.qbxml");
        ASSERT_TRUE(resourceAnswers.Complete(resourceAnswers.HandleOf("brickModels/arch.qbxml"), model));
        // The asker is passed over and keeps no bricks, but the file it asked for is still parsed
        // for the waiter.
        EXPECT_EQ(loadedBy, std::vector<const void*>{second.get()});
        EXPECT_EQ(first.GetBrickCount(), 0u);
        EXPECT_EQ(second->GetBrickCount(), 1u);
    }
    helper.reset();
    loadedBy.clear();
    {
        SCOPED_TRACE("a helper asking again while the answer is handed out reads the file again");
        KynQBXMLHelper& first = MakeHelper();
        first.RequestBrickListFromFile(u"brickModels/dust.qbxml");
        auto second = waiter(u"brickModels/dust.qbxml");
        bool askedAgain = false;
        // Runs in the middle of the hand-out, right after the first helper is told. The flag lets
        // it ask again just once; without it the second answer would lead to a third read, and so
        // on.
        onBricksLoaded = [&](const void* loader)
        {
            if (loader == &first && !askedAgain)
            {
                askedAgain = true;
                first.RequestBrickListFromFile(u"brickModels/dust.qbxml");
            }
        };
        // Weightless bricks parse to nothing, which is not cached.
        ASSERT_TRUE(resourceAnswers.Complete(resourceAnswers.HandleOf("brickModels/dust.qbxml"), "3003 0 0 0\n"));
        // The empty result was not cached, so the repeated request cannot be served from memory
        // and becomes a read of its own.
        ASSERT_EQ(resourceAnswers.pending.size(), 1u) << "a new read";
        EXPECT_EQ(loadedBy, std::vector<const void*>{&first}) << "the second waits for the new read";
        ASSERT_TRUE(resourceAnswers.Complete(resourceAnswers.HandleOf("brickModels/dust.qbxml"), "3003 0 0 0\n"));
        // The first helper is told once per read, the second only after the read that it was moved
        // to.
        EXPECT_EQ(loadedBy, (std::vector<const void*>{&first, &first, second.get()}));
        // The callback refers to locals of this block, so it must be removed before they go out of
        // scope.
        onBricksLoaded = nullptr;
    }
}

// The objects of one model read one brick list until one of them changes its bricks: that one changes a copy
// of its own, the others still read the model as it was read.
TEST_F(KynQBXMLHelperTest, HelpersOfOneModelShareItsBricksUntilOneChangesThem)
{
    KynQBXMLHelper& first = MakeHelper();
    first.RequestBrickListFromFile(u"brickModels/row.qbxml");
    KynQBXMLHelper second(&table);
    second.SetOwnerObject(kOwner, 40);
    second.RequestBrickListFromFile(u"brickModels/row.qbxml");
    const std::string model = "3002 0 0 0\n3002 1 1 0\n";
    ASSERT_TRUE(resourceAnswers.Complete(resourceAnswers.pending.begin()->first, model));
    // Asks after the model has been parsed, so it is served from the cache, while the second
    // helper waited for the read.
    KynQBXMLHelper later(&table);
    later.SetOwnerObject(kOwner, 40);
    later.RequestBrickListFromFile(u"brickModels/row.qbxml");
    ASSERT_EQ(first.GetBrickCount(), 2u);
    // Compares addresses, not contents: equal but separate lists would fail here.
    EXPECT_EQ(&second.GetBrickList(), &first.GetBrickList()) << "asked together";
    EXPECT_EQ(&later.GetBrickList(), &first.GetBrickList()) << "asked afterwards";

    // Spawning writes the flag and the object's id into the brick, which is a change, so the
    // second helper gets its own copy first. Written into the shared list, it would make the
    // others believe that their brick exists too.
    const KYNOBJID spawned = second.SpawnOne(0, false, NiPoint3::ZERO, 0.0f, true, false);
    ASSERT_NE(spawned, 0u);
    EXPECT_NE(&second.GetBrickList(), &first.GetBrickList());
    EXPECT_TRUE(second.GetBrickList()[0].spawned);
    EXPECT_EQ(second.GetSpawnedObjectID(0), spawned);
    EXPECT_EQ(second.CountSpawnedBricks(), 1);
    // Calls that find nothing to change leave the list shared.
    later.Despawn(true);
    later.ClearSpawnedFlags();
    // The bricks stand at heights 0 and 1 and are in order already, so sorting moves nothing and
    // needs no copy.
    later.SortBricksByHeight();
    EXPECT_EQ(&later.GetBrickList(), &first.GetBrickList()) << "nothing changed";
    for (const KynQBXMLHelper* reader : {&first, &later})
    {
        EXPECT_FALSE(reader->GetBrickList()[0].spawned);
        EXPECT_EQ(reader->GetSpawnedObjectID(0), 0u);
        EXPECT_EQ(reader->CountSpawnedBricks(), 0);
    }

    // Asking for the editable list is enough to split it off. Reading goes through GetBrickList,
    // which leaves the sharing alone.
    first.EditBrickList()[1].spawnTime = 2.0f;
    EXPECT_EQ(first.GetBrickList()[1].spawnTime, 2.0f);
    EXPECT_EQ(second.GetBrickList()[1].spawnTime, 0.0f);
    EXPECT_EQ(later.GetBrickList()[1].spawnTime, 0.0f);
    EXPECT_TRUE(second.GetBrickList()[0].spawned) << "the first copy keeps its own change";
}

TEST_F(KynQBXMLHelperTest, ACompletionAfterTheOwnerWentOnlyFreesItsRecord)
{
    KynQBXMLHelper& made = MakeHelper();
    made.RequestBrickListFromFile(u"brickModels/row.qbxml");
    const int32_t handle = resourceAnswers.HandleOf("brickModels/row.qbxml");
    // Removes the owner while the helper itself lives on with its request open.
    KYNDeleteAllGameObjects all;
    iface.iSendMessage(&all);
    ASSERT_TRUE(resourceAnswers.Complete(handle, "3002 0 0 0\n"));
    EXPECT_EQ(made.GetBrickCount(), 0u);
    EXPECT_EQ(made.GetPendingRequestCount(), 0u);
    // With no owner left and no other helper waiting, the answer is not even parsed, so it cannot
    // reach the cache either.
    EXPECT_EQ(modelReads, 0);
    EXPECT_EQ(resourceAnswers.paths.size(), 1u) << "no mesh asked";
}

TEST_F(KynQBXMLHelperTest, DestroyingAHelperCancelsItsRequests)
{
    KynQBXMLHelper& made = MakeHelper();
    made.RequestBrickListFromFile(u"brickModels/a.qbxml");
    made.RequestBrickListFromFile(u"brickModels/b.qbxml");
    helper.reset();
    // Asking for a second model does not cancel the first request, so both are still open when the
    // helper goes. They are cancelled in the order they were asked.
    EXPECT_EQ(resourceAnswers.cancelled, (std::vector<int32_t>{1, 2}));
}

TEST_F(KynQBXMLHelperTest, DropWeightsComeFromSmashableElementsOncePerElement)
{
    // 3001 weighs 4, 3002 has no row (10), 3003 weighs 0 and 3004 -1: those two are left out.
    const std::string model = "3001 0 0 0\n3003 0 1 0\n3002 0 2 0\n3004 0 3 0\n3001 0 4 0\n";
    // Of the five bricks three remain, and the second 3001 takes its weight from the cache. So
    // five lines lead to four questions, in the order the designs first appear.
    KynQBXMLHelper& made = MakeHelper();
    BrickInfoList bricks;
    // The last argument decides whether the cached weights are dropped before parsing; false keeps
    // them.
    made.InitializeQBXMLData(bricks, std::vector<uint8_t>(model.begin(), model.end()), false);
    std::vector<std::pair<int32_t, int32_t>> weighed;
    for (const BrickInfo& brick : bricks)
    {
        weighed.emplace_back(brick.designID, brick.dropWeight);
    }
    EXPECT_EQ(weighed, (std::vector<std::pair<int32_t, int32_t>>{{3001, 4}, {3002, 10}, {3001, 4}}));
    EXPECT_EQ(weightAsks, (std::vector<int32_t>{3001, 3003, 3002, 3004}));

    // Another helper finds every weight cached, the default 10 too; clearing the cache asks again.
    KynQBXMLHelper other(&table);
    other.InitializeQBXMLData(bricks, std::vector<uint8_t>(model.begin(), model.end()), false);
    EXPECT_EQ(weightAsks.size(), 4u);
    // The list passed in already held three bricks. It still holds three, so parsing replaces the
    // contents and does not append to them.
    EXPECT_EQ(bricks.size(), 3u);
    // Dropping the cache makes the four designs be asked for once more: 4 + 4 = 8.
    other.InitializeQBXMLData(bricks, std::vector<uint8_t>(model.begin(), model.end()), true);
    EXPECT_EQ(weightAsks.size(), 8u);
}

TEST_F(KynQBXMLHelperTest, TheSampleGameDataWeighsEveryDesignOfItsBrickItems)
{
    // The designs the shipped BrickIDTable names (10, 11, 30) each have a SmashableElements row of their own.
    settings.SetWString(u"DBFILE", KYN_SAMPLE_GAME_DATA);
    KYNDataCacheService::Environment environment;
    environment.table = &table;
    // Replaces the end of the process with a failed test, so that a problem with the data does not
    // stop the whole run.
    environment.exitProcess = [](int) { ADD_FAILURE() << "the sample game data did not load"; };
    GetKYNDataCacheService().CreateDataCache(environment);
    const std::string model = "10 0 0 0\n11 0 1 0\n30 0 2 0\n";
    BrickInfoList bricks;
    // Cached weights are dropped here, so the numbers below must come from the data just loaded.
    MakeHelper().InitializeQBXMLData(bricks, std::vector<uint8_t>(model.begin(), model.end()), true);
    std::vector<std::pair<int32_t, int32_t>> weighed;
    for (const BrickInfo& brick : bricks)
    {
        weighed.emplace_back(brick.designID, brick.dropWeight);
    }
    // None of these is 10, the weight given to a design without a row, so a missing row would be
    // noticed.
    EXPECT_EQ(weighed, (std::vector<std::pair<int32_t, int32_t>>{{10, 6}, {11, 3}, {30, 8}}));
}

TEST_F(KynQBXMLHelperTest, AModelOfWeightlessBricksParsesEmptyIsReportedAndNotCached)
{
    KynQBXMLHelper& made = MakeHelper();
    made.RequestBrickListFromFile(u"brickModels/dust.qbxml");
    // Design 3003 weighs 0 and is left out, which leaves this model without a single brick.
    ASSERT_TRUE(resourceAnswers.Complete(resourceAnswers.HandleOf("brickModels/dust.qbxml"), "3003 0 0 0\n"));
    EXPECT_TRUE(LogCapture::Get().Contains(u"Failed to parse QBXML: brickModels/dust.qbxml", 3));
    // Owners waiting for their bricks are told even then, and have to cope with a count of 0.
    EXPECT_EQ(loadedBy.size(), 1u) << "BricksLoaded all the same";
    EXPECT_EQ(made.GetBrickCount(), 0u);

    made.RequestBrickListFromFile(u"brickModels/dust.qbxml");
    EXPECT_NE(resourceAnswers.HandleOf("brickModels/dust.qbxml"), -1) << "nothing cached: asked again";
}

TEST_F(KynQBXMLHelperTest, ALateAnswerForAnOlderModelOnlyFillsTheCache)
{
    KynQBXMLHelper& made = MakeHelper();
    made.RequestBrickListFromFile(u"brickModels/old.qbxml");
    made.RequestBrickListFromFile(u"brickModels/new.qbxml");
    // The answers come in reverse order: the newer model first, with one brick at height 5, then
    // the older one with two bricks.
    ASSERT_TRUE(resourceAnswers.Complete(resourceAnswers.HandleOf("brickModels/new.qbxml"), "3002 0 5 0\n"));
    ASSERT_TRUE(resourceAnswers.Complete(resourceAnswers.HandleOf("brickModels/old.qbxml"),
                                         "3002 0 1 0\n3002 0 2 0\n"));
    // A late answer must not replace the bricks of the model the helper now stands for, nor
    // announce them as loaded.
    EXPECT_EQ(made.GetBrickCount(), 1u) << "the newer model stays";
    EXPECT_FLOAT_EQ(made.GetLowestY(), 5.0f);
    EXPECT_EQ(loadedBy.size(), 1u);

    // The old model was cached all the same.
    made.RequestBrickListFromFile(u"brickModels/old.qbxml");
    // No answer is completed here, so the two bricks can only come from the cache.
    EXPECT_EQ(made.GetBrickCount(), 2u);
    EXPECT_EQ(loadedBy.size(), 2u);
}

TEST_F(KynQBXMLHelperTest, SpawnOneCreatesEachBrickOnceWithItsConfiguration)
{
    KynQBXMLHelper& made = MakeHelper();
    made.RequestBrickListFromFile(u"brickModels/mixed.qbxml");
    // Design 3999 has no brick template to create an object from.
    resourceAnswers.Complete(resourceAnswers.HandleOf("brickModels/mixed.qbxml"), "3002 1 0 0\n3999 2 0 0\n");
    made.SetSpawnOrigin(NiPoint3(10.0f, 1.0f, -4.0f));

    const KYNOBJID first = made.SpawnOne(0, true, NiPoint3(0.0f, 3.0f, 0.0f), 0.75f, false, true);
    ASSERT_NE(first, 0u);
    // A return of 0 means that no object was created. Here it is the spawned flag that prevents a
    // second object for the same brick.
    EXPECT_EQ(made.SpawnOne(0, true, NiPoint3::ZERO, 0.0f, true, false), 0u) << "already spawned";
    EXPECT_EQ(made.SpawnOne(1, false, NiPoint3::ZERO, 0.0f, true, false), 0u) << "no template";
    EXPECT_TRUE(made.GetBrickList()[1].spawned) << "counts as present without an object";
    EXPECT_EQ(made.GetSpawnedObjectID(1), 0u);
    EXPECT_EQ(made.SpawnOne(2, false, NiPoint3::ZERO, 0.0f, true, false), 0u) << "past the end";
    // Counts flags, not objects: brick 0 has an object and brick 1 has none, and the index past
    // the end has changed nothing.
    EXPECT_EQ(made.CountSpawnedBricks(), 2);

    ASSERT_EQ(resourceAnswers.loads.size(), 1u);
    const ResMgrLoadObjectMsg& load = resourceAnswers.loads[0];
    EXPECT_EQ(load.objectID, first);
    EXPECT_EQ(load.templateID, 103002);
    // The brick's own x of 1 is left out without the layout: the origin (10, 1, -4) raised by 2
    // gives (10, 3, -4).
    EXPECT_EQ(load.position, NiPoint3(10.0f, 3.0f, -4.0f)) << "two above the origin without the layout";
    EXPECT_EQ(load.velocity, NiPoint3(0.0f, 3.0f, 0.0f));
    EXPECT_EQ(load.designID, 3002);
    EXPECT_EQ(load.materialID, 21);
    EXPECT_TRUE(load.stampRequest);
    EXPECT_EQ(load.expiryMs, 15000u);
    const KynNameValue& config = load.configData;
    EXPECT_TRUE(config.GetBool(u"dropeffect"));
    EXPECT_TRUE(config.GetBool(u"dropeffect.moveable"));
    EXPECT_FALSE(config.GetBool(u"dropeffect.lastforever"));
    EXPECT_FLOAT_EQ(config.GetFloat(u"explode_factor"), 0.75f);
    // The key must be present and hold false. A check of the value alone could not tell a stored
    // false from a key that was never written.
    EXPECT_TRUE(config.HasKey(u"dropeffect_static") && !config.GetBool(u"dropeffect_static"));
    EXPECT_TRUE(config.HasKey(u"renderLoadFadeTime") && config.GetFloat(u"renderLoadFadeTime") == 0.0f);
}

TEST_F(KynQBXMLHelperTest, TheModelLayoutStandsTheLowestBrickOnTheOrigin)
{
    KynQBXMLHelper& made = MakeHelper();
    made.RequestBrickListFromFile(u"brickModels/tall.qbxml");
    resourceAnswers.Complete(resourceAnswers.HandleOf("brickModels/tall.qbxml"),
                             "3002 1 -3.2 0\n3002 0 0.8 2\n");
    // The lowest brick need not be the first or stand at 0; this height is subtracted when the
    // layout is used.
    EXPECT_FLOAT_EQ(made.GetLowestY(), -3.2f);
    made.SetSpawnOrigin(NiPoint3(5.0f, 10.0f, 0.0f));
    made.SetUseModelLayout(true);
    // A quarter turn about the up axis takes +x to -z.
    NiQuaternion quarter;
    quarter.FromAngleAxis(1.5707963f, NiPoint3(0.0f, 1.0f, 0.0f));
    made.SetModelRotation(quarter);
    made.SpawnOne(0, false, NiPoint3::ZERO, 0.0f, true, false);
    made.SpawnOne(1, false, NiPoint3::ZERO, 0.0f, true, false);
    ASSERT_EQ(resourceAnswers.loads.size(), 2u);
    // Brick 0 lies at x = 1, which the turn takes to z = -1, so it ends at (5, 10, -1). Its height
    // is 10 + (-3.2 + 3.2) = 10.
    EXPECT_NEAR(resourceAnswers.loads[0].position.x, 5.0f, 1e-5f);
    EXPECT_NEAR(resourceAnswers.loads[0].position.y, 10.0f, 1e-5f)
        << "the lowest brick at the origin's height";
    EXPECT_NEAR(resourceAnswers.loads[0].position.z, -1.0f, 1e-5f);
    // 10 + (0.8 + 3.2) = 14: the distance in height between the bricks is kept.
    EXPECT_NEAR(resourceAnswers.loads[1].position.y, 14.0f, 1e-5f);
    // The message stores the rotation as x, y, z, w, so index 3 is w and index 1 is y. The brick
    // has no turn of its own, which leaves the model's.
    EXPECT_NEAR(resourceAnswers.loads[0].rotation[3], quarter.m_fW, 1e-5f);
    EXPECT_NEAR(resourceAnswers.loads[0].rotation[1], quarter.m_fY, 1e-5f);
}

TEST_F(KynQBXMLHelperTest, SpawnPositionsScatterInWholeUnitsAndStayAboveGround)
{
    KynQBXMLHelper& made = LoadedHelper(1);
    ProbeOf(kOwner).position = NiPoint3(100.0f, 0.0f, 50.0f);
    BrickInfo brick;
    brick.position = NiPoint3(0.5f, 1.0f, 0.25f);
    // The ground lies well below the brick, so it has no say in the first positions.
    physicsAnswers.SetFlatGround(-10.0f);
    // The origin is still zero, so the owner's place counts: (100, 0, 50) plus the brick's (0.5,
    // 1, 0.25).
    const NiPoint3 plain = made.GetBrickSpawnPosition(brick, false, 0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(plain, NiPoint3(100.5f, 1.0f, 50.25f)) << "at the owner when the origin is zero";

    // The draws are random, so the loop checks what holds for any of them: a whole offset within
    // the given range.
    for (int i = 0; i < 20; ++i)
    {
        const NiPoint3 scattered = made.GetBrickSpawnPosition(brick, true, -2.0f, 2.0f, 1.0f, 3.5f);
        const float dx = scattered.x - 100.5f;
        const float dz = scattered.z - 50.25f;
        EXPECT_EQ(dx, std::trunc(dx));
        EXPECT_GE(dx, -2.0f);
        EXPECT_LE(dx, 2.0f);
        EXPECT_EQ(dz, std::trunc(dz));
        EXPECT_GE(dz, 1.0f);
        EXPECT_LE(dz, 3.0f) << "the range of z is trunc(2.5) = 2 wide";
    }
    // The kit's seed replays the same scatter.
    KynRandom::Get().Seed(kKitRandomSeed);
    const NiPoint3 once = made.GetBrickSpawnPosition(brick, true, -2.0f, 2.0f, 1.0f, 3.5f);
    // Seeding again restarts the sequence, so a replay needs the same calls in the same order from
    // here on.
    KynRandom::Get().Seed(kKitRandomSeed);
    EXPECT_EQ(made.GetBrickSpawnPosition(brick, true, -2.0f, 2.0f, 1.0f, 3.5f), once);

    physicsAnswers.SetFlatGround(4.0f);
    made.SetSpawnOrigin(NiPoint3(1.0f, 1.0f, 1.0f));
    // Origin 1 plus brick height 1 gives 2, which is under the ground at 4, so the ground's height
    // is used.
    EXPECT_EQ(made.GetBrickSpawnPosition(brick, false, 0.0f, 0.0f, 0.0f, 0.0f).y, 4.0f)
        << "raised to the ground";
}

TEST_F(KynQBXMLHelperTest, SpawningGroupsStartFromNoneAndPickTheirBricks)
{
    const struct
    {
        const char* what;
        float fraction;
        int32_t keep;
        bool fromEnd;
        std::vector<float> xs;
    } cases[] = {
        {"all from the end, the last first", 1.0f, 0, true, {6, 5, 4, 3, 2, 1, 0}},
        {"half of seven from the end", 0.5f, 0, true, {6, 5, 4}},
        {"half of seven from the front", 0.5f, 0, false, {0, 1, 2}},
        {"keep limits the count", 1.0f, 2, true, {6, 5}},
        {"a fraction above 1 counts as 1, keep above the count changes nothing",
         3.0f,
         9,
         false,
         {0, 1, 2, 3, 4, 5, 6}},
    };
    KynQBXMLHelper& made = LoadedHelper(7);
    // With the layout on, a brick's x in the creation message equals its index, which is what the
    // expected lists are written in.
    made.SetUseModelLayout(true);
    made.SetVisualizationStyle(KynQBXMLHelper::kStyleFadeUp);
    for (const auto& c : cases)
    {
        // Just the record of requests is emptied; the bricks of the previous case are left for the
        // next call to clear away.
        resourceAnswers.loads.clear();
        made.SpawnFractionForBuild(c.fraction, c.keep, c.fromEnd, false);
        EXPECT_EQ(CreatedXs(), c.xs) << c.what;
        // Half of seven is 3.5, cut to 3. The count covers this case's bricks alone, since a
        // spawned brick left from the case before would raise it.
        EXPECT_EQ(made.CountSpawnedBricks(), static_cast<int32_t>(c.xs.size())) << c.what;
        // The visualization gets the number as given: 9 stays 9, although the model has seven
        // bricks.
        EXPECT_EQ(made.GetVisualization()->GetKeptCount(), c.keep) << c.what;
    }
}

TEST_F(KynQBXMLHelperTest, DespawningFadesOrDeletesAndForgetsTheIdsAtOnce)
{
    KynQBXMLHelper& made = LoadedHelper(2);
    made.SpawnFraction(1.0f, true, 0.0f, NiPoint3::ZERO);
    const std::vector<KYNOBJID> first = Created();
    ASSERT_EQ(first.size(), 2u);

    // Passing false fades the bricks out, so the objects stay in the world for a while after the
    // helper has let go of them.
    made.Despawn(false);
    EXPECT_EQ(ProbeOf(first[0]).heard, std::vector<std::string>{"hide 1"});
    EXPECT_EQ(made.CountSpawnedBricks(), 0);
    EXPECT_EQ(made.GetSpawnedObjectID(0), 0u);
    // Because the old id is forgotten at once, the brick can be spawned again while its former
    // object is still fading.
    EXPECT_NE(made.SpawnOne(0, false, NiPoint3::ZERO, 0.0f, true, false), first[0]) << "a new object";

    AdvanceTimers(0.0f);
    AdvanceTimers(1.2f);
    // After 1.2 s nothing is deleted yet; the next step brings the time to 1.3 s and past the
    // limit of 1.25 s.
    EXPECT_TRUE(Deleted().empty());
    AdvanceTimers(0.1f);
    // Just the two faded objects go. The one spawned during the fade is not in the list.
    EXPECT_EQ(Deleted(), first) << "1.25 s after the fade began";
    EXPECT_EQ(deletePriorities, (std::vector<float>{1.0f, 1.0f}));
}

TEST_F(KynQBXMLHelperTest, DestroyingTheHelperDeletesItsSpawnedBricks)
{
    KynQBXMLHelper& made = LoadedHelper(3);
    made.SetVisualizationStyle(KynQBXMLHelper::kStyleFadeUp);
    // The visualization is started before the bricks are spawned, so the helper is destroyed while
    // it is in use.
    made.GetVisualization()->Start(NiPoint3::ZERO, NiPoint3::ZERO, NiQuaternion::IDENTITY,
                                   NiQuaternion::IDENTITY, 1.0f, kOwner);
    made.SpawnFractionWithDropEffect(1.0f);
    // The ids must be read now, because the helper that knows them is about to be destroyed.
    const std::vector<KYNOBJID> bricks = {made.GetSpawnedObjectID(0), made.GetSpawnedObjectID(1),
                                          made.GetSpawnedObjectID(2)};
    helper.reset();
    for (const KYNOBJID brick : bricks)
    {
        ASSERT_NE(brick, 0u);
        EXPECT_FALSE(Exists(brick)) << brick << " is still in the world";
    }
}

TEST_F(KynQBXMLHelperTest, ListOperations)
{
    KynQBXMLHelper& made = LoadedHelper(4);
    // Both calls have to refer to one list for the iterators to match. They do, since the list is
    // split off from the shared model once and then edited in place.
    std::reverse(made.EditBrickList().begin(), made.EditBrickList().end());
    made.SortBricksByHeight();
    EXPECT_FLOAT_EQ(made.GetBrickList().front().position.y, 0.0f);
    EXPECT_FLOAT_EQ(made.GetBrickList().back().position.y, 3.0f);

    // The draw stands for the C library's rand: always 0 moves each brick from the front to the back place.
    made.SetShuffleDraw([] { return 0; });
    // Swapping the front brick with places 3, 2 and 1 in turn takes 0,1,2,3 to 3,1,2,0, then
    // 2,1,3,0, then 1,2,3,0.
    made.ShuffleBricks();
    std::vector<float> ys;
    for (const BrickInfo& brick : made.GetBrickList())
    {
        ys.push_back(brick.position.y);
    }
    EXPECT_EQ(ys, (std::vector<float>{1, 2, 3, 0}));

    // A brick is marked when its draw is above the given limit, so a higher limit marks fewer
    // bricks: 1 marks none and -1 marks them all.
    made.MarkRandomBricksSpawned(1.0f);
    EXPECT_EQ(made.CountSpawnedBricks(), 0) << "no draw exceeds 1";
    made.MarkRandomBricksSpawned(-1.0f);
    EXPECT_EQ(made.CountSpawnedBricks(), 4);
    EXPECT_TRUE(resourceAnswers.loads.empty()) << "marked, not created";
    // The flags must go before the next spawn, because a brick marked as spawned would not be
    // created.
    made.ClearSpawnedFlags();
    EXPECT_EQ(made.CountSpawnedBricks(), 0);

    // Half of four is two bricks, and brick 1 is among them.
    made.SpawnFraction(0.5f, false, 2.0f, NiPoint3(1.0f, 0.0f, 0.0f));
    const KYNOBJID second = made.GetSpawnedObjectID(1);
    // The brick leaves the list and its object is deleted, while the other spawned object stays.
    made.RemoveBrickByID(second);
    EXPECT_EQ(made.GetBrickCount(), 3u);
    EXPECT_EQ(Deleted(), std::vector<KYNOBJID>{second});

    BrickInfoList handed(2);
    made.RequestBrickListFromFile(u"brickModels/pending.qbxml");
    // Without the cancelling, the answer for the pending file could later replace the list that
    // was handed over.
    made.SetBrickList(handed);
    EXPECT_EQ(made.GetBrickCount(), 2u);
    EXPECT_EQ(made.GetPendingRequestCount(), 0u) << "a handed list cancels what was asked";
}

TEST_F(KynQBXMLHelperTest, TheReportNamesTheModelStyleAndEachBrick)
{
    KynQBXMLHelper& made = MakeHelper();
    GFxValue empty;
    // A helper without a model still reports its name, as an empty text, and its style, but has no
    // section on bricks.
    made.msgGetObjectReportInfo(empty);
    std::vector<std::string> lines;
    DumpReport(empty, "", lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"/QBXML Helper/QBXML Name = \"\"",
                                               "/QBXML Helper/Visualization Style = \"Other\""}));

    made.RequestBrickListFromFile(u"brickModels/two.qbxml");
    resourceAnswers.Complete(resourceAnswers.HandleOf("brickModels/two.qbxml"), "3001 1 2 3\n3002 0 -1 0\n");
    made.SetVisualizationStyle(KynQBXMLHelper::kStyleArc);
    GFxValue two;
    made.msgGetObjectReportInfo(two);
    lines.clear();
    DumpReport(two, "", lines);
    // Checked before the cut, because resize would fill a shorter report up with empty lines and
    // blur the failure.
    ASSERT_GE(lines.size(), 13u);
    // Thirteen lines cover the name and style, the two totals, eight lines for the first brick and
    // the first line of the second.
    lines.resize(13);
    const std::string brick = "/QBXML Helper/Brick list info/Brick 2x4, ZIM: 103001/";
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "/QBXML Helper/QBXML Name = \"brickModels/two.qbxml\"",
                         "/QBXML Helper/Visualization Style = \"Arc\"",
                         "/QBXML Helper/Brick list info/Number of bricks = 2",
                         "/QBXML Helper/Brick list info/Lowest Y Offset = -1",
                         brick + "Brick ID = 3001",
                         brick + "Brick Position in Model/X = 1",
                         brick + "Brick Position in Model/Y = 2",
                         brick + "Brick Position in Model/Z = 3",
                         brick + "Brick Rotation in Model/W = 1",
                         brick + "Brick Rotation in Model/X = 0",
                         brick + "Brick Rotation in Model/Y = 0",
                         brick + "Brick Rotation in Model/Z = 0",
                         "/QBXML Helper/Brick list info/Brick 1x2, ZIM: 103002/Brick ID = 3002",
                     }))
        << "the second brick's rows follow";

    // A style number without a name leaves the line out altogether, unlike the helper's initial
    // style, which reads "Other".
    made.SetVisualizationStyle(7);
    GFxValue other;
    made.msgGetObjectReportInfo(other);
    EXPECT_EQ(other.FindMember("QBXML Helper")->FindMember("Visualization Style"), nullptr);
}
} // namespace
