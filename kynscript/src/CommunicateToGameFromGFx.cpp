/*
 * Turns a call from the Flash UI into a game message: the name picks a creator from the registry,
 * the creator makes a message for the target, and the UI's parameters fill it before it goes to
 * the game-object interface. A synchronous call is sent at once and its reply written into the
 * answer; any other call is posted and leaves the answer untouched.
 */
#include "kynscript/CommunicateToGameFromGFx.h"

#include "gamemessages/GameMessageGFx.h"
#include "gamemessages/GameMessageRegistry.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynLogger.h"

void CommunicateToGameFromGFx(KYNOBJID target, const char* messageName, GFxValue& parameters,
                              GFxValue& answer, bool synchronous, KYNInterfaceTable* table)
{
    const char* name = messageName != nullptr ? messageName : "";
    const GameMessageCreatorBase* creator = GameMessageRegistry::Instance().FindCreatorByName(name);
    if (creator == nullptr)
    {
        GetKynLogger().LogF(4, u"Game message '%S' does not exist!", name);
        return;
    }
    std::unique_ptr<GameMsgWrapperBase> wrapper = creator->Create(target);
    GameMessageBase& message = wrapper->GetGameMessage();
    // Tested before the parameters are looked at, so a message without this flag is dropped even
    // when the UI passes no object.
    if ((message.flags & GameMessageBase::kHasFromGFx) == 0)
    {
        GetKynLogger().LogF(3, u"Call from Flash for game message ('%S') that has no \"fromGFx\" method.",
                            name);
        return;
    }
    // Parameters that are no object leave the message's defaults.
    if (parameters.GetType() == GFxValue::VT_Object)
        message.fromGFx(parameters);
    KYNInterfaceTable& interfaces = table != nullptr ? *table : GetKYNInterfaceTable();
    if (!synchronous)
    {
        // Ownership moves to the posted message here, so neither the wrapper nor the message
        // reference may be used afterwards.
        interfaces.PostInterfaceMessage(KYN_INTERFACE_GAMEOBJ, 0.5f, std::move(wrapper), KYN_MSG_SITE);
        return;
    }
    // The wrapper stays owned by this function, which keeps the message alive for reading the
    // reply below.
    interfaces.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, wrapper.get(), KYN_MSG_SITE);
    if ((message.flags & GameMessageBase::kHasToGFx) != 0)
        message.toGFx(answer);
    else
        GetKynLogger().LogF(3, u"Call from Flash for game message ('%S') that has no \"toGFx\" method.",
                            name);
}

KYNOBJID GetKYNOBJIDFromGFx(const GFxValue& value)
{
    return GameMessageGFx::ObjectIDFromGFx(&value);
}
