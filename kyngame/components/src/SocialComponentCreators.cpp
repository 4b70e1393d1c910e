/*
 * Registers the friends list and ignore list components as extras that the registry builds for the
 * local player.
 */
#include "kyngame/SocialComponentCreators.h"

#include "kyngame/KYNFriendsListComponent.h"
#include "kyngame/KYNIgnoreListComponent.h"
#include "kynresmgr2/ObjectComponentRegistry.h"

void SocialComponentCreators::Register(ObjectComponentRegistry& registry, KYNInterfaceTable* table)
{
    // Each call makes a fresh component that receives the captured table pointer, which therefore
    // has to outlive the registered creators.
    registry.RegisterLocalPlayerExtra([table](const ObjectComponentRegistry::Context&)
                                      { return std::make_unique<KYNFriendsListComponent>(table); });
    registry.RegisterLocalPlayerExtra([table](const ObjectComponentRegistry::Context&)
                                      { return std::make_unique<KYNIgnoreListComponent>(table); });
}
