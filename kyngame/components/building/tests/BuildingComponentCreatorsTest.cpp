// The object loader's property, model and build components by their component types.
#include "kyngame/testing/GameObjWorldFixture.h"

#include "kyngame/components/building/BuildingComponentCreators.h"
#include "kyngame/components/building/KYNB3BehaviorsComponent.h"
#include "kyngame/components/building/KYNBlueprintComponent.h"
#include "kyngame/components/building/KYNChangelingBuildComponent.h"
#include "kyngame/components/building/KYNChoiceBuildComponent.h"
#include "kyngame/components/building/KYNCustomBuildAssemblyComponent.h"
#include "kyngame/components/building/KYNModelBuilderComponent.h"
#include "kyngame/components/building/KYNModularBuildComponent.h"
#include "kyngame/components/building/KYNModuleAssemblyComponent.h"
#include "kyngame/components/building/KYNModuleComponent.h"
#include "kyngame/components/building/KYNPropertyComponent.h"
#include "kyngame/components/building/KYNPropertyEditorComponent.h"
#include "kyngame/components/building/KYNPropertyEntranceComponent.h"
#include "kyngame/components/building/KYNPropertyManagementComponent.h"
#include "kyngame/components/building/KYNPropertyVendorComponent.h"
#include "kyngame/components/building/KYNQuickBuildComponent.h"
#include "kyngame/components/building/KYNShowcaseModelHandlerComponent.h"
#include "kyngame/components/inventory/KYNItemComponent.h"
#include "kynresmgr2/ObjectComponentRegistry.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// A fixture with its own registry, filled afresh for each case, so that the creators can be called
// directly, without an object loader between the case and the registration.
class BuildingComponentCreatorsTest : public GameObjWorldTest
{
protected:
    // The registry is a member, so it is already constructed when this body fills it, although it
    // is declared at the end of the class.
    BuildingComponentCreatorsTest() { BuildingComponentCreators::Register(registry, &table); }
    // The registration gave the item components a bounds source of the process; it goes with the case.
    ~BuildingComponentCreatorsTest() override { KYNItemComponent::SetBoundsSource(nullptr); }

    // Runs the creator registered for a component type on a new object 1 and hands the component
    // to the caller. The object is a local and is destroyed on return while the component lives
    // on, so the cases ask the component only for its class and its ID.
    std::unique_ptr<KYNComponent> Create(int32_t type, int32_t componentID)
    {
        // A type with no creator, or with more than one, gives null. The cases assert on that with
        // the type in the message, so a doubled registration is caught just like a forgotten one.
        const std::vector<ObjectComponentRegistry::Creator>* creators = registry.Find(type);
        if (creators == nullptr || creators->size() != 1)
        {
            return nullptr;
        }
        std::unique_ptr<KYNGameObject> object = Make(1);
        ResMgrLoadObjectMsg request;
        return creators->front()({*object, request, componentID});
    }

    ObjectComponentRegistry registry;
};

// Pairs each property and build type number with a test of the class that must come out. A
// dynamic_cast decides, so a creator registered under a neighbour's number fails here even though
// it returns a valid component.
TEST_F(BuildingComponentCreatorsTest, EachPropertyTypeMakesItsComponentWithTheRowsID)
{
    const struct
    {
        int32_t type;
        std::function<bool(KYNComponent*)> is;
    } cases[] = {
        {36, [](KYNComponent* c) { return dynamic_cast<KYNPropertyComponent*>(c) != nullptr; }},
        {43, [](KYNComponent* c) { return dynamic_cast<KYNPropertyEntranceComponent*>(c) != nullptr; }},
        {45, [](KYNComponent* c) { return dynamic_cast<KYNPropertyManagementComponent*>(c) != nullptr; }},
        {65, [](KYNComponent* c) { return dynamic_cast<KYNPropertyVendorComponent*>(c) != nullptr; }},
        {48, [](KYNComponent* c) { return dynamic_cast<KYNQuickBuildComponent*>(c) != nullptr; }},
        {51, [](KYNComponent* c) { return dynamic_cast<KYNChangelingBuildComponent*>(c) != nullptr; }},
        {52, [](KYNComponent* c) { return dynamic_cast<KYNChoiceBuildComponent*>(c) != nullptr; }},
    };
    for (const auto& c : cases)
    {
        // The ID is derived from the type, so it differs from row to row: type 36 must come back
        // with 336, type 43 with 343. A creator that dropped the row's ID or used a fixed one
        // would fail.
        std::unique_ptr<KYNComponent> made = Create(c.type, 300 + c.type);
        ASSERT_NE(nullptr, made) << c.type;
        EXPECT_TRUE(c.is(made.get())) << c.type;
        EXPECT_EQ(300 + c.type, made->GetComponentID());
    }
}
TEST_F(BuildingComponentCreatorsTest, EachModelTypeMakesItsComponentWithTheRowsID)
{
    const struct
    {
        int32_t type;
        std::function<bool(KYNComponent*)> is;
    } cases[] = {
        {12, [](KYNComponent* c) { return dynamic_cast<KYNModularBuildComponent*>(c) != nullptr; }},
        {24, [](KYNComponent* c) { return dynamic_cast<KYNBlueprintComponent*>(c) != nullptr; }},
        {28, [](KYNComponent* c) { return dynamic_cast<KYNModuleComponent*>(c) != nullptr; }},
        {38, [](KYNComponent* c) { return dynamic_cast<KYNModelBuilderComponent*>(c) != nullptr; }},
        {42, [](KYNComponent* c) { return dynamic_cast<KYNB3BehaviorsComponent*>(c) != nullptr; }},
        {59, [](KYNComponent* c) { return dynamic_cast<KYNCustomBuildAssemblyComponent*>(c) != nullptr; }},
        {61, [](KYNComponent* c) { return dynamic_cast<KYNModuleAssemblyComponent*>(c) != nullptr; }},
        {62, [](KYNComponent* c) { return dynamic_cast<KYNShowcaseModelHandlerComponent*>(c) != nullptr; }},
    };
    for (const auto& c : cases)
    {
        std::unique_ptr<KYNComponent> made = Create(c.type, 300 + c.type);
        // Stops the case at the first missing component, because the ID check below dereferences
        // it.
        ASSERT_NE(nullptr, made) << c.type;
        EXPECT_TRUE(c.is(made.get())) << c.type;
        EXPECT_EQ(300 + c.type, made->GetComponentID());
    }
}
// The editor is not registered under a component type but in the separate list for the local
// player, so this case calls the creator itself instead of going through Create.
TEST_F(BuildingComponentCreatorsTest, TheLocalPlayerGetsThePropertyEditor)
{
    // Checked before front() is used, which needs a list that is not empty.
    ASSERT_EQ(registry.GetLocalPlayerExtras().size(), 1u);
    std::unique_ptr<KYNGameObject> object = Make(1);
    ResMgrLoadObjectMsg request;
    std::unique_ptr<KYNComponent> made = registry.GetLocalPlayerExtras().front()({*object, request, -1});
    // A null component also casts to null, so this one check covers a creator that made nothing as
    // well as one that made another class.
    EXPECT_NE(dynamic_cast<KYNPropertyEditorComponent*>(made.get()), nullptr);
}
} // namespace
