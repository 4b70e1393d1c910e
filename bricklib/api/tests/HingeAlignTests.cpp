/*
 * Checks the tool that aligns two hinged bricks by a feature picked on each. Pick gathers the
 * features under the ray into the hover selection, Select turns that into the first and then the
 * second selection, and Align moves the bricks and empties all of them. The tests steer Pick
 * through scripted fields whose hit distance they switch on and off between steps. The choice of
 * the best pair and the record reported for a feature are tested directly, without a ray.
 */
#include "SceneTestSupport.h"

#include "../../scene/tests/ScriptedField.h"

#include "bricklib/ConnectionFieldPlanar.h"
#include "bricklib/QVHingeAlignManipulatorImplementation.h"
#include "bricklib/TestPhysicsScene.h"

#include <initializer_list>

namespace BRIK::ApiTest
{
namespace
{

using F = ConnectionFieldFamily;
using SceneTest::ScriptedField;
using Align = QVHingeAlignManipulatorImplementation;

// Two bricks joined by a hinge (one hinged element, two rigid elements) and a lone brick above them, all on
// the ray straight down the y axis. Scripted fields on them are hit at the squared distances a test gives;
// the bricks' own fields lie far beyond those along the ray.
struct HingeAlign : QVSceneFixture
{
    // The collision check is off because both hinge sides stand at the same place and would
    // overlap.
    void SetUp() override
    {
        QVSceneFixture::SetUp();
        qv->scene->physicsCollisionCheck = false;
        standing = dbs.NewBrickAt(TestBrickDatabase::kHingeA, 0.0f);
        moving = dbs.NewBrickAt(TestBrickDatabase::kHingeB, 0.0f);
        lone = dbs.NewBrick(TestBrickDatabase::kBrick1x1, Matrix3D::Translation(Vector3(0, 5, 0)));
        ASSERT_EQ(Add({standing, moving, lone})->GetNumberOfBricks(), 3u);
        manipulator = new Align(qv.Get());
    }
    // The brick must be in the scene, as its element is reached through the scene part. The
    // scripted fields are put on this same element.
    static PrimitiveElement* ElementOf(const QVBrickImplementation& brick)
    {
        return brick.parts[0]->scenePart->primitiveElements[0].Get();
    }
    // A field of the family on the brick's element, hit at the squared distance (negative: never).
    ScriptedField* Field(const QVBrickImplementation& brick, F family, float hit = -1.0f, int32_t type = 0)
    {
        RefPointer<ScriptedField> field(
            new ScriptedField(family, SceneTest::ScriptedFrame(), SceneTest::ScriptedFrame(), false, Matrix3D(), type));
        field->pickDistance = hit;
        // The element keeps a reference, so the plain pointer returned stays valid after the local
        // one is gone. The field also stays for the rest of the test, which is why tests set its
        // distance back to -1 to take it out of reach.
        ElementOf(brick)->connectionFields.push_back(field);
        return field.Get();
    }
    // Builds a feature by hand for the calls that take features directly; the field's hit distance
    // plays no part there.
    static Scene::Feature On(const QVBrickImplementation& brick, ScriptedField* field)
    {
        return Scene::Feature{ElementOf(brick), field, 0, Matrix3D()};
    }
    bool Pick() { return manipulator->Pick(&origin, &down); }

    RefPointer<QVBrickImplementation> standing, moving, lone;
    RefPointer<Align> manipulator;
    Vector3 origin{0, 200, 0}, down{0, -1, 0};
};

TEST_F(HingeAlign, FeaturesAtOnePlaceAllHoverAndTheFirstIsReported)
{
    Field(*standing, F::Fixed, 2.0f);
    // The squared distances 2.0 and 2.00005 differ by only 0.00005, which counts as one place, so
    // both features hover.
    Field(*moving, F::Hinge, 2.00005f);
    ASSERT_TRUE(Pick());
    ASSERT_EQ(manipulator->hoverSelection.size(), 2u);
    QVFeatureInfo first, second, hover;
    manipulator->GetFeatures(&first, &second, &hover);
    // Compared with whatever stands first in the hover selection, so the test does not depend on
    // which of the two bricks that is.
    EXPECT_EQ(hover.brick, Align::ToFeatureInfo(manipulator->hoverSelection[0]).brick);
    EXPECT_EQ(hover.kind, static_cast<int32_t>(manipulator->hoverSelection[0].field->GetFamily()) + 1);
    // Kind 0 marks an empty record. Features do report other numbers: a hinge field gives 2 and a
    // rail field 6.
    EXPECT_EQ(first.kind, 0) << "nothing selected: the empty record";
    EXPECT_EQ(second.brick, nullptr);
}

TEST_F(HingeAlign, AFirstSelectionOfRailsOrSlidersNeverOffersAHover)
{
    for (F family : {F::Rail, F::Slider})
    {
        // Drops the first selection left by the previous family, so that the next Select fills the
        // first selection again.
        manipulator->Reset();
        ScriptedField* first = Field(*standing, family, 2.0f);
        ASSERT_TRUE(Pick());
        manipulator->Select();
        // With the selected field out of reach, the fixed field on the other brick is the only
        // scripted one the ray can hit. The empty hover is then due to the family selected first.
        first->pickDistance = -1.0f;
        ScriptedField* other = Field(*moving, F::Fixed, 2.0f);
        EXPECT_FALSE(Pick());
        EXPECT_TRUE(manipulator->hoverSelection.empty());
        other->pickDistance = -1.0f;
    }
}

TEST_F(HingeAlign, AnAxlePairWhoseSidesDifferBeatsAnEqualOneInEitherOrder)
{
    // The last argument is the type, which tells the sides of an axle apart here: 2 with 2 is the
    // equal pair, 2 with 3 the differing one.
    ScriptedField* axle = Field(*standing, F::Axle, -1.0f, 2);
    ScriptedField* same = Field(*moving, F::Axle, -1.0f, 2);
    ScriptedField* other = Field(*moving, F::Axle, -1.0f, 3);
    // Running both orders shows that the differing pair wins by its sides and not by being met
    // first or last.
    for (const auto& order : {BasicArray<ScriptedField*>{same, other}, BasicArray<ScriptedField*>{other, same}})
    {
        BasicArray<Scene::Feature> second;
        for (ScriptedField* field : order)
            second.push_back(On(*moving, field));
        Align::FeaturePair pair;
        ASSERT_TRUE(Align::FindAlignment({On(*standing, axle)}, second, &pair));
        EXPECT_EQ(pair.second.field, other);
    }
}

TEST_F(HingeAlign, APlanarHingeBallOrFixedFeatureWinsAsSoonAsItIsMet)
{
    // The target is an axle in every round, so the winning feature need not be of the same family
    // as its partner.
    ScriptedField* target = Field(*moving, F::Axle);
    for (F family : {F::Planar, F::Hinge, F::Ball, F::Fixed})
    {
        ScriptedField* axle = Field(*standing, F::Axle);
        ScriptedField* decisive = Field(*standing, family);
        Align::FeaturePair pair;
        // The plain axle is listed first and could pair with the target as well, yet the later
        // decisive feature is the one chosen.
        ASSERT_TRUE(Align::FindAlignment({On(*standing, axle), On(*standing, decisive)}, {On(*moving, target)}, &pair));
        EXPECT_EQ(pair.first.field, decisive) << static_cast<int>(family);
    }
}

TEST_F(HingeAlign, FeaturesOfDifferentHingedElementsOrOfOneRigidElementNeverAlign)
{
    ScriptedField* a = Field(*standing, F::Fixed);
    ScriptedField* b = Field(*lone, F::Fixed);
    ScriptedField* c = Field(*standing, F::Fixed);
    // The lone brick is not joined to the hinge, so no turn of a joint could bring these two
    // features together.
    EXPECT_FALSE(Align::FindAlignment({On(*standing, a)}, {On(*lone, b)}, nullptr));
    // Both features sit on the same brick and move as one, so their distance can never change.
    EXPECT_FALSE(Align::FindAlignment({On(*standing, a)}, {On(*standing, c)}, nullptr));
}

TEST_F(HingeAlign, AThirdSelectReplacesTheSecondAndAnEmptyOneClearsBoth)
{
    ScriptedField* first = Field(*standing, F::Fixed, 2.0f);
    ASSERT_TRUE(Pick());
    manipulator->Select();
    // Each field is put out of reach before the next one is picked, so every Select takes over
    // exactly one feature.
    first->pickDistance = -1.0f;
    ScriptedField* second = Field(*moving, F::Fixed, 3.0f);
    ASSERT_TRUE(Pick());
    manipulator->Select();
    second->pickDistance = -1.0f;
    ScriptedField* third = Field(*moving, F::Hinge, 4.0f);
    ASSERT_TRUE(Pick());
    manipulator->Select();
    ASSERT_EQ(manipulator->secondSelection.size(), 1u);
    // The third pick takes the place of the second selection, while the first selection stays as
    // it was.
    EXPECT_EQ(manipulator->secondSelection[0].field, third);
    EXPECT_EQ(manipulator->firstSelection[0].field, first);
    QVFeatureInfo one, two;
    manipulator->GetFeatures(&one, &two, nullptr);
    EXPECT_EQ(one.brick, standing.Get());
    EXPECT_EQ(two.brick, moving.Get());
    // Kind 2 is the hinge field, so the record comes from the third pick and not from the fixed
    // field it replaced.
    EXPECT_EQ(two.kind, 2);
    third->pickDistance = -1.0f;
    // Nothing is in reach now, so the hover selection is empty, and selecting it clears both
    // earlier selections.
    EXPECT_FALSE(Pick());
    manipulator->Select();
    EXPECT_TRUE(manipulator->firstSelection.empty() && manipulator->secondSelection.empty());
}

TEST_F(HingeAlign, AfterAnAlignAllThreeRecordsAreEmptyAndTheBrickLosesItsIdentifier)
{
    standing->propertyIdentifier = new PropertyUniqueIdentifier(9);
    ScriptedField* first = Field(*standing, F::Fixed, 2.0f);
    ASSERT_TRUE(Pick());
    manipulator->Select();
    first->pickDistance = -1.0f;
    Field(*moving, F::Fixed, 3.0f);
    ASSERT_TRUE(Pick());
    manipulator->Select();
    auto& physics = *static_cast<Testing::TestPhysicsScene*>(qv->scene->physicsScene.Get());
    // Align relies on the physics scene to move the bricks. The test scene is told to accept the
    // joint move and to report a solved state at its first step.
    physics.acceptMoveTogether = true;
    physics.stepStatuses = {Scene::kSolveSucceeded};
    ASSERT_TRUE(manipulator->Align());
    QVFeatureInfo records[3];
    // A kind of 5 put in beforehand shows that the empty records are really written and not just
    // left untouched.
    records[0].kind = records[1].kind = records[2].kind = 5;
    manipulator->GetFeatures(&records[0], &records[1], &records[2]);
    for (const QVFeatureInfo& record : records)
    {
        EXPECT_EQ(record.kind, 0);
        EXPECT_EQ(record.brick, nullptr);
        EXPECT_TRUE(record.transformation == Matrix3D());
    }
    EXPECT_EQ(standing->propertyIdentifier->value, 0u);
}

TEST_F(HingeAlign, AChangeOfTheSceneForgetsEverySelection)
{
    Field(*standing, F::Fixed, 2.0f);
    ASSERT_TRUE(Pick());
    manipulator->Select();
    // The removed brick carries none of the selected features, so the selections go because the
    // scene changed, not because their own brick left.
    qv->RemoveBrick(lone.Get());
    EXPECT_TRUE(manipulator->firstSelection.empty());
    EXPECT_TRUE(manipulator->hoverSelection.empty());
}

TEST_F(HingeAlign, AKnobCellIsRaisedAlongItsOwnUpAndOtherKindsAreTheFieldKindPlusOne)
{
    // The lone brick's knob grid: a cell that carries a knob is reported on the knob.
    const ConnectionFieldPlanar* knobs = nullptr;
    uint32_t cell = 0;
    // Stops at the first point whose kind is 0 to 3, a cell that carries a knob. Once one is
    // found, the inner condition fails for the remaining fields too.
    for (const auto& field : ElementOf(*lone)->connectionFields)
        if (const auto* planar = dynamic_cast<const ConnectionFieldPlanar*>(field.Get()))
            for (uint32_t i = 0; i < planar->GetPointCount() && !knobs; ++i)
                if (planar->GetPoints()[i].kind >= 0 && planar->GetPoints()[i].kind <= 3)
                {
                    knobs = planar;
                    cell = i;
                }
    ASSERT_NE(knobs, nullptr);
    // A shift of 0.4 along x makes the cell's own transformation count; with none, leaving it out
    // of the result would go unnoticed.
    const Matrix3D at = Matrix3D::Translation(Vector3(0.4f, 0, 0));
    const QVFeatureInfo info =
        Align::ToFeatureInfo(Scene::Feature{ElementOf(*lone), const_cast<ConnectionFieldPlanar*>(knobs), cell, at});
    const Matrix3D placed = knobs->GetTransformation() * at;
    // The raise of 0.176 is turned by the placed transformation, so it follows the knob's own up
    // direction and not the world's.
    const Vector3 expected = placed.GetTranslation() + placed.TransformVector(Vector3(0, 0.176f, 0));
    EXPECT_TRUE(info.transformation.GetTranslation().AlmostEqual(expected, 1e-5f));
    EXPECT_EQ(info.kind, 1);
    EXPECT_EQ(info.brick, lone.Get());
    EXPECT_EQ(info.bone, 0u);
    ScriptedField* rail = Field(*moving, F::Rail);
    const QVFeatureInfo railInfo = Align::ToFeatureInfo(On(*moving, rail));
    EXPECT_EQ(railInfo.kind, 6);
    EXPECT_TRUE(railInfo.transformation == Matrix3D()) << "no raise off the planar kind";
}

} // namespace
} // namespace BRIK::ApiTest
