#include "BuildRealLibraryFixture.h"

namespace
{
TEST_F(BuildEditsRealLibraryTest, PlacePickUpDeleteAndUndoKeepTheBagsInStep)
{
    ASSERT_NO_FATAL_FAILURE(CarryBoughtBrick());

    // Moved over the ground and clicked: placed.
    MoveTo(330, 210);
    ASSERT_TRUE(manager->GetConnectivity().CanInsert()) << "the ground takes the brick";
    Press();
    Release();
    ASSERT_EQ(manager->GetPlacedBricks().size(), 1u);
    EXPECT_FALSE(manager->ClickStickCarries());
    EXPECT_EQ(Bag(BBBManager::kBuildBag), one);
    const B3BrickPtr brick = *manager->GetPlacedBricks().begin();
    EXPECT_TRUE(brick->GetLibraryBrick() != nullptr);

    // Pressed on and dragged beyond three pixels: picked up, still paid; released elsewhere: placed again.
    GiveModels(1);
    brick->GetPart(0)->getModelNode(underMouse);
    ASSERT_NE(underMouse, nullptr);
    Press();
    MoveTo(340, 210);
    Hold();
    ASSERT_TRUE(manager->ClickStickCarries());
    EXPECT_TRUE(manager->GetPlacedBricks().empty());
    EXPECT_EQ(Bag(BBBManager::kBuildBag), one);
    MoveTo(300, 180);
    Release();
    EXPECT_EQ(manager->GetPlacedBricks(), B3Brick::Set{brick});
    EXPECT_EQ(Bag(BBBManager::kBuildBag), one);

    // Clicked (selected) and deleted: refunded.
    Press();
    Release();
    ASSERT_TRUE(manager->isSelected(brick->GetPart(0)));
    handler().VirtualActionPressed(kDeleteAction, false);
    handler().VirtualActionReleased(kDeleteAction, false);
    EXPECT_TRUE(manager->GetPlacedBricks().empty());
    EXPECT_EQ(manager->GetConnectivity().GetScene()->GetNumberOfBricks(), 0u);
    EXPECT_EQ(Bag(BBBManager::kBuildBag), none);
    EXPECT_EQ(Bag(BBBManager::kBricksBag), one);

    // Ctrl+Z: the brick is back in the library's scene and paid again.
    handler().KeyPressed(29);
    handler().KeyPressed(44);
    handler().KeyReleased(29);
    EXPECT_EQ(manager->GetPlacedBricks(), B3Brick::Set{brick});
    EXPECT_EQ(manager->GetConnectivity().GetScene()->GetNumberOfBricks(), 1u);
    EXPECT_EQ(Bag(BBBManager::kBuildBag), one);
    EXPECT_EQ(Bag(BBBManager::kBricksBag), none);
}
} // namespace
