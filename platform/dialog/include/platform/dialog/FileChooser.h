#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// What a file dialog asks: open or save, a title, the folder it starts in (a host path), the filters as
// pairs of a description and a pattern, and the extension a typed name without one gets.
struct FileChooserRequest
{
    bool save = false;
    std::u16string title;
    std::string initialFolder;
    // The file name the dialog starts with in that folder (empty: none).
    std::u16string initialName;
    std::vector<std::pair<std::u16string, std::u16string>> filters;
    std::u16string defaultExtension;
    // Save: asks before replacing an existing file.
    bool confirmOverwrite = false;
};

// The desktop's file dialogs. A chooser answers the chosen path as UTF-16 (the default extension appended
// when the chosen file's name has none), or none when the dialog was cancelled or cannot be shown.
class FileChooser
{
public:
    virtual ~FileChooser() = default;
    virtual std::optional<std::u16string> Choose(const FileChooserRequest& request) = 0;

    // The path with ".extension" appended when its file name (after the last separator) has no dot; an
    // empty extension appends nothing.
    static std::u16string WithDefaultExtension(const std::u16string& path, const std::u16string& extension);
    // The chooser of the process: the desktop one unless one was set (a test's scripted chooser).
    static FileChooser& Get();
    // Null puts the desktop chooser back.
    static void Set(std::unique_ptr<FileChooser> chooser);
};

// Runs the desktop's zenity (found on PATH; the dialog counts as cancelled when there is none), with no
// shell: the arguments go to the program as they are.
class DesktopFileChooser : public FileChooser
{
public:
    std::optional<std::u16string> Choose(const FileChooserRequest& request) override;
    // zenity's argument vector for a request, the program's name first.
    static std::vector<std::string> Arguments(const FileChooserRequest& request);
    // The program's path on PATH, empty when it is not installed.
    static std::string FindProgram(const std::string& name);
};

// zenity (found on PATH) started without waiting for it, so that a frame loop goes on while its dialog is
// open: Start spawns it with the arguments as they are (no shell), Poll reads what it wrote and reaps it once
// it ended. A process still open when this goes is killed and reaped.
class ZenityProcess
{
public:
    ZenityProcess() = default;
    ZenityProcess(const ZenityProcess&) = delete;
    ZenityProcess& operator=(const ZenityProcess&) = delete;
    ~ZenityProcess();

    // False when zenity is not installed, cannot be started or one is open already; the program's name comes
    // first in the arguments.
    bool Start(std::vector<std::string> arguments);
    bool IsRunning() const { return mChild > 0; }
    // True once it has ended (output: what it wrote without its line end when it exited with 0, none
    // otherwise); false while it runs. With wait, blocks until it ends.
    bool Poll(std::optional<std::string>& output, bool wait = false);

private:
    int mChild = -1;
    int mPipe = -1;
    std::string mOutput;
};

// The file dialog as a zenity process: Start with DesktopFileChooser's arguments, Poll until it ended.
class DesktopFileChooserProcess
{
public:
    // False when zenity is not installed, cannot be started or one is open already.
    bool Start(const FileChooserRequest& request);
    bool IsRunning() const { return mProcess.IsRunning(); }
    // True once the dialog has ended (answer: the chosen path, none when cancelled); false while it is open.
    // With wait, blocks until it ends.
    bool Poll(std::optional<std::u16string>& answer, bool wait = false);

private:
    ZenityProcess mProcess;
    std::u16string mExtension;
};

// Answers the paths a case gave in order (none once they run out) and keeps every request.
class ScriptedFileChooser : public FileChooser
{
public:
    std::optional<std::u16string> Choose(const FileChooserRequest& request) override;

    std::vector<std::optional<std::u16string>> answers;
    std::vector<FileChooserRequest> requests;

private:
    size_t mNext = 0;
};
