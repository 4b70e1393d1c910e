#pragma once

#include "platform/dialog/FileChooser.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The desktop's colour dialog, asked without waiting: Begin starts it from a colour, and Poll, called once a
// frame, answers once it has closed. An answer holds the chosen colour, or none for a cancel.
class ColourChooser
{
public:
    using Colour = std::array<uint8_t, 3>;
    struct Answer
    {
        std::optional<Colour> colour;
    };

    virtual ~ColourChooser() = default;
    // False when no dialog can be shown (then nothing is pending). A request while one is open ends the old
    // one unanswered.
    virtual bool Begin(const Colour& start) = 0;
    // None while the dialog is open or nothing was asked.
    virtual std::optional<Answer> Poll() = 0;

    // The chooser of the process: the desktop one unless one was set (a test's scripted chooser).
    static ColourChooser& Get();
    // Null puts the desktop chooser back.
    static void Set(std::unique_ptr<ColourChooser> chooser);
    // zenity's answer: "rgb(r,g,b)", "rgba(r,g,b,a)" or "#rrggbb"; none for any other text.
    static std::optional<Colour> ParseAnswer(const std::string& text);
};

// Runs zenity's colour selection as a process the file dialog's way (found on PATH, no shell, polled).
class DesktopColourChooser : public ColourChooser
{
public:
    bool Begin(const Colour& start) override;
    std::optional<Answer> Poll() override;
    // zenity's argument vector for a start colour, the program's name first.
    static std::vector<std::string> Arguments(const Colour& start);

private:
    std::unique_ptr<ZenityProcess> m_process;
};

// Answers the colours a case gave in order, each at the first Poll after its Begin (a cancel once they run
// out), and keeps every start colour; unavailable, it refuses every Begin as a desktop without zenity does.
class ScriptedColourChooser : public ColourChooser
{
public:
    bool Begin(const Colour& start) override;
    std::optional<Answer> Poll() override;

    bool available = true;
    std::vector<std::optional<Colour>> answers;
    std::vector<Colour> starts;

private:
    size_t m_next = 0;
    bool m_open = false;
};
