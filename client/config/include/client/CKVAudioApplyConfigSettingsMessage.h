#pragma once

#include "kyninterface/BaseMessage.h"

// Tells the sound interface to apply its configuration settings again.
class CKVAudioApplyConfigSettingsMessage : public BaseMessage
{
public:
    static constexpr uint32_t kID = 13003;
    CKVAudioApplyConfigSettingsMessage() : BaseMessage(kID) {}

    // Set to 1 by the sound interface.
    int32_t applied = 0;
};
