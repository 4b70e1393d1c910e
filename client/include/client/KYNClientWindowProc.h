#pragma once

#include "platform/window/WindowMessage.h"

#include <array>
#include <cstdint>
#include <functional>

class KYNClient;
class KYNInterfaceTable;

// The main window's message handling: turns window messages into the interface messages of the input, UI,
// render, level and camera interfaces, keeps the size state and focus of the loop, and posts the quit.
class KYNClientWindowProc
{
public:
    static constexpr uint8_t kLeftDoubleClick = 223;
    static constexpr uint8_t kRightDoubleClick = 224;
    static constexpr uint8_t kMiddleDoubleClick = 225;

    // clientSize answers the window's client area; it may be empty (then 0 x 0).
    KYNClientWindowProc(KYNInterfaceTable& table, KYNClient& client,
                        std::function<void(int32_t&, int32_t&)> clientSize);

    void Handle(const WindowMessage& message);
    // Tells the input interface, then the loop.
    void SetWindowFocus(bool focus);
    // Passes the new client size to level, render, UI and camera.
    void UpdateRenderParams();
    // Lets the render interface correct the outer rectangle (left, top, right, bottom) the user drags by the
    // edge; false when it gave no answer. The corrected size goes to the window sizer.
    bool HandleWindowSizing(uint32_t edge, std::array<int32_t, 4>& rect);
    // Sizes the window to a corrected outer size; none leaves the window as the user dragged it.
    void SetWindowSizer(std::function<void(int32_t, int32_t)> sizer) { m_windowSizer = std::move(sizer); }

    bool IsQuitPosted() const { return m_quitPosted; }
    bool IsMouseTracked() const { return m_mouseTracked; }

private:
    void SendKey(const WindowMessage& message, int32_t eventKind);
    void SendCursor(int32_t cursor);
    void SendMouseOver(bool over);

    KYNInterfaceTable& m_table;
    KYNClient& m_client;
    std::function<void(int32_t&, int32_t&)> m_clientSize;
    std::function<void(int32_t, int32_t)> m_windowSizer;
    bool m_mouseTracked = false;
    bool m_quitPosted = false;
};
