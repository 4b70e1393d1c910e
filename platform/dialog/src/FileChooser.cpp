#include "platform/dialog/FileChooser.h"

#include "kynutil/KynStringConvert.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
std::unique_ptr<FileChooser>& Chosen()
{
    static std::unique_ptr<FileChooser> chooser;
    return chooser;
}
} // namespace

std::u16string FileChooser::WithDefaultExtension(const std::u16string& path, const std::u16string& extension)
{
    const size_t separator = path.find_last_of(u"/\\");
    const size_t nameStart = separator == std::u16string::npos ? 0 : separator + 1;
    if (extension.empty() || nameStart >= path.size() || path.find(u'.', nameStart) != std::u16string::npos)
    {
        return path;
    }
    return path + u"." + extension;
}

FileChooser& FileChooser::Get()
{
    if (!Chosen())
    {
        Chosen() = std::make_unique<DesktopFileChooser>();
    }
    return *Chosen();
}

void FileChooser::Set(std::unique_ptr<FileChooser> chooser)
{
    Chosen() = std::move(chooser);
}

std::vector<std::string> DesktopFileChooser::Arguments(const FileChooserRequest& request)
{
    std::vector<std::string> arguments = {"zenity", "--file-selection"};
    if (request.save)
    {
        arguments.emplace_back("--save");
        if (request.confirmOverwrite)
        {
            arguments.emplace_back("--confirm-overwrite");
        }
    }
    if (!request.title.empty())
    {
        arguments.push_back("--title=" + WStringToUTF8(request.title));
    }
    if (!request.initialFolder.empty())
    {
        // A trailing separator makes zenity start inside the folder rather than select it.
        std::string folder = request.initialFolder;
        if (folder.back() != '/')
        {
            folder += '/';
        }
        arguments.push_back("--filename=" + folder);
    }
    for (const auto& [description, pattern] : request.filters)
    {
        arguments.push_back("--file-filter=" + WStringToUTF8(description) + " | " + WStringToUTF8(pattern));
    }
    return arguments;
}

std::string DesktopFileChooser::FindProgram(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "";
    size_t start = 0;
    while (start <= folders.size())
    {
        const size_t end = std::min(folders.find(':', start), folders.size());
        const std::string folder = folders.substr(start, end - start);
        if (!folder.empty())
        {
            const std::string candidate = folder + "/" + name;
            if (::access(candidate.c_str(), X_OK) == 0)
            {
                return candidate;
            }
        }
        start = end + 1;
    }
    return {};
}

std::optional<std::u16string> DesktopFileChooser::Choose(const FileChooserRequest& request)
{
    const std::string program = FindProgram("zenity");
    if (program.empty())
    {
        return std::nullopt;
    }
    std::vector<std::string> arguments = Arguments(request);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
    {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    std::array<int, 2> pipe{};
    if (::pipe(pipe.data()) != 0)
    {
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe[0]);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[1]);
    if (spawned != 0)
    {
        ::close(pipe[0]);
        return std::nullopt;
    }
    std::string output;
    std::array<char, 512> buffer{};
    for (;;)
    {
        const ssize_t got = ::read(pipe[0], buffer.data(), buffer.size());
        if (got > 0)
        {
            output.append(buffer.data(), static_cast<size_t>(got));
        }
        else if (got == 0 || errno != EINTR)
        {
            break;
        }
    }
    ::close(pipe[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        return std::nullopt;
    }
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r'))
    {
        output.pop_back();
    }
    if (output.empty())
    {
        return std::nullopt;
    }
    return WithDefaultExtension(UTF8ToWString(output), request.defaultExtension);
}

std::optional<std::u16string> ScriptedFileChooser::Choose(const FileChooserRequest& request)
{
    requests.push_back(request);
    if (mNext >= answers.size())
    {
        return std::nullopt;
    }
    const std::optional<std::u16string>& answer = answers[mNext++];
    return answer.has_value()
               ? std::optional<std::u16string>(WithDefaultExtension(*answer, request.defaultExtension))
               : std::nullopt;
}
