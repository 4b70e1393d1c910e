/*
 * Checks how the core loads, edits and saves its meta events and meta event sets, and what it
 * reports when it refuses. The free functions build file bytes by hand, so loading and saving are
 * tested against a fixed layout and not merely against each other. A MetaEventTest case typically
 * writes such bytes, sets the core up over them, changes or saves the registries, then compares
 * names, mappings, reports and file bytes. Reports gather in ReportCapture, so a case clears them
 * before a later step whose messages it compares. Two further tests cover overlap between sets and
 * mixer calls on a core that is not set up.
 */
#include "KVAudioCore/CKVAudioMetaEvent.h"
#include "EventTestRig.h"
#include "FillingFile.h"
#include "KVAudioCommon/KVAudioFile.h"
#include "KVAudioCore/CKVAudioCorePC.h"
#include "KVAudioCore/CKVAudioMetaEventSet.h"
#include "KVAudioCore/CKVAudioMixerStats.h"
#include "KVAudioCore/KVAudioMixerPresetData.h"
#include "KVAudioCore/KVAudioMixerProgramData.h"

#include <fstream>
#include <functional>

using namespace KVAudio;

namespace
{
// Gives four bytes, lowest first, whatever the byte order of the machine: 7 becomes 07 00 00 00.
std::string U32(uint32_t value)
{
    std::string bytes;
    for (int i = 0; i < 4; ++i)
        bytes.push_back(char(value >> (8 * i)));
    return bytes;
}

// A fixed field of 128 bytes, padded with zeros. A name of 128 or more characters fills it without
// a zero byte, so a case that expects the saved form of a long name has to pass its first 127
// characters.
std::string Name(const std::string& name)
{
    std::string field = name.substr(0, 128);
    field.resize(128, '\0');
    return field;
}

// The GUID is stored as text with a closing zero byte: 38 characters with braces and hyphens, so
// 39 bytes.
std::string GuidField(const Guid& guid)
{
    return std::string(guid.ToString()) + '\0';
}

// One mapping takes 128 + 39 = 167 bytes. The damaged-file cases cut inside these two fields.
std::string Mapping(const std::string& metaEventName, const Guid& guid)
{
    return Name(metaEventName) + GuidField(guid);
}

// Meta events "hit" and "step"; set "a" maps hit to e1 (GUID 3), set "b" maps step to e2 (GUID 1).
std::string GoldenFile(uint32_t version = 1)
{
    // Layout: version, number of meta events, their names, number of sets, then for each set its
    // name, its number of mappings and the mappings. Names stand in sorted order because the
    // registries are saved that way; otherwise a load and save could not give back the same bytes.
    return U32(version) + U32(2) + Name("hit") + Name("step") + U32(2) + Name("a") + U32(1) +
           Mapping("hit", GuidOf(3)) + Name("b") + U32(1) + Mapping("step", GuidOf(1));
}

// Replaces the core's file factory, so that a save runs out of room after a chosen number of bytes
// while the rest of the core works as usual.
class FillingCore : public CKVAudioCorePC
{
public:
    explicit FillingCore(size_t room) : m_room(room) {}

protected:
    CKVAudioFile* CreateKVAudioFile() override { return new FillingFile(m_room); }

private:
    size_t m_room;
};
} // namespace

// The core over the fake project of the event tests, "KVAudioMetaEvents.dat" in the working folder.
class MetaEventTest : public EventCoreTest
{
protected:
    void WriteFile(const std::string& bytes) const
    {
        // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
        // before a following set-up reads them. Binary mode keeps line-end translation out of the
        // counts and names.
        std::ofstream(m_folder.Path("KVAudioMetaEvents.dat"), std::ios::binary) << bytes;
    }
    std::string FileBytes() const { return m_folder.Contents("KVAudioMetaEvents.dat"); }
    std::vector<std::string> MetaEventNames()
    {
        // The list starts with an entry that must vanish: a getter that appended instead of
        // replacing would show "stale" in the comparison.
        std::vector<std::string> names{"stale"};
        EXPECT_TRUE(core->GetKVAudioMetaEventNames(names));
        return names;
    }
    std::vector<std::string> SetNames()
    {
        std::vector<std::string> names{"stale"};
        EXPECT_TRUE(core->GetKVAudioMetaEventSetNames(names));
        return names;
    }
    std::vector<std::string> Mappings(const std::string& set)
    {
        // One default entry is put in for the same purpose as "stale" above: it must be gone after
        // the call.
        std::vector<CKVAudioMetaEventSetMapping> mappings(1);
        EXPECT_TRUE(core->GetKVAudioMetaEventSetMappings(set, mappings));
        std::vector<std::string> texts;
        // Turns each mapping into "name=GUID" text, so that a failed comparison prints something
        // readable.
        for (const CKVAudioMetaEventSetMapping& mapping : mappings)
            texts.push_back(mapping.metaEventName + "=" + mapping.eventGuid.ToString());
        return texts;
    }
};

TEST_F(MetaEventTest, WithoutAFileTheRegistriesAreEmptyAndAddedEntriesComeBackAfterASave)
{
    SetUpCore();
    EXPECT_TRUE(MetaEventNames().empty());
    EXPECT_TRUE(SetNames().empty());
    ASSERT_TRUE(core->SaveKVAudioMetaEventDataFile());
    // Even with nothing registered the file gets its version and two zero counts, 12 bytes in all.
    EXPECT_EQ(U32(1) + U32(0) + U32(0), FileBytes());

    // 200 characters do not fit the 128-byte field. In memory the name stays whole; the save
    // writes 127 of them and a zero byte.
    const std::string longName(200, 'x');
    ASSERT_TRUE(core->AddKVAudioMetaEvent(longName));
    ASSERT_TRUE(core->AddKVAudioMetaEvent("hit"));
    ASSERT_TRUE(core->AddKVAudioMetaEventSet("empty"));
    ASSERT_TRUE(core->SaveKVAudioMetaEventDataFile());
    // "empty" is added to show that a set without mappings is still written, with a mapping count
    // of 0.
    EXPECT_EQ(U32(1) + U32(2) + Name("hit") + Name(longName.substr(0, 127)) + U32(1) + Name("empty") + U32(0),
              FileBytes());
    core->ShutDown();
    // The second set-up reads the file just saved, so from here the long name exists in its cut
    // form.
    SetUpCore();
    EXPECT_EQ((std::vector<std::string>{"hit", longName.substr(0, 127)}), MetaEventNames());
    EXPECT_EQ((std::vector<std::string>{"empty"}), SetNames());
    EXPECT_TRUE(Mappings("empty").empty());
    // Starts as true, so the false expected below must have been written by the call.
    bool exists = true;
    ASSERT_TRUE(core->GetKVAudioMetaEventExists(longName, exists));
    EXPECT_FALSE(exists) << "only the cut name is there";
}

TEST_F(MetaEventTest, AGoldenFileOfAnyVersionLoadsAndIsSavedBackAsVersionOne)
{
    // The version is read but does not decide whether the file loads: 7 gives the same registries
    // as 1 with no report, and the save then writes 1.
    for (uint32_t version : {1u, 7u})
    {
        SCOPED_TRACE(version);
        // Written anew in each round, since the previous round's save has replaced the file.
        WriteFile(GoldenFile(version));
        SetUpCore();
        EXPECT_EQ((std::vector<std::string>{"hit", "step"}), MetaEventNames());
        EXPECT_EQ((std::vector<std::string>{"a", "b"}), SetNames());
        EXPECT_EQ((std::vector<std::string>{std::string("hit=") + GuidOf(3).ToString()}), Mappings("a"));
        EXPECT_EQ((std::vector<std::string>{std::string("step=") + GuidOf(1).ToString()}), Mappings("b"));
        EXPECT_TRUE(ReportCapture::Reports().empty());
        ASSERT_TRUE(core->SaveKVAudioMetaEventDataFile());
        EXPECT_EQ(GoldenFile(1), FileBytes());
        core->ShutDown();
    }
}

TEST_F(MetaEventTest, AnUnknownGuidIsKeptWithoutEventAndAnUnknownMetaEventIsDropped)
{
    // Two mappings fail in different ways: "gone" is not among the registered meta events, while
    // "hit" is, but no event has GUID 99.
    WriteFile(U32(1) + U32(1) + Name("hit") + U32(1) + Name("a") + U32(2) + Mapping("gone", GuidOf(3)) +
              Mapping("hit", GuidOf(99)));
    ASSERT_TRUE(core->SetUp(Options()));
    EXPECT_EQ((std::vector<std::string>{
                  "a:  KVAudioMetaEvent gone does not exist.  This mapping will be removed."}),
              ReportCapture::Bodies());
    // The mapping whose event was not found now reads back with the nil GUID in place of GUID 99.
    EXPECT_EQ((std::vector<std::string>{std::string("hit=") + Guid().ToString()}), Mappings("a"));
    ASSERT_TRUE(core->SaveKVAudioMetaEventDataFile());
    // The saved mapping count falls from 2 to 1, as the dropped mapping is not written, and the
    // kept one is written with the nil GUID.
    EXPECT_EQ(U32(1) + U32(1) + Name("hit") + U32(1) + Name("a") + U32(1) + Name("hit") +
                  "{00000000-0000-0000-0000-000000000000}" + '\0',
              FileBytes());
}

TEST_F(MetaEventTest, ADamagedFileFailsTheSetUpWithItsReason)
{
    const std::string golden = GoldenFile();
    // Offset of set a's first mapping: version 4, count 4, two names 256, set count 4, set name
    // 128, mapping count 4, together 400. Cutting at 400 + 128 + 20 = 548 leaves 20 of the GUID's
    // 39 bytes; cutting at 460 leaves 60 of the name's 128.
    const size_t firstMapping = 4 + 4 + 256 + 4 + 128 + 4;
    struct Case
    {
        const char* what;
        std::string bytes;
        // The reports expected ahead of the core's closing summary, from the innermost failure
        // outwards.
        std::vector<std::string> first;
    };
    // The oversized counts fail at the first entry the file lacks: with 0xFFFFFFFF meta events and
    // one name present, index 0 loads and index 1 is reported. Meta events are read before sets,
    // so a set case needs a sound meta event part in front.
    const std::vector<Case> cases{
        {"no version", "\x01\x00", {"Failed to read KVAudioMetaEventDataFile version!"}},
        {"no count",
         U32(1),
         {"Failed to read number of NumKVAudioMetaEvents!",
          "Failed to set up and register KVAudioMetaEvents!"}},
        {"a count the file cannot hold",
         U32(1) + U32(0xFFFFFFFF) + Name("hit"),
         {"Failed to read name!", "Failed to set up KVAudioMetaEvent at index 1!",
          "Failed to set up and register KVAudioMetaEvents!"}},
        {"a duplicate meta event",
         U32(1) + U32(2) + Name("hit") + Name("hit"),
         {"Attempted to register duplicate KVAudioMetaEvent hit in KVAudioMetaEvent Registry!",
          "Failed to register KVAudioMetaEvent hit!", "Failed to set up and register KVAudioMetaEvents!"}},
        {"cut inside a mapping's GUID",
         golden.substr(0, firstMapping + 128 + 20),
         {"Failed to read KVAudioEvent GUID!", "Failed to set up KVAudioMetaEventSet at index 0!",
          "Failed to set up and register KVAudioMetaEventSets!"}},
        {"cut inside a mapping's name",
         golden.substr(0, firstMapping + 60),
         {"Failed to read KVAudioMetaEvent name!", "Failed to set up KVAudioMetaEventSet at index 0!",
          "Failed to set up and register KVAudioMetaEventSets!"}},
        {"a set count the file cannot hold",
         U32(1) + U32(0) + U32(0xFFFFFFFF),
         {"Failed to read name!", "Failed to set up KVAudioMetaEventSet at index 0!",
          "Failed to set up and register KVAudioMetaEventSets!"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteFile(c.bytes);
        ReportCapture::Reports().clear();
        // The same core is used for all cases with no shut-down between them, so a failed set-up
        // must leave it fit for another try.
        EXPECT_FALSE(core->SetUp(Options()));
        // Without the file's own reports of a short read.
        std::vector<std::string> bodies = ReportCapture::Bodies();
        // How many of these generic reports a short read gives is not what is tested here; without
        // them the list can be compared exactly.
        std::erase_if(bodies, [](const std::string& body)
                      { return body == "Failed to read!" || body == "Failed to read from file!"; });
        // Guards the at() below, which needs an entry right after the expected ones. More reports
        // may follow the summary.
        ASSERT_GE(bodies.size(), c.first.size() + 1);
        EXPECT_EQ("Failed to set up and register KVAudioMetaEvents and/or KVAudioMetaEventSets!",
                  bodies.at(c.first.size()));
        // Drops the summary and what comes after it, leaving the part that belongs to this case.
        bodies.resize(c.first.size());
        EXPECT_EQ(c.first, bodies);
        EXPECT_FALSE(core->GetIsSetUp());
    }
}

TEST_F(MetaEventTest, ASaveThatFailsPartWayLeavesTheOldFileWhole)
{
    WriteFile(GoldenFile());
    // Room for 200 bytes: version and count take 8, and "extra", first in name order, brings it to
    // 136. "hit" would need 264, so the write fails there, after part of the output has been
    // produced.
    FillingCore filling(200);
    // Without the project, whose engine events the fixture's core holds; its mappings stay without events.
    ASSERT_TRUE(filling.SetUp(KVAudioCoreOptions()));
    ASSERT_TRUE(filling.AddKVAudioMetaEvent("extra"));
    ReportCapture::Reports().clear();
    EXPECT_FALSE(filling.SaveKVAudioMetaEventDataFile());
    // One failure is reported at four levels, from the file up to the whole list of meta events,
    // and the save stops there without trying the sets.
    EXPECT_EQ((std::vector<std::string>{"Failed to write to file!",
                                        "Failed to write name to KVAudioMetaEventDataFile!",
                                        "Failed to write KVAudioMetaEvent hit to KVAudioMetaEventDataFile!",
                                        "Failed to write KVAudioMetaEvents to KVAudioMetaEventDataFile!"}),
              ReportCapture::Bodies());
    // The file still holds the golden bytes without "extra", so a failed save must not have
    // touched it.
    EXPECT_EQ(GoldenFile(), FileBytes());
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path("KVAudioMetaEvents.dat~")))
        << "no temporary file left";
    filling.ShutDown();
}

TEST_F(MetaEventTest, EditingKeepsTheRegistriesWholeOnEveryRefusal)
{
    WriteFile(GoldenFile());
    SetUpCore();
    // A duplicate: the registry's message, then the operation's, and the entry stays.
    EXPECT_FALSE(core->AddKVAudioMetaEvent("hit"));
    EXPECT_FALSE(core->AddKVAudioMetaEventSet("a"));
    // Lines() gives the full report, with method name and number in parentheses, so these
    // comparisons also pin which method refused and at which of its checks.
    const std::string prefix = "2 KVAudioCore/src/CKVAudioCore|KVAudio::CKVAudioCore::";
    EXPECT_EQ(
        (std::vector<std::string>{
            prefix + "RegisterKVAudioMetaEvent(3281):  ERROR!  Attempted to register duplicate "
                     "KVAudioMetaEvent hit in KVAudioMetaEvent Registry!",
            prefix + "AddKVAudioMetaEvent(1470):  ERROR!  Failed to register KVAudioMetaEvent hit!",
            prefix + "RegisterKVAudioMetaEventSet(3293):  ERROR!  Attempted to register duplicate "
                     "KVAudioMetaEventSet a in KVAudioMetaEventSet Registry!",
            prefix + "AddKVAudioMetaEventSet(1569):  ERROR!  Failed to register KVAudioMetaEventSet a!"}),
        Lines());
    // Set a still has its mapping: the refused duplicate did not replace it with a new, empty set.
    EXPECT_EQ(1u, Mappings("a").size());

    // A meta event mapped in b and a is refused with the sets in name order.
    ASSERT_TRUE(core->SetKVAudioMetaEventSetMapping("b", "hit", Guid()));
    // From here the list should hold the refused removal alone.
    ReportCapture::Reports().clear();
    EXPECT_FALSE(core->RemoveKVAudioMetaEvent("hit"));
    EXPECT_EQ(
        (std::vector<std::string>{
            prefix + "RemoveKVAudioMetaEvent(1516):  ERROR!  Cannot remove KVAudioMetaEvent hit because it "
                     "is referenced by the following KVAudioMetaEventSet(s):",
            prefix + "RemoveKVAudioMetaEvent(1519):  ERROR!  a",
            prefix + "RemoveKVAudioMetaEvent(1519):  ERROR!  b"}),
        Lines());
    EXPECT_EQ((std::vector<std::string>{"hit", "step"}), MetaEventNames());

    // Six refusals follow, each giving one report in the order of the calls.
    ReportCapture::Reports().clear();
    EXPECT_FALSE(core->SetKVAudioMetaEventSetMapping("nope", "hit", Guid()));
    EXPECT_FALSE(core->SetKVAudioMetaEventSetMapping("a", "nope", Guid()));
    // Editing is stricter than loading: a GUID without an event is refused here, while the same
    // GUID in a file leaves a mapping without event. The nil GUID is accepted, as the mapping in
    // set b above shows.
    EXPECT_FALSE(core->SetKVAudioMetaEventSetMapping("a", "hit", GuidOf(99)));
    EXPECT_FALSE(core->RemoveKVAudioMetaEventSetMapping("nope", "hit"));
    EXPECT_FALSE(core->RemoveKVAudioMetaEventSetMapping("a", "nope"));
    std::vector<CKVAudioMetaEventSetMapping> mappings;
    EXPECT_FALSE(core->GetKVAudioMetaEventSetMappings("nope", mappings));
    EXPECT_EQ(
        (std::vector<std::string>{
            prefix + "SetKVAudioMetaEventSetMapping(1623):  ERROR!  Invalid KVAudioMetaEventSet nope!",
            prefix + "SetKVAudioMetaEventSetMapping(1630):  ERROR!  Invalid KVAudioMetaEvent nope!",
            prefix + "SetKVAudioMetaEventSetMapping(1640):  ERROR!  Could not get KVAudioEvent "
                     "{00000063-0000-0000-0000-000000000000}!",
            prefix + "RemoveKVAudioMetaEventSetMapping(1659):  ERROR!  Invalid KVAudioMetaEventSet nope!",
            prefix + "RemoveKVAudioMetaEventSetMapping(1666):  ERROR!  Invalid KVAudioMetaEvent nope!",
            prefix + "GetKVAudioMetaEventSetMappings(1720):  ERROR!  Invalid KVAudioMetaEventSet nope!"}),
        Lines());
    // After all six refusals set a still maps hit to its first event.
    EXPECT_EQ((std::vector<std::string>{std::string("hit=") + GuidOf(3).ToString()}), Mappings("a"));

    // Unknown names are no error; a mapping set twice holds the second event; an unmapped meta event goes.
    EXPECT_TRUE(core->RemoveKVAudioMetaEvent("nope"));
    EXPECT_TRUE(core->RemoveKVAudioMetaEventSet("nope"));
    ASSERT_TRUE(core->SetKVAudioMetaEventSetMapping("a", "hit", GuidOf(2)));
    EXPECT_EQ((std::vector<std::string>{std::string("hit=") + GuidOf(2).ToString()}), Mappings("a"));
    // hit is mapped in both a and b at this point. Both references have to go, one by removing the
    // mapping and one by removing the whole set, before its removal can succeed.
    ASSERT_TRUE(core->RemoveKVAudioMetaEventSetMapping("a", "hit"));
    ASSERT_TRUE(core->RemoveKVAudioMetaEventSet("b"));
    EXPECT_TRUE(core->RemoveKVAudioMetaEvent("hit"));
    // Removing set b took its mapping of step along but left the meta event step registered.
    EXPECT_EQ((std::vector<std::string>{"step"}), MetaEventNames());
    EXPECT_EQ((std::vector<std::string>{"a"}), SetNames());
}

// CheckForOverlap returns whether the question could be asked and gives the answer through its
// second argument, so the two are tested apart.
TEST(CKVAudioMetaEventSet, OverlapIsAboutMetaEventsWhateverTheirEvents)
{
    ReportCapture reports;
    CKVAudioMetaEvent x;
    CKVAudioMetaEvent y;
    ASSERT_TRUE(x.SetUp("x"));
    ASSERT_TRUE(y.SetUp("y"));
    CKVAudioMetaEventSet one;
    CKVAudioMetaEventSet other;
    // Starts as true, so that the first false answer below must come from the call.
    bool overlap = true;
    ASSERT_TRUE(one.SetUp("one"));
    // The other set is not set up yet. The report is prefixed with the asking set's name, and the
    // double space in it is where the other set's empty name stands.
    EXPECT_FALSE(one.CheckForOverlap(other, overlap));
    EXPECT_EQ((std::vector<std::string>{"one:  Query KVAudioMetaEventSet  is not set up!"}),
              ReportCapture::Bodies());
    ASSERT_TRUE(other.SetUp("other"));
    auto* event = reinterpret_cast<CKVAudioEvent*>(&x); // never looked into
    ASSERT_TRUE(one.SetMapping(&x, event));
    ASSERT_TRUE(other.SetMapping(&y, nullptr));
    ASSERT_TRUE(one.CheckForOverlap(other, overlap));
    EXPECT_FALSE(overlap);
    // other now holds x without an event while one maps x to an event. Sharing the meta event is
    // enough for an overlap.
    ASSERT_TRUE(other.SetMapping(&x, nullptr));
    ASSERT_TRUE(one.CheckForOverlap(other, overlap));
    EXPECT_TRUE(overlap);
    EXPECT_EQ(event, one.LookUpKVAudioEvent(&x));
    // Null here means mapped without an event; on the next line it means not mapped at all. The
    // result alone does not tell the two apart.
    EXPECT_EQ(nullptr, other.LookUpKVAudioEvent(&x));
    EXPECT_EQ(nullptr, one.LookUpKVAudioEvent(&y));
    // The sets go first, since their mappings refer to x and y.
    one.ShutDown();
    other.ShutDown();
    x.ShutDown();
    y.ShutDown();
    EXPECT_EQ(nullptr, one.LookUpKVAudioEvent(&x)) << "a set's mappings go with its shut-down";
}

// A table of calls, each with the number its report must carry. As the numbers differ, a method
// that passed the call on to another and let that one report would be noticed.
TEST_F(CoreTest, EveryMixerOperationOfACoreNotSetUpReportsItsOwnLineAndLeavesTheMixerAlone)
{
    float factor = 0.0f;
    std::vector<std::string> names;
    CKVAudioMixerStats stats;
    KVAudioMixerProgramData program;
    KVAudioMixerPresetData preset;
    uint32_t mask = 0;
    bool active = false;
    const auto type = KVAudioMixerDSPEffectType(1);
    // Arguments are placeholders, as the calls must be refused before using them. std::string("p")
    // and 2u select the overloads by name and by number.
    const std::vector<std::pair<int, std::function<bool()>>> cases{
        {1007, [&] { return core->MuteKVAudioMixerCategory("c"); }},
        {1018, [&] { return core->UnmuteKVAudioMixerCategory("c"); }},
        {1029, [&] { return core->GetKVAudioMixerCategoryVolumeFactor("c", factor); }},
        {1040, [&] { return core->SetKVAudioMixerCategoryVolumeFactor("c", 0.5f); }},
        {1073, [&] { return core->ActivateKVAudioMixerProgram(std::string("p")); }},
        {1051, [&] { return core->ActivateKVAudioMixerProgram(2u); }},
        {1084, [&] { return core->DeactivateKVAudioMixerProgram(std::string("p"), true); }},
        {1062, [&] { return core->DeactivateKVAudioMixerProgram(2u, true); }},
        {1095, [&] { return core->GetKVAudioMixerStats(stats); }},
        {1756, [&] { return core->GetOrphanedKVAudioMixerCategoryNames(names); }},
        {1767, [&] { return core->UnorphanKVAudioMixerCategory("c", "d"); }},
        {1778, [&] { return core->SaveKVAudioMixerDataFile(); }},
        {1789, [&] { return core->AddKVAudioMixerProgram(program); }},
        {1800, [&] { return core->AddKVAudioMixerCategory("c"); }},
        {1811, [&] { return core->AddKVAudioMixerDSPEffect("c", type); }},
        {1822, [&] { return core->AddKVAudioMixerPreset("c", preset); }},
        {1833, [&] { return core->GetKVAudioMixerProgramNames(names); }},
        {1844, [&] { return core->GetKVAudioMixerProgramData("p", program); }},
        {1855, [&] { return core->SetKVAudioMixerProgramData("p", program); }},
        {1866, [&] { return core->GetKVAudioMixerProgramIsActive("p", active); }},
        {1877, [&] { return core->GetKVAudioMixerCategoryNames(names); }},
        {1888, [&] { return core->GetKVAudioMixerCategoryOwnedKVAudioMixerDSPEffectTypes("c", mask); }},
        {1899,
         [&] { return core->GetKVAudioMixerDSPEffectSubscribedKVAudioMixerProgramNames("c", type, names); }},
        {1910, [&] { return core->GetKVAudioMixerPresetData("c", type, "p", preset); }},
        {1921, [&] { return core->SetKVAudioMixerPresetData("c", type, "p", preset); }},
    };
    // Set up and shut down once: the mixer is gone, so any call that reached it would fault.
    ASSERT_TRUE(core->SetUp(KVAudioCoreOptions()));
    core->ShutDown();
    for (const auto& [line, call] : cases)
    {
        // Cleared per case, so that exactly one report can be demanded from each call.
        ReportCapture::Reports().clear();
        EXPECT_FALSE(call()) << line;
        ASSERT_EQ(1u, Lines().size()) << line;
        // For the first case this looks for "(1007):  ERROR!  Not set up!". The index 0 is valid
        // because the size was asserted just above.
        EXPECT_NE(std::string::npos, Lines()[0].find("(" + std::to_string(line) + "):  ERROR!  Not set up!"))
            << Lines()[0];
    }
    EXPECT_EQ(nullptr, core->GetKVAudioMixer());
}

// Two names alike in their first 127 bytes would be written alike, and the next set-up would fail on the
// second as a duplicate: the save refuses them and the old file stays as it was.
TEST_F(MetaEventTest, ASaveRefusesNamesTheFileWouldWriteAlike)
{
    // 127 characters and the same plus "tail", 131 in all: both would be written as the 127
    // characters and a zero byte.
    const std::string shortName(127, 'x');
    const std::string longName = shortName + "tail";
    // The first round tests meta events, the second sets, as the two have separate registries.
    for (const bool sets : {false, true})
    {
        SCOPED_TRACE(sets);
        WriteFile(GoldenFile());
        SetUpCore();
        // The long name is added first, yet the report below names the short one first: it follows
        // name order, in which a prefix comes before the longer name.
        ASSERT_TRUE(sets ? core->AddKVAudioMetaEventSet(longName) : core->AddKVAudioMetaEvent(longName));
        ASSERT_TRUE(sets ? core->AddKVAudioMetaEventSet(shortName) : core->AddKVAudioMetaEvent(shortName));
        EXPECT_FALSE(core->SaveKVAudioMetaEventDataFile());
        EXPECT_EQ(
            std::vector<std::string>{std::string(sets ? "KVAudioMetaEventSets " : "KVAudioMetaEvents ") +
                                     shortName + " and " + longName + " would be saved under the same name!"},
            ReportCapture::Bodies());
        EXPECT_EQ(GoldenFile(), FileBytes());
        // With the short name gone the cut form of the long one is unique, so the save is
        // accepted.
        ASSERT_TRUE(sets ? core->RemoveKVAudioMetaEventSet(shortName)
                         : core->RemoveKVAudioMetaEvent(shortName));
        ASSERT_TRUE(core->SaveKVAudioMetaEventDataFile()) << "one of them alone is saved cut";
        core->ShutDown();
        ASSERT_TRUE(core->SetUp(Options())) << "and loads again";
        core->ShutDown();
    }
}
