/*
 * Checks what a game object tells the tools that inspect it: the object report, the debugger
 * window, the editor's control rows and the kind of its id. The report is a nested list of name
 * and value pairs, read back here by position and label. Requests go in as game messages, and
 * their results are picked up from the recorded UI messages, the network fake or the control list
 * passed along. Sections and rows are compared in order, so a new entry shifts the indexes used
 * below.
 */
#include "kyngame/testing/GameObjWorldFixture.h"

#include "gamemessages/ChildLoaded.h"
#include "gamemessages/GetName.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/QMControlsPull.h"
#include "gamemessages/RequestDisplayObjectInfo.h"
#include "gamemessages/SetActiveLocalCharacterID.h"
#include "gamemessages/SetName.h"
#include "kynlevel/QMControlManager.h"
#include "kynui/UISendMessage.h"
#include "kynutil/GFxValue.h"

namespace
{
class ObjectReportTest : public GameObjWorldTest
{
protected:
    // The labels of a pair list, in order.
    static std::vector<std::string> Labels(const GFxValue& list)
    {
        std::vector<std::string> labels;
        // GetElement gives null past the last entry, which is what ends the loop.
        for (uint32_t i = 0; const GFxValue* pair = list.GetElement(i); ++i)
        {
            labels.emplace_back(pair->FindMember("name")->GetString());
        }
        return labels;
    }
    static const GFxValue& Value(const GFxValue& list, uint32_t index)
    {
        // Both results are used unchecked, so the index must exist and the entry must be a name
        // and value pair.
        return *list.GetElement(index)->FindMember("value");
    }
};

TEST_F(ObjectReportTest, EntriesComeInOrderAndComponentsAddTheirSectionsAfter)
{
    KynNameValue config;
    // The three keys are set out of alphabetical order; the report is expected to list them as a,
    // b, spawnerid.
    config.SetInt64(u"spawnerid", 99);
    config.SetWString(u"b", u"two");
    config.SetInt32(u"a", 1);
    auto made = std::make_unique<KYNGameObject>(1, config, -1, 0, &table);
    TestComponent& component = AddComponent(*made, "report");
    component.Listen(GetObjectReportInfo());
    // Plays a component that adds its own section; the object's details must already be in place,
    // since "Mine" is expected second.
    component.onHandle = [](TestComponent&, GameMessageBase& message)
    {
        static_cast<GetObjectReportInfo&>(message).info->GetOrCreateMember("Mine").SetBoolean(true);
        return true;
    };
    KYNGameObject* object = Enter(std::move(made));
    object->SetGroupNames(u"red;blue");
    // Child 3 enters before child 2, yet the report lists 2 first, so the order of entering does
    // not carry over.
    for (KYNOBJID child : {3, 2})
    {
        Enter(child, "child", {}, 1);
        SetName name;
        name.name = u"twin";
        iface.GetWorldObjects().at(child)->iSendMessage(name);
    }
    // Is given no name, so its label falls back to "Child ID".
    Enter(4, "unnamed", {}, 1);

    GFxValue root;
    object->FillObjectDetailsForObjectReport(root);
    EXPECT_EQ(Labels(root), (std::vector<std::string>{"Object Details", "Mine"}));
    const GFxValue& details = Value(root, 0);
    EXPECT_EQ(Labels(details),
              (std::vector<std::string>{
                  "Name", "Template ID (ZIM)", "Object ID", "Type", "Has a parent object", "Child Objects",
                  "Loads ONLY on client", "Is a human player", "Interaction Distance", "Group Info",
                  "Object ID Type", "Spawner's Object ID", "Has precondition(s)", "Config Data"}));
    // Index 5 is "Child Objects" in the list of labels above, 9 is "Group Info" and 13 is "Config
    // Data".
    EXPECT_EQ(Labels(Value(details, 5)), (std::vector<std::string>{"twin, ID", "twin, ID", "Child ID"}));
    EXPECT_STREQ(Value(Value(details, 5), 0).GetString(), "2");
    EXPECT_EQ(Labels(Value(details, 9)), (std::vector<std::string>{"red", "blue"}));
    EXPECT_STREQ(Value(details, 10).GetString(), "Static");
    EXPECT_STREQ(Value(details, 11).GetString(), "99");
    EXPECT_EQ(Labels(Value(details, 13)), (std::vector<std::string>{"a", "b", "spawnerid"}));
}

TEST_F(ObjectReportTest, TheDebuggerShowsTheReportAndAsksTheServerOnlyWithALocalCharacter)
{
    KYNGameObject* object = Enter(1, "shown");
    std::vector<std::string> shown;
    // Checks each message as it arrives, while the arguments it refers to are certainly alive, and
    // keeps only the name for the count at the end.
    ui.onMessage = [&](BaseMessage& message)
    {
        if (message.msgID == UISendMessage::kID)
        {
            auto& send = static_cast<UISendMessage&>(message);
            shown.emplace_back(send.name.GetString());
            EXPECT_TRUE(send.args.FindMember("visible")->GetBool());
            EXPECT_STREQ(send.args.FindMember("objectID")->GetString(), "1");
            const GFxValue* data = send.args.FindMember("data");
            ASSERT_NE(data, nullptr);
            EXPECT_EQ(Labels(*data).front(), "Object Details");
        }
    };
    struct Case
    {
        KYNOBJID localCharacter;
        bool skipServer;
        size_t serverRequests;
    };
    // The server is asked only when a local character is set and the request does not skip it,
    // which holds for the third case alone.
    for (const Case& c : {Case{0, false, 0}, Case{7, true, 0}, Case{7, false, 1}})
    {
        GameMsgWrapper<SetActiveLocalCharacterID> local(0);
        local.msg.playerID = c.localCharacter;
        Send(local);
        // Leaves only what the request itself sends to be counted, not anything sent when the
        // local character was set.
        network.sentToServer.clear();
        RequestDisplayObjectInfo request;
        request.skipServerInfoRequest = c.skipServer;
        EXPECT_EQ(object->iSendMessage(request), 1);
        EXPECT_EQ(network.sentToServer.size(), c.serverRequests) << c.localCharacter << c.skipServer;
    }
    // The window is shown for each of the three requests, whether or not the server was asked.
    EXPECT_EQ(shown, (std::vector<std::string>(3, "ToggleObjectDebugger")));
}

TEST_F(ObjectReportTest, EditorControlsAreAddedOnceAndOnlyToAList)
{
    // A prototype that makes the component listen, so its answer is counted next to the object's
    // own.
    const QMControlsPull heard;
    KYNGameObject* object = Enter(1, "edited", {&heard});
    // The components see it too.
    QMControlsPull none;
    // No list was set in this message, so there is nothing to add rows to; it still counts 2, one
    // for the object and one for the component.
    EXPECT_EQ(object->iSendMessage(none), 2);

    QMControlManager controls;
    QMControlsPull pull;
    pull.controls = &controls;
    object->iSendMessage(pull);
    ASSERT_TRUE(controls.HasControlGroup(u"Object"));
    const auto& rows = controls.GetGroups().at(u"Object");
    // The index accesses below need all three rows, so the test stops here if the count differs.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].substr(0, 5), u"FLOAT");
    EXPECT_NE(rows[0].find(u"1000.00"), std::u16string::npos);
    EXPECT_EQ(rows[2].substr(rows[2].size() - 3), u"128");

    // A list that already holds the group (another selected object's rows) keeps what it has.
    controls.RemoveControlGroup(u"Object");
    controls.AddBoolControl(u"Object", u"mine", u"Mine");
    object->iSendMessage(pull);
    // Still the single row put in by hand; adding the object's own three rows to it would have
    // made four.
    EXPECT_EQ(controls.GetGroups().at(u"Object").size(), 1u);
}

TEST(ObjectIDKindTest, TheHighHalfDecides)
{
    // The low halves vary freely, up to FFFFFFFF, without changing the result. The spawned id
    // carries the same 0x04000000 bit as the local one and differs by 0x00004000, so the first bit
    // alone cannot tell them apart.
    const std::vector<std::pair<uint64_t, const char*>> cases = {
        {0x04000000'00000001ull, "Local"},
        {0x04004000'FFFFFFFFull, "Spawned"},
        {0x10000000'00000000ull, "Global"},
        {0x00000000'12345678ull, "Static"},
    };
    for (const auto& [id, kind] : cases)
    {
        EXPECT_STREQ(KYNGameObject::ObjectIDKind(id), kind) << std::hex << id;
    }
}
} // namespace
