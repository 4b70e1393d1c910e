/*
 * Runs the whole build mode, from entry through the screens' callbacks to the exit, and checks the
 * exact order of messages it sends to its neighbours. Six recorders share one log, which the
 * fixture turns into text lines, so a change of order between two interfaces shows as well as one
 * within an interface. A case enters with Activate, acts through the manager or through the
 * callbacks it registered, and leaves with Deactivate. Posted messages wait in the recorders until
 * a case drains them, so the state between a leave and the UI's next cycle can be tested too.
 */
#include "kynruzadezoreru/B3BrickGroup.h"
#include "kynruzadezoreru/BBBManager.h"
#include "kynruzadezoreru/KYNBBBInterface.h"

#include "client/KYNMainStateMachine.h"
#include "gamemessages/B3InterfaceAction.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetDataCacheObjects.h"
#include "gamemessages/GetEquippedItems.h"
#include "gamemessages/GetPropertyData.h"
#include "kyncamera/CameraGetTransformMsg.h"
#include "kyngame/testing/GameObjTestFakes.h"
#include "kyngame/testing/LocalCharacterFake.h"
#include "kyngame/testing/RecordingUIRegistry.h"
#include "kyninput/InputMsg6018.h"
#include "kyninput/OverrideCursorMsg.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelMsg7141.h"
#include "kynlevel/LevelSetLightEnvDataMsg.h"
#include "kynlevel/LevelSetSkyDomeMsg.h"
#include "kynrender/RenderMsg10059.h"
#include "kynrender/RenderMsg10060.h"
#include "kynrender/RenderMsg10061.h"
#include "kynui/UIHandlerTableMessage.h"
#include "kynui/UISendMessage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr KYNOBJID kCharacter = 1001;
constexpr KYNOBJID kProperty = 7007;

// The grid as the manager drives it, each call one line.
class RecordingGrid : public BBBVisualGrid
{
public:
    // The list belongs to the fixture and is held by reference, because the manager owns the grid
    // and a case still reads the lines after the grid was shut down or its manager replaced.
    explicit RecordingGrid(std::vector<std::string>& calls) : mCalls(calls) {}
    void Create(int32_t mode) override { mCalls.push_back("create " + std::to_string(mode)); }
    void Hide(int32_t part) override { mCalls.push_back("hide " + std::to_string(part)); }
    void Show(int32_t part) override { mCalls.push_back("show " + std::to_string(part)); }
    void Attach(NiNode* parent) override { mCalls.push_back(parent != nullptr ? "attach" : "attach none"); }
    void SetSize(const NiPoint3& size) override { mCalls.push_back("size " + Text(size)); }
    // Reading the position adds no line, so the expected lists hold only what changes the grid.
    NiPoint3 GetPosition() const override { return mPosition; }
    void SetPosition(const NiPoint3& position) override
    {
        mPosition = position;
        mCalls.push_back("position " + Text(position));
    }
    void SetCells(int32_t x, int32_t y, int32_t z) override
    {
        mCalls.push_back("cells " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z));
    }
    void Shutdown() override { mCalls.push_back("shutdown"); }

    static std::string Text(const NiPoint3& p)
    {
        // %g keeps six significant digits and drops trailing zeros, so the float nearest to 80.64
        // prints as "80.64" and 8.0f as "8". The expected strings depend on that.
        char text[64];
        std::snprintf(text, sizeof(text), "%g %g %g", static_cast<double>(p.x), static_cast<double>(p.y),
                      static_cast<double>(p.z));
        return text;
    }

private:
    std::vector<std::string>& mCalls;
    NiPoint3 mPosition = NiPoint3::ZERO;
};

// A selectable of the model: a part, or a group under an optional parent group.
struct TestSelectable : B3BrickObject
{
    // The child holds a counted reference to its parent and the parent knows nothing of its
    // children, so a chain stays alive from its innermost element without forming a cycle.
    explicit TestSelectable(bool group, B3BrickObject* above = nullptr) : isGroup(group), parent(above) {}
    bool IsGroup() const override { return isGroup; }
    B3BrickObject* getParent() const override { return parent; }
    void showBounds(const NiColorA&) override {}
    void hideBounds() override {}
    bool containsPart(B3Part*, bool) override { return false; }
    void collectParts(Set&) override {}
    void collectChildren(Set&) override {}
    void setGroup(B3BrickGroup*) override {}
    // Gives null even when isGroup is true, since no real B3BrickGroup stands behind this object.
    // Cases can use it only on paths that get by with IsGroup and getParent.
    void asGroup(NiPointer<B3BrickGroup>& group) override { group = nullptr; }
    bool isGroup;
    B3BrickObjectPtr parent;
};

// The manager among recorded neighbours (input 2, game objects 5 with the local character, camera 6, level
// 8, UI 14 with its handler tables, render 15) and the build-mode interface (13) that answers its colour
// questions. Every message reaches one log; a case reads it as lines such as "5 send 5003 1197" (a game
// message to the character), "14 post 14124 B3SetActiveToolMode at 0.10" (a UI service) or
// "14 send 14126 B3Close" (a UI handler).
class BuildModeEntryTest : public ::testing::Test
{
protected:
    BuildModeEntryTest()
        : input(2, nullptr, &log), objects(5, nullptr, &log), camera(6, nullptr, &log),
          level(8, nullptr, &log), ui(14, nullptr, &log), render(15, nullptr, &log), bbb(&table),
          character(objects, kCharacter), registry(ui)
    {
        // The hooks go in before the manager is made at the end of this constructor, so nothing it
        // sends on the way escapes them.
        for (RecordingInterface* recorder : Recorders())
        {
            table.RegisterInterface(recorder);
            // The detail is written down during the call, as a sent message need not outlive it.
            // Lines pairs the nth sent entry of an interface with the nth string here, so the hook
            // has to add exactly one string per sent message, even an empty one.
            recorder->onMessage = [this, recorder](BaseMessage& message)
            { sentDetails[recorder->GetInterfaceID()].push_back(Detail(message)); };
        }
        table.RegisterInterface(&bbb);
        bbb.Startup();
        character.otherObjects = [this](GameMsgWrapperBase& wrapper) { return AnswerOtherObject(wrapper); };
        camera.Answer<CameraGetTransformMsg>(
            [this](CameraGetTransformMsg& asked)
            {
                asked.transform.m_Translate = cameraAt;
                return true;
            });
        level.Answer<LevelMsg7141>(
            [](LevelMsg7141& current)
            {
                // The values differ from one another and from the build lighting, so a case can
                // tell whether the manager gave back what it was told here.
                current.ambient = NiColor(0.1f, 0.2f, 0.3f);
                current.lightPosition = NiPoint3(1.0f, 2.0f, 3.0f);
                current.fogColor = NiColor(0.5f, 0.5f, 0.5f);
                current.skyDomeName = u"mesh\\zone\\sky.nif";
                current.rangeMax.fogFar = 900.0f;
                return true;
            });
        // The state machine is one object for the whole process. The fixture puts an empty one in
        // its place and keeps the former, so states pushed by a case do not reach other tests.
        previousMachine = std::move(GetKYNMainStateMachine());
        GetKYNMainStateMachine() = std::make_unique<KYNMainStateMachine>();
        MakeManager();
    }
    ~BuildModeEntryTest() override
    {
        // The manager goes first, while the table, the build interface and the fixture's state
        // machine are still there for whatever its destruction needs. Only then is the former
        // state machine put back.
        manager = nullptr;
        GetKYNMainStateMachine() = std::move(previousMachine);
        bbb.Shutdown();
        table.UnregisterInterface(&bbb);
    }

    std::vector<RecordingInterface*> Recorders() { return {&input, &objects, &camera, &level, &ui, &render}; }

    void MakeManager()
    {
        // Replaces the manager of an earlier call, but the new grid writes to the same list, so
        // grid lines run on over managers until a case clears them.
        manager = new BBBManager(table, std::make_unique<RecordingGrid>(grid));
        manager->CreateTools();
    }

    bool AnswerOtherObject(GameMsgWrapperBase& wrapper)
    {
        // Called for game messages to other objects than the local character. True means answered:
        // the data cache query on target 0 gets a true with nothing filled in, the property
        // answers only while propertyAnswers is set, and everything else stays unanswered.
        GameMessageBase& message = wrapper.GetGameMessage();
        if (wrapper.targetID == 0 && message.messageID == GetDataCacheObjects::kID)
        {
            return true;
        }
        if (wrapper.targetID == kProperty && message.messageID == GetPropertyData::kID && propertyAnswers)
        {
            auto& data = static_cast<GetPropertyData&>(message).data;
            data.points = propertyPoints;
            data.values35[0] = propertyHeight;
            return true;
        }
        return false;
    }

    static std::string Detail(BaseMessage& message)
    {
        // The text after the id is what tells two messages with the same id apart: the inner
        // message of a game wrapper, the name of a UI message, or the callback a handler message
        // registers or removes. The rest give an empty string and Lines leaves the detail out.
        switch (message.msgID)
        {
        case GameMsgWrapperBase::kMessageID:
            return std::to_string(static_cast<GameMsgWrapperBase&>(message).GetGameMessage().messageID);
        case UISendMessage::kID:
            return static_cast<UISendMessage&>(message).name.GetString();
        case 14126:
        case 14127:
        case 14128:
        case 14129:
            return static_cast<UIHandlerTableMessage&>(message).name;
        default:
            return "";
        }
    }

    RecordingInterface& Recorder(int32_t id)
    {
        for (RecordingInterface* recorder : Recorders())
        {
            if (recorder->GetInterfaceID() == id)
            {
                return *recorder;
            }
        }
        // Reached only for an id that is not one of the six. The log is written by these recorders
        // alone, so Lines does not get here.
        return input;
    }

    // The log since the last Clear, one line per message with what it carries.
    std::vector<std::string> Lines()
    {
        std::vector<std::string> lines;
        // Sends and posts are counted apart for each interface, because their details come from
        // two different lists while the log mixes them in one order.
        std::map<int32_t, size_t> sent;
        std::map<int32_t, size_t> posted;
        for (const InterfaceLog::Entry& entry : log.entries)
        {
            const int32_t id = entry.interfaceID;
            std::string detail;
            if (entry.posted)
            {
                // The recorder keeps its older posts when the log is cleared, so the index starts
                // at the count saved by Clear. With three UI posts before the Clear, the first
                // logged afterwards is posts[3]. The at calls throw if log and lists get out of
                // step.
                detail = Detail(*Recorder(id).posts.at(postsBefore[id] + posted[id]++).message);
            }
            else
            {
                detail = sentDetails[id].at(sent[id]++);
            }
            std::string line =
                std::to_string(id) + (entry.posted ? " post " : " send ") + std::to_string(entry.msgID);
            if (!detail.empty())
            {
                line += " " + detail;
            }
            if (entry.posted)
            {
                char priority[16];
                // Two decimals are enough to tell the priorities in use apart and hide float
                // noise, so 0.99f reads "0.99".
                std::snprintf(priority, sizeof(priority), " at %.2f", static_cast<double>(entry.priority));
                line += priority;
            }
            lines.push_back(line);
        }
        return lines;
    }
    void Clear()
    {
        // Starts a new stretch for Lines without dropping the recorders' posts: it only notes how
        // many there are. Posted still returns the earlier ones, and character.heard, grid and the
        // registry keep their content, so cases clear those themselves where it matters.
        log.Clear();
        sentDetails.clear();
        for (RecordingInterface* recorder : Recorders())
        {
            postsBefore[recorder->GetInterfaceID()] = recorder->posts.size();
        }
    }

    BBBMsg2001 Entry(int32_t kind, KYNOBJID property = 0)
    {
        // Kind 0 is the separate build space, 1 builds in place and 2 on a property, whose object
        // id counts only there; 0 means no property.
        BBBMsg2001 entry;
        entry.placementKind = kind;
        entry.propertyObject = property;
        return entry;
    }

    // The posted messages of one class to one recorder, in order.
    template <typename Message> std::vector<Message*> Posted(RecordingInterface& recorder)
    {
        return recorder.Posted<Message>();
    }

    // The log and the table are declared first since the recorders, the build interface and the
    // manager point into them, and the recorders come before character and registry, which are
    // built on them.
    InterfaceLog log;
    KYNInterfaceTable table;
    RecordingInterface input;
    RecordingInterface objects;
    RecordingInterface camera;
    RecordingInterface level;
    RecordingInterface ui;
    RecordingInterface render;
    KYNBBBInterface bbb;
    LocalCharacterFake character;
    RecordingUIRegistry registry;
    std::vector<std::string> grid;
    BBBManagerPtr manager;
    std::map<int32_t, std::vector<std::string>> sentDetails;
    std::map<int32_t, size_t> postsBefore;
    // Right of the origin, below it and on the negative z side, so each axis gives the grid a
    // clear side to choose.
    NiPoint3 cameraAt = NiPoint3(5.0f, -1.0f, -3.0f);
    bool propertyAnswers = true;
    std::vector<NiPoint3> propertyPoints;
    float propertyHeight = 0.0f;
    std::unique_ptr<StateMachine> previousMachine;
};

using Lines = std::vector<std::string>;

Lines Join(std::initializer_list<Lines> parts)
{
    Lines joined;
    for (const Lines& part : parts)
    {
        joined.insert(joined.end(), part.begin(), part.end());
    }
    return joined;
}

// The order is part of the expectation: these names become the expected lines one by one, the
// message callbacks before the two services, both when registering and when removing.
const char* const kMessageCallbacks[] = {
    "B3ActionBarButtonClick", "B3GroupsBarButtonClick", "B3SetBuildingMode", "B3Close",      "B3SaveMetaData",
    "B3ToggleGridVisible",    "B3AmbientLightChange",   "B3GridSizeChange",  "B3ColorPicked"};
const char* const kServiceCallbacks[] = {"B3GetRGBForBRIKColorID", "B3GetCurrentColorID"};

Lines Callbacks(const char* verb, const char* messageID, const char* serviceID, const char* suffix)
{
    // Gives eleven lines, nine for the message callbacks and two for the services. With "post",
    // "14127", "14129" and " at 1.00" the first is "14 post 14127 B3ActionBarButtonClick at 1.00"
    // and the last "14 post 14129 B3GetCurrentColorID at 1.00".
    Lines lines;
    for (const char* name : kMessageCallbacks)
    {
        lines.push_back(std::string("14 ") + verb + " " + messageID + " " + name + suffix);
    }
    for (const char* name : kServiceCallbacks)
    {
        lines.push_back(std::string("14 ") + verb + " " + serviceID + " " + name + suffix);
    }
    return lines;
}

// The pieces of the entry and the exit, in their order.
const Lines kEntryStart = {"5 send 5004", "5 send 5003 1197", "5 send 5004"};
// Asked only when entering the build space, and before its lighting is sent; asked any later, the
// answer to be restored would be the build lighting itself.
const Lines kTakeLevelLight = {"8 send 7141"};
const Lines kInputAndImposters = {"2 send 6018", "2 send 6024", "5 send 5003 403", "15 send 10041"};
// Draws only the build group, then sends the build lighting and posts the build sky. In place the
// group is added to what is drawn instead and the level keeps its light and sky.
const Lines kBuildSpace = {"15 send 10059", "8 send 7139", "8 post 7004 at 0.99"};
const Lines kInPlace = {"15 send 10060"};
const Lines kCameraMade = {"6 send 3000", "6 send 3074", "6 send 3056", "6 send 3069"};
const Lines kPropertyAsked = {"5 send 5003 651"};
// Building in the world shows the build area's bubble, and leaving takes it out of rendering.
const Lines kBubbleShown = {"15 post 10009 at 1.00"};
const Lines kBubbleDropped = {"15 post 10020 at 1.00"};
// The camera's 3008 and the marquees' render posts stand among the UI lines because the log is
// shared; moving one of them past a UI message breaks the comparison.
const Lines kEntryUI = {"14 send 14124 ToggleBrikBag",
                        "14 send 14124 ToggleBackpack",
                        "14 send 14124 BBBToggleSaveMetadata",
                        "6 send 3008",
                        // The marquees of the five selecting tools start with their tools.
                        "15 post 10009 at 1.00",
                        "15 post 10009 at 1.00",
                        "15 post 10009 at 1.00",
                        "15 post 10009 at 1.00",
                        "15 post 10009 at 1.00",
                        "14 post 14124 B3SetActiveToolMode at 0.10",
                        "14 post 14124 B3SetColorPickerSelectedID at 0.10",
                        "14 send 14126 FreeBuild_ConfirmLoadItem",
                        "14 send 14126 FreeBuild_CancelLoadItem",
                        "14 send 14124 SendChat",
                        // The stored autosave is asked for (the network interface is not recorded).
                        "14 send 14124 ToggleTooltip"};
const Lines kRegistered = Callbacks("send", "14126", "14128", "");

// The five marquees go with their tools' shutdown, then the widget node.
const Lines kExitStart = {"5 send 5004",
                          "5 send 5003 1197",
                          "15 post 10020 at 1.00",
                          "15 post 10020 at 1.00",
                          "15 post 10020 at 1.00",
                          "15 post 10020 at 1.00",
                          "15 post 10020 at 1.00",
                          "15 post 10020 at 1.00",
                          "2 send 6019",
                          "5 send 5004",
                          "5 send 5003 403",
                          "14 send 14124 SendChat",
                          "14 send 14127 FreeBuild_ConfirmLoadItem",
                          "14 send 14127 FreeBuild_CancelLoadItem",
                          "15 send 10041",
                          "2 send 6024",
                          "6 send 3073",
                          "6 send 3011"};
// Sent for a normal exit and before a re-entry, but not after a network reset.
const Lines kScenesBack = {"14 send 14075"};
// Belongs to leave mode 0 alone. The same holds for drawing the world again, dropping the build
// group and giving back the sky, while the level's light comes back in all three modes.
const Lines kNormalExit = {"14 post 14077 at 1.00", "8 send 7189"};
const Lines kWorldDrawnAgain = {"15 send 10059"};
const Lines kBuildGroupDropped = {"15 send 10061"};
const Lines kLevelLightBack = {"8 send 7139"};
const Lines kLevelSkyBack = {"8 post 7004 at 0.99"};
// Registration is sent but removal is posted, so after a leave the callbacks stay reachable until
// the UI serves its queue.
const Lines kRemoved = Callbacks("post", "14127", "14129", " at 1.00");

struct GoldenCase
{
    const char* name;
    int32_t kind;
    KYNOBJID property;
    // 0 is the normal exit, 1 a network reset and 2 a leave that is followed by another entry.
    int32_t leaveMode;
    Lines entry;
    Lines exit;
};
} // namespace

TEST_F(BuildModeEntryTest, EntersAndLeavesInTheGoldenOrder)
{
    // The three kinds crossed with the three leave modes. The last row enters kind 2 with object
    // 0, so the property is not asked and the 651 line is absent from its entry.
    const GoldenCase cases[] = {
        {"build space, normal exit", 0, 0, 0,
         Join({kEntryStart, kTakeLevelLight, kInputAndImposters, kBuildSpace, kCameraMade, kEntryUI,
               kRegistered}),
         Join({kExitStart, kScenesBack, kNormalExit, kWorldDrawnAgain, kLevelLightBack, kLevelSkyBack,
               kRemoved})},
        {"build space, network reset", 0, 0, 1,
         Join({kEntryStart, kTakeLevelLight, kInputAndImposters, kBuildSpace, kCameraMade, kEntryUI,
               kRegistered}),
         Join({kExitStart, kLevelLightBack, kRemoved})},
        {"build space, re-entry next", 0, 0, 2,
         Join({kEntryStart, kTakeLevelLight, kInputAndImposters, kBuildSpace, kCameraMade, kEntryUI,
               kRegistered}),
         Join({kExitStart, kScenesBack, kLevelLightBack, kRemoved})},
        {"in place, normal exit", 1, 0, 0,
         Join({kEntryStart, kInputAndImposters, kInPlace, kCameraMade, kBubbleShown, kEntryUI, kRegistered}),
         Join({kExitStart, kScenesBack, kNormalExit, kBuildGroupDropped, kBubbleDropped, kRemoved})},
        {"in place, network reset", 1, 0, 1,
         Join({kEntryStart, kInputAndImposters, kInPlace, kCameraMade, kBubbleShown, kEntryUI, kRegistered}),
         Join({kExitStart, kBubbleDropped, kRemoved})},
        {"in place, re-entry next", 1, 0, 2,
         Join({kEntryStart, kInputAndImposters, kInPlace, kCameraMade, kBubbleShown, kEntryUI, kRegistered}),
         Join({kExitStart, kScenesBack, kBubbleDropped, kRemoved})},
        {"property, normal exit", 2, kProperty, 0,
         Join(
             {kEntryStart, kInputAndImposters, kInPlace, kCameraMade, kPropertyAsked, kBubbleShown, kEntryUI, kRegistered}),
         Join({kExitStart, kScenesBack, kNormalExit, kBuildGroupDropped, kBubbleDropped, kRemoved})},
        {"property, network reset", 2, kProperty, 1,
         Join(
             {kEntryStart, kInputAndImposters, kInPlace, kCameraMade, kPropertyAsked, kBubbleShown, kEntryUI, kRegistered}),
         Join({kExitStart, kBubbleDropped, kRemoved})},
        {"property without its object, re-entry next", 2, 0, 2,
         Join({kEntryStart, kInputAndImposters, kInPlace, kCameraMade, kBubbleShown, kEntryUI, kRegistered}),
         Join({kExitStart, kScenesBack, kBubbleDropped, kRemoved})},
    };
    propertyPoints = {NiPoint3(1.0f, 0.0f, 1.0f), NiPoint3(5.0f, 0.0f, 3.0f)};
    for (const GoldenCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh manager per row, so nothing left from the row before, such as tools or grid
        // visibility, can change this row's lines.
        MakeManager();
        Clear();
        character.heard.clear();
        BBBMsg2001 entry = Entry(c.kind, c.property);
        manager->Activate(entry);
        EXPECT_EQ(Lines(), c.entry);
        EXPECT_TRUE(manager->IsActive());
        EXPECT_EQ(GetKYNMainStateMachine()->GetStates(), std::list<int32_t>{BBBManager::kBuildState});

        Clear();
        manager->Deactivate(c.leaveMode);
        EXPECT_EQ(Lines(), c.exit);
        EXPECT_FALSE(manager->IsActive());
        EXPECT_TRUE(GetKYNMainStateMachine()->GetStates().empty());
        EXPECT_EQ(manager->GetRootNode(), nullptr);

        using Heard = LocalCharacterFake::Heard;
        // The second number is the value the character was told. 0 and 2 of B3InterfaceAction mark
        // entering and leaving, 403 pauses with 1 and resumes with 0. The filter below is needed
        // as the character hears other messages too.
        const std::vector<Heard> told = {
            {B3InterfaceAction::kID, 0}, {403, 1}, {B3InterfaceAction::kID, 2}, {403, 0}};
        std::vector<Heard> notices;
        for (const Heard& heard : character.heard)
        {
            if (heard.id == B3InterfaceAction::kID || heard.id == 403)
            {
                notices.push_back(heard);
            }
        }
        EXPECT_EQ(notices, told) << "activated, paused, deactivated, resumed";
        // The removals are only posted by the leave, so the registry still holds the callbacks
        // until this call. Draining also keeps them from reaching the next row's registrations.
        registry.DrainPosts();
        EXPECT_TRUE(registry.handlers.empty() && registry.services.empty()) << "every callback removed";
    }
}

TEST_F(BuildModeEntryTest, TakesTheLevelsLightAndSkyAndGivesThemBack)
{
    std::vector<LevelSetLightEnvDataMsg> lights;
    std::vector<int32_t> onlyGroups;
    std::vector<std::vector<int32_t>> added;
    std::vector<std::vector<int32_t>> removed;
    // Takes the place of the fixture's hook, so no details are gathered for this interface any
    // more and Lines cannot be used in this case.
    level.onMessage = [&lights](BaseMessage& message)
    {
        if (message.msgID == LevelSetLightEnvDataMsg::kID)
        {
            lights.push_back(static_cast<LevelSetLightEnvDataMsg&>(message));
        }
    };
    render.onMessage = [&](BaseMessage& message)
    {
        if (message.msgID == RenderMsg10059::kID)
        {
            onlyGroups.push_back(static_cast<RenderMsg10059&>(message).environmentId);
        }
        if (message.msgID == RenderMsg10060::kID)
        {
            added.push_back(static_cast<RenderMsg10060&>(message).environmentIds);
        }
        if (message.msgID == RenderMsg10061::kID)
        {
            removed.push_back(static_cast<RenderMsg10061&>(message).environmentIds);
        }
    };
    const auto skyDomes = [this]
    {
        std::vector<std::string> names;
        // Goes through the posts from the start of the case, so the counts below add up over all
        // entries and leaves.
        for (const LevelSetSkyDomeMsg* sky : level.Posted<LevelSetSkyDomeMsg>())
        {
            names.push_back(sky->skyDomeName);
        }
        return names;
    };

    BBBMsg2001 space = Entry(0);
    manager->Activate(space);
    // Group 2 is drawn while building, and the normal exit below goes back to group 1.
    EXPECT_EQ(onlyGroups, std::vector<int32_t>{2});
    EXPECT_EQ(skyDomes(), std::vector<std::string>{"mesh\\tools\\builder_sky.nif"});
    ASSERT_EQ(lights.size(), 1u) << "the build lighting";
    manager->Deactivate(0);
    EXPECT_EQ(onlyGroups, (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(skyDomes(), (std::vector<std::string>{"mesh\\tools\\builder_sky.nif", "mesh\\zone\\sky.nif"}));
    ASSERT_EQ(lights.size(), 2u);
    const LevelSetLightEnvDataMsg& back = lights[1];
    // The restore sets all fields at once from what the level answered on entry, whereas the build
    // lighting sets only chosen ones.
    EXPECT_TRUE(back.setAll && back.hasSkyDomeName);
    EXPECT_EQ(back.ambient, NiColor(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(back.lightPosition, NiPoint3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(back.fogColor, NiColor(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(back.skyDomeName, u"mesh\\zone\\sky.nif");
    EXPECT_EQ(back.rangeMax.fogFar, 900.0f) << "the level's ranges come back with the rest";

    // Leaving for a re-entry gives the light back but keeps the build sky and the drawn groups.
    manager->Activate(space);
    // The entry adds a light, a sky and a group message; this leave adds only a light message.
    // That makes four lights, three skies and one more 2 without a closing 1.
    manager->Deactivate(2);
    EXPECT_EQ(onlyGroups, (std::vector<int32_t>{2, 1, 2}));
    EXPECT_EQ(skyDomes().size(), 3u);
    EXPECT_EQ(lights.size(), 4u);

    BBBMsg2001 inPlace = Entry(1);
    manager->Activate(inPlace);
    manager->Deactivate(0);
    // One message that carries a list with the single group 2, and the exit takes out the same
    // list. The light and sky counts below stay where the build space left them.
    EXPECT_EQ(added, std::vector<std::vector<int32_t>>{{2}});
    EXPECT_EQ(removed, std::vector<std::vector<int32_t>>{{2}});
    EXPECT_EQ(lights.size(), 4u) << "no lighting in place";
    EXPECT_EQ(skyDomes().size(), 3u);
}

TEST_F(BuildModeEntryTest, ASecondEntryChangesNothing)
{
    BBBMsg2001 entry = Entry(0);
    manager->Activate(entry);
    Clear();
    BBBMsg2001 again = Entry(1);
    manager->Activate(again);
    EXPECT_TRUE(Lines().empty());
    // The second call is dropped as a whole: its kind does not replace the stored entry message
    // either, so the later exit still undoes a build space.
    EXPECT_EQ(manager->GetEntryMessage().placementKind, 0);
    // Without a phrase the key itself is shown.
    EXPECT_EQ(registry.Lines("SendChat"),
              std::vector<std::string>{"SendChat{chatChannel=0,chatVal=\"BBB_BUILDER_ACTIVE\"}"});
    EXPECT_EQ(registry.Lines("ToggleBrikBag"),
              std::vector<std::string>{"ToggleBrikBag{visible=true,tabName=\"my_bricks\"}"});
    EXPECT_EQ(registry.Lines("ToggleBackpack"), std::vector<std::string>{"ToggleBackpack{visible=false}"});
    EXPECT_EQ(registry.Lines("BBBToggleSaveMetadata"),
              std::vector<std::string>{"BBBToggleSaveMetadata{enabled=false}"});
    manager->Deactivate(0);
    EXPECT_EQ(registry.Lines("SendChat").back(), "SendChat{chatChannel=0,chatVal=\"BBB_BUILDER_DEACTIVE\"}");
}

TEST_F(BuildModeEntryTest, RegistersTheInputSinkAndOwnsTheCursor)
{
    std::vector<InputEvent*> sinks;
    std::vector<bool> overrides;
    input.onMessage = [&](BaseMessage& message)
    {
        if (message.msgID == InputMsg6018::kID)
        {
            sinks.push_back(static_cast<InputMsg6018&>(message).sink);
        }
        if (message.msgID == OverrideCursorMsg::kID)
        {
            overrides.push_back(static_cast<OverrideCursorMsg&>(message).override);
        }
    };
    BBBMsg2001 entry = Entry(1);
    manager->Activate(entry);
    EXPECT_EQ(manager->GetInputHandler().GetManager(), manager);
    manager->Deactivate(0);
    // One 6018 over entry and exit, and its sink is the handler object inside the manager, so the
    // pointer stays usable no longer than the manager lives.
    EXPECT_EQ(sinks, std::vector<InputEvent*>{&manager->GetInputHandler()});
    // The handler points back at the manager only between entry and exit; cutting this on leaving
    // means a late input event finds no manager through it.
    EXPECT_EQ(manager->GetInputHandler().GetManager(), nullptr) << "left without a manager";
    EXPECT_TRUE(manager->GetInputHandler().m_controlsCursor);
    // Taken on entry and given back on exit, one message each.
    EXPECT_EQ(overrides, (std::vector<bool>{true, false}));
}

TEST_F(BuildModeEntryTest, ShowsTheGridOnlyInTheBuildSpaceAroundTheBuildArea)
{
    BBBMsg2001 space = Entry(0);
    manager->Activate(space);
    // The size is that of the default area, 51.2 by 80.64 by 51.2. The position is the middle of
    // the outline at the height of the bottom, which is the root itself here.
    EXPECT_EQ(grid,
              (std::vector<std::string>{"create 2", "attach", "size 51.2 80.64 51.2", "position 0 0 0"}));
    EXPECT_TRUE(manager->IsGridVisible());
    manager->Deactivate(0);
    EXPECT_EQ(grid.back(), "shutdown");

    grid.clear();
    BBBMsg2001 inPlace = Entry(1);
    manager->Activate(inPlace);
    // In place the grid is still created and attached but all six parts are hidden, and with the
    // grid invisible no size or position is sent.
    EXPECT_EQ(grid, (std::vector<std::string>{"create 2", "attach", "hide 1", "hide 2", "hide 3", "hide 4",
                                              "hide 5", "hide 0"}));
    EXPECT_FALSE(manager->IsGridVisible());
}

TEST_F(BuildModeEntryTest, BuildsOnThePropertysAreaOrFallsBackToTheDefault)
{
    propertyPoints = {NiPoint3(110.0f, 0.0f, -4.0f), NiPoint3(120.0f, 0.0f, 6.0f),
                      NiPoint3(104.0f, 0.0f, 2.0f)};
    propertyHeight = 10.0f;
    BBBMsg2001 entry = Entry(2, kProperty);
    entry.position = NiPoint3(100.0f, 0.0f, 0.0f);
    manager->Activate(entry);
    const BBBManager::BuildBounds& bounds = manager->GetBuildBounds();
    // Each point has the entry position taken off, so x = 110 becomes 10 and 104 becomes 4, and
    // the points keep the order the property gave them.
    EXPECT_EQ(bounds.outline,
              (std::vector<NiPoint3>{NiPoint3(10.0f, 0.0f, -4.0f), NiPoint3(20.0f, 0.0f, 6.0f),
                                     NiPoint3(4.0f, 0.0f, 2.0f)}))
        << "the border in the root's space";
    // One height of 10 reaches both ways from the root, from -10 to 10.
    EXPECT_EQ(bounds.bottom, -10.0f);
    EXPECT_EQ(bounds.top, 10.0f);
    // Needed before the loop, as an Activate on an active manager is ignored and the old bounds
    // would stay.
    manager->Deactivate(0);

    struct Fallback
    {
        const char* name;
        bool answers;
        std::vector<NiPoint3> points;
    };
    // The first row does supply a point, which must not count because the property did not answer.
    // The second answers with an empty border.
    const Fallback fallbacks[] = {{"no answer", false, {NiPoint3(1.0f, 0.0f, 1.0f)}},
                                  {"no points", true, {}}};
    for (const Fallback& fallback : fallbacks)
    {
        propertyAnswers = fallback.answers;
        propertyPoints = fallback.points;
        manager->Activate(entry);
        EXPECT_EQ(manager->GetBuildBounds().outline.size(), 4u) << fallback.name;
        EXPECT_FLOAT_EQ(manager->GetBuildBounds().top, 80.64f) << fallback.name;
        manager->Deactivate(0);
    }
}

TEST_F(BuildModeEntryTest, SizesTheVisibleGridToTheBoundsHeight)
{
    // A new manager shows its grid; the property's height of 10 spans 20 from -10.
    propertyPoints = {NiPoint3(-3.0f, 0.0f, -2.0f), NiPoint3(5.0f, 0.0f, 6.0f)};
    propertyHeight = 10.0f;
    // Called without an entry, so there is no position to take off and the border keeps its
    // numbers.
    manager->SetBuildBounds(manager->CalcBuildBounds_Property(kProperty));
    // x runs from -3 to 5, so the size is 8 and the middle 1; z runs from -2 to 6, so the size is
    // 8 and the middle 2; y starts at the bottom, -10, and is not centred.
    EXPECT_EQ(grid, (std::vector<std::string>{"size 8 20 8", "position 1 -10 2"}));
}

TEST_F(BuildModeEntryTest, TheGridFollowsTheCameraAfterAPanOrAReset)
{
    BBBMsg2001 space = Entry(0);
    manager->Activate(space);
    grid.clear();
    manager->MoveCamera(0.0f, 1.0f, 0.0f);
    // The camera at (5, -1, -3) is compared with the grid at the origin, axis by axis. x = 5 hides
    // part 1 and shows 2, y = -1 shows 5, z = -3 hides 3 and shows 4. Part 0 is shown on either
    // side.
    EXPECT_EQ(grid, (std::vector<std::string>{"hide 1", "show 2", "show 5", "show 0", "hide 3", "show 4"}));
    cameraAt = NiPoint3(0.0f, 4.0f, 2.0f);
    grid.clear();
    manager->ResetCamera();
    EXPECT_EQ(grid, (std::vector<std::string>{"hide 2", "show 1", "hide 5", "show 0", "hide 4", "show 3"}))
        << "a camera at 0 counts as the negative side";
    // One question for the pan and one for the reset. Nothing was cleared on the camera, so this
    // also shows that entering asks for no transform.
    EXPECT_EQ(camera.Count(CameraGetTransformMsg::kID), 2u);
}

TEST_F(BuildModeEntryTest, FramesOnlyWhileActive)
{
    manager->Frame(16, 0.016f);
    BBBMsg2001 entry = Entry(1);
    manager->Activate(entry);
    EXPECT_TRUE(manager->IsBudgetDirty());
    manager->Frame(32, 0.016f);
    EXPECT_FALSE(manager->IsBudgetDirty());
    manager->Deactivate(0);
    // Marking works at any time, but only a frame in the active mode takes the mark away, so it
    // has to survive the next call.
    manager->MarkBudgetDirty();
    manager->Frame(48, 0.016f);
    EXPECT_TRUE(manager->IsBudgetDirty()) << "no frame while inactive";
}

namespace
{
// The screens' callbacks of an entered build mode, called as a movie calls them.
class BuildModeUICallbacksTest : public BuildModeEntryTest
{
protected:
    BuildModeUICallbacksTest()
    {
        // Enters the build space and then drops the entry's grid lines, so the cases see only what
        // their own calls do to the grid.
        BBBMsg2001 entry = Entry(0);
        manager->Activate(entry);
        grid.clear();
    }

    static GFxValue Args(std::initializer_list<std::pair<const char*, double>> numbers)
    {
        // SetObject runs even for an empty list, so Args({}) is an object without members, which
        // is not the same as an undefined value.
        GFxValue args;
        args.SetObject();
        for (const auto& [name, value] : numbers)
        {
            args.GetOrCreateMember(name).SetNumber(value);
        }
        return args;
    }
    bool Call(const char* name, const GFxValue& args) { return registry.Call(name, args); }
    GFxValue Service(const char* name, const GFxValue& args)
    {
        GFxValue reply;
        // The reply is made an object before the call, so the service has somewhere to put its
        // members.
        reply.SetObject();
        EXPECT_TRUE(registry.CallService(name, args, reply)) << name;
        return reply;
    }
    std::vector<double> ToolModesPosted()
    {
        // Covers the posts since the fixture was built, so the first mode is the one posted by the
        // entry.
        std::vector<double> modes;
        for (const UISendMessage* post : ui.Posted<UISendMessage>())
        {
            if (std::string(post->name.GetString()) == "B3SetActiveToolMode")
            {
                modes.push_back(post->args.GetMember("toolMode").GetNumber());
            }
        }
        return modes;
    }
    size_t Saves() const
    {
        size_t saves = 0;
        for (const LocalCharacterFake::Heard& heard : character.heard)
        {
            // A save is B3InterfaceAction with 1. The entry's 0 and the exit's 2 use the same id
            // and must not be counted.
            saves += heard == LocalCharacterFake::Heard{B3InterfaceAction::kID, 1} ? 1 : 0;
        }
        return saves;
    }
};
} // namespace

TEST_F(BuildModeUICallbacksTest, TheActionBarSwitchesToTheToolsOfItsSixButtons)
{
    struct Click
    {
        GFxValue args;
        int32_t tool;
    };
    GFxValue text = Args({});
    text.GetOrCreateMember("action").SetStringW(u"3");
    // Tools 0 to 5 exist. 4.9 is cut to 4; 6, -1 and 1e20, which no int32 can hold, are refused
    // and leave 4 in place. Text and an absent member both read as 0, which is a valid tool, so
    // those rows do switch.
    const Click clicks[] = {
        {Args({{"action", 4.9}}), 4},
        {Args({{"action", 6}}), 4},
        {Args({{"action", -1}}), 4},
        {Args({{"action", 1e20}}), 4},
        {Args({{"action", 5}}), 5},
        {text, 0},
        {Args({}), 0},
    };
    for (const Click& click : clicks)
    {
        EXPECT_TRUE(Call("B3ActionBarButtonClick", click.args));
        EXPECT_EQ(manager->GetCurrentTool()->GetMode(), click.tool) << DescribeUIValue(click.args);
    }
    // 0 comes from the entry, then 4, 5 and 0 from the clicks. Refused clicks post nothing, nor
    // does choosing the tool already in use, as the last row does.
    EXPECT_EQ(ToolModesPosted(), (std::vector<double>{0, 4, 5, 0})) << "one post per change";
}

TEST_F(BuildModeUICallbacksTest, TheGroupsBarActsOnlyWhenItsConditionHolds)
{
    const B3BrickObjectPtr outer = new TestSelectable(true);
    const B3BrickObjectPtr inner = new TestSelectable(true, outer);
    const B3BrickObjectPtr part = new TestSelectable(false);
    // A reference to the manager's own selection, so the assignments below are what the buttons
    // act on.
    auto& selection = manager->GetSelection();

    selection = {part};
    Call("B3GroupsBarButtonClick", Args({{"button_id", 2}}));
    Call("B3GroupsBarButtonClick", Args({{"button_id", 1}}));
    EXPECT_EQ(manager->GetCurrentGroup(), nullptr) << "a part is no group";
    EXPECT_EQ(selection.size(), 1u);

    selection = {inner, part};
    Call("B3GroupsBarButtonClick", Args({{"button_id", 2}}));
    EXPECT_EQ(manager->GetCurrentGroup(), nullptr) << "two selected";

    selection = {inner};
    // The id is cut to 2, which enters the group when exactly one group is selected. The selection
    // is emptied, as it belonged to the level above.
    Call("B3GroupsBarButtonClick", Args({{"button_id", 2.5}}));
    EXPECT_EQ(manager->GetCurrentGroup(), inner);
    EXPECT_TRUE(selection.empty());
    Call("B3GroupsBarButtonClick", Args({{"button_id", 3}}));
    EXPECT_EQ(manager->GetCurrentGroup(), outer);
    // The first press goes from outer, which has no parent, to no group at all; the second finds
    // no group to leave and must change nothing.
    Call("B3GroupsBarButtonClick", Args({{"button_id", 3}}));
    Call("B3GroupsBarButtonClick", Args({{"button_id", 3}}));
    EXPECT_EQ(manager->GetCurrentGroup(), nullptr);
    // Leaves none of the test selectables in the manager's selection when the fixture takes it
    // down.
    selection.clear();
}

TEST_F(BuildModeUICallbacksTest, HidesTheGridOnceAndShowsItByItsCameraSide)
{
    GFxValue hide;
    hide.SetObject();
    hide.GetOrCreateMember("visibleValue").SetBoolean(false);
    GFxValue show;
    show.SetObject();
    show.GetOrCreateMember("visibleValue").SetBoolean(true);
    Call("B3ToggleGridVisible", show);
    EXPECT_TRUE(grid.empty()) << "shown already";
    Call("B3ToggleGridVisible", hide);
    // The second hide adds no lines, since the manager acts only when the visibility really
    // changes.
    Call("B3ToggleGridVisible", hide);
    EXPECT_EQ(grid, (std::vector<std::string>{"hide 1", "hide 2", "hide 3", "hide 4", "hide 5", "hide 0"}));
    EXPECT_FALSE(manager->IsGridVisible());
    grid.clear();
    Call("B3ToggleGridVisible", show);
    // Showing does not bring back all six parts: it chooses them by the camera's side as a pan
    // does, here for the camera at (5, -1, -3).
    EXPECT_EQ(grid, (std::vector<std::string>{"hide 1", "show 2", "show 5", "show 0", "hide 3", "show 4"}));
}

TEST_F(BuildModeUICallbacksTest, ReadsTheSlidersModeAndGridSize)
{
    Call("B3SetBuildingMode", Args({{"mode", 2.7}}));
    EXPECT_EQ(manager->GetBuildingMode(), 2);
    // Rounding down would give -4, so the negative value is what tells the two ways of cutting
    // apart.
    Call("B3SetBuildingMode", Args({{"mode", -3.9}}));
    EXPECT_EQ(manager->GetBuildingMode(), -3) << "cut toward zero";

    Call("B3GridSizeChange", Args({{"X_sld", 10}, {"Y_sld", 20}, {"Z_sld", 30}}));
    ASSERT_FALSE(grid.empty());
    EXPECT_EQ(grid[0], "cells 10 20 30");
    // One line for the cells and the six that choose the visible sides.
    EXPECT_EQ(grid.size(), 7u) << "then the grid follows the camera";

    Clear();
    Call("B3AmbientLightChange", Args({{"lightValsInt1", 255}}));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"8 send 7139", "8 send 7143"}));
}

TEST_F(BuildModeUICallbacksTest, PicksColoursAndAnswersTheColourServices)
{
    // 23 is the colour a manager starts with before the player picks one.
    EXPECT_EQ(Service("B3GetCurrentColorID", Args({})).GetMember("colorID").GetNumber(), 23.0);
    Call("B3ColorPicked", Args({{"colorID", 42}}));
    EXPECT_EQ(manager->GetCurrentColorID(), 42);
    EXPECT_EQ(Service("B3GetCurrentColorID", Args({})).GetMember("colorID").GetNumber(), 42.0);

    // A colour the colour table lacks is still an answered question.
    GFxValue colour = Service("B3GetRGBForBRIKColorID", Args({{"colorID", 999}}));
    EXPECT_EQ(DescribeUIValue(colour), "{success=true,red=0,green=0,blue=0,alpha=0}");
}

TEST_F(BuildModeUICallbacksTest, SavesAndClosesFromTheScreens)
{
    Call("B3SaveMetaData", Args({}));
    EXPECT_EQ(Saves(), 1u);
    Call("B3Close", Args({}));
    // The callback leaves the mode within the call itself, so nothing has to be drained before
    // this check.
    EXPECT_FALSE(manager->IsActive());
}

// The removals are posted, so the callbacks stay registered until the UI's next cycle: in between, the
// message callbacks change nothing of the left build mode and the two services still answer.
TEST_F(BuildModeUICallbacksTest, ALateCallbackAfterTheExitDoesNothing)
{
    // Picked while the mode is still active, so the late pick of 7 below has a different value to
    // fail to replace.
    Call("B3ColorPicked", Args({{"colorID", 42}}));
    manager->Deactivate(0);
    // Just the nine screen callbacks are left: the two FreeBuild load handlers were removed by a
    // sent message, which acts at once.
    ASSERT_EQ(registry.handlers.size(), std::size(kMessageCallbacks));
    Clear();
    const size_t heard = character.heard.size();

    // True only says that a handler was found and called. That it did nothing is checked further
    // down through the saves, the character and the manager's state.
    EXPECT_TRUE(Call("B3SaveMetaData", Args({})));
    EXPECT_TRUE(Call("B3ColorPicked", Args({{"colorID", 7}})));
    EXPECT_TRUE(Call("B3ActionBarButtonClick", Args({{"action", 3}})));
    EXPECT_TRUE(Call("B3SetBuildingMode", Args({{"mode", 5}})));
    EXPECT_TRUE(Call("B3Close", Args({})));
    EXPECT_TRUE(Call("B3GridSizeChange", Args({{"X_sld", 10}})));
    EXPECT_TRUE(Call("B3AmbientLightChange", Args({{"lightValsInt1", 255}})));
    GFxValue hide;
    hide.SetObject();
    hide.GetOrCreateMember("visibleValue").SetBoolean(false);
    EXPECT_TRUE(Call("B3ToggleGridVisible", hide));
    EXPECT_EQ(Saves(), 0u) << "no blueprint of the emptied scene";
    EXPECT_EQ(character.heard.size(), heard);
    EXPECT_EQ(manager->GetCurrentColorID(), 42);
    EXPECT_EQ(manager->GetCurrentTool()->GetMode(), 0);
    EXPECT_EQ(manager->GetBuildingMode(), 0);
    EXPECT_TRUE(manager->IsGridVisible());
    // No message went out to any of the six interfaces, neither sent nor posted.
    EXPECT_TRUE(Lines().empty());

    EXPECT_EQ(Service("B3GetCurrentColorID", Args({})).GetMember("colorID").GetNumber(), 42.0);
    EXPECT_TRUE(Service("B3GetRGBForBRIKColorID", Args({{"colorID", 1}})).GetMember("success").GetBool());

    registry.DrainPosts();
    // Once the queue is served there is no handler left, and Call reports that with false.
    EXPECT_FALSE(Call("B3SaveMetaData", Args({})));
}

// Entered again before the UI served the last leave's posted removals, the screens still reach the manager:
// the removals take away the old registrations only.
TEST_F(BuildModeUICallbacksTest, EnteredAgainBeforeTheRemovalsArriveTheCallbacksStay)
{
    manager->Deactivate(0);
    BBBMsg2001 entry = Entry(0);
    manager->Activate(entry);
    // The old removals arrive now, after the same names were registered again. Matched by name
    // alone they would take the new callbacks away and the counts below would be 0.
    registry.DrainPosts();
    for (const char* name : kMessageCallbacks)
    {
        EXPECT_EQ(registry.handlers.count(name), 1u) << name;
    }
    EXPECT_TRUE(Call("B3SaveMetaData", Args({})));
    // Exactly one save for one call, so the old registration is gone and does not answer beside
    // the new one.
    EXPECT_EQ(Saves(), 1u);
    EXPECT_EQ(Service("B3GetCurrentColorID", Args({})).GetMember("colorID").GetNumber(), 23.0);

    // And the next leave still removes them all.
    manager->Deactivate(0);
    registry.DrainPosts();
    EXPECT_FALSE(Call("B3SaveMetaData", Args({})));
    EXPECT_TRUE(registry.services.empty());
}

// The builder's hair item comes off on leaving unless the client is in state 10; the equipment helper asks
// the process's interfaces.
TEST_F(BuildModeEntryTest, TakesTheBuildersHairOffUnlessInState10)
{
    // The recorder is added to the process's own table for this case alone and taken out at the
    // end, before the fixture destroys it.
    KYNInterfaceTable& process = GetKYNInterfaceTable();
    process.RegisterInterface(&objects);
    for (const int32_t state : {3, 10})
    {
        SCOPED_TRACE(state);
        BBBMsg2001 entry = Entry(1);
        manager->Activate(entry);
        // Pushed only after the entry and removed after the exit, so the extra state is there just
        // while the manager decides about the hair.
        GetKYNMainStateMachine()->PushState(state);
        // Drops what the entry told the character, so an equipment question found below can only
        // come from the leave.
        character.heard.clear();
        manager->Deactivate(0);
        GetKYNMainStateMachine()->RemoveState(state);
        bool askedEquipment = false;
        for (const LocalCharacterFake::Heard& heard : character.heard)
        {
            askedEquipment = askedEquipment || heard.id == GetEquippedItems::kID;
        }
        // State 3 is the counter-check: the equipment has to be asked for there, which proves that
        // the recorder would have seen the question in state 10 as well.
        EXPECT_EQ(askedEquipment, state != 10);
    }
    process.UnregisterInterface(&objects);
}
