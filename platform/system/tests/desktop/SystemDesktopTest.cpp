/*
 * Checks which addresses reach the launcher, what is logged for those refused, and that the
 * default launcher leaves no child process. The opener tests put a CheckedLauncher in place first,
 * so no browser starts and both the record and the log begin empty. The form check is called
 * directly, and the last test starts a real program.
 */
#include "platform/system/SystemDesktop.h"
#include "platform/system/testing/RecordingLauncher.h"

#include "kynutil/testing/KynLogCapture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace
{
// The log starts empty with each launcher.
class CheckedLauncher : public RecordingLauncher
{
public:
    // The base constructor has put the recorder in place by now. Only one may live at a time, as
    // the base destructor restores the default launcher and not the one before it.
    CheckedLauncher() { KynLogCapture::Get().Clear(); }
};

TEST(SystemDesktopTest, StartsTheOpenerWithTheAddressAsItsOneArgument)
{
    CheckedLauncher launcher;
    EXPECT_TRUE(SystemDesktop::OpenWebPage(std::string_view("https://feedback.example/survey?run=1#end")));
    // The UTF-16 overload must hand on the same address as narrow text.
    EXPECT_TRUE(SystemDesktop::OpenWebPage(std::u16string_view(u"http://127.0.0.1:8080/sum")));
    EXPECT_EQ(
        (std::vector<std::vector<std::string>>{{"xdg-open", "https://feedback.example/survey?run=1#end"},
                                               {"xdg-open", "http://127.0.0.1:8080/sum"}}),
        launcher.started);
    EXPECT_TRUE(KynLogCapture::Get().lines.empty());
}

TEST(SystemDesktopTest, RefusesWhatIsNotAWebPageAndLogsIt)
{
    struct Case
    {
        const char* address;
        const char16_t* logged;
    };
    // Each row gives a fragment of the reason expected at level 3. The Windows path is expected to
    // be refused for its characters, not for its scheme.
    const Case cases[] = {
        {"file:///etc/passwd", u"not an http or https address"},
        {"javascript:alert(1)", u"not an http or https address"},
        {"/usr/bin/xterm", u"not an http or https address"},
        {"C:\\Windows\\system32\\calc.exe", u"a quote or a character"},
        {"https://feedback.example/a page", u"a blank, a control character"},
        {"https://feedback.example/\x01", u"a blank, a control character"},
        {"https://feedback.example/\"quoted\"", u"a quote or a character"},
        {"https://feedback.example/caf\xc3\xa9", u"outside printable ASCII"},
        {"https:///no-host", u"names no host"},
        {"https://user@:443/", u"names no host"},
        {"https://host:80x/", u"not a port number"},
        {"https://bad$host/", u"no host name has"},
        {"https://[zz::1]/", u"not a well-formed address literal"},
        {"https://feedback.example/%zz", u"a broken percent escape"},
        {"", u"it is empty"},
    };
    for (const Case& c : cases)
    {
        // Made anew for each row, so a start or log line of an earlier row cannot count for this
        // one.
        CheckedLauncher launcher;
        EXPECT_FALSE(SystemDesktop::OpenWebPage(std::string_view(c.address))) << c.address;
        EXPECT_TRUE(launcher.started.empty()) << c.address;
        EXPECT_TRUE(KynLogCapture::Get().Contains(c.logged, 3)) << c.address;
    }
    CheckedLauncher launcher;
    // The prefix is 25 bytes, so this has 25 + 2048 = 2073 bytes and is otherwise well formed: its
    // length is the one reason to refuse it.
    const std::string tooLong =
        "https://feedback.example/" + std::string(SystemDesktop::kMaxAddressLength, 'a');
    EXPECT_FALSE(SystemDesktop::OpenWebPage(std::string_view(tooLong)));
    EXPECT_TRUE(launcher.started.empty());
    // The log shows a bounded, printable form of what it refused.
    ASSERT_EQ(1u, KynLogCapture::Get().lines.size());
    EXPECT_LT(KynLogCapture::Get().lines[0].second.size(), 400u);
}

TEST(SystemDesktopTest, AcceptsTheFormsOfAWebAddress)
{
    // An upper-case scheme, a bracketed IPv6 literal, a user part, a port and a percent escape
    // must each pass, with an empty reason.
    for (const char* address : {"HTTPS://Feedback.Example", "http://[::1]:80/", "https://user@host.example/x",
                                "https://host.example:443/a%20b?q=1&r=2;s"})
    {
        EXPECT_EQ("", SystemDesktop::CheckWebAddress(address)) << address;
    }
}

TEST(SystemDesktopTest, TheDefaultLauncherLeavesNoChildBehind)
{
    // A program that ends at once: its waiter reaps it, so the process id stops naming even a zombie.
    std::vector<std::string> none;
    // Calls the launcher itself, with no recorder between, so "true" must be found on PATH.
    ASSERT_TRUE(SystemDesktop::SpawnAndReap("true", none));
    // Looks without reaping (WNOWAIT): ECHILD once no child is left, live or ended.
    bool reaped = false;
    // The waiter runs on its own thread, so the test polls: at most 500 rounds of 10 ms, about
    // five seconds.
    for (int i = 0; i < 500 && !reaped; ++i)
    {
        siginfo_t info{};
        // With WNOHANG, waitid answers 0 both for a running child and for one ended but not
        // reaped. P_ALL covers all children of the process, so one left by another test would also
        // delay ECHILD.
        reaped = waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) < 0 && errno == ECHILD;
        if (!reaped)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    EXPECT_TRUE(reaped);
    EXPECT_FALSE(SystemDesktop::SpawnAndReap("no-such-program-kyn", none));
}
} // namespace
