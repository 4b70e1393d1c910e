/*
 * Checks the file chooser from its pure rules up to real child processes. The first cases compare
 * the extension rule and zenity's argument list with fixed values; the later ones put a shell
 * script named zenity first on PATH and run the blocking and the polled chooser against it. The
 * script holds its answer back until a file appears, so a test decides when the dialog ends. PATH
 * belongs to the whole process, so these cases must run one after another and each puts it back.
 */
#include "platform/dialog/FileChooser.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace
{
TEST(FileChooser, ATypedNameWithoutAnExtensionGetsTheDefaultOne)
{
    struct Case
    {
        std::u16string typed;
        std::u16string chosen;
    };
    // Only a dot after the last separator, slash or backslash, counts as an extension: the one in
    // /home/p.v2/house belongs to a folder, so .qbxml is still added. A path that ends in a
    // separator has no name to extend and stays as it is.
    const Case cases[] = {
        {u"/home/p/house", u"/home/p/house.qbxml"},
        {u"/home/p/house.old", u"/home/p/house.old"},
        {u"/home/p.v2/house", u"/home/p.v2/house.qbxml"},
        {u"C:\\models\\house", u"C:\\models\\house.qbxml"},
        {u"/home/p/", u"/home/p/"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(FileChooser::WithDefaultExtension(c.typed, u"qbxml"), c.chosen);
    }
    // An empty default adds nothing, not even the dot.
    EXPECT_EQ(FileChooser::WithDefaultExtension(u"house", u""), u"house");
}

TEST(FileChooser, ZenityIsAskedForTheRequestWithoutAShell)
{
    FileChooserRequest save;
    save.save = true;
    save.confirmOverwrite = true;
    // Given without a closing slash; the expected --filename argument has one added.
    save.initialFolder = "/home/p/BrickModels";
    save.filters = {{u"QBXML File(*.qbxml)", u"*.qbxml"}, {u"All Files(*.*)", u"*.*"}};
    save.defaultExtension = u"qbxml";
    EXPECT_EQ(DesktopFileChooser::Arguments(save),
              (std::vector<std::string>{"zenity", "--file-selection", "--save", "--confirm-overwrite",
                                        "--filename=/home/p/BrickModels/",
                                        "--file-filter=QBXML File(*.qbxml) | *.qbxml",
                                        "--file-filter=All Files(*.*) | *.*"}));
    FileChooserRequest open;
    // Quotes and semicolons stay untouched inside one element of the list. The fields left at
    // their defaults add no arguments at all.
    open.title = u"Load; rm -rf \"x\"";
    EXPECT_EQ(DesktopFileChooser::Arguments(open),
              (std::vector<std::string>{"zenity", "--file-selection", "--title=Load; rm -rf \"x\""}));
}

TEST(FileChooser, WithoutZenityTheDialogCountsAsCancelled)
{
    const char* saved = std::getenv("PATH");
    // Copied into a string because the setenv that follows may invalidate the pointer getenv
    // returned.
    const std::string path = saved != nullptr ? saved : "";
    ::setenv("PATH", "/nonexistent", 1);
    DesktopFileChooser desktop;
    EXPECT_EQ(DesktopFileChooser::FindProgram("zenity"), "");
    EXPECT_FALSE(desktop.Choose(FileChooserRequest{}).has_value());
    ::setenv("PATH", path.c_str(), 1);
}

TEST(FileChooser, TheScriptedChooserAnswersInOrderThenCancels)
{
    ScriptedFileChooser scripted;
    // The default extension is put on scripted answers too. The second entry is a scripted cancel,
    // while the third request below is cancelled because the list has run out.
    scripted.answers = {u"/a/house", std::nullopt};
    FileChooserRequest request;
    request.defaultExtension = u"qbxml";
    EXPECT_EQ(scripted.Choose(request), std::optional<std::u16string>(u"/a/house.qbxml"));
    EXPECT_FALSE(scripted.Choose(request).has_value());
    EXPECT_FALSE(scripted.Choose(request).has_value());
    EXPECT_EQ(scripted.requests.size(), 3u);
}
} // namespace

namespace
{
// A stand-in "zenity" on PATH in a folder of the case's own: waits until its file "go" exists, then writes
// its arguments' last one or fails as a cancelled dialog does.
class FakeZenity
{
public:
    // The space in the folder name makes the script's quoting matter, and the process id keeps
    // test programs running side by side apart. Two objects in one process would share the folder,
    // so the first must be destroyed before the next is made.
    explicit FakeZenity(const std::string& body)
        : folder(std::filesystem::temp_directory_path() / ("kyn dialog " + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(folder);
        const std::filesystem::path program = folder / "zenity";
        // The temporary stream closes at the end of this statement, so the script is fully written
        // before it is made executable and run.
        std::ofstream(program) << "#!/bin/sh\nwhile [ ! -e \"" << (folder / "go").string()
                               << "\" ]; do sleep 0.01; done\n"
                               << body << "\n";
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        const char* path = std::getenv("PATH");
        // The old PATH is kept behind the new folder because the script itself has to find sleep.
        saved = path != nullptr ? path : "";
        ::setenv("PATH", (folder.string() + ":" + saved).c_str(), 1);
    }
    ~FakeZenity()
    {
        ::setenv("PATH", saved.c_str(), 1);
        // Takes the go file along with the script; if it stayed, the next case's dialog would end
        // at once.
        std::filesystem::remove_all(folder);
    }
    void Go() { std::ofstream(folder / "go") << "x"; }

    std::filesystem::path folder;
    std::string saved;
};
} // namespace

TEST(FileChooser, TheStartedDialogIsPolledUntilItEnds)
{
    struct Case
    {
        const char* body;
        std::optional<std::u16string> answer;
    };
    // A plain echo succeeds but prints an empty line, which counts as a cancel just as exit status
    // 1 does.
    const std::vector<Case> cases = {
        {"echo /home/user/zone", u"/home/user/zone.qvz"},
        {"exit 1", std::nullopt},
        {"echo", std::nullopt},
    };
    for (const Case& c : cases)
    {
        // Declared before the process so that it is destroyed after it: the child is dealt with
        // while its script and folder still exist.
        FakeZenity zenity(c.body);
        DesktopFileChooserProcess process;
        FileChooserRequest request;
        request.defaultExtension = u"qvz";
        ASSERT_TRUE(process.Start(request)) << c.body;
        EXPECT_FALSE(process.Start(request)) << "one at a time";
        // A value no case expects, so a cancel passes only if Poll really clears it.
        std::optional<std::u16string> answer = u"unset";
        // Cannot race: the script is held in its loop until Go is called.
        EXPECT_FALSE(process.Poll(answer)) << c.body;
        EXPECT_TRUE(process.IsRunning());
        zenity.Go();
        bool ended = false;
        // At most 500 waits of 10 ms, about five seconds, so a dialog that never ends fails the
        // test instead of hanging it.
        for (int i = 0; i < 500 && !ended; ++i)
        {
            ended = process.Poll(answer);
            if (!ended)
                ::usleep(10000);
        }
        ASSERT_TRUE(ended) << c.body;
        EXPECT_EQ(c.answer, answer) << c.body;
        EXPECT_FALSE(process.IsRunning());
    }
}

TEST(FileChooser, ADialogStillOpenIsEndedWithItsProcess)
{
    FakeZenity zenity("echo never");
    auto process = std::make_unique<DesktopFileChooserProcess>();
    ASSERT_TRUE(process->Start(FileChooserRequest{}));
    // The script is still waiting for its go file here, so the destructor has to end the dialog
    // itself; waiting for a normal exit would hang.
    process.reset();
    // The blocking form still answers once its dialog ends.
    zenity.Go();
    // Go has to come before Choose, which blocks this thread until the script exits. The request
    // has no default extension, so the name comes back bare.
    DesktopFileChooser desktop;
    EXPECT_EQ(std::optional<std::u16string>(u"never"), desktop.Choose(FileChooserRequest{}));
}
