/*
 * Declares the objects behind the FMOD interfaces and the Impl they work on. A call on a handle
 * reaches the Impl through an engine reference, its own or that of its category or project, and
 * the settings, voices and memory counts live there. A Project owns its groups and EventDefs; an
 * EventDef owns an information handle, a loader handle and a pool of instances sharing one OpenAL
 * buffer. Sound data travels as a LoadJob to the loader thread and comes back into the EventDef
 * through PollLoad. The raw pointers between these objects own nothing, so what they point at must
 * outlive them.
 */
#pragma once

#include "OpenALOutput.h"
#include "platform/audio/AudioManifest.h"
#include "platform/audio/SoundFileDecoder.h"
#include "platform/audio/StandInAudioEngine.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The engine objects of the stand-in. One Impl owns them all; every handle reaches it through its owner.
namespace standin
{
class Category;
class EventDef;
class EventHandle;
class Group;
class Project;

class Channel : public FMOD::Channel
{
public:
    FMOD::Result isPlaying(bool* playing) override;
    FMOD::Result isVirtual(bool* isVirtual) override;
    // Not owned. It is null for a channel with no event behind it, such as the Impl's idle
    // channel, so a query has to allow for that.
    EventHandle* instance = nullptr;
};

// Lives by value inside its Category and refers back to it. A Category must therefore stay at one
// address for life; moving it would leave this reference on the old object.
class ChannelGroup : public FMOD::ChannelGroup
{
public:
    explicit ChannelGroup(Category& category) : m_category(category) {}
    FMOD::Result getNumChannels(int32_t* count) override;
    FMOD::Result getChannel(int32_t index, FMOD::Channel** channel) override;
    FMOD::Result setVolume(float volume) override;
    FMOD::Result setMute(bool mute) override;

    // This category's own factor, not the resulting level. With 0.5 here, 0.5 on the parent and 1
    // above that, EffectiveGain gives 0.25, and a mute at any of the levels makes it 0.
    float volume = 1.0f;
    bool mute = false;

private:
    Category& m_category;
};

class Category : public FMOD::EventCategory
{
public:
    // The group receives a reference to a category still under construction. That works because
    // the ChannelGroup constructor stores the reference and reads nothing through it.
    Category(StandInAudioEngine::Impl& engine, Category* parent, std::string name)
        : engine(engine), parent(parent), name(std::move(name)), group(*this)
    {
    }
    FMOD::Result getName(const char** name) override;
    FMOD::Result getNumCategories(int32_t* count) override;
    FMOD::Result getCategoryByIndex(int32_t index, FMOD::EventCategory** category) override;
    FMOD::Result getChannelGroup(FMOD::ChannelGroup** group) override;

    // Returns a reference, so the signature has no answer for a missing child. One call goes down
    // one level: a path such as sfx/steps takes two.
    Category& Child(const std::string& childName);
    // The product of the volumes from here to the master, 0 when any of them is muted.
    float EffectiveGain() const;

    StandInAudioEngine::Impl& engine;
    // The parent owns this object through its children list, so the pointer stays good for as long
    // as the child exists.
    Category* parent;
    std::string name;
    ChannelGroup group;
    // Held by pointer so that a growing list leaves the categories in place; handles given to
    // callers, the children's parent pointers and the groups' references rely on that.
    std::vector<std::unique_ptr<Category>> children;
};

class Parameter : public FMOD::EventParameter
{
public:
    FMOD::Result getRange(float* minimum, float* maximum) override;
    FMOD::Result setValue(float value) override;

    AudioManifestParameter manifest;
    float value = 0.0f;
};

// An event's information handle, its data-loading handle or one playable instance of its pool.
class EventHandle : public FMOD::Event
{
public:
    // An EventDef has one slot each for Info and Loader but a whole list of Instance handles. They
    // share one class, so code that plays or loads has to look at the role first.
    enum class Role
    {
        Info,
        Loader,
        Instance
    };
    EventHandle(EventDef& def, Role role);

    FMOD::Result getInfo(const char** name, FMOD::EventInfo* info) override;
    FMOD::Result getState(uint32_t* state) override;
    FMOD::Result getParentGroup(FMOD::EventGroup** group) override;
    FMOD::Result set3DAttributes(const FMOD::Vector* position, const FMOD::Vector* velocity,
                                 const FMOD::Vector* orientation) override;
    FMOD::Result getPropertyByIndex(int32_t index, void* value) override;
    FMOD::Result getParameter(const char* name, FMOD::EventParameter** parameter) override;
    FMOD::Result getMemoryInfo(uint32_t memoryBits, uint32_t eventMemoryBits, uint32_t* bytesUsed) override;
    FMOD::Result setCallback(FMOD::EventCallback callback, void* userData) override;
    FMOD::Result start() override;
    FMOD::Result stop(bool immediate) override;
    FMOD::Result getMute(bool* mute) override;
    FMOD::Result setMute(bool mute) override;
    FMOD::Result getChannelGroup(FMOD::ChannelGroup** group) override;

    void ResetForHandOut();
    float Gain() const;
    float Length() const;

    EventDef& def;
    Role role;
    std::vector<std::unique_ptr<Parameter>> parameters;
    // Playing says nothing about being heard. An instance beyond the number of voices goes on
    // playing without a source, which is what a virtual channel reports.
    bool playing = false;
    bool fading = false;
    bool muted = false;
    float fadeRemaining = 0.0f;
    // The place within the sound; the place in the world is position3D.
    double position = 0.0;
    uint64_t startOrder = 0;
    // An OpenAL source name on loan from the Impl's list, with 0 standing for none. The Impl
    // generates the sources, so an instance gives its source back and does not delete it.
    ALuint source = 0;
    FMOD::Vector position3D;
    FMOD::Vector velocity3D;
    FMOD::EventCallback callback = nullptr;
    // Belongs to whoever set the callback and must stay valid for as long as the callback can
    // still be called.
    void* userData = nullptr;
    Channel channel;
};

// A sound file being decoded on the loader thread.
struct LoadJob
{
    // The job is shared between the loader queue and its EventDef, so it survives whichever lets
    // go first. Its flags are plain bools, so what one thread writes may be read by another under
    // a lock only.
    std::string path;
    // Tells that the work is over, well or badly. Then decoded tells which: the sound is there on
    // success, the error text on failure.
    bool done = false;
    bool decoded = false;
    DecodedSound sound;
    std::string error;
};

class EventDef
{
public:
    // A load goes from None through Loading to Ready or Error, and freeing the data leads back to
    // None.
    enum class Data
    {
        None,
        Loading,
        Ready,
        Error
    };

    AudioManifestEvent manifest;
    std::string fullName;
    Project* project = nullptr;
    Group* group = nullptr;
    Category* category = nullptr;
    std::unique_ptr<EventHandle> info;
    std::unique_ptr<EventHandle> loader;
    // The pool sets how many copies can sound at once. With two instances both playing, a third
    // request finds none free and gets kNoEventFree.
    std::vector<std::unique_ptr<EventHandle>> instances;
    Data data = Data::None;
    // Keeps the reason next to the Error state, since a load that does not fit in memory and a
    // file that does not decode give callers different results.
    FMOD::Result dataResult = FMOD::kOk;
    std::shared_ptr<LoadJob> job;
    // One buffer serves the whole pool. OpenAL refuses to delete a buffer still attached to a
    // source, so the instances have to let go of it before the data is freed.
    ALuint buffer = 0;
    // The size counted against the memory budget, once per event however many instances play. Two
    // seconds of 16-bit mono at 48000 Hz are 2 * 48000 * 2 = 192000 bytes.
    size_t bytes = 0;
    double seconds = 0.0;
};

// A node in the tree of names. It holds subgroups but no events: those are in the project's flat
// list and point back here through EventDef::group.
class Group : public FMOD::EventGroup
{
public:
    FMOD::Result getName(const char** name) override;
    FMOD::Result getParentGroup(FMOD::EventGroup** group) override;
    FMOD::Result getParentProject(FMOD::EventProject** project) override;
    FMOD::Result freeEventData(FMOD::Event* event, bool waitUntilReady) override;

    std::string name;
    std::string fullName;
    Group* parent = nullptr;
    Project* project = nullptr;
    std::vector<std::unique_ptr<Group>> groups;
};

// Members are destroyed in reverse order, so the events go before the groups they point at. Keep
// groups declared ahead of events.
class Project : public FMOD::EventProject
{
public:
    explicit Project(StandInAudioEngine::Impl& engine) : engine(engine) {}
    FMOD::Result getName(const char** name) override;
    FMOD::Result getNumEvents(int32_t* count) override;
    FMOD::Result getEventByProjectID(int32_t projectID, uint32_t mode, FMOD::Event** event) override;
    FMOD::Result stop(bool immediate) override;
    // The Impl owns the project, so after this the pointer and the handles of its events must not
    // be used.
    FMOD::Result release() override;

    StandInAudioEngine::Impl& engine;
    std::string name;
    std::vector<std::unique_ptr<Group>> groups;
    std::vector<std::unique_ptr<EventDef>> events;
    std::vector<AudioManifestCue> cues;
    std::vector<AudioManifestMusicParameter> musicParameters;
};

class MusicPrompt : public FMOD::MusicPrompt
{
public:
    // Takes its own copy of the cue, so the prompt does not depend on the project's cue list
    // staying in place.
    MusicPrompt(StandInAudioEngine::Impl& engine, AudioManifestCue cue) : engine(engine), cue(std::move(cue))
    {
    }
    FMOD::Result begin() override;
    FMOD::Result end() override;

    StandInAudioEngine::Impl& engine;
    AudioManifestCue cue;
    // What begin started and end has to stop; null while nothing has been started.
    FMOD::Event* playing = nullptr;
};

class MusicSystem : public FMOD::MusicSystem
{
public:
    explicit MusicSystem(StandInAudioEngine::Impl& engine) : engine(engine) {}
    FMOD::Result reset() override;
    FMOD::Result getCues(FMOD::MusicIterator* iterator, const char* filter) override;
    FMOD::Result getNextCue(FMOD::MusicIterator* iterator) override;
    FMOD::Result getParameters(FMOD::MusicIterator* iterator, const char* filter) override;
    FMOD::Result getNextParameter(FMOD::MusicIterator* iterator) override;
    FMOD::Result prepareCue(uint32_t cueID, FMOD::MusicPrompt** prompt) override;
    FMOD::Result getParameterValue(uint32_t parameterID, float* value) override;
    FMOD::Result setParameterValue(uint32_t parameterID, float value) override;
    FMOD::Result freeSoundData(bool waitUntilReady) override;

    // Rebuilt from the loaded projects whenever one is loaded or released.
    void Rebuild();
    void Clear();

    StandInAudioEngine::Impl& engine;

private:
    // Keeps the name's characters beside the entity handed to callers, whose name is a plain C
    // string and needs storage that lasts.
    struct Entry
    {
        std::string name;
        FMOD::MusicEntity entity;
    };
    // Serves cues and parameters alike: first is true for the get calls and false for the next
    // ones. Being static, it keeps no place of its own, so the position travels in the caller's
    // iterator. A null value there marks the end.
    static FMOD::Result Walk(std::deque<Entry>& entries, FMOD::MusicIterator* iterator, bool first);

    // A deque does not move its elements when it grows at the end, so pointers into the entries
    // hold until the list is rebuilt or cleared.
    std::deque<Entry> m_cues;
    std::deque<Entry> m_parameters;
    // Current values by parameter id. An id that is not here is answered with kNotFound, also when
    // setting, so setting never adds a parameter.
    std::map<uint32_t, float> m_values;
    std::map<uint32_t, std::unique_ptr<MusicPrompt>> m_prompts;
};

// Has no state but the engine reference. Settings made here are kept in the Impl, which is why
// they can be made before the event system is initialised.
class System : public FMOD::System
{
public:
    explicit System(StandInAudioEngine::Impl& engine) : engine(engine) {}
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

    StandInAudioEngine::Impl& engine;
};

class EventSystem : public FMOD::EventSystem
{
public:
    explicit EventSystem(StandInAudioEngine::Impl& engine) : engine(engine) {}
    FMOD::Result init(int32_t maxChannels, uint32_t initFlags, void* extraDriverData,
                      uint32_t eventFlags) override;
    FMOD::Result getSystemObject(FMOD::System** system) override;
    FMOD::Result setMediaPath(const char* path) override;
    FMOD::Result load(const char* fileName, FMOD::ProjectLoadInfo* info,
                      FMOD::EventProject** project) override;
    FMOD::Result getCategoryByIndex(int32_t index, FMOD::EventCategory** category) override;
    // The mode picks the kind of handle: the shared information handle, the loader handle that
    // starts a load without waiting, or a free instance from the pool.
    FMOD::Result getEvent(const char* fullName, uint32_t mode, FMOD::Event** event) override;
    FMOD::Result getEventByGUID(const FMOD::EngineGuid* guid, uint32_t mode, FMOD::Event** event) override;
    FMOD::Result set3DListenerAttributes(int32_t listener, const FMOD::Vector* position,
                                         const FMOD::Vector* velocity, const FMOD::Vector* forward,
                                         const FMOD::Vector* up) override;
    FMOD::Result update() override;
    FMOD::Result getMusicSystem(FMOD::MusicSystem** music) override;
    FMOD::Result release() override;

    StandInAudioEngine::Impl& engine;
};
} // namespace standin

class StandInAudioEngine::Impl
{
public:
    explicit Impl(StandInAudioEngine::Settings settings);
    ~Impl();

    standin::EventSystem& EventSystem() { return m_eventSystem; }
    OpenALOutput& Output() { return m_output; }
    bool RenderLoopback(float* interleavedStereo, int32_t frames);
    void SetMemoryBudget(uint64_t bytes) { m_budget = bytes; }
    // Either pointer may be null when the caller wants one figure. The counters are 64-bit but the
    // results are 32-bit.
    void GetMemoryStats(int32_t* current, int32_t* maximum) const;

    // The event system's work.
    FMOD::Result Init(int32_t maxChannels, uint32_t initFlags);
    FMOD::Result Load(const std::string& fileName, FMOD::EventProject** project);
    void ReleaseProject(standin::Project& project);
    void ReleaseAll();
    FMOD::Result Update();
    // Takes a pointer where its neighbours take references, so a result of FindByName or
    // FindByGuid can go straight in, null for an unknown event included.
    FMOD::Result GetEvent(standin::EventDef* def, uint32_t mode, FMOD::Event** event);
    standin::EventDef* FindByGuid(const FMOD::EngineGuid& guid) const;
    standin::EventDef* FindByName(const std::string& fullName) const;
    void SetListener(const FMOD::Vector* position, const FMOD::Vector* velocity, const FMOD::Vector* forward,
                     const FMOD::Vector* up);
    void Set3DSettings(float dopplerScale, float distanceFactor);

    // Events.
    void BeginLoad(standin::EventDef& def);
    // Takes a finished decode in; with wait, finishes it here first.
    void PollLoad(standin::EventDef& def, bool wait);
    void FreeData(standin::EventDef& def);
    FMOD::Result Start(standin::EventHandle& instance);
    void Stop(standin::EventHandle& instance, bool immediate);
    // Ends a playing instance now; its end notification waits for the update.
    void End(standin::EventHandle& instance);
    void ApplySource(standin::EventHandle& instance);
    float DistanceGain(const standin::EventHandle& instance) const;
    FMOD::Vector Oriented(const FMOD::Vector& v) const;
    bool GetIsInitialised() const { return m_initialised; }
    FMOD::Channel* ChannelAt(int32_t index);
    // The playing instances in the order they started.
    const std::vector<standin::EventHandle*>& PlayingInstances() const { return m_playing; }

    standin::Category& Master() { return m_master; }
    standin::System& SystemObject() { return m_system; }
    standin::MusicSystem& Music() { return m_music; }
    const std::vector<std::unique_ptr<standin::Project>>& Projects() const { return m_projects; }

    std::string mediaPath;
    int32_t output = 0;
    int32_t softwareChannels = 32;
    int32_t sampleRate = 48000;

private:
    void AssignVoices();
    void LoaderMain();
    double Elapsed();

    StandInAudioEngine::Settings m_settings;
    standin::System m_system;
    standin::EventSystem m_eventSystem;
    standin::MusicSystem m_music;
    standin::Category m_master;
    OpenALOutput m_output;
    bool m_initialised = false;
    bool m_rightHanded = false;
    int32_t m_maxChannels = 0;
    float m_dopplerScale = 1.0f;
    float m_distanceFactor = 1.0f;
    FMOD::Vector m_listenerPosition;
    std::vector<std::unique_ptr<standin::Project>> m_projects;
    std::vector<ALuint> m_freeSources;
    std::vector<ALuint> m_allSources;
    std::vector<standin::EventHandle*> m_ended;
    std::vector<standin::EventHandle*> m_endedScratch;
    std::vector<standin::EventHandle*> m_playing;
    std::vector<standin::EventHandle*> m_playingScratch;
    std::vector<std::pair<float, standin::EventHandle*>> m_ranked;
    // Stands in for a channel number within range that has no playing instance, so the caller
    // still gets a channel to query.
    standin::Channel m_idleChannel;
    uint64_t m_startCounter = 0;
    uint64_t m_budget = 0;
    uint64_t m_used = 0;
    uint64_t m_peak = 0;
    int64_t m_renderedFrames = 0;
    std::chrono::steady_clock::time_point m_lastUpdate;
    std::mutex m_loaderMutex;
    std::condition_variable m_loaderWake;
    std::deque<std::shared_ptr<standin::LoadJob>> m_loaderQueue;
    // A plain bool shared with the loader thread. It has to be set under m_loaderMutex and
    // followed by a wake, or the thread could miss it and sleep on.
    bool m_loaderStop = false;
    // Destroying a thread that is still joinable ends the program, so the destructor must stop and
    // join it first. It is declared last, so the mutex and queue it uses exist before it.
    std::thread m_loader;
};
