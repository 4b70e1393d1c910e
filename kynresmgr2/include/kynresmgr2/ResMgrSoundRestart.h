#pragma once

class KYNInterfaceTable;

// The restart of message 11031 through the sound interface (7): its state asked with 13002, then, when it is
// set up and minimal, 13001 and 13000 with minimal false.
void ResMgrRestartSoundInFull(KYNInterfaceTable& table);
