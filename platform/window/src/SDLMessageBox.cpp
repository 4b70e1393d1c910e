/*
 * Shows a warning box with Abort, Retry and Ignore and returns the button chosen. ShowWarning
 * first asks CanShow whether a display can be expected, then hands SDL the box laid out by
 * Describe. Whatever keeps the box from showing is logged and answered with Abort, so callers get
 * an answer either way.
 */
#include "platform/window/SDLMessageBox.h"
#include "platform/window/SDLWindow.h"

#include "kynutil/KynLogger.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <cstdlib>

namespace
{
// A variable set to an empty string counts as unset.
bool IsSet(const char* value)
{
    return value != nullptr && value[0] != '\0';
}

// Once per process: the refusal line itself may reach the client reporter and ask for another box.
void ReportNotShown(const std::string& title, const char* reason)
{
    static std::atomic<bool> reported{false};
    // The exchange lets just one caller through, even when several threads arrive together.
    if (reported.exchange(true))
        return;
    GetKynLogger().LogF(2, u"Message box \"%S\" not shown (%S); taken as Abort.", title.c_str(), reason);
}
} // namespace

SDLMessageBox::Description SDLMessageBox::Describe(const std::string& title, const std::string& text)
{
    return Description{
        title,
        text,
        true,
        {{Answer::Abort, "Abort", true}, {Answer::Retry, "Retry", false}, {Answer::Ignore, "Ignore", false}}};
}

// A running video driver settles the question; the environment is consulted only when there is
// none.
bool SDLMessageBox::CanShow(const char* currentDriver, const char* requestedDriver, const char* display,
                            const char* waylandDisplay)
{
    if (IsSet(currentDriver))
        return !SDLWindow::DrawsNothing(currentDriver);
    if (IsSet(requestedDriver) && SDLWindow::DrawsNothing(requestedDriver))
        return false;
    return IsSet(display) || IsSet(waylandDisplay);
}

bool SDLMessageBox::CanShow()
{
    const char* current = SDL_WasInit(SDL_INIT_VIDEO) != 0 ? SDL_GetCurrentVideoDriver() : nullptr;
    return CanShow(current, std::getenv("SDL_VIDEODRIVER"), std::getenv("DISPLAY"),
                   std::getenv("WAYLAND_DISPLAY"));
}

SDLMessageBox::Answer SDLMessageBox::ShowWarning(const std::string& title, const std::string& text)
{
    if (!CanShow())
    {
        ReportNotShown(title, "no display");
        return Answer::Abort;
    }
    const Description box = Describe(title, text);
    // SDL gets bare pointers into this vector and into box, so both must live until
    // SDL_ShowMessageBox returns.
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (const Button& button : box.buttons)
    {
        buttons.push_back({button.returnKeyDefault ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT : 0u,
                           static_cast<int>(button.answer), button.label});
    }
    SDL_MessageBoxData data{};
    data.flags = box.warningIcon ? SDL_MESSAGEBOX_WARNING : 0u;
    data.window = nullptr;
    data.title = box.title.c_str();
    data.message = box.text.c_str();
    data.numbuttons = static_cast<int>(buttons.size());
    data.buttons = buttons.data();
    // The id SDL writes here is the Answer value given to the button above; -1 matches none of
    // them.
    int chosen = -1;
    if (SDL_ShowMessageBox(&data, &chosen) != 0)
    {
        ReportNotShown(title, SDL_GetError());
        return Answer::Abort;
    }
    // A box closed without a button (by the window manager) counts as Abort, the first button.
    if (chosen == static_cast<int>(Answer::Retry) || chosen == static_cast<int>(Answer::Ignore))
        return static_cast<Answer>(chosen);
    return Answer::Abort;
}
