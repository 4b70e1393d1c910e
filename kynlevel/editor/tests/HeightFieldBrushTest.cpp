// The brush base through the height brush: settings and their limits, weights and falloffs, the brush
// image, the smoothing kernel, strokes and undo, the temporary modes, the attribute text, painting after a
// press inside the window, the shared reticule and what the height brush reports dirty.
#include "BrushTestSupport.h"

#include "kyninput/InputMsg6010.h"
#include "kynlevel/QMMsg7079.h"
#include "kynlevel/Zone.h"
#include "kynlevel/editor/HeightFieldBrush.h"
#include "kynresmgr2/ResMgrFileData.h"
#include "kynresmgr2/ResMgrOpenFileMsg.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

using ::testing::ElementsAre;

namespace
{
// A 2 × 2 terrain of 9 × 9 samples at spacing 2 (16 units a chunk), every height 5, and a height brush on
// it with a frame time of 1/30 s.
struct HeightWorld : BrushWorld
{
    HeightWorld()
    {
        FixtureChunk chunk;
        chunk.a = 9;
        chunk.height = 5.0f;
        Load(2, 2, chunk);
        tool.SetLastFrameTime(QMBrush::kFrameUnit);
        brush.SetTerrainManager(&tool);
        world.journal.clear();
    }
    ~HeightWorld() { world.journal.clear(); }

    // One stroke at a point: a press, one frame of painting, the release.
    void Stroke(float x, float z)
    {
        brush.TakePick(true, x, tool.GetHeightAt(x, z), z);
        brush.Apply();
        brush.EndOperationSet();
    }

    HeightFieldBrush brush;
};

// The 2 × 1 TGA image of a black and a white texel, stored top row first.
std::vector<uint8_t> BlackWhiteImage()
{
    std::vector<uint8_t> tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 24, 0x20};
    tga.insert(tga.end(), {0, 0, 0, 255, 255, 255});
    return tga;
}
} // namespace

// Sizes, strengths and falloffs stay within their limits by the keys, and the radius follows the size.
TEST(HeightFieldBrush, TheKeysHoldTheSettingsWithinTheirLimits)
{
    HeightWorld w;
    EXPECT_FLOAT_EQ(w.brush.GetRadius(), 8.00001f);
    struct Case
    {
        int32_t key;
        bool shift;
        float size;
        float strength;
        float falloff;
        float wantSize;
        float wantStrength;
        float wantFalloff;
    };
    const Case cases[] = {
        {QMBrush::kKeyEquals, false, 10, 10, 0, 10, 10, 0},
        {QMBrush::kKeyMinus, false, 10, 1, 0, 10, 1, 0},
        {QMBrush::kKeyEquals, false, 10, 4, 0, 10, 5, 0},
        {QMBrush::kKeyRightBracket, false, 150, 1, 0, 150, 1, 0},
        {QMBrush::kKeyLeftBracket, false, 1, 1, 0, 1, 1, 0},
        {QMBrush::kKeyLeftBracket, true, 10, 1, -0.4f, 10, 1, -1.4f},
        {QMBrush::kKeyRightBracket, true, 10, 1, 7, 10, 1, 8},
    };
    for (const Case& c : cases)
    {
        w.brush.SetSize(c.size);
        w.brush.SetStrength(c.strength);
        w.brush.SetFalloff(c.falloff, true);
        w.brush.HandleInput(c.key, 255, false, false, c.shift);
        EXPECT_EQ(w.brush.GetSize(), c.wantSize) << c.key;
        EXPECT_EQ(w.brush.GetStrength(), c.wantStrength) << c.key;
        EXPECT_FLOAT_EQ(w.brush.GetFalloff(), c.wantFalloff) << c.key;
    }
    w.brush.SetSize(1.0f);
    EXPECT_FLOAT_EQ(w.brush.GetRadius(), 0.80001f);
    w.brush.SetSize(400.0f);
    EXPECT_EQ(w.brush.GetSize(), 150.0f);
}

// The circle's falloff: linear at 0.5, (1 - t)^6 at 0, 1 - t^6 at 1, and the two presses of Shift+[ from 0.6
// give -1.4, a very soft (1 - t)^20; at 0.5 the amount is strength / 10 at the centre and nothing at the rim.
TEST(HeightFieldBrush, FalloffsAndAmountsAtTheCentreAndTheRim)
{
    HeightWorld w;
    const float r2 = w.brush.GetRadius() * w.brush.GetRadius();
    struct Case
    {
        float falloff;
        float t;
        float want;
    };
    const Case cases[] = {
        {0.5f, 0.5f, 0.5f},
        {0.0f, 0.5f, std::pow(0.5f, 6.0f)},
        {1.0f, 0.5f, 1.0f - std::pow(0.5f, 6.0f)},
        {-1.4f, 0.25f, std::pow(0.75f, 20.0f)},
        {0.5f, 2.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        w.brush.SetFalloff(c.falloff, true);
        EXPECT_NEAR(w.brush.GetCircleFalloff(c.t * c.t * r2), c.want, 1e-5f) << c.falloff << " " << c.t;
    }
    w.brush.SetFalloff(0.6f, true);
    w.brush.HandleInput(QMBrush::kKeyLeftBracket, 255, false, false, true);
    w.brush.HandleInput(QMBrush::kKeyLeftBracket, 255, false, false, true);
    EXPECT_NEAR(w.brush.GetCircleFalloff(0.0625f * r2), std::pow(0.75f, 20.0f), 1e-6f);
    w.brush.SetFalloff(0.3f, false);
    EXPECT_EQ(w.brush.GetCircleFalloff(r2), 1.0f);

    // Lift at strength 10 and falloff 0.5 for one thirtieth of a second: 1 at the centre, 0 at the radius.
    w.brush.SetStrength(10.0f);
    w.brush.SetFalloff(0.5f, true);
    w.brush.TakePick(true, 16.0f, 5.0f, 16.0f);
    EXPECT_TRUE(w.brush.Apply());
    EXPECT_FLOAT_EQ(w.Height(0, 8, 8), 6.0f);
    EXPECT_NEAR(w.tool.GetHeightAt(24.0f, 16.0f), 5.0f, 1e-5f);
    EXPECT_NEAR(w.tool.GetHeightAt(20.0f, 16.0f), 5.5f, 1e-5f);
}

// The square's falloff multiplies the edge distances of both axes: full in the middle, nothing on the edge.
TEST(HeightFieldBrush, TheSquareFalloffFollowsTheRectangle)
{
    HeightWorld w;
    w.brush.HandleInput(QMBrush::kKeyApostrophe, 255, false, false, false);
    ASSERT_EQ(w.brush.GetShape(), QMBrush::kSquare);
    w.brush.SetStrength(10.0f);
    w.brush.TakePick(true, 16.0f, 5.0f, 16.0f);
    w.brush.Apply();
    EXPECT_FLOAT_EQ(w.Height(0, 8, 8), 6.0f);
    EXPECT_NEAR(w.tool.GetHeightAt(8.0f, 16.0f), 5.0f, 1e-4f);
}

// A zone loaded in the editor brings a larger terrain: the tool's brushes take its bounds, so a square
// brush beyond the old terrain's edge paints where it is pointed. A new zone's terrain is in when the zone
// is announced; a loaded zone's comes after it, and the tool's next frame hands it over.
TEST(HeightFieldBrush, AZoneLoadedInTheEditorGivesTheBrushesItsBounds)
{
    for (const bool terrainAfterZone : {false, true})
    {
        SCOPED_TRACE(terrainAfterZone ? "terrain after the zone" : "terrain before the zone");
        BrushWorld w;
        FixtureChunk chunk;
        chunk.a = 9;
        chunk.height = 5.0f;
        w.Load(1, 1, chunk);
        w.tool.CreateBrushes();
        Zone zone(GetKYNInterfaceTable());
        if (terrainAfterZone)
        {
            w.tool.OnZoneLoaded(zone);
            w.Load(2, 2, chunk);
            w.tool.IsActive(true);
            w.tool.Run(0.0f, QMBrush::kFrameUnit);
        }
        else
        {
            w.Load(2, 2, chunk);
            w.tool.OnZoneLoaded(zone);
        }
        w.tool.SetLastFrameTime(QMBrush::kFrameUnit);
        QMBrush& brush = *w.tool.GetCurrentBrush();
        brush.HandleInput(QMBrush::kKeyApostrophe, 255, false, false, false);
        ASSERT_EQ(brush.GetShape(), QMBrush::kSquare);
        brush.SetStrength(10.0f);
        brush.TakePick(true, 24.0f, 5.0f, 24.0f);
        brush.Apply();
        EXPECT_FLOAT_EQ(w.tool.GetHeightAt(24.0f, 24.0f), 6.0f);
    }
}

// The grey image scales the amount over the brush rectangle, mirrored in both axes; the blank name drops it.
TEST(HeightFieldBrush, TheBrushImageIsMirroredOverTheRectangle)
{
    HeightWorld w;
    w.world.resmgr.Answer<ResMgrOpenFileMsg>(
        [](ResMgrOpenFileMsg& open)
        {
            if (open.fileName != "textures/qm/brushes/halves.tga")
                return false;
            open.data = new ResMgrFileData(BlackWhiteImage());
            return true;
        });
    w.brush.SetBrushImage("textures/qm/brushes/halves.tga");
    ASSERT_TRUE(w.brush.HasBrushImage());
    w.brush.SetStrength(10.0f);
    w.brush.SetFalloff(0.0f, false);
    w.brush.TakePick(true, 16.0f, 5.0f, 16.0f);
    w.brush.Apply();
    // The rectangle's low x takes the image's last column (white: nothing), its high x the first (black).
    EXPECT_FLOAT_EQ(w.tool.GetHeightAt(8.0f, 16.0f), 5.0f);
    EXPECT_FLOAT_EQ(w.tool.GetHeightAt(24.0f, 16.0f), 6.0f);
    w.brush.SetBrushImage("textures/0_blank.tga");
    EXPECT_FALSE(w.brush.HasBrushImage());
    // A name the resource manager has no file for leaves the brush without an image.
    w.brush.SetBrushImage("textures/missing.tga");
    EXPECT_FALSE(w.brush.HasBrushImage());
}

// At strength 10 the kernel's weights are 0.2083333 at the edges, 0.1041667 at the corners and -0.25 at the
// point; a neighbour outside the brush gives half its weight to the point.
TEST(HeightFieldBrush, TheSmoothingKernelAtStrength10)
{
    HeightWorld w;
    w.brush.TakePick(true, 16.0f, 5.0f, 16.0f);
    const float c = 10.0f * 10.0f / 30.0f * 0.5f;
    const std::array<float, 9> inside = w.brush.GetSmoothKernel(16.0f, 16.0f, c);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(inside[i], 0.2083333f, 1e-6f) << i;
    for (size_t i = 4; i < 8; ++i)
        EXPECT_NEAR(inside[i], 0.1041667f, 1e-6f) << i;
    EXPECT_NEAR(inside[8], -0.25f, 1e-6f);
    // At the rim the neighbour beyond it counts half.
    const std::array<float, 9> rim = w.brush.GetSmoothKernel(24.0f, 16.0f, c);
    EXPECT_NEAR(rim[1], 0.2083333f / 2.0f, 1e-6f);
    float sum = 0.0f;
    for (float weight : rim)
        sum += weight;
    EXPECT_NEAR(sum, 1.0f, 1e-5f);

    // Smoothing a single raised vertex reads the heights from before the Apply and overshoots unclamped.
    w.tool.SetHeightAt(16.0f, 16.0f, 17.0f);
    w.brush.SetMode(QMBrush::kSmooth);
    w.brush.SetStrength(10.0f);
    w.brush.Apply();
    EXPECT_NEAR(w.Height(0, 8, 8), 17.0f * -0.25f + 5.0f * 1.25f, 1e-4f);
    EXPECT_NEAR(w.tool.GetHeightAt(16.0f, 18.0f), 5.0f + 12.0f * 0.2083333f, 1e-4f);
}

// Plateau flattens to the height where the stroke began, whatever the strength and the falloff.
TEST(HeightFieldBrush, PlateauTakesTheHeightWhereTheStrokeBegan)
{
    HeightWorld w;
    w.tool.SetHeightAt(16.0f, 16.0f, 9.0f);
    w.brush.SetMode(QMBrush::kPlateau);
    w.brush.TakePick(true, 16.0f, 9.0f, 16.0f);
    w.brush.HandleInput(0, QMBrush::kLeftButton, false, false, false);
    EXPECT_EQ(w.brush.GetPlateauHeight(), 9.0f);
    w.brush.Apply();
    EXPECT_EQ(w.tool.GetHeightAt(22.0f, 12.0f), 9.0f);
    EXPECT_EQ(w.tool.GetHeightAt(30.0f, 30.0f), 5.0f);
}

// Seven strokes keep six undo steps; a stroke after an undo empties the redo stack; a point changed twice in
// a stroke comes back to its value from before the stroke.
TEST(HeightFieldBrush, StrokesUndoAndRedo)
{
    HeightWorld w;
    for (int stroke = 0; stroke < 7; ++stroke)
        w.Stroke(16.0f, 16.0f);
    EXPECT_EQ(w.brush.GetUndoCount(), 6u);
    int undone = 0;
    while (w.brush.UndoOperationSet())
        ++undone;
    EXPECT_EQ(undone, 6);
    // The first stroke cannot be undone: its rise stays.
    EXPECT_NEAR(w.Height(0, 8, 8), 5.0f + 0.1f, 1e-5f);
    EXPECT_EQ(w.brush.GetRedoCount(), 6u);
    EXPECT_TRUE(w.brush.RedoOperationSet());
    EXPECT_NEAR(w.Height(0, 8, 8), 5.2f, 1e-5f);
    w.Stroke(16.0f, 16.0f);
    EXPECT_EQ(w.brush.GetRedoCount(), 0u);
    EXPECT_FALSE(w.brush.RedoOperationSet());

    // Two frames of one stroke are one undo step back to the value before both.
    HeightWorld two;
    two.brush.TakePick(true, 16.0f, 5.0f, 16.0f);
    two.brush.Apply();
    two.brush.Apply();
    two.brush.EndOperationSet();
    EXPECT_NEAR(two.Height(0, 8, 8), 5.2f, 1e-5f);
    EXPECT_TRUE(two.brush.UndoOperationSet());
    EXPECT_EQ(two.Height(0, 8, 8), 5.0f);
    EXPECT_FALSE(two.brush.EndOperationSet());
}

// A vertex on a chunk border is listed by both chunks but staged and raised once per Apply, in both
// chunks' copies, and the undo restores both.
TEST(HeightFieldBrush, ABorderVertexIsWrittenOnceAndUndoneInBothChunks)
{
    HeightWorld w;
    w.Stroke(16.0f, 16.0f);
    EXPECT_NEAR(w.Height(0, 8, 8), 5.1f, 1e-5f);
    EXPECT_EQ(w.Height(0, 8, 8), w.Height(1, 8, 0));
    EXPECT_EQ(w.Height(0, 8, 8), w.Height(2, 0, 8));
    EXPECT_EQ(w.Height(0, 8, 8), w.Height(3, 0, 0));
    EXPECT_EQ(w.Height(0, 6, 8), w.Height(1, 6, 0));
    EXPECT_TRUE(w.brush.UndoOperationSet());
    for (uint32_t chunk = 0; chunk < 4; ++chunk)
        for (float height : w.Chunk(chunk).heights)
            ASSERT_EQ(height, 5.0f) << chunk;
}

// Ctrl held over lower gives lift, Shift smooth, Alt plateau; releasing them restores the mode.
TEST(HeightFieldBrush, TemporaryModesWhileModifiersAreHeld)
{
    HeightWorld w;
    struct Case
    {
        int32_t mode;
        bool ctrl;
        bool alt;
        bool shift;
        int32_t held;
    };
    const Case cases[] = {
        {QMBrush::kLower, true, false, false, QMBrush::kLift},
        {QMBrush::kLift, true, false, false, QMBrush::kLower},
        {QMBrush::kSmooth, false, false, true, QMBrush::kLift},
        {QMBrush::kLift, false, true, false, QMBrush::kPlateau},
        {QMBrush::kLower, true, true, false, QMBrush::kLower},
    };
    for (const Case& c : cases)
    {
        w.brush.SetMode(c.mode);
        QMModifierKeys::ctrl = c.ctrl;
        QMModifierKeys::alt = c.alt;
        QMModifierKeys::shift = c.shift;
        w.brush.Update();
        EXPECT_EQ(w.brush.GetMode(), c.held) << c.mode;
        w.brush.Update();
        EXPECT_EQ(w.brush.GetMode(), c.held) << c.mode;
        QMModifierKeys::Clear();
        w.brush.Update();
        EXPECT_EQ(w.brush.GetMode(), c.mode);
    }
}

// The attribute text: the defaults' text, and a text read field by field where a missing field keeps its
// value.
TEST(HeightFieldBrush, AttributeTexts)
{
    HeightWorld w;
    std::string text;
    w.brush.GetAttributes(text);
    EXPECT_EQ(text, "circle:lift:10:1:0:20:true:");
    w.brush.SetAttributes("square;12;3;0.25;x;y;false");
    w.brush.GetAttributes(text);
    EXPECT_EQ(text, "square:lift:12:3:0.25:20:false:");
    w.brush.SetAttributes("circle;400");
    w.brush.GetAttributes(text);
    EXPECT_EQ(text, "circle:lift:150:3:0.25:20:false:");
    w.brush.SetAttributes("");
    w.brush.GetAttributes(text);
    EXPECT_EQ(text, "circle:lift:150:3:0.25:20:false:");
}

// A left press inside the window starts painting, outside it does not, and every later input event stops it.
TEST(HeightFieldBrush, PaintingStartsWithAPressInsideTheWindow)
{
    HeightWorld w;
    int32_t cursorX = 50;
    w.world.input.Answer<InputMsg6010>(
        [&cursorX](InputMsg6010& cursor)
        {
            cursor.x = cursorX;
            cursor.y = 99;
            return true;
        });
    w.brush.HandleInput(0, QMBrush::kLeftButton, false, false, false);
    EXPECT_TRUE(w.brush.IsPainting());
    w.brush.HandleInput(0, 255, false, false, false);
    EXPECT_FALSE(w.brush.IsPainting());
    cursorX = 100;
    w.brush.HandleInput(0, QMBrush::kLeftButton, false, false, false);
    EXPECT_FALSE(w.brush.IsPainting());
    cursorX = -1;
    w.brush.HandleInput(0, QMBrush::kLeftButton, false, false, false);
    EXPECT_FALSE(w.brush.IsPainting());
}

// The height brush reports heights, flair and physics per Apply at the picked point, flair and physics for a
// closed stroke over its extent, and all three for an undo.
TEST(HeightFieldBrush, TerrainDirtyFlags)
{
    HeightWorld w;
    w.brush.SetSize(3.0f);
    w.brush.TakePick(true, 16.5f, 5.0f, 15.5f);
    w.brush.Apply();
    w.brush.EndOperationSet();
    w.brush.UndoOperationSet();
    EXPECT_THAT(w.Lines("send 8 7041"), ElementsAre("send 8 7041 16.5 15.5 2.40001 heights,flair,physics",
                                                    "send 8 7041 14 16 4 flair,physics",
                                                    "send 8 7041 14 16 4 heights,flair,physics"));
    // Every Apply marks the terrain modified, also when nothing was under the brush.
    EXPECT_EQ(w.Lines("send 8 7047").size(), 1u);
}

// The reticule: asked of the resource manager, taken from the answer, drawn, projected while active and
// stopped when not, and taken away by the first brush destroyed.
TEST(HeightFieldBrush, TheSharedReticule)
{
    HeightWorld w;
    w.brush.LoadBrushGraphic();
    EXPECT_THAT(w.Lines("send 1 11008"),
                ElementsAre("send 1 11008 QM_TERRAIN_BRUSH_CENTER kind 10 to 2 1 0 0 0.7 size 0.3"));
    NiNodePtr built = new NiNode();
    NiNodePtr marker = new NiNode();
    marker->SetName("QM_TERRAIN_BRUSH_CENTER");
    built->AttachChild(marker);
    NiNodePtr stranger = new NiNode();
    w.brush.InitGraphic(stranger);
    EXPECT_EQ(QMBrush::GetReticule(), nullptr);
    w.brush.InitGraphic(built);
    ASSERT_EQ(QMBrush::GetReticule(), built.data());
    EXPECT_EQ(built->GetName(), "QM_BRUSH_C");
    EXPECT_TRUE(built->GetAppCulled());
    w.brush.OnActivate();
    w.brush.TakePick(true, 16.0f, 5.0f, 16.0f);
    EXPECT_FALSE(built->GetAppCulled());
    EXPECT_EQ(built->GetTranslate(), NiPoint3(16.0f, 5.25f, 16.0f));
    EXPECT_EQ(QMBrush::GetReticuleX(), 16.0f);
    // The projection is sent again only when the reticule is marked dirty.
    w.brush.TakePick(true, 18.0f, 5.0f, 16.0f);
    w.brush.OnDeactivate();
    {
        auto other = std::make_unique<HeightFieldBrush>();
        other.reset();
    }
    EXPECT_EQ(QMBrush::GetReticule(), nullptr);
    EXPECT_THAT(w.Lines("post 15"),
                ElementsAre("post 15 10009 1.0 pass 33 mode 4 QM_BRUSH_C",
                            "post 15 10012 0.6 type 13 start -8.00001 8.00001 near 0.3 far 50",
                            "post 15 10012 0.6 type 13 stop", "post 15 10012 0.6 type 13 stop",
                            "post 15 10020 1.0"));
}

// The terrain tool makes the painting brushes, the current one asks for the marker, and the posted answer
// (7079, holding the built node) becomes the reticule of all brushes until the tool lets them go.
TEST(HeightFieldBrush, TheToolHandsTheBuiltMarkerToItsBrushes)
{
    BrushWorld w;
    w.tool.CreateBrushes();
    EXPECT_EQ(w.Lines("send 1 11008").size(), 1u);
    ASSERT_NE(dynamic_cast<HeightFieldBrush*>(w.tool.GetCurrentBrush()), nullptr);
    auto loaded = QMMsg7079::Create();
    loaded->asset = new NiNode();
    NiNodePtr marker = new NiNode();
    marker->SetName(QMBrush::kReticuleAsset);
    loaded->asset->AttachChild(marker);
    const NiNode* const built = loaded->asset.data();
    w.tool.iSendMessage(*loaded);
    loaded.reset();
    EXPECT_EQ(QMBrush::GetReticule(), built);
    w.tool.Shutdown();
    EXPECT_EQ(QMBrush::GetReticule(), nullptr);
    EXPECT_EQ(w.Lines("post 15 10020").size(), 1u);
}
