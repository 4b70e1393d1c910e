/*
 * Checks how the core registers the events of its project files during set-up, answers questions
 * about them and lets them go again. Each test prepares a fake engine, runs SetUp and compares the
 * registry, the reports and the logged engine calls. Events are found by GUID and also grouped
 * under the full name of their group. A failure at any point of the registration must undo all of
 * it, including projects that were already loaded.
 */
#include "EventTestRig.h"

#include <functional>

using KVAudio::CKVAudioCore;
using KVAudio::KVAudioCoreOptions;

using CoreEventRegistryTest = EventCoreTest;

TEST_F(CoreEventRegistryTest, EventsAreRegisteredByGuidWithTheFullNamesOfTheirGroups)
{
    // A second project whose only group has no events: it adds nothing to the registry or to the
    // group names, yet has to be loaded and released like the other.
    FakeAudioEngine::FakeProject& empty = engine.AddProject("empty.fev", "empty");
    empty.AddGroup("nothing");
    KVAudioCoreOptions options = Options();
    options.eventFiles.push_back("empty.fev");
    options.projectKey = 0;
    ASSERT_TRUE(core->SetUp(options));
    EXPECT_TRUE(Called("EventSystem::load(\"p.fev\", 24, null, 1)")) << "no key text for a zero key";

    std::vector<std::string> names;
    for (const auto& [guid, event] : core->GetKVAudioEvents())
        names.push_back(event->GetName());
    EXPECT_EQ((std::vector<std::string>{"p/g/e2", "p/g/s/e3", "p/g/e1"}), names) << "in GUID order";

    // The stale entry shows that the call replaces the list instead of adding to it.
    std::vector<std::string> groups{"stale"};
    ASSERT_TRUE(core->GetFMODEventGroupNames(groups));
    EXPECT_EQ((std::vector<std::string>{"p/g", "p/g/s"}), groups) << "each group once";
    std::vector<Guid> inGroup;
    ASSERT_TRUE(core->GetKVAudioEventsInFMODEventGroup("p/g", inGroup));
    // e1 comes first although its GUID is the higher one, so a group keeps a different order from
    // the registry, which is sorted by GUID.
    EXPECT_EQ((std::vector<Guid>{GuidOf(3), GuidOf(1)}), inGroup) << "in registration order";
    // An unknown group is not an error. The list still holds the two GUIDs from the call before,
    // so finding it empty proves that it was cleared.
    ASSERT_TRUE(core->GetKVAudioEventsInFMODEventGroup("p/nothing", inGroup));
    EXPECT_TRUE(inGroup.empty());

    std::string name;
    ASSERT_TRUE(core->GetKVAudioEventName(GuidOf(2), name));
    EXPECT_EQ("p/g/s/e3", name);
    const std::vector<std::string> loadRecords = Records("LOADPROJ");
    ASSERT_EQ(2u, loadRecords.size());
    EXPECT_EQ(512u, loadRecords[0].size());
    // The record is a fixed field of 512 bytes; c_str() ends the comparison at its first zero
    // byte.
    EXPECT_STREQ("p.fev", loadRecords[0].c_str());
    // Each of the three events leaves three records, and the second of each group is the one
    // compared below, at indexes 1, 4 and 7.
    EXPECT_EQ(3u, Records("GETEVBYN").size() / 3);
    EXPECT_EQ((std::vector<int32_t>{6, 6, 6}),
              (std::vector<int32_t>{Int(Records("GETEVBYN")[1]), Int(Records("GETEVBYN")[4]),
                                    Int(Records("GETEVBYN")[7])}))
        << "information-only look-ups";

    engine.calls.clear();
    core->ShutDown();
    const std::vector<std::string> projectCalls = {
        "p: EventProject::stop(true)", "p: EventProject::release()", "empty: EventProject::stop(true)",
        "empty: EventProject::release()"};
    // Keeps only the calls made on projects, so that other engine calls of the shut-down do not
    // disturb the comparison. Within a project, stop has to come before release.
    std::vector<std::string> seen;
    for (const std::string& call : engine.calls)
        if (call.find("EventProject::") != std::string::npos)
            seen.push_back(call);
    EXPECT_EQ(projectCalls, seen)
        << "a project without events is still loaded, stopped and released in order";
    EXPECT_TRUE(core->GetKVAudioEvents().empty());
}

// Each case breaks the registration at a different depth. The reports run from the innermost
// failure outwards, one for each level that passes it on, and are compared in full and in order.
TEST_F(CoreEventRegistryTest, ARegistrationThatFailsFailsTheSetUpAndReleasesWhatWasRegistered)
{
    struct Case
    {
        const char* name;
        std::function<void(FakeAudioEngine&, KVAudioCoreOptions&)> arrange;
        std::vector<std::string> bodies;
        // Most cases load only p. The duplicate GUID case names q as well, because that project
        // was loaded before its event was refused; missing.fev never loaded and so has nothing to
        // release.
        std::vector<std::string> releasedProjects = {"p"};
    };
    const std::vector<Case> cases = {
        {"an unloadable second file",
         [](FakeAudioEngine&, KVAudioCoreOptions& o) { o.eventFiles.push_back("missing.fev"); },
         {"Failed to load FMOD Project missing.fev (1002)!", "Failed to load FMOD Event file missing.fev!",
          "Failed to set up and register KVAudioEvents from FMOD Event file missing.fev!",
          "Failed to set up and register KVAudioEvents!"}},
        {"a duplicate GUID in a second project",
         [](FakeAudioEngine& e, KVAudioCoreOptions& o)
         {
             // The twin takes the GUID that e2 already has in p, so the second registration is
             // refused although its name is different.
             e.AddProject("q.fev", "q").AddGroup("h").AddEvent("twin", EngineGuidOf(1));
             o.eventFiles.push_back("q.fev");
         },
         {"Attempted to register duplicate KVAudioEvent for FMOD Event q/h/twin in KVAudioEvent Registry!",
          "Failed to set up and register KVAudioEvent for FMOD Event 0 (q/h/twin)!",
          "Failed to set up and register KVAudioEvents from FMOD Event file q.fev!",
          "Failed to set up and register KVAudioEvents from FMOD Event file q.fev!",
          "Failed to set up and register KVAudioEvents!"},
         {"p", "q"}},
        {"a group without a project",
         [](FakeAudioEngine& e, KVAudioCoreOptions&) { e.QueueResult("EventGroup::getParentProject", 1000); },
         {"Failed to get parent FMOD Project for FMOD Event Group (1000)!",
          "Failed to get full name of parent FMOD Event Group for FMOD Event e1!",
          "Failed to get full name for FMOD Event with project ID 0 from FMOD Project!",
          "Failed to get full names of FMOD Event 0 and owning FMOD Event Group!",
          "Failed to set up and register KVAudioEvents from FMOD Event file p.fev!",
          "Failed to set up and register KVAudioEvents from FMOD Event file p.fev!",
          "Failed to set up and register KVAudioEvents!"}},
        {"an event the engine cannot name",
         [](FakeAudioEngine& e, KVAudioCoreOptions&) { e.QueueResult("EventSystem::getEvent", 1000); },
         {"p/g/e1:  Failed to get FMOD info Event (1000)!", "p/g/e1:  Failed to set up FMOD Event!",
          "Not set up!", "Not set up!", "Not set up!", "Failed to set up KVAudioEvent for FMOD Event p/g/e1!",
          "Failed to set up and register KVAudioEvent for FMOD Event 0 (p/g/e1)!",
          "Failed to set up and register KVAudioEvents from FMOD Event file p.fev!",
          "Failed to set up and register KVAudioEvents from FMOD Event file p.fev!",
          "Failed to set up and register KVAudioEvents!"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new engine for each case keeps queued results and added projects from reaching the
        // next one.
        FakeAudioEngine fresh;
        AudioEngine::Install(&fresh);
        FakeAudioEngine::FakeGroup& g = fresh.AddProject("p.fev", "p").AddGroup("g");
        g.AddEvent("e1", EngineGuidOf(3));
        g.AddEvent("e2", EngineGuidOf(1));
        KVAudioCoreOptions options = Options();
        c.arrange(fresh, options);
        ReportCapture::Reports().clear();
        // The same core is used for all cases, so a failed set-up must also leave it fit for
        // another attempt.
        EXPECT_FALSE(core->SetUp(options));
        EXPECT_EQ(c.bodies, ReportCapture::Bodies());
        EXPECT_TRUE(core->GetKVAudioEvents().empty());
        // A project whose events failed to register is released with the others, not left loaded.
        for (const std::string& project : c.releasedProjects)
        {
            for (const std::string& call :
                 {project + ": EventProject::stop(true)", project + ": EventProject::release()"})
                EXPECT_NE(fresh.calls.end(), std::find(fresh.calls.begin(), fresh.calls.end(), call)) << call;
        }
        // Puts the fixture's engine back before the local one goes out of scope; otherwise the
        // installed pointer would outlive its object.
        AudioEngine::Install(&engine);
    }
}

TEST_F(CoreEventRegistryTest, CaptureReleaseAndLoopingNameTheirEventOrItsGuid)
{
    // 0 makes e1 looping, and 2 is a value the core cannot decide on, so the looping query
    // succeeds for the first and fails for e2.
    e1->SetIntProperty(FMOD::kEventPropertyWillTerminate, 0);
    e2->SetIntProperty(FMOD::kEventPropertyWillTerminate, 2);
    SetUpCore();

    EXPECT_FALSE(core->CaptureKVAudioEvent(Guid::NULL_GUID));
    EXPECT_FALSE(core->ReleaseKVAudioEvent(GuidOf(9)));
    bool looping = false;
    EXPECT_FALSE(core->GetKVAudioEventIsLooping(GuidOf(9), looping));
    // Starts with a value of its own to show that a failed look-up leaves the caller's string
    // alone.
    std::string name = "kept";
    EXPECT_FALSE(core->GetKVAudioEventName(GuidOf(9), name));
    EXPECT_EQ("kept", name);
    const std::vector<std::string> unknown = {
        "2 KVAudioCore/src/CKVAudioCore|KVAudio::CKVAudioCore::CaptureKVAudioEvent(461):  ERROR!  "
        "KVAudioEvent "
        "{00000000-0000-0000-0000-000000000000} does not exist!",
        "2 KVAudioCore/src/CKVAudioCore|KVAudio::CKVAudioCore::ReleaseKVAudioEvent(485):  ERROR!  "
        "KVAudioEvent "
        "{00000009-0000-0000-0000-000000000000} does not exist!",
        "2 KVAudioCore/src/CKVAudioCore|KVAudio::CKVAudioCore::GetKVAudioEventIsLooping(553):  ERROR!  "
        "KVAudioEvent {00000009-0000-0000-0000-000000000000} does not exist!",
        "2 KVAudioCore/src/CKVAudioCore|KVAudio::CKVAudioCore::GetKVAudioEventName(1337):  ERROR!  Could not "
        "get "
        "KVAudioEvent {00000009-0000-0000-0000-000000000000}!",
    };
    EXPECT_EQ(unknown, Lines());
    ReportCapture::Reports().clear();

    EXPECT_TRUE(core->GetKVAudioEventIsLooping(GuidOf(3), looping));
    EXPECT_TRUE(looping);
    // The failure passes through three levels, each adding a report, and only the outermost speaks
    // of the KVAudioEvent.
    EXPECT_FALSE(core->GetKVAudioEventIsLooping(GuidOf(1), looping));
    EXPECT_EQ((std::vector<std::string>{"p/g/e2:  Cannot determine if FMOD Event will terminate!",
                                        "p/g/e2:  Failed to determine if FMOD Event is looping!",
                                        "Failed to determine if KVAudioEvent p/g/e2 is looping!"}),
              ReportCapture::Bodies());

    // Captures are counted, so two calls give e1 and e2 two references each. The unknown group
    // succeeds and changes nothing.
    EXPECT_TRUE(core->CaptureKVAudioEventsInFMODEventGroup("p/g"));
    EXPECT_TRUE(core->CaptureKVAudioEventsInFMODEventGroup("p/g"));
    EXPECT_TRUE(core->CaptureKVAudioEventsInFMODEventGroup("no/such/group"));
    EXPECT_EQ(2, Event(3)->GetManualReferences());
    EXPECT_EQ(2, Event(1)->GetManualReferences());
    EXPECT_EQ(0, Event(2)->GetManualReferences()) << "a subgroup is a group of its own";
    // Takes one reference from each event of the group, leaving 1 and 1. The two single releases
    // then bring e1 to 0 and find it there; the second still returns true, and e2 keeps its 1.
    EXPECT_TRUE(core->ReleaseKVAudioEventsInFMODEventGroup("p/g"));
    EXPECT_TRUE(core->ReleaseKVAudioEvent(GuidOf(3)));
    EXPECT_TRUE(core->ReleaseKVAudioEvent(GuidOf(3)));
    EXPECT_EQ(0, Event(3)->GetManualReferences()) << "a release at zero stays at zero";
    EXPECT_EQ(1, Event(1)->GetManualReferences());
}
