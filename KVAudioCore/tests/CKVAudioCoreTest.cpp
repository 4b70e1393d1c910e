/*
 * Checks the core against a fake engine that records its calls as text and returns queued results,
 * so a chosen step of the set-up can be made to fail. A test arranges the engine and the options,
 * calls SetUp, and then compares the recorded calls, the captured report lines and the core's
 * getters. Calls and reports pile up, so the tests built on a table clear the reports for each
 * case and either clear the calls or install a new engine. The failure stacks are compared with a
 * golden file.
 */
#include "CoreTestRig.h"

#include "KVAudioCore/CKVAudioCorePC.h"
#include "kynutil/Guid.h"

#include <fstream>
#include <functional>
#include <map>
#include <sstream>

using KVAudio::CKVAudioCore;
using KVAudio::KVAudioCoreOptions;

namespace
{

// The golden stacks of report lines, one section per case: "== name" and its lines.
std::map<std::string, std::vector<std::string>> ReadGolden(const std::string& path)
{
    // Text before the first heading is dropped, blank lines are skipped, and "== memory" opens the
    // section "memory". A heading met twice adds to the same section, and a file that cannot be
    // opened gives an empty map.
    std::map<std::string, std::vector<std::string>> sections;
    std::ifstream in(path);
    std::string line;
    // Stays valid while more sections are added, because a std::map does not move its elements.
    std::vector<std::string>* section = nullptr;
    while (std::getline(in, line))
    {
        if (line.rfind("== ", 0) == 0)
            section = &sections[line.substr(3)];
        else if (section && !line.empty())
            section->push_back(line);
    }
    return sections;
}
} // namespace

TEST_F(CoreTest, TheInstanceIsMadeOnceAndDestroyedWithTheReporter)
{
    EXPECT_FALSE(CKVAudioCore::CreateInstance());
    EXPECT_EQ(core, CKVAudioCore::GetInstance()) << "the first instance stays";
    EXPECT_EQ(57, core->GetVersion());
    EXPECT_FALSE(core->GetIsSetUp());
    core->ShutDown();
    EXPECT_TRUE(engine.calls.empty()) << "a shut-down of a core never set up touches nothing";
    EXPECT_TRUE(ReportCapture::Reports().empty());

    CKVAudioCore::DestroyInstance();
    EXPECT_EQ(nullptr, CKVAudioCore::GetInstance());
    EXPECT_FALSE(KVAudio::CKVAudioReporter::GetInstance()->GetIsSetUp()) << "a fresh reporter";
    CKVAudioCore::DestroyInstance();
    EXPECT_EQ(nullptr, CKVAudioCore::GetInstance()) << "without an instance only the reporter part runs";
}

TEST_F(CoreTest, ASecondSetUpChangesNothing)
{
    ASSERT_TRUE(core->SetUp(KVAudioCoreOptions()));
    const size_t calls = engine.calls.size();
    // These options would ask for 100 software channels; the call count shows that they are
    // ignored although SetUp answers true. They take effect after a ShutDown.
    KVAudioCoreOptions other;
    other.softwareChannels = 100;
    EXPECT_TRUE(core->SetUp(other));
    EXPECT_EQ(calls, engine.calls.size());
    core->ShutDown();
    EXPECT_FALSE(core->GetIsSetUp());
    EXPECT_TRUE(engine.eventSystemReleased);
    EXPECT_TRUE(core->SetUp(other)) << "set up again after a shut-down";
    EXPECT_TRUE(Called("System::setSoftwareChannels(100)"));
}

TEST(KVAudioCoreOptions, CopiesAndComparesEveryFieldWithFloatsWithinATenThousandth)
{
    KVAudioCoreOptions options;
    EXPECT_EQ(0x200000u, options.memoryPoolSize);
    EXPECT_EQ(32, options.softwareChannels);
    EXPECT_EQ(512, options.engineChannels);
    EXPECT_EQ(48000, options.softwareSampleRate);
    EXPECT_EQ(4, options.dspBufferCount);
    options.eventFiles = {"a.fev"};
    KVAudioCoreOptions copy = options;
    EXPECT_EQ(options, copy);
    // 0.00005 lies within the tolerance of 0.0001; the further 0.001 brings the difference to
    // about 0.00105 and beyond it.
    copy.distanceFactor3D += 0.00005f;
    EXPECT_EQ(options, copy);
    copy.distanceFactor3D += 0.001f;
    EXPECT_NE(options, copy);
    // A fresh copy before each change leaves one field differing, so that field alone decides the
    // answer.
    copy = options;
    copy.eventFiles.push_back("b.fev");
    EXPECT_NE(options, copy);
    copy = options;
    copy.projectKey = 7;
    EXPECT_NE(options, copy);
}

TEST_F(CoreTest, OptionsAreClampedOnTheirWayToTheEngine)
{
    struct Case
    {
        const char* name;
        std::function<void(KVAudioCoreOptions&)> change;
        const char* call;
        bool setUp;
    };
    // The pool is clamped before it is tested for a multiple of 512: 1000 and 70000000 are not
    // multiples, yet pass as 1048576 and 67108864, while 1048577 lies within the limits, stays as
    // it is and is refused. Software channels end up between 32 and 256, engine channels between
    // 32 and 1024. Right-handed 3D adds 2 to the init flags, 128 to 130.
    const Case cases[] = {
        {"small pool", [](KVAudioCoreOptions& o) { o.memoryPoolSize = 1000; },
         "FMOD_Memory_Initialize(block, 1048576, null, null, null, 4294967295)", true},
        {"large pool", [](KVAudioCoreOptions& o) { o.memoryPoolSize = 70000000; },
         "FMOD_Memory_Initialize(block, 67108864, null, null, null, 4294967295)", true},
        {"few channels", [](KVAudioCoreOptions& o) { o.softwareChannels = 8; },
         "System::setSoftwareChannels(32)", true},
        {"many channels", [](KVAudioCoreOptions& o) { o.softwareChannels = 1000; },
         "System::setSoftwareChannels(256)", true},
        {"high rate", [](KVAudioCoreOptions& o) { o.softwareSampleRate = 96000; },
         "System::setSoftwareFormat(48000, 2, 0, 6, 1)", true},
        {"float format",
         [](KVAudioCoreOptions& o) { o.optionFlags = KVAudioCoreOptions::kFloatSoftwareFormat; },
         "System::setSoftwareFormat(48000, 5, 0, 6, 1)", true},
        {"few buffers", [](KVAudioCoreOptions& o) { o.dspBufferCount = 2; },
         "System::setDSPBufferSize(1024, 4)", true},
        {"many engine channels", [](KVAudioCoreOptions& o) { o.engineChannels = 4000; },
         "EventSystem::init(1024, 128, null, 32)", true},
        {"no engine channels", [](KVAudioCoreOptions& o) { o.engineChannels = 0; },
         "EventSystem::init(32, 128, null, 32)", true},
        {"right-handed", [](KVAudioCoreOptions& o) { o.optionFlags = KVAudioCoreOptions::kRightHanded3D; },
         "EventSystem::init(512, 130, null, 32)", true},
        {"no output", [](KVAudioCoreOptions& o) { o.optionFlags = KVAudioCoreOptions::kNoSoundOutput; },
         "System::setOutput(2)", true},
        {"3D settings", [](KVAudioCoreOptions& o) { o.dopplerScale3D = 0.5f, o.distanceFactor3D = 3.0f; },
         "System::set3DSettings(0.5, 3, 1)", true},
        {"pool not a multiple of 512", [](KVAudioCoreOptions& o) { o.memoryPoolSize = 1048577; }, nullptr,
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        engine.calls.clear();
        ReportCapture::Reports().clear();
        KVAudioCoreOptions options;
        c.change(options);
        EXPECT_EQ(c.setUp, core->SetUp(options));
        if (c.call)
        {
            EXPECT_TRUE(Called(c.call));
        }
        core->ShutDown();
    }
    // Reports were cleared for each case, so the ones left here are the last case's; the refused
    // pool has to stay at the end of the table.
    EXPECT_EQ("Memory pool size 1048577 is not a multiple of 512!", ReportCapture::Bodies().at(0));
}

TEST_F(CoreTest, APoolExcludesCustomFunctionsAndNoPoolNeedsAllThree)
{
    KVAudioCoreOptions options;
    // The default options already ask for a pool of 0x200000 bytes, so one custom function is
    // enough for the refusal.
    options.customAllocate = &Allocate;
    EXPECT_FALSE(core->SetUp(options)) << "a pool with a custom function";
    options.memoryPoolSize = 0;
    options.customReallocate = &Reallocate;
    EXPECT_FALSE(core->SetUp(options)) << "no pool and two functions";
    options.customFree = &Free;
    EXPECT_TRUE(core->SetUp(options));
    EXPECT_TRUE(Called("FMOD_Memory_Initialize(null, 0, alloc, realloc, free, 4294967295)"));
    EXPECT_EQ(0u, core->GetMemoryPoolSize());
    core->ShutDown();

    // Exactly the lower limit and a multiple of 512, so the size comes back from the core
    // unchanged.
    char block[1048576];
    options = KVAudioCoreOptions();
    options.memoryPoolBlock = block;
    options.memoryPoolSize = sizeof block;
    EXPECT_TRUE(core->SetUp(options)) << "the caller's block";
    EXPECT_EQ(uint32_t(sizeof block), core->GetMemoryPoolSize());

    const std::vector<std::string> bodies = ReportCapture::Bodies();
    // Two set-ups failed with three lines each, the cause first, which puts the causes at 0 and 3.
    ASSERT_EQ(6u, bodies.size()) << "each with the SetUpFMOD and SetUp lines";
    EXPECT_EQ("Cannot use custom alloc/realloc/free functions with memory pool!", bodies[0]);
    EXPECT_EQ("Custom alloc/realloc/free functions must be provided if no memory pool specified!", bodies[3]);
}

TEST_F(CoreTest, EveryFailingStepReportsItsStackAndReleasesEverything)
{
    struct Case
    {
        const char* name;
        std::function<void(FakeAudioEngine&, KVAudioCoreOptions&)> script;
    };
    // Speaker mode and init are given two failures, because one alone is answered by a retry in
    // stereo and the set-up would succeed. The names are also the section headings looked up in
    // the golden file, so the two must match.
    const Case cases[] = {
        {"logger",
         [](FakeAudioEngine&, KVAudioCoreOptions& o)
         {
             o.optionFlags = KVAudioCoreOptions::kDiagnosticLog;
             // A directory under the log's name keeps the log file from being opened. It is
             // removed at the end of the case.
             std::filesystem::create_directory("FMODDiagnosticLog.bin");
         }},
        {"memory",
         [](FakeAudioEngine& e, KVAudioCoreOptions&) { e.QueueResult("FMOD_Memory_Initialize", 44); }},
        {"create",
         [](FakeAudioEngine& e, KVAudioCoreOptions&) { e.QueueResult("FMOD_EventSystem_Create", 1000); }},
        {"system object", [](FakeAudioEngine& e, KVAudioCoreOptions&)
         { e.QueueResult("EventSystem::getSystemObject", 1000); }},
        {"version",
         [](FakeAudioEngine& e, KVAudioCoreOptions&) { e.QueueResult("System::getVersion", 1000); }},
        {"output",
         [](FakeAudioEngine& e, KVAudioCoreOptions& o)
         {
             o.optionFlags = KVAudioCoreOptions::kNoSoundOutput;
             e.QueueResult("System::setOutput", 1000);
         }},
        {"software channels",
         [](FakeAudioEngine& e, KVAudioCoreOptions&) { e.QueueResult("System::setSoftwareChannels", 1001); }},
        {"software format",
         [](FakeAudioEngine& e, KVAudioCoreOptions&) { e.QueueResult("System::setSoftwareFormat", 1000); }},
        {"buffers",
         [](FakeAudioEngine& e, KVAudioCoreOptions&) { e.QueueResult("System::setDSPBufferSize", 1000); }},
        {"advanced",
         [](FakeAudioEngine& e, KVAudioCoreOptions&) { e.QueueResult("System::setAdvancedSettings", 1000); }},
        {"driver caps",
         [](FakeAudioEngine& e, KVAudioCoreOptions&) { e.QueueResult("System::getDriverCaps", 1000); }},
        {"driver info",
         [](FakeAudioEngine& e, KVAudioCoreOptions&) { e.QueueResult("System::getDriverInfo", 1000); }},
        {"speaker mode",
         [](FakeAudioEngine& e, KVAudioCoreOptions&) { e.QueueResult("System::setSpeakerMode", 1000, 2); }},
        {"hardware channels",
         [](FakeAudioEngine& e, KVAudioCoreOptions&) { e.QueueResult("System::setHardwareChannels", 1000); }},
        {"init",
         [](FakeAudioEngine& e, KVAudioCoreOptions&) { e.QueueResult("EventSystem::init", 1000, 2); }},
        {"init stereo",
         [](FakeAudioEngine& e, KVAudioCoreOptions&)
         {
             // Results are queued per call name and used up in order: init fails, the first
             // speaker mode passes, and the second, made for the stereo retry, fails.
             e.QueueResult("EventSystem::init", 1000);
             e.QueueResult("System::setSpeakerMode", FMOD::kOk);
             e.QueueResult("System::setSpeakerMode", 1000);
         }},
        {"media path",
         [](FakeAudioEngine& e, KVAudioCoreOptions& o)
         {
             // Without a path the engine call is not made, and the queued failure would not be
             // met.
             o.mediaPath = "media/";
             e.QueueResult("EventSystem::setMediaPath", 1000);
         }},
        {"3D settings",
         [](FakeAudioEngine& e, KVAudioCoreOptions&) { e.QueueResult("System::set3DSettings", 1000); }},
        {"project",
         [](FakeAudioEngine& e, KVAudioCoreOptions& o)
         {
             // The first project loads and the second does not exist, so the clean-up has a loaded
             // project to release.
             e.AddProject("a.fev", "a");
             o.eventFiles = {"a.fev", "missing.fev"};
         }},
        {"master category", [](FakeAudioEngine& e, KVAudioCoreOptions&)
         { e.QueueResult("EventSystem::getCategoryByIndex", 1000); }},
        {"category name",
         [](FakeAudioEngine& e, KVAudioCoreOptions&) { e.QueueResult("EventCategory::getName", 1000); }},
        {"duplicate category",
         [](FakeAudioEngine& e, KVAudioCoreOptions&)
         {
             e.MasterCategory().AddCategory("sfx");
             e.MasterCategory().AddCategory("sfx");
         }},
        {"category count", [](FakeAudioEngine& e, KVAudioCoreOptions&)
         { e.QueueResult("EventCategory::getNumCategories", 1000); }},
        {"child category",
         [](FakeAudioEngine& e, KVAudioCoreOptions&)
         {
             e.MasterCategory().AddCategory("sfx").AddCategory("steps");
             // The first result lets sfx be fetched from the master category; the second fails on
             // its child steps, so the failure has to travel up from the nested level.
             e.QueueResult("EventCategory::getCategoryByIndex", FMOD::kOk);
             e.QueueResult("EventCategory::getCategoryByIndex", 1000);
         }},
    };
    const auto golden = ReadGolden(std::string(KVAUDIO_CORE_TESTS_DIR) + "/SetUpFailures.golden");
    std::ostringstream seen;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new engine per case keeps unused queued results and added projects out of the next
        // one.
        FakeAudioEngine fresh;
        AudioEngine::Install(&fresh);
        ReportCapture::Reports().clear();
        KVAudioCoreOptions options;
        c.script(fresh, options);
        EXPECT_FALSE(core->SetUp(options));
        EXPECT_FALSE(core->GetIsSetUp());
        EXPECT_EQ(nullptr, core->GetFMODEventSystem());
        EXPECT_EQ(nullptr, core->GetFMODSystem());
        EXPECT_EQ(0u, core->GetMemoryPoolSize());
        EXPECT_EQ(nullptr, core->GetDiagnosticLogger());
        // A step that fails before there is an event system leaves both flags false; a later one
        // must leave both true.
        EXPECT_EQ(fresh.eventSystemCreated, fresh.eventSystemReleased);
        const std::vector<std::string> lines = Lines();
        // A case without a golden section is compared with an empty list, so it fails by its lines
        // instead of throwing from at.
        EXPECT_EQ(golden.count(c.name) ? golden.at(c.name) : std::vector<std::string>(), lines);
        // Written in the format that ReadGolden reads, so the text can serve as a new golden file.
        seen << "== " << c.name << "\n";
        for (const std::string& line : lines)
            seen << line << "\n";
        seen << "\n";
        std::filesystem::remove_all("FMODDiagnosticLog.bin");
    }
    if (const char* out = std::getenv("KYN_GOLDEN_OUT"))
        std::ofstream(out) << seen.str();
    // The engine installed last went out of scope with the loop, so the fixture's own is put back
    // before anything else calls the engine.
    AudioEngine::Install(&engine);
}

TEST_F(CoreTest, ProjectsLoadWithTheKeyTextAndAreReleasedAtShutDown)
{
    FakeAudioEngine::FakeProject& first = engine.AddProject("a.fev", "a");
    KVAudioCoreOptions options;
    options.eventFiles = {"a.fev", "missing.fev"};
    // The key goes to the engine as decimal text, sign included.
    options.projectKey = -1234;
    EXPECT_FALSE(core->SetUp(options));
    EXPECT_TRUE(Called("EventSystem::load(\"a.fev\", 24, \"-1234\", 1)"));
    EXPECT_TRUE(Called("a: EventProject::stop(true)"));
    EXPECT_TRUE(Called("a: EventProject::release()"))
        << "the first file's project goes with the failed set-up";
    EXPECT_FALSE(first.loaded);

    engine.calls.clear();
    options.eventFiles = {"a.fev"};
    options.projectKey = 0;
    ASSERT_TRUE(core->SetUp(options));
    EXPECT_TRUE(Called("EventSystem::load(\"a.fev\", 24, null, 1)")) << "no key text without a key";
}

TEST_F(CoreTest, TheMediaPathReachesTheEngineOnlyWhenGiven)
{
    ASSERT_TRUE(core->SetUp(KVAudioCoreOptions()));
    EXPECT_EQ(0u, CountCalls("EventSystem::setMediaPath"));
    EXPECT_EQ("", core->GetMediaPath());
    core->ShutDown();
    KVAudioCoreOptions options;
    options.mediaPath = "audio/";
    ASSERT_TRUE(core->SetUp(options));
    EXPECT_TRUE(Called("EventSystem::setMediaPath(\"audio/\")"));
    EXPECT_EQ("audio/", core->GetMediaPath());
}

TEST_F(CoreTest, AnEngineOfAnotherVersionIsRefusedWithBothVersions)
{
    // The version is scripted in eight hex digits, but the message prints it without leading
    // zeros, as 0x43000.
    engine.version = 0x00043000;
    EXPECT_FALSE(core->SetUp(KVAudioCoreOptions()));
    EXPECT_EQ("FMOD version mismatch!  FMOD library is version 0x43000, but KVAudio is expecting version "
              "0x42605.  Make sure you have the latest FMOD libraries.",
              ReportCapture::Bodies().at(0));
}

TEST_F(CoreTest, CategoriesAreRegisteredDepthFirstByFullName)
{
    FakeAudioEngine::FakeCategory& a = engine.MasterCategory().AddCategory("a");
    a.AddCategory("b");
    engine.MasterCategory().AddCategory("c");
    ASSERT_TRUE(core->SetUp(KVAudioCoreOptions()));
    // The leftover entry shows that the list is replaced, not appended to.
    std::vector<std::string> names{"stale"};
    ASSERT_TRUE(core->GetFMODEventCategoryNames(names));
    // Depth first puts master/a/b before master/c; level by level it would come last.
    EXPECT_EQ((std::vector<std::string>{"master", "master/a", "master/a/b", "master/c"}), names);
    core->ShutDown();
    EXPECT_FALSE(core->GetFMODEventCategoryNames(names));
}

TEST_F(CoreTest, OperationsOfACoreNotSetUpReportTheirOwnLine)
{
    float factor = 0.0f;
    std::vector<std::string> names;
    EXPECT_FALSE(core->Update(0.016f));
    EXPECT_FALSE(core->Dump());
    EXPECT_FALSE(core->GetKVAudioMixerCategoryVolumeFactor("music", factor));
    // The explicit types choose between the two overloads, by number and by name. Both share a
    // function name in the report and are told apart by 1051 and 1073.
    EXPECT_FALSE(core->ActivateKVAudioMixerProgram(uint32_t(3)));
    EXPECT_FALSE(core->ActivateKVAudioMixerProgram(std::string("battle")));
    EXPECT_FALSE(core->GetFMODEventCategoryNames(names));
    EXPECT_FALSE(core->PlayKVAudioEmitter(1, Guid(), nullptr, 0, 0));
    // The leading number is the severity: 2 for an error here, 3 for the critical line of the
    // destructor in the next test.
    const std::string prefix = "2 KVAudioCore/src/CKVAudioCore|KVAudio::CKVAudioCore::";
    EXPECT_EQ((std::vector<std::string>{
                  prefix + "Update(186):  ERROR!  Not set up!", prefix + "Dump(1179):  ERROR!  Not set up!",
                  prefix + "GetKVAudioMixerCategoryVolumeFactor(1029):  ERROR!  Not set up!",
                  prefix + "ActivateKVAudioMixerProgram(1051):  ERROR!  Not set up!",
                  prefix + "ActivateKVAudioMixerProgram(1073):  ERROR!  Not set up!",
                  prefix + "GetFMODEventCategoryNames(1390):  ERROR!  Not set up!",
                  prefix + "PlayKVAudioEmitter(804):  ERROR!  Not set up!"}),
              Lines());
}

namespace
{
// Adds nothing to the core; it gives the test an object of its own to make and delete without
// going through CreateInstance and DestroyInstance.
class UnshutCore : public KVAudio::CKVAudioCorePC
{
};
} // namespace

TEST_F(CoreTest, ACoreDeletedWhileSetUpSaysSoCritically)
{
    auto unshut = std::make_unique<UnshutCore>();
    ASSERT_TRUE(unshut->SetUp(KVAudioCoreOptions()));
    ReportCapture::Reports().clear();
    unshut.reset();
    EXPECT_EQ((std::vector<std::string>{
                  "3 KVAudioCore/src/CKVAudioCore|KVAudio::CKVAudioCore::~CKVAudioCore(1963):  "
                  "******************** CRITICAL! ******************** Destructor called "
                  "while still set up!"}),
              Lines());
}

TEST_F(CoreTest, TheErrorCallbackHearsTheSetUpAndTheOldOneIsBackAfterward)
{
    // The lambda captures nothing, so it writes to a static list. The list is cleared first
    // because it outlives one run of the test.
    static std::vector<std::u16string> heard;
    heard.clear();
    KVAudioCoreOptions options;
    options.errorCallback = [](int32_t, const char16_t* text)
    {
        heard.push_back(text);
        return 0;
    };
    // The step's own line is followed by those of SetUpFMOD and SetUp, which makes three.
    engine.QueueResult("System::set3DSettings", 1000);
    EXPECT_FALSE(core->SetUp(options));
    EXPECT_EQ(3u, heard.size());
    EXPECT_TRUE(ReportCapture::Reports().empty());
    EXPECT_FALSE(core->Update(0.0f));
    EXPECT_EQ(1u, ReportCapture::Reports().size()) << "the reporter's own callback again";
}

// Stands outside the fixture and its report capture, so the lines take the reporter's default way.
TEST(CKVAudioCoreReporter, ReportsGoToStandardErrorUnlessTheOptionsNameACallback)
{
    FakeAudioEngine engine;
    AudioEngine::Install(&engine);
    ASSERT_TRUE(CKVAudioCore::CreateInstance());
    // Capturing starts after the instance is made, so the output holds the line of Flush alone.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(CKVAudioCore::GetInstance()->Flush());
    EXPECT_EQ("KVAudioCore/src/CKVAudioCore|KVAudio::CKVAudioCore::Flush(244):  ERROR!  Not set up!\n",
              testing::internal::GetCapturedStderr());
    CKVAudioCore::DestroyInstance();
    AudioEngine::Install(nullptr);
}
