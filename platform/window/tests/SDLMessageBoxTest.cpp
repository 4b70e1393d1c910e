/*
 * Pins down the warning box without opening one: what a title and text turn into, when a box can
 * appear, and what is answered when it cannot. The first two tests pass everything in as arguments
 * and compare the results. The last goes through the environment and the shared log capture, which
 * it empties first so that lines from earlier tests do not count.
 */
#include "platform/window/SDLMessageBox.h"

#include "kynutil/testing/KynLogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{

TEST(SDLMessageBox, AWarningWithAbortRetryAndIgnore)
{
    const SDLMessageBox::Description box =
        SDLMessageBox::Describe("Tessar Error", "Unable to load scene HUD.");
    EXPECT_EQ("Tessar Error", box.title);
    EXPECT_EQ("Unable to load scene HUD.", box.text);
    EXPECT_TRUE(box.warningIcon);
    // Stops the test on a wrong count, since the lines below index the buttons.
    ASSERT_EQ(3u, box.buttons.size());
    EXPECT_EQ(SDLMessageBox::Answer::Abort, box.buttons[0].answer);
    EXPECT_STREQ("Abort", box.buttons[0].label);
    EXPECT_TRUE(box.buttons[0].returnKeyDefault);
    EXPECT_EQ(SDLMessageBox::Answer::Retry, box.buttons[1].answer);
    EXPECT_STREQ("Retry", box.buttons[1].label);
    EXPECT_EQ(SDLMessageBox::Answer::Ignore, box.buttons[2].answer);
    EXPECT_STREQ("Ignore", box.buttons[2].label);
    EXPECT_FALSE(box.buttons[1].returnKeyDefault || box.buttons[2].returnKeyDefault);
}

TEST(SDLMessageBox, ShownOnlyWhereThereIsADisplay)
{
    struct Case
    {
        const char* current;
        const char* requested;
        const char* display;
        const char* wayland;
        bool shown;
    };
    // A named driver is not enough: "x11" requested with neither display set gives false. Empty
    // strings count as unset, and a Wayland display alone suffices.
    for (const Case c :
         {Case{"x11", nullptr, ":0", nullptr, true}, Case{"wayland", nullptr, nullptr, "w-0", true},
          Case{"dummy", nullptr, ":0", nullptr, false}, Case{"offscreen", nullptr, ":0", nullptr, false},
          Case{nullptr, "dummy", ":0", nullptr, false}, Case{nullptr, nullptr, ":0", nullptr, true},
          Case{nullptr, "x11", nullptr, nullptr, false}, Case{nullptr, nullptr, "", "", false},
          Case{nullptr, nullptr, nullptr, "w-0", true}})
    {
        // Null pointers become "-" because a std::string cannot be built from null.
        SCOPED_TRACE(std::string(c.current ? c.current : "-") + "/" + (c.requested ? c.requested : "-") +
                     "/" + (c.display ? c.display : "-"));
        EXPECT_EQ(c.shown, SDLMessageBox::CanShow(c.current, c.requested, c.display, c.wayland));
    }
}

// A headless run: the box answers Abort at once instead of waiting for a player who cannot see it, and says
// so once.
TEST(SDLMessageBox, HeadlessAnswersAbortAtOnceAndSaysSoOnce)
{
    // The final 1 replaces a value inherited from the desktop.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    KynLogCapture& log = KynLogCapture::Get();
    log.Clear();
    EXPECT_EQ(SDLMessageBox::Answer::Abort, SDLMessageBox::ShowWarning("Tessar Error", "first"));
    EXPECT_EQ(SDLMessageBox::Answer::Abort, SDLMessageBox::ShowWarning("Tessar Error", "second"));
    // Two calls but one line: the second answers Abort without logging again.
    ASSERT_EQ(1u, log.lines.size());
    EXPECT_EQ(2, log.lines[0].first);
    EXPECT_EQ(u"Message box \"Tessar Error\" not shown (no display); taken as Abort.", log.lines[0].second);
}

} // namespace
