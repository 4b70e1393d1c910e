/*
 * Simulates the FMOD core, event and music interfaces in memory, with no sound output. Each
 * interface method hands its call as text to FakeAudioEngine::Call, which appends it to the shared
 * calls log and returns the next scripted result for that operation, or kOk. Setup code builds
 * projects, groups, events, categories and cues through the Add and Set methods, and events are
 * found by name or GUID only while their project is marked loaded. A stop takes effect on a later
 * EventSystem::update, which also runs the instance's end callback.
 */
#include "platform/audio/FakeAudioEngine.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

using FMOD::Result;

namespace
{
// The separator goes in once text holds something, which works because every Arg formatter yields
// at least one character: even an empty C string comes out as two quote marks. The list {"1",
// "true"} gives "1, true", and an empty list gives an empty string.
std::string Join(std::initializer_list<std::string> args)
{
    std::string text;
    for (const std::string& arg : args)
    {
        if (!text.empty())
            text += ", ";
        text += arg;
    }
    return text;
}

std::string Text(const std::string& operation, std::initializer_list<std::string> args)
{
    return operation + "(" + Join(args) + ")";
}

// Compares raw bytes, so it relies on EngineGuid having no padding; padding could differ between
// two GUIDs whose fields are equal.
bool SameGuid(const FMOD::EngineGuid& a, const FMOD::EngineGuid& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}
} // namespace

std::string FakeAudioArg(int64_t value)
{
    return std::to_string(value);
}

// %g keeps six significant digits and drops trailing zeros, so 1.0 is logged as 1, 0.5 as 0.5 and
// 1234567.0 as 1.23457e+06. Text compared with the log must use this form. The longest such output
// is far below 32 characters.
std::string FakeAudioArg(double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

// The quotes keep a null pointer apart from a string that happens to spell null: only the string
// is logged with quote marks.
std::string FakeAudioArg(const char* text)
{
    return text ? "\"" + std::string(text) + "\"" : "null";
}

// Components are separated by spaces rather than commas, so a vector still reads as one argument
// in a logged call, for example (1 0 0.5).
std::string FakeAudioArg(const FMOD::Vector* vector)
{
    if (!vector)
        return "null";
    return "(" + FakeAudioArg(double(vector->x)) + " " + FakeAudioArg(double(vector->y)) + " " +
           FakeAudioArg(double(vector->z)) + ")";
}

// Zero padding gives each field a fixed width, so equal GUIDs produce equal text. Braces, four
// dashes and 32 hex digits make 38 characters, which with the terminator fit the 48-byte buffer.
std::string FakeAudioArg(const FMOD::EngineGuid& guid)
{
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "{%08" PRIx32 "-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x}",
                  guid.data1, guid.data2, guid.data3, guid.data4[0], guid.data4[1], guid.data4[2],
                  guid.data4[3], guid.data4[4], guid.data4[5], guid.data4[6], guid.data4[7]);
    return buffer;
}

namespace
{
// This overload set adds a bool form to the FakeAudioArg functions. Without it a bool would
// convert equally well to int64_t or double and the call would be ambiguous. The same holds for an
// int32_t or uint32_t here, which is why callers cast integers to int64_t first.
std::string Arg(int64_t value)
{
    return FakeAudioArg(value);
}
std::string Arg(double value)
{
    return FakeAudioArg(value);
}
std::string Arg(bool value)
{
    return value ? "true" : "false";
}
std::string Arg(const char* text)
{
    return FakeAudioArg(text);
}
std::string Arg(const FMOD::Vector* vector)
{
    return FakeAudioArg(vector);
}
} // namespace

// ---- engine ----

FakeAudioEngine::FakeAudioEngine()
    : m_master(*this, "master"), m_music(*this), m_system(*this), m_eventSystem(*this)
{
}

// Uninstalls the engine only if this object is the installed one. Without the check, destroying
// one fake would also remove a different engine installed after it; without the uninstall, the
// installed pointer would outlive the object.
FakeAudioEngine::~FakeAudioEngine()
{
    if (AudioEngine::GetInstalled() == this)
        AudioEngine::Install(nullptr);
}

// Logs first and picks the result second, so a call scripted to fail still shows up in calls. The
// text carries labels and arguments, while operation is the bare name that selects the script.
// Queued results are used up in first-in, first-out order, and an operation with an empty queue
// succeeds.
Result FakeAudioEngine::Call(const std::string& text, const std::string& operation)
{
    calls.push_back(text);
    Script& script = m_scripts[operation];
    if (!script.queued.empty())
    {
        Result result = script.queued.front();
        script.queued.pop_front();
        return result;
    }
    return FMOD::kOk;
}

// Results are keyed by operation, not by object. Queuing kFailed twice for "Event::start" fails
// the next two start calls on whichever events make them, and the third succeeds. Repeated calls
// append behind what is already queued, and a times of zero or less queues nothing.
void FakeAudioEngine::QueueResult(const std::string& operation, Result result, int times)
{
    for (int i = 0; i < times; ++i)
        m_scripts[operation].queued.push_back(result);
}

// The engine owns the project through a unique_ptr, so the returned reference stays valid as more
// projects are added. EventSystem::load later looks projects up by their file name, while event
// paths start with the project's name.
FakeAudioEngine::FakeProject& FakeAudioEngine::AddProject(const std::string& fileName,
                                                          const std::string& projectName)
{
    m_projects.push_back(std::make_unique<FakeProject>(*this, fileName, projectName));
    return *m_projects.back();
}

FakeAudioEngine::FakeChannel& FakeAudioEngine::AddSystemChannel(bool playing, bool isVirtual)
{
    // The label takes the list size before the push, so it equals the index that
    // System::getChannel expects: the first channel is "System channel 0".
    auto channel =
        std::make_unique<FakeChannel>(*this, "System channel " + std::to_string(m_systemChannels.size()));
    channel->playing = playing;
    channel->isVirtualChannel = isVirtual;
    m_systemChannels.push_back(std::move(channel));
    return *m_systemChannels.back();
}

// Skips events whose project is not loaded, so a GUID that appears in two projects resolves to the
// loaded one. If several loaded events share a GUID, the one registered first wins. Returns null
// when nothing matches.
FakeAudioEngine::FakeEvent* FakeAudioEngine::FindEvent(const FMOD::EngineGuid& guid) const
{
    for (FakeEvent* event : m_events)
        if (SameGuid(event->GetGuid(), guid) && event->Group()->Project().loaded)
            return event;
    return nullptr;
}

// Pointers are logged as fixed words rather than addresses, so the text is the same on every run.
// The block and the callbacks are not kept or used.
Result FakeAudioEngine::MemoryInitialize(void* poolBlock, int32_t poolLength, FMOD::MemoryAllocate allocate,
                                         FMOD::MemoryReallocate reallocate, FMOD::MemoryFree free,
                                         uint32_t memoryTypeFlags)
{
    return Call(Text("FMOD_Memory_Initialize", {poolBlock ? "block" : "null", Arg(int64_t(poolLength)),
                                                allocate ? "alloc" : "null", reallocate ? "realloc" : "null",
                                                free ? "free" : "null", Arg(int64_t(memoryTypeFlags))}),
                "FMOD_Memory_Initialize");
}

Result FakeAudioEngine::MemoryGetStats(int32_t* currentAllocated, int32_t* maximumAllocated)
{
    // Both outputs are filled whatever the scripted result is. The current figure also moves with
    // event data when countEventMemory is set; see Event::getState and EventGroup::freeEventData.
    Result result = Call("FMOD_Memory_GetStats()", "FMOD_Memory_GetStats");
    if (currentAllocated)
        *currentAllocated = memoryCurrent;
    if (maximumAllocated)
        *maximumAllocated = memoryMaximum;
    return result;
}

// Each successful call hands out the same member object and clears the released flag, so a create
// after a release starts a new created state. Projects, events and other engine state carry over,
// because nothing is rebuilt here. On failure the output and both flags stay as they were.
Result FakeAudioEngine::EventSystemCreate(FMOD::EventSystem** eventSystem)
{
    Result result = Call("FMOD_EventSystem_Create()", "FMOD_EventSystem_Create");
    if (result == FMOD::kOk)
    {
        eventSystemCreated = true;
        eventSystemReleased = false;
        *eventSystem = &m_eventSystem;
    }
    return result;
}

// ---- system ----

Result FakeAudioEngine::FakeSystem::getVersion(uint32_t* version)
{
    // The output is written even when a failure was scripted, so a caller that ignores the result
    // still sees the configured value. getDriverCaps, getDriverInfo and getCPUUsage treat their
    // outputs the same way.
    Result result = m_engine.Call("System::getVersion()", "System::getVersion");
    if (version)
        *version = m_engine.version;
    return result;
}

Result FakeAudioEngine::FakeSystem::setOutput(int32_t output)
{
    return m_engine.Call(Text("System::setOutput", {Arg(int64_t(output))}), "System::setOutput");
}

Result FakeAudioEngine::FakeSystem::setSoftwareChannels(int32_t count)
{
    return m_engine.Call(Text("System::setSoftwareChannels", {Arg(int64_t(count))}),
                         "System::setSoftwareChannels");
}

Result FakeAudioEngine::FakeSystem::setSoftwareFormat(int32_t sampleRate, int32_t format,
                                                      int32_t outputChannels, int32_t maxInputChannels,
                                                      int32_t resampler)
{
    return m_engine.Call(Text("System::setSoftwareFormat",
                              {Arg(int64_t(sampleRate)), Arg(int64_t(format)), Arg(int64_t(outputChannels)),
                               Arg(int64_t(maxInputChannels)), Arg(int64_t(resampler))}),
                         "System::setSoftwareFormat");
}

Result FakeAudioEngine::FakeSystem::setDSPBufferSize(uint32_t bufferLength, int32_t bufferCount)
{
    return m_engine.Call(
        Text("System::setDSPBufferSize", {Arg(int64_t(bufferLength)), Arg(int64_t(bufferCount))}),
        "System::setDSPBufferSize");
}

Result FakeAudioEngine::FakeSystem::setAdvancedSettings(FMOD::AdvancedSettings* settings)
{
    // Null has to be handled apart because the other path reads the first three words of the
    // struct to log them.
    if (!settings)
        return m_engine.Call("System::setAdvancedSettings(null)", "System::setAdvancedSettings");
    return m_engine.Call(Text("System::setAdvancedSettings",
                              {Arg(int64_t(settings->words[0])), Arg(int64_t(settings->words[1])),
                               Arg(int64_t(settings->words[2]))}),
                         "System::setAdvancedSettings");
}

Result FakeAudioEngine::FakeSystem::set3DSettings(float dopplerScale, float distanceFactor,
                                                  float rolloffScale)
{
    return m_engine.Call(
        Text("System::set3DSettings",
             {Arg(double(dopplerScale)), Arg(double(distanceFactor)), Arg(double(rolloffScale))}),
        "System::set3DSettings");
}

Result FakeAudioEngine::FakeSystem::getDriverCaps(int32_t driver, uint32_t* caps,
                                                  int32_t* controlPanelSpeakerMode)
{
    Result result =
        m_engine.Call(Text("System::getDriverCaps", {Arg(int64_t(driver))}), "System::getDriverCaps");
    if (caps)
        *caps = m_engine.driverCaps;
    if (controlPanelSpeakerMode)
        *controlPanelSpeakerMode = m_engine.controlPanelSpeakerMode;
    return result;
}

Result FakeAudioEngine::FakeSystem::getDriverInfo(int32_t driver, char* name, int32_t nameLength)
{
    Result result =
        m_engine.Call(Text("System::getDriverInfo", {Arg(int64_t(driver)), Arg(int64_t(nameLength))}),
                      "System::getDriverInfo");
    // Terminated form: snprintf cuts the name to fit and always ends it with a zero. With the name
    // "Speakers" and a length of 5, the buffer receives "Spea" and the terminator.
    if (name && nameLength > 0 && m_engine.driverNameTerminated)
    {
        std::snprintf(name, size_t(nameLength), "%s", m_engine.driverName.c_str());
    }
    else if (name && nameLength > 0)
    {
        // Unterminated form: copies raw bytes and adds no zero. With "Speakers" and a length of 5,
        // the buffer receives the five letters "Speak". When the name is shorter than the buffer,
        // the bytes after it keep what the caller had there.
        std::memcpy(name, m_engine.driverName.data(),
                    std::min(m_engine.driverName.size(), size_t(nameLength)));
    }
    return result;
}

Result FakeAudioEngine::FakeSystem::setSpeakerMode(int32_t speakerMode)
{
    return m_engine.Call(Text("System::setSpeakerMode", {Arg(int64_t(speakerMode))}),
                         "System::setSpeakerMode");
}

Result FakeAudioEngine::FakeSystem::setHardwareChannels(int32_t min2D, int32_t max2D, int32_t min3D,
                                                        int32_t max3D)
{
    return m_engine.Call(Text("System::setHardwareChannels", {Arg(int64_t(min2D)), Arg(int64_t(max2D)),
                                                              Arg(int64_t(min3D)), Arg(int64_t(max3D))}),
                         "System::setHardwareChannels");
}

Result FakeAudioEngine::FakeSystem::getCPUUsage(float* dsp, float* stream, float* geometry, float* update,
                                                float* total)
{
    Result result = m_engine.Call("System::getCPUUsage()", "System::getCPUUsage");
    if (dsp)
        *dsp = m_engine.cpuDsp;
    if (stream)
        *stream = m_engine.cpuStream;
    if (geometry)
        *geometry = m_engine.cpuGeometry;
    if (update)
        *update = m_engine.cpuUpdate;
    if (total)
        *total = m_engine.cpuTotal;
    return result;
}

Result FakeAudioEngine::FakeSystem::getChannel(int32_t index, FMOD::Channel** channel)
{
    // The call is logged and its script consulted before the index is checked, so a queued failure
    // takes precedence over kNotFound, and out-of-range requests are still recorded.
    Result result = m_engine.Call(Text("System::getChannel", {Arg(int64_t(index))}), "System::getChannel");
    if (result != FMOD::kOk)
        return result;
    if (index < 0 || size_t(index) >= m_engine.m_systemChannels.size())
        return FMOD::kNotFound;
    *channel = m_engine.m_systemChannels[size_t(index)].get();
    return FMOD::kOk;
}

// ---- channels ----

Result FakeAudioEngine::FakeChannel::isPlaying(bool* playing)
{
    Result result = m_engine.Call(m_label + ": Channel::isPlaying()", "Channel::isPlaying");
    // The parameter hides the member of the same name, so this-> is what selects the stored state;
    // dropping it would copy the caller's pointer instead. The same pattern recurs in the setters
    // and getters below.
    if (playing)
        *playing = this->playing;
    return result;
}

Result FakeAudioEngine::FakeChannel::isVirtual(bool* isVirtual)
{
    Result result = m_engine.Call(m_label + ": Channel::isVirtual()", "Channel::isVirtual");
    if (isVirtual)
        *isVirtual = isVirtualChannel;
    return result;
}

Result FakeAudioEngine::FakeChannelGroup::getNumChannels(int32_t* count)
{
    Result result =
        m_engine.Call(m_label + ": ChannelGroup::getNumChannels()", "ChannelGroup::getNumChannels");
    if (count)
        *count = int32_t(m_channels.size());
    return result;
}

Result FakeAudioEngine::FakeChannelGroup::getChannel(int32_t index, FMOD::Channel** channel)
{
    Result result = m_engine.Call(m_label + ": " + Text("ChannelGroup::getChannel", {Arg(int64_t(index))}),
                                  "ChannelGroup::getChannel");
    if (result != FMOD::kOk)
        return result;
    // An index outside the group's list gives kNotFound and leaves the output alone. Valid indexes
    // run from 0 to one less than the count reported by getNumChannels.
    if (index < 0 || size_t(index) >= m_channels.size())
        return FMOD::kNotFound;
    *channel = m_channels[size_t(index)].get();
    return FMOD::kOk;
}

Result FakeAudioEngine::FakeChannelGroup::setVolume(float volume)
{
    Result result = m_engine.Call(m_label + ": " + Text("ChannelGroup::setVolume", {Arg(double(volume))}),
                                  "ChannelGroup::setVolume");
    // The stored volume changes only on success, so after a scripted failure the field still shows
    // the last value that was accepted. setMute follows the same rule.
    if (result == FMOD::kOk)
        this->volume = volume;
    return result;
}

Result FakeAudioEngine::FakeChannelGroup::setMute(bool mute)
{
    Result result =
        m_engine.Call(m_label + ": " + Text("ChannelGroup::setMute", {Arg(mute)}), "ChannelGroup::setMute");
    if (result == FMOD::kOk)
        this->mute = mute;
    return result;
}

// ---- parameters ----

Result FakeAudioEngine::FakeParameter::getRange(float* minimum, float* maximum)
{
    Result result = m_engine.Call(m_label + ": EventParameter::getRange()", "EventParameter::getRange");
    if (minimum)
        *minimum = this->minimum;
    if (maximum)
        *maximum = this->maximum;
    return result;
}

Result FakeAudioEngine::FakeParameter::setValue(float value)
{
    Result result = m_engine.Call(m_label + ": " + Text("EventParameter::setValue", {Arg(double(value))}),
                                  "EventParameter::setValue");
    // The value is stored as given, without clamping to minimum and maximum, so it shows exactly
    // what the caller sent.
    if (result == FMOD::kOk)
        this->value = value;
    return result;
}

// ---- events ----

FakeAudioEngine::FakeEvent::FakeEvent(FakeAudioEngine& engine, FakeGroup* group, std::string name,
                                      FMOD::EngineGuid guid)
    : channelGroup(engine, name), m_engine(engine), m_group(group), m_name(std::move(name)), m_guid(guid)
{
}

// Walks from the innermost group outwards, putting each name in front. An event "shot" in group
// "guns" under group "weapons" of project "game" goes from "shot" to "guns/shot" to
// "weapons/guns/shot", and ends as "game/weapons/guns/shot". The event must have a group, since
// the project is reached through it. EventSystem::getEvent compares against exactly this string.
std::string FakeAudioEngine::FakeEvent::FullName() const
{
    std::string path = m_name;
    for (const FakeGroup* group = m_group; group; group = group->Parent())
        path = group->Name() + "/" + path;
    return m_group->Project().Name() + "/" + path;
}

Result FakeAudioEngine::FakeEvent::getInfo(const char** name, FMOD::EventInfo* info)
{
    Result result = m_engine.Call(m_name + ": Event::getInfo()", "Event::getInfo");
    // Unlike getVersion, a failure returns early and leaves every output untouched.
    if (result != FMOD::kOk)
        return result;
    if (name)
        *name = m_name.c_str();
    if (info)
    {
        // The GUID is written through a pointer that the caller placed in info, so info has to be
        // set up before the call. A null pointer there means the GUID is not wanted.
        if (info->guid)
            *info->guid = m_guid;
        // The configured channel count is reported only while the event plays; a stopped event has
        // zero channels whatever the field holds.
        info->channelsPlaying = playing ? channelsPlaying : 0;
        info->audibility = audibility;
    }
    return result;
}

// A load handle made by BeginLoad plays back its definition's load script, one step per poll. Any
// other event is ready at once. With loadingPolls at 2 and a count starting from 0, the first two
// polls report loading and raise m_pollsSeen to 2; the third and later polls report the script's
// end state. A scripted failure of the call itself still uses up a poll.
Result FakeAudioEngine::FakeEvent::getState(uint32_t* state)
{
    Result result = m_engine.Call(m_name + ": Event::getState()", "Event::getState");
    uint32_t flags = 0;
    if (m_isLoadHandle)
    {
        if (m_pollsSeen < m_source->m_loadScript.loadingPolls)
        {
            ++m_pollsSeen;
            flags = FMOD::kEventStateLoading;
        }
        else
        {
            switch (m_source->m_loadScript.end)
            {
            case LoadScript::End::Ready:
                flags = FMOD::kEventStateReady;
                // Memory is added only when the definition goes from not loaded to loaded. Further
                // polls, or a second handle for the same event, find dataLoaded already set and do
                // not count the bytes again.
                if (!m_source->dataLoaded && m_engine.countEventMemory)
                    m_engine.memoryCurrent += int32_t(m_source->m_memoryUsed);
                m_source->dataLoaded = true;
                break;
            case LoadScript::End::Error:
                flags = FMOD::kEventStateError;
                // A result queued for Event::getState wins; the load error replaces only kOk. The
                // state flags report the error in both cases.
                if (result == FMOD::kOk)
                    result = FMOD::kFailed;
                break;
            case LoadScript::End::ErrorOutOfMemory:
                flags = FMOD::kEventStateError;
                if (result == FMOD::kOk)
                    result = FMOD::kOutOfMemory;
                break;
            }
        }
    }
    else
    {
        // The ready flag is always present here, and the playing flag is combined with it as a
        // bit, so callers have to test bits rather than compare the whole value.
        flags = FMOD::kEventStateReady | (playing ? FMOD::kEventStatePlaying : 0);
    }
    if (state)
        *state = flags;
    return result;
}

Result FakeAudioEngine::FakeEvent::getParentGroup(FMOD::EventGroup** group)
{
    Result result = m_engine.Call(m_name + ": Event::getParentGroup()", "Event::getParentGroup");
    if (result == FMOD::kOk && group)
        *group = m_group;
    return result;
}

Result FakeAudioEngine::FakeEvent::set3DAttributes(const FMOD::Vector* position, const FMOD::Vector* velocity,
                                                   const FMOD::Vector* orientation)
{
    Result result = m_engine.Call(
        m_name + ": " + Text("Event::set3DAttributes", {Arg(position), Arg(velocity), Arg(orientation)}),
        "Event::set3DAttributes");
    if (result == FMOD::kOk)
    {
        // A null vector means "leave unchanged", so position and velocity can be updated
        // separately. The orientation appears only in the call log.
        if (position)
            this->position = *position;
        if (velocity)
            this->velocity = *velocity;
    }
    return result;
}

Result FakeAudioEngine::FakeEvent::getPropertyByIndex(int32_t index, void* value)
{
    Result result = m_engine.Call(m_name + ": " + Text("Event::getPropertyByIndex", {Arg(int64_t(index))}),
                                  "Event::getPropertyByIndex");
    if (result != FMOD::kOk)
        return result;
    // Handles and instances hold no properties of their own and read those of the definition they
    // came from. A property changed on the definition is therefore visible at once through all of
    // them.
    const FakeEvent& source = m_source ? *m_source : *this;
    auto found = source.m_properties.find(index);
    if (found == source.m_properties.end())
        return FMOD::kNotFound;
    // Copies the raw bits of the slot without knowing whether an int or a float was stored. The
    // caller's buffer must be at least as large as the slot, and the caller must read it as the
    // type that was set.
    if (value)
        std::memcpy(value, &found->second, sizeof found->second);
    return FMOD::kOk;
}

Result FakeAudioEngine::FakeEvent::getParameter(const char* name, FMOD::EventParameter** parameter)
{
    Result result =
        m_engine.Call(m_name + ": " + Text("Event::getParameter", {Arg(name)}), "Event::getParameter");
    if (result != FMOD::kOk)
        return result;
    // The test for null comes first because the lookup would otherwise build a string from a null
    // pointer. A null name ends up as kNotFound, like an unknown one. Load handles receive no
    // parameters from BeginLoad, so lookups on them also end there.
    auto found = name ? m_parameters.find(name) : m_parameters.end();
    if (found == m_parameters.end())
        return FMOD::kNotFound;
    if (parameter)
        *parameter = found->second.get();
    return FMOD::kOk;
}

Result FakeAudioEngine::FakeEvent::getMemoryInfo(uint32_t memoryBits, uint32_t eventMemoryBits,
                                                 uint32_t* bytesUsed)
{
    Result result = m_engine.Call(
        m_name + ": " +
            Text("Event::getMemoryInfo", {Arg(int64_t(memoryBits)), Arg(int64_t(eventMemoryBits))}),
        "Event::getMemoryInfo");
    // Reports the definition's figure for handles and instances too. The two bit masks are logged
    // but do not change the number.
    if (bytesUsed)
        *bytesUsed = (m_source ? m_source : this)->m_memoryUsed;
    return result;
}

Result FakeAudioEngine::FakeEvent::setCallback(FMOD::EventCallback callback, void* userData)
{
    Result result = m_engine.Call(
        m_name + ": " + Text("Event::setCallback", {callback ? "callback" : "null"}), "Event::setCallback");
    // Callback and user data are replaced together, so one never goes with the other's
    // predecessor. A registered callback also marks an instance as in use for HandOutInstance,
    // even before it starts; setting null lifts that mark.
    if (result == FMOD::kOk)
    {
        m_callback = callback;
        m_userData = userData;
    }
    return result;
}

Result FakeAudioEngine::FakeEvent::start()
{
    Result result = m_engine.Call(m_name + ": Event::start()", "Event::start");
    if (result == FMOD::kOk)
        playing = true;
    return result;
}

// Only requests the end: playing stays true until OnUpdate handles m_endPending. Stopping an event
// that is not playing sets nothing, so no end callback follows. The immediate flag is logged and
// has no effect on the timing.
Result FakeAudioEngine::FakeEvent::stop(bool immediate)
{
    Result result = m_engine.Call(m_name + ": " + Text("Event::stop", {Arg(immediate)}), "Event::stop");
    if (result == FMOD::kOk && playing)
        m_endPending = true;
    return result;
}

Result FakeAudioEngine::FakeEvent::getMute(bool* mute)
{
    Result result = m_engine.Call(m_name + ": Event::getMute()", "Event::getMute");
    if (mute)
        *mute = this->mute;
    return result;
}

Result FakeAudioEngine::FakeEvent::setMute(bool mute)
{
    Result result = m_engine.Call(m_name + ": " + Text("Event::setMute", {Arg(mute)}), "Event::setMute");
    if (result == FMOD::kOk)
        this->mute = mute;
    return result;
}

Result FakeAudioEngine::FakeEvent::getChannelGroup(FMOD::ChannelGroup** group)
{
    Result result = m_engine.Call(m_name + ": Event::getChannelGroup()", "Event::getChannelGroup");
    // The group is a member of this event object, so every instance has its own volume and mute,
    // separate from its definition and from other instances.
    if (result == FMOD::kOk && group)
        *group = &channelGroup;
    return result;
}

// Stores the value's bits in the slot that getPropertyByIndex copies out. SetFloatProperty shares
// the same slots, so the later call for an index wins, whichever type it used. Copying with memcpy
// avoids reading one type through a pointer to another. A float 1.0 has the bits 0x3F800000, which
// read back as an int are 1065353216.
FakeAudioEngine::FakeEvent& FakeAudioEngine::FakeEvent::SetIntProperty(int32_t index, int32_t value)
{
    std::memcpy(&m_properties[index], &value, sizeof value);
    return *this;
}

FakeAudioEngine::FakeEvent& FakeAudioEngine::FakeEvent::SetFloatProperty(int32_t index, float value)
{
    std::memcpy(&m_properties[index], &value, sizeof value);
    return *this;
}

// Adding a name that already exists replaces the old parameter and destroys it, so references to
// the earlier one must no longer be used.
FakeAudioEngine::FakeParameter& FakeAudioEngine::FakeEvent::AddParameter(const std::string& name,
                                                                         float minimum, float maximum)
{
    auto parameter = std::make_unique<FakeParameter>(m_engine, m_name + "." + name);
    parameter->minimum = minimum;
    parameter->maximum = maximum;
    // The reference is taken before the move, since the local unique_ptr is null afterwards. The
    // parameter itself stays at the same address in the map.
    FakeParameter& kept = *parameter;
    m_parameters[name] = std::move(parameter);
    return kept;
}

FakeAudioEngine::FakeEvent& FakeAudioEngine::FakeEvent::SetLoadScript(LoadScript script)
{
    m_loadScript = script;
    return *this;
}

FakeAudioEngine::FakeEvent& FakeAudioEngine::FakeEvent::SetPoolSize(int count)
{
    m_poolSize = count;
    return *this;
}

FakeAudioEngine::FakeEvent& FakeAudioEngine::FakeEvent::SetMemoryUsed(uint32_t bytes)
{
    m_memoryUsed = bytes;
    return *this;
}

// Each load gets a new handle with its own poll count, so the load script starts over. The event
// keeps one handle at a time: assigning the new one destroys the previous handle, and pointers to
// it end there. The handle is linked back through m_source so that the load outcome lands on the
// definition.
FakeAudioEngine::FakeEvent* FakeAudioEngine::FakeEvent::BeginLoad()
{
    m_loadHandle = std::make_unique<FakeEvent>(m_engine, m_group, m_name, m_guid);
    m_loadHandle->m_source = this;
    m_loadHandle->m_isLoadHandle = true;
    return m_loadHandle.get();
}

// Serves a pool of at most m_poolSize busy instances, reusing an idle one before creating another.
// With a pool size of 2, the first call creates A. If A is then started, the second call creates
// B; once B is started too, a third call gets kNoEventFree and null. After A has ended, the next
// call returns A again.
FakeAudioEngine::FakeEvent* FakeAudioEngine::FakeEvent::HandOutInstance(Result* result)
{
    int inUse = 0;
    FakeEvent* idle = nullptr;
    for (const auto& instance : m_instances)
    {
        // A callback counts as use, so an instance that was handed out and had a callback set is
        // not given to a second caller before it starts. One with neither a callback nor playback
        // is still idle and can be returned again.
        if (instance->playing || instance->m_callback)
            ++inUse;
        else if (!idle)
            idle = instance.get();
    }
    // Checked before the idle instance is used, so lowering the pool size takes effect even when
    // idle instances exist. A size of zero refuses every request.
    if (inUse >= m_poolSize)
    {
        *result = FMOD::kNoEventFree;
        return nullptr;
    }
    // Instances are created on demand and then kept. A reused one keeps the parameter values,
    // position and mute left by its last use; only a new one is filled from the definition.
    if (!idle)
    {
        m_instances.push_back(std::make_unique<FakeEvent>(m_engine, m_group, m_name, m_guid));
        idle = m_instances.back().get();
        idle->m_source = this;
        idle->m_parameters.clear();
        // Each parameter is copied as a separate object with its range and current value, so
        // setValue on an instance does not reach the definition or other instances. Parameters
        // added to the definition later do not appear on instances that already exist.
        for (const auto& [name, parameter] : m_parameters)
        {
            FakeParameter& copy = idle->AddParameter(name, parameter->minimum, parameter->maximum);
            copy.value = parameter->value;
        }
    }
    *result = FMOD::kOk;
    return idle;
}

// Finishes the stops requested since the last update. Called on a definition, it walks the
// instances in that definition's pool.
void FakeAudioEngine::FakeEvent::OnUpdate()
{
    for (const auto& instance : m_instances)
    {
        if (!instance->m_endPending)
            continue;
        // All state is cleared before the callback runs, which is why callback and user data are
        // first copied to locals. The callback thus sees an instance that is already idle, and a
        // new callback it registers on that instance is not wiped afterwards. Clearing the pending
        // flag makes the end event fire once per stop.
        instance->m_endPending = false;
        instance->playing = false;
        FMOD::EventCallback callback = instance->m_callback;
        void* userData = instance->m_userData;
        instance->m_callback = nullptr;
        instance->m_userData = nullptr;
        if (callback)
            callback(instance.get(), FMOD::kEventCallbackEnded, nullptr, nullptr, userData);
    }
}

// ---- groups and projects ----

Result FakeAudioEngine::FakeGroup::getName(const char** name)
{
    Result result = m_engine.Call(m_name + ": EventGroup::getName()", "EventGroup::getName");
    if (result == FMOD::kOk && name)
        *name = m_name.c_str();
    return result;
}

Result FakeAudioEngine::FakeGroup::getParentGroup(FMOD::EventGroup** group)
{
    Result result = m_engine.Call(m_name + ": EventGroup::getParentGroup()", "EventGroup::getParentGroup");
    // A top-level group has a null parent, so the call succeeds and writes null; callers walking
    // upwards should stop there.
    if (result == FMOD::kOk && group)
        *group = m_parent;
    return result;
}

Result FakeAudioEngine::FakeGroup::getParentProject(FMOD::EventProject** project)
{
    Result result =
        m_engine.Call(m_name + ": EventGroup::getParentProject()", "EventGroup::getParentProject");
    if (result == FMOD::kOk && project)
        *project = &m_project;
    return result;
}

// Expects an event created by this fake, because the pointer is cast down without a check. A null
// event is logged as null and changes nothing.
Result FakeAudioEngine::FakeGroup::freeEventData(FMOD::Event* event, bool waitUntilReady)
{
    auto* fake = static_cast<FakeEvent*>(event);
    Result result = m_engine.Call(m_name + ": " +
                                      Text("EventGroup::freeEventData",
                                           {Arg(fake ? fake->Name().c_str() : nullptr), Arg(waitUntilReady)}),
                                  "EventGroup::freeEventData");
    if (result == FMOD::kOk && fake)
    {
        // Mirrors the addition in Event::getState. The dataLoaded test stops a second free from
        // subtracting the same bytes twice. The balance holds only if countEventMemory and the
        // event's memory figure stay the same between load and free.
        if (fake->dataLoaded && m_engine.countEventMemory)
            m_engine.memoryCurrent -= int32_t(fake->MemoryUsed());
        fake->dataLoaded = false;
    }
    return result;
}

// Passes this group as the parent, which is the link FullName follows to build nested paths.
FakeAudioEngine::FakeGroup& FakeAudioEngine::FakeGroup::AddGroup(const std::string& name)
{
    m_groups.push_back(std::make_unique<FakeGroup>(m_engine, m_project, this, name));
    return *m_groups.back();
}

// The project owns the event, and the engine keeps a plain pointer for lookups across projects, so
// the project must live as long as the engine searches its events. The position in the project's
// list doubles as the project ID used by getEventByProjectID.
FakeAudioEngine::FakeEvent& FakeAudioEngine::FakeGroup::AddEvent(const std::string& name,
                                                                 FMOD::EngineGuid guid)
{
    auto event = std::make_unique<FakeEvent>(m_engine, this, name, guid);
    FakeEvent& kept = *event;
    m_engine.m_events.push_back(&kept);
    m_project.m_events.push_back(std::move(event));
    return kept;
}

Result FakeAudioEngine::FakeProject::getName(const char** name)
{
    Result result = m_engine.Call(m_name + ": EventProject::getName()", "EventProject::getName");
    if (result == FMOD::kOk && name)
        *name = m_name.c_str();
    return result;
}

Result FakeAudioEngine::FakeProject::getNumEvents(int32_t* count)
{
    Result result = m_engine.Call(m_name + ": EventProject::getNumEvents()", "EventProject::getNumEvents");
    // Counts the events of the whole project, whichever group each was added to.
    if (count)
        *count = int32_t(m_events.size());
    return result;
}

// IDs follow the order of AddEvent calls across all groups of the project, starting at 0. The
// definition itself is returned, not a pooled instance, and mode is only logged.
Result FakeAudioEngine::FakeProject::getEventByProjectID(int32_t projectID, uint32_t mode,
                                                         FMOD::Event** event)
{
    Result result = m_engine.Call(
        m_name + ": " +
            Text("EventProject::getEventByProjectID", {Arg(int64_t(projectID)), Arg(int64_t(mode))}),
        "EventProject::getEventByProjectID");
    if (result != FMOD::kOk)
        return result;
    if (projectID < 0 || size_t(projectID) >= m_events.size())
        return FMOD::kNotFound;
    *event = m_events[size_t(projectID)].get();
    return FMOD::kOk;
}

// Records the request only; the playing state of the project's events does not change.
Result FakeAudioEngine::FakeProject::stop(bool immediate)
{
    return m_engine.Call(m_name + ": " + Text("EventProject::stop", {Arg(immediate)}), "EventProject::stop");
}

Result FakeAudioEngine::FakeProject::release()
{
    Result result = m_engine.Call(m_name + ": EventProject::release()", "EventProject::release");
    // Nothing is destroyed. The project is merely hidden from lookups by name and GUID, pointers
    // to its events stay valid, and a later load of the same file makes it visible again.
    if (result == FMOD::kOk)
        loaded = false;
    return result;
}

// The null parent marks a top-level group and ends the walk in FullName.
FakeAudioEngine::FakeGroup& FakeAudioEngine::FakeProject::AddGroup(const std::string& name)
{
    m_groups.push_back(std::make_unique<FakeGroup>(m_engine, *this, nullptr, name));
    return *m_groups.back();
}

// ---- categories ----

FakeAudioEngine::FakeCategory::FakeCategory(FakeAudioEngine& engine, std::string name)
    : m_engine(engine), m_name(std::move(name)), m_channelGroup(engine, m_name)
{
}

Result FakeAudioEngine::FakeCategory::getName(const char** name)
{
    Result result = m_engine.Call(m_name + ": EventCategory::getName()", "EventCategory::getName");
    if (result == FMOD::kOk && name)
        *name = m_name.c_str();
    return result;
}

Result FakeAudioEngine::FakeCategory::getNumCategories(int32_t* count)
{
    Result result =
        m_engine.Call(m_name + ": EventCategory::getNumCategories()", "EventCategory::getNumCategories");
    if (count)
        *count = int32_t(m_children.size());
    return result;
}

Result FakeAudioEngine::FakeCategory::getCategoryByIndex(int32_t index, FMOD::EventCategory** category)
{
    Result result =
        m_engine.Call(m_name + ": " + Text("EventCategory::getCategoryByIndex", {Arg(int64_t(index))}),
                      "EventCategory::getCategoryByIndex");
    if (result != FMOD::kOk)
        return result;
    // Counts direct children only, in the order they were added. Deeper categories are reached by
    // calling this again on the child.
    if (index < 0 || size_t(index) >= m_children.size())
        return FMOD::kNotFound;
    *category = m_children[size_t(index)].get();
    return FMOD::kOk;
}

Result FakeAudioEngine::FakeCategory::getChannelGroup(FMOD::ChannelGroup** group)
{
    Result result =
        m_engine.Call(m_name + ": EventCategory::getChannelGroup()", "EventCategory::getChannelGroup");
    if (result == FMOD::kOk && group)
        *group = &m_channelGroup;
    return result;
}

// The child is held by unique_ptr, so the returned reference survives later additions and can be
// used to build nested categories.
FakeAudioEngine::FakeCategory& FakeAudioEngine::FakeCategory::AddCategory(const std::string& name)
{
    m_children.push_back(std::make_unique<FakeCategory>(m_engine, name));
    return *m_children.back();
}

// ---- music ----

Result FakeAudioEngine::FakeMusicPrompt::begin()
{
    Result result = m_engine.Call(Text("MusicPrompt::begin", {Arg(int64_t(m_cueID))}), "MusicPrompt::begin");
    // The flag follows successful calls only: begin sets it and end clears it, so a scripted
    // failure of either leaves the prompt in its former state.
    if (result == FMOD::kOk)
        begun = true;
    return result;
}

Result FakeAudioEngine::FakeMusicPrompt::end()
{
    Result result = m_engine.Call(Text("MusicPrompt::end", {Arg(int64_t(m_cueID))}), "MusicPrompt::end");
    if (result == FMOD::kOk)
        begun = false;
    return result;
}

Result FakeAudioEngine::FakeMusicSystem::reset()
{
    return m_engine.Call("MusicSystem::reset()", "MusicSystem::reset");
}

// Shared stepping for cues and parameters. The iterator holds just the address of the current
// entity. For entries A, B and C, the first call yields A; the next finds A at index 0 and yields
// B, then C; after C, next is 3, which equals the size, so the value becomes null. An empty list
// gives null at once, still with kOk. The operation name serves as both log text and script key.
Result FakeAudioEngine::FakeMusicSystem::Walk(const char* operation, std::deque<Entry>& entries,
                                              FMOD::MusicIterator* iterator, bool first)
{
    Result result = m_engine.Call(std::string(operation) + "()", operation);
    if (result != FMOD::kOk || !iterator)
        return result;
    size_t next = 0;
    if (!first)
    {
        for (size_t i = 0; i < entries.size(); ++i)
            if (&entries[i].entity == iterator->value)
                next = i + 1;
        // A finished iterator stays finished. Without this, a null value would match no entry,
        // next would stay 0 and the walk would start again from the first one.
        if (!iterator->value)
            next = entries.size();
    }
    iterator->value = next < entries.size() ? &entries[next].entity : nullptr;
    return FMOD::kOk;
}

Result FakeAudioEngine::FakeMusicSystem::getCues(FMOD::MusicIterator* iterator, const char* filter)
{
    // The filter is stored before the call is made, so the iterator holds it even if Walk returns
    // a scripted failure.
    if (iterator)
        iterator->filter = filter;
    return Walk("MusicSystem::getCues", m_cues, iterator, true);
}

Result FakeAudioEngine::FakeMusicSystem::getNextCue(FMOD::MusicIterator* iterator)
{
    return Walk("MusicSystem::getNextCue", m_cues, iterator, false);
}

Result FakeAudioEngine::FakeMusicSystem::getParameters(FMOD::MusicIterator* iterator, const char* filter)
{
    if (iterator)
        iterator->filter = filter;
    return Walk("MusicSystem::getParameters", m_parameters, iterator, true);
}

Result FakeAudioEngine::FakeMusicSystem::getNextParameter(FMOD::MusicIterator* iterator)
{
    return Walk("MusicSystem::getNextParameter", m_parameters, iterator, false);
}

Result FakeAudioEngine::FakeMusicSystem::prepareCue(uint32_t cueID, FMOD::MusicPrompt** prompt)
{
    Result result =
        m_engine.Call(Text("MusicSystem::prepareCue", {Arg(int64_t(cueID))}), "MusicSystem::prepareCue");
    if (result != FMOD::kOk)
        return result;
    // Each cue ID has one prompt, created on the first successful prepare and returned again
    // later, so its begun flag carries over. The ID is not checked against the cues that were
    // added.
    auto& kept = m_prompts[cueID];
    if (!kept)
        kept = std::make_unique<FakeMusicPrompt>(m_engine, cueID);
    if (prompt)
        *prompt = kept.get();
    return FMOD::kOk;
}

Result FakeAudioEngine::FakeMusicSystem::getParameterValue(uint32_t parameterID, float* value)
{
    Result result = m_engine.Call(Text("MusicSystem::getParameterValue", {Arg(int64_t(parameterID))}),
                                  "MusicSystem::getParameterValue");
    // An ID that was never added reads as 0 with kOk, because ParameterValue falls back to that
    // rather than reporting an error.
    if (result == FMOD::kOk && value)
        *value = ParameterValue(parameterID);
    return result;
}

Result FakeAudioEngine::FakeMusicSystem::setParameterValue(uint32_t parameterID, float value)
{
    Result result =
        m_engine.Call(Text("MusicSystem::setParameterValue", {Arg(int64_t(parameterID)), Arg(double(value))}),
                      "MusicSystem::setParameterValue");
    // Updates every entry with this ID. An unknown ID changes nothing and still returns the call's
    // result, and no entry is created for it.
    if (result == FMOD::kOk)
        for (Entry& entry : m_parameters)
            if (entry.entity.id == parameterID)
                entry.value = value;
    return result;
}

Result FakeAudioEngine::FakeMusicSystem::freeSoundData(bool waitUntilReady)
{
    return m_engine.Call(Text("MusicSystem::freeSoundData", {Arg(waitUntilReady)}),
                         "MusicSystem::freeSoundData");
}

void FakeAudioEngine::FakeMusicSystem::AddCue(uint32_t id, const std::string& name)
{
    // The entity is filled in after the push because its name pointer must refer to the string
    // stored in the list; the text of a local or temporary string would be gone after the call.
    // The deque keeps existing elements in place when it grows at the end, so these pointers and
    // the entity addresses held by iterators stay valid. AddParameter relies on the same order.
    m_cues.push_back(Entry{name, {}, 0.0f});
    m_cues.back().entity = FMOD::MusicEntity{m_cues.back().name.c_str(), id};
}

void FakeAudioEngine::FakeMusicSystem::AddParameter(uint32_t id, const std::string& name, float value)
{
    m_parameters.push_back(Entry{name, {}, value});
    m_parameters.back().entity = FMOD::MusicEntity{m_parameters.back().name.c_str(), id};
}

// The first entry with the ID decides, and 0 stands for an unknown one.
float FakeAudioEngine::FakeMusicSystem::ParameterValue(uint32_t id) const
{
    for (const Entry& entry : m_parameters)
        if (entry.entity.id == id)
            return entry.value;
    return 0.0f;
}

// Uses find so that asking about a cue does not create a prompt. A null return means that
// prepareCue has not yet succeeded for this ID.
FakeAudioEngine::FakeMusicPrompt* FakeAudioEngine::FakeMusicSystem::Prompt(uint32_t cueID) const
{
    auto found = m_prompts.find(cueID);
    return found == m_prompts.end() ? nullptr : found->second.get();
}

// ---- event system ----

Result FakeAudioEngine::FakeEventSystem::init(int32_t maxChannels, uint32_t initFlags, void* extraDriverData,
                                              uint32_t eventFlags)
{
    // Only logs its arguments. The driver data is reduced to a word so that no address gets into
    // the text.
    return m_engine.Call(
        Text("EventSystem::init", {Arg(int64_t(maxChannels)), Arg(int64_t(initFlags)),
                                   extraDriverData ? "data" : "null", Arg(int64_t(eventFlags))}),
        "EventSystem::init");
}

Result FakeAudioEngine::FakeEventSystem::getSystemObject(FMOD::System** system)
{
    Result result = m_engine.Call("EventSystem::getSystemObject()", "EventSystem::getSystemObject");
    if (result == FMOD::kOk && system)
        *system = &m_engine.m_system;
    return result;
}

Result FakeAudioEngine::FakeEventSystem::setMediaPath(const char* path)
{
    return m_engine.Call(Text("EventSystem::setMediaPath", {Arg(path)}), "EventSystem::setMediaPath");
}

Result FakeAudioEngine::FakeEventSystem::load(const char* fileName, FMOD::ProjectLoadInfo* info,
                                              FMOD::EventProject** project)
{
    // Either a missing info or a missing key text is logged as null without quotes, so the two
    // cases look alike for this argument. The size argument, logged from info itself, tells them
    // apart.
    std::string key = info && info->keyText ? Arg(info->keyText) : "null";
    Result result =
        m_engine.Call(Text("EventSystem::load", {Arg(fileName), info ? Arg(int64_t(info->size)) : "null", key,
                                                 info ? Arg(int64_t(info->field5)) : "null"}),
                      "EventSystem::load");
    if (result != FMOD::kOk)
        return result;
    // No file is read: the name must equal that of a project registered with AddProject. Loading
    // one that is already loaded succeeds again and returns the same object. A null or unknown
    // name gives kNotFound.
    for (const auto& fake : m_engine.m_projects)
    {
        if (fileName && fake->FileName() == fileName)
        {
            fake->loaded = true;
            if (project)
                *project = fake.get();
            return FMOD::kOk;
        }
    }
    return FMOD::kNotFound;
}

Result FakeAudioEngine::FakeEventSystem::getCategoryByIndex(int32_t index, FMOD::EventCategory** category)
{
    Result result = m_engine.Call(Text("EventSystem::getCategoryByIndex", {Arg(int64_t(index))}),
                                  "EventSystem::getCategoryByIndex");
    if (result != FMOD::kOk)
        return result;
    // Index -1 selects the master category; other indexes are passed to it as child positions.
    // That path logs a second call and takes a second result, this time for
    // EventCategory::getCategoryByIndex, so a test that scripts or counts calls has to expect
    // both.
    if (index != -1)
        return m_engine.m_master.getCategoryByIndex(index, category);
    *category = &m_engine.m_master;
    return FMOD::kOk;
}

Result FakeAudioEngine::FakeEventSystem::getEvent(const char* fullName, uint32_t mode, FMOD::Event** event)
{
    Result result = m_engine.Call(Text("EventSystem::getEvent", {Arg(fullName), Arg(int64_t(mode))}),
                                  "EventSystem::getEvent");
    if (result != FMOD::kOk)
        return result;
    for (FakeEvent* fake : m_engine.m_events)
    {
        // Hands back the definition itself whatever the mode is, unlike getEventByGUID, which may
        // return a load handle or a pooled instance. Events of unloaded projects are passed over
        // as if they did not exist.
        if (fullName && fake->Group()->Project().loaded && fake->FullName() == fullName)
        {
            *event = fake;
            return FMOD::kOk;
        }
    }
    return FMOD::kNotFound;
}

// The mode decides which kind of object comes back. All three kinds share the GUID and name, but
// they differ in state and lifetime.
Result FakeAudioEngine::FakeEventSystem::getEventByGUID(const FMOD::EngineGuid* guid, uint32_t mode,
                                                        FMOD::Event** event)
{
    Result result = m_engine.Call(
        Text("EventSystem::getEventByGUID", {guid ? FakeAudioArg(*guid) : "null", Arg(int64_t(mode))}),
        "EventSystem::getEventByGUID");
    if (result != FMOD::kOk)
        return result;
    FakeEvent* fake = guid ? m_engine.FindEvent(*guid) : nullptr;
    if (!fake)
        return FMOD::kNotFound;
    // Succeeds at once with a fresh handle. Any load error scripted for the event shows up later,
    // when the caller polls getState on that handle.
    if (mode == FMOD::kEventModeNonBlocking)
    {
        *event = fake->BeginLoad();
        return FMOD::kOk;
    }
    // Returns the definition without taking a place in the pool, so this works even when every
    // instance is busy.
    if (mode == FMOD::kEventModeInfoOnly)
    {
        *event = fake;
        return FMOD::kOk;
    }
    // Other modes take a playable instance. HandOutInstance overwrites result, so a full pool is
    // reported as kNoEventFree and the output is left untouched.
    FakeEvent* instance = fake->HandOutInstance(&result);
    if (instance)
        *event = instance;
    return result;
}

Result FakeAudioEngine::FakeEventSystem::set3DListenerAttributes(int32_t listener,
                                                                 const FMOD::Vector* position,
                                                                 const FMOD::Vector* velocity,
                                                                 const FMOD::Vector* forward,
                                                                 const FMOD::Vector* up)
{
    Result result =
        m_engine.Call(Text("EventSystem::set3DListenerAttributes",
                           {Arg(int64_t(listener)), Arg(position), Arg(velocity), Arg(forward), Arg(up)}),
                      "EventSystem::set3DListenerAttributes");
    // There is one set of listener fields, so the listener index is only logged and the last
    // successful call wins. Null vectors keep their former values.
    if (result == FMOD::kOk)
    {
        if (position)
            m_engine.listenerPosition = *position;
        if (velocity)
            m_engine.listenerVelocity = *velocity;
        if (forward)
            m_engine.listenerForward = *forward;
        if (up)
            m_engine.listenerUp = *up;
    }
    return result;
}

Result FakeAudioEngine::FakeEventSystem::update()
{
    // Pending stops are finished even when the update is scripted to fail; the result is only
    // passed back. Event callbacks run inside this call, after its log entry, in the order the
    // events were registered.
    Result result = m_engine.Call("EventSystem::update()", "EventSystem::update");
    for (FakeEvent* event : m_engine.m_events)
        event->OnUpdate();
    return result;
}

Result FakeAudioEngine::FakeEventSystem::getMusicSystem(FMOD::MusicSystem** music)
{
    Result result = m_engine.Call("EventSystem::getMusicSystem()", "EventSystem::getMusicSystem");
    if (result == FMOD::kOk && music)
        *music = &m_engine.m_music;
    return result;
}

Result FakeAudioEngine::FakeEventSystem::release()
{
    Result result = m_engine.Call("EventSystem::release()", "EventSystem::release");
    // Only the flag changes. The object belongs to the engine and stays alive, and the next
    // successful EventSystemCreate clears the flag.
    if (result == FMOD::kOk)
        m_engine.eventSystemReleased = true;
    return result;
}
