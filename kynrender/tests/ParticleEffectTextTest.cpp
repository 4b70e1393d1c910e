/*
 * Checks how an effect's text is parsed into emitter settings by section name, and how those
 * settings are joined to the emitter files. The parser cases run from one table, each with its own
 * check on the resulting map. The effect tests then pass in-memory files through Build, look at
 * the emitters that come out and count the refusals in the captured log, which is shared and so is
 * cleared before each build.
 */
#include "kynrender/ParticleEffectText.h"
#include "kynrender/ParticleEffectDef.h"

#include "kynutil/testing/KynLogCapture.h"
#include "platform/particles/PsbWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace
{
// Stands for a section no keyword has touched; its key values are pinned at the end of the first
// test.
const EmitterDef kDefaults;

// The key tells Build what the file is: C for the effect's text, E0, E1 and so on for emitter
// files.
ResMgrParticleFile File(const std::string& key, const std::string& name, std::vector<uint8_t> bytes)
{
    return {key, name, NiPointer<ResMgrFileData>(new ResMgrFileData(std::move(bytes)))};
}

std::vector<uint8_t> Text(const std::string& text)
{
    return {text.begin(), text.end()};
}
} // namespace

// Sections are looked up by lower-case name. A priority outside 0 to 10 becomes 10, from below as
// well as from above: both -1 and 12 give 10.
TEST(ParticleEffectText, ReadsSectionsAndValuesAsTheKeywordsFindThem)
{
    using Sections = std::map<std::string, EmitterDef>;
    struct Case
    {
        const char* what;
        const char* text;
        std::function<void(const Sections&)> expect;
    } cases[] = {
        {"CR LF lines", "EMITTER Fire\r\nPRIO 3\r\n",
         [](const Sections& s)
         {
             ASSERT_EQ(s.count("fire"), 1u);
             EXPECT_EQ(s.at("fire").priority, 3);
         }},
        {"one line cuts the name", "EMITTER fire PRIO 3",
         [](const Sections& s)
         {
             // The last character of the name is dropped whatever it is. With CR LF lines that is
             // the CR, so "Fire\r" gives "fire"; here a space follows, so "fire" gives "fir", and
             // a one-letter name ends up empty.
             ASSERT_EQ(s.size(), 1u);
             EXPECT_EQ(s.at("fir").priority, 3);
         }},
        {"negative priority", "EMITTER a\r PRIO -1",
         [](const Sections& s) { EXPECT_EQ(s.at("a").priority, 10); }},
        {"priority above 10", "EMITTER a\r PRIO 12",
         [](const Sections& s) { EXPECT_EQ(s.at("a").priority, 10); }},
        {"priority 0", "EMITTER a\r PRIO 0", [](const Sections& s) { EXPECT_EQ(s.at("a").priority, 0); }},
        {"distances squared", "EMITTER a\r DIST 100 DMIN 2",
         [](const Sections& s)
         {
             // Kept as squares, 100 giving 10000 and 2 giving 4, so these fields must not be
             // compared with plain distances.
             EXPECT_EQ(s.at("a").fadeDistanceSq, 10000.0f);
             EXPECT_EQ(s.at("a").minDistanceSq, 4.0f);
         }},
        {"ROT 0 clears", "EMITTER a\r ROT 0",
         [](const Sections& s) { EXPECT_FALSE(s.at("a").Has(EmitterDef::kRotates)); }},
        {"LOOP and a word", "EMITTER a\r LOOP 1 LOOP yes",
         [](const Sections& s) { EXPECT_FALSE(s.at("a").Has(EmitterDef::kLoop)); }},
        {"every switch", "EMITTER a\r TRAIL 1 SE 2 DS 1 MT 1 LOOP 1 RSX 1 ROT 1 TIME 0.5 CR 7:FACING,-2",
         [](const Sections& s)
         {
             // Seven switches fill the seven low bits. SE 2 shows that a value other than 1 also
             // turns a switch on, and "7:FACING,-2" that colons and commas separate words as
             // spaces do.
             EXPECT_EQ(s.at("a").flags, 0x7f);
             EXPECT_EQ(s.at("a").trailLifeMin, 0.5f);
             EXPECT_EQ(s.at("a").cullRadius, 7.0f);
             EXPECT_EQ(s.at("a").facing, -2);
         }},
        {"TRANSFORM cut after 15", "EMITTER a\r TRANSFORM 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15",
         [](const Sections& s)
         {
             EXPECT_EQ(s.at("a").transform[0], 1.0f);
             EXPECT_EQ(s.at("a").transform[14], 15.0f);
             EXPECT_EQ(s.at("a").transform[15], 1.0f); // the identity's, untouched
         }},
        {"BASE acts as SE, ROTATION as ROT", "EMITTER a\r BASE 1 ROTATION 0 PRIO 4",
         [](const Sections& s)
         {
             EXPECT_TRUE(s.at("a").Has(EmitterDef::kSubEmitter));
             EXPECT_FALSE(s.at("a").Has(EmitterDef::kRotates));
             EXPECT_EQ(s.at("a").priority, 4);
         }},
        {"keywords before EMITTER", "PRIO 5 DIST 3 EMITTER a\r",
         [](const Sections& s)
         {
             // Values read before the first EMITTER belong to no section and must not leak into
             // the one that follows.
             EXPECT_EQ(s.at("a").priority, kDefaults.priority);
             EXPECT_EQ(s.at("a").fadeDistanceSq, kDefaults.fadeDistanceSq);
         }},
        {"EMITTER last", "EMITTER a\r PRIO 2 EMITTER", [](const Sections& s) { EXPECT_EQ(s.size(), 1u); }},
        {"one-letter name", "EMITTER x PRIO 2", [](const Sections& s) { EXPECT_EQ(s.at("").priority, 2); }},
        {"re-opened section", "EMITTER a\r PRIO 2 EMITTER b\r EMITTER a\r CR 9",
         [](const Sections& s)
         {
             // Naming a section again continues it instead of resetting it: the priority of 2
             // survives while CR adds the radius.
             EXPECT_EQ(s.at("a").priority, 2);
             EXPECT_EQ(s.at("a").cullRadius, 9.0f);
             EXPECT_EQ(s.at("b").priority, kDefaults.priority);
         }},
        {"tabs, runs and unknown words", "junk\t\t EMITTER a\r,,: PRIO\t6 words 7",
         [](const Sections& s) { EXPECT_EQ(s.at("a").priority, 6); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.expect(ParticleEffectText::Parse(c.text));
    }
    EXPECT_EQ(kDefaults.flags, EmitterDef::kRotates);
    // This is 250 squared.
    EXPECT_EQ(kDefaults.fadeDistanceSq, 62500.0f);
    EXPECT_EQ(kDefaults.cullRadius, 50.0f);
}

TEST(ParticleEffectDef, PairsFilesByLowerCaseNameAndDropsWhatDoesNotRead)
{
    KynLogCapture& log = KynLogCapture::Get();
    log.Clear();
    const std::vector<uint8_t> psb = PsbWriter::Write(PsbFile{});
    // Two entries have no partner: ghost is a section without an emitter file, and Fire2 is a file
    // of five bytes that cannot be read as an emitter.
    std::vector<ResMgrParticleFile> files = {
        File("C", "Fire", Text("EMITTER fire1\r\nPRIO 3\r\nEMITTER ghost\r\nPRIO 2\r\n")),
        File("E0", "Fire", psb),
        File("E1", "Fire1", psb),
        File("E2", "Fire2", Text("short")),
    };
    ParticleEffectDef effect = ParticleEffectDef::Build("Fire", files);
    ASSERT_EQ(effect.emitters.size(), 2u);
    EXPECT_EQ(effect.emitters[0].name, "fire");
    EXPECT_EQ(effect.emitters[0].def.priority, kDefaults.priority);
    EXPECT_EQ(effect.emitters[1].name, "fire1");
    EXPECT_EQ(effect.emitters[1].def.priority, 3);
    EXPECT_EQ(effect.emitters[1].bytes, psb);
    // The lookup ignores case and points into the emitters vector, so the result lasts only while
    // that vector is left unchanged.
    EXPECT_EQ(effect.FindEmitter("FIRE1"), &effect.emitters[1]);
    // A section alone makes no emitter; emitters come from the files.
    EXPECT_EQ(effect.FindEmitter("ghost"), nullptr);
    int refusals = 0;
    for (const auto& line : log.lines)
        refusals += line.second.find(u"Fire2 is refused") != std::u16string::npos;
    EXPECT_EQ(refusals, 1);
}

TEST(ParticleEffectDef, AHostileEmitterFileGivesNoEmitterAndOneLine)
{
    PsbFile file;
    // One layer gives the unterminated case below a record to overwrite.
    file.layers.resize(1);
    const std::vector<uint8_t> good = PsbWriter::Write(file);
    // Each call changes four bytes in a fresh copy, so a case differs from the good file in one
    // value only.
    auto spoiled = [&](size_t offset, uint32_t value)
    {
        std::vector<uint8_t> bytes = good;
        std::memcpy(bytes.data() + offset, &value, sizeof value);
        return bytes;
    };
    std::vector<uint8_t> unterminated = good;
    uint32_t layers;
    // The value at 0x12c is used as the byte position of the layers, which is why another case
    // replaces it with 0xfffffff0: adding just 16 to that wraps to 0 in 32 bits.
    std::memcpy(&layers, good.data() + 0x12c, 4);
    std::memset(unterminated.data() + layers + 4, 'x', 40);
    // In order: a file cut to 0x19b bytes, a layer position far past the end, two huge values at
    // 0x124 (the second is -1 when read as signed), and text without its closing zero.
    const std::vector<std::vector<uint8_t>> hostile = {
        std::vector<uint8_t>(good.begin(), good.begin() + 0x19b), spoiled(0x12c, 0xfffffff0u),
        spoiled(0x124, 0x7fffffffu), spoiled(0x124, 0xffffffffu), unterminated};
    KynLogCapture& log = KynLogCapture::Get();
    for (size_t i = 0; i < hostile.size(); ++i)
    {
        SCOPED_TRACE(i);
        log.Clear();
        ParticleEffectDef effect = ParticleEffectDef::Build("bad", {File("E0", "bad", hostile[i])});
        EXPECT_TRUE(effect.emitters.empty());
        int lines = 0;
        for (const auto& line : log.lines)
            lines += line.second.find(u"emitter file bad is refused") != std::u16string::npos;
        // Exactly one line means the refusal is neither silent nor repeated.
        EXPECT_EQ(lines, 1);
    }
}
