/*
 * Checks the trace hook's entries and file, the report lines of the trace error handler, and the
 * links and handled state of error nodes. A fixture supplies a clock that stands still unless
 * moved, a list that receives the entries and a file of its own, so whole lines can be compared
 * exactly. The default path case works in a temporary data folder instead.
 */
#include "bricklib/ErrorRoot.h"
#include "bricklib/ErrorTree.h"
#include "bricklib/TraceErrorHandler.h"
#include "bricklib/TraceHook.h"
#include "platform/system/ManualClock.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using BRIK::String;
using BRIK::TraceHook;

// A hook on a millisecond clock that only the test moves, writing into a list and an own file.
struct TraceFixture
{
    // The process id keeps test processes running side by side from sharing a file.
    explicit TraceFixture(uint32_t flags)
        : path(std::string(::testing::TempDir()) + "brik_trace_" + std::to_string(::getpid()) + ".txt"),
          hook(
              flags, &clock, [this](const std::string& entry) { entries.push_back(entry); },
              String(path.c_str()))
    {
        std::remove(path.c_str());
    }
    ~TraceFixture() { std::remove(path.c_str()); }

    bool FileExists() const
    {
        std::ifstream in(path);
        return in.good();
    }

    // The order of these members matters: the hook reads the clock as it is built, taking 1000 as
    // its start, and its arguments use clock and path, so both must come before it.
    ManualClock clock{1000};
    std::vector<std::string> entries;
    std::string path;
    TraceHook hook;
};

TEST(TraceHookTest, TimedEntriesCarryElapsedTimeAndALineEnd)
{
    TraceFixture trace(TraceHook::kDebuggerOutput);
    trace.clock.Advance(1234);
    trace.hook.Trace(String(u"x"), true);
    trace.hook.Trace(String(u"bare"), false);
    // Only the low byte of a unit is written: U+0141 becomes 0x41, the letter A, and U+00E9
    // becomes 0xE9.
    trace.hook.Trace(String(u"\u0141\u00e9"), false);
    // Dropped, since kVerbose is not set; this leaves three entries.
    trace.hook.TraceVerbose(String(u"hidden"), true);
    ASSERT_EQ(3u, trace.entries.size());
    EXPECT_EQ("Elapsed(1234) x\r\n", trace.entries[0]);
    EXPECT_EQ("bare", trace.entries[1]);
    EXPECT_EQ("A\xe9", trace.entries[2]);
    EXPECT_FALSE(trace.FileExists());
}

TEST(TraceHookTest, FileOutputIsCreatedOnFirstUseAndVerboseNeedsItsFlag)
{
    TraceFixture trace(TraceHook::kFileOutput | TraceHook::kVerbose);
    EXPECT_FALSE(trace.FileExists());
    trace.clock.Advance(5);
    trace.hook.TraceVerbose(String(u"one"), true);
    trace.hook.Trace(String(u"two"), false);
    EXPECT_TRUE(trace.entries.empty());
    // The hook still has the file open, but it flushes after an entry, so the text is already
    // there. Binary mode keeps the line end as written.
    std::ifstream in(trace.path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    EXPECT_EQ("Elapsed(5) one\r\ntwo", content.str());
}

TEST(TraceHookTest, DefaultFileLivesInTheProjectFolder)
{
    // The folder is made in a data folder of the test's own, never in the user's.
    char pattern[] = "/tmp/brik-trace-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const char* saved = std::getenv("XDG_DATA_HOME");
    // Copied, because setenv may make the pointer from getenv invalid.
    const std::string previous = saved != nullptr ? saved : "";
    ::setenv("XDG_DATA_HOME", pattern, 1);
    const String path = TraceHook::DefaultFilePath();
    // The variable is put back before the checks, so a failing one cannot leave it changed for
    // later tests.
    if (saved != nullptr)
        ::setenv("XDG_DATA_HOME", previous.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    EXPECT_NE(-1, path.Find(String(u"/Tessar/KRLTrace.txt")));
    EXPECT_TRUE(std::filesystem::is_directory(std::string(pattern) + "/Tessar"));
    EXPECT_EQ(TraceHook::kDebuggerOutput, TraceHook::Instance().GetFlags());
    std::filesystem::remove_all(pattern);
}

TEST(TraceErrorHandlerTest, ReportsAVisibleChildOneLevelDeeperBetweenBanners)
{
    TraceFixture trace(TraceHook::kDebuggerOutput);
    // The arguments are severity, type, identifier and value. New nodes are grouping ones, so
    // SetGrouping(false) is what brings a node into the report.
    BRIK::ErrorTree parent(BRIK::ErrorTree::MakeCode(0, 6, 0x41424344, 7), String(u"outer"));
    BRIK::ErrorTree* child = parent.AddChild(
        std::make_unique<BRIK::ErrorTree>(BRIK::ErrorTree::MakeCode(1, 42, 12, 3), String(u"inner")));
    child->SetGrouping(false);
    // A grouping child stays out of the report.
    parent.AddChild(
        std::make_unique<BRIK::ErrorTree>(BRIK::ErrorTree::MakeCode(2, 255, 1, 0), String(u"quiet")));
    parent.SetGrouping(false);

    BRIK::ErrorRoot root(trace.hook);
    root.AddHandler(&root.GetTraceHandler());
    root.Visit(parent);

    const std::string thread = std::to_string(static_cast<uint32_t>(gettid()));
    // Fac is the 40 bits of type and identifier together, so the type sits above the 32 bits of
    // the identifier.
    const uint64_t outerFacility = (uint64_t{6} << 32) | 0x41424344u;
    const uint64_t innerFacility = (uint64_t{42} << 32) | 12u;
    const std::vector<std::string> expected{
        "Elapsed(0) -------------------Begin----------------------\r\n",
        "Elapsed(0)  ThreadID: " + thread + " Fac: " + std::to_string(outerFacility) +
            " Value: 7 Severity: errSeverityWarning Type: errTypeKRL Ident: 'ABCD' Handled: false "
            "Description: outer\r\n",
        "Elapsed(0) + ThreadID: " + thread + " Fac: " + std::to_string(innerFacility) +
            " Value: 3 Severity: errSeverityError Type: 42 Ident: 12 Handled: false Description: inner\r\n",
        "Elapsed(0) --------------------End----------------------\r\n",
    };
    // Both lines say Handled: false though both errors are handled afterwards, because the line is
    // written before the mark is set.
    EXPECT_EQ(expected, trace.entries);
    EXPECT_TRUE(parent.IsHandled());
    EXPECT_TRUE(child->IsHandled());
}

TEST(ErrorTreeTest, NewNodesAndTheirLinks)
{
    BRIK::ErrorTree node;
    EXPECT_EQ(BRIK::ErrorTree::MakeCode(1, 7, 4712, 1), node.GetCode());
    EXPECT_TRUE(node.IsHandled()); // grouping with no children
    EXPECT_FALSE(node.HasVisibleChildren());
    BRIK::ErrorTree* a = node.AddChild(std::make_unique<BRIK::ErrorTree>());
    BRIK::ErrorTree* b = node.AddChild(std::make_unique<BRIK::ErrorTree>());
    a->SetGrouping(false);
    EXPECT_FALSE(node.IsHandled()); // a is neither handled nor grouping
    EXPECT_EQ(a, node.FirstVisibleChild());
    EXPECT_EQ(b, a->GetNext());
    EXPECT_EQ(a, b->GetPrevious());
    EXPECT_EQ(&node, b->GetParent());
    // b is a grouping node without children and so counts as handled; with a handled too, nothing
    // is left open below node.
    a->SetHandled();
    EXPECT_TRUE(node.IsHandled());
}

} // namespace
