#include "kyngame/SocialComponentCreators.h"

#include "kyngame/KYNFriendsListComponent.h"
#include "kyngame/KYNGuildComponent.h"
#include "kyngame/KYNIgnoreListComponent.h"
#include "kyngame/KYNTeamsComponent.h"
#include "kyngame/KYNTradeComponent.h"
#include "kynresmgr2/ObjectComponentRegistry.h"

void SocialComponentCreators::Register(ObjectComponentRegistry& registry, KYNInterfaceTable* table)
{
    registry.RegisterLocalPlayerExtra([table](const ObjectComponentRegistry::Context&)
                                      { return std::make_unique<KYNFriendsListComponent>(table); });
    registry.RegisterLocalPlayerExtra([table](const ObjectComponentRegistry::Context&)
                                      { return std::make_unique<KYNIgnoreListComponent>(table); });
    registry.RegisterLocalPlayerExtra([table](const ObjectComponentRegistry::Context&)
                                      { return std::make_unique<KYNGuildComponent>(table); });
    registry.RegisterLocalPlayerExtra([table](const ObjectComponentRegistry::Context&)
                                      { return std::make_unique<KYNTeamsComponent>(table); });
    registry.RegisterLocalPlayerExtra([table](const ObjectComponentRegistry::Context&)
                                      { return std::make_unique<KYNTradeComponent>(table); });
}
