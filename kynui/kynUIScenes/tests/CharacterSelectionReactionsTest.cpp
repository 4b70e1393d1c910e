// The selection screen's turntable and its avatars' reactions: turning by wheel, arrows and clicks, sulks,
// pride and beckoning, hover and roll-off, the intro and the help bubbles.
#include "CharacterSelectionWorld.h"

#include "kynui/UIStopProvidingHelp.h"
#include "kynutil/testing/KynLogTexts.h"

#include <algorithm>
#include <functional>

namespace
{
constexpr uint8_t kLeft = 203;
constexpr uint8_t kRight = 205;
constexpr int32_t kPressed = 0;
constexpr int32_t kReleased = 1;

class CharacterSelectionReactionsTest : public CharacterSelectionWorld
{
protected:
    void ReadyFour() { Ready({{u"Ann"}, {u"Ben"}, {u"Cy"}, {u"Di"}}); }
    size_t TurnSequences() const
    {
        return static_cast<size_t>(std::count_if(stage->played.begin(), stage->played.end(),
                                                 [](const std::string& name)
                                                 { return name.rfind("cs_", 0) == 0; }));
    }
    // Frames until the turntable rests, each turn's sequence finished before the next frame.
    void TurnToRest()
    {
        for (int i = 0; i < 10 && Scene().IsRotating(); ++i)
        {
            Frame();
            FinishSequences();
        }
    }
};

TEST_F(CharacterSelectionReactionsTest, TheWheelTurnsWholeStepsAndASmallDeltaStillEndsATurn)
{
    const struct
    {
        int32_t delta;
        size_t steps;
        int32_t front;
        const char* firstSequence;
    } cases[] = {
        {240, 2, 2, "cs_rt_1-2"},  {60, 0, 0, nullptr},  {-120, 1, 1, "cs_lt_1-4"},
        {-359, 2, 2, "cs_lt_1-4"}, {119, 0, 0, nullptr}, {360, 3, 1, "cs_rt_1-2"},
    };
    for (const auto& c : cases)
    {
        ReadyFour();
        SettleAnimations();
        wheel = c.delta;
        draws.clear();
        Frame();
        if (c.steps == 0)
        {
            // No turn, but the end of one: the three others sulk.
            EXPECT_FALSE(Scene().IsRotating()) << c.delta;
            EXPECT_EQ(std::count_if(draws.begin(), draws.end(), [](const auto& d) { return d.first == 500; }),
                      3)
                << c.delta;
        }
        TurnToRest();
        EXPECT_EQ(TurnSequences(), c.steps) << c.delta;
        EXPECT_EQ(Scene().GetFrontIndex(), c.front) << c.delta;
        EXPECT_EQ(Scene().GetPosition(c.front), 0) << c.delta;
        if (c.firstSequence != nullptr)
        {
            EXPECT_EQ(stage->played.front(), c.firstSequence) << c.delta;
            EXPECT_FLOAT_EQ(stage->frequencies.front(), 4.0f) << c.delta;
        }
        Callbacks().SceneEnd(nullptr, nullptr);
    }
}

TEST_F(CharacterSelectionReactionsTest, EachStepPlaysItsPositionsTurnAndNoStepRunsWhileTheTurntableTurns)
{
    ReadyFour();
    played.clear();
    priorities.clear();
    Scene().RotateRight(2);
    Frame();
    EXPECT_EQ(stage->played, (std::vector<std::string>{"cs_rt_1-2"}));
    // Each figure the turn of its position, at priority 1.
    const char* rightTurns[] = {"turn_fast_rt_1-2", "turn_fast_rt_2-3", "turn_fast_rt_3-4",
                                "turn_fast_rt_4-1"};
    for (int32_t figure = 0; figure < 4; ++figure)
        EXPECT_EQ(PlayedOn(kFirstCharacter + figure).front(), rightTurns[figure]) << figure;
    EXPECT_TRUE(std::all_of(priorities.begin(), priorities.end(), [](float p) { return p == 1.0f; }));
    EXPECT_EQ(Scene().GetFrontIndex(), 3);
    // The sequence plays: the second step waits.
    Frame();
    Frame();
    EXPECT_EQ(stage->played.size(), 1u);
    EXPECT_EQ(Scene().GetPendingSteps(), 1);
    FinishSequences();
    Frame();
    EXPECT_EQ(stage->played, (std::vector<std::string>{"cs_rt_1-2", "cs_rt_2-3"}));
    EXPECT_EQ(Scene().GetFrontIndex(), 2);
    FinishSequences();
    Frame();
    EXPECT_FALSE(Scene().IsRotating());
    // The left table, from front 2.
    played.clear();
    Scene().RotateLeft(1);
    Frame();
    EXPECT_EQ(stage->played.back(), "cs_lt_3-2");
    EXPECT_EQ(PlayedOn(kFirstCharacter + 2).front(), "turn_fast_lt_1-4");
    EXPECT_EQ(Scene().GetFrontIndex(), 3);
}

TEST_F(CharacterSelectionReactionsTest, RotateToMannikTakesTheShortWayForEachPosition)
{
    const struct
    {
        int32_t position;
        int32_t steps;
    } cases[] = {{0, 0}, {1, -1}, {2, 2}, {3, 1}};
    for (const auto& c : cases)
    {
        ReadyFour();
        ui.received.clear();
        // Figure i stands at position i after the list.
        Scene().RotateToMannik(c.position);
        EXPECT_EQ(Scene().GetPendingSteps(), c.steps) << c.position;
        EXPECT_EQ(Scene().IsRotating(), c.steps != 0) << c.position;
        EXPECT_EQ(ui.Count(UIStopProvidingHelp::kID), c.steps != 0 ? 1u : 0u) << c.position;
        TurnToRest();
        EXPECT_EQ(Scene().GetFrontIndex(), c.position) << c.position;
        Callbacks().SceneEnd(nullptr, nullptr);
    }
    // Busy: nothing turns.
    ReadyFour();
    Command("L", "true");
    Scene().RotateToMannik(2);
    EXPECT_EQ(Scene().GetPendingSteps(), 0);
}

TEST_F(CharacterSelectionReactionsTest, AHeldArrowStepsOnceUntilReleasedOrTheTurnEnds)
{
    ReadyFour();
    EXPECT_EQ(Input(kPressed, kLeft), 0);
    Frame();
    EXPECT_EQ(TurnSequences(), 1u);
    // Held: the repeats step nothing while the turn runs.
    Input(kPressed, kLeft);
    Input(kPressed, kLeft);
    FinishSequences();
    Frame();
    Frame();
    EXPECT_EQ(TurnSequences(), 1u);
    EXPECT_FALSE(Scene().IsRotating());
    // With the turn over a held key steps again.
    Input(kPressed, kLeft);
    Frame();
    EXPECT_EQ(TurnSequences(), 2u);
    // A release lets the next press step during the turn.
    Input(kReleased, kLeft);
    Input(kPressed, kLeft);
    EXPECT_EQ(Scene().GetPendingSteps(), -1);
    TurnToRest();
    EXPECT_EQ(TurnSequences(), 3u);
    EXPECT_EQ(Scene().GetFrontIndex(), 3);
    // The right arrow has its own flag.
    Input(kPressed, kRight);
    Input(kPressed, kRight);
    EXPECT_EQ(Scene().GetPendingSteps(), 1);
    // Before the intro ends, without the focus or while busy, the arrows do nothing.
    Callbacks().SceneEnd(nullptr, nullptr);
    Start();
    List({{u"Ann"}});
    EXPECT_EQ(Input(kPressed, kLeft), 0);
    EXPECT_FALSE(Scene().IsRotating());
    Command("K");
    focused = false;
    EXPECT_EQ(Input(kPressed, kLeft), 1);
    EXPECT_FALSE(Scene().IsRotating());
}

TEST_F(CharacterSelectionReactionsTest, TheMoviesArrowButtonsTurnAsTheArrowKeys)
{
    // Right brings the figure at position 3 to the front, left the one at position 1, by key and by button;
    // a key held down steps once, each click of a button steps.
    const struct
    {
        const char* way;
        std::function<void()> turn;
        int32_t front;
        const char* sequence;
        int32_t stepsOfTwoMore;
    } cases[] = {
        {"the right arrow key", [this] { Input(kPressed, kRight); }, 3, "cs_rt_1-2", 1},
        {"the > button", [this] { Command("R", "right"); }, 3, "cs_rt_1-2", 2},
        {"the left arrow key", [this] { Input(kPressed, kLeft); }, 1, "cs_lt_1-4", -1},
        {"the < button", [this] { Command("R", "left"); }, 1, "cs_lt_1-4", -2},
    };
    for (const auto& c : cases)
    {
        ReadyFour();
        stage->played.clear();
        c.turn();
        TurnToRest();
        EXPECT_EQ(stage->played, std::vector<std::string>{c.sequence}) << c.way;
        EXPECT_EQ(Scene().GetFrontIndex(), c.front) << c.way;
        c.turn();
        c.turn();
        EXPECT_EQ(Scene().GetPendingSteps(), c.stepsOfTwoMore) << c.way;
        Callbacks().SceneEnd(nullptr, nullptr);
    }
    // Before the intro ends, while busy or for another word, the buttons turn nothing.
    Start();
    List({{u"Ann"}, {u"Ben"}});
    Command("R", "right");
    EXPECT_FALSE(Scene().IsRotating());
    Command("K");
    Command("L", "true");
    Command("R", "right");
    EXPECT_FALSE(Scene().IsRotating());
    Command("L", "false");
    Command("R", "up");
    Command("R");
    EXPECT_FALSE(Scene().IsRotating());
}

TEST_F(CharacterSelectionReactionsTest, AfterATurnTheOthersSulkInARandomOrderAndTheFrontIsProud)
{
    ReadyFour();
    // rand picks places 3, 3 (taken), 1, 0, 3, 2: figures 2, 1, 3, 0 in that order.
    scriptedRand = {3, 3, 1, 0, 3, 2};
    Input(kPressed, kRight);
    Frame();
    FinishSequences();
    SettleAnimations();
    draws.clear();
    const uint32_t end = now;
    Frame();
    ASSERT_EQ(Scene().GetFrontIndex(), 3);
    EXPECT_EQ(Scene().GetSadTime(3), 0u);
    std::vector<uint32_t> spreads;
    for (const auto& [max, drawn] : draws)
        if (max == 500)
            spreads.push_back(drawn);
    ASSERT_EQ(spreads.size(), 3u);
    // The sulks in the drawn order, each 0 to 500 ms after the one before, all within 1,500 ms.
    const uint32_t at2 = end + spreads[0];
    const uint32_t at1 = at2 + spreads[1];
    const uint32_t at0 = at1 + spreads[2];
    EXPECT_EQ(Scene().GetSadTime(2) == 0 ? at2 : Scene().GetSadTime(2), at2);
    EXPECT_EQ(Scene().GetSadTime(1) == 0 ? at1 : Scene().GetSadTime(1), at1);
    EXPECT_EQ(Scene().GetSadTime(0) == 0 ? at0 : Scene().GetSadTime(0), at0);
    EXPECT_LE(at0 - end, 1500u);
    std::vector<KYNOBJID> sulks;
    for (uint32_t t = end; t <= end + 1500; t += 10)
    {
        now = t;
        Frame();
        for (int32_t figure = 0; figure < 4; ++figure)
        {
            const KYNOBJID id = Scene().Preview(figure).GetObjectID();
            const std::vector<std::string> names = PlayedOn(id);
            if (std::count(names.begin(), names.end(), "login-sad") == 1 &&
                std::find(sulks.begin(), sulks.end(), id) == sulks.end())
                sulks.push_back(id);
        }
        // The front stays quiet until every sulk has played.
        if (sulks.size() < 3)
            EXPECT_TRUE(PlayedOn(kFirstCharacter + 3).empty() ||
                        PlayedOn(kFirstCharacter + 3).back() != "login-proud");
    }
    EXPECT_EQ(sulks, (std::vector<KYNOBJID>{kFirstCharacter + 2, kFirstCharacter + 1, kFirstCharacter}));
    EXPECT_EQ(PlayedOn(kFirstCharacter + 3).back(), "login-proud");
    EXPECT_FALSE(Scene().NeedsReaction(3));
}

TEST_F(CharacterSelectionReactionsTest, IdleAvatarsBeckonAndTheFrontPoints)
{
    ReadyFour();
    SettleAnimations();
    // The screen's start gave every figure an idle time 3,000 to 10,000 ms ahead.
    for (int32_t figure = 0; figure < 4; ++figure)
    {
        EXPECT_GE(Scene().GetIdleTime(figure), now + 3000) << figure;
        EXPECT_LE(Scene().GetIdleTime(figure), now + 10000) << figure;
    }
    played.clear();
    now += 10000;
    Frame();
    EXPECT_EQ(PlayedOn(kFirstCharacter), (std::vector<std::string>{"cs-point"}));
    for (int32_t figure = 1; figure < 4; ++figure)
        EXPECT_EQ(PlayedOn(kFirstCharacter + figure), (std::vector<std::string>{"login-pickme"})) << figure;
    // Once the beckoning ends they stand idle and get a new idle time.
    for (auto& [id, animation] : animations)
        animation.clear();
    Frame();
    EXPECT_EQ(PlayedOn(kFirstCharacter).back(), "idle");
    EXPECT_GE(Scene().GetIdleTime(0), now + 3000);
    // With the delete dialog open the front does not point.
    SettleAnimations();
    Command("P", "true");
    SettleAnimations();
    played.clear();
    now += 10000;
    Frame();
    EXPECT_TRUE(PlayedOn(kFirstCharacter).empty());
}

TEST_F(CharacterSelectionReactionsTest, HoverPlaysTheRolloverAndLeavingRollsOffByWhereTheMouseWent)
{
    const struct
    {
        int32_t mouseX;
        int32_t mouseY;
        bool projects;
        const char* rollOff;
    } cases[] = {
        {400, 300, true, "rolloff-left-up"},
        {400, 700, true, "rolloff-left-dn"},
        {100, 400, true, "rolloff-left"},
        {600, 300, true, "rolloff-right-up"},
        {600, 700, true, "rolloff-right-dn"},
        {900, 300, true, "rolloff-right"},
        // Level with the head point: the ratio is 999999.875, always sideways.
        {500, 500, true, "rolloff-right"},
        {499, 500, true, "rolloff-left"},
        {400, 300, false, nullptr},
    };
    ReadyFour();
    SettleAnimations();
    // The screen holds the game's cursor from its start; here the UI holds no override.
    stage->overridden = false;
    for (int32_t figure = 0; figure < 4; ++figure)
        positions[kFirstCharacter + figure] = NiPoint3(static_cast<float>(figure), 0.0f, 5.0f);
    NiNodePtr over = new NiNode();
    NiTransform at = NiAVObject::IdentityTransform();
    at.m_Translate = NiPoint3(2.01f, 0.0f, 5.0f);
    over->SetWorldTransform(at);
    for (const auto& c : cases)
    {
        played.clear();
        stage->cursors.clear();
        Pick(over);
        EXPECT_EQ(Scene().GetHoveredIndex(), 2);
        EXPECT_EQ(PlayedOn(kFirstCharacter + 2), (std::vector<std::string>{"login-rollover"}));
        EXPECT_EQ(stage->cursors, (std::vector<int32_t>{2}));
        // The same node again changes nothing.
        Pick(over);
        EXPECT_EQ(PlayedOn(kFirstCharacter + 2).size(), 1u);
        mouseX = c.mouseX;
        mouseY = c.mouseY;
        projects = c.projects;
        projectedPoints.clear();
        Pick(nullptr);
        ASSERT_EQ(projectedPoints.size(), 1u);
        EXPECT_FLOAT_EQ(projectedPoints[0].y, 2.0f);
        if (c.rollOff != nullptr)
        {
            EXPECT_EQ(PlayedOn(kFirstCharacter + 2).back(), c.rollOff) << c.mouseX << "," << c.mouseY;
            EXPECT_EQ(Scene().GetHoveredIndex(), -1);
            EXPECT_EQ(stage->cursors.back(), 0);
        }
        else
        {
            // A failed projection leaves the hover as it was until the next pick.
            EXPECT_EQ(PlayedOn(kFirstCharacter + 2).size(), 1u);
            EXPECT_EQ(Scene().GetHoveredIndex(), 2);
            projects = true;
            Pick(nullptr);
            EXPECT_EQ(Scene().GetHoveredIndex(), -1);
        }
    }
    // The front figure has no rollover; with a cursor override nothing hovered keeps the cursor.
    NiNodePtr front = new NiNode();
    at.m_Translate = NiPoint3(0.0f, 0.0f, 5.0f);
    front->SetWorldTransform(at);
    played.clear();
    Pick(front);
    EXPECT_EQ(Scene().GetHoveredIndex(), 0);
    EXPECT_TRUE(played.empty());
    stage->overridden = true;
    stage->cursors.clear();
    Pick(nullptr);
    EXPECT_TRUE(stage->cursors.empty());
    // A click on a hovered figure turns it to the front.
    stage->overridden = false;
    Pick(over);
    EXPECT_EQ(Input(5, 223), 1);
    EXPECT_EQ(Scene().GetPendingSteps(), 2);
}

TEST_F(CharacterSelectionReactionsTest, TheIntroEndsOnTheFifthFrameAndWithoutCharactersGoesToCreation)
{
    for (const size_t count : {size_t{2}, size_t{0}})
    {
        flash.clear();
        Start();
        std::vector<Character> characters = {{u"Ann"}, {u"Ben"}};
        characters.resize(count);
        List(characters);
        Frame();
        played.clear();
        Command("I");
        EXPECT_TRUE(Scene().IsIntroPlaying());
        for (int32_t figure = 0; figure < 4; ++figure)
            EXPECT_EQ(PlayedOn(Scene().Preview(figure).GetObjectID()),
                      (std::vector<std::string>{"login-csintro"}));
        EXPECT_EQ(priorities.back(), 1.0f);
        Frame();
        Frame();
        EXPECT_TRUE(Scene().IsIntroPlaying()) << count;
        for (auto& [id, animation] : animations)
            animation.clear();
        for (int frame = 1; frame <= 4; ++frame)
        {
            Frame();
            EXPECT_TRUE(Scene().IsIntroPlaying()) << count << " frame " << frame;
        }
        Frame();
        EXPECT_FALSE(Scene().IsIntroPlaying()) << count;
        EXPECT_TRUE(Scene().IsIntroFinished()) << count;
        if (count > 0)
        {
            EXPECT_EQ(Scene().GetHelpTime(), now + 20000);
            EXPECT_GE(Scene().GetIdleTime(0), now + 3000);
            EXPECT_FALSE(Flashed("_root.GoToCharacterCreate 1"));
        }
        else
        {
            EXPECT_EQ(Scene().GetCreateIndex(), 0);
            EXPECT_TRUE(Flashed("_root.GoToCharacterCreate 1"));
            EXPECT_TRUE(Flashed("_root.RememberCharacterToCreate 1"));
        }
        Callbacks().SceneEnd(nullptr, nullptr);
    }
}

TEST_F(CharacterSelectionReactionsTest, AHelpBubblePopsUpAfterTwentyQuietSecondsUntilXStopsThem)
{
    ReadyFour();
    SettleAnimations();
    Command("A");
    const uint32_t quiet = now;
    now = quiet + 19999;
    Frame();
    EXPECT_EQ(Scene().GetHelpBubble(), 0);
    now = quiet + 20000;
    Frame();
    EXPECT_EQ(Scene().GetHelpBubble(), 2);
    EXPECT_EQ(stage->played.back(), "bub_play_game_help_open");
    EXPECT_FLOAT_EQ(stage->frequencies.back(), 1.0f);
    // 'X': closed, and no other until the next action.
    Command("X");
    EXPECT_EQ(stage->played.back(), "bub_play_game_help_close");
    EXPECT_EQ(Scene().GetHelpTime(), 0u);
    now += 100000;
    Frame();
    EXPECT_EQ(Scene().GetHelpBubble(), 0);
    // An action re-arms it; an empty slot in front gets the creation bubble.
    Scene().RotateToMannik(1);
    Input(kPressed, kLeft);
    TurnToRest();
    now += 20000;
    Frame();
    EXPECT_EQ(Scene().GetHelpBubble(), 2);
    Callbacks().SceneEnd(nullptr, nullptr);

    Ready({{u"Ann"}});
    Command("A");
    Scene().RotateToMannik(1);
    TurnToRest();
    ASSERT_TRUE(Scene().IsFrontPlaceholder());
    now += 20000;
    SettleAnimations();
    Frame();
    EXPECT_EQ(Scene().GetHelpBubble(), 1);
    EXPECT_EQ(stage->played.back(), "bub_create_help_open");
    // Without the focus no bubble pops up.
    Command("A");
    EXPECT_EQ(stage->played.back(), "bub_create_help_close");
    focused = false;
    now += 20000;
    Frame();
    EXPECT_EQ(Scene().GetHelpBubble(), 0);
}

TEST_F(CharacterSelectionReactionsTest, TheCommandLinesCharacterIsTurnedToTheFrontAndPlayedAfterTheIntro)
{
    // The log tells the turn and the play, which a look at the window cannot catch within the frame between.
    const size_t mark = KynLogTexts::Lines().size();
    SetCommandLineCharacterChoice(std::make_unique<KYNCharacterChoice>(u"Cy"));
    Ready({{u"Ann"}, {u"Ben"}, {u"Cy"}});
    EXPECT_TRUE(Scene().IsRotating());
    EXPECT_FALSE(Flashed("_root.EnterTheGame "));
    EXPECT_TRUE(KynLogTexts::LoggedSince(mark, u"Character selection: the turntable turns to Cy"));
    EXPECT_FALSE(KynLogTexts::LoggedSince(mark, u"Character selection: Cy stands in front and plays"));
    TurnToRest();
    EXPECT_EQ(Scene().GetFrontIndex(), 2);
    EXPECT_TRUE(Flashed("_root.EnterTheGame "));
    EXPECT_TRUE(KynLogTexts::LoggedSince(mark, u"Character selection: Cy stands in front and plays"));
    EXPECT_EQ(Scene().GetPlayedIndex(), 2);
    Callbacks().SceneEnd(nullptr, nullptr);

    // The intro's end by the program itself (the animations over and five frames) takes the choice too, with
    // no word from the movie; the movie's own end during the turn changes nothing.
    flash.clear();
    SetCommandLineCharacterChoice(std::make_unique<KYNCharacterChoice>(u"Ben"));
    Start();
    List({{u"Ann"}, {u"Ben"}});
    Frame();
    Command("I");
    for (auto& [id, animation] : animations)
        animation.clear();
    for (int frame = 1; frame <= 5; ++frame)
        Frame();
    ASSERT_TRUE(Scene().IsIntroFinished());
    EXPECT_TRUE(Scene().IsRotating());
    Command("K");
    TurnToRest();
    EXPECT_EQ(Scene().GetFrontIndex(), 1);
    EXPECT_TRUE(Flashed("_root.EnterTheGame "));
    EXPECT_EQ(Scene().GetPlayedIndex(), 1);
    Callbacks().SceneEnd(nullptr, nullptr);

    // The choice went with the process's first list: a later screen waits for the player.
    flash.clear();
    Ready({{u"Ann"}, {u"Ben"}, {u"Cy"}});
    TurnToRest();
    EXPECT_FALSE(Flashed("_root.EnterTheGame "));
    Callbacks().SceneEnd(nullptr, nullptr);

    // Without a name the list's first plays; a name the account does not have leaves the screen waiting.
    const struct
    {
        const char16_t* name;
        bool plays;
    } cases[] = {{u"", true}, {u"Zed", false}};
    for (const auto& c : cases)
    {
        flash.clear();
        SetCommandLineCharacterChoice(std::make_unique<KYNCharacterChoice>(c.name));
        Ready({{u"Ann"}, {u"Ben"}});
        TurnToRest();
        EXPECT_EQ(Flashed("_root.EnterTheGame "), c.plays);
        EXPECT_EQ(Scene().GetPlayedIndex(), c.plays ? 0 : -1);
        EXPECT_FALSE(Scene().IsRotating());
        Callbacks().SceneEnd(nullptr, nullptr);
    }
}
} // namespace
