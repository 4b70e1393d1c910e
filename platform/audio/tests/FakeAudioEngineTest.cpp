/*
 * Checks the scripted fake engine through the same entry points and FMOD interfaces that real
 * callers use. Each test that needs an engine builds a FakeAudioEngine, installs it, describes
 * projects, events and categories on it, and then acts as the caller. Results come from the
 * script, and the fake writes down the calls it receives. Installation has to come before
 * FMOD_EventSystem_Create, which otherwise answers kNoEngine.
 */
#include "platform/audio/FakeAudioEngine.h"

#include <gtest/gtest.h>

namespace
{
// Sets the first field and the very last byte, so the printed form shows both ends: MakeGuid(7)
// reads 00000007-0000-0000-0000-000000000042 in the call list.
FMOD::EngineGuid MakeGuid(uint32_t first)
{
    FMOD::EngineGuid guid;
    guid.data1 = first;
    guid.data4[7] = 0x42;
    return guid;
}

// The caller's vector arrives as userData and must outlive the event's use of this callback.
FMOD::Result OnEnded(FMOD::Event*, int32_t type, void*, void*, void* userData)
{
    static_cast<std::vector<int32_t>*>(userData)->push_back(type);
    return FMOD::kOk;
}
} // namespace

TEST(FakeAudioEngine, WithoutAnInstalledEngineTheEntryPointsAnswerNoEngine)
{
    AudioEngine::Install(nullptr);
    // Starts as a pointer that is not null, so the check below proves that a failed create writes
    // null and does not merely leave the variable alone.
    FMOD::EventSystem* system = reinterpret_cast<FMOD::EventSystem*>(1);
    EXPECT_EQ(FMOD::kNoEngine, FMOD_EventSystem_Create(&system));
    EXPECT_EQ(nullptr, system);
    EXPECT_EQ(FMOD::kNoEngine, FMOD_Memory_GetStats(nullptr, nullptr));
}

TEST(FakeAudioEngine, AScriptedSessionIsRecordedCallByCall)
{
    FakeAudioEngine engine;
    AudioEngine::Install(&engine);
    FakeAudioEngine::FakeProject& project = engine.AddProject("base.fev", "base");
    FakeAudioEngine::FakeEvent& event =
        project.AddGroup("ui").AddGroup("menu").AddEvent("click", MakeGuid(7));
    // The script gives one Loading answer and then Ready, which the two getState calls further
    // down see in that order.
    event.SetIntProperty(FMOD::kEventPropertyWillTerminate, 1)
        .SetLoadScript({1, FakeAudioEngine::LoadScript::End::Ready});
    // With a single instance in the pool, one started event is enough to use it up.
    event.SetPoolSize(1);
    engine.MasterCategory().AddCategory("music");
    engine.Music().AddCue(3, "hub");
    // A queued result is used up by one call. The first setSpeakerMode gets 1000, the second falls
    // back to kOk, and both are recorded.
    engine.QueueResult("System::setSpeakerMode", 1000);

    FMOD::EventSystem* eventSystem = nullptr;
    ASSERT_EQ(FMOD::kOk, FMOD_EventSystem_Create(&eventSystem));
    FMOD::System* system = nullptr;
    ASSERT_EQ(FMOD::kOk, eventSystem->getSystemObject(&system));
    uint32_t version = 0;
    EXPECT_EQ(FMOD::kOk, system->getVersion(&version));
    EXPECT_EQ(0x00042605u, version);
    EXPECT_EQ(1000, system->setSpeakerMode(5)) << "the queued result";
    EXPECT_EQ(FMOD::kOk, system->setSpeakerMode(2)) << "then the standing one";

    FMOD::ProjectLoadInfo info;
    info.size = 24;
    info.keyText = "1234";
    info.field5 = 1;
    FMOD::EventProject* loaded = nullptr;
    ASSERT_EQ(FMOD::kOk, eventSystem->load("base.fev", &info, &loaded));
    FMOD::Event* infoHandle = nullptr;
    ASSERT_EQ(FMOD::kOk, eventSystem->getEvent("base/ui/menu/click", FMOD::kEventModeInfoOnly, &infoHandle));
    FMOD::EngineGuid guid;
    FMOD::EventInfo eventInfo;
    // getInfo writes the GUID through this pointer, so the storage has to be attached before the
    // call. The GUID read here is then used for the lookups by GUID.
    eventInfo.guid = &guid;
    ASSERT_EQ(FMOD::kOk, infoHandle->getInfo(nullptr, &eventInfo));
    EXPECT_EQ(7u, guid.data1);

    FMOD::Event* loading = nullptr;
    ASSERT_EQ(FMOD::kOk, eventSystem->getEventByGUID(&guid, FMOD::kEventModeNonBlocking, &loading));
    uint32_t state = 0;
    EXPECT_EQ(FMOD::kOk, loading->getState(&state));
    EXPECT_EQ(FMOD::kEventStateLoading, state);
    EXPECT_EQ(FMOD::kOk, loading->getState(&state));
    EXPECT_EQ(FMOD::kEventStateReady, state);

    FMOD::Event* instance = nullptr;
    ASSERT_EQ(FMOD::kOk, eventSystem->getEventByGUID(&guid, FMOD::kEventModeDefault, &instance));
    std::vector<int32_t> ended;
    EXPECT_EQ(FMOD::kOk, instance->setCallback(&OnEnded, &ended));
    EXPECT_EQ(FMOD::kOk, instance->start());
    FMOD::Event* second = nullptr;
    // The one instance is still playing, so the pool has nothing to hand out. The failed request
    // is recorded like the others.
    EXPECT_EQ(FMOD::kNoEventFree, eventSystem->getEventByGUID(&guid, FMOD::kEventModeDefault, &second));
    // This marks the instance and no more. The callback runs inside update, which is why the list
    // is still empty on the next line and holds one entry after it.
    event.Instances()[0]->EndOnNextUpdate();
    EXPECT_TRUE(ended.empty());
    EXPECT_EQ(FMOD::kOk, eventSystem->update());
    EXPECT_EQ((std::vector<int32_t>{FMOD::kEventCallbackEnded}), ended);
    EXPECT_EQ(FMOD::kOk, eventSystem->getEventByGUID(&guid, FMOD::kEventModeDefault, &second))
        << "an ended instance goes back to the pool";

    FMOD::MusicSystem* music = nullptr;
    ASSERT_EQ(FMOD::kOk, eventSystem->getMusicSystem(&music));
    FMOD::MusicIterator iterator;
    ASSERT_EQ(FMOD::kOk, music->getCues(&iterator, nullptr));
    ASSERT_NE(nullptr, iterator.value);
    EXPECT_STREQ("hub", iterator.value->name);
    ASSERT_EQ(FMOD::kOk, music->getNextCue(&iterator));
    // The end of the list is a kOk with a null value, not an error result.
    EXPECT_EQ(nullptr, iterator.value);

    // The whole session in order, refused calls included. Mode 6 is the information handle, 1 the
    // loading that does not block and 0 a playable instance. Scripting calls such as AddCue and
    // EndOnNextUpdate leave no trace, so a new line here means the caller side has made another
    // call.
    EXPECT_EQ((std::vector<std::string>{
                  "FMOD_EventSystem_Create()",
                  "EventSystem::getSystemObject()",
                  "System::getVersion()",
                  "System::setSpeakerMode(5)",
                  "System::setSpeakerMode(2)",
                  "EventSystem::load(\"base.fev\", 24, \"1234\", 1)",
                  "EventSystem::getEvent(\"base/ui/menu/click\", 6)",
                  "click: Event::getInfo()",
                  "EventSystem::getEventByGUID({00000007-0000-0000-0000-000000000042}, 1)",
                  "click: Event::getState()",
                  "click: Event::getState()",
                  "EventSystem::getEventByGUID({00000007-0000-0000-0000-000000000042}, 0)",
                  "click: Event::setCallback(callback)",
                  "click: Event::start()",
                  "EventSystem::getEventByGUID({00000007-0000-0000-0000-000000000042}, 0)",
                  "EventSystem::update()",
                  "EventSystem::getEventByGUID({00000007-0000-0000-0000-000000000042}, 0)",
                  "EventSystem::getMusicSystem()",
                  "MusicSystem::getCues()",
                  "MusicSystem::getNextCue()",
              }),
              engine.calls);
}

TEST(FakeAudioEngine, LoadsEndAsScriptedAndCategoriesFormATree)
{
    FakeAudioEngine engine;
    AudioEngine::Install(&engine);
    FakeAudioEngine::FakeProject& project = engine.AddProject("a.fev", "a");
    // With zero Loading answers the load has failed by the first query. Starting it still
    // succeeds, so the error shows in getState alone, as both its result and the state.
    project.AddGroup("g")
        .AddEvent("boom", MakeGuid(9))
        .SetLoadScript({0, FakeAudioEngine::LoadScript::End::ErrorOutOfMemory});
    FMOD::EventSystem* eventSystem = nullptr;
    ASSERT_EQ(FMOD::kOk, FMOD_EventSystem_Create(&eventSystem));
    FMOD::EventProject* loaded = nullptr;
    ASSERT_EQ(FMOD::kOk, eventSystem->load("a.fev", nullptr, &loaded));
    FMOD::EngineGuid guid = MakeGuid(9);
    FMOD::Event* loading = nullptr;
    ASSERT_EQ(FMOD::kOk, eventSystem->getEventByGUID(&guid, FMOD::kEventModeNonBlocking, &loading));
    uint32_t state = 0;
    EXPECT_EQ(FMOD::kOutOfMemory, loading->getState(&state));
    EXPECT_EQ(FMOD::kEventStateError, state);

    // AddCategory returns the new category, so ui goes under sfx and the master counts one child,
    // not two.
    engine.MasterCategory().AddCategory("sfx").AddCategory("ui");
    FMOD::EventCategory* master = nullptr;
    // Index -1 asks for the master category.
    ASSERT_EQ(FMOD::kOk, eventSystem->getCategoryByIndex(-1, &master));
    int32_t count = 0;
    EXPECT_EQ(FMOD::kOk, master->getNumCategories(&count));
    EXPECT_EQ(1, count);
    FMOD::EventCategory* sfx = nullptr;
    ASSERT_EQ(FMOD::kOk, master->getCategoryByIndex(0, &sfx));
    const char* name = nullptr;
    EXPECT_EQ(FMOD::kOk, sfx->getName(&name));
    EXPECT_STREQ("sfx", name);
    FMOD::ChannelGroup* group = nullptr;
    ASSERT_EQ(FMOD::kOk, sfx->getChannelGroup(&group));
    EXPECT_EQ(FMOD::kOk, group->setVolume(0.25f));
    // Looks the category up again from the engine's side, to show that the volume set through the
    // interface reached the fake's own object. If the lookup failed, the 0 would fail the
    // comparison.
    EXPECT_FLOAT_EQ(0.25f, engine.MasterCategory().getCategoryByIndex(0, &sfx) == FMOD::kOk
                               ? static_cast<FakeAudioEngine::FakeCategory*>(sfx)->ChannelGroup().volume
                               : 0.0f);
}
