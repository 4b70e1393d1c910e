#include "TempFolder.h"

#include "kynutil/KynCrashDump.h"
#include "kynutil/KynCrashHandler.h"
#include "kynutil/KynFileReporter.h"
#include "kynutil/KynQuickCheckTable.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/SSLConnection.h"
#include "kynutil/SafeFileWriter.h"
#include "kynutil/ServiceWrapper.h"
#include "kynutil/testing/KynKillHarness.h"
#include "platform/system/SystemClock.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
// The files a folder holds, by name.
std::set<std::string> Names(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        names.insert(entry.path().filename().string());
    }
    return names;
}

bool SaveThroughWriter(const std::string& path, const std::string& bytes)
{
    SafeFileWriter writer(UTF8ToWString(path), u"wb", false);
    FILE* file = nullptr;
    if (writer.Open(&file) != 0)
    {
        return false;
    }
    // Unchecked on purpose: the writer must notice a failed write by itself.
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    return writer.Commit();
}

KynCrashDump::State DumpState(int version)
{
    KynCrashDump::State state{};
    state.signal = 11;
    state.code = static_cast<uint32_t>(version + 1);
    state.registerCount = 4;
    state.registers[0] = 0x1111u * static_cast<uint64_t>(version + 1);
    return state;
}

// The one file a writer keeps: after any kill it is the original or one whole version, and at most its
// own temporary file stands beside it.
std::string CheckOneFile(const TempFolder& temp, const std::string& name, const std::set<std::string>& wholes)
{
    const std::string content = temp.Read(name);
    if (wholes.count(content) == 0)
    {
        return name + " holds " + std::to_string(content.size()) + " bytes of no version";
    }
    for (const std::string& file : Names(temp.Prefix()))
    {
        if (file != name && file != name + "~")
        {
            return "stray file " + file;
        }
    }
    return {};
}

struct CrashSettingsScope
{
    KynCrashHandler::Settings saved = KynCrashHandler::GetSettings();
    ~CrashSettingsScope() { KynCrashHandler::GetSettings() = saved; }
};
} // namespace

TEST(DurableWritersTest, AKilledSaveLeavesTheOldOrTheNewFileWholeWhateverItsSize)
{
    for (size_t size : {size_t{4}, size_t{65536}, size_t{1} << 20})
    {
        TempFolder temp;
        const std::string path = temp.Prefix() + "doc.bin";
        const std::string original = KynKillHarness::Version(0, size / 2 + 1);
        temp.Write("doc.bin", original);
        KynKillHarness harness;
        harness.kills = 60;
        const std::string problem = harness.Run(
            [&](int version) { return SaveThroughWriter(path, KynKillHarness::Version(version, size)); },
            [&]
            {
                return CheckOneFile(
                    temp, "doc.bin",
                    {original, KynKillHarness::Version(0, size), KynKillHarness::Version(1, size)});
            });
        EXPECT_EQ(problem, "") << size;
    }
}

TEST(DurableWritersTest, AKilledCrashReportOrDumpIsOneWholeVersion)
{
    CrashSettingsScope scope;
    TempFolder temp;
    KynCrashHandler::Settings& settings = KynCrashHandler::GetSettings();
    settings.reportBaseName = UTF8ToWString(temp.Prefix() + "KYNCrashLog");
    settings.reportExtension = u".txt";
    settings.timeStampedNames = false;
    const std::u16string reports[2] = {std::u16string(3000, u'a'), std::u16string(5000, u'b')};
    KynKillHarness harness;
    harness.kills = 60;
    EXPECT_EQ(harness.Run([&](int version) { return KynCrashHandler::WriteReportTextFile(reports[version]); },
                          [&] {
                              return CheckOneFile(temp, "KYNCrashLog.txt",
                                                  {"", std::string(3000, 'a'), std::string(5000, 'b')});
                          }),
              "");

    TempFolder dumps;
    const std::string dumpPath = dumps.Prefix() + "a_Minidump.mdmp";
    std::string whole[2];
    for (int version : {0, 1})
    {
        ASSERT_TRUE(KynCrashDump::Write(dumpPath.c_str(), DumpState(version)));
        whole[version] = dumps.Read("a_Minidump.mdmp");
    }
    EXPECT_NE(whole[0], whole[1]);
    EXPECT_EQ(harness.Run([&](int version)
                          { return KynCrashDump::Write(dumpPath.c_str(), DumpState(version)); },
                          [&] {
                              return CheckOneFile(dumps, "a_Minidump.mdmp", {whole[0], whole[1]});
                          }),
              "");
}

TEST(DurableWritersTest, KilledReportPagesAreWholeOrLeaveOnlyWhatTheNextStartRemoves)
{
    CrashSettingsScope scope;
    TempFolder work;
    TempFolder pages;
    const auto folder = std::filesystem::current_path();
    std::filesystem::current_path(work.Prefix());
    work.Write("crashsubmit.inc", "<html>crash ");
    KynCrashHandler::GetSettings().tempFolder = pages.Prefix();
    KynCrashHandler::GetSettings().showReport = false;
    const std::string expected[2] = {"<html>crash <div class='hidden'><textarea name='hidden_crashlog'>one",
                                     "<html>crash <div class='hidden'><textarea name='hidden_crashlog'>two"};
    KynKillHarness harness;
    harness.kills = 60;
    const std::string problem = harness.Run(
        [&](int version)
        {
            std::u16string report = version == 0 ? u"one" : u"two";
            return !KynCrashHandler::WriteReportPage(report, false).empty();
        },
        [&]() -> std::string
        {
            for (const std::string& name : Names(pages.Prefix()))
            {
                const std::string content = pages.Read(name);
                if (name.back() != '~' && !content.empty() && content != expected[0] &&
                    content != expected[1])
                {
                    return name + " is a cut page";
                }
            }
            // The next start of the client clears what the killed one left; the whole pages are kept.
            KynCrashHandler::RemoveStaleReportPages(std::chrono::seconds(0));
            for (const std::string& name : Names(pages.Prefix()))
            {
                if (name.back() == '~' || pages.Read(name).empty())
                {
                    return name + " was left behind";
                }
                std::filesystem::remove(pages.Prefix() + name);
            }
            return "";
        });
    EXPECT_EQ(problem, "");
    KynCrashHandler::RemoveStaleReportPages(std::chrono::seconds(0));
    EXPECT_TRUE(Names(pages.Prefix()).empty()) << "the next start clears what the kills left";

    std::filesystem::remove(work.Prefix() + "crashsubmit.inc");
    std::u16string report = u"three";
    EXPECT_EQ(KynCrashHandler::WriteReportPage(report, false), "") << "no page without its template";
    EXPECT_TRUE(Names(pages.Prefix()).empty());
    std::filesystem::current_path(folder);
}

TEST(DurableWritersTest, OnAFullDiskEveryWriterAnswersFalseAndKeepsTheOldFile)
{
    CrashSettingsScope scope;
    TempFolder temp;
    const std::string original = KynKillHarness::Version(0, 64);
    temp.Write("doc.bin", original);
    EXPECT_FALSE(KynKillHarness::SaveOnFullDisk(
        [&](int version)
        { return SaveThroughWriter(temp.Prefix() + "doc.bin", KynKillHarness::Version(version, 1 << 20)); },
        1, 4096));
    EXPECT_EQ(temp.Read("doc.bin"), original);

    KynCrashHandler::Settings& settings = KynCrashHandler::GetSettings();
    settings.reportBaseName = UTF8ToWString(temp.Prefix() + "KYNCrashLog");
    settings.reportExtension = u".txt";
    settings.timeStampedNames = false;
    temp.Write("KYNCrashLog.txt", "earlier report");
    EXPECT_FALSE(KynKillHarness::SaveOnFullDisk(
        [&](int) { return KynCrashHandler::WriteReportTextFile(std::u16string(20000, u'x')); }, 0, 4096));
    EXPECT_EQ(temp.Read("KYNCrashLog.txt"), "earlier report");

    temp.Write("a_Minidump.mdmp", "earlier dump");
    const std::string dumpPath = temp.Prefix() + "a_Minidump.mdmp";
    EXPECT_FALSE(KynKillHarness::SaveOnFullDisk(
        [&](int version) { return KynCrashDump::Write(dumpPath.c_str(), DumpState(version)); }, 0, 16));
    EXPECT_EQ(temp.Read("a_Minidump.mdmp"), "earlier dump");

    EXPECT_EQ(Names(temp.Prefix()), (std::set<std::string>{"doc.bin", "KYNCrashLog.txt", "a_Minidump.mdmp"}))
        << "no temporary file is left behind";
}

namespace
{
// A model's two files as one version writes them: sizes apart, so that a full disk can take the one and
// refuse the other.
std::string PairFile(int file, int version)
{
    return KynKillHarness::Version(version, file == 0 ? 40000 : 160000);
}

bool SavePair(const std::string& first, const std::string& second, int version)
{
    SafeFileWriter a(UTF8ToWString(first), u"wb", false);
    SafeFileWriter b(UTF8ToWString(second), u"wb", false);
    FILE* fileA = nullptr;
    FILE* fileB = nullptr;
    if (a.Open(&fileA) != 0 || b.Open(&fileB) != 0)
    {
        a.Discard();
        b.Discard();
        return false;
    }
    const std::string textA = PairFile(0, version);
    const std::string textB = PairFile(1, version);
    std::fwrite(textA.data(), 1, textA.size(), fileA);
    std::fwrite(textB.data(), 1, textB.size(), fileB);
    return SafeFileWriter::CommitTogether({&a, &b});
}
} // namespace

// Files committed together, killed at any moment: the reader that finishes interrupted commits first always
// finds both files of one version, or the original pair. On a full disk the commit answers false with the
// original pair and nothing else left.
TEST(DurableWritersTest, FilesCommittedTogetherAreOneVersionAfterAKillAndOldOnAFullDisk)
{
    TempFolder temp;
    const std::string first = temp.Write("model.glb", "original render");
    const std::string second = temp.Write("model.hkx", "original physics");
    KynKillHarness harness;
    harness.kills = 100;
    harness.maxDelayMicroseconds = 20000;
    const std::string problem =
        harness.Run([&](int version) { return SavePair(first, second, version); },
                    [&]() -> std::string
                    {
                        // As the resource manager does before it reads either file.
                        SafeFileWriter::FinishInterruptedCommit(UTF8ToWString(second));
                        SafeFileWriter::FinishInterruptedCommit(UTF8ToWString(first));
                        const std::string render = temp.Read("model.glb");
                        const std::string physics = temp.Read("model.hkx");
                        const bool original = render == "original render" && physics == "original physics";
                        for (int version : {0, 1})
                        {
                            if (render == PairFile(0, version) && physics == PairFile(1, version))
                            {
                                return {};
                            }
                        }
                        return original ? std::string()
                                        : "a pair of " + std::to_string(render.size()) + " and " +
                                              std::to_string(physics.size()) +
                                              " bytes that do not belong together";
                    });
    EXPECT_EQ(problem, "");

    // What the kills left aside, the full disk starts from the original pair alone.
    for (const std::string& name : Names(temp.Prefix()))
    {
        std::filesystem::remove(temp.Prefix() + name);
    }
    temp.Write("model.glb", "original render");
    temp.Write("model.hkx", "original physics");
    for (const rlim_t limit : {rlim_t{4096}, rlim_t{100000}})
    {
        SCOPED_TRACE(limit);
        EXPECT_FALSE(KynKillHarness::SaveOnFullDisk(
            [&](int version) { return SavePair(first, second, version); }, 1, limit));
        EXPECT_EQ(temp.Read("model.glb"), "original render");
        EXPECT_EQ(temp.Read("model.hkx"), "original physics");
        EXPECT_EQ(KynKillHarness::Leftovers(temp.Prefix()), "");
    }
    EXPECT_TRUE(SavePair(first, second, 1));
    EXPECT_EQ(temp.Read("model.hkx"), PairFile(1, 1));
}

namespace
{
// A table of many records whose hashes say which version wrote them.
void FillTable(KynQuickCheckTable& table, int version)
{
    for (int i = 0; i < 3000; ++i)
    {
        const std::string name = "textures/t" + std::to_string(i) + ".dds";
        const std::string hash = "h" + std::to_string(version) + "-" + std::to_string(i);
        table.SetRecord(name.c_str(), hash.c_str(), static_cast<uint32_t>(i), "1.0");
    }
}
} // namespace

// The quick-check table replaced whole after a kill, and on a full disk answered false with the old file and
// no temporary file.
TEST(DurableWritersTest, TheQuickCheckTableIsOneWholeVersionAfterAKillAndOldOnAFullDisk)
{
    TempFolder temp;
    std::string wholes[2];
    for (int version : {0, 1})
    {
        KynQuickCheckTable table(SystemClock::Default(), temp.Prefix());
        FillTable(table, version);
        ASSERT_TRUE(table.Save("quickcheck.txt"));
        wholes[version] = temp.Read("quickcheck.txt");
    }
    const std::string original = "client\\res\\old.dds,h,1,1.0\n";
    temp.Write("quickcheck.txt", original);
    const auto save = [&](int version)
    {
        KynQuickCheckTable table(SystemClock::Default(), temp.Prefix());
        FillTable(table, version);
        return table.Save("quickcheck.txt");
    };
    KynKillHarness harness;
    harness.kills = 60;
    harness.maxDelayMicroseconds = 30000;
    EXPECT_EQ(harness.Run(save,
                          [&] {
                              return CheckOneFile(temp, "quickcheck.txt", {original, wholes[0], wholes[1]});
                          }),
              "");

    temp.Write("quickcheck.txt", original);
    EXPECT_FALSE(KynKillHarness::SaveOnFullDisk(save, 0, 4096));
    EXPECT_EQ(temp.Read("quickcheck.txt"), original);
    EXPECT_EQ(KynKillHarness::Leftovers(temp.Prefix()), "");
}

namespace
{
// The one log file a reporter wrote into the folder.
std::string OnlyLog(const std::string& folder)
{
    const std::set<std::string> names = Names(folder);
    return names.size() == 1 ? *names.begin() : std::string();
}
} // namespace

// A log on a full disk answers false for the line that did not fit, and once there is room again the next
// lines reach the file; the file holds whole lines only.
TEST(DurableWritersTest, TheLogAnswersAFullDiskAndWritesAgainOnceThereIsRoom)
{
    TempFolder temp;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        KynLogger::FileReporter reporter(0, UTF8ToWString(temp.Prefix()), 0);
        int refused = -1;
        for (int line = 0; line < 1000 && refused < 0; ++line)
        {
            const std::u16string text =
                u"line " + UTF8ToWString(std::to_string(line)) + std::u16string(80, u'x');
            if (!reporter.Log(text.c_str(), 3))
            {
                refused = line;
            }
        }
        limit.rlim_cur = RLIM_INFINITY;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        bool written = true;
        for (int line = 0; line < 5; ++line)
        {
            const std::u16string text = u"after " + UTF8ToWString(std::to_string(line));
            written = reporter.Log(text.c_str(), line % 2 == 0 ? 3 : 1) && written;
        }
        reporter.Flush();
        ::_exit(refused > 0 ? (written ? 0 : 2) : 1);
    }
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "1: the full disk was never answered, 2: a line after it was refused";
    const std::string name = OnlyLog(temp.Prefix());
    ASSERT_FALSE(name.empty());
    const std::string text = temp.Read(name);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    std::vector<std::string> lines;
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    {
        lines.push_back(text.substr(start, end - start));
    }
    ASSERT_GT(lines.size(), 5u);
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const bool after = i + 5 >= lines.size();
        const std::string expected = after ? "after " + std::to_string(i + 5 - lines.size())
                                           : "line " + std::to_string(i) + std::string(80, 'x');
        EXPECT_EQ(lines[i].substr(lines[i].rfind('\t') + 1), expected) << "line " << i;
    }
}

// A process killed while it logs leaves every line but the one being written whole.
TEST(DurableWritersTest, AKilledLogKeepsItsLinesWhole)
{
    TempFolder temp;
    KynKillHarness harness;
    harness.kills = 30;
    const std::string line(300, 'l');
    const std::string problem = harness.Run(
        [&](int)
        {
            static KynLogger::FileReporter reporter(0, UTF8ToWString(temp.Prefix()), 0);
            return reporter.Log(UTF8ToWString(line).c_str(), 3);
        },
        [&]() -> std::string
        {
            for (const std::string& name : Names(temp.Prefix()))
            {
                const std::string text = temp.Read(name);
                std::filesystem::remove(temp.Prefix() + name);
                for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
                     start = end + 1)
                {
                    const std::string whole = text.substr(start, end - start);
                    if (whole.find('\t') == std::string::npos || whole.substr(whole.rfind('\t') + 1) != line)
                    {
                        return name + " holds a cut line before its end";
                    }
                }
            }
            return {};
        });
    EXPECT_EQ(problem, "");
}

namespace
{
// A writer of one whole file, as the program calls it: the file and a save of either version; a file size
// limit below the file's size is a full disk for it.
struct WholeFileWriter
{
    const char* name;
    std::string path;
    KynKillHarness::Save save;
    rlim_t fullDisk;
};
} // namespace

TEST(DurableWritersTest, TheLocalPutAndTheServiceUnitAreReplacedWhole)
{
    TempFolder temp;
    ::setenv("XDG_CONFIG_HOME", temp.Prefix().c_str(), 1);
    SSLConnection connection;
    ASSERT_TRUE(connection.Connect(u"127.0.0.1", 0, 1, u"", u"", false, 0));
    connection.localRoot = UTF8ToWString(temp.Prefix());
    std::FILE* output = std::tmpfile();
    const WholeFileWriter writers[] = {
        {"the local put", temp.Prefix() + "upload.bin",
         [&](int version)
         {
             std::string response;
             return connection.SendRequest(response, SSLConnection::kPut, u"upload.bin", {}, {},
                                           KynKillHarness::Version(version, 200000)) == 200;
         },
         4096},
        {"the service unit", GetServiceUnitPath(u"zone-relay"),
         [&](int version)
         {
             InstallService(u"zone-relay", version == 0 ? "-port 9" : "-port 10", version == 0, "", "",
                            output);
             // The installer prints its outcome: the unit's content tells whether it was written.
             std::ifstream unit(GetServiceUnitPath(u"zone-relay"));
             const std::string text((std::istreambuf_iterator<char>(unit)), std::istreambuf_iterator<char>());
             return text.find(version == 0 ? "\"9\"" : "\"10\"") != std::string::npos;
         },
         64},
    };
    std::filesystem::create_directories(temp.Prefix() + "systemd/user");
    KynKillHarness harness;
    harness.kills = 40;
    for (const WholeFileWriter& writer : writers)
    {
        EXPECT_EQ(harness.CheckWholeFileWriter(writer.path, writer.save, writer.fullDisk, temp.Prefix()), "")
            << writer.name;
    }
    std::fclose(output);
    ::unsetenv("XDG_CONFIG_HOME");
}
