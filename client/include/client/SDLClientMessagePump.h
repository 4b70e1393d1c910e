#pragma once

#include "client/ClientMessagePump.h"
#include "platform/window/WindowMessage.h"

#include <cstdint>
#include <vector>

class KYNClientWindowProc;
class SDLWindow;

// The message pump of the windowed client: hands every waiting window message to the window procedure, and
// reports the quit once the window was closed (or after a set number of frames).
class SDLClientMessagePump : public ClientMessagePump
{
public:
    SDLClientMessagePump(SDLWindow& window, KYNClientWindowProc& windowProc, uint32_t frameLimit);

    bool DrainMessages(int& result) override;
    void PresentFrame() override;

private:
    SDLWindow& m_window;
    KYNClientWindowProc& m_windowProc;
    uint32_t m_frameLimit;
    uint32_t m_passes = 0;
    std::vector<WindowMessage> m_messages;
};
