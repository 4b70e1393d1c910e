#pragma once

#include <string>
#include <vector>

// The modal warning box over SDL: a message and a title, no owner window, the buttons Abort, Retry and
// Ignore. Where no box can be shown (a headless run on SDL's dummy driver, no X or Wayland display, or SDL
// failing to show it) it shows nothing and answers Abort at once, and says so once in the log: a box that
// cannot appear must not hold up the thread that logged.
class SDLMessageBox
{
public:
    enum class Answer
    {
        Abort,
        Retry,
        Ignore,
    };
    struct Button
    {
        Answer answer;
        const char* label;
        // Taken by the Return key.
        bool returnKeyDefault;
    };
    struct Description
    {
        std::string title;
        std::string text;
        bool warningIcon;
        std::vector<Button> buttons;
    };

    // The box as SDL is asked to show it.
    static Description Describe(const std::string& title, const std::string& text);
    // Whether a box can appear: the video driver in use (null when SDL's video has not started), the driver
    // asked for in SDL_VIDEODRIVER and the X and Wayland displays of the environment (null when unset).
    static bool CanShow(const char* currentDriver, const char* requestedDriver, const char* display,
                        const char* waylandDisplay);
    // The same for this process.
    static bool CanShow();
    // Blocks until the player answers; Abort at once where no box can be shown.
    static Answer ShowWarning(const std::string& title, const std::string& text);
};
