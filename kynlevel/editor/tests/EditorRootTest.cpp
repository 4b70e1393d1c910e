// The editor root: switching on and off as recorded sequences, the routing of posted and sent messages, the
// editor mode, the hot keys, saving, the new zone, the auto-save and the display options.
#include "EditorTestSupport.h"

#include "QMEditorRouting.h"
#include "kyncamera/CameraMsg3030.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyngame/components/inventory/KYNCollectibleComponent.h"
#include "kyninput/InputMsg6010.h"
#include "kyninput/InputMsg6018.h"
#include "kyninput/OverrideCursorMsg.h"
#include "kyninput/UnregisterInputListenerMsg.h"
#include "kynlevel/DeactivateQMMsg.h"
#include "kynlevel/IsMouseOverUIQMMsg.h"
#include "kynlevel/LevelGetSaveNamesMsg.h"
#include "kynlevel/LevelMsg7036.h"
#include "kynlevel/LevelMsg7146.h"
#include "kynlevel/LevelSetZoneModifiedMsg.h"
#include "kynlevel/LevelZoneMsgCallMsg.h"
#include "kynlevel/QMDisplayMessageBoxMsg.h"
#include "kynlevel/QMLoadSpawnerNetworkObjectsMsg.h"
#include "kynlevel/QMMsg7048.h"
#include "kynlevel/QMMsg7049.h"
#include "kynlevel/QMMsg7080.h"
#include "kynlevel/QMMsg7148.h"
#include "kynlevel/QMMsg7166.h"
#include "kynlevel/QMPlayerSpawnMarkerMsg.h"
#include "kynlevel/QMSetEditorModeMsg.h"
#include "kynlevel/QMSetTerrainModifiedMsg.h"
#include "kynlevel/RunZoneSaveDialogQMMsg.h"
#include "kynlevel/Scene.h"
#include "kynlevel/TerrainManager.h"
#include "kynlevel/Zone.h"
#include "kynnetclient/NetworkSetEditorModeMsg.h"
#include "kynrender/RenderGetScreenSizeMsg.h"
#include "kynrender/RenderMsg10007.h"
#include "kynrender/RenderMsg10034.h"
#include "kynrender/RenderMsg10040.h"
#include "kynrender/RenderMsg10060.h"
#include "kynrender/RenderMsg10061.h"
#include "kynresmgr2/ResMgrGetPendingCountMsg.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynui/UIQueueSceneLoadMsg.h"
#include "kynui/UISendMessage.h"
#include "kynui/UIUnloadScene.h"
#include "kynui/UIUpdateNumLoadObjectsRemaining.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace
{
// A tool of the registry that journals what reaches it.
class RecordingTool : public QMEditorTool
{
public:
    // The journal is held by reference and must outlive the tool. Several tools can share one
    // vector, which then shows their calls in order.
    RecordingTool(std::vector<std::string>& calls, std::string name) : m_calls(calls), m_name(std::move(name))
    {
    }
    // Only a change is journalled. A mode switch may tell a tool again what it already is, and
    // such repeats leave no line, so the expected lists hold real transitions only.
    void IsActive(bool active) override
    {
        if (active != m_active)
            m_calls.push_back(m_name + (active ? " on" : " off"));
        m_active = active;
    }
    void HandleInput(int32_t key, uint8_t button, bool released, bool, bool, bool) override
    {
        // A line reads like "objects input 59 255 down": the key, the button, then the direction.
        // The three flags after released are not recorded, so no test can see them through this
        // tool.
        m_calls.push_back(m_name + " input " + std::to_string(key) + " " + std::to_string(button) +
                          (released ? " up" : " down"));
    }
    void Run(float, float) override { m_calls.push_back(m_name + " run"); }
    void OnFocusGained() override { m_calls.push_back(m_name + " focus gained"); }
    void OnFocusLost() override { m_calls.push_back(m_name + " focus lost"); }

private:
    std::vector<std::string>& m_calls;
    std::string m_name;
};

std::string Narrow(const std::u16string& text)
{
    // Each UTF-16 unit is cut down to one char, which is right for ASCII only. The names used in
    // these tests are all ASCII.
    return std::string(text.begin(), text.end());
}

// The fields the recorded sequences show.
// The root's own sink, its object mode's, or the camera's.
std::string SinkName(const InputEvent* sink, const QMEditorRoot* root)
{
    // Whatever is neither the root nor its object editor is called "camera", so the sinks of other
    // tools get that name too. Compare such lines by prefix, not by name.
    if (sink == root)
        return "editor";
    // The root is null while it is being constructed and again while unique_ptr::reset deletes it,
    // because the pointer is assigned or cleared around that work. Messages are still described
    // then, hence the check.
    const InputEvent* objects =
        root != nullptr ? &const_cast<QMEditorRoot*>(root)->GetObjectEditor() : nullptr;
    return sink == objects ? "objects" : "camera";
}

std::string GoldenFields(const BaseMessage& message, const QMEditorRoot* root)
{
    // The id alone decides the cast, so a message that carries one of the ids below must really be
    // of that type. The camera block, 3000 to 3099, is taken first because its messages share a
    // base with the camera index.
    const uint32_t id = message.msgID;
    if (id >= 3000 && id < 3100)
        return "camera=" + std::to_string(static_cast<const BaseCameraMessage&>(message).cameraIndex);
    switch (id)
    {
    case RenderMsg10007::kID:
        return "enable=" + std::to_string(static_cast<const RenderMsg10007&>(message).enable);
    case RenderMsg10060::kID:
        // at() throws on an empty list, so a message without any environment id fails the test
        // instead of reading past the end.
        return "group=" + std::to_string(static_cast<const RenderMsg10060&>(message).environmentIds.at(0));
    case RenderMsg10061::kID:
        return "group=" + std::to_string(static_cast<const RenderMsg10061&>(message).environmentIds.at(0));
    case RenderMsg10040::kID:
    {
        const auto& render = static_cast<const RenderMsg10040&>(message);
        return "switch=" + std::to_string(render.shaderType) + " on=" + std::to_string(render.inUse);
    }
    case RenderMsg10034::kID:
    {
        const auto& render = static_cast<const RenderMsg10034&>(message);
        return "switch=" + std::to_string(render.mode) + " on=" + std::to_string(render.value);
    }
    case UIQueueSceneLoadMsg::kID:
        return static_cast<const UIQueueSceneLoadMsg&>(message).sceneName;
    case UIUnloadScene::kID:
        return static_cast<const UIUnloadScene&>(message).sceneName;
    case LevelSetZoneModifiedMsg::kID:
        return "modified=" + std::to_string(static_cast<const LevelSetZoneModifiedMsg&>(message).modified);
    case LevelMsg7146::kID:
        return "fog=" + std::to_string(static_cast<const LevelMsg7146&>(message).fogEnabled);
    case NetworkSetEditorModeMsg::kID:
        return "on=" + std::to_string(static_cast<const NetworkSetEditorModeMsg&>(message).editorOn);
    case OverrideCursorMsg::kID:
        return "override=" + std::to_string(static_cast<const OverrideCursorMsg&>(message).override);
    case InputMsg6018::kID:
        return SinkName(static_cast<const InputMsg6018&>(message).sink, root);
    case UnregisterInputListenerMsg::kID:
        return SinkName(static_cast<const UnregisterInputListenerMsg&>(message).sink, root);
    case UISendMessage::kID:
    {
        const auto& chat = static_cast<const UISendMessage&>(message);
        return Narrow(chat.args.GetMember("chatVal").GetStringW());
    }
    case LevelZoneMsgCallMsg::kID:
    {
        const auto& call = static_cast<const LevelZoneMsgCallMsg&>(message);
        // The two texts are printed even when empty. A save has no second text, which is why the
        // expected lines show two spaces, as in "maps/Foo.qvz  10x10".
        return "op=" + std::to_string(call.operation) + " " + Narrow(call.name) + " " +
               Narrow(call.secondText) + " " + std::to_string(call.terrainSize1) + "x" +
               std::to_string(call.terrainSize2) + " lookup=" + std::to_string(call.lookUpZoneID) +
               " auto=" + std::to_string(call.saveOption) +
               " option=" + std::to_string(call.saveOptionNumber);
    }
    default:
        // Other messages appear without fields, for example "send 8 7033". To check a further
        // message's content, give it a case above and extend the expected lines that contain it.
        return "";
    }
}

class EditorRootTest : public ::testing::Test
{
protected:
    EditorRootTest()
    {
        // Set before the root is made, so that messages sent during construction are described
        // too. The lambda reads the root at each call and therefore also follows a root that a
        // test replaces.
        world.describe = [this](const BaseMessage& message) { return GoldenFields(message, root.get()); };
        root = std::make_unique<QMEditorRoot>(EditorWorld::NoDatabase());
    }

    void SwitchOn()
    {
        // The journal is cleared after the start, so a test sees only what it causes itself. The
        // calls vector is not cleared here; tests with a recording tool do that on their own.
        root->Startup(terrain);
        world.journal.clear();
    }
    // The save names the level manager holds.
    void SaveName(const std::u16string& name)
    {
        // The answer is given whenever the editor asks, so a test can change the name between two
        // saves by calling this again. An empty name stands for a level that has not been saved
        // yet.
        world.level.Answer<LevelGetSaveNamesMsg>(
            [name](LevelGetSaveNamesMsg& names)
            {
                names.zoneFileName = name;
                return true;
            });
    }
    void Key(uint8_t key, bool released = false)
    {
        // Keys go straight to the root, past the input manager. A modifier stays held until its
        // release is sent, so a test that goes on after a key combination has to release it.
        if (released)
            root->KeyReleased(key);
        else
            root->KeyPressed(key);
    }
    std::vector<std::string> Lines(const std::string& prefix) const { return world.Lines(prefix); }

    // The world comes first because the terrain manager and the root use its interfaces from their
    // construction on. Destruction runs backwards: the calls vector goes first, then the root, the
    // terrain and the world. A recording tool must therefore be taken out of the root before the
    // test ends.
    EditorWorld world;
    TerrainManager terrain{GetKYNInterfaceTable()};
    std::unique_ptr<QMEditorRoot> root;
    std::vector<std::string> calls;
};

TEST_F(EditorRootTest, StartupTellsTheClientTheEditorIsOnInOrder)
{
    // Set before the start; it is what the Chatbox line at the end of the expected list belongs
    // to.
    world.settings.SetBool(u"QM_KILL_CHATBOX", true);
    // Drops what the construction sent, so that the comparison begins with the first message of
    // Startup.
    world.journal.clear();
    root->Startup(terrain);
    std::vector<std::string> expected = {
        "send 6 3000 camera=6",   "send 6 3019 camera=-1", "send 6 3056 camera=6", "send 6 3030 camera=6",
        "send 15 10007 enable=0", "send 2 6018 editor",    "send 2 6018 camera",   "send 14 14002 Quillmark"};
    // The terrain tool's texture table: one row query for each of the ids 1 to 499.
    expected.insert(expected.end(), 499, "send 5 5001");
    // The height brush, current first, asks for the brushes' reticule marker; the transition tool's drawing
    // (four lines and boxes, five markers) joins the editor's render list; the measuring tool's path editor
    // shows its line, which asks whether the editor is on.
    expected.push_back("send 1 11008");
    // Four lines, four boxes and five markers make the 13 posts.
    expected.insert(expected.end(), 13, "post 15 10011 1.0");
    expected.insert(expected.end(),
                    {"send 8 7033", "send 2 6018 objects", "send 14 14124 Object Mode ACTIVE",
                     "send 14 14124 Quillmark active", "send 8 7044 modified=0",
                     "send 14 14002 QMObjectPalette.gsa", "send 10 8009 on=1", "post 15 10030 0.3",
                     "post 8 7053 1.0", "send 15 10060 group=4", "send 6 3074 camera=6",
                     "send 2 6024 override=1", "send 0 4000", "post 14 14003 1.0 Chatbox"});
    // The whole journal is compared, not a part of it. A message added to Startup or to a tool's
    // preparation fails here until it is listed at its exact place.
    EXPECT_EQ(world.journal, expected);
    EXPECT_EQ(root->GetEditorMode(), QMEditorRoot::kModeObjects);
    EXPECT_THAT(GetKYNMainStateMachine()->GetStates(), ElementsAre(3));
}

TEST_F(EditorRootTest, ShutdownUndoesItAndTellsTheServerOnlyWhenNotExiting)
{
    // The same for both ways of ending. The group 14044, 14056, 14034 stands in the list three
    // times because it is sent three times; it is not a copying slip.
    const std::vector<std::string> common = {
        "send 2 6024 override=0", "send 6 3073 camera=6", "send 6 3011 camera=6", "send 15 10061 group=4",
        "send 15 10007 enable=1", "send 8 7146 fog=1", "post 15 10040 0.3 switch=1 on=1",
        "post 15 10040 0.3 switch=4 on=1", "post 15 10034 0.1 switch=3 on=0",
        // The objects go, then object mode goes off and stops.
        "post 14 14044 0.1", "send 14 14056", "post 14 14034 0.1", "send 2 6019 editor", "send 2 6019 camera",
        "send 2 6019 objects", "post 14 14044 0.1", "send 14 14056", "post 14 14034 0.1",
        "send 14 14124 Object Mode OFF", "post 14 14044 0.1", "send 14 14056", "post 14 14034 0.1",
        "send 14 14124 Quillmark NOT active"};
    for (const bool exiting : {true, false})
    {
        // Both passes use the same root, so this also checks that an editor that was shut down can
        // be started again with the same result.
        SwitchOn();
        // Something else put the editor's state on the stack a second time.
        GetKYNMainStateMachine()->PushState(3);
        root->Shutdown(exiting);
        std::vector<std::string> expected = common;
        // When the client exits, the server gets no word that the editor went off; otherwise that
        // message comes last, after everything else was undone.
        if (!exiting)
            expected.push_back("send 10 8009 on=0");
        EXPECT_THAT(world.journal, ElementsAreArray(expected)) << "exiting " << exiting;
        EXPECT_EQ(root->GetEditorMode(), QMEditorRoot::kModeOff);
        // Startup pushed the state once and the test pushed it again. Shutdown has to remove both,
        // so a single pop would not be enough.
        EXPECT_TRUE(GetKYNMainStateMachine()->GetStates().empty());
        // Should the check above fail, this takes a left-over state off before the next pass.
        GetKYNMainStateMachine()->PopState();
    }
}

// Each id of the 7000 block: where the posted and the sent form go, as the editor's two tables list them.
TEST(EditorRouting, EveryIdOfBothTablesGoesWhereItsRowSays)
{
    using QMEditorRouting::Route;
    struct Expect
    {
        std::vector<uint32_t> ids;
        Route route;
    };
    // Both ends are included: range(7071, 7078) gives eight ids.
    auto range = [](uint32_t first, uint32_t last)
    {
        std::vector<uint32_t> ids;
        for (uint32_t id = first; id <= last; ++id)
            ids.push_back(id);
        return ids;
    };
    // Joins the parts without removing duplicates, so that an id listed twice in one row is still
    // found by the check below.
    auto join = [](std::initializer_list<std::vector<uint32_t>> parts)
    {
        std::vector<uint32_t> ids;
        for (const auto& part : parts)
            ids.insert(ids.end(), part.begin(), part.end());
        return ids;
    };
    // The route of an id may differ between its two forms: 7193 is kOwnSend here but
    // kExportTerrain in the sent list, and 7207 is kOwnSend here but kPointShift there. When an id
    // is moved, look at both lists.
    const std::vector<Expect> posted = {
        {join({{7006, 7007, 7011, 7063, 7064, 7066},
               range(7071, 7078),
               range(7085, 7088),
               {7090, 7092, 7102, 7107},
               range(7110, 7115),
               {7117, 7126, 7137, 7158, 7159, 7176, 7192, 7220, 7222},
               range(7224, 7227),
               {7231, 7233}}),
         Route::kObjectEditor},
        {join({{7016, 7058, 7065, 7079, 7118}, range(7131, 7136), {7138}}), Route::kTerrain},
        {{7059}, Route::kChunks},
        {join({range(7201, 7207), {7209, 7210}, range(7212, 7217), {7193, 7194, 7208, 7221, 7223}}),
         Route::kOwnSend},
        {{7049}, Route::kSave},
        {{7050}, Route::kSaveAs},
        {{7062}, Route::kTransitionOrObject},
        {{7174, 7175}, Route::kToUI},
        {{7036}, Route::kEndFrame},
        {{7038, 7039}, Route::kFpsCamNotice},
        {{7052}, Route::kLoadDialog},
        {{7053}, Route::kLoadZoneFile},
        {{7067}, Route::kSpawnMarker},
        {{7080}, Route::kDisplayOption},
        {{7081}, Route::kHideSelected},
        {{7082}, Route::kUnhideAll},
        {{7083}, Route::kHideGroup},
        {{7084}, Route::kShowGroup},
        {{7147}, Route::kSetMode},
        {{7166}, Route::kNewZone},
        {{7177}, Route::kCameraModeUI},
        {{7181}, Route::kReapplyDisplay},
        {{7238}, Route::kInitMission},
    };
    const std::vector<Expect> sent = {
        {join({{7007, 7008, 7011, 7054, 7055},
               range(7071, 7078),
               {7089, 7090, 7092, 7102},
               range(7110, 7117),
               range(7119, 7125),
               {7137, 7158, 7159, 7176, 7192, 7220, 7222},
               range(7224, 7227),
               {7231, 7233}}),
         Route::kObjectEditor},
        {{7221, 7223}, Route::kObjectThenPath},
        {join({range(7014, 7016), {7037}, range(7056, 7058), {7065, 7118, 7127, 7136, 7138}}),
         Route::kTerrain},
        {{7059}, Route::kChunks},
        {join({range(7201, 7206), {7209, 7210}, range(7212, 7219)}), Route::kPathEditor},
        {join({{7091}, range(7093, 7101), range(7103, 7105)}), Route::kNPCCreator},
        {{7152}, Route::kSceneProperties},
        {{7126}, Route::kNoObjectPicked},
        {{7198, 7200}, Route::kPathRename},
        {{7207}, Route::kPointShift},
        {{7208}, Route::kDrag},
        {{7047}, Route::kSetTerrainModified},
        {{7048}, Route::kGetTerrainModified},
        {{7049}, Route::kSave},
        {{7050}, Route::kSaveAs},
        {{7051}, Route::kBuildGloms},
        {{7147}, Route::kSetMode},
        {{7148}, Route::kCompactLayout},
        {{7149}, Route::kMouseOverUI},
        {{7193}, Route::kExportTerrain},
        {{7194}, Route::kImportTerrain},
    };
    // Both tables go through the same check; the name only tells them apart in a failure message.
    for (const auto& [expected, table, name] :
         {std::tuple{&posted, &QMEditorRouting::PostedTable(), "posted"},
          std::tuple{&sent, &QMEditorRouting::SentTable(), "sent"}})
    {
        std::map<uint32_t, Route> want;
        // emplace reports false for an id that is already present, so two rows that claim the same
        // id fail here instead of the later one being silently ignored.
        for (const Expect& row : *expected)
            for (uint32_t id : row.ids)
                EXPECT_TRUE(want.emplace(id, row.route).second) << name << " lists " << id << " twice";
        // The loop starts below the first listed id and ends beyond the last one. Ids in no row
        // must come back as kNone, so an entry added to a table by accident is found as well.
        for (uint32_t id = 6990; id < 7260; ++id)
        {
            const auto found = want.find(id);
            const Route route = found != want.end() ? found->second : Route::kNone;
            EXPECT_EQ(QMEditorRouting::Find(*table, id).route, route) << name << " " << id;
        }
    }
    // The object, terrain, chunk and path groups of the posted table run in their profiler scopes.
    EXPECT_STREQ(QMEditorRouting::Find(QMEditorRouting::PostedTable(), 7006).scope, "Object editor messages");
    EXPECT_STREQ(QMEditorRouting::Find(QMEditorRouting::PostedTable(), 7131).scope,
                 "Terrain editor messages");
    EXPECT_STREQ(QMEditorRouting::Find(QMEditorRouting::PostedTable(), 7059).scope, "Chunk editor messages");
    EXPECT_STREQ(QMEditorRouting::Find(QMEditorRouting::PostedTable(), 7212).scope, "Path editor messages");
    // 7193 has the same route as 7212 above, yet no scope. The scope belongs to the single table
    // row and cannot be derived from the route.
    EXPECT_EQ(QMEditorRouting::Find(QMEditorRouting::PostedTable(), 7193).scope, nullptr);
}

TEST_F(EditorRootTest, UnlistedIdsArePostedAwayAndSentUnanswered)
{
    SwitchOn();
    // None of these stands in either table. 9000 also lies outside the 7000 block, so the lookup
    // has to cope with ids beyond its rows.
    for (uint32_t id : {7000u, 7034u, 7140u, 7239u, 9000u})
    {
        root->PostMessage(1.0f, std::make_unique<BaseMessage>(id));
        BaseMessage sent(id);
        EXPECT_FALSE(root->iSendMessage(&sent)) << id;
    }
    EXPECT_TRUE(root->PumpMessages());
    EXPECT_EQ(root->GetQueuedCount(), 0u);
    EXPECT_TRUE(world.journal.empty());
}

TEST_F(EditorRootTest, PostedSavesTakeTheSentRoad)
{
    SwitchOn();
    SaveName(u"maps/Foo.qvz");
    std::optional<QMSaveDialogAnswer> dialog;
    // Keeps the answer function instead of showing a dialog. Whether the optional is filled tells
    // if a dialog was opened, and the test chooses when to answer and with what.
    root->GetZoneSaver().SetDialogRunner([&](QMSaveDialogAnswer answer) { dialog = std::move(answer); });
    // Without a save name yet both open the dialog; the chosen file is then saved with its id looked up.
    auto save = std::make_unique<QMMsg7049>();
    // The number has to survive the wait for the dialog: it comes back as option=7 in the save
    // below.
    save->option = 7;
    root->PostMessage(1.0f, std::move(save));
    EXPECT_TRUE(root->PumpMessages());
    ASSERT_TRUE(dialog.has_value());
    (*dialog)(std::u16string(u"maps/Bar.qvz"));
    // The level already answers with Foo, yet the dialog opened, because the root goes by its own
    // flag, which is still unset. The chosen name is used and looked up, hence lookup=1.
    EXPECT_THAT(Lines("send 8 7183"),
                ElementsAre("send 8 7183 op=1 maps/Bar.qvz  10x10 lookup=1 auto=0 option=7"));
    EXPECT_TRUE(root->HasSaveName());
    world.journal.clear();
    root->PostMessage(1.0f, std::make_unique<QMMsg7049>());
    auto saveAs = std::make_unique<RunZoneSaveDialogQMMsg>();
    saveAs->option = 2;
    root->PostMessage(1.0f, std::move(saveAs));
    dialog.reset();
    EXPECT_TRUE(root->PumpMessages());
    // Now the flag is set and the name is asked from the level. The test's level still answers
    // Foo, so Foo is saved and not Bar, with no look-up. The save-as in the same pump opens its
    // dialog and sends no save of its own yet.
    EXPECT_THAT(Lines("send 8 7183"),
                ElementsAre("send 8 7183 op=1 maps/Foo.qvz  10x10 lookup=0 auto=0 option=0"));
    ASSERT_TRUE(dialog.has_value()) << "the posted save-as opened its dialog";
}

TEST_F(EditorRootTest, ModeOffDropsTheQueueAndIgnoresSends)
{
    world.journal.clear();
    // The root was constructed but never started. Posting is still accepted in this state; the
    // queue is thrown away by the next Run, without its messages being handled.
    root->PostMessage(1.0f, std::make_unique<QMMsg7080>());
    root->PostMessage(1.0f, std::make_unique<QMSetEditorModeMsg>());
    // With the editor on, this message would switch the compact layout, so the unchanged layout
    // below shows that it was ignored.
    QMMsg7148 compact;
    compact.flag = true;
    EXPECT_FALSE(root->iSendMessage(&compact));
    root->Run(1.0f, 0.1f);
    EXPECT_EQ(root->GetQueuedCount(), 0u);
    EXPECT_FALSE(root->IsCompactLayout());
    EXPECT_TRUE(world.journal.empty()) << world.journal.front();
}

TEST_F(EditorRootTest, AnEndOfFrameMessageSplitsThePumpAndSkipsTheFrame)
{
    // Put in before the start, so that the recorder is the terrain tool from the first mode switch
    // on.
    root->SetToolForMode(QMEditorRoot::kModeTerrain, new RecordingTool(calls, "terrain"));
    SwitchOn();
    auto mode = [](int32_t value)
    {
        auto message = std::make_unique<QMSetEditorModeMsg>();
        message->mode = value;
        return message;
    };
    root->PostMessage(1.0f, mode(QMEditorRoot::kModeTerrain));
    root->PostMessage(1.0f, std::make_unique<LevelMsg7036>());
    root->PostMessage(1.0f, mode(QMEditorRoot::kModePaths));
    calls.clear();
    // The first mode change is handled, then the end-of-frame message stops the pump. The third
    // message stays queued for the next frame, and the tools do not run in this one.
    root->Run(10.0f, 0.1f);
    EXPECT_EQ(root->GetEditorMode(), QMEditorRoot::kModeTerrain);
    EXPECT_THAT(calls, ElementsAre("terrain on")) << "no tool ran in the frame that met the end";
    EXPECT_EQ(root->GetQueuedCount(), 1u);
    calls.clear();
    root->Run(10.1f, 0.1f);
    EXPECT_EQ(root->GetEditorMode(), QMEditorRoot::kModePaths);
    // The waiting mode change comes first and switches the terrain tool off. Its Run is called all
    // the same, so a tool's Run has to expect to be called while the tool is not active.
    EXPECT_THAT(calls, ElementsAre("terrain off", "terrain run"));
    // The root does not own a tool that was set from outside, so the test deletes its recorder.
    // The real tool goes back in at once, before the root can use the old pointer again.
    delete root->GetTool(QMEditorRoot::kModeTerrain);
    root->SetToolForMode(QMEditorRoot::kModeTerrain, &root->GetTerrainManager());
}

TEST_F(EditorRootTest, TheMeasuringModeTogglesAndOtherModesStay)
{
    SwitchOn();
    // Only mode 5 toggles: 5, 5 ends in 1 and 5, 5, 5 ends in 5 again, while 3, 3 stays in 3.
    // Leaving for another mode needs no toggle, as 2, 7 shows.
    const struct
    {
        std::vector<int32_t> selections;
        int32_t mode;
    } cases[] = {{{5}, 5}, {{5, 5}, 1}, {{3, 3}, 3}, {{5, 5, 5}, 5}, {{2, 7}, 7}, {{7, 1}, 1}};
    for (const auto& c : cases)
    {
        // Each case starts from mode 3. Without this, a case that ended in mode 5 would turn the
        // next case's first 5 into a switch back to 1.
        root->SetEditorMode(3);
        for (int32_t mode : c.selections)
            root->SetEditorMode(mode);
        EXPECT_EQ(root->GetEditorMode(), c.mode);
        // Exactly one of these tools may be active, or none when the mode is 1, which lies outside
        // the loop.
        for (int32_t mode = 2; mode <= 7; ++mode)
            EXPECT_EQ(root->GetTool(mode)->GetActive(), mode == c.mode) << "tool " << mode;
    }
}

TEST_F(EditorRootTest, HotKeysReachToolsOnlyWhenNotConsumed)
{
    RecordingTool objects(calls, "objects");
    root->SetToolForMode(QMEditorRoot::kModeObjects, &objects);
    SwitchOn();
    calls.clear();
    // F1 with the object editor on is not consumed: the object editor hears it.
    Key(59);
    EXPECT_THAT(calls, ElementsAre("objects input 59 255 down"));
    // A lone modifier and a mouse button (key 0) never reach a tool as keys or hot keys.
    calls.clear();
    for (uint8_t modifier : {29, 157, 42, 54, 56, 184})
    {
        Key(modifier);
        // Released before the next one is pressed, so that no modifier is still held when the
        // mouse and function keys follow.
        Key(modifier, true);
    }
    EXPECT_TRUE(calls.empty());
    root->ButtonPressed(223, false);
    root->ButtonReleased(223, false);
    // A mouse button arrives with key 0 and its own number, while a key arrives with button 255,
    // as in the F1 line above.
    EXPECT_THAT(calls, ElementsAre("objects input 0 223 down", "objects input 0 223 up"));
    // F2 switches to the terrain tool, then F1 back, consumed.
    calls.clear();
    Key(60);
    EXPECT_EQ(root->GetEditorMode(), QMEditorRoot::kModeTerrain);
    Key(59);
    EXPECT_EQ(root->GetEditorMode(), QMEditorRoot::kModeObjects);
    // The switches are seen, but no "input 60" or "input 59" line: a hot key that changes the mode
    // is used up by the root and does not reach the tool as well.
    EXPECT_THAT(calls, ElementsAre("objects off", "objects on"));
    // Without the focus nothing happens at all.
    calls.clear();
    // The focus is asked for at each event, so keys and mouse buttons are both dropped from here
    // on. F2 would otherwise change the mode, and the button would leave a line.
    world.hasFocus = false;
    Key(60);
    root->ButtonPressed(224, false);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(root->GetEditorMode(), QMEditorRoot::kModeObjects);
    world.hasFocus = true;
    // Ctrl+Q asks the level to switch the editor off.
    world.journal.clear();
    Key(29);
    Key(16);
    Key(29, true);
    // The request is posted, not sent. The level switches the editor off later, when it runs its
    // own queue, and not from inside the editor's key handler.
    EXPECT_THAT(Lines("post 8"), ElementsAre("post 8 7035 1.0"));
    ASSERT_EQ(world.level.Posted<DeactivateQMMsg>().size(), 1u);
    EXPECT_FALSE(world.level.Posted<DeactivateQMMsg>()[0]->quitting);
    EXPECT_TRUE(calls.empty());
    // The recorder is a local object and is gone before the fixture destroys the root, so the real
    // tool has to be back by then.
    root->SetToolForMode(QMEditorRoot::kModeObjects, &root->GetObjectEditor());
}

TEST_F(EditorRootTest, CtrlSSavesUnderTheNameOrOpensSaveAs)
{
    // The level hands the sends to the editor as the level manager does.
    for (uint32_t id : {7049u, 7050u})
        world.level.answers[id] = [this](BaseMessage& message) { return root->iSendMessage(&message); };
    std::optional<QMSaveDialogAnswer> dialog;
    root->GetZoneSaver().SetDialogRunner([&](QMSaveDialogAnswer answer) { dialog = std::move(answer); });
    SwitchOn();
    SaveName(u"");
    // Shift is released even when it was not pressed, so a release without a press must change
    // nothing. Both modifiers are up again after each call.
    auto ctrlS = [this](bool shift)
    {
        Key(29);
        if (shift)
            Key(42);
        Key(31);
        Key(29, true);
        Key(42, true);
    };
    // No save name: the dialog opens; a cancel changes nothing.
    ctrlS(false);
    ASSERT_TRUE(dialog.has_value());
    (*dialog)(std::nullopt);
    EXPECT_FALSE(root->HasSaveName());
    EXPECT_TRUE(Lines("send 8 7183").empty());
    // Loaded through the dialog: the flag is set, but an empty save name still opens save-as.
    root->GetLevelLoader().SetDialogRunner([](QMLoadDialogAnswer answer) { answer(true); });
    root->PostMessage(1.0f, std::make_unique<BaseMessage>(7052));
    EXPECT_TRUE(root->PumpMessages());
    // A successful load sets the same flag as a save. The next Ctrl+S therefore gets as far as
    // asking the level for the name, finds it empty and opens the dialog for that reason.
    EXPECT_TRUE(root->HasSaveName());
    dialog.reset();
    ctrlS(false);
    ASSERT_TRUE(dialog.has_value());
    // An answer that comes after the editor was deleted finds nothing to change.
    QMSaveDialogAnswer late = std::move(*dialog);
    // Moving the function out leaves the optional filled, so it has to be reset before it can show
    // again whether a dialog was opened.
    dialog.reset();
    // With a name Ctrl+S saves under it, Ctrl+Shift+S opens the dialog.
    SaveName(u"maps/Foo.qvz");
    world.journal.clear();
    ctrlS(false);
    EXPECT_FALSE(dialog.has_value());
    EXPECT_THAT(Lines("send 8 7183"),
                ElementsAre("send 8 7183 op=1 maps/Foo.qvz  10x10 lookup=0 auto=0 option=0"));
    ctrlS(true);
    EXPECT_TRUE(dialog.has_value());
    root.reset();
    world.journal.clear();
    // The dialog may outlive the editor, so its answer function must find out that the root is
    // gone before it touches it. The journal was cleared after the deletion, which sends messages
    // of its own.
    late(std::u16string(u"maps/Late.qvz"));
    EXPECT_TRUE(world.journal.empty());
}

TEST_F(EditorRootTest, CtrlShiftF12AsksForApprovalAndHandsTheAnswerToTheHook)
{
    SwitchOn();
    Key(88);
    EXPECT_TRUE(world.level.Posted<QMDisplayMessageBoxMsg>().empty()) << "F12 alone is the camera's";
    Key(29);
    Key(42);
    Key(88);
    const auto boxes = world.level.Posted<QMDisplayMessageBoxMsg>();
    ASSERT_EQ(boxes.size(), 1u);
    const QMDisplayMessageBoxMsg& box = *boxes[0];
    EXPECT_EQ(box.title, u"Approve QVP Map");
    EXPECT_EQ(box.button1, u"APPROVE");
    EXPECT_EQ(box.button2, u"");
    // The middle button is left without a label; approve and cancel take the first and the third.
    EXPECT_EQ(box.button3, u"CANCEL");
    EXPECT_EQ(box.promptName, u"qmqvpapprovalconfirmation");
    EXPECT_NE(box.thirdText.find(u"3. "), std::u16string::npos);
    EXPECT_NE(box.thirdText.find(u"press cancel"), std::u16string::npos);
    ASSERT_NE(box.callback, nullptr);
    // No hook is set yet, so this answer must simply go nowhere. The list below accordingly holds
    // CANCEL alone.
    box.callback(box.context, u"APPROVE");
    std::vector<std::u16string> answers;
    root->SetApprovalHook([&](const std::u16string& label) { answers.push_back(label); });
    box.callback(box.context, u"CANCEL");
    EXPECT_THAT(answers, ElementsAre(u"CANCEL"));
}

// The front keeps the approval box past the editor's end: an answer that comes after the editor was switched
// off, or after its root was deleted, reaches nothing.
TEST_F(EditorRootTest, AnApprovalAnswerAfterTheEditorEndedRunsNoHook)
{
    for (const bool deleted : {false, true})
    {
        SCOPED_TRACE(deleted ? "root deleted" : "editor switched off");
        // A new root for each pass, since the second pass deletes it. The new one is complete
        // before the assignment destroys the old one, so for a moment two roots exist.
        root = std::make_unique<QMEditorRoot>(EditorWorld::NoDatabase());
        // Drops the box of the previous pass; otherwise the count below would be two.
        world.level.posted.clear();
        SwitchOn();
        std::vector<std::u16string> answers;
        root->SetApprovalHook([&answers](const std::u16string& label) { answers.push_back(label); });
        Key(29);
        Key(42);
        Key(88);
        Key(29, true);
        Key(42, true);
        const auto boxes = world.level.Posted<QMDisplayMessageBoxMsg>();
        ASSERT_EQ(boxes.size(), 1u);
        // Callback and context are copied out, as a front that keeps the box open would hold them.
        const QMMessageBoxCallback callback = boxes[0]->callback;
        void* const context = boxes[0]->context;
        ASSERT_NE(callback, nullptr);
        // Shut down in both passes: the first leaves the root alive but off, the second also
        // deletes it.
        root->Shutdown(false);
        if (deleted)
            root.reset();

        // The context is handed back as it was given, perhaps long after the root is gone. The
        // callback may therefore not take it for a living root without checking first.
        callback(context, u"APPROVE");

        EXPECT_TRUE(answers.empty());
    }
}

TEST_F(EditorRootTest, ANewZoneRunsWithoutAToolAndIsUnsaved)
{
    root->SetToolForMode(QMEditorRoot::kModeObjects, new RecordingTool(calls, "objects"));
    SwitchOn();
    // Writes into the same vector as the tool, so that the order between the two becomes visible.
    world.level.answers[LevelZoneMsgCallMsg::kID] = [this](BaseMessage&)
    {
        calls.push_back("level makes the zone");
        return true;
    };
    calls.clear();
    auto request = std::make_unique<QMMsg7166>();
    request->text1 = u"Alpha";
    request->text2 = u"Beta";
    request->value1 = 4;
    request->value2 = 6;
    root->PostMessage(1.0f, std::move(request));
    EXPECT_TRUE(root->PumpMessages());
    // The tool is off while the level replaces the zone, so it cannot work on objects that are
    // being taken away. The earlier mode comes back afterwards.
    EXPECT_THAT(calls, ElementsAre("objects off", "level makes the zone", "objects on"));
    // op=0 makes a zone, where the saves above use op=1. The size 4x6 comes from the two values of
    // the request. The modified mark follows the call, so the new zone counts as unsaved at once.
    EXPECT_THAT(world.journal, ElementsAre("send 8 7183 op=0 Alpha Beta 4x6 lookup=0 auto=0 option=0",
                                           "send 8 7044 modified=1"));
    EXPECT_EQ(root->GetEditorMode(), QMEditorRoot::kModeObjects);
    delete root->GetTool(QMEditorRoot::kModeObjects);
    root->SetToolForMode(QMEditorRoot::kModeObjects, &root->GetObjectEditor());
}

TEST_F(EditorRootTest, AutoSaveRotatesThreeNamesOncePerIntervalAndAFrame)
{
    // The interval is read when the root is constructed, so the fixture's root has to be replaced
    // after the setting changes.
    world.settings.SetInt32(u"QM_AUTOSAVE_TIME", 1);
    root = std::make_unique<QMEditorRoot>(EditorWorld::NoDatabase());
    SwitchOn();
    SaveName(u"maps/Foo.qvz");
    std::vector<std::string> saves;
    float t = 100.0f;
    // The first check only starts the timer, at 100. With one minute as the interval the saves are
    // due at 160, 220, 280 and 340.
    root->CheckAutoSave(t);
    // 2440 frames of 0.1 seconds are 244 seconds: enough for four intervals with a little room for
    // rounding, and too short for a fifth.
    for (int frame = 0; frame < 4 * 61 * 10; ++frame)
    {
        t += 0.1f;
        world.journal.clear();
        root->CheckAutoSave(t);
        for (const std::string& line : Lines("send 8 7183"))
            saves.push_back(line + " at " + std::to_string(static_cast<int>(t)));
    }
    // The name loses its folder and gets a number that goes 1, 2, 3 and then 1 again, so no more
    // than three copies exist. They are marked auto=1 and leave the name of the level itself
    // alone.
    EXPECT_THAT(saves,
                ElementsAre("send 8 7183 op=1 Foo_autosave1.qvz  10x10 lookup=0 auto=1 option=0 at 160",
                            "send 8 7183 op=1 Foo_autosave2.qvz  10x10 lookup=0 auto=1 option=0 at 220",
                            "send 8 7183 op=1 Foo_autosave3.qvz  10x10 lookup=0 auto=1 option=0 at 280",
                            "send 8 7183 op=1 Foo_autosave1.qvz  10x10 lookup=0 auto=1 option=0 at 340"));
    // Without a name the timer still runs but nothing is written and the counter stays.
    SaveName(u"");
    world.journal.clear();
    // 70 more seconds contain one due time. The single 7017 send below shows that the timer ran
    // out once and was restarted, though nothing could be saved.
    for (int frame = 0; frame < 700; ++frame)
        root->CheckAutoSave(t += 0.1f);
    EXPECT_TRUE(Lines("send 8 7183").empty());
    EXPECT_EQ(Lines("send 8 7017").size(), 1u);
    SaveName(u"maps/Foo.qvz");
    world.journal.clear();
    // Does not wait for the timer. It takes number 2, because the last written copy was number 1
    // and the attempt without a name did not count.
    EXPECT_TRUE(root->SaveRecoveryCopy()) << "the recovery copy takes the same road at once";
    EXPECT_THAT(Lines("send 8 7183"),
                ElementsAre("send 8 7183 op=1 Foo_autosave2.qvz  10x10 lookup=0 auto=1 option=0"));
}

TEST_F(EditorRootTest, TheDisplayOptionsPostInOrderAndMaskMinusOneChangesNothing)
{
    SwitchOn();
    // All bits are set except bit 17, the wireframe.
    EXPECT_EQ(root->GetDisplayOptions(), 0xFFFDFFFFu);
    auto option = [this](int32_t mask, bool on)
    {
        auto message = std::make_unique<QMMsg7080>();
        message->displayOptions = mask;
        message->set = on;
        root->PostMessage(1.0f, std::move(message));
        // Cleared between posting and pumping, so the returned copy holds what this one option
        // caused.
        world.journal.clear();
        root->PumpMessages();
        return world.journal;
    };
    // As a bit mask, -1 would mean all options at once. It is treated as "no change" instead:
    // nothing is sent and no bit moves.
    EXPECT_TRUE(option(-1, false).empty());
    EXPECT_EQ(root->GetDisplayOptions(), 0xFFFDFFFFu);
    // The object mode's filters (blocking volumes, render-disabled objects, particles, then the hidden ones
    // to deselect) each ask the level for the placed objects.
    const std::string lists = "send 8 7054";
    EXPECT_THAT(option(0x20000, true),
                ElementsAre(lists, lists, lists, "send 8 7146 fog=1", "post 15 10040 0.3 switch=1 on=1",
                            "post 15 10040 0.3 switch=4 on=1", "post 15 10034 0.1 switch=3 on=1", lists));
    // 0x200 is the fog and 0x8 the terrain, and just those two lines change. The wireframe stays
    // on from the step before, since an option touches only the bits of its mask.
    EXPECT_THAT(option(0x200 | 0x8, false),
                ElementsAre(lists, lists, lists, "send 8 7146 fog=0", "post 15 10040 0.3 switch=1 on=0",
                            "post 15 10040 0.3 switch=4 on=1", "post 15 10034 0.1 switch=3 on=1", lists));
    EXPECT_THAT(option(0x80, false),
                ElementsAre(lists, lists, lists, "send 8 7146 fog=0", "post 15 10040 0.3 switch=1 on=0",
                            "post 15 10040 0.3 switch=4 on=0", "post 15 10034 0.1 switch=3 on=1", lists));
    EXPECT_TRUE(root->GetTerrainManager().IsFlairShown());
    option(0x2, false);
    EXPECT_FALSE(root->GetTerrainManager().IsFlairShown());
    // From 0xFFFDFFFF: the wireframe bit gives 0xFFFFFFFF, taking off 0x208 gives 0xFFFFFDF7, 0x80
    // gives 0xFFFFFD77, and 0x2 gives 0xFFFFFD75.
    EXPECT_EQ(root->GetDisplayOptions(), 0xFFFFFD75u);
    // Shutting down restores the display and leaves the options as they were.
    world.journal.clear();
    // Sends the normal view whatever the options say: fog, terrain and water on, wireframe off.
    // The option bits are kept, so a later start can apply them again.
    root->RestoreDisplay();
    EXPECT_THAT(world.journal,
                ElementsAre("send 8 7146 fog=1", "post 15 10040 0.3 switch=1 on=1",
                            "post 15 10040 0.3 switch=4 on=1", "post 15 10034 0.1 switch=3 on=0"));
    EXPECT_EQ(root->GetDisplayOptions(), 0xFFFFFD75u);
}

TEST_F(EditorRootTest, TheFrontCoversTheRightPanelAndTheTopBarOrTheCompactButton)
{
    SwitchOn();
    world.render.Answer<RenderGetScreenSizeMsg>(
        [](RenderGetScreenSizeMsg& size)
        {
            size.width = 1920;
            size.height = 1080;
            return true;
        });
    // The answer below reads these by reference, so each case moves the mouse by assigning them.
    int32_t x = 0;
    int32_t y = 0;
    world.input.Answer<InputMsg6010>(
        [&](InputMsg6010& mouse)
        {
            mouse.x = x;
            mouse.y = y;
            return true;
        });
    // On a screen 1920 wide the compact button begins right of 1880 and ends above 40: (1881, 39)
    // is over it, while (1880, 20) and (1900, 40) just miss. In the compact layout the top bar no
    // longer counts, as (100, 20) shows in both forms.
    const struct
    {
        int32_t x, y;
        bool compact, over;
    } cases[] = {{1700, 500, false, true},  {1600, 500, false, false}, {100, 20, false, true},
                 {100, 1050, false, false}, {1881, 39, true, true},    {1880, 20, true, false},
                 {1900, 40, true, false},   {100, 20, true, false},    {639, 500, false, false}};
    for (const auto& c : cases)
    {
        QMMsg7148 compact;
        compact.flag = c.compact;
        root->iSendMessage(&compact);
        x = c.x;
        y = c.y;
        IsMouseOverUIQMMsg ask;
        world.journal.clear();
        // The message counts as answered in either case; whether the mouse is over the front is
        // told by the field alone.
        EXPECT_TRUE(root->iSendMessage(&ask));
        EXPECT_EQ(ask.mouseOverUI, c.over) << c.x << "," << c.y << " compact " << c.compact;
        EXPECT_EQ(Lines("send 2 6013").size(), c.over ? 1u : 0u);
    }
}

TEST_F(EditorRootTest, TheTerrainFlagIsKeptForTheUnsavedQuestion)
{
    SwitchOn();
    QMSetTerrainModifiedMsg set;
    set.modified = true;
    root->iSendMessage(&set);
    QMMsg7048 ask;
    // Set to the opposite beforehand, so that the true below can only come from the editor.
    ask.unsavedChanges = false;
    root->iSendMessage(&ask);
    EXPECT_TRUE(ask.unsavedChanges);
}
TEST(EditorDisplay, EveryOptionBitHidesItsOwnStepsAndTheOrderStays)
{
    using E = QMEditorRoot::DisplayEffect;
    const std::vector<E> order = {
        E::kPlainObjects, E::kBlockingVolumes, E::kRenderDisabled, E::kParticles, E::kParticleObjects,
        E::kEnemies,      E::kSounds,          E::kMarkers,        E::kFlair,     E::kFog,
        E::kTerrain,      E::kWater,           E::kWireframe};
    // An effect may depend on several bits: the blocking volumes go off with bit 0 or with bit 14,
    // the particle objects with bit 12 or with bit 13. A bit that is not listed hides nothing.
    const std::map<int, std::set<E>> hides = {
        {0, {E::kPlainObjects, E::kBlockingVolumes, E::kRenderDisabled}},
        {1, {E::kFlair}},
        {3, {E::kTerrain}},
        {5, {E::kSounds}},
        {7, {E::kWater}},
        {9, {E::kFog}},
        {11, {E::kEnemies}},
        {12, {E::kParticles, E::kParticleObjects}},
        {13, {E::kParticleObjects}},
        {14, {E::kBlockingVolumes}},
        {15, {E::kMarkers}},
        {16, {E::kRenderDisabled}},
        {17, {E::kWireframe}},
    };
    for (int bit = 0; bit < 32; ++bit)
    {
        const auto found = hides.find(bit);
        const std::set<E> off = found != hides.end() ? found->second : std::set<E>{};
        // All options on but one. The one is unsigned so that the shift also holds for bit 31.
        const auto steps = QMEditorRoot::DisplaySteps(~(uint32_t{1} << bit));
        // A hidden effect keeps its step with on set to false. Leaving the step out would leave
        // the thing displayed as it was before.
        ASSERT_EQ(steps.size(), order.size());
        for (size_t i = 0; i < steps.size(); ++i)
        {
            EXPECT_EQ(steps[i].effect, order[i]) << "step " << i;
            EXPECT_EQ(steps[i].on, !off.contains(order[i])) << "bit " << bit << " step " << i;
        }
    }
}

TEST_F(EditorRootTest, FocusLossResetsTheCameraAndTellsEveryTool)
{
    RecordingTool terrainTool(calls, "terrain");
    root->SetToolForMode(QMEditorRoot::kModeTerrain, &terrainTool);
    SwitchOn();
    // Holds a camera button down, so that there is something for the loss of focus to drop.
    root->GetCamera().ButtonHeld(224, false);
    world.hasFocus = false;
    calls.clear();
    root->Run(1.0f, 0.1f);
    EXPECT_THAT(calls, ElementsAre("terrain focus lost")) << "no tool runs without the focus";
    world.journal.clear();
    // The camera is run directly, because the root's own Run does nothing more without the focus.
    // A button still held would show up as a 3081 send.
    root->GetCamera().Run(0.1f);
    EXPECT_TRUE(Lines("send 6 3081").empty()) << "the held button was dropped";
    world.hasFocus = true;
    calls.clear();
    root->Run(1.1f, 0.1f);
    // The tool hears of the focus before it runs, both within the same frame.
    EXPECT_THAT(calls, ElementsAre("terrain focus gained", "terrain run"));
    root->SetToolForMode(QMEditorRoot::kModeTerrain, &root->GetTerrainManager());
}

TEST_F(EditorRootTest, ZoneEventsSetTheUnsavedStateAndTheCollectibleIds)
{
    SwitchOn();
    Scene scene(GetKYNInterfaceTable());
    std::vector<SceneObjectRequest> objects;
    // The highest id stands in the middle, so taking the first or the last object's id would give
    // a wrong counter.
    for (int32_t id : {12, 40, 7})
    {
        auto request = std::make_shared<ResMgrLoadObjectMsg>();
        request->objectID = id;
        request->configData.SetInt32(u"collectible_id", id);
        objects.push_back(request);
    }
    auto plain = std::make_shared<ResMgrLoadObjectMsg>();
    // Has no collectible_id in its data. If the object id were taken instead, the counter would
    // become 100 and not 41.
    plain->objectID = 99;
    objects.push_back(plain);
    scene.AddObjects(objects, {}, {});
    root->RaiseCollectibleIdCounter(scene);
    EXPECT_EQ(KYNCollectibleComponent::GetNextCollectibleID(), 41);
    world.journal.clear();
    Zone zone(GetKYNInterfaceTable());
    root->HandleZoneLoaded(zone);
    // The scene manager takes the zone's scenes and then its transitions, each time sending the front its list.
    EXPECT_THAT(world.journal,
                ElementsAre("send 14 7153", "send 14 7153", "send 8 7044 modified=0", "post 8 7217 0.1"));
    ASSERT_EQ(world.level.Posted<QMLoadSpawnerNetworkObjectsMsg>().size(), 1u);
    EXPECT_EQ(world.level.Posted<QMLoadSpawnerNetworkObjectsMsg>()[0]->templateID, -1);
    EXPECT_TRUE(world.level.Posted<QMLoadSpawnerNetworkObjectsMsg>()[0]->allNetworks);
    world.journal.clear();
    root->HandleNewZone(zone);
    // An empty zone starts counting from 1 again, whatever the loaded zone had raised the counter
    // to.
    EXPECT_EQ(KYNCollectibleComponent::GetNextCollectibleID(), 1);
    EXPECT_THAT(world.journal,
                ElementsAre("send 6 3056 camera=6", "send 6 3066 camera=6", "send 8 7044 modified=1"));
}

TEST_F(EditorRootTest, ThePendingLoadsAreShownOnlyWhenTheyChange)
{
    SwitchOn();
    uint32_t total = 0;
    world.resmgr.Answer<ResMgrGetPendingCountMsg>(
        [&](ResMgrGetPendingCountMsg& pending)
        {
            EXPECT_TRUE(pending.selectLoad && pending.selectCallbacks && pending.selectDelayedLoads &&
                        pending.selectPriorityDownloads && pending.selectBackgroundDownloads);
            pending.total = total;
            pending.delayedLoadCount = total / 2;
            return true;
        });
    std::vector<std::pair<int32_t, int32_t>> shown;
    world.ui.Answer<UIUpdateNumLoadObjectsRemaining>(
        [&](UIUpdateNumLoadObjectsRemaining& show)
        {
            shown.emplace_back(show.remaining, show.total);
            return true;
        });
    // The first 0 equals the starting state and shows nothing, and the second 6 is no change. The
    // last 0 must be shown, or the front would go on displaying 2.
    for (uint32_t count : {0u, 6u, 6u, 2u, 0u})
    {
        total = count;
        root->UpdateSceneObjectLoadRemaining();
    }
    // The pending total is shown as the remaining number and the delayed loads as the total, so 6
    // pending loads give 6 and 3.
    EXPECT_THAT(shown, ElementsAre(std::pair{6, 3}, std::pair{2, 1}, std::pair{0, 0}));
}

TEST_F(EditorRootTest, TheSpawnMarkerIsAPlayerStartUnderASceneId)
{
    SwitchOn();
    world.gameobj.Answer<KYNGetNewObjectIDMsg>(
        [](KYNGetNewObjectIDMsg& id)
        {
            EXPECT_EQ(id.kind, 3);
            id.newID = 4242;
            return true;
        });
    // A copy, because the sent message may be gone by the time the checks below read it.
    ResMgrLoadObjectMsg load;
    world.resmgr.Answer<ResMgrLoadObjectMsg>(
        [&](ResMgrLoadObjectMsg& sent)
        {
            load = sent;
            return true;
        });
    auto marker = std::make_unique<QMPlayerSpawnMarkerMsg>();
    marker->position = NiPoint3(1.0f, 2.0f, 3.0f);
    marker->rotation = NiQuaternion(0.5f, 0.5f, 0.5f, 0.5f);
    root->PostMessage(1.0f, std::move(marker));
    root->PumpMessages();
    EXPECT_EQ(load.objectID, 4242);
    // The marker message brings only a position and a rotation; template, load kind, scale and
    // flag are filled in by the editor.
    EXPECT_EQ(load.templateID, 1931);
    EXPECT_EQ(load.loadKind, 15);
    EXPECT_EQ(load.position, NiPoint3(1.0f, 2.0f, 3.0f));
    EXPECT_FLOAT_EQ(load.scale, 1.0f);
    EXPECT_EQ(load.flag1, 1);
}
TEST_F(EditorRootTest, ARootDeletedWhileOnTakesItsSinksOffTheInputList)
{
    SwitchOn();
    // This puts two more sinks on the input list and takes the object mode's off, so the deletion
    // meets a different set than the one Startup registered.
    root->SetEditorMode(QMEditorRoot::kModeMeasuring);
    world.journal.clear();
    // Deleted without a Shutdown, so the destructor itself has to take the sinks off. One that
    // stayed would leave the input list with a pointer to a destroyed object.
    root.reset();
    EXPECT_EQ(Lines("send 2 6019").size(), 4u)
        << "the measuring tool's, its path editor's, the camera's and the editor's";
}
TEST_F(EditorRootTest, CtrlOQueuesTheLoadDialogAndTheFKeysPickTheirTools)
{
    SwitchOn();
    bool asked = false;
    root->GetLevelLoader().SetDialogRunner(
        [&](QMLoadDialogAnswer answer)
        {
            asked = true;
            answer(false);
        });
    Key(24);
    EXPECT_EQ(root->GetQueuedCount(), 0u) << "O without Ctrl is no hot key";
    Key(29);
    Key(24);
    Key(29, true);
    // The key only queues the request. The dialog opens when the queue is pumped, not from inside
    // the key handler.
    EXPECT_EQ(root->GetQueuedCount(), 1u);
    EXPECT_TRUE(root->PumpMessages());
    EXPECT_TRUE(asked);
    EXPECT_FALSE(root->HasSaveName()) << "nothing was loaded";
    // The editor is in object mode here, so paths comes first and objects last. Each key then
    // causes a real change of mode and none passes just because the mode was already right.
    const struct
    {
        uint8_t key;
        int32_t mode;
    } keys[] = {
        {63, QMEditorRoot::kModePaths}, {60, QMEditorRoot::kModeTerrain}, {59, QMEditorRoot::kModeObjects}};
    for (const auto& k : keys)
    {
        Key(k.key);
        EXPECT_EQ(root->GetEditorMode(), k.mode) << int(k.key);
    }
}
} // namespace
