// The UI interface messages as one table: every id of the block, its class name, the defaults the senders
// rely on, the printed forms and the fixed buffers.
#include "kynui/SetMouseOverGameMsg.h"
#include "kynui/UIAddMessageHandlerMsg.h"
#include "kynui/UIAddObjectControls.h"
#include "kynui/UIAddRebuildTime.h"
#include "kynui/UICharacterList.h"
#include "kynui/UICharacterRenameResponse.h"
#include "kynui/UICheckLoadingDone.h"
#include "kynui/UIClearObjectInfoMsg.h"
#include "kynui/UIClearTriggersGUIMsg.h"
#include "kynui/UICloseTopScene.h"
#include "kynui/UIConfirmCancelNPCChanges.h"
#include "kynui/UICreatePlaybackManagers.h"
#include "kynui/UIDisplayObjectTriggersButtonMsg.h"
#include "kynui/UIGetImageManager.h"
#include "kynui/UIGetMemoryUsage.h"
#include "kynui/UIHelpScreenClosed.h"
#include "kynui/UIImageCreate.h"
#include "kynui/UIImageDelete.h"
#include "kynui/UIImageUpdate.h"
#include "kynui/UIInitNPCCreateGUI.h"
#include "kynui/UIInitOptionsComboBox.h"
#include "kynui/UIInvokeFlash.h"
#include "kynui/UIIsLoginScreenActive.h"
#include "kynui/UIKillDynamicUIMsg.h"
#include "kynui/UILightDirectionChanged.h"
#include "kynui/UILoadInGameScenes.h"
#include "kynui/UILoadScene.h"
#include "kynui/UILoadSubMovie.h"
#include "kynui/UIMouseOn3DUI.h"
#include "kynui/UIMsg14004.h"
#include "kynui/UIMsg14022.h"
#include "kynui/UIMsg14025.h"
#include "kynui/UIMsg14038.h"
#include "kynui/UIMsg14059.h"
#include "kynui/UIMsg14062.h"
#include "kynui/UIMsg14067.h"
#include "kynui/UIMsg14070.h"
#include "kynui/UIMsg14072.h"
#include "kynui/UIMsg14073.h"
#include "kynui/UIMsg14074.h"
#include "kynui/UIMsg14088.h"
#include "kynui/UIMsg14089.h"
#include "kynui/UIMsg14095.h"
#include "kynui/UIMsg14096.h"
#include "kynui/UIMsg14097.h"
#include "kynui/UIMsg14104.h"
#include "kynui/UIMsg14113.h"
#include "kynui/UIMsg14114.h"
#include "kynui/UIMsg14115.h"
#include "kynui/UIMsg14118.h"
#include "kynui/UIMsg14120.h"
#include "kynui/UIMsg14123.h"
#include "kynui/UIMsg14136.h"
#include "kynui/UIObjectAppearanceChangedMsg.h"
#include "kynui/UIObjectPaletteInitialize.h"
#include "kynui/UIOnResize.h"
#include "kynui/UIOpenGuildCreate.h"
#include "kynui/UIPalettePopulateBBBObjects.h"
#include "kynui/UIPaletteSelectItem.h"
#include "kynui/UIPaletteSetCategory.h"
#include "kynui/UIPasteText.h"
#include "kynui/UIPickResult.h"
#include "kynui/UIPlayerAddedToWorld.h"
#include "kynui/UIPopulateList.h"
#include "kynui/UIPopulateNPCEdit.h"
#include "kynui/UIPopulateObjectAttributes.h"
#include "kynui/UIPopulateTexturePreviewsMsg.h"
#include "kynui/UIPreRender.h"
#include "kynui/UIProcessNewLoginFlag.h"
#include "kynui/UIQueueSceneLoadMsg.h"
#include "kynui/UIRefreshGuild.h"
#include "kynui/UIRegisterServiceHandler.h"
#include "kynui/UIReleaseInputFocusMsg.h"
#include "kynui/UIReleaseMannikPreview.h"
#include "kynui/UIRemoveMessageHandlerMsg.h"
#include "kynui/UIRender.h"
#include "kynui/UIResetNPCCreateGUI.h"
#include "kynui/UIRunTintColorPicker.h"
#include "kynui/UISceneCommand.h"
#include "kynui/UISendCurrentInputFieldFocus.h"
#include "kynui/UISendMessage.h"
#include "kynui/UIServiceCall.h"
#include "kynui/UISetBadNameText.h"
#include "kynui/UISetBrushAttributesMsg.h"
#include "kynui/UISetCameraModeDisplayMsg.h"
#include "kynui/UISetCustomConfigDataMsg.h"
#include "kynui/UISetEnemyInfo.h"
#include "kynui/UISetInGuild.h"
#include "kynui/UISetLeaderboard.h"
#include "kynui/UISetLocalCharacter.h"
#include "kynui/UISetLoginError.h"
#include "kynui/UISetLoginErrorCustom.h"
#include "kynui/UISetLoginFeedback.h"
#include "kynui/UISetLoginName.h"
#include "kynui/UISetLoginPassword.h"
#include "kynui/UISetMeasureInfo.h"
#include "kynui/UISetNumberOfCharacters.h"
#include "kynui/UISetObjectGroups.h"
#include "kynui/UISetObjectInfo.h"
#include "kynui/UISetSelectedIDFromGameMsg.h"
#include "kynui/UISetSoundInfoMsg.h"
#include "kynui/UISetTextureBrushSliders.h"
#include "kynui/UISetWorldDragActive.h"
#include "kynui/UIShowMessageBoxMsg.h"
#include "kynui/UIShowObjectSpecTab.h"
#include "kynui/UIShowRebuildTimer.h"
#include "kynui/UIShowScore.h"
#include "kynui/UIShutDownAudioEmitters.h"
#include "kynui/UISquishRandomizeButton.h"
#include "kynui/UIStartRebuildTimer.h"
#include "kynui/UIStopProvidingHelp.h"
#include "kynui/UISwitchCursor.h"
#include "kynui/UIToggleDynamicUITabMsg.h"
#include "kynui/UITogglePetCommandWindow.h"
#include "kynui/UIUnloadScene.h"
#include "kynui/UIUnloadSubMovie.h"
#include "kynui/UIUnregisterServiceHandler.h"
#include "kynui/UIUpdateCameraPathAttributesMsg.h"
#include "kynui/UIUpdateMovingPlatformPathAttributesMsg.h"
#include "kynui/UIUpdateNumLoadObjectsRemaining.h"
#include "kynui/UIUpdatePathListMsg.h"
#include "kynui/UIUpdatePathTime.h"
#include "kynui/UIUpdatePropertyPathAttributesMsg.h"
#include "kynui/UIUpdateScore.h"
#include "kynui/UIUpdateSpawnerNetworkAttributesMsg.h"
#include "kynui/UIUpdateVignetteList.h"
#include "kynui/UIUpdateWaypointAttributesMsg.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <type_traits>

namespace
{
// Checks the message classes from outside, through their constants, public fields, printed text
// and creation functions. A table pairs each class with its number, and the first test walks it to
// show that the numbers fill their range without a gap or a double. The tests after it build
// single messages and compare defaults, text, buffer limits and copies. The last two call
// delegates bound to a small listener, whose running total shows which calls really reached it.
struct Row
{
    const char* name;
    // The constant of the class, by which receivers tell messages apart.
    uint32_t kID;
    // The number written by hand in the table, independent of the headers.
    uint32_t expected;
    // Read from a default-constructed object, so a constructor that passes on another class's
    // number shows up even when kID is right.
    uint32_t constructed;
};
// Takes the printed name from the class token itself, so name and class cannot drift apart. It
// constructs a temporary, which means each class in the table needs a constructor without
// arguments.
#define ROW(Class, id)                                                                                       \
    {                                                                                                        \
#Class, Class::kID, id, Class().msgID                                                                \
    }
// A new message needs a row here, and its number must leave the unused set in the test below,
// whose totals change with it.
const Row kRows[] = {
    ROW(UIPreRender, 14000),
    ROW(UIRender, 14001),
    ROW(UIQueueSceneLoadMsg, 14002),
    ROW(UIUnloadScene, 14003),
    ROW(UIMsg14004, 14004),
    ROW(UICharacterList, 14005),
    ROW(UISetLoginFeedback, 14006),
    ROW(UISetLoginError, 14007),
    ROW(UISetLoginErrorCustom, 14008),
    ROW(UISetLoginName, 14009),
    ROW(UISetLoginPassword, 14010),
    ROW(UIProcessNewLoginFlag, 14011),
    ROW(UIInvokeFlash, 14012),
    ROW(UISceneCommand, 14013),
    ROW(UILoadSubMovie, 14014),
    ROW(UIUnloadSubMovie, 14015),
    ROW(UICreatePlaybackManagers, 14016),
    ROW(UIOnResize, 14017),
    ROW(UISetWorldDragActive, 14018),
    ROW(UIPopulateList, 14019),
    ROW(UIPaletteSelectItem, 14020),
    ROW(UIPaletteSetCategory, 14021),
    ROW(UIMsg14022, 14022),
    ROW(UIPalettePopulateBBBObjects, 14023),
    ROW(UISetCameraModeDisplayMsg, 14024),
    ROW(UIMsg14025, 14025),
    ROW(UISetObjectInfo, 14026),
    ROW(UISetObjectGroups, 14027),
    ROW(UIObjectPaletteInitialize, 14028),
    ROW(UISetEnemyInfo, 14030),
    ROW(UISetSoundInfoMsg, 14031),
    ROW(UISendCurrentInputFieldFocus, 14032),
    ROW(UIDisplayObjectTriggersButtonMsg, 14033),
    ROW(UIClearTriggersGUIMsg, 14034),
    ROW(UILightDirectionChanged, 14035),
    ROW(UIAddObjectControls, 14036),
    ROW(UIPopulateObjectAttributes, 14037),
    ROW(UIInitNPCCreateGUI, 14038),
    ROW(UIResetNPCCreateGUI, 14039),
    ROW(UIConfirmCancelNPCChanges, 14040),
    ROW(UIShowObjectSpecTab, 14041),
    ROW(UIInitOptionsComboBox, 14042),
    ROW(UIKillDynamicUIMsg, 14043),
    ROW(UIClearObjectInfoMsg, 14044),
    ROW(UIPopulateTexturePreviewsMsg, 14045),
    ROW(UIRunTintColorPicker, 14046),
    ROW(UISetMeasureInfo, 14047),
    ROW(UIUpdatePathListMsg, 14048),
    ROW(UIUpdateWaypointAttributesMsg, 14049),
    ROW(UIUpdatePathTime, 14050),
    ROW(UIUpdateMovingPlatformPathAttributesMsg, 14051),
    ROW(UIUpdatePropertyPathAttributesMsg, 14052),
    ROW(UIUpdateCameraPathAttributesMsg, 14053),
    ROW(UIUpdateSpawnerNetworkAttributesMsg, 14054),
    ROW(UIUpdateVignetteList, 14055),
    ROW(UISetCustomConfigDataMsg, 14056),
    ROW(UIUpdateNumLoadObjectsRemaining, 14057),
    ROW(UISetTextureBrushSliders, 14058),
    ROW(UIMsg14059, 14059),
    ROW(UIReleaseInputFocusMsg, 14060),
    ROW(UIToggleDynamicUITabMsg, 14061),
    ROW(UIPopulateNPCEdit, 14062),
    ROW(UISetSelectedIDFromGameMsg, 14063),
    ROW(UIPickResult, 14064),
    ROW(UIIsLoginScreenActive, 14065),
    ROW(UILoadScene, 14066),
    ROW(UIMsg14067, 14067),
    ROW(UIGetMemoryUsage, 14068),
    ROW(UIMsg14070, 14070),
    ROW(UIShowMessageBoxMsg, 14071),
    ROW(UIMsg14072, 14072),
    ROW(UIMsg14073, 14073),
    ROW(UIMsg14074, 14074),
    ROW(UILoadInGameScenes, 14075),
    ROW(UISetLocalCharacter, 14076),
    ROW(UICheckLoadingDone, 14077),
    ROW(SetMouseOverGameMsg, 14078),
    ROW(UISetNumberOfCharacters, 14079),
    ROW(UIStopProvidingHelp, 14080),
    ROW(UICharacterRenameResponse, 14081),
    ROW(UISquishRandomizeButton, 14082),
    ROW(UISetBadNameText, 14083),
    ROW(UIHelpScreenClosed, 14084),
    ROW(UISetBrushAttributesMsg, 14086),
    ROW(UIMsg14088, 14088),
    ROW(UIMsg14089, 14089),
    ROW(UISetLeaderboard, 14090),
    ROW(UIShowRebuildTimer, 14091),
    ROW(UIStartRebuildTimer, 14092),
    ROW(UIAddRebuildTime, 14093),
    ROW(UISwitchCursor, 14094),
    ROW(UIMsg14095, 14095),
    ROW(UIMsg14096, 14096),
    ROW(UIMsg14097, 14097),
    ROW(UIPlayerAddedToWorld, 14098),
    ROW(UIPasteText, 14099),
    ROW(UIRefreshGuild, 14101),
    ROW(UIOpenGuildCreate, 14102),
    ROW(UIMsg14104, 14104),
    ROW(UIShowScore, 14105),
    ROW(UIUpdateScore, 14106),
    ROW(UICloseTopScene, 14109),
    ROW(UIMsg14113, 14113),
    ROW(UIMsg14114, 14114),
    ROW(UIMsg14115, 14115),
    ROW(UISetInGuild, 14116),
    ROW(UIReleaseMannikPreview, 14117),
    ROW(UIMsg14118, 14118),
    ROW(UITogglePetCommandWindow, 14119),
    ROW(UIMsg14120, 14120),
    ROW(UIMsg14123, 14123),
    ROW(UISendMessage, 14124),
    ROW(UIServiceCall, 14125),
    ROW(UIAddMessageHandlerMsg, 14126),
    ROW(UIRemoveMessageHandlerMsg, 14127),
    ROW(UIRegisterServiceHandler, 14128),
    ROW(UIUnregisterServiceHandler, 14129),
    ROW(UIGetImageManager, 14130),
    ROW(UIImageCreate, 14131),
    ROW(UIImageUpdate, 14132),
    ROW(UIImageDelete, 14133),
    ROW(UIObjectAppearanceChangedMsg, 14134),
    ROW(UIMouseOn3DUI, 14135),
    ROW(UIMsg14136, 14136),
    ROW(UIShutDownAudioEmitters, 14137),
};
#undef ROW

// Gives the text as a value, so a message can be printed and compared within one expression,
// temporaries included.
std::u16string Printed(const BaseMessage& message)
{
    std::u16string out;
    message.toString(out);
    return out;
}

// A target for delegates with both function shapes, with and without a reply. Other has the same
// shape as Heard, so two delegates can differ in nothing but the function.
class Listener
{
public:
    void Heard(const GFxValue& arguments) { heard += arguments.GetNumber(); }
    void Serve(const GFxValue& arguments, GFxValue& reply) { reply.SetNumber(arguments.GetNumber() * 2); }
    void Other(const GFxValue&) {}
    // A sum rather than a flag: after calls with 3 it reads 3, 6 and so on, which shows how many
    // arrived.
    double heard = 0;
};
} // namespace

TEST(UIMessages, EveryIdOfTheBlockHasOneClassAndTheUnusedIdsNone)
{
    // Numbers inside the range that no class uses. A row that takes one of them fails in the loop
    // until it is removed here.
    const std::set<uint32_t> unused = {14029, 14085, 14087, 14100, 14103, 14107,
                                       14108, 14110, 14111, 14112, 14121, 14122};
    // The resource manager hands a Flash scene's 3D scene back as its own request message under this id.
    const std::set<uint32_t> elsewhere = {14069};
    std::set<uint32_t> seen;
    for (const Row& row : kRows)
    {
        // Adds the class name to a failure, since the checks below would otherwise show only
        // numbers.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.expected, row.kID);
        EXPECT_EQ(row.kID, row.constructed);
        // Inserting a number a second time returns false, so two classes sharing an id are caught
        // at the second one.
        EXPECT_TRUE(seen.insert(row.kID).second);
        EXPECT_EQ(0u, unused.count(row.kID));
    }
    // 14000 to 14137 is 138 numbers; less the 12 unused and the 1 answered elsewhere leaves 125.
    EXPECT_EQ(125u, seen.size());
    EXPECT_EQ(14000u, *seen.begin());
    EXPECT_EQ(14137u, *seen.rbegin());
    EXPECT_EQ(0u, seen.count(14069));
    // The three groups together cover the whole range. With the first and last id fixed above, a
    // number missing from all of them makes the sum fall short.
    EXPECT_EQ(138u, seen.size() + unused.size() + elsewhere.size());
}

// The NPC creator sends its form lists and form line under these second names; they are the same classes.
static_assert(std::is_same_v<UIMsg14038, UIInitNPCCreateGUI>);
// The table lists both classes under their longer names only; a row for the second name would
// repeat the id and fail the duplicate check.
static_assert(std::is_same_v<UIMsg14062, UIPopulateNPCEdit>);

TEST(UIMessages, ConstructionDefaults)
{
    const UIMsg14004 settings;
    // Compared as one list, so a failure shows all five values together: no scene chosen, and the
    // four switches on.
    EXPECT_EQ((std::vector<int32_t>{-1, 1, 1, 1, 1}),
              (std::vector<int32_t>{settings.sceneID, settings.updates, settings.renders,
                                    settings.rendersTextureStreams, settings.receivesInput}));
    EXPECT_EQ(-1, UISetLoginFeedback().code);
    EXPECT_EQ(-1, UISetLoginError().code);
    // No name is a null pointer, not an empty text; the printing test below shows how it is
    // written out.
    EXPECT_EQ(nullptr, UISetLoginName().name);
    const UILoadSubMovie sub;
    EXPECT_TRUE(sub.flag);
    EXPECT_EQ(-1.0f, sub.width);
    EXPECT_EQ(-1.0f, sub.height);
    // The fixed buffer starts terminated, so it can be read as an empty string before anything is
    // set.
    EXPECT_EQ('\0', sub.movieName[0]);
    EXPECT_EQ(-1, UIClearTriggersGUIMsg().sceneID);
    EXPECT_EQ(-1, UIClearTriggersGUIMsg().triggerID);
    // All bits set, unlike targetObject of UISendMessage below, which starts at 0.
    EXPECT_EQ(~KYNOBJID(0), UIMsg14059().objectID);
    const UIMsg14123 map;
    EXPECT_EQ(1.0f, map.rotationW);
    EXPECT_EQ(-1, map.type);
    EXPECT_EQ(-1, map.templateID);
    EXPECT_EQ(-500, UISetMeasureInfo().screenX);
    EXPECT_EQ(-500, UISetMeasureInfo().screenY);
    const UILoadScene load;
    // These two flags start on opposite sides, so a sender that sets neither keeps the scene and
    // does not have its extension chosen.
    EXPECT_TRUE(load.keep);
    EXPECT_FALSE(load.chooseExtension);
    EXPECT_EQ(nullptr, load.result);
    EXPECT_TRUE(UIMsg14113().show);
    EXPECT_EQ(1.0f, UISetObjectInfo().value4);
    EXPECT_EQ(1u, UIUpdatePropertyPathAttributesMsg().value2);
    EXPECT_EQ(-1.0f, UISetSoundInfoMsg().value1);
    EXPECT_EQ(-1.0f, UIUpdatePathTime().pathTime);
    EXPECT_EQ(-1, UIUpdateSpawnerNetworkAttributesMsg().value1);
    const UISendMessage send;
    // Undefined rather than null or empty: both values have no type until the sender gives them
    // one.
    EXPECT_EQ(GFxValue::VT_Undefined, send.name.GetType());
    EXPECT_EQ(GFxValue::VT_Undefined, send.args.GetType());
    EXPECT_EQ(0u, send.targetObject);
    EXPECT_EQ(GFxValue::VT_Undefined, UIServiceCall().reply.GetType());
    EXPECT_FALSE(UIRegisterServiceHandler().result);
    // A handler message built without arguments carries an empty delegate, which can be invoked
    // without harm and answers false, as the delegate test shows.
    EXPECT_TRUE(UIRegisterServiceHandler().delegate.IsNull());
}

TEST(UIMessages, TheSixArgsFormsAndAHiddenPassword)
{
    // The two values differ, so the expected "3,2" also fixes their order: count first, then the
    // selected slot.
    UICharacterList list;
    list.count = 3;
    list.selectedSlot = 2;
    EXPECT_EQ(u"MSGID:14005\nArgs:3,2\n", Printed(list));
    UISetLoginFeedback feedback;
    feedback.code = 4;
    EXPECT_EQ(u"MSGID:14006\nArgs:4\n", Printed(feedback));
    EXPECT_EQ(u"MSGID:14007\nArgs:-1\n", Printed(UISetLoginError()));
    UISetLoginName name;
    name.name = "builder";
    EXPECT_EQ(u"MSGID:14009\nArgs:builder\n", Printed(name));
    // A name never set is printed as a marker instead of being read through the null pointer.
    EXPECT_EQ(u"MSGID:14009\nArgs:(null)\n", Printed(UISetLoginName()));
    UISetLoginPassword password;
    password.password = "hunter2";
    const std::u16string shown = Printed(password);
    // Checked apart from the exact text below, so this still guards the password if the wording of
    // the placeholder is changed.
    EXPECT_EQ(std::u16string::npos, shown.find(u"hunter2"));
    EXPECT_EQ(u"MSGID:14010\nArgs:(not shown)\n", shown);
    // The creation function hands over an owning pointer, and the message prints the scene name it
    // was given.
    auto unload = CreateUIQueueSceneUnloadMsg("LoginScreen");
    EXPECT_EQ(u"MSGID:14003\nArgs:LoginScreen\n", Printed(*unload));
    // Every other message prints the header line alone.
    EXPECT_EQ(u"MSGID:14071\n", Printed(UIShowMessageBoxMsg()));
}

TEST(UIMessages, FixedBuffersTruncateAtTheirSize)
{
    struct Case
    {
        size_t written;
        size_t kept260;
        size_t kept512;
    };
    // One place of each buffer goes to the terminator, so 260 keeps 259 characters and 512 keeps
    // 511. The cases sit on both sides of each limit: 260 written is cut to 259 in the small
    // buffer but fits whole in the large one.
    for (const Case c : {Case{0, 0, 0}, Case{259, 259, 259}, Case{260, 259, 260}, Case{300, 259, 300},
                         Case{511, 259, 511}, Case{512, 259, 511}, Case{2000, 259, 511}})
    {
        SCOPED_TRACE(c.written);
        UIInvokeFlash invoke;
        invoke.SetFunctionPath(std::string(c.written, 'f'));
        invoke.SetArgument(std::u16string(c.written, u'a'));
        // Building a string from the array reads up to the terminator, so the size proves both the
        // cut and that the text is ended inside the buffer.
        EXPECT_EQ(c.kept260, std::string(invoke.functionPath).size());
        // The argument is 16-bit text, and its limit counts characters, not bytes.
        EXPECT_EQ(c.kept512, std::u16string(invoke.argument).size());
        UISceneCommand command;
        // The second class has the same pair of sizes, the command in the small buffer and the
        // arguments in the large one.
        command.SetCommand(std::string(c.written, 'c'));
        command.SetArguments(std::string(c.written, 'x'));
        EXPECT_EQ(c.kept260, std::string(command.command).size());
        EXPECT_EQ(c.kept512, std::string(command.arguments).size());
    }
    // A shorter text after a longer one leaves nothing of the longer behind.
    UIInvokeFlash invoke;
    // The first text is the second with more at its end, so a missing terminator would leave
    // "AndMore" readable after it.
    invoke.SetFunctionPath("_root.setLoginFeedbackAndMore");
    invoke.SetFunctionPath("_root.setLoginFeedback");
    EXPECT_STREQ("_root.setLoginFeedback", invoke.functionPath);
}

TEST(UIMessages, PostedMessagesOwnTheirTexts)
{
    std::unique_ptr<UIUnloadScene> unload;
    {
        std::string name = "CharacterSelection";
        unload = CreateUIQueueSceneUnloadMsg(name);
        // Overwrites the caller's string and then lets it go out of scope. A message that only
        // pointed at it would show x's or read freed memory, which matters because a posted
        // message is read after its sender has returned.
        name.assign(40, 'x');
    }
    EXPECT_EQ("CharacterSelection", unload->sceneName);
    auto sound = CreateUISetSoundInfoMsg(true, 2.0f, 3.0f);
    EXPECT_TRUE(sound->flag);
    // value2 comes from the third argument; 2 and 3 differ so that a swap would show.
    EXPECT_EQ(3.0f, sound->value2);
    // The trigger comes first and the scene second. Both are plain integers, so the compiler would
    // accept them the wrong way round.
    auto triggers = CreateUIClearTriggersGUIMsg(4, 99);
    EXPECT_EQ(4, triggers->triggerID);
    EXPECT_EQ(99, triggers->sceneID);
    EXPECT_EQ(7, CreateUISetSelectedIDFromGameMsg(7)->id);
    // These functions take no arguments, so the id is what shows that each one builds its own
    // class.
    EXPECT_EQ(UIReleaseInputFocusMsg::kID, CreateUIReleaseInputFocusMsg()->msgID);
    EXPECT_EQ(UIToggleDynamicUITabMsg::kID, CreateUIToggleDynamicUITabMsg()->msgID);
    EXPECT_EQ(UIKillDynamicUIMsg::kID, CreateUIKillDynamicUIMsg()->msgID);
    EXPECT_EQ(UIClearObjectInfoMsg::kID, CreateUIClearObjectInfoMsg()->msgID);
    EXPECT_EQ(UISetBrushAttributesMsg::kID, CreateUISetBrushAttributesMsg()->msgID);
    // The two flags are given different values, so taking the first for the second would fail.
    EXPECT_TRUE(CreateUIDisplayObjectTriggersButtonMsg(false, true)->second);
}

TEST(UIMessages, ValuePairsNameTheirOwnValuesAlsoInACopy)
{
    UISendMessage send("PlayerAddedToWorld");
    // The constructor's name is read back through the array: name and args are second names for
    // values[0] and values[1], not separate storage.
    EXPECT_STREQ("PlayerAddedToWorld", send.values[0].GetString());
    // args starts undefined, and asking for a member turns it into an object that can hold one.
    send.args.GetOrCreateMember("localPlayerID").SetString("7");
    send.targetObject = 9;
    // The copy's name and args must refer to the copy's own array. Were they still bound to the
    // original's, the write on the next line would change the message that was copied.
    UISendMessage copy(send);
    copy.args.GetOrCreateMember("localPlayerID").SetString("8");
    // The original keeps "7", so the members of args were copied too and are not shared between
    // the two messages.
    EXPECT_STREQ("7", send.args.FindMember("localPlayerID")->GetString());
    // Written through args and read through the array, which ties both names to the same value
    // within the copy.
    EXPECT_STREQ("8", copy.values[1].FindMember("localPlayerID")->GetString());
    EXPECT_EQ(9u, copy.targetObject);
    UIServiceCall call("GetConfigPaths");
    // The same pairing in UIServiceCall, here written by name and read by index.
    call.name.SetString("Other");
    EXPECT_STREQ("Other", call.values[0].GetString());
}

TEST(UIMessages, DelegatesAreEqualWhenObjectAndFunctionAre)
{
    Listener a, b;
    // Each delegate is tied to a life and can be called only while that life lasts, so it is
    // declared before them.
    KynLifetime life;
    const UIDelegate heard(&a, &Listener::Heard, life);
    // A second delegate built from the same parts is equal, so equality does not depend on being
    // the same delegate object or a copy of it.
    EXPECT_EQ(heard, UIDelegate(&a, &Listener::Heard, life));
    // The function is the same and only the object differs; the next line turns this round.
    EXPECT_NE(heard, UIDelegate(&b, &Listener::Heard, life));
    EXPECT_NE(heard, UIDelegate(&a, &Listener::Other, life));
    EXPECT_NE(heard, UIDelegate());
    GFxValue three;
    three.SetNumber(3);
    // True means that the function was really called.
    EXPECT_TRUE(heard.Invoke(three));
    GFxValue reply;
    // A function without a reply can also be invoked with one: it runs, bringing the sum to 3 + 3
    // = 6, and leaves the reply undefined.
    heard.Invoke(three, reply);
    EXPECT_EQ(6.0, a.heard);
    EXPECT_EQ(GFxValue::VT_Undefined, reply.GetType());
    // Serve doubles its argument, so the reply is 3 * 2 = 6. It is bound to b, so the sum in a is
    // not involved.
    UIDelegate(&b, &Listener::Serve, life).Invoke(three, reply);
    EXPECT_EQ(6.0, reply.GetNumber());
    // An empty delegate reports false instead of calling through nothing.
    EXPECT_FALSE(UIDelegate().Invoke(three, reply));
    UIAddMessageHandlerMsg add("ToggleLoadingScreen", heard);
    EXPECT_EQ("ToggleLoadingScreen", add.name);
    // The delegate arrives in the message equal to the one passed in, so a handler can later be
    // matched by value.
    EXPECT_EQ(heard, add.delegate);
}

// A delegate whose owner is gone is never called, also through a copy the UI still holds.
TEST(UIMessages, ADeadOwnersDelegateIsNeverCalled)
{
    Listener a;
    // Held by pointer so the life can be ended while the listener itself still stands; its sum can
    // then be read to show that no call got through.
    auto life = std::make_unique<KynLifetime>();
    const UIDelegate heard(&a, &Listener::Heard, *life);
    // Made while the first life still lasts, and bound to the same object and function, so only
    // the life tells the two delegates apart.
    const KynLifetime copied(*life);
    const UIDelegate heardThroughCopy(&a, &Listener::Heard, copied);
    EXPECT_TRUE(heard.IsAlive());
    // Ends the first life. The delegate bound to it is not told directly; it finds out when it is
    // asked or invoked.
    life.reset();
    GFxValue three;
    three.SetNumber(3);
    EXPECT_FALSE(heard.IsAlive());
    // The refusal is reported by the return value, and the sum checked next confirms that nothing
    // was called.
    EXPECT_FALSE(heard.Invoke(three));
    EXPECT_EQ(0.0, a.heard);
    // A copy of the owner is a life of its own.
    EXPECT_TRUE(heardThroughCopy.Invoke(three));
    // Exactly 3: the one call through the copied life arrived, and the refused one before it added
    // nothing.
    EXPECT_EQ(3.0, a.heard);
}
