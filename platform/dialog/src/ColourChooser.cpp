/*
 * Holds the process-wide colour chooser and implements two kinds, one that asks through a zenity
 * process and one that replays a list. Both follow the same cycle: Begin opens a request, and Poll
 * hands over its result once and closes it. The desktop kind passes the start colour through
 * Arguments and reads the reply with ParseAnswer.
 */
#include "platform/dialog/ColourChooser.h"

#include "platform/dialog/FileChooser.h"

#include <cstdio>

namespace
{
std::unique_ptr<ColourChooser>& Chosen()
{
    static std::unique_ptr<ColourChooser> chooser;
    return chooser;
}

bool InByte(int value)
{
    return value >= 0 && value <= 255;
}
} // namespace

ColourChooser& ColourChooser::Get()
{
    // Created on first use, and again after Set was given null. The returned reference lasts until
    // the next Set.
    if (!Chosen())
        Chosen() = std::make_unique<DesktopColourChooser>();
    return *Chosen();
}

void ColourChooser::Set(std::unique_ptr<ColourChooser> chooser)
{
    Chosen() = std::move(chooser);
}

std::optional<ColourChooser::Colour> ColourChooser::ParseAnswer(const std::string& text)
{
    int r = -1;
    int g = -1;
    int b = -1;
    double alpha = 0.0;
    char tail = 0;
    // The final %c raises the count when text follows the bracket, so "rgb(1,2,3)x" is refused.
    if (std::sscanf(text.c_str(), "rgb(%d,%d,%d)%c", &r, &g, &b, &tail) == 3 ||
        std::sscanf(text.c_str(), "rgba(%d,%d,%d,%lf)%c", &r, &g, &b, &alpha, &tail) == 4)
    {
        if (InByte(r) && InByte(g) && InByte(b))
            return Colour{static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
        return std::nullopt;
    }
    unsigned int hex = 0;
    int read = 0;
    // "#ff8000" reads as 0xff8000, and the shifts and casts split it into 255, 128 and 0.
    if (text.size() == 7 && std::sscanf(text.c_str(), "#%6x%n", &hex, &read) == 1 && read == 7)
        return Colour{static_cast<uint8_t>(hex >> 16), static_cast<uint8_t>(hex >> 8),
                      static_cast<uint8_t>(hex)};
    return std::nullopt;
}

std::vector<std::string> DesktopColourChooser::Arguments(const Colour& start)
{
    return {"zenity", "--color-selection", "--show-palette",
            "--color=rgb(" + std::to_string(start[0]) + "," + std::to_string(start[1]) + "," +
                std::to_string(start[2]) + ")"};
}

bool DesktopColourChooser::Begin(const Colour& start)
{
    // A new request ends the open dialog unanswered.
    m_process = std::make_unique<ZenityProcess>();
    // Replacing the pointer has already ended the old process, so a failed start leaves nothing
    // pending.
    if (!m_process->Start(Arguments(start)))
    {
        m_process.reset();
        return false;
    }
    return true;
}

std::optional<ColourChooser::Answer> DesktopColourChooser::Poll()
{
    if (m_process == nullptr)
        return std::nullopt;
    std::optional<std::string> output;
    if (!m_process->Poll(output))
        return std::nullopt;
    m_process.reset();
    // An answer without a colour means cancelled, failed or unreadable, unlike the empty return
    // above, which means no result yet.
    Answer answer;
    if (output.has_value())
        answer.colour = ParseAnswer(*output);
    return answer;
}

bool ScriptedColourChooser::Begin(const Colour& start)
{
    if (!available)
        return false;
    starts.push_back(start);
    m_open = true;
    return true;
}

std::optional<ColourChooser::Answer> ScriptedColourChooser::Poll()
{
    if (!m_open)
        return std::nullopt;
    m_open = false;
    Answer answer;
    if (m_next < answers.size())
        answer.colour = answers[m_next++];
    return answer;
}
