/*
 * Runs the effect precompile on a temporary source folder and checks which effects it compiles,
 * what it leaves in the precompile folder and how file times decide both. The fixture writes the
 * sources and stamps them by hand. Its Rebuild passes in a compiler callback that notes each file
 * name before handing over to the real compiler. Tests change files between rebuilds, then compare
 * the names, stamps and captured log lines. Others load the outputs as a library, call the file
 * helpers directly or rebuild on a full disk.
 */
#include "kynrender/ShaderManager.h"

#include "kynutil/testing/KynKillHarness.h"
#include "kynutil/testing/KynLogCapture.h"
#include "platform/engine/NiEffectCompiler.h"
#include "platform/engine/NiShaderLibrary.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// Holds the two programs that the passes built by Effect refer to, so an effect compiles only if
// its include is found and read.
constexpr const char* kInclude = R"(global g_tint float4
program FlatVS vertex
#version 330 core
layout(location = 0) in vec3 aPos;
void main() { gl_Position = vec4(aPos, 1.0); }
end
program TintFS fragment
#version 330 core
out vec4 oColor;
void main() { oColor = vec4(1.0); }
end
)";

std::string Effect(const char* technique)
{
    // The include is spelled common.fxh while the file is written as common.Fxh, so on a
    // case-sensitive file system the lookup has to ignore case.
    return std::string("include common.fxh\ntechnique ") + technique +
           "\npass vertex=FlatVS fragment=TintFS\nend\n";
}

// A source folder below a fresh temporary folder, file times set by hand, and a compiler that counts what it
// compiles and fails on sources holding the text "FAIL".
class LibraryRebuild : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and test name keep tests running at the same time out of each other's
        // folders.
        root = fs::temp_directory_path() / ("kynrender-rebuild-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that died before TearDown may have left a folder of the same name.
        fs::remove_all(root);
        fs::create_directories(root / "Shaders" / "sub");
        Write("Shaders/common.Fxh", kInclude);
        Write("Shaders/brick.FX", Effect("Technique_Brick"));
        Write("Shaders/other.fx", Effect("Technique_Other"));
        Write("Shaders/notes.txt", "not an effect");
        Write("Shaders/sub/deep.FX", Effect("Technique_Deep"));
        for (const char* file : {"Shaders/common.Fxh", "Shaders/brick.FX", "Shaders/other.fx"})
            SetTime(file, 1000);
        // The captured log is shared by the whole process, so lines from earlier tests would
        // otherwise be counted here.
        KynLogCapture::Get().Clear();
    }
    void TearDown() override { fs::remove_all(root); }

    void Write(const std::string& rel, const std::string& text)
    {
        // The temporary stream closes at the end of this statement. Writing also moves the modify
        // time, so a test that needs a fixed time calls SetTime after Write.
        std::ofstream(root / rel, std::ios::binary | std::ios::trunc) << text;
    }
    std::string Read(const std::string& rel) const
    {
        std::ifstream file(root / rel, std::ios::binary);
        // The extra parentheses keep this from being parsed as a function declaration.
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    }
    void SetTime(const std::string& rel, time_t seconds)
    {
        const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_EQ(::utimensat(AT_FDCWD, (root / rel).c_str(), times, 0), 0);
    }
    time_t Time(const std::string& rel) const
    {
        struct stat status
        {
        };
        // A missing file answers -1, which matches none of the stamps used here. Nanoseconds are
        // dropped.
        return ::stat((root / rel).c_str(), &status) == 0 ? status.st_mtim.tv_sec : -1;
    }
    // One rebuild; answers the file names compiled.
    std::set<std::string> Rebuild()
    {
        // Emptied first, so the answer covers this run alone. Being a set, it does not show
        // whether a file was compiled twice.
        compiled.clear();
        const std::string source = (root / "Shaders").string(), out = Out();
        ShaderManager::PrecompileLibrary(
            1, &source, &out, ShaderManager::kCompileFlags,
            [this](const std::string& path, std::string& text, std::string& errors)
            {
                compiled.insert(fs::path(path).filename().string());
                std::ifstream file(path);
                std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
                // Only the effect's own text is searched; the word inside an included file would
                // not trigger the failure.
                if (content.find("FAIL") != std::string::npos)
                {
                    errors = "FAIL in " + fs::path(path).filename().string();
                    return false;
                }
                // The real compiler fills text, so the outputs are genuine and can be loaded by
                // the library later.
                return NiEffectCompiler::CompileFile(path, text, errors);
            });
        return compiled;
    }
    std::string Out() const { return (root / "Shaders" / "precompile").string(); }
    size_t WarningLines() const
    {
        size_t n = 0;
        // Counts the lines logged at level 3; the refused effect in the corrupt output test is
        // logged at level 4 and would not show up here.
        for (const auto& line : KynLogCapture::Get().lines)
            n += line.first == 3 ? 1 : 0;
        return n;
    }

    fs::path root;
    std::set<std::string> compiled;
};

using Names = std::set<std::string>;
} // namespace

TEST_F(LibraryRebuild, OutputsFollowTheSourceTimes)
{
    // Extensions count in any case; other files and subfolders do not.
    EXPECT_EQ(Rebuild(), (Names{"brick.FX", "other.fx"}));
    EXPECT_TRUE(fs::exists(Out() + "/common.fxp"));
    // The marker for an include has no content; its modify time is all it carries.
    EXPECT_EQ(fs::file_size(Out() + "/common.fxp"), 0u);
    // Outputs take the time of their source, not the time of writing. That is what lets a later
    // run detect a change by comparing for equality.
    EXPECT_EQ(Time("Shaders/precompile/common.fxp"), 1000);
    EXPECT_EQ(Time("Shaders/precompile/brick.fxo"), 1000);
    EXPECT_FALSE(fs::exists(Out() + "/deep.fxo"));
    // A warm start compiles nothing.
    EXPECT_EQ(Rebuild(), Names{});

    // A touched source rebuilds that effect only; an older or newer output is rebuilt, an equal one left.
    SetTime("Shaders/brick.FX", 1005);
    EXPECT_EQ(Rebuild(), Names{"brick.FX"});
    // The source still has 1000, so both 900 and, further down, 1100 count as stale: the test is
    // for a different time, not for an older one.
    SetTime("Shaders/precompile/other.fxo", 900);
    EXPECT_EQ(Rebuild(), Names{"other.fx"});
    SetTime("Shaders/precompile/other.fxo", 1100);
    EXPECT_EQ(Rebuild(), Names{"other.fx"});
    EXPECT_EQ(Time("Shaders/precompile/other.fxo"), 1000);

    // A touched include recompiles every effect of the folder and restamps its marker.
    SetTime("Shaders/common.Fxh", 2000);
    EXPECT_EQ(Rebuild(), (Names{"brick.FX", "other.fx"}));
    // Without the new stamp the marker would stay at 1000 against 2000, and each start would
    // compile the whole folder again.
    EXPECT_EQ(Time("Shaders/precompile/common.fxp"), 2000);
    EXPECT_EQ(Rebuild(), Names{});

    // A deleted precompiled folder is made again with everything in it.
    fs::remove_all(Out());
    EXPECT_EQ(Rebuild(), (Names{"brick.FX", "other.fx"}));
    EXPECT_TRUE(fs::exists(Out() + "/common.fxp"));
    EXPECT_EQ(WarningLines(), 0u);
}

TEST_F(LibraryRebuild, AFailedCompileKeepsTheOldOutputAndLogsOneLine)
{
    // Leaves a good output stamped 1000 for the failing rebuild to preserve.
    Rebuild();
    const std::string before = Read("Shaders/precompile/other.fxo");
    Write("Shaders/other.fx", Effect("Technique_Other") + "// FAIL\n");
    SetTime("Shaders/other.fx", 1200);
    // brick is made stale as well, to show that one failing effect does not stop the rest.
    SetTime("Shaders/brick.FX", 1200);
    EXPECT_EQ(Rebuild(), (Names{"brick.FX", "other.fx"}));
    EXPECT_EQ(Read("Shaders/precompile/other.fxo"), before);
    // Keeping the old stamp matters as much as keeping the content: 1000 still differs from the
    // source's 1200, and so the effect is tried again next time.
    EXPECT_EQ(Time("Shaders/precompile/other.fxo"), 1000);
    EXPECT_EQ(Time("Shaders/precompile/brick.fxo"), 1200);
    ASSERT_EQ(WarningLines(), 1u);
    EXPECT_TRUE(
        KynLogCapture::Get().Contains(u"Compilation of shader effects failed, DirectX output: 'FAIL in "
                                      u"other.fx'",
                                      3));
    // The failing effect is tried again on the next start, the others are not.
    EXPECT_EQ(Rebuild(), Names{"other.fx"});
}

TEST_F(LibraryRebuild, AFailureWithoutReasonsHasItsOwnLine)
{
    const std::string source = (root / "Shaders").string(), out = Out();
    // The callback fails without filling in the errors text, which selects the other message.
    ShaderManager::PrecompileLibrary(1, &source, &out, ShaderManager::kCompileFlags,
                                     [](const std::string&, std::string&, std::string&) { return false; });
    // One line for each of the two effects.
    EXPECT_EQ(WarningLines(), 2u);
    EXPECT_TRUE(
        KynLogCapture::Get().Contains(u"Compilation of shader effects failed, and DirectX failed to provide "
                                      u"a reason.  Shame on you, DirectX, shame on you!",
                                      3));
    // With no earlier output to keep, a failure leaves none behind.
    EXPECT_FALSE(fs::exists(Out() + "/brick.fxo"));
}

TEST_F(LibraryRebuild, ACorruptOutputIsRefusedAndLogged)
{
    Rebuild();
    Write("Shaders/precompile/brick.fxo", "technique\x01\x02 garbage\npass nowhere\n");
    // Stamped like its source, the damaged file looks up to date. The rebuild compares times and
    // does not read the content, so the damage is found only on loading.
    SetTime("Shaders/precompile/brick.fxo", 1000);
    EXPECT_EQ(Rebuild(), Names{});
    NiShaderLibrary library;
    const std::string out = Out();
    // One unusable effect does not fail the load as long as another can be loaded.
    EXPECT_TRUE(ShaderManager::CreateEffectLibraryCallback(nullptr, 1, &out, false, library));
    EXPECT_EQ(library.GetTechnique("Technique_Brick"), nullptr);
    EXPECT_NE(library.GetTechnique("Technique_Other"), nullptr);
    EXPECT_TRUE(KynLogCapture::Get().Contains(u"effect brick not loaded", 4));

    // Nothing loadable at all is a failed load.
    fs::remove(Out() + "/other.fxo");
    // Only the damaged effect and the empty include marker remain in the folder.
    EXPECT_FALSE(ShaderManager::CreateEffectLibraryCallback(nullptr, 1, &out, false, library));
}

TEST_F(LibraryRebuild, FileTimeHelpers)
{
    const std::string a = (root / "Shaders/brick.FX").string(), b = (root / "Shaders/other.fx").string();
    const std::string missing = (root / "nothing").string(), missing2 = (root / "nothing2").string();
    EXPECT_TRUE(SameFileTime(a, b));
    // Two missing files count as equal, but a missing and an existing one differ whichever comes
    // first. A caller that needs the file to exist must check that separately.
    EXPECT_TRUE(SameFileTime(missing, missing2));
    EXPECT_FALSE(SameFileTime(a, missing));
    EXPECT_FALSE(SameFileTime(missing, a));
    SetTime("Shaders/other.fx", 1001);
    EXPECT_FALSE(SameFileTime(a, b));

    // Access and modify times both travel; a missing source or destination changes nothing.
    const struct timespec times[2] = {{500, 7}, {600, 9}};
    ASSERT_EQ(::utimensat(AT_FDCWD, a.c_str(), times, 0), 0);
    CopyFileTimes(a, b);
    struct stat status
    {
    };
    ASSERT_EQ(::stat(b.c_str(), &status), 0);
    EXPECT_EQ(status.st_atim.tv_sec, 500);
    EXPECT_EQ(status.st_mtim.tv_sec, 600);
    // The nanoseconds must be copied too, so that the source and its copy match beyond whole
    // seconds.
    EXPECT_EQ(status.st_mtim.tv_nsec, 9);
    CopyFileTimes(missing, b);
    CopyFileTimes(a, missing);
    EXPECT_FALSE(fs::exists(missing));

    // Read-only is the owner's write bit; the other bits stay.
    ::chmod(b.c_str(), 0664);
    SetFileReadOnly(b, true);
    ASSERT_EQ(::stat(b.c_str(), &status), 0);
    // 0664 without the owner's write bit 0200 is 0464; the group's write bit stays. The mask drops
    // the file type bits that st_mode also holds.
    EXPECT_EQ(status.st_mode & 0777, 0464u);
    SetFileReadOnly(b, false);
    ASSERT_EQ(::stat(b.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0664u);
    SetFileReadOnly(missing, true);
    EXPECT_FALSE(fs::exists(missing));
}

TEST_F(LibraryRebuild, ARebuildWritesOverAReadOnlyOutput)
{
    Rebuild();
    SetFileReadOnly(Out() + "/brick.fxo", true);
    SetFileReadOnly(Out() + "/common.fxp", true);
    // Touching the include makes every output stale, so the read-only effect output and the
    // read-only marker both have to be replaced.
    SetTime("Shaders/common.Fxh", 3000);
    EXPECT_EQ(Rebuild(), (Names{"brick.FX", "other.fx"}));
    // The effect was recompiled but keeps the time of its own source, which did not change. The
    // include's change is recorded in the marker alone.
    EXPECT_EQ(Time("Shaders/precompile/brick.fxo"), 1000);
    EXPECT_EQ(Time("Shaders/precompile/common.fxp"), 3000);
}

// A rebuild on a full disk keeps every old output whole and leaves no temporary file taking space.
TEST_F(LibraryRebuild, AFullDiskKeepsTheOldOutputsAndLeavesNoTemporaryFile)
{
    // An output larger than a stream's buffer, so that the write itself meets the full disk.
    std::string many = "include common.fxh\n";
    for (int i = 0; i < 200; ++i)
        many +=
            "technique Technique_Brick" + std::to_string(i) + "\npass vertex=FlatVS fragment=TintFS\nend\n";
    Write("Shaders/brick.FX", many);
    // Source and output both start at 1000; the later stamp of 1200 forces the rebuild that meets
    // the full disk.
    SetTime("Shaders/brick.FX", 1000);
    Rebuild();
    const std::string before = Read("Shaders/precompile/brick.fxo");
    // Two empty strings would compare equal below and prove nothing.
    ASSERT_FALSE(before.empty());
    SetTime("Shaders/brick.FX", 1200);
    KynKillHarness::SaveOnFullDisk(
        [this](int)
        {
            Rebuild();
            return true;
        },
        0, 16);
    // The old bytes must survive entire, so a new output may not be written straight over the old
    // one.
    EXPECT_EQ(Read("Shaders/precompile/brick.fxo"), before);
    EXPECT_EQ(KynKillHarness::Leftovers(Out()), "");
}
