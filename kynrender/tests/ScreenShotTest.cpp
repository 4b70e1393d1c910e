/*
 * Checks screenshots from the choice of a file name to the pixels in the written file. The name
 * tests call KynTakeScreenShot directly; the action tests go through a started render interface,
 * with a fixed clock and, where needed, a folder of their own, and then list what appeared on
 * disk. The GL tests present one known frame, capture it and decode the files to compare pixels.
 * In both kinds a frame must have been presented before a picture is taken. Folders carry the
 * process id and are emptied before use, since several checks count their files.
 */
#include "RenderInterfaceRig.h"
#include "RenderTestNeighbours.h"

#include "kynrender/KynTakeScreenShot.h"
#include "kynrender/RenderGetScreenSizeMsg.h"
#include "kynrender/RenderMsg10066.h"

#include "client/KYNUserFolder.h"
#include "kyngame/DebugStringTable.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/testing/KynLogCapture.h"
#include "platform/engine/NiDDSReader.h"
#include "platform/engine/NiGLBackend.h"
#include "platform/engine/NiImageDecoder.h"
#include "platform/engine/NiMaterialProperty.h"
#include "platform/engine/NiScreenElements.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <unistd.h>

namespace
{
// A fixed clock reading makes the names predictable and lets several shots fall into the same
// second.
const KynTakeScreenShot::LocalTime kSecond{2008, 1, 2, 3, 4, 5};

std::filesystem::path MakeFolder(const char* name)
{
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(::getpid()));
    // Clears what an interrupted run with the same process id may have left; the checks on exact
    // folder contents need an empty start.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

std::vector<uint8_t> ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector, so callers notice a missing file by its
    // size or by the failed decoding.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::vector<std::string> Names(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified, so the names are sorted before comparison. '.' sorts before
    // '_', which puts the unnumbered screenshot ahead of _1 and _2.
    std::sort(names.begin(), names.end());
    return names;
}
} // namespace

TEST(ScreenShotNames, TheFormatsTheirExtensionsAndTheCandidates)
{
    const std::pair<int32_t, const char*> known[] = {{0, "bmp"}, {1, "jpg"}, {3, "png"}, {4, "dds"},
                                                     {6, "dib"}, {7, "hdr"}, {8, "pfm"}};
    for (const auto& [format, extension] : known)
        EXPECT_STREQ(KynTakeScreenShot::GetExtension(format), extension);
    // 2 and 5 are gaps inside the range of codes; -1 and 9 lie just outside its ends.
    for (int32_t refused : {-1, 2, 5, 9})
        EXPECT_FALSE(KynTakeScreenShot::IsKnownFormat(refused)) << refused;
    // Number 0 adds no suffix, while 12 adds _12. The folder is put in front as it is, so it has
    // to bring its own trailing slash.
    EXPECT_EQ(KynTakeScreenShot::GetCandidateName("shots/", kSecond, 0, "png"),
              "shots/screenshot_2008-01-02_03-04-05.png");
    EXPECT_EQ(KynTakeScreenShot::GetCandidateName("shots/", kSecond, 12, "bmp"),
              "shots/screenshot_2008-01-02_03-04-05_12.bmp");
    // A path of 259 characters is formed; one more would be cut, and a cut name is no candidate.
    const std::string name = "screenshot_2008-01-02_03-04-05_1.png";
    // The name has 36 characters, so the folder gets 223 and the sum is exactly 259. One more 'a'
    // makes 260, and the result is empty.
    const std::string fits(259 - name.size(), 'a');
    EXPECT_EQ(KynTakeScreenShot::GetCandidateName(fits, kSecond, 1, "png"), fits + name);
    EXPECT_EQ(KynTakeScreenShot::GetCandidateName(fits + "a", kSecond, 1, "png"), "");
}

// The input action and the end-of-frame request through the render interface, on the recording renderer.
TEST(ScreenShotAction, ThreeInOneSecondAreNumberedAndFormatTwoIsRefused)
{
    const std::filesystem::path folder = MakeFolder("kynrender-screenshots");
    RenderInterfaceRig rig;
    int clockReads = 0;
    // The sources are set before Start. Counting the reads shows how often a single press asks for
    // the time.
    rig.setup.screenshotSources.localTime = [&]
    {
        ++clockReads;
        return kSecond;
    };
    rig.setup.screenshotSources.folder = [&] { return folder.string() + "/"; };
    rig.Config().SetInt32(u"SCREENSHOT_FORMAT", 3);
    KYNRenderInterface& render = rig.Start();
    // A frame is presented first, so that the action has a picture to save.
    rig.Frame();
    for (int i = 0; i < 3; ++i)
        render.VirtualActionPressed(KYNRenderInterface::kActionTakeScreenshot, false);
    // One read for each press, even though the later presses find names already taken: the number
    // changes, the second does not.
    EXPECT_EQ(clockReads, 3);
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"screenshot_2008-01-02_03-04-05.png",
                                                       "screenshot_2008-01-02_03-04-05_1.png",
                                                       "screenshot_2008-01-02_03-04-05_2.png"}));
    // Each is a PNG of the presented frame.
    const std::vector<uint8_t> bytes = ReadFile(folder / "screenshot_2008-01-02_03-04-05_2.png");
    const char* why = nullptr;
    NiPixelDataPtr image = NiImageDecoder::Decode(bytes.data(), bytes.size(), why);
    ASSERT_NE(image, nullptr) << why;
    EXPECT_EQ(image->GetWidth(), render.GetBackBufferWidth());

    // TGA is refused like an unknown code: nothing more is written.
    rig.Config().SetInt32(u"SCREENSHOT_FORMAT", 2);
    // The setting was changed after Start, so a count still at 3 shows that it is read again for
    // this press; the earlier PNG setting would have added a fourth file.
    render.VirtualActionPressed(KYNRenderInterface::kActionTakeScreenshot, false);
    EXPECT_EQ(Names(folder).size(), 3u);

    // The end-of-frame request takes its path from the developer strings, always as PNG, once.
    const std::filesystem::path dumped = folder / "perf.png";
    // The configured format is still 2, which the action has just refused, so the file expected
    // below does not depend on that setting.
    DebugStringTable::Get()[u"perfDumpSS"] = UTF8ToWString(dumped.string());
    RenderMsg10066 request;
    rig.Send(request);
    rig.Frame();
    EXPECT_TRUE(std::filesystem::exists(dumped));
    // The entry is taken out once used, so a later frame finds no path left to write to.
    EXPECT_EQ(DebugStringTable::Get().count(u"perfDumpSS"), 0u);
    std::filesystem::remove_all(folder);
}

namespace
{
// Points the user's application-data folder somewhere of the test's own while it lives.
class AppDataFolder
{
public:
    explicit AppDataFolder(const std::filesystem::path& folder)
    {
        // The old value is copied into a string at once, because setenv may invalidate the pointer
        // getenv returned.
        if (const char* old = std::getenv("XDG_DATA_HOME"))
            m_old = old;
        ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
    }
    ~AppDataFolder()
    {
        if (m_old)
            ::setenv("XDG_DATA_HOME", m_old->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
    }

private:
    // Empty when the variable was not set at all, which the destructor must tell apart from a
    // variable set to an empty text: the first is unset again, the second restored.
    std::optional<std::string> m_old;
};
} // namespace

// The folder the client made at start-up is where the player's screenshots go, not beside it.
TEST(ScreenShotAction, TheDefaultFolderIsTheUserScreenshotFolder)
{
    // The space and the two-byte UTF-8 character make the path pass through the text conversions
    // with more than plain ASCII in it.
    const std::filesystem::path appData = MakeFolder("kynrender-screenshot appdata \xc3\xa9");
    // Declared before the rig and so destroyed after it: the variable points here for as long as
    // the render interface lives.
    AppDataFolder pointed(appData);
    ASSERT_TRUE(KYNUserFolder::CreateUserFolders(appData.string()));
    RenderInterfaceRig rig;
    // Only the clock is replaced. The folder source is left alone, so the interface has to find
    // the default folder itself.
    rig.setup.screenshotSources.localTime = [] { return kSecond; };
    rig.Config().SetInt32(u"SCREENSHOT_FORMAT", 3);
    KYNRenderInterface& render = rig.Start();
    rig.Frame();
    render.VirtualActionPressed(KYNRenderInterface::kActionTakeScreenshot, false);
    const std::filesystem::path screenshots = appData / "Korvane" / "Tessar" / "Screenshots";
    EXPECT_EQ(Names(screenshots), std::vector<std::string>{"screenshot_2008-01-02_03-04-05.png"});
    // An exact list of the parent folder: a picture written beside Screenshots would show up as a
    // third entry.
    EXPECT_EQ(Names(screenshots.parent_path()), (std::vector<std::string>{"Log Files", "Screenshots"}));
    std::filesystem::remove_all(appData);
}

// In a folder so deep that the names are cut, every candidate would be the same taken name.
TEST(ScreenShotAction, ANameTooLongForThePathIsRefusedAndLogged)
{
    const std::filesystem::path base = MakeFolder("kynrender-screenshots-deep");
    const std::string prefix = base.string() + "/";
    // Also keeps the subtraction below from wrapping round, as both sides are unsigned; the filler
    // is at least 41 characters long.
    if (prefix.size() >= 200u)
        GTEST_SKIP() << "the temporary folder's path leaves no room for a folder of 240 characters";
    // The path comes to 241 characters with its slash. A prefix of 40, for example, is followed by
    // 200 times 'd', which still fits the usual limit of 255 for one folder name.
    const std::string folder = prefix + std::string(240 - prefix.size(), 'd') + "/";
    std::filesystem::create_directories(folder);
    // 241 characters and a name of 34 make 275. Cut at 259, only "screenshot_2008-01" is left of
    // the name, so a number at its end would be lost and every candidate would come out alike.
    const std::string cut = (folder + "screenshot_2008-01-02_03-04-05.png").substr(0, 259);
    // The temporary stream closes at the end of this statement, so the cut name is taken on disk
    // before the action runs.
    std::ofstream(cut).put('x');
    RenderInterfaceRig rig;
    rig.setup.screenshotSources.localTime = [] { return kSecond; };
    rig.setup.screenshotSources.folder = [&] { return folder; };
    rig.Config().SetInt32(u"SCREENSHOT_FORMAT", 3);
    KYNRenderInterface& render = rig.Start();
    rig.Frame();
    // Forgets what start-up and the first frame logged, so the message found below comes from the
    // press.
    KynLogCapture::Get().Clear();
    render.VirtualActionPressed(KYNRenderInterface::kActionTakeScreenshot, false);
    // The one entry is the file placed above; the action added none.
    EXPECT_EQ(Names(folder).size(), 1u);
    EXPECT_TRUE(KynLogCapture::Get().Contains(u"Screenshot not taken: its name in", 3));
    std::filesystem::remove_all(base);
}

namespace
{
// A GL renderer that presented one frame: red on the left quarter of the window, grey elsewhere.
class ScreenShotUnderGL : public ::testing::Test
{
protected:
    static constexpr unsigned int kWidth = 32;
    static constexpr unsigned int kHeight = 16;

    void SetUp() override
    {
        GetKYNInterfaceTable().Reset();
        GetKYNInterfaceTable().RegisterInterface(&screen);
        std::unique_ptr<NiGLBackend> backend = NiGLBackend::CreateOffscreen(kWidth, kHeight);
        // A fatal failure in SetUp makes gtest skip the test body but still run TearDown, which
        // then meets a null renderer and an empty path.
        ASSERT_NE(backend, nullptr) << "no OpenGL 3.3 context";
        renderer = NiRenderer::Create(std::move(backend));
        folder = MakeFolder("kynrender-screenshots-gl");
        ASSERT_TRUE(renderer->BeginFrame());
        // Set before the target is opened, because CLEAR_ALL paints with this colour. 0.5 of 255
        // is 127.5, hence the 128 with a tolerance of 2 in the test.
        renderer->SetBackgroundColor(NiColorA(0.5f, 0.5f, 0.5f, 1.0f));
        renderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
        renderer->SetScreenSpaceCameraData(nullptr);
        NiScreenElementsPtr quad = new NiScreenElements(new NiScreenElementsData(false, false, 0));
        // The rectangle is given in fractions of the window: 0.25 of 32 columns is 8, so columns 0
        // to 7 turn red over the full height.
        quad->SetRectangle(quad->Insert(4), 0.0f, 0.0f, 0.25f, 1.0f);
        NiMaterialPropertyPtr red = new NiMaterialProperty;
        red->SetDiffuseColor(NiColor(1, 0, 0));
        quad->AttachProperty(red);
        quad->UpdateProperties();
        renderer->RenderImmediate(quad);
        renderer->EndFrame();
        // The frame has to be presented, not just drawn, since the pictures are compared with the
        // front buffer.
        renderer->DisplayFrame();
    }
    void TearDown() override
    {
        renderer.reset();
        std::filesystem::remove_all(folder);
        // Takes the address of the member screen out of the table before the fixture is destroyed.
        GetKYNInterfaceTable().Reset();
    }
    KynTakeScreenShot Make(KynTakeScreenShot::ScreenRect client)
    {
        KynTakeScreenShot::Sources sources;
        // The rectangle is captured by value, because the lambda outlives this call inside the
        // returned object. The screen is reported as 1024 by 768 whatever the real display is.
        sources.window = [client](KynTakeScreenShot::ScreenRect& rect, int32_t& width, int32_t& height)
        {
            rect = client;
            width = 1024;
            height = 768;
            return true;
        };
        return KynTakeScreenShot(GetKYNInterfaceTable(), nullptr, sources);
    }
    NiPixelDataPtr Decode(const std::filesystem::path& path)
    {
        const std::vector<uint8_t> bytes = ReadFile(path);
        const char* why = nullptr;
        return NiImageDecoder::Decode(bytes.data(), bytes.size(), why);
    }

    // The render interface's screen-size answer, windowed or not.
    int32_t windowed = 1;
    FunctionNeighbour screen{KYN_INTERFACE_RENDER, [this](BaseMessage& message)
                             {
                                 if (message.msgID != RenderGetScreenSizeMsg::kID)
                                     return false;
                                 // Read when the message arrives, so a test can switch between
                                 // windowed and full screen while keeping the same
                                 // KynTakeScreenShot.
                                 static_cast<RenderGetScreenSizeMsg&>(message).windowed = windowed;
                                 return true;
                             }};
    std::unique_ptr<NiRenderer> renderer;
    std::filesystem::path folder;
};
} // namespace

TEST_F(ScreenShotUnderGL, AWindowPartlyLeftOfTheScreenStartsAtTheScreenEdge)
{
    // Eight pixels of the client area lie left of the screen: the image starts at the window's ninth column.
    KynTakeScreenShot shot =
        Make({-8, 100, -8 + static_cast<int32_t>(kWidth), 100 + static_cast<int32_t>(kHeight)});
    // The rectangle runs from -8 to 24 across and from 100 to 116 down. Columns below 0 are
    // dropped, which leaves 24 of 32, while all 16 rows lie on the screen.
    const std::filesystem::path path = folder / "clipped.png";
    ASSERT_TRUE(shot.TakeScreenShot(3, UTF8ToWString(path.string()), renderer.get()));
    NiPixelDataPtr image = Decode(path);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), kWidth - 8);
    EXPECT_EQ(image->GetHeight(), kHeight);
    // Window columns 0-7 were red and are cut off; the first column of the image is grey.
    EXPECT_NEAR(image->GetTexel(0, 8)[0], 128, 2);
    // Two channels are needed to tell the colours apart: grey has about 128 in both, a red column
    // would show 255 and 0.
    EXPECT_NEAR(image->GetTexel(0, 8)[1], 128, 2);

    // Full screen: the whole frame, the red quarter included.
    windowed = 0;
    // The same object is used again and its window still starts at -8, but in full screen that
    // rectangle no longer crops the picture.
    const std::filesystem::path whole = folder / "whole.png";
    ASSERT_TRUE(shot.TakeScreenShot(3, UTF8ToWString(whole.string()), renderer.get()));
    image = Decode(whole);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), kWidth);
    EXPECT_EQ(image->GetTexel(0, 8)[0], 255);
    EXPECT_EQ(image->GetTexel(0, 8)[1], 0);
}

TEST_F(ScreenShotUnderGL, EveryFormatWritesItsFileAndReadsBackWhereAReaderExists)
{
    // Full screen, so the empty client rectangle passed to Make does not matter.
    windowed = 0;
    KynTakeScreenShot shot = Make({});
    std::vector<uint8_t> frame;
    ASSERT_TRUE(renderer->ReadFrontBuffer(frame));
    struct Case
    {
        int32_t format;
        const char* name;
        // 0 no reader, 1 decoder, 2 DDS reader; lossy formats compare within a tolerance.
        int reader;
        int tolerance;
        // The bytes the file must begin with. None of them is zero, so strlen gives the full
        // length; .dib shares its mark with .bmp.
        const char* magic;
    };
    const Case cases[] = {{0, "a.bmp", 1, 0, "BM"},      {1, "a.jpg", 1, 24, "\xFF\xD8"},
                          {3, "a.png", 1, 0, "\x89PNG"}, {4, "a.dds", 2, 0, "DDS "},
                          {6, "a.dib", 1, 0, "BM"},      {7, "a.hdr", 0, 0, "#?RADIANCE"},
                          {8, "a.pfm", 0, 0, "PF"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::filesystem::path path = folder / c.name;
        ASSERT_TRUE(shot.TakeScreenShot(c.format, UTF8ToWString(path.string()), renderer.get()));
        const std::vector<uint8_t> bytes = ReadFile(path);
        // Guards the range built next: a missing or short file would put its end past the end of
        // the bytes.
        ASSERT_GE(bytes.size(), std::strlen(c.magic));
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + static_cast<long>(std::strlen(c.magic))),
                  c.magic);
        // The .hdr and .pfm files are checked by their opening bytes alone.
        if (c.reader == 0)
            continue;
        const char* why = nullptr;
        NiPixelDataPtr image = c.reader == 2 ? NiDDSReader::Read(bytes.data(), bytes.size())
                                             : NiImageDecoder::Decode(bytes.data(), bytes.size(), why);
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(image->GetWidth(), kWidth);
        // Samples rows 0, 5, 10 and 15 and every third column, 44 texels on both sides of the red
        // edge. The frame holds four bytes per pixel, row after row: column 9 of row 5 starts at
        // (5 * 32 + 9) * 4 = 676. The fourth byte is not compared.
        for (unsigned int y = 0; y < kHeight; y += 5)
            for (unsigned int x = 0; x < kWidth; x += 3)
                for (int channel = 0; channel < 3; ++channel)
                    ASSERT_NEAR(image->GetTexel(x, y)[channel], frame[(y * kWidth + x) * 4 + channel],
                                c.tolerance)
                        << x << ", " << y;
    }
    // Refused codes write nothing.
    for (int32_t refused : {2, 5})
        EXPECT_FALSE(
            shot.TakeScreenShot(refused, UTF8ToWString((folder / "refused").string()), renderer.get()));
    EXPECT_FALSE(std::filesystem::exists(folder / "refused"));
}
