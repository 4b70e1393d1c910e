#include "kynutil/ServiceWrapper.h"

#include "kynutil/CommandLineArgs.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/SafeFileWriter.h"
#include "kynutil/ServiceApp.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <pthread.h>
#include <pwd.h>
#include <sstream>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

// Values longer than the buffers the options have always had lie outside what the command line may hold.
constexpr size_t kMaxOptionChars = 259;

std::string Narrow(const std::u16string& text)
{
    return WStringToUTF8(text);
}

std::string ExecutablePath()
{
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0)
        return {};
    return std::string(path, static_cast<size_t>(n));
}

std::string UnitFolder()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/')
        return std::string(config) + "/systemd/user/";
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/.config/systemd/user/";
}

// Arguments of the unit's command line are quoted so that spaces and quotes survive systemd's splitting.
std::string QuoteForUnit(const std::string& text)
{
    std::string quoted = "\"";
    for (char c : text)
    {
        if (c == '"' || c == '\\')
            quoted.push_back('\\');
        quoted.push_back(c);
    }
    return quoted + "\"";
}

// The link the user's service manager follows at login: what enabling a unit wanted by default.target makes.
std::string AutoStartLinkPath(const std::u16string& name)
{
    return UnitFolder() + "default.target.wants/" + Narrow(name) + ".service";
}

// Automatic start is the unit being enabled; demand start is the unit present but not enabled.
bool SetAutoStart(const std::u16string& name, bool autoStart)
{
    const std::string link = AutoStartLinkPath(name);
    std::error_code error;
    std::filesystem::remove(link, error);
    if (!autoStart)
        return !std::filesystem::is_symlink(link, error);
    std::filesystem::create_directories(std::filesystem::path(link).parent_path(), error);
    std::filesystem::create_symlink(GetServiceUnitPath(name), link, error);
    if (error)
        errno = error.value();
    return !error;
}

// A user unit always runs as the user who owns it, so that is the only account it can honour.
bool IsCurrentAccount(const std::string& account)
{
    const passwd* user = ::getpwuid(::geteuid());
    return user != nullptr && user->pw_name != nullptr && account == user->pw_name;
}

bool StartsWith(const std::string& line, const char* prefix)
{
    return line.compare(0, std::strlen(prefix), prefix) == 0;
}

std::string NewUnit(const std::u16string& name, const std::string& commandLine, bool autoStart)
{
    std::string unit = "[Unit]\nDescription=" + Narrow(name) +
                       "\n\n[Service]\nType=simple\nExecStart=" + commandLine + "\nKillSignal=SIGTERM\n";
    if (autoStart)
        unit += "\n[Install]\nWantedBy=default.target\n";
    return unit;
}

struct UnitSection
{
    std::string header;
    std::vector<std::string> lines;
};

bool IsBlank(const std::string& line)
{
    return line.find_first_not_of(" \t\r") == std::string::npos;
}

void UpdateService(UnitSection& service, const std::string& commandLine)
{
    bool hasCommand = false;
    std::vector<std::string> lines;
    for (std::string& line : service.lines)
    {
        if (StartsWith(line, "Type="))
            line = "Type=simple";
        if (StartsWith(line, "ExecStart="))
        {
            if (hasCommand)
                continue;
            line = "ExecStart=" + commandLine;
            hasCommand = true;
        }
        lines.push_back(line);
    }
    if (!hasCommand)
    {
        size_t end = lines.size();
        while (end > 0 && IsBlank(lines[end - 1]))
            --end;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(end), "ExecStart=" + commandLine);
    }
    service.lines = std::move(lines);
}

void UpdateInstall(UnitSection& install, bool autoStart)
{
    std::vector<std::string> lines;
    if (autoStart)
        lines.push_back("WantedBy=default.target");
    for (const std::string& line : install.lines)
    {
        if (line != "WantedBy=default.target")
            lines.push_back(line);
    }
    install.lines = std::move(lines);
}

// An update changes the type, the start type and the command line; everything else the unit holds (its
// description, its account, lines added by hand) stays as it was. A file without a service section is no
// unit the service manager could run, so it is written anew.
std::string UpdatedUnit(const std::u16string& name, const std::string& old, const std::string& commandLine,
                        bool autoStart)
{
    std::vector<UnitSection> sections(1);
    std::istringstream text(old);
    for (std::string line; std::getline(text, line);)
    {
        if (StartsWith(line, "["))
            sections.push_back({line, {}});
        else
            sections.back().lines.push_back(line);
    }
    UnitSection* service = nullptr;
    UnitSection* install = nullptr;
    for (UnitSection& section : sections)
    {
        if (section.header == "[Service]" && service == nullptr)
            service = &section;
        if (section.header == "[Install]")
            install = &section;
    }
    if (service == nullptr)
        return NewUnit(name, commandLine, autoStart);
    UpdateService(*service, commandLine);
    if (install != nullptr)
        UpdateInstall(*install, autoStart);
    else if (autoStart)
    {
        if (!sections.back().lines.empty() && !IsBlank(sections.back().lines.back()))
            sections.back().lines.push_back("");
        sections.push_back({"[Install]", {"WantedBy=default.target"}});
    }

    std::vector<std::string> lines;
    for (const UnitSection& section : sections)
    {
        const bool empty = std::all_of(section.lines.begin(), section.lines.end(), IsBlank);
        if (section.header == "[Install]" && empty)
        {
            // A demand-start unit carries no install section, as a new one would not.
            while (!lines.empty() && IsBlank(lines.back()))
                lines.pop_back();
            continue;
        }
        if (!section.header.empty())
            lines.push_back(section.header);
        lines.insert(lines.end(), section.lines.begin(), section.lines.end());
    }
    std::string unit;
    for (const std::string& line : lines)
        unit += line + "\n";
    return unit;
}

} // namespace

ServiceOptions ParseServiceOptions(const CommandLineArgs& args)
{
    ServiceOptions options;
    options.install = args.Find(u"-install") > 0;
    options.uninstall = args.Find(u"-uninstall") > 0;
    options.service = args.Find(u"-service") > 0;
    options.autoStart = args.Find(u"-manual") <= 0;
    const int32_t account = args.Find(u"-account");
    const int32_t password = args.Find(u"-password");
    for (int32_t i = 1; i < args.Count(); ++i)
    {
        const std::u16string& arg = args.Get(i);
        if (i == account && i + 1 < args.Count())
        {
            options.account = Narrow(args.Get(++i)).substr(0, kMaxOptionChars);
            continue;
        }
        if (i == password && i + 1 < args.Count())
        {
            options.password = Narrow(args.Get(++i)).substr(0, kMaxOptionChars);
            continue;
        }
        if (arg == u"-install" || arg == u"-uninstall" || arg == u"-service" || arg == u"-manual" ||
            arg == u"-account" || arg == u"-password")
            continue;
        if (!options.passThrough.empty())
            options.passThrough += ' ';
        options.passThrough += Narrow(arg);
    }
    return options;
}

int32_t RunServiceCommandLine(const char16_t* name, ServiceApp* app, const CommandLineArgs& args,
                              std::FILE* output)
{
    if (name == nullptr || app == nullptr)
        return -1;
    ServiceOptions options = ParseServiceOptions(args);
    if (options.install)
    {
        if (!options.passThrough.empty())
            options.passThrough += ' ';
        options.passThrough += "-service";
        InstallService(name, options.passThrough, options.autoStart, options.account, options.password,
                       output);
        return 0;
    }
    if (options.uninstall)
    {
        UninstallService(name, output);
        return 0;
    }
    if (options.service)
        return StartServiceDispatcher(name, app, true, output) ? 0 : -1;
    app->Run(false);
    return 0;
}

int32_t RunServiceCommandLine(const char16_t* name, ServiceApp* app)
{
    return RunServiceCommandLine(name, app, CommandLineArgs());
}

std::string GetServiceUnitPath(const std::u16string& name)
{
    return UnitFolder() + Narrow(name) + ".service";
}

void InstallService(const std::u16string& name, const std::string& arguments, bool autoStart,
                    const std::string& account, const std::string& password, std::FILE* output)
{
    const std::string executable = ExecutablePath();
    if (executable.empty())
    {
        std::fprintf(output, "Cannot install service (%d)\n", errno);
        return;
    }
    std::string commandLine = QuoteForUnit(executable);
    std::string argument;
    for (size_t i = 0; i <= arguments.size(); ++i)
    {
        if (i == arguments.size() || arguments[i] == ' ')
        {
            if (!argument.empty())
                commandLine += ' ' + QuoteForUnit(argument);
            argument.clear();
        }
        else
        {
            argument.push_back(arguments[i]);
        }
    }
    std::error_code error;
    std::filesystem::create_directories(UnitFolder(), error);
    const std::string path = GetServiceUnitPath(name);
    const bool existed = std::filesystem::exists(path);
    // The account is only chosen when the service is created; an update leaves it as it is. The password is
    // never written into the plain-text unit.
    (void)password;
    if (!existed && !account.empty() && !IsCurrentAccount(account))
    {
        std::fprintf(output,
                     "A user service always runs as its own user, not as account \"%s\": install it as that "
                     "user\n",
                     account.c_str());
        std::fprintf(output, "CreateService failed (%d)\n", EPERM);
        return;
    }
    std::string unit;
    if (existed)
    {
        std::ifstream file(path, std::ios::binary);
        if (!file)
        {
            std::fprintf(output, "OpenService failed (%d)\n", errno != 0 ? errno : EIO);
            return;
        }
        unit = UpdatedUnit(
            name, std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()),
            commandLine, autoStart);
    }
    else
    {
        unit = NewUnit(name, commandLine, autoStart);
    }
    // The unit replaces the old one whole: a full disk or a kill leaves the service as it was configured.
    errno = 0;
    if (!SafeFileWriter::WriteWholeFile(UTF8ToWString(path), unit.data(), unit.size()) ||
        !SetAutoStart(name, autoStart))
    {
        std::fprintf(output, existed ? "ChangeServiceConfig failed (%d)\n" : "CreateService failed (%d)\n",
                     errno != 0 ? errno : EIO);
        return;
    }
    std::fputs(existed ? "Service updated successfully\n" : "Service installed successfully\n", output);
}

void UninstallService(const std::u16string& name, std::FILE* output)
{
    const std::string path = GetServiceUnitPath(name);
    if (!std::filesystem::exists(path))
    {
        std::fprintf(output, "OpenService failed (%d)\n", ENOENT);
        return;
    }
    std::fputs("Existing service opened successfully\n", output);
    SetAutoStart(name, false);
    if (std::remove(path.c_str()) == 0)
        std::fputs("Service deleted successfully\n", output);
    else
        std::fprintf(output, "DeleteService failed (%d)\n", errno);
}

bool GetModuleFolder(char* buffer, size_t size, std::FILE* output)
{
    const std::string executable = ExecutablePath();
    const size_t slash = executable.find_last_of("/\\");
    if (executable.empty() || slash == std::string::npos || slash + 2 > size)
    {
        std::fprintf(output, "Unable to GetModuleFileName (%d)\n", errno);
        return false;
    }
    std::memcpy(buffer, executable.data(), slash + 1);
    buffer[slash + 1] = '\0';
    return true;
}

bool StartServiceDispatcher(const std::u16string& name, ServiceApp* app, bool changeDirectory,
                            std::FILE* output)
{
    if (name.empty() || app == nullptr)
        return false;
    if (changeDirectory)
    {
        // Services start in a folder of the system's choosing; the program's data lies beside it.
        char folder[kMaxOptionChars + 1];
        if (GetModuleFolder(folder, sizeof(folder), output) && ::chdir(folder) != 0)
            std::fprintf(output, "Unable to change to the program's folder %s (%d)\n", folder, errno);
    }
    // The stop signals are taken by a watcher thread (never in a handler), which asks the app to stop.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    sigset_t previous;
    if (::pthread_sigmask(SIG_BLOCK, &stopSignals, &previous) != 0)
    {
        std::fputs("Unable to start Service Ctrl Dispatcher", output);
        return false;
    }
    std::fputs("Registered Service Ctrl Handler", output);
    std::fflush(output);
    std::atomic<bool> finished = false;
    std::thread watcher(
        [&]
        {
            const timespec wait{0, 100 * 1000 * 1000};
            while (!finished)
            {
                if (::sigtimedwait(&stopSignals, nullptr, &wait) > 0)
                {
                    app->Stop();
                    return;
                }
            }
        });
    app->Run(true);
    finished = true;
    watcher.join();
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    std::fputs("Started Service Ctrl Dispatcher", output);
    std::fflush(output);
    return true;
}
