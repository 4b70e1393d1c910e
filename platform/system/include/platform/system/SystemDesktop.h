#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The desktop's web-page opener: the one road by which the client hands an address to the user's browser.
// Addresses come from settings the server writes, so only a well-formed http or https address is passed on,
// as the one argument of xdg-open, started without a shell.
class SystemDesktop
{
public:
    // Starts a program (looked up on PATH) with its arguments; true when it was started.
    using Launcher =
        std::function<bool(const std::string& program, const std::vector<std::string>& arguments)>;

    // The longest address handed on, in bytes.
    static constexpr size_t kMaxAddressLength = 2048;

    // Opens an http or https page; any other text is logged at level 3 and not opened. True when the opener
    // was started.
    static bool OpenWebPage(std::string_view utf8Address);
    static bool OpenWebPage(std::u16string_view address);

    // Why an address may not be opened, or empty when it may: an absolute http or https address with a host,
    // printable ASCII address characters only and at most kMaxAddressLength bytes.
    static std::string CheckWebAddress(std::string_view address);

    // Replaces the launcher of the process (tests record what would be started); an empty one restores the
    // default. Answers the launcher it replaced.
    static Launcher SetLauncher(Launcher launcher);

    // The default launcher: posix_spawnp, never a shell, and a thread of its own that waits for the child so
    // that none is left behind unreaped.
    static bool SpawnAndReap(const std::string& program, const std::vector<std::string>& arguments);
};
