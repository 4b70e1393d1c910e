/*
 * Forks children that crash on purpose, then checks from the parent how each child ended and which
 * dump, report and upload it left behind. The fixture points the process-wide handler settings at
 * a scratch folder and a local TLS server before a case starts. The child inherits those settings,
 * installs the handler and faults, and the parent reads the folder and the server's recorded
 * request. The remaining cases call the handler's building blocks directly: signal codes, file
 * names, memory lines, payload bytes, the report page and the mails. Settings outlive a test, so
 * those cases copy them first and put the copy back.
 */
#include "kynutil/KynCrashHandler.h"
#include "FakeSmtpServer.h"
#include "TempFolder.h"
#include "kynutil/KynBase64.h"
#include "kynutil/KynCrashPayload.h"
#include "kynutil/KynSanitizer.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/WorkerThread.h"
#include "platform/http/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>

namespace
{
const std::string kCertDir = KYN_TEST_CERT_DIR;

// Each case crashes a forked child, so the test server in this process sees the upload.
class KynCrashHandlerTest : public ::testing::Test
{
protected:
    // With the fast style the child is a plain fork that carries on from the current state, so
    // everything set here, including the server port, is already in place when the child crashes.
    void SetUp() override
    {
        ::testing::GTEST_FLAG(death_test_style) = "fast";
        // This is a reference to the settings the handler itself reads, not a copy; assigning
        // through it is what makes the values reach the crash.
        KynCrashHandler::Settings& settings = KynCrashHandler::GetSettings();
        // Starts again from the defaults, so a callback or flag left by an earlier test cannot
        // change this one.
        settings = KynCrashHandler::Settings{};
        settings.reportBaseName = UTF8ToWString(temp.Prefix() + "KYNCrashLog");
        settings.uploadServer = u"localhost";
        // The port comes from the running server, so it can only be read once the server member
        // has been constructed.
        settings.uploadPort = server.GetPort();
        // The client is given the same certificate file the server presents, which lets the TLS
        // connection to localhost be verified.
        settings.caFile = kCertDir + "local.pem";
    }

    // The one file whose name ends with the suffix, or empty.
    std::string FileEndingWith(const std::string& suffix) const
    {
        // Returns the bare file name, without the folder. A second match fails the test but does
        // not stop the search, so the last match is the one returned. Directory order is
        // unspecified, which is why a test must not leave two candidates behind.
        std::string found;
        for (const auto& entry : std::filesystem::directory_iterator(temp.Prefix()))
        {
            const std::string name = entry.path().filename().string();
            // The size check comes first because the subtraction below it would wrap around for a
            // name shorter than the suffix.
            if (name.size() >= suffix.size() &&
                name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            {
                EXPECT_TRUE(found.empty()) << "two files end with " << suffix;
                found = name;
            }
        }
        return found;
    }

    // Takes the first recorded request apart and gives back the raw payload bytes, which may
    // contain NULs. An empty string means that no request arrived within the wait.
    std::string UploadedPayload() const
    {
        if (!server.WaitForRequests(1, 1000))
        {
            return {};
        }
        const LocalHttpServer::Request request = server.GetRequests().front();
        EXPECT_EQ("POST", request.method);
        EXPECT_EQ("/dyn/qvcrash.php", request.target);
        EXPECT_EQ("application/x-www-form-urlencoded", request.Header("Content-Type"));
        EXPECT_EQ(0u, request.body.rfind("crashlog=", 0));
        // Skips the 9 characters of "crashlog=" and decodes the rest as it stands. There is no
        // percent-decoding step, because FormBody puts the Base64 text into the body unescaped.
        const std::vector<uint8_t> bytes = Base64Decode(request.body.data() + 9, request.body.size() - 9);
        return std::string(bytes.begin(), bytes.end());
    }

    TempFolder temp;
    // Answers every request with status 200 and an empty body. The server lives in the parent, so
    // its list of requests survives the death of the child.
    LocalHttpServer server{[](const LocalHttpServer::Request&, size_t)
                           { return LocalHttpServer::Answer(200, ""); },
                           kCertDir + "local.pem", kCertDir + "local.key"};
};

// These faults are the handler's input: the undefined-behaviour sanitizer must let them reach the processor
// (the attribute spelling both GCC and clang honour).
__attribute__((noinline, no_sanitize("undefined"))) void WriteThroughNull()
{
    // Through a volatile pointer, so the compiler cannot see the null and drop the store.
    volatile int* volatile target = nullptr;
    *target = 1;
}

// Uses up the stack at 1 KiB or more per call, so a stack of 8 MiB is gone within 8192 calls.
// Adding frame[0] after the inner call returns keeps this from being a tail call, which the
// compiler could turn into a loop that never overflows.
[[gnu::noinline]] int Recurse(int depth)
{
    // Volatile, so the array has to exist in each frame and cannot be optimised away.
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    return Recurse(depth + 1) + frame[0];
}

// The divisor is volatile, so the division happens at run time instead of being folded. On x86 an
// integer division by zero traps and arrives as SIGFPE.
__attribute__((noinline, no_sanitize("undefined"))) int DivideByZero()
{
    volatile int zero = 0;
    return 7 / zero;
}

// Has the signature the worker thread expects of its job; the argument is not used.
void CrashOnWorker(void*)
{
    WriteThroughNull();
}
} // namespace

// The whole road of a fault on the main thread: dump file, report file, upload with the dump, exit 128 + 11.
TEST_F(KynCrashHandlerTest, AccessViolationIsReportedAndUploadedOverTls)
{
    // The braces run in the child. A normal exit with 128 + 11 = 139 shows that the handler ran to
    // its end, since a process killed by the signal itself would not match ExitedWithCode.
    EXPECT_EXIT(
        {
            KynCrashHandler::InstallCrashHandler([] { return std::u16string(u"Interface status line"); });
            WriteThroughNull();
        },
        ::testing::ExitedWithCode(128 + SIGSEGV), "");

    // The child wrote into the same folder, so its files can be read here once it has ended.
    const std::string dumpName = FileEndingWith("_Minidump.mdmp");
    ASSERT_FALSE(dumpName.empty());
    // Searching backwards from position 0 can only match at the very start, so a result of 0 means
    // "begins with". The same idiom is used throughout these tests.
    EXPECT_EQ(0u, dumpName.rfind("KYNCrashLog_", 0));
    const std::string dump = temp.Read(dumpName);
    EXPECT_EQ(0u, dump.rfind("KYNDMP01", 0));

    const std::string reportName = FileEndingWith(".log");
    ASSERT_FALSE(reportName.empty());
    const std::string report = temp.Read(reportName);
    EXPECT_EQ(0u, report.rfind("Error:Access violation code (c0000005) at location (", 0)) << report;
    for (const char* line :
         {"\nTime and date: ", "\nHostname: ", "\nProcessor: ", "Interface status line \r\n",
          " percent of system memory is in use. \n", "\nRegister Values:\nRDI:    0x"})
    {
        EXPECT_NE(std::string::npos, report.find(line)) << line;
    }

    // The expected upload is rebuilt from the two files on disk, so this also proves that the
    // report and dump that were sent are the ones that were saved.
    const std::string payload = UploadedPayload();
    // The NUL is added as a separate character, because a string literal converted without a
    // length would end at it.
    const std::string head = std::string("QVCF", 4) + '\0' + report + KynCrashPayload::kSeparator;
    ASSERT_EQ(0u, payload.rfind(head, 0));
    // After the separator comes one byte with the length of the dump's name, then the name, then
    // the dump up to the end. A name like KYNCrashLog_12-18-26_14-05-09_Minidump.mdmp gives the
    // byte 43.
    EXPECT_EQ(static_cast<char>(dumpName.size()), payload[head.size()]);
    EXPECT_EQ(dumpName + dump, payload.substr(head.size() + 1));
}

// Writes a marker file when it is destroyed.
struct MarksWhenDestroyed
{
    // Full path of the marker; its folder must still exist when the destructor runs.
    std::string path;
    ~MarksWhenDestroyed() { std::ofstream(path) << "destroyed"; }
};

// The static object is constructed in the child, which registers its destructor to run at exit.
// Leaving the handler through exit() would run it and create the marker, so a missing marker shows
// that the process ended without exit handlers, which might touch state the crash has damaged.
TEST_F(KynCrashHandlerTest, ACrashRunsNoExitDestructor)
{
    const std::string marker = temp.Prefix() + "destroyed.txt";
    EXPECT_EXIT(
        {
            static MarksWhenDestroyed global{marker};
            KynCrashHandler::InstallCrashHandler(nullptr);
            WriteThroughNull();
        },
        ::testing::ExitedWithCode(128 + SIGSEGV), "");
    // The parent never constructs the object, so only the child could have made this file.
    EXPECT_FALSE(std::filesystem::exists(marker));
}

// Runs a real SIGFPE through the handler and expects exit code 128 + 8 = 136. The integer case
// carries code c0000094; the floating-point case has a code of its own but the same text, as the
// names test shows.
TEST_F(KynCrashHandlerTest, ProcessorFaultsAreNamedAsBefore)
{
    EXPECT_EXIT(
        {
            KynCrashHandler::InstallCrashHandler(nullptr);
            volatile int result = DivideByZero();
            (void)result;
        },
        ::testing::ExitedWithCode(128 + SIGFPE), "");
    EXPECT_EQ(0u, temp.Read(FileEndingWith(".log")).rfind("Error:Division by zero code (c0000094)", 0));
}

// When the stack is exhausted there is no room left on it for a signal handler, so a report can
// only appear if the handler runs on a separate stack. The signal is still SIGSEGV; the different
// code in the report comes from how the fault address lies to the stack pointer.
TEST_F(KynCrashHandlerTest, StackOverflowIsReportedFromTheAlternateStack)
{
    EXPECT_EXIT(
        {
            KynCrashHandler::InstallCrashHandler(nullptr);
            Recurse(0);
        },
        ::testing::ExitedWithCode(128 + SIGSEGV), "");
    EXPECT_EQ(0u, temp.Read(FileEndingWith(".log")).rfind("Error:Stack Overflow code (c00000fd)", 0));
}

// A failed allocation raises no signal, so this case reaches the report by another route. That is
// why it expects kAbortExitCode instead of 128 plus a signal number.
TEST_F(KynCrashHandlerTest, FailedAllocationIsReportedWithItsSize)
{
#if KYN_ADDRESS_SANITIZER
    GTEST_SKIP() << "the address sanitizer takes failed allocations itself";
#endif
    EXPECT_EXIT(
        {
            KynCrashHandler::InstallCrashHandler(nullptr);
            volatile size_t huge = size_t(1) << 46;
            // Kept where the compiler must assume it is read, or clang leaves out the allocation altogether.
            static char* volatile memory;
            memory = new char[huge];
            memory[0] = 1;
        },
        ::testing::ExitedWithCode(KynCrashHandler::kAbortExitCode), "");
    // The code field holds the requested size in hexadecimal: 1 << 46 is 4 followed by eleven
    // zeros. The location is zero because there is no faulting instruction.
    const std::string report = temp.Read(FileEndingWith(".log"));
    EXPECT_EQ(0u,
              report.rfind(
                  "Error:Memory Allocation Failure code (400000000000) at location (0000000000000000)\n", 0))
        << report;
    // Without a signal there are no saved registers, so the section keeps its heading and says
    // that the context is absent.
    EXPECT_NE(std::string::npos, report.find("\nRegister Values:\nNo CONTEXT for AppendRegisterValues\n"));
    // The lack of registers must not cost the rest: the dump and the upload are still expected.
    EXPECT_FALSE(FileEndingWith("_Minidump.mdmp").empty());
    EXPECT_FALSE(UploadedPayload().empty());
}

// A worker installs the handler without a status callback, so its report carries no status block.
TEST_F(KynCrashHandlerTest, FaultOnAWorkerThread)
{
    // The main thread waits in Stop while the worker crashes, and the worker's handler ends the
    // whole process. Reaching _exit(0) means the worker came back without a crash, and the exit
    // code 0 then fails the test.
    EXPECT_EXIT(
        {
            KynCrashHandler::InstallCrashHandler([] { return std::u16string(u"Interface status line"); });
            // The report with its upload ends the process; a slow machine takes longer than the usual wait.
            WorkerThread worker(60000);
            worker.Start({CrashOnWorker, nullptr, 0});
            worker.Stop();
            _exit(0);
        },
        ::testing::ExitedWithCode(128 + SIGSEGV), "");
    const std::string report = temp.Read(FileEndingWith(".log"));
    EXPECT_EQ(0u, report.rfind("Error:Access violation", 0));
    // The callback was given on the main thread, so finding its text here would mean that it also
    // ran for a fault on another thread.
    EXPECT_EQ(std::string::npos, report.find("Interface status line"));
}

// A status callback that throws, or that faults on a broken interface inside the handler, gives up its part
// alone: the rest of the report is still written.
TEST_F(KynCrashHandlerTest, FailingStatusCallbackLeavesTheRestOfTheReport)
{
    // The first callback fails with a C++ exception. The second raises a new SIGSEGV while the
    // handler is already dealing with one, so the handler has to recover from a fault of its own.
    const std::function<std::u16string()> callbacks[] = {
        []() -> std::u16string { throw std::runtime_error("broken"); },
        []() -> std::u16string
        {
            WriteThroughNull();
            return u"unreachable";
        },
    };
    for (const auto& callback : callbacks)
    {
        EXPECT_EXIT(
            {
                KynCrashHandler::InstallCrashHandler(callback);
                WriteThroughNull();
            },
            ::testing::ExitedWithCode(128 + SIGSEGV), "");
        const std::string name = FileEndingWith(".log");
        ASSERT_FALSE(name.empty());
        const std::string report = temp.Read(name);
        // Removes the report before the next round, since FileEndingWith allows only one .log
        // file. The dumps of both rounds stay behind, but nothing here looks them up.
        std::filesystem::remove(temp.Prefix() + name);
        EXPECT_EQ(0u, report.rfind("Error:Access violation", 0)) << report;
        // The placeholder text is followed directly by the dashes that close the section, so no
        // half-written status text may come between them.
        EXPECT_NE(std::string::npos, report.find("\nFailed to get additional information \r\n-----"));
        EXPECT_NE(std::string::npos, report.find(" percent of system memory is in use. \n"));
        EXPECT_NE(std::string::npos, report.find("Register Values:"));
    }
}

// Sizes above 2 GiB keep all their digits; small ones are right-aligned in 7 characters.
TEST(KynCrashReportTest, MemoryLinesCarry64BitSizes)
{
    // Fields not set below are printed as 0, which the paging file line relies on.
    KynCrashHandler::MemoryFigures figures;
    figures.workingSetBytes = 3221225472ull;
    // This is 5 GiB. Cut to 32 bits it would print as 1073741824, so the full number proves that
    // the value stays 64 bits wide.
    figures.virtualBytes = 5368709120ull;
    figures.loadPercent = 42;
    figures.totalPhysicalKB = 16777216;
    figures.freePhysicalKB = 1234;
    std::u16string report;
    KynCrashHandler::AppendMemoryFigures(report, figures);
    // 1234 gets three padding spaces after the ordinary one, while the eight digits of 16777216
    // exceed the width and are printed in full. Only the start of the text is compared, so later
    // lines are free to differ.
    EXPECT_EQ(0u, WStringToUTF8(report).rfind("Using 3221225472 physical,5368709120 virtual bytes. \n"
                                              "42 percent of system memory is in use. \n"
                                              "There are 16777216 total Kbytes of physical memory. \n"
                                              "There are    1234 free Kbytes of physical memory. \n"
                                              "There are       0 total Kbytes of paging file. \n",
                                              0))
        << WStringToUTF8(report);
}

// With bug reports switched off a fault takes its default course: no report, no upload.
TEST_F(KynCrashHandlerTest, SwitchedOffHandlersReportNothing)
{
    // Installs first and switches off afterwards, so the call has to undo a handler that is
    // already in place. KilledBySignal checks that the system ended the process, not an exit call
    // in the handler.
    EXPECT_EXIT(
        {
            KynCrashHandler::InstallCrashHandler(nullptr);
            KynCrashHandler::EnableCrashHandlers(false);
            WriteThroughNull();
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    EXPECT_TRUE(FileEndingWith(".log").empty());
    // No wait is needed, because the child that could have sent a request is already gone.
    EXPECT_TRUE(server.GetRequests().empty());
}

// An empty dump path and a path to a missing file must give the same bytes: the report alone,
// without separator or name. The 14 bytes are 4 for the tag, 1 NUL, 8 for "Error:x" with its
// newline and 1 for U+00E9, which is stored as a single byte.
TEST(KynCrashPayloadTest, PayloadWithAndWithoutADump)
{
    TempFolder temp;
    const std::u16string report = u"Error:x\n\u00e9";
    EXPECT_EQ(std::string("QVCF\0Error:x\n\xE9", 14), KynCrashPayload::Build(report, u""));
    EXPECT_EQ(std::string("QVCF\0Error:x\n\xE9", 14),
              KynCrashPayload::Build(report, UTF8ToWString(temp.Prefix() + "missing.mdmp")));
    // The NUL in the middle shows that the dump is copied by length and not as a C string.
    temp.Write("a_Minidump.mdmp", std::string("D\0M", 3));
    const std::string payload =
        KynCrashPayload::Build(report, UTF8ToWString(temp.Prefix() + "a_Minidump.mdmp"));
    // The byte 0x0F is 15, the length of "a_Minidump.mdmp"; the folder part of the path is not
    // sent.
    EXPECT_EQ(std::string("QVCF\0Error:x\n\xE9", 14) + "KkK170891tpbkKk__FV_KKKkkkjjwq" + '\x0F' +
                  "a_Minidump.mdmp" + std::string("D\0M", 3),
              payload);
    EXPECT_EQ("crashlog=UVZDRg==", KynCrashPayload::FormBody("QVCF"));
}

TEST(KynCrashHandlerNamesTest, CodesTextsAndFileNames)
{
    EXPECT_EQ(0xC0000005u, KynCrashHandler::CodeForSignal(SIGSEGV, SEGV_MAPERR, 0x10, 0x7fff0000));
    // The fault address lies 0x100 bytes below the last argument, close enough to count as a stack
    // overflow. In the case above, 0x10 is nowhere near it, so the same signal becomes an access
    // violation.
    EXPECT_EQ(0xC00000FDu, KynCrashHandler::CodeForSignal(SIGSEGV, SEGV_ACCERR, 0x7ffeff00, 0x7fff0000));
    EXPECT_EQ(0x80000002u, KynCrashHandler::CodeForSignal(SIGBUS, BUS_ADRALN, 0, 0));
    EXPECT_EQ(0xC000001Du, KynCrashHandler::CodeForSignal(SIGILL, 0, 0, 0));
    EXPECT_EQ(0xC000008Eu, KynCrashHandler::CodeForSignal(SIGFPE, FPE_FLTDIV, 0, 0));
    EXPECT_STREQ("Division by zero", KynCrashHandler::TextForCode(0xC000008Eu));
    EXPECT_STREQ("Array Bounds Exceeded", KynCrashHandler::TextForCode(0xC000008Cu));
    EXPECT_STREQ("Win32 exception", KynCrashHandler::TextForCode(0x40000015u));

    KynCrashHandler::Settings& settings = KynCrashHandler::GetSettings();
    // A copy by value, while settings stays a reference to the shared object; the last line of the
    // test writes the copy back.
    const KynCrashHandler::Settings saved = settings;
    settings.reportBaseName = u"Logs/KYNCrashLog";
    EXPECT_EQ(u"Logs/KYNCrashLog_12-18-26_14-05-09_Minidump.mdmp",
              KynCrashHandler::MinidumpPathFor(u"12-18-26", u"14-05-09"));
    settings.timeStampedNames = false;
    // Without time stamps the date and time are ignored, so two crashes get the same dump path.
    EXPECT_EQ(u"Logs/KYNCrashLog_Minidump.mdmp", KynCrashHandler::MinidumpPathFor(u"12-18-26", u"14-05-09"));
    settings = saved;
}

// The deliveries the client keeps for other uses: the report page, and the crash and bug mails.
TEST(KynCrashDeliveriesTest, ReportPageFromTheTemplate)
{
    TempFolder temp;
    const auto folder = std::filesystem::current_path();
    // The templates are found by bare name in the working directory, so the scratch folder becomes
    // the current one until the page is written.
    std::filesystem::current_path(temp.Prefix());
    temp.Write("crashsubmit.inc", "<html>crash ");
    std::filesystem::create_directory(temp.Prefix() + "bugsubmit.inc");
    KynCrashHandler::Settings& settings = KynCrashHandler::GetSettings();
    const KynCrashHandler::Settings saved = settings;
    settings.tempFolder = temp.Prefix();
    std::vector<std::string> shown;
    settings.showFile = [&](const std::string& path) { shown.push_back(path); };
    settings.showReport = true;
    std::u16string report = u"it's C:\\x <b>&";
    // No bug template here, only a folder under its name: the crash template stands in.
    const std::string page = KynCrashHandler::WriteReportPage(report, true);
    // Working directory and settings go back before the first ASSERT, which may leave the test
    // early. The showFile callback refers to a local vector and must not remain in the shared
    // settings.
    std::filesystem::current_path(folder);
    settings = saved;
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(".html", page.substr(page.size() - 5));
    EXPECT_EQ(0u, std::filesystem::path(page).filename().string().rfind("KYN", 0));
    std::ifstream file(page, std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The page is the template text, then the opening of the hidden field, then the escaped
    // report. The apostrophe becomes a space and the backslash a slash, while <, > and & turn into
    // entities, so the report cannot break out of the markup.
    EXPECT_EQ("<html>crash <div class='hidden'><textarea name='hidden_crashlog'>it s C:/x &lt;b&gt;&amp;",
              content);
    // The report is passed by reference and comes back empty once it has been written.
    EXPECT_TRUE(report.empty());
    EXPECT_EQ(std::vector<std::string>{page}, shown);
}

TEST(KynCrashDeliveriesTest, MailsGoThroughTheMailer)
{
    FakeSmtpServer server;
    KynCrashHandler::Settings& settings = KynCrashHandler::GetSettings();
    const KynCrashHandler::Settings saved = settings;
    settings.mailPort = server.GetPort();
    settings.askBeforeMail = true;
    std::vector<std::u16string> asked;
    // Records the question and answers no, which must stop the mail before anything is sent.
    settings.askUser = [&](const std::u16string& question)
    {
        asked.push_back(question);
        return false;
    };
    EXPECT_FALSE(
        KynCrashHandler::MailCrashReport("127.0.0.1", "client@game.test", "dev@game.test", u"Error:x"));
    ASSERT_EQ(1u, asked.size());
    EXPECT_EQ(0u, asked[0].rfind(u"Tessar has encountered a problem and needs to close.\n\n", 0));
    // A refusal leaves the server without a single SMTP command, not merely without a message.
    EXPECT_TRUE(server.Commands().empty());

    // With the question switched off, the same call goes straight to the server and reports
    // success.
    settings.askBeforeMail = false;
    EXPECT_TRUE(
        KynCrashHandler::MailCrashReport("127.0.0.1", "client@game.test", "dev@game.test", u"Error:x"));
    EXPECT_NE(std::string::npos, server.Data().find("Subject: Tessar Crash Report"));
    EXPECT_NE(std::string::npos, server.Data().find("Error:x"));

    EXPECT_TRUE(KynCrashHandler::MailBugReport("127.0.0.1", "client@game.test", "dev@game.test", "Bug",
                                               u"the door sticks"));
    EXPECT_NE(std::string::npos, server.Data().find("User comment: the door sticks"));
    EXPECT_NE(std::string::npos, server.Data().find("Server Hostname: "));
    settings = saved;
}
