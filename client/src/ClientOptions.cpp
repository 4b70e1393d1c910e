/*
 * Turns the command line into a ClientOptions in one pass from left to right. Parse stops at the
 * first argument it can't take and leaves a message in error, which main prints with the Usage
 * text before returning 2. Whether there is a display is handed to Parse by its caller, usually
 * from HasDisplay, so Parse itself never reads the environment. The headless fallback and the
 * default frame limit are settled after the loop, so the order of the options doesn't matter to
 * them.
 */
#include "client/ClientOptions.h"

#include <charconv>
#include <cstdlib>

namespace
{
// The whole text must be digits: "12x" stops before the end, and "+5", " 5" and the empty string
// don't parse at all. 4294967296 overflows the count and is refused through the status, and 0 is
// refused by the last test.
bool ParseFrameCount(const std::string& text, uint32_t& count)
{
    const char* end = text.data() + text.size();
    auto [next, status] = std::from_chars(text.data(), end, count);
    return status == std::errc() && next == end && count > 0;
}

// The options the configuration service reads from the process's command line itself, each with the argument
// after it (stored in the boot settings).
bool IsConfigurationOption(const std::string& argument)
{
    return argument == "-cdnkey" || argument == "-cdnticket" || argument == "-ipforcdn";
}

// A variable that is set but empty counts as not set.
bool IsSet(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}
} // namespace

bool ClientOptions::Parse(const std::vector<std::string>& arguments, bool displayAvailable,
                          ClientOptions& options, std::string& error)
{
    // Starts from the defaults, so nothing the caller left in options survives. After a failure,
    // options holds what was read before the bad argument.
    options = ClientOptions{};
    bool framesGiven = false;
    for (size_t i = 0; i < arguments.size(); ++i)
    {
        const std::string& argument = arguments[i];
        // Skipped rather than ending the options: arguments after it are still read as options.
        if (argument == "--")
        {
            continue;
        }
        if (argument == "--headless")
        {
            options.headless = true;
        }
        else if (argument == "--frames")
        {
            if (i + 1 >= arguments.size() || !ParseFrameCount(arguments[i + 1], options.frameLimit))
            {
                error = "--frames needs a whole number of frames from 1 to 4294967295";
                return false;
            }
            framesGiven = true;
            // Steps over the value just read, which would otherwise be refused as an unknown
            // option in the next round.
            ++i;
        }
        else if (argument == "--login")
        {
            if (i + 1 >= arguments.size() || arguments[i + 1].empty())
            {
                error = "--login needs a login name";
                return false;
            }
            options.loginName = arguments[++i];
        }
        else if (argument == "--character")
        {
            if (i + 1 >= arguments.size() || arguments[i + 1].empty())
            {
                error = "--character needs a character name";
                return false;
            }
            options.characterName = arguments[++i];
        }
        else if (argument == "--help" || argument == "-h")
        {
            // Parsing goes on, so a bad argument after --help still ends in the error.
            options.help = true;
        }
        else if (IsConfigurationOption(argument))
        {
            // Option and value are kept as a pair in their original order. The value isn't looked
            // at, and an option standing last is kept alone without an error.
            options.otherArguments.push_back(argument);
            if (i + 1 < arguments.size())
            {
                options.otherArguments.push_back(arguments[++i]);
            }
        }
        else
        {
            error = "unknown option \"" + argument + "\"";
            return false;
        }
    }
    if (!displayAvailable)
    {
        options.headless = true;
    }
    // Comes after the display check, which may have just turned headless on. "--headless --frames
    // 5" keeps 5, while "--headless" alone gets the default.
    if (options.headless && !framesGiven)
    {
        options.frameLimit = kDefaultHeadlessFrames;
    }
    return true;
}

bool ClientOptions::HasDisplay()
{
    return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

const char* ClientOptions::Usage()
{
    // The headless default of 100 is written out by hand here, while Parse uses
    // kDefaultHeadlessFrames; the two have to be changed together.
    return "usage: kynclient [--headless] [--frames N] [--login NAME [--character NAME]] [-cdnkey KEY] "
           "[-cdnticket TICKET] [-ipforcdn ADDRESS] [--help]\n"
           "  --headless  no window (SDL's dummy video driver); the default when there is no display\n"
           "  --frames N  run N frames, then stop as if the window were closed (headless default: 100)\n"
           "  --login NAME  log in as NAME through the login screen once it shows; the password comes from\n"
           "                KYN_LOGIN_PASSWORD\n"
           "  --character NAME  the character-selection screen turns the character NAME of the account to "
           "the\n"
           "                    front and plays it once its intro has finished (default: the first of the\n"
           "                    list); a name not in the list is logged and the screen waits for the player\n"
           "  -cdnkey KEY, -cdnticket TICKET, -ipforcdn ADDRESS  kept in the boot settings as CDNKEY, "
           "CDNTICKET and\n"
           "                    IPFORCDN for the resource downloads\n"
           "  --help, -h  print this and exit\n";
}
