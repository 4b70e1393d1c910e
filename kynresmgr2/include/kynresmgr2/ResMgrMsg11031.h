#pragma once

#include "kyninterface/BaseMessage.h"

class KYNInterfaceTable;

// Asks the resource manager to restart the audio in full (every event project and the music) once it runs in
// its minimal start-up form; audio that is not set up, or set up in full already, stays as it is.
class ResMgrMsg11031 : public BaseMessage
{
public:
    static constexpr uint32_t kID = 11031;
    ResMgrMsg11031() : BaseMessage(kID) {}
};

// The restart through the sound interface (7): its state asked with 13002, then, when it is set up and
// minimal, 13001 and 13000 with minimal false.
void ResMgrRestartSoundInFull(KYNInterfaceTable& table);
