// The object loader's combat components: the destroyable of type 7 after the type's earlier creators, a
// destroyable without game data for configured smashables, and the base combat AI of type 60.
#include "kyngame/testing/GameObjWorldFixture.h"

#include "kyngame/components/combat/CombatComponentCreators.h"
#include "kyngame/components/combat/KYNBaseCombatAIComponent.h"
#include "kyngame/components/combat/KYNDestroyableComponent.h"
#include "kynresmgr2/ObjectComponentRegistry.h"
#include "kynresmgr2/ObjectLoader2.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Runs real load requests through the registry and the loader, so the order of the components on
// an object shows the order in which their creators were registered.
class CombatComponentCreatorsTest : public GameObjWorldTest
{
protected:
    CombatComponentCreatorsTest()
    {
        LoadGameData("destroyable.xml");
        // The type's first creator stands in for the status-effect component's.
        registry.Register(KYNDestroyableComponent::kComponentType,
                          [this](const ObjectComponentRegistry::Context&) -> std::unique_ptr<KYNComponent>
                          { return std::make_unique<TestComponent>("first", &events); });
        CombatComponentCreators::Register(registry, &table);
    }

    // Goes through the loader as a real load does. A failed load is reported but does not stop the
    // test, and the result may then be null.
    KYNGameObject* Load(KYNOBJID id, ZIM templateID, const KynNameValue& config = KynNameValue())
    {
        ResMgrLoadObjectMsg request;
        request.objectID = id;
        request.templateID = templateID;
        request.configData = config;
        EXPECT_TRUE(loader.LoadObject(request));
        return FindObject(id);
    }

    // The classes of the object's components, in order.
    static std::vector<std::string> Kinds(const KYNGameObject& object)
    {
        std::vector<std::string> kinds;
        for (const auto& component : object.GetComponents())
        {
            if (auto* destroyable = dynamic_cast<KYNDestroyableComponent*>(component.get()))
            {
                kinds.push_back(std::string("destroyable ") + std::to_string(destroyable->GetComponentID()) +
                                (destroyable->IsNoTemplate() ? " no template" : ""));
            }
            else if (dynamic_cast<KYNBaseCombatAIComponent*>(component.get()) != nullptr)
            {
                kinds.push_back("combat AI " + std::to_string(component->GetComponentID()));
            }
            else
            {
                kinds.push_back("other");
            }
        }
        return kinds;
    }

    // Declared before the loader because members are built in the order of declaration and the
    // loader's initialiser uses the registry.
    ObjectComponentRegistry registry;
    ObjectLoader2 loader{table, registry};
};

// Template 7002 has both rows: type 7 leads to destroyable 70 and type 60 to combat AI 60.
TEST_F(CombatComponentCreatorsTest, TypeSevenMakesTheDestroyableSecondAndTypeSixtyTheCombatAI)
{
    KYNGameObject* enemy = Load(700, 7002);
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(Kinds(*enemy), (std::vector<std::string>{"other", "destroyable 70", "combat AI 60"}));
}

// Without a type 7 row the destroyable takes the template's own ID, 7003, as its component ID.
// Template 7001 has such a row, so the flag adds nothing there.
TEST_F(CombatComponentCreatorsTest, AConfiguredSmashableWithoutATypeSevenRowGetsOneWithoutGameData)
{
    KynNameValue smashable;
    smashable.SetBool(u"is_smashable", true);
    KYNGameObject* plain = Load(701, 7003, smashable);
    EXPECT_EQ(Kinds(*plain), (std::vector<std::string>{"destroyable 7003 no template"}));
    KYNGameObject* crate = Load(702, 7001, smashable);
    EXPECT_EQ(Kinds(*crate), (std::vector<std::string>{"other", "destroyable 71"})) << "never a second one";
    // The flag must be true, not merely present: set to false it leaves the object without
    // components.
    KynNameValue notSmashable;
    notSmashable.SetBool(u"is_smashable", false);
    EXPECT_TRUE(Kinds(*Load(703, 7003, notSmashable)).empty());
}
} // namespace
