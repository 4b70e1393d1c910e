/*
 * Drives three kinds of component through configuration, messages and scope calls, and after each
 * change asks the one query that sums up their state. The physics and render parts put the
 * component on an object in the world, so that messages reach it by the object. The tables of
 * cases use bare components, a fresh one for each case, so that nothing carries over. Where
 * several conditions must hold together, one is switched off and restored before the next, so that
 * a false answer has a single cause.
 */
#include "kyngame/testing/GameObjWorldFixture.h"

#include "kyngame/components/inventory/KYNItemComponent.h"
#include "kyngame/components/physics/KYNControllablePhysComponent.h"
#include "kyngame/components/rendering/KYNBaseRenderComponent.h"

#include "client/KYNMainStateMachine.h"

#include "gamemessages/AttachRenderEffect.h"
#include "gamemessages/ChangeObjectWorldState.h"
#include "gamemessages/DetachRenderEffect.h"
#include "gamemessages/SetPhysicsActiveState.h"
#include "gamemessages/SetVisible.h"

namespace
{
class ComponentQueriesTest : public GameObjWorldTest
{
protected:
    // Hands the component to the object and returns a reference to it, taken before the move
    // empties the pointer. The reference is good while the object lives. The object must not have
    // entered the world yet; the caller does that afterwards.
    template <typename Component> Component& Start(KYNGameObject& object, std::unique_ptr<Component> owned)
    {
        Component& component = *owned;
        object.AddComponent(std::move(owned));
        object.StartComponent(&component);
        return component;
    }
};

TEST_F(ComponentQueriesTest, PhysicsCanBeInTheWorldInWorldStateZeroWhileActiveAndInScope)
{
    // States other than 0, 1 and 2 leave the object where it was.
    struct Case
    {
        int32_t first, second;
        bool expected;
    };
    // Both states are loaded into the same component in turn. 1 then 3 stays out because 3 is
    // ignored, 0 then 3 stays in for the same reason, and 1 then 0 shows that leaving is not
    // final.
    for (const Case& c : {Case{0, 0, true}, Case{1, 1, false}, Case{2, 2, false}, Case{1, 3, false},
                          Case{0, 3, true}, Case{2, -1, false}, Case{0, -1, true}, Case{1, 0, true}})
    {
        KYNControllablePhysComponent physics(1, NiPoint3(), 0.0f, 0.0f, 0.0f, 1.0f, &table);
        for (int32_t state : {c.first, c.second})
        {
            KynNameValue config;
            config.SetInt32(u"objectWorldState", state);
            physics.LoadConfigData(config);
        }
        EXPECT_EQ(physics.CanBeInPhysicsWorld(), c.expected) << c.first << " then " << c.second;
    }
    auto object = Make(1);
    auto& physics = Start(*object, std::make_unique<KYNControllablePhysComponent>(1, NiPoint3(), 0.0f, 0.0f,
                                                                                  0.0f, 1.0f, &table));
    KYNGameObject* entered = Enter(std::move(object));
    EXPECT_TRUE(physics.CanBeInPhysicsWorld());
    // Activity and scope are separate conditions: each is taken away alone and given back, and
    // either one is enough to keep the object out.
    SetPhysicsActiveState off;
    off.isActive = false;
    entered->iSendMessage(off);
    EXPECT_FALSE(physics.CanBeInPhysicsWorld());
    SetPhysicsActiveState on;
    on.isActive = true;
    entered->iSendMessage(on);
    EXPECT_TRUE(physics.CanBeInPhysicsWorld());
    physics.OnLeaveScope();
    EXPECT_FALSE(physics.CanBeInPhysicsWorld());
    physics.OnEnterScope();
    EXPECT_TRUE(physics.CanBeInPhysicsWorld());
}

// Main states 10 and 11 give 0.77 whatever the exhibit keys say. In another state, 3 here, the
// item gives 0.4 if it is both on exhibit and pickable, and otherwise 0.
TEST_F(ComponentQueriesTest, AnItemAsksToBePickedByTheMainStateItRegisteredInAndItsExhibitKeys)
{
    struct Case
    {
        bool hasKeys, exhibit, pickable;
        int32_t state;
        float expected;
    };
    for (const Case& c : {Case{true, true, true, 10, 0.77f}, Case{true, false, false, 11, 0.77f},
                          Case{true, true, true, 3, 0.4f}, Case{true, true, false, 3, 0.0f},
                          Case{true, false, true, 3, 0.0f}, Case{false, false, false, 3, 0.0f}})
    {
        auto machine = std::make_unique<KYNMainStateMachine>();
        machine->PushState(c.state);
        // The machine is global and must be in place, with its state pushed, before the item
        // registers its interaction.
        GetKYNMainStateMachine() = std::move(machine);
        KynNameValue config;
        if (c.hasKeys)
        {
            config.SetBool(u"bObjectOnExhibit", c.exhibit);
            config.SetBool(u"isPickable", c.pickable);
        }
        KYNItemComponent item(1, 0, false, false, &table);
        item.LoadConfigData(config);
        item.registerInteraction();
        EXPECT_FLOAT_EQ(item.GetBaseFloat(), c.expected) << c.exhibit << c.pickable << c.state;
        // Keys that are absent leave what the item knew.
        item.LoadConfigData(KynNameValue());
        EXPECT_FLOAT_EQ(item.GetBaseFloat(), c.expected) << c.exhibit << c.pickable << c.state;
    }
    // Puts a plain machine back so that the last case's state does not reach other tests.
    GetKYNMainStateMachine() = std::make_unique<StateMachine>();
}

TEST_F(ComponentQueriesTest, TheRenderComponentAnswersEffectRequestsAndSaysWhetherItIsVisible)
{
    auto object = Make(1);
    KYNBaseRenderComponent& renderer = Start(*object, std::make_unique<KYNBaseRenderComponent>(&table));
    NiNodePtr main = new NiNode();
    // The main node and the scope both come before the first query, which expects a visible
    // component.
    renderer.SetMainNode(main);
    KYNGameObject* entered = Enter(std::move(object));
    renderer.OnEnterScope();
    EXPECT_TRUE(renderer.IsRenderVisible());

    AttachRenderEffect attach;
    attach.effectType = 1;
    attach.bAffectIcons = false;
    attach.bAffectEquipment = false;
    // Exactly one component on the object answers the request.
    EXPECT_EQ(entered->iSendMessage(attach), 1);
    DetachRenderEffect detach;
    detach.effectType = 1;
    EXPECT_EQ(entered->iSendMessage(detach), 1);
    // Held until the model is in the pipe: the detach takes the place of the attach of the same kind.
    EXPECT_EQ(renderer.GetPendingEffectCount(), 1u);

    SetVisible hide;
    hide.visible = false;
    entered->iSendMessage(hide);
    EXPECT_FALSE(renderer.IsRenderVisible());
    SetVisible show;
    show.visible = true;
    entered->iSendMessage(show);
    // The component was shown again just before, so culling alone explains the false that follows.
    // It is lifted in turn before the scope is left.
    renderer.SetCullingHidden(true);
    EXPECT_FALSE(renderer.IsRenderVisible());
    renderer.SetCullingHidden(false);
    renderer.OnLeaveScope();
    EXPECT_FALSE(renderer.IsRenderVisible());
    renderer.OnEnterScope();
    ChangeObjectWorldState removed;
    // The cast goes through the field's own type, so the number 2 can be given without naming it.
    removed.newState = static_cast<decltype(removed.newState)>(2);
    entered->iSendMessage(removed);
    EXPECT_FALSE(renderer.IsRenderVisible());
}
} // namespace
