// The creation wheel's layout, motion, input, picking, enter and exit, idles and loading, on a probe wheel
// whose hooks play named test sequences and write down what they paint.
#include "kynUIWidgets/KynCreateWheel.h"

#include "WheelTestKit.h"

#include "kynrender/RenderAddObjectMsg.h"
#include "kynrender/RenderRemoveObjectMsg.h"
#include "kynrender/RenderRunPickerMsg.h"
#include "kynutil/KynRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr float kSlot = 1.0f / 7.0f;

// The probe: m choices painted as numbers, an enter, raise, deselect and rest sequence, and on request the
// idles and walks of the walking wheels.
class ProbeWheel : public KynCreateWheel
{
public:
    ProbeWheel(KYNInterfaceTable* table, int32_t slots = 7) : KynCreateWheel(slots, table) { shown.fill(-1); }

    void InitChoiceCount() override { mChoiceCount = choices; }
    std::u16string GetWheelChoiceKFMPath() override { return u"animations\\character-create\\probe.kfm"; }
    void ApplyChoiceToPiece(int32_t piece, int32_t choice, int32_t) override { Paint(piece, choice); }
    void SetPieceStyle(int32_t piece, int32_t choice) override { Paint(piece, choice); }
    void OnPieceLoaded(int32_t piece, int32_t tag) override
    {
        ApplyChoiceToPiece(piece, (piece + mChoiceIndex) % GetChoiceCount(), -1);
        KynCreateWheel::OnPieceLoaded(piece, tag);
        PlayEnterAnimation(piece);
    }
    void PlayEnterAnimation(int32_t piece) override
    {
        mEntering = true;
        PlayPieceSequence(piece, "enter", true, 1.0f);
    }
    std::string GetRaiseSequence() override { return "raise"; }
    std::string GetDeselectSequence() override { return "deselect"; }
    std::string GetRestSequence() override { return "rest"; }
    std::string GetLogDownSequence() override { return "log_down"; }
    bool HasIdleAnimations() override { return idles; }
    void ChooseIdleVariant() override
    {
        mIdleVariant = 0;
        mIdleMode = 1;
    }
    std::string GetWheelIdleSequence() override { return "dance"; }
    bool HasPieceIdleAnimations() override { return pieceIdles; }
    void PlayPieceIdle(int32_t piece) override { PlayPieceSequence(piece, "piece_idle", true, 1.0f); }
    bool PlaysEndAnimationOnReversal() override { return walks; }
    bool HasStartWalkAnimation() override { return walks; }
    bool HasLoopWalkAnimation() override { return walks; }
    bool HasEndWalkAnimation() override { return walks; }
    void PlayStartWalkAnimation() override
    {
        mStartWalkPlaying = true;
        PlayAllPiecesSequence("walk_start", true);
    }
    void PlayLoopWalkAnimation() override { PlayAllPiecesSequence("walk_loop", true); }
    void PlayEndWalkAnimation() override
    {
        mEndWalkPlaying = true;
        PlayAllPiecesSequence("walk_end", true);
    }

    void Paint(int32_t piece, int32_t choice)
    {
        if (piece >= 0 && piece < kMaxSlots)
            shown[piece] = choice;
        painted.push_back(piece);
    }

    int32_t choices = 10;
    bool idles = false;
    bool pieceIdles = false;
    bool walks = false;
    std::array<int32_t, kMaxSlots> shown;
    std::vector<int32_t> painted;
};

class CreateWheelTest : public WheelFixture
{
protected:
    // Slot j stands at x = 10 j, turned j x 10 degrees about the vertical.
    static void Poses(KynCreateWheel& wheel)
    {
        NiPoint3 positions[KynCreateWheel::kMaxSlots];
        NiQuaternion rotations[KynCreateWheel::kMaxSlots];
        for (int32_t j = 0; j < KynCreateWheel::kMaxSlots; ++j)
        {
            positions[j] = NiPoint3(10.0f * static_cast<float>(j), 0.0f, 0.0f);
            const float half = static_cast<float>(j) * 5.0f * 3.14159265f / 180.0f;
            rotations[j] = NiQuaternion(std::cos(half), 0.0f, std::sin(half), 0.0f);
        }
        wheel.SetSlotPoses(positions, rotations);
    }

    static WheelTestActorPtr Actor(int32_t piece)
    {
        return new WheelTestActor("piece " + std::to_string(piece),
                                  {{"enter", 0.5f}, {"raise", 0.5f}, {"deselect", 0.5f}, {"rest", 1.0f},
                                   {"dance", 2.0f}, {"piece_idle", 1.0f}, {"walk_start", 0.2f},
                                   {"walk_loop", 0.5f}, {"walk_end", 0.3f}});
    }

    // Loads the colour display with the colour index on the middle slot and lets the pieces come in.
    void Load(ProbeWheel& wheel, int32_t colourIndex = 0)
    {
        Poses(wheel);
        wheel.SetCurrentChoice(colourIndex, 0);
        wheel.LoadColorChoices();
        for (const int32_t handle : requests.PendingHandles())
        {
            const int32_t piece = static_cast<int32_t>(actors.size());
            actors.push_back(Actor(piece));
            ASSERT_TRUE(requests.Complete(handle, actors.back()));
        }
        wheel.UpdateEnterAnimation(clock);
        clock += 1.0f;
        wheel.UpdateEnterAnimation(clock);
        ASSERT_FALSE(wheel.IsEntering());
        render.posts.clear();
    }

    // Frames of the wheel's own update, the clock advancing with them.
    void Frames(KynCreateWheel& wheel, int32_t count, float frameTime)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            clock += frameTime;
            wheel.SceneUpdate(clock, frameTime);
        }
    }

    // A drag frame: the button held, the mouse moved by dx.
    void Drag(KynCreateWheel& wheel, int32_t dx, float frameTime)
    {
        moveX = dx;
        wheel.RememberLeftButtonHeld(true);
        wheel.UpdatePointer(frameTime, clock);
    }

    WheelTestActor& ActorOf(const KynCreateWheel& wheel, int32_t piece)
    {
        return *static_cast<WheelTestActor*>(wheel.GetPieceModel(piece));
    }

    // The slot a piece stands on by the layout's rule, for a rotation a fifth of a slot past a slot.
    static int32_t SlotOf(const KynCreateWheel& wheel, int32_t piece)
    {
        const int32_t k = static_cast<int32_t>(std::floor(wheel.GetRotation() * 7.0f)) % 7;
        return (k + piece) % 7;
    }

    std::vector<WheelTestActorPtr> actors;
    float clock = 0.0f;
};

TEST_F(CreateWheelTest, LayoutInterpolatesFadesAndSelectsTheMiddle)
{
    ProbeWheel wheel(&table);
    Load(wheel);
    // Colour index 0 on the middle slot: choice index (0 + 10 - 3) mod 10.
    EXPECT_EQ(wheel.GetChoiceIndex(), 7);
    EXPECT_EQ(wheel.GetSelectedChoice(), 0);
    wheel.SetRotation(0.30f);
    wheel.SceneUpdate(clock, 0.0f);
    // k = 2, f = 0.1: piece 5 between slots 0 and 1, piece 4 on the last slot, piece 3 before it.
    const std::map<std::string, float> expected = {{"piece 0", 1.0f}, {"piece 1", 1.0f}, {"piece 2", 1.0f},
                                                   {"piece 3", 0.9f}, {"piece 4", 0.0f}, {"piece 5", 0.1f},
                                                   {"piece 6", 1.0f}};
    const std::map<std::string, float> fades = Fades();
    ASSERT_EQ(fades.size(), expected.size());
    for (const auto& [name, alpha] : expected)
        EXPECT_NEAR(fades.at(name), alpha, 1e-5f) << name;
    EXPECT_NEAR(wheel.GetPieceNode(5)->GetTranslate().x, 1.0f, 1e-4f);
    EXPECT_NEAR(wheel.GetPieceNode(3)->GetTranslate().x, 51.0f, 1e-4f);
    // The last slot never interpolates.
    EXPECT_FLOAT_EQ(wheel.GetPieceNode(4)->GetTranslate().x, 60.0f);
    // Piece 5 turned a tenth of the way from slot 0 (0 degrees) to slot 1 (10 degrees).
    const NiMatrix3& turned = wheel.GetPieceNode(5)->GetRotate();
    EXPECT_NEAR(std::fabs(turned.GetEntry(0, 2)), std::sin(1.0f * 3.14159265f / 180.0f), 1e-4f);
    EXPECT_EQ(wheel.GetSelectedChoice(), (wheel.GetChoiceIndex() + 3) % 10);
    EXPECT_EQ(wheel.FrontPiece(), 1);
    EXPECT_TRUE(Flash().empty());
}

TEST_F(CreateWheelTest, ChoicesTravelRoundBothWaysKeepingEverySlotsChoice)
{
    const struct
    {
        const char* what;
        std::vector<int32_t> steps;
    } cases[] = {
        {"forward", {1, 1, 1}},
        {"backward past the start", {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
        {"back and forth", {1, -1, -1, 1, 1, 1, -1}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        actors.clear();
        ProbeWheel wheel(&table);
        Load(wheel, 4);
        wheel.RotateBy(0.2f * kSlot);
        for (const int32_t step : c.steps)
        {
            const int32_t before = wheel.GetChoiceIndex();
            wheel.painted.clear();
            wheel.RotateBy(static_cast<float>(step) * kSlot);
            // One piece wrapped round and was repainted; the choice index moved against the turn.
            ASSERT_EQ(wheel.painted.size(), 1u);
            const int32_t front = wheel.FrontSlot() % 7;
            EXPECT_EQ(wheel.painted[0], step > 0 ? (7 - front) % 7 : 6 - front);
            EXPECT_EQ(wheel.GetChoiceIndex(), (before - step + 10) % 10);
            for (int32_t piece = 0; piece < 7; ++piece)
            {
                EXPECT_EQ(wheel.shown[piece], (wheel.GetChoiceIndex() + SlotOf(wheel, piece)) % 10)
                    << "piece " << piece;
            }
        }
    }
}

TEST_F(CreateWheelTest, SnappingFindsTheSlotAndItsDirection)
{
    ProbeWheel wheel(&table);
    const struct
    {
        float rotation;
        float target;
        int32_t direction;
    } cases[] = {
        {6.6f * kSlot, 0.0f, 2},        // above (n - 0.5)/n: 0, not the last slot
        {6.4f * kSlot, 6.0f * kSlot, 1}, // below it: the last slot
        {3.2f * kSlot, 3.0f * kSlot, 1},
        {2.7f * kSlot, 3.0f * kSlot, 2},
        {0.01f * kSlot, 0.0f, 1},
        {2.0f * kSlot, 2.0f * kSlot, 0},
    };
    for (const auto& c : cases)
    {
        wheel.SetRotation(c.rotation);
        EXPECT_NEAR(wheel.SnapTarget(), c.target, 1e-6f) << c.rotation * 7.0f;
        EXPECT_EQ(wheel.GetSnapDirection(), c.direction) << c.rotation * 7.0f;
    }
    // A crawl just below a whole turn ends exactly on 0.
    Load(wheel);
    wheel.SetRotation(6.97f * kSlot);
    wheel.SetVelocity(0.2f);
    Frames(wheel, 1, 0.01f);
    EXPECT_EQ(wheel.GetRotation(), 0.0f);
    EXPECT_EQ(wheel.GetVelocity(), 0.0f);
}

TEST_F(CreateWheelTest, ASpinDecaysToTheCrawlAndStopsExactlyOnASlot)
{
    for (const bool keyHeld : {false, true})
    {
        SCOPED_TRACE(keyHeld ? "arrow key held" : "thrown");
        actors.clear();
        ProbeWheel wheel(&table);
        Load(wheel);
        wheel.AddVelocity(1.5f);
        if (keyHeld)
            wheel.SpinRight(false); // 1.5 is above the keys' limit: only the slow spin is set
        EXPECT_FLOAT_EQ(wheel.GetVelocity(), 1.5f);
        const float k = keyHeld ? 0.95f : 4.75f;
        Frames(wheel, 1, 0.01f);
        bool crawled = false;
        for (int32_t frame = 0; frame < 5000 && wheel.GetVelocity() != 0.0f; ++frame)
        {
            const float before = wheel.GetVelocity();
            Frames(wheel, 1, 0.01f);
            const float after = wheel.GetVelocity();
            if (before > 0.2f && after > 0.2f)
                EXPECT_NEAR(after, before * (1.0f - k * 0.01f), 1e-5f);
            crawled = crawled || after == 0.2f;
        }
        EXPECT_TRUE(crawled);
        EXPECT_EQ(wheel.GetVelocity(), 0.0f);
        EXPECT_FALSE(wheel.IsSpinning());
        const float slots = wheel.GetRotation() * 7.0f;
        EXPECT_EQ(wheel.GetRotation(), std::round(slots) * kSlot);
        EXPECT_EQ(wheel.shown[wheel.FrontPiece()], wheel.GetSelectedChoice());
    }
}

// On a slow machine a frame's crawl step is wider than a slot's snap window (a tenth of a slot): the wheel
// must still stop on the first slot it comes to, not crawl on past it to wherever a frame ends near one.
TEST_F(CreateWheelTest, OnLongFramesACrawlStopsOnTheFirstSlotItReaches)
{
    const struct
    {
        float frameTime;
        float velocity;
        float start; // in slots
        float stop;  // in slots
    } cases[] = {
        {0.01f, 0.2f, 0.2f, 1.0f},  {0.25f, 0.2f, 0.2f, 1.0f},  {0.4f, 0.2f, 0.2f, 1.0f},
        {0.25f, -0.2f, 0.8f, 0.0f}, {0.25f, -0.2f, 0.1f, 0.0f}, {0.4f, 0.2f, 6.7f, 0.0f},
        {1.0f, 0.2f, 2.5f, 3.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "frame " << c.frameTime << " s, velocity " << c.velocity << " from slot " << c.start);
        actors.clear();
        ProbeWheel wheel(&table);
        Load(wheel);
        // Turned there a slot at most at a time, so that every piece shows its slot's choice.
        const float back = c.start > 3.5f ? c.start - 7.0f : c.start;
        for (float done = 0.0f; done != back;)
        {
            const float step = std::clamp(back - done, -1.0f, 1.0f);
            wheel.RotateBy(step * kSlot);
            done += step;
        }
        wheel.SetVelocity(c.velocity);
        for (int32_t frame = 0; frame < 100 && wheel.GetVelocity() != 0.0f; ++frame)
            Frames(wheel, 1, c.frameTime);
        EXPECT_EQ(wheel.GetVelocity(), 0.0f);
        EXPECT_NEAR(wheel.GetRotation(), c.stop * kSlot, 1e-6f);
        EXPECT_EQ(wheel.shown[wheel.FrontPiece()], wheel.GetSelectedChoice());
    }
}

// A fast spin on a long frame carries the wheel on by several slots at once: each slot it passed moves the
// choices on by one, so that the piece in the middle is the choice the player gets.
TEST_F(CreateWheelTest, AFrameThatTurnsTheWheelOnBySeveralSlotsMovesTheChoicesOnByEach)
{
    for (const float velocity : {1.5f, -1.5f, 2.0f})
    {
        SCOPED_TRACE(testing::Message() << "velocity " << velocity);
        actors.clear();
        ProbeWheel wheel(&table);
        Load(wheel, 4);
        const int32_t before = wheel.GetChoiceIndex();
        wheel.AddVelocity(velocity);
        // 0.4 s at 1.5 turns a second: 0.6 of a turn, 4.2 slots, in one frame.
        Frames(wheel, 1, 0.4f);
        ASSERT_NE(wheel.GetVelocity(), 0.0f);
        const int32_t passed = static_cast<int32_t>(std::round(wheel.GetRotation() * 7.0f)) % 7;
        const int32_t turned = velocity > 0.0f ? passed : passed - 7;
        EXPECT_EQ(wheel.GetChoiceIndex(), ((before - turned) % 10 + 10) % 10);
        for (int32_t frame = 0; frame < 1000 && wheel.GetVelocity() != 0.0f; ++frame)
            Frames(wheel, 1, 0.4f);
        for (int32_t piece = 0; piece < 7; ++piece)
            EXPECT_EQ(wheel.shown[piece], (wheel.GetChoiceIndex() + SlotOf(wheel, piece)) % 10)
                << "piece " << piece;
        EXPECT_EQ(wheel.shown[wheel.FrontPiece()], wheel.GetSelectedChoice());
    }
}

TEST_F(CreateWheelTest, DragGainsByPointerAndMovementOnlyWithSevenSlots)
{
    const struct
    {
        float pointer;
        int32_t movement;
        float gain;
    } cases[] = {
        {0.1f, 5, 0.000225f + 0.0003f},     {0.85f, -9, 0.000225f + 0.0003f},
        {0.25f, 10, 5.25e-05f + 0.00035f},  {0.75f, -10, 5.25e-05f + 0.00035f},
        {0.35f, 25, 5.25e-06f + 0.0004f},   {0.65f, -49, 5.25e-06f + 0.0004f},
        {0.5f, 50, 0.00045f},               {0.5f, -100, 0.00045f},
        {0.5f, 101, 0.0009f},               {0.5f, -200, 0.0009f},
        {0.5f, 201, 0.0015f},               {0.45f, -500, 0.0015f},
    };
    for (const int32_t slots : {7, 6})
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE("slots " + std::to_string(slots) + " pointer " + std::to_string(c.pointer) +
                         " movement " + std::to_string(c.movement));
            ProbeWheel wheel(&table, slots);
            wheel.SetRotation(0.5f);
            const int32_t at = static_cast<int32_t>(std::lround(c.pointer * 1000.0f));
            cursorX = at - 10;
            moveX = c.movement;
            wheel.RememberLeftButtonHeld(true);
            EXPECT_FLOAT_EQ(wheel.GetRotation(), 0.5f);
            cursorX = at;
            wheel.RememberLeftButtonHeld(true);
            EXPECT_NEAR(wheel.GetRotation() - 0.5f, slots == 7 ? 10.0f * c.gain : 0.0f, 1e-6f);
            EXPECT_TRUE(wheel.IsButtonHeld());
        }
    }
    // One step turns at most 0.1; the release forgets the cursor.
    ProbeWheel wheel(&table);
    wheel.SetRotation(0.5f);
    cursorX = 0;
    wheel.RememberLeftButtonHeld(true);
    cursorX = 1000;
    moveX = 300;
    wheel.RememberLeftButtonHeld(true);
    EXPECT_NEAR(wheel.GetRotation(), 0.6f, 1e-6f);
    wheel.RememberLeftButtonHeld(false);
    EXPECT_FALSE(wheel.IsButtonHeld());
    wheel.RememberLeftButtonHeld(true);
    EXPECT_NEAR(wheel.GetRotation(), 0.6f, 1e-6f);
}

TEST_F(CreateWheelTest, AThrowNeedsMoreThan75InTheSamplesAtAndBeforeTheWritePosition)
{
    std::vector<int32_t> written30(30, 1);
    std::vector<int32_t> written31(31, 1);
    const auto with = [](std::vector<int32_t> samples, std::vector<std::pair<size_t, int32_t>> set)
    {
        for (const auto& [index, value] : set)
            samples[index] = value;
        return samples;
    };
    const struct
    {
        const char* what;
        std::vector<int32_t> samples;
        int32_t writePosition;
        bool thrown;
    } cases[] = {
        {"one sample of 76", {76}, 1, true},
        {"one sample of 75", {75}, 1, false},
        {"one sample of -76", {-76}, 1, true},
        // Write position 0: the oldest sample and the last two count.
        {"position 0, 1 + 37 + 37", with(written30, {{28, 37}, {29, 37}}), 0, false},
        {"position 0, 2 + 37 + 37", with(written30, {{0, 2}, {28, 37}, {29, 37}}), 0, true},
        // Write position 1: the second sample (the first was written over) and the last two.
        {"position 1, 1 + 37 + 37", with(written31, {{29, 37}, {30, 37}}), 1, false},
        {"position 1, 2 + 37 + 37", with(written31, {{1, 2}, {29, 37}, {30, 37}}), 1, true},
    };
    const float frameTime = 0.02f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        actors.clear();
        ProbeWheel wheel(&table);
        Load(wheel);
        for (const int32_t dx : c.samples)
            Drag(wheel, dx, frameTime);
        EXPECT_EQ(wheel.GetThrowWritePosition(), c.writePosition);
        // What the ring still holds: the last 30 samples.
        float movement = 0.0f;
        float time = 0.0f;
        const size_t kept = std::min<size_t>(c.samples.size(), 30);
        for (size_t i = c.samples.size() - kept; i < c.samples.size(); ++i)
        {
            movement += static_cast<float>(c.samples[i]);
            time += frameTime;
        }
        wheel.RememberLeftButtonHeld(false);
        wheel.SceneUpdate_WhileScrolling_MouseReleased();
        if (c.thrown)
        {
            EXPECT_NEAR(wheel.GetVelocity(), movement / (time * 1000.0f) * 0.5f, 1e-5f);
            EXPECT_EQ(wheel.GetThrowWritePosition(), 0);
        }
        else
        {
            // Settling: crawling to the nearest slot, or already on it.
            EXPECT_LE(std::fabs(wheel.GetVelocity()), 0.2f);
        }
    }
}

TEST_F(CreateWheelTest, ADragThatTurnsRoundDiscardsItsSamples)
{
    ProbeWheel wheel(&table);
    Load(wheel);
    for (const int32_t dx : {30, 30, 30})
        Drag(wheel, dx, 0.02f);
    EXPECT_EQ(wheel.GetThrowWritePosition(), 3);
    Drag(wheel, -80, 0.02f);
    EXPECT_EQ(wheel.GetThrowWritePosition(), 1);
    EXPECT_EQ(wheel.GetThrowMovement(0), -80.0f);
    EXPECT_EQ(wheel.GetThrowMovement(1), 0.0f);
    EXPECT_EQ(wheel.GetThrowMovement(2), 0.0f);
    wheel.SceneUpdate_WhileScrolling_MouseReleased();
    EXPECT_NEAR(wheel.GetVelocity(), -80.0f / (0.02f * 1000.0f) * 0.5f, 1e-5f);
}

TEST_F(CreateWheelTest, TheMouseWheelAddsAClampedVelocity)
{
    const struct
    {
        int32_t movement;
        bool focus;
        float added;
    } cases[] = {
        {120, true, 0.3f}, {40, true, 0.2f},  {-40, true, -0.2f}, {700, true, 1.75f},
        {-900, true, -1.75f}, {0, true, 0.0f}, {120, false, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.movement);
        actors.clear();
        ProbeWheel probe(&table);
        Load(probe);
        wheel = c.movement;
        hasFocus = c.focus;
        probe.CheckForMouseScroll();
        EXPECT_NEAR(probe.GetVelocity(), c.added, 1e-6f);
    }
    // Not until every piece has its model.
    ProbeWheel waiting(&table);
    wheel = 120;
    hasFocus = true;
    waiting.CheckForMouseScroll();
    EXPECT_EQ(waiting.GetVelocity(), 0.0f);
}

// Picking and turning to a piece.

class PickingTest : public CreateWheelTest
{
protected:
    void Pick(KynCreateWheel& wheel, int32_t piece)
    {
        wheel.SetLeftButtonEvent(true);
        wheel.SetLastPickedChoice(wheel.GetPieceNode(piece));
        wheel.HandleClick();
        wheel.SetLeftButtonEvent(false);
    }
};

TEST_F(PickingTest, APickedPieceTurnsToTheFrontAndASecondPickTurnsOnFromTheFirstTarget)
{
    ProbeWheel wheel(&table);
    Load(wheel);
    // The picker runs while the wheel is open.
    wheel.UpdatePointer(0.1f, clock);
    const auto picks = render.Posted<RenderRunPickerMsg>();
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks[0]->pickListType, 24);
    EXPECT_EQ(picks[0]->replyMode, 2);
    EXPECT_FLOAT_EQ(render.posts.back().priority, 0.98f);

    // Slot 5 at rotation 0: back by 2/7 at 3 x (-2/7) turns a second, so a third of a second.
    Pick(wheel, 5);
    EXPECT_TRUE(wheel.IsAutoRotating());
    EXPECT_FALSE(wheel.IsSpinning());
    EXPECT_NEAR(wheel.GetRemainingRotation(), -2.0f * kSlot, 1e-6f);
    EXPECT_NEAR(wheel.GetVelocity(), 3.0f * -2.0f * kSlot, 1e-5f);
    Frames(wheel, 3, 0.1f);
    EXPECT_TRUE(wheel.IsAutoRotating());
    Frames(wheel, 1, 0.1f);
    EXPECT_FALSE(wheel.IsAutoRotating());
    EXPECT_FLOAT_EQ(wheel.GetRotation(), 5.0f * kSlot);
    EXPECT_EQ(wheel.GetVelocity(), 0.0f);
    EXPECT_EQ(wheel.FrontPiece(), 5);
    EXPECT_EQ(wheel.shown[5], wheel.GetSelectedChoice());

    // From rest again: pick slot 5, then at once slot 6; the second adds one slot from where piece 5 stands.
    actors.clear();
    ProbeWheel again(&table);
    Load(again);
    Pick(again, 5);
    Pick(again, 6);
    EXPECT_NEAR(again.GetRemainingRotation(), -3.0f * kSlot, 1e-6f);
    EXPECT_NEAR(again.GetVelocity(), 3.0f * -3.0f * kSlot, 1e-5f);
    Frames(again, 10, 0.1f);
    EXPECT_FALSE(again.IsAutoRotating());
    EXPECT_EQ(again.FrontPiece(), 6);
    // A pick on the way, after the first target turned part of the way, still ends with its piece in front.
    actors.clear();
    ProbeWheel turning(&table);
    Load(turning);
    Pick(turning, 5);
    Frames(turning, 1, 0.1f);
    Pick(turning, 2);
    Frames(turning, 20, 0.1f);
    EXPECT_FALSE(turning.IsAutoRotating());
    EXPECT_EQ(turning.FrontPiece(), 2);
    EXPECT_NEAR(turning.GetRotation() * 7.0f, std::round(turning.GetRotation() * 7.0f), 1e-4f);
}

TEST_F(PickingTest, AClickWhileSpinningStopsIgnoresTheNextPickAndSettles)
{
    ProbeWheel wheel(&table);
    Load(wheel);
    wheel.AddVelocity(1.0f);
    Frames(wheel, 3, 0.02f);
    ASSERT_TRUE(wheel.IsSpinning());
    wheel.HandleClick();
    EXPECT_LE(std::fabs(wheel.GetVelocity()), 0.2f);
    wheel.SetLeftButtonEvent(true);
    wheel.SetLastPickedChoice(wheel.GetPieceNode(1));
    EXPECT_EQ(wheel.GetLastPickedChoice(), nullptr);
    wheel.SetLeftButtonEvent(false);
    Frames(wheel, 100, 0.02f);
    EXPECT_FALSE(wheel.IsSettling());
    EXPECT_EQ(wheel.GetVelocity(), 0.0f);
    EXPECT_EQ(wheel.GetRotation(), std::round(wheel.GetRotation() * 7.0f) * kSlot);
    EXPECT_FALSE(wheel.IsAutoRotating());
    // A pick without a left-button event in its frame is not taken.
    wheel.SetLastPickedChoice(wheel.GetPieceNode(1));
    EXPECT_EQ(wheel.GetLastPickedChoice(), nullptr);
}

TEST_F(PickingTest, TheFrontPieceClosesTheWheelOnlyInPlayButtonMode)
{
    for (const bool playButton : {false, true})
    {
        SCOPED_TRACE(playButton ? "play-button mode" : "normal");
        actors.clear();
        ProbeWheel wheel(&table);
        Load(wheel);
        wheel.SetPlayButtonMode(playButton);
        Flash();
        Pick(wheel, wheel.FrontPiece());
        EXPECT_FALSE(wheel.IsAutoRotating());
        EXPECT_EQ(wheel.IsExiting(), playButton);
        EXPECT_EQ(wheel.IsChoiceToApply(), playButton);
        EXPECT_EQ(Flash(), playButton ? std::vector<std::string>{"_root.SetMainButtonToPlay "}
                                      : std::vector<std::string>{});
        if (playButton)
        {
            // The front piece deselects, the others raise; the exit ends when the others are done.
            EXPECT_EQ(ActorOf(wheel, 3).TargetName(), "deselect");
            EXPECT_EQ(ActorOf(wheel, 0).TargetName(), "raise");
            EXPECT_FALSE(wheel.UpdateExitAnimation(clock));
            EXPECT_FALSE(wheel.IsChoiceToApply());
            EXPECT_TRUE(wheel.UpdateExitAnimation(clock + 0.6f));
        }
    }
}

TEST_F(PickingTest, AnExitWaitsForASpinAndForAnAutoRotationWithItsEndWalk)
{
    const struct
    {
        const char* what;
        bool walks;
        bool spin;
    } cases[] = {
        {"spinning", false, true},
        {"turning to a pick", false, false},
        {"walking to a pick", true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        actors.clear();
        ProbeWheel wheel(&table);
        wheel.walks = c.walks;
        Load(wheel);
        if (c.spin)
        {
            wheel.AddVelocity(1.0f);
            Frames(wheel, 2, 0.02f);
        }
        else
        {
            Pick(wheel, 5);
            if (c.walks)
                EXPECT_EQ(ActorOf(wheel, 0).TargetName(), "walk_start");
        }
        wheel.BeginExit();
        EXPECT_TRUE(wheel.IsExitRequested());
        EXPECT_TRUE(wheel.IsExiting());
        EXPECT_FALSE(wheel.UpdateExitAnimation(clock));
        EXPECT_NE(ActorOf(wheel, 0).TargetName(), "raise");
        bool walkedToTheEnd = false;
        for (int32_t frame = 0; frame < 200 && wheel.IsExitRequested(); ++frame)
        {
            Frames(wheel, 1, 0.02f);
            walkedToTheEnd = walkedToTheEnd || ActorOf(wheel, 0).TargetName() == "walk_end";
        }
        EXPECT_EQ(walkedToTheEnd, c.walks);
        ASSERT_FALSE(wheel.IsExitRequested());
        EXPECT_FALSE(wheel.IsAutoRotating());
        EXPECT_EQ(ActorOf(wheel, 0).TargetName(), wheel.FrontPiece() == 0 ? "deselect" : "raise");
        EXPECT_TRUE(wheel.IsChoiceToApply());
        EXPECT_FALSE(wheel.UpdateExitAnimation(clock));
        EXPECT_TRUE(wheel.UpdateExitAnimation(clock + 0.6f));
        EXPECT_EQ(wheel.GetSelectedChoice(), wheel.shown[wheel.FrontPiece()]);
    }
}

TEST_F(PickingTest, ADisplaySwitchExitsWithoutDeselectingAndThenLetsTheOwnerLoad)
{
    ProbeWheel wheel(&table);
    Load(wheel);
    wheel.SetPendingDisplay(0);
    wheel.SwitchDisplay(0);
    EXPECT_TRUE(wheel.IsSwitching());
    EXPECT_TRUE(wheel.IsExiting());
    // The front piece keeps still while the others raise.
    EXPECT_EQ(ActorOf(wheel, 3).TargetName(), "rest");
    EXPECT_EQ(ActorOf(wheel, 2).TargetName(), "raise");
    // Picks are dropped while switching.
    wheel.SetLeftButtonEvent(true);
    wheel.SetLastPickedChoice(wheel.GetPieceNode(5));
    wheel.HandleClick();
    EXPECT_FALSE(wheel.IsAutoRotating());
    EXPECT_FALSE(wheel.UpdateSwitch(clock));
    EXPECT_FALSE(wheel.UpdateExitAnimation(clock + 0.6f));
    EXPECT_FALSE(wheel.IsExiting());
    EXPECT_TRUE(wheel.UpdateSwitch(clock + 0.6f));
    EXPECT_FALSE(wheel.IsSwitching());
    wheel.DeletePieces(true);
    wheel.LoadChoices();
    EXPECT_EQ(wheel.GetMode(), 0);
}

// Idles.

TEST_F(PickingTest, TheWheelIdlesAfterNinetySecondsUntilTheNextClick)
{
    ProbeWheel wheel(&table);
    wheel.idles = true;
    Load(wheel);
    wheel.SetLeftButtonEvent(true);
    Frames(wheel, 1, 0.1f);
    wheel.SetLeftButtonEvent(false);
    const uint32_t start = Now();
    At(start + 89999);
    Frames(wheel, 2, 0.1f);
    EXPECT_FALSE(wheel.IsIdlePlaying());
    At(start + 90000);
    Frames(wheel, 1, 0.1f);
    EXPECT_FALSE(wheel.IsIdlePlaying());
    Frames(wheel, 1, 0.1f);
    EXPECT_TRUE(wheel.IsIdlePlaying());
    for (int32_t piece = 0; piece < 7; ++piece)
        EXPECT_EQ(ActorOf(wheel, piece).TargetName(), "dance") << piece;
    // Mode 1 dances again when every piece has finished.
    ActorOf(wheel, 0).Reset();
    Frames(wheel, 25, 0.1f);
    EXPECT_TRUE(wheel.IsIdlePlaying());
    // A click ends the idle and starts the 90 seconds again.
    wheel.SetLeftButtonEvent(true);
    Frames(wheel, 1, 0.1f);
    wheel.SetLeftButtonEvent(false);
    EXPECT_FALSE(wheel.IsIdlePlaying());
    EXPECT_EQ(wheel.GetIdleDeadline(), start + 90000 + 90000);
    // A wheel without idles never idles.
    actors.clear();
    ProbeWheel still(&table);
    Load(still);
    At(start + 400000);
    Frames(still, 3, 0.1f);
    EXPECT_FALSE(still.IsIdlePlaying());
}

TEST_F(PickingTest, PieceIdlesAreDrawnApartAndReturnToRest)
{
    KynRandom::Get().Seed(7);
    const uint32_t start = Now();
    ProbeWheel wheel(&table);
    wheel.pieceIdles = true;
    Load(wheel);
    std::vector<float> times;
    for (int32_t piece = 0; piece < 7; ++piece)
    {
        const float t = wheel.GetPieceIdleTime(piece);
        EXPECT_GE(t, static_cast<float>(start + 4000));
        EXPECT_LE(t, static_cast<float>(start + 40000));
        for (const float other : times)
            EXPECT_GE(std::fabs(t - other), 2000.0f);
        times.push_back(t);
    }
    const int32_t first =
        static_cast<int32_t>(std::min_element(times.begin(), times.end()) - times.begin());
    At(static_cast<uint32_t>(times[first]));
    Frames(wheel, 1, 0.1f);
    EXPECT_TRUE(wheel.IsPieceIdlePlaying(first));
    EXPECT_EQ(ActorOf(wheel, first).TargetName(), "piece_idle");
    EXPECT_GT(wheel.GetPieceIdleTime(first), times[first]);
    for (int32_t piece = 0; piece < 7; ++piece)
        if (piece != first)
            EXPECT_FALSE(wheel.IsPieceIdlePlaying(piece));
    // Done: back to rest with a new time.
    Frames(wheel, 12, 0.1f);
    EXPECT_FALSE(wheel.IsPieceIdlePlaying(first));
    EXPECT_EQ(ActorOf(wheel, first).TargetName(), "rest");
    // A left-button event draws every time anew.
    wheel.SetLeftButtonEvent(true);
    Frames(wheel, 1, 0.1f);
    for (int32_t piece = 0; piece < 7; ++piece)
        EXPECT_GE(wheel.GetPieceIdleTime(piece), static_cast<float>(Now() + 4000));
}

// Loading.

TEST_F(PickingTest, PiecesLoadThroughTheResourceManagerAndAFreedWheelGetsNoCompletion)
{
    auto wheel = std::make_unique<ProbeWheel>(&table);
    Poses(*wheel);
    wheel->LoadColorChoices();
    ASSERT_EQ(requests.asked.size(), 7u);
    for (const ResMgrRequestResourceMsg& asked : requests.asked)
    {
        EXPECT_EQ(asked.fileName, "animations\\character-create\\probe.kfm");
        EXPECT_EQ(asked.completionContext, wheel.get());
        EXPECT_EQ(asked.callerValue, -1);
        EXPECT_EQ(asked.renderPass, -1);
        EXPECT_FALSE(asked.mainThreadProcessing);
    }
    // Completions are routed by their handle: the third request is piece 2.
    actors.push_back(Actor(2));
    ASSERT_TRUE(requests.Complete(requests.asked[2].requestID, actors.back()));
    EXPECT_EQ(wheel->GetPieceModel(2), actors.back().data());
    const auto added = render.Posted<RenderAddObjectMsg>();
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0]->node, wheel->GetPieceNode(2));
    EXPECT_EQ(added[0]->shaderType, 5);
    EXPECT_EQ(added[0]->mode, 3);
    EXPECT_FLOAT_EQ(render.posts.back().priority, 1.0f);
    EXPECT_EQ(wheel->GetPieceNode(2)->GetTranslate().x, 20.0f);
    EXPECT_TRUE(wheel->IsEntering());
    // A failed load leaves its piece without a model; the middle piece's arrival is noted.
    ASSERT_TRUE(requests.Complete(requests.asked[4].requestID, nullptr));
    EXPECT_EQ(wheel->GetPieceModel(4), nullptr);
    EXPECT_FALSE(wheel->IsMiddlePieceLoaded());
    actors.push_back(Actor(3));
    ASSERT_TRUE(requests.Complete(requests.asked[3].requestID, actors.back()));
    EXPECT_TRUE(wheel->IsMiddlePieceLoaded());

    // Keeping the front piece moves it to the middle; the others leave the pipe.
    render.posts.clear();
    wheel->SetRotation(2.0f * kSlot);
    ASSERT_EQ(wheel->FrontPiece(), 1);
    wheel->SetRotation(0.0f);
    wheel->DeletePieces(true);
    EXPECT_EQ(wheel->GetPieceModel(3), actors.back().data());
    EXPECT_EQ(wheel->GetPieceModel(2), nullptr);
    EXPECT_EQ(render.Posted<RenderRemoveObjectMsg>().size(), 1u);

    // The wheel goes with four requests out: it withdraws them all as their requester.
    const std::vector<int32_t> out = requests.PendingHandles();
    ASSERT_EQ(out.size(), 4u);
    const void* const requester = wheel.get();
    wheel.reset();
    ASSERT_EQ(requests.cancelledRequesters.size(), 1u);
    EXPECT_EQ(requests.cancelledRequesters[0], requester);
    for (const int32_t handle : out)
        EXPECT_FALSE(requests.Complete(handle, Actor(0)));
    EXPECT_EQ(render.Posted<RenderRemoveObjectMsg>().size(), 2u);
}
} // namespace
