/*
 * Sets the core up over a scripted engine and compares two traces of the same run: the calls the
 * engine received and the tagged records of the diagnostic log. A test changes a field of the
 * engine or queues a result first, because the core asks for the driver and the speaker mode
 * during SetUp. Cases sharing one test are kept apart by a ShutDown, since a core that is still
 * set up ignores a further SetUp.
 */
#include "CoreTestRig.h"

using KVAudio::KVAudioCoreOptions;

TEST_F(CoreTest, AnEmulatingDriverGetsTenBuffersAfterTheCoresOwnSetting)
{
    // The buffer count goes out twice: first 4, the option's default, then 10 to make up for the
    // emulation, so the log holds both in that order.
    engine.driverCaps = 2;
    ASSERT_TRUE(core->SetUp(LoggedOptions()));
    EXPECT_EQ((std::vector<int32_t>{4, 10}), IntRecords("DSPBUFSZ"));
    EXPECT_TRUE(Called("System::setDSPBufferSize(1024, 10)"));
    EXPECT_EQ(
        "Hardware acceleration is emulated via Control Panel!  Adjusting DSP buffer size to compensate for "
        "added latency...",
        ReportCapture::Bodies().at(0));
    EXPECT_EQ(1, ReportCapture::Reports().at(0).first) << "a warning";
}

TEST_F(CoreTest, ASigmaTelDeviceGetsFloatSamplesAtTheClampedRate)
{
    struct Case
    {
        const char* driverName;
        int32_t rate;
        std::vector<int32_t> formats;
        std::vector<int32_t> rates;
    };
    // The rate is clamped before either call, 96000 to 48000 and 8000 to 22050, and a matching
    // name sets the format a second time, 2 first and then 5. The last name differs in case alone
    // and gets no second call, so the match is case-sensitive.
    const Case cases[] = {
        {"xSigmaTel y", 48000, {2, 5}, {48000, 48000}},
        {"xSigmaTel y", 96000, {2, 5}, {48000, 48000}},
        {"xSigmaTel y", 8000, {2, 5}, {22050, 22050}},
        {"xsigmatel y", 48000, {2}, {48000}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.driverName) + " " + std::to_string(c.rate));
        engine.driverName = c.driverName;
        KVAudioCoreOptions options = LoggedOptions();
        options.softwareSampleRate = c.rate;
        ASSERT_TRUE(core->SetUp(options));
        std::vector<int32_t> rates, formats, inputs;
        const std::vector<int32_t> records = IntRecords("SFTFRMT");
        // One setting logs three integers, so six integers make two passes, at 0 and 3.
        for (size_t i = 0; i + 2 < records.size(); i += 3)
        {
            rates.push_back(records[i]);
            formats.push_back(records[i + 1]);
            inputs.push_back(records[i + 2]);
        }
        EXPECT_EQ(c.rates, rates);
        EXPECT_EQ(c.formats, formats);
        EXPECT_EQ(std::vector<int32_t>(c.formats.size(), 6), inputs);
        core->ShutDown();
    }
}

TEST_F(CoreTest, ARefusedSpeakerModeFallsBackToStereo)
{
    engine.controlPanelSpeakerMode = 5;
    engine.QueueResult("System::setSpeakerMode", 1000);
    ASSERT_TRUE(core->SetUp(LoggedOptions()));
    EXPECT_EQ((std::vector<int32_t>{5, 2}), IntRecords("SPEAKERM"));
    EXPECT_EQ("Failed to set speaker mode to Control Panel setting (1000)!  Reverting to stereo...",
              ReportCapture::Bodies().at(0));
    EXPECT_TRUE(Called("System::setHardwareChannels(0, 0, 0, 0)"));
    EXPECT_EQ(1u, Records("SETHWCHS").size());
}

TEST_F(CoreTest, AFailedInitialisationIsTriedOnceMoreInStereo)
{
    // One failure is queued, so the retry succeeds. The 4000 channels are cut to 1024, and the
    // flags are 128 plus 2 for the right-handed option in both attempts.
    engine.QueueResult("EventSystem::init", 1000);
    KVAudioCoreOptions options = LoggedOptions();
    options.engineChannels = 4000;
    options.optionFlags |= KVAudioCoreOptions::kRightHanded3D;
    ASSERT_TRUE(core->SetUp(options));
    EXPECT_EQ((std::vector<int32_t>{1024, 130, 32, 1024, 130, 32}), IntRecords("EVSYSINI"));
    EXPECT_EQ((std::vector<int32_t>{2, 2}), IntRecords("SPEAKERM"))
        << "the control panel's, then the retry's";
    EXPECT_EQ(2u, CountCalls("EventSystem::init(1024, 130, null, 32)"));
    EXPECT_EQ(1024, core->GetEngineChannelCount());
}

TEST_F(CoreTest, ADriverNameLongerThanItsBufferIsCutAndEnded)
{
    // The engine copies the name as far as it fits, without ending it.
    engine.driverNameTerminated = false;
    struct Case
    {
        size_t at;
        bool sigmaTel;
    };
    // With a buffer of 256, the word at 100 fits whole, at 250 at most six of its eight letters
    // fit, and at 290 it lies wholly outside.
    for (const Case c : {Case{100, true}, Case{250, false}, Case{290, false}})
    {
        SCOPED_TRACE(c.at);
        std::string name(300, 'x');
        name.replace(c.at, 8, "SigmaTel");
        engine.driverName = name.substr(0, 300);
        // Without this the float call of the first case would still be found in the next two.
        engine.calls.clear();
        ASSERT_TRUE(core->SetUp(KVAudioCoreOptions()));
        EXPECT_TRUE(Called("System::getDriverInfo(0, 256)"));
        EXPECT_EQ(c.sigmaTel, Called("System::setSoftwareFormat(48000, 5, 0, 6, 1)"));
        core->ShutDown();
    }
}

TEST_F(CoreTest, TheDiagnosticLogTracesTheWholeEngineSetUp)
{
    KVAudioCoreOptions options = LoggedOptions();
    options.memoryPoolSize = 4194304;
    options.dopplerScale3D = 0.5f;
    ASSERT_TRUE(core->SetUp(options));
    EXPECT_EQ((std::vector<int32_t>{4194304}), IntRecords("INITMEM"));
    EXPECT_EQ(1u, Records("EVSYSCRE").size());
    EXPECT_EQ((std::vector<int32_t>{32}), IntRecords("SFTCHANS"));
    const std::vector<std::string> advanced = Records("EVSYSADV");
    ASSERT_EQ(1u, advanced.size());
    // The size is asserted before the reads at 4 and 8, because substr throws when it starts past
    // the end. The first integer repeats the record's own 72 bytes.
    ASSERT_EQ(72u, advanced[0].size());
    EXPECT_EQ(72, Int(advanced[0]));
    EXPECT_EQ(1, Int(advanced[0].substr(4)));
    EXPECT_EQ(1, Int(advanced[0].substr(8)));
    const std::vector<std::string> settings = Records("EVSYS3DS");
    ASSERT_EQ(2u, settings.size());
    float doppler = 0.0f, distance = 0.0f;
    std::memcpy(&doppler, settings[0].data(), 4);
    std::memcpy(&distance, settings[1].data(), 4);
    EXPECT_EQ(0.5f, doppler);
    EXPECT_EQ(1.0f, distance);
}
