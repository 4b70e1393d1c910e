// The object loader's pets: the pet component of type 26 after the type's path-finding control component,
// owned as the object's "PetIsOwned" setting says.
#include "kyngame/testing/GameObjWorldFixture.h"

#include "kyngame/KYNPetComponent.h"
#include "kyngame/PetComponentCreators.h"
#include "kynresmgr2/ObjectComponentRegistry.h"
#include "kynresmgr2/ObjectLoader2.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Runs the object loader with two creators registered for one component type, and describes each
// loaded object as a list of short strings.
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

    // Loads an object of template 9001 with the given settings and returns one string for each of
    // its components, in their order.
    std::vector<std::string> Load(KYNOBJID id, const KynNameValue& config)
    {
        ResMgrLoadObjectMsg request;
        request.objectID = id;
        request.templateID = 9001;
        request.configData = config;
        EXPECT_TRUE(loader.LoadObject(request));
        std::vector<std::string> kinds;
        KYNGameObject* object = FindObject(id);
        // An object that was not found gives an empty list, so the comparison in the case fails
        // instead of a null pointer being followed.
        for (size_t i = 0; object != nullptr && i < object->GetComponents().size(); ++i)
        {
            const auto* pet = dynamic_cast<const KYNPetComponent*>(object->GetComponents()[i].get());
            // Anything that is not a pet becomes "other"; a pet gives its component id and
            // ownership, as in "pet 801 owned".
            kinds.push_back(pet == nullptr ? "other"
                                           : "pet " + std::to_string(pet->GetComponentID()) +
                                                 (pet->IsOwned() ? " owned" : " wild"));
        }
        return kinds;
    }

    // Declared before the loader, which is constructed with it.
    ObjectComponentRegistry registry;
    ObjectLoader2 loader{table, registry};
};

TEST_F(PetComponentCreatorsTest, TypeTwentySixMakesThePetSecondOwnedAsItsSettingSays)
{
    // Without the setting the pet is wild, just as with an explicit false. Each load uses a new
    // id, so FindObject can't return an earlier case's object.
    KynNameValue none;
    KynNameValue owned;
    owned.SetBool(u"PetIsOwned", true);
    KynNameValue wild;
    wild.SetBool(u"PetIsOwned", false);
    EXPECT_EQ(Load(700, none), (std::vector<std::string>{"other", "pet 801 wild"}));
    EXPECT_EQ(Load(701, owned), (std::vector<std::string>{"other", "pet 801 owned"}));
    EXPECT_EQ(Load(702, wild), (std::vector<std::string>{"other", "pet 801 wild"}));
}
} // namespace
