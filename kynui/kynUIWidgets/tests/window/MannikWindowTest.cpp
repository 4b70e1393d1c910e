// The front end's avatar preview in the presented frame: the whole client started from the tree's root as the
// program starts it, its main window made as the shell makes it on SDL's offscreen driver and drawn through
// Mesa. A creation preview shows its head, torso and legs pieces with the head chosen (so the others are
// grayed), and a selection preview's assembled avatar stands beside them, both from the sample content, seen
// by the sample content's preview camera and lights. The frame read back from the front buffer is saved as a
// PNG beside the test log, to look at, and checked by its pixels.
#include "FrontEndWindow.h"

#include "kynUIWidgets/KynMannik.h"

#include "kyngame/KYNGetNewObjectIDMsg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

namespace
{
// The selection preview's avatar stands this far to the side of the pieces, facing the camera as they do.
constexpr float kAvatarSide = -3.0f;
constexpr int kFrames = 90;
// The bright yellow of the sample colours.
constexpr int32_t kSkinPalette = 24;

int Red(uint32_t c)
{
    return WindowFrame::Red(c);
}
int Green(uint32_t c)
{
    return WindowFrame::Green(c);
}
int Blue(uint32_t c)
{
    return WindowFrame::Blue(c);
}

// A grayed piece: no hue, neither the white background nor unlit black.
bool Gray(uint32_t c)
{
    const int r = Red(c), g = Green(c), b = Blue(c);
    return std::max({r, g, b}) - std::min({r, g, b}) < 6 && r > 4 && r < 200;
}

KYNOBJID NewObjectID(KYNInterfaceTable& table)
{
    KYNGetNewObjectIDMsg id;
    table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &id, KYN_MSG_SITE);
    return id.newID;
}
} // namespace

TEST(MannikWindow, ThePiecesAGrayedPieceAndTheAvatarShowInThePresentedFrame)
{
    WindowFrame frame;
    {
        FrontEndWindow client("kyn-mannik-window");
        ASSERT_TRUE(client.Open());
        KYNInterfaceTable& table = client.Table();

        // The creation preview: its pieces shown, its own avatar hidden, the head chosen.
        auto piecesPreview = std::make_unique<KynMannik>(false, &table);
        KynMannik& pieces = *piecesPreview;
        ASSERT_NE(nullptr, pieces.GetHeadNode());
        pieces.SetGlass(false);
        pieces.SetObjectID(NewObjectID(table));
        pieces.AddCharacterToScene();
        // The selection scene's figure: the avatar alone, beside the pieces.
        auto avatarPreview = std::make_unique<KynMannik>(true, &table);
        KynMannik& avatar = *avatarPreview;
        avatar.SetGlass(false);
        avatar.SetObjectID(NewObjectID(table));
        avatar.AddCharacterToScene();

        float time = 0.0f;
        bool dressed = false;
        for (int i = 0; i < kFrames; ++i)
        {
            client.FrameStep();
            // Paced as the client's frame limit paces them, so the grayscale's fade (a quarter second of
            // the client's clock) has ended well before the last frame.
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
            time += 0.033f;
            if (!dressed && i == kFrames / 3)
            {
                // By now the avatars are made: the face movie is lent, the pieces are dressed.
                pieces.ToggleMannikVisibility(false);
                pieces.SetEyesStyle(1);
                pieces.SetMouthStyle(1);
                pieces.SetEyebrowsStyle(1);
                pieces.SetSkinColor(kSkinPalette);
                pieces.RefreshFaceDecals();
                pieces.SelectHead();
                avatar.ChangePosition(0.0f, 0.0f, kAvatarSide);
                avatar.ChangeRotationInDegrees(90.0f);
                dressed = true;
            }
            pieces.Update(nullptr, time, 0.033f);
            avatar.Update(nullptr, time, 0.033f);
        }
        EXPECT_NE(nullptr, pieces.GetFaceStream()) << "the avatar lent no face movie";
        ASSERT_TRUE(client.ReadFrame(frame, "mannik_window.png"));
        avatarPreview.reset();
        piecesPreview.reset();
    }
    ASSERT_EQ(1024, frame.width);
    ASSERT_EQ(768, frame.height);

    // Each figure's parts where the preview camera sees them: most of each rectangle holds its colour.
    const struct
    {
        const char* what;
        int x0, y0, x1, y1;
        bool (*holds)(uint32_t);
    } cases[] = {
        {"the torso piece, grayed", 340, 315, 415, 390, Gray},
        {"the legs piece, grayed", 345, 420, 410, 550, Gray},
        // The head piece wears the face movie's texture, the torso's texture which the face draws into
        // (its top left quarter), under the head's own yellow. The sample head's box takes the whole
        // texture on each side, and the side the camera sees has it turned a quarter: the texture's rows
        // run from left to right, its right half (the shirt, white) is the head's upper half, the face its
        // lower left, with the designs' marks as upright bars. The face's skin is the colour the avatar
        // always draws it in, colour 2 of the sample colours (a red).
        {"the head's yellow over the texture's white", 345, 233, 400, 260,
         [](uint32_t c) { return Red(c) > 60 && Green(c) > Red(c) / 2 && Blue(c) < Green(c) / 3; }},
        {"the face's skin above its designs", 339, 265, 366, 270,
         [](uint32_t c) { return Red(c) > 60 && Red(c) > 3 * Green(c) && Red(c) > 3 * Blue(c); }},
        {"the face's skin below its designs", 339, 295, 366, 299,
         [](uint32_t c) { return Red(c) > 60 && Red(c) > 3 * Green(c) && Red(c) > 3 * Blue(c); }},
        {"the dark mark of the face's eyes", 351, 274, 356, 293,
         [](uint32_t c) {
             return std::max({Red(c), Green(c), Blue(c)}) < 30;
         }},
        {"the avatar's orange torso", 590, 275, 710, 340,
         [](uint32_t c) { return Red(c) > 60 && Red(c) > 2 * Green(c) && Green(c) > Blue(c); }},
        {"the avatar's yellow head", 625, 180, 680, 235,
         [](uint32_t c) { return Red(c) > 60 && Green(c) > Red(c) / 2 && Blue(c) < Green(c) / 3; }},
        {"the avatar's blue legs", 608, 420, 632, 530,
         [](uint32_t c) { return Blue(c) > 50 && Blue(c) > 2 * Red(c); }},
        {"the background between them", 450, 250, 550, 550,
         [](uint32_t c) {
             return std::min({Red(c), Green(c), Blue(c)}) > 240;
         }},
    };
    for (const auto& c : cases)
    {
        const int area = (c.x1 - c.x0) * (c.y1 - c.y0);
        EXPECT_GT(frame.Count(c.x0, c.y0, c.x1, c.y1, c.holds), area * 9 / 10) << c.what;
    }

    // The grayed pieces take the luma of their colour at the preview's lightness of 0.4: the same part of
    // the avatar, in the same colour under the same lights, shows the colour they were grayed from.
    const struct
    {
        const char* what;
        int grayX, grayY, colourX, colourY;
    } grays[] = {{"the torso", 378, 352, 650, 307}, {"the legs", 378, 485, 620, 475}};
    for (const auto& g : grays)
    {
        const uint32_t colour = frame.At(g.colourX, g.colourY);
        const double luma = 0.299 * Red(colour) + 0.587 * Green(colour) + 0.114 * Blue(colour);
        EXPECT_NEAR(Red(frame.At(g.grayX, g.grayY)), 0.4 * luma, 2.0) << g.what;
    }
}
