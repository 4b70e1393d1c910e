/*
 * Checks how the client's command line is parsed and when the headless message pump ends its loop.
 * The parser tests run tables of arguments through ClientOptions::Parse and look at the options or
 * at the error text. The pump tests call DrainMessages pass by pass. A quit posted with
 * PostClientQuit is shared by the whole process, so a test that posts one must also take it.
 */
#include "client/ClientOptions.h"
#include "client/HeadlessMessagePump.h"
#include "client/KYNQuitRequest.h"

#include <csignal>
#include <gtest/gtest.h>

// Without a display the client runs headless even if not asked to. A headless run without --frames
// gets the default limit, a windowed one gets 0, and a given count wins in both: "--frames 7"
// without a display is headless with 7 frames.
TEST(ClientOptionsTest, HeadlessAndFrameCount)
{
    struct Case
    {
        std::vector<std::string> arguments;
        bool display;
        bool headless;
        uint32_t frames;
        // Configuration options are not interpreted but handed on in order, with their values.
        std::vector<std::string> others;
    };
    // A bare "--" is skipped, and the options behind it still count.
    const Case cases[] = {
        {{}, true, false, 0, {}},
        {{}, false, true, ClientOptions::kDefaultHeadlessFrames, {}},
        {{"--headless"}, true, true, ClientOptions::kDefaultHeadlessFrames, {}},
        {{"--", "--headless", "--frames", "10"}, true, true, 10, {}},
        {{"--frames", "5"}, true, false, 5, {}},
        {{"--frames", "7"}, false, true, 7, {}},
        {{"-cdnkey", "abc", "--headless"},
         true,
         true,
         ClientOptions::kDefaultHeadlessFrames,
         {"-cdnkey", "abc"}},
    };
    for (const Case& c : cases)
    {
        ClientOptions options;
        std::string error;
        ASSERT_TRUE(ClientOptions::Parse(c.arguments, c.display, options, error)) << error;
        EXPECT_EQ(options.headless, c.headless) << c.arguments.size();
        EXPECT_EQ(options.frameLimit, c.frames) << c.arguments.size();
        EXPECT_EQ(options.otherArguments, c.others);
    }
}

// A value option at the end of the line is refused, with an error that names it. For --character
// an empty value is refused as well.
TEST(ClientOptionsTest, LoginNameNeedsAValue)
{
    ClientOptions options;
    std::string error;
    ASSERT_TRUE(ClientOptions::Parse({"--login", "tester", "--headless"}, true, options, error));
    EXPECT_EQ("tester", options.loginName);
    EXPECT_TRUE(options.headless);
    EXPECT_FALSE(ClientOptions::Parse({"--login"}, true, options, error));
    EXPECT_NE(std::string::npos, error.find("--login"));
    ASSERT_TRUE(ClientOptions::Parse({"--login", "tester", "--character", "Bravo"}, true, options, error));
    EXPECT_EQ("Bravo", options.characterName);
    // The same object is parsed into again, so the "Bravo" of the call before must be gone.
    ASSERT_TRUE(ClientOptions::Parse({"--login", "tester"}, true, options, error));
    EXPECT_TRUE(options.characterName.empty());
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"--character"}, {"--character", ""}})
    {
        EXPECT_FALSE(ClientOptions::Parse(arguments, true, options, error));
        EXPECT_NE(std::string::npos, error.find("--character"));
    }
}

// A name has to match as a whole: "-cdnkeys" is refused although "-cdnkey" is known. A stray word
// without a dash is refused as an unknown option too.
TEST(ClientOptionsTest, UnknownOptionsAreRefusedAndHelpIsAsked)
{
    struct Case
    {
        std::vector<std::string> arguments;
        bool accepted;
        bool help;
        std::vector<std::string> others;
    };
    const Case cases[] = {
        {{"--bogus"}, false, false, {}},
        {{"--headless", "stray"}, false, false, {}},
        {{"-cdnkeys", "abc"}, false, false, {}},
        {{"--help"}, true, true, {}},
        {{"--headless", "-h"}, true, true, {}},
        // A configuration option's value is its own, whatever it looks like.
        {{"-cdnticket", "--bogus", "-ipforcdn", "10.0.0.1"},
         true,
         false,
         {"-cdnticket", "--bogus", "-ipforcdn", "10.0.0.1"}},
        // As the last argument it stores nothing, and is no fault.
        {{"-cdnkey"}, true, false, {"-cdnkey"}},
    };
    for (const Case& c : cases)
    {
        ClientOptions options;
        std::string error;
        EXPECT_EQ(c.accepted, ClientOptions::Parse(c.arguments, true, options, error)) << c.arguments.front();
        // The help and others columns mean something only for accepted lines; a refused one is
        // judged by its error text.
        if (c.accepted)
        {
            EXPECT_EQ(c.help, options.help) << c.arguments.front();
            EXPECT_EQ(c.others, options.otherArguments) << c.arguments.front();
        }
        else
        {
            EXPECT_NE(std::string::npos, error.find("unknown option")) << error;
        }
    }
}

// A count must be a whole number from 1 up that fits 32 bits: 4294967296 is one too many, and
// "12x" fails for its trailing letter. Zero is refused because a frameLimit of 0 already stands
// for no limit.
TEST(ClientOptionsTest, BadFrameCountsAreRefused)
{
    const std::vector<std::vector<std::string>> cases = {
        {"--frames"},        {"--frames", "0"},          {"--frames", "-3"}, {"--frames", "ten"},
        {"--frames", "12x"}, {"--frames", "4294967296"}, {"--frames", ""},
    };
    for (const std::vector<std::string>& arguments : cases)
    {
        ClientOptions options;
        std::string error;
        EXPECT_FALSE(ClientOptions::Parse(arguments, false, options, error)) << arguments.back();
        EXPECT_NE(error.find("--frames"), std::string::npos);
    }
}

TEST(HeadlessMessagePumpTest, QuitsAfterTheFrameLimitOrOnASignal)
{
    HeadlessMessagePump limited(3);
    // Starts at a value no pump result here has, so the 0 checked below must have been written by
    // the pump.
    int result = 99;
    for (int pass = 0; pass < 3; ++pass)
    {
        ASSERT_TRUE(limited.DrainMessages(result));
    }
    EXPECT_FALSE(limited.DrainMessages(result));
    EXPECT_EQ(result, 0);

    HeadlessMessagePump unlimited(0);
    for (int pass = 0; pass < 1000; ++pass)
    {
        ASSERT_TRUE(unlimited.DrainMessages(result));
    }
    // The signal has to be handled by now, as its default action would end the test program. The
    // call returns only after the handler has run, so the next pass already sees it.
    std::raise(SIGTERM);
    result = 99;
    EXPECT_FALSE(unlimited.DrainMessages(result));
    EXPECT_EQ(result, 0);
}

TEST(HeadlessMessagePumpTest, AQuitPostedByGameCodeEndsTheLoopOnce)
{
    // No frame limit, so only the posted quit can end this loop. Its code 3 must come through,
    // where the limit and the signal above give 0.
    HeadlessMessagePump pump(0);
    int result = 99;
    ASSERT_TRUE(pump.DrainMessages(result));
    PostClientQuit(3);
    EXPECT_FALSE(pump.DrainMessages(result));
    EXPECT_EQ(result, 3);
    // Taken: the next loop runs on.
    EXPECT_TRUE(pump.DrainMessages(result));
}
