/*
 * Reports a fatal signal or a failed allocation and then ends the process. SignalHandler and
 * OnAllocationFailure both claim reportingThread, write the minidump and call ReportCrash, which
 * builds the text, saves it, uploads it and exits. They work on one CrashState, which holds the
 * settings, the report text and the time stamp used in file names. InstallCrashHandler arms all
 * this, and InstallThreadHandler gives a thread the separate stack its handler runs on. The same
 * kind of report can also go into an HTML page or a mail.
 */
#include "kynutil/KynCrashHandler.h"

#include "kynutil/KynCrashPayload.h"
#include "kynutil/KynFormat.h"
#include "kynutil/KynHostPath.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynPathText.h"
#include "kynutil/KynSanitizer.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/KynWholeFile.h"
#include "kynutil/SSLConnection.h"
#include "kynutil/SafeFileWriter.h"
#include "kynutil/SmtpMailer.h"
#include "platform/system/SystemThread.h"

#include <atomic>
#include <chrono>
#include <csetjmp>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <netdb.h>
#include <new>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

namespace
{
// SIGABRT is included so that std::terminate and failed asserts, which end in abort, are reported
// as well.
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
const char16_t* const kDashes =
    u"----------------------------------------------------------------------------------------------------\n";

struct CrashState
{
    KynCrashHandler::Settings settings;
    std::u16string report;
    std::u16string minidumpPath;
    std::u16string dateText;
    std::u16string timeText;
    // Memory held back at installation and freed when a report starts, so the report can allocate
    // after the heap has run out.
    void* reserve = nullptr;
    // 0 means nobody is reporting. The first thread to fail stores its id here and it is not
    // cleared again, so a second crash cannot start a second report.
    std::atomic<uint32_t> reportingThread{0};
    std::atomic<bool> allocationHook{false};
    // Worker threads install the handler as they start, several at once.
    std::mutex installLock;
};

CrashState& State()
{
    // Never destroyed: a crash during the process's exit still finds it.
    static CrashState* state = new CrashState();
    return *state;
}

// The thread's alternate signal stack, released when the thread ends.
struct AlternateStack
{
    void* memory = nullptr;
    ~AlternateStack()
    {
        // The stack is switched off before it is unmapped; otherwise the kernel could still
        // deliver a signal onto memory that is gone.
        if (memory != nullptr)
        {
            stack_t off{};
            off.ss_flags = SS_DISABLE;
            sigaltstack(&off, nullptr);
            munmap(memory, KynCrashHandler::kPrivateStackBytes);
        }
    }
};
thread_local AlternateStack t_alternateStack;

// Set while this thread collects one part of a report: a fault inside that part (a broken interface read by
// the status callback) comes back here instead of ending the process without any report.
thread_local sigjmp_buf* t_sectionGuard = nullptr;

// Runs one part of the report; false when a fault or an exception cut it short, so its fixed text is used.
template <typename Body> bool RunGuarded(Body&& body)
{
    sigjmp_buf guard;
    // Guards nest: the outer one is put back on every way out, so a later fault jumps to a frame
    // that still exists.
    sigjmp_buf* const outer = t_sectionGuard;
    // The 1 saves the signal mask, which siglongjmp then restores on leaving the handler. Callers
    // collect into a string of their own and append it after a true result, so a half-built part
    // does not reach the report.
    if (sigsetjmp(guard, 1) != 0)
    {
        t_sectionGuard = outer;
        return false;
    }
    t_sectionGuard = &guard;
    bool finished = true;
    try
    {
        body();
    }
    catch (...)
    {
        finished = false;
    }
    t_sectionGuard = outer;
    return finished;
}

void AppendLineF(std::u16string& report, const char16_t* format, ...)
{
    char16_t line[KynCrashHandler::kLineChars];
    va_list args;
    va_start(args, format);
    const int written = KynSnprintfV(line, KynCrashHandler::kLineChars - 1, format, args);
    va_end(args);
    line[written < 0 ? KynCrashHandler::kLineChars - 1 : written] = u'\0';
    report += line;
}

// Kilobytes of a /proc/meminfo entry, 0 when absent.
uint64_t MemInfoKB(const char* key)
{
    std::ifstream file("/proc/meminfo");
    std::string name;
    uint64_t value = 0;
    std::string unit;
    while (file >> name >> value >> unit)
    {
        // The key comes without its colon and must match the whole name: MemTotal matches
        // "MemTotal:", while Mem does not.
        if (name.size() > 1 && name.compare(0, name.size() - 1, key) == 0 && name.back() == ':')
        {
            return value;
        }
    }
    return 0;
}

std::string HostName(std::string& description)
{
    char name[257] = {};
    // The last byte stays zero, since gethostname need not terminate a name it cut.
    gethostname(name, sizeof(name) - 1);
    std::string fullName = name;
    addrinfo hints{};
    hints.ai_flags = AI_CANONNAME;
    addrinfo* found = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &found) == 0 && found != nullptr)
    {
        if (found->ai_canonname != nullptr)
        {
            fullName = std::string(found->ai_canonname).substr(0, 256);
        }
        freeaddrinfo(found);
    }
    // The machine's description, as the system keeps it for display.
    std::ifstream info("/etc/machine-info");
    std::string line;
    while (std::getline(info, line))
    {
        if (line.rfind("PRETTY_HOSTNAME=", 0) == 0)
        {
            description = line.substr(16, 2048);
            // Both quotes must be there, and the size test keeps a lone quote from matching as its
            // own pair.
            if (description.size() >= 2 && description.front() == '"' && description.back() == '"')
            {
                description = description.substr(1, description.size() - 2);
            }
        }
    }
    return fullName;
}

KynCrashHandler::MemoryFigures ReadMemoryFigures()
{
    KynCrashHandler::MemoryFigures figures;
    const uint64_t pageSize = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
    unsigned long sizePages = 0;
    unsigned long residentPages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r"))
    {
        // The first two fields of statm are the total and the resident size in pages; 500 pages of
        // 4096 bytes make 2048000. A partial read counts as none.
        if (std::fscanf(statm, "%lu %lu", &sizePages, &residentPages) != 2)
        {
            sizePages = residentPages = 0;
        }
        std::fclose(statm);
    }
    figures.workingSetBytes = residentPages * pageSize;
    figures.virtualBytes = sizePages * pageSize;
    figures.totalPhysicalKB = MemInfoKB("MemTotal");
    figures.freePhysicalKB = MemInfoKB("MemAvailable");
    figures.totalPagingKB = MemInfoKB("SwapTotal");
    figures.freePagingKB = MemInfoKB("SwapFree");
    figures.totalVirtualKB = MemInfoKB("CommitLimit");
    const uint64_t committed = MemInfoKB("Committed_AS");
    // Linux can commit more than CommitLimit, and the unsigned difference would then wrap to a
    // huge number; 0 is reported instead.
    figures.freeVirtualKB = figures.totalVirtualKB > committed ? figures.totalVirtualKB - committed : 0;
    // With 16000000 KB in total and 4000000 KB available this gives 75. The test avoids dividing
    // by zero when /proc/meminfo could not be read.
    figures.loadPercent =
        figures.totalPhysicalKB != 0
            ? static_cast<uint32_t>(100 * (figures.totalPhysicalKB - figures.freePhysicalKB) /
                                    figures.totalPhysicalKB)
            : 0;
    return figures;
}

void AppendRegisterValues(std::u16string& report, const KynCrashDump::State* context)
{
    report += u"\nRegister Values:\n";
#if defined(__x86_64__)
    if (context != nullptr && context->registerCount >= NGREG)
    {
        const uint64_t* r = context->registers;
        // One slot packs several segment registers: CS is in the low 16 bits and SS in the top 16.
        const uint64_t segments = r[REG_CSGSFS];
        AppendLineF(report, u"RDI:    0x%016I64x  RSI: 0x%016I64x  RAX:   0x%016I64x\n", r[REG_RDI],
                    r[REG_RSI], r[REG_RAX]);
        AppendLineF(report, u"RBX:    0x%016I64x  RCX: 0x%016I64x  RDX:   0x%016I64x\n", r[REG_RBX],
                    r[REG_RCX], r[REG_RDX]);
        AppendLineF(report, u"RIP:    0x%016I64x  RBP: 0x%016I64x  SegCs: 0x%08x\n", r[REG_RIP], r[REG_RBP],
                    static_cast<unsigned>(segments & 0xFFFF));
        AppendLineF(report, u"EFlags: 0x%08x  RSP: 0x%016I64x  SegSs: 0x%08x\n",
                    static_cast<unsigned>(r[REG_EFL]), r[REG_RSP],
                    static_cast<unsigned>((segments >> 48) & 0xFFFF));
        return;
    }
#endif
    report += u"No CONTEXT for AppendRegisterValues\n";
}

void FillFromContext(KynCrashDump::State& state, const ucontext_t* context)
{
    state.threadId = SystemThread::CurrentThreadId();
#if defined(__x86_64__)
    if (context != nullptr)
    {
        // The registers keep the order of gregs, because AppendRegisterValues finds them by the
        // same REG_ indices. On other processors the thread id alone is filled in.
        state.registerCount = NGREG;
        for (int i = 0; i < NGREG; ++i)
        {
            state.registers[i] = static_cast<uint64_t>(context->uc_mcontext.gregs[i]);
        }
        state.instructionPointer = state.registers[REG_RIP];
        state.stackPointer = state.registers[REG_RSP];
    }
#else
    (void)context;
#endif
}

void SignalHandler(int signal, siginfo_t* info, void* rawContext)
{
    CrashState& crash = State();
    const uint32_t self = SystemThread::CurrentThreadId();
    // This test comes before the claim below: the thread collecting the part may already own
    // reportingThread, and would otherwise be taken for a fault outside the guarded parts and
    // exit.
    if (t_sectionGuard != nullptr)
    {
        // The part of the report being collected is given up; the rest is still written.
        siglongjmp(*t_sectionGuard, 1);
    }
    uint32_t expected = 0;
    // When the exchange fails, expected receives the id of the thread that holds the claim, which
    // tells a second fault of this thread from one in another.
    if (!crash.reportingThread.compare_exchange_strong(expected, self))
    {
        if (expected == self)
        {
            // A fault inside the report outside its guarded parts: nothing more can be written.
            _exit(128 + signal);
        }
        // Another thread is reporting; it ends the process.
        for (;;)
        {
            pause();
        }
    }
    KynCrashDump::State state;
    // Filled first, because CodeForSignal compares the fault address with the stack pointer.
    FillFromContext(state, static_cast<const ucontext_t*>(rawContext));
    state.signal = static_cast<uint32_t>(signal);
    state.faultAddress = reinterpret_cast<uint64_t>(info != nullptr ? info->si_addr : nullptr);
    state.code = KynCrashHandler::CodeForSignal(signal, info != nullptr ? info->si_code : 0,
                                                state.faultAddress, state.stackPointer);
    // The dump goes first and also sets the time stamp that the text file's name reuses.
    // ReportCrash then ends the process with 128 plus the signal, as shells report it, so SIGSEGV
    // (11) gives 139.
    KynCrashHandler::WriteMinidump(&state);
    KynCrashHandler::ReportCrash(KynCrashHandler::TextForCode(state.code), state.instructionPointer,
                                 state.code, &state, false, 128 + signal);
}
} // namespace

#if !KYN_ADDRESS_SANITIZER
// Every plain allocation of the program comes here, so a failed one can be reported with its size. Weak, so
// that a sanitizer runtime linked in whole (clang's ThreadSanitizer, beside this library built without it)
// keeps its own allocator.
__attribute__((weak)) void* operator new(size_t size)
{
    // malloc is tried again after a new_handler has run, since the handler may have freed memory.
    // With no handler installed, bad_alloc is thrown, as the standard asks of this operator.
    for (;;)
    {
        // A request for zero bytes must still yield a usable pointer, and malloc(0) may return
        // null.
        if (void* memory = std::malloc(size != 0 ? size : 1))
        {
            return memory;
        }
        if (!KynCrashHandler::OnAllocationFailure(size))
        {
            if (std::new_handler handler = std::get_new_handler())
            {
                handler();
                continue;
            }
            throw std::bad_alloc();
        }
    }
}
#endif

KynCrashHandler::Settings& KynCrashHandler::GetSettings()
{
    return State().settings;
}

void KynCrashHandler::InstallThreadHandler()
{
    // The alternate stack belongs to a thread, so threads other than the installing one need this
    // call of their own; without it, a stack overflow there leaves the handler no room to run.
    // Once a stack is in place, a repeated call does nothing.
    if (t_alternateStack.memory != nullptr)
    {
        return;
    }
    void* memory =
        mmap(nullptr, kPrivateStackBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
    {
        return;
    }
    stack_t stack{};
    stack.ss_sp = memory;
    stack.ss_size = kPrivateStackBytes;
    // Recorded only once the kernel has accepted the stack, so the destructor never disables or
    // unmaps one that was not installed.
    if (sigaltstack(&stack, nullptr) == 0)
    {
        t_alternateStack.memory = memory;
    }
    else
    {
        munmap(memory, kPrivateStackBytes);
    }
}

void KynCrashHandler::InstallCrashHandler(std::function<std::u16string()> statusCallback)
{
    CrashState& crash = State();
    InstallThreadHandler();
    std::lock_guard<std::mutex> guard(crash.installLock);
    crash.settings.statusCallback = std::move(statusCallback);
    // Passing the stored setting back keeps the handlers switched off when a later thread
    // installs.
    EnableCrashHandlers(crash.settings.catchExceptions);
    if (crash.report.capacity() < kReportReserveChars)
    {
        crash.report.reserve(kReportReserveChars);
    }
    if (crash.reserve == nullptr)
    {
        crash.reserve = std::malloc(kEmergencyReserveBytes);
    }
    RemoveStaleReportPages();
}

void KynCrashHandler::EnableCrashHandlers(bool on)
{
    CrashState& crash = State();
    for (int signal : kFaultSignals)
    {
        struct sigaction action
        {
        };
        if (on)
        {
            // SA_ONSTACK runs the handler on the stack from InstallThreadHandler, and SA_SIGINFO
            // supplies the fault address and registers.
            action.sa_sigaction = SignalHandler;
            // A fault inside the handler (in a part of the report) must reach it again rather than be
            // blocked, which would let the kernel end the process with no report.
            action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
        }
        else
        {
            action.sa_handler = SIG_DFL;
        }
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }
    // The allocation hook follows the same switch; with it off, operator new goes on to the
    // new_handler or throws.
    crash.allocationHook = on;
    crash.settings.catchExceptions = on;
}

uint32_t KynCrashHandler::CodeForSignal(int signal, int signalCode, uint64_t faultAddress,
                                        uint64_t stackPointer)
{
    switch (signal)
    {
    case SIGSEGV:
    {
        // A fault just beside the stack pointer is the stack running into its guard page.
        const uint64_t distance =
            faultAddress > stackPointer ? faultAddress - stackPointer : stackPointer - faultAddress;
        // With the stack pointer at 0x7FFE0000 and a fault at 0x7FFDFFF8 the distance is 8, under
        // 64 KB, so the code for a stack overflow is chosen. A stack pointer of 0 is no basis for
        // the comparison, and the fault counts as an access violation.
        return stackPointer != 0 && distance < 65536 ? 0xC00000FDu : 0xC0000005u;
    }
    case SIGBUS:
        return signalCode == BUS_ADRALN ? 0x80000002u : 0xC0000005u;
    case SIGILL:
        return 0xC000001Du;
    case SIGFPE:
        return signalCode == FPE_INTDIV ? 0xC0000094u : signalCode == FPE_FLTDIV ? 0xC000008Eu : 0xC0000090u;
    default:
        // The process aborted itself (a failed check, an unhandled C++ exception).
        return 0x40000015u;
    }
}

// Codes with no case of their own, such as 0x40000015 for an abort, share the last text.
const char* KynCrashHandler::TextForCode(uint32_t code)
{
    switch (code)
    {
    case 0x80000002u:
        return "Datatype Misalignment";
    case 0xC0000005u:
        return "Access violation";
    case 0xC000001Du:
        return "Illegal Instruction";
    case 0xC000008Cu:
        return "Array Bounds Exceeded";
    case 0xC000008Eu:
    case 0xC0000094u:
        return "Division by zero";
    case 0xC00000FDu:
        return "Stack Overflow";
    default:
        return "Win32 exception";
    }
}

void KynCrashHandler::FillDateTime(std::u16string& dateText, std::u16string& timeText)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[32];
    char time[32];
    // Dashes rather than slashes or colons, because both texts become parts of file names. 9 March
    // 2025 gives 03-09-25; tm_mon counts from 0, and tm_year from 1900.
    std::snprintf(date, sizeof(date), "%02d-%02d-%02d", local.tm_mon + 1, local.tm_mday, local.tm_year % 100);
    std::snprintf(time, sizeof(time), "%02d-%02d-%02d", local.tm_hour, local.tm_min, local.tm_sec);
    dateText = StringToWString(date);
    timeText = StringToWString(time);
}

std::u16string KynCrashHandler::MinidumpPathFor(const std::u16string& dateText,
                                                const std::u16string& timeText)
{
    const Settings& settings = State().settings;
    if (settings.timeStampedNames)
    {
        // A base name of crash gives crash_03-09-25_14-05-07_Minidump.mdmp; without stamps the
        // name stays the same from one dump to the next.
        return settings.reportBaseName + u"_" + dateText + u"_" + timeText + u"_Minidump.mdmp";
    }
    return settings.reportBaseName + u"_Minidump.mdmp";
}

bool KynCrashHandler::WriteMinidump(const KynCrashDump::State* given)
{
    CrashState& crash = State();
    // The stamp is kept in the shared state so that the text report written later gets the same
    // date and time in its name.
    FillDateTime(crash.dateText, crash.timeText);
    crash.minidumpPath = MinidumpPathFor(crash.dateText, crash.timeText);
    KynCrashDump::State state;
    if (given != nullptr)
    {
        state = *given;
    }
    else
    {
        // No fault supplied registers, so those of this function are taken; the stack above still
        // shows the callers.
        ucontext_t current;
        getcontext(&current);
        FillFromContext(state, &current);
    }
    return KynCrashDump::Write(KynHostPath::Resolve(crash.minidumpPath).c_str(), state);
}

std::u16string KynCrashHandler::BuildReport(const char* text, uint64_t location, uint64_t code,
                                            const KynCrashDump::State* context)
{
    CrashState& crash = State();
    std::u16string report;
    report.reserve(kReportReserveChars);
    std::u16string dateText;
    std::u16string timeText;
    // Local copies: the report shows the time it was built and leaves the stamp used for file
    // names unchanged.
    FillDateTime(dateText, timeText);
    AppendLineF(report, u"Error:%S code (%I64x) at location (%016I64X)\n", text, code, location);
    report += kDashes;
    AppendLineF(report, u"Time and date: %s %s \n", timeText.c_str(), dateText.c_str());
    std::string description;
    const std::string host = HostName(description);
    AppendLineF(report, u"Hostname: %S(%S) \n", host.c_str(), description.c_str());
#if defined(__x86_64__)
    const int processorType = 8664;
#else
    const int processorType = 0;
#endif
    AppendLineF(report, u"Processor: %d Count (includes HT):%d \n", processorType,
                static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)));
    if (crash.settings.statusCallback)
    {
        report += kDashes;
        std::u16string status;
        // The callback is the program's own code and may read damaged data. On a fault or an
        // exception the fixed text stands in, and the sections after it still follow.
        if (RunGuarded([&] { status = crash.settings.statusCallback(); }))
        {
            report += status;
        }
        else
        {
            report += u"Failed to get additional information";
        }
        report += u" \r\n";
    }
    report += kDashes;
    std::u16string memory;
    if (RunGuarded([&] { AppendMemoryFigures(memory, ReadMemoryFigures()); }))
    {
        report += memory;
    }
    else
    {
        report += u"Failed to get memory info\n";
    }
    std::u16string registers;
    if (RunGuarded([&] { AppendRegisterValues(registers, context); }))
    {
        report += registers;
    }
    else
    {
        report += u"Failure to get register values";
        report += u" \r\n";
    }
    return report;
}

void KynCrashHandler::AppendMemoryFigures(std::u16string& report, const MemoryFigures& figures)
{
    // The sizes are 64 bits wide here: the formatter reads a plain %ld as 32 bits, as Windows' long is.
    AppendLineF(report, u"Using %*I64d physical,%*I64d virtual bytes. \n", 7, figures.workingSetBytes, 7,
                figures.virtualBytes);
    AppendLineF(report, u"%ld percent of system memory is in use. \n", figures.loadPercent);
    AppendLineF(report, u"There are %*I64d total Kbytes of physical memory. \n", 7, figures.totalPhysicalKB);
    AppendLineF(report, u"There are %*I64d free Kbytes of physical memory. \n", 7, figures.freePhysicalKB);
    AppendLineF(report, u"There are %*I64d total Kbytes of paging file. \n", 7, figures.totalPagingKB);
    AppendLineF(report, u"There are %*I64d free Kbytes of paging file. \n", 7, figures.freePagingKB);
    AppendLineF(report, u"There are %*I64d total Kbytes of virtual memory. \n", 7, figures.totalVirtualKB);
    AppendLineF(report, u"There are %*I64d free Kbytes of virtual memory. \n", 7, figures.freeVirtualKB);
}

bool KynCrashHandler::WriteReportTextFile(const std::u16string& report)
{
    CrashState& crash = State();
    const Settings& settings = crash.settings;
    // Uses the stamp set by WriteMinidump or ReportCrash, so it must run after one of them.
    std::u16string path = settings.timeStampedNames ? settings.reportBaseName + u"_" + crash.dateText + u"_" +
                                                          crash.timeText + settings.reportExtension
                                                    : settings.reportBaseName + settings.reportExtension;
    // The report replaces an earlier one of the same name only when complete.
    SafeFileWriter writer(path.substr(0, 259), u"wb", false);
    FILE* file = nullptr;
    if (writer.Open(&file) != 0)
    {
        return false;
    }
    const std::string bytes = WStringToString(report);
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
    {
        writer.Discard();
        return false;
    }
    return writer.Commit();
}

void KynCrashHandler::UploadCrashReport(const std::u16string& report)
{
    const Settings& settings = State().settings;
    if (settings.uploadServer.empty())
    {
        return;
    }
    const std::string body = KynCrashPayload::FormBody(KynCrashPayload::Build(report, State().minidumpPath));
    static SSLConnection connection;
    connection.caFile = settings.caFile;
    // A dying process does not wait long for a server that does not answer.
    connection.requestTimeoutMs = 10000;
    if (connection.Connect(settings.uploadServer, 0, settings.uploadPort, u"", u"", true, 3))
    {
        std::string answer;
        connection.SendRequest(answer, SSLConnection::kPost, settings.uploadPath, {},
                               {{u"Content-Type", u"application/x-www-form-urlencoded"}}, body);
    }
}

void KynCrashHandler::ReportCrash(const char* text, uint64_t location, uint64_t code,
                                  const KynCrashDump::State* context, bool userRequested, int exitCode)
{
    CrashState& crash = State();
    // Gives the reserve back to the heap before the report is built. OnAllocationFailure may have
    // freed it already and cleared the pointer, and freeing null does nothing.
    std::free(crash.reserve);
    crash.reserve = nullptr;
    // The log's last lines before the crash are kept.
    GetKynLogger().Flush();
    GetKynLogger().Disable();
    // A minidump written before has set the stamp; overwriting it would give the two files
    // different names.
    if (crash.dateText.empty())
    {
        FillDateTime(crash.dateText, crash.timeText);
    }
    crash.report += BuildReport(text, location, code, context);
    // A report asked for by the user becomes a page and the program goes on; otherwise this
    // function does not return.
    if (userRequested)
    {
        WriteReportPage(crash.report, true);
        return;
    }
    // Beside the upload, so the report is kept on this machine whatever the server does.
    WriteReportTextFile(crash.report);
    UploadCrashReport(crash.report);
    // _exit skips static destructors and atexit handlers, which could fault again in a damaged
    // process.
    _exit(exitCode);
}

bool KynCrashHandler::OnAllocationFailure(size_t size)
{
    CrashState& crash = State();
    const uint32_t self = SystemThread::CurrentThreadId();
    const uint32_t reporting = crash.reportingThread.load();
    // The thread that reports will end the process, so this one waits instead of returning a
    // failure to code that may not expect it.
    if (reporting != 0 && reporting != self)
    {
        for (;;)
        {
            pause();
        }
    }
    // An allocation that fails inside a guarded part of this thread's own report comes back as
    // false, and operator new then throws; RunGuarded catches that, and the part gets its fixed
    // text.
    if (reporting != 0 || !crash.allocationHook)
    {
        return false;
    }
    uint32_t expected = 0;
    // Another thread may have claimed the report since the load above, so the claim is made
    // atomically.
    if (!crash.reportingThread.compare_exchange_strong(expected, self))
    {
        for (;;)
        {
            pause();
        }
    }
    // The report needs memory of its own: the reserve goes first.
    std::free(crash.reserve);
    crash.reserve = nullptr;
    WriteMinidump(nullptr);
    // The requested size stands in the place of the code: 4096 bytes appears as code (1000), in
    // hexadecimal. The call does not return.
    ReportCrash("Memory Allocation Failure", 0, size, nullptr, false);
    return false;
}

const char16_t* const KynCrashHandler::kMailQuestion =
    u"Tessar has encountered a problem and needs to close.\n\nPlease help us improve the game by telling "
    u"BRIK about "
    u"this problem.\nWe have created an error report that you can send to help us improve Tessar.\nNo "
    u"personal "
    u"information will be included.\n\nWill you send error report to BRIK?\n";

std::string KynCrashHandler::ReportPageFolder()
{
    const Settings& settings = State().settings;
    if (!settings.tempFolder.empty())
    {
        return settings.tempFolder;
    }
    const char* temp = std::getenv("TMPDIR");
    return temp != nullptr && temp[0] != '\0' ? temp : "/tmp";
}

std::string KynCrashHandler::WriteReportPage(std::u16string& report, bool bugReport)
{
    const Settings& settings = State().settings;
    // The page's template, from the current folder: the bug form, or the crash form in its place.
    std::string page;
    for (const char* name : {bugReport ? "bugsubmit.inc" : "crashsubmit.inc", "crashsubmit.inc"})
    {
        if (ReadWholeFile(name, page))
        {
            break;
        }
    }
    if (page.empty())
    {
        // A page without its form cannot be sent: no page is shown instead of an empty one.
        GetKynLogger().Log(u"No report page template (bugsubmit.inc or crashsubmit.inc)", 4);
        return {};
    }
    page += "<div class='hidden'><textarea name='hidden_crashlog'>";
    for (char16_t c : report)
    {
        // The page's own rules for the text, then HTML's: the report holds names and texts from outside.
        const char16_t kept = c == u'\'' ? u' ' : c == u'\\' ? u'/' : c;
        // Escaping these three keeps report text from ending the textarea or forming tags and
        // entities. The remaining characters keep their low byte, so U+0151 is written as 0x51.
        if (kept == u'<')
            page += "&lt;";
        else if (kept == u'>')
            page += "&gt;";
        else if (kept == u'&')
            page += "&amp;";
        else
            page += static_cast<char>(kept & 0xFF);
    }
    // The text has moved into the page; since ReportCrash appends to the shared report, the next
    // one would otherwise repeat it.
    report.clear();

    // A unique name, taken by an empty file until the whole page replaces it.
    std::string path = ReportPageFolder() + "/" + kReportPagePrefix + "XXXXXX.html";
    // The 5 is the length of ".html", which mkstemps leaves in place while it fills in the six X
    // characters.
    const int handle = mkstemps(path.data(), 5);
    if (handle < 0)
    {
        return {};
    }
    ::close(handle);
    SafeFileWriter writer(UTF8ToWString(path), u"wb", false);
    FILE* file = nullptr;
    if (writer.Open(&file) != 0)
    {
        // The placeholder from mkstemps is removed on this and the later failures, so no empty
        // page stays behind.
        std::remove(path.c_str());
        return {};
    }
    if (std::fwrite(page.data(), 1, page.size(), file) != page.size())
    {
        writer.Discard();
        std::remove(path.c_str());
        return {};
    }
    if (!writer.Commit())
    {
        std::remove(path.c_str());
        return {};
    }
    if (settings.showReport && settings.showFile)
    {
        settings.showFile(path);
    }
    return path;
}

void KynCrashHandler::RemoveStaleReportPages(std::chrono::seconds minimumAge)
{
    // What a process killed while writing its page left: the page's temporary file, and the empty file
    // that held its name.
    std::error_code error;
    const auto now = std::filesystem::file_time_type::clock::now();
    for (const auto& entry : std::filesystem::directory_iterator(ReportPageFolder(), error))
    {
        const std::string name = entry.path().filename().string();
        // A page name is the prefix, six characters from mkstemps and ".html": 3 + 6 + 5 = 14. A
        // prefix of another length would need new numbers here.
        const bool ours =
            name.rfind(kReportPagePrefix, 0) == 0 && name.size() >= 14 && name.compare(9, 5, ".html") == 0;
        if (!ours || !entry.is_regular_file(error))
        {
            continue;
        }
        const bool leftover = name.size() == 15 && name.back() == '~';
        const bool empty = name.size() == 14 && entry.file_size(error) == 0;
        // Finished pages are not empty and stay. The age limit spares files that another running
        // process has just created and is still filling.
        if ((leftover || empty) && now - entry.last_write_time(error) >= minimumAge)
        {
            std::filesystem::remove(entry.path(), error);
        }
    }
}

bool KynCrashHandler::MailCrashReport(const char* server, const char* sender, const char* recipients,
                                      const std::u16string& report)
{
    const Settings& settings = State().settings;
    // With asking switched on but no askUser callback, the answer counts as no.
    if (settings.askBeforeMail && !(settings.askUser && settings.askUser(kMailQuestion)))
    {
        return false;
    }
    std::string dump;
    const std::u16string& dumpPath = State().minidumpPath;
    if (!dumpPath.empty())
    {
        ReadWholeFile(KynHostPath::Resolve(dumpPath), dump);
    }
    static SmtpMailer mailer;
    mailer.SetServer(server);
    mailer.SetPort(settings.mailPort);
    mailer.SetFrom(sender);
    mailer.SetTo(recipients);
    mailer.SetSubject("Tessar Crash Report");
    mailer.SetBody(WStringToString(report).c_str());
    // A dump that is missing or empty leaves the mail without an attachment; the report text is
    // still sent.
    if (!dump.empty())
    {
        const std::string name = WStringToString(StripPath(dumpPath, true, false));
        mailer.AddAttachment(name.c_str(), dump.data(), dump.size(), true);
    }
    return mailer.Send();
}

bool KynCrashHandler::MailBugReport(const char* server, const char* sender, const char* recipients,
                                    const char* subject, const std::u16string& comment)
{
    CrashState& crash = State();
    // The comment joins whatever the shared report already holds, and the whole is mailed.
    crash.report += u"User comment: " + comment;
    FillDateTime(crash.dateText, crash.timeText);
    AppendLineF(crash.report, u"Time and date: %s %s \n", crash.timeText.c_str(), crash.dateText.c_str());
    std::string description;
    AppendLineF(crash.report, u"Server Hostname: %S \n", HostName(description).c_str());
    crash.report += kDashes;
    SmtpMailer mailer;
    mailer.SetServer(server);
    mailer.SetPort(crash.settings.mailPort);
    mailer.SetFrom(sender);
    mailer.SetTo(recipients);
    mailer.SetSubject(subject);
    mailer.SetBody(WStringToString(crash.report).c_str());
    const bool sent = mailer.Send();
    // Cleared whether or not the mail went out, so the next report starts empty.
    crash.report.clear();
    return sent;
}
