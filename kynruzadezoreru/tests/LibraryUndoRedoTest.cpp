/*
 * Checks that brick edits made in build mode can be undone, redone and undone again. One test
 * counts the states a fake library records and restores; the other drives mouse and key input over
 * the real library and compares where the brick stands. In both, the order of edit, undo, redo and
 * undo matters, since each step works on the state the step before it left.
 */
#include "BuildRealLibraryFixture.h"

#include "bricklib/Matrix3D.h"
#include "bricklib/QVBrick.h"
#include "bricklib/QVHingeManipulator.h"

#include <gmock/gmock.h>

#include <cmath>
#include <functional>

namespace
{
// Undo, redo and undo again of one edit that the library records as a state of its own: each step hands
// back the last state and records the one it replaces, so the edit goes back and forth.
TEST_F(BuildEditsTest, LibraryStatesUndoneCanBeRedoneAndUndoneAgain)
{
    counts->undoStates = true;
    struct Case
    {
        const char* name;
        // Done to a placed brick.
        std::function<void(B3Brick*)> edit;
    };
    const Case cases[] = {
        {"a move",
         [this](B3Brick* brick)
         {
             manager->selectOne(brick->GetPart(0), false);
             manager->pickUpSelection(brick->GetPart(0), NiPoint3::ZERO);
             ASSERT_TRUE(manager->ClickStickCarries());
             PlaceCarried();
         }},
        {"a hinge turn",
         [this](B3Brick* brick)
         {
             Fake::HingeManipulator& hinge = database->OwnHingeManipulator();
             hinge.type = BRIK::QVHingeManipulator::kHinge;
             // The turn of 1 below lies inside these limits, so the hinge is free to take it.
             hinge.lowest = -10.0f;
             hinge.highest = 10.0f;
             B3BRIKConnectivity& connectivity = manager->GetConnectivity();
             connectivity.setHingeMode(true);
             ASSERT_TRUE(connectivity.setHingePart(brick->GetLibraryBrick(), 0));
             ASSERT_TRUE(connectivity.rotateHinge(1.0f));
             manager->commitHingeRotation();
             connectivity.setHingeMode(false);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        UndoStack& undo = manager->GetUndoStack();
        const B3BrickPtr brick = Place(100);
        // Emptied after the brick is placed, so the count of one below can only come from the
        // edit.
        undo.Clear();
        c.edit(brick);
        ASSERT_EQ(undo.UndoCount(), 1u) << "the edit recorded one library state";
        // States are numbered in the order they are recorded. If the edit recorded 5, the first
        // undo restores 5 and records 6, the redo restores 6 and records 7, and the second undo
        // restores 7.
        const int edited = counts->lastUndoState;
        counts->restoredStates.clear();

        manager->undo();
        EXPECT_EQ(counts->restoredStates, std::vector<int>{edited});
        EXPECT_EQ(undo.UndoCount(), 0u);
        ASSERT_EQ(undo.RedoCount(), 1u) << "undoing recorded the state it replaced";
        const int undone = counts->lastUndoState;
        EXPECT_EQ(undone, edited + 1);

        manager->redo();
        EXPECT_EQ(counts->restoredStates, (std::vector<int>{edited, undone}));
        EXPECT_EQ(undo.UndoCount(), 1u);
        EXPECT_EQ(undo.RedoCount(), 0u);

        manager->undo();
        EXPECT_EQ(counts->restoredStates, (std::vector<int>{edited, undone, undone + 1}));
        EXPECT_EQ(undo.RedoCount(), 1u);
        manager->clearSceneState();
    }
}

// Reads the position from the library's brick, so the comparisons are about what the library
// holds.
BRIK::Vector3 Where(B3Brick& brick)
{
    BRIK::Matrix3D place;
    brick.GetLibraryBrick()->GetTransformation(0, 0, place);
    return place.GetTranslation();
}

// The tolerance is a tenth of the 1e-3 by which the test below requires the brick to have moved,
// so no position can match both the old and the new place.
MATCHER_P(StandsAt, place, "")
{
    return std::abs(arg.x - place.x) < 1e-4f && std::abs(arg.y - place.y) < 1e-4f &&
           std::abs(arg.z - place.z) < 1e-4f;
}

// A brick moved in the real library's scene goes back where it stood by ctrl+Z, to where it was moved by
// ctrl+shift+Z and back again by ctrl+Z; the move costs nothing and changes neither bag.
TEST_F(BuildEditsRealLibraryTest, AMoveUndoneIsRedoneAndUndoneAgain)
{
    ASSERT_NO_FATAL_FAILURE(CarryBoughtBrick());
    MoveTo(330, 210);
    Press();
    Release();
    ASSERT_EQ(manager->GetPlacedBricks().size(), 1u);
    const B3BrickPtr brick = *manager->GetPlacedBricks().begin();
    const BRIK::Vector3 placed = Where(*brick);

    // Picked up and put down elsewhere.
    GiveModels(1);
    brick->GetPart(0)->getModelNode(underMouse);
    ASSERT_NE(underMouse, nullptr);
    Press();
    MoveTo(340, 210);
    Hold();
    ASSERT_TRUE(manager->ClickStickCarries());
    MoveTo(290, 170);
    Release();
    // The same brick object has to come back from the carry, or the positions read through it
    // later would say nothing about the scene.
    ASSERT_EQ(manager->GetPlacedBricks(), B3Brick::Set{brick});
    const BRIK::Vector3 moved = Where(*brick);
    ASSERT_FALSE(std::abs(moved.x - placed.x) < 1e-3f && std::abs(moved.z - placed.z) < 1e-3f)
        << "the brick did not move";

    // The modifiers go down before the letter key and come up after it, in reverse order, so they
    // are held when the handler sees the letter. With shift the stroke redoes, without it undoes.
    auto key = [this](bool shift)
    {
        handler().KeyPressed(29);
        if (shift)
        {
            handler().KeyPressed(42);
        }
        handler().KeyPressed(44);
        handler().KeyReleased(44);
        if (shift)
        {
            handler().KeyReleased(42);
        }
        handler().KeyReleased(29);
    };
    key(false);
    EXPECT_THAT(Where(*brick), StandsAt(placed));
    key(true);
    EXPECT_THAT(Where(*brick), StandsAt(moved));
    key(false);
    EXPECT_THAT(Where(*brick), StandsAt(placed));
    EXPECT_EQ(manager->GetPlacedBricks(), B3Brick::Set{brick});
    EXPECT_EQ(manager->GetConnectivity().GetScene()->GetNumberOfBricks(), 1u);
    EXPECT_EQ(Bag(BBBManager::kBuildBag), one);
    EXPECT_EQ(Bag(BBBManager::kBricksBag), none);
}
} // namespace
