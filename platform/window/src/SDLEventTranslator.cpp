#include "platform/window/SDLEventTranslator.h"

#include "platform/window/SDLWindow.h"
#include "platform/window/ScanCodes.h"

#include "kynutil/KynStringConvert.h"

#include <SDL2/SDL.h>

namespace
{
int64_t KeyParam(const ScanCode& code, bool repeat, bool down, bool alt)
{
    int64_t lparam = 1;
    lparam |= static_cast<int64_t>(code.code & 0xFF) << 16;
    lparam |= code.extended ? (int64_t(1) << 24) : 0;
    lparam |= alt ? (int64_t(1) << 29) : 0;
    // Bit 30: the key was down before this message; always so for a release.
    lparam |= (repeat || !down) ? (int64_t(1) << 30) : 0;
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
        const bool alt =
            (event.key.keysym.mod & KMOD_ALT) != 0 || sdl == SDL_SCANCODE_LALT || sdl == SDL_SCANCODE_RALT;
        const bool system = alt || sdl == SDL_SCANCODE_F10;
        message.message = down ? (system ? WindowMessage::kSysKeyDown : WindowMessage::kKeyDown)
                               : (system ? WindowMessage::kSysKeyUp : WindowMessage::kKeyUp);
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
        message.lparam = (event.motion.x & 0xFFFF) | (static_cast<int64_t>(event.motion.y & 0xFFFF) << 16);
        out.push_back(message);
        return;
    case SDL_MOUSEBUTTONDOWN:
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
            message.message = WindowMessage::kSetFocus;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            message.message = WindowMessage::kKillFocus;
            break;
        case SDL_WINDOWEVENT_LEAVE:
            m_pointerInside = false;
            message.message = WindowMessage::kMouseLeave;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
            message.message = WindowMessage::kSize;
            message.wparam = event.window.event == SDL_WINDOWEVENT_MINIMIZED   ? WindowMessage::kSizeMinimised
                             : event.window.event == SDL_WINDOWEVENT_MAXIMIZED ? WindowMessage::kSizeMaximised
                                                                               : WindowMessage::kSizeRestored;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // The end of a resize by the user: the shell recomputes the render parameters then.
            message.message = WindowMessage::kExitSizeMove;
            break;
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
        return;
    }
}
