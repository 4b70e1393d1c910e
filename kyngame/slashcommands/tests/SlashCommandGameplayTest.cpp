/*
 * Types vendor, script, inventory, PVP, cursor, slam and crash commands and checks the events or
 * process state they leave. VendorWorld answers the rights and vendor queries from its fields,
 * which setups change per case. PumpkinCrashTest builds on it for the commands that bring the
 * process down: each runs in a child process, and the parent reads the exit code and the report
 * file. Slam parameters and crash settings are shared by the whole process, so the fixtures put
 * them back when they end.
 */
#include "GameplayWorld.h"

#include "kyninput/InputMsg6034.h"
#include "kynrender/MotionEffectSlam.h"
#include "kynscript/ScriptMsg12003.h"
#include "kynutil/KynCrashHandler.h"
#include "kynutil/KynSanitizer.h"

#include "gamemessages/BuyFromVendor.h"
#include "gamemessages/GetGMLevel.h"
#include "gamemessages/GetPVPStatus.h"
#include "gamemessages/GetPlayerInteraction.h"
#include "gamemessages/ReportInven.h"
#include "gamemessages/SellToVendor.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace
{
// The issuer is a game master of the case's level, interacts with vendor 300, and has PVP off; the script
// and input interfaces write what reaches them into the events.
class VendorWorld : public GameplayWorld
{
public:
    uint8_t gmLevel = 9;
    bool isGM = true;
    bool pvpOn = false;

    // Restores a game master of level 9 with PVP off, the state that cases without a setup count
    // on.
    void ResetAnswers() override
    {
        gmLevel = 9;
        isGM = true;
        pvpOn = false;
    }

    VendorWorld()
    {
        table.RegisterInterface(&script);
        table.RegisterInterface(&input);
        script.onMessage = [this](BaseMessage& message)
        {
            if (message.msgID == ScriptMsg12003::kID)
            {
                events.push_back("script " + WStringToUTF8(static_cast<ScriptMsg12003&>(message).fileName));
            }
        };
        input.onMessage = [this](BaseMessage& message)
        { events.push_back("input " + std::to_string(message.msgID)); };
        // The query is answered even when isGM is false, so a refusal comes from the values and
        // not from a missing answer.
        Record<GetGMLevel>("gm level?", nullptr,
                           [this](GetGMLevel& level)
                           {
                               level.bIsGM = isGM;
                               level.ucGMLevel = gmLevel;
                               return true;
                           });
        Record<GetPlayerInteraction>("interaction?", nullptr,
                                     [](GetPlayerInteraction& interaction)
                                     { return interaction.interaction = 300, true; });
        Record<BuyFromVendor>("buy",
                              [](const BuyFromVendor& buy)
                              {
                                  // The confirmed flag adds a word to the event, so a purchase
                                  // sent as confirmed would not match the expected "x1 @300".
                                  return std::to_string(buy.item) + " x" + std::to_string(buy.count) +
                                         (buy.confirmed ? " confirmed" : "");
                              });
        Record<SellToVendor>("sell", [](const SellToVendor& sell)
                             { return std::to_string(sell.item) + " x" + std::to_string(sell.count); });
        Record<ReportInven>("report inventory");
        Record<GetPVPStatus>("pvp?", nullptr, [this](GetPVPStatus& pvp) { return pvp.bOn = pvpOn, true; });
    }
    // The slam parameters are static and would otherwise carry over into later tests of the same
    // process.
    ~VendorWorld() override
    {
        MotionEffectSlam::SetSlamParams(MotionEffectSlam::kDefaultInitialVelocity,
                                        MotionEffectSlam::kDefaultVelocityAdd);
    }

    RecordingInterface script{KYN_INTERFACE_SCRIPT};
    RecordingInterface input{KYN_INTERFACE_INPUT};
};

using SlashCommandGameplayTest = VendorWorld;
const std::string kAt = " @" + std::to_string(SlashWorld::kPlayer);
const std::string kGM = "gm level?" + kAt;

TEST_F(SlashCommandGameplayTest, VendorScriptInventoryPvpAndCursorCommands)
{
    auto level = [](uint8_t gm)
    { return [gm](GameplayWorld& w) { static_cast<VendorWorld&>(w).gmLevel = gm; }; };
    // 8589934597 is 2^33 + 5, so an item id cut to 32 bits would show up as 5. Arguments are
    // checked before rights: "/runscript a b" ends without a rights query. Level 1 is enough to
    // run a script, level 0 is not. The PVP text names the state opposite to the one just read.
    RunCases({
        {u"/buyitem", nullptr, Invalid("/buyitem")},
        {u"/buyitem 8589934597", nullptr, {"interaction?" + kAt, "buy 8589934597 x1 @300"}},
        {u"/sellitem 12", nullptr, {"interaction?" + kAt, "sell 12 x1 @300"}},
        {u"/sellitem", nullptr, Invalid("/sellitem")},
        {u"/runscript test", nullptr, {kGM, "script scripts/test.lua"}},
        {u"/runscript test", level(1), {kGM, "script scripts/test.lua"}},
        {u"/runscript test", level(0), {kGM}},
        {u"/runscript a b", nullptr, {}},
        {u"/runscript", nullptr, Invalid("/runscript")},
        {u"/reportinven all", nullptr, {"report inventory" + kAt}},
        {u"/deleteinven all", nullptr, {}},
        {u"/pvp", nullptr, {kGM, "pvp?" + kAt, "chat 0: PVP is now on!"}},
        {u"/pvp",
         [](GameplayWorld& w) { static_cast<VendorWorld&>(w).pvpOn = true; },
         {kGM, "pvp?" + kAt, "chat 0: PVP is now off!"}},
        {u"/pvp", level(0), {kGM}},
        {u"/enemycursor", nullptr, {"input 6034"}},
    });
}

TEST_F(SlashCommandGameplayTest, SlamTakesExactlyTwoWholeNumbers)
{
    RunCases({{u"/setslam 12.5 -30", nullptr, {"chat 0: Params set"}}});
    // The typed 12.5 arrives as 12 because the command reads whole numbers.
    EXPECT_EQ(12.0f, MotionEffectSlam::GetInitialVelocity());
    EXPECT_EQ(-30.0f, MotionEffectSlam::GetVelocityAdd());
    RunCases({
        {u"/setslam 20", nullptr, {"chat 0: Parameters: initial_velocity velocity_add"}},
        {u"/setslam 1 2 3", nullptr, {"chat 0: Parameters: initial_velocity velocity_add"}},
    });
    // A wrong number of arguments prints the usage text and must leave the earlier values
    // standing.
    EXPECT_EQ(12.0f, MotionEffectSlam::GetInitialVelocity());
    EXPECT_EQ(-30.0f, MotionEffectSlam::GetVelocityAdd());
}

TEST_F(SlashCommandGameplayTest, PumpkinWithoutRightsIsAnUnknownCommandAndOtherArgumentsDoNothing)
{
    const std::vector<std::string> unknown = {
        kGM, "chat 0: Invalid command: /pumpkin. Type /help for list of valid commands."};
    // Both conditions are needed: level 8 fails with the flag set, and level 9 fails without it.
    // These cases run in the test's own process, so with full rights only arguments that cause no
    // fault may be used here.
    RunCases({
        {u"/pumpkin", [](GameplayWorld& w) { static_cast<VendorWorld&>(w).gmLevel = 8; }, unknown},
        {u"/pumpkin", [](GameplayWorld& w) { static_cast<VendorWorld&>(w).isGM = false; }, unknown},
        {u"/pumpkin 3", nullptr, {kGM}},
        {u"/pumpkin x", nullptr, {kGM}},
    });
}

// Each fault kind in a child process, whose crash handler writes its report into a folder of the case's.
class PumpkinCrashTest : public VendorWorld
{
protected:
    // The fast style forks and runs the statement directly in the child, which therefore inherits
    // this folder and these settings. A child that started the test program anew would run this
    // constructor again and write its report into a different folder.
    PumpkinCrashTest()
    {
        ::testing::GTEST_FLAG(death_test_style) = "fast";
        // mkdtemp replaces the X characters in place, so the pattern must be a writable array. The
        // spaces in the name make the report path contain spaces as well.
        char pattern[] = "/tmp/kyn pumpkin XXXXXX";
        folder = mkdtemp(pattern);
        KynCrashHandler::Settings& settings = KynCrashHandler::GetSettings();
        settings = KynCrashHandler::Settings{};
        settings.showReport = false;
        settings.reportBaseName = UTF8ToWString(folder + "/Crash");
    }
    ~PumpkinCrashTest() override
    {
        KynCrashHandler::GetSettings() = KynCrashHandler::Settings{};
        std::filesystem::remove_all(folder);
    }
    // The report text the child left, or empty.
    std::string Report() const
    {
        for (const auto& entry : std::filesystem::directory_iterator(folder))
        {
            if (entry.path().extension() == ".log")
            {
                std::ifstream in(entry.path());
                std::stringstream text;
                text << in.rdbuf();
                return text.str();
            }
        }
        return {};
    }
    // Runs in the child only, so the crash handler is never installed in the test process. If the
    // command returns without a fault, _exit(0) ends the child with a code that none of the
    // expectations accept, and skips the destructors that would delete the folder.
    void CrashWith(const std::u16string& line)
    {
        KynCrashHandler::InstallCrashHandler(nullptr);
        Type(line);
        _exit(0);
    }

    std::string folder;
};

TEST_F(PumpkinCrashTest, EachFaultKindEndsInTheCrashReport)
{
#if KYN_ADDRESS_SANITIZER
    GTEST_SKIP() << "the address sanitizer takes these faults before the crash handler";
#endif
    EXPECT_EXIT(CrashWith(u"/pumpkin"), ::testing::ExitedWithCode(128 + SIGSEGV), "");
    // rfind with position 0 can match only at the start, so 0 means that the report begins with
    // this text. A missing report is an empty string and gives npos.
    EXPECT_EQ(0u, Report().rfind("Error:Access violation", 0)) << Report();
    // Clears the report just read, so the next check cannot pass on an old file.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);

    EXPECT_EXIT(CrashWith(u"/pumpkin 1"), ::testing::ExitedWithCode(KynCrashHandler::kAbortExitCode), "");
    EXPECT_EQ(0u, Report().rfind("Error:Memory Allocation Failure", 0)) << Report();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);

    // The child must exit with 128 + SIGABRT, which is 134, and not be killed by the signal, since
    // ExitedWithCode accepts normal exits only.
    EXPECT_EXIT(CrashWith(u"/pumpkin 2"), ::testing::ExitedWithCode(128 + SIGABRT), "");
    // The escaping exception ends the process through an abort, which the report names by its code.
    EXPECT_EQ(0u, Report().rfind("Error:", 0)) << Report();
    EXPECT_NE(std::string::npos, Report().find("code (40000015)")) << Report();
}
} // namespace
