// The hair wheel in the presented frame: its eleven styles from the sample content's generated hair pieces,
// on seven anchors in front of the avatar preview's camera, turned by drags injected as mouse motion through
// SDL and the input interface; the frame shows the pieces in the wheel's colour, the piece coming off the
// first slot half faded in and the piece on the last slot faded out.
#include "FrontEndWindow.h"

#include "kynUIWidgets/KynHairCreateWheel.h"

#include "kyninput/InputMsg6011.h"
#include "kyninput/SetWindowHasFocusMsg.h"
#include "kynutil/KynSanitizer.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace
{
constexpr int kFrames = 90;
// The anchors: a row across the camera's view at its height, slot 0 on the left.
constexpr float kAnchorX = 0.0f;
constexpr float kAnchorY = 1.8f;
constexpr float kAnchorLeftZ = 1.5f;

// A piece drawn whole: the sample data's hair blue, or the bald style's dark red, lit.
bool Solid(uint32_t c)
{
    const int r = WindowFrame::Red(c), g = WindowFrame::Green(c), b = WindowFrame::Blue(c);
    return (b > 50 && b > 2 * r && r < 90) || (r > 50 && r > 3 * g && b < 90);
}
// A piece half faded over the white background: lighter, but not white.
bool Faded(uint32_t c)
{
    const int r = WindowFrame::Red(c), g = WindowFrame::Green(c), b = WindowFrame::Blue(c);
    return std::min({r, g, b}) > 90 && std::min({r, g, b}) < 225;
}
bool Drawn(uint32_t c)
{
    return std::min({WindowFrame::Red(c), WindowFrame::Green(c), WindowFrame::Blue(c)}) < 230;
}

// How many pixels of the band across the pieces, between the columns, the test holds.
int Count(const WindowFrame& frame, int x0, int x1, bool (*test)(uint32_t))
{
    int count = 0;
    for (int y = 360; y < 420; ++y)
        for (int x = x0; x < x1; ++x)
            count += test(frame.At(x, y)) ? 1 : 0;
    return count;
}
} // namespace

TEST(WheelWindow, AHairWheelTurnedByDragsFadesAtBothEnds)
{
    // The pieces' poses and fades in the picture follow the actors' clocks, which run on the wall clock: in the
    // address-sanitizer build a frame takes several times as long, the pieces stand elsewhere when the picture is
    // taken, and the picture's places no longer hold.
    if (KYN_ADDRESS_SANITIZER)
        GTEST_SKIP() << "the picture's places assume a frame of the plain build's length";

    FrontEndWindow client("kyn-wheel-window");
    ASSERT_TRUE(client.Open());
    KYNInterfaceTable& table = client.Table();
    SetWindowHasFocusMsg focus;
    focus.bHasFocus = true;
    table.SendInterfaceMessage(KYN_INTERFACE_INPUT, &focus, KYN_MSG_SITE);

    auto hair = std::make_unique<KynHairCreateWheel>(7, &table);
    NiPoint3 positions[KynCreateWheel::kMaxSlots];
    NiQuaternion rotations[KynCreateWheel::kMaxSlots];
    for (int32_t j = 0; j < KynCreateWheel::kMaxSlots; ++j)
        positions[j] = NiPoint3(kAnchorX, kAnchorY, kAnchorLeftZ - static_cast<float>(j));
    hair->SetSlotPoses(positions, rotations);
    // The blue hair colour of the sample data's second group.
    hair->SetCurrentChoice(1, 5);

    int32_t pointerX = 420;
    float time = 0.0f;
    bool loaded = false;
    float turnedAtRelease = 0.0f;
    for (int i = 0; i < kFrames; ++i)
    {
        table.SendInterfaceMessage(KYN_INTERFACE_INPUT, &focus, KYN_MSG_SITE);
        client.FrameStep();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
        time += 0.033f;
        if (!loaded && !hair->IsPreloading())
        {
            hair->LoadStyleChoices();
            loaded = true;
        }
        if (!loaded)
            continue;
        hair->UpdatePointer(0.033f, time);
        // Once the pieces are in, drags to the right: the mouse moves 12 pixels a frame.
        if (!hair->IsEntering() && i < kFrames - 10)
        {
            // The pointer moves through the input interface, which warps the system's mouse there too.
            pointerX += 12;
            InputMsg6011 move;
            move.x = pointerX;
            move.y = 384;
            table.SendInterfaceMessage(KYN_INTERFACE_INPUT, &move, KYN_MSG_SITE);
            hair->SetLeftButtonEvent(true);
            hair->RememberLeftButtonHeld(true);
            turnedAtRelease = hair->GetRotation();
        }
        hair->SceneUpdate(time, 0.033f);
        hair->SetLeftButtonEvent(false);
    }
    ASSERT_TRUE(loaded) << "the style cache never filled";
    EXPECT_FALSE(hair->IsEntering());
    // The drags turned the wheel; stop it half-way between two slots for the picture.
    EXPECT_NE(turnedAtRelease, 0.0f);
    hair->RememberLeftButtonHeld(false);
    const float halfWay = (std::floor(hair->GetRotation() * 7.0f) + 0.5f) / 7.0f;
    hair->RotateBy(halfWay - hair->GetRotation());
    hair->SceneUpdate(time, 0.0f);
    for (int i = 0; i < 3; ++i)
    {
        client.FrameStep();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    WindowFrame frame;
    ASSERT_TRUE(client.ReadFrame(frame, "wheel_window.png"));
    hair.reset();
    ASSERT_EQ(1024, frame.width);
    ASSERT_EQ(768, frame.height);
    // Half-way, the piece leaving slot j stands between slots j and j + 1 (slot j at x = 243 + 89.6 j on the
    // screen): the first half faded in, the one before the last half faded out, the last one (on slot 6)
    // not drawn, the four between them solid.
    const struct
    {
        const char* what;
        int x0, x1;
        bool (*holds)(uint32_t);
        int atLeast;
    } cases[] = {
        {"the piece coming off slot 0, half faded", 255, 320, Faded, 60},
        {"the piece going onto the last slot, half faded", 705, 765, Faded, 60},
        // Neither the faded piece nor the faded out one on the last slot hides it: it shows up to its
        // right edge in all its height.
        {"the piece going onto the last slot, whole", 698, 726, Faded, 250},
        {"no solid piece at either end", 255, 320, Solid, -1},
        {"no solid piece at the far end", 705, 765, Solid, -1},
        {"nothing on the last slot", 782, 822, Drawn, -1},
    };
    for (const auto& c : cases)
    {
        const int count = Count(frame, c.x0, c.x1, c.holds);
        if (c.atLeast < 0)
            EXPECT_LT(count, 20) << c.what;
        else
            EXPECT_GT(count, (c.x1 - c.x0) * c.atLeast / 10) << c.what;
    }
    int solidPieces = 0;
    for (const int centre : {378, 467, 557, 646})
        solidPieces += Count(frame, centre - 25, centre + 25, Solid) > 50 * 10 ? 1 : 0;
    EXPECT_GE(solidPieces, 3);
}
