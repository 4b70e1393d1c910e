/*
 * Turns SDL events into window messages, appending them to the caller's list; an event of no
 * interest appends nothing. Most events are answered at once by Translate, but a new window size
 * is held back, because it may belong to a minimise, maximise or restore rather than to a drag.
 * Settle, called with the current time on the clock of SDL's event timestamps, releases a held
 * size through TakeSize and ends the drag once sizes stop coming. It must therefore be called
 * repeatedly, even when no events arrive.
 */
#include "platform/window/SDLEventTranslator.h"

#include "platform/window/SDLWindow.h"
#include "platform/window/ScanCodes.h"

#include "kynutil/KynStringConvert.h"

#include <SDL2/SDL.h>

namespace
{
// Packs a key message's lparam. The first press of an extended key with code 0x1C gives
// 0x011C0001; its release adds bits 30 and 31 and gives 0xC11C0001.
int64_t KeyParam(const ScanCode& code, bool repeat, bool down, bool alt)
{
    int64_t lparam = 1;
    lparam |= static_cast<int64_t>(code.code & 0xFF) << 16;
    lparam |= code.extended ? (int64_t(1) << 24) : 0;
    lparam |= alt ? (int64_t(1) << 29) : 0;
    // Bit 30: the key was down before this message; always so for a release.
    lparam |= (repeat || !down) ? (int64_t(1) << 30) : 0;
    // Bit 31 marks a release. The value is 64 bits wide, so it stays positive; a test for a
    // negative lparam would not find it.
    lparam |= down ? 0 : (int64_t(1) << 31);
    return lparam;
}
} // namespace

void SDLEventTranslator::Translate(const SDL_Event& event, std::vector<WindowMessage>& out)
{
    WindowMessage message;
    switch (event.type)
    {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    {
        const bool down = event.type == SDL_KEYDOWN;
        const SDL_Scancode sdl = event.key.keysym.scancode;
        if (sdl == SDL_SCANCODE_PRINTSCREEN)
        {
            // The window holds Print Screen as a hot key: one message when pressed, nothing else.
            if (down && event.key.repeat == 0)
            {
                message.message = WindowMessage::kHotKey;
                message.wparam = WindowMessage::kPrintScreenHotKey;
                out.push_back(message);
            }
            return;
        }
        // The Alt keys are also tested by scancode, so that their own press and release count as
        // system keys even if the modifier state does not include them at that moment.
        const bool alt =
            (event.key.keysym.mod & KMOD_ALT) != 0 || sdl == SDL_SCANCODE_LALT || sdl == SDL_SCANCODE_RALT;
        const bool system = alt || sdl == SDL_SCANCODE_F10;
        message.message = down ? (system ? WindowMessage::kSysKeyDown : WindowMessage::kKeyDown)
                               : (system ? WindowMessage::kSysKeyUp : WindowMessage::kKeyUp);
        // This is SDL's keycode, not a virtual key as KeyboardLayout gives it; the scan code is in
        // lparam.
        message.wparam = static_cast<uint64_t>(event.key.keysym.sym);
        message.lparam =
            KeyParam(ScanCodes::FromSdl(sdl), event.key.repeat != 0, down, alt && sdl != SDL_SCANCODE_F10);
        out.push_back(message);
        return;
    }
    case SDL_TEXTINPUT:
    {
        // The whole text the window system typed in one message: letters outside the keyboard's layout and
        // the two units of a pair among them.
        message.text = UTF8ToWString(event.text.text);
        // An empty text has no first unit for wparam, so it sends no message.
        if (message.text.empty())
        {
            return;
        }
        message.message = WindowMessage::kChar;
        message.wparam = message.text.front();
        message.lparam = 1;
        out.push_back(message);
        return;
    }
    case SDL_MOUSEMOTION:
        m_pointerInside = true;
        message.message = WindowMessage::kMouseMove;
        // Each coordinate is cut to 16 bits, x low and y above it: 10, 20 gives 0x0014000A.
        // Without the mask, a negative x would overwrite y's bits; a reader must extend the sign
        // again.
        message.lparam = (event.motion.x & 0xFFFF) | (static_cast<int64_t>(event.motion.y & 0xFFFF) << 16);
        out.push_back(message);
        return;
    case SDL_MOUSEBUTTONDOWN:
        // Only the second click of a series makes a message; single presses and a third click make
        // none.
        if (event.button.clicks == 2)
        {
            if (event.button.button == SDL_BUTTON_LEFT)
            {
                message.message = WindowMessage::kLButtonDblClk;
            }
            else if (event.button.button == SDL_BUTTON_RIGHT)
            {
                message.message = WindowMessage::kRButtonDblClk;
            }
            else if (event.button.button == SDL_BUTTON_MIDDLE)
            {
                message.message = WindowMessage::kMButtonDblClk;
            }
            // Still 0 when the double click came from some other button.
            if (message.message != 0)
            {
                out.push_back(message);
            }
        }
        return;
    case SDL_WINDOWEVENT:
        switch (event.window.event)
        {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            // Remembered for Settle, which looks at it when a drag ends.
            m_hasFocus = true;
            message.message = WindowMessage::kSetFocus;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            m_hasFocus = false;
            message.message = WindowMessage::kKillFocus;
            break;
        case SDL_WINDOWEVENT_LEAVE:
            m_pointerInside = false;
            message.message = WindowMessage::kMouseLeave;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
            // The size that came just before belongs to this change of state, not to a drag.
            if (m_pending && event.window.timestamp - m_pendingSize.timeMs <= kSettleMs)
            {
                // The held size is taken over without drag messages. Recording it as the current
                // size lets the next drag step compare with the right one.
                m_pending = false;
                m_width = m_pendingSize.width;
                m_height = m_pendingSize.height;
            }
            // The size may also come after the change of state; the time noted here lets the
            // resize case below recognise it.
            m_stateChanged = true;
            m_stateChangeMs = event.window.timestamp;
            message.message = WindowMessage::kSize;
            message.wparam = event.window.event == SDL_WINDOWEVENT_MINIMIZED   ? WindowMessage::kSizeMinimised
                             : event.window.event == SDL_WINDOWEVENT_MAXIMIZED ? WindowMessage::kSizeMaximised
                                                                               : WindowMessage::kSizeRestored;
            break;
        case SDL_WINDOWEVENT_RESIZED:
        {
            // A size set from outside (SDL follows every size with SIZE_CHANGED, which says nothing more).
            const Size size{event.window.data1, event.window.data2, event.window.timestamp};
            // A size this soon after a change of state is recorded quietly, with no sizing
            // message.
            if (m_stateChanged && size.timeMs - m_stateChangeMs <= kSettleMs)
            {
                m_width = size.width;
                m_height = size.height;
                return;
            }
            // A second size shows that the held one was a step of its own, so it is sent now. Of
            // three sizes in a row, the first goes out when the second arrives, the second with
            // the third, and the last through Settle.
            if (m_pending)
            {
                TakeSize(m_pendingSize, out);
            }
            m_pending = true;
            m_pendingSize = size;
            return;
        }
        case SDL_WINDOWEVENT_CLOSE:
            message.message = WindowMessage::kClose;
            break;
        default:
            return;
        }
        out.push_back(message);
        return;
    case SDL_QUIT:
        message.message = WindowMessage::kClose;
        out.push_back(message);
        return;
    case SDL_CLIPBOARDUPDATE:
        message.message = WindowMessage::kDrawClipboard;
        message.text = SDLWindow::GetClipboardText();
        out.push_back(message);
        return;
    case SDL_CONTROLLERDEVICEADDED:
        // SDL sends button and axis events only for controllers that have been opened. In this
        // event the number is a device index, which is what the open call takes.
        SDL_GameControllerOpen(event.cdevice.which);
        return;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        message.message = WindowMessage::kGamepadButton;
        message.wparam = event.cbutton.button;
        message.lparam = event.type == SDL_CONTROLLERBUTTONDOWN ? 1 : 0;
        out.push_back(message);
        return;
    case SDL_CONTROLLERAXISMOTION:
        message.message = WindowMessage::kGamepadAxis;
        message.wparam = event.caxis.axis;
        message.lparam = event.caxis.value;
        out.push_back(message);
        return;
    default:
        // The type is handed out by SDL at run time, so it cannot be a case label.
        if (event.type == ExitSizeMoveEventType())
        {
            message.message = WindowMessage::kExitSizeMove;
            out.push_back(message);
        }
        return;
    }
}

// The held size goes first, then the end of the drag, so a kExitSizeMove made here follows the
// last kSizing. One call can send both when it comes late enough.
void SDLEventTranslator::Settle(uint32_t nowMs, std::vector<WindowMessage>& out)
{
    if (m_pending && nowMs - m_pendingSize.timeMs > kSettleMs)
    {
        m_pending = false;
        TakeSize(m_pendingSize, out);
    }
    // The wait counts from the time of the last size event, not from when it was released. A size
    // still held keeps the drag open.
    if (m_sizing && !m_pending && nowMs - m_lastStepMs > kDragEndMs)
    {
        m_sizing = false;
        WindowMessage end;
        end.message = WindowMessage::kExitSizeMove;
        out.push_back(end);
        if (!m_hasFocus)
        {
            // The end of a drag claims the focus; a window sized in the background has none to claim.
            WindowMessage lost;
            lost.message = WindowMessage::kKillFocus;
            out.push_back(lost);
        }
    }
}

// Sends one drag step, preceded by kEnterSizeMove if no drag is under way; Settle sends the
// matching end.
void SDLEventTranslator::TakeSize(const Size& size, std::vector<WindowMessage>& out)
{
    if (!m_sizing)
    {
        m_sizing = true;
        WindowMessage begin;
        begin.message = WindowMessage::kEnterSizeMove;
        out.push_back(begin);
    }
    const bool widthChanged = size.width != m_width;
    const bool heightChanged = size.height != m_height;
    WindowMessage step;
    step.message = WindowMessage::kSizing;
    // The edge is worked out from what changed: 800 x 600 to 900 x 600 is the right edge. If both
    // sides changed, or neither did, it is the bottom right corner.
    step.wparam = widthChanged && !heightChanged   ? WindowMessage::kEdgeRight
                  : heightChanged && !widthChanged ? WindowMessage::kEdgeBottom
                                                   : WindowMessage::kEdgeBottomRight;
    // The rectangle starts at 0, 0, so it tells the size and not the window's place on the
    // desktop.
    step.rect = {0, 0, size.width, size.height};
    out.push_back(step);
    m_width = size.width;
    m_height = size.height;
    m_lastStepMs = size.timeMs;
}

uint32_t SDLEventTranslator::ExitSizeMoveEventType()
{
    // Registered once and kept: each call to SDL_RegisterEvents hands out a new number, and the
    // sender and Translate must agree on one.
    static const uint32_t type = SDL_RegisterEvents(1);
    return type;
}
