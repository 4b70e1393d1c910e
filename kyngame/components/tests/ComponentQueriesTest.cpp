/*
 * Checks what components report about themselves: whether physics is wanted, how strongly an item
 * asks to be picked, and whether a render component is visible. Small subclasses replace the
 * virtual methods that would do real work. Where messages are involved, the component is started
 * on an object, the object enters the world, messages go to the object and the result is read from
 * the component.
 */
#include "kyngame/testing/GameObjWorldFixture.h"

#include "kyngame/KYNBaseRenderComponent.h"
#include "kyngame/KYNControllablePhysComponent.h"
#include "kyngame/KYNItemComponent.h"

#include "gamemessages/AttachRenderEffect.h"
#include "gamemessages/ChangeObjectWorldState.h"
#include "gamemessages/DetachRenderEffect.h"
#include "gamemessages/SetPhysicsActiveState.h"
#include "gamemessages/SetVisible.h"

namespace
{
// Claims success without creating a body, so the physics question can be asked without a physics
// world.
class ControllablePhysics : public KYNControllablePhysComponent
{
public:
    bool CreatePhysics() override { return true; }
    void DestroyPhysics() override {}
};

class PlainItem : public KYNItemComponent
{
public:
    void EquipItemtoSlot() override {}
    void UnequipItem() override {}
};

class ComponentQueriesTest : public GameObjWorldTest
{
protected:
    template <typename Component> Component& Start(KYNGameObject& object, std::unique_ptr<Component> owned)
    {
        // The reference is taken before the move, after which the pointer is empty. The object
        // then owns the component, so the reference is good only while the object lives.
        Component& component = *owned;
        object.AddComponent(std::move(owned));
        object.StartComponent(&component);
        return component;
    }
};

TEST_F(ComponentQueriesTest, PhysicsIsWantedOnlyInWorldStateZeroWhileActive)
{
    for (int32_t state : {0, 1, 2})
    {
        KynNameValue config;
        config.SetInt32(u"objectWorldState", state);
        ControllablePhysics physics;
        physics.LoadConfigData(config);
        // World state 0 wants physics, 1 and 2 do not. The configuration alone decides this, as
        // the component has no owner here.
        EXPECT_EQ(physics.IsPhysicsWanted(), state == 0) << state;
    }
    auto object = Make(1);
    ControllablePhysics& physics = Start(*object, std::make_unique<ControllablePhysics>());
    // Enter takes the object over, so the returned pointer replaces the moved-from one from here
    // on.
    KYNGameObject* entered = Enter(std::move(object));
    EXPECT_TRUE(physics.IsPhysicsWanted());
    SetPhysicsActiveState off;
    off.isActive = false;
    entered->iSendMessage(off);
    EXPECT_FALSE(physics.IsPhysicsWanted());
    SetPhysicsActiveState on;
    on.isActive = true;
    entered->iSendMessage(on);
    // Physics was switched on again just before, so the false answer below comes from the release
    // flag.
    physics.SetReleasedOnLeaveScope(true);
    EXPECT_FALSE(physics.IsPhysicsWanted());
}

TEST_F(ComponentQueriesTest, AnItemAsksToBePickedByHowItWasRegistered)
{
    struct Case
    {
        bool exhibit, pickable;
        int32_t state;
        float expected;
    };
    // States 10 and 11 give 0.77 whether both flags are true or both false. In state 3 both flags
    // are needed for 0.4, and either one being false gives 0.
    for (const Case& c : {Case{true, true, 10, 0.77f}, Case{false, false, 11, 0.77f},
                          Case{true, true, 3, 0.4f}, Case{true, false, 3, 0.0f}, Case{false, true, 3, 0.0f}})
    {
        KynNameValue config;
        config.SetBool(u"bObjectOnExhibit", c.exhibit);
        config.SetBool(u"isPickable", c.pickable);
        PlainItem item;
        item.LoadConfigData(config);
        item.RegisterInteraction(c.state);
        EXPECT_FLOAT_EQ(item.GetBaseFloat(), c.expected) << c.exhibit << c.pickable << c.state;
    }
}

TEST_F(ComponentQueriesTest, TheRenderComponentAnswersEffectRequestsAndSaysWhetherItIsVisible)
{
    auto object = Make(1);
    KYNBaseRenderComponent& renderer = Start(*object, std::make_unique<KYNBaseRenderComponent>(&table));
    NiNodePtr main = new NiNode();
    renderer.SetMainNode(main);
    KYNGameObject* entered = Enter(std::move(object));
    renderer.OnEnterScope();
    EXPECT_TRUE(renderer.IsRenderVisible());

    AttachRenderEffect attach;
    attach.effectType = 1;
    attach.bAffectIcons = false;
    attach.bAffectEquipment = false;
    EXPECT_EQ(entered->iSendMessage(attach), 1);
    DetachRenderEffect detach;
    detach.effectType = 1;
    EXPECT_EQ(entered->iSendMessage(detach), 1);
    // The detach request does not cancel the attach of the same type: both stay pending, giving 2
    // and not 0.
    EXPECT_EQ(renderer.GetPendingEffectCount(), 2u);

    SetVisible hide;
    hide.visible = false;
    entered->iSendMessage(hide);
    EXPECT_FALSE(renderer.IsRenderVisible());
    // Each cause of hiding is undone before the next is tried, so every false answer has one
    // cause: first the visible flag, then culling, then scope, then world state.
    SetVisible show;
    show.visible = true;
    entered->iSendMessage(show);
    renderer.SetCullingHidden(true);
    EXPECT_FALSE(renderer.IsRenderVisible());
    renderer.SetCullingHidden(false);
    renderer.OnLeaveScope();
    EXPECT_FALSE(renderer.IsRenderVisible());
    // Back in scope first, so that the change to world state 2 is what hides the object in the
    // last check.
    renderer.OnEnterScope();
    ChangeObjectWorldState removed;
    removed.newState = static_cast<decltype(removed.newState)>(2);
    entered->iSendMessage(removed);
    EXPECT_FALSE(renderer.IsRenderVisible());
}
} // namespace
