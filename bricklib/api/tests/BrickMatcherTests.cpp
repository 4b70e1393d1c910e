// The substitution search: candidates of the brick's design ranked by decorations, transparencies and
// colours, through the facade's slots and into a whole-scene result.
#include "EntryTestSupport.h"

#include "bricklib/QVBrickList.h"
#include "bricklib/QVBrickListImplementation.h"
#include "bricklib/QVMultiSubstitutionsImplementation.h"
#include "bricklib/QVSceneImplementation.h"

#include <initializer_list>
#include <string>

namespace BRIK::ApiTest
{
namespace
{

// Catalogue colours: 1 near white, 9 pink (nearer to 1 than 4), 4 magenta, 2 blue, 10 see-through blue.
constexpr uint32_t kWhite = 1, kPink = 9, kMagenta = 4, kBlue = 2, kClearBlue = 10;

// Candidates sets the facade's candidate list and Found searches it, so a test has to set
// candidates first. Each call of Candidates replaces the list set before.
struct Matching : FacadeFixture
{
    // A brick of the four-surface design with the materials of its surfaces in order.
    RefPointer<QVBrickImplementation> Brick(std::initializer_list<uint32_t> materials)
    {
        RefPointer<QVBrickImplementation> brick = Adopt(facade->CreateBrick(kFourSurfaces));
        uint32_t surface = 0;
        // The values go to surfaces 0, 1, 2 and so on. Surfaces left out show the material of
        // surface 0, so a single value colours the whole brick.
        for (uint32_t material : materials)
            brick->SetMaterial(0, surface++, material);
        return brick;
    }
    // The candidates found for the target, in the order given.
    BasicArray<QVBrickImplementation*> Found(QVBrickImplementation& target, bool* exact = nullptr)
    {
        // A new list for every call, because a search appends to the list it is given.
        RefPointer<QVConstBrickListImplementation> result(new QVConstBrickListImplementation());
        const bool identical = facade->FindSubstitutions(&target, result.Get());
        if (exact)
            *exact = identical;
        // Plain pointers that hold no reference: they are good only as long as the test keeps its
        // own hold on the bricks.
        BasicArray<QVBrickImplementation*> out;
        for (const auto& brick : result->bricks)
            out.push_back(brick.Get());
        return out;
    }
    void Candidates(std::initializer_list<QVBrickImplementation*> bricks)
    {
        RefPointer<QVBrickListImplementation> list(new QVBrickListImplementation());
        for (QVBrickImplementation* brick : bricks)
            list->AddBrick(brick);
        facade->SetSubstitutionCandidates(list.Get());
    }
};

TEST_F(Matching, WithoutCandidatesNothingIsFound)
{
    // Starts as true, so the check below passes only if the search really answered false.
    bool exact = true;
    RefPointer<QVBrickImplementation> target = Brick({kWhite});
    EXPECT_TRUE(Found(*target, &exact).empty());
    EXPECT_FALSE(exact);
}

// The identical brick shows in the return value alone, and the brick of another design is dropped.
// Pink is given after magenta but has to come out before it.
TEST_F(Matching, AnIdenticalCandidateIsNotListedAndTheOthersComeNearestFirst)
{
    RefPointer<QVBrickImplementation> target = Brick({kWhite});
    RefPointer<QVBrickImplementation> far = Brick({kMagenta});
    RefPointer<QVBrickImplementation> same = Brick({kWhite});
    RefPointer<QVBrickImplementation> near = Brick({kPink});
    RefPointer<QVBrickImplementation> otherDesign = Adopt(facade->CreateBrick(TestBrickDatabase::kBrick2x2));
    Candidates({far.Get(), same.Get(), otherDesign.Get(), near.Get()});
    bool exact = false;
    EXPECT_EQ(Found(*target, &exact), (BasicArray<QVBrickImplementation*>{near.Get(), far.Get()}));
    EXPECT_TRUE(exact);
}

// The brick decorated on surface 0 still counts as identical, so it is left out of the list and
// makes the answer true. The same decoration on surface 2 is a difference, and that brick is
// listed.
TEST_F(Matching, ADecorationOnSurfaceZeroMakesNoDifference)
{
    RefPointer<QVBrickImplementation> target = Brick({kWhite});
    RefPointer<QVBrickImplementation> decoratedZero = Brick({kWhite});
    decoratedZero->SetDecoration(0, 0, 17);
    RefPointer<QVBrickImplementation> decoratedTwo = Brick({kWhite});
    decoratedTwo->SetDecoration(0, 2, 17);
    Candidates({decoratedTwo.Get(), decoratedZero.Get()});
    bool exact = false;
    EXPECT_EQ(Found(*target, &exact), (BasicArray<QVBrickImplementation*>{decoratedTwo.Get()}));
    EXPECT_TRUE(exact);
}

TEST_F(Matching, ATransparencyDifferenceOutranksAnyColourDistance)
{
    RefPointer<QVBrickImplementation> target = Brick({kBlue});
    // Every surface magenta, far from blue in colour, but opaque like the target.
    RefPointer<QVBrickImplementation> farOpaque = Brick({kMagenta});
    // Blue but for one see-through surface of nearly the same colour.
    RefPointer<QVBrickImplementation> nearClear = Brick({kBlue, kBlue, kBlue, kClearBlue});
    // Given in the reverse of the expected order, so a search that merely kept the input order
    // would fail. One see-through surface out of four weighs more than four surfaces of a distant
    // colour.
    Candidates({nearClear.Get(), farOpaque.Get()});
    EXPECT_EQ(Found(*target), (BasicArray<QVBrickImplementation*>{farOpaque.Get(), nearClear.Get()}));
}

TEST_F(Matching, EqualDistancesKeepTheCandidateOrderAndEachSearchAppends)
{
    RefPointer<QVBrickImplementation> target = Brick({kWhite});
    RefPointer<QVBrickImplementation> a = Brick({kBlue});
    RefPointer<QVBrickImplementation> b = Brick({kBlue});
    // Both orders are tried: a tie broken by address or by age of the bricks would pass one round
    // and fail the other.
    for (const auto& order : {BasicArray<QVBrickImplementation*>{a.Get(), b.Get()},
                              BasicArray<QVBrickImplementation*>{b.Get(), a.Get()}})
    {
        Candidates({order[0], order[1]});
        EXPECT_EQ(Found(*target), order);
    }
    RefPointer<QVConstBrickListImplementation> result(new QVConstBrickListImplementation());
    facade->FindSubstitutions(target.Get(), result.Get());
    facade->FindSubstitutions(target.Get(), result.Get());
    // Two candidates found by each of two searches make four entries; the second search neither
    // clears the list nor skips bricks already in it.
    EXPECT_EQ(result->GetNumberOfBricks(), 4u);
}

TEST_F(Matching, TheCandidatesAreTheListAsItWasWhenSet)
{
    RefPointer<QVBrickImplementation> target = Brick({kWhite});
    RefPointer<QVBrickImplementation> first = Brick({kBlue});
    RefPointer<QVBrickImplementation> later = Brick({kPink});
    RefPointer<QVBrickListImplementation> list(new QVBrickListImplementation());
    list->AddBrick(first.Get());
    facade->SetSubstitutionCandidates(list.Get());
    // Added to the caller's list after it was set, so the search must not see it.
    // AddSubstitutionCandidate below does reach the stored candidates, and the nearer pink brick
    // then comes first.
    list->AddBrick(later.Get());
    EXPECT_EQ(Found(*target), (BasicArray<QVBrickImplementation*>{first.Get()}));
    facade->AddSubstitutionCandidate(later.Get());
    EXPECT_EQ(Found(*target), (BasicArray<QVBrickImplementation*>{later.Get(), first.Get()}));
}

// The scene's bricks as a model of one-part bricks of the four-surface design, with their first materials.
bool LoadScene(QVDBSImplementation& facade, std::initializer_list<uint32_t> materials)
{
    std::string text = "<?xml version=\"1.0\"?>\n<QBXML versionMajor=\"5\" versionMinor=\"0\"><Bricks>";
    int index = 0;
    for (uint32_t material : materials)
    {
        const std::string ref = std::to_string(index);
        // Brick, part and bone share the index as their reference. The bone's nine rotation values
        // are the identity and the bricks stand 10 apart in x: index 0 at 0, index 1 at 10, so
        // that they do not collide.
        text += "<Brick refID=\"" + ref + "\" designID=\"9201\"><Part refID=\"" + ref +
                "\" designID=\"9201\" materials=\"" + std::to_string(material) + "\"><Bone refID=\"" + ref +
                "\" transformation=\"1,0,0,0,1,0,0,0,1," + std::to_string(10 * index) +
                ",0,0\"/></Part></Brick>";
        ++index;
    }
    text += "</Bricks></QBXML>";
    // Load replaces the scene's bricks. Without the two lists a brick that is invalid or refused
    // goes unreported, so a true answer alone does not prove that every brick arrived.
    return facade.scene->Load(reinterpret_cast<const uint8_t*>(text.data()),
                              static_cast<uint32_t>(text.size()), nullptr, nullptr);
}

// Rows pile up over the searches, as the result is not cleared in between: none while both bricks
// have an identical candidate, one when white has lost its own, and three after two more bricks
// find nothing.
TEST_F(Matching, AWholeSceneGetsARowPerBrickWithoutAnIdenticalCandidate)
{
    RefPointer<QVMultiSubstitutionsImplementation> result(
        ImplementationOf(facade->CreateMultiSubstitutions()));
    // The create call hands out a reference and the RefPointer took a second one, so the first is
    // given back.
    result->Release();
    EXPECT_EQ(result->GetNumberOfBricks(), 0u);
    EXPECT_TRUE(facade->FindMultiSubstitutions(facade->scene.Get(), result.Get())) << "an empty scene";
    EXPECT_EQ(result->GetNumberOfBricks(), 0u);

    ASSERT_TRUE(LoadScene(*facade, {kWhite, kBlue}));
    RefPointer<QVBrickImplementation> white = Brick({kWhite});
    RefPointer<QVBrickImplementation> blue = Brick({kBlue});
    Candidates({white.Get(), blue.Get()});
    EXPECT_TRUE(facade->FindMultiSubstitutions(facade->scene.Get(), result.Get()));
    EXPECT_EQ(result->GetNumberOfBricks(), 0u) << "every brick has its identical candidate";

    Candidates({blue.Get()});
    // Blue still has its identical candidate and gets no row; white has none and is offered the
    // blue brick.
    EXPECT_FALSE(facade->FindMultiSubstitutions(facade->scene.Get(), result.Get()));
    ASSERT_EQ(result->GetNumberOfBricks(), 1u);
    RefPointer<QVBrickImplementation> sceneWhite = facade->scene->bricks->bricks[0];
    // The row names the scene's own public brick, not a copy of it.
    EXPECT_EQ(Adopt(result->GetBrick(0)), sceneWhite);
    ASSERT_EQ(result->GetNumberOfSubstitutions(0), 1u);
    const QVBrick* offered = result->GetSubstitution(0, 0);
    EXPECT_EQ(offered, static_cast<const QVBrick*>(blue.Get()));
    // GetSubstitution hands out a counted reference, which has to be returned by hand here.
    offered->Release();
    // An index past the end, of a substitution or of a row, answers null.
    EXPECT_EQ(result->GetSubstitution(0, 1), nullptr);
    EXPECT_EQ(result->GetBrick(1), nullptr);

    // No candidate of the design: still a row, with nothing to offer.
    Candidates({Adopt(facade->CreateBrick(TestBrickDatabase::kBrick1x1)).Get()});
    EXPECT_FALSE(facade->FindMultiSubstitutions(facade->scene.Get(), result.Get()));
    // The row from the search before is still there, so the two new ones are rows 1 and 2.
    ASSERT_EQ(result->GetNumberOfBricks(), 3u);
    EXPECT_EQ(result->GetNumberOfSubstitutions(1), 0u);
    EXPECT_EQ(result->GetNumberOfSubstitutions(2), 0u);
}

// Rows kept their scene bricks uncounted, so a row read after the scene let its brick go read freed
// memory; the rows hold their bricks now, and a brick whose public brick went answers none.
TEST_F(Matching, ARowOutlivesItsBrickLeavingTheScene)
{
    ASSERT_TRUE(LoadScene(*facade, {kWhite}));
    RefPointer<QVMultiSubstitutionsImplementation> result(
        ImplementationOf(facade->CreateMultiSubstitutions()));
    result->Release();
    // No candidates are set, so the white brick gets a row with nothing to offer.
    EXPECT_FALSE(facade->FindMultiSubstitutions(facade->scene.Get(), result.Get()));
    ASSERT_EQ(result->GetNumberOfBricks(), 1u);
    // The test holds no reference to the public brick, so it goes with the scene's list. The row's
    // own brick must still answer its design, while GetBrick has no public brick left to return.
    facade->scene->RemoveAllBricks();
    ASSERT_EQ(result->rows[0].brick->GetDesignID(), kFourSurfaces);
    EXPECT_EQ(result->GetBrick(0), nullptr);
    EXPECT_EQ(result->GetNumberOfSubstitutions(0), 0u);
}

} // namespace
} // namespace BRIK::ApiTest
