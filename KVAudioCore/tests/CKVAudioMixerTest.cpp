/*
 * Tests the mixer of the audio core from outside: each case writes a data file or starts without
 * one, sets the core up, drives categories, effects, presets and programs by name or ID, and then
 * compares three things: what the getters return, what reached the fake engine's channel groups,
 * and which reports were raised. The active program of highest priority that has a preset on an
 * effect decides its volume; a program ending or a preset changing shows after an update. Reports
 * and the saved file carry over between steps, so the cases clear reports just before the call
 * they examine.
 */
#include "FillingFile.h"
#include "KVAudioCommon/KVAudioFile.h"
#include "KVAudioCommon/KVAudioHelpers.h"
#include "KVAudioCore/CKVAudioMixerDSPEffect.h"
#include "MixerTestRig.h"

#include <cmath>

using namespace KVAudio;

namespace
{
// A mixer whose saves run out of room.
class FillingMixer : public CKVAudioMixer
{
public:
    // The room counts from the start of one saved file. With ThreeProgramFile, version and
    // category count take 8 bytes and the first category 156 (name 128, three words 12, two
    // presets 16), so 164 bytes fit into a room of 200, while the second category's 128-byte name
    // does not.
    explicit FillingMixer(size_t room) : m_room(room) {}

protected:
    // The override is the one point where this mixer differs: set-up, programs and the order of
    // writing stay those of CKVAudioMixer, so a failure seen here is one its own save has to
    // handle.
    CKVAudioFile* CreateKVAudioFile() override { return new FillingFile(m_room); }

private:
    size_t m_room;
};

// A file of two categories (one orphaned) with volume presets for programs 5 and 3, and three programs.
MixerFileBytes ThreeProgramFile()
{
    MixerFileBytes bytes;
    // The first word is the file version, the second the number of category records that follow.
    // Built-in master and DEFAULT are not among the records, so the getters list one category and
    // one program more than the file counts.
    bytes.U32(1).U32(2);
    // The presets stand as 5 before 3 on purpose. A mixer that sorted them by program ID would
    // break both the byte-for-byte save and the expected listing of menu before duck.
    bytes.VolumeCategory("master/sfx", {{5, -20.0f}, {3, -6.0f}});
    // The zero is the number of effects, so this category has no volume effect to which a preset
    // could be added.
    bytes.Name("master/gone").U32(0);
    bytes.U32(3);
    // After the name come ID, priority, the two fade times and the running time. Only cinematic
    // has an ID that differs from its priority (9 and 30), which lets a case tell a lookup by ID
    // from one by priority.
    bytes.Program("duck", 3, 3, 0.5f, 1.0f, -1.0f);
    bytes.Program("menu", 5, 5, 2.0f, 4.0f, -1.0f);
    bytes.Program("cinematic", 9, 30, 0.0f, 0.0f, 10.0f);
    return bytes;
}
} // namespace

// ---- the mixer ----

TEST_F(MixerTest, WithoutAFileTheMixerHoldsMasterAndDefaultAndSavesTwelveBytes)
{
    // No data file is written before this set-up, and a missing one must count as an empty mixer,
    // not as a failure: the case ends by checking that nothing was reported.
    SetUpCore();
    std::vector<std::string> names;
    ASSERT_TRUE(core->GetKVAudioMixerCategoryNames(names));
    EXPECT_EQ(std::vector<std::string>{"master"}, names);
    // The same list is passed again without clearing it, so the comparison also shows that this
    // getter replaces what the list held.
    ASSERT_TRUE(core->GetKVAudioMixerProgramNames(names));
    EXPECT_EQ(std::vector<std::string>{"DEFAULT"}, names);
    bool active = false;
    ASSERT_TRUE(core->GetKVAudioMixerProgramIsActive("DEFAULT", active));
    EXPECT_TRUE(active);
    KVAudioMixerProgramData data;
    ASSERT_TRUE(core->GetKVAudioMixerProgramData("DEFAULT", data));
    EXPECT_EQ(KVAudioMixerProgramData("DEFAULT", 1, 1, 0.0f, 0.0f, -1.0f), data);

    ASSERT_TRUE(core->SaveKVAudioMixerDataFile());
    // The twelve bytes are three words: version 1, no categories, no programs. Were master or
    // DEFAULT written too, the next set-up would meet them twice.
    EXPECT_EQ(MixerFileBytes().U32(1).U32(0).U32(0).Bytes(), FileBytes());
    EXPECT_TRUE(ReportCapture::Reports().empty()) << Joined();
}

TEST_F(MixerTest, ALoadedFileIsSavedBackByteForByteAndLongNamesComeBackCutTo127)
{
    const MixerFileBytes bytes = ThreeProgramFile();
    WriteFile(bytes.Bytes());
    SetUpCore();
    std::vector<std::string> names;
    ASSERT_TRUE(mixer->GetKVAudioMixerCategoryNames(names));
    EXPECT_EQ((std::vector<std::string>{"master", "master/sfx", "master/gone"}), names);
    ASSERT_TRUE(mixer->GetKVAudioMixerProgramNames(names));
    EXPECT_EQ((std::vector<std::string>{"DEFAULT", "duck", "menu", "cinematic"}), names);
    ASSERT_TRUE(mixer->SaveKVAudioMixerDataFile());
    EXPECT_EQ(bytes.Bytes(), FileBytes());

    // The core goes down before the file is replaced, because the data file is read during set-up;
    // the second SetUpCore then starts from the new bytes.
    core->ShutDown();
    MixerFileBytes longNames;
    longNames.U32(1).U32(1).VolumeCategory(std::string(128, 'c'), {}).U32(1);
    longNames.Program(std::string(200, 'p'), 4, 9);
    WriteFile(longNames.Bytes());
    SetUpCore();
    ASSERT_TRUE(mixer->SaveKVAudioMixerDataFile());
    MixerFileBytes cut;
    // A name field is 128 bytes but keeps 127 characters, so the 128 c's lose one and the 200 p's
    // lose 73. The ID 4 and priority 9 after the long name must come through unchanged, which
    // shows that the reader still steps over the whole field.
    cut.U32(1).U32(1).VolumeCategory(std::string(127, 'c'), {}).U32(1).Program(std::string(127, 'p'), 4, 9);
    EXPECT_EQ(cut.Bytes(), FileBytes());
}

TEST_F(MixerTest, StatisticsListCategoriesInOrderAndActiveProgramsByAscendingPriority)
{
    WriteFile(ThreeProgramFile().Bytes());
    SetUpCore();
    ASSERT_TRUE(mixer->ActivateKVAudioMixerProgram("menu"));
    // Program 3 is duck, activated twice by ID after menu was activated by name. The activations
    // add up to a count of 2, and the expected list still puts duck (priority 3) ahead of menu
    // (priority 5), so it follows priority and not the order of activation.
    ASSERT_TRUE(mixer->ActivateKVAudioMixerProgram(3u));
    ASSERT_TRUE(mixer->ActivateKVAudioMixerProgram(3u));
    // Mute and volume factor are kept apart: a muted category goes on reporting the factor it was
    // given, here 0.25, so unmuting has a volume to return to.
    ASSERT_TRUE(mixer->MuteKVAudioMixerCategory("master/sfx"));
    ASSERT_TRUE(mixer->SetKVAudioMixerCategoryVolumeFactor("master/sfx", 0.25f));
    CKVAudioMixerStats stats;
    ASSERT_TRUE(core->GetKVAudioMixerStats(stats));
    CKVAudioMixerStats expected;
    expected.numCategories = 3;
    expected.numPrograms = 4;
    expected.categories = {
        {"master", false, 1.0f}, {"master/sfx", true, 0.25f}, {"master/gone", false, 1.0f}};
    expected.activePrograms = {{"DEFAULT", 1}, {"duck", 2}, {"menu", 1}};
    EXPECT_EQ(expected, stats);
    EXPECT_TRUE(sfx->ChannelGroup().mute);
    EXPECT_TRUE(mixer->UnmuteKVAudioMixerCategory("master/sfx"));
    EXPECT_FALSE(sfx->ChannelGroup().mute);
}

TEST_F(MixerTest, DefaultCannotBeDeactivatedOrChangedAndFlushEndsEveryOtherProgram)
{
    WriteFile(ThreeProgramFile().Bytes());
    SetUpCore();
    // Even a forced deactivation is refused. DEFAULT is the program an effect falls back to when
    // no other rules, so ending it would leave the effects without a target.
    EXPECT_FALSE(core->DeactivateKVAudioMixerProgram("DEFAULT", true));
    ASSERT_EQ(1u, ReportCapture::Reports().size());
    const std::u16string& text = ReportCapture::Reports()[0].second;
    // The raw report is compared here, not its body, so that the two closing line breaks are
    // checked as well. Only the end is taken, since the text in front of the message is not what
    // this case is about.
    EXPECT_EQ(u"Cannot dactivate default KVAudioMixerProgram!\n\n",
              text.substr(text.size() -
                          std::u16string(u"Cannot dactivate default KVAudioMixerProgram!\n\n").size()));
    EXPECT_FALSE(mixer->SetKVAudioMixerProgramData("DEFAULT", KVAudioMixerProgramData("DEFAULT", 1, 50)));
    EXPECT_EQ("Cannot change the default KVAudioMixerProgram!", ReportCapture::Bodies().back());

    ASSERT_TRUE(mixer->ActivateKVAudioMixerProgram("duck"));
    ASSERT_TRUE(mixer->ActivateKVAudioMixerProgram("duck"));
    // ID 9 is cinematic. Duck now holds two activations, cinematic one and menu none, so the flush
    // has to end a program whatever its count and accept one that is not running.
    ASSERT_TRUE(mixer->ActivateKVAudioMixerProgram(9u));
    ASSERT_TRUE(core->Flush());
    for (const char* name : {"duck", "menu", "cinematic"})
    {
        // Starting from true means a getter that returned success without writing its result would
        // be caught; the check of DEFAULT below starts from false for the same reason.
        bool active = true;
        ASSERT_TRUE(mixer->GetKVAudioMixerProgramIsActive(name, active));
        EXPECT_FALSE(active) << name;
    }
    bool active = false;
    ASSERT_TRUE(mixer->GetKVAudioMixerProgramIsActive("DEFAULT", active));
    EXPECT_TRUE(active);
}

TEST_F(MixerTest, AddedProgramsMustDifferInNameIDAndPriorityButAPriorityMayChangeLater)
{
    WriteFile(ThreeProgramFile().Bytes());
    SetUpCore();
    struct Case
    {
        KVAudioMixerProgramData data;
        const char* body;
    };
    // The first case also shows that an ID is compared with IDs only: 30 is cinematic's priority,
    // yet the name is what gets reported. The third clashes with menu in both ID and priority and
    // must name the ID. The fourth takes priority 1, which belongs to the built-in DEFAULT.
    const Case cases[] = {
        {{"menu", 30, 40}, "KVAudioMixerProgram with name menu already exists.  Cannot add another!"},
        // Programs are walked by ID, each checked for name, ID and priority: duck (3) comes before menu.
        {{"menu", 3, 5}, "KVAudioMixerProgram with ID 3 already exists.  Cannot add another!"},
        {{"new", 5, 5}, "KVAudioMixerProgram with ID 5 already exists.  Cannot add another!"},
        {{"new", 11, 1}, "KVAudioMixerProgram with priority 1 already exists.  Cannot add another!"},
        {{"new", 3, 40}, "KVAudioMixerProgram with ID 3 already exists.  Cannot add another!"},
    };
    for (const Case& c : cases)
    {
        ReportCapture::Reports().clear();
        EXPECT_FALSE(mixer->AddKVAudioMixerProgram(c.data));
        // Comparing the whole list, not its last entry, proves that the check stops at the first
        // clash and reports it once.
        EXPECT_EQ(std::vector<std::string>{c.body}, ReportCapture::Bodies());
    }
    EXPECT_TRUE(mixer->AddKVAudioMixerProgram(KVAudioMixerProgramData("new", 11, 40)));
    // Priority 5 is menu's, and adding a program with it would be refused. Changing an existing
    // program skips that test, so code that orders programs by priority has to cope with two that
    // are equal.
    EXPECT_TRUE(mixer->SetKVAudioMixerProgramData("new", KVAudioMixerProgramData("new", 11, 5)));
    KVAudioMixerProgramData data;
    ASSERT_TRUE(mixer->GetKVAudioMixerProgramData("new", data));
    EXPECT_EQ(5u, data.priority);
    EXPECT_FALSE(mixer->GetKVAudioMixerProgramData("none", data));
    EXPECT_EQ("Invalid KVAudioMixerProgram none!", ReportCapture::Bodies().back());
}

TEST_F(MixerTest, HostileFilesFailTheSetUpCleanly)
{
    struct Case
    {
        // The name labels the trace, the bytes are the whole data file, and the tail lists the
        // reports expected just before the final one, from the innermost failure outwards.
        const char* name;
        std::string bytes;
        std::vector<std::string> tail;
    };
    MixerFileBytes unknownType;
    // The words after the name are two effects and then type 7 for the first of them. The report
    // says the effect is skipped, but the set-up of the category fails all the same.
    unknownType.U32(1).U32(1).Name("master/sfx").U32(2).U32(7).U32(0).U32(0).U32(0);
    const MixerFileBytes good = ThreeProgramFile();
    // The two huge counts stand before a single record each, so reading must stop at index 1,
    // where the data ends. The cut file keeps 154 bytes, which ends two bytes into the first
    // preset's four-byte volume. The program of ID 1 collides with the built-in DEFAULT, and the
    // last file holds two of the version's four bytes.
    const Case cases[] = {
        {"category count",
         MixerFileBytes().U32(1).U32(0xFFFFFFFF).Name("master/sfx").U32(0).Bytes(),
         {"Failed to set up KVAudioMixerCategory at index 1!",
          "Failed to set up and register KVAudioMixerCategories!"}},
        {"preset count",
         MixerFileBytes()
             .U32(1)
             .U32(1)
             .Name("master/sfx")
             .U32(1)
             .U32(0)
             .U32(0xFFFFFFFF)
             .U32(5)
             .F32(-3.0f)
             .Bytes(),
         {"Failed to set up KVAudioMixerPreset at index 1!",
          "Failed to set up and register KVAudioMixerPresets!",
          "master/sfx:  Failed to set up KVAudioMixerDSPEffect of KVAudioMixerDSPEffectType 0 at index 0!",
          "master/sfx:  Failed to set up and register KVAudioMixerDSPEffects!",
          "Failed to set up KVAudioMixerCategory at index 0!",
          "Failed to set up and register KVAudioMixerCategories!"}},
        {"unknown effect type",
         unknownType.Bytes(),
         {"master/sfx:  cannot create invalid KVAudioMixerDSPEffectType 7!",
          "master/sfx:  Failed to create KVAudioMixerDSPEffectType 7 at index 0!  Skipping...",
          "master/sfx:  Failed to set up and register KVAudioMixerDSPEffects!",
          "Failed to set up KVAudioMixerCategory at index 0!",
          "Failed to set up and register KVAudioMixerCategories!"}},
        {"cut preset",
         good.Cut(4 + 4 + 128 + 4 + 4 + 4 + 4 + 2),
         {"Failed to read volume parameter!", "Failed to load KVAudioMixerPresetData!",
          "Failed to set up KVAudioMixerPreset at index 0!",
          "Failed to set up and register KVAudioMixerPresets!",
          "master/sfx:  Failed to set up KVAudioMixerDSPEffect of KVAudioMixerDSPEffectType 0 at index 0!",
          "master/sfx:  Failed to set up and register KVAudioMixerDSPEffects!",
          "Failed to set up KVAudioMixerCategory at index 0!",
          "Failed to set up and register KVAudioMixerCategories!"}},
        {"program of ID 1",
         MixerFileBytes().U32(1).U32(0).U32(1).Program("again", 1, 8).Bytes(),
         {"Attempted to register duplicate KVAudioMixerProgram again in KVAudioMixerProgramByID Registry!",
          "Failed to register KVAudioMixerProgram again!",
          "Failed to set up and register KVAudioMixerPrograms!"}},
        {"no version", std::string("\x01\x00", 2), {"Failed to read KVAudioMixerDataFile version!"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteFile(c.bytes);
        ReportCapture::Reports().clear();
        // The same core is set up again for every case, so a failed set-up must also undo enough
        // for the next attempt to begin afresh.
        EXPECT_FALSE(core->SetUp(LoggedOptions()));
        EXPECT_FALSE(core->GetIsSetUp());
        const std::vector<std::string> bodies = ReportCapture::Bodies();
        // This guards the iterator arithmetic below: with fewer reports than the tail plus the
        // closing one, the range would start before the first element.
        ASSERT_GE(bodies.size(), c.tail.size() + 1);
        // The range leaves out the last report and takes as many as the tail has before it. With a
        // tail of 2 and 4 reports, it compares the second and third. Earlier reports, such as
        // those about a category the engine does not know, are left unchecked.
        EXPECT_EQ(c.tail, std::vector<std::string>(bodies.end() - std::ptrdiff_t(c.tail.size()) - 1,
                                                   bodies.end() - 1))
            << Joined();
        EXPECT_EQ("Failed to set up KVAudioMixer!", bodies.back());
        // Level 3 is the critical one. A report of that level here would mean that clearing up
        // after the failure met something still set up.
        for (const auto& [level, text] : ReportCapture::Reports())
            EXPECT_LT(level, 3) << "nothing left set up behind";
    }
}

TEST_F(MixerTest, ASaveThatFailsPartWayLeavesTheOldFileWhole)
{
    const MixerFileBytes bytes = ThreeProgramFile();
    WriteFile(bytes.Bytes());
    SetUpCore();
    // The extra program makes the mixer's contents differ from the file. Without it a completed
    // save would write the same bytes, and comparing them could not tell a kept file from a
    // replaced one.
    ASSERT_TRUE(mixer->AddKVAudioMixerProgram(KVAudioMixerProgramData("extra", 12, 60)));
    FillingMixer filling(200);
    // A second mixer is set up over the same file beside the core's own, and is given the same
    // extra program, so the two saves differ only in the room they have.
    ASSERT_TRUE(filling.SetUp(LoggedOptions()));
    ASSERT_TRUE(filling.AddKVAudioMixerProgram(KVAudioMixerProgramData("extra", 12, 60)));
    ReportCapture::Reports().clear();
    EXPECT_FALSE(filling.SaveKVAudioMixerDataFile());
    EXPECT_EQ("Failed to write KVAudioMixerCategories to KVAudioMixerDataFile!",
              ReportCapture::Bodies().back());
    // The old bytes can survive only if the new data goes elsewhere first and takes the file's
    // place after everything is written. Writing straight into the data file would leave it cut
    // short here.
    EXPECT_EQ(bytes.Bytes(), FileBytes());
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path("KVAudioMixer.dat~"))) << "no temporary file left";
    filling.ShutDown();
    ASSERT_TRUE(mixer->SaveKVAudioMixerDataFile());
    EXPECT_NE(bytes.Bytes(), FileBytes()) << "a good save still replaces it";
}

// Two program names alike in their first 127 bytes would be written alike, and the next set-up would refuse
// the second as a duplicate: the save refuses them and the old file stays as it was.
TEST_F(MixerTest, ASaveRefusesProgramNamesTheFileWouldWriteAlike)
{
    const MixerFileBytes bytes = ThreeProgramFile();
    WriteFile(bytes.Bytes());
    SetUpCore();
    const std::string shortName(127, 'p');
    // In memory the names have 131 and 127 characters and differ, and so do the IDs and
    // priorities, so both additions succeed. The clash arises only once the first name is cut to
    // 127 for the file.
    ASSERT_TRUE(mixer->AddKVAudioMixerProgram(KVAudioMixerProgramData(shortName + "tail", 12, 60)));
    ASSERT_TRUE(mixer->AddKVAudioMixerProgram(KVAudioMixerProgramData(shortName, 13, 61)));
    ReportCapture::Reports().clear();
    EXPECT_FALSE(mixer->SaveKVAudioMixerDataFile());
    EXPECT_EQ(std::vector<std::string>{"KVAudioMixerPrograms " + shortName + "tail and " + shortName +
                                       " would be saved under the same name!"},
              ReportCapture::Bodies());
    EXPECT_EQ(bytes.Bytes(), FileBytes());
}

TEST_F(MixerTest, EveryOperationBeforeSetUpIsRefused)
{
    CKVAudioMixer standalone;
    float factor = 0.0f;
    std::vector<std::string> names;
    CKVAudioMixerStats stats;
    EXPECT_FALSE(standalone.Update(0.1f));
    EXPECT_FALSE(standalone.Flush());
    EXPECT_FALSE(standalone.GetKVAudioMixerCategoryVolumeFactor("master", factor));
    EXPECT_FALSE(standalone.ActivateKVAudioMixerProgram(1u));
    EXPECT_FALSE(standalone.GetKVAudioMixerStats(stats));
    EXPECT_FALSE(standalone.SaveKVAudioMixerDataFile());
    EXPECT_FALSE(standalone.GetKVAudioMixerProgramNames(names));
    // Seven calls, seven reports: each operation is refused once with the same text and nothing
    // further is reported. The comparison comes before the calls on the core, whose own reports
    // would otherwise be counted in.
    EXPECT_EQ(std::vector<std::string>(7, "Not set up!"), ReportCapture::Bodies());
    EXPECT_FALSE(core->ActivateKVAudioMixerProgram("DEFAULT"));
    EXPECT_EQ(nullptr, core->GetKVAudioMixer());
}

// ---- categories ----

TEST_F(MixerTest, TheChannelGroupGetsTheEffectsGainTimesTheClampedFactor)
{
    SetUpCore();
    AddSfxWithProgramA();
    ASSERT_TRUE(mixer->SetKVAudioMixerPresetData("master/sfx", kKVAudioMixerDSPEffectTypeVolume, "A",
                                                 KVAudioMixerPresetDataVolume(7, -6.0f)));
    // B outranks A, which is never activated here, and is given no fade times, so the single
    // update of 0.1 seconds below brings it all the way to its preset.
    ASSERT_TRUE(mixer->AddKVAudioMixerProgram(KVAudioMixerProgramData("B", 8, 11)));
    ASSERT_TRUE(mixer->AddKVAudioMixerPreset("master/sfx", KVAudioMixerPresetDataVolume(8, -6.0f)));
    ASSERT_TRUE(mixer->ActivateKVAudioMixerProgram("B"));
    ASSERT_TRUE(mixer->Update(0.1f));
    // Decibels become a linear gain as 10^(dB/20): -6 gives 0.5012. The factor multiplies that
    // gain, so 0.5 makes it 0.2506, and it reaches the channel group at once, without another
    // update.
    EXPECT_NEAR(0.5012f, sfx->ChannelGroup().volume, 1e-4f);
    ASSERT_TRUE(mixer->SetKVAudioMixerCategoryVolumeFactor("master/sfx", 0.5f));
    EXPECT_NEAR(0.2506f, sfx->ChannelGroup().volume, 1e-4f);
    float factor = 0.0f;
    ASSERT_TRUE(mixer->GetKVAudioMixerCategoryVolumeFactor("master/sfx", factor));
    EXPECT_EQ(0.5f, factor);

    struct Case
    {
        float factor;
        float stored;
    };
    // The factor is held between 0.0001 and 1, and the getter returns the held value, not the one
    // passed in. The lower bound is the gain of -80 dB, so a category set to zero is still not
    // exactly zero.
    for (const Case& c : {Case{0.0f, 0.0001f}, Case{3.0f, 1.0f}})
    {
        ASSERT_TRUE(mixer->SetKVAudioMixerCategoryVolumeFactor("master/sfx", c.factor));
        ASSERT_TRUE(mixer->GetKVAudioMixerCategoryVolumeFactor("master/sfx", factor));
        EXPECT_EQ(c.stored, factor);
    }
    CKVAudioMixerCategory* category = Category("master/sfx");
    ASSERT_TRUE(mixer->SetKVAudioMixerCategoryVolumeFactor("master/sfx", 0.5f));
    // The effect's volume is limited before it is multiplied: -120 dB counts as a gain of 0.0001,
    // giving 0.00005 with the factor of 0.5. Unlimited it would be 0.0000005, well outside the
    // tolerance. In the same way +6 dB counts as a gain of 1, giving exactly 0.5.
    ASSERT_TRUE(category->SetVolume(-120.0f));
    EXPECT_NEAR(0.0001f * 0.5f, sfx->ChannelGroup().volume, 1e-7f);
    ASSERT_TRUE(category->SetVolume(6.0f));
    EXPECT_EQ(0.5f, sfx->ChannelGroup().volume);
}

TEST_F(MixerTest, EveryVolumeSetWritesThreeCategoryVolumeRecords)
{
    SetUpCore();
    ASSERT_TRUE(mixer->AddKVAudioMixerCategory("master/sfx"));
    ASSERT_TRUE(mixer->SetKVAudioMixerCategoryVolumeFactor("master/sfx", 0.5f));
    // The records are collected after both calls, so a count of three also shows that adding the
    // category writes none of them.
    const std::vector<std::string> records = Records("CATVOL");
    ASSERT_EQ(3u, records.size());
    EXPECT_EQ(10, Int(records[0]));
    EXPECT_EQ("master/sfx", records[1]);
    float volume = 0.0f;
    // The record is raw bytes held in a string, so the float is copied out; reading it through a
    // cast pointer would break the aliasing and alignment rules.
    std::memcpy(&volume, records[2].data(), 4);
    EXPECT_EQ(0.5f, volume);
}

TEST_F(MixerTest, AnOrphanedCategoryIsLoadedListedSavedBackAndUnorphaned)
{
    const MixerFileBytes bytes = ThreeProgramFile();
    WriteFile(bytes.Bytes());
    // The core is set up directly because SetUpCore discards the reports of the set-up, and those
    // are what this case checks. The mixer pointer therefore has to be fetched by hand.
    ASSERT_TRUE(core->SetUp(LoggedOptions()));
    mixer = core->GetKVAudioMixer();
    EXPECT_EQ((std::vector<std::string>{
                  "Failed to get FMOD EventCategory master/gone!",
                  "master/gone:  Failed to set up FMOD EventCategory!  Assuming orphaned state!"}),
              ReportCapture::Bodies());
    // The category is reported at level 1 and the set-up still succeeds, so a category missing
    // from the engine does not cost the user the rest of the mix.
    EXPECT_EQ(1, ReportCapture::Reports().back().first);
    std::vector<std::string> orphans;
    ASSERT_TRUE(mixer->GetOrphanedKVAudioMixerCategoryNames(orphans));
    EXPECT_EQ(std::vector<std::string>{"master/gone"}, orphans);
    ASSERT_TRUE(mixer->SaveKVAudioMixerDataFile());
    EXPECT_EQ(bytes.Bytes(), FileBytes());

    ReportCapture::Reports().clear();
    EXPECT_FALSE(mixer->MuteKVAudioMixerCategory("master/gone"));
    EXPECT_EQ((std::vector<std::string>{"master/gone:  Failed to set FMOD ChannelGroup mute state (1002)!",
                                        "master/gone:  Failed to set FMOD ChannelGroup mute state!"}),
              ReportCapture::Bodies());
    // Unorphaning a category that the engine knows succeeds and changes nothing, not even the
    // name, although a new one was passed.
    ASSERT_TRUE(mixer->UnorphanKVAudioMixerCategory("master/sfx", "master/music"));
    EXPECT_EQ("master/sfx", Category("master/sfx")->GetName()) << "one not orphaned keeps its name";
    // The new name is kept even though the engine does not know it either: the call fails, and the
    // category is now an orphan called master/nothing. A further attempt must use that name, as
    // the one below does.
    EXPECT_FALSE(mixer->UnorphanKVAudioMixerCategory("master/gone", "master/nothing"));
    EXPECT_TRUE(Category("master/nothing")->GetIsOrphaned());
    ASSERT_TRUE(mixer->UnorphanKVAudioMixerCategory("master/nothing", "master/music"));
    // The list still holds master/gone from the first call, so it can only be empty afterwards if
    // the getter clears it before filling it.
    ASSERT_TRUE(mixer->GetOrphanedKVAudioMixerCategoryNames(orphans));
    EXPECT_TRUE(orphans.empty());
    ASSERT_TRUE(mixer->MuteKVAudioMixerCategory("master/music"));
    EXPECT_TRUE(music->ChannelGroup().mute);
}

TEST_F(MixerTest, ACategoryNamedMasterIsSavedWithTheCountOfTheRecordsWritten)
{
    struct Case
    {
        const char* name;
        MixerFileBytes file;
        // Null means the case loads and saves the file without renaming anything.
        const char* unorphan;
        MixerFileBytes saved;
    };
    MixerFileBytes fromFile;
    fromFile.U32(1).U32(2).VolumeCategory("master", {}).VolumeCategory("master/sfx", {}).U32(0);
    MixerFileBytes orphan;
    orphan.U32(1).U32(2).VolumeCategory("master/sfx", {}).Name("master/gone").U32(0).U32(0);
    MixerFileBytes unorphaned;
    unorphaned.U32(1).U32(2).VolumeCategory("master/sfx", {}).Name("master").U32(0).U32(0);
    // The built-in master is normally left out of the file, but a record named master that was
    // loaded or renamed is written and must be counted. With a count of 1 before two records, the
    // next set-up would take the second record's name for the number of programs.
    const Case cases[] = {
        {"in the file", fromFile, nullptr, fromFile},
        {"unorphaned to it", orphan, "master/gone", unorphaned},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteFile(c.file.Bytes());
        SetUpCore();
        if (c.unorphan)
        {
            ASSERT_TRUE(mixer->UnorphanKVAudioMixerCategory(c.unorphan, "master"));
        }
        ASSERT_TRUE(mixer->SaveKVAudioMixerDataFile());
        EXPECT_EQ(c.saved.Bytes(), FileBytes());
        // Shutting down here and again after the check leaves the core down for the next case,
        // which writes a different file before setting up.
        core->ShutDown();
        ReportCapture::Reports().clear();
        EXPECT_TRUE(core->SetUp(LoggedOptions())) << "the saved file sets up again: " << Joined();
        core->ShutDown();
    }
}

TEST_F(MixerTest, OneVolumeEffectPerCategoryAndNoOtherType)
{
    SetUpCore();
    ASSERT_TRUE(mixer->AddKVAudioMixerCategory("master/sfx"));
    EXPECT_FALSE(mixer->AddKVAudioMixerCategory("master/sfx"));
    ASSERT_TRUE(mixer->AddKVAudioMixerDSPEffect("master/sfx", kKVAudioMixerDSPEffectTypeVolume));
    // Adding the category a second time has just been refused and reported; clearing keeps that
    // out of the list compared below.
    ReportCapture::Reports().clear();
    EXPECT_FALSE(mixer->AddKVAudioMixerDSPEffect("master/sfx", kKVAudioMixerDSPEffectTypeVolume));
    EXPECT_FALSE(mixer->AddKVAudioMixerDSPEffect("master/sfx", kKVAudioMixerDSPEffectTypeInvalid));
    EXPECT_EQ((std::vector<std::string>{
                  "master/sfx:  KVAudioMixerDSPEffect of type 0 already exists.  Cannot add another!",
                  "Failed to add KVAudioMixerDSPEffect of type 0 to KVAudioMixerCategory master/sfx!",
                  "master/sfx:  Failed to create KVAudioMixerDSPEffect of type 1!",
                  "Failed to add KVAudioMixerDSPEffect of type 1 to KVAudioMixerCategory master/sfx!"}),
              ReportCapture::Bodies());
    uint32_t mask = 0;
    ASSERT_TRUE(mixer->GetKVAudioMixerCategoryOwnedKVAudioMixerDSPEffectTypes("master/sfx", mask));
    // The mask has one bit for each effect type, at the position of the type's number: volume is
    // type 0, so it gives 1. Master owns no effect and gives 0, overwriting the 1 left in the
    // variable.
    EXPECT_EQ(1u, mask);
    ASSERT_TRUE(mixer->GetKVAudioMixerCategoryOwnedKVAudioMixerDSPEffectTypes("master", mask));
    EXPECT_EQ(0u, mask);
}

// ---- effects ----

TEST_F(MixerTest, AHigherProgramFadesInOverItsFadeInAndBackOverItsFadeOut)
{
    SetUpCore();
    AddSfxWithProgramA();
    EXPECT_NEAR(0.0f, SfxDecibels(), 1e-4f) << "DEFAULT's preset, at once";
    ASSERT_TRUE(core->ActivateKVAudioMixerProgram("A"));
    std::vector<float> fadeIn;
    for (int i = 0; i < 5; ++i)
    {
        ASSERT_TRUE(mixer->Update(0.5f));
        fadeIn.push_back(SfxDecibels());
    }
    // The fade is linear in decibels. From 0 to -20 in A's two seconds is 10 dB a second, so 5 dB
    // for each half-second update. The fifth update is past the end and must stay at -20.
    const std::vector<float> expectedIn = {-5.0f, -10.0f, -15.0f, -20.0f, -20.0f};
    for (size_t i = 0; i < expectedIn.size(); ++i)
        EXPECT_NEAR(expectedIn[i], fadeIn[i], 1e-3f) << i;
    // Once the target is reached the effect stops updating, so it no longer sends its volume to
    // the engine each frame.
    EXPECT_FALSE(
        Category("master/sfx")->FindKVAudioMixerDSPEffect(kKVAudioMixerDSPEffectTypeVolume)->GetIsUpdating());

    ASSERT_TRUE(core->DeactivateKVAudioMixerProgram("A", false));
    std::vector<float> fadeOut;
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_TRUE(mixer->Update(1.0f));
        fadeOut.push_back(SfxDecibels());
    }
    // The way back takes four seconds, 5 dB for each one-second update. DEFAULT's own fade times
    // are zero, so the time used is the fade-out of the program that ends, not the fade-in of the
    // one that takes over.
    const std::vector<float> expectedOut = {-15.0f, -10.0f, -5.0f, 0.0f};
    for (size_t i = 0; i < expectedOut.size(); ++i)
        EXPECT_NEAR(expectedOut[i], fadeOut[i], 1e-3f) << i;
    EXPECT_TRUE(ReportCapture::Reports().empty()) << Joined();
}

TEST_F(MixerTest, DeactivatingAProgramThatDoesNotRuleChangesNothing)
{
    SetUpCore();
    AddSfxWithProgramA();
    // B has priority 20 against A's 10 and no fades, so it rules as soon as it is active and one
    // update reaches its -40.
    ASSERT_TRUE(mixer->AddKVAudioMixerProgram(KVAudioMixerProgramData("B", 8, 20, 0.0f, 0.0f)));
    ASSERT_TRUE(mixer->AddKVAudioMixerPreset("master/sfx", KVAudioMixerPresetDataVolume(8, -40.0f)));
    ASSERT_TRUE(mixer->ActivateKVAudioMixerProgram("A"));
    ASSERT_TRUE(mixer->ActivateKVAudioMixerProgram("B"));
    ASSERT_TRUE(mixer->Update(0.1f));
    EXPECT_NEAR(-40.0f, SfxDecibels(), 1e-3f);
    const CKVAudioMixerDSPEffect* effect =
        Category("master/sfx")->FindKVAudioMixerDSPEffect(kKVAudioMixerDSPEffectTypeVolume);
    // Even a forced end of A must not restart B's fade or change the current program, since the
    // ruling program is the same before and after.
    ASSERT_TRUE(mixer->DeactivateKVAudioMixerProgram("A", true));
    EXPECT_FALSE(effect->GetIsUpdating());
    EXPECT_EQ(8u, effect->GetCurrentProgramID());

    // A program without a preset here leaves the effect alone too.
    ASSERT_TRUE(mixer->AddKVAudioMixerProgram(KVAudioMixerProgramData("C", 9, 90)));
    ASSERT_TRUE(mixer->ActivateKVAudioMixerProgram("C"));
    EXPECT_EQ(8u, effect->GetCurrentProgramID());

    // The ruling preset's new volume applies at once; another program's is only stored.
    ASSERT_TRUE(mixer->SetKVAudioMixerPresetData("master/sfx", kKVAudioMixerDSPEffectTypeVolume, "A",
                                                 KVAudioMixerPresetDataVolume(7, -3.0f)));
    EXPECT_FALSE(effect->GetIsUpdating());
    ASSERT_TRUE(mixer->SetKVAudioMixerPresetData("master/sfx", kKVAudioMixerDSPEffectTypeVolume, "B",
                                                 KVAudioMixerPresetDataVolume(8, -12.0f)));
    ASSERT_TRUE(mixer->Update(0.1f));
    EXPECT_NEAR(-12.0f, SfxDecibels(), 1e-3f);
    KVAudioMixerPresetDataVolume data;
    // A's changed volume was never heard, so reading it back is the only way to see that it was
    // stored.
    ASSERT_TRUE(mixer->GetKVAudioMixerPresetData("master/sfx", kKVAudioMixerDSPEffectTypeVolume, "A", data));
    EXPECT_EQ(KVAudioMixerPresetDataVolume(7, -3.0f), data);
}

TEST_F(MixerTest, PresetsAreAddedOncePerExistingProgramAndListedDefaultFirst)
{
    WriteFile(ThreeProgramFile().Bytes());
    SetUpCore();
    // The entry placed in the list beforehand shows that this getter appends, unlike those for
    // category and orphan names, which replace the contents. A caller reusing a list has to clear
    // it.
    std::vector<std::string> names{"kept"};
    ASSERT_TRUE(mixer->GetKVAudioMixerDSPEffectSubscribedKVAudioMixerProgramNames(
        "master/sfx", kKVAudioMixerDSPEffectTypeVolume, names));
    EXPECT_EQ((std::vector<std::string>{"kept", "DEFAULT", "menu", "duck"}), names)
        << "programs 1, 5 and 3, appended";

    // Each call fails for another reason: program 5 already has a preset here, no program has ID
    // 77, and master/gone has no volume effect, although program 9 exists. Each leaves two
    // reports, the cause first and then the failed addition.
    EXPECT_FALSE(mixer->AddKVAudioMixerPreset("master/sfx", KVAudioMixerPresetDataVolume(5, -1.0f)));
    EXPECT_FALSE(mixer->AddKVAudioMixerPreset("master/sfx", KVAudioMixerPresetDataVolume(77, -1.0f)));
    EXPECT_FALSE(mixer->AddKVAudioMixerPreset("master/gone", KVAudioMixerPresetDataVolume(9, -1.0f)));
    EXPECT_EQ(
        (std::vector<std::string>{
            "KVAudioMixerPreset of type 0 for KVAudioMixerProgram 5 already exists.  Cannot add another!",
            "Failed to add KVAudioMixerPreset to KVAudioMixerCategory master/sfx!",
            "Failed to get KVAudioMixerProgram (ID 77)!",
            "Failed to add KVAudioMixerPreset to KVAudioMixerCategory master/sfx!",
            "master/gone:  No corresponding KVAudioMixerDSPEffect of type 0 for this KVAudioMixerPreset!",
            "Failed to add KVAudioMixerPreset to KVAudioMixerCategory master/gone!"}),
        ReportCapture::Bodies());
}

TEST_F(MixerTest, WithNoActiveProgramAtAllAnEffectReportsItCritically)
{
    SetUpCore();
    AddSfxWithProgramA();
    // The mixer refuses to deactivate DEFAULT, so the case goes to the program object itself to
    // reach the state in which nothing is active.
    ASSERT_TRUE(mixer->GetKVAudioMixerProgram(1u)->Deactivate(true));
    ReportCapture::Reports().clear();
    // Adding a program makes the effect look again for the ruling one, which is where the lack is
    // noticed. The addition itself still succeeds.
    ASSERT_TRUE(mixer->AddKVAudioMixerProgram(KVAudioMixerProgramData("B", 8, 20)));
    ASSERT_EQ(1u, ReportCapture::Reports().size());
    EXPECT_EQ(3, ReportCapture::Reports()[0].first);
    EXPECT_EQ("No highest-priority active KVAudioMixerProgram!", ReportCapture::Bodies()[0]);
    // DEFAULT is active again before the fixture takes the core down.
    ASSERT_TRUE(mixer->GetKVAudioMixerProgram(1u)->Activate());
}

TEST_F(MixerTest, ATimedProgramEndsThroughTheMixersUpdateAndTheMixFollowsAFrameLater)
{
    SetUpCore();
    AddSfxWithProgramA();
    ASSERT_TRUE(
        mixer->SetKVAudioMixerProgramData("A", KVAudioMixerProgramData("A", 7, 10, 0.0f, 0.0f, 1.0f)));
    ASSERT_TRUE(mixer->ActivateKVAudioMixerProgram(7u));
    ASSERT_TRUE(core->Update(0.5f));
    EXPECT_NEAR(-20.0f, SfxDecibels(), 1e-3f);
    // The times add up to 1.1 seconds, past A's limit of 1.0, so A ends in this update. The
    // category had its turn earlier in the same update, while A still ruled, and moves to 0 dB
    // only in the next one.
    ASSERT_TRUE(core->Update(0.6f));
    bool active = true;
    ASSERT_TRUE(mixer->GetKVAudioMixerProgramIsActive("A", active));
    EXPECT_FALSE(active);
    EXPECT_NEAR(-20.0f, SfxDecibels(), 1e-3f) << "categories are updated before programs";
    ASSERT_TRUE(core->Update(0.1f));
    EXPECT_NEAR(0.0f, SfxDecibels(), 1e-3f);
}

TEST_F(MixerTest, ARefusedVolumeFailsEachUpdateUntilTheEngineTakesItAgain)
{
    SetUpCore();
    AddSfxWithProgramA();
    ASSERT_TRUE(mixer->ActivateKVAudioMixerProgram("A"));
    // Two refusals are queued, one for each of the next two updates; the third call is accepted.
    engine.QueueResult("ChannelGroup::setVolume", FMOD::kFailed, 2);
    // One second into A's two-second fade the volume is -10 dB, a gain of 0.316, shown as 0.32.
    // The failure passes through every level up to the mixer's own update, each adding its report.
    EXPECT_FALSE(core->Update(1.0f));
    EXPECT_EQ((std::vector<std::string>{"master/sfx:  Failed to set FMOD ChannelGroup volume to 0.32!",
                                        "master/sfx:  Failed to set FMOD ChannelGroup volume!",
                                        "Failed to set owning KVAudioMixerCategory FMOD ChannelGroup volume!",
                                        "master/sfx:  Failed to update KVAudioMixerDSPEffect!",
                                        "master/sfx:  Failed to update KVAudioMixerDSPEffects!",
                                        "Failed to update KVAudioMixerCategory master/sfx!",
                                        "Failed to update KVAudioMixerCategories!",
                                        "Failed to update KVAudioMixer!"}),
              ReportCapture::Bodies());
    EXPECT_FALSE(core->Update(1.0f)) << "the lerp reached its target, but the engine has not heard it";
    ReportCapture::Reports().clear();
    // The fade has no distance left to cover, so this update succeeds only because the effect
    // remembers that its last volume was refused and sends it again. Stopping at the target alone
    // would leave the engine at an old volume.
    ASSERT_TRUE(core->Update(0.1f));
    EXPECT_NEAR(-20.0f, SfxDecibels(), 1e-3f);
    EXPECT_FALSE(
        Category("master/sfx")->FindKVAudioMixerDSPEffect(kKVAudioMixerDSPEffectTypeVolume)->GetIsUpdating());
    EXPECT_TRUE(ReportCapture::Reports().empty()) << Joined();
}

TEST_F(MixerTest, ACategoryWithoutEffectsLeavesItsChannelGroupAloneUntilItsFactorIsSet)
{
    MixerFileBytes bytes;
    bytes.U32(1).U32(1).Name("master/music").U32(0).U32(0);
    WriteFile(bytes.Bytes());
    SetUpCore();
    ASSERT_TRUE(mixer->Update(0.1f));
    ASSERT_TRUE(core->Flush());
    // Neither an update nor a flush may touch the channel group of a category with no effects, so
    // a volume set elsewhere would stay as it is. Setting the factor is the first thing that
    // reaches it.
    EXPECT_EQ(0u, CountCalls("music: ChannelGroup::")) << engine.calls.size();
    ASSERT_TRUE(mixer->SetKVAudioMixerCategoryVolumeFactor("master/music", 0.5f));
    EXPECT_EQ(std::vector<std::string>{"music: ChannelGroup::setVolume(0.5)"},
              std::vector<std::string>(engine.calls.end() - 1, engine.calls.end()));
}
