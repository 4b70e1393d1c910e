#pragma once

#include "gamemessages/GameIds.h"
#include "kynscript/KYNScriptBudget.h"

#include <string>

class KynNameValue;

// What a script state machine needs of the script component that owns it: the object, its script variables,
// the per-frame budget of its calls and a note of the handler being called (for the budget report).
class KYNScriptStateOwner : public KYNScriptBudget
{
public:
    virtual KYNOBJID GetOwnerID() const = 0;
    virtual KynNameValue* GetScriptVars() = 0;
    virtual void SetCurrentHandlerName(const std::string& name) = 0;
};
