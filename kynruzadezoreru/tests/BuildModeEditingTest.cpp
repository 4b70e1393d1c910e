/*
 * Drives the build manager through its edit calls, and in some tests through its input handler,
 * then compares what it changed: placed and carried bricks, selection, undo stack, tips, chat
 * lines, and what moved between the bricks bag and the build bag. The tests share the fixture's
 * fakes, so a step's payment shows in the inventory and a mouse pick hits whatever PointAt put
 * under the pointer. Designs 3000 and 3001 are used where payment matters and the free design 100
 * where it does not. Tests that play keys or buttons first hand the manager to the input handler
 * and take it back at the end.
 */
#include "BuildEditsFixture.h"

#include "kynruzadezoreru/BBBDeactivateMsg.h"
#include "kynruzadezoreru/BBBMsg2013.h"
#include "kynruzadezoreru/BBBMsg2036.h"
#include "kynruzadezoreru/BBBMsg2038.h"

#include "kyninput/InputMsg6010.h"
#include "kynui/UISendMessage.h"
#include "platform/dialog/FileChooser.h"

#include <filesystem>
#include <fstream>
#include <random>

namespace
{
// The template that pays for design 3000 under the fixture's rule (3000 + 10000); the invoice
// tests use it as a plain template id with no brick behind it.
constexpr ZIM kT = 13000;

// Queues one answer for a later file dialog; the answers are wide strings while the tests build
// their paths in UTF-8.
void AnswerPath(ScriptedFileChooser& chooser, const std::string& path)
{
    chooser.answers.push_back(UTF8ToWString(path));
}
constexpr ZIM kA = 13001;
constexpr ZIM kB = 13002;

// Lists the UI services that were posted, in posting order. Messages sent directly are kept in the
// fixture's own list and do not show up here.
std::vector<std::string> Services(const RecordingInterface& ui)
{
    std::vector<std::string> names;
    for (const RecordingInterface::Post& post : ui.posts)
    {
        // The cast below is valid only for this message id, so other posts are passed over.
        if (post.message->msgID == UISendMessage::kID)
        {
            names.push_back(static_cast<UISendMessage&>(*post.message).name.GetString());
        }
    }
    return names;
}

// The number of copies is the smallest whole quotient of bricks held over bricks needed, taken
// across the invoice's templates. An empty invoice gives 0 copies and is still chargeable, so a
// count of 0 alone does not mean that a charge would be refused.
TEST_F(BuildEditsTest, InvoicesArePaidInWholeCopiesOfTheBricksBag)
{
    struct Case
    {
        const char* name;
        BBBManager::BrickInvoice invoice;
        std::map<ZIM, uint32_t> bag;
        int32_t copies;
        bool chargeable;
    };
    const Case cases[] = {
        {"empty", {}, {}, 0, true},
        {"{t: 3} with 7", {{kT, 3}}, {{kT, 7}}, 2, true},
        {"{t: 3} with 2", {{kT, 3}}, {{kT, 2}}, 0, false},
        {"{a: 2, b: 1} with 10 and 3", {{kA, 2}, {kB, 1}}, {{kA, 10}, {kB, 3}}, 3, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Without this the bags would add up over the cases: the 2 bricks of the third case would
        // join the 7 of the second, and 9 would pay for an invoice of 3.
        inventory.items.clear();
        for (const auto& [templateID, count] : c.bag)
        {
            inventory.Add(BBBManager::kBricksBag, templateID, count);
        }
        // For 10 of a and 3 of b against {a: 2, b: 1} the quotients are 10 / 2 = 5 and 3 / 1 = 3,
        // so 3 copies. For 7 against 3 the quotient is 2 and one brick is left over.
        EXPECT_EQ(manager->calcMaximumBrickChargeQty(c.invoice), c.copies);
        EXPECT_EQ(manager->canChargeBricks(c.invoice), c.chargeable);
    }
    // Paying and paying back an empty invoice moves nothing.
    EXPECT_TRUE(manager->chargeBricks({}));
    EXPECT_TRUE(manager->refundBricks({}));
    EXPECT_TRUE(inventory.moves.empty());
}

TEST_F(BuildEditsTest, StaffFromLevelSixMayChargeWithoutEnoughBricks)
{
    // One brick against an invoice of two, so an ordinary charge has to fail in both halves of the
    // test.
    inventory.Add(BBBManager::kBricksBag, kT, 1);
    character.isGM = true;
    // The staff flag is already set here; level 5 shows that the flag alone does not lift the
    // limit.
    character.gmLevel = 5;
    EXPECT_FALSE(manager->chargeBricks({{kT, 2}}));
    // A refused charge must not take the one brick that was there.
    EXPECT_TRUE(inventory.moves.empty());
    ASSERT_EQ(tooltips.size(), 1u);
    EXPECT_EQ(tooltips[0].text, u"Sorry, you don't have enough bricks to do that.");

    character.gmLevel = 6;
    EXPECT_TRUE(manager->chargeBricks({{kT, 2}}));
    ASSERT_EQ(inventory.moves.size(), 1u);
    // The move has to allow a partial amount, since two bricks are asked for and the bag holds
    // one. That one brick moves and the missing one is not made up, hence the count of 1 below.
    EXPECT_TRUE(inventory.moves[0].bAllowPartial);
    EXPECT_EQ(inventory.moves[0].srcBag, 2);
    EXPECT_EQ(inventory.moves[0].dstBag, 9);
    EXPECT_EQ(inventory.Count(BBBManager::kBuildBag, kT), 1u);
    EXPECT_EQ(chats, std::vector<std::u16string>{u"Allowing GM to perform action without enough bricks."});
}

// The limit applies to placed and carried bricks together: 499 + 1 = 500 is allowed, while 500 + 1
// and 499 + 2 both make 501 and are refused.
TEST_F(BuildEditsTest, TheModelHoldsAtMostFiveHundredBricks)
{
    struct Case
    {
        const char* name;
        size_t placed;
        int carried;
        bool allowed;
        const char16_t* word;
    };
    const Case cases[] = {
        {"499 + 1", 499, 1, true, nullptr},
        {"500 + 1", 500, 1, false, u"BBB_THIS_BRICK"},
        {"499 + 2", 499, 2, false, u"BBB_THESE_BRICKS"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Removes the model of the case before, so that the placed count is this case's own.
        manager->clearSceneState();
        Fake::Model model;
        for (size_t i = 0; i < c.placed; ++i)
        {
            // Design 100 is free, so hundreds of bricks need no inventory; each stands one unit
            // further along x.
            model.push_back(EditBrick(100, static_cast<float>(i)));
        }
        // The bytes loaded below are the key under which the fake scene finds this model.
        database->OwnScene().loadable["model"] = model;
        const std::string bytes = "model";
        // The length 5 is the size of "model".
        manager->LoadModelBytes(reinterpret_cast<const uint8_t*>(bytes.data()), 5, true);
        ASSERT_EQ(manager->GetPlacedBricks().size(), c.placed);
        if (c.carried == 1)
        {
            manager->putBrickOnClickStick(100);
        }
        else
        {
            // The set has no index, so it is copied to reach two different bricks.
            const std::vector<B3BrickPtr> placed(manager->GetPlacedBricks().begin(),
                                                 manager->GetPlacedBricks().end());
            manager->setSelection(
                {B3BrickObjectPtr(placed[0]->GetPart(0)), B3BrickObjectPtr(placed[1]->GetPart(0))}, false);
            // Cloning carries copies and leaves the originals placed, which gives 499 placed and 2
            // carried. Picking the two up would leave only 499 in total.
            manager->cloneSelection();
        }
        ASSERT_EQ(manager->GetConnectivity().getHeldBrickCount(), c.carried);
        // Drops tips from loading and carrying, so that the two counted below come from the two
        // checks.
        tooltips.clear();
        // The flag does not change the verdict, only the tip shown on refusal: true gives the
        // error text and false the warning.
        EXPECT_EQ(manager->checkBrickCount(true), c.allowed);
        EXPECT_EQ(manager->checkBrickCount(false), c.allowed);
        if (!c.allowed)
        {
            ASSERT_EQ(tooltips.size(), 2u);
            // Without phrases the keys stand as they are.
            EXPECT_EQ(tooltips[0].text, u"BBB_TOO_MANY_BRICKS_ERROR");
            EXPECT_EQ(tooltips[1].text, u"BBB_TOO_MANY_BRICKS_WARNING");
            EXPECT_EQ(tooltips[0].milliseconds, 5000.0);
        }
        // Empties the stick, so that the next case's carried count starts from nothing.
        manager->returnClickStickContent();
    }
}

// With the last argument true, setSelection flips each given part: {A} toggled with {A, B} drops A
// and adds B. With false the given set replaces the selection.
TEST_F(BuildEditsTest, ToggleIsTheSymmetricDifference)
{
    const B3BrickPtr a = Place(100);
    const B3BrickPtr b = Place(100);
    ASSERT_TRUE(a != nullptr && b != nullptr);
    B3BrickObjectPtr partA(a->GetPart(0));
    B3BrickObjectPtr partB(b->GetPart(0));
    manager->selectOne(partA, false);
    manager->setSelection({partA, partB}, true);
    EXPECT_EQ(manager->GetSelection(), std::set<B3BrickObjectPtr>{partB});
    manager->setSelection({partA}, false);
    EXPECT_EQ(manager->GetSelection(), std::set<B3BrickObjectPtr>{partA});
}

// Every edit keeps the build bag equal to what the model and the carried new bricks cost.
TEST_F(BuildEditsTest, DeletionUndoChargesAgainAndRedoRefunds)
{
    const B3BrickPtr brick = Buy(3000);
    ASSERT_TRUE(brick != nullptr);
    EXPECT_EQ(Bag(BBBManager::kBuildBag), (std::map<ZIM, uint32_t>{{13000, 1}}));
    manager->selectOne(brick->GetPart(0), false);
    manager->deleteSelection();
    EXPECT_TRUE(manager->GetPlacedBricks().empty());
    EXPECT_TRUE(Bag(BBBManager::kBuildBag).empty());
    manager->undo();
    EXPECT_EQ(manager->GetPlacedBricks(), B3Brick::Set{brick});
    // Owed works the cost out from the bricks through the manager's own invoice; the literal bag
    // after it keeps the check from resting on that calculation alone.
    EXPECT_EQ(Bag(BBBManager::kBuildBag), Owed());
    EXPECT_EQ(Bag(BBBManager::kBuildBag), (std::map<ZIM, uint32_t>{{13000, 1}}));
    manager->redo();
    EXPECT_TRUE(manager->GetPlacedBricks().empty());
    EXPECT_TRUE(Bag(BBBManager::kBuildBag).empty());
}

// Undoing a deletion has to pay for the bricks again, so it can fail. The failure must leave the
// manager's set, the library's scene and the build bag without the brick.
TEST_F(BuildEditsTest, UndoingADeletionWhoseBricksLeftTheBagRestoresNothing)
{
    const B3BrickPtr brick = Buy(3000);
    ASSERT_TRUE(brick != nullptr);
    manager->selectOne(brick->GetPart(0), false);
    manager->deleteSelection();
    // The refunded brick is gone from the bricks bag (sold, traded) before the undo.
    inventory.items.clear();
    manager->undo();
    EXPECT_TRUE(manager->GetPlacedBricks().empty());
    EXPECT_TRUE(Bag(BBBManager::kBuildBag).empty());
    EXPECT_FALSE(database->GetOwnScene().Holds(brick->GetLibraryBrick()));
    // A failed undo must not become something to redo, as redoing it would delete a brick that is
    // not there.
    EXPECT_EQ(manager->GetUndoStack().RedoCount(), 0u);
}

// While bricks are carried, undo empties the stick instead of taking an entry from the undo stack.
// The build bag falls from 2 to 1 because only the carried brick is paid back.
TEST_F(BuildEditsTest, UndoWhileCarryingReturnsTheBricks)
{
    ASSERT_TRUE(Buy(3000) != nullptr);
    const KYNOBJID item = inventory.Add(BBBManager::kBricksBag, 13000, 1);
    manager->useInventoryBrick(inventory.items[item], BBBManager::kBricksBag, 3000);
    ASSERT_TRUE(manager->ClickStickCarries());
    EXPECT_EQ(Bag(BBBManager::kBuildBag), (std::map<ZIM, uint32_t>{{13000, 2}}));
    manager->undo();
    EXPECT_FALSE(manager->ClickStickCarries());
    EXPECT_EQ(manager->GetPlacedBricks().size(), 1u) << "the undo list was left alone";
    EXPECT_EQ(Bag(BBBManager::kBuildBag), (std::map<ZIM, uint32_t>{{13000, 1}}));
}

// Grouping replaces the selection with the group itself, so the group has to be entered before its
// two bricks are selected and deleted as members.
TEST_F(BuildEditsTest, DeletingTheLastMemberOfTheEnteredGroupLeavesAndRemovesIt)
{
    const B3BrickPtr a = Buy(3000);
    const B3BrickPtr b = Buy(3000);
    ASSERT_TRUE(a != nullptr && b != nullptr);
    manager->setSelection({B3BrickObjectPtr(a->GetPart(0)), B3BrickObjectPtr(b->GetPart(0))}, false);
    manager->groupSelection();
    ASSERT_EQ(manager->GetSelection().size(), 1u);
    const B3BrickObjectPtr group = *manager->GetSelection().begin();
    ASSERT_TRUE(group->IsGroup());
    manager->enterGroup();
    EXPECT_EQ(manager->GetCurrentGroup(), group.data());
    manager->setSelection({B3BrickObjectPtr(a->GetPart(0)), B3BrickObjectPtr(b->GetPart(0))}, false);
    manager->deleteSelection();
    // The current group has to be left when it empties, or later edits would work inside a group
    // that is no longer in the scene.
    EXPECT_EQ(manager->GetCurrentGroup(), nullptr);
    EXPECT_EQ(database->GetOwnScene().GroupCount(), 0u);
    EXPECT_TRUE(Bag(BBBManager::kBuildBag).empty());
    // The undo brings the group back with its bricks and charges them.
    manager->undo();
    EXPECT_EQ(database->GetOwnScene().GroupCount(), 1u);
    B3BrickGroupPtr back;
    a->getGroup(back);
    // The same group object has to come back, not a new one with equal content.
    EXPECT_EQ(back.data(), group.data());
    EXPECT_EQ(Bag(BBBManager::kBuildBag), (std::map<ZIM, uint32_t>{{13000, 2}}));
}

TEST_F(BuildEditsTest, UsingAnInventoryItem)
{
    bbb.Answer<BBBMsg2038>(
        [](BBBMsg2038& kind)
        {
            kind.name = kind.kind == 4648 ? u"Smashable" : u"";
            return true;
        });
    // Only template 13001 has a design in this table; -1 stands for none.
    bbb.Answer<BBBMsg2013>(
        [](BBBMsg2013& design)
        {
            design.brickID = design.objectID == 13001 ? 3001 : -1;
            return true;
        });
    bbb.Answer<BBBMsg2036>(
        [this](BBBMsg2036& model)
        {
            // Records the template before answering, so a lookup counts even when no file is
            // found, as for 778.
            modelLookups.push_back(model.itemTemplate);
            model.fileName = model.itemTemplate == 777 ? u"house.qbxml" : u"";
            return true;
        });
    struct Case
    {
        const char* name;
        ZIM templateID;
        uint64_t subkey;
        int32_t bag;
        bool carried;
        int32_t colour;
        size_t deactivations;
        std::vector<ZIM> lookups;
    };
    // The subkey is a design in the first row and a colour in the second. The table brick has
    // subkey 0, so its design 3001 comes from the answer above. The last row repeats the first
    // with the item in bag 9, and nothing is carried.
    const Case cases[] = {
        {"a brick with its design", 10, 3000, 2, true, 23, 0, {}},
        {"a colour", 11, 5, 2, false, 5, 0, {}},
        {"the exit item", 6086, 0, 2, false, 23, 1, {}},
        {"a behaviour without the behaviour tool", 4648, 0, 2, false, 23, 0, {}},
        {"a table brick", 13001, 0, 2, true, 23, 0, {}},
        {"a model item", 777, 0, 5, false, 23, 0, {777}},
        {"a model item without a model file", 778, 0, 5, false, 23, 0, {778}},
        {"a brick in the build bag", 10, 3000, 9, false, 23, 0, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case needs an empty stick, colour 23 and cleared records. Otherwise the colour 5 of
        // the second row or the exit item's post would still be seen in the rows after it.
        manager->returnClickStickContent();
        manager->SetCurrentColor(23);
        modelLookups.clear();
        bbb.posts.clear();
        const KYNOBJID item = inventory.Add(c.bag, c.templateID, 1, c.subkey);
        manager->useInventoryItem(item, c.bag);
        EXPECT_EQ(manager->ClickStickCarries(), c.carried);
        EXPECT_EQ(manager->GetCurrentColorID(), c.colour);
        EXPECT_EQ(bbb.Posted<BBBDeactivateMsg>().size(), c.deactivations);
        EXPECT_EQ(modelLookups, c.lookups);
    }
    // A design the library cannot make gives its item back.
    inventory.items.clear();
    // Design 4444 is not among those the fixture adds to the library.
    const KYNOBJID unknown = inventory.Add(2, 10, 1, 4444);
    manager->useInventoryItem(unknown, 2);
    EXPECT_FALSE(manager->ClickStickCarries());
    EXPECT_EQ(inventory.Bag(2), (std::map<ZIM, uint32_t>{{10, 1}}));
    EXPECT_TRUE(inventory.Bag(9).empty());
    // An unknown id does nothing; a refused one-brick move leaves the stick as it was.
    manager->useInventoryItem(99999, 2);
    EXPECT_FALSE(manager->ClickStickCarries());
    // The stick holds design 100 while the refused item is design 3000, so the design checked at
    // the end tells which of them is carried.
    manager->putBrickOnClickStick(100);
    inventory.refuseMoves = true;
    manager->useInventoryItem(inventory.Add(2, 10, 1, 3000), 2);
    ASSERT_EQ(manager->GetConnectivity().GetHeldBricks().size(), 1u);
    EXPECT_EQ((*manager->GetConnectivity().GetHeldBricks().begin())->GetLibraryBrick()->GetDesignID(), 100u);
}

TEST_F(BuildEditsTest, SwitchingToTheCurrentToolPostsNothing)
{
    // The fixture has already switched to the select tool; its posts are dropped so that only this
    // test's switches count.
    ui.posts.clear();
    manager->switchTool(manager->GetTool(B3Tool::kSelect));
    EXPECT_TRUE(Services(ui).empty());
    manager->switchTool(manager->GetTool(B3Tool::kPaint));
    EXPECT_EQ(Services(ui), std::vector<std::string>{"B3SetActiveToolMode"});
    EXPECT_EQ(manager->GetInputHandler().m_cursorId, 20);
}

// The release does the painting: the second paint below runs without a press before it. An undo
// entry is recorded only when the colour really changes.
TEST_F(BuildEditsTest, PaintWithNoChangeRecordsNothingAndKeepsTheSelection)
{
    const B3BrickPtr brick = Place(100);
    ASSERT_TRUE(brick != nullptr);
    // Taking the brick's own colour turns the first paint into one that changes nothing.
    manager->SetCurrentColor(brick->GetPart(0)->getColour());
    manager->switchTool(manager->GetTool(B3Tool::kPaint));
    PointAt(brick);
    const size_t before = manager->GetUndoStack().UndoCount();
    manager->onLeftMouseDown(NiPoint2(5, 5), 0);
    manager->onLeftMouseUp(NiPoint2(5, 5), 0);
    EXPECT_EQ(manager->GetUndoStack().UndoCount(), before);
    EXPECT_EQ(manager->GetSelection().size(), 1u);
    // Another colour paints, records one entry and clears the selection; its undo brings the colour back.
    const int32_t old = brick->GetPart(0)->getColour();
    manager->SetCurrentColor(old + 1);
    manager->onLeftMouseUp(NiPoint2(5, 5), 0);
    EXPECT_EQ(brick->GetPart(0)->getColour(), old + 1);
    EXPECT_EQ(manager->GetUndoStack().UndoCount(), before + 1);
    EXPECT_TRUE(manager->GetSelection().empty());
    manager->undo();
    EXPECT_EQ(brick->GetPart(0)->getColour(), old);
}

TEST_F(BuildEditsTest, AModelFileLoadsIntoTheSceneAndTheMouseWaitsForItsModels)
{
    // Paid designs have models to wait for.
    database->OwnScene().loadable["model"] = {EditBrick(3000), EditBrick(3000, 1.0f)};
    const std::string path = ::testing::TempDir() + "/loaded.qbxml";
    {
        std::ofstream file(path, std::ios::binary);
        file << "model";
    }
    // One path does not exist and the other is a folder, which exists but has no bytes to read as
    // a file.
    std::filesystem::create_directories(path + ".folder");
    for (const char* unreadable : {".missing", ".folder"})
    {
        manager->LoadModelFile(UTF8ToWString(path + unreadable));
        EXPECT_EQ(manager->GetModelLoaded(), 0)
            << unreadable << ": a file that cannot be read changes nothing";
    }
    std::filesystem::remove(path + ".folder");
    manager->LoadModelFile(UTF8ToWString(path));
    EXPECT_EQ(manager->GetPlacedBricks().size(), 2u);
    EXPECT_EQ(manager->GetModelLoaded(), 1);
    EXPECT_TRUE(inventory.moves.empty()) << "a loaded model's bricks are not charged";
    tooltips.clear();
    // No models have been given yet, so the tip reports bricks left and the loaded flag stays at
    // 1.
    manager->updateLoadMessage();
    ASSERT_EQ(tooltips.size(), 1u);
    EXPECT_EQ(tooltips[0].text, u"BBB_LOADING_BRICKSLEFT");
    EXPECT_EQ(manager->GetModelLoaded(), 1);
    // Lets the waiting models arrive; the next update sees this, clears the flag and shows the
    // done text.
    GiveModels(1);
    manager->updateLoadMessage();
    EXPECT_EQ(manager->GetModelLoaded(), 0);
    EXPECT_EQ(tooltips.back().text, u"BBB_LOADING_BRICKSDONE");
    EXPECT_EQ(tooltips.back().milliseconds, 0.0) << "a file's done text stays until the next tip";
}

// The two releases are the same but for the loaded flag, so the flag alone decides whether the
// brick is selected.
TEST_F(BuildEditsTest, TheMouseIsDroppedWhileAModelIsLoaded)
{
    const B3BrickPtr brick = Place(100);
    PointAt(brick);
    manager->SetModelLoaded(1);
    manager->onLeftMouseUp(NiPoint2(5, 5), 0);
    EXPECT_TRUE(manager->GetSelection().empty());
    manager->SetModelLoaded(0);
    manager->onLeftMouseUp(NiPoint2(5, 5), 0);
    EXPECT_EQ(manager->GetSelection().size(), 1u);
}

TEST_F(BuildEditsTest, InputConsumesModifiersAndHandledKeysOnly)
{
    BBBInputHandler& handler = manager->GetInputHandler();
    // The handler acts on the manager it is given; it is detached again at the end, before the
    // fixture takes the manager apart.
    handler.SetManager(manager);
    // The counter rises by one for each event the handler reports as consumed, so an unchanged
    // count means that the event was passed on to others.
    handler.KeyPressed(29);
    EXPECT_EQ(consumed, 1) << "ctrl alone";
    handler.KeyReleased(29);
    EXPECT_EQ(consumed, 2);
    handler.KeyPressed(18);
    EXPECT_EQ(consumed, 2) << "E without alt is passed on";
    // While a load is pending hot keys pass; modifiers are still taken.
    manager->SetPendingLoads(1);
    // The same key is pressed twice: with a load pending the count stays at 2, and without one it
    // becomes 3.
    handler.KeyPressed(2);
    EXPECT_EQ(consumed, 2);
    manager->SetPendingLoads(0);
    handler.KeyPressed(2);
    EXPECT_EQ(consumed, 3);
    handler.SetManager(nullptr);
}

// The press fixes the starting point at x = 100. Holding at 103 is a distance of 3 and still a
// click; 104 is a distance of 4 and starts the drag, which the release ends.
TEST_F(BuildEditsTest, ALeftDragStartsBeyondThreePixels)
{
    BBBInputHandler& handler = manager->GetInputHandler();
    handler.SetManager(manager);
    manager->switchTool(manager->GetTool(B3Tool::kPaint));
    cursorX = 100;
    cursorY = 100;
    handler.ButtonPressed(BBBInputHandler::kLeftButton, false);
    cursorX = 103;
    handler.ButtonHeld(BBBInputHandler::kLeftButton, false);
    EXPECT_FALSE(manager->GetCurrentTool()->isSelecting());
    cursorX = 104;
    handler.ButtonHeld(BBBInputHandler::kLeftButton, false);
    EXPECT_TRUE(manager->GetCurrentTool()->isSelecting());
    handler.ButtonReleased(BBBInputHandler::kLeftButton, false);
    EXPECT_FALSE(manager->GetCurrentTool()->isSelecting());
    handler.SetManager(nullptr);
}

TEST_F(BuildEditsTest, ASavedNameLosesItsExtensionButNotAFoldersDot)
{
    BBBInputHandler& handler = manager->GetInputHandler();
    handler.SetManager(manager);
    ScriptedFileChooser chooser;
    handler.SetFileChooser(&chooser);
    // Gives the fake scene something to save.
    database->OwnScene().saved = "bytes";
    // The dot in the folder's name is the trap: for "/models.v2/house" a cut at the last dot of
    // the whole path would leave "/models".
    const std::string folder = ::testing::TempDir() + "/models.v2";
    std::filesystem::create_directories(folder);
    // A typed extension stays in the dialog and goes with the cut; a name without one gets the dialog's.
    for (const char* typed : {"/house.old", "/house"})
    {
        AnswerPath(chooser, folder + typed);
        chats.clear();
        handler.KeyPressed(29);
        handler.KeyPressed(37);
        handler.KeyReleased(29);
        EXPECT_TRUE(std::filesystem::exists(folder + "/house.qbxml")) << typed;
        EXPECT_EQ(chats, std::vector<std::u16string>{u"Saved current scene locally as " +
                                                     UTF8ToWString(folder + "/house")});
        // Removed so that the second pass cannot find the first pass's file and succeed without
        // saving.
        std::filesystem::remove(folder + "/house.qbxml");
    }
    ASSERT_EQ(chooser.requests.size(), 2u);
    const FileChooserRequest& asked = chooser.requests[0];
    EXPECT_TRUE(asked.save);
    EXPECT_EQ(asked.defaultExtension, u"qbxml");
    EXPECT_TRUE(asked.initialFolder.ends_with("/BrickModels")) << asked.initialFolder;
    EXPECT_EQ(asked.filters.front().second, u"*.qbxml");
    // Cancelled: nothing is saved and nothing said.
    chats.clear();
    // Both queued answers are used up, so this dialog returns no path.
    handler.KeyPressed(29);
    handler.KeyPressed(37);
    handler.KeyReleased(29);
    EXPECT_TRUE(chats.empty());
    // The chooser is a local of this test and the handler was given its address, so it must be let
    // go before the test ends.
    handler.SetFileChooser(nullptr);
    handler.SetManager(nullptr);
}

// After random edits the build bag holds exactly what the model and the new carried bricks cost.
TEST_F(BuildEditsTest, TheBuildBagAlwaysPaysForTheModel)
{
    // A stock beyond what Buy adds for itself, so that clones, pastes and redone edits can be
    // paid.
    inventory.Add(BBBManager::kBricksBag, 13000, 40);
    inventory.Add(BBBManager::kBricksBag, 13001, 40);
    // The fixed seed gives the same numbers on each run; which brick an index picks still follows
    // the order of the placed set.
    std::mt19937 random(92);
    for (int step = 0; step < 200; ++step)
    {
        SCOPED_TRACE(step);
        const std::vector<B3BrickPtr> placed(manager->GetPlacedBricks().begin(),
                                             manager->GetPlacedBricks().end());
        // The empty check also keeps the modulo from dividing by zero.
        const B3BrickPtr some = placed.empty() ? nullptr : placed[random() % placed.size()];
        switch (random() % 8)
        {
        case 0:
            Buy(random() % 2 == 0 ? 3000 : 3001);
            break;
        case 1:
            if (some != nullptr)
            {
                manager->selectOne(some->GetPart(0), false);
                // The brick stays on the stick for later steps. It remains paid while carried, and
                // Owed counts held bricks, so the bags still agree.
                manager->pickUpSelection(some->GetPart(0), NiPoint3::ZERO);
            }
            break;
        case 2:
            if (some != nullptr)
            {
                manager->selectOne(some->GetPart(0), false);
                manager->cloneSelection();
            }
            break;
        case 3:
            if (some != nullptr)
            {
                manager->selectOne(some->GetPart(0), false);
                manager->copySelection();
                manager->pasteClipboard();
            }
            break;
        case 4:
            if (some != nullptr)
            {
                manager->selectOne(some->GetPart(0), false);
                manager->deleteSelection();
            }
            break;
        case 5:
            // Depending on the state this takes back an edit or, when bricks are carried, only
            // returns them; both paths have to keep the bag right.
            manager->undo();
            break;
        case 6:
            manager->redo();
            break;
        default:
            // Refreshes whether the carried bricks fit at the pointer before they are placed, as
            // the fixture's own placing does.
            manager->GetConnectivity().updateCanInsert(10, 10);
            manager->placeClickStickContent();
            break;
        }
        // Compared after each step and not just at the end, so the trace names the first edit
        // after which bag and model differ.
        EXPECT_EQ(Bag(BBBManager::kBuildBag), Owed());
    }
}
} // namespace
