#pragma once

#include <cstdint>

// The audio engine the audio library plays through: an event system over a low-level mixer, with projects of
// events in groups, categories with their channel groups, and an adaptive music system. Only the audio
// library calls it. Every operation answers an engine result: kOk, kOutOfMemory (the caller may free unused
// engine memory and retry once), kNoEventFree (no playable event could be handed out) or one of our own
// failure codes; anything but kOk fails the calling operation.
namespace FMOD
{
using Result = int32_t;

constexpr Result kOk = 0;
constexpr Result kOutOfMemory = 44;
constexpr Result kNoEventFree = 84;
// Our own codes, above the engine's.
constexpr Result kFailed = 1000;
constexpr Result kInvalidArgument = 1001;
constexpr Result kNotFound = 1002;
constexpr Result kNoEngine = 1003;

// Event modes of the event look-ups.
constexpr uint32_t kEventModeDefault = 0;     // a playable instance from the event's pool
constexpr uint32_t kEventModeNonBlocking = 1; // load the event's data without blocking
constexpr uint32_t kEventModeInfoOnly = 6;    // information only, no sound data

// Event state flags of Event::getState.
constexpr uint32_t kEventStateReady = 1;
constexpr uint32_t kEventStateLoading = 2;
constexpr uint32_t kEventStateError = 4;
constexpr uint32_t kEventStatePlaying = 8;

// Property indices of Event::getPropertyByIndex.
constexpr int32_t kEventPropertyMode = 14;
constexpr int32_t kEventPropertyRolloffFlags = 16;
constexpr int32_t kEventPropertyMinDistance = 17;
constexpr int32_t kEventPropertyMaxDistance = 18;
constexpr int32_t kEventPropertyWillTerminate = 47;

// Event callback type: the event has ended.
constexpr int32_t kEventCallbackEnded = 4;

struct Vector
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// 32-bit, 16-bit, 16-bit and eight bytes: 16 bytes in memory.
struct EngineGuid
{
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    uint8_t data4[8] = {};
};
static_assert(sizeof(EngineGuid) == 16);

// What a project load is told: size 24 in the first field, the key text only for a non-zero key, 1 in the
// fifth field.
struct ProjectLoadInfo
{
    uint32_t size = 0;
    const char* keyText = nullptr;
    uint32_t field3 = 0;
    uint32_t field4 = 0;
    uint32_t field5 = 0;
    uint32_t field6 = 0;
};

// The 72-byte advanced settings: the record's size at byte 0, the MPEG decoder count at byte 4, the ADPCM
// decoder count at byte 8; the rest is zero.
struct AdvancedSettings
{
    uint32_t words[18] = {};
};
static_assert(sizeof(AdvancedSettings) == 72);

// What Event::getInfo fills. guid, when not null, receives the event's GUID.
struct EventInfo
{
    EngineGuid* guid = nullptr;
    int32_t channelsPlaying = 0;
    float audibility = 0.0f;
};

// An entry of the music system's cue or parameter walk.
struct MusicEntity
{
    const char* name = nullptr;
    uint32_t id = 0;
};

// The music walk's position: value is the current entry, null past the last.
struct MusicIterator
{
    const MusicEntity* value = nullptr;
    const char* filter = nullptr;
};

class Channel;
class ChannelGroup;
class Event;
class EventCategory;
class EventGroup;
class EventParameter;
class EventProject;
class MusicPrompt;
class MusicSystem;
class System;

// Called synchronously from inside an engine call on the calling thread.
using EventCallback = Result (*)(Event* event, int32_t type, void* param1, void* param2, void* userData);

using MemoryAllocate = void* (*)(uint32_t size, uint32_t type);
using MemoryReallocate = void* (*)(void* block, uint32_t size, uint32_t type);
using MemoryFree = void (*)(void* block, uint32_t type);

class Channel
{
public:
    virtual ~Channel() = default;
    virtual Result isPlaying(bool* playing) = 0;
    virtual Result isVirtual(bool* isVirtual) = 0;
};

class ChannelGroup
{
public:
    virtual ~ChannelGroup() = default;
    virtual Result getNumChannels(int32_t* count) = 0;
    virtual Result getChannel(int32_t index, Channel** channel) = 0;
    virtual Result setVolume(float volume) = 0;
    virtual Result setMute(bool mute) = 0;
};

class System
{
public:
    virtual ~System() = default;
    virtual Result getVersion(uint32_t* version) = 0;
    virtual Result setOutput(int32_t output) = 0;
    virtual Result setSoftwareChannels(int32_t count) = 0;
    virtual Result setSoftwareFormat(int32_t sampleRate, int32_t format, int32_t outputChannels,
                                     int32_t maxInputChannels, int32_t resampler) = 0;
    virtual Result setDSPBufferSize(uint32_t bufferLength, int32_t bufferCount) = 0;
    virtual Result setAdvancedSettings(AdvancedSettings* settings) = 0;
    virtual Result set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale) = 0;
    virtual Result getDriverCaps(int32_t driver, uint32_t* caps, int32_t* controlPanelSpeakerMode) = 0;
    virtual Result getDriverInfo(int32_t driver, char* name, int32_t nameLength) = 0;
    virtual Result setSpeakerMode(int32_t speakerMode) = 0;
    virtual Result setHardwareChannels(int32_t min2D, int32_t max2D, int32_t min3D, int32_t max3D) = 0;
    virtual Result getCPUUsage(float* dsp, float* stream, float* geometry, float* update, float* total) = 0;
    virtual Result getChannel(int32_t index, Channel** channel) = 0;
};

class EventParameter
{
public:
    virtual ~EventParameter() = default;
    virtual Result getRange(float* minimum, float* maximum) = 0;
    virtual Result setValue(float value) = 0;
};

class Event
{
public:
    virtual ~Event() = default;
    // name, when not null, receives the event's own name (valid while the event exists); info may be null.
    virtual Result getInfo(const char** name, EventInfo* info) = 0;
    virtual Result getState(uint32_t* state) = 0;
    virtual Result getParentGroup(EventGroup** group) = 0;
    virtual Result set3DAttributes(const Vector* position, const Vector* velocity,
                                   const Vector* orientation) = 0;
    // The property's value as a 32-bit integer or float, by the property.
    virtual Result getPropertyByIndex(int32_t index, void* value) = 0;
    virtual Result getParameter(const char* name, EventParameter** parameter) = 0;
    virtual Result getMemoryInfo(uint32_t memoryBits, uint32_t eventMemoryBits, uint32_t* bytesUsed) = 0;
    virtual Result setCallback(EventCallback callback, void* userData) = 0;
    virtual Result start() = 0;
    virtual Result stop(bool immediate) = 0;
    virtual Result getMute(bool* mute) = 0;
    virtual Result setMute(bool mute) = 0;
    virtual Result getChannelGroup(ChannelGroup** group) = 0;
};

class EventGroup
{
public:
    virtual ~EventGroup() = default;
    virtual Result getName(const char** name) = 0;
    // A group at the top of its project answers kOk with a null parent.
    virtual Result getParentGroup(EventGroup** group) = 0;
    virtual Result getParentProject(EventProject** project) = 0;
    virtual Result freeEventData(Event* event, bool waitUntilReady) = 0;
};

class EventProject
{
public:
    virtual ~EventProject() = default;
    virtual Result getName(const char** name) = 0;
    virtual Result getNumEvents(int32_t* count) = 0;
    virtual Result getEventByProjectID(int32_t projectID, uint32_t mode, Event** event) = 0;
    virtual Result stop(bool immediate) = 0;
    virtual Result release() = 0;
};

class EventCategory
{
public:
    virtual ~EventCategory() = default;
    virtual Result getName(const char** name) = 0;
    virtual Result getNumCategories(int32_t* count) = 0;
    virtual Result getCategoryByIndex(int32_t index, EventCategory** category) = 0;
    virtual Result getChannelGroup(ChannelGroup** group) = 0;
};

class MusicPrompt
{
public:
    virtual ~MusicPrompt() = default;
    virtual Result begin() = 0;
    virtual Result end() = 0;
};

class MusicSystem
{
public:
    virtual ~MusicSystem() = default;
    virtual Result reset() = 0;
    virtual Result getCues(MusicIterator* iterator, const char* filter) = 0;
    virtual Result getNextCue(MusicIterator* iterator) = 0;
    virtual Result getParameters(MusicIterator* iterator, const char* filter) = 0;
    virtual Result getNextParameter(MusicIterator* iterator) = 0;
    virtual Result prepareCue(uint32_t cueID, MusicPrompt** prompt) = 0;
    virtual Result getParameterValue(uint32_t parameterID, float* value) = 0;
    virtual Result setParameterValue(uint32_t parameterID, float value) = 0;
    virtual Result freeSoundData(bool waitUntilReady) = 0;
};

class EventSystem
{
public:
    virtual ~EventSystem() = default;
    virtual Result init(int32_t maxChannels, uint32_t initFlags, void* extraDriverData,
                        uint32_t eventFlags) = 0;
    virtual Result getSystemObject(System** system) = 0;
    virtual Result setMediaPath(const char* path) = 0;
    virtual Result load(const char* fileName, ProjectLoadInfo* info, EventProject** project) = 0;
    // Index -1 is the master category.
    virtual Result getCategoryByIndex(int32_t index, EventCategory** category) = 0;
    virtual Result getEvent(const char* fullName, uint32_t mode, Event** event) = 0;
    virtual Result getEventByGUID(const EngineGuid* guid, uint32_t mode, Event** event) = 0;
    virtual Result set3DListenerAttributes(int32_t listener, const Vector* position, const Vector* velocity,
                                           const Vector* forward, const Vector* up) = 0;
    virtual Result update() = 0;
    virtual Result getMusicSystem(MusicSystem** music) = 0;
    virtual Result release() = 0;
};
} // namespace FMOD

// The engine a process plays through: the three entry points the library calls before it has any engine
// object. Tests install the fake; without an installed engine every entry point answers FMOD::kNoEngine.
class AudioEngine
{
public:
    virtual ~AudioEngine() = default;
    virtual FMOD::Result MemoryInitialize(void* poolBlock, int32_t poolLength, FMOD::MemoryAllocate allocate,
                                          FMOD::MemoryReallocate reallocate, FMOD::MemoryFree free,
                                          uint32_t memoryTypeFlags) = 0;
    virtual FMOD::Result MemoryGetStats(int32_t* currentAllocated, int32_t* maximumAllocated) = 0;
    virtual FMOD::Result EventSystemCreate(FMOD::EventSystem** eventSystem) = 0;

    // The engine in use, or null. Installing replaces the previous one (not owned).
    static AudioEngine* GetInstalled();
    static void Install(AudioEngine* engine);
};

FMOD::Result FMOD_Memory_Initialize(void* poolBlock, int32_t poolLength, FMOD::MemoryAllocate allocate,
                                    FMOD::MemoryReallocate reallocate, FMOD::MemoryFree free,
                                    uint32_t memoryTypeFlags);
FMOD::Result FMOD_Memory_GetStats(int32_t* currentAllocated, int32_t* maximumAllocated);
FMOD::Result FMOD_EventSystem_Create(FMOD::EventSystem** eventSystem);
