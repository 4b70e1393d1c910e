// The flair brush with a seeded generator (selection shares, scales, turns, tint by the shadow, ground
// height, the palette text and its limits, removal near the reticule) and the scene brush (inert without a
// scene or without the overlay, add and erase, undo, its text).
#include "BrushTestSupport.h"

#include "kynlevel/FlairInstance.h"
#include "kynlevel/editor/FlairBrush.h"
#include "kynlevel/editor/QMSceneManager.h"
#include "kynlevel/editor/SceneBrush.h"
#include "kynphysics/PhysicsGetHeightMsg.h"
#include "kynutil/KynRandom.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>

using ::testing::ElementsAre;

namespace
{
// A 2 × 2 terrain of 9 × 9 samples at spacing 2 (colour and scene maps 8 × 8, blend maps 16 × 16, shadow
// byte as given), the ground answered at 3.5 by physics, and a flair brush picking (16, 16).
struct FlairWorld : BrushWorld
{
    explicit FlairWorld(uint8_t shadow = 255)
    {
        FixtureChunk chunk;
        chunk.a = 9;
        chunk.colourSize = 8;
        chunk.blendSize = 16;
        chunk.blend = {0, 0, 0, shadow};
        Load(2, 2, chunk);
        tool.SetLastFrameTime(QMBrush::kFrameUnit);
        world.physics.Answer<PhysicsGetHeightMsg>(
            [](PhysicsGetHeightMsg& ground)
            {
                ground.y = 3.5f;
                return true;
            });
        brush.SetTerrainManager(&tool);
        brush.TakePick(true, 16.3f, 0.0f, 15.8f);
        KynRandom::Get().Seed(20261228);
    }
    std::vector<FlairInstance> Placed()
    {
        std::vector<FlairInstance> all;
        for (uint32_t chunk = 0; chunk < 4; ++chunk)
            for (size_t i = 0; i < FlairInstance::CountIn(Chunk(chunk).flairList); ++i)
                all.push_back(FlairInstance::Read(Chunk(chunk).flairList, i));
        return all;
    }

    FlairBrush brush;
};

struct SceneWorld : BrushWorld
{
    SceneWorld()
    {
        FixtureChunk chunk;
        chunk.a = 9;
        chunk.colourSize = 8;
        chunk.scene = 1;
        Load(2, 2, chunk);
        scenes.SetLevelTerrainManager(&terrain);
        brush.SetTerrainManager(&tool);
        brush.SetSize(2.0f);
        brush.TakePick(true, 8.0f, 0.0f, 8.0f);
    }
    QMSceneManager scenes;
    SceneBrush brush{&scenes};
};
} // namespace

// Density 100 with weights adding up to 100 places a flair on every lattice point, each slot about its
// share; the defaults (no slot in use) place nothing but still report the flair dirty.
TEST(FlairBrush, SelectionSharesAndTheDefaultPalette)
{
    FlairWorld w;
    w.brush.Apply();
    EXPECT_TRUE(w.Placed().empty());
    EXPECT_THAT(w.Lines("send 8 7041"), ElementsAre("send 8 7041 16.3 15.8 8.00001 flair"));
    EXPECT_EQ(w.Lines("send 8 7047").size(), 1u);

    w.brush.SetAttributes("circle;40;100;180;0;100;100;2;5;30;6;70");
    w.brush.Apply();
    const std::vector<FlairInstance> placed = w.Placed();
    std::map<uint32_t, size_t> byType;
    for (const FlairInstance& flair : placed)
        ++byType[flair.flairId];
    ASSERT_EQ(byType.size(), 2u);
    const double share = static_cast<double>(byType[5]) / static_cast<double>(placed.size());
    EXPECT_NEAR(share, 0.3, 0.05);
    // Every point each chunk lists got one (its 81 vertices, the brush covering the terrain); the lattice
    // follows the mouse, off the vertices.
    EXPECT_EQ(placed.size(), 4u * 81u);
    for (const FlairInstance& flair : placed)
    {
        ASSERT_NEAR(std::remainder(flair.x - 0.3f, 2.0f), 0.0f, 1e-3f);
        ASSERT_EQ(flair.y, 3.5f);
        ASSERT_EQ(flair.scale, 1.0f);
        ASSERT_LE(std::fabs(flair.rotY), 180.0f / 57.295776f + 1e-5f);
        ASSERT_EQ(flair.rotX, 0.0f);
    }
}

// Scale limits 100 and 100 give exactly 1 without a draw (the turn is the draw after the selection); 50 and
// 150 give one of the 101 values 0.5 to 1.5.
TEST(FlairBrush, ScalesAndTheDrawOrder)
{
    FlairWorld w;
    w.brush.SetAttributes("circle;1;100;180;0;100;100;1;9;100");
    KynRandom::Get().Seed(7);
    w.brush.ModifyMap(4.0f, 4.0f, 0.0f);
    KynRandom::Get().Seed(7);
    KynRandom::Get().Draw();
    const float turn = static_cast<float>(RandomInt(-180, 180)) / 57.295776f;
    ASSERT_EQ(w.Placed().size(), 1u);
    EXPECT_EQ(w.Placed()[0].rotY, turn);
    EXPECT_EQ(w.Placed()[0].scale, 1.0f);

    w.brush.SetAttributes("circle;40;100;180;10;50;150;1;9;100");
    w.brush.Apply();
    std::map<int, size_t> scales;
    for (const FlairInstance& flair : w.Placed())
    {
        const float percent = flair.scale * 100.0f;
        ASSERT_NEAR(percent, std::round(percent), 1e-3f);
        ASSERT_GE(std::lround(percent), 50);
        ASSERT_LE(std::lround(percent), 150);
        ++scales[static_cast<int>(std::lround(percent))];
    }
    EXPECT_GT(scales.size(), 90u);
}

// Flair placed where the shadow channel is 0 is black; at full light it takes the flair colour.
TEST(FlairBrush, TheShadowTintsTheFlair)
{
    for (const auto& [shadow, tint] : {std::pair<uint8_t, uint8_t>{0, 0}, {255, 255}, {51, 51}})
    {
        FlairWorld w(shadow);
        w.brush.SetAttributes("circle;1;100;180;0;100;100;1;9;100");
        w.brush.ModifyMap(4.0f, 4.0f, 0.0f);
        ASSERT_EQ(w.Placed().size(), 1u);
        EXPECT_EQ(w.Placed()[0].red, tint) << int{shadow};
        EXPECT_EQ(w.Placed()[0].blue, tint) << int{shadow};
        EXPECT_EQ(w.Placed()[0].spare, 0);
    }
}

// The palette text: its defaults, four pairs storing three, a short text keeping the values of its missing
// fields, and a type beyond a byte held at 255.
TEST(FlairBrush, PaletteTexts)
{
    FlairWorld w;
    std::string text;
    w.brush.GetAttributes(text);
    EXPECT_EQ(text, "circle:10:20:180:0:100:100:");
    w.brush.SetAttributes("square;60;50;90;5;80;120;4;1;10;2;20;3;30;4;40");
    const FlairBrushSettings& settings = w.brush.GetSettings();
    EXPECT_EQ(w.brush.GetSize(), 40.0f);
    EXPECT_EQ(settings.count, 3);
    EXPECT_THAT(settings.types, ElementsAre(1, 2, 3));
    EXPECT_THAT(settings.weights, ElementsAre(10, 20, 30));
    w.brush.GetAttributes(text);
    EXPECT_EQ(text, "square:40:50:90:5:80:120:");
    w.brush.SetAttributes("circle;12");
    w.brush.GetAttributes(text);
    EXPECT_EQ(text, "circle:12:50:90:5:80:120:");
    EXPECT_EQ(settings.count, 3);
    w.brush.SetAttributes("circle;12;50;90;5;80;120;2;300");
    EXPECT_EQ(settings.count, 2);
    EXPECT_THAT(settings.types, ElementsAre(255, 2, 3));
    EXPECT_THAT(settings.weights, ElementsAre(10, 20, 30));
}

// The density keys stop at 1 and 100; the type keys stop at 1 and 255 without a chat line; the mode keys say
// what they switch to.
TEST(FlairBrush, Keys)
{
    FlairWorld w;
    w.world.journal.clear();
    w.brush.SetStrength(100.0f);
    w.brush.HandleInput(QMBrush::kKeyEquals, 255, false, false, false);
    EXPECT_EQ(w.brush.GetStrength(), 100.0f);
    w.brush.SetStrength(1.0f);
    w.brush.HandleInput(QMBrush::kKeyMinus, 255, false, false, false);
    EXPECT_EQ(w.brush.GetStrength(), 1.0f);
    w.brush.SetAttributes("circle;10;20;180;0;100;100;1;1;50");
    w.brush.HandleInput(FlairBrush::kKeySubtract, 255, false, false, false);
    EXPECT_EQ(w.brush.GetSettings().types[0], 1);
    w.brush.HandleInput(FlairBrush::kKeyAdd, 255, false, false, false);
    w.brush.SetAttributes("circle;10;20;180;0;100;100;1;255;50");
    w.brush.HandleInput(FlairBrush::kKeyAdd, 255, false, false, false);
    EXPECT_EQ(w.brush.GetSettings().types[0], 255);
    w.brush.HandleInput(FlairBrush::kKeyDivide, 255, false, false, false);
    EXPECT_EQ(w.brush.GetMode(), QMBrush::kLower);
    w.brush.HandleInput(FlairBrush::kKeyMultiply, 255, false, false, false);
    EXPECT_EQ(w.brush.GetMode(), QMBrush::kLift);
    EXPECT_THAT(w.Lines("send 14 14124"),
                ElementsAre("send 14 14124 Setting flair number to 2", "send 14 14124 Removing flair",
                            "send 14 14124 Adding flair"));
    EXPECT_FALSE(w.brush.UndoOperationSet());
    EXPECT_FALSE(w.brush.EndOperationSet());

    // F4 asks the colour chooser from the flair colour; the answer becomes the flair colour.
    std::vector<std::array<uint8_t, 3>> starts;
    QMTerrainManager::ColourAnswer answer;
    w.tool.SetColourRequester(
        [&](const std::array<uint8_t, 3>& start, std::array<uint32_t, 16>&,
            QMTerrainManager::ColourAnswer given)
        {
            starts.push_back(start);
            answer = std::move(given);
        });
    w.brush.HandleInput(QMBrush::kKeyF4, 255, false, false, false);
    ASSERT_TRUE(answer);
    EXPECT_EQ(starts[0], (std::array<uint8_t, 3>{255, 255, 255}));
    answer(std::array<uint8_t, 3>{51, 102, 0});
    EXPECT_FLOAT_EQ(w.brush.GetFlairColour()[0], 0.2f);
    EXPECT_FLOAT_EQ(w.brush.GetFlairColour()[1], 0.4f);
    EXPECT_EQ(w.brush.GetFlairColour()[2], 0.0f);
}

// Removal takes the flair near the reticule, and the brush does nothing before its first hit.
TEST(FlairBrush, RemovalNearTheReticule)
{
    FlairWorld w;
    NiNodePtr marker = new NiNode();
    marker->SetName(QMBrush::kReticuleAsset);
    w.brush.InitGraphic(marker);
    w.brush.SetAttributes("circle;3;100;180;0;100;100;1;9;100");
    w.brush.TakePick(true, 16.3f, 0.0f, 15.8f);
    w.brush.Apply();
    const size_t near = w.Placed().size();
    ASSERT_GT(near, 0u);
    w.brush.TakePick(true, 2.0f, 0.0f, 2.0f);
    w.brush.Apply();
    const size_t all = w.Placed().size();
    ASSERT_GT(all, near);
    w.brush.HandleInput(FlairBrush::kKeyDivide, 255, false, false, false);
    w.brush.TakePick(true, 16.3f, 0.0f, 15.8f);
    w.brush.Apply();
    EXPECT_EQ(w.Placed().size(), all - near);
    for (const FlairInstance& flair : w.Placed())
        EXPECT_LT(flair.x, 8.0f);

    FlairBrush fresh;
    fresh.SetTerrainManager(&w.tool);
    EXPECT_FALSE(fresh.Apply());
}

// The scene brush changes nothing without a selected scene or with the overlay off; with both it paints the
// selected number (0 when erasing) and its undo restores the map.
TEST(SceneBrush, PaintsTheSelectedSceneWhileTheOverlayShows)
{
    SceneWorld w;
    const std::vector<uint8_t> before = w.Chunk(0).sceneMap;
    for (const auto& [selected, overlay] : {std::pair<uint8_t, bool>{255, true}, {3, false}})
    {
        w.scenes.SetSelectedSceneNumber(selected);
        w.scenes.SetSceneOverlay(overlay);
        w.brush.Apply();
        EXPECT_EQ(w.Chunk(0).sceneMap, before);
        EXPECT_FALSE(w.brush.EndOperationSet());
    }
    w.scenes.SetSelectedSceneNumber(3);
    w.scenes.SetSceneOverlay(true);
    w.brush.Apply();
    EXPECT_EQ(w.tool.GetSceneAt(8.0f, 8.0f), 3);
    EXPECT_EQ(w.tool.GetSceneAt(12.0f, 8.0f), 1);
    w.brush.HandleInput(QMBrush::kKeySemicolon, 255, false, false, false);
    EXPECT_EQ(w.brush.GetMode(), SceneBrush::kErase);
    w.brush.Apply();
    EXPECT_EQ(w.tool.GetSceneAt(8.0f, 8.0f), 0);
    EXPECT_TRUE(w.brush.EndOperationSet());
    EXPECT_TRUE(w.brush.UndoOperationSet());
    EXPECT_EQ(w.Chunk(0).sceneMap, before);
    EXPECT_TRUE(w.brush.RedoOperationSet());
    EXPECT_EQ(w.tool.GetSceneAt(8.0f, 8.0f), 0);
    const std::vector<std::string> dirty = w.Lines("send 8 7041");
    ASSERT_FALSE(dirty.empty());
    EXPECT_EQ(dirty.back(), "send 8 7041 8 8 0 scene");
}

// The scene brush's text: size and mode, and the text that sets them.
TEST(SceneBrush, Texts)
{
    SceneWorld w;
    w.brush.SetSize(10.0f);
    std::string text;
    w.brush.GetAttributes(text);
    EXPECT_EQ(text, "10;add;");
    w.brush.SetAttributes("12;erase;");
    EXPECT_EQ(w.brush.GetSize(), 12.0f);
    EXPECT_EQ(w.brush.GetMode(), SceneBrush::kErase);
    w.brush.SetAttributes("14");
    EXPECT_EQ(w.brush.GetMode(), SceneBrush::kErase);
    w.brush.GetAttributes(text);
    EXPECT_EQ(text, "14;erase;");
}
