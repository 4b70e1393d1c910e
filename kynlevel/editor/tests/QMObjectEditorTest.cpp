/*
 * Drives the level editor's object mode through its messages, clicks, keys and frames, and checks
 * the selection, constraints, undo steps and messages that result. Tests of the editor build a
 * world that joins a QMObjectEditor to scripted neighbours; worlds for placeholders, marquees,
 * deletion, keys, drags and placement extend the first one. What the editor sends is answered by a
 * handler during the call, while what it posts waits in the neighbour's list until the test reads
 * it. Requested loads become objects only when the test delivers them. Modifier keys, the panel
 * suppression switch and the random generator are shared by the whole process, so tests set and
 * restore them.
 */
#include "kynlevel/editor/QMObjectEditor.h"
#include "PlacedObjectTestSupport.h"
#include "gamemessages/QMPlaceholderToggle.h"
#include "gamemessages/SetPosition.h"
#include "kyncamera/CameraMsg3025.h"
#include "kyncamera/CameraMsg3030.h"
#include "kyncamera/CameraMsg3056.h"
#include "kyncamera/CameraMsg3088.h"
#include "kyncamera/CameraWorldToScreenMsg.h"
#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyninput/InputMsg6006.h"
#include "kyninput/InputMsg6009.h"
#include "kyninput/InputMsg6010.h"
#include "kyninput/ShowCursorMsg.h"
#include "kynlevel/IsMouseOverUIQMMsg.h"
#include "kynlevel/LevelCreatePathMsg.h"
#include "kynlevel/LevelGetPathByNameMsg.h"
#include "kynlevel/LevelGetTerrainBoundsMsg.h"
#include "kynlevel/LevelGetTerrainNormalMsg.h"
#include "kynlevel/LevelMarkZoneModifiedMsg.h"
#include "kynlevel/LevelMsg7006.h"
#include "kynlevel/LevelMsg7089.h"
#include "kynlevel/LevelMsg7092.h"
#include "kynlevel/LevelMsg7102.h"
#include "kynlevel/LevelMsg7108.h"
#include "kynlevel/LevelMsg7113.h"
#include "kynlevel/LevelMsg7114.h"
#include "kynlevel/LevelMsg7119.h"
#include "kynlevel/LevelMsg7157.h"
#include "kynlevel/LevelMsg7158.h"
#include "kynlevel/LevelMsg7161.h"
#include "kynlevel/LevelMsg7176.h"
#include "kynlevel/LevelMsg7228.h"
#include "kynlevel/LevelMsg7233.h"
#include "kynlevel/LevelPath.h"
#include "kynlevel/LevelSceneTransferTriggerDataMsg.h"
#include "kynlevel/LevelSetPlayerSpawnPointMsg.h"
#include "kynlevel/LevelSetSceneModifiedMsg.h"
#include "kynlevel/QMCopySelectionMsg.h"
#include "kynlevel/QMEditorHelpers.h"
#include "kynlevel/QMMsg7007.h"
#include "kynlevel/QMMsg7011.h"
#include "kynlevel/QMMsg7054.h"
#include "kynlevel/QMMsg7055.h"
#include "kynlevel/QMMsg7062.h"
#include "kynlevel/QMMsg7063.h"
#include "kynlevel/QMMsg7066.h"
#include "kynlevel/QMMsg7076.h"
#include "kynlevel/QMMsg7077.h"
#include "kynlevel/QMMsg7078.h"
#include "kynlevel/QMMsg7085.h"
#include "kynlevel/QMMsg7086.h"
#include "kynlevel/QMMsg7087.h"
#include "kynlevel/QMMsg7088.h"
#include "kynlevel/QMMsg7100.h"
#include "kynlevel/QMMsg7107.h"
#include "kynlevel/QMMsg7110.h"
#include "kynlevel/QMMsg7115.h"
#include "kynlevel/QMMsg7116.h"
#include "kynlevel/QMMsg7121.h"
#include "kynlevel/QMMsg7124.h"
#include "kynlevel/QMMsg7192.h"
#include "kynlevel/QMMsg7231.h"
#include "kynlevel/QMPasteSelectionMsg.h"
#include "kynlevel/QMPlayerSpawnMarkerMsg.h"
#include "kynlevel/QMRemoveObjectsFromGroupMsg.h"
#include "kynlevel/QMSetActiveObjectMsg.h"
#include "kynlevel/RemoveObjectGroupQMMsg.h"
#include "kynlevel/SetObjectEditorFunctionQMMsg.h"
#include "kynlevel/editor/QMObjectCopyNode.h"
#include "kynlevel/editor/QMObjectKinds.h"
#include "kynphysics/PhysicsRaycastMsg.h"
#include "kynrender/RenderGetScreenSizeMsg.h"
#include "kynrender/RenderRemoveObjectMsg.h"
#include "kynrender/RenderRunPickerMsg.h"
#include "kynrender/RenderSubmitObjectToFFMsg.h"
#include "kynresmgr2/ResMgrGetPendingCountMsg.h"
#include "kynresmgr2/ResMgrLoadGeoAssetMsg.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynui/UIClearObjectInfoMsg.h"
#include "kynui/UIConfirmCancelNPCChanges.h"
#include "kynui/UIQueueSceneLoadMsg.h"
#include "kynui/UIResetNPCCreateGUI.h"
#include "kynui/UISendCurrentInputFieldFocus.h"
#include "kynui/UISendMessage.h"
#include "kynui/UISetObjectGroups.h"
#include "kynui/UIToggleDynamicUITabMsg.h"
#include "kynutil/KynRandom.h"
#include "kynutil/KynStringConvert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <vector>

namespace
{
// An object editor among the editor's neighbours: the level hands the editor what the editor root would
// (7055, 7072), the game objects hand out ids, and the chat lines and queued scenes are kept.
struct ObjectEditorWorld : PlacedObjectWorld
{
    // The first four handlers pass what reaches the level straight back into this world's editor,
    // so iSendMessage can be entered again before an outer call has returned. The handlers capture
    // this, so the world has to stay at the address where it was built.
    ObjectEditorWorld()
    {
        level.Answer<QMMsg7054>([this](QMMsg7054& lists) { return editor.iSendMessage(lists); });
        level.Answer<QMMsg7055>([this](QMMsg7055& find) { return editor.iSendMessage(find); });
        level.Answer<QMMsg7011>([this](QMMsg7011& pick) { return editor.iSendMessage(pick); });
        // The editor's own result is dropped here: the level reports the message as handled
        // whatever the editor answers, unlike the three handlers above, which pass the editor's
        // answer on.
        level.Answer<SetObjectEditorFunctionQMMsg>(
            [this](SetObjectEditorFunctionQMMsg& select)
            {
                editor.iSendMessage(select);
                return true;
            });
        // Ids are incremented before they are handed out, so the first new id is 5001 and nextID
        // holds the id given last. Ids the tests choose themselves are far below that, so a
        // generated id cannot be taken for one of them.
        gameobj.Answer<KYNGetNewObjectIDMsg>(
            [this](KYNGetNewObjectIDMsg& id)
            {
                id.newID = ++nextID;
                return true;
            });
        // The chat text travels as the wide string argument chatVal. It is kept narrow so that
        // tests can compare it with plain literals.
        ui.Answer<UISendMessage>(
            [this](UISendMessage& chat)
            {
                chatLines.push_back(WStringToString(chat.args.GetMember("chatVal").GetStringW()));
                return true;
            });
        ui.Answer<UIQueueSceneLoadMsg>(
            [this](UIQueueSceneLoadMsg& load)
            {
                scenes.push_back(load.sceneName);
                return true;
            });
        // The request is copied and answered, but no highlight node is produced. A test that wants
        // the highlight to arrive sends QMMsg7062 itself, which lets it choose what happens
        // between the request and the arrival.
        resmgr.Answer<ResMgrLoadGeoAssetMsg>(
            [this](ResMgrLoadGeoAssetMsg& load)
            {
                highlightLoads.push_back(load);
                return true;
            });
        // The suppression switch lies outside the world and would carry over from one test to the
        // next, so it is cleared when a world is built and again when it goes.
        SetQMObjectUISuppressed(false);
    }
    ~ObjectEditorWorld() { SetQMObjectUISuppressed(false); }

    // An object enters the editor the way a loaded one does, by a LevelMsg7006. The returned
    // pointer is looked up in the editor's object manager and is not kept by the world, so after a
    // deletion it must not be used again; look the id up anew, which gives null for an object that
    // has gone.
    QMBaseObject* Add(KYNOBJID id, int32_t kind = 1, const NiPoint3& at = {}, ZIM templateID = 300)
    {
        LevelMsg7006 added = PlacedObjectAdded(id, kind, at, templateID);
        editor.iSendMessage(added);
        return editor.GetObjectManager().FindObject(id);
    }
    // The renderer's answer to the editor's pick: the node hit (none for a miss) with the pick's add flag.
    void Click(bool ctrl, QMBaseObject* hit)
    {
        // A pick has two halves: PickUnderCursor posts a request to the renderer, and the reply
        // comes back later as QMMsg7011. Both halves are played here in one call, with Ctrl down
        // throughout as it would be for a real click.
        QMModifierKeys::ctrl = ctrl;
        editor.PickUnderCursor(ctrl);
        const std::vector<RenderRunPickerMsg*> picks = render.Posted<RenderRunPickerMsg>();
        // An ASSERT leaves just the function it stands in, and it needs that function to return
        // void, which is why this helper has no result.
        ASSERT_FALSE(picks.empty());
        QMMsg7011 reply;
        // The add flag is taken from the request the editor posted and not from the ctrl argument.
        // A pick that lost the flag on its way through the renderer message would therefore show
        // up as a wrong selection.
        reply.add = picks.back()->levelFlag;
        reply.picked = hit != nullptr;
        if (hit != nullptr)
            reply.node = hit->GetSceneRoot();
        // The entries of picks point at messages held in posted, so the flag has to be read before
        // this line. Clearing before the reply also means that what a test finds here afterwards
        // was caused by the reply.
        render.posted.clear();
        editor.iSendMessage(reply);
        QMModifierKeys::ctrl = false;
    }
    // The ids come in the order of the editor's selection list. Tests compare whole vectors and so
    // check the order too, for example {9, 1, 2, 3} after a group is added to object 9.
    std::vector<KYNOBJID> Selected() const
    {
        std::vector<KYNOBJID> ids;
        for (const QMBaseObject* object : editor.GetSelection())
            ids.push_back(object->GetObjectID());
        return ids;
    }
    // Counts posted messages only; those sent directly appear as lines in the journal instead. The
    // key table passes id 0 for "no message" and expects a count of 0.
    size_t CountPosted(const JournalInterface& peer, uint32_t id) const
    {
        size_t count = 0;
        for (const auto& message : peer.posted)
            count += message->msgID == id ? 1 : 0;
        return count;
    }
    // A node as the resource manager builds the highlight: both tinted children under it.
    static NiNodePtr HighlightNode()
    {
        // The parent holds a reference to each child it is given, so the children outlive the
        // local pointers of the loop. The two names must match the geometry names the editor asks
        // for, because the editor tells the tints apart by them.
        NiNodePtr node = new NiNode();
        for (const char* name : {"LAST_SELECT", "MULTI_SELECT"})
        {
            NiNodePtr child = new NiNode();
            child->SetName(name);
            node->AttachChild(child);
        }
        return node;
    }
    // The name has to be one of the two that HighlightNode attaches, since the node found is used
    // without a check.
    static bool Culled(const NiNodePtr& node, const char* name)
    {
        return node->GetObjectByName(name)->GetAppCulled();
    }

    KYNOBJID nextID = 5000;
    std::vector<std::string> chatLines;
    std::vector<std::string> scenes;
    std::vector<ResMgrLoadGeoAssetMsg> highlightLoads;
    QMObjectEditor editor;
};

// One message with the answer expected while the mode is off and while it is on. make builds a new
// message for every run because the editor may write its reply into it; check then reads that same
// message. A null check means that the answer is the whole expectation.
struct GroupCase
{
    const char* name;
    std::function<std::unique_ptr<BaseMessage>()> make;
    bool answerOff;
    bool answerOn;
    // What the message left behind, given whether the editor was on.
    std::function<void(const QMObjectEditor&, const BaseMessage&, bool on)> check;
};

// Runs every case twice, with the mode off and then on, each time in a new world, so that
// constraints, palette entry or interval set by one run cannot reach the next.
TEST(QMObjectEditorMessages, GroupsAnswerAndActByWhetherTheModeIsOn)
{
    const GroupCase cases[] = {
        {"7066 toggles constraint bits only while on",
         []
         {
             auto bits = std::make_unique<QMMsg7066>();
             // The two bits start clear, so toggling both gives 64 + 1 = 65. With the mode off the
             // message is refused and the constraints stay 0.
             bits->value = 64 | 1;
             return bits;
         },
         false, true,
         [](const QMObjectEditor& editor, const BaseMessage&, bool on)
         { EXPECT_EQ(editor.GetConstraints(), on ? 65 : 0); }},
        {"7074 stores the palette entry on or off",
         []
         {
             auto entry = std::make_unique<QMSetActiveObjectMsg>();
             entry->templateID = 42;
             entry->name = u"Crate";
             return entry;
         },
         false, true,
         [](const QMObjectEditor& editor, const BaseMessage&, bool)
         {
             EXPECT_EQ(editor.GetActivePaletteEntry().templateID, 42);
             EXPECT_EQ(editor.GetActivePaletteEntry().name, u"Crate");
         }},
        {"7078 sets the placement interval to one over the rate",
         []
         {
             auto rate = std::make_unique<QMMsg7078>();
             // A rate of 4 gives an interval of 1 / 4 = 0.25. The interval is stored while the
             // mode is off too, although the answer is then false.
             rate->value = 4;
             return rate;
         },
         false, true,
         [](const QMObjectEditor& editor, const BaseMessage&, bool)
         { EXPECT_FLOAT_EQ(editor.GetPlacementInterval(), 0.25f); }},
        {"7078 with rate 0 keeps the interval",
         []
         {
             auto rate = std::make_unique<QMMsg7078>();
             // A rate of 0 has no reciprocal, so the editor has to keep the interval it already
             // has, which is 0.2 in a new editor.
             rate->value = 0;
             return rate;
         },
         false, true,
         [](const QMObjectEditor& editor, const BaseMessage&, bool)
         { EXPECT_FLOAT_EQ(editor.GetPlacementInterval(), 0.2f); }},
        {"7124 is answered only while on",
         []
         {
             auto asked = std::make_unique<QMMsg7124>();
             // The flag starts out true and the editor clears it while on. If the message is not
             // answered the flag stays true, which is why the check compares it with !on.
             asked->flag = true;
             return asked;
         },
         false, true,
         [](const QMObjectEditor&, const BaseMessage& message, bool on)
         { EXPECT_EQ(static_cast<const QMMsg7124&>(message).flag, !on); }},
        {"7121 does nothing", [] { return std::make_unique<QMMsg7121>(); }, false, true, nullptr},
        {"an id neither group knows counts as handled while on", [] { return std::make_unique<QMMsg7107>(); },
         false, true, nullptr},
        {"7055 is the object manager's answer, false for no object, on or off",
         []
         {
             auto find = std::make_unique<QMMsg7055>();
             // No object 77 was added, so false here means "not found" and does not depend on the
             // mode. This is the one case that expects false with the mode on.
             find->objectID = 77;
             return find;
         },
         false, false,
         [](const QMObjectEditor&, const BaseMessage& message, bool)
         { EXPECT_EQ(static_cast<const QMMsg7055&>(message).object, nullptr); }},
    };
    for (const GroupCase& test : cases)
        for (bool on : {false, true})
        {
            SCOPED_TRACE(std::string(test.name) + (on ? " (on)" : " (off)"));
            ObjectEditorWorld world;
            world.editor.IsActive(on);
            std::unique_ptr<BaseMessage> message = test.make();
            EXPECT_EQ(world.editor.iSendMessage(*message), on ? test.answerOn : test.answerOff);
            if (test.check)
                test.check(world.editor, *message, on);
        }
}

// The editor looks for the object that owns the node, selects it and then takes the function from
// the message. If nobody owns the node the selection stays empty, the requested 4 is not taken and
// the function ends at 3.
TEST(QMObjectEditorMessages, PickAndSetFunctionEndsInTheMessagesFunctionOnlyWithASelection)
{
    for (bool hitsObject : {false, true})
    {
        SCOPED_TRACE(hitsObject ? "the node is a placed object's" : "the node is nobody's");
        ObjectEditorWorld world;
        world.editor.IsActive(true);
        QMBaseObject* crate = world.Add(11);
        QMMsg7063 request;
        request.function = 4;
        request.node = hitsObject ? crate->GetSceneRoot() : NiNodePtr(new NiNode());
        // File and line name the caller and are repeated word for word in the chat line, so the
        // expected text below is made from these two values.
        request.sourceFile = "palette.cpp";
        request.sourceLine = 321;
        world.editor.iSendMessage(request);
        EXPECT_EQ(world.editor.GetFunction(), hitsObject ? 4 : 3);
        EXPECT_EQ(world.Selected(), hitsObject ? std::vector<KYNOBJID>{11} : std::vector<KYNOBJID>{});
        // The line is searched for in the whole chat, not just at its end, because changing the
        // function writes chat lines of its own.
        EXPECT_NE(std::find(world.chatLines.begin(), world.chatLines.end(),
                            "Set object palette called from line 321 in palette.cpp"),
                  world.chatLines.end());
    }
}

// Messages 7085 and 7086 both add scaleChange to the scale, with the mode on or off. A new object
// has scale 1, so one application gives 1.5; if an object were reached twice it would end at 2.0.
TEST(QMObjectEditorMessages, AnObjectEditReachesEverySelectedObjectOnceOnOrOff)
{
    for (bool on : {false, true})
        for (uint32_t id : {QMMsg7085::kID, QMMsg7086::kID})
        {
            SCOPED_TRACE(std::to_string(id) + (on ? " on" : " off"));
            ObjectEditorWorld world;
            world.editor.IsActive(true);
            QMBaseObject* crate = world.Add(1);
            world.Click(false, crate);
            world.editor.IsActive(on);
            // Switching off empties the selection; the edit then finds the object selected again.
            if (!on)
                world.editor.DoObjectSelection(crate, false);
            std::unique_ptr<BaseMessage> edit;
            // The two messages are separate types that happen to share a field name, so each is
            // built as its own type and then sent through the common base.
            if (id == QMMsg7085::kID)
            {
                auto move = std::make_unique<QMMsg7085>();
                move->scaleChange = 0.5f;
                edit = std::move(move);
            }
            else
            {
                auto move = std::make_unique<QMMsg7086>();
                move->scaleChange = 0.5f;
                edit = std::move(move);
            }
            world.editor.iSendMessage(*edit);
            EXPECT_FLOAT_EQ(crate->GetScale(), 1.5f);
        }
}

// A click that hits nothing has to end the editing of an NPC, but unsaved changes would be lost
// that way. The editor therefore ends the editing at once if there are none, and otherwise asks
// the front and goes on editing until an answer comes.
TEST(QMObjectEditorMessages, AClickOnNothingLeavesAnNPCWithoutChangesAndAsksAboutOneWithChanges)
{
    for (bool unsaved : {false, true})
    {
        SCOPED_TRACE(unsaved ? "unsaved changes" : "no changes");
        ObjectEditorWorld world;
        world.editor.IsActive(true);
        // Value 1 keeps the NPC editing on, and value 0 ends it, as the test of the NPC creator
        // further down shows. The LevelMsg7102 after it says whether there are unsaved changes.
        LevelMsg7092 keep;
        keep.value = 1;
        world.editor.iSendMessage(keep);
        LevelMsg7102 changes;
        changes.value = unsaved ? 1 : 0;
        world.editor.iSendMessage(changes);
        // Both messages above may have written to the journal, so it is emptied to leave just what
        // HandleNoObjectPicked does.
        world.journal.clear();
        world.editor.HandleNoObjectPicked();
        EXPECT_EQ(world.editor.IsNPCEditing(), unsaved);
        // A journal line holds the word send, the number of the receiver and the message id; 14 is
        // the UI and 8 is the level. Comparing with exactly 1 also catches a question or a reset
        // that is sent twice.
        const bool asked = std::count(world.journal.begin(), world.journal.end(), "send 14 14040") == 1;
        const bool reset = std::count(world.journal.begin(), world.journal.end(), "send 14 14039") == 1;
        const bool cleared = std::count(world.journal.begin(), world.journal.end(), "send 8 7105") == 1;
        EXPECT_EQ(asked, unsaved);
        EXPECT_EQ(reset, !unsaved);
        EXPECT_EQ(cleared, !unsaved);
    }
}

// Fills the editor with objects, a selection, a palette entry and a remembered function, asserts
// that the selection and the function are there, and then expects Startup to drop them all. The
// pointer a is not used after Startup, because the manager no longer has the object.
TEST(QMObjectEditorLifetime, StartUpForgetsTheObjectsThePaletteEntryAndTheTransformFunction)
{
    ObjectEditorWorld world;
    world.editor.IsActive(true);
    QMSetActiveObjectMsg entry;
    entry.templateID = 42;
    entry.name = u"Crate";
    world.editor.iSendMessage(entry);
    QMBaseObject* a = world.Add(1);
    world.Add(2);
    // Function 6 is remembered as the last transform function, while 1 is not one and leaves the
    // memory alone. The order 6, then 1 therefore ends with selecting active and 6 remembered.
    world.editor.SetFunction(6);
    world.editor.SetFunction(1);
    world.Click(false, a);
    ASSERT_EQ(world.Selected(), std::vector<KYNOBJID>{1});
    ASSERT_EQ(world.editor.GetLastTransformFunction(), 6);

    world.editor.Startup();

    EXPECT_TRUE(world.editor.GetSelection().empty());
    EXPECT_EQ(world.editor.GetObjectManager().FindObject(1), nullptr);
    EXPECT_EQ(world.editor.GetObjectManager().FindObject(2), nullptr);
    // Placing an object needs a new palette entry.
    EXPECT_EQ(world.editor.GetActivePaletteEntry().templateID, -1);
    EXPECT_TRUE(world.editor.GetActivePaletteEntry().name.empty());
    EXPECT_EQ(world.editor.GetLastTransformFunction(), 3);
}

namespace
{
// Counts the zone and scene "unsaved" marks the editor sends to the level.
struct UnsavedMarks
{
    // Installs its handlers in place of whatever the level did for these two messages and counts
    // from then on. Tests build it after they have arranged the objects, so that marks made during
    // the arranging are not counted.
    explicit UnsavedMarks(JournalInterface& level)
    {
        level.Answer<LevelMarkZoneModifiedMsg>(
            [this](LevelMarkZoneModifiedMsg&)
            {
                ++zone;
                return true;
            });
        level.Answer<LevelSetSceneModifiedMsg>(
            [this](LevelSetSceneModifiedMsg& scene)
            {
                scenes.push_back(scene.sceneID);
                return true;
            });
    }
    int zone = 0;
    std::vector<uint64_t> scenes;
};

// Sets the property through configuration data, as a loaded object would get it, and not by
// SetStateFlag as some later tests do. UpdateUnsavedFlags and the path follow-ups are thereby
// checked against what a level file would say.
void MakeNetworkSpawner(QMBaseObject& object)
{
    KynNameValue config;
    config.SetBool(u"is_network_spawner", true);
    object.InitFromConfigData(&config);
}
} // namespace

// UpdateUnsavedFlags looks at the whole selection: one network spawner is enough to mark the zone
// and one other object is enough to mark the scene, so a mixed selection needs both marks.
TEST(QMObjectEditorSelection, ChangedObjectsMarkTheZoneForNetworkSpawnersAndTheCurrentSceneOtherwise)
{
    struct Case
    {
        const char* name;
        // One entry for each object to add, true for a network spawner. The length of the list is
        // thus also the number of objects to select.
        std::vector<bool> spawners;
        bool zoneMarked;
        bool sceneMarked;
    };
    const Case cases[] = {
        {"an empty selection marks nothing", {}, false, false},
        {"scene objects mark the scene", {false, false}, false, true},
        {"network spawners mark the zone", {true}, true, false},
        {"a mixed selection marks both", {false, true, false}, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ObjectEditorWorld world;
        world.editor.IsActive(true);
        world.editor.SetFunction(1);
        for (size_t i = 0; i < c.spawners.size(); ++i)
        {
            QMBaseObject* object = world.Add(static_cast<KYNOBJID>(i + 1));
            if (c.spawners[i])
                MakeNetworkSpawner(*object);
            // Ctrl adds to the selection. With a plain click every object would replace the one
            // before it and the mixed case would end with a single object.
            world.Click(true, object);
        }
        ASSERT_EQ(world.editor.GetSelection().size(), c.spawners.size());
        UnsavedMarks marks(world.level);

        world.editor.UpdateUnsavedFlags();

        // Whether a mark was sent is what counts here, not how often; the panel edits have a test
        // of their own that demands exactly one.
        EXPECT_EQ(marks.zone > 0, c.zoneMarked);
        EXPECT_EQ(!marks.scenes.empty(), c.sceneMarked);
        // The scene id with all bits set stands for the current scene, so the editor does not need
        // to know which scene that is.
        for (uint64_t scene : marks.scenes)
            EXPECT_EQ(scene, ~uint64_t{0});
    }
}

// Entering rotation sets the Y constraint by itself, and going on to another function clears it.
// Function 7 opens a scene of its own: it is queued on entering, not again when the same function
// is set twice, and leaving queues the other scene once.
TEST(QMObjectEditorFunctions, RotationConstrainsToYAndTheShaderEditorScenesQueueOnce)
{
    ObjectEditorWorld world;
    world.editor.IsActive(true);
    world.editor.SetFunction(4);
    EXPECT_EQ(world.editor.GetConstraints(), 2);
    EXPECT_EQ(world.editor.GetLastTransformFunction(), 4);
    world.editor.SetFunction(3);
    EXPECT_EQ(world.editor.GetConstraints(), 0);

    world.editor.SetFunction(7);
    world.editor.SetFunction(7);
    EXPECT_EQ(world.scenes, std::vector<std::string>{"QMShaderEditor"});
    world.editor.SetFunction(1);
    EXPECT_EQ(world.scenes, (std::vector<std::string>{"QMShaderEditor", "Quillmark"}));
    EXPECT_EQ(world.chatLines.back(), "Entering Selection Mode");

    // A drag under way keeps its function.
    world.editor.SetButtonHeld(true);
    world.editor.SetFunction(6);
    EXPECT_EQ(world.editor.GetFunction(), 1);
}

// Goes through the rules of a click in one sitting: a plain click replaces the selection, Ctrl
// adds an object or removes one that is already in, Ctrl on nothing changes nothing in the
// selection, and a plain click on nothing empties it. Later steps build on the selection left by
// earlier ones, so their order matters.
TEST(QMObjectEditorSelection, ClicksSelectAddAndDeselect)
{
    ObjectEditorWorld world;
    world.editor.IsActive(true);
    QMBaseObject* a = world.Add(1);
    QMBaseObject* b = world.Add(2);
    QMBaseObject* c = world.Add(3);

    // Makes 6 the last transform function and then goes back to selecting, so that the plain click
    // below has something to bring back.
    world.editor.SetFunction(6);
    world.editor.SetFunction(1);
    world.Click(false, a);
    EXPECT_EQ(world.Selected(), std::vector<KYNOBJID>{1});
    // A plain click readies the last transform function.
    EXPECT_EQ(world.editor.GetFunction(), 6);

    world.Click(true, b);
    world.Click(true, c);
    EXPECT_EQ(world.Selected(), (std::vector<KYNOBJID>{1, 2, 3}));
    EXPECT_EQ(world.editor.GetFunction(), 1);

    // Function 3 is set so that the return to 1 after the Ctrl click is a visible change; the
    // click before had already left 1. The same is done once more below for the Ctrl click on
    // nothing.
    world.editor.SetFunction(3);
    world.Click(true, b);
    EXPECT_EQ(world.Selected(), (std::vector<KYNOBJID>{1, 3}));
    // An object carries its own selected flag beside the editor's list. Both have to change
    // together, so the flag is checked as well.
    EXPECT_FALSE(b->IsSelected());
    EXPECT_EQ(world.editor.GetFunction(), 1);

    world.editor.SetFunction(3);
    world.Click(true, nullptr);
    EXPECT_EQ(world.Selected(), (std::vector<KYNOBJID>{1, 3}));
    EXPECT_EQ(world.editor.GetFunction(), 1);

    world.Click(false, nullptr);
    EXPECT_TRUE(world.Selected().empty());
    EXPECT_FALSE(a->IsSelected());
}

// The object manager still finds both objects, so the pick reply reaches the editor as for any
// other object and it is the editor that must turn it down. One object is tried with a plain click
// and the other with Ctrl.
TEST(QMObjectEditorSelection, FrozenAndHiddenObjectsIgnorePicks)
{
    ObjectEditorWorld world;
    world.editor.IsActive(true);
    world.Add(1)->SetFrozen(true);
    world.Add(2)->SetVisibleInQM(false, QMBaseObject::kHiddenByDesigner, false);
    world.Click(false, world.editor.GetObjectManager().FindObject(1));
    world.Click(true, world.editor.GetObjectManager().FindObject(2));
    EXPECT_TRUE(world.Selected().empty());
}

// The info panel describes objects of one kind. A second object of the same kind leaves it alone,
// while one of another kind makes the editor clear it once.
TEST(QMObjectEditorSelection, MixedKindsClearTheInfoPanel)
{
    struct Case
    {
        int32_t secondKind;
        size_t clears;
    };
    for (const Case& test : {Case{1, 0}, Case{2, 1}})
    {
        SCOPED_TRACE(test.secondKind);
        ObjectEditorWorld world;
        world.editor.IsActive(true);
        QMBaseObject* first = world.Add(1, 1);
        QMBaseObject* second = world.Add(2, test.secondKind);
        world.Click(false, first);
        // The first click has posted to the UI too, so its messages are dropped and only those of
        // the second click are counted.
        world.ui.posted.clear();
        world.Click(true, second);
        EXPECT_EQ(world.CountPosted(world.ui, UIClearObjectInfoMsg::kID), test.clears);
    }
}

// The last placeholder toggle each object was sent.
struct PlaceholderWorld : ObjectEditorWorld
{
    PlaceholderWorld()
    {
        // The earlier handler is copied and not referenced. The next statement overwrites this
        // very map entry, and a reference would then make the new handler call itself without end.
        const auto previous = gameobj.answers[GameMsgWrapperBase::kMessageID];
        gameobj.answers[GameMsgWrapperBase::kMessageID] = [this, previous](BaseMessage& message)
        {
            auto& wrapper = static_cast<GameMsgWrapperBase&>(message);
            // The toggle travels inside a wrapper, and the wrapper's own id says nothing about the
            // contents. The inner id has to match before the cast to QMPlaceholderToggle is
            // allowed.
            if (wrapper.GetGameMessage().messageID == QMPlaceholderToggle().messageID)
                shown[wrapper.targetID] = static_cast<QMPlaceholderToggle&>(wrapper.GetGameMessage()).show;
            return previous(message);
        };
        editor.IsActive(true);
    }
    // An object that was sent no toggle has no entry. Comparing whole maps thus tells "hidden"
    // from "left alone", and a later toggle for the same object overwrites the earlier one.
    std::map<KYNOBJID, bool> shown;
};

// Picking an object of template 300 hides the placeholders of 1 and 2 and shows that of 3. With
// template 2181 the picked object is shown and the other two are sent nothing at all, so they are
// missing from the expected map.
TEST(QMObjectEditorSelection, APickHidesTheOtherPlaceholdersUnlessItsTemplatePlacesWithThem)
{
    struct Case
    {
        ZIM pickedTemplate;
        std::map<KYNOBJID, bool> shown;
    };
    for (const Case& test : {Case{300, {{1, false}, {2, false}, {3, true}}}, Case{2181, {{3, true}}}})
    {
        SCOPED_TRACE(test.pickedTemplate);
        PlaceholderWorld world;
        world.Add(1);
        world.Add(2);
        QMBaseObject* picked = world.Add(3, 1, {}, test.pickedTemplate);
        world.Click(false, picked);
        EXPECT_EQ(world.shown, test.shown);
    }
}

// Traced as single picks in order of id: 1 is shown; 2, of template 2181, is shown and hides
// nobody; 3, of template 300, is shown and hides 1, 2 and 4; 4, of template 2182, is shown again
// and hides nobody. That leaves 1 and 2 hidden and 3 and 4 shown, and the bulk selection has to
// end the same way.
TEST(QMObjectEditorSelection, ABulkSelectionLeavesThePlaceholdersAsPicksOneByOneWould)
{
    PlaceholderWorld world;
    world.Add(1);
    world.Add(2, 1, {}, 2181);
    world.Add(3);
    world.Add(4, 1, {}, 2182);
    world.editor.SelectSimilar();
    EXPECT_EQ(world.shown, (std::map<KYNOBJID, bool>{{1, false}, {2, false}, {3, true}, {4, true}}));
}

// Follows a highlight through its life: the first selection requests two tinted copies of the
// object's geometry, a later message delivers the finished node, and from then on the editor only
// switches between the node's two children. The delivered node stays with the object, so selecting
// it again asks for nothing.
TEST(QMObjectEditorSelection, TheFirstSelectionRequestsTintedCopiesAndTheirArrivalShowsThem)
{
    ObjectEditorWorld world;
    world.editor.IsActive(true);
    QMBaseObject* a = world.Add(1);
    QMBaseObject* b = world.Add(2);
    world.Click(false, a);

    ASSERT_EQ(world.highlightLoads.size(), 2u);
    // These are references into highlightLoads, so they hold only until that list is changed; the
    // test clears it further down, after their last use.
    const ResMgrLoadGeoAssetMsg& last = world.highlightLoads[0];
    const ResMgrLoadGeoAssetMsg& multi = world.highlightLoads[1];
    EXPECT_EQ(last.geometryName, "LAST_SELECT");
    EXPECT_EQ(multi.geometryName, "MULTI_SELECT");
    EXPECT_EQ((std::vector<float>{last.red, last.green, last.blue, last.alpha}),
              (std::vector<float>{1.0f, 0.0f, 0.0f, 0.5f}));
    EXPECT_EQ((std::vector<float>{multi.red, multi.green, multi.blue, multi.alpha}),
              (std::vector<float>{0.0f, 1.0f, 0.0f, 0.5f}));
    for (const ResMgrLoadGeoAssetMsg* load : {&last, &multi})
    {
        EXPECT_EQ(load->destination, 3);
        EXPECT_EQ(load->loadKind, 4);
        EXPECT_EQ(load->value1, 1);
        // Both requests carry the same value, the id handed out last. The two copies thus belong
        // to one request, while value1 names the object they are for.
        EXPECT_EQ(load->value2, world.nextID);
        EXPECT_EQ(load->source.data(), a->GetSceneRoot().data());
        EXPECT_EQ(load->receivingNode.data(), a->GetEditorNode().data());
    }

    world.render.posted.clear();
    QMMsg7062 ready;
    ready.value1 = 1;
    // The arrival repeats the object id and the request id of the two loads, which is what lets
    // the editor match a node to its object.
    ready.value2 = static_cast<uint64_t>(world.nextID);
    NiNodePtr node = ObjectEditorWorld::HighlightNode();
    // The object is mirrored by a negative scale. The highlight takes the size without the sign,
    // so -2 becomes 2.
    a->GetSceneRoot()->SetScale(-2.0f);
    ready.asset = node.data();
    world.editor.iSendMessage(ready);
    EXPECT_EQ(a->GetEditorNode().data(), node.data());
    EXPECT_FLOAT_EQ(node->GetScale(), 2.0f);
    // With a single object selected the child for the last selected one is visible and the child
    // for several is culled. Exactly one of the two may be seen at a time.
    EXPECT_FALSE(ObjectEditorWorld::Culled(node, "LAST_SELECT"));
    EXPECT_TRUE(ObjectEditorWorld::Culled(node, "MULTI_SELECT"));
    ASSERT_EQ(world.render.Posted<RenderSubmitObjectToFFMsg>().size(), 1u);
    EXPECT_EQ(world.render.Posted<RenderSubmitObjectToFFMsg>()[0]->node.data(), node.data());

    // Adding another marks the first as one of several; selecting it again needs no new request.
    world.Click(true, b);
    EXPECT_TRUE(ObjectEditorWorld::Culled(node, "LAST_SELECT"));
    EXPECT_FALSE(ObjectEditorWorld::Culled(node, "MULTI_SELECT"));
    world.Click(false, nullptr);
    world.highlightLoads.clear();
    world.Click(false, a);
    EXPECT_TRUE(world.highlightLoads.empty());
    EXPECT_FALSE(ObjectEditorWorld::Culled(node, "LAST_SELECT"));
}

// The object is removed between the request and the arrival, so id 1 no longer leads to an object.
// The editor has to ignore the node and must not hand it to the renderer.
TEST(QMObjectEditorSelection, AHighlightForAnObjectThatWentIsDropped)
{
    ObjectEditorWorld world;
    world.editor.IsActive(true);
    QMBaseObject* a = world.Add(1);
    world.Click(false, a);
    QMMsg7062 late;
    late.value1 = 1;
    {
        NiNodePtr node = ObjectEditorWorld::HighlightNode();
        late.asset = node;
    }
    QMMsg7007 gone;
    gone.objectID = 1;
    gone.node = a->GetSceneRoot();
    // The notice names the object by its scene root and its kind; 1 is the kind that Add gives by
    // default.
    gone.renderValue = 1;
    world.editor.iSendMessage(gone);
    world.render.posted.clear();
    world.editor.iSendMessage(late);
    EXPECT_TRUE(world.render.Posted<RenderSubmitObjectToFFMsg>().empty());
}

// The object still exists, so the node is worth keeping: the next selection can show it without a
// new request. Submitting it now would draw a highlight around an object that is not selected.
TEST(QMObjectEditorSelection, AHighlightArrivingAfterDeselectionIsKeptButNotSubmitted)
{
    ObjectEditorWorld world;
    world.editor.IsActive(true);
    QMBaseObject* a = world.Add(1);
    world.Click(false, a);
    world.Click(false, nullptr);
    world.render.posted.clear();
    QMMsg7062 late;
    late.value1 = 1;
    NiNodePtr node = ObjectEditorWorld::HighlightNode();
    late.asset = node.data();
    world.editor.iSendMessage(late);
    EXPECT_EQ(a->GetEditorNode().data(), node.data());
    EXPECT_TRUE(world.render.Posted<RenderSubmitObjectToFFMsg>().empty());
}

// The panel shows the groups that all selected objects have in common, each name followed by a
// line break. Of {a, b}, {b} and {} nothing is shared, so the text is empty; for {a, b} and {b, a}
// both are, in the order of the first object.
TEST(QMObjectEditorSelection, GroupsShownAreThoseEverySelectedObjectShares)
{
    struct Case
    {
        const char* name;
        std::vector<std::vector<std::string>> groups;
        std::string shown;
    };
    const Case cases[] = {
        {"one lacks every group", {{"a", "b"}, {"b"}, {}}, ""},
        {"the first object's order", {{"a", "b"}, {"b", "a"}}, "a\nb\n"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        ObjectEditorWorld world;
        world.editor.IsActive(true);
        KYNOBJID id = 0;
        for (const std::vector<std::string>& names : test.groups)
        {
            QMBaseObject* object = world.Add(++id);
            for (const std::string& name : names)
                object->AddGroup(name);
            // The first object is picked plainly and the following ones with Ctrl, so the
            // selection grows to hold every object of the case.
            world.Click(id > 1, object);
        }
        const std::vector<UISetObjectGroups*> shown = world.ui.Posted<UISetObjectGroups>();
        ASSERT_FALSE(shown.empty());
        // The list is posted again whenever the selection changes, so only the last message
        // describes the complete selection.
        EXPECT_EQ(shown.back()->groups, test.shown);
    }
}

// A group with several members joins the present selection, whereas a group with one member
// replaces it. A name that belongs to no group leaves the selection untouched.
TEST(QMObjectEditorSelection, AGroupOfThreeIsAddedToTheSelectionAndAGroupOfOneReplacesIt)
{
    ObjectEditorWorld world;
    world.editor.IsActive(true);
    world.Click(false, world.Add(9));
    // The members join in the order 3, 1, 2 but are selected as 1, 2, 3, so the order does not
    // come from the order of joining. Object 9 was selected before and stays in front.
    for (KYNOBJID id : {3, 1, 2})
    {
        world.Add(id);
        world.editor.GetObjectManager().AddToGroup(id, "trio");
    }
    world.Add(4);
    world.editor.GetObjectManager().AddToGroup(4, "solo");
    world.editor.SelectGroup("trio");
    EXPECT_EQ(world.Selected(), (std::vector<KYNOBJID>{9, 1, 2, 3}));
    world.editor.SelectGroup("solo");
    EXPECT_EQ(world.Selected(), std::vector<KYNOBJID>{4});
    world.editor.SelectGroup("none");
    EXPECT_EQ(world.Selected(), std::vector<KYNOBJID>{4});
}

// The selection holds pointers to objects, so an object must be taken out of it before the manager
// lets go of it. Otherwise the list would keep pointing at an object that no longer exists.
TEST(QMObjectEditorSelection, AnObjectLeavingTheLevelLeavesTheSelectionFirst)
{
    for (bool byItsID : {true, false})
    {
        SCOPED_TRACE(byItsID ? "the notice names its id" : "the notice names another id");
        ObjectEditorWorld world;
        world.editor.IsActive(true);
        QMBaseObject* crate = world.Add(1);
        world.Click(false, crate);
        world.Click(true, world.Add(2));
        QMMsg7007 gone;
        // Id 99 belongs to no object. In that run the editor has to find the crate by its scene
        // root and kind, which is why both fields are filled in.
        gone.objectID = byItsID ? 1 : 99;
        gone.node = crate->GetSceneRoot();
        gone.renderValue = 1;
        world.editor.iSendMessage(gone);
        EXPECT_EQ(world.editor.GetObjectManager().FindObject(1), nullptr);
        EXPECT_EQ(world.Selected(), std::vector<KYNOBJID>{2});
    }
}

// An object asked for now exists only when it has been loaded, so its id waits in the pending set.
// The arrival of that id takes it out of the set and selects the object. The test does not switch
// the mode on for this.
TEST(QMObjectEditorSelection, ACreatedObjectIsSelectedWhenItArrives)
{
    ObjectEditorWorld world;
    QMMsg7116 pending;
    pending.objectID = 40;
    world.editor.iSendMessage(pending);
    EXPECT_EQ(world.editor.GetPendingSelection().count(40), 1u);
    world.Add(40);
    EXPECT_TRUE(world.editor.GetPendingSelection().empty());
    EXPECT_EQ(world.Selected(), std::vector<KYNOBJID>{40});
}

// A screen of 100 by 100 pixels seen from above: an object's x and z are its screen point's x and y.
struct MarqueeWorld : ObjectEditorWorld
{
    MarqueeWorld()
    {
        // The projection answers with fractions of the screen, and its y grows upwards while
        // pixels count downwards, hence the 1 minus. An object at z = 30 gets y = 0.7, which is
        // pixel row 30.
        camera.Answer<CameraWorldToScreenMsg>(
            [](CameraWorldToScreenMsg& project)
            {
                project.x = project.point.x / 100.0f;
                project.y = 1.0f - project.point.z / 100.0f;
                return true;
            });
        // Nothing is filled in, so the size that the message arrived with stands.
        render.Answer<RenderGetScreenSizeMsg>([](RenderGetScreenSizeMsg&) { return true; });
        input.Answer<InputMsg6010>(
            [this](InputMsg6010& position)
            {
                position.x = cursorX;
                position.y = cursorY;
                return true;
            });
        editor.IsActive(true);
    }
    void Cursor(int32_t x, int32_t y)
    {
        cursorX = x;
        cursorY = y;
    }
    // From the first corner, through each later one frame by frame; the drag stays open.
    void Drag(bool removing, std::vector<std::pair<int32_t, int32_t>> corners)
    {
        // The cursor is set before BeginMarquee because the rectangle's fixed corner is where the
        // cursor is at that moment. There must be at least one corner; the later ones are each
        // followed by a frame, since the rectangle is brought up to date in Run.
        Cursor(corners.front().first, corners.front().second);
        editor.BeginMarquee(removing);
        for (size_t i = 1; i < corners.size(); ++i)
        {
            Cursor(corners[i].first, corners[i].second);
            editor.Run(0.0f, 0.016f);
        }
    }
    // A marquee finds objects in an order that means nothing to these tests, so they compare sets.
    std::set<KYNOBJID> SelectedSet() const
    {
        const std::vector<KYNOBJID> ids = Selected();
        return {ids.begin(), ids.end()};
    }

    int32_t cursorX = 0;
    int32_t cursorY = 0;
};

// The rectangle runs from 5 to 60 in both directions. Object 5 on its left and top edges is
// inside, and so is 2 at x = 59.5; 3 at x = 60 and 4 at z = 60 lie on the far edges and are
// outside. Dragging from the opposite corner must give the same result, so the corners have to be
// put in order first.
TEST(QMObjectEditorMarquee, EitherDirectionSelectsTheSameAndTheRightAndBottomEdgesAreOutside)
{
    std::set<KYNOBJID> selected[2];
    for (bool rightToLeft : {false, true})
    {
        MarqueeWorld world;
        world.Add(1, 1, NiPoint3(10.0f, 0.0f, 10.0f));
        world.Add(2, 1, NiPoint3(59.5f, 0.0f, 30.0f));
        world.Add(3, 1, NiPoint3(60.0f, 0.0f, 30.0f));
        world.Add(4, 1, NiPoint3(30.0f, 0.0f, 60.0f));
        world.Add(5, 1, NiPoint3(5.0f, 0.0f, 5.0f));
        if (rightToLeft)
            world.Drag(false, {{60, 60}, {5, 5}});
        else
            world.Drag(false, {{5, 5}, {60, 60}});
        world.editor.EndMarquee();
        selected[rightToLeft] = world.SelectedSet();
    }
    EXPECT_EQ(selected[0], (std::set<KYNOBJID>{1, 2, 5}));
    EXPECT_EQ(selected[1], selected[0]);
}

// During a drag the selection is worked out from what was selected when the drag began and what
// the rectangle covers now. That is why an object that the rectangle leaves again goes back to its
// earlier state, and why object 1, far from the rectangle, stays selected throughout.
TEST(QMObjectEditorMarquee, GrowingAddsShrinkingDropsAndShiftDeselectsForTheDragOnly)
{
    MarqueeWorld world;
    QMBaseObject* before = world.Add(1, 1, NiPoint3(90.0f, 0.0f, 90.0f));
    world.Add(2, 1, NiPoint3(10.0f, 0.0f, 10.0f));
    world.Add(3, 1, NiPoint3(40.0f, 0.0f, 40.0f));
    world.Click(false, before);
    world.journal.clear();

    world.Drag(false, {{0, 0}, {20, 20}});
    EXPECT_EQ(world.SelectedSet(), (std::set<KYNOBJID>{1, 2}));
    world.Drag(false, {{0, 0}, {20, 20}, {50, 50}});
    EXPECT_EQ(world.SelectedSet(), (std::set<KYNOBJID>{1, 2, 3}));
    world.Cursor(20, 20);
    world.editor.Run(0.0f, 0.016f);
    EXPECT_EQ(world.SelectedSet(), (std::set<KYNOBJID>{1, 2}));
    // The panels are not refreshed during the drag, since every frame may change the selection;
    // EndMarquee sends a single refresh for the final state.
    EXPECT_EQ(std::count(world.journal.begin(), world.journal.end(), "send 14 14036"), 0);
    world.editor.EndMarquee();
    EXPECT_EQ(std::count(world.journal.begin(), world.journal.end(), "send 14 14036"), 1);
    EXPECT_FALSE(QMObjectUISuppressed());

    // Shift: the selected objects the rectangle covers are dropped, and come back when it leaves them.
    world.Drag(true, {{100, 100}, {80, 80}});
    EXPECT_EQ(world.SelectedSet(), std::set<KYNOBJID>{2});
    // With the fixed corner at (100, 100) the rectangle has shrunk to 95 and beyond, so object 1
    // at (90, 90) is no longer covered and is selected again.
    world.Cursor(95, 95);
    world.editor.Run(0.0f, 0.016f);
    EXPECT_EQ(world.SelectedSet(), (std::set<KYNOBJID>{1, 2}));
    // Losing the focus has to end the marquee as well. Otherwise the editor would go on holding
    // back the panels for a drag whose release it never sees.
    world.editor.OnFocusLost();
    EXPECT_FALSE(world.editor.GetMarquee().IsDragging());
    EXPECT_FALSE(world.editor.IsMultiselectSuspended());
}

// SelectSimilar without a selection takes everything that can be picked, so the frozen object 2
// and the hidden object 3 are left out. With a selection it takes the objects that share the
// template of the one selected last.
TEST(QMObjectEditorFilters, CtrlAWithNothingSelectedSelectsEveryPickableObjectAndRefreshesThePanelsOnce)
{
    ObjectEditorWorld world;
    world.editor.IsActive(true);
    world.Add(1, 1);
    world.Add(2, 1)->SetFrozen(true);
    world.Add(3, 1)->SetVisibleInQM(false, QMBaseObject::kHiddenByDesigner, false);
    world.Add(4, 12);
    world.Add(5, 0);
    world.journal.clear();
    world.editor.SelectSimilar();
    // The objects come sorted by kind: 5 has kind 0, 1 has kind 1 and 4 has kind 12. The single
    // refresh shows that the panels are told once for the whole batch and not once for each
    // object.
    EXPECT_EQ(world.Selected(), (std::vector<KYNOBJID>{5, 1, 4}));
    EXPECT_EQ(std::count(world.journal.begin(), world.journal.end(), "send 14 14036"), 1);
    EXPECT_FALSE(world.editor.IsMultiselectSuspended());
    EXPECT_FALSE(QMObjectUISuppressed());

    // With a selection, the last selected object's template.
    world.Add(6, 1, {}, 777);
    // Object 7 is of another kind than 6 but has the same template, and it is the template that
    // decides. The objects of template 300 stay out.
    world.Add(7, 0, {}, 777);
    world.Click(false, world.editor.GetObjectManager().FindObject(6));
    world.editor.SelectSimilar();
    EXPECT_EQ(world.Selected(), (std::vector<KYNOBJID>{6, 7}));
}

// A frozen object must not stay selected, so freezing empties the selection along with setting the
// flag. The click on b afterwards shows the difference between the two runs: b can be picked if
// just the selection was frozen and cannot if everything was.
TEST(QMObjectEditorFilters, FreezingTheSelectionOrEverythingKeepsThoseObjectsFromPicks)
{
    for (bool selectedOnly : {true, false})
    {
        SCOPED_TRACE(selectedOnly ? "the selection" : "every object");
        ObjectEditorWorld world;
        world.editor.IsActive(true);
        QMBaseObject* a = world.Add(1);
        QMBaseObject* b = world.Add(2);
        world.Click(false, a);
        QMMsg7115 freeze;
        // flag1 chooses between freezing and unfreezing, and flag2 limits the change to the
        // selection. The unfreezing below leaves flag2 false, so it reaches every object.
        freeze.flag1 = true;
        freeze.flag2 = selectedOnly;
        world.editor.iSendMessage(freeze);
        EXPECT_TRUE(a->IsFrozen());
        EXPECT_EQ(b->IsFrozen(), !selectedOnly);
        EXPECT_TRUE(world.Selected().empty());
        EXPECT_FALSE(a->IsSelected());
        world.Click(false, b);
        EXPECT_EQ(world.Selected(), selectedOnly ? std::vector<KYNOBJID>{2} : std::vector<KYNOBJID>{});

        // Unlocking leaves the selection as it is.
        QMMsg7115 unfreeze;
        unfreeze.flag1 = false;
        unfreeze.flag2 = false;
        world.editor.iSendMessage(unfreeze);
        EXPECT_FALSE(a->IsFrozen());
        EXPECT_FALSE(b->IsFrozen());
        EXPECT_EQ(world.Selected(), selectedOnly ? std::vector<KYNOBJID>{2} : std::vector<KYNOBJID>{});
    }
}

// An object counts as outside when its x or z lies strictly beyond the terrain's range of 0 to
// 100. -0.5, 100.5 and z = 101 are found; x = 0 and the corner (100, 100) are on the boundary and
// are not.
TEST(QMObjectEditorFilters, TheOutsideBoundsSearchKeepsObjectsBeyondTheBoundaryAndDropsThoseOnIt)
{
    ObjectEditorWorld world;
    world.editor.IsActive(true);
    world.level.Answer<LevelGetTerrainBoundsMsg>(
        [](LevelGetTerrainBoundsMsg& bounds)
        {
            bounds.minX = 0.0f;
            bounds.maxX = 100.0f;
            bounds.minZ = 0.0f;
            bounds.maxZ = 100.0f;
            return true;
        });
    world.Add(1, 1, NiPoint3(-0.5f, 0.0f, 50.0f));
    world.Add(2, 1, NiPoint3(0.0f, 0.0f, 50.0f));
    world.Add(3, 1, NiPoint3(100.0f, 0.0f, 100.0f));
    world.Add(4, 1, NiPoint3(100.5f, 0.0f, 50.0f));
    world.Add(5, 1, NiPoint3(50.0f, 0.0f, 101.0f));
    world.Add(6, 1, NiPoint3(50.0f, 0.0f, 50.0f));
    QMMsg7192 search;
    search.flags[6] = true;
    search.flags[7] = false;
    world.editor.iSendMessage(search);
    EXPECT_EQ(world.Selected(), (std::vector<KYNOBJID>{1, 4, 5}));
}

// The distance is the radius of the selection divided by the tangent of half the field of view. An
// angle near zero would send the camera far away: at 0.5 degrees, 30 divided by tan 0.25 is about
// 6900. The editor therefore does not move the camera for a view below one degree or for a
// question nobody answers.
TEST(QMObjectEditorFocus, TheCameraBacksAwayUntilTheSelectionFitsAndStaysWithoutAFieldOfView)
{
    struct Case
    {
        const char* name;
        bool answered;
        float fieldOfView;
        bool moves;
    };
    const Case cases[] = {
        {"a 90 degree view", true, 90.0f, true},
        {"no answer", false, 0.0f, false},
        {"below one degree", true, 0.5f, false},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        ObjectEditorWorld world;
        world.editor.IsActive(true);
        world.Click(false, world.Add(1, 1, NiPoint3(0.0f, 0.0f, 0.0f)));
        world.Click(true, world.Add(2, 1, NiPoint3(10.0f, 0.0f, 0.0f)));
        world.camera.Answer<CameraMsg3030>(
            [&](CameraMsg3030& view)
            {
                // The expectation sits inside the handler, so it checks which camera the editor
                // asks about at the moment it asks.
                EXPECT_EQ(view.cameraIndex, 6);
                view.fieldOfView = test.fieldOfView;
                return test.answered;
            });
        // Answered without filling in any axes, so the message keeps its default forward
        // direction, which the expected position relies on.
        world.camera.Answer<CameraMsg3025>([](CameraMsg3025&) { return true; });
        std::vector<NiPoint3> placed;
        world.camera.Answer<CameraMsg3056>(
            [&](CameraMsg3056& place)
            {
                placed.push_back(place.position);
                return true;
            });
        world.editor.FocusOnSelection();
        if (!test.moves)
        {
            EXPECT_TRUE(placed.empty());
            continue;
        }
        // Centre (5, 0, 0), radius 5 + 25, tan 45 degrees = 1: 30 back along the default forward (0, 0, 1).
        ASSERT_EQ(placed.size(), 1u);
        EXPECT_NEAR(placed[0].x, 5.0f, 1e-4f);
        EXPECT_NEAR(placed[0].y, 0.0f, 1e-4f);
        EXPECT_NEAR(placed[0].z, -30.0f, 1e-3f);
    }
}

// A command that writes what was done to a shared trace.
struct TraceCommand : QMUndoCommand
{
    // The trace is held by reference so that several commands can write to one list and their
    // order can be read from it. It is written in Do and Undo only, so these are the calls that
    // need the list to be alive.
    TraceCommand(std::vector<std::string>& trace, std::string name) : trace(trace), name(std::move(name)) {}
    void Do() override { trace.push_back("do " + name); }
    void Undo() override { trace.push_back("undo " + name); }
    std::vector<std::string>& trace;
    std::string name;
};

// Runs the commands 0 to 100. The list holds a hundred, so command 0 falls out, and undoing
// everything ends with command 1.
TEST(QMUndoManager, KeepsTheNewestHundredAndANewEditDropsTheRedoList)
{
    std::vector<std::string> trace;
    QMUndoManager undo;
    for (int i = 0; i < 101; ++i)
        undo.Execute(std::make_shared<TraceCommand>(trace, std::to_string(i)));
    EXPECT_EQ(undo.GetUndoCount(), 100u);
    trace.clear();
    // Undo is called until CanUndo says no, so every command ends up on the redo list before the
    // next part starts.
    while (undo.CanUndo())
        undo.Undo();
    EXPECT_EQ(trace.size(), 100u);
    EXPECT_EQ(trace.back(), "undo 1");

    undo.Redo();
    // One redo brings command 1 back and leaves 99 on the redo list. Pushing a new command then
    // throws those 99 away, because they were recorded for a state that the new edit has changed.
    EXPECT_EQ(undo.GetRedoCount(), 99u);
    undo.Push(std::make_shared<TraceCommand>(trace, "new"));
    EXPECT_FALSE(undo.CanRedo());
    undo.Push(nullptr);
    // Commands 1 and "new" are left. The null pushed in between must not become a step, or a later
    // undo would have nothing to call.
    EXPECT_EQ(undo.GetUndoCount(), 2u);
}

// Children are done in the order they were added and undone from last to first, since a later
// child may depend on what an earlier one did. After one Undo nothing is left, so the two children
// count as one step.
TEST(QMUndoManager, ACompoundIsOneStepUndoneInReverse)
{
    std::vector<std::string> trace;
    QMUndoManager undo;
    auto compound = std::make_shared<QMCompoundCommand>();
    compound->AddChild(std::make_shared<TraceCommand>(trace, "delete"));
    compound->AddChild(std::make_shared<TraceCommand>(trace, "create"));
    undo.Execute(compound);
    undo.Undo();
    EXPECT_EQ(trace, (std::vector<std::string>{"do delete", "do create", "undo create", "undo delete"}));
    EXPECT_FALSE(undo.CanUndo());
}

// Plays a drag by hand: the command records the placement, the object moves, and only
// CommitDragCommand makes a step of it. Undo and redo then have to lead back and forth between (1,
// 2, 3) and (7, 8, 9).
TEST(QMObjectEditorUndo, ADragIsUndoneAndRedone)
{
    ObjectEditorWorld world;
    world.editor.IsActive(true);
    QMBaseObject* crate = world.Add(1, 1, NiPoint3(1.0f, 2.0f, 3.0f));
    world.Click(false, crate);
    auto drag = std::make_shared<QMTransformCommand>();
    // Must come before the move, because Record takes the placement that an undo will restore.
    drag->Record(1);
    world.editor.PendingDragCommand() = drag;
    crate->TranslateObject(NiPoint3(7.0f, 8.0f, 9.0f));
    // A pending drag has no step of its own yet, so an undo now would reach past it to an older
    // one. The editor refuses instead.
    EXPECT_FALSE(world.editor.UndoStep(false));
    world.editor.CommitDragCommand();

    ASSERT_TRUE(world.editor.UndoStep(false));
    EXPECT_EQ(crate->GetPosition(), NiPoint3(1.0f, 2.0f, 3.0f));
    // The panels are held back while a step is carried out and have to be free again afterwards.
    EXPECT_FALSE(QMObjectUISuppressed());
    ASSERT_TRUE(world.editor.UndoStep(true));
    EXPECT_EQ(crate->GetPosition(), NiPoint3(7.0f, 8.0f, 9.0f));
}

// The scope records the selection when it is built and pushes its command when it is destroyed, so
// the change belongs between the two. Inside the block there is thus nothing to undo yet.
TEST(QMObjectEditorUndo, TransformScopeRecordsTheSelectionAndPushesAtItsEnd)
{
    ObjectEditorWorld world;
    world.editor.IsActive(true);
    QMBaseObject* crate = world.Add(1, 1, NiPoint3(1.0f, 0.0f, 0.0f));
    world.Click(false, crate);
    {
        TransformUndoScope scope(true, world.editor.GetSelection(), world.editor.GetUndoManager());
        crate->TranslateObject(NiPoint3(4.0f, 0.0f, 0.0f));
        EXPECT_FALSE(world.editor.GetUndoManager().CanUndo());
    }
    {
        // With false as its first argument the scope does nothing at either end. Callers can thus
        // write one scope and decide by a condition whether it counts as a step; the count below
        // stays at 1.
        TransformUndoScope skipped(false, world.editor.GetSelection(), world.editor.GetUndoManager());
    }
    EXPECT_EQ(world.editor.GetUndoManager().GetUndoCount(), 1u);
    world.editor.UndoStep(false);
    EXPECT_EQ(crate->GetPosition(), NiPoint3(1.0f, 0.0f, 0.0f));
    // Switching the mode off forgets the steps.
    world.editor.IsActive(false);
    EXPECT_FALSE(world.editor.GetUndoManager().CanRedo());
}

// The game objects and the resource manager as the level sees them: a deletion comes back as 7007 at once,
// each load later as a posted 7006 under the message's id (Arrive); the current scene is 4 and its triggers
// are answered from a table.
struct LifeWorld : ObjectEditorWorld
{
    LifeWorld()
    {
        // Lets the editor's own commands announce ids they have requested, so that restored or
        // created objects are selected when they arrive.
        level.Answer<QMMsg7116>([this](QMMsg7116& pending) { return editor.iSendMessage(pending); });
        level.Answer<LevelMsg7161>(
            [](LevelMsg7161& scene)
            {
                scene.sceneID = 4;
                return true;
            });
        level.Answer<LevelMsg7228>(
            [this](LevelMsg7228& asked)
            {
                // Only trigger 9 of scene 4 is known. The pointer leads into this world, and any
                // other question gets null together with the answer false.
                asked.trigger = asked.sceneID == 4 && asked.triggerID == 9 ? &trigger : nullptr;
                return asked.trigger != nullptr;
            });
        level.Answer<LevelSceneTransferTriggerDataMsg>(
            [this](LevelSceneTransferTriggerDataMsg& transfer)
            {
                // The id of the source trigger is noted for the tests, and the copy always gets id
                // 12. An object that is restored with a copied trigger can thus be told from one
                // that still names trigger 9.
                transferred.push_back(transfer.trigger->GetID());
                transfer.triggerID = 12;
                return true;
            });
        gameobj.Answer<DeleteObjectMsg>(
            [this](DeleteObjectMsg& remove)
            {
                // The render object that goes names the object by its node and kind.
                const QMBaseObject* object = editor.GetObjectManager().FindObject(remove.objectID);
                // An id the editor does not know is reported as not deleted, and no removal notice
                // follows.
                if (object == nullptr)
                    return false;
                QMMsg7007 gone;
                gone.objectID = remove.objectID;
                gone.node = object->GetSceneRoot();
                gone.renderValue = static_cast<uint32_t>(object->GetKind());
                // This call makes the editor drop the object, so object must not be used after it.
                // Its node and kind have been copied into the notice before.
                editor.iSendMessage(gone);
                return true;
            });
        resmgr.Answer<ResMgrLoadObjectMsg>(
            [this](ResMgrLoadObjectMsg& load)
            {
                loads.push_back(load);
                return true;
            });
        editor.IsActive(true);
        trigger.SetID(9);
    }
    // Turns the recorded requests into objects with the id, kind, place and template that were
    // asked for. The list is not emptied, so a test that lets objects arrive and then looks for
    // new requests clears it in between.
    void Arrive()
    {
        for (const ResMgrLoadObjectMsg& load : loads)
            Add(load.objectID, load.loadKind, load.position, load.templateID);
    }
    KYNTrigger trigger;
    std::vector<uint32_t> transferred;
    std::vector<ResMgrLoadObjectMsg> loads;
};

// A deletion has to be undone by loading the objects again, which takes time. The test therefore
// checks the requests first and the arrived objects afterwards. The restored objects are new ones
// under their old ids, so pointers from before the deletion are not used again.
TEST(QMObjectEditorUndo, ADeletionIsUndoneWithTheOldIdsTriggerAndSelectionAndRedoneAgain)
{
    LifeWorld world;
    world.Add(1, 1, NiPoint3(1.0f, 0.0f, 0.0f));
    QMBaseObject* triggered = world.Add(2, 1, NiPoint3(2.0f, 0.0f, 0.0f));
    triggered->SetTriggerScene(4);
    triggered->SetTriggerId(9);
    world.Add(3);
    auto deletion = std::make_shared<QMObjectDeleteCommand>();
    // Both objects are recorded before Execute, because the deletion takes effect at once and
    // nothing could be read from them afterwards.
    deletion->Record(world.editor.GetObjectManager().FindObject(1));
    deletion->Record(triggered);
    world.editor.GetUndoManager().Execute(deletion);
    EXPECT_EQ(world.editor.GetObjectManager().FindObject(1), nullptr);
    EXPECT_EQ(world.editor.GetObjectManager().FindObject(2), nullptr);
    // Selects an object that has nothing to do with the deletion. If the undo merely added to the
    // selection, object 3 would still be in it below.
    world.Click(false, world.editor.GetObjectManager().FindObject(3));

    ASSERT_TRUE(world.editor.UndoStep(false));
    // Until the objects arrive, nothing more can be undone or redone.
    EXPECT_FALSE(world.editor.CanUndoOrRedo());
    world.Arrive();
    ASSERT_EQ(world.loads.size(), 2u);
    EXPECT_EQ(world.loads[0].objectID, 1u);
    EXPECT_EQ(world.loads[1].objectID, 2u);
    EXPECT_EQ(world.loads[1].flag1, 1);
    // The configuration names the trigger as scene, colon, trigger. The restored object gets a
    // copy with the new id 12, not the old 9, and object 1, which had none, gets no such key.
    EXPECT_EQ(world.loads[1].configData.GetWString(u"trigger_id"), u"4:12");
    EXPECT_FALSE(world.loads[0].configData.HasKey(u"trigger_id"));
    EXPECT_EQ(world.transferred, std::vector<uint32_t>{9});
    EXPECT_EQ(world.Selected(), (std::vector<KYNOBJID>{1, 2}));
    EXPECT_TRUE(world.editor.GetPendingSelection().empty());
    EXPECT_EQ(world.editor.GetObjectManager().FindObject(2)->GetPosition(), NiPoint3(2.0f, 0.0f, 0.0f));

    // The redo has to find the objects by id, since those recorded at first are gone. Object 3 was
    // never part of the command and survives.
    ASSERT_TRUE(world.editor.UndoStep(true));
    EXPECT_EQ(world.editor.GetObjectManager().FindObject(1), nullptr);
    EXPECT_EQ(world.editor.GetObjectManager().FindObject(2), nullptr);
    EXPECT_NE(world.editor.GetObjectManager().FindObject(3), nullptr);
}

// Record leaves out an object with this flag and also a null, so the command stays empty.
// DeleteObject checks the flag once more for itself: this world deletes at once when asked, so the
// object's survival shows that no request was sent.
TEST(QMObjectEditorUndo, NetworkSpawnersAndMarkersAreNeitherRecordedNorDeleted)
{
    LifeWorld world;
    QMBaseObject* marker = world.Add(1);
    marker->SetStateFlag(QMBaseObject::kNetworkSpawnerFlag);
    QMObjectDeleteCommand deletion;
    deletion.Record(marker);
    deletion.Record(nullptr);
    EXPECT_EQ(deletion.GetCount(), 0u);
    QMObjectListCommand::DeleteObject(marker);
    EXPECT_NE(world.editor.GetObjectManager().FindObject(1), nullptr);
}

// Each case sets up one reason to refuse and leaves the others out. The trace shows that the
// waiting step was neither undone nor otherwise touched.
TEST(QMObjectEditorUndo, RefusedWhileHeldPendingOrLoading)
{
    struct Case
    {
        const char* name;
        std::function<void(ObjectEditorWorld&)> arrange;
    };
    const Case cases[] = {
        {"the button is held", [](ObjectEditorWorld& world) { world.editor.SetButtonHeld(true); }},
        {"Shift is held", [](ObjectEditorWorld&) { QMModifierKeys::shift = true; }},
        {"a drag command is pending", [](ObjectEditorWorld& world)
         { world.editor.PendingDragCommand() = std::make_shared<QMTransformCommand>(); }},
        {"the resource manager has requests",
         [](ObjectEditorWorld& world)
         {
             world.resmgr.Answer<ResMgrGetPendingCountMsg>(
                 [](ResMgrGetPendingCountMsg& pending)
                 {
                     // An object that is still loading cannot be changed or removed by a step yet,
                     // so open requests block the undo until they are done.
                     pending.total = 3;
                     return true;
                 });
         }},
        {"objects wait to be selected",
         [](ObjectEditorWorld& world)
         {
             QMMsg7116 pending;
             // Object 99 never arrives in this test, so the pending set stays filled and the undo
             // stays blocked.
             pending.objectID = 99;
             world.editor.iSendMessage(pending);
         }},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        ObjectEditorWorld world;
        world.editor.IsActive(true);
        std::vector<std::string> trace;
        world.editor.GetUndoManager().Execute(std::make_shared<TraceCommand>(trace, "place"));
        // Comes after the step has been executed, so that there is something to undo and the
        // refusal can only come from the arranged condition.
        test.arrange(world);
        EXPECT_FALSE(world.editor.UndoStep(false));
        EXPECT_EQ(trace, std::vector<std::string>{"do place"});
    }
}
// The object mode's keys among a game that moves each object's scene root where SetPosition puts it, a
// terrain of height 5 whose normal the test chooses, and a front whose text field focus the test chooses.
struct KeyWorld : ObjectEditorWorld
{
    KeyWorld()
    {
        // Copied before the entry is replaced, so that the new handler can pass messages on to the
        // earlier one without calling itself.
        auto game = gameobj.answers[GameMsgWrapperBase::kMessageID];
        gameobj.answers[GameMsgWrapperBase::kMessageID] = [this, game](BaseMessage& message)
        {
            auto& wrapper = static_cast<GameMsgWrapperBase&>(message);
            // The inner id is checked before the cast. Moving the scene root here closes the loop
            // that the running game would close: the editor sends a position, and the object is
            // then found at that place.
            if (wrapper.GetGameMessage().messageID == SetPosition().messageID)
                if (QMBaseObject* object = editor.GetObjectManager().FindObject(wrapper.targetID))
                    object->GetSceneRoot()->SetTranslate(
                        static_cast<SetPosition&>(wrapper.GetGameMessage()).pos);
            return game(message);
        };
        level.Answer<LevelMsg7108>(
            [](LevelMsg7108& height)
            {
                height.height = 5.0f;
                return true;
            });
        level.Answer<LevelGetTerrainNormalMsg>(
            [this](LevelGetTerrainNormalMsg& normal)
            {
                normal.normal = terrainNormal;
                return true;
            });
        ui.Answer<UISendCurrentInputFieldFocus>(
            [this](UISendCurrentInputFieldFocus&)
            {
                // The UI's answer is a message of its own that reaches the editor before the
                // question returns, so the editor can use it straight after asking. The counter
                // shows how often it asked.
                ++focusQuestions;
                LevelMsg7089 focus;
                focus.value = textFieldFocused ? 1 : 0;
                editor.iSendMessage(focus);
                return true;
            });
        editor.IsActive(true);
    }
    // HandleInput takes Ctrl, Alt and Shift in that order, whereas Press takes Ctrl, Shift and
    // Alt; the arguments are put in place here.
    void Press(int32_t key, bool ctrl = false, bool shift = false, bool alt = false)
    {
        editor.HandleInput(key, QMObjectEditor::kNoButton, false, ctrl, alt, shift);
    }
    // The first object gets a plain click and later ones a Ctrl click, so the selection grows. A
    // click changes the editor's function too, which is why tests call SetFunction after this and
    // not before.
    QMBaseObject* AddSelected(KYNOBJID id, const NiPoint3& at)
    {
        QMBaseObject* object = Add(id, 1, at);
        Click(!editor.GetSelection().empty(), object);
        return object;
    }

    NiPoint3 terrainNormal = NiPoint3(0.0f, 1.0f, 0.0f);
    bool textFieldFocused = false;
    int32_t focusQuestions = 0;
};

// Allows an error of 1e-4 in each component, for values that went through rotations or grid steps.
// Where nothing at all may have changed, the tests compare exactly instead.
bool Near(const NiPoint3& a, const NiPoint3& b)
{
    return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f && std::fabs(a.z - b.z) < 1e-4f;
}

// One row for each key, tried with one object selected. Escape leads to the select function from
// everywhere: coming from placing it keeps the selection, coming from the other functions tried
// here it empties it. Z, X and Y constrain a move to an axis, while the function keys Q to T leave
// the selection alone.
TEST(QMObjectEditorKeys, TheKeyTableActsByFunctionAndModifiers)
{
    using E = QMObjectEditor;
    struct Case
    {
        int32_t function;
        int32_t key;
        bool ctrl, shift, alt;
        // What must hold after the key press: function, size of the selection and constraints.
        // Every row states all three, so a key that changes something besides its purpose is
        // caught as well.
        int32_t function_after;
        size_t selected_after;
        int32_t constraints_after;
        // A message the key posts: to the level, else to the UI; 0 for none.
        uint32_t levelPost, uiPost;
    };
    const Case cases[] = {
        {E::kFunctionSelect, E::kKeyEscape, false, false, false, E::kFunctionSelect, 0, 0, 0, 0},
        {E::kFunctionPlace, E::kKeyEscape, false, false, false, E::kFunctionSelect, 1, 0, 0, 0},
        {E::kFunctionMove, E::kKeyEscape, false, false, false, E::kFunctionSelect, 0, 0, 0, 0},
        {E::kFunctionScale, E::kKeyEscape, false, false, false, E::kFunctionSelect, 0, 0, 0, 0},
        {E::kFunctionMove, E::kKeyQ, false, false, false, E::kFunctionSelect, 1, 0, 0, 0},
        {E::kFunctionSelect, E::kKeyW, false, false, false, E::kFunctionMove, 1, 0, 0, 0},
        {E::kFunctionSelect, E::kKeyE, false, false, false, E::kFunctionRotate, 1, E::kConstrainY, 0, 0},
        {E::kFunctionSelect, E::kKeyR, false, false, false, E::kFunctionScale, 1, 0, 0, 0},
        {E::kFunctionSelect, E::kKeyT, false, false, false, E::kFunctionPlace, 1, 0, 0, 0},
        {E::kFunctionMove, E::kKeyY, false, false, false, E::kFunctionMove, 1, E::kConstrainY, 0, 0},
        {E::kFunctionMove, E::kKeyZ, false, false, false, E::kFunctionMove, 1, E::kConstrainZ, 0, 0},
        {E::kFunctionMove, E::kKeyX, true, false, false, E::kFunctionMove, 1, E::kConstrainX, 0, 0},
        // Ctrl+Shift+Z and Ctrl+Shift+Y are neither a constraint nor an undo.
        {E::kFunctionMove, E::kKeyZ, true, true, false, E::kFunctionMove, 1, 0, 0, 0},
        {E::kFunctionMove, E::kKeyY, true, true, false, E::kFunctionMove, 1, 0, 0, 0},
        {E::kFunctionMove, E::kKeyF7, false, false, false, E::kFunctionMove, 1, E::kFollowTerrain, 0, 0},
        {E::kFunctionSelect, E::kKeyC, true, false, false, E::kFunctionSelect, 1, 0, QMCopySelectionMsg::kID,
         0},
        {E::kFunctionSelect, E::kKeyV, true, false, false, E::kFunctionSelect, 1, 0, QMPasteSelectionMsg::kID,
         0},
        {E::kFunctionSelect, E::kKeyC, false, false, false, E::kFunctionSelect, 1, 0, 0, 0},
        {E::kFunctionSelect, E::kKeyEnter, false, false, true, E::kFunctionSelect, 1, 0, 0,
         UIToggleDynamicUITabMsg::kID},
        {E::kFunctionSelect, E::kKeyEnter, false, false, false, E::kFunctionSelect, 1, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "function " << c.function << " key " << c.key << " ctrl " << c.ctrl
                                        << " shift " << c.shift << " alt " << c.alt);
        KeyWorld world;
        world.AddSelected(1, NiPoint3(1.0f, 0.0f, 0.0f));
        // Set after the object was clicked, because the click would put back another function.
        world.editor.SetFunction(c.function);
        // Clicking and changing the function have posted messages of their own, so both lists are
        // emptied to count those of the key alone.
        world.level.posted.clear();
        world.ui.posted.clear();
        world.Press(c.key, c.ctrl, c.shift, c.alt);
        EXPECT_EQ(world.editor.GetFunction(), c.function_after);
        EXPECT_EQ(world.editor.GetSelection().size(), c.selected_after);
        EXPECT_EQ(world.editor.GetConstraints(), c.constraints_after);
        EXPECT_EQ(world.CountPosted(world.level, c.levelPost), c.levelPost != 0 ? 1u : 0u);
        EXPECT_EQ(world.CountPosted(world.ui, c.uiPost), c.uiPost != 0 ? 1u : 0u);
    }
}

// An axis key sets its axis, and pressing it again goes back to the default of the function: no
// constraint for moving, Y for rotating. Every change is told in the chat, so the last line is
// compared along with the bits.
TEST(QMObjectEditorKeys, AxisConstraintsToggleWithTheirTexts)
{
    using E = QMObjectEditor;
    struct Case
    {
        int32_t function;
        std::vector<int32_t> keys;
        int32_t constraints;
        std::string lastChat;
    };
    const Case cases[] = {
        {E::kFunctionMove, {E::kKeyX}, E::kConstrainX, "Moving along X axis"},
        {E::kFunctionMove, {E::kKeyX, E::kKeyX}, 0, "Default movement"},
        {E::kFunctionMove, {E::kKeyY}, E::kConstrainY, "Moving along Y axis"},
        {E::kFunctionRotate, {E::kKeyX}, E::kConstrainX, "Rotating about X axis"},
        {E::kFunctionRotate, {E::kKeyX, E::kKeyX}, E::kConstrainY, "Default movement"},
        {E::kFunctionRotate, {E::kKeyZ}, E::kConstrainZ, "Rotating about Z axis"},
        // Rotation starts about Y: pressing it returns to the default at once.
        {E::kFunctionRotate, {E::kKeyY}, E::kConstrainY, "Default movement"},
        // The terrain following of F7 ends when an axis is chosen.
        {E::kFunctionMove, {E::kKeyF7, E::kKeyZ}, E::kConstrainZ, "Moving along Z axis"},
        // Other functions take no axis.
        {E::kFunctionScale, {E::kKeyX}, 0, "Entering Scale Mode"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.lastChat);
        KeyWorld world;
        world.editor.SetFunction(c.function);
        // The keys follow one another in the same world, so a second press meets the constraint
        // set by the first.
        for (const int32_t key : c.keys)
            world.Press(key);
        EXPECT_EQ(world.editor.GetConstraints(), c.constraints);
        ASSERT_FALSE(world.chatLines.empty());
        EXPECT_EQ(world.chatLines.back(), c.lastChat);
    }
}

TEST(QMObjectEditorKeys, KeypadNudgesSnapToTheGridFirstAsOneUndoStep)
{
    using E = QMObjectEditor;
    struct Case
    {
        int32_t key;
        NiPoint3 after;
    };
    // From (1.0, 0, 0.1) the grid point is (0.8, 0, 0).
    const Case cases[] = {
        {E::kKeyPad4, NiPoint3(1.6f, 0.0f, 0.0f)},  {E::kKeyPad6, NiPoint3(0.0f, 0.0f, 0.0f)},
        {E::kKeyPad8, NiPoint3(0.8f, 0.0f, 0.8f)},  {E::kKeyPad2, NiPoint3(0.8f, 0.0f, -0.8f)},
        {E::kKeyPad9, NiPoint3(0.8f, 0.32f, 0.0f)}, {E::kKeyPad3, NiPoint3(0.8f, -0.32f, 0.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        KeyWorld world;
        QMBaseObject* crate = world.AddSelected(1, NiPoint3(1.0f, 0.0f, 0.1f));
        QMBaseObject* barrel = world.AddSelected(2, NiPoint3(1.0f, 0.0f, 0.1f));
        world.editor.SetFunction(E::kFunctionMove);
        // F7 lifts both objects to the terrain height of 5, as an undo step of its own, and turns
        // on the following of the terrain. The expected heights below are therefore 5 more than in
        // the table; for key 9 that is 5.32.
        world.Press(E::kKeyF7);
        world.Press(c.key);
        // The question about the text field is asked once for the key press, not once for each
        // object.
        EXPECT_EQ(world.focusQuestions, 1);
        // A nudge ends the terrain following of F7, so y keeps its step.
        EXPECT_EQ(world.editor.GetConstraints(), 0);
        for (const QMBaseObject* object : {crate, barrel})
            EXPECT_TRUE(Near(object->GetPosition(), c.after + NiPoint3(0.0f, 5.0f, 0.0f)))
                << object->GetPosition().x << " " << object->GetPosition().y << " "
                << object->GetPosition().z;
        // The first undo takes back the nudge with its snap to the grid, leaving the height at 5;
        // the second takes back F7. Two redos then bring both changes again.
        world.Press(E::kKeyZ, true);
        for (const QMBaseObject* object : {crate, barrel})
            EXPECT_TRUE(Near(object->GetPosition(), NiPoint3(1.0f, 5.0f, 0.1f)));
        world.Press(E::kKeyZ, true);
        for (const QMBaseObject* object : {crate, barrel})
            EXPECT_TRUE(Near(object->GetPosition(), NiPoint3(1.0f, 0.0f, 0.1f)));
        world.Press(E::kKeyY, true);
        world.Press(E::kKeyY, true);
        EXPECT_TRUE(Near(crate->GetPosition(), c.after + NiPoint3(0.0f, 5.0f, 0.0f)));
    }
}

// Digits typed into a text field must not move objects, so the editor asks for the focus before it
// acts. A move and a turn are both tried, and the last press without focus shows that the key does
// work otherwise.
TEST(QMObjectEditorKeys, KeypadKeysChangeNothingWhileATextFieldHasFocus)
{
    KeyWorld world;
    QMBaseObject* crate = world.AddSelected(1, NiPoint3(1.0f, 0.0f, 0.0f));
    world.editor.SetFunction(QMObjectEditor::kFunctionMove);
    world.textFieldFocused = true;
    world.Press(QMObjectEditor::kKeyPad4);
    EXPECT_EQ(world.focusQuestions, 1);
    EXPECT_EQ(crate->GetPosition(), NiPoint3(1.0f, 0.0f, 0.0f));
    // Nothing was moved, so there must be no step either; an empty one would also throw away the
    // redo list.
    EXPECT_FALSE(world.editor.GetUndoManager().CanUndo());
    world.editor.SetFunction(QMObjectEditor::kFunctionRotate);
    world.Press(QMObjectEditor::kKeyPad4);
    EXPECT_EQ(crate->GetRotation(), NiQuaternion::IDENTITY);
    world.textFieldFocused = false;
    world.Press(QMObjectEditor::kKeyPad4);
    EXPECT_NE(crate->GetRotation(), NiQuaternion::IDENTITY);
}

// Key 4 turns one step forward and key 6 one step back, so 4, 4, 6 ends at a single step. An
// object whose transform flags contain 2 is not turned by the keys or by Home.
TEST(QMObjectEditorKeys, TurnsByFifteenDegreesAndHomeResetsThemSkippingLockedObjects)
{
    KeyWorld world;
    QMBaseObject* crate = world.AddSelected(1, NiPoint3(0.0f, 0.0f, 0.0f));
    QMBaseObject* locked = world.AddSelected(2, NiPoint3(4.0f, 0.0f, 0.0f));
    locked->SetPlaceholderTransformFlags(2);
    world.editor.SetFunction(QMObjectEditor::kFunctionRotate);
    world.Press(QMObjectEditor::kKeyPad4);
    world.Press(QMObjectEditor::kKeyPad4);
    NiMatrix3 turned;
    // The rotation is read as Euler angles by way of a matrix, since the quaternion itself does
    // not show the angle in a form that can be compared with the step.
    crate->GetRotation().ToRotation(turned);
    float x = 0, y = 0, z = 0;
    turned.ToEulerAnglesXYZ(x, y, z);
    EXPECT_NEAR(y, 2 * QMBaseObject::kRotateStep, 1e-4f);
    EXPECT_EQ(locked->GetRotation(), NiQuaternion::IDENTITY);
    world.Press(QMObjectEditor::kKeyPad6);
    crate->GetRotation().ToRotation(turned);
    turned.ToEulerAnglesXYZ(x, y, z);
    EXPECT_NEAR(y, QMBaseObject::kRotateStep, 1e-4f);
    // Keys 8 and 2 do not turn.
    world.Press(QMObjectEditor::kKeyPad8);
    // Three presses have turned something, and each made a step. Key 8 does nothing while rotating
    // and so must not add a fourth.
    EXPECT_EQ(world.editor.GetUndoManager().GetUndoCount(), 3u);

    // The lock is lifted for a moment to turn the object. Without a rotation of its own it could
    // not show that Home passes it over.
    locked->SetPlaceholderTransformFlags(0);
    locked->RotateByStep(true);
    locked->SetPlaceholderTransformFlags(2);
    world.Press(QMObjectEditor::kKeyHome);
    EXPECT_EQ(crate->GetRotation(), NiQuaternion::IDENTITY);
    EXPECT_NE(locked->GetRotation(), NiQuaternion::IDENTITY);
    world.Press(QMObjectEditor::kKeyZ, true);
    crate->GetRotation().ToRotation(turned);
    turned.ToEulerAnglesXYZ(x, y, z);
    // Undoing Home gives back the rotation from before it, one step after 4, 4, 6, and not the
    // unturned state.
    EXPECT_NEAR(y, QMBaseObject::kRotateStep, 1e-4f);
}

// Transform flag 1 locks the position against the keypad. F7 still moves the object, to the
// terrain height of 5, and makes a step that can be undone.
TEST(QMObjectEditorKeys, AMoveLockedObjectIsMovedByNothingButF7)
{
    KeyWorld world;
    QMBaseObject* post = world.AddSelected(1, NiPoint3(1.0f, 0.0f, 0.0f));
    post->SetPlaceholderTransformFlags(1);
    world.editor.SetFunction(QMObjectEditor::kFunctionMove);
    for (const int32_t key : {QMObjectEditor::kKeyPad4, QMObjectEditor::kKeyPad8, QMObjectEditor::kKeyPad9})
        world.Press(key);
    EXPECT_EQ(post->GetPosition(), NiPoint3(1.0f, 0.0f, 0.0f));
    world.Press(QMObjectEditor::kKeyF7);
    EXPECT_EQ(post->GetPosition(), NiPoint3(1.0f, 5.0f, 0.0f));
    EXPECT_EQ(world.chatLines.back(), "Snap to terrain");
    world.Press(QMObjectEditor::kKeyZ, true);
    EXPECT_EQ(post->GetPosition(), NiPoint3(1.0f, 0.0f, 0.0f));
}

// The test turns the vector (0, 1, 0) by the new rotation and expects the normal, whatever the
// turn about that axis may be. The first normal is already upright and needs no turn. The last has
// length 2, so the editor has to normalise it, which gives (-0.6, 0.8, 0). Unlike plain F7, the
// key with Ctrl leaves the position alone.
TEST(QMObjectEditorKeys, CtrlF7TurnsTheUpAxisOntoTheTerrainNormal)
{
    const NiPoint3 normals[] = {NiPoint3(0.0f, 1.0f, 0.0f), NiPoint3(0.6f, 0.8f, 0.0f),
                                NiPoint3(0.0f, 0.8f, -0.6f), NiPoint3(0.48f, 0.6f, 0.64f),
                                NiPoint3(-1.2f, 1.6f, 0.0f)};
    for (const NiPoint3& normal : normals)
    {
        SCOPED_TRACE(testing::Message() << normal.x << " " << normal.y << " " << normal.z);
        KeyWorld world;
        QMBaseObject* rock = world.AddSelected(1, NiPoint3(3.0f, 0.0f, 2.0f));
        world.terrainNormal = normal;
        world.Press(QMObjectEditor::kKeyF7, true);
        NiMatrix3 rotation;
        rock->GetRotation().ToRotation(rotation);
        const float length = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
        EXPECT_TRUE(Near(rotation * NiPoint3(0.0f, 1.0f, 0.0f), normal / length));
        EXPECT_EQ(rock->GetPosition(), NiPoint3(3.0f, 0.0f, 2.0f));
    }
}

// Drags through the input sink: the window has the focus, the mouse moves by the test's counts each read and
// the active camera looks along -x with its right along -z, so its flattened axes differ from the world's.
struct DragWorld : KeyWorld
{
    DragWorld()
    {
        // A drag reads the mouse only while the window has the focus, so the drag frames need this
        // answer.
        input.Answer<InputMsg6006>(
            [](InputMsg6006& focus)
            {
                focus.hasFocus = true;
                return true;
            });
        input.Answer<InputMsg6009>(
            [this](InputMsg6009& mouse)
            {
                // The counts are the movement since the last read and are given anew each time.
                // Each further frame with the button held would move the objects by the same
                // amount again.
                mouse.dx = dx;
                mouse.dy = dy;
                return true;
            });
        camera.Answer<CameraMsg3025>(
            [](CameraMsg3025& axes)
            {
                // Forward is +x and right is +z, crosswise to the world's own axes. A drag that
                // mixes up the two systems thus ends at a different point.
                axes.forward = NiPoint3(1.0f, 0.0f, 0.0f);
                axes.right = NiPoint3(0.0f, 0.0f, 1.0f);
                return true;
            });
    }
    // The modifier keys are shared by all worlds, so one that a test left pressed must not reach
    // the next.
    ~DragWorld() { QMModifierKeys::Clear(); }
    // One frame of a held left button.
    void Drag(int32_t countsX, int32_t countsY)
    {
        dx = countsX;
        dy = countsY;
        // The order is that of a real drag: pressing begins it, the frame reads the mouse and
        // moves the objects, and the release turns the pending command into an undo step. The
        // modifiers are cleared last, so a Shift set by the test covers the whole drag, including
        // the release.
        editor.ButtonHeld(223, false);
        editor.Run(0.0f, 0.016f);
        editor.ButtonReleased(223, false);
        QMModifierKeys::Clear();
    }

    int32_t dx = 0;
    int32_t dy = 0;
};

// Without Shift the movement follows the camera and with Shift the world's axes. A constraint then
// keeps the part along the chosen axis. Each drag has to leave exactly one undo step and no
// pending command.
TEST(QMObjectEditorDrags, MovesAlongTheCameraOrWithShiftTheWorldAxesAsOneUndoStep)
{
    using E = QMObjectEditor;
    struct Case
    {
        bool shift;
        int32_t axisKey;
        NiPoint3 moved;
    };
    // 10 counts right and 20 up: one unit along the right axis, two along the forward axis.
    const Case cases[] = {
        {false, 0, NiPoint3(2.0f, 0.0f, 1.0f)},        {true, 0, NiPoint3(1.0f, 0.0f, 2.0f)},
        {true, E::kKeyX, NiPoint3(1.0f, 0.0f, 0.0f)},  {true, E::kKeyZ, NiPoint3(0.0f, 0.0f, 2.0f)},
        {false, E::kKeyY, NiPoint3(0.0f, 2.0f, 0.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "shift " << c.shift << " axis key " << c.axisKey);
        DragWorld world;
        QMBaseObject* crate = world.AddSelected(1, NiPoint3(1.0f, 1.0f, 1.0f));
        world.editor.SetFunction(E::kFunctionMove);
        if (c.axisKey != 0)
            world.Press(c.axisKey);
        QMModifierKeys::shift = c.shift;
        // One count is a tenth of a unit, and a negative dy is upwards. Along the camera that is 2
        // in x and 1 in z; along the world's axes, 1 in x and 2 in z. Constrained to X or Z one of
        // these two stays, and with Y the 20 counts upwards become 2 units of height.
        world.Drag(10, -20);
        EXPECT_TRUE(Near(crate->GetPosition(), NiPoint3(1.0f, 1.0f, 1.0f) + c.moved));
        EXPECT_EQ(world.editor.PendingDragCommand(), nullptr);
        EXPECT_FALSE(world.editor.IsButtonHeld());
        ASSERT_TRUE(world.editor.UndoStep(false));
        EXPECT_TRUE(Near(crate->GetPosition(), NiPoint3(1.0f, 1.0f, 1.0f)));
        EXPECT_FALSE(world.editor.GetUndoManager().CanUndo());
    }
}

// Objects turn together about the centre of their common bounds and so change their places as well
// as their directions. Scaling leaves them where they are and passes over an object whose
// transform flags contain 4.
TEST(QMObjectEditorDrags, RotatesTheSelectionAboutTheCentreOfItsBoundsAndScalesUnlockedObjects)
{
    DragWorld world;
    QMBaseObject* left = world.AddSelected(1, NiPoint3(0.0f, 0.0f, 0.0f));
    QMBaseObject* right = world.AddSelected(2, NiPoint3(4.0f, 0.0f, 0.0f));
    world.editor.SetFunction(QMObjectEditor::kFunctionRotate);
    // 900 counts turn a quarter about Y, +x onto +z, about (2, 0, 0).
    world.Drag(900, 0);
    // The objects lie 2 to either side of the centre (2, 0, 0). The quarter turn takes the offset
    // (-2, 0, 0) to (0, 0, -2) and (2, 0, 0) to (0, 0, 2).
    EXPECT_TRUE(Near(left->GetPosition(), NiPoint3(2.0f, 0.0f, -2.0f)));
    EXPECT_TRUE(Near(right->GetPosition(), NiPoint3(2.0f, 0.0f, 2.0f)));
    EXPECT_TRUE(Near(right->GetRotation().Rotate(NiPoint3(1.0f, 0.0f, 0.0f)), NiPoint3(0.0f, 0.0f, 1.0f)));
    EXPECT_FALSE(QMObjectUISuppressed());

    world.editor.SetFunction(QMObjectEditor::kFunctionScale);
    right->SetPlaceholderTransformFlags(4);
    // 50 counts add 0.5 to the scale, a hundredth for each count.
    world.Drag(50, 0);
    EXPECT_NEAR(left->GetScale(), 1.5f, 1e-5f);
    EXPECT_NEAR(right->GetScale(), 1.0f, 1e-5f);
    EXPECT_EQ(world.editor.GetUndoManager().GetUndoCount(), 2u);

    // A move-locked object neither moves nor turns in a drag.
    left->SetPlaceholderTransformFlags(1);
    world.editor.SetFunction(QMObjectEditor::kFunctionRotate);
    // Taken from the object as the earlier drag left it, and compared exactly later on: a locked
    // object must not even pick up rounding errors.
    const NiPoint3 before = left->GetPosition();
    const NiQuaternion turned = left->GetRotation();
    world.Drag(900, 0);
    EXPECT_EQ(left->GetPosition(), before);
    EXPECT_EQ(left->GetRotation(), turned);
    world.editor.SetFunction(QMObjectEditor::kFunctionMove);
    world.Drag(10, -20);
    EXPECT_EQ(left->GetPosition(), before);
}

// The select function has nothing to drag, so holding the button there changes nothing and makes
// no step. In a transform function the same counts move the object, and the loss of focus takes
// the place of the release.
TEST(QMObjectEditorDrags, OnlyTheLeftButtonInATransformFunctionDragsAndLosingFocusEndsTheDrag)
{
    DragWorld world;
    QMBaseObject* crate = world.AddSelected(1, NiPoint3(1.0f, 0.0f, 0.0f));
    world.editor.SetFunction(QMObjectEditor::kFunctionSelect);
    world.Drag(10, -20);
    EXPECT_EQ(crate->GetPosition(), NiPoint3(1.0f, 0.0f, 0.0f));
    EXPECT_FALSE(world.editor.GetUndoManager().CanUndo());
    // Focus lost mid-drag keeps the change as one step and frees the button.
    world.editor.SetFunction(QMObjectEditor::kFunctionMove);
    world.dx = 10;
    // The steps of a drag are called one by one here because the drag helper would release the
    // button, while this test has to lose the focus before that.
    world.editor.ButtonHeld(223, false);
    world.editor.Run(0.0f, 0.016f);
    world.editor.OnFocusLost();
    EXPECT_FALSE(world.editor.IsButtonHeld());
    EXPECT_EQ(world.editor.GetUndoManager().GetUndoCount(), 1u);
    // Another button is not the editor's.
    world.editor.ButtonHeld(224, false);
    EXPECT_FALSE(world.editor.IsButtonHeld());
}

// Losing the focus ends a drag as a release off the panels would: over the panels a command stays pending;
// off them the cursor and the panels come back with the command, also for one left pending before.
TEST(QMObjectEditorDrags, LosingFocusEndsTheDragOnlyOffThePanels)
{
    for (const bool held : {false, true})
    {
        SCOPED_TRACE(held ? "button held over the panels" : "drag left pending over the panels");
        DragWorld world;
        // The handler reads this variable at the moment it is asked, so the test can move the
        // cursor on and off the panels by changing it.
        bool overPanels = false;
        world.level.Answer<IsMouseOverUIQMMsg>(
            [&overPanels](IsMouseOverUIQMMsg& ask)
            {
                ask.mouseOverUI = overPanels;
                return true;
            });
        std::vector<bool> shown;
        world.input.Answer<ShowCursorMsg>(
            [&shown](ShowCursorMsg& show)
            {
                shown.push_back(show.show);
                return true;
            });
        world.AddSelected(1, NiPoint3(1.0f, 0.0f, 0.0f));
        world.AddSelected(2, NiPoint3(2.0f, 0.0f, 0.0f));
        world.editor.SetFunction(QMObjectEditor::kFunctionMove);
        world.dx = 10;
        world.editor.ButtonHeld(223, false);
        world.editor.Run(0.0f, 0.016f);
        // The cursor goes over the panels while the drag is open. A release there leaves the
        // command pending, which prepares the second run of the test; in the first run the button
        // is still down.
        overPanels = true;
        if (!held)
            world.editor.ButtonReleased(223, false);
        ASSERT_NE(world.editor.PendingDragCommand(), nullptr);
        ASSERT_TRUE(QMObjectUISuppressed());
        // In the first run the cursor stays over the panels, in the second it has left them by the
        // time the focus is lost.
        overPanels = held;

        world.editor.OnFocusLost();

        EXPECT_FALSE(world.editor.IsButtonHeld());
        if (held)
        {
            EXPECT_NE(world.editor.PendingDragCommand(), nullptr);
            EXPECT_EQ(world.editor.GetUndoManager().GetUndoCount(), 0u);
            // This run ends with the drag still open and the panels held back, so the switch is
            // put back by hand.
            SetQMObjectUISuppressed(false);
            continue;
        }
        EXPECT_EQ(world.editor.PendingDragCommand(), nullptr);
        EXPECT_EQ(world.editor.GetUndoManager().GetUndoCount(), 1u);
        EXPECT_FALSE(QMObjectUISuppressed());
        ASSERT_FALSE(shown.empty());
        EXPECT_TRUE(shown.back());
    }
}

// The mode needs three drags to get through its states: one whose ray misses and leaves it
// waiting, one that finds the pivot and does nothing else, and one that turns the object. The same
// 900 counts are used for all three, so any turning that comes too early would show in the
// position.
TEST(QMObjectEditorDrags, RotationAboutAPointWaitsForItsPivotThenTurnsAndEscapeLeaves)
{
    DragWorld world;
    bool hit = false;
    world.input.Answer<InputMsg6010>([](InputMsg6010&) { return true; });
    world.camera.Answer<CameraMsg3088>([](CameraMsg3088&) { return true; });
    world.physics.Answer<PhysicsRaycastMsg>(
        [&hit](PhysicsRaycastMsg& ray)
        {
            // The point is filled in for a miss too. The return value alone tells whether the ray
            // hit, and the editor must go by that.
            ray.hitPoint = NiPoint3(2.0f, 0.0f, 2.0f);
            return hit;
        });
    QMBaseObject* rock = world.AddSelected(1, NiPoint3(3.0f, 0.0f, 2.0f));
    world.Press(QMObjectEditor::kKeyPeriod);
    EXPECT_EQ(world.editor.GetFunction(), QMObjectEditor::kFunctionRotateAroundPoint);
    EXPECT_EQ(world.editor.GetConstraints(), QMObjectEditor::kAwaitingPivot);
    EXPECT_EQ(world.chatLines.back(), "Click on the point that you want to rotate around");
    // A ray that hits nothing keeps the mode waiting; the frame that finds the pivot turns nothing.
    world.Drag(900, 0);
    EXPECT_EQ(world.editor.GetConstraints(), QMObjectEditor::kAwaitingPivot);
    hit = true;
    world.Drag(900, 0);
    EXPECT_EQ(world.editor.GetConstraints(), QMObjectEditor::kPivotChosen);
    EXPECT_EQ(rock->GetPosition(), NiPoint3(3.0f, 0.0f, 2.0f));
    world.Drag(900, 0);
    // The rock lies at (1, 0, 0) from the pivot (2, 0, 2). The quarter turn takes that offset to
    // (0, 0, 1), which puts the rock at (2, 0, 3).
    EXPECT_TRUE(Near(rock->GetPosition(), NiPoint3(2.0f, 0.0f, 3.0f)));
    ASSERT_TRUE(world.editor.UndoStep(false));
    EXPECT_TRUE(Near(rock->GetPosition(), NiPoint3(3.0f, 0.0f, 2.0f)));

    // An undo step empties the selection, so the rock has to be picked again before the mode can
    // be entered with something selected.
    world.Click(false, rock);
    std::vector<bool> shown;
    // Installed after the drags so that the list does not hold what they did to the cursor. In the
    // end it has to hold one entry, true: leaving the mode shows the cursor again.
    world.input.Answer<ShowCursorMsg>(
        [&shown](ShowCursorMsg& show)
        {
            shown.push_back(show.show);
            return true;
        });
    // A pick returns to the last transform function; the period key comes back to the mode.
    world.Press(QMObjectEditor::kKeyPeriod);
    ASSERT_EQ(world.editor.GetSelection().size(), 1u);
    world.Press(QMObjectEditor::kKeyEscape);
    EXPECT_EQ(world.editor.GetFunction(), QMObjectEditor::kFunctionSelect);
    EXPECT_EQ(world.editor.GetConstraints(), 0);
    EXPECT_TRUE(world.editor.GetSelection().empty());
    EXPECT_EQ(shown, std::vector<bool>{true});
}

// Types a value for one component and compares the free object with a reference that got the same
// value directly. The second object has the lock that belongs to the component: 1 for the
// positions 0 to 2, 2 for the rotations and 4 for the scale, component 6. It must keep its old
// transform.
TEST(QMObjectEditorKeys, ANumericTransformSetsOneComponentOfEveryUnlockedObject)
{
    struct Case
    {
        int32_t component;
        float value;
        uint32_t lock;
    };
    const Case cases[] = {{0, 7.0f, 1},  {1, -3.0f, 1}, {2, 0.5f, 1},
                          {3, 90.0f, 2}, {5, 45.0f, 2}, {6, 2.0f, 4}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.component);
        KeyWorld world;
        QMBaseObject* free = world.AddSelected(1, NiPoint3(1.0f, 1.0f, 1.0f));
        QMBaseObject* locked = world.AddSelected(2, NiPoint3(1.0f, 1.0f, 1.0f));
        locked->SetPlaceholderTransformFlags(c.lock);
        const NiTransform before = free->GetTransform();
        QMMsg7077 entry;
        entry.value1 = c.component;
        entry.value2 = c.value;
        world.editor.iSendMessage(entry);
        // The reference belongs to no editor. It starts with the same placement, so the two can
        // differ only by what the editor does between the message and SetTransformComponent.
        QMBaseObject reference;
        reference.SetPlacement(NiPoint3(1.0f, 1.0f, 1.0f), NiQuaternion::IDENTITY, 1.0f);
        reference.SetTransformComponent(c.component, c.value);
        EXPECT_TRUE(Near(free->GetPosition(), reference.GetPosition()));
        EXPECT_EQ(free->GetRotation(), reference.GetRotation());
        EXPECT_FLOAT_EQ(free->GetScale(), reference.GetScale());
        EXPECT_EQ(locked->GetTransform().m_Translate, before.m_Translate);
        EXPECT_EQ(locked->GetRotation(), NiQuaternion::IDENTITY);
        EXPECT_FLOAT_EQ(locked->GetScale(), 1.0f);
        EXPECT_FALSE(QMObjectUISuppressed());
        EXPECT_EQ(world.editor.GetUndoManager().GetUndoCount(), 1u);
    }
    // A component outside 0 to 6 changes nothing.
    KeyWorld world;
    QMBaseObject* crate = world.AddSelected(1, NiPoint3(1.0f, 1.0f, 1.0f));
    QMMsg7077 entry;
    entry.value1 = 7;
    entry.value2 = 3.0f;
    world.editor.iSendMessage(entry);
    EXPECT_EQ(crate->GetPosition(), NiPoint3(1.0f, 1.0f, 1.0f));
    EXPECT_FALSE(world.editor.GetUndoManager().CanUndo());
}

// Keyed and typed transforms are their own undo step only with a selection and no drag pending: an
// empty step would throw away the redo list, and a step of its own under a pending drag would put the
// drag's command above it.
TEST(QMObjectEditorKeys, TransformsRecordNoStepWithoutASelectionOrUnderAPendingDrag)
{
    using E = QMObjectEditor;
    struct Case
    {
        const char* name;
        int32_t function;
        std::function<void(KeyWorld&)> act;
    };
    // Makes an action out of a key. The key is captured by value, because the action is run long
    // after this call has returned.
    const auto press = [](int32_t key) { return [key](KeyWorld& world) { world.Press(key); }; };
    const Case cases[] = {
        {"keypad move", E::kFunctionMove, press(E::kKeyPad8)},
        {"keypad turn", E::kFunctionRotate, press(E::kKeyPad4)},
        {"F7", E::kFunctionMove, press(E::kKeyF7)},
        {"Home", E::kFunctionRotate, press(E::kKeyHome)},
        {"numeric entry", E::kFunctionMove,
         [](KeyWorld& world)
         {
             QMMsg7077 entry;
             entry.value1 = 0;
             entry.value2 = 3.0f;
             world.editor.iSendMessage(entry);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        {
            KeyWorld world;
            world.editor.SetFunction(c.function);
            c.act(world);
            EXPECT_EQ(world.editor.GetUndoManager().GetUndoCount(), 0u);
        }
        KeyWorld world;
        QMBaseObject* crate = world.AddSelected(1, NiPoint3(1.0f, 1.0f, 1.0f));
        // Turned a little beforehand, so that Home has a rotation to reset as well. The drag below
        // is recorded after this turn.
        crate->RotateByStep(true);
        world.editor.SetFunction(c.function);
        auto drag = std::make_shared<QMTransformCommand>();
        drag->Record(1);
        world.editor.PendingDragCommand() = drag;
        // The action changes the object while the drag is pending and so becomes part of the
        // drag's command. There is no step until the commit, and then there is just one for both.
        c.act(world);
        EXPECT_EQ(world.editor.GetUndoManager().GetUndoCount(), 0u);
        world.editor.CommitDragCommand();
        EXPECT_EQ(world.editor.GetUndoManager().GetUndoCount(), 1u);
        // The one step goes back to before the drag began.
        ASSERT_TRUE(world.editor.UndoStep(false));
        EXPECT_EQ(crate->GetPosition(), NiPoint3(1.0f, 1.0f, 1.0f));
    }
}

} // namespace

// Placement among a game that creates each loaded object (Arrive), a camera whose ray the case chooses, a
// physics world that hits where the case says (or nothing), the level's paths by name and a front whose
// text field focus the case chooses.
struct PlaceWorld : LifeWorld
{
    PlaceWorld()
    {
        // Answered without a position, since the ray below does not depend on it. The answer alone
        // matters, because the editor places nothing without one.
        input.Answer<InputMsg6010>([](InputMsg6010&) { return true; });
        camera.Answer<CameraMsg3088>(
            [this](CameraMsg3088& ray)
            {
                ray.origin = rayOrigin;
                ray.direction = rayDirection;
                return true;
            });
        physics.Answer<PhysicsRaycastMsg>(
            [this](PhysicsRaycastMsg& ray)
            {
                // The mask is noted before the hit is decided, so rays that miss are counted too
                // and an empty list means that no ray was cast.
                rayMasks.push_back(ray.collisionInfo);
                if (!hit)
                    return false;
                ray.hitPoint = hitPoint;
                return true;
            });
        level.Answer<LevelGetPathByNameMsg>(
            [this](LevelGetPathByNameMsg& find)
            {
                // An unknown name gives a null path and the answer false, which is what makes a
                // paste create the path.
                const auto found = paths.find(find.name);
                find.path = found != paths.end() ? found->second.get() : nullptr;
                return find.path != nullptr;
            });
        level.Answer<LevelCreatePathMsg>(
            [this](LevelCreatePathMsg& create)
            {
                ++pathsCreated;
                // The map owns the paths through unique_ptr, so the pointers handed out stay valid
                // when further paths are added. Creating a path under an existing name would
                // destroy the earlier one.
                auto& path = paths[create.name];
                path = std::make_unique<LevelPath>();
                path->SetName(create.name);
                path->SetType(create.pathType);
                create.path = path.get();
                return true;
            });
        ui.Answer<UISendCurrentInputFieldFocus>(
            [this](UISendCurrentInputFieldFocus&)
            {
                LevelMsg7089 focus;
                focus.value = textFieldFocused ? 1 : 0;
                editor.iSendMessage(focus);
                return true;
            });
    }
    // As in the world for the keys, the first object is clicked plainly and the others with Ctrl.
    // Here the kind can be chosen as well, since later tests need enemies, sounds and NPCs in one
    // selection.
    QMBaseObject* AddSelected(KYNOBJID id, const NiPoint3& at, int32_t kind = 1)
    {
        QMBaseObject* object = Add(id, kind, at);
        Click(!editor.GetSelection().empty(), object);
        return object;
    }
    void SetActive(ZIM templateID, const std::u16string& name = u"", bool vignette = false,
                   const std::u16string& secondText = u"")
    {
        QMSetActiveObjectMsg active;
        active.flag = vignette;
        active.templateID = templateID;
        active.name = name;
        active.secondText = secondText;
        editor.iSendMessage(active);
    }
    // The loads since the last call, then forgotten.
    std::vector<ResMgrLoadObjectMsg> TakeLoads()
    {
        std::vector<ResMgrLoadObjectMsg> taken;
        taken.swap(loads);
        return taken;
    }

    NiPoint3 rayOrigin = NiPoint3(0.0f, 100.0f, 0.0f);
    NiPoint3 rayDirection = NiPoint3(0.0f, -1.0f, 0.0f);
    bool hit = true;
    NiPoint3 hitPoint = NiPoint3(4.0f, 0.0f, 6.0f);
    std::vector<uint32_t> rayMasks;
    std::map<std::u16string, std::unique_ptr<LevelPath>> paths;
    int32_t pathsCreated = 0;
    bool textFieldFocused = false;
};

// The object goes where the ray hits something, and otherwise 50 units along the ray, so that it
// appears in front of the camera: from (1, 2, 3) along +z that is z = 3 + 50 = 53. A template of
// -1 without a known vignette means there is nothing to place.
TEST(QMObjectEditorPlacement, PlacesTheActiveEntryWhereTheRayHitsOrFiftyUnitsAlongIt)
{
    PlaceWorld world;
    world.SetActive(300);
    QMMsg7076 place;
    world.editor.iSendMessage(place);
    std::vector<ResMgrLoadObjectMsg> loads = world.TakeLoads();
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].position, NiPoint3(4.0f, 0.0f, 6.0f));
    EXPECT_EQ(loads[0].templateID, 300);
    EXPECT_EQ(loads[0].objectID, 5001u);
    EXPECT_EQ(loads[0].flag1, 1);
    EXPECT_EQ(loads[0].scale, 1.0f);
    // The last of the four numbers is the w of the quaternion; 1 means no rotation.
    EXPECT_EQ(loads[0].rotation[3], 1.0f);
    EXPECT_EQ(world.rayMasks, std::vector<uint32_t>{0x4028D4F});
    EXPECT_EQ(world.editor.GetFunction(), QMObjectEditor::kFunctionPlace);
    EXPECT_EQ(world.editor.GetUndoManager().GetUndoCount(), 1u);

    world.hit = false;
    world.rayOrigin = NiPoint3(1.0f, 2.0f, 3.0f);
    world.rayDirection = NiPoint3(0.0f, 0.0f, 1.0f);
    world.editor.PlaceActiveObject();
    loads = world.TakeLoads();
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].position, NiPoint3(1.0f, 2.0f, 53.0f));

    // Without a valid entry nothing is placed, silently.
    world.SetActive(-1);
    world.editor.PlaceActiveObject();
    world.SetActive(-1, u"no such vignette", true);
    world.editor.PlaceActiveObject();
    EXPECT_TRUE(world.TakeLoads().empty());
}

// Without the cursor's place there is no ray to place along: nothing is placed, and no undo step made.
TEST(QMObjectEditorPlacement, AnUnansweredCursorPlacesNothing)
{
    PlaceWorld world;
    world.editor.IsActive(true);
    world.SetActive(300);
    // Takes the place of the handler set by the world, so the editor's question about the cursor
    // now fails.
    world.input.Answer<InputMsg6010>([](InputMsg6010&) { return false; });
    world.editor.PlaceActiveObject();
    EXPECT_TRUE(world.TakeLoads().empty());
    EXPECT_TRUE(world.rayMasks.empty());
    EXPECT_EQ(world.editor.GetUndoManager().GetUndoCount(), 0u);
}

// The two direct calls pin the ends of the range: the smallest draw gives the lower limit and the
// largest 32-bit draw the upper limit exactly, without rounding past it. The rest replays the
// generator to see which numbers the editor drew.
TEST(QMObjectEditorPlacement, RandomYawAndScaleFollowTheSeededGeneratorAndReachBothEnds)
{
    EXPECT_EQ(QMObjectEditor::RandomPlacementScale(0.5f, 2.0f, 0), 0.5f);
    EXPECT_EQ(QMObjectEditor::RandomPlacementScale(0.5f, 2.0f, 4294967295u), 2.0f);

    PlaceWorld world;
    world.SetActive(300);
    LevelMsg7176 options;
    options.flag1 = true;
    options.flag2 = true;
    options.value1 = 0.5f;
    options.value2 = 2.0f;
    world.editor.iSendMessage(options);
    for (const uint32_t seed : {1u, 7u, 12345u})
    {
        SCOPED_TRACE(seed);
        KynRandom::Get().Seed(seed);
        world.editor.PlaceActiveObject();
        // Seeding again with the same value makes the generator repeat its numbers. The draws
        // below therefore have to follow the editor's order, first the yaw and then the scale; the
        // other way round both would come out wrong.
        KynRandom::Get().Seed(seed);
        const int32_t yaw = RandomInt(-180, 180);
        const float scale = QMObjectEditor::RandomPlacementScale(0.5f, 2.0f, KynRandom::Get().Draw());
        const std::vector<ResMgrLoadObjectMsg> loads = world.TakeLoads();
        ASSERT_EQ(loads.size(), 1u);
        EXPECT_EQ(loads[0].scale, scale);
        EXPECT_GE(loads[0].scale, 0.5f);
        EXPECT_LE(loads[0].scale, 2.0f);
        // A turn about Y only, by the drawn whole degrees.
        const float half = static_cast<float>(yaw) * std::numbers::pi_v<float> / 360.0f;
        EXPECT_NEAR(loads[0].rotation[1], std::sin(half), 1e-5f);
        EXPECT_NEAR(loads[0].rotation[3], std::cos(half), 1e-5f);
        EXPECT_EQ(loads[0].rotation[0], 0.0f);
        EXPECT_EQ(loads[0].rotation[2], 0.0f);
    }
}

// Kind and configuration of a placed object follow from its template and the name of the palette
// entry. The brick settings need the exact name: "BRIK brick" has them and "BRIK bricks" does not.
// The absent keys matter as much as the present ones, since a wrong branch would add its own.
TEST(QMObjectEditorPlacement, PlacementConfigurationByTemplateAndTheBrick)
{
    struct Case
    {
        ZIM templateID;
        std::u16string name;
        bool renderDisabledComponent;
        int32_t kind;
        std::vector<std::u16string> keys;
        std::vector<std::u16string> absent;
    };
    const Case cases[] = {
        {1409, u"BRIK brick", false, 12, {u"name", u"dropeffect", u"render_BRIK_Translate"}, {u"soundName"}},
        {1198, u"wind", false, 11, {u"soundName"}, {u"name", u"dropeffect"}},
        {300, u"BRIK brick", false, 1, {u"dropeffect", u"render_BRIK_Translate"}, {u"name"}},
        {300, u"BRIK bricks", false, 1, {}, {u"dropeffect"}},
        {301, u"lamp", true, 1, {u"renderDisabled", u"custom_config_names"}, {u"dropeffect"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.templateID);
        PlaceWorld world;
        // The keys for disabled rendering come from a component of the template, not from its
        // number or name, so the component has to be in place before the object is placed.
        if (c.renderDisabledComponent)
            world.components[c.templateID] = {{66, 1}};
        world.SetActive(c.templateID, c.name);
        world.editor.PlaceActiveObject();
        const std::vector<ResMgrLoadObjectMsg> loads = world.TakeLoads();
        ASSERT_EQ(loads.size(), 1u);
        EXPECT_EQ(loads[0].loadKind, c.kind);
        for (const std::u16string& key : c.keys)
            EXPECT_TRUE(loads[0].configData.HasKey(key)) << WStringToString(key);
        for (const std::u16string& key : c.absent)
            EXPECT_FALSE(loads[0].configData.HasKey(key)) << WStringToString(key);
        if (c.templateID == 1409)
        {
            EXPECT_EQ(loads[0].configData.GetWString(u"name"), u"BRIK brick");
        }
    }
}

TEST(QMObjectEditorPlacement, AnEffectFromThePalettePlaysThePathItCameWith)
{
    // The palette's effect entries carry their category as the name and the effect's path beside it; the
    // template's own type text replaces the name but not the path.
    PlaceWorld world;
    world.AddObjectRow(1409, u"particle", u"Particles");
    world.SetActive(1409, u"Misc", false, u"fire\\torch");
    world.editor.PlaceActiveObject();
    std::vector<ResMgrLoadObjectMsg> loads = world.TakeLoads();
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].loadKind, 12);
    EXPECT_EQ(loads[0].configData.GetWString(u"name"), u"fire\\torch");
}

// The kind is decided from the template's components and type text, and the message carries it
// back in value. The cases share one world on purpose: the result for template 502 depends on what
// was asked before it.
TEST(QMObjectEditorPlacement, TheSelectedObjectTypeComesFromTheTemplatesRowAndComponents)
{
    PlaceWorld world;
    world.AddObjectRow(500, u"goblin", u"Enemies");
    world.AddObjectRow(501, u"cannon");
    world.components[501] = {{19, 3}};
    world.AddObjectRow(502, u"rock", u"");
    struct Case
    {
        int32_t templateID;
        int32_t kind;
    };
    // A template without a type keeps the active name: after "Enemies" such a template is an enemy too.
    for (const Case& c :
         {Case{502, 1}, Case{500, 2}, Case{501, 6}, Case{502, 2}, Case{1409, 12}, Case{1198, 11}})
    {
        // Asking for a type also makes the template the active one, so the question changes the
        // palette entry.
        QMMsg7110 type;
        type.templateID = c.templateID;
        world.editor.iSendMessage(type);
        EXPECT_EQ(type.value, c.kind) << c.templateID;
        EXPECT_EQ(world.editor.GetActivePaletteEntry().templateID, c.templateID);
    }
}

// A replacement deletes each selected object and requests one of the active template at the same
// place. Both halves are in one step, so a single undo has to remove the new objects and bring
// back the old ones.
TEST(QMObjectEditorPlacement, ReplacingTheSelectionIsOneUndoStep)
{
    PlaceWorld world;
    world.editor.IsActive(true);
    world.AddSelected(1, NiPoint3(1.0f, 0.0f, 0.0f));
    world.AddSelected(2, NiPoint3(2.0f, 0.0f, 3.0f));
    world.Add(3);
    world.SetActive(400);
    LevelMsg7114 replace;
    world.editor.iSendMessage(replace);
    EXPECT_EQ(world.editor.GetObjectManager().FindObject(1), nullptr);
    EXPECT_EQ(world.editor.GetObjectManager().FindObject(2), nullptr);
    const std::vector<ResMgrLoadObjectMsg> created = world.TakeLoads();
    ASSERT_EQ(created.size(), 2u);
    EXPECT_EQ(created[0].templateID, 400);
    EXPECT_EQ(created[0].position, NiPoint3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(created[1].position, NiPoint3(2.0f, 0.0f, 3.0f));
    EXPECT_EQ(world.editor.GetUndoManager().GetUndoCount(), 1u);
    // The new objects are made to arrive before the undo, because it has to find them in order to
    // delete them. The list is then cleared, so that it afterwards holds the requests of the undo
    // alone.
    world.loads = created;
    world.Arrive();
    world.loads.clear();

    world.editor.GetUndoManager().Undo();
    EXPECT_EQ(world.editor.GetObjectManager().FindObject(created[0].objectID), nullptr);
    EXPECT_EQ(world.editor.GetObjectManager().FindObject(created[1].objectID), nullptr);
    const std::vector<ResMgrLoadObjectMsg> back = world.TakeLoads();
    ASSERT_EQ(back.size(), 2u);
    // The originals come back under the ids they had, so whatever refers to them by id still fits.
    EXPECT_EQ(back[0].objectID, 1u);
    EXPECT_EQ(back[1].objectID, 2u);
}

// Delete is turned down twice before it works: while a text field has the focus, where it belongs
// to the text, and while the button is held, where a drag may still need the objects. The last
// press deletes object 2, merely deselects the spawner and goes back to the select function.
TEST(QMObjectEditorPlacement, DeleteRemovesTheSelectionAsOneStepAndOnlyDeselectsSpawners)
{
    PlaceWorld world;
    world.editor.IsActive(true);
    QMBaseObject* spawner = world.AddSelected(1, NiPoint3(1.0f, 0.0f, 0.0f));
    spawner->SetStateFlag(QMBaseObject::kNetworkSpawnerFlag);
    world.AddSelected(2, NiPoint3(2.0f, 0.0f, 0.0f));

    world.textFieldFocused = true;
    world.editor.HandleInput(QMObjectEditor::kKeyDelete, QMObjectEditor::kNoButton, false, false, false,
                             false);
    EXPECT_EQ(world.Selected(), (std::vector<KYNOBJID>{1, 2}));

    world.textFieldFocused = false;
    world.editor.SetButtonHeld(true);
    world.editor.HandleInput(QMObjectEditor::kKeyDelete, QMObjectEditor::kNoButton, false, false, false,
                             false);
    EXPECT_EQ(world.Selected().size(), 2u);
    world.editor.SetButtonHeld(false);

    world.editor.SetFunction(QMObjectEditor::kFunctionMove);
    world.editor.HandleInput(QMObjectEditor::kKeyDelete, QMObjectEditor::kNoButton, false, false, false,
                             false);
    EXPECT_TRUE(world.Selected().empty());
    EXPECT_EQ(world.editor.GetFunction(), QMObjectEditor::kFunctionSelect);
    EXPECT_NE(world.editor.GetObjectManager().FindObject(1), nullptr);
    EXPECT_EQ(world.editor.GetObjectManager().FindObject(2), nullptr);
    EXPECT_EQ(world.editor.GetUndoManager().GetUndoCount(), 1u);

    world.editor.GetUndoManager().Undo();
    const std::vector<ResMgrLoadObjectMsg> back = world.TakeLoads();
    // Only the object that was really deleted is in the step. Had the spawner been recorded, the
    // undo would load it a second time beside the one still there.
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].objectID, 2u);
}

// The NPC creator works on the selected object, so deleting that object has to end the editing
// too. The front is reset and the level gets one message about it.
TEST(QMObjectEditorPlacement, DeletingWhileTheNPCCreatorEditsEndsItsEditing)
{
    PlaceWorld world;
    world.editor.IsActive(true);
    bool reset = false;
    world.ui.Answer<UIResetNPCCreateGUI>(
        [&reset](UIResetNPCCreateGUI& message)
        {
            reset = message.flag;
            return true;
        });
    // The row's type text marks the template as a user-made NPC, and that is what makes the click
    // below start the editing.
    world.AddObjectRow(600, u"my npc", u"UserGeneratedNPCs");
    world.Click(false, world.Add(1, QMObjectKind::kNpc, NiPoint3(), 600));
    ASSERT_TRUE(world.editor.IsNPCEditing());
    world.journal.clear();
    world.editor.DeleteSelection();
    EXPECT_FALSE(world.editor.IsNPCEditing());
    EXPECT_TRUE(reset);
    EXPECT_EQ(world.Lines("send 8 7101").size(), 1u);
}

// The first copied object lands where the ray hits, and the others keep their distance from it:
// 10, 12 and 20 become 100, 102 and 110. The object with the marker flag is not copied, which
// leaves three of the four. Two passes show that a paste does not use up the buffer.
TEST(QMObjectEditorPlacement, PasteKeepsTheLayoutAroundTheFirstCopyWithNewIds)
{
    PlaceWorld world;
    world.editor.IsActive(true);
    world.AddSelected(1, NiPoint3(10.0f, 0.0f, 0.0f));
    world.AddSelected(2, NiPoint3(12.0f, 0.0f, 0.0f));
    QMBaseObject* marker = world.AddSelected(3, NiPoint3(15.0f, 0.0f, 0.0f));
    marker->SetStateFlag(QMBaseObject::kMarkerFlag);
    world.AddSelected(4, NiPoint3(20.0f, 0.0f, 0.0f));
    QMCopySelectionMsg copy;
    world.editor.iSendMessage(copy);
    EXPECT_EQ(world.editor.GetCopyBuffer().size(), 3u);
    EXPECT_EQ(world.editor.GetFunction(), QMObjectEditor::kFunctionMove);

    // Copying nothing keeps the buffer.
    world.editor.EmptySelectionList();
    // With nothing selected there is nothing to copy, and the earlier copy has to survive such a
    // call.
    world.editor.CopySelection();
    EXPECT_EQ(world.editor.GetCopyBuffer().size(), 3u);

    world.hitPoint = NiPoint3(100.0f, 0.0f, 0.0f);
    for (int pass = 0; pass < 2; ++pass)
    {
        SCOPED_TRACE(pass);
        QMPasteSelectionMsg paste;
        world.editor.iSendMessage(paste);
        const std::vector<ResMgrLoadObjectMsg> pasted = world.TakeLoads();
        ASSERT_EQ(pasted.size(), 3u);
        std::set<KYNOBJID> ids;
        for (const ResMgrLoadObjectMsg& load : pasted)
            ids.insert(load.objectID);
        EXPECT_EQ(ids.size(), 3u);
        // New ids are needed because the originals are still in the level; none of the pasted
        // objects may take over 1, 2 or 4.
        EXPECT_EQ(ids.count(1) + ids.count(2) + ids.count(4), 0u);
        EXPECT_EQ(pasted[0].position.x, 100.0f);
        EXPECT_EQ(pasted[1].position.x, 102.0f);
        EXPECT_EQ(pasted[2].position.x, 110.0f);
        world.loads = pasted;
        world.Arrive();
        world.loads.clear();
        // The pasted objects end up selected together.
        EXPECT_EQ(world.Selected().size(), 3u);
    }
    EXPECT_EQ(world.editor.GetUndoManager().GetUndoCount(), 2u);

    // A paste ray that hits nothing pastes nothing.
    world.hit = false;
    world.editor.PasteSelection();
    EXPECT_TRUE(world.TakeLoads().empty());
}

// Alt-Tab away and back: the copy is gone, so a paste places nothing. An input reset alone keeps it.
TEST(QMObjectEditorPlacement, LosingTheWindowFocusEmptiesTheCopyBuffer)
{
    PlaceWorld world;
    world.editor.IsActive(true);
    world.AddSelected(1, NiPoint3(10.0f, 0.0f, 0.0f));
    world.editor.CopySelection();
    world.editor.InputInterrupted();
    ASSERT_EQ(world.editor.GetCopyBuffer().size(), 1u);

    world.editor.OnFocusLost();

    EXPECT_TRUE(world.editor.GetCopyBuffer().empty());
    world.hitPoint = NiPoint3(100.0f, 0.0f, 0.0f);
    world.editor.PasteSelection();
    EXPECT_TRUE(world.TakeLoads().empty());
}

// The copy carries the path with it, so the object can be pasted where no path of that name
// exists. The path is then created with the same type and number of waypoints. A second paste
// finds it by name and uses it.
TEST(QMObjectEditorPlacement, PastingAnObjectOnAMissingPathMakesThePathOnceUnderIt)
{
    PlaceWorld world;
    world.editor.IsActive(true);
    auto& original = world.paths[u"P"];
    original = std::make_unique<LevelPath>();
    original->SetName(u"P");
    original->SetType(2);
    original->AddWaypoint(NiPoint3(10.0f, 0.0f, 0.0f));
    original->AddWaypoint(NiPoint3(14.0f, 0.0f, 0.0f));
    QMBaseObject* walker = world.AddSelected(1, NiPoint3(10.0f, 0.0f, 0.0f));
    walker->SetAttachedPath(u"P", false, false);
    walker->StepAttachedWaypoint(1);
    // Makes waypoint 1 the start, which differs from the default first one. The check below could
    // otherwise not tell the start waypoint from the first.
    walker->SetAttachedStartToCurrent();
    ASSERT_EQ(walker->GetStartWaypoint(), 1u);
    world.editor.CopySelection();
    ASSERT_EQ(world.editor.GetCopyBuffer().size(), 1u);
    EXPECT_EQ(world.editor.GetCopyBuffer()[0]->GetPathCopy().GetName(), u"P");

    // Another zone: no path of that name.
    walker->SetAttachedPath(u"", false, false);
    world.paths.clear();
    world.hitPoint = NiPoint3(100.0f, 0.0f, 0.0f);
    world.editor.PasteSelection();
    ASSERT_EQ(world.pathsCreated, 1);
    const LevelPath& made = *world.paths.at(u"P");
    EXPECT_EQ(made.GetType(), 2);
    ASSERT_EQ(made.GetWaypointCount(), 2u);
    const NiPoint3 pasted = world.TakeLoads().at(0).position;
    // The start waypoint lies under the pasted object.
    EXPECT_EQ(made.GetWaypoint(1)->GetPosition(), pasted);

    world.editor.PasteSelection();
    EXPECT_EQ(world.pathsCreated, 1);
}

// Without a player start the level is asked to make one, and with a single start that one is moved
// to where the ray hits. With two it is not clear which is meant, so neither is moved and no spawn
// point is stored.
TEST(QMObjectEditorPlacement, CtrlShiftPMovesTheOnePlayerStartOrMakesOne)
{
    for (const int starts : {0, 1, 2})
    {
        SCOPED_TRACE(starts);
        PlaceWorld world;
        world.editor.IsActive(true);
        for (int i = 0; i < starts; ++i)
            world.Add(static_cast<KYNOBJID>(10 + i), QMObjectKind::kPlayerStart, NiPoint3(1.0f, 0.0f, 1.0f));
        world.level.posted.clear();
        world.editor.HandleInput(QMObjectEditor::kKeyP, QMObjectEditor::kNoButton, false, true, false, true);
        EXPECT_EQ(world.CountPosted(world.level, QMPlayerSpawnMarkerMsg::kID), starts == 0 ? 1u : 0u);
        // Moving the one start stores the spawn point too.
        EXPECT_EQ(world.CountPosted(world.level, LevelSetPlayerSpawnPointMsg::kID), starts <= 1 ? 1u : 0u);
        if (starts != 0)
        {
            const NiPoint3 expected = starts == 1 ? world.hitPoint : NiPoint3(1.0f, 0.0f, 1.0f);
            EXPECT_EQ(world.editor.GetObjectManager().FindObject(10)->GetPosition(), expected);
        }
        // The scene is marked unsaved in every case.
        EXPECT_FALSE(world.Lines("send 8 " + std::to_string(LevelSetSceneModifiedMsg::kID)).empty());
    }
}

// The objects go on the waypoints of the paths that the selected objects follow, so the walker's
// own position does not matter. However many waypoints there are, the placement is one undo step.
TEST(QMObjectEditorPlacement, TheActiveEntryGoesOnEveryWaypointOfTheSelectionsPaths)
{
    PlaceWorld world;
    world.editor.IsActive(true);
    auto& path = world.paths[u"Q"];
    path = std::make_unique<LevelPath>();
    path->SetName(u"Q");
    path->AddWaypoint(NiPoint3(1.0f, 0.0f, 0.0f));
    path->AddWaypoint(NiPoint3(2.0f, 0.0f, 0.0f));
    QMBaseObject* walker = world.AddSelected(1, NiPoint3());
    walker->SetAttachedPath(u"Q", false, false);
    world.SetActive(400);
    LevelMsg7113 onWaypoints;
    world.editor.iSendMessage(onWaypoints);
    const std::vector<ResMgrLoadObjectMsg> placed = world.TakeLoads();
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0].position, NiPoint3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(placed[1].position, NiPoint3(2.0f, 0.0f, 0.0f));
    EXPECT_EQ(world.editor.GetUndoManager().GetUndoCount(), 1u);
}

// The tether radius is 5 and limits the other two, so 10 and 20 both become 5. It has to be set
// first; set last, the others would have been measured against the old tether. The falloff message
// goes to a selection of three kinds, and the sound takes it.
TEST(QMObjectEditorEdits, EnemyRadiiSetTheTetherFirstAndFalloffReachesOnlySounds)
{
    PlaceWorld world;
    world.editor.IsActive(true);
    // The class of an object follows from its kind, which is what allows this cast; the cast
    // itself checks nothing. Changing the kind here means changing the type as well.
    auto* enemy = static_cast<QMEnemyObject*>(world.AddSelected(1, NiPoint3(), QMObjectKind::kEnemy));
    auto* sound = static_cast<QMSoundObject*>(world.AddSelected(2, NiPoint3(), QMObjectKind::kSound));
    world.AddSelected(3, NiPoint3(), QMObjectKind::kDefault);
    QMMsg7087 radii;
    radii.values = {10, 20, 5, 0};
    world.editor.iSendMessage(radii);
    EXPECT_EQ(enemy->GetTetherRadius(), 5.0f);
    EXPECT_EQ(enemy->GetAggroRadius(), 5.0f);
    EXPECT_EQ(enemy->GetWanderRadius(), 5.0f);

    QMMsg7088 falloff;
    falloff.falloff = true;
    falloff.nearDistance = 2.0f;
    falloff.farDistance = 9.0f;
    world.editor.iSendMessage(falloff);
    EXPECT_EQ(sound->GetFalloffNear(), 2.0f);
    EXPECT_EQ(sound->GetFalloffFar(), 9.0f);
    EXPECT_EQ(world.editor.GetSelection().size(), 3u);
}

// The two objects are of different kinds, so removing the group has to go through every kind that
// has members and not just the first it finds.
TEST(QMObjectEditorEdits, AGroupOfTwoKindsIsRemovedFromBothObjects)
{
    PlaceWorld world;
    // The editor sends the removal by way of the level, so without this route back no object would
    // ever leave the group.
    world.level.Answer<QMRemoveObjectsFromGroupMsg>([&world](QMRemoveObjectsFromGroupMsg& remove)
                                                    { return world.editor.iSendMessage(remove); });
    world.editor.IsActive(true);
    QMBaseObject* rock = world.AddSelected(1, NiPoint3(), QMObjectKind::kDefault);
    QMBaseObject* enemy = world.AddSelected(2, NiPoint3(), QMObjectKind::kEnemy);
    LevelMsg7119 join;
    join.text = "camp";
    world.editor.iSendMessage(join);
    ASSERT_TRUE(rock->IsInGroup("camp"));
    ASSERT_TRUE(enemy->IsInGroup("camp"));
    // The selection is emptied so that the removal has to find the members through the group
    // itself.
    world.editor.EmptySelectionList();
    RemoveObjectGroupQMMsg drop;
    drop.groupName = "camp";
    EXPECT_TRUE(world.editor.iSendMessage(drop));
    EXPECT_FALSE(rock->IsInGroup("camp"));
    EXPECT_FALSE(enemy->IsInGroup("camp"));
    // The group disappears with its last member and does not stay behind empty.
    EXPECT_EQ(world.editor.GetObjectManager().FindGroup("camp"), nullptr);
}

// A renamed path has to be followed by everything attached to it, selected or not. Deleting a path
// is the same call with an empty new name and detaches the followers.
TEST(QMObjectEditorEdits, RenamingAPathReattachesEveryFollowerAndDeletingItDetachesThem)
{
    PlaceWorld world;
    world.editor.IsActive(true);
    // Both paths must exist beforehand, because attaching looks a path up by its name.
    for (const char16_t* name : {u"A", u"B"})
    {
        auto& path = world.paths[name];
        path = std::make_unique<LevelPath>();
        path->SetName(name);
        path->AddWaypoint(NiPoint3());
    }
    QMBaseObject* selected = world.AddSelected(1, NiPoint3());
    QMBaseObject* other = world.Add(2);
    QMBaseObject* elsewhere = world.Add(3);
    selected->SetAttachedPath(u"A", false, false);
    other->SetAttachedPath(u"A", false, false);
    elsewhere->SetAttachedPath(u"B", false, false);
    world.editor.RenamePathReferences(u"A", u"B");
    EXPECT_EQ(selected->GetAttachedPathName(), u"B");
    EXPECT_EQ(other->GetAttachedPathName(), u"B");
    world.paths.erase(u"A");
    // By now all three objects follow B: the two that were renamed and the one that was there from
    // the start. All of them have to be detached.
    world.editor.RenamePathReferences(u"B", u"");
    EXPECT_EQ(selected->GetAttachedPathName(), u"");
    EXPECT_EQ(other->GetAttachedPathName(), u"");
    EXPECT_EQ(elsewhere->GetAttachedPathName(), u"");
}

// The path editor's follow-ups mark each follower on its own: the zone for a network spawner, the
// current scene for any other object.
TEST(QMObjectEditorEdits, PathFollowUpsMarkTheZoneForANetworkSpawnerAndTheSceneOtherwise)
{
    for (const bool spawner : {false, true})
    {
        SCOPED_TRACE(spawner ? "network spawner" : "scene object");
        PlaceWorld world;
        world.editor.IsActive(true);
        auto& path = world.paths[u"A"];
        path = std::make_unique<LevelPath>();
        path->SetName(u"A");
        path->AddWaypoint(NiPoint3());
        QMBaseObject* follower = world.Add(1);
        if (spawner)
            MakeNetworkSpawner(*follower);
        follower->SetAttachedPath(u"A", false, false);
        ASSERT_EQ(follower->GetAttachedPathName(), u"A");
        // Built after the object was attached, so that just the marks made by the rename are
        // counted.
        UnsavedMarks marks(world.level);

        world.editor.RenamePathReferences(u"A", u"");

        EXPECT_EQ(marks.zone, spawner ? 1 : 0);
        EXPECT_EQ(marks.scenes, spawner ? std::vector<uint64_t>{} : std::vector<uint64_t>{~uint64_t{0}});
    }
}

// An edit from the panels marks the scene of the selection unsaved, once.
TEST(QMObjectEditorEdits, EachPanelEditMarksTheSelectionsSceneOnce)
{
    struct Case
    {
        const char* name;
        int32_t kind;
        std::function<std::unique_ptr<BaseMessage>()> make;
    };
    const Case cases[] = {
        {"sound falloff", QMObjectKind::kSound,
         []
         {
             auto falloff = std::make_unique<QMMsg7088>();
             falloff->falloff = true;
             falloff->nearDistance = 2.0f;
             falloff->farDistance = 9.0f;
             return falloff;
         }},
        {"enemy radii", QMObjectKind::kEnemy,
         []
         {
             auto radii = std::make_unique<QMMsg7087>();
             radii->values = {10, 20, 5, 0};
             return radii;
         }},
        {"custom configuration", QMObjectKind::kDefault,
         []
         {
             auto config = std::make_unique<QMMsg7231>();
             config->settings.SetInt32(u"speed", 3);
             return config;
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlaceWorld world;
        world.editor.IsActive(true);
        world.AddSelected(1, NiPoint3(), c.kind);
        // The object is already selected at this point; a mark from here on comes from the edit.
        // Comparing with a list of one scene also catches an edit that marks it twice.
        UnsavedMarks marks(world.level);

        world.editor.iSendMessage(*c.make());

        EXPECT_EQ(marks.zone, 0);
        EXPECT_EQ(marks.scenes, std::vector<uint64_t>{~uint64_t{0}});
    }
}

// Copying hands the level a list of copies, with sounds apart from the other objects and without
// the one carrying the marker flag. Moving does the same and then deletes the originals. No undo
// step is made for either, because undoing it would bring back the originals while the other scene
// keeps its copies.
TEST(QMObjectEditorEdits, CopyingIntoASceneKeepsTheOriginalsAndMovingDeletesThemOutsideUndo)
{
    for (const bool move : {false, true})
    {
        SCOPED_TRACE(move);
        PlaceWorld world;
        std::vector<LevelMsg7157> sent;
        world.level.Answer<LevelMsg7157>(
            [&sent](LevelMsg7157& list)
            {
                sent.push_back(list);
                return true;
            });
        world.editor.IsActive(true);
        world.AddSelected(1, NiPoint3(1.0f, 0.0f, 0.0f));
        world.AddSelected(2, NiPoint3(2.0f, 0.0f, 0.0f), QMObjectKind::kSound);
        QMBaseObject* marker = world.AddSelected(3, NiPoint3());
        marker->SetStateFlag(QMBaseObject::kMarkerFlag);
        LevelMsg7158 copy;
        copy.sceneID = 3;
        copy.flag = move;
        world.editor.iSendMessage(copy);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].sceneID, 3u);
        ASSERT_EQ(sent[0].objects.size(), 1u);
        ASSERT_EQ(sent[0].soundObjects.size(), 1u);
        // The copies need ids of their own, also when the originals are deleted right afterwards.
        EXPECT_NE(sent[0].objects[0]->objectID, 1u);
        EXPECT_NE(sent[0].soundObjects[0]->objectID, 2u);
        EXPECT_EQ(sent[0].objects[0]->position, NiPoint3(1.0f, 0.0f, 0.0f));
        EXPECT_EQ(world.editor.GetObjectManager().FindObject(1) == nullptr, move);
        EXPECT_EQ(world.editor.GetObjectManager().FindObject(2) == nullptr, move);
        // Nothing to undo: the scene holds the objects now.
        EXPECT_FALSE(world.editor.GetUndoManager().CanUndo());
        world.editor.UndoStep(false);
        EXPECT_TRUE(world.TakeLoads().empty());
    }
}

// Clicking a user-made NPC starts the creator with its template and object id. Clicking another
// object without unsaved changes resets the creator's form but leaves the editing on, and
// returning to the NPC starts it anew, which gives two equal entries.
TEST(QMObjectEditorEdits, AUserMadeNPCThenATreeThenTheNPCStartsResetsAndRestartsTheCreator)
{
    PlaceWorld world;
    world.editor.IsActive(true);
    world.AddObjectRow(600, u"my npc", u"UserGeneratedNPCs");
    world.AddObjectRow(601, u"tree", u"");
    QMBaseObject* npc = world.Add(1, QMObjectKind::kNpc, NiPoint3(), 600);
    QMBaseObject* tree = world.Add(2, QMObjectKind::kDefault, NiPoint3(), 601);
    std::vector<std::pair<int32_t, KYNOBJID>> started;
    world.level.Answer<QMMsg7100>(
        [&started](QMMsg7100& edit)
        {
            started.emplace_back(edit.templateID, edit.objectID);
            return true;
        });
    int resets = 0;
    world.ui.Answer<UIResetNPCCreateGUI>(
        [&resets](UIResetNPCCreateGUI& reset)
        {
            resets += reset.flag ? 1 : 0;
            return true;
        });

    world.Click(false, npc);
    EXPECT_TRUE(world.editor.IsNPCEditing());
    world.Click(false, tree);
    EXPECT_TRUE(world.editor.IsNPCEditing());
    EXPECT_EQ(resets, 1);
    world.Click(false, npc);
    EXPECT_EQ(started, (std::vector<std::pair<int32_t, KYNOBJID>>{{600, 1}, {600, 1}}));

    // With unsaved NPC changes another object asks the front first; dropping them ends the editing.
    LevelMsg7102 unsaved;
    unsaved.value = 1;
    world.editor.iSendMessage(unsaved);
    world.Click(false, tree);
    EXPECT_EQ(world.Lines("send 14 " + std::to_string(UIConfirmCancelNPCChanges::kID)).size(), 1u);
    LevelMsg7092 drop;
    // Value 0 is the answer that drops the changes. It ends the editing and also empties the
    // selection.
    drop.value = 0;
    world.editor.iSendMessage(drop);
    EXPECT_FALSE(world.editor.IsNPCEditing());
    EXPECT_TRUE(world.Selected().empty());
}

// Time adds up from frame to frame against the interval of 0.2: 0.15 is too little, 0.25 is enough
// for one object, and the next 0.1 is too little again. Without Shift nothing is placed, even
// after a whole second.
TEST(QMObjectEditorPlacement, PaintingPlacesOncePerIntervalWhileShiftAndTheButtonAreHeld)
{
    PlaceWorld world;
    world.editor.IsActive(true);
    world.SetActive(300);
    world.editor.SetFunction(QMObjectEditor::kFunctionPlace);
    QMModifierKeys::shift = true;
    world.editor.SetButtonHeld(true);
    world.editor.Run(0.0f, 0.15f);
    EXPECT_TRUE(world.TakeLoads().empty());
    world.editor.Run(0.0f, 0.1f);
    EXPECT_EQ(world.TakeLoads().size(), 1u);
    world.editor.Run(0.0f, 0.1f);
    EXPECT_TRUE(world.TakeLoads().empty());
    EXPECT_EQ(world.editor.GetFunction(), QMObjectEditor::kFunctionPlace);
    QMModifierKeys::shift = false;
    world.editor.Run(0.0f, 1.0f);
    EXPECT_TRUE(world.TakeLoads().empty());
    world.editor.SetButtonHeld(false);
}

// The trigger from the front is copied into the scene and the object gets the id of the copy. This
// works for exactly one selected object; with none or several the message counts as handled and
// changes nothing.
TEST(QMObjectEditorEdits, TheFrontsTriggerGoesToTheOneSelectedObjectAsOneUndoStep)
{
    PlaceWorld world;
    // The level keeps the triggers made in the scene, each under its new id, and hands them back by id.
    std::map<int32_t, KYNTrigger> made;
    // Replaces the handler of the base world, which always gives id 12. Here the ids count up from
    // 12, so that the copy made by the redo can be told from the first.
    world.level.Answer<LevelSceneTransferTriggerDataMsg>(
        [&](LevelSceneTransferTriggerDataMsg& transfer)
        {
            world.transferred.push_back(transfer.trigger->GetID());
            transfer.triggerID = 12 + static_cast<int32_t>(made.size());
            made[transfer.triggerID].SetID(transfer.trigger->GetID());
            return true;
        });
    world.level.Answer<LevelMsg7228>(
        [&](LevelMsg7228& asked)
        {
            const auto found = made.find(asked.triggerID);
            // Points into the map. A std::map keeps its entries in place when others are added, so
            // the pointer stays valid while more triggers are made.
            asked.trigger = found != made.end() ? &found->second : nullptr;
            return asked.trigger != nullptr;
        });
    QMBaseObject* rock = world.AddSelected(1, NiPoint3(), QMObjectKind::kDefault);
    const int32_t before = rock->GetTriggerId();
    KYNTrigger front;
    front.SetID(5);
    LevelMsg7233 set;
    set.trigger = &front;
    EXPECT_TRUE(world.editor.iSendMessage(set));
    EXPECT_EQ(rock->GetTriggerId(), 12);
    EXPECT_EQ(world.transferred, std::vector<uint32_t>{5});

    // Undone, the object is without a trigger again; redone, it gets a copy of the same trigger.
    EXPECT_TRUE(world.editor.UndoStep(false));
    EXPECT_EQ(rock->GetTriggerId(), before);
    EXPECT_TRUE(world.editor.UndoStep(true));
    EXPECT_EQ(rock->GetTriggerId(), 13);
    EXPECT_EQ(world.transferred, (std::vector<uint32_t>{5, 5}));

    // A step empties the selection, and with nothing selected the front's trigger goes nowhere.
    ASSERT_TRUE(world.editor.GetSelection().empty());
    EXPECT_TRUE(world.editor.iSendMessage(set));
    EXPECT_EQ(world.transferred.size(), 2u);

    // None removes the trigger; with two objects selected nothing changes.
    world.Click(false, rock);
    // The trigger pointer is left unset, which asks for the trigger to be removed; the object then
    // has the id -1.
    LevelMsg7233 remove;
    EXPECT_TRUE(world.editor.iSendMessage(remove));
    EXPECT_EQ(rock->GetTriggerId(), -1);
    world.AddSelected(2, NiPoint3(10.0f, 0.0f, 0.0f), QMObjectKind::kDefault);
    ASSERT_EQ(world.editor.GetSelection().size(), 2u);
    EXPECT_TRUE(world.editor.iSendMessage(set));
    EXPECT_EQ(rock->GetTriggerId(), -1);
    EXPECT_EQ(world.transferred.size(), 2u);
}
