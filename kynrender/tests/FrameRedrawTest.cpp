/*
 * Checks the decision whether a frame has to be drawn at all. Each call of ShouldDraw is given a
 * description of the coming frame and weighs it against what the calls before it showed, so the
 * order of calls within a test matters and each test starts with a redraw object of its own.
 */
#include "kynrender/FrameRedraw.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
using Frame = FrameRedraw::Frame;

// The common starting point: neither changing by itself nor exposed, so two of these in a row
// describe the same picture.
Frame Still()
{
    Frame frame;
    frame.movieChanges = 40;
    frame.commands = 7;
    frame.width = 1024;
    frame.height = 768;
    return frame;
}
} // namespace

TEST(FrameRedrawTest, AFrameLikeTheOneShownIsNotDrawnAndAnyChangeDrawsAtOnce)
{
    struct Case
    {
        const char* what;
        std::function<void(Frame&)> change;
    };
    const std::vector<Case> cases = {
        {"a movie's advance reported a change", [](Frame& f) { ++f.movieChanges; }},
        {"the renderer took a command", [](Frame& f) { ++f.commands; }},
        {"the window was made wider", [](Frame& f) { f.width = 1280; }},
        {"the window was made taller", [](Frame& f) { f.height = 1024; }},
        {"the world or a text of this frame is shown", [](Frame& f) { f.changing = true; }},
        {"the window was exposed", [](Frame& f) { f.exposed = true; }},
    };
    for (const Case& c : cases)
    {
        // A fresh object per row, since its first frame must be drawn whatever it holds.
        FrameRedraw redraw;
        EXPECT_TRUE(redraw.ShouldDraw(Still())) << "the first frame: " << c.what;
        EXPECT_FALSE(redraw.ShouldDraw(Still())) << "the same frame again: " << c.what;
        EXPECT_FALSE(redraw.ShouldDraw(Still())) << "and again: " << c.what;
        Frame changed = Still();
        c.change(changed);
        EXPECT_TRUE(redraw.ShouldDraw(changed)) << c.what;
        // What changed once is the picture now; a frame that changes by itself or was exposed draws once
        // more, so that what it showed for that frame alone goes.
        Frame after = changed;
        after.changing = false;
        after.exposed = false;
        // Only the row that sets changing expects another draw here. For the others, the exposed
        // one included, the picture already stands.
        EXPECT_EQ(changed.changing, redraw.ShouldDraw(after)) << "the frame after: " << c.what;
        EXPECT_FALSE(redraw.ShouldDraw(after)) << "then nothing new: " << c.what;
        // Back to what was shown before is a change too: the window shows the changed picture.
        if (!changed.changing && !changed.exposed)
        {
            // The comparison is with the last picture shown, not with any shown earlier.
            EXPECT_TRUE(redraw.ShouldDraw(Still())) << "back again: " << c.what;
        }
    }
}

TEST(FrameRedrawTest, AFrameThatChangesByItselfDrawsEveryTime)
{
    FrameRedraw redraw;
    Frame moving = Still();
    moving.changing = true;
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_TRUE(redraw.ShouldDraw(moving)) << i;
    }
}

TEST(FrameRedrawTest, AForgottenPictureIsDrawnAgain)
{
    FrameRedraw redraw;
    EXPECT_TRUE(redraw.ShouldDraw(Still()));
    EXPECT_FALSE(redraw.ShouldDraw(Still()));
    // Forgetting brings back the state before the first frame: the same frame draws once, then
    // rests.
    redraw.Forget();
    EXPECT_TRUE(redraw.ShouldDraw(Still()));
    EXPECT_FALSE(redraw.ShouldDraw(Still()));
}
