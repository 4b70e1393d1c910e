// The terrain chunk selector: its key arming and return to terrain mode, and the blend map resolution it
// applies from the editor front.
#include "EditorTestSupport.h"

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
std::string Narrow(const std::u16string& text)
{
    return std::string(text.begin(), text.end());
}

// The journal's lines name the resize's chunk and size, the mode's number and panel, the error's title.
class SelectorWorld : public EditorWorld
{
public:
    explicit SelectorWorld(int32_t chunkCount)
    {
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
        for (const std::string& line : journal)
            if (line.rfind("send 8 7056", 0) != 0 &&
                (line.compare(4, 3, " 8 ") == 0 || line.compare(4, 4, " 14 ") == 0))
                lines.push_back(line);
        return lines;
    }
};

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
    const char* const kReturn = "mode 2 terrain:heightfield:Lift";
    struct Case
    {
        const char* name;
        std::vector<uint8_t> releases;
        size_t returns;
    };
    const Case cases[] = {
        {"the F3 that opened the selector only arms it", {TerrainChunkSelector::kKeyF3}, 0},
        {"a second F3 returns", {TerrainChunkSelector::kKeyF3, TerrainChunkSelector::kKeyF3}, 1},
        {"any key arms", {30, TerrainChunkSelector::kKeyF3}, 1},
        {"returning disarms", {61, 61, 61}, 1},
        {"and the next release arms again", {61, 61, 61, 61}, 2},
    };
    for (const Case& c : cases)
    {
        SelectorWorld world(0);
        TerrainChunkSelector selector;
        selector.IsActive(true);
        for (uint8_t key : c.releases)
            selector.KeyReleased(key);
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
    selector.ButtonReleased(TerrainChunkSelector::kLeftButton, false);
    selector.ButtonReleased(1, false);
    EXPECT_FALSE(selector.IsKeyArmed());
    selector.KeyReleased(TerrainChunkSelector::kKeyF3);
    selector.ButtonReleased(1, false);
    EXPECT_TRUE(selector.IsKeyArmed());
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
            EXPECT_THAT(world.Traffic(), ElementsAre("post 8 7131 0.1 chunk 3 size " + name)) << name;
            continue;
        }
        EXPECT_THAT(world.Traffic(), ElementsAre("post 8 7174 1.0 Bad Blend Resolution")) << name;
        ASSERT_EQ(world.level.posted.size(), 1u);
        const auto& error = static_cast<const QMDisplayErrorsMsg&>(*world.level.posted[0]);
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
        ASSERT_EQ(traffic.size(), c.posts) << c.name;
        for (size_t i = 0; i < traffic.size(); ++i)
        {
            const int32_t chunk = c.allChunks ? static_cast<int32_t>(i) : c.chunk;
            EXPECT_EQ(traffic[i], "post 8 7131 0.1 chunk " + std::to_string(chunk) + " size 256") << c.name;
        }
    }
}

TEST(TerrainChunkSelectorBlendResolution, AnOutOfRangeChunkWithABadResolutionShowsNoError)
{
    SelectorWorld world(12);
    TerrainChunkSelector selector;
    QMSetBlendResFromUIMsg request = BlendRequest(100, 8, false);
    selector.SetBlendResFromUI(request);
    EXPECT_THAT(world.Traffic(), IsEmpty());
}
} // namespace
