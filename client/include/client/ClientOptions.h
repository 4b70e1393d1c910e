#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The client's own command-line options; the configuration service's options are kept with their values for
// it, and any other argument is refused.
struct ClientOptions
{
    // Frames a headless run makes when no count is given, so a run without a display ends by itself.
    static constexpr uint32_t kDefaultHeadlessFrames = 100;

    bool headless = false;
    // 0: run until the window is closed.
    uint32_t frameLimit = 0;
    // Set: the login screen logs in with this name by itself once it shows, the password taken from the
    // environment variable KYN_LOGIN_PASSWORD (never from the command line, where other users of the machine
    // could read it).
    std::string loginName;
    // Stands in for the character-selection screen: the character of this name is played, or the first of
    // the list when empty.
    std::string characterName;
    std::vector<std::string> otherArguments;
    // --help: print the usage and exit.
    bool help = false;

    // Without a display the client is headless whatever the arguments say. False with a message for a bad
    // or unknown option.
    static bool Parse(const std::vector<std::string>& arguments, bool displayAvailable,
                      ClientOptions& options, std::string& error);
    static bool HasDisplay();
    static const char* Usage();
};
