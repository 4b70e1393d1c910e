#pragma once

#include "kynutil/KynCrashDump.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// What the process does when it fails: a processor fault (a signal, handled on an alternate stack), a failed
// allocation or a direct call writes a dump file, builds the report text (error, time, machine, the status of
// every interface, memory, registers), writes it beside the dump, uploads both over HTTPS and ends the
// process with a non-zero exit code.
class KynCrashHandler
{
public:
    static constexpr size_t kReportReserveChars = 32000;
    static constexpr size_t kEmergencyReserveBytes = 1024 * 1024;
    // Room for the signal handler and the TLS upload it makes once the thread's own stack is gone.
    static constexpr size_t kPrivateStackBytes = 256 * 1024;
    static constexpr size_t kLineChars = 1024;
    // The code of a failed allocation is its size, so it is 64 bits wide here.
    // Exit code after a failed allocation or a direct report (128 + SIGABRT, as an abort would give).
    static constexpr int kAbortExitCode = 128 + 6;

    struct Settings
    {
        // The status block of the report; none leaves it out.
        std::function<std::u16string()> statusCallback;
        bool catchExceptions = true;
        bool showReport = true;
        bool timeStampedNames = true;
        std::u16string reportBaseName = u"CrashLog";
        std::u16string reportExtension = u".log";
        // The crash-report web server; no upload when empty.
        std::u16string uploadServer;
        uint16_t uploadPort = 443;
        std::u16string uploadPath = u"/dyn/qvcrash.php";
        // Trust anchors of the upload; empty: the system's store.
        std::string caFile;
        // MailCrashReport asks first; the question goes to askUser (no answer counts as No).
        bool askBeforeMail = false;
        std::function<bool(const std::u16string& question)> askUser;
        // Opens a written page or file for the user when showReport is on; none opens nothing.
        std::function<void(const std::string& hostPath)> showFile;
        // Folder of the temporary report page; the system's temporary folder when empty.
        std::string tempFolder;
        // Port of the two mail deliveries.
        uint16_t mailPort = 25;
    };

    // The process-wide settings; the configuration service and the shell write them at start-up.
    static Settings& GetSettings();

    // Per thread: sets the status callback (a worker passes none), gives the thread its alternate signal
    // stack, then EnableCrashHandlers(catchExceptions); reserves the report text and the emergency memory.
    static void InstallCrashHandler(std::function<std::u16string()> statusCallback);
    // The calling thread's own part of the install, its alternate signal stack, for threads started once the
    // handler is in place; the process-wide settings are left as they are.
    static void InstallThreadHandler();
    // On: the fault signals and failed allocations are reported; off: they take their default course.
    static void EnableCrashHandlers(bool on);

    // Builds the report; a user's request becomes the report page and returns, a failure is stored beside the
    // dump, uploaded, and ends the process with exitCode.
    static void ReportCrash(const char* text, uint64_t location, uint64_t code,
                            const KynCrashDump::State* context, bool userRequested,
                            int exitCode = kAbortExitCode);
    // The report text as ReportCrash builds it, without delivering it.
    static std::u16string BuildReport(const char* text, uint64_t location, uint64_t code,
                                      const KynCrashDump::State* context);
    // The process's and the system's memory at the moment of the report.
    struct MemoryFigures
    {
        uint64_t workingSetBytes = 0;
        uint64_t virtualBytes = 0;
        uint32_t loadPercent = 0;
        uint64_t totalPhysicalKB = 0;
        uint64_t freePhysicalKB = 0;
        uint64_t totalPagingKB = 0;
        uint64_t freePagingKB = 0;
        uint64_t totalVirtualKB = 0;
        uint64_t freeVirtualKB = 0;
    };
    // The report's memory lines.
    static void AppendMemoryFigures(std::u16string& report, const MemoryFigures& figures);
    // Writes the dump file of the given state (the calling thread's when null) and remembers its path.
    static bool WriteMinidump(const KynCrashDump::State* state);
    static void UploadCrashReport(const std::u16string& report);
    // reportBaseName (+ "_" date "_" time) + reportExtension.
    static bool WriteReportTextFile(const std::u16string& report);
    // The HTML page delivery: the template "bugsubmit.inc" or "crashsubmit.inc" of the working folder with
    // the report in a hidden text area, written whole under a unique name; answers the page's path (empty
    // on failure, also without a template). The report text is emptied.
    static std::string WriteReportPage(std::u16string& report, bool bugReport);
    // Report pages are "KYNxxxxxx.html" in this folder (the setting, else TMPDIR, else /tmp).
    static std::string ReportPageFolder();
    static constexpr const char* kReportPagePrefix = "KYN";
    // Removes what writing a page left when the process was killed on the way, once it is older than the
    // age (a running client may be writing a younger one); run at installation.
    static void RemoveStaleReportPages(std::chrono::seconds minimumAge = std::chrono::minutes(1));
    // The two mail deliveries over the process's mailer; false when nothing was sent.
    static bool MailCrashReport(const char* server, const char* sender, const char* recipients,
                                const std::u16string& report);
    static bool MailBugReport(const char* server, const char* sender, const char* recipients,
                              const char* subject, const std::u16string& comment);
    static const char16_t* const kMailQuestion;
    // Called with the size of an allocation that failed; returns false when the allocation is to fail as
    // usual. A second thread that fails while the first is reporting waits for the end of the process.
    static bool OnAllocationFailure(size_t size);

    // Windows' names for the faults, so the report server groups them as before.
    static uint32_t CodeForSignal(int signal, int signalCode, uint64_t faultAddress, uint64_t stackPointer);
    static const char* TextForCode(uint32_t code);

    static std::u16string MinidumpPathFor(const std::u16string& dateText, const std::u16string& timeText);
    // Month-day-year and hour-minute-second, each two digits joined by "-".
    static void FillDateTime(std::u16string& dateText, std::u16string& timeText);
};
