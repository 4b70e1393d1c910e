#include "GameObjWorldFixture.h"

#include "gamemessages/ChildLoaded.h"
#include "gamemessages/GetName.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/SetName.h"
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
        for (uint32_t i = 0; const GFxValue* pair = list.GetElement(i); ++i)
        {
            labels.emplace_back(pair->FindMember("name")->GetString());
        }
        return labels;
    }
    static const GFxValue& Value(const GFxValue& list, uint32_t index)
    {
        return *list.GetElement(index)->FindMember("value");
    }
};

TEST_F(ObjectReportTest, EntriesComeInOrderAndComponentsAddTheirSectionsAfter)
{
    KynNameValue config;
    config.SetInt64(u"spawnerid", 99);
    config.SetWString(u"b", u"two");
    config.SetInt32(u"a", 1);
    auto made = std::make_unique<KYNGameObject>(1, config, -1, 0, &table);
    TestComponent& component = AddComponent(*made, "report");
    component.Listen(GetObjectReportInfo());
    component.onHandle = [](TestComponent&, GameMessageBase& message)
    {
        static_cast<GetObjectReportInfo&>(message).info->GetOrCreateMember("Mine").SetBoolean(true);
        return true;
    };
    KYNGameObject* object = Enter(std::move(made));
    object->SetGroupNames(u"red;blue");
    for (KYNOBJID child : {3, 2})
    {
        Enter(child, "child", {}, 1);
        SetName name;
        name.name = u"twin";
        iface.GetWorldObjects().at(child)->iSendMessage(name);
    }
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
    EXPECT_EQ(Labels(Value(details, 5)), (std::vector<std::string>{"twin, ID", "twin, ID", "Child ID"}));
    EXPECT_STREQ(Value(Value(details, 5), 0).GetString(), "2");
    EXPECT_EQ(Labels(Value(details, 9)), (std::vector<std::string>{"red", "blue"}));
    EXPECT_STREQ(Value(details, 10).GetString(), "Static");
    EXPECT_STREQ(Value(details, 11).GetString(), "99");
    EXPECT_EQ(Labels(Value(details, 13)), (std::vector<std::string>{"a", "b", "spawnerid"}));
}

TEST(ObjectIDKindTest, TheHighHalfDecides)
{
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
