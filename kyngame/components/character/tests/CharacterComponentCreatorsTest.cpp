/*
 * Loads objects by template and checks which character components each one ends up with. The
 * fixture's constructor fills the registry through Register, Load wraps a single request to the
 * loader, and FindComponent looks the result up by object ID. Each load uses an ID of its own, so
 * a component from an earlier load cannot answer for a later one.
 */
#include "CharacterWorld.h"

#include "kyngame/components/character/CharacterComponentCreators.h"
#include "kyngame/components/character/KYNCharacterComponent.h"
#include "kyngame/components/character/KYNMannikComponent.h"
#include "kyngame/components/character/KYNPlayerFlagsComponent.h"
#include "kyngame/components/character/KYNSlashCommandComponent.h"
#include "kyngame/components/character/KYNTriggerComponent.h"
#include "kyngame/components/character/KYNUserControlComponent.h"
#include "kynresmgr2/ObjectComponentRegistry.h"
#include "kynresmgr2/ObjectLoader2.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"

#include "gamemessages/GetGameObjectPointer.h"

namespace
{
class CharacterComponentCreatorsTest : public CharacterWorldTest
{
protected:
    CharacterComponentCreatorsTest() { CharacterComponentCreators::Register(registry, &table); }

    bool Load(KYNOBJID id, ZIM templateID, bool localPlayer, const KynNameValue& configData = KynNameValue())
    {
        ResMgrLoadObjectMsg request;
        request.objectID = id;
        request.templateID = templateID;
        request.isLocalPlayer = localPlayer;
        request.configData = configData;
        return loader.LoadObject(request);
    }

    // Has to stand before loader, which is built from it: members are initialised in declaration
    // order. Register runs in the constructor's body, after both exist.
    ObjectComponentRegistry registry;
    ObjectLoader2 loader{table, registry};
};

TEST_F(CharacterComponentCreatorsTest, Type35GetsTheAppearanceAndTheLocalPlayerItsFlags)
{
    ASSERT_TRUE(Load(300, 50, false));
    const KYNMannikComponent* figure = FindComponent<KYNMannikComponent>(300);
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(figure->GetComponentID(), 40);
    EXPECT_EQ(figure->GetHead(), 1);
    EXPECT_EQ(FindComponent<KYNPlayerFlagsComponent>(300), nullptr);
    EXPECT_EQ(FindComponent<KYNUserControlComponent>(300), nullptr);
    EXPECT_EQ(FindComponent<KYNSlashCommandComponent>(300), nullptr);

    // Template -1 brings no appearance, yet the flags, user control and slash commands appear, so
    // they follow from isLocalPlayer and not from the template.
    ASSERT_TRUE(Load(301, -1, true));
    EXPECT_NE(FindComponent<KYNPlayerFlagsComponent>(301), nullptr);
    EXPECT_NE(FindComponent<KYNUserControlComponent>(301), nullptr);
    EXPECT_NE(FindComponent<KYNSlashCommandComponent>(301), nullptr);
    EXPECT_EQ(FindComponent<KYNMannikComponent>(301), nullptr);

    // Template 1 lists type 4: a player character, which is its own appearance component.
    ASSERT_TRUE(Load(302, 1, false));
    const KYNCharacterComponent* character = FindComponent<KYNCharacterComponent>(302);
    ASSERT_NE(character, nullptr);
    EXPECT_EQ(character->GetAvatarGender(), 1);
}
// The same template 50 is loaded with and without trigger_id, so the config value alone decides.
// The excluded template gets no trigger component even with the value set.
TEST_F(CharacterComponentCreatorsTest, ObjectsWithATriggerIdGetThePickTypeButTemplate176)
{
    KynNameValue trigger;
    trigger.SetInt32(u"trigger_id", 3);
    ASSERT_TRUE(Load(310, 50, false, trigger));
    const KYNTriggerComponent* picker = FindComponent<KYNTriggerComponent>(310);
    ASSERT_NE(picker, nullptr);
    // The configured trigger_id of 3 does not turn up as the pick type, which is still -1 after
    // loading.
    EXPECT_EQ(picker->GetPickType(), -1);
    ASSERT_TRUE(Load(311, 50, false));
    EXPECT_EQ(FindComponent<KYNTriggerComponent>(311), nullptr);
    ASSERT_TRUE(Load(312, KYNTriggerComponent::kExcludedTemplate, false, trigger));
    EXPECT_EQ(FindComponent<KYNTriggerComponent>(312), nullptr);
}
} // namespace
