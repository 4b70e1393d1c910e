/*
 * Drives EnvironmentManager directly, without a running level, and checks both what it reports and
 * what it sends to its neighbours. The fixture registers four recording peers for configuration,
 * resources, level and renderer; a test sets values or domes, passes frame time by hand, completes
 * dome loads when it chooses, then reads the manager's state and the renderer's messages. A
 * channel shows its first value at once and blends to later ones over ten seconds, so tests of
 * blending set a value twice. A sky dome fades in over the same time, but not before its model has
 * arrived.
 */
#include "kynlevel/EnvironmentManager.h"
#include "EnvironmentTestSupport.h"
#include "client/GetCfgDataMsg.h"
#include "kynlevel/LevelGetLightEnvDataMsg.h"
#include "kynlevel/LevelMsg7141.h"
#include "kynlevel/LevelMsg7143.h"
#include "kynlevel/LevelMsg7144.h"
#include "kynlevel/LevelMsg7145.h"
#include "kynlevel/LevelMsg7146.h"
#include "kynlevel/LevelSetLightEnvDataMsg.h"
#include "kynlevel/LevelSetLightValueMsg.h"
#include "kynlevel/LevelSetSceneModifiedMsg.h"
#include "kynlevel/LevelSetSkyDomeMsg.h"
#include "kynrender/RenderAddObjectMsg.h"
#include "kynrender/RenderMsg10000.h"
#include "kynrender/RenderMsg10003.h"
#include "kynrender/RenderMsg10004.h"
#include "kynrender/RenderRemoveLightMsg.h"
#include "kynrender/RenderRemoveObjectMsg.h"
#include "kynutil/testing/KynLogCapture.h"
#include "platform/engine/NiDirectionalLight.h"
#include "platform/engine/NiFloatExtraData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <utility>

namespace
{
using Cutoffs = std::vector<std::pair<int32_t, float>>;

// gtest builds a new fixture for each test, so open loads, recorded messages and blend progress do
// not carry over from one test to the next.
class EnvironmentTest : public ::testing::Test
{
protected:
    // The loader installs itself as the answer of resmgr, so resmgr has to be constructed first;
    // the declaration order of the members below sees to that.
    EnvironmentTest() : loader(resmgr)
    {
        for (EnvironmentPeer* peer : {&config, &resmgr, &level, &render})
        {
            table.RegisterInterface(peer);
        }
        config.answer = [this](BaseMessage& message)
        {
            // Without a configured value the request is still answered with true but its data
            // stays untouched, which leaves the manager on its own default of 1.0.
            if (message.msgID == GetCfgDataMsg::kID && configuredViewRange)
            {
                static_cast<GetCfgDataMsg&>(message).cfgData.SetFloat(u"VIEW_RANGE_MINMAX_SLIDER",
                                                                      *configuredViewRange);
            }
            return true;
        };
        level.answer = [this](BaseMessage& message)
        {
            if (message.msgID == LevelSetSceneModifiedMsg::kID)
            {
                // A peer keeps no pointer to a sent message, since that belongs to the sender, so
                // whatever a test wants to check later has to be copied out here.
                modifiedScenes.push_back(static_cast<LevelSetSceneModifiedMsg&>(message).sceneID);
            }
            return true;
        };
        render.answer = [this](BaseMessage& message)
        {
            if (message.msgID == RenderMsg10004::kID)
            {
                // The cutoffs are sent, not posted, so Posted() cannot find them; this copy of the
                // entries is the record the tests read.
                cutoffs.push_back(static_cast<RenderMsg10004&>(message).entries);
            }
            return true;
        };
        // Built last, once the peers are registered and able to answer. The lambda reads editorOn
        // at the time of the call, so a test can switch the editor on and off between frames.
        environment = std::make_unique<EnvironmentManager>(table, [this] { return editorOn; });
    }

    // Reads back the values in force, part-way through a blend if one is running. Target() is its
    // counterpart and gives the values the blends are heading for.
    LevelGetLightEnvDataMsg Showing()
    {
        LevelGetLightEnvDataMsg showing;
        environment->HandleMessage(showing);
        return showing;
    }
    LevelMsg7141 Target()
    {
        LevelMsg7141 target;
        environment->HandleMessage(target);
        return target;
    }
    void SetAmbient(const NiColor& colour)
    {
        LevelSetLightEnvDataMsg set;
        set.hasAmbient = true;
        set.ambient = colour;
        environment->HandleMessage(set);
    }
    void SetPosition(const NiPoint3& position)
    {
        LevelSetLightEnvDataMsg set;
        set.hasLightPosition = true;
        set.lightPosition = position;
        environment->HandleMessage(set);
    }
    // By default the list replaces the groups held, so an empty list clears them. With replace
    // off, all decides whether the list is merged in or ignored.
    void SetGroups(std::vector<CullingGroupCutoff> groups, bool all = false, bool replace = true)
    {
        LevelSetLightEnvDataMsg set;
        set.setAll = all;
        set.replaceCullGroups = replace;
        set.cullGroups = std::move(groups);
        environment->HandleMessage(set);
    }
    // The second argument alone drives the tests' blends: 5 seconds move a running transition on
    // by 0.5.
    void Frame(float frameSeconds) { environment->Run(0.0f, frameSeconds); }
    void Dome(const std::string& name, bool markSceneModified = false)
    {
        LevelSetSkyDomeMsg dome;
        dome.skyDomeName = name;
        dome.markSceneModified = markSceneModified;
        environment->SetSkyDome(dome);
    }
    // The reference points into render.posted and is good until render.Clear(). At least one fog
    // message must have been posted before the call.
    const RenderMsg10003& LastFog() { return *render.Posted<RenderMsg10003>().back(); }

    bool editorOn = false;
    // Empty means that the configuration has no entry for the view range.
    std::optional<float> configuredViewRange;
    std::vector<uint64_t> modifiedScenes;
    std::vector<Cutoffs> cutoffs;
    KYNInterfaceTable table;
    // The numbers are the interface ids the table registers the peers under, so they have to be
    // the ones the manager addresses.
    EnvironmentPeer config{0}, resmgr{1}, level{8}, render{15};
    FakeDomeLoader loader;
    // Declared last and so destroyed first, while the table and the peers it was built on still
    // exist.
    std::unique_ptr<EnvironmentManager> environment;
};

void ExpectColour(const NiColor& expected, const NiColor& actual)
{
    EXPECT_FLOAT_EQ(expected.r, actual.r);
    EXPECT_FLOAT_EQ(expected.g, actual.g);
    EXPECT_FLOAT_EQ(expected.b, actual.b);
}

// Gives -1 when the geometry carries no fade value, which lies outside the 0 to 1 of a fade, so a
// part the manager missed fails the comparison.
float FadeAlpha(const NiGeometry* geometry)
{
    auto* data = NiDynamicCast<NiFloatExtraData>(geometry->GetExtraData(EnvironmentManager::kFadeAlphaName));
    return data != nullptr ? data->GetValue() : -1.0f;
}

CullingGroupCutoff Group(int32_t id, float cutoffMin, float cutoffMax)
{
    CullingGroupCutoff group;
    group.groupID = id;
    group.cutoffMin = cutoffMin;
    group.cutoffMax = cutoffMax;
    return group;
}

TEST_F(EnvironmentTest, TheFirstValueShowsAtOnceAndTheNextBlendsOverTenSecondsOfFrameTime)
{
    ExpectColour(NiColor(0.1f, 0.1f, 0.1f), Showing().ambient);
    SetAmbient(NiColor(1, 0, 0));
    // No frame has passed: the first value skips the blend because the channel has nothing of its
    // own to blend from.
    ExpectColour(NiColor(1, 0, 0), Showing().ambient);

    SetAmbient(NiColor(0, 0, 1));
    ExpectColour(NiColor(1, 0, 0), Showing().ambient);
    ExpectColour(NiColor(0, 0, 1), Target().ambient);
    // A paused game passes no time: nothing moves.
    Frame(0.0f);
    Frame(0.0f);
    ExpectColour(NiColor(1, 0, 0), Showing().ambient);
    // Five of ten seconds give progress 0.5, so red falls from 1 to 0.5 while blue rises from 0 to
    // 0.5.
    Frame(5.0f);
    ExpectColour(NiColor(0.5f, 0, 0.5f), Showing().ambient);
    Frame(5.0f);
    ExpectColour(NiColor(0, 0, 1), Showing().ambient);
    EXPECT_FALSE(environment->GetChannel(EnvironmentManager::kAmbient).transitioning);
    // At the end of a transition the target becomes the base, the value the next blend starts
    // from.
    ExpectColour(NiColor(0, 0, 1), environment->GetBase().ambient);
}

TEST_F(EnvironmentTest, ASetHalfwayStartsFromTheHalfBlendedValue)
{
    SetAmbient(NiColor(1, 0, 0));
    SetAmbient(NiColor(0, 0, 1));
    Frame(5.0f);
    SetAmbient(NiColor(0, 1, 0));
    // The new transition starts where the old one stood, not at the old base.
    ExpectColour(NiColor(0.5f, 0, 0.5f), Showing().ambient);
    ExpectColour(NiColor(0, 1, 0), Target().ambient);
    Frame(5.0f);
    // Progress began again at zero with the second blend: half-way from (0.5, 0, 0.5) to (0, 1, 0)
    // is (0.25, 0.5, 0.25).
    ExpectColour(NiColor(0.25f, 0.5f, 0.25f), Showing().ambient);
}

TEST_F(EnvironmentTest, TheEditorShowsTheLightPositionsTargetWithoutAdvancing)
{
    SetPosition(NiPoint3(0, 10, 0));
    SetPosition(NiPoint3(10, 10, 0));
    editorOn = true;
    Frame(5.0f);
    EXPECT_EQ(NiPoint3(10, 10, 0), Showing().lightPosition);
    // The target is shown in place of the blend, yet progress stays at zero, so time spent in the
    // editor does not use up the transition.
    EXPECT_FLOAT_EQ(0.0f, environment->GetChannel(EnvironmentManager::kLightPosition).progress);
    // Back in play the transition goes on from where it was left.
    editorOn = false;
    Frame(5.0f);
    EXPECT_EQ(NiPoint3(5, 10, 0), Showing().lightPosition);
}

TEST_F(EnvironmentTest, RangesApplyOnlyDistancesOfZeroOrMore)
{
    LevelSetLightEnvDataMsg set;
    set.hasRanges = true;
    // A negative distance means "not given" and zero is a real distance. Here the near distance
    // keeps its default of 500 while the far one drops to 0.
    set.rangeMin.fogNear = -1.0f;
    set.rangeMin.fogFar = 0.0f;
    set.rangeMin.postFogSolid = -0.5f;
    set.rangeMax.fogNear = 42.0f;
    environment->HandleMessage(set);
    const LevelGetLightEnvDataMsg showing = Showing();
    EXPECT_FLOAT_EQ(500.0f, showing.rangeMin.fogNear);
    EXPECT_FLOAT_EQ(0.0f, showing.rangeMin.fogFar);
    EXPECT_FLOAT_EQ(160.0f, showing.rangeMin.postFogSolid);
    EXPECT_FLOAT_EQ(42.0f, showing.rangeMax.fogNear);
    // Never assigned in the message, whose distances start at -1, so the default of 1000 stands.
    EXPECT_FLOAT_EQ(1000.0f, showing.rangeMax.fogFar);
}

TEST_F(EnvironmentTest, ADistanceLeftOutOfALaterSetKeepsTheValueInForce)
{
    LevelSetLightEnvDataMsg first;
    first.hasRanges = true;
    first.rangeMin.fogNear = 100.0f;
    environment->HandleMessage(first);
    LevelSetLightEnvDataMsg second;
    second.hasRanges = true;
    second.rangeMin.fogFar = 2000.0f;
    environment->HandleMessage(second);
    // A full ten seconds, so that the blend started by the second message is over. Had the missing
    // near distance been taken as a target, 100 would have drifted away by now.
    Frame(10.0f);
    const LevelGetLightEnvDataMsg showing = Showing();
    EXPECT_FLOAT_EQ(100.0f, showing.rangeMin.fogNear);
    EXPECT_FLOAT_EQ(2000.0f, showing.rangeMin.fogFar);
}

TEST_F(EnvironmentTest, TheFogPostedAsATransitionStartsCarriesTheDistancesInForce)
{
    LevelSetLightEnvDataMsg set;
    set.hasRanges = true;
    // Equal minimum and maximum make the posted fog independent of the view range, leaving the
    // blend as the one thing that can move it.
    set.rangeMin.fogNear = set.rangeMax.fogNear = 100.0f;
    environment->HandleMessage(set);
    set.rangeMin.fogNear = set.rangeMax.fogNear = 300.0f;
    environment->HandleMessage(set);
    // Not the values of the last reset, which the showing record held until the first frame.
    EXPECT_FLOAT_EQ(100.0f, LastFog().fogStart);
    Frame(5.0f);
    // 100 + (300 - 100) x 0.5 = 200.
    EXPECT_FLOAT_EQ(200.0f, LastFog().fogStart);
}

TEST_F(EnvironmentTest, AFadeForcedToItsEndWhileTheIncomingDomeLoadsWaitsForIt)
{
    NiNodePtr day = MakeDomeModel();
    NiNodePtr night = MakeDomeModel();
    NiNodePtr dusk = MakeDomeModel();
    Dome("sky/day.nif");
    loader.Complete("sky/day.nif", day);
    Dome("sky/night.nif");
    loader.Complete("sky/night.nif", night);
    // Night is now half faded in, so the next dome request arrives in the middle of a blend and
    // moves night into the slot on show.
    Frame(5.0f);
    Dome("sky/dusk.nif");
    LevelSetLightValueMsg end;
    end.skyBlend = true;
    end.progress = 1.0f;
    // Asks for the fade to be finished while dusk is still loading. Ending it now would put an
    // empty slot on show, so the request must not promote the target.
    environment->HandleMessage(end);
    // The half-faded dome stays on show and the one loading keeps its slot.
    EXPECT_EQ(night, environment->GetBase().skyDome);
    EXPECT_EQ("sky/dusk.nif", environment->GetTarget().skyDomeName);
    EXPECT_TRUE(environment->IsBlending());
    loader.Complete("sky/dusk.nif", dusk);
    EXPECT_EQ(dusk, environment->GetTarget().skyDome);
    // Ten seconds cover a complete fade, counted from the arrival of the model.
    Frame(10.0f);
    EXPECT_EQ(dusk, environment->GetBase().skyDome);
}

TEST_F(EnvironmentTest, FogAndCutoffsLieAtTheViewRangeBetweenMinimumAndMaximum)
{
    LevelSetLightEnvDataMsg set;
    set.hasRanges = true;
    set.rangeMin.fogNear = 100.0f;
    set.rangeMin.fogFar = 200.0f;
    set.rangeMin.postFogSolid = 10.0f;
    set.rangeMin.postFogFade = 20.0f;
    set.rangeMax.fogNear = 300.0f;
    set.rangeMax.fogFar = 600.0f;
    set.rangeMax.postFogSolid = 30.0f;
    set.rangeMax.postFogFade = 60.0f;
    set.fogColor = NiColor(0.2f, 0.3f, 0.4f);
    set.hasFogColor = true;
    set.replaceCullGroups = true;
    set.cullGroups = {Group(7, 100.0f, 300.0f), Group(2, 50.0f, 150.0f)};
    // These are the first values of their channels and groups, so they are in force without a
    // frame and the cases below see no blending.
    environment->HandleMessage(set);

    struct Case
    {
        float viewRange;
        float fogStart, fogEnd, solid, fade, cutoff2, cutoff7;
    };
    // Each expected number is minimum + (maximum - minimum) x view range. At 0.5 the fog starts at
    // 100 + 200 x 0.5 = 200, and group 2 cuts off at 50 + 100 x 0.5 = 100.
    const Case cases[] = {{0.0f, 100, 200, 10, 20, 50, 100},
                          {0.5f, 200, 400, 20, 40, 100, 200},
                          {1.0f, 300, 600, 30, 60, 150, 300}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.viewRange);
        LevelMsg7145 range;
        range.viewRange = c.viewRange;
        // A new view range takes effect within the call; fog and cutoffs go out again without
        // waiting for a frame.
        environment->HandleMessage(range);
        const RenderMsg10003& fog = LastFog();
        EXPECT_EQ(1, fog.fogOn);
        EXPECT_FLOAT_EQ(c.fogStart, fog.fogStart);
        EXPECT_FLOAT_EQ(c.fogEnd, fog.fogEnd);
        EXPECT_FLOAT_EQ(c.solid, fog.extraDistance1);
        EXPECT_FLOAT_EQ(c.fade, fog.extraDistance2);
        EXPECT_FLOAT_EQ(0.3f, fog.green);
        // Ascending group ids.
        EXPECT_EQ((Cutoffs{{2, c.cutoff2}, {7, c.cutoff7}}), cutoffs.back());
    }
    EXPECT_EQ(render.entries.back().id, RenderMsg10004::kID);
    // The fog is posted just before the cutoffs are sent, which makes it the last entry but one.
    EXPECT_FLOAT_EQ(0.05f, render.entries[render.entries.size() - 2].priority);

    LevelMsg7146 fogOff;
    environment->HandleMessage(fogOff);
    EXPECT_EQ(0, LastFog().fogOn);
}

TEST_F(EnvironmentTest, TheViewRangeComesFromTheConfigurationAtEveryReset)
{
    // The configuration has given no value so far, hence the full range.
    EXPECT_FLOAT_EQ(1.0f, environment->GetViewRange());
    configuredViewRange = 0.25f;
    environment->ResetEnvironment();
    EXPECT_FLOAT_EQ(0.25f, environment->GetViewRange());
    // 500 + (500 - 500) x 0.25: the defaults are the same at both ends.
    EXPECT_FLOAT_EQ(500.0f, LastFog().fogStart);
}

TEST_F(EnvironmentTest, CullingGroupsMergeReplaceAndClear)
{
    SetGroups({Group(1, 10, 20), Group(2, 30, 40)});
    ASSERT_EQ(2u, environment->GetCullingGroups().size());
    // setAll without replacing adds and updates only.
    SetGroups({Group(2, 50, 60), Group(5, 1, 2)}, true, false);
    // A reference to the manager's own container, so the later size checks see changes without
    // fetching it again.
    const auto& groups = environment->GetCullingGroups();
    ASSERT_EQ(3u, groups.size());
    // Group 1 was not in the second list and is left alone, group 2 existed and starts to blend,
    // and group 5 is new and shows its value at once.
    EXPECT_FALSE(groups.at(1).transitioning);
    EXPECT_TRUE(groups.at(2).transitioning);
    EXPECT_FALSE(groups.at(5).transitioning);
    // The lists come in ascending id order, 1, 2, 5, so index 1 is group 2.
    EXPECT_FLOAT_EQ(50.0f, Target().cullGroups[1].cutoffMin);
    EXPECT_FLOAT_EQ(30.0f, Showing().cullGroups[1].cutoffMin);
    Frame(5.0f);
    EXPECT_FLOAT_EQ(40.0f, Showing().cullGroups[1].cutoffMin);
    // At view range 1.0 the maximum counts: group 2 is half-way from 40 to 60, hence 50.
    EXPECT_EQ((Cutoffs{{1, 20.0f}, {2, 50.0f}, {5, 2.0f}}), cutoffs.back());

    // Without setAll or replace the list is not looked at.
    SetGroups({Group(9, 1, 1)}, false, false);
    EXPECT_EQ(3u, groups.size());
    SetGroups({}, false, true);
    EXPECT_TRUE(groups.empty());
    // Clearing the groups still sends a list, an empty one, so that the renderer learns that the
    // old cutoffs are gone.
    EXPECT_TRUE(cutoffs.back().empty());
    EXPECT_TRUE(Showing().cullGroups.empty());
}

TEST_F(EnvironmentTest, AFreshLightMessageOnlyRunsTheOutputsAndAFreshProgressSelectsNothing)
{
    SetAmbient(NiColor(1, 1, 1));
    SetAmbient(NiColor(0, 0, 0));
    SetGroups({Group(4, 10, 10)});
    SetGroups({Group(4, 20, 20)});
    Frame(5.0f);
    // Forgets the output of the setup, so the next comparison sees just what the fresh message
    // causes.
    render.Clear();
    cutoffs.clear();

    LevelSetLightEnvDataMsg fresh;
    environment->HandleMessage(fresh);
    EXPECT_EQ((std::vector<uint32_t>{RenderMsg10003::kID, RenderMsg10004::kID}), render.IDs());
    // White to black is half done, and a message without flags neither restarts nor ends that
    // blend.
    ExpectColour(NiColor(0.5f, 0.5f, 0.5f), Showing().ambient);
    EXPECT_EQ(4, environment->GetCullingGroups().begin()->first);

    LevelSetLightValueMsg nothing;
    environment->HandleMessage(nothing);
    // The default message selects no channel, so its progress value goes nowhere and both the
    // colour and the culling group stay at 0.5.
    EXPECT_FLOAT_EQ(0.5f, environment->GetChannel(EnvironmentManager::kAmbient).progress);
    EXPECT_FLOAT_EQ(0.5f, environment->GetCullingGroups().at(4).progress);
    ExpectColour(NiColor(0.5f, 0.5f, 0.5f), Showing().ambient);
    EXPECT_TRUE(modifiedScenes.empty());

    // setAll alone applies zero colours and leaves the ranges (all -1 in the message).
    LevelSetLightEnvDataMsg all;
    all.setAll = true;
    environment->HandleMessage(all);
    Frame(10.0f);
    ExpectColour(NiColor(0, 0, 0), Showing().fogColor);
    EXPECT_FLOAT_EQ(500.0f, Showing().rangeMin.fogNear);
}

TEST_F(EnvironmentTest, ALightMessageAskingForItMarksTheCurrentSceneAfterApplying)
{
    LevelSetLightEnvDataMsg set;
    set.markSceneModified = true;
    environment->HandleMessage(set);
    // The id with all bits set is the one dome changes report too.
    EXPECT_EQ((std::vector<uint64_t>{~uint64_t{0}}), modifiedScenes);
}

TEST_F(EnvironmentTest, ProgressOneEndsEveryTransitionAndALoadedDomeFade)
{
    NiNodePtr first = MakeDomeModel();
    std::vector<NiGeometry*> incoming;
    NiNodePtr second = MakeDomeModel(&incoming);
    Dome("sky/day.nif");
    loader.Complete("sky/day.nif", first);
    Dome("sky/night.nif");
    loader.Complete("sky/night.nif", second);
    ASSERT_TRUE(environment->IsBlending());

    LevelSetLightEnvDataMsg set;
    set.setAll = true;
    set.ambient = NiColor(1, 1, 1);
    set.rangeMin.fogNear = 1.0f;
    set.cullGroups = {Group(3, 5, 5)};
    environment->HandleMessage(set);
    // The first message gave each channel it touched a first value; only this second round of
    // values creates transitions for the end message to finish.
    set.ambient = NiColor(0, 1, 0);
    set.specular = NiColor(0, 1, 0);
    set.rangeMin.fogNear = 3.0f;
    set.cullGroups = {Group(3, 9, 9)};
    environment->HandleMessage(set);
    // Two seconds bring the blends to 0.2, far from their natural end, so whatever is finished
    // below was finished by the message.
    Frame(2.0f);

    LevelSetLightValueMsg end;
    end.setAll = true;
    end.progress = 1.0f;
    environment->HandleMessage(end);
    // Running up to kChannelCount takes in channels added later without a change to the test.
    for (int channel = 0; channel < EnvironmentManager::kChannelCount; ++channel)
    {
        EXPECT_FALSE(
            environment->GetChannel(static_cast<EnvironmentManager::Channel>(channel)).transitioning);
    }
    EXPECT_FALSE(environment->GetCullingGroups().at(3).transitioning);
    ExpectColour(NiColor(0, 1, 0), Showing().specular);
    EXPECT_FLOAT_EQ(3.0f, Showing().rangeMin.fogNear);
    EXPECT_FLOAT_EQ(9.0f, Showing().cullGroups[0].cutoffMin);
    EXPECT_FALSE(environment->IsBlending());
    EXPECT_EQ(second, environment->GetBase().skyDome);
    EXPECT_EQ("sky/night.nif", environment->GetBase().skyDomeName);
    // A free slot carries this marker as its name, and asking for a dome of that name loads
    // nothing.
    EXPECT_EQ("(invalid)", environment->GetTarget().skyDomeName);
    EXPECT_FLOAT_EQ(1.0f, FadeAlpha(incoming[0]));
    // The outgoing dome has to leave the renderer exactly once when the fade is cut short.
    ASSERT_EQ(1u, render.Posted<RenderRemoveObjectMsg>().size());
    EXPECT_EQ(first, render.Posted<RenderRemoveObjectMsg>()[0]->node);
}

TEST_F(EnvironmentTest, ExtraLightsTakeTheFlaggedParts)
{
    LevelMsg7143 set;
    set.setColor1 = true;
    set.color1 = NiColor(1, 0, 0);
    // Given without its flag, so it must be ignored: direction1 is still zero when read back.
    set.direction1 = NiPoint3(9, 9, 9);
    set.setDirection2 = true;
    set.direction2 = NiPoint3(0, -1, 0);
    environment->HandleMessage(set);
    // The extra lights are kept through a reset, unlike the blended channels, which return to
    // their defaults.
    environment->ResetEnvironment();
    LevelMsg7144 lights;
    environment->HandleMessage(lights);
    ExpectColour(NiColor(1, 0, 0), lights.color1);
    ExpectColour(NiColor(0, 0, 0), lights.color2);
    EXPECT_EQ(NiPoint3(0, 0, 0), lights.direction1);
    EXPECT_EQ(NiPoint3(0, -1, 0), lights.direction2);
}

TEST_F(EnvironmentTest, DomesLoadFadeInTurnRoundAndGiveWayToAThird)
{
    std::vector<NiGeometry*> dayParts, nightParts, duskParts;
    NiNodePtr day = MakeDomeModel(&dayParts);
    NiNodePtr night = MakeDomeModel(&nightParts);
    NiNodePtr dusk = MakeDomeModel(&duskParts);

    Dome("(invalid)");
    Dome("");
    EXPECT_TRUE(loader.requests.empty());

    // The first dome goes into the slot on show.
    Dome("sky/day.nif", true);
    ASSERT_EQ(1u, loader.requests.size());
    EXPECT_FALSE(loader.requests[0].mainThreadProcessing);
    // With nothing on show there is nothing to fade from, so the first dome skips the incoming
    // slot and appears without a blend.
    EXPECT_FALSE(environment->LoadsIntoIncomingSlot());
    // The scene is marked when the dome is asked for; the model has not arrived yet.
    EXPECT_EQ((std::vector<uint64_t>{~uint64_t{0}}), modifiedScenes);
    ASSERT_TRUE(loader.Complete("sky/day.nif", day));
    const auto added = render.Posted<RenderAddObjectMsg>();
    ASSERT_EQ(1u, added.size());
    EXPECT_EQ(day, added[0]->node);
    EXPECT_EQ(0, added[0]->shaderType);
    EXPECT_FALSE(added[0]->keep);
    EXPECT_EQ(-1, added[0]->pickListType);
    EXPECT_EQ(1, added[0]->mode);
    EXPECT_FLOAT_EQ(1.0f, render.entries.back().priority);
    EXPECT_EQ(day, environment->GetBase().skyDome);
    EXPECT_FALSE(environment->IsBlending());
    EXPECT_EQ(u"sky/day.nif", Showing().skyDomeName);

    // The second fades in over it.
    Dome("sky/night.nif");
    EXPECT_TRUE(environment->LoadsIntoIncomingSlot());
    loader.Complete("sky/night.nif", night);
    EXPECT_TRUE(environment->IsBlending());
    Frame(0.0f);
    // Part 2 hangs two levels below the root, so finding the value there proves that the walk goes
    // down through nested nodes and past the empty child slot.
    EXPECT_FLOAT_EQ(0.0f, FadeAlpha(nightParts[2]));
    Frame(2.5f);
    for (NiGeometry* part : nightParts)
    {
        EXPECT_FLOAT_EQ(0.25f, FadeAlpha(part));
    }
    // During a fade the reported name is that of the incoming dome, although the base slot still
    // holds day.
    EXPECT_EQ(u"sky/night.nif", Showing().skyDomeName);
    // The dome already fading in is not asked for again.
    Dome("sky/night.nif");
    EXPECT_TRUE(loader.requests.empty());

    // The dome fading out is wanted again: the slots swap and the fade goes on from 1 - factor.
    modifiedScenes.clear();
    Dome("sky/day.nif", true);
    // Day is still held as the base, so turning the fade round needs no load. It does not mark the
    // scene either, although the message asks for it.
    EXPECT_TRUE(loader.requests.empty());
    EXPECT_TRUE(modifiedScenes.empty());
    EXPECT_EQ(night, environment->GetBase().skyDome);
    EXPECT_EQ(day, environment->GetTarget().skyDome);
    // Night stood at 0.25, so day comes back from 1 - 0.25 = 0.75. As the new base, night is drawn
    // at full alpha beneath it.
    EXPECT_FLOAT_EQ(0.75f, environment->GetBlendFactor());
    EXPECT_FLOAT_EQ(1.0f, FadeAlpha(nightParts[0]));
    EXPECT_FLOAT_EQ(0.75f, FadeAlpha(dayParts[1]));
    // The remaining quarter takes 2.5 seconds instead of a full ten.
    Frame(2.5f);
    EXPECT_FALSE(environment->IsBlending());
    EXPECT_EQ(day, environment->GetBase().skyDome);
    EXPECT_FLOAT_EQ(1.0f, FadeAlpha(dayParts[2]));
    ASSERT_EQ(1u, render.Posted<RenderRemoveObjectMsg>().size());
    EXPECT_EQ(night, render.Posted<RenderRemoveObjectMsg>()[0]->node);

    // A third dome mid-blend: the dome on show goes, the half-faded one stays on show as it is.
    Dome("sky/night.nif");
    // Night left the renderer when the last fade ended, so this time it has to be loaded again.
    loader.Complete("sky/night.nif", night);
    Frame(5.0f);
    Dome("sky/dusk.nif");
    EXPECT_EQ(day, render.Posted<RenderRemoveObjectMsg>().back()->node);
    EXPECT_EQ(night, environment->GetBase().skyDome);
    EXPECT_EQ("sky/night.nif", environment->GetBase().skyDomeName);
    EXPECT_TRUE(environment->IsBlending());
    Frame(5.0f);
    // Without a loaded model the fade stands still: these five seconds leave both the factor and
    // night's alpha at 0.5.
    EXPECT_FLOAT_EQ(0.5f, environment->GetBlendFactor());
    EXPECT_FLOAT_EQ(0.5f, FadeAlpha(nightParts[1]));
    loader.Complete("sky/dusk.nif", dusk);
    // The arrival of the model starts the fade from zero, so dusk gets its full ten seconds
    // however long the load took.
    EXPECT_FLOAT_EQ(0.0f, environment->GetBlendFactor());
    Frame(10.0f);
    EXPECT_EQ(dusk, environment->GetBase().skyDome);
    EXPECT_EQ(night, render.Posted<RenderRemoveObjectMsg>().back()->node);
}

TEST_F(EnvironmentTest, AStaleLoadPassesThroughTheRendererAndLeavesTheSlotAlone)
{
    NiNodePtr day = MakeDomeModel();
    NiNodePtr late = MakeDomeModel();
    NiNodePtr night = MakeDomeModel();
    Dome("sky/day.nif");
    loader.Complete("sky/day.nif", day);
    Dome("sky/late.nif");
    // Takes over the incoming slot while the late dome is still loading, which leaves two requests
    // open for one slot.
    Dome("sky/night.nif");
    loader.Complete("sky/night.nif", night);
    ASSERT_TRUE(environment->IsBlending());
    render.Clear();

    loader.Complete("sky/late.nif", late);
    // The late model no longer matches the name in the slot. It is added and at once removed
    // again, and the blend towards night goes on.
    EXPECT_EQ((std::vector<uint32_t>{RenderAddObjectMsg::kID, RenderRemoveObjectMsg::kID}), render.IDs());
    EXPECT_EQ(late, render.Posted<RenderRemoveObjectMsg>()[0]->node);
    EXPECT_EQ(night, environment->GetTarget().skyDome);
    EXPECT_TRUE(environment->IsBlending());
}

TEST_F(EnvironmentTest, AFailedLoadIsLoggedAndTheSameNameIsTakenAgain)
{
    KynLogCapture& log = KynLogCapture::Get();
    // The capture is shared through Get(), so lines logged earlier could otherwise satisfy the
    // check.
    log.Clear();
    Dome("sky/broken.nif");
    loader.Complete("sky/broken.nif", nullptr);
    EXPECT_TRUE(log.Contains(u"Failed to load skybox", 4));
    EXPECT_EQ(nullptr, environment->GetBase().skyDome);
    // The slot keeps the name without a model. A repeated request must therefore not be dropped on
    // the name alone, or a failed dome could not be tried again.
    EXPECT_EQ("sky/broken.nif", environment->GetBase().skyDomeName);
    EXPECT_TRUE(render.posted.empty());

    Dome("sky/broken.nif");
    ASSERT_EQ(1u, loader.requests.size());
    NiNodePtr dome = MakeDomeModel();
    loader.Complete("sky/broken.nif", dome);
    EXPECT_EQ(dome, environment->GetBase().skyDome);
}

TEST_F(EnvironmentTest, TheSunIsPostedAndASecondSunTakesTheFirstAway)
{
    environment->CreateSunlight(0.0f);
    ASSERT_EQ(1u, render.entries.size());
    EXPECT_EQ(RenderMsg10000::kID, render.entries[0].id);
    EXPECT_FLOAT_EQ(0.9f, render.entries[0].priority);
    const RenderMsg10000& add = *render.Posted<RenderMsg10000>()[0];
    EXPECT_EQ(0, add.lightKind);
    // The posted message stays in render.posted and holds a reference to the light, so this
    // pointer remains good after the manager has replaced its sun.
    auto* sun = NiDynamicCast<NiDirectionalLight>(add.light.data());
    ASSERT_NE(nullptr, sun);
    ExpectColour(NiColor(0.1f, 0.1f, 0.1f), sun->GetAmbientColor());
    ExpectColour(NiColor(1, 1, 1), sun->GetDiffuseColor());
    // Half a turn about y: the light shines along -x.
    EXPECT_NEAR(-1.0f, sun->GetWorldDirection().x, 1e-6f);
    // In float the sine of half a turn comes out near 1e-7 rather than zero, hence the tolerance.
    EXPECT_NEAR(0.0f, sun->GetWorldDirection().z, 1e-6f);

    environment->CreateSunlight(0.0f);
    // The old light is taken away before the new one is added, so the renderer does not hold two
    // suns in between.
    EXPECT_EQ((std::vector<uint32_t>{RenderMsg10000::kID, RenderRemoveLightMsg::kID, RenderMsg10000::kID}),
              render.IDs());
    EXPECT_EQ(sun, render.Posted<RenderRemoveLightMsg>()[0]->light);
    EXPECT_FLOAT_EQ(0.9f, render.entries[1].priority);
}

TEST_F(EnvironmentTest, AResetSendsFogCutoffsTakesTheSunAndTheDomesAway)
{
    NiNodePtr day = MakeDomeModel();
    NiNodePtr night = MakeDomeModel();
    SetAmbient(NiColor(1, 0, 0));
    SetAmbient(NiColor(0, 1, 0));
    SetGroups({Group(1, 10, 20)});
    environment->CreateSunlight(0.0f);
    Dome("sky/day.nif");
    loader.Complete("sky/day.nif", day);
    Dome("sky/night.nif");
    loader.Complete("sky/night.nif", night);
    render.Clear();

    environment->ResetEnvironment();
    const std::vector<uint32_t> ids = render.IDs();
    // Fog, cutoffs, the sun and two domes make five. The check stops the test before the fixed
    // indices below could run past the end.
    ASSERT_GE(ids.size(), 5u);
    EXPECT_EQ(RenderMsg10003::kID, ids[0]);
    EXPECT_FLOAT_EQ(0.05f, render.entries[0].priority);
    EXPECT_EQ(RenderMsg10004::kID, ids[1]);
    EXPECT_EQ(RenderRemoveLightMsg::kID, ids[2]);
    EXPECT_FLOAT_EQ(0.9f, render.entries[2].priority);
    std::vector<NiNode*> removed;
    for (size_t index = 3; index < ids.size(); ++index)
    {
        EXPECT_EQ(RenderRemoveObjectMsg::kID, ids[index]);
        EXPECT_FLOAT_EQ(1.0f, render.entries[index].priority);
        // Entries hold a message pointer for posts and null for sends; the dome removals are
        // posted, so it can be read here.
        removed.push_back(static_cast<RenderRemoveObjectMsg*>(render.entries[index].message)->node);
    }
    // The dome fading in goes as well as the one on show.
    EXPECT_NE(std::find(removed.begin(), removed.end(), day.data()), removed.end());
    EXPECT_NE(std::find(removed.begin(), removed.end(), night.data()), removed.end());
    // The culling groups outlive a reset; the channels start again.
    EXPECT_EQ((Cutoffs{{1, 20.0f}}), cutoffs.back());
    ExpectColour(NiColor(0.1f, 0.1f, 0.1f), Showing().ambient);
    // Without a value of its own the channel treats the next set as a first one and shows it at
    // once.
    EXPECT_FALSE(environment->GetChannel(EnvironmentManager::kAmbient).hasValue);
    EXPECT_FALSE(environment->IsBlending());
    EXPECT_EQ(nullptr, environment->GetBase().sunLight);
}
} // namespace
