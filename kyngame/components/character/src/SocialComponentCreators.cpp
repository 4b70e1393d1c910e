/*
 * Registers the creators of five social components, among them friends, guild and trade, as extras
 * for the local player; the components themselves are built only when the registry calls a
 * creator.
 */
#include "kyngame/components/character/SocialComponentCreators.h"

#include "kyngame/components/character/KYNFriendsListComponent.h"
#include "kyngame/components/character/KYNGuildComponent.h"
#include "kyngame/components/character/KYNIgnoreListComponent.h"
#include "kyngame/components/character/KYNTeamsComponent.h"
#include "kyngame/components/character/KYNTradeComponent.h"
#include "kynresmgr2/ObjectComponentRegistry.h"

void SocialComponentCreators::Register(ObjectComponentRegistry& registry, KYNInterfaceTable* table)
{
    // Each creator ignores the context and returns a new component that the receiver owns. The
    // table is captured as a plain pointer, so a table passed here must live for as long as the
    // creators and their components use it.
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
