/*
 * Loads one object that is not the local player and one that is, with the social component
 * creators registered, and checks which social components each ends up with. The constructor
 * registers the creators, the loader builds the object from the request, and SocialComponentsOf
 * then fetches that object by message and names what it carries.
 */
#include "kyngame/testing/GameObjWorldFixture.h"

#include "kyngame/components/character/KYNFriendsListComponent.h"
#include "kyngame/components/character/KYNGuildComponent.h"
#include "kyngame/components/character/KYNIgnoreListComponent.h"
#include "kyngame/components/character/KYNTeamsComponent.h"
#include "kyngame/components/character/KYNTradeComponent.h"
#include "kyngame/components/character/SocialComponentCreators.h"
#include "kynresmgr2/ObjectComponentRegistry.h"
#include "kynresmgr2/ObjectLoader2.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"

#include "gamemessages/GetGameObjectPointer.h"

#include <string>
#include <vector>

namespace
{
class SocialComponentCreatorsTest : public GameObjWorldTest
{
protected:
    SocialComponentCreatorsTest() { SocialComponentCreators::Register(registry, &table); }

    // Names the social components in the order the object stores them and skips other kinds, so
    // comparing the result checks order as well as presence.
    std::vector<std::string> SocialComponentsOf(KYNOBJID id)
    {
        GameMsgWrapper<GetGameObjectPointer> pointer(id);
        Send(pointer);
        std::vector<std::string> found;
        // The null test comes first in the condition, so a null object pointer gives an empty list
        // and nothing is read through it.
        for (size_t i = 0;
             pointer.msg.pGameObj != nullptr && i < pointer.msg.pGameObj->GetComponents().size(); ++i)
        {
            const KYNComponent* component = pointer.msg.pGameObj->GetComponents()[i].get();
            if (dynamic_cast<const KYNFriendsListComponent*>(component) != nullptr)
            {
                found.push_back("friends");
            }
            else if (dynamic_cast<const KYNIgnoreListComponent*>(component) != nullptr)
            {
                found.push_back("ignores");
            }
            else if (dynamic_cast<const KYNGuildComponent*>(component) != nullptr)
            {
                found.push_back("guild");
            }
            else if (dynamic_cast<const KYNTeamsComponent*>(component) != nullptr)
            {
                found.push_back("team");
            }
            else if (dynamic_cast<const KYNTradeComponent*>(component) != nullptr)
            {
                found.push_back("trade");
            }
        }
        return found;
    }

    ObjectComponentRegistry registry;
    // The initialiser uses the registry, so the registry must stay declared above: members are
    // built in declaration order.
    ObjectLoader2 loader{table, registry};
};

TEST_F(SocialComponentCreatorsTest, OnlyTheLocalPlayerGetsTheSocialComponents)
{
    for (const bool local : {false, true})
    {
        ResMgrLoadObjectMsg request;
        request.objectID = local ? 301 : 300;
        request.isLocalPlayer = local;
        ASSERT_TRUE(loader.LoadObject(request));
        EXPECT_EQ(SocialComponentsOf(request.objectID),
                  local ? (std::vector<std::string>{"friends", "ignores", "guild", "team", "trade"})
                        : std::vector<std::string>{})
            << local;
    }
}
} // namespace
