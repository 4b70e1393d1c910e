// The terrain chunk selector: its key arming and return to terrain mode, and the blend map resolution it
// applies from the editor front.
#include "BrushTestSupport.h"
#include "EditorTestSupport.h"

#include "database/TMapMappedObjects.h"
#include "kyncamera/CameraMsg3088.h"
#include "kyngame/KYNMsg5001.h"
#include "kyninput/InputMsg6010.h"
#include "kynlevel/QMGetTerrainChunkInfoMsg.h"
#include "kynphysics/PhysicsRaycastMsg.h"
#include "kynui/UIPopulateTexturePreviewsMsg.h"
#include "kynutil/KynStringConvert.h"

#include "kynlevel/QMDisplayErrorsMsg.h"
#include "kynlevel/QMGetTerrainInfoMsg.h"
#include "kynlevel/QMSetBlendMapResolutionMsg.h"
#include "kynlevel/QMSetBlendResFromUIMsg.h"
#include "kynlevel/QMSetEditorModeMsg.h"
#include "kynlevel/editor/TerrainChunkSelector.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace
{
// Each UTF-16 unit is cut to one char, so only ASCII text comes through unchanged; the titles and
// messages compared below are plain ASCII.
std::string Narrow(const std::u16string& text)
{
    return std::string(text.begin(), text.end());
}

// The journal's lines name the resize's chunk and size, the mode's number and panel, the error's title.
class SelectorWorld : public EditorWorld
{
public:
    // The chunk count is the only terrain fact this world supplies. With 0 the level still answers
    // the question, but reports no chunks.
    explicit SelectorWorld(int32_t chunkCount)
    {
        // The returned text becomes the tail of a journal line, so a resize of chunk 3 to 16 reads
        // "post 8 7131 0.1 chunk 3 size 16". A message of another kind gets an empty tail and is
        // told apart by its number alone.
        describe = [](const BaseMessage& message) -> std::string
        {
            if (message.msgID == QMSetBlendMapResolutionMsg::kID)
            {
                const auto& resize = static_cast<const QMSetBlendMapResolutionMsg&>(message);
                return "chunk " + std::to_string(resize.chunkIndex) + " size " +
                       std::to_string(resize.blendMapSize);
            }
            if (message.msgID == QMSetEditorModeMsg::kID)
            {
                const auto& mode = static_cast<const QMSetEditorModeMsg&>(message);
                return "mode " + std::to_string(mode.mode) + " " + mode.text;
            }
            if (message.msgID == QMDisplayErrorsMsg::kID)
                return Narrow(static_cast<const QMDisplayErrorsMsg&>(message).title);
            return std::string();
        };
        // The count is captured by value because the handler is called long after the
        // constructor's parameter is gone.
        level.answers[QMGetTerrainInfoMsg::kID] = [chunkCount](BaseMessage& message)
        {
            static_cast<QMGetTerrainInfoMsg&>(message).chunkCount = chunkCount;
            return true;
        };
    }

    // What was sent or posted to the level and the front ("send 8 ..."), without the chunk count question.
    std::vector<std::string> Traffic() const
    {
        std::vector<std::string> lines;
        // "send" and "post" both have four letters, so the receiver starts at index 4 in either
        // kind of line. The order of the journal is kept, which the tests on several chunks rely
        // on.
        for (const std::string& line : journal)
            if (line.rfind("send 8 7056", 0) != 0 &&
                (line.compare(4, 3, " 8 ") == 0 || line.compare(4, 4, " 14 ") == 0))
                lines.push_back(line);
        return lines;
    }
};

// The resolution travels unsigned, so a negative number reaches the selector wrapped round. The
// chunk index counts only while the flag is false.
QMSetBlendResFromUIMsg BlendRequest(int32_t chunk, uint32_t resolution, bool allChunks)
{
    QMSetBlendResFromUIMsg request;
    request.value1 = chunk;
    request.value2 = resolution;
    request.flag = allChunks;
    return request;
}

TEST(TerrainChunkSelectorKeys, TheFirstReleaseArmsWhateverTheKeyAndF3WhileArmedReturnsToTerrainMode)
{
    // The tail built by describe for the mode message: mode number 2, a space, then the panel
    // text.
    const char* const kReturn = "mode 2 terrain:heightfield:Lift";
    struct Case
    {
        const char* name;
        std::vector<uint8_t> releases;
        size_t returns;
    };
    // The 61s stand for F3 as a bare number. Traced for {61, 61, 61, 61}: the first arms, the
    // second returns and disarms, the third arms again, the fourth returns, which makes two
    // returns. Stopping after three leaves the selector armed with one return.
    const Case cases[] = {
        {"the F3 that opened the selector only arms it", {TerrainChunkSelector::kKeyF3}, 0},
        {"a second F3 returns", {TerrainChunkSelector::kKeyF3, TerrainChunkSelector::kKeyF3}, 1},
        {"any key arms", {30, TerrainChunkSelector::kKeyF3}, 1},
        {"returning disarms", {61, 61, 61}, 1},
        {"and the next release arms again", {61, 61, 61, 61}, 2},
    };
    for (const Case& c : cases)
    {
        // A new world and selector for each case start with an empty journal and an unarmed key.
        // The selector is declared second, so it is destroyed while the world still exists.
        SelectorWorld world(0);
        TerrainChunkSelector selector;
        // Despite its name, IsActive with an argument switches the selector on or off.
        selector.IsActive(true);
        for (uint8_t key : c.releases)
            selector.KeyReleased(key);
        // One return goes out twice, posted to receiver 8 and sent to receiver 14. The counts are
        // checked apart from the texts because the loops below would pass on an empty list.
        const std::vector<std::string> posted = world.Lines("post 8 7147 1.0 ");
        const std::vector<std::string> shown = world.Lines("send 14 7147 ");
        EXPECT_EQ(posted.size(), c.returns) << c.name;
        EXPECT_EQ(shown.size(), c.returns) << c.name;
        for (const std::string& line : posted)
            EXPECT_EQ(line, std::string("post 8 7147 1.0 ") + kReturn) << c.name;
        for (const std::string& line : shown)
            EXPECT_EQ(line, std::string("send 14 7147 ") + kReturn) << c.name;
        selector.IsActive(false);
    }
}

TEST(TerrainChunkSelectorKeys, ButtonReleasesNeitherArmNorDisarm)
{
    SelectorWorld world(0);
    TerrainChunkSelector selector;
    selector.IsActive(true);
    // This left release also runs a pick, which does nothing here because the selector has no
    // terrain manager.
    selector.ButtonReleased(TerrainChunkSelector::kLeftButton, false);
    selector.ButtonReleased(1, false);
    EXPECT_FALSE(selector.IsKeyArmed());
    selector.KeyReleased(TerrainChunkSelector::kKeyF3);
    selector.ButtonReleased(1, false);
    EXPECT_TRUE(selector.IsKeyArmed());
    // The F3 release proves the armed state by its effect: had the button release disarmed the
    // key, this one would only arm and nothing would be posted.
    selector.KeyReleased(TerrainChunkSelector::kKeyF3);
    EXPECT_EQ(world.Lines("post 8 7147").size(), 1u);
    selector.IsActive(false);
}

TEST(TerrainChunkSelectorBlendResolution, OnlyPowersOfTwoFrom16To1024AreApplied)
{
    struct Case
    {
        int64_t resolution;
        bool accepted;
    };
    // 8, 2048 and 0x80000000 are powers of two, so only the range turns them away; 17 and 100 are
    // in range, so only the power of two test does. 0 would slip through the usual n & (n - 1)
    // check and needs the lower bound. The column is 64 bits wide so that -5 and 0x80000000 both
    // fit.
    const Case cases[] = {{16, true}, {1024, true}, {128, true}, {8, false},  {2048, false},
                          {0, false}, {100, false}, {-5, false}, {17, false}, {0x80000000LL, false}};
    for (const Case& c : cases)
    {
        SelectorWorld world(12);
        TerrainChunkSelector selector;
        QMSetBlendResFromUIMsg request = BlendRequest(3, static_cast<uint32_t>(c.resolution), false);
        selector.SetBlendResFromUI(request);
        const std::string name = std::to_string(c.resolution);
        if (c.accepted)
        {
            // Exactly one line is expected, so an accepted size must come without an error, and a
            // refused one below without a resize.
            EXPECT_THAT(world.Traffic(), ElementsAre("post 8 7131 0.1 chunk 3 size " + name)) << name;
            continue;
        }
        EXPECT_THAT(world.Traffic(), ElementsAre("post 8 7174 1.0 Bad Blend Resolution")) << name;
        // This stops the test before posted[0] is read from an empty list.
        ASSERT_EQ(world.level.posted.size(), 1u);
        const auto& error = static_cast<const QMDisplayErrorsMsg&>(*world.level.posted[0]);
        // The message prints the resolution as a signed 32-bit number: -5 wraps to 4294967295 - 4
        // and comes back as "-5", while 0x80000000 prints as -2147483648. That differs from name,
        // which holds the 64-bit value.
        const std::string printed = std::to_string(static_cast<int32_t>(static_cast<uint32_t>(c.resolution)));
        EXPECT_EQ(Narrow(error.text), printed +
                                          " is not a valid blend map resolution.  The blend map resolution "
                                          "must be an integer from 16 to 1024 that is a power of two.")
            << name;
    }
}

TEST(TerrainChunkSelectorBlendResolution, TheRangeIsEveryChunkWithTheFlagAndOneChunkInsideTheTerrainWithout)
{
    struct Case
    {
        const char* name;
        int32_t chunkCount;
        int32_t chunk;
        bool allChunks;
        size_t posts;
    };
    // For 12 chunks the valid single indexes are 0 to 11, so 11 posts once while 12 and -1 post
    // nothing. With the flag set the same -1 yields 12 posts. An empty terrain gives none either
    // way.
    const Case cases[] = {
        {"all chunks ignores the index", 12, -1, true, 12},
        {"no terrain and all chunks", 0, -1, true, 0},
        {"no terrain and one chunk", 0, 0, false, 0},
        {"-1 alone", 12, -1, false, 0},
        {"one past the end", 12, 12, false, 0},
        {"the last chunk", 12, 11, false, 1},
    };
    for (const Case& c : cases)
    {
        SelectorWorld world(c.chunkCount);
        TerrainChunkSelector selector;
        QMSetBlendResFromUIMsg request = BlendRequest(c.chunk, 256, c.allChunks);
        selector.SetBlendResFromUI(request);
        const std::vector<std::string> traffic = world.Traffic();
        // The size must match before the texts are compared; a mismatch ends the whole test,
        // including the cases still to come.
        ASSERT_EQ(traffic.size(), c.posts) << c.name;
        for (size_t i = 0; i < traffic.size(); ++i)
        {
            // With the flag, line i must name chunk i, so the resizes have to go out in ascending
            // order from 0.
            const int32_t chunk = c.allChunks ? static_cast<int32_t>(i) : c.chunk;
            EXPECT_EQ(traffic[i], "post 8 7131 0.1 chunk " + std::to_string(chunk) + " size 256") << c.name;
        }
    }
}

TEST(TerrainChunkSelectorBlendResolution, AnOutOfRangeChunkWithABadResolutionShowsNoError)
{
    SelectorWorld world(12);
    TerrainChunkSelector selector;
    // Resolution 8 alone would post the error, as for chunk 3 above. Index 100 of 12 chunks leaves
    // nothing to apply it to, and the request ends silently.
    QMSetBlendResFromUIMsg request = BlendRequest(100, 8, false);
    selector.SetBlendResFromUI(request);
    EXPECT_THAT(world.Traffic(), IsEmpty());
}

// Two chunks of 5 × 5 vertices at spacing 2 side by side along z, the ground at height 3;
// "mapTextureResource" rows for ids 1 and 3 only, so that layers 0 and 2 show textures; the mouse ray hits
// where the case says.
struct PickWorld : BrushWorld
{
    PickWorld()
    {
        FixtureChunk each;
        each.height = 3.0f;
        each.blendSize = 16;
        Load(2, 1, each);
        // Id 1 gets "textures/t1.dds" and "sound1", id 3 the same with a 3. Ids 2 and 4 have no
        // row, so their layers come out as empty strings.
        for (int32_t id : {1, 3})
        {
            const std::u16string name = UTF8ToWString(std::to_string(id));
            rows[id][u"mapTextureResource"][u"texturepath"].SetWString(
                (u"textures/t" + name + u".dds").c_str());
            rows[id][u"mapTextureResource"][u"soundtype"].SetWString((u"sound" + name).c_str());
        }
        // The reply points into rows and copies nothing, so a test may alter a row up to the
        // moment of the pick. The handlers hold this, so a PickWorld must stay where it was built.
        world.gameobj.Answer<KYNMsg5001>(
            [this](KYNMsg5001& query)
            {
                const auto found = rows.find(query.key);
                if (query.tableName != u"mapTextureResource" || query.keyColumn != u"id" ||
                    found == rows.end())
                    return false;
                query.row = &found->second;
                return true;
            });
        // The level passes the question on to the tool, so the selector sees the chunks loaded
        // above, including later changes to them.
        world.level.Answer<QMGetTerrainChunkInfoMsg>(
            [this](QMGetTerrainChunkInfoMsg& record)
            {
                tool.GetTerrainChunkInfo(record);
                return true;
            });
        // A copy is kept, so the tests can read the message after the selector has finished with
        // it.
        world.ui.Answer<UIPopulateTexturePreviewsMsg>(
            [this](UIPopulateTexturePreviewsMsg& shown)
            {
                previews.push_back(shown);
                return true;
            });
        world.input.Answer<InputMsg6010>([](InputMsg6010&) { return true; });
        world.camera.Answer<CameraMsg3088>([](CameraMsg3088&) { return true; });
        // The ray itself is ignored: hit alone decides the result, and an empty hit means that
        // nothing was struck.
        world.physics.Answer<PhysicsRaycastMsg>(
            [this](PhysicsRaycastMsg& ray)
            {
                if (!hit.has_value())
                    return false;
                ray.hitPoint = *hit;
                return true;
            });
        selector.SetTerrainManager(&tool);
    }

    std::map<int32_t, TMapTableColumns> rows;
    std::vector<UIPopulateTexturePreviewsMsg> previews;
    std::optional<NiPoint3> hit;
    // Declared last, so it is destroyed first, while the rows, previews and hit used by the
    // handlers still exist.
    TerrainChunkSelector selector;
};

TEST(TerrainChunkSelectorOutline, NinePointsRoundTheChunkTwoUnitsAboveTheGround)
{
    PickWorld w;
    std::array<NiPoint3, QMTerrainManager::kOutlinePoints> points;
    // Five vertices at spacing 2 make a chunk 8 units wide. The points are corners and edge
    // middles in turn, and the ninth repeats the first to close the line. Their height is the
    // ground's 3 plus 2.
    ASSERT_TRUE(w.tool.GetChunkOutline(1, points));
    // Chunk 1 spans x 0 to 8 and z 8 to 16.
    const std::array<std::pair<float, float>, 9> expected = {
        {{0, 8}, {4, 8}, {8, 8}, {8, 12}, {8, 16}, {4, 16}, {0, 16}, {0, 12}, {0, 8}}};
    for (size_t i = 0; i < points.size(); ++i)
    {
        EXPECT_FLOAT_EQ(points[i].x, expected[i].first) << i;
        EXPECT_FLOAT_EQ(points[i].z, expected[i].second) << i;
        EXPECT_FLOAT_EQ(points[i].y, 5.0f) << i;
    }
    // A marker value that no outline would contain, so a refused call that still wrote to the
    // array would show.
    points[0] = NiPoint3(-7.0f, -7.0f, -7.0f);
    EXPECT_FALSE(w.tool.GetChunkOutline(2, points)) << "past the terrain";
    EXPECT_FLOAT_EQ(points[0].x, -7.0f) << "nothing written";
    // A chunk without heights counts as not loaded, even though index 0 is inside the terrain.
    w.Chunk(0).heights.clear();
    EXPECT_FALSE(w.tool.GetChunkOutline(0, points)) << "a record not loaded";
}

TEST(TerrainChunkSelectorPick, APickShowsTheChunksOutlineTexturesAndBlendResolution)
{
    PickWorld w;
    // The front widens the paths byte by byte: a character goes over as its low byte.
    w.rows[3][u"mapTextureResource"][u"texturepath"].SetWString(u"textures/\u00e9t\u00e9.dds");
    w.selector.IsActive(true);
    // z 10 lies between 8 and 16, which is chunk 1.
    w.hit = NiPoint3(2.0f, 3.0f, 10.0f);
    w.selector.ButtonReleased(TerrainChunkSelector::kLeftButton, false);
    EXPECT_EQ(w.selector.GetPickedChunk(), 1);
    ASSERT_EQ(w.previews.size(), 1u);
    const UIPopulateTexturePreviewsMsg& shown = w.previews[0];
    EXPECT_EQ(shown.value1, 1);
    EXPECT_TRUE(shown.secondSet) << "set-texture mode";
    EXPECT_EQ(shown.value2, 16) << "the chunk's blend map resolution";
    // Each é must arrive as the single byte E9; a UTF-8 conversion would give the two bytes C3 A9
    // and fail here.
    EXPECT_EQ(std::vector<std::string>({shown.texture1, shown.texture2, shown.texture3, shown.texture4}),
              std::vector<std::string>({"textures/t1.dds", "", "textures/\xe9t\xe9.dds", ""}));
    EXPECT_EQ(std::vector<std::string>(
                  {shown.setTexture1, shown.setTexture2, shown.setTexture3, shown.setTexture4}),
              std::vector<std::string>({"sound1", "", "sound3", ""}));
    EXPECT_EQ(w.selector.GetOutline().GetWaypointCount(), 9u);

    // No hit at all, then a point over a chunk whose record is not loaded (a point past the edge finds the
    // edge chunk): the panel and the outline keep the last chunk.
    w.Chunk(0).heights.clear();
    // The second point has z 2 and so falls in chunk 0, whose heights were just cleared. The
    // unchanged preview count shows that the failure is noticed before anything goes to the front.
    for (const std::optional<NiPoint3>& miss :
         {std::optional<NiPoint3>(), std::optional<NiPoint3>(NiPoint3(2.0f, 3.0f, 2.0f))})
    {
        w.hit = miss;
        w.selector.ButtonReleased(TerrainChunkSelector::kLeftButton, false);
        EXPECT_EQ(w.previews.size(), 1u);
        EXPECT_EQ(w.selector.GetPickedChunk(), 1);
        EXPECT_EQ(w.selector.GetOutline().GetWaypointCount(), 9u);
    }
    // Another button does not pick; the next pick shows its chunk again and replaces the outline.
    w.hit = NiPoint3(6.0f, 3.0f, 14.0f);
    w.selector.ButtonReleased(1, false);
    EXPECT_EQ(w.previews.size(), 1u);
    w.selector.ButtonReleased(TerrainChunkSelector::kLeftButton, false);
    // z 14 is still chunk 1, so picking the same chunk again must send a new preview. Nine
    // waypoints, not eighteen, show that the old outline was removed first.
    EXPECT_EQ(w.previews.size(), 2u);
    EXPECT_EQ(w.selector.GetOutline().GetWaypointCount(), 9u);
    // Switching the selector off takes the outline away.
    w.selector.IsActive(false);
    EXPECT_EQ(w.selector.GetOutline().GetWaypointCount(), 0u);
}

TEST(TerrainChunkSelectorPick, WithoutTerrainToolOrTerrainAPickDoesNothing)
{
    PickWorld w;
    // The ray does hit, so the missing terrain is the only reason for the picks to fail.
    w.hit = NiPoint3(2.0f, 3.0f, 2.0f);
    TerrainChunkSelector unlinked;
    unlinked.IsActive(true);
    unlinked.PickChunk();
    unlinked.IsActive(false);
    QMTerrainManager empty;
    w.selector.SetTerrainManager(&empty);
    w.selector.PickChunk();
    EXPECT_TRUE(w.previews.empty());
    EXPECT_EQ(w.selector.GetOutline().GetWaypointCount(), 0u);
}

TEST(TerrainChunkSelectorPick, ASelectorDestroyedWithItsOutlineShownFreesIt)
{
    PickWorld w;
    // Held by pointer so that the destructor can run in mid-test, with the world still in place.
    auto selector = std::make_unique<TerrainChunkSelector>();
    selector->SetTerrainManager(&w.tool);
    selector->ShowChunkOutline(0);
    ASSERT_EQ(selector->GetOutline().GetWaypointCount(), 9u);
    // Under the address sanitizer a path line or indicator left behind shows as a leak.
    selector.reset();
    SUCCEED();
}

TEST(TerrainToolTexturePanel, TheSetTexturePanelShowsTheChunksTexturesAtResolutionZero)
{
    PickWorld w;
    // Here the tool fills the panel itself, without a pick. The chunk's blend size is 16, yet this
    // route reports 0, unlike the selector's.
    w.tool.updateQMSetTextureGUI(0);
    ASSERT_EQ(w.previews.size(), 1u);
    EXPECT_EQ(w.previews[0].value1, 0);
    EXPECT_TRUE(w.previews[0].secondSet);
    EXPECT_EQ(w.previews[0].value2, 0);
    EXPECT_EQ(w.previews[0].texture3, "textures/t3.dds");
    EXPECT_EQ(w.previews[0].setTexture1, "sound1");
}
} // namespace
