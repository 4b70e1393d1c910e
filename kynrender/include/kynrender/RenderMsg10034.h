#pragma once

#include "kyninterface/BaseMessage.h"

#include <cstdint>
#include <memory>

// Sets one of the renderer's options; option 5 sets its fog to the inverse of the flag.
class RenderMsg10034 final : public BaseMessage
{
public:
    static constexpr uint32_t kID = 10034;
    static constexpr int32_t kOptionFogOff = 5;
    RenderMsg10034() : BaseMessage(kID) {}
    // Posted: the receiver owns it from the post on.
    static std::unique_ptr<RenderMsg10034> Create() { return std::make_unique<RenderMsg10034>(); }

    int32_t option = 0;
    bool flag = false;
};
