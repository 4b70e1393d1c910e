// The quick build's settings: which configuration keys count, where the activator comes from, the editor's
// write-back, its one-value pushes and its control rows.
#include "kyngame/components/building/KYNQuickBuildSettingsManager.h"

#include "kyngame/testing/GameObjTestFakes.h"
#include "kynlevel/LevelParsePoint3Msg.h"
#include "kynlevel/QMControlManager.h"

#include "gamemessages/QMAttributesPush.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynNameValue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A level interface that reads "x y z" texts and refuses any other.
class QuickBuildSettingsTest : public ::testing::Test
{
protected:
    // The members are declared as table, level, settings, so the table already exists when
    // settings receives its address. The level joins the table only in the body, after settings
    // has been built.
    QuickBuildSettingsTest() : level(KYN_INTERFACE_LEVEL), settings(&table)
    {
        table.RegisterInterface(&level);
        level.Answer<LevelParsePoint3Msg>(
            [](LevelParsePoint3Msg& parse)
            {
                // The separator is the character 0x1f. The literal is split because a hex escape
                // takes every hex digit that follows: "\x1f2" would be the single character 0x1f2,
                // not a separator and a 2. Any other text returns false and leaves the point
                // untouched.
                if (parse.text != u"1\x1f"
                                  u"2\x1f"
                                  u"3")
                {
                    return false;
                }
                parse.point = NiPoint3(1.0f, 2.0f, 3.0f);
                return true;
            });
    }

    static QMControlManager::Rows Rows(const QMControlManager& controls)
    {
        // A missing group yields an empty list, so a test fails on its comparison instead of
        // dereferencing the end iterator.
        const auto found = controls.GetGroups().find(u"Quickbuild");
        return found == controls.GetGroups().end() ? QMControlManager::Rows() : found->second;
    }

    static std::vector<std::u16string> Keys(const QMControlManager& controls)
    {
        std::vector<std::u16string> keys;
        for (const std::u16string& row : Rows(controls))
        {
            // The key is the second field of a row. In "BOOL\x1fspawnActivator\x1f..." the first
            // separator is at 4, so start is 5; the next one is at 19, which gives 14 characters.
            // A row without a separator comes back whole, because npos + 1 is 0.
            const size_t start = row.find(u'\x1f') + 1;
            keys.push_back(row.substr(start, row.find(u'\x1f', start) - start));
        }
        return keys;
    }

    KYNInterfaceTable table;
    RecordingInterface level;
    KYNQuickBuildSettingsManager settings;
};

TEST_F(QuickBuildSettingsTest, OnlyTheKeysThatCountMakeTheConfigurationFound)
{
    KynNameValue durationOnly;
    durationOnly.SetFloat(u"compTime", 7.5f);
    durationOnly.SetWString(u"celebAnim", u"cheer");
    // The return value tells whether a key that counts was present, not whether anything was read:
    // both values are stored although the result is false.
    EXPECT_FALSE(settings.Unserialize(durationOnly));
    EXPECT_FLOAT_EQ(settings.mBuildDuration, 7.5f);
    EXPECT_TRUE(settings.mBuildDurationGiven);
    EXPECT_EQ(settings.mCelebrationAnim, u"cheer");

    KynNameValue radius;
    radius.SetFloat(u"qbIconRad", 12.0f);
    EXPECT_TRUE(settings.Unserialize(radius));
    EXPECT_FLOAT_EQ(settings.mIconRadius, 12.0f);
}

TEST_F(QuickBuildSettingsTest, TheActivatorComesFromTheTextOrAllThreeCoordinatesElseTheZeroPoint)
{
    // The steps below share one settings object and each starts from the position the last one
    // left, so their order matters.
    KynNameValue text;
    text.SetWString(u"rebuild_activators", u"1\x1f"
                                           u"2\x1f"
                                           u"3");
    EXPECT_TRUE(settings.Unserialize(text));
    EXPECT_EQ(settings.mActivatorPosition, NiPoint3(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(settings.mPositionFromText);

    KynNameValue unparsable;
    unparsable.SetWString(u"rebuild_activators", u"north of the hill");
    // Text that the level refuses does not count as a configuration, and (1, 2, 3) survives from
    // the step before.
    EXPECT_FALSE(settings.Unserialize(unparsable));
    EXPECT_EQ(settings.mActivatorPosition, NiPoint3(1.0f, 2.0f, 3.0f)) << "the previous position stays";

    KynNameValue allThree;
    allThree.SetFloat(u"position.x", 4.0f);
    allThree.SetFloat(u"position.y", 5.0f);
    allThree.SetFloat(u"position.z", 6.0f);
    EXPECT_TRUE(settings.Unserialize(allThree));
    EXPECT_EQ(settings.mActivatorPosition, NiPoint3(4.0f, 5.0f, 6.0f));

    // Without z the two given coordinates are dropped and the position becomes the zero point; it
    // does not stay at (4, 5, 6). This differs from unreadable text, which keeps the old position.
    KynNameValue twoOfThree;
    twoOfThree.SetFloat(u"position.x", 4.0f);
    twoOfThree.SetFloat(u"position.y", 5.0f);
    EXPECT_FALSE(settings.Unserialize(twoOfThree));
    EXPECT_EQ(settings.mActivatorPosition, NiPoint3(0.0f, 0.0f, 0.0f));
}

TEST_F(QuickBuildSettingsTest, TheSingleBuildsFlagAndSharingAreReadOnlyForASingleBuild)
{
    KynNameValue notSingle;
    notSingle.SetBool(u"quickbuild_single_build", false);
    notSingle.SetInt32(u"quickbuild_single_build_player_flag", 77);
    notSingle.SetBool(u"quickbuild_single_build_shared", true);
    // The false single build key is enough for a true result, while the 77 and the shared flag
    // beside it are ignored.
    EXPECT_TRUE(settings.Unserialize(notSingle));
    EXPECT_EQ(settings.mSingleBuildPlayerFlag, 0);
    EXPECT_FALSE(settings.mSingleBuildShared);

    // Only this one value changes, so the 77 and the sharing that now arrive were present in the
    // first read too.
    notSingle.SetBool(u"quickbuild_single_build", true);
    settings.Unserialize(notSingle);
    EXPECT_EQ(settings.mSingleBuildPlayerFlag, 77);
    EXPECT_TRUE(settings.mSingleBuildShared);
}

TEST_F(QuickBuildSettingsTest, TheWriteBackHoldsEverySettingWithTheActivatorAsOneText)
{
    // Both fractions are exact in binary, so the four written decimals carry no rounding. Only the
    // position and the cinematic name are set here; the other values in the expected text are the
    // defaults of a new manager, and changing a default breaks this test.
    settings.mActivatorPosition = NiPoint3(1.5f, -2.0f, 300.25f);
    settings.mCinematicName = u"qb_cam";
    KynNameValue attributes;
    settings.Write(attributes);
    EXPECT_EQ(attributes.GetWString(u"rebuild_activators"), u"1.5000\x1f-2.0000\x1f"
                                                            u"300.2500");
    // Lines are sorted by key and the last has no line break. The number before the colon follows
    // the value's type: 0 for text, 1 for an integer, 3 for a float, 7 for a boolean. compTime is
    // written even while hasCompTime is 0.
    EXPECT_EQ(attributes.WriteText(), u"celebAnim=0:\n"
                                      u"compTime=3:4.5\n"
                                      u"hasCompTime=7:0\n"
                                      u"qbIconRad=3:45\n"
                                      u"quickbuild_activator_scale=3:1\n"
                                      u"quickbuild_cinematic=0:qb_cam\n"
                                      u"quickbuild_cinematic_lead_in=3:0\n"
                                      u"quickbuild_single_build=7:0\n"
                                      u"quickbuild_single_build_player_flag=1:0\n"
                                      u"quickbuild_single_build_shared=7:0\n"
                                      u"quickbuild_skip_slam=7:0\n"
                                      u"rebuild_activators=0:1.5000\x1f-2.0000\x1f"
                                      u"300.2500\n"
                                      u"rebuild_reset_time=3:20\n"
                                      u"spawnActivator=7:1\n"
                                      u"spawnNetNameForSpawnGroupOnSmash=0:\n"
                                      u"spawnsGroupOnSmash=7:0");
}

TEST_F(QuickBuildSettingsTest, APushAppliesOnlyItsFirstKeyAndAsksForARefreshWhenRowsChange)
{
    struct Case
    {
        const char16_t* key;
        const char16_t* text;
        bool refresh;
    };
    // The cases run in order on the same settings. The name going from empty to "a" brings in a
    // dependent row and needs a refresh; "a" to "cam" leaves the rows as they are. Swapping those
    // two cases would fail both. The values are pushed as text, even for flags and numbers.
    const Case cases[] = {
        {u"spawnsGroupOnSmash", u"1", true},   {u"quickbuild_single_build", u"1", true},
        {u"quickbuild_cinematic", u"a", true}, {u"quickbuild_cinematic", u"cam", false},
        {u"qbIconRad", u"9", false},           {u"rebuild_reset_time", u"3", false},
    };
    for (const Case& c : cases)
    {
        QMAttributesPush push;
        push.attributes.SetWString(c.key, c.text);
        settings.Apply(push);
        EXPECT_EQ(push.needsControlRefresh, c.refresh)
            << std::string(c.key, c.key + std::char_traits<char16_t>::length(c.key));
    }

    // The radius is applied and the duration keeps its default 4.5, although compTime sorts before
    // qbIconRad in the written text.
    QMAttributesPush both;
    both.attributes.SetFloat(u"qbIconRad", 60.0f);
    both.attributes.SetFloat(u"compTime", 9.0f);
    settings.Apply(both);
    EXPECT_FLOAT_EQ(settings.mIconRadius, 60.0f);
    EXPECT_FLOAT_EQ(settings.mBuildDuration, 4.5f);

    // Pushed alone, the same key does take effect, so it was the company of the other key that
    // held it back above.
    QMAttributesPush duration;
    duration.attributes.SetFloat(u"compTime", 9.0f);
    settings.Apply(duration);
    EXPECT_FLOAT_EQ(settings.mBuildDuration, 9.0f);
    EXPECT_FALSE(settings.mBuildDurationGiven) << "only the configuration gives the duration";
}

TEST_F(QuickBuildSettingsTest, TheControlsShowTheDependentRowsOnlyWhenTheirSettingIsOn)
{
    QMControlManager controls;
    // This row is planted to show that Controls replaces the group's rows: its key must be absent
    // from the list below.
    controls.AddBoolControl(u"Quickbuild", u"stale", u"Stale");
    settings.Controls(controls);
    EXPECT_EQ(Keys(controls),
              (std::vector<std::u16string>{
                  u"rebuild_reset_time", u"quickbuild_activator_scale", u"quickbuild_cinematic",
                  u"quickbuild_skip_slam", u"spawnActivator", u"spawnsGroupOnSmash",
                  u"quickbuild_single_build", u"qbIconRad", u"compTime", u"celebAnim"}));

    // The cinematic name adds one row, the spawned group one and the single build two, so 10 rows
    // become 14. Appending to the rows of the first call would give 24.
    settings.mCinematicName = u"cam";
    settings.mSpawnsGroupOnSmash = true;
    settings.mSingleBuild = true;
    settings.Controls(controls);
    const QMControlManager::Rows rows = Rows(controls);
    // This has to be an ASSERT, since the checks below index up to 13 and would run past the end
    // of a shorter list.
    ASSERT_EQ(rows.size(), 14u);
    EXPECT_EQ(rows[0], u"FLOAT\x1frebuild_reset_time\x1fReset time\x1ftrue\x1f-1.00\x1ftrue\x1f"
                       u"600.00");
    // Each dependent row directly follows the setting that reveals it: the cinematic is row 2, its
    // lead-in row 3.
    EXPECT_EQ(rows[3], u"FLOAT\x1fquickbuild_cinematic_lead_in\x1f"
                       u"Cinematic Lead-in\x1ftrue\x1f"
                       u"0.00\x1ftrue\x1f"
                       u"30.00");
    EXPECT_EQ(rows[7], u"STRING\x1fspawnNetNameForSpawnGroupOnSmash\x1fSpawner Network to Activate\x1f"
                       u"64");
    EXPECT_EQ(rows[9], u"BOOL\x1fquickbuild_single_build_shared\x1fShare with players in scope");
    EXPECT_EQ(rows[10], u"INT\x1fquickbuild_single_build_player_flag\x1fPlayer flag #\x1ftrue\x1f"
                        u"0\x1ftrue\x1f"
                        u"65535");
    EXPECT_EQ(rows[13], u"STRING\x1f"
                        u"celebAnim\x1f"
                        u"Celebration Anim\x1f"
                        u"256");
}
} // namespace
