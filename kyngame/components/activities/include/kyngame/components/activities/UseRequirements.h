#pragma once

#include "gamemessages/GameIds.h"

class CheckUseRequirements;
class KYNGameObject;
class KYNInterfaceTable;

// An object's use precondition checked for the user that asks to use it: nothing to check passes; a failure
// tells the user the first precondition that failed (-1 when none is named: an empty term, or nobody
// answering) and refuses the use.
void CheckOwnerUseRequirements(KYNInterfaceTable& table, const KYNGameObject* owner, CheckUseRequirements& check,
                               KYNOBJID requestingID = 0);
