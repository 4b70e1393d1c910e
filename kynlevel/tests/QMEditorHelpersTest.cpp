/*
 * Checks the clamped interpolation helpers, the gathering of level paths by name and the scope
 * that suspends multiselect. The path case sends its lookups through an interface table to a
 * scripted level interface and counts them, so it sees both what lands in the set and how often
 * the level is asked. The suspend flag is read through a static call and outlives a scope object,
 * so its case has to start and end with the flag off.
 */
#include "kynlevel/QMEditorHelpers.h"

#include "StandInInterface.h"

#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelGetPathByNameMsg.h"
#include "kynlevel/LevelPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

TEST(QMEditorHelpersTest, TheFactorIsHeldToZeroToOneAndNotANumberCountsAsZero)
{
    struct Case
    {
        float t;
        float expected;
    };
    // From 2 to 6, a factor of 0.25 gives 2 + 0.25 * 4 = 3, while 1.7 is held to 1 and gives 6.
    for (const Case& test : {Case{0.25f, 3.0f}, Case{1.7f, 6.0f}, Case{-3.0f, 2.0f},
                             Case{std::numeric_limits<float>::quiet_NaN(), 2.0f}})
    {
        SCOPED_TRACE(test.t);
        EXPECT_FLOAT_EQ(LerpFloatClamped(2.0f, 6.0f, test.t), test.expected);
    }
    const NiColorA colour =
        LerpColorClamped(NiColorA(0.0f, 1.0f, 0.2f, 1.0f), NiColorA(1.0f, 0.0f, 0.6f, 0.0f), 0.25f);
    EXPECT_FLOAT_EQ(colour.r, 0.25f);
    EXPECT_FLOAT_EQ(colour.g, 0.75f);
    EXPECT_FLOAT_EQ(colour.b, 0.3f);
    EXPECT_FLOAT_EQ(colour.a, 0.75f);
}

// The level interface answers two names with their paths; other names find none.
TEST(QMEditorHelpersTest, AnAttachedPathIsGatheredOnceAndAnEmptyOrUnknownNameAddsNothing)
{
    KYNInterfaceTable table;
    StandInInterface level(KYN_INTERFACE_LEVEL);
    LevelPath rail;
    LevelPath patrol;
    int asked = 0;
    level.answer = [&](BaseMessage& message)
    {
        auto& request = static_cast<LevelGetPathByNameMsg&>(message);
        ++asked;
        // The request counts as answered even for an unknown name; the null path alone says that
        // nothing was found.
        request.path = request.name == u"rail" ? &rail : request.name == u"patrol" ? &patrol : nullptr;
        return true;
    };
    table.RegisterInterface(&level);

    std::set<const LevelPath*> paths;
    IncludeObjectPath(table, u"rail", paths);
    IncludeObjectPath(table, u"rail", paths);
    EXPECT_EQ(paths, (std::set<const LevelPath*>{&rail}));
    IncludeObjectPath(table, u"", paths);
    // Both "rail" calls asked the level and the set dropped the duplicate, while the empty name
    // sent no request.
    EXPECT_EQ(asked, 2);
    IncludeObjectPath(table, u"unknown", paths);
    IncludeObjectPath(table, u"patrol", paths);
    EXPECT_EQ(paths, (std::set<const LevelPath*>{&rail, &patrol}));
    table.UnregisterInterface(&level);
}

TEST(QMEditorHelpersTest, TheMultiselectScopeRestoresTheFlagAlsoAfterAnException)
{
    ASSERT_FALSE(SuspendMultiselectScope::IsMultiselectSuspended());
    try
    {
        SuspendMultiselectScope outer;
        {
            SuspendMultiselectScope inner;
            EXPECT_TRUE(SuspendMultiselectScope::IsMultiselectSuspended());
        }
        // The inner scope gives back the value it found, which the outer one set.
        EXPECT_TRUE(SuspendMultiselectScope::IsMultiselectSuspended());
        // Unwinding destroys the outer scope before the handler is entered, so the check after the
        // handler sees the restored flag.
        throw std::runtime_error("edit failed");
    }
    catch (const std::runtime_error&)
    {
    }
    EXPECT_FALSE(SuspendMultiselectScope::IsMultiselectSuspended());
}
