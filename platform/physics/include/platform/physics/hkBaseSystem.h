#pragma once

#include "platform/physics/hkError.h"

// Start and stop of the kit: its memory system and its error sink.
class hkBaseSystem
{
public:
    // Starts the memory system and installs the sink; false (nothing changed) when the kit already runs.
    static bool init(hkError::Sink errorSink);
    // Clears the sink, then stops the memory system; false when the kit was not running.
    static bool quit();
    static bool isInitialized();
};
