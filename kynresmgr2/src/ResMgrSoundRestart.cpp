/*
 * Restarts the sound system in full if it is running in its minimal form. It asks for the state
 * first, and only then shuts down and sets up again, in that order.
 */
#include "kynresmgr2/ResMgrSoundRestart.h"

#include "kynaudio/SoundMsg13000.h"
#include "kynaudio/SoundMsg13001.h"
#include "kynaudio/SoundMsg13002.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"

void ResMgrRestartSoundInFull(KYNInterfaceTable& table)
{
    SoundMsg13002 state;
    table.SendInterfaceMessage(KYN_INTERFACE_SOUND, &state, KYN_MSG_SITE);
    // Sound that is not set up, or is already full, is left as it is, so a repeated call does not
    // interrupt it.
    if (!state.isSetUp || !state.isMinimal)
    {
        return;
    }
    SoundMsg13001 shutDown;
    table.SendInterfaceMessage(KYN_INTERFACE_SOUND, &shutDown, KYN_MSG_SITE);
    SoundMsg13000 setUp;
    setUp.minimal = false;
    table.SendInterfaceMessage(KYN_INTERFACE_SOUND, &setUp, KYN_MSG_SITE);
}
