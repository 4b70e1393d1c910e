// The shipped building screens over the HUD: each shows what the program's message carries, and each of its
// controls sends the message the program listens for, with its members.
#include "../kynUISystem/tests/InGameSceneTestKit.h"

#include "kyngame/testing/RecordingUIRegistry.h"
#include "kynui/UISendMessage.h"
#include "kynutil/KynStringConvert.h"
#include "platform/movie/GFxEvent.h"
#include "platform/movie/GFxMovieView.h"

#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>

namespace
{
// The callbacks the screens send, by name, as the scene's listeners hear them.
struct Ear
{
    // Joins the callback's name to its described arguments, so a B3Close sent without members is
    // kept as "B3Close{}". The expected texts in the tests follow this form, with the members in
    // alphabetical order.
    void Heard(const GFxValue& arguments) { heard->push_back(name + DescribeUIValue(arguments)); }
    std::string name;
    // Points at the fixture's list, which the ear does not own. As the ears share one list, the
    // order of messages across different callbacks is kept.
    std::vector<std::string>* heard = nullptr;
    KynLifetime life;
};

// Runs the real Lua source of the building screens in a movie and watches it from both sides. A
// test sends a program message with Send, reads the screen with Shown or Visible, clicks with
// Press, and takes what the controls sent with Heard. The services the screens ask for are
// answered here with fixed data, so the expected texts and ids can be written out in full.
class BuildingScreensTest : public InGameSceneTest
{
protected:
    BuildingScreensTest()
    {
        // The path is relative to the working directory, so the test has to run three levels below
        // the directory that holds res.
        std::ifstream file("../../../res/ui/ingame/Building.lua");
        // This is an EXPECT because the fatal ASSERT macros return from the function, which a
        // constructor does not allow. With the file missing, the test goes on with an empty
        // source.
        EXPECT_TRUE(file.good());
        // The movie's name and its source text are put in place before StartSupervisor. Screens()
        // throws later if no building movie has loaded.
        files.insert("ui/ingame/Building.gfx");
        sources["ui/ingame/Building.gfx"] = std::string(std::istreambuf_iterator<char>(file), {});
        StartSupervisor();
        // Only the callbacks listed here reach the heard list. A control that sends a name missing
        // from it looks like a silent control, so a new callback needs its name added before a
        // test can expect it.
        for (const char* name : {"B3ActionBarButtonClick",
                                 "B3GroupsBarButtonClick",
                                 "B3ToggleGridVisible",
                                 "B3Close",
                                 "B3AmbientLightChange",
                                 "B3GridSizeChange",
                                 "B3SetBuildingMode",
                                 "B3SaveMetaData",
                                 "B3ColorPicked",
                                 "UseItem",
                                 "PropertyEntranceSelected",
                                 "RequestPropertyInfo",
                                 "PropertyManagementSelected",
                                 "UpdateLocalPropertyValues",
                                 "ReqModLog",
                                 "GMModResponse",
                                 "ModReq",
                                 "SetUnmod",
                                 "PropertyRentalConfirmed",
                                 "PropEditActionFromUI",
                                 "PropEditExit",
                                 "UIChoiceBuildSelected",
                                 "ChoiceBuildSelectionMade",
                                 "ActivityExited",
                                 "ModBuildConfirmed",
                                 "ExhibitPlace",
                                 "ConfirmReplaceModel",
                                 "ExhibitVote",
                                 "PetTamingBuild",
                                 "PetTamingExit"})
        {
            // The delegate keeps the ear's address, and a deque leaves its elements in place when
            // emplace_back adds another. In a vector, growth would move the ears and leave the
            // earlier delegates pointing at freed memory.
            Ear& ear = ears.emplace_back();
            ear.name = name;
            ear.heard = &heard;
            Hud().AddMessageListener(name, UIDelegate(&ear, &Ear::Heard, ear.life));
        }
        // Unlike the ears, the service handlers are given a reply to fill, which is how the
        // screens get the bag's items and the colours.
        Hud().AddServiceHandler("GetInventoryItems", UIDelegate(this, &BuildingScreensTest::Items, life));
        Hud().AddServiceHandler("B3GetRGBForBRIKColorID",
                                UIDelegate(this, &BuildingScreensTest::Colour, life));
        // The scene's own use, which casts a ray into a world the test has not, gives way to one that
        // listens.
        Hud().RemoveServiceHandler("UseItemOn", Hud().GetServiceHandlers().at("UseItemOn"));
        Hud().AddServiceHandler("UseItemOn", UIDelegate(this, &BuildingScreensTest::UseItemOn, life));
    }

    void UseItemOn(const GFxValue& arguments, GFxValue&)
    {
        // Written in the same form as the ears' entries and into the same list, so a test can
        // compare uses on the world and plain callbacks together. The reply stays untouched.
        heard.push_back("UseItemOn" + DescribeUIValue(arguments));
    }

    // Answers any bag request with exactly one item, whatever the tab. The type in the reply
    // repeats the invType asked for, or is 0 without one, so the later use message shows which bag
    // the row came from.
    void Items(const GFxValue& arguments, GFxValue& reply)
    {
        const GFxValue* bag = arguments.FindMember("invType");
        reply.GetOrCreateMember("ready").SetBoolean(true);
        reply.GetOrCreateMember("size").SetNumber(20);
        GFxValue& items = reply.GetOrCreateMember("items");
        items.SetArray();
        GFxValue& item = items.GetOrCreateElement(0);
        // The id tells the bags apart: invType 5 gives "77" and anything else, a missing invType
        // included, gives "1234". So a row of the models tab is used as id 77 with type 5, and a
        // row of my_bricks as id 1234 with type 2.
        item.GetOrCreateMember("id").SetString(bag != nullptr && bag->GetNumber() == 5 ? "77" : "1234");
        item.GetOrCreateMember("name").SetString("Blue Brick");
        // Read anew for each request, so a test can change the stack between two requests. With 5
        // the row reads "Blue Brick  x5".
        item.GetOrCreateMember("stackSize").SetNumber(stackSize);
        item.GetOrCreateMember("type").SetNumber(bag != nullptr ? bag->GetNumber() : 0);
    }
    // Succeeds for every colour id, but answers 0.5 in all four channels for id 23 and 0 in all
    // four, alpha included, for the others.
    void Colour(const GFxValue& arguments, GFxValue& reply)
    {
        const GFxValue* id = arguments.FindMember("colorID");
        // The null check comes first, so a request without colorID counts as an unknown colour.
        const bool known = id != nullptr && id->GetNumber() == 23;
        reply.GetOrCreateMember("success").SetBoolean(true);
        for (const char* channel : {"red", "green", "blue", "alpha"})
            reply.GetOrCreateMember(channel).SetNumber(known ? 0.5 : 0.0);
    }

    // Finds the movie by a part of its name on each call and keeps no pointer to it between calls.
    FxPlayStream& Screens()
    {
        for (const FxPlayStreamPtr& screen : Hud().GetScreenMovies())
            if (screen->GetName().find("Building") != std::string::npos)
                return *screen;
        // The function returns a reference and so has no null to give back. The exception ends the
        // test with this text as its failure.
        throw std::runtime_error("the building screens did not load");
    }
    GFxMovieView& Movie() { return *Screens().GetMovie(); }

    // Builds the message, lets the caller fill in its members and sends it through the supervisor.
    // Without a fill the message goes out with no members added, as for UnlockMinimap. The tests
    // read the screen straight after this call, with no update step between, so a screen has to
    // react during the send.
    void Send(const char* name, const std::function<void(GFxValue&)>& fill = nullptr)
    {
        UISendMessage message(name);
        if (fill)
            fill(message.args);
        supervisor->iSendMessage(&message);
    }
    // Shows the bag at one tab. The tab decides which invType the movie asks Items for:
    // "my_bricks" leads to type 2 and "models" to type 5, as the use messages in the tests show.
    void OpenBag(const char* tab)
    {
        Send("ToggleBrikBag",
             [tab](GFxValue& args)
             {
                 args.GetOrCreateMember("visible").SetBoolean(true);
                 args.GetOrCreateMember("tabName").SetString(tab);
             });
    }
    // Sends pushGameState or popGameState with a state's name. A test that pushes a state and then
    // leaves it names the same state in both calls.
    void State(const char* push, const char* state)
    {
        Send(push, [state](GFxValue& args) { args.GetOrCreateMember("state").SetString(state); });
    }
    // What a screen shows, from the movie's "shown" table, translated as the player reads it.
    std::string Shown(const std::string& screen)
    {
        GFxValue value;
        std::string lines;
        // The lines are joined with "|", so two lines "a" and "b" read "a|b". A screen without an
        // entry in the table gives an empty text, which the voting test takes as the sign of a
        // closed screen.
        if (Movie().GetVariable(&value, ("shown." + screen).c_str()))
            for (unsigned int i = 0; i < value.GetSize(); ++i)
                lines += std::string(i > 0 ? "|" : "") + value.GetElement(i)->GetString();
        return lines;
    }
    // An element that is not in the display list counts as hidden. An EXPECT_FALSE on a misspelt
    // name would therefore pass, so the tests also check most names in their visible state.
    bool Visible(const std::string& name)
    {
        for (const GFxDisplayElement& element : Movie().GetDisplayList())
            if (element.name == name)
                return element.visible;
        return false;
    }
    // A press in the middle of a named element, as the pointer brings it.
    void Press(const std::string& name)
    {
        for (const GFxDisplayElement& element : Movie().GetDisplayList())
        {
            if (element.name != name)
                continue;
            // A hidden element could not be clicked by a player, so the press fails here. The
            // ASSERT leaves only Press; the calling test runs on and will usually also miss the
            // message it expected.
            ASSERT_TRUE(element.visible) << name;
            int32_t left = 0, top = 0, width = 0, height = 0;
            Movie().GetViewport(left, top, width, height);
            GFxEvent press;
            press.type = GFxEvent::MouseDown;
            // Elements are laid out on a stage of 1280 by 720, while the event is in viewport
            // pixels. For an element at x 100 with width 40, in a viewport at left 10 with width
            // 640, the middle 120 becomes 10 + 120 * 640 / 1280 = 70.
            press.x = static_cast<float>(left) +
                      (element.x + element.width / 2) * static_cast<float>(width) / 1280.0f;
            press.y = static_cast<float>(top) +
                      (element.y + element.height / 2) * static_cast<float>(height) / 720.0f;
            // The event goes straight to this movie, and no release follows it: the controls have
            // to answer to the press alone.
            Movie().HandleEvent(press);
            // Only the first element of that name is pressed.
            return;
        }
        // A missing name marks the test as failed but does not stop it.
        ADD_FAILURE() << "no element " << name;
    }
    // Hands over what was heard and leaves the list empty, so each call returns only what came
    // since the one before. Calling it twice in a row gives an empty list the second time.
    std::vector<std::string> Heard() { return std::exchange(heard, {}); }

    // Holds one ear for each callback name. The listeners refer to these objects by address, so
    // the container must not move them.
    std::deque<Ear> ears;
    std::vector<std::string> heard;
    // The stack size that Items reports for its one item. A test changes it to play an item being
    // used up.
    double stackSize = 5;
    KynLifetime life;
};
} // namespace

// Build mode's tools show while building and go with it; the bag lists the player's bricks and a click on one
// takes it into the build; the tools, groups, grid, colours, save and done send what build mode listens for.
TEST_F(BuildingScreensTest, BuildModeShowsItsToolsAndBagAndClosesThemOnLeaving)
{
    // Nothing has pushed a state yet, so the tools must start out hidden.
    EXPECT_FALSE(Visible("buildTools"));
    State("pushGameState", "building");
    OpenBag("my_bricks");
    EXPECT_TRUE(Visible("buildTools"));
    EXPECT_TRUE(Visible("brickBag"));
    EXPECT_EQ("Blue Brick  x5", Shown("brickBag"));
    // This press is made before the table of controls is walked, and its UseItem is therefore the
    // first entry expected.
    Press("brickBagRow1");
    // The controls are pressed in this order within one session of build mode, and the order
    // matters: buildToolsButton8, silent itself, comes just before the save button, which Press
    // requires to be visible. The button that sends B3Close comes last.
    const struct
    {
        const char* element;
        // An empty text stands for a control that none of the listeners hears. Most numbers in the
        // messages are not the element's own: buildGroupsButton2 sends button_id=1.
        const char* heard;
    } controls[] = {
        {"buildToolsButton4", "B3ActionBarButtonClick{action=3}"},
        {"buildGroupsButton2", "B3GroupsBarButtonClick{button_id=1}"},
        {"buildToolsButton7", "B3ToggleGridVisible{visibleValue=true}"},
        {"colour23", "B3ColorPicked{colorID=23}"},
        {"buildSettingsButton1",
         "B3AmbientLightChange{lightVals1XDir=1984.81,lightVals1YDir=710.98,lightVals1ZDir=357.21,"
         "lightVals2XDir=1984.81,lightVals2YDir=710.98,lightVals2ZDir=357.21,lightVals3XDir=1984.81,"
         "lightVals3YDir=710.98,lightVals3ZDir=357.21,lightValsInt1=80,lightValsInt2=255,"
         "lightValsInt3=255}"},
        {"buildSettingsButton3", "B3GridSizeChange{X_sld=24,Y_sld=24,Z_sld=24}"},
        {"buildSettingsButton5", "B3SetBuildingMode{mode=2}"},
        {"buildToolsButton8", ""},
        {"buildSaveButton1", "B3SaveMetaData{description=\"\",isNew=true,locked=false,moderate=false,name="
                             "\"BBB_UI_DEFAULT_MODEL_NAME\"}"},
        {"buildToolsButton9", "B3Close{}"},
    };
    std::vector<std::string> expected = {"UseItem{id=\"1234\",type=2}"};
    for (const auto& control : controls)
    {
        Press(control.element);
        // Silent controls are still pressed, but add nothing to the expected list. If one of them
        // did send a listed callback, the comparison below would fail on the extra entry.
        if (*control.heard != '\0')
            expected.push_back(control.heard);
    }
    // Compares the whole run at once, so a missing, doubled or reordered message fails as well as
    // a wrong one.
    EXPECT_EQ(expected, Heard());
    // The press on the last button only sends B3Close; the state itself is popped here, as the
    // program would do it. All six panels have to go with it, the save panel too.
    State("popGameState", "building");
    for (const char* screen :
         {"buildTools", "buildGroups", "buildSettings", "buildColours", "brickBag", "buildSave"})
        EXPECT_FALSE(Visible(screen)) << screen;
}

// The inventory's last word on an item leaving the bag is its stack at 0: the bag no longer lists it.
TEST_F(BuildingScreensTest, AnItemWhoseStackIsEmptiedLeavesTheBag)
{
    State("pushGameState", "building");
    OpenBag("models");
    EXPECT_EQ("Blue Brick  x5", Shown("brickBag"));
    // This changes nothing on the screen yet. It only sets what Items answers the next time the
    // bag asks.
    stackSize = 0;
    // The message carries no members, so the new stack can reach the bag only through another
    // request to Items.
    Send("UpdateModelsItem");
    // The reply still holds the item, now with a stack of 0. The screen has to leave it out itself
    // and show its text for an empty bag.
    EXPECT_EQ("%[BBB_UI_BAG_EMPTY]", Shown("brickBag"));
    EXPECT_FALSE(Visible("brickBagRow1"));
}

// Each screen shows what its message carries, and its controls answer with the members the program reads.
// In a modular build a module taken from the bag is carried to the world: the next click beside the screens
// uses it on what lies under the pointer there, and one click uses it once; the mode left, a taken module is
// dropped.
TEST_F(BuildingScreensTest, AModuleTakenInAModularBuildIsUsedWhereTheNextClickFalls)
{
    State("pushGameState", "modular_building");
    OpenBag("models");
    EXPECT_FALSE(Visible("moduleDropArea"));
    Press("brickBagRow1");
    // In this state the press on the row only picks the module up. Neither UseItem nor UseItemOn
    // may go out before the click in the world.
    EXPECT_TRUE(Heard().empty());
    EXPECT_TRUE(Visible("moduleDropArea"));
    // The drop area stands for the world beside the screens and is visible only while a module is
    // carried.
    Press("moduleDropArea");
    // The id and type are those of the row pressed earlier: the models tab asks for type 5, and
    // Items gives that bag the id 77.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"UseItemOn{id=\"77\",type=5}"}));
    EXPECT_FALSE(Visible("moduleDropArea"));
    // Picks up a second module, which is then not placed, to see that leaving the state drops it.
    Press("brickBagRow1");
    State("popGameState", "modular_building");
    EXPECT_FALSE(Visible("moduleDropArea"));
    // Outside the modular build a click on a row uses the item at once.
    OpenBag("models");
    Press("brickBagRow1");
    // The list was last emptied after the module was placed, so this also shows that the second
    // pick-up and the leaving sent nothing.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"UseItem{id=\"77\",type=5}"}));
}

// Walks a table with one case per screen: send the message, compare what is shown, press the
// controls in order and compare what they sent. To cover another screen, add a case, and add any
// new callback to the fixture's list of names.
TEST_F(BuildingScreensTest, EachScreenShowsItsMessageAndAnswersThroughItsControls)
{
    const auto text = [](GFxValue& args, const char* name, const char* value)
    { args.GetOrCreateMember(name).SetString(value); };
    const auto number = [](GFxValue& args, const char* name, double value)
    { args.GetOrCreateMember(name).SetNumber(value); };
    const auto flag = [](GFxValue& args, const char* name, bool value)
    { args.GetOrCreateMember(name).SetBoolean(value); };
    const struct Case
    {
        const char* message;
        // Adds the message's members. These functions capture the three helpers above by
        // reference, which holds because the table is used up within this test.
        std::function<void(GFxValue&)> fill;
        const char* screen;
        // Only the beginning of what the screen shows, so a case may leave out the lines that
        // follow.
        const char* shows;
        // Pairs of an element to press and the message it must send, where an empty text means
        // that nothing is heard. The presses of a case share one opening of its screen, so each
        // one meets what the earlier ones changed.
        std::vector<std::pair<const char*, const char*>> controls;
    } cases[] = {
        {"TogglePropertyEntrance",
         [&](GFxValue& a)
         {
             text(a, "mapname", "Block Yard");
             text(a, "address", "Sample Lot");
             text(a, "description", "A lot to build on");
             // An offset of 0 with a total of 1 is written as "1-1 / 1": the count shown to the
             // player starts at 1, while the start and selection sent back start at 0.
             number(a, "currentOffset", 0);
             number(a, "totalProperties", 1);
             GFxValue& place = a.GetOrCreateMember("place");
             place.SetArray();
             GFxValue& one = place.GetOrCreateElement(0);
             text(one, "name", "Ada's Lot");
             text(one, "ownername", "Ada");
             number(one, "rep", 12);
             number(one, "visitors", 3);
             flag(one, "isModerated", true);
         },
         "propertyEntrance",
         "A lot to build on|%[PROPERTY_UI_SHOWING] 1-1 / 1|Ada's Lot (Ada)  %[PROPERTY_UI_REPUTATION] "
         "12  %[PROPERTY_UI_VISITORS] 3  ",
         {{"propertyEntranceButton2", ""},
          {"propertyEntranceButton4",
           "RequestPropertyInfo{amount=8,filterText=\"\",reptime=0,sort=0,start=0}"},
          {"propertyEntranceRow1", "PropertyEntranceSelected{goto=true,selection=0}"}}},
        {"TogglePropertyManagement",
         [&](GFxValue& a)
         {
             number(a, "isReady", 1);
             text(a, "propertyName", "Ada's Lot");
             text(a, "address", "1 Sample Lot");
             text(a, "ownerName", "Ada");
             // The screen opens with renew at 0. Button 2 turns it to 1 and sends it, and button
             // 1, pressed last, still sends renew=1, so the screen has to remember the change.
             number(a, "renew", 0);
             // With isMine and isGM both set, the buttons of the owner and those of the moderator
             // all have to be visible, since Press fails on a hidden one.
             flag(a, "isMine", true);
             flag(a, "isGM", true);
         },
         "propertyManagement",
         "Ada's Lot  (1 Sample Lot)",
         {{"propertyManagementButton2", "UpdateLocalPropertyValues{desc=\"\",name=\"Ada's Lot\",renew=1}"},
          {"propertyManagementButton3", "ModReq{Owner=true,modText=\"\"}"},
          {"propertyManagementButton4", "ReqModLog{days=false,numRecords=10}"},
          {"propertyManagementButton5", "GMModResponse{approve=true,modText=\"\"}"},
          {"propertyManagementButton6", "GMModResponse{approve=false,modText=\"\"}"},
          {"propertyManagementButton7", "SetUnmod{}"},
          {"propertyManagementButton1",
           "PropertyManagementSelected{action=0,affirm=true,description=\"\",name=\"Ada's Lot\",renew=1}"}}},
        {"TogglePropertyVendor",
         [&](GFxValue& a)
         {
             flag(a, "visible", true);
             number(a, "isReady", 1);
             text(a, "propertyName", "Sample Lot");
             text(a, "address", "1 Sample Lot");
             // The purse of 250 covers the cost of 100 and the achievement is there, so this case
             // takes the path on which the rental can be confirmed.
             number(a, "cost", 100);
             text(a, "rentDuration", "1 month");
             number(a, "playersMoney", 250);
             flag(a, "hasAchievement", true);
         },
         "propertyVendor",
         "Sample Lot  (1 Sample Lot)",
         {{"propertyVendorButton1", "PropertyRentalConfirmed{confirmed=true}"}}},
        {"UpdatePropertyEditActionBar",
         [&](GFxValue& a) { number(a, "editMode", 2); },
         "propertyEditBar",
         "2",
         {{"propertyEditBarButton2", "PropEditActionFromUI{action=1}"},
          {"propertyEditBarButton5", "PropEditExit{}"}}},
        {"ToggleChoiceBuildWindow",
         [&](GFxValue& a)
         {
             flag(a, "bShow", true);
             // Two choices give two rows, and here the index sent counts from 1: row 2 sends
             // buttonIndex=2, and the accept button repeats it as selectionIndex=2.
             number(a, "numSelections", 2);
         },
         "choiceBuild",
         "2",
         {{"choiceBuildRow2", "UIChoiceBuildSelected{buttonIndex=2}"},
          {"choiceBuildButton1", "ChoiceBuildSelectionMade{selectionIndex=2}"}}},
        {"ToggleModBuildConfirm",
         [&](GFxValue& a)
         {
             // Both answers are pressed on one opening, so this panel has to stay up after its
             // first answer, unlike the voting screen.
             flag(a, "visible", true);
             text(a, "tooltip", "Place modules on all the spaces");
         },
         "modularBuild",
         "Place modules on all the spaces",
         {{"modularBuildButton1", "ModBuildConfirmed{confirmed=true}"},
          {"modularBuildButton2", "ModBuildConfirmed{confirmed=false}"}}},
        {"ToggleExhibitPlacement",
         [&](GFxValue& a)
         {
             text(a, "modelName", "Tower");
             number(a, "costToDisplay", 50);
             number(a, "displayTimeInMinutes", 60);
             number(a, "reputationPerVote", 2);
             // The screen splits the errors at "<br>" into lines of their own, which Shown joins
             // again as "Too large|Not enough coins".
             text(a, "errors", "Too large<br>Not enough coins");
         },
         "exhibitPlacement",
         "%[EXHIBIT_UI_MODEL] Tower|%[EXHIBIT_UI_COST] 50   %[EXHIBIT_UI_MINUTES] "
         "60|%[EXHIBIT_UI_REPUTATION_PER_VOTE] 2|"
         "Too large|Not enough coins",
         {{"exhibitPlacementButton1", "ExhibitPlace{confirm=true}"}}},
        {"ToggleExhibitReplaceModel",
         [&](GFxValue& a)
         {
             text(a, "oldModelName", "Tower");
             text(a, "newModelName", "Bridge");
             number(a, "oldModelNumVotes", 4);
             text(a, "oldActivSince", "Mon Dec 28");
         },
         "exhibitReplace",
         "%[EXHIBIT_UI_OLD_MODEL] Tower  (%[EXHIBIT_UI_VOTES] 4)|%[EXHIBIT_UI_SINCE] Mon Dec 28|"
         "%[EXHIBIT_UI_NEW_MODEL] Bridge",
         {{"exhibitReplaceButton2", "ConfirmReplaceModel{confirm=false}"}}},
        {"ToggleExhibitVoting",
         [&](GFxValue& a)
         {
             text(a, "modelName", "Tower");
             text(a, "category", "Sculpture");
             text(a, "owner", "Ada");
             number(a, "totalVotes", 4);
             // The owner and the vote counts are sent too, but the expected text covers only the
             // first line, so their wording is not checked here.
             number(a, "votesLeft", 2);
         },
         "exhibitVoting",
         "%[EXHIBIT_UI_MODEL] Tower  (Sculpture)",
         {{"exhibitVotingButton1", "ExhibitVote{vote=true}"}}},
        {"ToggleExhibitModelInfo",
         [&](GFxValue& a) { text(a, "modelName", "Tower"); },
         "exhibitModelInfo",
         "%[EXHIBIT_UI_MODEL] Tower|",
         {{"exhibitModelInfoButton1", ""}}},
        {"TogglePetTaming",
         [&](GFxValue& a)
         {
             flag(a, "bShow", true);
             // Three pieces are needed and none is picked yet, so the first button has to stay
             // silent in this case.
             number(a, "NumRequired", 3);
         },
         "petTaming",
         "%[PET_UI_PIECES] 0 / 3",
         {{"petTamingButton1", ""}, {"petTamingButton2", "PetTamingExit{}"}}},
    };
    // The edit bar shows while the property is edited.
    State("pushGameState", "property_editing");
    // The cases run one after another in the same movie, and nothing resets it between them.
    for (const Case& c : cases)
    {
        Send(c.message, c.fill);
        // With a start position of 0, rfind can match only at the very beginning, so a result of 0
        // means that the shown text starts with the expected one.
        EXPECT_EQ(0u, Shown(c.screen).rfind(c.shows, 0)) << c.message << ": " << Shown(c.screen);
        std::vector<std::string> expected;
        for (const auto& [element, answer] : c.controls)
        {
            Press(element);
            if (*answer != '\0')
                expected.push_back(answer);
        }
        // Heard also empties the list, so the next case starts clean.
        EXPECT_EQ(expected, Heard()) << c.message;
    }
}

// A value the message leaves empty leaves out its parentheses: a lot that nobody owns lists no owner, a lot
// without an address shows its name alone.
TEST_F(BuildingScreensTest, AnEmptyOwnerOrAddressShowsNoEmptyParentheses)
{
    const struct
    {
        const char* message;
        // The member that carries the name, or empty for the entrance, which takes its names from
        // the lots in "place".
        const char* member;
        const char* screen;
        const char* shows;
    } cases[] = {
        {"TogglePropertyEntrance", "", "propertyEntrance", "Sample Lot  %[PROPERTY_UI_REPUTATION] 0  "},
        {"TogglePropertyVendor", "propertyName", "propertyVendor", "Sample Lot|"},
        {"TogglePropertyManagement", "propertyName", "propertyManagement", "Sample Lot|"},
    };
    // Each message is given the same members, and each screen picks out the ones it uses. This
    // lets one fill serve all three.
    for (const auto& c : cases)
    {
        Send(c.message,
             [&c](GFxValue& a)
             {
                 a.GetOrCreateMember("isReady").SetNumber(1);
                 a.GetOrCreateMember("address").SetString("");
                 if (*c.member != '\0')
                     a.GetOrCreateMember(c.member).SetString("Sample Lot");
                 GFxValue& place = a.GetOrCreateMember("place");
                 place.SetArray();
                 GFxValue& lot = place.GetOrCreateElement(0);
                 lot.GetOrCreateMember("name").SetString("Sample Lot");
                 lot.GetOrCreateMember("ownername").SetString("");
                 // A reputation of 0 is a real value and not an empty one, so the row still writes
                 // it out.
                 lot.GetOrCreateMember("rep").SetNumber(0);
                 lot.GetOrCreateMember("isModerated").SetBoolean(true);
             });
        const std::string shown = Shown(c.screen);
        // The entrance shows other lines before its first lot, so the name is searched for and the
        // comparison starts from there.
        const size_t row = shown.find("Sample Lot");
        // This must stop the test, because compare throws std::out_of_range when it is given npos
        // as its position.
        ASSERT_NE(std::string::npos, row) << c.message << ": " << shown;
        // For the vendor and the management the expected text ends in "|", which shows that the
        // line ends right after the name, without even a trailing space.
        EXPECT_EQ(0u, shown.compare(row, std::strlen(c.shows), c.shows)) << c.message << ": " << shown;
        EXPECT_EQ(std::string::npos, shown.find("()")) << c.message << ": " << shown;
    }
}

// The rental screen reads the coins and the rent as the numbers the program sends and writes them whole, a
// large purse too; a text still shows as it came.
TEST_F(BuildingScreensTest, TheRentalScreenWritesCoinsAndRentWhole)
{
    const struct
    {
        // The second amount is 2 to the power of 50. A double holds it exactly, but it is too
        // large for 32 bits, and a short number format would turn it into an exponent; either slip
        // would change the digits compared here.
        double coins;
        const char* shows;
    } cases[] = {
        {250, "%[PROPERTY_UI_RENT] 100 / 1 month|%[PROPERTY_UI_COINS] 250|"},
        {1125899906842624.0, "%[PROPERTY_UI_RENT] 100 / 1 month|%[PROPERTY_UI_COINS] 1125899906842624|"}};
    for (const auto& c : cases)
    {
        Send("TogglePropertyVendor",
             [&c](GFxValue& a)
             {
                 a.GetOrCreateMember("isReady").SetNumber(1);
                 a.GetOrCreateMember("cost").SetNumber(100);
                 a.GetOrCreateMember("rentDuration").SetString("1 month");
                 a.GetOrCreateMember("playersMoney").SetNumber(c.coins);
                 a.GetOrCreateMember("rentDurationType").SetNumber(1);
                 a.GetOrCreateMember("hasAchievement").SetBoolean(true);
             });
        // The rent and the coins stand in the middle of the screen's lines, so they are searched
        // for and not compared from the start.
        EXPECT_NE(std::string::npos, Shown("propertyVendor").find(c.shows)) << Shown("propertyVendor");
    }
    Send("TogglePropertyVendor",
         [](GFxValue& a)
         {
             a.GetOrCreateMember("isReady").SetNumber(1);
             // Here the coins arrive as a string, which must be shown unchanged and not be forced
             // through the number format.
             a.GetOrCreateMember("playersMoney").SetString("many");
         });
    EXPECT_NE(std::string::npos, Shown("propertyVendor").find("%[PROPERTY_UI_COINS] many|"))
        << Shown("propertyVendor");
}

// The voting screen closes with its answer, a vote or not, as the program no longer listens for a second one.
TEST_F(BuildingScreensTest, TheVotingScreenClosesWithItsAnswer)
{
    // The screen is opened anew for each button, because the first answer has already closed it.
    for (const auto& [button, answer] :
         {std::pair<const char*, const char*>{"exhibitVotingButton1", "ExhibitVote{vote=true}"},
          {"exhibitVotingButton2", "ExhibitVote{vote=false}"}})
    {
        Send("ToggleExhibitVoting",
             [](GFxValue& a)
             {
                 a.GetOrCreateMember("modelName").SetString("Tower");
                 a.GetOrCreateMember("votesLeft").SetNumber(2);
             });
        // Makes sure that the screen was open, as the empty text after the press would otherwise
        // prove nothing.
        ASSERT_FALSE(Shown("exhibitVoting").empty());
        Press(button);
        EXPECT_EQ(Heard(), std::vector<std::string>{answer});
        EXPECT_EQ(Shown("exhibitVoting"), "") << button;
    }
}

// The choice build's rows name the models the data gives for its choices; one without a name keeps its
// number.
TEST_F(BuildingScreensTest, TheChoiceBuildNamesItsChoices)
{
    Send("ToggleChoiceBuildWindow",
         [](GFxValue& a)
         {
             a.GetOrCreateMember("bShow").SetBoolean(true);
             a.GetOrCreateMember("numSelections").SetNumber(2);
             GFxValue& names = a.GetOrCreateMember("selectionNames");
             // Element 0 names row 1 and element 1 names row 2. The names are set as wide strings
             // and compared as UTF-8 below.
             names.GetOrCreateElement(0).SetStringW(u"Red Rocket");
             names.GetOrCreateElement(1).SetStringW(u"");
         });
    // A row's label is an element of its own, named after the row with "Text" added. A missing
    // label gives a text of its own, which holds no '2' and so cannot pass for the numbered row.
    const auto rowText = [this](const std::string& row)
    {
        for (const GFxDisplayElement& element : Movie().GetDisplayList())
            if (element.name == row + "Text")
                return WStringToUTF8(element.text);
        return std::string("(no row)");
    };
    EXPECT_EQ("Red Rocket", rowText("choiceBuildRow1"));
    EXPECT_NE(std::string::npos, rowText("choiceBuildRow2").find('2')) << rowText("choiceBuildRow2");
    Press("choiceBuildRow1");
    // After the press the screen shows the picked model's name, while the message still carries
    // its index, counted from 1.
    EXPECT_EQ("Red Rocket", Shown("choiceBuild"));
    EXPECT_EQ(std::vector<std::string>{"UIChoiceBuildSelected{buttonIndex=1}"}, Heard());
}

// The taming screen's Build takes a press only once all the pieces the model needs are picked: short of them
// a build can only fail (and the program hides the button while it does).
TEST_F(BuildingScreensTest, TheTamingBuildWaitsForItsPieces)
{
    Send("TogglePetTaming",
         [](GFxValue& a)
         {
             a.GetOrCreateMember("bShow").SetBoolean(true);
             a.GetOrCreateMember("NumRequired").SetNumber(2);
         });
    // The count rises from 0 to 2 on one opening of the screen, so the button has to change its
    // behaviour with each update.
    for (const auto& [picked, heard] : {std::pair{0, false}, {1, false}, {2, true}})
    {
        // The init-capture copies the count, since C++17 does not let a lambda capture a
        // structured binding directly.
        Send("SetNumSelected",
             [count = picked](GFxValue& a) { a.GetOrCreateMember("NumSelected").SetNumber(count); });
        // The result is dropped on purpose: this empties the list, so that only the press is
        // judged.
        Heard();
        // Press requires the button to be visible, so with too few pieces it has to be shown and
        // yet not answer.
        Press("petTamingButton1");
        EXPECT_EQ(heard ? std::vector<std::string>{"PetTamingBuild{}"} : std::vector<std::string>{}, Heard())
            << picked << " of 2 picked";
    }
}

// The pet taming panel follows the pieces picked and the time left, the exhibit's end calls close its panels,
// and the behaviour panel follows its model across the screen.
TEST_F(BuildingScreensTest, PanelsFollowTheirUpdatesAndCloseOnTheirEnds)
{
    Send("TogglePetTaming",
         [](GFxValue& a)
         {
             a.GetOrCreateMember("bShow").SetBoolean(true);
             a.GetOrCreateMember("NumRequired").SetNumber(3);
         });
    Send("SetNumSelected", [](GFxValue& a) { a.GetOrCreateMember("NumSelected").SetNumber(2); });
    Send("UpdateTamingTimer",
         [](GFxValue& a)
         {
             a.GetOrCreateMember("visible").SetBoolean(true);
             // The fraction is cut off and not rounded: 41.5 is shown as 41, where rounding would
             // give 42.
             a.GetOrCreateMember("timeRemaining").SetNumber(41.5);
         });
    EXPECT_EQ("%[PET_UI_PIECES] 2 / 3|%[PET_UI_TIME_LEFT] 41", Shown("petTaming"));
    // Sets back only the number picked; the 3 pieces needed and the time left stay as they were.
    Send("ClearNumSelected");
    EXPECT_EQ("%[PET_UI_PIECES] 0 / 3|%[PET_UI_TIME_LEFT] 41", Shown("petTaming"));
    // Hides the button alone. The panel is closed by the separate message with bShow false that
    // follows.
    Send("DisplayBuildButton", [](GFxValue& a) { a.GetOrCreateMember("bShow").SetBoolean(false); });
    EXPECT_FALSE(Visible("petTamingButton1"));
    Send("TogglePetTaming", [](GFxValue& a) { a.GetOrCreateMember("bShow").SetBoolean(false); });
    EXPECT_FALSE(Visible("petTaming"));

    for (const auto& [open, end, screen] :
         {std::tuple{"ToggleExhibitPlacement", "ExhibitPlacementEnd", "exhibitPlacement"},
          {"ToggleExhibitReplaceModel", "ExhibitReplacementEnd", "exhibitReplace"},
          {"ToggleExhibitVoting", "ExhibitVoteEnd", "exhibitVoting"}})
    {
        // Sent without any members, so these screens also have to open when every value is
        // missing.
        Send(open);
        EXPECT_TRUE(Visible(screen)) << open;
        Send(end);
        EXPECT_FALSE(Visible(screen)) << end;
    }

    // The population arrives before the screen is opened, so it has to be kept until then. With
    // isReady 0 the screen shows it under the waiting text.
    Send("UpdatePropertyManagementPopulation",
         [](GFxValue& a) { a.GetOrCreateMember("population").SetNumber(4); });
    Send("TogglePropertyManagement", [](GFxValue& a) { a.GetOrCreateMember("isReady").SetNumber(0); });
    EXPECT_EQ("%[PROPERTY_UI_WAITING]|%[PROPERTY_UI_POPULATION] 4", Shown("propertyManagement"));

    Send("ToggleBehaviorEdit",
         [](GFxValue& a)
         {
             a.GetOrCreateMember("visible").SetBoolean(true);
             a.GetOrCreateMember("objectID").SetString("4096");
             a.GetOrCreateMember("xVal").SetNumber(300);
             a.GetOrCreateMember("yVal").SetNumber(200);
         });
    EXPECT_EQ("%[PROPERTY_UI_MODEL] 4096", Shown("behaviorEdit"));
    Send("updateBehaviorUIPosition",
         [](GFxValue& a)
         {
             // A position of -1 on both axes takes the panel off the screen, and the element then
             // has to be hidden as well.
             a.GetOrCreateMember("xPosition").SetNumber(-1);
             a.GetOrCreateMember("yPosition").SetNumber(-1);
         });
    EXPECT_FALSE(Visible("behaviorEdit")) << "off screen";

    Send("UnlockMinimap");
    EXPECT_TRUE(Visible("minimapUnlocked"));
}
