/*
 * Checks the colour chooser without putting a dialog on screen. A start colour goes in as three
 * channels and comes out as zenity's argument list, and the text zenity prints goes back through
 * ParseAnswer to a colour or to none. The last case drives the scripted chooser through Begin and
 * then Poll, the order a caller has to keep.
 */
#include "platform/dialog/ColourChooser.h"

#include <gtest/gtest.h>

namespace
{
TEST(ColourChooser, ZenityIsAskedFromTheStartColourWithoutAShell)
{
    EXPECT_EQ(
        DesktopColourChooser::Arguments({51, 0, 255}),
        (std::vector<std::string>{"zenity", "--color-selection", "--show-palette", "--color=rgb(51,0,255)"}));
}

TEST(ColourChooser, TheAnswerTextsZenityGives)
{
    using Colour = ColourChooser::Colour;
    struct Case
    {
        const char* text;
        std::optional<Colour> colour;
    };
    // A channel outside 0 to 255 refuses the whole answer, it is not clamped. The alpha of rgba is
    // dropped. Hex takes exactly six digits: ff, 80 and 00 give 255, 128 and 0.
    const Case cases[] = {
        {"rgb(51,102,255)", Colour{51, 102, 255}},
        {"rgba(1,2,3,0.5)", Colour{1, 2, 3}},
        {"#ff8000", Colour{255, 128, 0}},
        {"rgb(256,0,0)", std::nullopt},
        {"rgb(-1,0,0)", std::nullopt},
        {"#ff80", std::nullopt},
        {"#ff8000aa", std::nullopt},
        {"", std::nullopt},
        {"red", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColourChooser::ParseAnswer(c.text), c.colour) << c.text;
}

// The scripted chooser answers once per request, a cancel once its answers run out, and refuses every
// request when unavailable.
TEST(ColourChooser, TheScriptedChooserAnswersOncePerRequest)
{
    ScriptedColourChooser chooser;
    chooser.answers = {ColourChooser::Colour{9, 8, 7}};
    EXPECT_FALSE(chooser.Poll().has_value());
    ASSERT_TRUE(chooser.Begin({1, 2, 3}));
    const auto first = chooser.Poll();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->colour, (ColourChooser::Colour{9, 8, 7}));
    EXPECT_FALSE(chooser.Poll().has_value());
    ASSERT_TRUE(chooser.Begin({4, 5, 6}));
    const auto second = chooser.Poll();
    ASSERT_TRUE(second.has_value());
    // Two levels of optional: an empty Poll means nothing to report, an answer with an empty
    // colour means the user cancelled.
    EXPECT_FALSE(second->colour.has_value());
    EXPECT_EQ(chooser.starts.size(), 2u);
    chooser.available = false;
    EXPECT_FALSE(chooser.Begin({0, 0, 0}));
    // A refused Begin leaves no request behind for Poll to answer.
    EXPECT_FALSE(chooser.Poll().has_value());
}
} // namespace
