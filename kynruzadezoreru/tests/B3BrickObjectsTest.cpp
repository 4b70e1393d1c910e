/*
 * Puts bricks, parts, groups and behaviours on a fake brick library and four recording interfaces,
 * then checks the messages, scene nodes and library state that result. A case wraps fake data
 * through MakeBrick; a model request the new part sends lands in a list, and the case answers it
 * with Complete, so it controls the time between asking and loading. Design numbers choose the
 * outcome, because the fixture's maps lead from design to template to asset and a gap in either
 * means no request. Bricks must be gone before the fixture's destructor counts the library objects
 * still alive.
 */
#include "kynruzadezoreru/B3Behavior.h"
#include "kynruzadezoreru/B3Brick.h"
#include "kynruzadezoreru/B3BrickGroup.h"
#include "kynruzadezoreru/B3Part.h"
#include "kynruzadezoreru/BBBGetRGBForBRIKColorIDMsg.h"
#include "kynruzadezoreru/BBBMsg2014.h"
#include "kynruzadezoreru/BBBMsg2040.h"

#include "database/TMapMappedObjects.h"
#include "kyngame/KYNGetTemplateComponentDataMsg.h"
#include "kyngame/testing/FakeBrickLibrary.h"
#include "kyngame/testing/GameObjTestFakes.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynrender/RenderAddObjectMsg.h"
#include "kynrender/RenderNodeEffectMsg.h"
#include "kynresmgr2/BoxGen.h"
#include "kynresmgr2/ResMgrCancelRequestMsg.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynresmgr2/TextureOnTriStrip.h"
#include "platform/engine/NiNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <locale>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace Fake = FakeBrickLibrary;

BRIK::Matrix3D At(float x, float y, float z)
{
    return BRIK::Matrix3D::Translation(BRIK::Vector3(x, y, z));
}

// A one-part brick of a design whose single bone stands at the place with the box.
Fake::Brick OnePart(uint32_t design, const BRIK::Matrix3D& place, const BRIK::BoundingBox& box,
                    uint32_t colour = 21)
{
    // The part's design is one above the brick's: brick 3000 holds part 3001, which the fixture's
    // maps lead to a mesh, while brick 4000 holds part 4001, which has no template.
    return Fake::Brick{design, {Fake::Part{{place}, {colour}, {}, {box}, design + 1}}};
}

void ExpectPoint(const NiPoint3& actual, const NiPoint3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

// Brick objects among a build-mode interface answering the brick-id table, game objects answering render
// rows, a resource manager keeping the model requests for the case to complete and a render interface
// keeping what is posted to it; every fake library object must be gone at the case's end.
class BrickObjectsTest : public ::testing::Test
{
protected:
    // Members initialise in the order of their declaration, not of this list. liveAtStart stands
    // before database in the class, so the baseline is counted before the fake database is made.
    BrickObjectsTest()
        : resources(KYN_INTERFACE_RESMGR), objects(KYN_INTERFACE_GAMEOBJ), bbb(KYN_INTERFACE_BBB),
          render(KYN_INTERFACE_RENDER), counts(std::make_shared<Fake::Counts>()),
          liveAtStart(Fake::LiveObjects()), database(new Fake::Database({}, counts))
    {
        table.RegisterInterface(&resources);
        table.RegisterInterface(&objects);
        table.RegisterInterface(&bbb);
        table.RegisterInterface(&render);
        resources.onMessage = [this](BaseMessage& message)
        {
            if (message.msgID == ResMgrRequestResourceMsg::kID)
            {
                auto& request = static_cast<ResMgrRequestResourceMsg&>(message);
                // The id is set before the copy is stored, so the sender and the kept request
                // carry the same number. The first one is 40.
                request.requestID = nextRequest++;
                requests.push_back(request);
            }
            if (message.msgID == ResMgrCancelRequestMsg::kID)
            {
                cancelled.push_back(static_cast<ResMgrCancelRequestMsg&>(message).requestID);
            }
        };
        resources.answer = true;
        bbb.Answer<BBBMsg2014>(
            [this](BBBMsg2014& design)
            {
                const auto found = templates.find(design.brickID);
                // A design without a template is still an answered message; -1 in objectID says
                // that nothing was found.
                design.objectID = found != templates.end() ? found->second : -1;
                return true;
            });
        objects.Answer<KYNGetTemplateComponentDataMsg>(
            [this](KYNGetTemplateComponentDataMsg& query)
            {
                const auto found = assets.find(query.templateID);
                // A template without an asset leaves the query refused and its rows empty, which
                // is a different way to fail from the -1 above.
                if (found == assets.end())
                {
                    return false;
                }
                auto row = std::make_shared<TMapTableColumns>();
                (*row)[u"RenderComponent"][u"render_asset"].SetWString(found->second);
                query.rows.emplace(KynNamedValue(u"id", 1), row);
                return true;
            });
        // The gaps are used by the cases: part 3003 has template 6003 but no asset, and part 4001
        // is in neither map.
        templates = {{3001, 6001}, {3002, 6002}, {3003, 6003}};
        assets = {{6001, u"mesh/bricks/3001.nif"}, {6002, u"mesh/bricks/3002.nif"}};
    }
    ~BrickObjectsTest() override
    {
        // Bricks are locals of the test body and are destroyed by now, so giving back the
        // database's reference comes last, just before the count.
        database->Release();
        EXPECT_EQ(Fake::LiveObjects(), liveAtStart) << "a brick library reference was left held";
    }

    Fake::Scene& Scene() { return database->OwnScene(); }
    // The library brick goes into the database's own scene, and the bricks of a case share one
    // root node.
    B3BrickPtr MakeBrick(const Fake::Brick& data) { return new B3Brick(table, root, Scene().AddBrick(data)); }
    // The model request's completion with a loaded node (or none).
    void Complete(size_t index, NiNode* model)
    {
        // Works on a copy, so a completion that sends another request can grow the list without
        // disturbing the message it was handed. An index that was not requested makes at() throw.
        ResMgrRequestResourceMsg done = requests.at(index);
        done.model = model;
        done.completion(&done);
    }
    template <typename Message> std::vector<Message*> RenderPosts() const { return render.Posted<Message>(); }

    KYNInterfaceTable table;
    RecordingInterface resources;
    RecordingInterface objects;
    RecordingInterface bbb;
    RecordingInterface render;
    std::shared_ptr<Fake::Counts> counts;
    int liveAtStart;
    // The fixture owns the reference from new and gives it back with Release in the destructor.
    Fake::Database* database;
    NiNodePtr root = new NiNode();
    std::map<int32_t, int32_t> templates;
    std::map<int32_t, std::u16string> assets;
    // Kept in the order sent: with a single brick, index 0 is its part's model, and a marker
    // texture asked for later is at the back.
    std::vector<ResMgrRequestResourceMsg> requests;
    std::vector<int32_t> cancelled;
    int32_t nextRequest = 40;
};

TEST_F(BrickObjectsTest, APartAsksForItsModelOnceAndShowsItTaggedForThePicker)
{
    const BRIK::BoundingBox box(-0.5f, 0.0f, -0.5f, 0.5f, 1.0f, 0.5f);
    B3BrickPtr brick = MakeBrick(OnePart(3000, At(1.0f, 2.0f, 3.0f), box));
    B3Part* part = brick->GetPart(0);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->GetDesignId(), 3001);
    EXPECT_EQ(part->getColour(), 21);
    EXPECT_EQ(part->GetOwnNode()->GetParent(), root.data());
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].fileName, "mesh/bricks/3001.nif");
    EXPECT_EQ(requests[0].resourceKind, ResMgrRequestResourceMsg::kKindByExtension);
    EXPECT_EQ(requests[0].loadAsTexturingProperty, 0);
    EXPECT_EQ(requests[0].loadThroughRenderer, 1);
    EXPECT_EQ(requests[0].completionContext, part);
    // The part names itself as the context and keeps the id, which it needs to withdraw the
    // request if it goes first.
    EXPECT_EQ(part->GetPendingRequest(), 40);

    // A second request while the first is out asks for nothing.
    part->requestModel();
    EXPECT_EQ(requests.size(), 1u);

    // Hidden while the model is still on its way. The part has to remember this and apply it to
    // the node when it arrives, which the culled check below confirms.
    part->hide();
    // This counted pointer keeps the node alive beyond the part, since its tag is read again after
    // the brick is gone.
    NiNodePtr model = new NiNode();
    Complete(0, model);
    // -1 stands for no request being out.
    EXPECT_EQ(part->GetPendingRequest(), -1);
    NiNodePtr shown;
    part->getModelNode(shown);
    EXPECT_EQ(shown, model);
    EXPECT_EQ(model->GetParent(), part->GetOwnNode());
    EXPECT_TRUE(model->GetAppCulled());
    EXPECT_EQ(B3Part::FromPickedNode(model), part);
    const auto adds = RenderPosts<RenderAddObjectMsg>();
    ASSERT_EQ(adds.size(), 1u);
    EXPECT_EQ(adds[0]->shaderType, 49);
    EXPECT_EQ(adds[0]->node, model);
    EXPECT_TRUE(adds[0]->keep);
    EXPECT_EQ(adds[0]->pickListType, 10);
    EXPECT_EQ(adds[0]->renderEnvironment, 2);
    EXPECT_EQ(render.PostPriorities(), std::vector<float>{1.0f});
    EXPECT_EQ(bbb.Count(BBBMsg2040::kID), 1u);
    // The colour went onto the model.
    EXPECT_EQ(bbb.Count(BBBGetRGBForBRIKColorIDMsg::kID), 1u);
    part->show();
    EXPECT_FALSE(model->GetAppCulled());

    // A part that goes takes its tag off the model the render pipe still holds.
    brick = nullptr;
    EXPECT_EQ(B3Part::FromPickedNode(model), nullptr);
    // The request had already completed, so there was nothing left to withdraw.
    EXPECT_TRUE(cancelled.empty());
}

TEST_F(BrickObjectsTest, AMissingModelShowsAWhiteBoxOfThePartsBoneBoxes)
{
    struct Case
    {
        const char* name;
        uint32_t design;
        bool loadFails;
    };
    // Three ways to the same box: part 4001 has no template, part 3003 has template 6003 without
    // an asset, and part 3001 is requested but its completion brings no node.
    const Case cases[] = {
        {"no template for the design", 4000, false},
        {"no render asset for the template", 3002, false},
        {"the model does not load", 3000, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Complete(0) must reach this round's request, so those of earlier rounds are dropped.
        requests.clear();
        // Two bones, the second turned a quarter about y and moved: the box stays in the bones' own space.
        BRIK::Matrix3D turned = BRIK::Matrix3D::RotationY(1.5707964f);
        turned.SetTranslation(BRIK::Vector3(5.0f, 0.0f, 0.0f));
        Fake::Part data{{At(0.0f, 0.0f, 0.0f), turned},
                        {5},
                        {},
                        {BRIK::BoundingBox(-1.0f, 0.0f, -0.5f, 1.0f, 1.0f, 0.5f),
                         BRIK::BoundingBox(0.0f, -2.0f, 0.0f, 3.0f, 0.5f, 0.25f)},
                        c.design + 1};
        B3BrickPtr brick = MakeBrick(Fake::Brick{c.design, {data}});
        B3Part* part = brick->GetPart(0);
        if (c.loadFails)
        {
            ASSERT_EQ(requests.size(), 1u);
            Complete(0, nullptr);
        }
        else
        {
            // Without an asset name nothing is asked for, and the box is there as soon as the
            // brick is built.
            EXPECT_TRUE(requests.empty());
        }
        NiNodePtr model;
        part->getModelNode(model);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->GetName(), "missingBrick");
        EXPECT_EQ(B3Part::FromPickedNode(model), part);
        BRIK::BoundingBox bounds;
        part->getLibraryBounds(bounds, false);
        // The smallest and largest value on each axis over both boxes: x from -1 to 3, y from -2
        // to 1, z from -0.5 to 0.5. The second bone's turn and shift play no part.
        EXPECT_EQ(bounds, BRIK::BoundingBox(-1.0f, -2.0f, -0.5f, 3.0f, 1.0f, 0.5f));
        model->UpdateWorldBound();
        // Placed by the bones, the second box turns and moves.
        BRIK::BoundingBox world;
        part->getLibraryBounds(world, true);
        // The quarter turn takes z to x and x to -z. The second box's z of 0 to 0.25 becomes x of
        // 5 to 5.25 after the shift, and its x of 0 to 3 becomes z of -3 to 0.
        EXPECT_NEAR(world.maximum.x, 5.25f, 1e-5f);
        EXPECT_NEAR(world.minimum.z, -3.0f, 1e-5f);
    }
}

TEST_F(BrickObjectsTest, APartThatGoesBeforeItsModelWithdrawsTheRequest)
{
    B3BrickPtr brick = MakeBrick(OnePart(3000, At(0.0f, 0.0f, 0.0f), BRIK::BoundingBox()));
    ASSERT_EQ(requests.size(), 1u);
    brick = nullptr;
    // 40 is the first id the fixture hands out, so the part withdrew its own request and withdrew
    // it once.
    EXPECT_EQ(cancelled, std::vector<int32_t>{40});
    // The withdrawn request's completion never runs: nothing reached the render interface.
    EXPECT_TRUE(render.posts.empty());
    EXPECT_EQ(bbb.Count(BBBMsg2040::kID), 0u);
}

TEST_F(BrickObjectsTest, HighlightsNeedTheModelAndEndOnlyWhatStarted)
{
    B3BrickPtr brick = MakeBrick(OnePart(3000, At(0.0f, 0.0f, 0.0f), BRIK::BoundingBox()));
    B3Part* part = brick->GetPart(0);
    const NiColorA colour(0.2f, 0.4f, 0.6f, 0.8f);
    // There is no node to carry the effect yet, so the call is dropped and not remembered, unlike
    // hide(), which is applied to a model that arrives later.
    part->highlight(colour);
    part->unHighlight();
    EXPECT_FALSE(part->IsHighlighted());
    Complete(0, new NiNode());
    // Loading posts its own render message. Clearing it leaves just the effect messages to count.
    render.posts.clear();
    // Not highlighted later because the model came.
    part->unHighlight();
    EXPECT_TRUE(render.posts.empty());

    part->highlight(colour);
    part->unHighlight();
    // The second end finds no highlight running and posts nothing, so two effects are expected and
    // not three.
    part->unHighlight();
    const auto effects = RenderPosts<RenderNodeEffectMsg>();
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_EQ(effects[0]->effectType, 4);
    EXPECT_EQ(effects[0]->effectTime, 1.0f);
    EXPECT_FALSE(effects[0]->remove);
    EXPECT_EQ(effects[0]->fadeStart, 0.0f);
    EXPECT_EQ(effects[0]->fadeEnd, 0.12f);
    EXPECT_EQ(effects[0]->color, colour);
    EXPECT_EQ(effects[1]->effectType, 4);
    EXPECT_TRUE(effects[1]->remove);
    EXPECT_EQ(render.PostPriorities(), (std::vector<float>{0.65f, 0.65f}));
}

TEST_F(BrickObjectsTest, TheLibrarysRowsBecomeThePartsRotationColumns)
{
    // Turns about two axes give a matrix that differs from its transpose, so copying rows to rows
    // would fail here. With an unturned part both ways would pass.
    BRIK::Matrix3D placement = BRIK::Matrix3D::RotationY(0.5f) * BRIK::Matrix3D::RotationX(0.25f);
    placement.SetTranslation(BRIK::Vector3(4.0f, -1.0f, 2.5f));
    B3BrickPtr brick = MakeBrick(OnePart(3000, placement, BRIK::BoundingBox()));
    const NiNode& own = *brick->GetPart(0)->GetOwnNode();
    ExpectPoint(own.GetTranslate(), NiPoint3(4.0f, -1.0f, 2.5f));
    for (const BRIK::Vector3& axis :
         {BRIK::Vector3(1.0f, 0.0f, 0.0f), BRIK::Vector3(0.0f, 1.0f, 0.0f), BRIK::Vector3(0.0f, 0.0f, 1.0f)})
    {
        // TransformVector turns without moving, so it compares directly with the node's rotation.
        // The three unit axes together fix the whole matrix.
        const BRIK::Vector3 library = placement.TransformVector(axis);
        ExpectPoint(own.GetRotate() * NiPoint3(axis.x, axis.y, axis.z),
                    NiPoint3(library.x, library.y, library.z));
    }
}

TEST_F(BrickObjectsTest, TheBehaviourMarkerStandsAlongItsDirection)
{
    B3BrickPtr brick = MakeBrick(OnePart(3000, At(0.0f, 0.0f, 0.0f), BRIK::BoundingBox()));
    B3Part* part = brick->GetPart(0);
    auto* library = new Fake::Behavior(u"Spin");
    library->attributes = {{u"Position", u"1 2 3"}, {u"Direction", u"0 2 0"}};
    B3BehaviorPtr behavior = new B3Behavior(library);
    // The B3Behavior keeps the library object alive, so the test gives up the reference from new
    // and can go on using the raw pointer for as long as behavior lives.
    library->Release();
    EXPECT_EQ(behavior->getName(), u"Spin");

    NiPoint3 direction;
    ASSERT_TRUE(behavior->getDirection(u"Direction", direction));
    // The text gives a length of 2. getDirection returns the unit vector.
    ExpectPoint(direction, NiPoint3(0.0f, 1.0f, 0.0f));

    part->setBehavior(behavior);
    EXPECT_EQ(library->attachedBrick, brick->GetLibraryBrick());
    EXPECT_EQ(library->attachedPart, 0u);
    TextureOnTriStrip& marker = part->GetMarker();
    ASSERT_TRUE(marker.IsBuilt());
    EXPECT_FALSE(marker.IsHidden());
    // The marker stands 0.01 out from the position along the unit direction, so y is 2 + 0.01
    // while x and z stay as written.
    ExpectPoint(marker.GetNode()->GetTranslate(), NiPoint3(1.0f, 2.01f, 3.0f));
    EXPECT_EQ(marker.GetNode()->GetParent(), part->GetOwnNode());
    // The marker's texture is the configured one (the default without a configuration).
    ASSERT_FALSE(requests.empty());
    // The file name as shipped, case and all: the resource folder is read case-sensitively.
    EXPECT_EQ(requests.back().fileName, "textures/ui/mission_comics/Hud_icons/Smashable.dds");

    // A hidden part keeps its marker as it was.
    part->hide();
    library->attributes.erase(u"Position");
    // On a shown part the missing position would end the behaviour. On a hidden one the update
    // changes nothing, and the check waits until show().
    part->updateBehaviorMarker();
    EXPECT_FALSE(marker.IsHidden());
    EXPECT_EQ(part->GetBehavior(), behavior);

    // Shown again without a readable position, the behaviour lets go of the part.
    part->show();
    EXPECT_EQ(part->GetBehavior(), nullptr);
    EXPECT_TRUE(marker.IsHidden());
    // behavior still holds the fake, so it can be asked after the part has let go of it.
    EXPECT_EQ(library->attachedBrick, nullptr);
}

TEST_F(BrickObjectsTest, BehaviourPlacesFromTheWorldGoIntoThePartsSpace)
{
    BRIK::Matrix3D placement = BRIK::Matrix3D::RotationY(1.5707964f);
    placement.SetTranslation(BRIK::Vector3(10.0f, 0.0f, 0.0f));
    B3BrickPtr brick = MakeBrick(OnePart(3000, placement, BRIK::BoundingBox()));
    B3Part* part = brick->GetPart(0);
    auto* library = new Fake::Behavior(u"Move");
    B3BehaviorPtr behavior = new B3Behavior(library);
    library->Release();
    // Taking off the part's place leaves (0, 1, -2). The quarter turn maps the part's x to the
    // world's -z, so turning back gives (2, 1, 0). The direction is turned but not moved, and its
    // length of 3 is brought to 1.
    part->setBehaviorFromWorld(behavior, NiPoint3(10.0f, 1.0f, -2.0f), NiPoint3(0.0f, 0.0f, -3.0f));
    NiPoint3 position;
    NiPoint3 direction;
    ASSERT_TRUE(behavior->getVector(u"Position", position));
    ASSERT_TRUE(behavior->getVector(u"Direction", direction));
    ExpectPoint(position, NiPoint3(2.0f, 1.0f, 0.0f));
    ExpectPoint(direction, NiPoint3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(part->GetBehavior(), behavior);
}

// Decimal commas, as a German or French locale writes numbers.
struct CommaDecimals : std::numpunct<char>
{
    char do_decimal_point() const override { return ','; }
};

TEST(B3BehaviorText, VectorsAreTextOfSixDigitsInEveryLocale)
{
    // The new locale takes ownership of the facet and deletes it with its last copy. The global
    // locale counts for the whole process, so the old one is kept to be put back.
    const std::locale before = std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
    // A stream takes the global locale when it is made. This control shows that the comma is in
    // force, without which the checks below would prove nothing.
    std::ostringstream localised;
    localised << 0.5f;
    EXPECT_EQ(localised.str(), "0,5");

    EXPECT_EQ(B3Behavior::VectorText(NiPoint3(0.5f, 1.0f, -2.0f)), u"0.5 1 -2");
    // Six significant digits, not six decimals: 123456789 is cut to 1.23457e+08, and so does not
    // read back as the same number.
    EXPECT_EQ(B3Behavior::VectorText(NiPoint3(1.0f / 3.0f, 123456789.0f, 1e-7f)),
              u"0.333333 1.23457e+08 1e-07");
    struct Case
    {
        const char16_t* text;
        bool reads;
        NiPoint3 vector;
    };
    // The second row shows what is accepted: leading blanks, a plus sign, an exponent, a tab, a
    // missing leading zero and trailing words. Refused are a decimal comma, too few numbers, nan,
    // a value beyond the range of float, and empty text.
    const Case cases[] = {
        {u"0.5 1 -2", true, {0.5f, 1.0f, -2.0f}},
        {u"  +1.5e1\t-0 .25 and more", true, {15.0f, 0.0f, 0.25f}},
        {u"0,5 1 -2", false, {}},
        {u"1 2", false, {}},
        {u"1 nan 3", false, {}},
        {u"1 1e60 3", false, {}},
        {u"", false, {}},
    };
    for (const Case& c : cases)
    {
        // Narrows each 16-bit character to one byte, which works for these rows because their text
        // is ASCII.
        SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
        // The sevens show that a failed read leaves the caller's vector untouched, even where the
        // first number was readable.
        NiPoint3 read(7.0f, 7.0f, 7.0f);
        EXPECT_EQ(B3Behavior::ReadVector(c.text, read), c.reads);
        if (c.reads)
        {
            ExpectPoint(read, c.vector);
        }
        else
        {
            ExpectPoint(read, NiPoint3(7.0f, 7.0f, 7.0f));
        }
    }
    // The checks above are EXPECTs, which do not leave the function, so a failing row still gets
    // here and later tests find the old locale.
    std::locale::global(before);
}

TEST_F(BrickObjectsTest, PartListsGiveTheirBoundsAndWhetherEveryModelCame)
{
    B3BrickPtr brick = MakeBrick(
        OnePart(3000, At(10.0f, 0.0f, 10.0f), BRIK::BoundingBox(-0.5f, 0.0f, -0.5f, 0.5f, 1.0f, 0.5f)));
    std::vector<B3PartPtr> parts = {brick->GetPart(0)};
    NiPoint3 minimum;
    NiPoint3 maximum;
    getPartsBounds(parts, minimum, maximum);
    // The box reaches 0.5 to each side of the part's place at 10 in x and z, giving 9.5 to 10.5.
    ExpectPoint(minimum, NiPoint3(9.5f, 0.0f, 9.5f));
    ExpectPoint(maximum, NiPoint3(10.5f, 1.0f, 10.5f));

    B3BrickPtr missing = MakeBrick(OnePart(4000, At(0.0f, 0.0f, 0.0f), BRIK::BoundingBox()));
    parts.push_back(missing->GetPart(0));
    // An empty list has nothing to wait for and counts as loaded.
    EXPECT_TRUE(allModelsLoaded({}));
    // The second part already shows its missing-model box, which counts as a model. The first
    // part's open request alone makes this false.
    EXPECT_FALSE(allModelsLoaded(parts));
    Complete(0, new NiNode());
    EXPECT_TRUE(allModelsLoaded(parts));
}

TEST_F(BrickObjectsTest, BricksAttachThemselvesAndMoveTheirPartsIntoGroups)
{
    Fake::Brick data{3000,
                     {Fake::Part{{At(0.0f, 0.0f, 0.0f)}, {21}, {}, {}, 3001},
                      Fake::Part{{At(1.0f, 0.0f, 0.0f)}, {26}, {}, {}, 3002}}};
    Fake::SceneBrick* library = Scene().AddBrick(data);
    B3BrickPtr brick = new B3Brick(table, root, library);
    EXPECT_EQ(library->GetUser(), brick.data());
    EXPECT_EQ(B3Brick::FromLibrary(library), brick);
    ASSERT_EQ(brick->GetParts().size(), 2u);
    EXPECT_EQ(brick->GetPart(1)->GetDesignId(), 3002);
    EXPECT_EQ(brick->GetPart(1)->getColour(), 26);
    // An index past the last part answers null.
    EXPECT_EQ(brick->GetPart(2), nullptr);

    // Groups nested two deep; moving a part refreshes the groups' boxes up the chain.
    auto* outerLibrary = static_cast<Fake::Group*>(Scene().CreateBrickGroup(nullptr, nullptr));
    auto* innerLibrary = static_cast<Fake::Group*>(Scene().CreateBrickGroup(outerLibrary, nullptr));
    B3BrickGroupPtr outer = new B3BrickGroup(root, outerLibrary);
    B3BrickGroupPtr inner = new B3BrickGroup(root, innerLibrary);
    EXPECT_EQ(outerLibrary->GetUser(), outer.data());
    EXPECT_EQ(inner->getParent(), outer.data());
    EXPECT_TRUE(inner->isEmpty());

    // Asking one part moves the whole brick: part 1 follows into the inner group although it was
    // not asked.
    brick->GetPart(0)->setGroup(inner);
    EXPECT_EQ(library->PartGroup(0), innerLibrary);
    EXPECT_EQ(library->PartGroup(1), innerLibrary);
    NiPointer<B3BrickGroup> found;
    brick->getGroup(found);
    EXPECT_EQ(found, inner);
    EXPECT_FALSE(inner->isEmpty());
    EXPECT_TRUE(inner->containsPart(brick->GetPart(1), false));
    EXPECT_FALSE(outer->containsPart(brick->GetPart(1), false));
    // The flag decides whether nested groups are searched. The outer group holds the part only
    // through the inner one.
    EXPECT_TRUE(outer->containsPart(brick->GetPart(1), true));

    B3BrickObject::Set parts;
    outer->collectParts(parts);
    EXPECT_EQ(parts, (B3BrickObject::Set{brick->GetPart(0), brick->GetPart(1)}));
    B3BrickObject::Set children;
    outer->collectChildren(children);
    // collectChildren stops at the first level and names the inner group, while collectParts above
    // went down to the parts inside it.
    EXPECT_EQ(children, B3BrickObject::Set{inner.data()});
    B3Brick::Set bricks;
    inner->collectBricks(bricks);
    EXPECT_EQ(bricks, B3Brick::Set{brick});
    NiPointer<B3BrickGroup> top;
    inner->getTopGroup(top);
    EXPECT_EQ(top, outer);

    // The boxes are planted in the fakes. The part then moves to x = 2 while the expected maximum
    // stays at 1, so the values must have been asked from the library and not worked out from the
    // part.
    innerLibrary->box = BRIK::BoundingBox(0.0f, 0.0f, 0.0f, 1.0f, 2.0f, 3.0f);
    outerLibrary->box = BRIK::BoundingBox(-1.0f, 0.0f, 0.0f, 1.0f, 2.0f, 4.0f);
    brick->GetPart(1)->setTransform(At(2.0f, 0.0f, 0.0f));
    ExpectPoint(inner->GetBoundsBox().GetMax(), NiPoint3(1.0f, 2.0f, 3.0f));
    ExpectPoint(outer->GetBoundsBox().GetMin(), NiPoint3(-1.0f, 0.0f, 0.0f));
    ExpectPoint(outer->GetBoundsBox().GetMax(), NiPoint3(1.0f, 2.0f, 4.0f));

    inner->showBounds(NiColorA(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_TRUE(inner->GetBoundsBox().IsBuilt());
    EXPECT_TRUE(inner->GetBoundsBox().IsVisible());
    inner->hideBounds();
    EXPECT_FALSE(inner->GetBoundsBox().IsVisible());

    // Leaving the group refreshes the old one; a group made its own top loses its parent.
    const int asked = innerLibrary->boxesAsked;
    brick->setGroup(nullptr);
    EXPECT_EQ(library->PartGroup(0), nullptr);
    EXPECT_GT(innerLibrary->boxesAsked, asked);
    inner->setGroup(nullptr);
    EXPECT_EQ(inner->getParent(), nullptr);

    // Objects that go detach themselves from the library.
    found = nullptr;
    // top is a counted pointer to the outer group, so while it is set, clearing outer would not
    // destroy the group.
    top = nullptr;
    bricks.clear();
    outer = nullptr;
    EXPECT_EQ(outerLibrary->GetUser(), nullptr);
    brick = nullptr;
    EXPECT_EQ(library->GetUser(), nullptr);
    // CreateBrickGroup left the test a reference to each fake group. Keeping them would show up in
    // the live count of the fixture's destructor.
    outerLibrary->Release();
    innerLibrary->Release();
}

TEST_F(BrickObjectsTest, APartStillHeldAfterItsBrickWentReachesNoBrick)
{
    B3BrickPtr brick = MakeBrick(OnePart(3000, At(1.0f, 2.0f, 3.0f), BRIK::BoundingBox()));
    // Holding a part does not keep its brick alive, so the part has to cope with a brick that is
    // gone.
    B3PartPtr part = brick->GetPart(0);
    part->showBounds(NiColorA(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_TRUE(part->GetBoundsBox().IsVisible());
    brick = nullptr;
    // The brick hid the part's bounds as it went.
    EXPECT_FALSE(part->GetBoundsBox().IsVisible());
    EXPECT_EQ(part->getLibraryBrick(), nullptr);
    // The nines show that the position is overwritten with zero and not left as it was.
    NiPoint3 position(9.0f, 9.0f, 9.0f);
    part->getPosition(position);
    ExpectPoint(position, NiPoint3::ZERO);
    part->setColour(5);
    // The part keeps its colour itself, so it can change without a brick to pass it on to.
    EXPECT_EQ(part->getColour(), 5);
}
} // namespace
