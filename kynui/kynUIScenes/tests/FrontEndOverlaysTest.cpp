// The shared pieces of the screens' callbacks and the front end's small overlays: exit (15), the help screen
// (20) and its backdrop (23), reached through the records the scene manager's table holds.
#include "SceneTestKit.h"

#include "kynUIScenes/UISceneHelpers.h"

#include "kynui/UIHelpScreenClosed.h"

#include <cstring>

namespace
{
// Checks the four-character command match that scene callbacks share, then drives three overlays
// through their callback records. The cases send a command, an input record or a start and end,
// and read the effect from what the fixture keeps: a posted quit, the messages the UI interface
// received, or the state machine's states. The callbacks answer true whether or not a command
// means anything to the scene, so the return value alone proves little.
constexpr int32_t kExit = 15;
constexpr int32_t kHelpScreen = 20;
constexpr int32_t kBackdrop = 23;

using FrontEndOverlaysTest = SceneTest;

// The first four characters decide: "cchcSpinHelp" matches by its beginning, "ccha" fails on its
// last letter. Null, empty and three-letter texts have no four characters to compare and must give
// false.
TEST(UISceneCommandCodeTest, MatchesOnlyTextsOfFourCharactersOrMore)
{
    const struct
    {
        const char* command;
        bool matches;
    } cases[] = {
        {"cchc", true},   {"cchcSpinHelp", true}, {"cch", false},  {"", false},
        {nullptr, false}, {"Cchc", false},        {"ccha", false},
    };
    for (const auto& c : cases)
    {
        // Streaming a null char pointer is undefined, so the null case gets a printable label.
        EXPECT_EQ(IsUISceneCommand(c.command, UISceneCommandCode("cchc")), c.matches)
            << (c.command != nullptr ? c.command : "(none)");
    }
    // 'D' is 0x44 and 'e' is 0x65, so "Done" reads 65 6E 6F 44 from the highest byte down.
    static_assert(UISceneCommandCode("Done") == 0x656E6F44u, "the first character is the lowest byte");
}

TEST_F(FrontEndOverlaysTest, HelpScreenQuitsOnTheWholeLowerCaseWordOnly)
{
    const struct
    {
        const char* command;
        bool quits;
    } cases[] = {{"quit", true}, {"Quit", false}, {"QUIT", false}, {"qui", false}, {"quitting", false}};
    for (const auto& c : cases)
    {
        EXPECT_TRUE(SendCommand(kHelpScreen, c.command)) << c.command;
        // "Quit" follows "quit" and expects false, which also needs QuitPosted to forget a quit it
        // has already reported.
        EXPECT_EQ(QuitPosted(), c.quits) << c.command;
    }
    EXPECT_EQ(ui.Count(UIHelpScreenClosed::kID), 0u);
}

TEST_F(FrontEndOverlaysTest, HelpScreenClosesTheSpinHelpOnCchcAndAnythingAfterIt)
{
    const struct
    {
        const char* command;
        size_t closes;
    } cases[] = {{"cchc", 1}, {"cchcDone", 1}, {"cch", 0}, {"cc", 0}, {"CCHC", 0}, {"", 0}};
    for (const auto& c : cases)
    {
        // The received messages pile up between commands; without this, "cchcDone" would count 2
        // closes instead of 1.
        ui.received.clear();
        EXPECT_TRUE(SendCommand(kHelpScreen, c.command)) << c.command;
        EXPECT_EQ(ui.Count(UIHelpScreenClosed::kID), c.closes) << c.command;
    }
    EXPECT_FALSE(QuitPosted());
    // Other messages are answered and ignored.
    UIHelpScreenClosed other;
    EXPECT_TRUE(Record(kHelpScreen).iSendMessage(manager.get(), nullptr, &other));
}

TEST_F(FrontEndOverlaysTest, OverlaysPassInputWithTheFocusAndSwallowItWithout)
{
    for (const int32_t sceneId : {kExit, kHelpScreen, kBackdrop})
    {
        for (const int32_t kind : {0, 1, 4, 5})
        {
            KVUIInputRecord record;
            record.kind = kind;
            record.code = kind < 4 ? 1 : 223;
            focused = true;
            // With the focus the handler returns 0 and the event goes on; without it, 1 stops the
            // event at the overlay. The flag is changed between two calls with the same record, so
            // it alone makes the difference.
            EXPECT_EQ(Record(sceneId).InputHandler(manager.get(), nullptr, record, 0, 0), 0) << sceneId;
            focused = false;
            EXPECT_EQ(Record(sceneId).InputHandler(manager.get(), nullptr, record, 0, 0), 1) << sceneId;
        }
    }
}

TEST_F(FrontEndOverlaysTest, EachStartHoldsOneFrontEndEntryUntilItsEnd)
{
    // An entry that is not the front end's lies underneath, so that an end which removes too much
    // shows in the list.
    GetKYNMainStateMachine()->PushState(1);
    const std::list<int32_t> before = States();
    for (const int32_t sceneId : {kExit, kBackdrop})
    {
        const UISceneCallbacks& record = Record(sceneId);
        EXPECT_TRUE(record.SceneStart(manager.get(), nullptr));
        EXPECT_EQ(States(), (std::list<int32_t>{1, kUIFrontEndState})) << sceneId;
        record.SceneEnd(manager.get(), nullptr);
        EXPECT_EQ(States(), before) << sceneId;
        // From the preloaded scene: the same start, answered true.
        EXPECT_TRUE(record.SceneStartFromPreloaded(nullptr, manager.get(), "", sceneId));
        EXPECT_TRUE(record.SceneStartFromPreloaded(nullptr, manager.get(), "", sceneId));
        // Two starts leave two entries rather than sharing one, so each needs its own end.
        EXPECT_EQ(States(), (std::list<int32_t>{1, kUIFrontEndState, kUIFrontEndState})) << sceneId;
        record.SceneEnd(manager.get(), nullptr);
        record.SceneEnd(manager.get(), nullptr);
        EXPECT_EQ(States(), before) << sceneId;
    }
    // An end without a start takes nothing that is not the front end's.
    Record(kBackdrop).SceneEnd(manager.get(), nullptr);
    EXPECT_EQ(States(), before);
    // The help screen keeps no state.
    EXPECT_TRUE(Record(kHelpScreen).SceneStart(manager.get(), nullptr));
    Record(kHelpScreen).SceneEnd(manager.get(), nullptr);
    EXPECT_EQ(States(), before);
}
} // namespace
