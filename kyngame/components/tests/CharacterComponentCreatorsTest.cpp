/*
 * Loads objects through the object loader and checks which character components each one ends up
 * with, depending on template, local-player flag and trigger ID. The fixture fills the registry,
 * Load sends a request through the loader, and Find fetches the object by ID and searches its
 * components. Every load uses an object ID of its own, so earlier objects cannot affect later
 * checks.
 */
#include "CharacterWorld.h"

#include "kyngame/CharacterComponentCreators.h"
#include "kyngame/KYNCharacterComponent.h"
#include "kyngame/KYNMannikComponent.h"
#include "kyngame/KYNPlayerFlagsComponent.h"
#include "kyngame/KYNSlashCommandComponent.h"
#include "kyngame/KYNTriggerComponent.h"
#include "kyngame/KYNUserControlComponent.h"
#include "kynresmgr2/ObjectComponentRegistry.h"
#include "kynresmgr2/ObjectLoader2.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"

#include "gamemessages/GetGameObjectPointer.h"

namespace
{
class CharacterComponentCreatorsTest : public CharacterWorldTest
{
protected:
    // The loader already refers to the registry at this point; the creators only have to be in
    // place before the first Load.
    CharacterComponentCreatorsTest() { CharacterComponentCreators::Register(registry, &table); }

    // Returns the first component that is a Component or derives from it. Null can mean a missing
    // object as well as a missing component, so a check for null proves something only after Load
    // has succeeded.
    template <typename Component> Component* Find(KYNOBJID id)
    {
        GameMsgWrapper<GetGameObjectPointer> pointer(id);
        Send(pointer);
        KYNGameObject* object = pointer.msg.pGameObj;
        for (size_t i = 0; object != nullptr && i < object->GetComponents().size(); ++i)
        {
            if (auto* found = dynamic_cast<Component*>(object->GetComponents()[i].get()))
            {
                return found;
            }
        }
        return nullptr;
    }

    bool Load(KYNOBJID id, ZIM templateID, bool localPlayer, const KynNameValue& configData = KynNameValue())
    {
        ResMgrLoadObjectMsg request;
        request.objectID = id;
        request.templateID = templateID;
        request.isLocalPlayer = localPlayer;
        request.configData = configData;
        return loader.LoadObject(request);
    }

    // Declared before the loader, which is constructed with a reference to it; members are
    // initialised in declaration order.
    ObjectComponentRegistry registry;
    ObjectLoader2 loader{table, registry};
};

TEST_F(CharacterComponentCreatorsTest, Type35GetsTheAppearanceAndTheLocalPlayerItsFlags)
{
    ASSERT_TRUE(Load(300, 50, false));
    const KYNMannikComponent* figure = Find<KYNMannikComponent>(300);
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(figure->GetComponentID(), 40);
    EXPECT_EQ(figure->GetHead(), 1);
    // This object was loaded with localPlayer false, so the three player components must be
    // absent.
    EXPECT_EQ(Find<KYNPlayerFlagsComponent>(300), nullptr);
    EXPECT_EQ(Find<KYNUserControlComponent>(300), nullptr);
    EXPECT_EQ(Find<KYNSlashCommandComponent>(300), nullptr);

    // The reverse case: with template -1 the local player still gets all three extras but no
    // appearance component, which shows that the extras follow the flag and not the template.
    ASSERT_TRUE(Load(301, -1, true));
    EXPECT_NE(Find<KYNPlayerFlagsComponent>(301), nullptr);
    EXPECT_NE(Find<KYNUserControlComponent>(301), nullptr);
    EXPECT_NE(Find<KYNSlashCommandComponent>(301), nullptr);
    EXPECT_EQ(Find<KYNMannikComponent>(301), nullptr);

    // Template 1 lists type 4: a player character, which is its own appearance component.
    ASSERT_TRUE(Load(302, 1, false));
    const KYNCharacterComponent* character = Find<KYNCharacterComponent>(302);
    ASSERT_NE(character, nullptr);
    EXPECT_EQ(character->GetAvatarGender(), 1);
}
TEST_F(CharacterComponentCreatorsTest, ObjectsWithATriggerIdGetThePickTypeButTemplate176)
{
    KynNameValue trigger;
    // The same configuration is used for objects 310 and 312, so only the template differs between
    // them.
    trigger.SetInt32(u"trigger_id", 3);
    ASSERT_TRUE(Load(310, 50, false, trigger));
    const KYNTriggerComponent* picker = Find<KYNTriggerComponent>(310);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->GetPickType(), -1);
    // Same template as object 310 but without trigger_id, so the key alone accounts for the
    // trigger component.
    ASSERT_TRUE(Load(311, 50, false));
    EXPECT_EQ(Find<KYNTriggerComponent>(311), nullptr);
    // The excluded template gets no trigger component even though its configuration carries the
    // key.
    ASSERT_TRUE(Load(312, KYNTriggerComponent::kExcludedTemplate, false, trigger));
    EXPECT_EQ(Find<KYNTriggerComponent>(312), nullptr);
}
} // namespace
