// The world editor's constants that its drawing depends on, read from their owners: the transition editor's
// marker colours and its translucent box.
#include "kynlevel/editor/QMTransitionEditor.h"

#include <gtest/gtest.h>

TEST(EditorValues, TheTransitionEditorsColours)
{
    const std::pair<NiColorA, NiColorA> cases[] = {
        {QMTransitionEditor::kGreen, {0.0f, 1.0f, 0.0f, 1.0f}},
        {QMTransitionEditor::kMagenta, {1.0f, 0.0f, 1.0f, 1.0f}},
        {QMTransitionEditor::kRed, {1.0f, 0.0f, 0.0f, 1.0f}},
        {QMTransitionEditor::kBoxColour, {0.0f, 0.3f, 0.8f, 0.35f}},
    };
    for (const auto& [value, expected] : cases)
    {
        EXPECT_EQ(value, expected);
    }
}
