// The world editor's rows of the property entrance and vendor: pushed keys replace the fields, the pull
// writes them, and the control group is added once.
#include "PropertyWorld.h"

#include "kyngame/components/building/KYNPropertyEntranceComponent.h"
#include "kyngame/components/building/KYNPropertyVendorComponent.h"
#include "kynlevel/QMControlManager.h"

#include "gamemessages/QMAttributesPull.h"
#include "gamemessages/QMAttributesPush.h"
#include "gamemessages/QMControlsPull.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
// Puts a recorder into the level slot of the interface table, on top of what the property world
// already registers.
class PropertyEditorRowsTest : public PropertyWorld
{
protected:
    PropertyEditorRowsTest() : editorLevel(KYN_INTERFACE_LEVEL)
    {
        editorLevel.answer = true;
        GetKYNInterfaceTable().RegisterInterface(&editorLevel);
    }
    // The table holds the address of the member editorLevel, so the entry must go while that
    // member still exists; this body runs before the members are destroyed.
    ~PropertyEditorRowsTest() override { GetKYNInterfaceTable().RemoveInterfaceAt(KYN_INTERFACE_LEVEL); }

    RecordingInterface editorLevel;
};

TEST_F(PropertyEditorRowsTest, EachWindowComponentEditsItsKeysInItsGroup)
{
    struct Case
    {
        // A factory instead of a ready component, because the object takes ownership of what it is
        // given and the table of cases is const.
        std::function<std::unique_ptr<KYNComponent>()> make;
        const char16_t* numberKey;
        const char16_t* group;
        const char16_t* numberLabel;
    };
    const Case cases[] = {
        {[this] { return std::make_unique<KYNPropertyEntranceComponent>(3, &table, &translator); }, u"mapID",
         u"Property Entrance", u"Property Map ID"},
        {[this] { return std::make_unique<KYNPropertyVendorComponent>(5, &table, &translator); },
         u"property_required_mission", u"Property Vendor", u"Required Mission"},
    };
    KYNOBJID id = 6000;
    for (const Case& c : cases)
    {
        auto object = Make(++id);
        std::unique_ptr<KYNComponent> owned = c.make();
        // Taken before the move below, which leaves owned empty; from then on the object owns the
        // component.
        KYNComponent* component = owned.get();
        object->AddComponent(std::move(owned));
        object->StartComponent(component);
        QMAttributesPush push;
        push.attributes.SetInt32(c.numberKey, 321);
        push.attributes.SetWString(u"propertyName", u"lakeside");
        object->iSendMessage(push);
        QMAttributesPull pull;
        object->iSendMessage(pull);
        // The number goes in through SetInt32 and is read back through GetUInt32, so the pull is
        // expected to write it unsigned.
        EXPECT_EQ(321u, pull.attributes.GetUInt32(c.numberKey));
        EXPECT_EQ(u"lakeside", pull.attributes.GetWString(u"propertyName"));
        QMControlManager controls;
        QMControlsPull rows;
        rows.controls = &controls;
        object->iSendMessage(rows);
        // The same manager gets the pull twice: rows appended on both pulls would make four
        // instead of two.
        object->iSendMessage(rows);
        // Stops the case before at(), which throws when the group is absent.
        ASSERT_EQ(1u, controls.GetGroups().count(c.group));
        const QMControlManager::Rows& added = controls.GetGroups().at(c.group);
        ASSERT_EQ(2u, added.size()) << "the group is added once";
        EXPECT_NE(std::u16string::npos, added[0].find(c.numberLabel));
        EXPECT_NE(std::u16string::npos, added[1].find(u"property Name"));
    }
}
} // namespace
