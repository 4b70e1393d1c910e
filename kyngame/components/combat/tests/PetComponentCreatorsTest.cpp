// The object loader's pets: the pet component of type 26 after the type's path-finding control component,
// owned as the object's "PetIsOwned" setting says, and the local player's pet control and taming minigame.
#include "kyngame/testing/GameObjWorldFixture.h"

#include "kyngame/components/combat/KYNPetComponent.h"
#include "kyngame/components/combat/KYNPetControlComponent.h"
#include "kyngame/components/combat/KYNPlayerPetTamingComponent.h"
#include "kyngame/components/combat/PetComponentCreators.h"
#include "kynresmgr2/ObjectComponentRegistry.h"
#include "kynresmgr2/ObjectLoader2.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
class PetComponentCreatorsTest : public GameObjWorldTest
{
protected:
    PetComponentCreatorsTest()
    {
        LoadGameData("pets.xml");
        // The type's first creator stands in for the path-finding control component's.
        registry.Register(KYNPetComponent::kComponentType,
                          [this](const ObjectComponentRegistry::Context&) -> std::unique_ptr<KYNComponent>
                          { return std::make_unique<TestComponent>("path-finding", &events); });
        PetComponentCreators::Register(registry, &table);
    }

    // Loads one object through the loader and returns a short name for each of its components, in
    // the order the object holds them.
    std::vector<std::string> Load(KYNOBJID id, const KynNameValue& config, ZIM templateID = 9001,
                                  bool localPlayer = false)
    {
        ResMgrLoadObjectMsg request;
        request.objectID = id;
        request.templateID = templateID;
        request.isLocalPlayer = localPlayer;
        request.configData = config;
        // An EXPECT, because GoogleTest's ASSERT macros can't be used in a function that returns a
        // value.
        EXPECT_TRUE(loader.LoadObject(request));
        std::vector<std::string> kinds;
        KYNGameObject* object = FindObject(id);
        // The null check sits in the loop condition, so an object that isn't found gives an empty
        // list and no crash.
        for (size_t i = 0; object != nullptr && i < object->GetComponents().size(); ++i)
        {
            const auto* pet = dynamic_cast<const KYNPetComponent*>(object->GetComponents()[i].get());
            if (dynamic_cast<const KYNPetControlComponent*>(object->GetComponents()[i].get()) != nullptr)
            {
                kinds.push_back("pet control");
                continue;
            }
            if (dynamic_cast<const KYNPlayerPetTamingComponent*>(object->GetComponents()[i].get()) != nullptr)
            {
                kinds.push_back("pet taming");
                continue;
            }
            kinds.push_back(pet == nullptr ? "other"
                                           : "pet " + std::to_string(pet->GetComponentID()) +
                                                 (pet->IsOwned() ? " owned" : " wild"));
        }
        return kinds;
    }

    ObjectComponentRegistry registry;
    // Built from the registry, so it has to be declared after it; members are initialised in the
    // order of their declaration.
    ObjectLoader2 loader{table, registry};
};

TEST_F(PetComponentCreatorsTest, TypeTwentySixMakesThePetSecondOwnedAsItsSettingSays)
{
    // Leaves the setting out: a pet without it comes out wild, just like one where it is false.
    KynNameValue none;
    KynNameValue owned;
    owned.SetBool(u"PetIsOwned", true);
    KynNameValue wild;
    wild.SetBool(u"PetIsOwned", false);
    EXPECT_EQ(Load(700, none), (std::vector<std::string>{"other", "pet 801 wild"}));
    EXPECT_EQ(Load(701, owned), (std::vector<std::string>{"other", "pet 801 owned"}));
    EXPECT_EQ(Load(702, wild), (std::vector<std::string>{"other", "pet 801 wild"}));
}
TEST_F(PetComponentCreatorsTest, TheLocalPlayerGetsThePetControlAndTheTamingMinigameAndOtherPlayersDoNot)
{
    const std::vector<std::string> local = Load(710, KynNameValue(), 1, true);
    EXPECT_EQ(local, (std::vector<std::string>{"pet control", "pet taming"}));
    // Same template and empty configuration as the object above; apart from the id only the local
    // player flag differs, so the flag alone decides whether the two components are made.
    EXPECT_TRUE(Load(711, KynNameValue(), 1, false).empty());
}
} // namespace
