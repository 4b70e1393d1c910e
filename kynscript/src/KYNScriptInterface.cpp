/*
 * Connects the script system to the engine's messages. The constructor creates the system and
 * installs a script bridge for the message code, and iSendMessage turns script messages into calls
 * on the system until the destructor puts the plain bridge back.
 */
#include "kynscript/KYNScriptInterface.h"

#include "kyngame/ScriptMsg12002.h"
#include "kynscript/KYNScriptBridge.h"
#include "kynscript/KYNScriptSystem.h"
#include "kynscript/ScriptMsg12001.h"
#include "kynscript/ScriptMsg12003.h"
#include "kynscript/ScriptMsg12004.h"
#include "kynutil/KynLogger.h"

KYNScriptInterface::KYNScriptInterface(KYNInterfaceTable* table)
    : mSystem(std::make_unique<KYNScriptSystem>(table))
{
    GameMessageScriptBridge::Install(std::make_unique<KYNScriptBridge>(table));
}

KYNScriptInterface::~KYNScriptInterface()
{
    // The bridge reaches the table through this interface's lifetime only.
    GameMessageScriptBridge::Install(std::make_unique<GameMessageScriptBridge>());
}

// The ID alone decides the cast, so a sender must pair each ID with its own message type. False
// means that the message was not for this interface.
bool KYNScriptInterface::iSendMessage(BaseMessage* message)
{
    switch (message->msgID)
    {
    case ScriptMsg12001::kID:
        GetKynLogger().Log(u"Reloading scripts", 1);
        mSystem->ReloadScripts();
        return true;
    case ScriptMsg12002::kID:
        mSystem->DeleteAllScripts();
        return true;
    case ScriptMsg12003::kID:
        mSystem->RunScript(static_cast<ScriptMsg12003*>(message)->fileName);
        return true;
    case ScriptMsg12004::kID:
        // The sender gets a borrowed pointer, which is valid only while this interface lives.
        static_cast<ScriptMsg12004*>(message)->system = mSystem.get();
        return true;
    default:
        return false;
    }
}

void KYNScriptInterface::Shutdown()
{
    mSystem->DeleteAllScripts();
}
