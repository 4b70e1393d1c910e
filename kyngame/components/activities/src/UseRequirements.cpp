/*
 * Checks an object's preconditions against the user who wants to use it, and refuses the use if
 * they fail. The user's object evaluates them in one message and is told of the failure in a
 * second.
 */
#include "kyngame/components/activities/UseRequirements.h"

#include "kyngame/KYNGameObject.h"
#include "kyngame/components/shared/ComponentMessages.h"

#include "gamemessages/CheckAllPreconditions.h"
#include "gamemessages/CheckUseRequirements.h"
#include "gamemessages/NotifyClientFailedPrecondition.h"

// This check can refuse but never grants: bCanUse is left as it came unless the preconditions
// fail, so an earlier refusal stands.
void CheckOwnerUseRequirements(KYNInterfaceTable& table, const KYNGameObject* owner, CheckUseRequirements& check,
                               KYNOBJID requestingID)
{
    const std::u16string preconditions = owner != nullptr ? owner->GetPrecondition() : u"";
    if (preconditions.empty())
    {
        return;
    }
    CheckAllPreconditions all;
    all.PreconditionsToCheck = preconditions;
    all.requestingID = requestingID;
    // The wrapper borrows the message, so the answer is read from the local variable after the
    // send.
    BorrowedMessageWrapper ask(check.objIDUser, all);
    table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &ask, KYN_MSG_SITE);
    if (all.bPass)
    {
        return;
    }
    NotifyClientFailedPrecondition notify;
    // One failure is reported even if several occurred: failed IDs 12 and 30 give 12, and an empty
    // list gives -1.
    notify.PreconditionID = all.iFailedPreconditionIDs.empty() ? -1 : all.iFailedPreconditionIDs.front();
    BorrowedMessageWrapper tell(check.objIDUser, notify);
    table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &tell, KYN_MSG_SITE);
    check.bCanUse = false;
}
