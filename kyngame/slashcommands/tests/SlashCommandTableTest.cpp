/*
 * Checks the command table as a running system holds it, selected rows of it, and the rules by
 * which triggers are registered. The first two tests read the fixture's system, while the
 * registration test fills an empty one by hand. The last test needs no system: it writes broken
 * tables to a temporary folder, runs the Python generator on them as a separate process and reads
 * the refusal from its output. Counts and rows are spelled out, so a deliberate change to the
 * table has to be repeated here.
 */
#include "SlashWorld.h"

#include "kyngame/SlashCommandHandlers.h"
#include "kynutil/KynStringConvert.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

namespace
{
using SlashCommandTableTest = SlashWorld;

TEST_F(SlashCommandTableTest, TheBuiltTableHoldsEveryCommandWithItsLevelsAndModes)
{
    EXPECT_EQ(u'*', system.GetFeedbackSeparator());
    EXPECT_FALSE(system.IsPaused());
    EXPECT_FALSE(system.IsEchoOn());
    EXPECT_TRUE(system.GetQueue().empty());
    // There are 50 more triggers than commands because a command may have several: "quit" and
    // "exit" lead to the same entry.
    EXPECT_EQ(276u, system.GetTriggerCount());
    EXPECT_EQ(226u, system.GetCommandCount());
    std::map<int, int> levels;
    std::map<int, int> masks;
    for (const auto& [entry, triggers] : system.GetCommands())
    {
        ++levels[entry->minimumLevel];
        ++masks[entry->modeMask];
        EXPECT_NE(nullptr, entry->handler);
        // A command without a trigger could not be reached by typing.
        EXPECT_FALSE(triggers.empty());
    }
    // Both tallies add up to the 226 commands: 9 + 3 + 146 + 68 by level, and 2 + 2 + 1 + 4 + 1 +
    // 1 + 3 + 212 by mask. A new command thus changes the total and one number in each map.
    EXPECT_EQ((std::map<int, int>{{0, 9}, {2, 3}, {6, 146}, {9, 68}}), levels);
    EXPECT_EQ((std::map<int, int>{{1, 2}, {2, 2}, {3, 1}, {4, 4}, {5, 1}, {9, 1}, {13, 3}, {15, 212}}),
              masks);
}

// Rows whose levels, masks, texts or aliases a slip in the table would change.
TEST_F(SlashCommandTableTest, RowsKeepTheirTriggersLevelsMasksAndTexts)
{
    struct Case
    {
        const char16_t* trigger;
        uint8_t level;
        int32_t mask;
        const char16_t* help;
        // The complete set of the command's triggers in lower case, so an alias too many fails as
        // well as a missing one.
        std::set<std::u16string> triggers;
    };
    const Case cases[] = {
        {u"quit", 0, 15, u"exit to desktop", {u"quit", u"exit"}},
        {u"camp",
         0,
         13,
         u"Returns you to the character select screen.",
         {u"logoutcharacter", u"logout", u"camp"}},
        {u"thumb", 6, 15, u"Oh, yeah!", {u"thumbsup", u"thumbs", u"thumb"}},
        {u"why", 6, 15, u"Why|!?!!", {u"why"}},
        {u"cry", 6, 15, u"Show everyone your \"Aw\" face.", {u"cry"}},
        {u"match",
         0,
         15,
         u"(j [mapid] Joins the matching system) (l leaves match) (r [0/1] toggle ready)",
         {u"match"}},
        {u"telemouse",
         6,
         15,
         u"Teleports the current controlled object to the cursor",
         {u"teleporttocursor", u"teletocursor", u"telecursor", u"teletomousecursor", u"teletomouse",
          u"telemouse"}},
        {u"PLAYFACEANIMATION",
         9,
         15,
         u"plays a facial decal animation based on the wstring ID that matches a frame id in flash file",
         {u"playfaceanimation"}},
        {u"flairmatchshadow", 9, 15, u"", {u"flairmatchshadow"}},
        {u"qmedit", 6, 3, u"[on|off] Turns quillmark mode on or off", {u"qmedit"}},
        {u"propmodstatus", 2, 15, u"No parameters", {u"propmodstatus"}},
        {u"testmap", 6, 9, u"[levelid] Moves to a server running the specified 'zone'", {u"testmap"}},
        {u"togglefreecam",
         6,
         13,
         u"Toggles in or out of free camera mode. This only works while in standard gameplay mode.  Add "
         u"\"nomouse\" after the command to disable mouselook while the free camera is active.",
         {u"togglefreecam"}},
        {u"visualdebugraycasts",
         9,
         15,
         u"[on|off] Show or hide raycasts in Havok Visual Debugger.",
         {u"visualdebugraycasts"}},
    };
    for (const Case& c : cases)
    {
        // The lookup ignores case: "PLAYFACEANIMATION" finds the entry whose stored trigger is in
        // lower case.
        const SlashCommandEntry* entry = system.FindCommand(c.trigger);
        // Has to stop the test, since the lines below read through the pointer.
        ASSERT_NE(nullptr, entry) << WStringToUTF8(c.trigger);
        EXPECT_EQ(c.level, entry->minimumLevel) << WStringToUTF8(c.trigger);
        EXPECT_EQ(c.mask, entry->modeMask) << WStringToUTF8(c.trigger);
        EXPECT_EQ(std::u16string(c.help), entry->helpText) << WStringToUTF8(c.trigger);
        EXPECT_EQ(c.triggers, *system.GetTriggers(entry)) << WStringToUTF8(c.trigger);
    }
    EXPECT_EQ(nullptr, system.FindCommand(u"th")) << "no abbreviations";
}

// Does nothing; registration just needs a handler that is not null.
void Probe(KYNOBJID, const std::u16string&) {}

TEST_F(SlashCommandTableTest, RegistrationRefusesNullsAndASecondTriggerInAnyCase)
{
    CSlashCommandSystem bare(&table, false);
    SlashCommandEntry* first = bare.CreateCommand(&Probe, 0, u"first", 15);
    SlashCommandEntry* second = bare.CreateCommand(&Probe, 6, u"second", 15);
    // An entry with a null handler can be created; it is refused later, when a trigger is
    // registered for it.
    SlashCommandEntry* broken = bare.CreateCommand(nullptr, 0, u"broken", 15);
    ASSERT_TRUE(bare.RegisterTrigger(u"Wave", first));
    struct Case
    {
        const char16_t* trigger;
        SlashCommandEntry* entry;
        const char16_t* logged;
    };
    const Case refused[] = {
        {u"wAVE", second, u"Trying to register slash command trigger twice: wAVE"},
        {u"nothing", nullptr, u"Registering slash command trigger with NULL command: nothing"},
        {u"broken", broken, u"Registering slash command trigger with invalid callback function: broken"},
    };
    for (const Case& c : refused)
    {
        // Clears the text of the case before, so that a match can come from this refusal alone.
        KynLogCapture::Get().Clear();
        EXPECT_FALSE(bare.RegisterTrigger(c.trigger, c.entry)) << WStringToUTF8(c.trigger);
        EXPECT_TRUE(Logged(c.logged)) << WStringToUTF8(c.logged);
    }
    EXPECT_EQ(first, bare.FindCommand(u"WAVE")) << "the first registration stays";
    // Only A to Z are lowered: other letters keep their case and make triggers of their own.
    EXPECT_TRUE(bare.RegisterTrigger(u"\u00c4X", second));
    EXPECT_TRUE(bare.RegisterTrigger(u"\u00e4x", second));
    // "wave" and the two accented triggers; the three refused attempts added nothing.
    EXPECT_EQ(3u, bare.GetTriggerCount());
    // Three entries were created, but the one without a handler got no trigger and is not counted.
    EXPECT_EQ(2u, bare.GetCommandCount());
    EXPECT_EQ((std::set<std::u16string>{u"wave"}), *bare.GetTriggers(first));
    // The capital X was lowered while the accented capital stayed as it was, which leaves two
    // triggers for one command.
    EXPECT_EQ((std::set<std::u16string>{u"\u00c4x", u"\u00e4x"}), *bare.GetTriggers(second));
}

// The generator refuses a table that would register a trigger twice or skip a command, naming the row.
TEST(SlashCommandTableGenerator, RefusesBrokenRowsWithTheirLine)
{
    // The name contains spaces and an accented letter, so the paths work only if they are quoted
    // and passed on intact. The process id keeps test runs that happen at the same time out of
    // each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("slash table \u00e9 " + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    struct Case
    {
        const char* rows;
        const char* refusal;
    };
    const Case cases[] = {
        {"1 quit,exit SlashCommandQuit 0 15 \"exit\"\n2 Quit SlashCommandQuit 0 15 \"again\"\n",
         ":2: trigger 'Quit' is already command 1's"},
        {"1 quit SlashCommandQuit 0 15 \"exit\"\n3 say SlashCommandSay 0 15 \"say\"\n",
         ":2: command 3 where 2"},
        {"1 quit SlashCommandQuit 5 15 \"exit\"\n", ":1: level 5"},
        {"1 quit SlashCommandQuit 0 15 exit\n", ":1: expected"},
    };
    for (const Case& c : cases)
    {
        const std::filesystem::path tablePath = folder / "broken.table";
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the generator opens it.
        std::ofstream(tablePath) << c.rows;
        // The pipe carries standard output alone; "2>&1" adds the error output, so a refusal is
        // seen whichever of the two it is written to.
        const std::string command = std::string("\"") + KYN_PYTHON + "\" \"" + KYN_SLASH_GENERATOR +
                                    "\" --out \"" + (folder / "out.cpp").string() + "\" \"" +
                                    tablePath.string() + "\" 2>&1";
        FILE* pipe = ::popen(command.c_str(), "r");
        ASSERT_NE(nullptr, pipe);
        std::string output;
        char buffer[256];
        // A line longer than the buffer arrives in pieces; joining them lets the search below find
        // a text that was split.
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        {
            output += buffer;
        }
        // pclose waits for the generator to end and returns its status, where anything but 0 means
        // that it refused or failed.
        EXPECT_NE(0, ::pclose(pipe)) << c.rows;
        EXPECT_NE(std::string::npos, output.find(c.refusal)) << output;
        // A refused table must leave no generated source behind that a build could pick up.
        EXPECT_FALSE(std::filesystem::exists(folder / "out.cpp"));
    }
    std::filesystem::remove_all(folder);
}
} // namespace
