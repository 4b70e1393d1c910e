// The property editor's edit modes, clicks and UI, its budget meter, and the rules its carrying and camera
// are made of.
#include "PropertyEditorWorld.h"

#include "gamemessages/AddSkillToClientDisabledList.h"
#include "gamemessages/AnimationComplete.h"
#include "gamemessages/BlueprintMetadata.h"
#include "gamemessages/CollisionPhantom.h"
#include "gamemessages/CreateModelFromClient.h"
#include "gamemessages/DeleteModelFromClient.h"
#include "gamemessages/EquipInventory.h"
#include "gamemessages/GetBlueprintMetadata.h"
#include "gamemessages/GetParentObj.h"
#include "gamemessages/GetZIM.h"
#include "gamemessages/HKXLoaded.h"
#include "gamemessages/HandleUGCEquipPostDeleteBasedOnEditMode.h"
#include "gamemessages/HandleUGCEquipPreCreateBasedOnEditMode.h"
#include "gamemessages/IsModelWithinPropertyBounds.h"
#include "gamemessages/OffCollisionPhantom.h"
#include "gamemessages/PlaceModelResponse.h"
#include "gamemessages/PlacePropertyModel.h"
#include "gamemessages/PlayAnimation.h"
#include "gamemessages/RemSkillFromClientDisabledList.h"
#include "gamemessages/RemoveItemFromInventory.h"
#include "gamemessages/SelectSkill.h"
#include "gamemessages/SetAnimationSet.h"
#include "gamemessages/SetPosition.h"
#include "gamemessages/SetVisible.h"
#include "gamemessages/ToggleBBB.h"
#include "kyncamera/CameraMsg3018.h"
#include "kyncamera/CameraMsg3026.h"
#include "kyncamera/CameraMsg3030.h"
#include "kyncamera/CameraMsg3057.h"
#include "kyncamera/CameraMsg3058.h"
#include "kyncamera/CameraMsg3059.h"
#include "kyncamera/CameraMsg3088.h"
#include "kyncamera/CameraWorldToScreenMsg.h"
#include "kyngame/KYNGetUserModelFileNamesMsg.h"
#include "kyngame/KYNMsg5025.h"
#include "kyngame/NetworkSendGameMessageMsg.h"
#include "kyninput/InputMsg6010.h"
#include "kyninput/InputMsg6020.h"
#include "kynphysics/PhysicsCreatePhantomFromSystemMsg.h"
#include "kynphysics/PhysicsGetHeightMsg.h"
#include "kynphysics/PhysicsRaycastMsg.h"
#include "kynrender/RenderGetScreenSizeMsg.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynui/UISendMessage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace
{
// Angles here are in radians. A quarter turn is the step that the yaw buttons and the footprint
// snap to, and kTwoPi lets a yaw be compared without regard to whole turns.
constexpr float kHalfPi = 1.57079632679f;
constexpr float kTwoPi = 6.28318530718f;

// Adds two filters over what the world has recorded: the skill messages in playerHeard and the
// meter posts in the UI. Both read the recordings without clearing them, so a test that wants the
// effect of a single step clears the recording first, acts, and then compares.
class PropertyEditorTest : public PropertyEditorWorld
{
protected:
    // The ids of the skill messages the local player heard, in order.
    std::vector<int32_t> SkillMessages() const
    {
        std::vector<int32_t> skills;
        for (const int32_t id : playerHeard)
        {
            // The player may hear other messages too, such as ToggleBBB. Keeping just these three
            // ids lets a test compare the exact order of the skill messages and ignore the rest.
            if (id == SelectSkill::kID || id == AddSkillToClientDisabledList::kID ||
                id == RemSkillFromClientDisabledList::kID)
            {
                skills.push_back(id);
            }
        }
        return skills;
    }
    // Subscribes the player to the same three messages that SkillMessages filters for. A message
    // added to one of the two lists has to be added to the other.
    void ListenToSkills()
    {
        PlayerHears(SelectSkill());
        PlayerHears(AddSkillToClientDisabledList());
        PlayerHears(RemSkillFromClientDisabledList());
    }
    // The budget meter posts, as "value/delta".
    std::vector<std::string> MeterPosts() const
    {
        std::vector<std::string> meters;
        for (const UISendMessage* send : ui.Posted<UISendMessage>())
        {
            // The editor may send several kinds of UI message through the same type, so the name
            // picks out the meter's.
            if (std::string(send->name.GetString()) == "BudgetMeterUpdate")
            {
                // The arguments are compared as text, for example
                // "{budgetValue=0.5,budgetDelta=0.5}", so the order of the fields and the way the
                // numbers are printed are part of what the tests expect.
                meters.push_back(DescribeUIValue(send->args));
            }
        }
        return meters;
    }
};

TEST_F(PropertyEditorTest, RegistersBeginAndEndAtStartAndTheEditHandlersOnlyWhileEditing)
{
    EXPECT_TRUE(editor->IsMessageRegistered(PropertyEditorBegin::kID));
    EXPECT_TRUE(editor->IsMessageRegistered(PropertyEditorEnd::kID));
    const std::vector<int32_t> edit = KYNPropertyEditorComponent::EditMessageIDs();
    // The list is compared whole and in order, so a handler added to the edit set or dropped from
    // it shows up here before the loops below use the list.
    EXPECT_EQ(edit, (std::vector<int32_t>{1020, 485, 209, 210, 1037, 1165, 1166, 1173, 1197, 122, 123, 275}));
    for (const int32_t id : edit)
    {
        EXPECT_FALSE(editor->IsMessageRegistered(id)) << id;
    }

    // Without a property only the handlers are registered: no UI, no mode switch.
    Begin(0);
    for (const int32_t id : edit)
    {
        EXPECT_TRUE(editor->IsMessageRegistered(id)) << id;
    }
    // Property id 0 stands for no property: the editor reports it here and again once editing has
    // ended.
    EXPECT_EQ(editor->GetPropertyID(), 0u);
    EXPECT_TRUE(registry.lines.empty());
    EXPECT_TRUE(cursors.empty());

    // This second begin comes without an end in between. The editor has to move from having no
    // property to having one, and only now does it register its UI handlers.
    Begin();
    EXPECT_EQ(editor->GetPropertyID(), kProperty);
    EXPECT_EQ(registry.handlers.count("PropEditExit"), 1u);
    End();
    for (const int32_t id : edit)
    {
        EXPECT_FALSE(editor->IsMessageRegistered(id)) << id;
    }
    EXPECT_TRUE(editor->IsMessageRegistered(PropertyEditorBegin::kID));
    EXPECT_EQ(editor->GetPropertyID(), 0u);
    // The end of edit mode may run inside a handler's own call: the removals wait for the UI's next run.
    EXPECT_EQ(registry.handlers.count("PropEditExit"), 1u);
    // Runs what was posted to the UI. Until then the handlers are still registered although the
    // edit messages are already gone, which is why the count is checked before and after.
    registry.DrainPosts();
    EXPECT_EQ(registry.handlers.count("PropEditExit"), 0u);
    EXPECT_EQ(registry.handlers.count("PropEditActionFromUI"), 0u);
}

TEST_F(PropertyEditorTest, EachModeSetsItsCursorSkillAndPickUp)
{
    // What one mode switch is expected to leave behind: the cursors set, the skill messages in
    // order, whether a pick-up is armed, and how many ToggleBehaviorEdit lines reached the UI.
    struct Case
    {
        int32_t mode;
        std::vector<int32_t> cursors;
        std::vector<int32_t> skills;
        bool armed;
        size_t hiddenBehaviourUI;
    };
    // Mode 0 gives the skills back and selects one, in that order. Modes 2 and 3 take them away
    // and arm the pick-up. Modes 5 and 7 touch neither the cursor nor the skills, so their lists
    // are empty.
    const Case cases[] = {
        {0, {4}, {RemSkillFromClientDisabledList::kID, SelectSkill::kID}, false, 1},
        {1, {21}, {}, false, 0},
        {2, {5}, {AddSkillToClientDisabledList::kID}, true, 1},
        {3, {5}, {AddSkillToClientDisabledList::kID}, true, 1},
        {5, {}, {}, false, 0},
        {7, {}, {}, false, 0},
    };
    ListenToSkills();
    for (const Case& c : cases)
    {
        Begin();
        // Beginning to edit leaves recordings of its own. They are dropped here so that just the
        // effect of the UI's switch is compared.
        cursors.clear();
        playerHeard.clear();
        registry.lines.clear();
        UIAction(c.mode);
        EXPECT_EQ(editor->GetEditMode(), c.mode);
        EXPECT_EQ(cursors, c.cursors) << c.mode;
        EXPECT_EQ(SkillMessages(), c.skills) << c.mode;
        EXPECT_EQ(editor->IsPickUpArmed(), c.armed) << c.mode;
        EXPECT_EQ(registry.Lines("ToggleBehaviorEdit").size(), c.hiddenBehaviourUI) << c.mode;
        // No timer has been advanced since the switch, so the click cooldown it started is still
        // running, whichever mode was chosen.
        EXPECT_FALSE(editor->AreClicksAllowed()) << c.mode;
        // Each round ends with the posted handler removals carried out. Left undrained, they would
        // run after the next round's begin has registered its handlers again.
        End();
        registry.DrainPosts();
    }
}

TEST_F(PropertyEditorTest, AClickDuringTheCooldownIsIgnoredAndOneAfterItActs)
{
    PlayerHears(ToggleBBB());
    Begin();
    UIAction(2);
    // The mode switch starts the cooldown as well, so the first click has to wait for it. The
    // tests use 1.05 seconds to get past it.
    AdvanceTimers(1.05f);
    ASSERT_TRUE(editor->AreClicksAllowed());

    // Nothing under the mouse in mode 2 enters build mode in the world.
    editor->ButtonReleased(KYNPropertyEditorComponent::kLeftButton, true);
    // The click acted, and by acting it started a new cooldown.
    EXPECT_EQ(PlayerHeard(ToggleBBB::kID), 1u);
    // Half a second is too short: the second click changes nothing.
    AdvanceTimers(0.5f);
    editor->ButtonReleased(KYNPropertyEditorComponent::kLeftButton, true);
    EXPECT_EQ(PlayerHeard(ToggleBBB::kID), 1u);
    // This is 0.5 + 0.6 = 1.1 seconds after the click that acted, but just 0.6 after the ignored
    // one. The third click therefore also shows that an ignored click does not start the cooldown
    // again.
    AdvanceTimers(0.6f);
    editor->ButtonReleased(KYNPropertyEditorComponent::kLeftButton, true);
    EXPECT_EQ(PlayerHeard(ToggleBBB::kID), 2u);

    // Another button is no click.
    AdvanceTimers(1.1f);
    // The cooldown is over by now, so it is the button and not the timer that keeps the count at
    // 2.
    editor->ButtonReleased(224, true);
    EXPECT_EQ(PlayerHeard(ToggleBBB::kID), 2u);
}

// The mouse ray and the exhibit question travel through the process's table: its input, camera and physics
// put model 3100 under the mouse, and its game-object interface says whether an exhibit (template 50, with
// the exhibit component 32) holds the model.
class PropertyEditorMouseTest : public PropertyEditorTest
{
protected:
    // Sets up the whole chain a click goes through: the ray hits model 3100, the model's parent is
    // object 777, objects answer template 50, and template 50 has component 32. Only the parent
    // answer varies, through heldByExhibit.
    PropertyEditorMouseTest()
        : mouseInput(KYN_INTERFACE_INPUT), mouseCamera(KYN_INTERFACE_CAMERA),
          mousePhysics(KYN_INTERFACE_PHYSICS), exhibitObjects(KYN_INTERFACE_GAMEOBJ)
    {
        // Input and camera merely report success and fill in nothing. The raycast answer below
        // decides what is hit, whatever ray it is given.
        mouseInput.Answer<InputMsg6010>([](InputMsg6010&) { return true; });
        mouseCamera.Answer<CameraMsg3088>([](CameraMsg3088&) { return true; });
        mousePhysics.Answer<PhysicsRaycastMsg>(
            [](PhysicsRaycastMsg& ray)
            {
                ray.hitObject = 3100;
                return true;
            });
        exhibitObjects.Answer<KYNMsg5025>(
            [](KYNMsg5025& components)
            {
                // Other templates get no component entry, so the editor finds an exhibit just
                // where template 50 is asked about.
                if (components.templateID == 50)
                {
                    components.components[32] = 1;
                }
                return true;
            });
        // Game messages arrive inside a wrapper, so a single script on the wrapper's id answers
        // them and tells them apart by the inner message's id. Whatever it does not know is
        // returned as unhandled.
        exhibitObjects.scripted[GameMsgWrapperBase::kMessageID] = [this](BaseMessage& message)
        {
            GameMessageBase& game = static_cast<GameMsgWrapperBase&>(message).GetGameMessage();
            if (game.messageID == GetParentObj::kID)
            {
                // Read at the moment of the question, so a test can take the model off the exhibit
                // halfway through. Parent 0 means that nothing holds it.
                static_cast<GetParentObj&>(game).objIDParent = heldByExhibit ? 777 : 0;
                return true;
            }
            if (game.messageID == GetZIM::kID)
            {
                static_cast<GetZIM&>(game).objtemplate = 50;
                return true;
            }
            return false;
        };
        for (RecordingInterface* neighbour : {&mouseInput, &mouseCamera, &mousePhysics, &exhibitObjects})
        {
            // The table is shared by the process and keeps pointers to members of this fixture, so
            // each registration here needs its removal in the destructor.
            GetKYNInterfaceTable().RegisterInterface(neighbour);
        }
        AddModel(3100, Model());
    }
    ~PropertyEditorMouseTest() override
    {
        // The members are destroyed right after this body has run. The entries have to leave the
        // table first, or a later test would reach interfaces that no longer exist. The ids are
        // those given in the constructor.
        for (const int32_t id :
             {KYN_INTERFACE_INPUT, KYN_INTERFACE_CAMERA, KYN_INTERFACE_PHYSICS, KYN_INTERFACE_GAMEOBJ})
        {
            GetKYNInterfaceTable().RemoveInterfaceAt(id);
        }
    }

    RecordingInterface mouseInput, mouseCamera, mousePhysics, exhibitObjects;
    // The exhibit case is the default. A test about a model standing on the property itself sets
    // this to false before it clicks.
    bool heldByExhibit = true;
};

TEST_F(PropertyEditorMouseTest, AModelAnExhibitShowsIsClickedAsNothing)
{
    size_t deletes = 0;
    // Counts the requests to delete a model that go out to the server. The outer id is checked
    // before the cast, because the network interface gets other message types as well.
    network.onMessage = [&deletes](BaseMessage& message)
    {
        if (message.msgID == NetworkSendGameMessageMsg::kID &&
            static_cast<NetworkSendGameMessageMsg&>(message).message->messageID == DeleteModelFromClient::kID)
        {
            ++deletes;
        }
    };
    PlayerHears(ToggleBBB());
    Begin();
    UIAction(2);
    AdvanceTimers(1.05f);
    ASSERT_TRUE(editor->IsPickUpArmed());
    editor->ButtonReleased(KYNPropertyEditorComponent::kLeftButton, true);
    // The ray did hit model 3100, yet the result is that of a click on empty ground: build mode is
    // toggled and no delete is sent. The click also uses up the armed pick-up.
    EXPECT_EQ(PlayerHeard(ToggleBBB::kID), 1u);
    EXPECT_EQ(deletes, 0u);
    EXPECT_FALSE(editor->IsPickUpArmed());

    // The same model on the property itself is picked up for editing once armed again.
    heldByExhibit = false;
    // The click above disarmed the pick-up. Going to mode 3 and back enters mode 2 afresh, which
    // arms it again and starts a cooldown that has to pass before the next click.
    UIAction(3);
    UIAction(2);
    AdvanceTimers(1.05f);
    editor->ButtonReleased(KYNPropertyEditorComponent::kLeftButton, true);
    // Still 1 from the first click: picking up a model does not toggle build mode, so the two
    // outcomes of a click exclude each other here.
    EXPECT_EQ(PlayerHeard(ToggleBBB::kID), 1u);
    EXPECT_EQ(deletes, 1u);
}

TEST_F(PropertyEditorMouseTest, TheBehaviourPanelOpensAtTheModelAndFollowsItOnlyWhenItMoves)
{
    heldByExhibit = false;
    // The position is a fraction of the screen, with y counted from the bottom, while the UI wants
    // pixels from the top. On 800 by 600, (0.25, 0.75) becomes x = 0.25 * 800 = 200 and y = 600 -
    // 0.75 * 600 = 150.
    NiPoint3 screen(0.25f, 0.75f, 0.0f);
    bool onScreen = true;
    // The answer reads the two locals by reference, so the frames below can move the model on the
    // screen or take it off by changing them.
    camera.Answer<CameraWorldToScreenMsg>(
        [&screen, &onScreen](CameraWorldToScreenMsg& toScreen)
        {
            toScreen.x = screen.x;
            toScreen.y = screen.y;
            return onScreen;
        });
    render.Answer<RenderGetScreenSizeMsg>(
        [](RenderGetScreenSizeMsg& size)
        {
            size.width = 800;
            size.height = 600;
            return true;
        });
    Begin();
    UIAction(KYNPropertyEditorComponent::kModeBehaviour);
    AdvanceTimers(1.05f);
    // The mode switch can send ToggleBehaviorEdit lines too. They are cleared so that the one
    // compared below comes from the click.
    registry.lines.clear();
    editor->ButtonReleased(KYNPropertyEditorComponent::kLeftButton, true);
    EXPECT_EQ(editor->GetBehaviourModel(), 3100u);
    EXPECT_EQ(
        registry.Lines("ToggleBehaviorEdit"),
        (std::vector<std::string>{"ToggleBehaviorEdit{visible=true,objectID=\"3100\",xVal=200,yVal=150}"}));

    // Five frames give three updates. The first frame posts 200/150 even though the panel was
    // opened there, and the second is silent because nothing moved.
    RunFrame(0.02f);
    RunFrame(0.02f);
    // The middle of the screen gives 400/300. It would do so with y counted from either end, so it
    // is the first point that shows the flip.
    screen = NiPoint3(0.5f, 0.5f, 0.0f);
    RunFrame(0.02f);
    // A model off the screen is reported as -1/-1, once, however many frames it stays away. The x
    // and y in the answer are then not used.
    onScreen = false;
    RunFrame(0.02f);
    RunFrame(0.02f);
    EXPECT_EQ(registry.Lines("updateBehaviorUIPosition"),
              (std::vector<std::string>{"updateBehaviorUIPosition{xPosition=200,yPosition=150}",
                                        "updateBehaviorUIPosition{xPosition=400,yPosition=300}",
                                        "updateBehaviorUIPosition{xPosition=-1,yPosition=-1}"}));
}

// A switch from the UI cancels the bar's refresh where the last cancel went. Nowhere after the begin: the
// begin's refresh stands (the timer keeps one of a name per object) and shows the new mode early. On the
// owner once a pick-up has cancelled there: the later switch replaces the earlier refresh.
TEST_F(PropertyEditorTest, AUISwitchCancelsTheBarRefreshWhereTheLastCancelWent)
{
    AddModel(3001, Model());
    Begin();
    // The begin's refresh is due after about one second. The switch at 0.5 leaves it alone, so at
    // 1.1 the line is there and already names mode 2. Had the switch replaced it, the line would
    // come at about 1.5.
    AdvanceTimers(0.5f);
    UIAction(2);
    AdvanceTimers(0.6f);
    EXPECT_EQ(ActionBarLines(), (std::vector<std::string>{"UpdatePropertyEditActionBar{editMode=2}"}));
    AdvanceTimers(0.5f);
    // At 1.6 seconds there is still one line: the switch did not add a refresh of its own.
    EXPECT_EQ(ActionBarLines().size(), 1u);

    UIAction(0);
    // Attaching and detaching makes the editor cancel a refresh on the owner, which is where the
    // next switch from the UI will then cancel as well.
    Attach(3001);
    Detach(3001);
    ASSERT_EQ(editor->GetEditMode(), KYNPropertyEditorComponent::kModeSelect);
    // Lets the refreshes that are still waiting go off before the record is cleared, so none of
    // them can be mistaken for those of the two switches below.
    AdvanceTimers(1.1f);
    registry.lines.clear();
    UIAction(2);
    AdvanceTimers(0.5f);
    // Comes 0.5 seconds after the switch to mode 2 and cancels that switch's refresh. At 1.1
    // seconds there is therefore no line, and at 1.6 one arrives for mode 3.
    UIAction(3);
    AdvanceTimers(0.6f);
    EXPECT_TRUE(ActionBarLines().empty());
    AdvanceTimers(0.5f);
    EXPECT_EQ(ActionBarLines(), (std::vector<std::string>{"UpdatePropertyEditActionBar{editMode=3}"}));
}

TEST_F(PropertyEditorTest, WhileCarryingASwitchIsRefusedButTheBarIsRefreshed)
{
    AddModel(3001, Model());
    Begin();
    Attach(3001);
    ASSERT_EQ(editor->GetEditMode(), KYNPropertyEditorComponent::kModeCarrying);
    EXPECT_EQ(editor->GetCarriedModel(), 3001u);
    // Lets the refresh from picking up the model go by, so that the lines below belong to the
    // refused switch.
    AdvanceTimers(1.1f);
    registry.lines.clear();

    UIAction(3);
    EXPECT_EQ(editor->GetEditMode(), KYNPropertyEditorComponent::kModeCarrying);
    // The two steps bracket the delay: nothing after 0.9 seconds, the line after 1.1. It names
    // mode 8, the one the editor kept, and not the mode 3 that was asked for.
    AdvanceTimers(0.9f);
    EXPECT_TRUE(ActionBarLines().empty());
    AdvanceTimers(0.2f);
    EXPECT_EQ(ActionBarLines(), (std::vector<std::string>{"UpdatePropertyEditActionBar{editMode=8}"}));
}

TEST_F(PropertyEditorTest, OnlyOnePreviousModeIsHeld)
{
    Begin();
    const int32_t first = editor->GetEditMode();
    // If editing began in mode 2, ending up there again would prove nothing about the previous
    // mode.
    ASSERT_NE(first, 2);
    UIAction(2);
    UIAction(3);
    // The modes so far are the first one, 2 and 3, so the previous one is 2. If going back swapped
    // the two modes, the second request would return to 3.
    UIAction(KYNPropertyEditorComponent::kModePrevious);
    EXPECT_EQ(editor->GetEditMode(), 2);
    // Asked again, it stays: the mode before 2 is not held, as a stack of modes would hold it.
    UIAction(KYNPropertyEditorComponent::kModePrevious);
    EXPECT_EQ(editor->GetEditMode(), 2);
}

TEST_F(PropertyEditorTest, AComponentGoingAwayTakesItsUIHandlersAtOnce)
{
    Begin();
    ASSERT_EQ(registry.handlers.count("PropEditActionFromUI"), 1u);
    // The objects go while editing is still on, without an end. A removal posted for later, as the
    // end does it, would leave handlers registered for an editor that no longer exists.
    DeleteAllObjects();
    // Nothing is drained: the removals were sent, not posted.
    EXPECT_EQ(registry.handlers.count("PropEditActionFromUI"), 0u);
    EXPECT_EQ(registry.handlers.count("PropEditExit"), 0u);
}

TEST_F(PropertyEditorTest, TheBudgetMeterAddsItsSharesAndGatesPlacement)
{
    // The counts are triangles, draw calls and behaviours, in that order. The placed models
    // together make budgetValue, the carried one makes budgetDelta, and placement is allowed while
    // the two add up to no more than 1.
    struct Case
    {
        const char* what;
        std::vector<KYNPropertyEditorComponent::BudgetCounts> placed;
        KYNPropertyEditorComponent::BudgetCounts carried;
        std::string meter;
        bool within;
    };
    // 75000 triangles are half the budget, so a full budget is 150000. Two halves make exactly 1
    // and still pass, while 75001 / 150000 prints as 0.500007 and takes the sum just over. In the
    // third case two placed models share 0.4 between draw calls and behaviours.
    const Case cases[] = {
        {"half and half", {{75000, 0, 0}}, {75000, 0, 0}, "{budgetValue=0.5,budgetDelta=0.5}", true},
        {"one triangle over",
         {{75001, 0, 0}},
         {75000, 0, 0},
         "{budgetValue=0.500007,budgetDelta=0.5}",
         false},
        {"draw calls and behaviours",
         {{0, 30, 0}, {0, 0, 6}},
         {60000, 0, 0},
         "{budgetValue=0.4,budgetDelta=0.4}",
         true},
        {"empty", {}, {0, 0, 0}, "{budgetValue=0,budgetDelta=0}", true},
    };
    // Rises across the cases, so each model has an id of its own and no round meets a model of the
    // round before.
    KYNOBJID next = 4000;
    for (const Case& c : cases)
    {
        std::vector<KYNOBJID> ids;
        for (const auto& counts : c.placed)
        {
            Model model;
            model.budget = counts;
            AddModel(++next, model);
            ids.push_back(next);
        }
        Model held;
        held.budget = c.carried;
        AddModel(++next, held);
        // Names the held model without attaching it, which is enough for the meter to count it as
        // the delta.
        carried = next;
        Begin();
        ModelsOnProperty(ids);
        // Keeps posts made while beginning out of the comparison. One frame then has to post the
        // meter exactly once.
        ui.posts.clear();
        RunFrame(0.01f);
        EXPECT_EQ(MeterPosts(), (std::vector<std::string>{c.meter})) << c.what;
        EXPECT_EQ(editor->IsWithinBudget(), c.within) << c.what;
        End();
        registry.DrainPosts();
    }
}

TEST_F(PropertyEditorTest, TheMeterCountsAListedDuplicateOnceAndWaitsForEveryNode)
{
    Model model;
    model.budget = {15000, 0, 0};
    AddModel(4101, model);
    // The second model has the same budget but no node yet, which is what holds the meter back.
    model.hasNode = false;
    AddModel(4102, model);
    Begin();
    // Model 4101 is listed twice. Counted once, the two models give 30000 / 150000 = 0.2; counted
    // twice they would give 0.3.
    ModelsOnProperty({4101, 4101, 4102});
    EXPECT_EQ(editor->GetPropertyModels().size(), 2u);
    ui.posts.clear();
    RunFrame(0.01f);
    // One model without a node holds back the whole meter. No partial value such as 0.1 is shown
    // in the meantime.
    EXPECT_TRUE(MeterPosts().empty());
    // The list itself does not change here. The next frame asks the models again and finds the
    // node.
    models[4102].hasNode = true;
    RunFrame(0.01f);
    EXPECT_EQ(MeterPosts(), (std::vector<std::string>{"{budgetValue=0.2,budgetDelta=0}"}));
    // Met once: the next frame posts nothing until the list changes again.
    RunFrame(0.01f);
    EXPECT_EQ(MeterPosts().size(), 1u);
}

TEST_F(PropertyEditorTest, OverBudgetPlacementShowsTheTooltipWithoutAskingTheServer)
{
    Model placed;
    placed.budget = {75001, 0, 0};
    AddModel(4201, placed);
    Model held;
    held.budget = {75000, 0, 0};
    AddModel(4202, held);
    carried = 4202;
    Begin();
    Attach(4202);
    ModelsOnProperty({4201});
    RunFrame(0.01f);
    // The sum is 75001 + 75000 = 150001 triangles, one over the budget. Without this the tooltip
    // below could have another cause.
    ASSERT_FALSE(editor->IsWithinBudget());
    registry.lines.clear();
    PlacePropertyModel place;
    ToEditor(place);
    EXPECT_EQ(
        registry.Lines("ToggleTooltip"),
        (std::vector<std::string>{
            "ToggleTooltip{strDialogText=\"UGG_PROPEDIT_Placement_Over_Budget\",iTime=5000,bShow=true}"}));
    // The budget is checked before the request goes out, so no placement is left waiting for an
    // answer.
    EXPECT_FALSE(editor->IsPlacementPending());
}

TEST_F(PropertyEditorTest, MarkersShowWithinTenUnitsOfTheNearestModel)
{
    // The first model stands just inside the limit of ten units and the second far outside it, so
    // the markers depend on the nearest one alone.
    Model model;
    model.position = NiPoint3(9.99f, 0.0f, 0.0f);
    AddModel(4301, model);
    model.position = NiPoint3(20.0f, 0.0f, 0.0f);
    AddModel(4302, model);
    Begin();
    ModelsOnProperty({4301, 4302});
    RunFrame(0.02f);
    EXPECT_EQ(editor->GetNearestModel(), 4301u);
    EXPECT_TRUE(editor->IsPlayerMarkerShown());
    EXPECT_TRUE(editor->IsModelMarkerShown());
    // The marker turns by an angle proportional to the frame time. 1.2566371 radians a second is a
    // fifth of a full turn, so after 0.02 seconds it stands at about 0.025.
    EXPECT_NEAR(editor->GetModelMarker()->m_fAngle, 1.2566371f * 0.02f, 1e-6f);
    // Exactly ten units is already too far, so the limit itself is excluded. The other model is
    // still further away, at 20, and cannot keep the markers up.
    models[4301].position = NiPoint3(10.0f, 0.0f, 0.0f);
    RunFrame(0.02f);
    EXPECT_FALSE(editor->IsPlayerMarkerShown());
    EXPECT_FALSE(editor->IsModelMarkerShown());
}

// A listed model that is not in the world yet answers no position and counts at the origin.
TEST_F(PropertyEditorTest, AModelWithoutAnAnswerCountsAtTheOrigin)
{
    Model model;
    model.position = NiPoint3(9.0f, 0.0f, 0.0f);
    AddModel(4301, model);
    Begin();
    // Model 4399 is listed but was never added to the world, so its position question goes
    // unanswered.
    ModelsOnProperty({4301, 4399});
    // From x = 3 the origin is 3 away and the real model 6, so the absent one is nearest.
    playerPosition = NiPoint3(3.0f, 0.0f, 0.0f);
    RunFrame(0.02f);
    EXPECT_EQ(editor->GetNearestModel(), 4399u);
    EXPECT_TRUE(editor->IsModelMarkerShown());
    // From x = -7 the origin is 7 away and the real model 16. The marker is still shown, which
    // only the origin can explain, since 16 is beyond the limit.
    playerPosition = NiPoint3(-7.0f, 0.0f, 0.0f);
    RunFrame(0.02f);
    EXPECT_EQ(editor->GetNearestModel(), 4399u);
    EXPECT_TRUE(editor->IsModelMarkerShown());
}

TEST_F(PropertyEditorTest, APlayerLeavingThePropertyIsPutBackOnTheGround)
{
    bool inside = true;
    components[kProperty]->Listen(IsModelWithinPropertyBounds());
    // The property answers just the bounds question, from a flag the test flips. Other messages
    // stay unhandled.
    components[kProperty]->onHandle = [&inside](TestComponent&, GameMessageBase& message)
    {
        if (message.messageID != IsModelWithinPropertyBounds::kID)
        {
            return false;
        }
        static_cast<IsModelWithinPropertyBounds&>(message).result = inside;
        return true;
    };
    // The ground is at height 2 wherever the editor asks, so a stored height that differs from it
    // must come from the editor itself.
    physics.Answer<PhysicsGetHeightMsg>(
        [](PhysicsGetHeightMsg& height)
        {
            height.y = 2.0f;
            return true;
        });
    std::vector<NiPoint3> putBack;
    // Records each time the player is moved. The single entry expected at the end also shows that
    // the two frames inside the property moved nobody.
    PlayerAnswers<SetPosition>(
        [&putBack](SetPosition& set)
        {
            putBack.push_back(set.pos);
            return true;
        });
    playerPosition = NiPoint3(1.0f, 2.0f, 1.0f);
    Begin();
    RunFrame(0.02f);
    // A jump inside: the stored height stays at the ground.
    playerPosition = NiPoint3(1.5f, 6.0f, 1.0f);
    RunFrame(0.02f);
    // While the player is inside, x and z follow him but the height does not follow the jump to 6.
    // It stays at the ground, 2, plus 0.05.
    EXPECT_NEAR(editor->GetLastValidPosition().y, 2.05f, 1e-5f);
    inside = false;
    // Outside, at z = 9. The player goes back to the last point inside, (1.5, 2.05, 1), on the
    // ground and not at the height of the jump.
    playerPosition = NiPoint3(1.5f, 6.0f, 9.0f);
    RunFrame(0.02f);
    ASSERT_EQ(putBack.size(), 1u);
    EXPECT_EQ(putBack[0].x, 1.5f);
    EXPECT_NEAR(putBack[0].y, 2.05f, 1e-5f);
    EXPECT_EQ(putBack[0].z, 1.0f);
}

TEST_F(PropertyEditorTest, ACarriedModelWidensTheCameraUntilItIsPutDown)
{
    // The values the editor sets, by message id: 3057 carries the zoom and 3058 the maximum zoom.
    // Keeping each value in order shows both the widening and the return.
    std::map<uint32_t, std::vector<float>> cameraSets;
    camera.Answer<CameraMsg3030>(
        [](CameraMsg3030& m)
        {
            m.fieldOfView = 60.0f;
            return true;
        });
    camera.Answer<CameraMsg3018>(
        [](CameraMsg3018& m)
        {
            m.aspectRatio = 1.6f;
            return true;
        });
    // The zoom of 10 here and the maximum of 25 below are what the camera has before the carry.
    // The editor has to read them before it changes them, because it restores them at the end.
    camera.Answer<CameraMsg3026>(
        [](CameraMsg3026& m)
        {
            m.zoom = 10.0f;
            return true;
        });
    camera.Answer<CameraMsg3059>(
        [](CameraMsg3059& m)
        {
            m.maxZoom = 25.0f;
            return true;
        });
    camera.Answer<CameraMsg3057>(
        [&cameraSets](CameraMsg3057& m)
        {
            cameraSets[3057].push_back(m.zoom);
            return true;
        });
    camera.Answer<CameraMsg3058>(
        [&cameraSets](CameraMsg3058& m)
        {
            cameraSets[3058].push_back(m.maxZoom);
            return true;
        });
    Model model;
    model.bounds = AxisAlignedBox::FromMinMax(NiPoint3(-2, 0, -4), NiPoint3(2, 2, 4));
    AddModel(4401, model);
    Begin();
    Attach(4401);
    // The footprint takes two frames after the attach: the first leaves it unmade and the second
    // makes it, together with the camera change.
    RunFrame(0.02f);
    EXPECT_EQ(editor->GetFootprint(), nullptr);
    RunFrame(0.02f);
    ASSERT_NE(editor->GetFootprint(), nullptr);
    ASSERT_EQ(cameraSets[3057].size(), 1u);
    // 4 / tan(0.19635) = 20.109: the depth of the box against the narrower vertical angle.
    EXPECT_NEAR(cameraSets[3057][0], 20.11f, 0.005f);
    ASSERT_EQ(cameraSets[3058].size(), 1u);
    // The maximum is raised to at least one and a half times the new zoom: 20.109 * 1.5 = 30.16.
    EXPECT_GE(cameraSets[3058][0], 30.16f);

    Detach(4401);
    EXPECT_EQ(editor->GetEditMode(), KYNPropertyEditorComponent::kModeSelect);
    EXPECT_EQ(editor->GetCarriedModel(), 0u);
    EXPECT_EQ(editor->GetFootprint(), nullptr);
    // The first entry is compared with itself, so what this checks is that there are exactly two
    // settings and that the last one is the camera's earlier value.
    EXPECT_EQ(cameraSets[3057], (std::vector<float>{cameraSets[3057][0], 10.0f}));
    EXPECT_EQ(cameraSets[3058], (std::vector<float>{cameraSets[3058][0], 25.0f}));
}

// A model whose bounds are not there yet is waited for: the footprint comes with its physics file, not from
// asking again every frame.
TEST_F(PropertyEditorTest, AModelWithoutBoundsGetsItsFootprintWhenItsPhysicsFileIsLoaded)
{
    AddModel(4451, Model());
    Begin();
    Attach(4451);
    // With bounds at hand two frames are enough, so four leave no doubt that the editor is waiting
    // for something else.
    for (int frame = 0; frame < 4; ++frame)
    {
        RunFrame(0.02f);
    }
    EXPECT_EQ(editor->GetFootprint(), nullptr);
    // The bounds are there from now on, but nothing tells the editor so.
    models[4451].bounds = AxisAlignedBox::FromMinMax(NiPoint3(-1, 0, -1), NiPoint3(1, 1, 1));
    RunFrame(0.02f);
    RunFrame(0.02f);
    EXPECT_EQ(editor->GetFootprint(), nullptr) << "it waits for the file, it does not look again";
    GameMsgWrapper<HKXLoaded> loaded(4451);
    // The footprint is made while this message is handled; no frame runs before the check below.
    Send(loaded);
    EXPECT_NE(editor->GetFootprint(), nullptr);
}

// Only the carried model's detach ends the carry; another item's leaves it as it is.
TEST_F(PropertyEditorTest, DetachingAnotherItemLeavesTheCarry)
{
    AddModel(4461, Model());
    AddModel(4462, Model());
    Begin();
    Attach(4461);
    Detach(4462);
    EXPECT_EQ(editor->GetEditMode(), KYNPropertyEditorComponent::kModeCarrying);
    EXPECT_EQ(editor->GetCarriedModel(), 4461u);
    Detach(4461);
    EXPECT_EQ(editor->GetCarriedModel(), 0u);
}

TEST_F(PropertyEditorTest, TwoRightTurnsGlideTheModelHalfwayRound)
{
    Model model;
    model.bounds = AxisAlignedBox::FromMinMax(NiPoint3(-1.2f, 0, -0.8f), NiPoint3(1.2f, 1, 0.8f));
    AddModel(4501, model);
    Begin();
    Attach(4501);
    RunFrame(0.02f);
    RunFrame(0.02f);
    ASSERT_NE(editor->GetFootprint(), nullptr);
    // Both turns come before a frame has run. The target moves a quarter turn at once each time,
    // while the rotation shown is left to glide after it.
    editor->VirtualActionReleased(KYNPropertyEditorComponent::kYawRight, false);
    editor->VirtualActionReleased(KYNPropertyEditorComponent::kYawRight, false);
    // The turned x axis is compared and not the quaternion, because a quaternion and its negative
    // describe the same rotation.
    const NiPoint3 turned = editor->GetTargetCarryRotation().Rotate(NiPoint3::UNIT_X);
    EXPECT_NEAR(turned.x, -1.0f, 1e-5f);
    EXPECT_NEAR(turned.z, 0.0f, 1e-5f);
    // One InputMsg6020 is sent for each turn.
    EXPECT_EQ(input.Count(InputMsg6020::kID), 2u);
    // The box turned with the model: still 2.4 along x after a half turn.
    EXPECT_NEAR(editor->GetCarriedModelBox().maxPoint.x - editor->GetCarriedModelBox().minPoint.x, 2.4f,
                1e-4f);
    // The glide starts from the first turn's target and covers frame time / 0.25 of the rest of the way.
    RunFrame(0.125f);
    // 0.125 / 0.25 is half of what remains. From a quarter turn to a half turn that gives 135
    // degrees, whose cosine is -0.7071. A glide starting from the unturned model would be at 90
    // degrees and give 0.
    const NiPoint3 between = editor->GetCurrentCarryRotation().Rotate(NiPoint3::UNIT_X);
    EXPECT_NEAR(between.x, -std::sin(kHalfPi / 2.0f), 1e-4f);
    // A frame as long as the whole glide brings the model to its target, and not past it.
    RunFrame(0.25f);
    const NiPoint3 there = editor->GetCurrentCarryRotation().Rotate(NiPoint3::UNIT_X);
    EXPECT_NEAR(there.x, -1.0f, 1e-4f);
}

TEST_F(PropertyEditorTest, AContactCountsOnlyDeeperThanHalfAStud)
{
    Model model;
    model.bounds = AxisAlignedBox::FromMinMax(NiPoint3(-1.2f, 0, -0.8f), NiPoint3(1.2f, 1, 0.8f));
    AddModel(4601, model);
    size_t serverPlacements = 0;
    network.onMessage = [&serverPlacements](BaseMessage& message)
    {
        if (message.msgID == NetworkSendGameMessageMsg::kID &&
            static_cast<NetworkSendGameMessageMsg&>(message).message->messageID == CreateModelFromClient::kID)
        {
            ++serverPlacements;
        }
    };
    // The contact distance is negative where the shapes overlap. With studs 0.8 wide, as in the
    // grid rules further down, half a stud is 0.4, so -0.3 does not count and -0.5 does.
    float depth = -0.3f;
    // Takes the place of the physics' distance. It is read again on each frame, so changing the
    // local changes the state without a new contact message.
    editor->SetContactDistanceSource([&depth] { return depth; });
    Begin();
    Attach(4601);
    RunFrame(0.02f);
    RunFrame(0.02f);
    ASSERT_NE(editor->GetFootprint(), nullptr);
    CollisionPhantom contact;
    // The editor remembers the contact by its sender until OffCollisionPhantom arrives from the
    // same one.
    contact.senderID = 5555;
    ToEditor(contact);
    RunFrame(0.02f);
    EXPECT_EQ(editor->GetFootprintState(), 0);
    EXPECT_FLOAT_EQ(editor->GetFootprint()->GetColor().g, 1.0f);

    depth = -0.5f;
    RunFrame(0.02f);
    // State 2 is the blocked one, shown red. The same contact was harmless at -0.3; just its depth
    // has changed.
    EXPECT_EQ(editor->GetFootprintState(), 2);
    EXPECT_FLOAT_EQ(editor->GetFootprint()->GetColor().r, 1.0f);
    EXPECT_FLOAT_EQ(editor->GetFootprint()->GetColor().g, 0.0f);
    registry.lines.clear();
    PlacePropertyModel place;
    ToEditor(place);
    EXPECT_EQ(registry.Lines("ToggleTooltip"),
              (std::vector<std::string>{"ToggleTooltip{strDialogText=\"UGG_PROPEDIT_Model_Placement_"
                                        "Collision\",iTime=5000,bShow=true}"}));
    // Only the server hears a placement.
    EXPECT_EQ(serverPlacements, 0u);

    // The contact ends: green again, and placing asks the server.
    OffCollisionPhantom off;
    // The depth is still -0.5, so it is the end of the contact and not a shallower one that frees
    // the footprint.
    off.senderID = 5555;
    ToEditor(off);
    RunFrame(0.02f);
    EXPECT_EQ(editor->GetFootprintState(), 0);
    ToEditor(place);
    EXPECT_EQ(serverPlacements, 1u);
    EXPECT_TRUE(editor->IsPlacementPending());
}

TEST_F(PropertyEditorTest, EachPlacementAnswerShowsItsTooltipOrNone)
{
    struct Case
    {
        int32_t response;
        const char* key;
    };
    // An answer without a key shows nothing. 13 is not in the table because it brings a property
    // with it, and it is tried after the loop.
    const Case cases[] = {
        {1, "UGG_PROPEDIT_Missing_Player"},
        {2, "UGG_PROPEDIT_Player_Not_Allowed"},
        {3, "UGG_PROPEDIT_Cant_Find_Prop"},
        {4, nullptr},
        {5, "UGG_PROPEDIT_Cant_Save_Prop"},
        {6, "UGG_PROPEDIT_Model_Is_Corrupted"},
        {7, "UGG_PROPEDIT_Model_Too_Wide"},
        {8, "UGG_PROPEDIT_Model_Too_Tall"},
        {9, "UGG_PROPEDIT_Model_Too_Long"},
        {10, "UGG_PROPEDIT_Model_Too_Large"},
        {11, "UGG_PROPEDIT_Model_Placement_Bounds"},
        {12, "UGG_PROPEDIT_Model_Placement_Collision"},
        {14, nullptr},
        {15, nullptr},
        {16, "UGG_PROPEDIT_NO_PROPERTY_THERE"},
        {17, "UGG_PROPEDIT_NOT_YOUR_PROPERTY"},
    };
    Model model;
    AddModel(4701, model);
    Begin();
    Attach(4701);
    for (const Case& c : cases)
    {
        PlacePropertyModel place;
        ToEditor(place);
        // Each round needs a request that is waiting for its answer. If the round before had left
        // the editor unable to place, this stops the test here.
        ASSERT_TRUE(editor->IsPlacementPending()) << c.response;
        registry.lines.clear();
        PlaceModelResponse response;
        response.response = c.response;
        ToEditor(response);
        const std::vector<std::string> tooltips = registry.Lines("ToggleTooltip");
        if (c.key == nullptr)
        {
            EXPECT_TRUE(tooltips.empty()) << c.response;
            // No tooltip: the placement stays pending until the model is detached.
            EXPECT_TRUE(editor->IsPlacementPending()) << c.response;
            // A silent answer leaves the placement pending. Detaching clears it, and attaching
            // again gives the next round a model to place.
            Detach(4701);
            Attach(4701);
            continue;
        }
        EXPECT_EQ(tooltips, (std::vector<std::string>{"ToggleTooltip{strDialogText=\"" + std::string(c.key) +
                                                      "\",iTime=5000,bShow=true}"}))
            << c.response;
        EXPECT_FALSE(editor->IsPlacementPending()) << c.response;
    }

    // 13 names the property; in mode 4 editing of it begins.
    PlaceModelResponse found;
    found.response = 13;
    found.propertyPlaqueID = 2500;
    // The model is still being carried here. The property changes to 2500, but the mode does not,
    // so the carry goes on.
    ToEditor(found);
    EXPECT_EQ(editor->GetPropertyID(), 2500u);
    EXPECT_EQ(editor->GetEditMode(), KYNPropertyEditorComponent::kModeCarrying);
    Detach(4701);
    // With no model in hand and the editor in the mode for having no property, the same answer
    // does more: it takes the property over and goes to the select mode.
    UIAction(KYNPropertyEditorComponent::kModeNoProperty);
    found.propertyPlaqueID = 2600;
    ToEditor(found);
    EXPECT_EQ(editor->GetPropertyID(), 2600u);
    EXPECT_EQ(editor->GetEditMode(), KYNPropertyEditorComponent::kModeSelect);
}

TEST_F(PropertyEditorTest, TheCarryCycleFromPickUpToPutDown)
{
    // What the cycle sends, in one order: the game messages through the game-object interface and the
    // questions to the resource manager, physics and camera.
    const std::map<uint32_t, std::string> names = {
        {PlayAnimation::kID, "PlayAnimation"},
        {EquipInventory::kID, "EquipInventory"},
        {SetAnimationSet::kID, "SetAnimationSet"},
        {KYNGetUserModelFileNamesMsg::kID, "UserModelFileNames"},
        {ResMgrRequestResourceMsg::kID, "RequestResource"},
        {PhysicsCreatePhantomFromSystemMsg::kID, "CreatePhantom"},
        {CameraMsg3058::kID, "SetMaxZoom"},
        {CameraMsg3057::kID, "SetZoom"},
        {CreateModelFromClient::kID, "CreateModelFromClient"},
        {RemoveItemFromInventory::kID, "RemoveItemFromInventory"},
        {SetVisible::kID, "SetVisible"},
    };
    std::vector<std::string> sent;
    // Ids that are not in the table are passed over, so other traffic may be added without
    // upsetting the order compared at the end.
    const auto note = [&sent, &names](uint32_t id)
    {
        if (const auto name = names.find(id); name != names.end())
        {
            sent.push_back(name->second);
        }
    };
    iface.onGameMessage = [&note](GameMsgWrapperBase& wrapper) { note(wrapper.GetGameMessage().messageID); };
    iface.answers[KYNGetUserModelFileNamesMsg::kID] = [&note](BaseMessage& message)
    {
        note(message.msgID);
        static_cast<KYNGetUserModelFileNamesMsg&>(message).physicsFile = u"models/bench.hkx";
        return true;
    };
    // A copy of the request outlives the call, so the test can run its completion later and decide
    // when the file counts as loaded.
    ResMgrRequestResourceMsg request;
    resources.Answer<ResMgrRequestResourceMsg>(
        [&note, &request](ResMgrRequestResourceMsg& asked)
        {
            note(asked.msgID);
            request = asked;
            return true;
        });
    std::u16string phantomFile;
    physics.Answer<PhysicsCreatePhantomFromSystemMsg>(
        [&note, &phantomFile](PhysicsCreatePhantomFromSystemMsg& create)
        {
            note(create.msgID);
            phantomFile = create.path;
            return true;
        });
    camera.Answer<CameraMsg3057>(
        [&note](CameraMsg3057& m)
        {
            note(m.msgID);
            return true;
        });
    camera.Answer<CameraMsg3058>(
        [&note](CameraMsg3058& m)
        {
            note(m.msgID);
            return true;
        });
    // Without a field of view the zoom rule gives 0, so the camera steps expected below need this
    // answer.
    camera.Answer<CameraMsg3030>(
        [](CameraMsg3030& m)
        {
            m.fieldOfView = 60.0f;
            return true;
        });
    camera.Answer<CameraMsg3026>(
        [](CameraMsg3026& m)
        {
            m.zoom = 8.0f;
            return true;
        });

    // In this test the bounds come from the model's blueprint metadata, while the Model itself is
    // left without them.
    BlueprintMetadata metadata;
    metadata.id = 900;
    metadata.vBoundsMin = NiPoint3(-1.2f, 0.0f, -0.8f);
    metadata.vBoundsMax = NiPoint3(1.2f, 2.0f, 0.8f);
    Model model;
    AddModel(4801, model);
    FindComponent<TestComponent>(4801)->Listen(GetBlueprintMetadata());
    auto* modelComponent = FindComponent<TestComponent>(4801);
    // The world's own answer is copied before the hook is replaced and then called for the other
    // messages. Calling onHandle from inside the new hook would make it call itself.
    const auto answerModel = modelComponent->onHandle;
    modelComponent->onHandle = [&metadata, answerModel](TestComponent& self, GameMessageBase& message)
    {
        if (message.messageID == GetBlueprintMetadata::kID)
        {
            static_cast<GetBlueprintMetadata&>(message).pMetadata = &metadata;
            return true;
        }
        return answerModel(self, message);
    };

    Begin();
    // What beginning to edit sends is not part of the cycle.
    sent.clear();
    HandleUGCEquipPostDeleteBasedOnEditMode removed;
    removed.modelID = 4801;
    ToEditor(removed);
    AnimationComplete pickedUp;
    // The end of this animation makes the editor set the carrying animations, before the model is
    // attached.
    pickedUp.animationID = u"pickup-carry";
    ToEditor(pickedUp);
    Attach(4801);
    EXPECT_EQ(editor->GetEditMode(), KYNPropertyEditorComponent::kModeCarrying);
    EXPECT_EQ(request.fileName, "models/bench.hkx");
    ASSERT_NE(request.completion, nullptr);
    // Stands for the resource manager finishing the load. Only now is the phantom created, from
    // the same file that was asked for.
    request.completion(&request);
    EXPECT_EQ(phantomFile, u"models/bench.hkx");
    RunFrame(0.02f);
    RunFrame(0.02f);
    ASSERT_NE(editor->GetFootprint(), nullptr);
    PlacePropertyModel place;
    ToEditor(place);
    HandleUGCEquipPreCreateBasedOnEditMode created;
    created.modelID = 4801;
    ToEditor(created);
    // The footprint goes when the model is created, ahead of the detach that ends the carry.
    EXPECT_EQ(editor->GetFootprint(), nullptr);
    Detach(4801);

    // The order matters as much as the content. On the way out the maximum zoom is raised before
    // the zoom is set, and on the way back the zoom returns before the maximum, so the limit is
    // wide enough whenever the zoom changes.
    EXPECT_EQ(sent, (std::vector<std::string>{
                        "PlayAnimation", "EquipInventory",                          // picked up
                        "SetAnimationSet",                                          // carrying
                        "UserModelFileNames", "RequestResource", "SetAnimationSet", // attached
                        "CreatePhantom",                                            // its physics file
                        "SetMaxZoom", "SetZoom",                                    // its footprint
                        "CreateModelFromClient",                                    // put down
                        "PlayAnimation", "RemoveItemFromInventory",                 // created
                        "SetVisible", "SetZoom", "SetMaxZoom",                      // detached
                    }));
    EXPECT_EQ(editor->GetEditMode(), KYNPropertyEditorComponent::kModeSelect);
    EXPECT_EQ(editor->GetCarriedModel(), 0u);
    EXPECT_FALSE(editor->IsPlacementPending());
    // The hook's locals end here; tearing the world down still sends game messages (cancelled timers).
    iface.onGameMessage = nullptr;
}

TEST(PropertyEditorRules, TheCarryOffsetPutsStudsOnTheHoldersGrid)
{
    struct Case
    {
        NiPoint3 size;
        NiPoint3 offset;
    };
    // A side with an odd number of studs is shifted by half a stud, an even one is not. 2.4 / 0.8
    // = 3 gives -0.4, and 1.6 / 0.8 = 2 gives 0. The height is never shifted in these cases.
    const Case cases[] = {
        {{2.4f, 3.0f, 1.6f}, {-0.4f, -0.0f, -0.0f}},
        {{0.8f, 1.0f, 0.8f}, {-0.4f, -0.0f, -0.4f}},
        {{3.2f, 1.0f, 4.0f}, {-0.0f, -0.0f, -0.4f}},
    };
    for (const Case& c : cases)
    {
        const NiPoint3 offset = KYNPropertyEditorComponent::GetCarrySnapOffset(
            AxisAlignedBox::FromMinMax(NiPoint3::ZERO, c.size));
        EXPECT_NEAR(offset.x, c.offset.x, 1e-5f) << c.size.x;
        // The table writes -0.0 in places. It compares equal to 0, so the sign does not matter
        // here.
        EXPECT_EQ(offset.y, 0.0f);
        EXPECT_NEAR(offset.z, c.offset.z, 1e-5f) << c.size.z;
    }
}

TEST(PropertyEditorRules, TheFootprintSnapsToQuarterTurnsAndTheGroundGrid)
{
    struct Case
    {
        float yaw;
        float snappedYaw;
        float x;
        float snappedX;
    };
    // The yaw goes to the nearest quarter turn: 0.8 / 1.5708 = 0.51 rounds to 1, and -0.1 comes
    // out as a full turn. Positions go to multiples of 0.8, with halves rounded away from zero:
    // -1.2 / 0.8 = -1.5 gives -1.6, 0.4 / 0.8 = 0.5 gives 0.8, and 1.19 / 0.8 = 1.49 gives 0.8.
    const Case cases[] = {
        {-0.1f, kTwoPi, -1.2f, -1.6f},
        {0.8f, kHalfPi, 1.19f, 0.8f},
        {1.0f, kHalfPi, 0.4f, 0.8f},
        {3.0f, 2.0f * kHalfPi, -0.39f, 0.0f},
    };
    for (const Case& c : cases)
    {
        NiMatrix3 rotation;
        rotation.MakeYRotation(c.yaw);
        // The same value goes in for x and z, so one expected number serves both. The height of 5
        // is off the 0.8 grid on purpose for the check that y is left alone.
        NiPoint3 point(c.x, 5.0f, c.x);
        KYNPropertyEditorComponent::SnapFootprintTransform(point, rotation);
        NiMatrix3 expected;
        expected.MakeYRotation(c.snappedYaw);
        for (int r = 0; r < 3; ++r)
        {
            for (int col = 0; col < 3; ++col)
            {
                EXPECT_NEAR(rotation.GetEntry(r, col), expected.GetEntry(r, col), 1e-5f) << c.yaw;
            }
        }
        float yaw = 0.0f, pitch = 0.0f, roll = 0.0f;
        rotation.ToEulerAnglesYXZ(yaw, pitch, roll);
        // The remainder drops whole turns, so a yaw read back as 0 agrees with an expected full
        // turn.
        EXPECT_NEAR(std::remainder(yaw - c.snappedYaw, kTwoPi), 0.0f, 1e-5f) << c.yaw;
        EXPECT_NEAR(point.x, c.snappedX, 1e-5f) << c.x;
        EXPECT_NEAR(point.z, c.snappedX, 1e-5f) << c.x;
        EXPECT_EQ(point.y, 5.0f);
    }
}

TEST(PropertyEditorRules, TheCameraBacksOffUntilTheBoxFillsTheViewShare)
{
    const AxisAlignedBox box = AxisAlignedBox::FromMinMax(NiPoint3(-2, 0, -4), NiPoint3(2, 2, 4));
    // Half of 60 degrees is 0.5236, and six tenths of that is 0.31416. Divided by the aspect ratio
    // of 1.6 this is 0.19635, and 4 / tan(0.19635) = 20.11.
    const float zoom = KYNPropertyEditorComponent::CameraZoomFor(box, 60.0f, 1.6f);
    EXPECT_NEAR(zoom, 20.11f, 0.01f);
    EXPECT_GE(zoom * KYNPropertyEditorComponent::kMaxZoomFactor, 30.16f);
    // No field of view: no distance; no aspect ratio: the horizontal angle serves for both.
    EXPECT_EQ(KYNPropertyEditorComponent::CameraZoomFor(box, 0.0f, 1.6f), 0.0f);
    // Without the division by the aspect ratio the angle stays at 0.31416, so the distance is
    // shorter: about 12.31.
    EXPECT_NEAR(KYNPropertyEditorComponent::CameraZoomFor(box, 60.0f, 0.0f), 4.0f / std::tan(0.31416f),
                0.01f);
}

TEST(PropertyEditorRules, AWorldBoxHoldsTheTwoTurnedCornersOnly)
{
    // A twelfth of a turn, where the box of all eight turned corners is deeper than that of the two: the
    // corner (-1, 3, 2) alone would reach z = 2.23.
    NiQuaternion twelfth;
    twelfth.FromAngleAxis(kHalfPi / 3.0f, NiPoint3::UNIT_Y);
    const AxisAlignedBox box = KYNPropertyEditorComponent::TransformBoxToWorld(
        AxisAlignedBox::FromMinMax(NiPoint3(-1, 0, -2), NiPoint3(1, 3, 2)), NiPoint3(10, 0, 0), twelfth);
    // (-1, 0, -2) turns to (-1.866, 0, -1.232) and (1, 3, 2) to (1.866, 3, 1.232).
    EXPECT_NEAR(box.minPoint.x, 8.1339746f, 1e-5f);
    EXPECT_NEAR(box.maxPoint.x, 11.8660254f, 1e-5f);
    EXPECT_NEAR(box.minPoint.z, -1.2320508f, 1e-5f);
    EXPECT_NEAR(box.maxPoint.z, 1.2320508f, 1e-5f);
    // A turn about the y axis leaves heights as they are, so 0 and 3 come through unchanged.
    EXPECT_NEAR(box.minPoint.y, 0.0f, 1e-5f);
    EXPECT_NEAR(box.maxPoint.y, 3.0f, 1e-5f);
}

TEST(PropertyEditorRules, BudgetSharesAreFloatAndAddUp)
{
    // An exact comparison is right here: 75000 / 150000 is 0.5, which a float holds exactly, so a
    // full budget is not lost to rounding.
    EXPECT_EQ(KYNPropertyEditorComponent::BudgetShare({75000, 0, 0}) +
                  KYNPropertyEditorComponent::BudgetShare({75000, 0, 0}),
              1.0f);
    // One triangle is 1 / 150000, about 0.0000067. That is well above a float's step near 1, so
    // the excess survives the sum.
    EXPECT_GT(KYNPropertyEditorComponent::BudgetShare({75001, 0, 0}) +
                  KYNPropertyEditorComponent::BudgetShare({75000, 0, 0}),
              1.0f);
    // 30 draw calls and 6 behaviours weigh as much as 60000 triangles, 0.4 of the budget. The
    // meter test above gets the same value with the two spread over separate models.
    EXPECT_FLOAT_EQ(KYNPropertyEditorComponent::BudgetShare({0, 30, 6}),
                    KYNPropertyEditorComponent::BudgetShare({60000, 0, 0}));
}
} // namespace
