/*
 * Loads objects through the object loader with the overhead display creators registered, then
 * looks up which components each object received. Registration happens in the fixture's
 * constructor, before any load, and the load message's flags, spawner and template decide the
 * outcome.
 */
#include "RenderDataWorld.h"

#include "kyngame/components/rendering/KYNChatBubbleComponent.h"
#include "kyngame/components/rendering/KYNOverheadIconComponent.h"
#include "kyngame/components/rendering/KYNQMLightDirectionGadgetComponent.h"
#include "kyngame/components/rendering/KYNTextEffectComponent.h"
#include "kyngame/components/rendering/OverheadDisplayCreators.h"
#include "kynresmgr2/ObjectComponentRegistry.h"
#include "kynresmgr2/ObjectLoader2.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"

#include "gamemessages/GetGameObjectPointer.h"

namespace
{
class OverheadDisplayCreatorsTest : public RenderDataWorld
{
protected:
    OverheadDisplayCreatorsTest() { OverheadDisplayCreators::Register(registry, &table); }

    // Has to stay above loader, which is constructed from it, because members are initialised in
    // the order of their declaration.
    ObjectComponentRegistry registry;
    ObjectLoader2 loader{table, registry};
};

// Both conditions are needed: 100 has the flag and spawner 3 and gets the component, 101 lacks a
// spawner and 102 lacks the flag. All three still load.
TEST_F(OverheadDisplayCreatorsTest, IconObjectsWithASpawnerGetTheOverheadIcon)
{
    Enter(3, "spawner");
    struct Case
    {
        KYNOBJID id;
        bool overheadIcon;
        KYNOBJID spawner;
        bool made;
    };
    const Case cases[] = {{100, true, 3, true}, {101, true, 0, false}, {102, false, 3, false}};
    for (const Case& c : cases)
    {
        ResMgrLoadObjectMsg request;
        request.objectID = c.id;
        request.templateID = 21;
        request.overheadIcon = c.overheadIcon;
        request.spawnerID = c.spawner;
        request.configData.SetFloat(u"offset", 4.0f);
        request.configData.SetBool(u"CreateNULLRender", true);
        request.noName = true;
        // Stops at the first failed load, since FindObject is dereferenced further down.
        ASSERT_TRUE(loader.LoadObject(request)) << c.id;
        KYNOverheadIconComponent* icon = FindComponent<KYNOverheadIconComponent>(c.id);
        EXPECT_EQ(icon != nullptr, c.made) << c.id;
        if (icon != nullptr)
        {
            // The offset of 4.0 arrives by way of the config data, not through a field of the
            // message.
            EXPECT_EQ(icon->GetVerticalOffset(), 4.0f);
            EXPECT_TRUE(icon->IsActive());
        }
        EXPECT_TRUE(FindObject(c.id)->HasNoName());
    }
}

// Objects 200 and 201 differ only in ID and isLocalPlayer, so that flag alone accounts for the two
// extra components. The gadget comes from template 25 and needs no flag.
TEST_F(OverheadDisplayCreatorsTest, TheLocalPlayerGetsFloatingTextsAndChatBubblesAndType66TheLightGadget)
{
    ResMgrLoadObjectMsg player;
    player.objectID = 200;
    player.isLocalPlayer = true;
    ASSERT_TRUE(loader.LoadObject(player));
    EXPECT_NE(FindComponent<KYNTextEffectComponent>(200), nullptr);
    EXPECT_NE(FindComponent<KYNChatBubbleComponent>(200), nullptr);
    // noName was not set here, so the object reports false, in contrast to the icon objects above.
    EXPECT_FALSE(FindObject(200)->HasNoName());

    ResMgrLoadObjectMsg other;
    other.objectID = 201;
    ASSERT_TRUE(loader.LoadObject(other));
    EXPECT_EQ(FindComponent<KYNTextEffectComponent>(201), nullptr);
    EXPECT_EQ(FindComponent<KYNChatBubbleComponent>(201), nullptr);

    ResMgrLoadObjectMsg gadget;
    gadget.objectID = 202;
    gadget.templateID = 25;
    ASSERT_TRUE(loader.LoadObject(gadget));
    KYNQMLightDirectionGadgetComponent* light = FindComponent<KYNQMLightDirectionGadgetComponent>(202);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->GetComponentID(), 600);
}
} // namespace
