#pragma once

#include "kyninterface/BaseMessage.h"

// The client's frame step sends it to the network interface once every interface has run the frame, the
// render's drawing included: what the network kit took in meanwhile may be handled now rather than at the
// network's turn in the next frame. It has no fields.
class NetworkFrameDrawnMsg final : public BaseMessage
{
public:
    static constexpr uint32_t kID = 8043;
    NetworkFrameDrawnMsg() : BaseMessage(kID) {}
};
