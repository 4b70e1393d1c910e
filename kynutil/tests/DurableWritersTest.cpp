#include "TempFolder.h"

#include "kynutil/KynCrashDump.h"
#include "kynutil/KynCrashHandler.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/SafeFileWriter.h"
#include "kynutil/testing/KynKillHarness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>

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
