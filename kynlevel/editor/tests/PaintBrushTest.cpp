// The tint, blend and light brushes: their grids and radii, what each mode does to its map, their panel
// texts and the mended short texts, the slider keys, the texture previews, the saturated stores of an
// overshoot and the colour chooser's answers.
#include "BrushTestSupport.h"

#include "database/TMapMappedObjects.h"
#include "kyngame/KYNMsg5001.h"
#include "kynlevel/editor/AlphaBrush.h"
#include "kynlevel/editor/ColorBrush.h"
#include "kynlevel/editor/ShadowBrush.h"
#include "kynutil/KynStringConvert.h"
#include "platform/dialog/ColourChooser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

using ::testing::ElementsAre;

namespace
{
// A 2 × 2 terrain of 9 × 9 samples at spacing 2: colour maps 8 × 8 (a texel every 2 units), blend maps
// 16 × 16 (every unit), colour texels grey 128, blend texels the given bytes; a frame of 1/30 s.
struct PaintWorld : BrushWorld
{
    explicit PaintWorld(std::array<uint8_t, 4> blend = {0, 0, 0, 255})
    {
        FixtureChunk chunk;
        chunk.a = 9;
        chunk.colourSize = 8;
        chunk.blendSize = 16;
        chunk.blend = blend;
        Load(2, 2, chunk);
        tool.SetLastFrameTime(QMBrush::kFrameUnit);
    }
    template <typename Brush> std::unique_ptr<Brush> Make()
    {
        auto brush = std::make_unique<Brush>();
        brush->SetTerrainManager(&tool);
        return brush;
    }
};

std::vector<int> Bytes(const uint8_t* texel)
{
    return {texel[0], texel[1], texel[2], texel[3]};
}
} // namespace

// The tint brush paints the colour texels with radius 8.00001, the blend brushes the blend texels with half
// that; the colour brushes start with falloff 0.6.
TEST(PaintBrush, GridsRadiiAndDefaults)
{
    PaintWorld w;
    auto colour = w.Make<ColorBrush>();
    auto alpha = w.Make<AlphaBrush>();
    auto shadow = w.Make<ShadowBrush>();
    EXPECT_FLOAT_EQ(colour->GetRadius(), 8.00001f);
    EXPECT_FLOAT_EQ(alpha->GetRadius(), 4.00001f);
    EXPECT_FLOAT_EQ(shadow->GetRadius(), 4.00001f);
    EXPECT_FLOAT_EQ(colour->GetFalloff(), 0.6f);
    EXPECT_EQ(alpha->GetShownChunk(), -1);
    // The pick snaps to the texel corner, the reticule sits half a texel further.
    colour->TakePick(true, 16.0f, 0.0f, 16.0f);
    EXPECT_EQ(colour->GetCentreX(), 14.0f);
    alpha->TakePick(true, 5.4f, 0.0f, 5.6f);
    EXPECT_EQ(alpha->GetCentreX(), 5.0f);
    EXPECT_EQ(alpha->GetCentreZ(), 6.0f);
}

// Lift moves the tint 20% of the way to the brush colour per frame at strength 10, lower toward grey, and
// the fourth component is written full in every mode; the semicolon skips plateau.
TEST(PaintBrush, TheTintBrushLiftsAndLowers)
{
    PaintWorld w;
    auto brush = w.Make<ColorBrush>();
    brush->SetAttributes("circle;10;10;0.6;false;255;0;0");
    brush->TakePick(true, 8.0f, 0.0f, 8.0f);
    ASSERT_TRUE(brush->Apply());
    // The texel holds blue, green, red: the red brush raises byte 2.
    EXPECT_THAT(Bytes(w.ColourTexel(0, 4, 4)), ElementsAre(102, 102, 153, 255));
    brush->SetMode(QMBrush::kLower);
    w.Chunk(0).colourMap[(4 * 8 + 4) * 4 + 3] = 7;
    brush->Apply();
    // 0.6 of the way back: red 153 → 0.8 × 0.6 + 0.1 = 0.58, the others 102 → 0.42.
    EXPECT_THAT(Bytes(w.ColourTexel(0, 4, 4)), ElementsAre(107, 107, 147, 255));
    EXPECT_TRUE(brush->UndoOperationSet() == false);
    brush->EndOperationSet();
    EXPECT_TRUE(brush->UndoOperationSet());
    EXPECT_THAT(Bytes(w.ColourTexel(0, 4, 4)), ElementsAre(128, 128, 128, 255));
    EXPECT_THAT(w.Lines("send 8 7041"),
                ElementsAre("send 8 7041 8 8 8.00001 colour", "send 8 7041 8 8 8.00001 colour",
                            "send 8 7041 0 8 16 colour"));
    brush->SetMode(QMBrush::kSmooth);
    brush->HandleInput(QMBrush::kKeySemicolon, 255, false, false, false);
    EXPECT_EQ(brush->GetMode(), QMBrush::kLift);
}

// The blend brush paints the switched-on channels toward their targets alike in lift, lower and plateau,
// reports the blend map and undoes all four channels.
TEST(PaintBrush, TheBlendBrushPaintsItsChannels)
{
    for (int32_t mode : {QMBrush::kLift, QMBrush::kLower, QMBrush::kPlateau})
    {
        PaintWorld w;
        auto brush = w.Make<AlphaBrush>();
        brush->SetAttributes("circle;10;10;0.5;false;256;true;256;false;0;true");
        brush->SetMode(mode);
        brush->TakePick(true, 8.0f, 0.0f, 8.0f);
        brush->Apply();
        // Layer 1 (byte 2) all the way to 1, layer 2 (byte 1) off, layer 3 (byte 0) at its target 0.
        EXPECT_THAT(Bytes(w.BlendTexel(0, 8, 8)), ElementsAre(0, 0, 255, 255)) << mode;
        EXPECT_THAT(Bytes(w.BlendTexel(0, 8, 12)), ElementsAre(0, 0, 255, 255)) << mode;
        EXPECT_THAT(Bytes(w.BlendTexel(0, 8, 13)), ElementsAre(0, 0, 0, 255)) << mode;
        EXPECT_THAT(w.Lines("send 8 7041"), ElementsAre("send 8 7041 8 8 4.00001 blend"));
        brush->EndOperationSet();
        brush->UndoOperationSet();
        EXPECT_THAT(Bytes(w.BlendTexel(0, 8, 8)), ElementsAre(0, 0, 0, 255));
    }
}

// Smoothing at strength 10 overshoots (centre weight -0.25): a 0 texel among 255s is stored saturated at
// 255 instead of wrapping, disabled channels are smoothed too and the shadow channel never.
TEST(PaintBrush, BlendSmoothingAtStrength10StaysInRange)
{
    PaintWorld w({255, 255, 255, 200});
    for (size_t layer = 0; layer < 3; ++layer)
        w.Chunk(0).blendMap[(8 * 16 + 8) * 4 + layer] = 0;
    auto brush = w.Make<AlphaBrush>();
    brush->SetAttributes("circle;10;10;0.5;true;0;false;0;false;0;false");
    brush->SetMode(QMBrush::kSmooth);
    brush->TakePick(true, 8.0f, 0.0f, 8.0f);
    brush->Apply();
    EXPECT_THAT(Bytes(w.BlendTexel(0, 8, 8)), ElementsAre(255, 255, 255, 200));
    // Beside it the hollow pulls the weight down by one edge share.
    EXPECT_THAT(Bytes(w.BlendTexel(0, 8, 9)), ElementsAre(201, 201, 201, 200));
}

// The light brush blends the shadow channel without a clamp: a frame of 0.2 s at strength 10 overshoots 1,
// and the store holds it at 255 instead of wrapping.
TEST(PaintBrush, TheShadowOvershootIsStoredSaturated)
{
    PaintWorld w({10, 20, 30, 128});
    auto brush = w.Make<ShadowBrush>();
    brush->SetStrength(10.0f);
    brush->SetFalloff(0.0f, false);
    brush->SetMode(QMBrush::kLower);
    w.tool.SetLastFrameTime(0.2f);
    brush->TakePick(true, 8.0f, 0.0f, 8.0f);
    brush->Apply();
    EXPECT_THAT(Bytes(w.BlendTexel(0, 8, 8)), ElementsAre(10, 20, 30, 255));
    EXPECT_THAT(w.Lines("send 8 7041"), ElementsAre("send 8 7041 8 8 4.00001 blend"));
    brush->SetMode(QMBrush::kPlateau);
    brush->Apply();
    EXPECT_EQ(w.BlendTexel(0, 8, 8)[3], 255);
}

// The panel texts of the three brushes, the channel target 255 read as 255/256, and short texts that keep
// the values of their missing fields.
TEST(PaintBrush, AttributeTexts)
{
    PaintWorld w;
    auto colour = w.Make<ColorBrush>();
    auto alpha = w.Make<AlphaBrush>();
    auto shadow = w.Make<ShadowBrush>();
    std::string text;
    colour->GetAttributes(text);
    EXPECT_EQ(text, "circle:lift:10:1:0.6:20:true:127:127:127");
    alpha->GetAttributes(text);
    EXPECT_EQ(text, "circle:lift:10:1:0.6:20:true:a:0:");
    text = "unchanged";
    shadow->GetAttributes(text);
    EXPECT_EQ(text, "unchanged");

    alpha->SetAttributes("square;6;3;0.2;false;255;true;64;false;0;true");
    EXPECT_EQ(alpha->GetColour().r, 0.99609375f);
    EXPECT_EQ(alpha->GetColour().g, 0.25f);
    EXPECT_FALSE(alpha->IsChannelOn(1));
    alpha->SetAttributes("square;6;4");
    EXPECT_EQ(alpha->GetStrength(), 4.0f);
    EXPECT_FLOAT_EQ(alpha->GetFalloff(), 0.2f);
    EXPECT_EQ(alpha->GetColour().r, 0.99609375f);
    EXPECT_FALSE(alpha->IsChannelOn(1));
    colour->SetAttributes("circle;12;2;0.5;true;51");
    colour->GetAttributes(text);
    EXPECT_EQ(text, "circle:lift:12:2:0.5:20:true:51:127:127");
    // Channels beyond 0-255 are held to it, and a size that is no number keeps the size.
    colour->SetAttributes("circle;nan;2;0.5;true;2e10;-5;inf");
    colour->GetAttributes(text);
    EXPECT_EQ(text, "circle:lift:12:2:0.5:20:true:255:0:127");
    shadow->SetAttributes("square;30");
    EXPECT_EQ(shadow->GetSize(), 30.0f);
    EXPECT_EQ(shadow->GetShape(), QMBrush::kSquare);
}

// Keys 1, 2 and 3 flip the targets of channels 3, 2 and 1 and send the sliders; F4 asks the front end's
// tint picker of the tint brush, and the light brush's F4 does not reach it.
TEST(PaintBrush, SliderKeysAndTheTintPicker)
{
    PaintWorld w;
    auto alpha = w.Make<AlphaBrush>();
    alpha->HandleInput(AlphaBrush::kKey1, 255, false, false, false);
    alpha->HandleInput(AlphaBrush::kKey1, 255, false, false, false);
    alpha->HandleInput(AlphaBrush::kKey3, 255, false, false, false);
    EXPECT_THAT(w.Lines("send 14 14058"),
                ElementsAre("send 14 14058 50 50 100", "send 14 14058 50 50 0", "send 14 14058 100 50 0"));
    auto colour = w.Make<ColorBrush>();
    colour->HandleInput(ColorBrush::kKeyF4, 255, false, false, false);
    auto shadow = w.Make<ShadowBrush>();
    shadow->HandleInput(ColorBrush::kKeyF4, 255, false, false, false);
    shadow->HandleInput(AlphaBrush::kKey1, 255, false, false, false);
    EXPECT_EQ(w.Lines("send 14 14046").size(), 1u);
    EXPECT_EQ(w.Lines("send 14 14058").size(), 3u);
}

// The first update shows the textures of the chunk under the pick, chunk 0 included; with no chunk there
// four empty previews go out once and no chunk is read.
TEST(PaintBrush, TexturePreviewsOfTheChunkUnderThePick)
{
    std::map<int32_t, TMapTableColumns> rows;
    for (int32_t id : {1, 2, 4})
        rows[id][u"mapTextureResource"][u"texturepath"].SetWString(
            (u"textures/t" + UTF8ToWString(std::to_string(id)) + u".dds").c_str());
    const auto answer = [&rows](KYNMsg5001& query)
    {
        const auto found = rows.find(query.key);
        if (query.tableName != u"mapTextureResource" || query.keyColumn != u"id" || found == rows.end())
            return false;
        query.row = &found->second;
        return true;
    };
    {
        PaintWorld w;
        w.world.gameobj.Answer<KYNMsg5001>(answer);
        auto alpha = w.Make<AlphaBrush>();
        alpha->Update();
        alpha->Update();
        EXPECT_THAT(w.Lines("send 14 14045"),
                    ElementsAre("send 14 14045 [textures/t1.dds][textures/t2.dds][][textures/t4.dds]"));
        EXPECT_EQ(alpha->GetShownChunk(), 0);
    }
    BrushWorld unloaded;
    LevelInitTerrainChunksMsg init;
    init.chunkCount = 4;
    init.chunksAcross = 2;
    init.chunksDown = 2;
    unloaded.terrain.InitTerrainChunks(init);
    unloaded.world.gameobj.Answer<KYNMsg5001>(answer);
    AlphaBrush alpha;
    alpha.SetTerrainManager(&unloaded.tool);
    alpha.Update();
    alpha.Update();
    EXPECT_THAT(unloaded.Lines("send 14 14045"), ElementsAre("send 14 14045 [][][][]"));
    EXPECT_TRUE(unloaded.Lines("send 5 5001").empty());
}

// F4 on the light brush asks the colour chooser at the next update, starting from the current grey; the
// brush takes the answer when it comes, keeps its value on a cancel, and ignores an answer to a request it
// replaced or that arrives after it is gone.
TEST(PaintBrush, TheGreyChooserAnswers)
{
    PaintWorld w;
    std::vector<std::array<uint8_t, 3>> starts;
    std::vector<QMTerrainManager::ColourAnswer> answers;
    w.tool.SetColourRequester(
        [&](const std::array<uint8_t, 3>& start, std::array<uint32_t, 16>& custom,
            QMTerrainManager::ColourAnswer answer)
        {
            EXPECT_EQ(custom.size(), 16u);
            starts.push_back(start);
            answers.push_back(std::move(answer));
        });
    auto brush = w.Make<ShadowBrush>();
    brush->HandleInput(ColorBrush::kKeyF4, 255, false, false, false);
    EXPECT_TRUE(answers.empty());
    brush->Update();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(starts[0], (std::array<uint8_t, 3>{255, 255, 255}));
    answers[0](std::array<uint8_t, 3>{51, 0, 0});
    EXPECT_FLOAT_EQ(brush->GetShadowValue(), 0.2f);

    brush->HandleInput(ColorBrush::kKeyF4, 255, false, false, false);
    brush->Update();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(starts[1], (std::array<uint8_t, 3>{51, 51, 51}));
    answers[1](std::nullopt);
    EXPECT_FLOAT_EQ(brush->GetShadowValue(), 0.2f);

    brush->HandleInput(ColorBrush::kKeyF4, 255, false, false, false);
    brush->Update();
    brush->HandleInput(ColorBrush::kKeyF4, 255, false, false, false);
    brush->Update();
    ASSERT_EQ(answers.size(), 4u);
    answers[2](std::array<uint8_t, 3>{255, 0, 0});
    EXPECT_FLOAT_EQ(brush->GetShadowValue(), 0.2f);
    answers[3](std::array<uint8_t, 3>{102, 0, 0});
    EXPECT_FLOAT_EQ(brush->GetShadowValue(), 0.4f);

    brush->HandleInput(ColorBrush::kKeyF4, 255, false, false, false);
    brush->Update();
    brush.reset();
    answers.back()(std::array<uint8_t, 3>{0, 0, 0});

    // Without a requester of its own the tool asks the desktop dialog and hands its answer over when a
    // frame's poll finds it closed; without a dialog the request is cancelled at once with one chat line.
    auto scripted = std::make_unique<ScriptedColourChooser>();
    ScriptedColourChooser& dialog = *scripted;
    dialog.answers = {ColourChooser::Colour{153, 0, 0}};
    ColourChooser::Set(std::move(scripted));
    QMTerrainManager desktop;
    ShadowBrush asking;
    asking.SetTerrainManager(&desktop);
    asking.HandleInput(ColorBrush::kKeyF4, 255, false, false, false);
    asking.Update();
    EXPECT_EQ(asking.GetShadowValue(), 1.0f);
    desktop.PollColourRequest();
    EXPECT_FLOAT_EQ(asking.GetShadowValue(), 0.6f);
    EXPECT_EQ(dialog.starts, (std::vector<ColourChooser::Colour>{{255, 255, 255}}));
    dialog.available = false;
    asking.HandleInput(ColorBrush::kKeyF4, 255, false, false, false);
    w.world.journal.clear();
    asking.Update();
    EXPECT_FLOAT_EQ(asking.GetShadowValue(), 0.6f);
    EXPECT_EQ(w.Lines("send 14 14124").size(), 1u);
    ColourChooser::Set(nullptr);
}
