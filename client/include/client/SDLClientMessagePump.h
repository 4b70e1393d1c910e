#pragma once

#include "client/ClientMessagePump.h"
#include "platform/window/WindowMessage.h"

#include <cstdint>
#include <vector>

class FrameBurstMeter;
class FramePacer;
class KYNClientWindowProc;
class SDLWindow;

// The message pump of the windowed client: hands every waiting window message to the window procedure, and
// reports the quit once the window was closed (or after a set number of frames). The pacer given ends each
// frame at the display's refresh that no present waiting for the display ended (every frame where presents do
// not wait, and the frames not presented); a meter given counts each frame once it has ended.
class SDLClientMessagePump : public ClientMessagePump
{
public:
    SDLClientMessagePump(SDLWindow& window, KYNClientWindowProc& windowProc, uint32_t frameLimit,
                         FramePacer* pacer = nullptr, FrameBurstMeter* meter = nullptr);

    bool DrainMessages(int& result) override;
    void PresentFrame() override;

private:
    SDLWindow& m_window;
    KYNClientWindowProc& m_windowProc;
    uint32_t m_frameLimit;
    FramePacer* m_pacer;
    FrameBurstMeter* m_meter;
    uint32_t m_passes = 0;
    std::vector<WindowMessage> m_messages;
};
