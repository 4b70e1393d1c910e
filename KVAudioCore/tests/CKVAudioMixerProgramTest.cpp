/*
 * Tests the mixer's parts on their own, without a core: programs, the lerper and preset data. A
 * program is set up from data or from a file record, then counts activations, and a program with a
 * duration ends itself through Update. The fixture supplies a temporary folder for the records and
 * captures the reports that refusals are checked against. The record cases compare against bytes
 * built by MixerFileBytes, so the layout of the file is pinned as well.
 */
#include "KVAudioCore/CKVAudioMixerProgram.h"
#include "KVAudioCommon/KVAudioFile.h"
#include "KVAudioCommon/KVAudioLerper.h"
#include "KVAudioCore/KVAudioMixerPresetData.h"
#include "MixerTestRig.h"

#include <cmath>
#include <limits>

using namespace KVAudio;

namespace
{
// A program whose activation count a case can set.
class CountedProgram : public CKVAudioMixerProgram
{
public:
    // Lets a case start at the largest count without making some four billion activations.
    void SetCount(uint32_t count) { m_activationCount = count; }
};

class ProgramTest : public ::testing::Test
{
protected:
    // Loads one program record from the bytes.
    bool Load(CKVAudioMixerProgram& program, const std::string& bytes)
    {
        std::ofstream(m_folder.Path("p.dat"), std::ios::binary) << bytes;
        CKVAudioFile file;
        EXPECT_TRUE(file.SetUp(m_folder.Path("p.dat"), false));
        // The result is kept so that the file is shut down whether or not the record loaded.
        const bool loaded = program.SetUp(file, 1);
        file.ShutDown();
        return loaded;
    }

    TempFolder m_folder;
    ReportCapture m_reports;
};
} // namespace

TEST_F(ProgramTest, ActivationsAreCountedAndAForcedDeactivationEndsThemAll)
{
    CountedProgram program;
    // Before set-up there is no name yet, so the report comes without the "menu:" prefix seen
    // later.
    EXPECT_FALSE(program.Activate());
    EXPECT_EQ(std::vector<std::string>{"Not set up!"}, ReportCapture::Bodies());
    ASSERT_TRUE(program.SetUp(KVAudioMixerProgramData("menu", 4, 20)));
    EXPECT_TRUE(program.Deactivate(false)) << "a count of 0 stays 0";
    EXPECT_TRUE(program.Activate());
    EXPECT_TRUE(program.Activate());
    // Two activations less one leave a count of 1, so the program stays active until the next
    // deactivation.
    EXPECT_TRUE(program.Deactivate(false));
    EXPECT_TRUE(program.GetIsActive());
    EXPECT_TRUE(program.Deactivate(false));
    EXPECT_FALSE(program.GetIsActive());
    EXPECT_TRUE(program.Activate());
    EXPECT_TRUE(program.Activate());
    // A forced deactivation takes the count from 2 to 0 in one call.
    EXPECT_TRUE(program.Deactivate(true));
    EXPECT_EQ(0u, program.GetActivationCount());

    // One more activation would wrap the count to 0 and make an active program look inactive, so
    // it is refused and the count stays.
    program.SetCount(std::numeric_limits<uint32_t>::max());
    EXPECT_FALSE(program.Activate());
    EXPECT_EQ("menu:  Cannot increment reference count!", ReportCapture::Bodies().back());
    EXPECT_EQ(std::numeric_limits<uint32_t>::max(), program.GetActivationCount());
    program.ShutDown();
    // Shut-down clears the count whatever it was, here from the maximum.
    EXPECT_EQ(0u, program.GetActivationCount());
}

TEST_F(ProgramTest, ATimedProgramEndsInTheUpdateThatCrossesItsDurationAfterTheLastActivation)
{
    CKVAudioMixerProgram program;
    ASSERT_TRUE(program.SetUp(KVAudioMixerProgramData("sting", 2, 5, 0.0f, 0.0f, 2.0f)));
    EXPECT_FALSE(program.IsTiming()) << "not until activated";
    ASSERT_TRUE(program.Activate());
    // Four steps of 0.5 s use up the 2.0 s exactly. At a remaining time of 0 the program is still
    // active; the update that goes below 0 ends it. Steps of 0.5 are exact in binary, so no
    // rounding blurs this limit.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(program.Update(0.5f));
    EXPECT_TRUE(program.GetIsActive());
    EXPECT_FLOAT_EQ(0.0f, program.GetRemainingTime());
    ASSERT_TRUE(program.Update(0.5f));
    EXPECT_FALSE(program.GetIsActive());

    // A second activation 1.5 s after the first restarts the duration, and both end together.
    ASSERT_TRUE(program.Activate());
    // 1.5 s pass, leaving 0.5 s. The activation that follows sets the remaining time back to 2.0 s
    // and raises the count to 2.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(program.Update(0.5f));
    ASSERT_TRUE(program.Activate());
    EXPECT_EQ(2u, program.GetActivationCount());
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(program.Update(0.5f));
    EXPECT_EQ(2u, program.GetActivationCount()) << "2.0 s after the second activation";
    // The end by time clears the whole count, as a forced deactivation does, and not just one
    // activation.
    ASSERT_TRUE(program.Update(0.5f));
    EXPECT_EQ(0u, program.GetActivationCount());

    EXPECT_FALSE(program.Update(-0.25f));
    EXPECT_EQ("Negative time delta (-0.250000)!", ReportCapture::Bodies().back());
    program.ShutDown();
}

TEST_F(ProgramTest, NotANumberCountsAsTiming)
{
    CKVAudioMixerProgram program;
    // NaN answers false to every ordered comparison, so the outcome depends on which way round the
    // duration is tested. This case fixes it: turning that comparison round would change the
    // result.
    ASSERT_TRUE(program.SetUp(KVAudioMixerProgramData("n", 2, 5, 0.0f, 0.0f, std::nanf(""))));
    ASSERT_TRUE(program.Activate());
    EXPECT_TRUE(program.IsTiming());
    program.ShutDown();
}

TEST_F(ProgramTest, NewDataOfAnotherNameOrIDIsRefusedNameFirst)
{
    CKVAudioMixerProgram program;
    ASSERT_TRUE(program.SetUp(KVAudioMixerProgramData("menu", 4, 20)));
    // Name and ID both differ here, but a single report is expected: the name is checked first and
    // ends the call. The next call keeps the name, to reach the ID check.
    EXPECT_FALSE(program.SetKVAudioMixerProgramData(KVAudioMixerProgramData("other", 9, 20)));
    EXPECT_FALSE(program.SetKVAudioMixerProgramData(KVAudioMixerProgramData("menu", 9, 20)));
    EXPECT_EQ((std::vector<std::string>{
                  "menu:  Cannot change KVAudioMixerProgram name via new KVAudioMixerProgramData!",
                  "menu:  Cannot change KVAudioMixerProgram ID via new KVAudioMixerProgramData!"}),
              ReportCapture::Bodies());
    EXPECT_EQ(KVAudioMixerProgramData("menu", 4, 20), program.GetData());
    // With name and ID unchanged, priority and all three times may be replaced.
    EXPECT_TRUE(program.SetKVAudioMixerProgramData(KVAudioMixerProgramData("menu", 4, 30, 1.0f, 2.0f, 3.0f)));
    EXPECT_EQ(KVAudioMixerProgramData("menu", 4, 30, 1.0f, 2.0f, 3.0f), program.GetData());
    program.ShutDown();
}

TEST_F(ProgramTest, DataCompareTheirTimesWithinATenThousandth)
{
    const KVAudioMixerProgramData base("a", 2, 3, 1.0f, 2.0f, 3.0f);
    // A difference of 0.00005 counts as equal and one of 0.0002 does not. Priority, compared
    // below, has to match exactly.
    EXPECT_EQ(base, KVAudioMixerProgramData("a", 2, 3, 1.00005f, 2.0f, 3.0f));
    EXPECT_NE(base, KVAudioMixerProgramData("a", 2, 3, 1.0002f, 2.0f, 3.0f));
    EXPECT_NE(base, KVAudioMixerProgramData("A", 2, 3, 1.0f, 2.0f, 3.0f)) << "names are case-sensitive";
    EXPECT_NE(base, KVAudioMixerProgramData("a", 2, 4, 1.0f, 2.0f, 3.0f));
}

TEST_F(ProgramTest, ARecordLoadsFieldByFieldAndANameWithoutAZeroByteKeepsAll128Characters)
{
    // Fills the name field to its last byte with no zero to end it, so the reader must stop at the
    // field's length.
    const std::string longName(128, 'n');
    MixerFileBytes bytes;
    bytes.Program(longName, 6, 40, 0.5f, 1.5f, -1.0f);
    CKVAudioMixerProgram program;
    ASSERT_TRUE(Load(program, bytes.Bytes()));
    EXPECT_EQ(KVAudioMixerProgramData(longName, 6, 40, 0.5f, 1.5f, -1.0f), program.GetData());

    // Saved, the name is cut to 127 characters and a zero byte.
    CKVAudioFile out;
    ASSERT_TRUE(out.SetUp(m_folder.Path("out.dat"), true));
    ASSERT_TRUE(program.SaveKVAudioMixerDataFile(out));
    out.ShutDown();
    MixerFileBytes cut;
    // A 128-character name therefore loses its last character in a load and save.
    cut.Program(std::string(127, 'n'), 6, 40, 0.5f, 1.5f, -1.0f);
    EXPECT_EQ(cut.Bytes(), m_folder.Contents("out.dat"));
    program.ShutDown();

    struct Case
    {
        size_t size;
        const char* body;
    };
    MixerFileBytes named;
    named.Program("cue", 6, 40, 0.5f, 1.5f, -1.0f);
    // Offsets in the 148-byte record: name 0, ID 128, priority 132, fade-in 136, fade-out 140,
    // duration 144. Each size ends inside the named field or right before it, as 132 does for the
    // priority. At 100 the name itself is incomplete, so that report has no "cue:" prefix.
    for (const Case& c :
         {Case{100, "Failed to read name!"}, Case{130, "cue:  Failed to read ID!"},
          Case{132, "cue:  Failed to read priority!"}, Case{138, "cue:  Failed to read fade-in time!"},
          Case{142, "cue:  Failed to read fade-out time!"}, Case{146, "cue:  Failed to read duration time!"}})
    {
        SCOPED_TRACE(c.size);
        ReportCapture::Reports().clear();
        CKVAudioMixerProgram cutProgram;
        EXPECT_FALSE(Load(cutProgram, named.Cut(c.size)));
        EXPECT_FALSE(cutProgram.GetIsSetUp());
        const std::vector<std::string> bodies = ReportCapture::Bodies();
        ASSERT_GE(bodies.size(), 2u);
        // The field's report is the last but one, followed by the summary. Reports from the file
        // itself may come before, so the list is read from its end.
        EXPECT_EQ(c.body, bodies[bodies.size() - 2]);
        EXPECT_EQ("Failed to load KVAudioMixerProgramData!", bodies.back());
    }
}

TEST(CKVAudioLerper, MovesInAStraightLineAndStopsExactlyAtTheTarget)
{
    ReportCapture reports;
    CKVAudioLerper lerper;
    // From 0 to -10 in 1 s is -3 per update of 0.3 s. The fourth update would reach -12 and is
    // held at -10.
    lerper.SetTarget(-10.0f, 1.0f);
    std::vector<float> values;
    for (int i = 0; i < 5; ++i)
    {
        ASSERT_TRUE(lerper.Update(0.3f));
        values.push_back(lerper.GetCurrent());
    }
    ASSERT_EQ(5u, values.size());
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR((std::vector<float>{-3.0f, -6.0f, -9.0f, -10.0f})[i], values[i], 1e-5f) << i;
    // Compared without tolerance: at rest the value must be the target itself, not a rounded sum
    // of steps.
    EXPECT_EQ(-10.0f, values[4]);
    EXPECT_TRUE(lerper.GetIsAtRest());

    // No Update is made before the value is read, so the jump happens in SetTarget.
    lerper.SetTarget(0.0f, 0.00005f);
    EXPECT_EQ(0.0f, lerper.GetCurrent()) << "a time within 0.0001 of 0 jumps";
    lerper.SetTarget(-6.0f, -1.0f);
    ASSERT_TRUE(lerper.Update(0.01f));
    EXPECT_EQ(-6.0f, lerper.GetCurrent()) << "a negative time reaches the target in the first update";

    EXPECT_FALSE(lerper.Update(-1.0f));
    EXPECT_EQ(std::vector<std::string>{"Negative time delta (-1.000000)!"}, ReportCapture::Bodies());
}

TEST(KVAudioMixerPresetData, TheBaseTakesOnlyTheProgramIDAndTheVolumeDataTakesBoth)
{
    KVAudioMixerPresetDataVolume volume(3, -6.0f);
    KVAudioMixerPresetData base;
    // A plain base object has no place for a volume: it takes the ID 3 and keeps its own invalid
    // type.
    static_cast<KVAudioMixerPresetData&>(base) = volume;
    EXPECT_EQ(3u, base.programID);
    EXPECT_EQ(kKVAudioMixerDSPEffectTypeInvalid, base.GetType());

    KVAudioMixerPresetDataVolume target;
    // Both sides are seen as base data, yet the volume is copied, so assignment goes by the real
    // types of the objects.
    static_cast<KVAudioMixerPresetData&>(target) = static_cast<const KVAudioMixerPresetData&>(volume);
    EXPECT_EQ(-6.0f, target.volume) << "assigned through the base, the volume comes along";
    static_cast<KVAudioMixerPresetData&>(target) = KVAudioMixerPresetData(8);
    EXPECT_EQ(8u, target.programID);
    EXPECT_EQ(-6.0f, target.volume) << "base data carries no volume";

    EXPECT_EQ(KVAudioMixerPresetDataVolume(3, -6.0f), KVAudioMixerPresetDataVolume(3, -6.00005f));
    EXPECT_NE(KVAudioMixerPresetDataVolume(3, -6.0f), KVAudioMixerPresetDataVolume(3, -6.5f));
    // Equality, unlike assignment, goes by the types it is called with: volumes of -6 and -1
    // compare equal as base data because both have ID 3.
    EXPECT_TRUE(static_cast<const KVAudioMixerPresetData&>(KVAudioMixerPresetDataVolume(3, -6.0f)) ==
                static_cast<const KVAudioMixerPresetData&>(KVAudioMixerPresetDataVolume(3, -1.0f)))
        << "compared as base data, only the program IDs count";
}
