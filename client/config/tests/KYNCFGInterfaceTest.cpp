/*
 * Tests the configuration interface by driving it through messages, frames and UI service calls,
 * with fakes in place of the hardware and the other interfaces. The fixture registers five fakes
 * in an interface table, and their shared handler writes each message to a journal before it
 * answers. Tests put files in a temporary folder, build the interface, call Run or send it a
 * message, then check the journal, the stored values and the files written. Boot files have to be
 * written before the interface is constructed, since construction reads them, and the UI services
 * can be invoked only after a Run has registered them.
 */
#include "client/KYNCFGInterface.h"
#include "client/ConfigMsg4004.h"
#include "client/ConfigMsg4008.h"
#include "client/ConfigMsg4009.h"
#include "client/GetCPUSpeedMsg.h"
#include "client/GetCfgDataMsg.h"
#include "client/GetTotalRAMMsg.h"
#include "client/KYNConfigFile.h"
#include "client/KYNHardwareSource.h"
#include "client/KYNReporter.h"
#include "client/KYNTranslator.h"
#include "client/LoadConfigFilesMsg.h"
#include "client/SaveConfigFilesMsg.h"
#include "client/SetCfgDataMsg.h"
#include "kynaudio/CKVAudioApplyConfigSettingsMessage.h"
#include "kyninput/InputConfigurationChangedMsg.h"
#include "kynlevel/LevelConfigurationChangedMsg.h"
#include "kynrender/RenderConfigurationChangedMsg.h"
#include "kynrender/RenderGetNumValidDisplayModes.h"
#include "kynrender/RenderGetValidDisplayMode.h"
#include "kynui/UIRegisterServiceHandler.h"
#include "kynui/UIUnregisterServiceHandler.h"

#include "ConfigTestSupport.h"

#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/CommandLineArgs.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynCrashHandler.h"
#include "kynutil/KynStringConvert.h"
#include "platform/movie/GFxDebugMessageHandler.h"

#include <cstdarg>
#include <functional>
#include <map>

namespace
{

// Defaults to a strong machine, rated 8 x 3000 = 24000 with 16000000 KB, so a test gets the high
// tier unless it lowers a field. The interface is given a pointer to it, so changes made after
// construction still show in later answers.
class FakeHardware : public KYNHardwareSource
{
public:
    void GetCPUSpeed(int32_t& count, int32_t& speed) override
    {
        count = numProcessors;
        speed = speedMHz;
    }
    uint64_t GetTotalRAMKB() override { return ramKB; }

    int32_t numProcessors = 8;
    int32_t speedMHz = 3000;
    uint64_t ramKB = 16000000;
};

class KYNCFGInterfaceTest : public ::testing::Test
{
protected:
    KYNCFGInterfaceTest()
    {
        for (int32_t id : {2, 7, 8, 14, 15})
        {
            fakes.push_back(
                std::make_unique<FakeInterface>(id, [this, id](BaseMessage& m) { return Handle(id, m); }));
            table.RegisterInterface(fakes.back().get());
        }
    }

    std::unique_ptr<KYNCFGInterface> Make()
    {
        auto cfg = std::make_unique<KYNCFGInterface>(TestSetup(temp, "game/run", table, &hardware));
        // Registration lets messages reach the interface through the table as well as directly;
        // the table does not own it, so the caller must keep the result alive while messages are
        // sent.
        table.RegisterInterface(cfg.get());
        return cfg;
    }

    // Plays the other interfaces at once: it notes receiver and message id, such as "15:10069",
    // before answering, so messages it refuses appear in the journal too.
    bool Handle(int32_t id, BaseMessage& message)
    {
        journal.push_back(std::to_string(id) + ":" + std::to_string(message.msgID));
        switch (message.msgID)
        {
        case RenderConfigurationChangedMsg::kID:
            notified = static_cast<RenderConfigurationChangedMsg&>(message).cfgData;
            // Runs while the interface is still inside its save, so a test can change settings in
            // the middle of one.
            if (onRenderNotified)
            {
                onRenderNotified();
            }
            return true;
        case UIRegisterServiceHandler::kID:
        {
            auto& request = static_cast<UIRegisterServiceHandler&>(message);
            // A refusal shows in the result alone; the message still counts as answered, so the
            // interface can learn of it only from there.
            request.result = request.name != refusedService && !request.delegate.IsNull();
            if (request.result)
            {
                services[request.name] = request.delegate;
            }
            return true;
        }
        case UIUnregisterServiceHandler::kID:
        {
            auto& request = static_cast<UIUnregisterServiceHandler&>(message);
            // Only the object and function that registered the name may withdraw it.
            const auto found = services.find(request.name);
            request.result = found != services.end() && found->second == request.delegate;
            if (request.result)
            {
                services.erase(found);
            }
            return true;
        }
        case RenderGetNumValidDisplayModes::kID:
            static_cast<RenderGetNumValidDisplayModes&>(message).count = static_cast<int32_t>(modes.size());
            return true;
        case RenderGetValidDisplayMode::kID:
        {
            auto& mode = static_cast<RenderGetValidDisplayMode&>(message);
            // An index outside the list makes at throw instead of reading past the end.
            mode.width = static_cast<int32_t>(modes.at(static_cast<size_t>(mode.index)).first);
            mode.height = static_cast<int32_t>(modes.at(static_cast<size_t>(mode.index)).second);
            return true;
        }
        case CKVAudioApplyConfigSettingsMessage::kID:
            static_cast<CKVAudioApplyConfigSettingsMessage&>(message).answer = true;
            return true;
        default:
            return false;
        }
    }

    // With an id, keeps the lines whose whole part after the colon matches it, whichever interface
    // received them; zero returns the full journal.
    std::vector<std::string> Journal(uint32_t onlyId = 0) const
    {
        std::vector<std::string> out;
        for (const std::string& line : journal)
        {
            if (onlyId == 0 || line.substr(line.find(':') + 1) == std::to_string(onlyId))
            {
                out.push_back(line);
            }
        }
        return out;
    }

    // Sends a request with the fallback preset under the key and reads back what the interface
    // left there. A key that no set holds gives the fallback back, so a fallback that differs from
    // the expected value proves the key was found.
    template <typename T> T Get(KYNCFGInterface& cfg, const char16_t* key, T fallback)
    {
        GetCfgDataMsg request;
        // SetValue wants a typed value, so a one-key set is filled through the setter that fits T
        // and the value is taken out of it.
        request.cfgData.SetValue(key,
                                 [&]
                                 {
                                     KynNameValue one;
                                     if constexpr (std::is_same_v<T, float>)
                                         one.SetFloat(key, fallback);
                                     else if constexpr (std::is_same_v<T, bool>)
                                         one.SetBool(key, fallback);
                                     else if constexpr (std::is_same_v<T, std::u16string>)
                                         one.SetWString(key, fallback);
                                     else if constexpr (std::is_same_v<T, uint32_t>)
                                         one.SetUInt32(key, fallback);
                                     else
                                         one.SetInt32(key, fallback);
                                     return one.GetValue(key);
                                 }());
        EXPECT_TRUE(cfg.iSendMessage(&request));
        if constexpr (std::is_same_v<T, float>)
            return request.cfgData.GetFloat(key);
        else if constexpr (std::is_same_v<T, bool>)
            return request.cfgData.GetBool(key);
        else if constexpr (std::is_same_v<T, std::u16string>)
            return request.cfgData.GetWString(key);
        else if constexpr (std::is_same_v<T, uint32_t>)
            return request.cfgData.GetUInt32(key);
        else
            return request.cfgData.GetInt32(key);
    }

    TempFolder temp;
    // Constructing it clears the shared lines, so each test starts with an empty capture.
    LogCapture log;
    FakeHardware hardware;
    KYNInterfaceTable table;
    std::vector<std::unique_ptr<FakeInterface>> fakes;
    std::vector<std::string> journal;
    // Holds the delegates the fake UI accepted, by service name, so a test can invoke one as the
    // UI would.
    std::map<std::string, UIDelegate> services;
    std::string refusedService;
    std::vector<std::pair<uint32_t, uint32_t>> modes;
    KynNameValue notified;
    std::function<void()> onRenderNotified;
};

// Each case builds its own interface and follows the path from the hardware source through the
// tier to the stored defaults. The medium flag is true for low machines as well, so two true flags
// stand for low, and only the second being true stands for medium.
TEST_F(KYNCFGInterfaceTest, HardwareTiersAtTheirThresholds)
{
    struct Case
    {
        int32_t processors, mhz;
        uint64_t ramKB;
        bool low, medium;
        float midAnimLod;
        bool terrainDetailStored;
    };
    const Case cases[] = {
        {2, 1050, 2000000, true, true, 50.0f, true},  // rating 2,100
        {2, 1051, 2000000, false, true, 75.0f, true}, // rating 2,102
        {8, 1000, 740000, true, true, 50.0f, true},   // too little memory
        {1, 4100, 4000000, false, true, 75.0f, true},
        {1, 4101, 4000000, false, false, 150.0f, false},
        {1, 8000, 1749999, false, true, 75.0f, true},
        {0, 5000, 4000000, false, false, 150.0f, false}, // no processor list: the measured speed alone
        {0, 0, 4000000, true, true, 50.0f, true},        // a speed that cannot be measured
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.processors) + " x " + std::to_string(c.mhz) + " MHz, " +
                     std::to_string(c.ramKB) + " KB");
        // Takes the same path as the fixture's folder, since the name comes from the process id
        // and the test name. Its constructor empties the folder, so no case finds the user file of
        // an earlier one.
        TempFolder fresh;
        hardware.numProcessors = c.processors;
        hardware.speedMHz = c.mhz;
        hardware.ramKB = c.ramKB;
        table.Reset();
        // No user file: the first start applies the tier's defaults.
        KYNCFGInterface cfg(TestSetup(fresh, "run", table, &hardware));
        EXPECT_EQ(c.low, cfg.IsLowSpecMachine());
        EXPECT_EQ(c.medium, cfg.IsMediumSpecMachine());
        EXPECT_EQ(c.midAnimLod, Get<float>(cfg, u"R_MID_ANIM_LOD_DIS", -1.0f));
        // The high tier stores no value for this key, so the fallback of -7 comes back.
        EXPECT_EQ(c.terrainDetailStored, Get<int32_t>(cfg, u"R_TERRAIN_MESH_DETAIL_ADJUSTMENT", -7) != -7);
        EXPECT_EQ(1024u, Get<uint32_t>(cfg, u"WIDTH", 0));
        EXPECT_EQ(0u, Get<uint32_t>(cfg, u"WINDOWED", 1));
        EXPECT_EQ(c.low ? 3 : (c.medium ? 1 : 0), Get<int32_t>(cfg, u"R_BRIK_SHADER_QUALITY", -1));
    }
}

TEST_F(KYNCFGInterfaceTest, AnswersItsMessagesAndRefusesOthers)
{
    auto cfg = Make();
    // Set after construction, so the expected 4 and 2400 prove that the request asks the hardware
    // source again instead of repeating start-up values.
    hardware.numProcessors = 4;
    hardware.speedMHz = 2400;
    GetCPUSpeedMsg speed;
    EXPECT_TRUE(table.SendInterfaceMessage(0, &speed, KYN_MSG_SITE));
    EXPECT_EQ(4, speed.numProcessors);
    EXPECT_EQ(2400, speed.speedMHz);
    GetTotalRAMMsg ram;
    EXPECT_TRUE(cfg->iSendMessage(&ram));
    EXPECT_EQ(hardware.ramKB, ram.totalRAMKB);
    ConfigMsg4009 folder;
    EXPECT_TRUE(cfg->iSendMessage(&folder));
    EXPECT_EQ(UTF8ToWString(temp.Folder("appdata") + "Korvane/Tessar/"), folder.folder);
    BaseMessage unknown(4007);
    EXPECT_FALSE(cfg->iSendMessage(&unknown));
    EXPECT_EQ(KYNCFGInterface::kVersion, cfg->GetStore().GetBootConfig().GetWString(u"VERSION"));
    EXPECT_EQ(5, cfg->GetStore().GetBootConfig().GetInt32(u"LOGGING"));
    EXPECT_EQ(2, cfg->GetStore().GetBootConfig().GetInt32(u"LOGGING_FILE"));
    // A key that no set holds keeps the request's own default.
    EXPECT_EQ(u"mine", Get<std::u16string>(*cfg, u"NO_SUCH_KEY", u"mine"));

    temp.Write("appdata/Korvane/Tessar/Gone.xml", "old");
    ConfigMsg4008 remove;
    remove.characterName = u"Gone";
    EXPECT_TRUE(cfg->iSendMessage(&remove));
    EXPECT_FALSE(temp.Exists("appdata/Korvane/Tessar/Gone.xml"));
    // A name that would lead out of the user folder is refused with a line at level 3, yet the
    // message itself still counts as answered.
    remove.characterName = u"../../appdata";
    EXPECT_TRUE(cfg->iSendMessage(&remove));
    EXPECT_EQ(1u, log.Count(3, u"Refusing the character name"));
}

TEST_F(KYNCFGInterfaceTest, SavesNotifyRenderInputAndLevelInOrder)
{
    // The number before the colon is the value's type: 0 is read back as a string and 5 as an
    // unsigned integer.
    temp.Write("game/run/boot.cfg", "SERVERNAME=0:auth.example,AUTHSERVERIP=0:10.0.0.1,WIDTH=5:800");
    auto cfg = Make();
    table.Reset();
    for (auto& fake : fakes)
        table.RegisterInterface(fake.get());
    table.RegisterInterface(cfg.get());

    // The first frame saves the user file that every load marks dirty.
    cfg->Run(0, 0.016f);
    std::vector<std::string> sent = Journal();
    ASSERT_GE(sent.size(), 3u);
    // Only the tail is compared, because the same frame also registers the UI services, which the
    // journal holds too.
    EXPECT_EQ((std::vector<std::string>{"15:10069", "2:6035", "8:7237"}),
              std::vector<std::string>(sent.end() - 3, sent.end()));
    EXPECT_TRUE(temp.Exists("appdata/Korvane/Tessar/kyn.xml"));
    EXPECT_EQ(1024u, notified.GetUInt32(u"WIDTH")); // the value in force wins over the boot value
    EXPECT_EQ(u"auth.example", notified.GetWString(u"SERVERNAME"));
    journal.clear();
    cfg->Run(16, 0.016f);
    EXPECT_TRUE(Journal(10069).empty()); // nothing was dirty

    // An explicit save notifies even though nothing is dirty. No character is loaded, so no
    // override file appears.
    SaveConfigFilesMsg save;
    EXPECT_TRUE(cfg->iSendMessage(&save));
    EXPECT_EQ(1u, Journal(10069).size());
    EXPECT_FALSE(temp.Exists("appdata/Korvane/Tessar/kyn_override.xml"));

    // Shutdown is a save point too, without notifications.
    KynNameValue late;
    late.SetUInt32(u"LATE", 5u);
    // Leaves the user set dirty with a value that only Shutdown can write, since no frame or save
    // message comes in between.
    cfg->GetStore().SetValues(late, true, false, false);
    journal.clear();
    cfg->Shutdown();
    EXPECT_TRUE(Journal(10069).empty());
    KynNameValue saved;
    ASSERT_TRUE(KYNConfigFile::ReadXMLConfig(temp.Folder("appdata/Korvane/Tessar") + "kyn.xml", saved));
    EXPECT_EQ(5u, saved.GetUInt32(u"LATE"));

    std::u16string status;
    cfg->AppendStatusText(status);
    EXPECT_EQ(u"Version: Client-0.179.12 RELEASE\nAuthServerName: auth.example\nAuthServerIP: 10.0.0.1\n",
              status);
}

// Pins the order inside a save: the files are written, then the interfaces are told, then both
// dirty flags are cleared. The value that render writes back during the notice thus misses the
// file and leaves nothing dirty, so it is held in memory alone.
TEST_F(KYNCFGInterfaceTest, ASaveClearsBothDirtyFlagsAfterItsNotifications)
{
    auto cfg = Make();
    cfg->Run(0, 0.016f);
    LoadConfigFilesMsg reload;
    reload.characterName = u"Hero";
    ASSERT_TRUE(cfg->iSendMessage(&reload));
    // Loading with a character name is enough to mark that character's set dirty, so the save
    // below has both files to write.
    ASSERT_TRUE(cfg->GetStore().IsCharacterConfigDirty());
    // A setting the render interface writes back as it is told of the save.
    onRenderNotified = [&cfg]
    {
        KynNameValue back;
        back.SetUInt32(u"WRITTEN_BACK", 1u);
        cfg->GetStore().SetValues(back, true, false, false);
    };
    SaveConfigFilesMsg save;
    EXPECT_TRUE(cfg->iSendMessage(&save));
    onRenderNotified = nullptr;
    EXPECT_FALSE(cfg->GetStore().IsUserConfigDirty());
    EXPECT_FALSE(cfg->GetStore().IsCharacterConfigDirty());
    EXPECT_TRUE(temp.Exists("appdata/Korvane/Tessar/Hero/kyn_override.xml"));
    KynNameValue saved;
    ASSERT_TRUE(KYNConfigFile::ReadXMLConfig(temp.Folder("appdata/Korvane/Tessar") + "kyn.xml", saved));
    EXPECT_FALSE(saved.HasKey(u"WRITTEN_BACK"));
}

TEST_F(KYNCFGInterfaceTest, ReloadReadsTheFilesAgainAndTellsTheSoundInterface)
{
    temp.Write("game/run/kyn.cfg.default", "WIDTH=5:1024");
    KYNCFGInterface::Setup setup = TestSetup(temp, "game/run", table, &hardware);
    const char* argv[] = {"kynclient", "-cdnticket", "from-line"};
    setup.arguments = CommandLineArgs(static_cast<int>(std::size(argv)), argv);
    auto cfg = std::make_unique<KYNCFGInterface>(std::move(setup));
    table.RegisterInterface(cfg.get());
    cfg->Run(0, 0.016f);
    temp.Write("game/run/kyn.cfg.default", "WIDTH=5:1024,HEIGHT=5:900");
    temp.Write("appdata/Korvane/Tessar/Hero/kyn_override.xml",
               "<CharacterSettings><ConfigurableOptions><ConfigurableOption name=\"WIDTH\" type=\"5\">"
               "<ValueSet><Value>640</Value></ValueSet></ConfigurableOption></ConfigurableOptions>"
               "</CharacterSettings>");
    LoadConfigFilesMsg reload;
    reload.characterName = u"Hero";
    EXPECT_TRUE(cfg->iSendMessage(&reload));
    EXPECT_EQ(640u, Get<uint32_t>(*cfg, u"WIDTH", 0));
    EXPECT_EQ(1u, Journal(13003).size());
    // A reload reads the files alone: the command line's values, the version and the logging defaults of
    // start-up are gone, and readers get their own defaults.
    EXPECT_EQ(u"<unknown version>", Get<std::u16string>(*cfg, u"VERSION", u"<unknown version>"));
    EXPECT_EQ(0, Get<int32_t>(*cfg, u"LOGGING", 0));
    EXPECT_EQ(u"", Get<std::u16string>(*cfg, u"CDNTICKET", u""));
    std::u16string status;
    cfg->AppendStatusText(status);
    // Without a boot file and a stored version, the text keeps an empty version and drops both
    // server lines.
    EXPECT_EQ(u"Version: Client- RELEASE\n", status);
}

TEST_F(KYNCFGInterfaceTest, ServicesRegisterTogetherOrAreWithdrawnAndTriedNextFrame)
{
    auto cfg = Make();
    refusedService = "GetValidResolutions";
    // Registration stops at the refused third name, so the remaining names are not tried in this
    // frame.
    cfg->Run(0, 0.016f);
    EXPECT_FALSE(cfg->AreUIServicesRegistered());
    EXPECT_TRUE(services.empty());
    std::vector<std::string> sent = Journal();
    ASSERT_GE(sent.size(), 6u);
    // The first two were taken, the third refused; the withdrawal stops at the first name the UI lacks.
    EXPECT_EQ(
        (std::vector<std::string>{"14:14128", "14:14128", "14:14128", "14:14129", "14:14129", "14:14129"}),
        std::vector<std::string>(sent.begin(), sent.begin() + 6));

    refusedService.clear();
    cfg->Run(16, 0.016f);
    EXPECT_TRUE(cfg->AreUIServicesRegistered());
    EXPECT_EQ(5u, services.size());
    cfg->Shutdown();
    EXPECT_TRUE(services.empty());
}

TEST_F(KYNCFGInterfaceTest, SetCFGValueConvertsByTheStoredType)
{
    // One key per stored type, written as type number and start value. The two dotted keys make
    // CAMERA a prefix without a value of its own, and NONE has a type the service does not convert
    // to.
    temp.Write("game/run/kyn.cfg.default",
               "S=0:x,I=1:0,F=3:0,D=4:0,U=5:0,B=7:0,L=8:0,UL=9:0,N=13:x,CAMERA.X=3:0,CAMERA.Y=3:0,NONE=11:");
    auto cfg = Make();
    cfg->Run(0, 0.016f);
    ASSERT_EQ(1u, services.count("SetCFGValue"));
    // Builds the argument object the UI would pass and returns the success member; a result
    // without that member counts as failure. The characterSpecific argument stays undefined unless
    // given.
    auto set = [&](const char* name, const GFxValue& value, const GFxValue& specific = GFxValue())
    {
        GFxValue arguments;
        arguments.GetOrCreateMember("name").SetString(name);
        arguments.GetOrCreateMember("value") = value;
        arguments.GetOrCreateMember("characterSpecific") = specific;
        GFxValue result;
        services["SetCFGValue"].Invoke(arguments, result);
        const GFxValue* success = result.FindMember("success");
        return success != nullptr && success->GetBool();
    };
    GFxValue number;
    number.SetNumber(-1.75);
    // The byte E9 is a Latin-1 character, so it must come back as U+00E9 in a wide string and as
    // the same single byte in a narrow one.
    GFxValue text = GFxValue::FromString("t\xE9xt");
    GFxValue yes;
    yes.SetBoolean(true);

    EXPECT_TRUE(set("S", text));
    EXPECT_EQ(u"t\u00E9xt", Get<std::u16string>(*cfg, u"S", u""));
    EXPECT_TRUE(set("I", number));
    // The fraction is cut towards zero, so -1.75 becomes -1, and the unsigned case below wraps
    // that to 4294967295.
    EXPECT_EQ(-1, Get<int32_t>(*cfg, u"I", 0));
    EXPECT_TRUE(set("F", number));
    EXPECT_EQ(-1.75f, Get<float>(*cfg, u"F", 0.0f));
    EXPECT_TRUE(set("U", number));
    EXPECT_EQ(4294967295u, Get<uint32_t>(*cfg, u"U", 0));
    // A number is no boolean, so the flag is stored as false even though -1.75 is not zero.
    EXPECT_TRUE(set("B", number));
    EXPECT_FALSE(Get<bool>(*cfg, u"B", true));
    EXPECT_TRUE(set("B", yes));
    EXPECT_TRUE(Get<bool>(*cfg, u"B", false));
    EXPECT_TRUE(set("S", number)); // not a string: stored empty
    EXPECT_EQ(u"", Get<std::u16string>(*cfg, u"S", u"x"));
    EXPECT_TRUE(set("L", number));
    EXPECT_TRUE(set("UL", number));
    EXPECT_TRUE(set("N", text));
    EXPECT_TRUE(set("D", number));
    // Read from the merged set because Get has no branch for 64-bit, double and narrow string
    // values.
    KynNameValue merged = cfg->GetStore().GetMergedConfig();
    EXPECT_EQ(-1, merged.GetInt64(u"L"));
    EXPECT_EQ(UINT64_MAX, merged.GetUInt64(u"UL"));
    EXPECT_EQ("t\xE9xt", merged.GetString(u"N"));
    EXPECT_EQ(-1.75, merged.GetDouble(u"D"));

    GFxValue huge;
    // Far outside the 32-bit range, so the conversion has to clamp: a plain cast would be
    // undefined.
    huge.SetNumber(1e300);
    EXPECT_TRUE(set("I", huge));
    EXPECT_EQ(INT32_MAX, Get<int32_t>(*cfg, u"I", 0));

    EXPECT_FALSE(set("CAMERA", number)); // only the prefix of dotted keys
    EXPECT_FALSE(set("MISSING", number));
    EXPECT_FALSE(set("NONE", number));
    // A refused call must not create the key as a side effect.
    EXPECT_FALSE(cfg->GetStore().GetMergedConfig().HasKey(u"MISSING"));

    GFxValue half;
    // A number is given where a flag is expected, and 0.5 must count as yes: cutting it to an
    // integer first would give 0 and miss the character's set.
    half.SetNumber(0.5);
    cfg->Run(16, 0.016f);
    EXPECT_TRUE(set("I", number, half));
    cfg->GetStore().SetCharacterName(u"Hero");
    EXPECT_TRUE(cfg->GetStore().IsCharacterConfigDirty());
}

TEST_F(KYNCFGInterfaceTest, PathAndResolutionServices)
{
    auto cfg = Make();
    cfg->Run(0, 0.016f);
    GFxValue none;
    GFxValue paths;
    services["GetConfigPaths"].Invoke(none, paths);
    EXPECT_EQ(temp.Folder("appdata") + "Korvane/Tessar/kyn.xml",
              paths.FindMember("system_config")->GetString());
    EXPECT_STREQ("", paths.FindMember("character_config")->GetString());

    // With no display modes the member is left out, not returned as an empty array.
    GFxValue empty;
    services["GetValidResolutions"].Invoke(none, empty);
    EXPECT_EQ(nullptr, empty.FindMember("resolutions"));

    modes = {{800, 600}, {1920, 1080}};
    GFxValue listed;
    services["GetValidResolutions"].Invoke(none, listed);
    const GFxValue* resolutions = listed.FindMember("resolutions");
    ASSERT_NE(nullptr, resolutions);
    ASSERT_EQ(2u, resolutions->GetSize());
    // Element 1 is the second mode, so the list keeps the renderer's order; UI numbers are
    // doubles.
    EXPECT_EQ(1920.0, resolutions->GetElement(1)->FindMember("width")->GetNumber());
    EXPECT_EQ(1080.0, resolutions->GetElement(1)->FindMember("height")->GetNumber());

    journal.clear();
    services["ForceSaveConfigs"].Invoke(none, empty);
    // The forced save and load end in the same notices as their message counterparts, seen here as
    // ids 10069 and 13003.
    EXPECT_EQ(1u, Journal(10069).size());
    services["ForceLoadConfigs"].Invoke(none, empty);
    EXPECT_EQ(1u, Journal(13003).size());
}

TEST_F(KYNCFGInterfaceTest, ReportersAreInstalledInOrderWithBootThresholds)
{
    temp.Write("game/run/boot.cfg", "LOGGING=1:4,LOGGING_DEBUG=1:3");
    // Declared before the interface so that it outlives it; passing it to TestSetup also turns on
    // the reporters.
    KynLogger logger;
    KYNCFGInterface cfg(TestSetup(temp, "game/run", table, &hardware, &logger));
    EXPECT_EQ(3u, logger.GetReporterCount());
    EXPECT_TRUE(temp.Exists("appdata/Korvane/Tessar/Screenshots"));
    // The file reporter opened its file in the user's "Log Files" folder.
    ASSERT_TRUE(logger.LogF(2, u"into the file"));
    EXPECT_FALSE(std::filesystem::is_empty(temp.path / "appdata/Korvane/Tessar/Log Files"));
}

// Turns ordinary arguments into the va_list that Dispatch takes.
void KitMessage(int type, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    GFxDebugMessageHandler::Dispatch(type, format, args);
    va_end(args);
}

// The UI kit's own diagnostics enter the logger through the client reporter's handler, which construction
// installs: a kit warning (type 1) at level 2, its text whole.
TEST_F(KYNCFGInterfaceTest, ConstructionInstallsTheUIKitsMessageHandler)
{
    // Cleared first, so the handler found afterwards can only come from the construction.
    GFxDebugMessageHandler::Set(nullptr);
    auto cfg = Make();
    EXPECT_EQ(&KYNReporter::HandleUIKitMessage, GFxDebugMessageHandler::Get());
    log.Lines().clear();
    KitMessage(1, "movie \"%s\" not found", "hud");
    ASSERT_EQ(1u, log.Lines().size());
    EXPECT_EQ(2, log.Lines()[0].level);
    EXPECT_EQ(u"movie \"hud\" not found", log.Lines()[0].text);
    // The handler is process-wide and would otherwise stay set for the tests that follow.
    GFxDebugMessageHandler::Set(nullptr);
}

TEST_F(KYNCFGInterfaceTest, AMissingLocaleFallsBackToEnglish)
{
    temp.Write("game/run/boot.cfg", "LOCALE=0:de_DE,LOCALIZE_DB_STRINGS=7:0");
    temp.Write("game/run/locale/locale.xml",
               "<localization version=\"1.2\"><locales><locale>en_US</locale></locales><phrases>"
               "<phrase id=\"HI\"><translation locale=\"en_US\">Hello</translation></phrase>"
               "</phrases></localization>");
    KYNCFGInterface::Setup setup = TestSetup(temp, "game/run", table, &hardware);
    setup.loadLocale = true;
    KYNCFGInterface cfg(std::move(setup));
    EXPECT_EQ(1u, log.Count(3, u"Could not find locale data for 'de_DE', defaulting to 'en_US'"));
    EXPECT_EQ(u"en_US", GetKYNTranslator().GetLocaleName());
    EXPECT_EQ(u"Hello", GetKYNTranslator().Translate(u"HI"));
    EXPECT_FALSE(GetKYNTranslator().GetLocalizeDbStrings());
    // The translator is shared by the process, so the switch that the boot file turned off is put
    // back on for later tests.
    GetKYNTranslator().SetLocalizeDbStrings(true);
}

} // namespace

// The crash reports are named before the boot configuration is read, so a crash while it loads (or while
// BUGREPORTS switches the handlers) is already filed in the user's "Log Files".
TEST_F(KYNCFGInterfaceTest, CrashReportsAreNamedBeforeTheSettingsLoad)
{
    temp.Write("game/run/boot.cfg", "BUGREPORTS=7:1");
    KYNCFGInterface::Setup setup = TestSetup(temp, "game/run", table, &hardware);
    std::vector<std::string> steps;
    // Both hooks write to one list, so the comparison at the end checks their order as well as
    // their arguments.
    setup.nameCrashReports =
        [&](const std::u16string& baseName, bool timeStamped, const std::u16string& extension)
    {
        steps.push_back("names " + WStringToUTF8(baseName) + (timeStamped ? " stamped " : " plain ") +
                        WStringToUTF8(extension));
    };
    setup.enableCrashHandlers = [&](bool on) { steps.push_back(on ? "handlers on" : "handlers off"); };
    KYNCFGInterface cfg(std::move(setup));
    EXPECT_EQ((std::vector<std::string>{"names " + temp.Folder("appdata") +
                                            "Korvane/Tessar/Log Files/KYNCrashLog" + " stamped .log",
                                        "handlers on"}),
              steps);
}
