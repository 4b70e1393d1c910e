// The editor's services: the cursor mask, the bitmap writer, the render list with suppression, the unique
// ids, and the measuring tool.
#include "EditorTestSupport.h"

#include "kyncamera/CameraWorldToScreenMsg.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyninput/ShowCursorMsg.h"
#include "kynlevel/editor/QMEditorServices.h"
#include "kynlevel/editor/QMMeasuringTool.h"
#include "kynlevel/editor/QMTerrainManager.h"
#include "kynlevel/editor/TerrainChunkSelector.h"
#include "kynrender/RenderGetScreenSizeMsg.h"
#include "kynui/UISendMessage.h"
#include "kynui/UISetMeasureInfo.h"
#include "kynutil/KynHostPath.h"
#include "kynutil/testing/FailingFile.h"
#include "platform/engine/NiCamera.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <sys/resource.h>
#include <unistd.h>

using ::testing::ElementsAre;

namespace
{
// Reads the whole file in binary. A file that cannot be opened gives an empty vector rather than
// an error, so a missing image shows up as a failed size or content comparison in the caller.
std::vector<uint8_t> ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A folder of the case's own, with a space and a letter beyond ASCII in its name.
class ScratchFolder
{
public:
    ScratchFolder()
    {
        // The process id keeps test processes running side by side apart, and the counter does the
        // same for several folders within one process.
        path = std::filesystem::temp_directory_path() /
               std::filesystem::u8path("kyn editor é " + std::to_string(::getpid()) + "-" +
                                       std::to_string(++s_count));
        std::filesystem::create_directories(path);
    }
    ~ScratchFolder() { std::filesystem::remove_all(path); }
    std::u16string Wide(const std::string& name) const
    {
        // u8string yields the path as UTF-8 in char8_t units. They are copied unit by unit into a
        // plain string because WidenNarrow takes narrow text, and the result is the UTF-16 name
        // that WriteBitmapFile expects.
        const std::u8string text = (path / name).u8string();
        return KynHostPath::WidenNarrow(std::string(text.begin(), text.end()));
    }
    std::filesystem::path path;

private:
    static inline int s_count = 0;
};

// Assembles count bytes, lowest first, into one number; count may be at most 4. The bytes 0x46,
// 0x04, 0, 0 give 70 + 4 * 256 = 1094. Reading past the end throws through at() instead of
// returning rubbish.
uint32_t Le(const std::vector<uint8_t>& bytes, size_t at, int count)
{
    uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value |= static_cast<uint32_t>(bytes.at(at + i)) << (8 * i);
    return value;
}

TEST(EditorBitmap, A3By2TwentyFourBitImageIsSeventyEightBytesTopDown)
{
    ScratchFolder folder;
    const uint8_t rows[18] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    ASSERT_TRUE(WriteBitmapFile(folder.Wide("a.bmp"), 24, 3, 2, rows, nullptr));
    const std::vector<uint8_t> bytes = ReadAll(folder.path / "a.bmp");
    // The 54 header bytes. A row of 3 pixels takes 9 bytes and is padded to 12, so two rows take
    // 24 and the file 54 + 24 = 78. The height is stored as 0xFFFFFFFE, which is -2: a negative
    // height marks the rows as running from top to bottom.
    std::vector<uint8_t> expected = {
        'B', 'M', 78, 0, 0, 0, 0, 0,  0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 3, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 1,
        0,   24,  0,  0, 0, 0, 0, 24, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 0,    0,    0,    0,    0};
    for (int row = 0; row < 2; ++row)
    {
        expected.insert(expected.end(), rows + row * 9, rows + row * 9 + 9);
        // Three zero bytes fill each 9-byte row up to the next multiple of four.
        expected.insert(expected.end(), {0, 0, 0});
    }
    EXPECT_EQ(bytes, expected);
    // The name with a tilde must be gone after a successful write, leaving just the finished
    // image.
    EXPECT_FALSE(std::filesystem::exists(folder.path / "a.bmp~"));
}

TEST(EditorBitmap, EightBitsCarryTheirPaletteAndTheRefusalsWriteNothing)
{
    ScratchFolder folder;
    // 256 palette entries of 4 bytes each.
    std::vector<uint8_t> palette(1024);
    for (size_t i = 0; i < palette.size(); ++i)
        palette[i] = static_cast<uint8_t>(i * 7);
    const uint8_t rows[10] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    ASSERT_TRUE(WriteBitmapFile(folder.Wide("p.bmp"), 8, 5, 2, rows, palette.data()));
    const std::vector<uint8_t> bytes = ReadAll(folder.path / "p.bmp");
    // Pixels start at 54 + 1024 = 1078. Each row of 5 bytes is padded to 8, so two rows add 16 and
    // the file ends at 1094. The header fields checked below must agree with these sums.
    ASSERT_EQ(bytes.size(), 1078u + 16u);
    EXPECT_EQ(Le(bytes, 2, 4), 1094u);
    EXPECT_EQ(Le(bytes, 10, 4), 1078u);
    EXPECT_EQ(Le(bytes, 28, 2), 8u);
    EXPECT_EQ(Le(bytes, 34, 4), 16u);
    EXPECT_EQ(Le(bytes, 46, 4), 256u);
    EXPECT_TRUE(std::equal(palette.begin(), palette.end(), bytes.begin() + 54));
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 1078, bytes.end()),
              (std::vector<uint8_t>{9, 8, 7, 6, 5, 0, 0, 0, 4, 3, 2, 1, 0, 0, 0, 0}));

    const struct
    {
        const char* what;
        std::u16string name;
        int32_t bits, width, height;
        const uint8_t* rows;
        const uint8_t* palette;
    } refusals[] = {
        {"empty name", u"", 24, 3, 2, rows, nullptr},
        {"no rows", folder.Wide("r.bmp"), 24, 3, 2, nullptr, nullptr},
        {"zero width", folder.Wide("r.bmp"), 24, 0, 2, rows, nullptr},
        {"zero height", folder.Wide("r.bmp"), 24, 3, 0, rows, nullptr},
        {"8 bits without palette", folder.Wide("r.bmp"), 8, 3, 2, rows, nullptr},
        {"16 bits", folder.Wide("r.bmp"), 16, 3, 2, rows, nullptr},
        {"no folder", folder.Wide("missing/r.bmp"), 24, 3, 2, rows, nullptr},
    };
    for (const auto& r : refusals)
        EXPECT_FALSE(WriteBitmapFile(r.name, r.bits, r.width, r.height, r.rows, r.palette)) << r.what;
    // Counting the folder's entries also catches a leftover under a name the cases did not ask
    // for, such as one ending in a tilde.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path), {}), 1) << "only p.bmp";
}

TEST(EditorBitmap, AStreamThatFailsAnywhereIsReportedAndTheFileKeepsItsContent)
{
    const uint8_t rows[18] = {};
    // Every byte count short of the whole 78 fails.
    for (size_t limit = 0; limit < 78; ++limit)
    {
        FailingFile file(limit);
        EXPECT_FALSE(WriteBitmapStream(file.Get(), 24, 3, 2, rows, nullptr)) << limit;
    }
    // Exactly 78 bytes is the boundary: the stream succeeds here, while at 77 the loop above
    // lacked just the last padding byte and still had to fail.
    FailingFile whole(78);
    EXPECT_TRUE(WriteBitmapStream(whole.Get(), 24, 3, 2, rows, nullptr));
    EXPECT_EQ(whole.Bytes().size(), 78u);
}

TEST(EditorBitmap, AFullDiskLeavesNoFileAndAnswersFalse)
{
    ScratchFolder folder;
    // 300 pixels make 900 bytes a row, already a multiple of four, so 200 rows need 180,000 bytes,
    // far beyond the limit set below.
    std::vector<uint8_t> rows(300 * 3 * 200, 0x5a);
    // Files of this process may grow to 4,096 bytes: the writes past it fail as on a full disk.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Growing a file past the limit raises SIGXFSZ, which by default ends the process. With the
    // signal ignored the write returns an error instead, which is the failure under test.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Just the soft limit is lowered; the hard one stays, so the old value can be restored without
    // special rights.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = WriteBitmapFile(folder.Wide("big.bmp"), 24, 300, 200, rows.data(), nullptr);
    // The limit holds for the whole process, so it is lifted before any expectation can fail and
    // report.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(written);
    EXPECT_FALSE(std::filesystem::exists(folder.path / "big.bmp"));
    EXPECT_FALSE(std::filesystem::exists(folder.path / "big.bmp~"));
}

TEST(EditorCursor, TwoRequestersKeepTheCursorHiddenUntilBothShowIt)
{
    EditorWorld world;
    std::vector<bool> shown;
    world.input.Answer<ShowCursorMsg>(
        [&](ShowCursorMsg& message)
        {
            shown.push_back(message.show);
            return true;
        });
    ShowCursor(false, 0);
    ShowCursor(false, 3);
    ShowCursor(true, 0);
    // Requester 35 falls on the same bit as requester 3 in a 32-bit mask, since 35 - 32 = 3. This
    // call therefore clears the last bit, and the cursor shows. The call before it cleared bit 0
    // while bit 3 was still set, so it still reported false.
    ShowCursor(true, 35);
    EXPECT_THAT(shown, ElementsAre(false, false, false, true));
    EXPECT_EQ(GetCursorHideMask(), 0u);
}

TEST(EditorChat, LinesGoToChannelZeroCutAtTheLimitAndAnEmptyFormatSendsNothing)
{
    EditorWorld world;
    std::vector<std::u16string> lines;
    world.ui.Answer<UISendMessage>(
        [&](UISendMessage& chat)
        {
            EXPECT_EQ(chat.name.GetString(), std::string("SendChat"));
            EXPECT_EQ(chat.args.GetMember("chatChannel").GetNumber(), 0.0);
            lines.push_back(chat.args.GetMember("chatVal").GetStringW());
            return true;
        });
    SendChatMSG(u"");
    SendChatMSG(u"Zone %s has %d scenes", u"Foo", 3);
    SendChatLine(std::u16string(9000, u'x'));
    // Three calls, two lines: the empty format sent none. The assertion also guards the indexing
    // below.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], u"Zone Foo has 3 scenes");
    EXPECT_EQ(lines[1].size(), kEditorChatLineMax);
}

TEST(EditorNodes, TheFirstChildOfTheWantedTypeIsFoundInIndexOrder)
{
    NiNodePtr parent = new NiNode;
    NiNodePtr first = new NiNode;
    NiNodePtr second = new NiNode;
    // The camera takes index 0, so the search has to pass over a child of another type before it
    // reaches the first node.
    parent->AttachChild(new NiCamera);
    parent->AttachChild(first);
    parent->AttachChild(second);
    EXPECT_EQ(FindChildNodeOfType(parent).data(), first.data());
    EXPECT_EQ(FindChildNodeOfType(nullptr), nullptr);
    NiNodePtr leafOnly = new NiNode;
    leafOnly->AttachChild(new NiCamera);
    EXPECT_EQ(FindChildNodeOfType(leafOnly), nullptr);
}

TEST(EditorIds, TheTwoUnsavedTemplatesTakeLocalIds)
{
    EditorWorld world;
    std::vector<int32_t> kinds;
    world.gameobj.Answer<KYNGetNewObjectIDMsg>(
        [&](KYNGetNewObjectIDMsg& message)
        {
            kinds.push_back(message.kind);
            message.newID = 77;
            return true;
        });
    EXPECT_EQ(GetUniqueID(1409), 77u);
    GetUniqueID(1198);
    GetUniqueID(1931);
    // Templates 1409 and 1198 ask with kind 0, and 1931 asks with kind 3.
    EXPECT_THAT(kinds, ElementsAre(0, 0, 3));
}

TEST(EditorRenderList, NodesArePostedUnlessSuppressedAndTheHolderIsAlwaysEmptied)
{
    EditorWorld world;
    NiNodePtr node = new NiNode;
    AddRenderObject(NiAVObjectPtr(node.data()), 2);
    AddRenderObject(NiAVObjectPtr(node.data()), -1);
    AddRenderObject(nullptr, 0);
    NiAVObjectPtr holder = node.data();
    RemoveRenderObject(holder);
    EXPECT_EQ(holder, nullptr);
    SetEditorRenderSuppressed(true);
    AddRenderObject(NiAVObjectPtr(node.data()), 2);
    holder = node.data();
    RemoveRenderObject(holder);
    // Suppression is switched through a free function and not on the world, so it is put back here
    // to keep later cases from inheriting it.
    SetEditorRenderSuppressed(false);
    EXPECT_EQ(holder, nullptr);
    // Six calls leave three posts: the null object and the two calls made under suppression add
    // none.
    EXPECT_THAT(world.journal, ElementsAre("post 15 10009 1.0", "post 15 10011 1.0", "post 15 10020 1.0"));
}

// Every projection answers the same point, a quarter across and three quarters up, on a screen of
// 800 by 600, so the expected pixel position does not depend on the waypoints.
class MeasuringToolTest : public ::testing::Test
{
protected:
    MeasuringToolTest()
    {
        world.camera.Answer<CameraWorldToScreenMsg>(
            [](CameraWorldToScreenMsg& project)
            {
                project.x = 0.25f;
                project.y = 0.75f;
                return true;
            });
        world.render.Answer<RenderGetScreenSizeMsg>(
            [](RenderGetScreenSizeMsg& size)
            {
                size.width = 800;
                size.height = 600;
                return true;
            });
        tool.Startup();
    }
    std::vector<UISetMeasureInfo*> Infos() const { return world.ui.Posted<UISetMeasureInfo>(); }

    // Declared before the tool, so the world is built first and outlives it.
    EditorWorld world;
    QMMeasuringTool tool;
};

TEST_F(MeasuringToolTest, TwoPointsTenApartShowTenAndTwelveAndAHalf)
{
    tool.IsActive(true);
    EXPECT_EQ(tool.GetPathEditor().GetFunction(), QMPathEditor::kFunctionAdd);
    tool.GetLine().AddWaypoint(NiPoint3(1.0f, 2.0f, 3.0f));
    tool.Run(0.0f, 0.1f);
    EXPECT_TRUE(Infos().empty()) << "one point posts nothing";
    tool.GetLine().AddWaypoint(NiPoint3(7.0f, 10.0f, 3.0f));
    tool.Run(0.0f, 0.1f);
    ASSERT_EQ(Infos().size(), 1u);
    const UISetMeasureInfo& info = *Infos()[0];
    EXPECT_TRUE(info.onScreen);
    EXPECT_EQ(info.screenX, 200);
    // The vertical fraction counts from the bottom and the pixels from the top: (1 - 0.75) * 600 =
    // 150, while across it is simply 0.25 * 800 = 200.
    EXPECT_EQ(info.screenY, 150);
    // The points differ by (6, 8, 0), whose length is the root of 36 + 64, or 10. The scaled
    // figure is 1.25 times that.
    EXPECT_FLOAT_EQ(info.distance, 10.0f);
    EXPECT_FLOAT_EQ(info.scaledDistance, 12.5f);
    EXPECT_EQ(world.journal.back(), "post 14 14047 0.1");
    // The left button ends the adding once the line has two points.
    tool.ButtonReleased(223, false);
    EXPECT_EQ(tool.GetPathEditor().GetFunction(), QMPathEditor::kFunctionEdit);
    // Switching off hides the display; switching on again starts a new line.
    tool.IsActive(false);
    ASSERT_EQ(Infos().size(), 2u);
    EXPECT_FALSE(Infos()[1]->onScreen);
    tool.IsActive(true);
    EXPECT_EQ(tool.GetLine().GetWaypointCount(), 0u);
    tool.Shutdown();
    // Shutdown must make the path editor let go of the line.
    EXPECT_EQ(tool.GetPathEditor().GetCurrentPath(), nullptr);
}

TEST(EditorChunkSelector, ItListensWhileOnAndDropsItsOutlineWhenSwitchedOff)
{
    EditorWorld world;
    TerrainChunkSelector selector;
    EXPECT_FALSE(selector.GetActive());
    EXPECT_FALSE(selector.IsKeyArmed());
    EXPECT_EQ(selector.GetPickedChunk(), 0);
    QMTerrainManager terrain;
    selector.SetTerrainManager(&terrain);
    selector.SetTerrainManager(nullptr);
    EXPECT_EQ(selector.GetTerrainManager(), &terrain) << "a null link is not stored";
    selector.IsActive(true);
    // Switching on twice must not register twice: the journal check below allows a single 6018 and
    // a single 6019.
    selector.IsActive(true);
    selector.GetOutline().AddWaypoint(NiPoint3(1.0f, 0.0f, 1.0f));
    selector.IsActive(false);
    EXPECT_EQ(selector.GetOutline().GetWaypointCount(), 0u);
    std::vector<std::string> input;
    // Keeps the entries that begin with this prefix. Its trailing space stops a longer number
    // starting with 2 from matching.
    for (const std::string& line : world.journal)
        if (line.rfind("send 2 ", 0) == 0)
            input.push_back(line);
    EXPECT_THAT(input, ElementsAre("send 2 6018", "send 2 6019"));
    // Setting a null link is ignored, so Shutdown is what clears it. The terrain manager is
    // declared after the selector and is destroyed first, so the link has to go before the scope
    // ends.
    selector.Shutdown();
    EXPECT_EQ(selector.GetTerrainManager(), nullptr);
}

TEST(EditorTeardown, TheRootBuildsAndTearsDownItsMembersAfterARun)
{
    EditorWorld world;
    // Held by pointer so that the case decides when the root is destroyed, while the world is
    // still alive.
    auto root = std::make_unique<QMEditorRoot>(EditorWorld::NoDatabase());
    root->SetEditorMode(QMEditorRoot::kModeMeasuring);
    root->GetMeasuringTool().GetLine().AddWaypoint(NiPoint3(0.0f, 0.0f, 0.0f));
    root->Run(1.0f, 0.1f);
    // The measuring tool's path editor goes before the line it holds; under the address sanitizer a member
    // torn down out of order shows as a use after free.
    root.reset();
    SUCCEED();
}
} // namespace
