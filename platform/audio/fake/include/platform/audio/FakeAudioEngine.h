/*
 * Implements the engine interfaces in memory so that tests decide what the audio library sees.
 * Content added by a test is owned by the engine through a tree of projects, groups, events and
 * categories, and the library reaches it through the event system from EventSystemCreate. The
 * nested fakes keep a reference to the outer engine, which holds the call record, the scripted
 * results and the system's answers. The engine therefore has to outlive the pointers it hands out.
 * Public fields serve in both directions, as answers to set and as state to read back.
 */
#pragma once

#include "platform/audio/AudioEngine.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A scriptable audio engine for the audio library's tests: the test builds projects, groups, events,
// categories and music content, scripts results per operation and per call, and reads back every call in
// order with its arguments. Calls are recorded as "Class::operation(arg, ...)".
class FakeAudioEngine : public AudioEngine
{
public:
    // Declared ahead because the classes refer to each other: an event points to its group, while
    // a group creates events.
    class FakeEvent;
    class FakeGroup;
    class FakeProject;
    class FakeCategory;
    class FakeChannel;
    class FakeChannelGroup;
    class FakeSystem;
    class FakeEventSystem;
    class FakeMusicSystem;
    class FakeMusicPrompt;

    // How a non-blocking load of an event's data proceeds over the polls of its state.
    struct LoadScript
    {
        enum class End
        {
            Ready,
            Error,
            ErrorOutOfMemory
        };
        // With Error as the end, a count of 2 describes a load that is still in progress for two
        // polls and then fails. The defaults describe one that succeeds without waiting.
        int loadingPolls = 0;
        End end = End::Ready;
    };

    class FakeChannel : public FMOD::Channel
    {
    public:
        FakeChannel(FakeAudioEngine& engine, std::string label) : m_engine(engine), m_label(std::move(label))
        {
        }
        FMOD::Result isPlaying(bool* playing) override;
        FMOD::Result isVirtual(bool* isVirtual) override;

        // The parameter of isPlaying has the same name and hides this field there, so the method's
        // body has to write this->playing.
        bool playing = false;
        // Cannot be called isVirtual, because the method already has that name in this class.
        bool isVirtualChannel = false;

    private:
        FakeAudioEngine& m_engine;
        std::string m_label;
    };

    class FakeChannelGroup : public FMOD::ChannelGroup
    {
    public:
        FakeChannelGroup(FakeAudioEngine& engine, std::string label)
            : m_engine(engine), m_label(std::move(label))
        {
        }
        FMOD::Result getNumChannels(int32_t* count) override;
        FMOD::Result getChannel(int32_t index, FMOD::Channel** channel) override;
        FMOD::Result setVolume(float volume) override;
        FMOD::Result setMute(bool mute) override;

        // Hidden by the parameter of setVolume, as mute is by that of setMute; both definitions
        // need this-> to reach the fields.
        float volume = 1.0f;
        bool mute = false;

    private:
        FakeAudioEngine& m_engine;
        std::string m_label;
        // Owned one by one, so a channel pointer given out by getChannel stays valid when the
        // vector grows. No public method adds a channel; the group's own methods have to create
        // them.
        std::vector<std::unique_ptr<FakeChannel>> m_channels;
    };

    class FakeParameter : public FMOD::EventParameter
    {
    public:
        FakeParameter(FakeAudioEngine& engine, std::string label)
            : m_engine(engine), m_label(std::move(label))
        {
        }
        FMOD::Result getRange(float* minimum, float* maximum) override;
        FMOD::Result setValue(float value) override;

        // These defaults stand for a parameter built directly; one made through
        // FakeEvent::AddParameter is given its range there.
        float minimum = 0.0f;
        float maximum = 1.0f;
        float value = 0.0f;

    private:
        FakeAudioEngine& m_engine;
        std::string m_label;
    };

    // An event of a project; the same class serves the information handle, the data-loading handle and the
    // playable instances handed out from the event's pool.
    class FakeEvent : public FMOD::Event
    {
    public:
        FakeEvent(FakeAudioEngine& engine, FakeGroup* group, std::string name, FMOD::EngineGuid guid);

        FMOD::Result getInfo(const char** name, FMOD::EventInfo* info) override;
        // Polling is what moves a scripted load along, so the number of calls matters: an extra
        // poll in the library can change what a test sees.
        FMOD::Result getState(uint32_t* state) override;
        FMOD::Result getParentGroup(FMOD::EventGroup** group) override;
        FMOD::Result set3DAttributes(const FMOD::Vector* position, const FMOD::Vector* velocity,
                                     const FMOD::Vector* orientation) override;
        // The void pointer carries no type, so the caller must pass an int32_t or a float to match
        // the property behind the index.
        FMOD::Result getPropertyByIndex(int32_t index, void* value) override;
        FMOD::Result getParameter(const char* name, FMOD::EventParameter** parameter) override;
        FMOD::Result getMemoryInfo(uint32_t memoryBits, uint32_t eventMemoryBits,
                                   uint32_t* bytesUsed) override;
        // One callback is kept per handle, and setting another replaces it.
        FMOD::Result setCallback(FMOD::EventCallback callback, void* userData) override;
        FMOD::Result start() override;
        FMOD::Result stop(bool immediate) override;
        FMOD::Result getMute(bool* mute) override;
        FMOD::Result setMute(bool mute) override;
        FMOD::Result getChannelGroup(FMOD::ChannelGroup** group) override;

        // Building the event.
        FakeEvent& SetIntProperty(int32_t index, int32_t value);
        FakeEvent& SetFloatProperty(int32_t index, float value);
        // Returns the parameter, not the event, so it ends a chain of the setters around it.
        FakeParameter& AddParameter(const std::string& name, float minimum, float maximum);
        FakeEvent& SetLoadScript(LoadScript script);
        // Limits how many playable instances the event's pool can supply; 4 unless set.
        FakeEvent& SetPoolSize(int count);
        FakeEvent& SetMemoryUsed(uint32_t bytes);
        uint32_t MemoryUsed() const { return m_memoryUsed; }

        // The playable instances handed out so far, in order.
        const std::vector<std::unique_ptr<FakeEvent>>& Instances() const { return m_instances; }
        // Ends a playing instance from inside the next EventSystem::update, with the end notification.
        void EndOnNextUpdate() { m_endPending = true; }

        const std::string& Name() const { return m_name; }
        const FMOD::EngineGuid& GetGuid() const { return m_guid; }
        FakeGroup* Group() const { return m_group; }
        // Returned by value, unlike Name(), because the event stores just its own part of the name
        // and the rest comes from the groups and project above it.
        std::string FullName() const;

        // State of one handle.
        bool playing = false;
        bool mute = false;
        // The event from AddEvent, its load handle and its instances are separate objects, each
        // with its own copy of these fields. To see what a playing sound was told, read them
        // through Instances(), not through the event that was added.
        bool dataLoaded = false;
        int channelsPlaying = 1;
        float audibility = 1.0f;
        FMOD::Vector position;
        FMOD::Vector velocity;
        // Held by value, so a pointer to it is good for as long as this handle exists. This also
        // requires FakeChannelGroup to be fully defined above.
        FakeChannelGroup channelGroup;

        // The engine's side: a load handle, a playable instance from the pool, and the end notifications due
        // in an update.
        FakeEvent* BeginLoad();
        // Reports through result as well as the return value, so a caller can pass on why no
        // instance was available.
        FakeEvent* HandOutInstance(FMOD::Result* result);
        // Carries out what EndOnNextUpdate asked for. The end notification thus reaches the
        // library while its own call to update is still running, and its callback has to cope with
        // that.
        void OnUpdate();

    private:
        FakeAudioEngine& m_engine;
        // Not owned; the group and the event both belong to the project.
        FakeGroup* m_group;
        std::string m_name;
        FMOD::EngineGuid m_guid;
        // The constructor takes no source, so this is null until it is set on a handle made from
        // another event.
        FakeEvent* m_source = nullptr;
        // Integer and float properties share this map as 32 raw bits. A float has to go in by its
        // bit pattern, 1.0f as 0x3F800000, since a numeric conversion would drop its fraction.
        std::map<int32_t, uint32_t> m_properties;
        std::map<std::string, std::unique_ptr<FakeParameter>> m_parameters;
        LoadScript m_loadScript;
        // Progress through m_loadScript, kept per handle.
        int m_pollsSeen = 0;
        // Needed because load handles and playable instances are of the same class and getState
        // has to tell them apart.
        bool m_isLoadHandle = false;
        int m_poolSize = 4;
        uint32_t m_memoryUsed = 0;
        // A single slot, so an event has at most one load handle at a time. BeginLoad returns a
        // plain pointer into it, which the caller must not delete.
        std::unique_ptr<FakeEvent> m_loadHandle;
        // Held through pointers so that instances already given to the library keep their address
        // as more are handed out.
        std::vector<std::unique_ptr<FakeEvent>> m_instances;
        // Null until the library sets one, so it has to be checked before an end is notified.
        FMOD::EventCallback m_callback = nullptr;
        void* m_userData = nullptr;
        bool m_endPending = false;
    };

    class FakeGroup : public FMOD::EventGroup
    {
    public:
        FakeGroup(FakeAudioEngine& engine, FakeProject& project, FakeGroup* parent, std::string name)
            : m_engine(engine), m_project(project), m_parent(parent), m_name(std::move(name))
        {
        }
        FMOD::Result getName(const char** name) override;
        FMOD::Result getParentGroup(FMOD::EventGroup** group) override;
        FMOD::Result getParentProject(FMOD::EventProject** project) override;
        FMOD::Result freeEventData(FMOD::Event* event, bool waitUntilReady) override;

        FakeGroup& AddGroup(const std::string& name);
        // The new event is owned by the project and not by this group, which has no list of
        // events. That gives events from different groups one common numbering.
        FakeEvent& AddEvent(const std::string& name, FMOD::EngineGuid guid);

        const std::string& Name() const { return m_name; }
        FakeGroup* Parent() const { return m_parent; }
        FakeProject& Project() const { return m_project; }

    private:
        FakeAudioEngine& m_engine;
        FakeProject& m_project;
        // Null for a group directly under the project.
        FakeGroup* m_parent;
        std::string m_name;
        std::vector<std::unique_ptr<FakeGroup>> m_groups;
    };

    class FakeProject : public FMOD::EventProject
    {
    public:
        FakeProject(FakeAudioEngine& engine, std::string fileName, std::string name)
            : m_engine(engine), m_fileName(std::move(fileName)), m_name(std::move(name))
        {
        }
        FMOD::Result getName(const char** name) override;
        FMOD::Result getNumEvents(int32_t* count) override;
        // The number follows the order of the AddEvent calls across all groups of the project, so
        // reordering them in a test changes which event an id finds.
        FMOD::Result getEventByProjectID(int32_t projectID, uint32_t mode, FMOD::Event** event) override;
        FMOD::Result stop(bool immediate) override;
        FMOD::Result release() override;

        FakeGroup& AddGroup(const std::string& name);

        const std::string& FileName() const { return m_fileName; }
        const std::string& Name() const { return m_name; }
        // Starts false because a test builds the project before the library loads it; existing
        // content does not mean loaded content.
        bool loaded = false;

    private:
        // Lets FakeGroup::AddEvent reach the private m_events, where the project keeps the events
        // of its groups.
        friend class FakeGroup;
        FakeAudioEngine& m_engine;
        std::string m_fileName;
        std::string m_name;
        std::vector<std::unique_ptr<FakeGroup>> m_groups;
        // Every event of the project in the order added, which is its project-relative numbering.
        std::vector<std::unique_ptr<FakeEvent>> m_events;
    };

    class FakeCategory : public FMOD::EventCategory
    {
    public:
        FakeCategory(FakeAudioEngine& engine, std::string name);
        FMOD::Result getName(const char** name) override;
        FMOD::Result getNumCategories(int32_t* count) override;
        FMOD::Result getCategoryByIndex(int32_t index, FMOD::EventCategory** category) override;
        FMOD::Result getChannelGroup(FMOD::ChannelGroup** group) override;

        FakeCategory& AddCategory(const std::string& name);
        // Gives the test the concrete group, so it can read the volume and mute that the library
        // set through the interface.
        FakeChannelGroup& ChannelGroup() { return m_channelGroup; }

    private:
        FakeAudioEngine& m_engine;
        std::string m_name;
        // Subcategories are owned by their parent, which makes the master category the owner of
        // the whole tree.
        std::vector<std::unique_ptr<FakeCategory>> m_children;
        FakeChannelGroup m_channelGroup;
    };

    class FakeMusicPrompt : public FMOD::MusicPrompt
    {
    public:
        FakeMusicPrompt(FakeAudioEngine& engine, uint32_t cueID) : m_engine(engine), m_cueID(cueID) {}
        FMOD::Result begin() override;
        FMOD::Result end() override;
        // Lets a test see whether the prompt is running without searching the recorded calls.
        bool begun = false;

    private:
        FakeAudioEngine& m_engine;
        uint32_t m_cueID;
    };

    class FakeMusicSystem : public FMOD::MusicSystem
    {
    public:
        explicit FakeMusicSystem(FakeAudioEngine& engine) : m_engine(engine) {}
        FMOD::Result reset() override;
        // Starts a walk that getNextCue continues with the same iterator; getParameters and
        // getNextParameter pair up in the same way.
        FMOD::Result getCues(FMOD::MusicIterator* iterator, const char* filter) override;
        FMOD::Result getNextCue(FMOD::MusicIterator* iterator) override;
        FMOD::Result getParameters(FMOD::MusicIterator* iterator, const char* filter) override;
        FMOD::Result getNextParameter(FMOD::MusicIterator* iterator) override;
        FMOD::Result prepareCue(uint32_t cueID, FMOD::MusicPrompt** prompt) override;
        FMOD::Result getParameterValue(uint32_t parameterID, float* value) override;
        FMOD::Result setParameterValue(uint32_t parameterID, float value) override;
        FMOD::Result freeSoundData(bool waitUntilReady) override;

        void AddCue(uint32_t id, const std::string& name);
        void AddParameter(uint32_t id, const std::string& name, float value = 0.0f);
        float ParameterValue(uint32_t id) const;
        FakeMusicPrompt* Prompt(uint32_t cueID) const;

    private:
        // Serves cues and parameters alike; value has a meaning for parameters alone and stays 0
        // for a cue.
        struct Entry
        {
            std::string name;
            FMOD::MusicEntity entity;
            float value = 0.0f;
        };
        // Shared by the four iteration methods. The operation name keeps their recorded calls and
        // scripted results apart, and first separates starting a walk from moving on.
        FMOD::Result Walk(const char* operation, std::deque<Entry>& entries, FMOD::MusicIterator* iterator,
                          bool first);

        FakeAudioEngine& m_engine;
        // Adding at the end of a deque leaves existing elements where they are, so a pointer to an
        // entry survives later additions; in a vector it might not.
        std::deque<Entry> m_cues;
        std::deque<Entry> m_parameters;
        // Keyed by cue id, so there is at most one prompt for each cue.
        std::map<uint32_t, std::unique_ptr<FakeMusicPrompt>> m_prompts;
    };

    // Holds no state of its own; the version, driver and usage figures it can answer with are
    // public fields of the engine.
    class FakeSystem : public FMOD::System
    {
    public:
        explicit FakeSystem(FakeAudioEngine& engine) : m_engine(engine) {}
        FMOD::Result getVersion(uint32_t* version) override;
        FMOD::Result setOutput(int32_t output) override;
        FMOD::Result setSoftwareChannels(int32_t count) override;
        FMOD::Result setSoftwareFormat(int32_t sampleRate, int32_t format, int32_t outputChannels,
                                       int32_t maxInputChannels, int32_t resampler) override;
        FMOD::Result setDSPBufferSize(uint32_t bufferLength, int32_t bufferCount) override;
        FMOD::Result setAdvancedSettings(FMOD::AdvancedSettings* settings) override;
        FMOD::Result set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale) override;
        FMOD::Result getDriverCaps(int32_t driver, uint32_t* caps, int32_t* controlPanelSpeakerMode) override;
        FMOD::Result getDriverInfo(int32_t driver, char* name, int32_t nameLength) override;
        FMOD::Result setSpeakerMode(int32_t speakerMode) override;
        FMOD::Result setHardwareChannels(int32_t min2D, int32_t max2D, int32_t min3D, int32_t max3D) override;
        FMOD::Result getCPUUsage(float* dsp, float* stream, float* geometry, float* update,
                                 float* total) override;
        FMOD::Result getChannel(int32_t index, FMOD::Channel** channel) override;

    private:
        FakeAudioEngine& m_engine;
    };

    class FakeEventSystem : public FMOD::EventSystem
    {
    public:
        explicit FakeEventSystem(FakeAudioEngine& engine) : m_engine(engine) {}
        FMOD::Result init(int32_t maxChannels, uint32_t initFlags, void* extraDriverData,
                          uint32_t eventFlags) override;
        FMOD::Result getSystemObject(FMOD::System** system) override;
        FMOD::Result setMediaPath(const char* path) override;
        FMOD::Result load(const char* fileName, FMOD::ProjectLoadInfo* info,
                          FMOD::EventProject** project) override;
        FMOD::Result getCategoryByIndex(int32_t index, FMOD::EventCategory** category) override;
        FMOD::Result getEvent(const char* fullName, uint32_t mode, FMOD::Event** event) override;
        FMOD::Result getEventByGUID(const FMOD::EngineGuid* guid, uint32_t mode,
                                    FMOD::Event** event) override;
        // The engine keeps a single set of listener vectors, without an index for the listener.
        FMOD::Result set3DListenerAttributes(int32_t listener, const FMOD::Vector* position,
                                             const FMOD::Vector* velocity, const FMOD::Vector* forward,
                                             const FMOD::Vector* up) override;
        // The point at which pending ends of events take effect; a test that calls EndOnNextUpdate
        // sees nothing happen before this runs.
        FMOD::Result update() override;
        FMOD::Result getMusicSystem(FMOD::MusicSystem** music) override;
        FMOD::Result release() override;

    private:
        FakeAudioEngine& m_engine;
    };

    FakeAudioEngine();
    ~FakeAudioEngine() override;

    FMOD::Result MemoryInitialize(void* poolBlock, int32_t poolLength, FMOD::MemoryAllocate allocate,
                                  FMOD::MemoryReallocate reallocate, FMOD::MemoryFree free,
                                  uint32_t memoryTypeFlags) override;
    FMOD::Result MemoryGetStats(int32_t* currentAllocated, int32_t* maximumAllocated) override;
    FMOD::Result EventSystemCreate(FMOD::EventSystem** eventSystem) override;

    // Results: the next calls of an operation ("System::setSpeakerMode") answer the queued results in order,
    // then kOk.
    void QueueResult(const std::string& operation, FMOD::Result result, int times = 1);

    // Content.
    FakeProject& AddProject(const std::string& fileName, const std::string& projectName);
    FakeCategory& MasterCategory() { return m_master; }
    FakeMusicSystem& Music() { return m_music; }
    // The returned reference stays valid as more channels are added, so a test can change the
    // channel's flags later on.
    FakeChannel& AddSystemChannel(bool playing, bool isVirtual);
    FakeEvent* FindEvent(const FMOD::EngineGuid& guid) const;

    // Answers of the system.
    uint32_t version = 0x00042605;
    uint32_t driverCaps = 0;
    int32_t controlPanelSpeakerMode = 2;
    std::string driverName = "Stand-in audio device";
    // False: the name is copied as far as it fits without a terminator, as some drivers hand it over.
    bool driverNameTerminated = true;
    // Can be set directly; with countEventMemory on, loads and frees then move it from that
    // starting value.
    int32_t memoryCurrent = 0;
    // When set, an event's data that loads adds its memory to memoryCurrent and freeing it takes it off
    // again.
    bool countEventMemory = false;
    int32_t memoryMaximum = 0;
    float cpuDsp = 0.0f;
    float cpuStream = 0.0f;
    float cpuGeometry = 0.0f;
    float cpuUpdate = 0.0f;
    float cpuTotal = 0.0f;

    // What the engine was told.
    std::vector<std::string> calls;
    bool eventSystemCreated = false;
    bool eventSystemReleased = false;
    FMOD::Vector listenerPosition, listenerVelocity, listenerForward, listenerUp;

    // Records one call and answers its scripted result.
    FMOD::Result Call(const std::string& text, const std::string& operation);

private:
    // Results leave the queue in the order they were added; an operation without a script, or with
    // an empty one, succeeds.
    struct Script
    {
        std::deque<FMOD::Result> queued;
    };

    // The key must match the operation text given to Call exactly, letter for letter; a result
    // queued under a misspelt name is never used.
    std::map<std::string, Script> m_scripts;
    std::vector<std::unique_ptr<FakeProject>> m_projects;
    // Plain pointers for finding events across projects. The projects own the events, so an entry
    // must not be used after its project is destroyed.
    std::vector<FakeEvent*> m_events;
    std::vector<std::unique_ptr<FakeChannel>> m_systemChannels;
    // This and the members below are built with a reference to the engine. Being declared last,
    // they come after the call record and scripts are ready and are destroyed before them.
    FakeCategory m_master;
    FakeMusicSystem m_music;
    FakeSystem m_system;
    FakeEventSystem m_eventSystem;
};

// Text of a call's arguments, as the recorded calls show them.
std::string FakeAudioArg(int64_t value);
// A float argument picks this overload by promotion. An int32_t, uint32_t or bool converts equally
// well to int64_t and to double, which makes the call ambiguous, so such arguments need a cast to
// int64_t.
std::string FakeAudioArg(double value);
std::string FakeAudioArg(const char* text);
// Taken by pointer because the engine's calls allow a vector to be left out, as set3DAttributes
// does with orientation.
std::string FakeAudioArg(const FMOD::Vector* vector);
std::string FakeAudioArg(const FMOD::EngineGuid& guid);
