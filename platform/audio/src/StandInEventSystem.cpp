/*
 * Answers FMOD-style calls for events, categories, music cues and device settings by checking
 * arguments, keeping a little state and handing playback, loading and lookup to one shared engine
 * object. An event definition holds the manifest entry and the data state common to its handles,
 * while each handle has its own parameters, mute, position and playing flag. Loudness is computed
 * on demand from the manifest, the category chain, a running fade and distance, so a change of
 * volume, mute or position makes the engine apply the sources of playing instances again. Output,
 * channel count and sample rate are accepted only before the engine is initialised.
 */
#include "StandInEventSystem.h"

#include "kynutil/KynLogger.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

using FMOD::Result;

namespace
{
constexpr uint32_t kVersion = 0x00042605;
constexpr int32_t kOutputNoSound = 2;
constexpr int32_t kMode2D = 0x8;
constexpr int32_t kMode3D = 0x10;
constexpr int32_t kRolloffLog = 0x100000;
constexpr int32_t kRolloffLinear = 0x200000;
constexpr int32_t kRolloffCustom = 0x4000000;
// Cuts the name to fit and always terminates it: with length 5, "Speaker" becomes "Spea" plus the
// zero. The cut counts bytes, so a multi-byte character can be split. A null buffer or a length
// below 1 writes nothing.
void CopyName(const std::string& from, char* to, int32_t length)
{
    if (!to || length <= 0)
        return;
    size_t count = std::min(from.size(), size_t(length) - 1);
    std::memcpy(to, from.data(), count);
    to[count] = '\0';
}
} // namespace

namespace standin
{
// ---- channels and categories ----

Result Channel::isPlaying(bool* playing)
{
    *playing = instance && instance->playing;
    return FMOD::kOk;
}

// An instance without a source counts as virtual, so a channel can be playing and virtual at the
// same time.
Result Channel::isVirtual(bool* isVirtual)
{
    *isVirtual = !instance || instance->source == 0;
    return FMOD::kOk;
}

// Compares the category pointer itself, so instances that belong to child categories are not
// counted.
Result ChannelGroup::getNumChannels(int32_t* count)
{
    int32_t n = 0;
    for (EventHandle* instance : m_category.engine.PlayingInstances())
        n += instance->def.category == &m_category;
    *count = n;
    return FMOD::kOk;
}

// The index counts only playing instances of this category and holds only until the set of playing
// instances changes.
Result ChannelGroup::getChannel(int32_t index, FMOD::Channel** channel)
{
    int32_t n = 0;
    for (EventHandle* instance : m_category.engine.PlayingInstances())
    {
        // The && keeps n from advancing on other categories. With instances in A, B, A and index 1
        // asked of A, the third instance is returned; a negative index matches nothing and falls
        // through to the error.
        if (instance->def.category == &m_category && n++ == index)
        {
            *channel = &instance->channel;
            return FMOD::kOk;
        }
    }
    return FMOD::kInvalidArgument;
}

Result ChannelGroup::setVolume(float newVolume)
{
    // Tested before the clamp, because std::clamp would let a NaN through and it would then spread
    // into every gain below this category.
    if (!std::isfinite(newVolume))
        return FMOD::kInvalidArgument;
    volume = std::clamp(newVolume, 0.0f, 1.0f);
    // Goes over the playing instances of all categories, not just this one, because child
    // categories multiply this volume into their own gain.
    for (EventHandle* instance : m_category.engine.PlayingInstances())
        m_category.engine.ApplySource(*instance);
    return FMOD::kOk;
}

// Leaves the volume untouched, so unmuting brings back the earlier level.
Result ChannelGroup::setMute(bool newMute)
{
    mute = newMute;
    for (EventHandle* instance : m_category.engine.PlayingInstances())
        m_category.engine.ApplySource(*instance);
    return FMOD::kOk;
}

Result Category::getName(const char** out)
{
    *out = name.c_str();
    return FMOD::kOk;
}

Result Category::getNumCategories(int32_t* count)
{
    *count = int32_t(children.size());
    return FMOD::kOk;
}

// Covers direct children only. Here -1 is an error; EventSystem::getCategoryByIndex handles it as
// the master category before calling down.
Result Category::getCategoryByIndex(int32_t index, FMOD::EventCategory** category)
{
    if (index < 0 || size_t(index) >= children.size())
        return FMOD::kInvalidArgument;
    *category = children[size_t(index)].get();
    return FMOD::kOk;
}

Result Category::getChannelGroup(FMOD::ChannelGroup** out)
{
    *out = &group;
    return FMOD::kOk;
}

// Finds a direct child by exact name or creates it, so asking twice gives the same object.
// Children are held by unique_ptr, which keeps references and group pointers valid when the vector
// grows.
Category& Category::Child(const std::string& childName)
{
    for (auto& child : children)
        if (child->name == childName)
            return *child;
    children.push_back(std::make_unique<Category>(engine, this, childName));
    return *children.back();
}

// Multiplies volumes from this category up to the root: 0.5 here under a parent at 0.8 gives 0.4.
// A mute at any level makes the result 0 at once.
float Category::EffectiveGain() const
{
    float gain = 1.0f;
    for (const Category* at = this; at; at = at->parent)
    {
        if (at->group.mute)
            return 0.0f;
        gain *= at->group.volume;
    }
    return gain;
}

Result Parameter::getRange(float* minimum, float* maximum)
{
    if (minimum)
        *minimum = manifest.minimum;
    if (maximum)
        *maximum = manifest.maximum;
    return FMOD::kOk;
}

// Values outside the manifest range are pulled to its edge rather than refused: with a range of 0
// to 10, setting 12 stores 10 and still returns kOk. Only non-finite values are errors.
Result Parameter::setValue(float newValue)
{
    if (!std::isfinite(newValue))
        return FMOD::kInvalidArgument;
    value = std::clamp(newValue, manifest.minimum, manifest.maximum);
    return FMOD::kOk;
}

// ---- events ----

EventHandle::EventHandle(EventDef& def, Role role) : def(def), role(role)
{
    // The channel finds its state through this back pointer, so a handle must keep its address for
    // as long as its channel is in use.
    channel.instance = this;
    for (const AudioManifestParameter& manifest : def.manifest.parameters)
    {
        // Each parameter gets its own allocation, so pointers given out by getParameter survive
        // growth of the vector.
        parameters.push_back(std::make_unique<Parameter>());
        parameters.back()->manifest = manifest;
        parameters.back()->value = manifest.defaultValue;
    }
}

// Clears what a former user may have left behind, so that a reused handle looks new. It does not
// touch playing, fading or the source; those have to be settled separately.
void EventHandle::ResetForHandOut()
{
    for (auto& parameter : parameters)
        parameter->value = parameter->manifest.defaultValue;
    muted = false;
    callback = nullptr;
    userData = nullptr;
    position3D = FMOD::Vector();
    velocity3D = FMOD::Vector();
}

float EventHandle::Length() const
{
    return float(def.seconds);
}

// Product of manifest volume, category gain, fade and distance gain. With volume 0.8, category
// gain 0.5 and 0.5 s left of a 2 s fade, it is 0.8 * 0.5 * 0.25 = 0.1 before distance. Mute skips
// the whole computation.
float EventHandle::Gain() const
{
    if (muted)
        return 0.0f;
    float gain = def.manifest.volume * (def.category ? def.category->EffectiveGain() : 1.0f);
    // The test for a positive fade length also prevents a division by zero for events that have no
    // fade-out.
    if (fading && def.manifest.fadeOutSeconds > 0.0f)
        gain *= std::clamp(fadeRemaining / def.manifest.fadeOutSeconds, 0.0f, 1.0f);
    return gain * def.project->engine.DistanceGain(*this);
}

// Both outputs are optional. The guid field is a pointer supplied by the caller, so it must be
// null or point to valid storage before the call.
Result EventHandle::getInfo(const char** name, FMOD::EventInfo* info)
{
    if (name)
        *name = def.manifest.name.c_str();
    if (info)
    {
        if (info->guid)
            *info->guid = def.manifest.guid;
        // A playing instance without a source reports no channels, yet its audibility is still
        // computed from Gain.
        info->channelsPlaying = playing && source != 0 ? 1 : 0;
        info->audibility = playing ? Gain() : 0.0f;
    }
    return FMOD::kOk;
}

// A Loader handle reports the state of the definition's data, while other handles are always ready
// and add the playing bit when they sound.
Result EventHandle::getState(uint32_t* state)
{
    *state = 0;
    if (role == Role::Loader)
    {
        // Polled before the switch, so the answer reflects the load as it stands at this call and
        // a caller can wait by repeating getState.
        def.project->engine.PollLoad(def, false);
        switch (def.data)
        {
        case EventDef::Data::Loading:
            *state = FMOD::kEventStateLoading;
            return FMOD::kOk;
        // The state is written and the load's own result is returned too, so callers can learn the
        // cause and not just the failure.
        case EventDef::Data::Error:
            *state = FMOD::kEventStateError;
            return def.dataResult;
        case EventDef::Data::Ready:
            *state = FMOD::kEventStateReady;
            return FMOD::kOk;
        // Data that is not loaded and not loading is reported as an error as well, with the
        // general failure code.
        case EventDef::Data::None:
            *state = FMOD::kEventStateError;
            return FMOD::kFailed;
        }
    }
    *state = FMOD::kEventStateReady | (playing ? FMOD::kEventStatePlaying : 0);
    return FMOD::kOk;
}

Result EventHandle::getParentGroup(FMOD::EventGroup** group)
{
    *group = def.group;
    return FMOD::kOk;
}

// A null vector leaves the stored value as it was, and the third vector is ignored. An idle
// instance only stores the values; a playing one has its source updated immediately.
Result EventHandle::set3DAttributes(const FMOD::Vector* position, const FMOD::Vector* velocity,
                                    const FMOD::Vector*)
{
    if (position)
    {
        if (!std::isfinite(position->x) || !std::isfinite(position->y) || !std::isfinite(position->z))
            return FMOD::kInvalidArgument;
        position3D = *position;
    }
    if (velocity)
    {
        if (!std::isfinite(velocity->x) || !std::isfinite(velocity->y) || !std::isfinite(velocity->z))
            return FMOD::kInvalidArgument;
        velocity3D = *velocity;
    }
    if (playing)
        def.project->engine.ApplySource(*this);
    return FMOD::kOk;
}

// Writes four raw bytes to value, so the caller must supply at least that much room and know which
// type the chosen property has. An unknown index writes nothing.
Result EventHandle::getPropertyByIndex(int32_t index, void* value)
{
    const AudioManifestEvent& event = def.manifest;
    int32_t flags = 0;
    switch (index)
    {
    case FMOD::kEventPropertyMode:
        flags = event.is3D ? kMode3D : kMode2D;
        std::memcpy(value, &flags, 4);
        return FMOD::kOk;
    case FMOD::kEventPropertyRolloffFlags:
        // Any rolloff other than the three named kinds yields 0, meaning no flag is set.
        flags = event.rolloff == AudioRolloff::Log      ? kRolloffLog
                : event.rolloff == AudioRolloff::Linear ? kRolloffLinear
                : event.rolloff == AudioRolloff::Custom ? kRolloffCustom
                                                        : 0;
        std::memcpy(value, &flags, 4);
        return FMOD::kOk;
    case FMOD::kEventPropertyMinDistance:
        std::memcpy(value, &event.minDistance, 4);
        return FMOD::kOk;
    case FMOD::kEventPropertyMaxDistance:
        std::memcpy(value, &event.maxDistance, 4);
        return FMOD::kOk;
    case FMOD::kEventPropertyWillTerminate:
        std::memcpy(value, &event.willTerminate, 4);
        return FMOD::kOk;
    default:
        return FMOD::kInvalidArgument;
    }
}

// The name must match exactly, and a null name ends as kNotFound. The handle keeps ownership of
// the parameter it returns.
Result EventHandle::getParameter(const char* name, FMOD::EventParameter** parameter)
{
    for (auto& own : parameters)
    {
        if (name && own->manifest.name == name)
        {
            *parameter = own.get();
            return FMOD::kOk;
        }
    }
    return FMOD::kNotFound;
}

// Reports the size of the definition's data, which its handles share, so adding up the figures of
// several handles of one event counts the same bytes repeatedly. Data that is not ready counts as
// 0.
Result EventHandle::getMemoryInfo(uint32_t, uint32_t, uint32_t* bytesUsed)
{
    *bytesUsed = def.data == EventDef::Data::Ready ? uint32_t(def.bytes) : 0;
    return FMOD::kOk;
}

Result EventHandle::setCallback(FMOD::EventCallback newCallback, void* newUserData)
{
    callback = newCallback;
    userData = newUserData;
    return FMOD::kOk;
}

// Only handles with the Instance role can sound. Starting any other is an error, whereas stop on
// one does nothing and returns kOk.
Result EventHandle::start()
{
    if (role != Role::Instance)
        return FMOD::kInvalidArgument;
    return def.project->engine.Start(*this);
}

Result EventHandle::stop(bool immediate)
{
    if (role == Role::Instance)
        def.project->engine.Stop(*this, immediate);
    return FMOD::kOk;
}

Result EventHandle::getMute(bool* mute)
{
    *mute = muted;
    return FMOD::kOk;
}

Result EventHandle::setMute(bool mute)
{
    muted = mute;
    if (playing)
        def.project->engine.ApplySource(*this);
    return FMOD::kOk;
}

// Events without a category answer with the master group, so the caller still gets a usable
// pointer.
Result EventHandle::getChannelGroup(FMOD::ChannelGroup** group)
{
    *group = def.category ? &def.category->group : &def.project->engine.Master().group;
    return FMOD::kOk;
}

// ---- groups and projects ----

Result Group::getName(const char** out)
{
    *out = name.c_str();
    return FMOD::kOk;
}

Result Group::getParentGroup(FMOD::EventGroup** group)
{
    *group = parent;
    return FMOD::kOk;
}

Result Group::getParentProject(FMOD::EventProject** out)
{
    *out = project;
    return FMOD::kOk;
}

// Accepts only events directly in this group. The data belongs to the definition, so freeing it
// through one handle affects the other handles of that event. The event must be an EventHandle,
// since the cast is unchecked.
Result Group::freeEventData(FMOD::Event* event, bool)
{
    EventHandle* handle = static_cast<EventHandle*>(event);
    if (!handle || handle->def.group != this)
        return FMOD::kInvalidArgument;
    project->engine.FreeData(handle->def);
    return FMOD::kOk;
}

Result Project::getName(const char** out)
{
    *out = name.c_str();
    return FMOD::kOk;
}

Result Project::getNumEvents(int32_t* count)
{
    *count = int32_t(events.size());
    return FMOD::kOk;
}

// The project ID is simply the position in the event list, so reordering that list would change
// what existing IDs refer to.
Result Project::getEventByProjectID(int32_t projectID, uint32_t mode, FMOD::Event** event)
{
    if (projectID < 0 || size_t(projectID) >= events.size())
        return FMOD::kInvalidArgument;
    return engine.GetEvent(events[size_t(projectID)].get(), mode, event);
}

// The outer loop iterates over the event list directly, so nothing reached from Stop may add or
// remove events of this project.
Result Project::stop(bool immediate)
{
    // By index: an immediate stop tells its end at once, and what hears it may take another instance.
    for (auto& def : events)
        for (size_t i = 0; i < def->instances.size(); ++i)
            engine.Stop(*def->instances[i], immediate);
    return FMOD::kOk;
}

Result Project::release()
{
    engine.ReleaseProject(*this);
    return FMOD::kOk;
}

// ---- music ----

Result MusicPrompt::begin()
{
    // Looked up by name at each begin rather than kept, since the project that holds the event may
    // have been unloaded or loaded again in between.
    EventDef* def = engine.FindByName(cue.eventFullName);
    if (!def)
        return FMOD::kNotFound;
    FMOD::Event* event = nullptr;
    Result result = engine.GetEvent(def, FMOD::kEventModeDefault, &event);
    if (result != FMOD::kOk)
        return result;
    // Stored before start is called, so end can still find the instance if start reports an error.
    playing = event;
    return event->start();
}

// The kept pointer may outlive its project, so it is only compared with the addresses of current
// instances and is used after a match. Without a match it is just dropped.
Result MusicPrompt::end()
{
    // The instance is stopped only while its project is still loaded.
    EventDef* def = engine.FindByName(cue.eventFullName);
    if (playing && def)
        for (auto& instance : def->instances)
            if (instance.get() == playing)
                playing->stop(false);
    playing = nullptr;
    return FMOD::kOk;
}

// Builds the cue and parameter lists again from the loaded projects. Pointers to earlier entries
// become invalid, so a walk begun before this call cannot be continued.
void MusicSystem::Rebuild()
{
    m_cues.clear();
    m_parameters.clear();
    std::map<uint32_t, float> values;
    for (const auto& project : engine.Projects())
    {
        for (const AudioManifestCue& cue : project->cues)
            m_cues.push_back({cue.name, {nullptr, cue.id}});
        for (const AudioManifestMusicParameter& parameter : project->musicParameters)
        {
            m_parameters.push_back({parameter.name, {nullptr, parameter.id}});
            // Values set at run time survive by ID: a parameter with default 0 that was set to 0.7
            // stays at 0.7 when another project loads. IDs no longer present are left out of the
            // new map and would start from their default if they returned.
            auto kept = m_values.find(parameter.id);
            values[parameter.id] = kept != m_values.end() ? kept->second : parameter.defaultValue;
        }
    }
    // The name pointers are taken only once the entries sit in their final place. Moving a short
    // std::string can change the address of its characters, so a pointer taken earlier could
    // dangle.
    for (Entry& entry : m_cues)
        entry.entity.name = entry.name.c_str();
    for (Entry& entry : m_parameters)
        entry.entity.name = entry.name.c_str();
    m_values = std::move(values);
    // Prompts whose cue has gone are destroyed, which invalidates pointers from prepareCue; the
    // others keep their address. The iterator must come from erase, because the erased one is no
    // longer valid.
    for (auto it = m_prompts.begin(); it != m_prompts.end();)
    {
        bool known = std::any_of(m_cues.begin(), m_cues.end(),
                                 [&](const Entry& entry) { return entry.entity.id == it->first; });
        it = known ? std::next(it) : m_prompts.erase(it);
    }
}

// Drops the prompts without ending them, and the values too, so a later Rebuild starts from the
// defaults.
void MusicSystem::Clear()
{
    m_prompts.clear();
    m_cues.clear();
    m_parameters.clear();
    m_values.clear();
}

// Ends the prompts but keeps the objects, so pointers obtained from prepareCue stay usable
// afterwards.
Result MusicSystem::reset()
{
    for (auto& [id, prompt] : m_prompts)
        prompt->end();
    for (const auto& project : engine.Projects())
        for (const AudioManifestMusicParameter& parameter : project->musicParameters)
            m_values[parameter.id] = parameter.defaultValue;
    return FMOD::kOk;
}

// Finds the entry the iterator stands on by its address, then moves to the next name containing
// the filter. For "menu", "boss_a", "boss_b" and filter "boss", the first call gives boss_a, then
// boss_b, then null. Reaching the end is kOk with a null value; asking for another after that is
// kInvalidArgument.
Result MusicSystem::Walk(std::deque<Entry>& entries, FMOD::MusicIterator* iterator, bool first)
{
    if (!iterator)
        return FMOD::kInvalidArgument;
    size_t at = 0;
    if (!first)
    {
        while (at < entries.size() && &entries[at].entity != iterator->value)
            ++at;
        if (at == entries.size())
            return FMOD::kInvalidArgument;
        ++at;
    }
    // A null or empty filter accepts every name. The match is a case-sensitive substring search.
    const char* filter = iterator->filter;
    while (at < entries.size() && filter && *filter && entries[at].name.find(filter) == std::string::npos)
        ++at;
    iterator->value = at < entries.size() ? &entries[at].entity : nullptr;
    return FMOD::kOk;
}

Result MusicSystem::getCues(FMOD::MusicIterator* iterator, const char* filter)
{
    // Only the pointer is stored, so the caller's filter string must stay alive until the walk is
    // finished.
    if (iterator)
        iterator->filter = filter;
    return Walk(m_cues, iterator, true);
}

Result MusicSystem::getNextCue(FMOD::MusicIterator* iterator)
{
    return Walk(m_cues, iterator, false);
}

Result MusicSystem::getParameters(FMOD::MusicIterator* iterator, const char* filter)
{
    if (iterator)
        iterator->filter = filter;
    return Walk(m_parameters, iterator, true);
}

Result MusicSystem::getNextParameter(FMOD::MusicIterator* iterator)
{
    return Walk(m_parameters, iterator, false);
}

// Returns the same prompt for repeated calls with one cue ID. If several projects share an ID, the
// first one in project order supplies the cue.
Result MusicSystem::prepareCue(uint32_t cueID, FMOD::MusicPrompt** prompt)
{
    auto& kept = m_prompts[cueID];
    if (!kept)
    {
        for (const auto& project : engine.Projects())
            for (const AudioManifestCue& cue : project->cues)
                if (cue.id == cueID && !kept)
                    kept = std::make_unique<MusicPrompt>(engine, cue);
        if (!kept)
        {
            // The lookup by operator[] has already inserted an empty slot. It must be removed on a
            // miss, or reset would call end through a null pointer.
            m_prompts.erase(cueID);
            return FMOD::kNotFound;
        }
    }
    *prompt = kept.get();
    return FMOD::kOk;
}

Result MusicSystem::getParameterValue(uint32_t parameterID, float* value)
{
    auto found = m_values.find(parameterID);
    if (found == m_values.end())
        return FMOD::kNotFound;
    *value = found->second;
    return FMOD::kOk;
}

// Sets only parameters known from the last Rebuild and does not clamp to a range, unlike
// Parameter::setValue. An unknown ID is reported ahead of a non-finite value.
Result MusicSystem::setParameterValue(uint32_t parameterID, float value)
{
    auto found = m_values.find(parameterID);
    if (found == m_values.end() || !std::isfinite(value))
        return found == m_values.end() ? FMOD::kNotFound : FMOD::kInvalidArgument;
    found->second = value;
    return FMOD::kOk;
}

// Skips an event as soon as one of its instances is playing, because its handles share the data.
Result MusicSystem::freeSoundData(bool)
{
    for (const auto& project : engine.Projects())
        for (const auto& def : project->events)
            if (std::none_of(def->instances.begin(), def->instances.end(),
                             [](const auto& instance) { return instance->playing; }))
                engine.FreeData(*def);
    return FMOD::kOk;
}

// ---- the low-level system ----

Result System::getVersion(uint32_t* version)
{
    *version = kVersion;
    return FMOD::kOk;
}

Result System::setOutput(int32_t output)
{
    if (engine.GetIsInitialised())
        return FMOD::kFailed;
    engine.output = output;
    return FMOD::kOk;
}

// The limits are inclusive, so 1 and 4096 are both accepted. A call after initialisation gets the
// same error as a bad count.
Result System::setSoftwareChannels(int32_t count)
{
    if (engine.GetIsInitialised() || count < 1 || count > 4096)
        return FMOD::kInvalidArgument;
    engine.softwareChannels = count;
    return FMOD::kOk;
}

// Only the sample rate is checked and kept, from 8000 to 192000 inclusive; the other format
// arguments have no effect.
Result System::setSoftwareFormat(int32_t sampleRate, int32_t, int32_t, int32_t, int32_t)
{
    if (engine.GetIsInitialised() || sampleRate < 8000 || sampleRate > 192000)
        return FMOD::kInvalidArgument;
    engine.sampleRate = sampleRate;
    return FMOD::kOk;
}

// Checks the arguments but stores nothing, so a valid call changes no buffering.
Result System::setDSPBufferSize(uint32_t bufferLength, int32_t bufferCount)
{
    return bufferLength == 0 || bufferCount < 1 ? FMOD::kInvalidArgument : FMOD::kOk;
}

// The first word must hold the size of the structure, which shows that the caller was built with
// the same layout. The settings themselves are not used.
Result System::setAdvancedSettings(FMOD::AdvancedSettings* settings)
{
    return settings && settings->words[0] == sizeof *settings ? FMOD::kOk : FMOD::kInvalidArgument;
}

// A Doppler scale of 0 is allowed, but the distance factor must be above 0. The third argument is
// ignored.
Result System::set3DSettings(float dopplerScale, float distanceFactor, float)
{
    if (!std::isfinite(dopplerScale) || dopplerScale < 0.0f || !std::isfinite(distanceFactor) ||
        distanceFactor <= 0.0f)
        return FMOD::kInvalidArgument;
    engine.Set3DSettings(dopplerScale, distanceFactor);
    return FMOD::kOk;
}

// There is a single driver, number 0, and either output may be null.
Result System::getDriverCaps(int32_t driver, uint32_t* caps, int32_t* controlPanelSpeakerMode)
{
    if (driver != 0)
        return FMOD::kInvalidArgument;
    if (caps)
        *caps = 0;
    if (controlPanelSpeakerMode)
        *controlPanelSpeakerMode = 2;
    return FMOD::kOk;
}

Result System::getDriverInfo(int32_t driver, char* name, int32_t nameLength)
{
    if (driver != 0)
        return FMOD::kInvalidArgument;
    // An open output gives the name of the device in use; before that, the name follows from the
    // chosen output mode, so setOutput can change the answer.
    if (engine.Output().GetIsOpen())
        CopyName(engine.Output().GetDeviceName(), name, nameLength);
    else
        CopyName(engine.output == kOutputNoSound ? OpenALOutput::kLoopbackName
                                                 : OpenALOutput::DefaultDeviceName(),
                 name, nameLength);
    return FMOD::kOk;
}

// Accepted without effect, so that callers which set a speaker mode can carry on.
Result System::setSpeakerMode(int32_t)
{
    return FMOD::kOk;
}

Result System::setHardwareChannels(int32_t, int32_t, int32_t, int32_t)
{
    return FMOD::kOk;
}

// Usage is not measured here; each output that is given receives 0.
Result System::getCPUUsage(float* dsp, float* stream, float* geometry, float* update, float* total)
{
    for (float* figure : {dsp, stream, geometry, update, total})
        if (figure)
            *figure = 0.0f;
    return FMOD::kOk;
}

Result System::getChannel(int32_t index, FMOD::Channel** channel)
{
    FMOD::Channel* found = engine.ChannelAt(index);
    if (!found)
        return FMOD::kInvalidArgument;
    *channel = found;
    return FMOD::kOk;
}

// ---- the event system ----

Result EventSystem::init(int32_t maxChannels, uint32_t initFlags, void*, uint32_t)
{
    return engine.Init(maxChannels, initFlags);
}

Result EventSystem::getSystemObject(FMOD::System** system)
{
    *system = &engine.SystemObject();
    return FMOD::kOk;
}

// Null is turned into an empty string, because a std::string must not be assigned from a null
// pointer.
Result EventSystem::setMediaPath(const char* path)
{
    engine.mediaPath = path ? path : "";
    return FMOD::kOk;
}

Result EventSystem::load(const char* fileName, FMOD::ProjectLoadInfo*, FMOD::EventProject** project)
{
    // Our manifests are not encrypted: the key in the load information is not read.
    if (!fileName || !project)
        return FMOD::kInvalidArgument;
    return engine.Load(fileName, project);
}

// Index -1 means the master category itself; other indexes select its direct children.
Result EventSystem::getCategoryByIndex(int32_t index, FMOD::EventCategory** category)
{
    if (index == -1)
    {
        *category = &engine.Master();
        return FMOD::kOk;
    }
    return engine.Master().getCategoryByIndex(index, category);
}

// A null name and an unknown name give the same kNotFound, and event is then left unwritten.
Result EventSystem::getEvent(const char* fullName, uint32_t mode, FMOD::Event** event)
{
    EventDef* def = fullName ? engine.FindByName(fullName) : nullptr;
    return def ? engine.GetEvent(def, mode, event) : FMOD::kNotFound;
}

Result EventSystem::getEventByGUID(const FMOD::EngineGuid* guid, uint32_t mode, FMOD::Event** event)
{
    EventDef* def = guid ? engine.FindByGuid(*guid) : nullptr;
    return def ? engine.GetEvent(def, mode, event) : FMOD::kNotFound;
}

// Only listener 0 exists. The vectors are passed on without being checked here.
Result EventSystem::set3DListenerAttributes(int32_t listener, const FMOD::Vector* position,
                                            const FMOD::Vector* velocity, const FMOD::Vector* forward,
                                            const FMOD::Vector* up)
{
    if (listener != 0)
        return FMOD::kInvalidArgument;
    engine.SetListener(position, velocity, forward, up);
    return FMOD::kOk;
}

Result EventSystem::update()
{
    return engine.Update();
}

Result EventSystem::getMusicSystem(FMOD::MusicSystem** music)
{
    *music = &engine.Music();
    return FMOD::kOk;
}

// Releases what the whole engine holds, not only what was loaded through this interface.
Result EventSystem::release()
{
    engine.ReleaseAll();
    return FMOD::kOk;
}
} // namespace standin
