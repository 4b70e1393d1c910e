// The hair wheel in the presented frame: its eleven styles from the sample content's generated hair pieces,
// on seven anchors in front of the avatar preview's camera, turned by drags injected as mouse motion through
// SDL and the input interface; the frame shows the pieces in the wheel's colour, the piece coming off the
// first slot half faded in and the piece on the last slot faded out.
#include "FrontEndWindow.h"

#include "kynUIWidgets/KynHairCreateWheel.h"

#include "kyninput/InputMsg6011.h"
#include "kyninput/SetWindowHasFocusMsg.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace
{
constexpr float kFrameTime = 0.033f;
// About two slots and a half of drag: the pointer moves 12 pixels a frame.
constexpr int kDragFrames = 62;
// Only ends a wait that would never end; even the sanitizer build loads and enters far sooner.
constexpr int kMaxWaitFrames = 3000;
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

    // The wheel and its pieces' sequences run on the test's own clock, a fixed step a frame, so that where the
    // pieces stand does not depend on how long a frame of the build takes; the styles load on the resource
    // manager's clock, so the test waits for them, and for the pieces to come in, rather than counting frames.
    float time = 0.0f;
    const auto step = [&]
    {
        table.SendInterfaceMessage(KYN_INTERFACE_INPUT, &focus, KYN_MSG_SITE);
        client.FrameStep();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
        time += kFrameTime;
    };
    const auto waitFor = [&](const auto& done, bool updateWheel)
    {
        for (int i = 0; i < kMaxWaitFrames && !done(); ++i)
        {
            step();
            if (updateWheel)
            {
                hair->UpdatePointer(kFrameTime, time);
                hair->SceneUpdate(time, kFrameTime);
            }
        }
        return done();
    };
    ASSERT_TRUE(waitFor([&] { return !hair->IsPreloading(); }, false)) << "the style cache never filled";
    hair->LoadStyleChoices();
    ASSERT_TRUE(waitFor([&] { return !hair->IsEntering(); }, true)) << "the pieces never came in";

    // Drags to the right: the mouse moves 12 pixels a frame, through the input interface, which warps the
    // system's mouse there too.
    int32_t pointerX = 420;
    for (int i = 0; i < kDragFrames; ++i)
    {
        step();
        hair->UpdatePointer(kFrameTime, time);
        pointerX += 12;
        InputMsg6011 move;
        move.x = pointerX;
        move.y = 384;
        table.SendInterfaceMessage(KYN_INTERFACE_INPUT, &move, KYN_MSG_SITE);
        hair->SetLeftButtonEvent(true);
        hair->RememberLeftButtonHeld(true);
        hair->SceneUpdate(time, kFrameTime);
        hair->SetLeftButtonEvent(false);
    }
    // The drags turned the wheel past two slots but not three; stop it half-way between the third and fourth
    // for the picture, whose places and styles are those of that turn.
    ASSERT_GT(hair->GetRotation(), 2.0f / 7.0f);
    ASSERT_LT(hair->GetRotation(), 3.0f / 7.0f);
    hair->RememberLeftButtonHeld(false);
    const float halfWay = 2.5f / 7.0f;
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
