/*
 * Checks a web address and, if it passes, hands it to the desktop's opener as a separate process.
 * The wide OpenWebPage converts to UTF-8 and calls the narrow one, which runs CheckWebAddress
 * first and starts nothing when that returns a reason. The start goes through the launcher set by
 * SetLauncher, or through SpawnAndReap when none is set. The launcher is shared between threads
 * and is read and replaced under one lock.
 */
#include "platform/system/SystemDesktop.h"

#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"

#include <cerrno>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace
{
constexpr size_t kLoggedAddressLength = 200;

std::mutex& LauncherLock()
{
    static std::mutex lock;
    return lock;
}

// Callers hold LauncherLock while they use the returned reference. An empty launcher means
// SpawnAndReap is used.
SystemDesktop::Launcher& CurrentLauncher()
{
    static SystemDesktop::Launcher launcher;
    return launcher;
}

bool IsHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool IsAlnum(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The address as the log may show it: printable, and short.
std::string Loggable(std::string_view address)
{
    std::string shown;
    for (char c : address.substr(0, kLoggedAddressLength))
    {
        // Bytes of 0x80 and above fail one of the two comparisons whether char is signed or not,
        // so they also become '?'.
        shown += c > 0x20 && c < 0x7f ? c : '?';
    }
    if (address.size() > kLoggedAddressLength)
    {
        shown += "...";
    }
    return shown;
}

// Returns an empty string when the host and port pass, otherwise a reason worded to follow the
// address in the log line.
std::string CheckHost(std::string_view authority)
{
    // User information is cut off first, or its colon would be taken for the port's:
    // "user:pw@host:80" leaves "host:80".
    const size_t at = authority.rfind('@');
    std::string_view host = at == std::string_view::npos ? authority : authority.substr(at + 1);
    std::string_view port;
    if (!host.empty() && host.front() == '[')
    {
        const size_t close = host.find(']');
        // A closing bracket at index 1 means "[]", a literal with nothing in it.
        if (close == std::string_view::npos || close == 1)
        {
            return "its host is not a well-formed address literal";
        }
        for (char c : host.substr(1, close - 1))
        {
            if (!IsHex(c) && c != ':' && c != '.')
            {
                return "its host is not a well-formed address literal";
            }
        }
        std::string_view rest = host.substr(close + 1);
        if (!rest.empty() && rest.front() != ':')
        {
            return "its host is not a well-formed address literal";
        }
        port = rest.empty() ? rest : rest.substr(1);
    }
    else
    {
        // Splits at the first colon, so in "a:b:1" the port becomes "b:1" and the digit check
        // below refuses it.
        const size_t colon = host.find(':');
        if (colon != std::string_view::npos)
        {
            port = host.substr(colon + 1);
            host = host.substr(0, colon);
        }
        if (host.empty())
        {
            return "it names no host";
        }
        for (char c : host)
        {
            if (!IsAlnum(c) && c != '.' && c != '-' && c != '_' && c != '~' && c != '%')
            {
                return "its host holds a character no host name has";
            }
        }
    }
    // An empty port passes both checks, so "host:" is accepted like "host".
    if (port.size() > 5)
    {
        return "its port is not a port number";
    }
    for (char c : port)
    {
        if (c < '0' || c > '9')
        {
            return "its port is not a port number";
        }
    }
    return {};
}
} // namespace

std::string SystemDesktop::CheckWebAddress(std::string_view address)
{
    if (address.empty())
    {
        return "it is empty";
    }
    if (address.size() > kMaxAddressLength)
    {
        return "it is longer than " + std::to_string(kMaxAddressLength) + " bytes";
    }
    for (size_t i = 0; i < address.size(); ++i)
    {
        const char c = address[i];
        if (c <= 0x20 || c >= 0x7f)
        {
            return "it holds a blank, a control character or a character outside printable ASCII";
        }
        // Quotes and the characters no address may hold unescaped.
        if (std::string_view("\"'<>\\^`{|}").find(c) != std::string_view::npos)
        {
            return "it holds a quote or a character no address holds unescaped";
        }
        // The length test comes first so that the two digits are read only if they exist: "%4" at
        // the end of the address is refused without reading past it.
        if (c == '%' && (i + 2 >= address.size() || !IsHex(address[i + 1]) || !IsHex(address[i + 2])))
        {
            return "it holds a broken percent escape";
        }
    }
    const size_t separator = address.find("://");
    std::string scheme;
    // Without a separator the scheme stays empty and is refused below, so the addition of 3
    // further down never works on npos.
    for (char c : address.substr(0, separator == std::string_view::npos ? 0 : separator))
    {
        scheme += Lower(c);
    }
    if (scheme != "http" && scheme != "https")
    {
        return "it is not an http or https address";
    }
    std::string_view rest = address.substr(separator + 3);
    return CheckHost(rest.substr(0, rest.find_first_of("/?#")));
}

bool SystemDesktop::OpenWebPage(std::string_view utf8Address)
{
    const std::string refusal = CheckWebAddress(utf8Address);
    if (!refusal.empty())
    {
        GetKynLogger().LogF(3, u"Not opening the web page %S: %S", Loggable(utf8Address).c_str(),
                            refusal.c_str());
        return false;
    }
    Launcher launcher;
    {
        // The launcher is copied under the lock and called after its release, so a launcher may
        // itself call SetLauncher without deadlocking.
        std::lock_guard<std::mutex> guard(LauncherLock());
        launcher = CurrentLauncher();
    }
    const std::vector<std::string> arguments{std::string(utf8Address)};
    const bool started = launcher ? launcher("xdg-open", arguments) : SpawnAndReap("xdg-open", arguments);
    if (!started)
    {
        GetKynLogger().LogF(3, u"Could not start the desktop's opener for %S", Loggable(utf8Address).c_str());
    }
    return started;
}

bool SystemDesktop::OpenWebPage(std::u16string_view address)
{
    return OpenWebPage(std::string_view(WStringToUTF8(address)));
}

// Hands back the replaced launcher so the caller can restore it later; passing an empty one
// returns to SpawnAndReap.
SystemDesktop::Launcher SystemDesktop::SetLauncher(Launcher launcher)
{
    std::lock_guard<std::mutex> guard(LauncherLock());
    Launcher previous = std::move(CurrentLauncher());
    CurrentLauncher() = std::move(launcher);
    return previous;
}

bool SystemDesktop::SpawnAndReap(const std::string& program, const std::vector<std::string>& arguments)
{
    std::vector<std::string> owned;
    owned.reserve(arguments.size() + 1);
    owned.push_back(program);
    owned.insert(owned.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers refer into the strings of owned, so it must be complete before this loop and
    // stay unchanged until the spawn call returns.
    for (std::string& argument : owned)
    {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    // Success means only that the child was created; its exit status is never passed on to the
    // caller.
    if (posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
    {
        return false;
    }
    // The opener may stay until the browser it started closes; the waiting is done aside so the caller goes
    // on.
    std::thread(
        [child]
        {
            int status = 0;
            // A wait interrupted by a signal is repeated, since giving up there would leave the
            // ended child as a zombie.
            while (waitpid(child, &status, 0) < 0 && errno == EINTR)
            {
            }
        })
        .detach();
    return true;
}
