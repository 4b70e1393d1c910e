/*
 * Builds zenity's command line from a request, runs the program with its output on a pipe, and
 * turns what it prints into a path. Choose is the blocking route: it starts a
 * DesktopFileChooserProcess and polls it with wait set, while a frame loop can poll the same class
 * without waiting. ZenityProcess owns the child and the pipe, and the colour dialog uses it too.
 * The scripted chooser skips the process but applies the same extension rule.
 */
#include "platform/dialog/FileChooser.h"

#include "kynutil/KynStringConvert.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <poll.h>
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
    // The dot is searched for from the name onwards, so one in a folder does not count:
    // "/a.d/report" with "txt" becomes "/a.d/report.txt". A path ending in a separator has no name
    // and stays as it is.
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
    // The initial name is used only together with a folder. "/home/u" and "a.txt" give
    // "--filename=/home/u/a.txt".
    if (!request.initialFolder.empty())
    {
        // A trailing separator makes zenity start inside the folder rather than select it.
        std::string folder = request.initialFolder;
        if (folder.back() != '/')
        {
            folder += '/';
        }
        arguments.push_back("--filename=" + folder + WStringToUTF8(request.initialName));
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
        // The last entry has no colon, so its end is clamped to the length and the next start lies
        // past it, which ends the loop. For "/bin:/usr/bin" the ends are 4 and 13. Empty entries
        // are skipped.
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
    DesktopFileChooserProcess process;
    std::optional<std::u16string> answer;
    if (!process.Start(request))
    {
        return std::nullopt;
    }
    process.Poll(answer, true);
    return answer;
}

ZenityProcess::~ZenityProcess()
{
    if (mPipe >= 0)
    {
        ::close(mPipe);
    }
    // The check matters because kill with -1 would signal every process it may reach. The wait
    // then blocks until the child is gone, so no zombie remains.
    if (mChild > 0)
    {
        ::kill(mChild, SIGTERM);
        int status = 0;
        while (::waitpid(mChild, &status, 0) < 0 && errno == EINTR)
        {
        }
    }
}

bool ZenityProcess::Start(std::vector<std::string> arguments)
{
    if (IsRunning())
    {
        return false;
    }
    const std::string program = DesktopFileChooser::FindProgram("zenity");
    if (program.empty())
    {
        return false;
    }
    // These pointers refer to the strings in arguments, which must stay unchanged until the spawn;
    // the list needs a null at its end.
    std::vector<char*> argv;
    for (std::string& argument : arguments)
    {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    std::array<int, 2> pipe{};
    if (::pipe(pipe.data()) != 0)
    {
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child writes its standard output into the pipe and has no use for the read end.
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe[0]);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[1]);
    // posix_spawn returns its error rather than setting errno. The parent's write end is closed by
    // now, because while it stayed open Poll would never see the end of the output.
    if (spawned != 0)
    {
        ::close(pipe[0]);
        return false;
    }
    mChild = child;
    mPipe = pipe[0];
    mOutput.clear();
    return true;
}

bool ZenityProcess::Poll(std::optional<std::string>& output, bool wait)
{
    output.reset();
    // With nothing started this counts as ended, with no output.
    if (!IsRunning())
    {
        return true;
    }
    std::array<char, 512> buffer{};
    // The pipe is emptied before the child is waited for, since a child blocked on a full pipe
    // would never exit. Text gathers in mOutput over several calls, and once the pipe is closed
    // later calls go straight to waitpid.
    while (mPipe >= 0)
    {
        pollfd ready{mPipe, POLLIN, 0};
        const int events = ::poll(&ready, 1, wait ? -1 : 0);
        if (events < 0 && errno == EINTR)
        {
            continue;
        }
        if (events <= 0)
        {
            // Nothing yet: the dialog is still open.
            return false;
        }
        const ssize_t got = ::read(mPipe, buffer.data(), buffer.size());
        if (got > 0)
        {
            mOutput.append(buffer.data(), static_cast<size_t>(got));
        }
        else if (got == 0 || errno != EINTR)
        {
            ::close(mPipe);
            mPipe = -1;
        }
    }
    int status = 0;
    pid_t reaped = 0;
    while ((reaped = ::waitpid(mChild, &status, wait ? 0 : WNOHANG)) < 0 && errno == EINTR)
    {
    }
    // The child can close its output shortly before it exits, so without wait it may still be
    // running here.
    if (reaped == 0)
    {
        return false;
    }
    // Cleared before the exit status is judged, so Start can be used again after a failure or
    // cancel as well.
    mChild = -1;
    if (reaped < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        return true;
    }
    std::string text = mOutput;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
    {
        text.pop_back();
    }
    output = std::move(text);
    return true;
}

bool DesktopFileChooserProcess::Start(const FileChooserRequest& request)
{
    if (!mProcess.Start(DesktopFileChooser::Arguments(request)))
    {
        return false;
    }
    // Stored only after a successful start, so a request refused while a dialog is open leaves
    // that dialog's extension alone.
    mExtension = request.defaultExtension;
    return true;
}

bool DesktopFileChooserProcess::Poll(std::optional<std::u16string>& answer, bool wait)
{
    answer.reset();
    std::optional<std::string> output;
    if (!mProcess.Poll(output, wait))
    {
        return false;
    }
    // A successful exit that printed nothing also gives no path.
    if (output.has_value() && !output->empty())
    {
        answer = FileChooser::WithDefaultExtension(UTF8ToWString(*output), mExtension);
    }
    return true;
}

std::optional<std::u16string> ScriptedFileChooser::Choose(const FileChooserRequest& request)
{
    // Recorded before the answers are checked, so requests made after they run out are kept too.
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
