/*
 * Checks how calls from the UI become game messages and how UI values become object ids. Each test
 * sends through an interface table that holds a fake world with object 9, then looks at what the
 * world received, what was written into the answer and what was logged. The cases cover queued and
 * immediate sending, refused message names and the spellings accepted as ids.
 */
#include "FakeGameObjects.h"

#include "gamemessages/GetPrefersFade.h"
#include "gamemessages/GetZIM.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/KYNMsg5005.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynscript/CommunicateToGameFromGFx.h"
#include "kynscript/KYNScriptInterface.h"
#include "kynutil/GFxValue.h"

#include <gtest/gtest.h>

namespace
{
struct UIBridgeFixture : ::testing::Test
{
    // Declared first because the script interface takes its address; members are destroyed in
    // reverse, so the table also goes last.
    KYNInterfaceTable table;
    FakeGameObjects world;
    KYNScriptInterface scripts{&table};

    UIBridgeFixture()
    {
        table.RegisterInterface(&world);
        table.RegisterInterface(&scripts);
        world.Add(9).templateID = 4321;
        // The log capture is shared by the whole process, so lines from earlier tests have to go.
        LogLines::Get().Clear();
    }
};
} // namespace

TEST_F(UIBridgeFixture, MessagesByNameArePostedOrAnswered)
{
    GFxValue parameters;
    parameters.GetOrCreateMember("objtemplate").SetNumber(5);
    GFxValue answer;
    // With the flag false the message is only queued: nothing has reached the world yet and the
    // answer stays undefined.
    CommunicateToGameFromGFx(9, "GetZIM", parameters, answer, false, &table);
    EXPECT_EQ(world.GetQueuedCount(), 1u);
    EXPECT_TRUE(world.sent.empty());
    EXPECT_EQ(answer.GetType(), GFxValue::VT_Undefined);

    CommunicateToGameFromGFx(9, "GetZIM", parameters, answer, true, &table);
    ASSERT_EQ(world.sent.size(), 1u);
    EXPECT_EQ(world.sent[0].target, 9u);
    ASSERT_NE(answer.FindMember("objtemplate"), nullptr);
    // The parameters said 5, so 4321 can only come from the world's handler and is no echo of the
    // input.
    EXPECT_DOUBLE_EQ(answer.FindMember("objtemplate")->GetNumber(), 4321.0);

    // Parameters that are no object: the message goes with its defaults.
    GFxValue list;
    list.GetOrCreateElement(0).SetNumber(1);
    GFxValue untouched;
    // Object 10 does not exist, so no handler overwrites the field and the default of -1 comes
    // back.
    CommunicateToGameFromGFx(10, "GetZIM", list, untouched, true, &table);
    EXPECT_DOUBLE_EQ(untouched.FindMember("objtemplate")->GetNumber(), -1.0);
}

TEST_F(UIBridgeFixture, MessagesWithoutTheirUIFormsAreRefused)
{
    GFxValue parameters;
    GFxValue answer;
    // A marker member: if the count is still 1 after a call, the answer was neither cleared nor
    // added to.
    answer.GetOrCreateMember("kept").SetNumber(1);
    const struct
    {
        const char* name;
        // Whether the message reaches the world. GetPrefersFade does, since only the way back is
        // missing.
        bool sent;
        int32_t level;
        const char16_t* line;
    } cases[] = {
        {"NoSuchMessage", false, 4, u"Game message 'NoSuchMessage' does not exist!"},
        {"RequestDie", false, 3,
         u"Call from Flash for game message ('RequestDie') that has no \"fromGFx\" method."},
        {"GetPrefersFade", true, 3,
         u"Call from Flash for game message ('GetPrefersFade') that has no \"toGFx\" method."},
        // Names are exact.
        {"getZIM", false, 4, u"Game message 'getZIM' does not exist!"},
    };
    for (const auto& c : cases)
    {
        world.sent.clear();
        LogLines::Get().Clear();
        CommunicateToGameFromGFx(9, c.name, parameters, answer, true, &table);
        EXPECT_EQ(!world.sent.empty(), c.sent) << c.name;
        EXPECT_TRUE(LogLines::Get().Contains(c.line, c.level)) << c.name;
        EXPECT_EQ(answer.GetMemberCount(), 1u) << c.name;
    }
    EXPECT_EQ(world.GetQueuedCount(), 0u);
}

TEST_F(UIBridgeFixture, ObjectIdsFromUIValues)
{
    // Only narrow strings are read as ids. Leading blanks and trailing text are tolerated, so "
    // 42abc" gives 42, and "-5" wraps round to 18446744073709551611. A result of 0 counts as a
    // failure and is logged, even for the text "0".
    const struct
    {
        GFxValue value;
        KYNOBJID id;
        bool logged;
    } cases[] = {
        {GFxValue::FromString("12345"), 12345, false},
        {GFxValue::FromString("-5"), static_cast<KYNOBJID>(-5), false},
        {GFxValue::FromString("  42abc"), 42, false},
        {GFxValue::FromString("0"), 0, true},
        {GFxValue::FromString(""), 0, true},
        {GFxValue::FromString("LocalCharacter"), 0, true},
        {GFxValue::FromStringW(u"12345"), 0, true},
        {GFxValue().SetNumber(12345), 0, true},
        // Before the local character or the zone control object exists the word gives what the game-object
        // interface answers, and is no untranslatable name.
        {GFxValue::FromString("localCharacter"), 0, false},
        {GFxValue::FromString("zoneControl"), 0, false},
    };
    for (const auto& c : cases)
    {
        LogLines::Get().Clear();
        EXPECT_EQ(GetKYNOBJIDFromGFx(c.value), c.id);
        // Compared with the flag rather than just expected, so a needless log line fails the case
        // as well.
        EXPECT_EQ(LogLines::Get().Contains(u"Could not translate game object name", 3), c.logged);
    }
    world.localCharacter = 77;
    world.zoneControl = 88;
    EXPECT_EQ(GetKYNOBJIDFromGFx(GFxValue::FromString("localCharacter")), 77u);
    EXPECT_EQ(GetKYNOBJIDFromGFx(GFxValue::FromString("zoneControl")), 88u);
}
