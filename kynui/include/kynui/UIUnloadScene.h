#pragma once

#include "kyninterface/BaseMessage.h"

#include <memory>
#include <string>

// Unloads a loaded UI scene at the start of the scene manager's next update.
class UIUnloadScene final : public BaseMessage
{
public:
    static constexpr uint32_t kID = 14003;
    UIUnloadScene() : BaseMessage(kID) {}
    // Posted: the receiver owns it from the post on.
    static std::unique_ptr<UIUnloadScene> Create() { return std::make_unique<UIUnloadScene>(); }

    // The base text, then "Args:" and the scene name.
    void toString(std::u16string& out) const override
    {
        BaseMessage::toString(out);
        out += u"Args:";
        for (const char c : sceneName)
        {
            out += static_cast<char16_t>(static_cast<unsigned char>(c));
        }
    }

    std::string sceneName;
};
