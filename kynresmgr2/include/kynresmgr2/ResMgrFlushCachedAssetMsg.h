#pragma once

#include "kyninterface/BaseMessage.h"

#include <string>

// Drops the named asset from the resource caches, so that the next request loads it again.
class ResMgrFlushCachedAssetMsg : public BaseMessage
{
public:
    static constexpr uint32_t kID = 11011;
    ResMgrFlushCachedAssetMsg() : BaseMessage(kID) {}

    std::string fileName;
    // The answer: whether an entry was removed.
    bool flushed = false;
};
