/*
 * Runs the building operations of an active bridge against the fixture's fake library and compares
 * three views of the result: the sets handed to the caller, the library's recorded calls and the
 * messages sent to the UI. Bricks enter through a loaded model or are made straight on the click
 * stick, and from there they are inserted, released or replaced. The budget meter is a pair, the
 * scene's share first and the held bricks' share second, and it gates insertion. The remaining
 * tests cover marquee picking, connected bricks, saving, groups, bone moves and hinges. Each test
 * starts from the bridge that the constructor activates, and the destructor lets go of the brick
 * objects before the library objects are released.
 */
#include "BrickLibraryBridgeFixture.h"

#include "client/KYNTranslator.h"
#include "kynruzadezoreru/B3Brick.h"
#include "kynruzadezoreru/B3BrickGroup.h"
#include "kynruzadezoreru/B3Part.h"

#include <cmath>

namespace
{
// A one-part brick of a design at a place.
Fake::Brick Plain(uint32_t design, float x = 0.0f)
{
    // The box is one unit wide around the part's place, and the part's own number follows the
    // design's: Plain(3000) carries 3001. The 21 is the colour whose alpha the budget tests put
    // into alphas.
    return Fake::Brick{design,
                       {Fake::Part{{BRIK::Matrix3D::Translation(BRIK::Vector3(x, 0.0f, 0.0f))},
                                   {21},
                                   {},
                                   {BRIK::BoundingBox(-0.5f, 0.0f, -0.5f, 0.5f, 1.0f, 0.5f)},
                                   design + 1}}};
}

// Bricks stand one unit apart along x, so three of them sit at 0, 1 and 2 with their unit boxes
// touching but not overlapping. A count of zero gives an empty model.
Fake::Model Plains(size_t count)
{
    Fake::Model model;
    for (size_t i = 0; i < count; ++i)
    {
        model.push_back(Plain(3000, static_cast<float>(i)));
    }
    return model;
}

// An active bridge whose scene loads a model of the case's bricks and whose click stick accepts every ray.
class BridgeOperationsTest : public BrickLibraryBridgeTest
{
protected:
    BridgeOperationsTest()
    {
        counts->canInsert = [](const BRIK::Vector3&, const BRIK::Vector3&) { return true; };
        models["module"] = Plains(2);
        Activate(Placement(1.0f));
        database->AddDesign(Plain(3000));
        // Design 3100 repeats the single part of 3000, which gives the tests a brick with two
        // parts, for checks that must reach beyond part 0.
        database->AddDesign(Fake::Brick{3100, {Plain(3000).parts[0], Plain(3000).parts[0]}});
    }
    ~BridgeOperationsTest() override
    {
        // Members are destroyed only after this body has run, so without these clears the sets
        // would still hold brick objects while the bridge releases its library objects.
        setA.clear();
        setB.clear();
        scene.clear();
        if (bridge)
        {
            bridge->releaseLibraryObjects();
        }
    }

    // The scene holds that many bricks, with their objects in the scene set.
    void LoadScene(size_t bricks)
    {
        // The fake finds a model by its name, so the bytes passed to loadModel are just the key
        // under which the bricks were stored. The final true loads into the scene; false would put
        // the model on the stick. A failed ASSERT here leaves only this helper, and the calling
        // test carries on.
        database->OwnScene().loadable["model"] = Plains(bricks);
        const std::string bytes = "model";
        ASSERT_TRUE(bridge->loadModel(reinterpret_cast<const uint8_t*>(bytes.data()),
                                      static_cast<uint32_t>(bytes.size()), scene, setB, true));
    }
    // The order is the set's own, so an index names some brick of the scene and not the one at
    // that x. Tests that need the same brick twice keep the returned vector or a set made from it.
    std::vector<B3BrickPtr> SceneBricks() const { return {scene.begin(), scene.end()}; }

    B3Brick::Set scene;
    // When the stick is emptied, bricks picked up from the scene come back in setA, while bricks
    // that were never in the scene come back in setB for the caller to dispose of.
    B3Brick::Set setA;
    B3Brick::Set setB;
};

TEST_F(BridgeOperationsTest, TheBudgetCountsTrianglesAndWholeHundredsOfBricks)
{
    struct Case
    {
        const char* name;
        size_t bricks;
        double value;
        bool within;
    };
    alphas[21] = 1.0f;
    // Without models the brick count alone moves the meter, and it does so in a step: 499 bricks
    // still read 0.0, while 500 read 1.0. Being exactly at 1.0 counts as within the budget.
    const Case cases[] = {
        {"499 bricks without models", 499, 0.0, true},
        {"500 bricks are the whole budget, still within", 500, 1.0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        scene.clear();
        LoadScene(c.bricks);
        EXPECT_EQ(Meter(), std::make_pair(c.value, 0.0));
        EXPECT_EQ(bridge->IsWithinBudget(), c.within);
        EXPECT_EQ(ui.PostPriorities().back(), 0.1f);
    }
    // One more triangle tips it over.
    SkipModels();
    // The scene share stays at exactly 1.0 and the held brick adds one triangle out of 150000, so
    // it is the sum of both shares that passes the limit.
    bridge->createBrickOnClickStick(3000, 21, setA, setB);
    GiveModels(1);
    bridge->updateBudgetMeter();
    EXPECT_EQ(Meter().first, 1.0);
    EXPECT_FLOAT_EQ(static_cast<float>(Meter().second), 1.0f / 150000.0f);
    EXPECT_FALSE(bridge->IsWithinBudget());

    // Over budget only staff of level 6 and above may place.
    struct Staff
    {
        bool isGM;
        uint8_t level;
        bool places;
    };
    // The rows isolate the two conditions: level 5 fails although the flag is set, and level 9
    // fails because it is not. Neither condition is enough alone.
    for (const Staff& staff : {Staff{true, 6, true}, Staff{true, 5, false}, Staff{false, 9, false}})
    {
        character.isGM = staff.isGM;
        character.gmLevel = staff.level;
        EXPECT_EQ(bridge->canPlaceByBudget(), staff.places) << int(staff.level);
    }
}

TEST_F(BridgeOperationsTest, TransparentAndUnknownColoursCostTwice)
{
    struct Case
    {
        const char* name;
        std::optional<float> alpha;
        double triangles;
    };
    const Case cases[] = {
        {"opaque", 1.0f, 100.0},
        {"alpha 0.5", 0.5f, 200.0},
        {"a colour the table does not know", std::nullopt, 200.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The table is emptied for each case, so the nullopt row really has no entry for colour 21
        // and does not inherit the alpha of the row before.
        alphas.clear();
        if (c.alpha.has_value())
        {
            alphas[21] = *c.alpha;
        }
        // Each case puts a new brick on the stick while the last one is still there. The expected
        // values hold only if the replaced brick stops counting: 100 triangles give 100/150000
        // when opaque and 200/150000 otherwise.
        bridge->createBrickOnClickStick(3000, 21, setA, setB);
        GiveModels(100);
        bridge->updateBudgetMeter();
        EXPECT_FLOAT_EQ(static_cast<float>(Meter().second), static_cast<float>(c.triangles / 150000.0));
    }
}

TEST_F(BridgeOperationsTest, PickedUpBricksCountOnceAndGoBackWhenPlaced)
{
    alphas[21] = 1.0f;
    LoadScene(10);
    // Ten bricks of 15000 triangles make 150000, the whole budget, so each brick is worth 0.1.
    // Picking up three must then move 0.3 from the first share to the second and leave the sum
    // unchanged.
    GiveModels(15000);
    bridge->updateBudgetMeter();
    EXPECT_FLOAT_EQ(static_cast<float>(Meter().first), 1.0f);
    const std::vector<B3BrickPtr> bricks = SceneBricks();
    const B3Brick::Set picked = {bricks[0], bricks[1], bricks[2]};
    // The part belongs to the second picked brick, so a bridge that simply reported the first
    // brick of the set could be told apart. The point arrives unchanged because the root has scale
    // 1 and is neither moved nor turned.
    bridge->pickUpBricks(picked, setA, setB, bricks[1]->GetPart(0), NiPoint3(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(bridge->IsPickedUp());
    EXPECT_EQ(bridge->GetHeldBricks(), picked);
    EXPECT_EQ(database->OwnScene().pickedUpBy, bricks[1]->GetLibraryBrick());
    EXPECT_EQ(database->OwnScene().pickedUpAt, BRIK::Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_FLOAT_EQ(static_cast<float>(Meter().first), 0.7f);
    EXPECT_FLOAT_EQ(static_cast<float>(Meter().second), 0.3f);
    // The pick-up tested the stick at the cursor.
    EXPECT_TRUE(bridge->CanInsert());

    B3Brick::Set inserted;
    BRIK::QVSnapShot* snapshot = nullptr;
    ASSERT_TRUE(bridge->insertClickStick(inserted, snapshot));
    // With repeat off, the caller gets back the very objects that were picked up, and the stick is
    // left empty.
    EXPECT_EQ(inserted, picked);
    EXPECT_TRUE(bridge->GetHeldBricks().empty());
    EXPECT_FLOAT_EQ(static_cast<float>(Meter().first), 1.0f);
    EXPECT_EQ(Meter().second, 0.0);
}

TEST_F(BridgeOperationsTest, OverBudgetTheTooltipNamesWhatIsHeld)
{
    GetKYNTranslator().LoadLocaleFile(u"fixtures/bridge_locale.xml", u"en_US");
    // 500 bricks fill the budget exactly, so a single triangle on a held copy is enough to refuse
    // the insert.
    LoadScene(500);
    SkipModels();
    struct Case
    {
        const char* name;
        size_t held;
        const char16_t* text;
    };
    const Case cases[] = {
        {"one brick", 1, u"This brick would go over the budget (100%)."},
        {"two bricks", 2, u"These bricks would go over the budget (100%)."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        tooltips.clear();
        const std::vector<B3BrickPtr> bricks = SceneBricks();
        // The second case clones while the first case's copy is still held. The count of 2
        // afterwards shows that cloning replaces the stick's content and does not add to it.
        bridge->cloneBricksOnClickStick(
            B3Brick::Set(bricks.begin(), bricks.begin() + static_cast<long>(c.held)), setA, setB);
        // The copies' models make them cost.
        GiveModels(1);
        bridge->updateBudgetMeter();
        ASSERT_EQ(bridge->getHeldBrickCount(), static_cast<int32_t>(c.held));
        EXPECT_EQ(bridge->GetHeldBricks().size(), c.held);
        EXPECT_FALSE(bridge->IsWithinBudget());
        B3Brick::Set inserted;
        BRIK::QVSnapShot* snapshot = nullptr;
        EXPECT_FALSE(bridge->insertClickStick(inserted, snapshot));
        ASSERT_EQ(tooltips.size(), 1u);
        EXPECT_EQ(tooltips[0].text, c.text);
        EXPECT_EQ(tooltips[0].milliseconds, 5000.0);
        // The refusal leaves the copies on the stick, so the player can still drop them or make
        // room.
        EXPECT_EQ(bridge->getHeldBrickCount(), static_cast<int32_t>(c.held));
    }
    // The budget is checked before the library is asked, so neither refusal reaches the stick's
    // own insert.
    EXPECT_EQ(std::count(counts->calls.begin(), counts->calls.end(), "ClickStick.Insert"), 0);
}

TEST_F(BridgeOperationsTest, NoInsertWithoutAPassedTest)
{
    bridge->createBrickOnClickStick(3000, 21, setA, setB);
    // With no canInsert the fake stick refuses each place, so updateClickStick records a failed
    // test. That latest result is what insertClickStick goes by, whatever an earlier test had
    // said.
    counts->canInsert = nullptr;
    EXPECT_FALSE(bridge->updateClickStick());
    // Both counters are read just before the insert, so that equality afterwards proves this
    // refusal is silent, unlike the one over budget, which shows a tooltip.
    const size_t posts = ui.posts.size();
    const size_t sent = ui.received.size();
    B3Brick::Set inserted;
    BRIK::QVSnapShot* snapshot = nullptr;
    EXPECT_FALSE(bridge->insertClickStick(inserted, snapshot));
    EXPECT_EQ(ui.posts.size(), posts);
    EXPECT_EQ(ui.received.size(), sent);
    EXPECT_EQ(std::count(counts->calls.begin(), counts->calls.end(), "ClickStick.Insert"), 0);
}

TEST_F(BridgeOperationsTest, ARefusedInsertOrPutBackChangesNothing)
{
    LoadScene(3);
    bridge->createBrickOnClickStick(3000, 21, setA, setB);
    const B3Brick::Set held = bridge->GetHeldBricks();
    ASSERT_EQ(held.size(), 1u);
    counts->insertSucceeds = false;
    // The output set is filled beforehand, so that a failed insert which cleared it or added to it
    // would show.
    B3Brick::Set inserted = {SceneBricks()[0]};
    const B3Brick::Set before = inserted;
    BRIK::QVSnapShot* snapshot = nullptr;
    EXPECT_FALSE(bridge->insertClickStick(inserted, snapshot));
    EXPECT_EQ(inserted, before);
    EXPECT_EQ(bridge->GetHeldBricks(), held);
    EXPECT_EQ(bridge->getHeldBrickCount(), 1);
    EXPECT_EQ(database->OwnScene().GetNumberOfBricks(), 3u);

    // This set keeps the removed object, and it is the same set that is handed to reinsertBricks
    // on both tries. The refused try must leave the scene at 2 bricks and post nothing; the second
    // brings it back to 3.
    const B3Brick::Set removed = {SceneBricks()[0]};
    bridge->removeBricks(removed);
    EXPECT_EQ(database->OwnScene().GetNumberOfBricks(), 2u);
    counts->undoRemoveSucceeds = false;
    const size_t meters = ui.posts.size();
    EXPECT_FALSE(bridge->reinsertBricks(removed));
    EXPECT_EQ(ui.posts.size(), meters);
    EXPECT_EQ(database->OwnScene().GetNumberOfBricks(), 2u);
    counts->undoRemoveSucceeds = true;
    EXPECT_TRUE(bridge->reinsertBricks(removed));
    EXPECT_EQ(database->OwnScene().GetNumberOfBricks(), 3u);
}

TEST_F(BridgeOperationsTest, WithRepeatOnTheCopyLeftOnTheStickIsNew)
{
    LoadScene(2);
    // Repeat makes the stick keep a brick after an insert. The inserted object is the one picked
    // up, so what remains held must be a different object, which the count of 0 below checks.
    counts->repeat = true;
    const B3Brick::Set picked = {SceneBricks()[0]};
    bridge->pickUpBricks(picked, setA, setB, nullptr, NiPoint3::ZERO);
    B3Brick::Set inserted;
    BRIK::QVSnapShot* snapshot = nullptr;
    ASSERT_TRUE(bridge->insertClickStick(inserted, snapshot));
    EXPECT_EQ(inserted, picked);
    ASSERT_EQ(bridge->GetHeldBricks().size(), 1u);
    EXPECT_EQ(bridge->GetHeldBricks().count(*picked.begin()), 0u);
    // The copy was never in the scene: released, it is the caller's to dispose of.
    EXPECT_FALSE(bridge->IsPickedUp());
    const B3Brick::Set copy = bridge->GetHeldBricks();
    bridge->releaseClickStickContent(setA, setB);
    EXPECT_TRUE(setA.empty());
    // Although the stick was loaded by a pick-up, the copy goes to setB, because the brick from
    // the scene has already gone back there.
    EXPECT_EQ(setB, copy);
}

TEST_F(BridgeOperationsTest, ReleasedContentGoesBackToTheSceneOrToTheCaller)
{
    LoadScene(2);
    bridge->createBrickOnClickStick(3100, 26, setA, setB);
    const B3Brick::Set made = bridge->GetHeldBricks();
    ASSERT_EQ(made.size(), 1u);
    const B3BrickPtr brick = *made.begin();
    ASSERT_EQ(brick->GetParts().size(), 2u);
    // The design's parts are listed with colour 21, so finding 26 on the second part shows that
    // the requested colour reaches beyond the first one.
    EXPECT_EQ(brick->GetPart(1)->getColour(), 26);
    const std::vector<std::string> expected = {"ClickStick.Clear", "ClickStick.SetContent(brick)",
                                               "ClickStick.Translate(1)", "ClickStick.Rotate(0)"};
    // The search looks for the four calls as one unbroken run anywhere in the record, so calls
    // made before or after them do not matter, but a call in between or a changed order fails.
    EXPECT_TRUE(std::search(counts->calls.begin(), counts->calls.end(), expected.begin(), expected.end()) !=
                counts->calls.end());

    const B3Brick::Set picked = {SceneBricks()[1]};
    // Picking up while the made brick is still held pushes that brick out first. It was never in
    // the scene, so it lands in setB; the scene brick picked up now lands in setA when it is
    // released in turn.
    bridge->pickUpBricks(picked, setA, setB, nullptr, NiPoint3::ZERO);
    EXPECT_TRUE(setA.empty());
    EXPECT_EQ(setB, made);
    bridge->releaseClickStickContent(setA, setB);
    EXPECT_EQ(setA, picked);
    EXPECT_EQ(bridge->getHeldBrickCount(), 0);
}

TEST_F(BridgeOperationsTest, AnUnknownDesignLeavesTheStickEmpty)
{
    bridge->createBrickOnClickStick(3000, 21, setA, setB);
    tooltips.clear();
    // The stick already holds a brick of design 3000 here. The failed creation still clears it, so
    // the old brick comes out through setB and nothing is held afterwards.
    bridge->createBrickOnClickStick(77, 21, setA, setB);
    ASSERT_EQ(tooltips.size(), 1u);
    EXPECT_EQ(tooltips[0].text, u"That brick is not valid for building in this mode.");
    EXPECT_EQ(tooltips[0].milliseconds, 0.0);
    EXPECT_EQ(bridge->getHeldBrickCount(), 0);
    EXPECT_TRUE(bridge->GetHeldBricks().empty());
    EXPECT_EQ(setB.size(), 1u);
}

TEST_F(BridgeOperationsTest, TheMarqueePicksThroughTheActiveCameraInCornerOrder)
{
    LoadScene(3);
    const std::vector<B3BrickPtr> bricks = SceneBricks();
    // A picked brick without an object is passed over.
    Fake::SceneBrick* stray = database->OwnScene().AddBrick(Plain(3000));
    // Each pick names a library brick and a part index. The stray one was added to the library
    // scene directly and so has no object of ours to return.
    database->OwnScene().picks = {{bricks[2]->GetLibraryBrick(), 0}, {stray, 0}};
    // Scale 2 and the move along z make the two kinds of conversion differ: a point at the world's
    // origin becomes (0 + 4) / 2 = 2 in z, while directions are neither moved nor scaled.
    root->SetWorldTransform(Placement(2.0f, NiPoint3(0.0f, 0.0f, -4.0f)));
    rays.clear();
    B3BRIKConnectivity::PartSet parts;
    // The corners are given right to left with a fraction. The bridge orders them and cuts them to
    // whole pixels, so 100 and 40.9 become 40 to 100, and the rays run left before right within
    // the top row, then the bottom row.
    bridge->getMarqueeContents(parts, 100.0f, 50.0f, 40.9f, 200.0f);
    EXPECT_EQ(rays, (std::vector<Ray>{{-1, 40, 50}, {-1, 100, 50}, {-1, 40, 200}, {-1, 100, 200}}));
    ASSERT_EQ(counts->frustums.size(), 1u);
    const std::vector<BRIK::Vector3>& frustum = counts->frustums[0];
    // The apex is the first origin in the root's space; the corners add the directions, turned only.
    EXPECT_EQ(frustum[0], BRIK::Vector3(0.0f, 0.0f, 2.0f));
    // The apex (0, 0, 2) plus the unnormalised direction (40, 50, 1) gives this corner, and the
    // other three follow in the order of their rays.
    EXPECT_EQ(frustum[1], BRIK::Vector3(40.0f, 50.0f, 3.0f));
    EXPECT_EQ(frustum[2], BRIK::Vector3(100.0f, 50.0f, 3.0f));
    EXPECT_EQ(frustum[3], BRIK::Vector3(40.0f, 200.0f, 3.0f));
    EXPECT_EQ(frustum[4], BRIK::Vector3(100.0f, 200.0f, 3.0f));
    EXPECT_EQ(parts, B3BRIKConnectivity::PartSet{bricks[2]->GetPart(0)});

    struct Case
    {
        const char* name;
        float x1, y1, x2, y2;
        bool camera;
        size_t rays;
    };
    // A marquee without area returns before any ray is asked for, and a camera that does not
    // answer stops the work after the first. The set still holds the part found above when the
    // first row runs, so an early return has to empty it as well.
    const Case cases[] = {
        {"zero width", 40.0f, 50.0f, 40.0f, 200.0f, true, 0},
        {"zero height", 40.0f, 50.0f, 100.0f, 50.0f, true, 0},
        {"no active camera", 40.0f, 50.0f, 100.0f, 200.0f, false, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        rays.clear();
        cameraAnswers = c.camera;
        bridge->getMarqueeContents(parts, c.x1, c.y1, c.x2, c.y2);
        EXPECT_TRUE(parts.empty());
        EXPECT_EQ(rays.size(), c.rays);
    }
    EXPECT_EQ(counts->frustums.size(), 1u);
}

TEST_F(BridgeOperationsTest, ConnectedBricksAreTheirObjects)
{
    LoadScene(3);
    const std::vector<B3BrickPtr> bricks = SceneBricks();
    // The link is entered from the first brick to the second only. The results must include the
    // starting bricks themselves, even the third, which is joined to nothing.
    database->OwnScene().joined[bricks[0]->GetLibraryBrick()] = {bricks[1]->GetLibraryBrick()};
    EXPECT_EQ(bridge->getConnectedBricks(bricks[0]), (B3Brick::Set{bricks[0], bricks[1]}));
    EXPECT_EQ(bridge->getConnectedBricksOfSet({bricks[0], bricks[2]}),
              (B3Brick::Set{bricks[0], bricks[1], bricks[2]}));
}

TEST_F(BridgeOperationsTest, ModelsLoadIntoTheSceneOrOntoTheStickAndSave)
{
    LoadScene(2);
    EXPECT_EQ(scene.size(), 2u);
    const std::string missing = "no model";
    // The length is passed beside the pointer, and 8 is the whole of "no model". An unknown model
    // must fail on both paths, into the scene and onto the stick.
    EXPECT_FALSE(bridge->loadModel(reinterpret_cast<const uint8_t*>(missing.data()), 8, scene, setB, true));
    EXPECT_FALSE(bridge->loadModel(reinterpret_cast<const uint8_t*>(missing.data()), 8, setA, setB, false));
    const std::string module = "module";
    ASSERT_TRUE(bridge->loadModel(reinterpret_cast<const uint8_t*>(module.data()), 6, setA, setB, false));
    EXPECT_EQ(bridge->GetHeldBricks().size(), 2u);
    EXPECT_EQ(bridge->getHeldBrickCount(), 2);
    // The module's bricks are held but did not come from the scene, so they do not count as picked
    // up. The library's module is released once its bricks are on the stick.
    EXPECT_FALSE(bridge->IsPickedUp());
    EXPECT_EQ(counts->modulesReleased, 1);
    EXPECT_TRUE(bridge->saveModel(false).empty());
    database->OwnScene().saved = "saved model";
    const std::vector<uint8_t> saved = bridge->saveModel(true);
    EXPECT_EQ(std::string(saved.begin(), saved.end()), "saved model");
    BRIK::BoundingBox box;
    counts->sceneBox = BRIK::BoundingBox(1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f);
    ASSERT_TRUE(bridge->getModelBounds(box));
    EXPECT_EQ(box, counts->sceneBox);
    bridge->clearAll();
    EXPECT_EQ(database->OwnScene().GetNumberOfBricks(), 0u);
}

TEST_F(BridgeOperationsTest, GroupsLiveUntilTheLibraryRemovesThem)
{
    LoadScene(2);
    const std::vector<B3BrickPtr> bricks = SceneBricks();
    // Membership is checked from both ends: the group knows the second brick's part, and the first
    // brick leads back to the group.
    B3BrickGroupPtr group = bridge->createGroup({bricks[0]->GetPart(0), bricks[1]->GetPart(0)});
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(bridge->GetGroups(), std::set<B3BrickGroupPtr>{group});
    EXPECT_TRUE(group->containsPart(bricks[1]->GetPart(0), false));
    NiPointer<B3BrickGroup> of;
    bricks[0]->getGroup(of);
    EXPECT_EQ(of, group);
    of = nullptr;

    // Our own pointer keeps the group object alive while the bridge no longer lists it, which is
    // what lets restoreGroup bring back the same object.
    bridge->removeGroup(group);
    EXPECT_TRUE(bridge->GetGroups().empty());
    bridge->restoreGroup(group);
    EXPECT_EQ(bridge->GetGroups(), std::set<B3BrickGroupPtr>{group});
    bricks[0]->setGroup(nullptr);
    bricks[1]->setGroup(nullptr);
}

TEST_F(BridgeOperationsTest, MovedFirstBonesPlaceTheirParts)
{
    LoadScene(1);
    const B3BrickPtr brick = SceneBricks()[0];
    BRIK::QVSceneChangedBone moved[2];
    moved[0].brick = brick->GetLibraryBrick();
    // This entry moves another bone of the same brick to (9, 9, 9). The part's node must end at
    // the place given by the second entry, which leaves boneIndex at its default.
    moved[0].boneIndex = 1;
    moved[0].transformation = BRIK::Matrix3D::Translation(BRIK::Vector3(9.0f, 9.0f, 9.0f));
    moved[1].brick = brick->GetLibraryBrick();
    moved[1].transformation = BRIK::Matrix3D::Translation(BRIK::Vector3(1.0f, 2.0f, 3.0f));
    // The change comes in through the listener the bridge registered on the scene, the path the
    // library itself would use.
    counts->listener->OnBonesChanged(moved, 2);
    EXPECT_EQ(brick->GetPart(0)->GetOwnNode()->GetTranslate(), NiPoint3(1.0f, 2.0f, 3.0f));
}

TEST_F(BridgeOperationsTest, HingesTurnOnlyInHingeModeAndKnowWhenTheyAreBlocked)
{
    LoadScene(1);
    Fake::HingeManipulator& hinge = database->OwnHingeManipulator();
    hinge.type = BRIK::QVHingeManipulator::kHinge;
    hinge.axis = BRIK::Vector3(0.0f, 1.0f, 0.0f);
    BRIK::QVBrick* brick = SceneBricks()[0]->GetLibraryBrick();
    // Outside hinge mode each request is turned down, and isHingeBlocked answers false because
    // there is no hinge to test.
    EXPECT_FALSE(bridge->setHingePart(brick, 0));
    EXPECT_EQ(bridge->getHingeType(), 0);
    EXPECT_FALSE(bridge->rotateHinge(0.5f));
    EXPECT_FALSE(bridge->isHingeBlocked());

    bridge->setHingeMode(true);
    ASSERT_TRUE(bridge->setHingePart(brick, 0));
    EXPECT_EQ(counts->calls.back(), "Hinge.StoreTransforms");
    NiPoint3 point;
    NiMatrix3 frame;
    ASSERT_TRUE(bridge->getHingeLocation(point, frame));
    // The third output, the second and their cross product.
    EXPECT_NEAR(frame.GetCol(0).x, 1.0f, 1e-6f);
    EXPECT_NEAR(frame.GetCol(1).y, 1.0f, 1e-6f);
    EXPECT_NEAR(frame.GetCol(2).z, 1.0f, 1e-6f);

    struct Case
    {
        const char* name;
        float lowest;
        float highest;
        bool blocked;
    };
    // A hinge is blocked only if it can turn neither way. The row from -1 to 0 cannot go forwards
    // yet is not blocked, so both directions have to be tried.
    const Case cases[] = {
        {"free both ways", -1.0f, 1.0f, false},
        {"only backwards", -1.0f, 0.0f, false},
        {"held at its place", 0.0f, 0.0f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        hinge.angle = 0.0f;
        hinge.lowest = c.lowest;
        hinge.highest = c.highest;
        EXPECT_EQ(bridge->isHingeBlocked(), c.blocked);
        // The test leaves the hinge where it found it.
        EXPECT_EQ(hinge.angle, 0.0f);
    }
    // The last case left both limits at 0, which would refuse the turn of 0.5.
    hinge.lowest = -1.0f;
    hinge.highest = 1.0f;
    EXPECT_TRUE(bridge->rotateHinge(0.5f));
    BRIK::QVSnapShot* snapshot = nullptr;
    EXPECT_TRUE(bridge->snapshotHinge(snapshot));
    EXPECT_EQ(counts->calls.back(), "Hinge.CreateSnapShot");
}
} // namespace
