/*
 * Runs the window's side of the main loop. DrainMessages hands the waiting messages to the window
 * procedure and tells whether the loop goes on; PresentFrame then shows the frame and reports it
 * to the pacer and the meter, either of which may be null. A quit from game code brings its own
 * exit code, while a closed window or a reached frame limit gives 0.
 */
#include "client/SDLClientMessagePump.h"

#include "client/KYNQuitRequest.h"

#include "client/FrameBurstMeter.h"
#include "client/FramePacer.h"
#include "client/KYNClientWindowProc.h"
#include "platform/window/SDLWindow.h"

SDLClientMessagePump::SDLClientMessagePump(SDLWindow& window, KYNClientWindowProc& windowProc,
                                           uint32_t frameLimit, FramePacer* pacer, FrameBurstMeter* meter)
    : m_window(window), m_windowProc(windowProc), m_frameLimit(frameLimit), m_pacer(pacer), m_meter(meter)
{
}

bool SDLClientMessagePump::DrainMessages(int& result)
{
    // A quit posted by game code ends the loop before the window's messages are looked at.
    if (TakeClientQuit(result))
    {
        return false;
    }
    m_messages.clear();
    m_window.PollMessages(m_messages);
    for (const WindowMessage& message : m_messages)
    {
        m_windowProc.Handle(message);
        // Messages behind the quit wait; the loop ends before this pass's frame.
        if (m_windowProc.IsQuitPosted())
        {
            result = 0;
            return false;
        }
    }
    // Only passes that go on are counted: a limit of 3 lets three through and ends on the fourth
    // call. A limit of 0 never ends the loop.
    if (m_frameLimit != 0 && m_passes >= m_frameLimit)
    {
        result = 0;
        return false;
    }
    ++m_passes;
    return true;
}

void SDLClientMessagePump::PresentFrame()
{
    const bool splashPresented = m_window.Present();
    // TakeRendererPresented stands left of the || so that it is called even when the splash was
    // presented.
    const bool presented = m_window.TakeRendererPresented() || splashPresented;
    if (m_pacer != nullptr)
    {
        // With a swap interval the present has already waited for the display, so the pacer only
        // notes it. Otherwise EndFrame has to do the waiting.
        if (presented && m_window.GetSwapInterval() != 0)
        {
            m_pacer->FramePresentedOnRefresh();
        }
        else
        {
            m_pacer->EndFrame();
        }
    }
    if (m_meter != nullptr)
    {
        m_meter->FramePresented();
    }
}
