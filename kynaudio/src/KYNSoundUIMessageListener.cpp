/*
 * Lets the user interface play and stop sounds and switch mixer programs by turning its named
 * messages into sound messages. Startup registers one handler per table row with the UI interface,
 * and Shutdown removes them again. The sounds started here share a single emitter, which the first
 * "playSound" sets up and whose ID stays in m_uiEmitterID, where 0 means none.
 */
#include "kynaudio/KYNSoundUIMessageListener.h"

#include "kynaudio/CKVAudioActivateMixerProgramMessage.h"
#include "kynaudio/CKVAudioDeactivateMixerProgramMessage.h"
#include "kynaudio/CKVAudioPlayEmitterMessage.h"
#include "kynaudio/CKVAudioSetUpEmitterMessage.h"
#include "kynaudio/CKVAudioShutDownEmitterMessage.h"
#include "kynaudio/CKVAudioStopEmitterMessage.h"
#include "kynaudio/SoundMsg13019.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynui/UIAddMessageHandlerMsg.h"
#include "kynui/UIDelegate.h"
#include "kynui/UIRemoveMessageHandlerMsg.h"
#include "kynutil/GFxValue.h"
#include "kynutil/Guid.h"

#include <string>

namespace
{
using Handler = void (CKYNSoundUIMessageListener::*)(const GFxValue&);

// Startup and Shutdown both walk the table of these, so a new row is registered and removed
// without further changes.
struct HandledMessage
{
    const char* name;
    Handler handler;
};

// In the order they are registered and removed.
const HandledMessage kHandled[] = {
    {"playSound", &CKYNSoundUIMessageListener::HandleUIPlaySoundMessage},
    {"stopSound", &CKYNSoundUIMessageListener::HandleUIStopSoundMessage},
    {"stopAllSound", &CKYNSoundUIMessageListener::HandleUIStopAllSoundMessage},
    {"activateKVAudioMixerProgram", &CKYNSoundUIMessageListener::HandleUIActivateKVAudioMixerProgramMessage},
    {"deactivateKVAudioMixerProgram",
     &CKYNSoundUIMessageListener::HandleUIDeactivateKVAudioMixerProgramMessage},
};

// A narrow text member; anything else reads as the empty text.
std::string TextMember(const GFxValue& arguments, const char* name)
{
    const GFxValue* member = arguments.FindMember(name);
    // The null test on the text matters too, because building a std::string from a null pointer is
    // undefined.
    if (member == nullptr || member->GetType() != GFxValue::VT_String || member->GetString() == nullptr)
    {
        return std::string();
    }
    return member->GetString();
}

// A boolean as it is, a number as true when above 0, anything else false.
bool ForceMember(const GFxValue& arguments, const char* name)
{
    const GFxValue* member = arguments.FindMember(name);
    if (member == nullptr)
    {
        return false;
    }
    if (member->GetType() == GFxValue::VT_Boolean)
    {
        return member->GetBool();
    }
    // For example 1 and 0.5 give true, 0 and -1 give false, and the text "true" gives false.
    return member->GetType() == GFxValue::VT_Number && member->GetNumber() > 0.0;
}
} // namespace

// Registers nothing; the UI reaches the handlers only after Startup.
CKYNSoundUIMessageListener::CKYNSoundUIMessageListener(KYNInterfaceTable& table) : m_table(table) {}

CKYNSoundUIMessageListener::~CKYNSoundUIMessageListener()
{
    // Clears m_uiEmitterID when it shuts the emitter down, so the check below cannot do so twice.
    Shutdown();
    // Not registered: the emitter a "playSound" set up still goes.
    if (m_uiEmitterID != 0)
    {
        ShutDownUIEmitter();
    }
}

void CKYNSoundUIMessageListener::OnKVAudioPostSetUp() {}

// Forgets the emitter without sending a shut-down message for it. If the old ID were kept, the
// next "playSound" would skip set-up and play on it. The UI handlers stay registered.
void CKYNSoundUIMessageListener::OnKVAudioPreShutDown()
{
    m_uiEmitterID = 0;
}

void CKYNSoundUIMessageListener::Startup()
{
    // Registered once: a second set of handlers would play every UI sound twice and outlive Shutdown.
    if (m_registered)
    {
        return;
    }
    for (const HandledMessage& handled : kHandled)
    {
        UIAddMessageHandlerMsg add(handled.name, UIDelegate(this, handled.handler, m_lifetime));
        m_table.SendInterfaceMessage(KYN_INTERFACE_UI, &add, KYN_MSG_SITE);
    }
    m_registered = true;
}

void CKYNSoundUIMessageListener::Shutdown()
{
    if (!m_registered)
    {
        return;
    }
    // Handlers go before the emitter, since a "playSound" arriving after the emitter had gone
    // would set up another. Each delegate is built from the same values as in Startup.
    for (const HandledMessage& handled : kHandled)
    {
        UIRemoveMessageHandlerMsg remove(handled.name, UIDelegate(this, handled.handler, m_lifetime));
        m_table.SendInterfaceMessage(KYN_INTERFACE_UI, &remove, KYN_MSG_SITE);
    }
    if (m_uiEmitterID != 0)
    {
        ShutDownUIEmitter();
    }
    m_registered = false;
}

// Callers check for a non-zero ID first. Sounds still playing may finish, and the ID is cleared
// whatever the answer.
void CKYNSoundUIMessageListener::ShutDownUIEmitter()
{
    CKVAudioShutDownEmitterMessage shutDown;
    shutDown.emitterID = m_uiEmitterID;
    shutDown.allowPlaybackToFinish = true;
    shutDown.allowNativeFadeOut = true;
    m_table.SendInterfaceMessage(KYN_INTERFACE_SOUND, &shutDown, KYN_MSG_SITE);
    m_uiEmitterID = 0;
}

void CKYNSoundUIMessageListener::HandleUIPlaySoundMessage(const GFxValue& arguments)
{
    const std::string guid = TextMember(arguments, "GUID");
    if (m_uiEmitterID == 0)
    {
        CKVAudioSetUpEmitterMessage setUp;
        m_table.SendInterfaceMessage(KYN_INTERFACE_SOUND, &setUp, KYN_MSG_SITE);
        // On failure the ID stays 0, so the next "playSound" tries again. The answer is tested
        // because iSendMessage returns true even when audio is not set up.
        if (!setUp.answer)
        {
            return;
        }
        m_uiEmitterID = setUp.emitterID;
    }
    CKVAudioPlayEmitterMessage play;
    play.emitterID = m_uiEmitterID;
    play.event = Guid(guid.c_str());
    m_table.SendInterfaceMessage(KYN_INTERFACE_SOUND, &play, KYN_MSG_SITE);
}

void CKYNSoundUIMessageListener::HandleUIStopSoundMessage(const GFxValue& arguments)
{
    // Without an emitter nothing was started from here, so there is nothing to stop and no reason
    // to set one up.
    if (m_uiEmitterID == 0)
    {
        return;
    }
    CKVAudioStopEmitterMessage stop;
    stop.emitterID = m_uiEmitterID;
    stop.event = Guid(TextMember(arguments, "GUID").c_str());
    stop.allowNativeFadeOut = true;
    m_table.SendInterfaceMessage(KYN_INTERFACE_SOUND, &stop, KYN_MSG_SITE);
}

// Reaches beyond the UI's own emitter, as the core is told to stop all emitters. The ID is kept,
// so later sounds reuse the same emitter.
void CKYNSoundUIMessageListener::HandleUIStopAllSoundMessage(const GFxValue&)
{
    SoundMsg13019 stopAll;
    stopAll.allowNativeFadeOut = true;
    m_table.SendInterfaceMessage(KYN_INTERFACE_SOUND, &stopAll, KYN_MSG_SITE);
}

void CKYNSoundUIMessageListener::HandleUIActivateKVAudioMixerProgramMessage(const GFxValue& arguments)
{
    CKVAudioActivateMixerProgramMessage activate;
    // An ID of 0 makes HandleSoundMessage look the program up by name.
    activate.programID = 0;
    activate.programName = TextMember(arguments, "Name");
    m_table.SendInterfaceMessage(KYN_INTERFACE_SOUND, &activate, KYN_MSG_SITE);
}

void CKYNSoundUIMessageListener::HandleUIDeactivateKVAudioMixerProgramMessage(const GFxValue& arguments)
{
    CKVAudioDeactivateMixerProgramMessage deactivate;
    deactivate.programID = 0;
    deactivate.programName = TextMember(arguments, "Name");
    // A missing "Force" member counts as false.
    deactivate.force = ForceMember(arguments, "Force");
    m_table.SendInterfaceMessage(KYN_INTERFACE_SOUND, &deactivate, KYN_MSG_SITE);
}
