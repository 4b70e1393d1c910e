#pragma once

#include "kynutil/KynLifetime.h"

#include <cstdint>

class GFxValue;
class KYNInterfaceTable;

// The sound requests of the Flash movies: five named UI messages turned into sound messages to the sound
// interface (7), UI sounds played on one emitter of its own that it sets up on first use.
class CKYNSoundUIMessageListener
{
public:
    // The table its messages go through (not owned).
    explicit CKYNSoundUIMessageListener(KYNInterfaceTable& table);
    CKYNSoundUIMessageListener(const CKYNSoundUIMessageListener&) = delete;
    CKYNSoundUIMessageListener& operator=(const CKYNSoundUIMessageListener&) = delete;
    virtual ~CKYNSoundUIMessageListener();

    virtual void OnKVAudioPostSetUp();
    // The emitter goes away with the audio core.
    virtual void OnKVAudioPreShutDown();

    // Registers the five handlers with the UI interface, once: the HUD announces itself on every load.
    void Startup();
    // Removes the handlers and shuts the UI emitter down, when registered.
    void Shutdown();

    bool GetIsRegistered() const { return m_registered; }

    void HandleUIPlaySoundMessage(const GFxValue& arguments);
    void HandleUIStopSoundMessage(const GFxValue& arguments);
    void HandleUIStopAllSoundMessage(const GFxValue& arguments);
    void HandleUIActivateKVAudioMixerProgramMessage(const GFxValue& arguments);
    void HandleUIDeactivateKVAudioMixerProgramMessage(const GFxValue& arguments);

private:
    void ShutDownUIEmitter();

    bool m_registered = false;
    uint32_t m_uiEmitterID = 0;
    KYNInterfaceTable& m_table;
    KynLifetime m_lifetime;
};
