/*
 * Carries question and answer in one object: the select bytes go in, the counts come back.
 */
#pragma once

#include "kyninterface/BaseMessage.h"

#include <cstdint>

// Counts what is still pending in the selected queues; unselected queues read 0.
class ResMgrGetPendingCountMsg : public BaseMessage
{
public:
    static constexpr uint32_t kID = 11007;
    ResMgrGetPendingCountMsg() : BaseMessage(kID) {}

    // All five selectors start set, so asking about one queue means clearing the other four.
    uint8_t selectLoad = 1;
    uint8_t selectCallbacks = 1;
    uint8_t selectDelayedLoads = 1;
    uint8_t selectPriorityDownloads = 1;
    uint8_t selectBackgroundDownloads = 1;
    // Starts at 0 like the counts below, so 0 can also mean nothing answered.
    uint32_t total = 0;
    uint32_t loadCount = 0;
    uint32_t callbackCount = 0;
    uint32_t delayedLoadCount = 0;
    uint32_t priorityDownloadCount = 0;
    uint32_t backgroundDownloadCount = 0;
};
