/*
 * Plays manifest events as OpenAL sources behind an FMOD-style event interface. Load builds a
 * project's groups, categories and fixed instances; GetEvent starts a sound's decoding, normally
 * done by LoaderMain on its own thread, and PollLoad turns the result into an OpenAL buffer on the
 * calling thread. Start and End keep the list of playing instances, and AssignVoices shares the
 * limited sources among the loudest. Update moves time on, ends sounds and then sends the end
 * callbacks. Init has to succeed before Load or Update, and m_loaderMutex guards the load queue,
 * the stop flag and the handover of job results.
 */
#include "StandInEventSystem.h"

#include "kynutil/KynLogger.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

using FMOD::Result;
using standin::Category;
using standin::EventDef;
using standin::EventHandle;
using standin::Group;
using standin::Project;

namespace
{
constexpr int32_t kOutputNoSound = 2;
constexpr uint32_t kInitRightHanded = 2;
constexpr float kSpeedOfSound = 343.3f;
constexpr double kLongestUpdate = 0.25;
constexpr const char* kDistanceParameter = "(distance)";

bool SameGuid(const FMOD::EngineGuid& a, const FMOD::EngineGuid& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

std::u16string Wide(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// A 3D sound's stereo frames become one channel: OpenAL places only single-channel sounds.
std::vector<int16_t> ForBuffer(const DecodedSound& sound, bool is3D)
{
    if (!is3D || sound.channels == 1)
        return sound.samples;
    std::vector<int16_t> mono(sound.Frames());
    // The sum is taken in 32 bits, so two full-scale samples don't overflow: 32767 and 32767 give
    // 32767, while 1000 and 501 give 750.
    for (size_t i = 0; i < mono.size(); ++i)
        mono[i] = int16_t((int32_t(sound.samples[2 * i]) + sound.samples[2 * i + 1]) / 2);
    return mono;
}

// Builds the groups and events of one manifest group into a project.
void AddGroup(Project& project, Group* parent, const AudioManifestGroup& manifest, Category& master)
{
    auto group = std::make_unique<Group>();
    group->name = manifest.name;
    group->parent = parent;
    group->project = &project;
    // Full names join with slashes from the project down: project town, group street and event
    // horn give town/street/horn, the form FindByName compares with.
    group->fullName = (parent ? parent->fullName : project.name) + "/" + manifest.name;
    // The raw pointer stays good after the move below: the unique_ptr changes hands while the
    // Group stays where it is, so children and events can keep pointing at it.
    Group* raw = group.get();
    (parent ? parent->groups : project.groups).push_back(std::move(group));
    for (const AudioManifestEvent& event : manifest.events)
    {
        auto def = std::make_unique<EventDef>();
        def->manifest = event;
        def->fullName = raw->fullName + "/" + event.name;
        def->project = &project;
        def->group = raw;
        Category* category = &master;
        size_t at = 0;
        // Walks the category path part by part from master and skips empty parts: sfx//steps/ goes
        // to sfx and then steps. An empty path leaves the event on master.
        while (at < event.category.size())
        {
            size_t slash = event.category.find('/', at);
            std::string part =
                event.category.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
            if (!part.empty())
                category = &category->Child(part);
            at = slash == std::string::npos ? event.category.size() : slash + 1;
        }
        def->category = category;
        def->info = std::make_unique<EventHandle>(*def, EventHandle::Role::Info);
        def->loader = std::make_unique<EventHandle>(*def, EventHandle::Role::Loader);
        // Instances are made once, up to maxPlaybacks; GetEvent hands out from this set and adds
        // none, which caps how many of one event sound together.
        for (int32_t i = 0; i < event.maxPlaybacks; ++i)
            def->instances.push_back(std::make_unique<EventHandle>(*def, EventHandle::Role::Instance));
        project.events.push_back(std::move(def));
    }
    for (const AudioManifestGroup& child : manifest.groups)
        AddGroup(project, raw, child, master);
}

void AddCategories(Category& parent, const std::vector<AudioManifestCategory>& categories)
{
    for (const AudioManifestCategory& manifest : categories)
    {
        Category& category = parent.Child(manifest.name);
        category.group.volume = std::clamp(manifest.volume, 0.0f, 1.0f);
        AddCategories(category, manifest.categories);
    }
}
} // namespace

StandInAudioEngine::Impl::Impl(StandInAudioEngine::Settings settings)
    : m_settings(settings), m_system(*this), m_eventSystem(*this), m_music(*this),
      m_master(*this, nullptr, "master")
{
}

StandInAudioEngine::Impl::~Impl()
{
    ReleaseAll();
}

void StandInAudioEngine::Impl::GetMemoryStats(int32_t* current, int32_t* maximum) const
{
    // Values above INT32_MAX are reported as INT32_MAX instead of wrapping, and either pointer may
    // be null.
    if (current)
        *current = int32_t(std::min<uint64_t>(m_used, INT32_MAX));
    if (maximum)
        *maximum = int32_t(std::min<uint64_t>(m_peak, INT32_MAX));
}

bool StandInAudioEngine::Impl::RenderLoopback(float* interleavedStereo, int32_t frames)
{
    if (!m_initialised || !m_output.Render(interleavedStereo, frames))
        return false;
    // Unless renderOnUpdate is set, Elapsed turns these frames into time, so a loopback caller
    // drives the clock by rendering.
    m_renderedFrames += frames;
    return true;
}

Result StandInAudioEngine::Impl::Init(int32_t maxChannels, uint32_t initFlags)
{
    if (m_initialised)
        return FMOD::kFailed;
    if (maxChannels < 1 || maxChannels > 4096)
        return FMOD::kInvalidArgument;
    const char* capture = std::getenv("KYN_AUDIO_CAPTURE");
    const bool capturing = capture && *capture;
    // Capture forces loopback because Render, which works only there, is what writes frames to the
    // capture file.
    if (!m_output.Open(output == kOutputNoSound || capturing, sampleRate, softwareChannels))
        return FMOD::kFailed;
    if (capturing)
        m_output.StartCapture(capture);
    m_maxChannels = maxChannels;
    m_rightHanded = (initFlags & kInitRightHanded) != 0;
    // Set before the call to Set3DSettings, which otherwise only stores its values and sends
    // nothing to OpenAL.
    m_initialised = true;
    m_allSources.resize(size_t(softwareChannels));
    alGenSources(ALsizei(m_allSources.size()), m_allSources.data());
    if (alGetError() != AL_NO_ERROR)
    {
        // No sources were made, so the list is emptied first to keep ReleaseAll from deleting
        // them. ReleaseAll also puts output, softwareChannels and sampleRate back to their
        // defaults.
        m_allSources.clear();
        ReleaseAll();
        return FMOD::kFailed;
    }
    m_freeSources = m_allSources;
    Set3DSettings(m_dopplerScale, m_distanceFactor);
    m_loaderStop = false;
    m_loader = std::thread(&Impl::LoaderMain, this);
    m_lastUpdate = std::chrono::steady_clock::now();
    m_renderedFrames = 0;
    return FMOD::kOk;
}

void StandInAudioEngine::Impl::ReleaseAll()
{
    // Order matters: the loader is joined first so that it does no work during the teardown, and
    // the output closes after the sources and buffers are deleted because those calls need a
    // current context. The steps cope with having nothing to release, so this also serves after a
    // failed Init or without one.
    if (m_loader.joinable())
    {
        {
            std::lock_guard<std::mutex> lock(m_loaderMutex);
            m_loaderStop = true;
            m_loaderQueue.clear();
        }
        m_loaderWake.notify_all();
        // A decode already under way is finished before the loader sees the stop flag, so the join
        // can take that long.
        m_loader.join();
    }
    while (!m_projects.empty())
        ReleaseProject(*m_projects.back());
    m_music.Clear();
    m_master.children.clear();
    m_master.group.volume = 1.0f;
    m_master.group.mute = false;
    if (!m_allSources.empty())
        alDeleteSources(ALsizei(m_allSources.size()), m_allSources.data());
    m_allSources.clear();
    m_freeSources.clear();
    m_playing.clear();
    m_ended.clear();
    m_output.Close();
    m_initialised = false;
    output = 0;
    softwareChannels = 32;
    sampleRate = 48000;
}

Result StandInAudioEngine::Impl::Load(const std::string& fileName, FMOD::EventProject** out)
{
    if (!m_initialised)
        return FMOD::kFailed;
    const std::string path = AudioManifestPathFor(mediaPath, fileName);
    AudioProjectManifest manifest;
    std::string error;
    if (!ReadAudioManifest(path, manifest, error))
    {
        GetKynLogger().LogF(4, u"Audio: the project manifest is refused: %s", Wide(error).c_str());
        return FMOD::kFailed;
    }
    auto project = std::make_unique<Project>(*this);
    project->name = manifest.name;
    for (const AudioManifestGroup& group : manifest.groups)
        AddGroup(*project, nullptr, group, m_master);
    // The new project is not in m_projects yet, so FindByGuid covers the loaded projects and the
    // count covers this one. The event itself counts as 1, hence more than 1 means a duplicate.
    for (const auto& def : project->events)
    {
        if (FindByGuid(def->manifest.guid) ||
            std::count_if(project->events.begin(), project->events.end(),
                          [&](const auto& other)
                          { return SameGuid(other->manifest.guid, def->manifest.guid); }) > 1)
        {
            GetKynLogger().LogF(4, u"Audio: the project manifest is refused: %s: the GUID of %s is taken",
                                Wide(path).c_str(), Wide(def->fullName).c_str());
            return FMOD::kFailed;
        }
    }
    // Category volumes are applied only after the GUID check, so a manifest refused there changes
    // none of them.
    AddCategories(m_master, manifest.categories);
    project->cues = manifest.cues;
    project->musicParameters = manifest.musicParameters;
    *out = project.get();
    m_projects.push_back(std::move(project));
    m_music.Rebuild();
    return FMOD::kOk;
}

void StandInAudioEngine::Impl::ReleaseProject(Project& project)
{
    for (auto& def : project.events)
    {
        for (auto& instance : def->instances)
        {
            if (instance->playing)
                End(*instance);
        }
        FreeData(*def);
    }
    // End has just queued this project's playing instances in m_ended. They are dropped before the
    // project is destroyed, as Update would otherwise follow dangling pointers; their end
    // callbacks are not sent.
    std::vector<EventHandle*> kept;
    for (EventHandle* ended : m_ended)
        if (ended->def.project != &project)
            kept.push_back(ended);
    m_ended = kept;
    auto found = std::find_if(m_projects.begin(), m_projects.end(),
                              [&](const auto& owned) { return owned.get() == &project; });
    if (found != m_projects.end())
        m_projects.erase(found);
    m_music.Rebuild();
}

EventDef* StandInAudioEngine::Impl::FindByGuid(const FMOD::EngineGuid& guid) const
{
    for (const auto& project : m_projects)
        for (const auto& def : project->events)
            if (SameGuid(def->manifest.guid, guid))
                return def.get();
    return nullptr;
}

EventDef* StandInAudioEngine::Impl::FindByName(const std::string& fullName) const
{
    for (const auto& project : m_projects)
        for (const auto& def : project->events)
            if (def->fullName == fullName)
                return def.get();
    return nullptr;
}

// The mode picks the handle: info-only never loads, non-blocking starts a load if needed and
// returns the shared loader handle at once, and other modes wait for the data and return an
// instance that can play.
Result StandInAudioEngine::Impl::GetEvent(EventDef* def, uint32_t mode, FMOD::Event** event)
{
    if (!event)
        return FMOD::kInvalidArgument;
    if (mode == FMOD::kEventModeInfoOnly)
    {
        *event = def->info.get();
        return FMOD::kOk;
    }
    if (mode == FMOD::kEventModeNonBlocking)
    {
        if (def->data == EventDef::Data::None || def->data == EventDef::Data::Error)
            BeginLoad(*def);
        *event = def->loader.get();
        return FMOD::kOk;
    }
    if (def->data != EventDef::Data::Ready)
    {
        if (def->data != EventDef::Data::Loading)
            BeginLoad(*def);
        PollLoad(*def, true);
        if (def->data != EventDef::Data::Ready)
            return def->dataResult;
    }
    for (auto& instance : def->instances)
    {
        // Free means not playing; with every instance busy the call fails, and no playing one is
        // cut off.
        if (!instance->playing)
        {
            instance->ResetForHandOut();
            *event = instance.get();
            return FMOD::kOk;
        }
    }
    return FMOD::kNoEventFree;
}

void StandInAudioEngine::Impl::BeginLoad(EventDef& def)
{
    def.data = EventDef::Data::Loading;
    def.dataResult = FMOD::kOk;
    def.job = std::make_shared<standin::LoadJob>();
    def.job->path = def.manifest.soundPath;
    // The job is not queued in this mode; PollLoad decodes it on the calling thread instead.
    if (m_settings.completeLoadsAtStateQuery)
        return;
    {
        std::lock_guard<std::mutex> lock(m_loaderMutex);
        m_loaderQueue.push_back(def.job);
    }
    m_loaderWake.notify_one();
}

void StandInAudioEngine::Impl::LoaderMain()
{
    for (;;)
    {
        std::shared_ptr<standin::LoadJob> job;
        {
            std::unique_lock<std::mutex> lock(m_loaderMutex);
            m_loaderWake.wait(lock, [this] { return m_loaderStop || !m_loaderQueue.empty(); });
            if (m_loaderStop)
                return;
            job = m_loaderQueue.front();
            m_loaderQueue.pop_front();
        }
        DecodedSound sound;
        std::string error;
        // Decoding runs without the lock, so callers can queue and poll meanwhile. The job is
        // shared, so it survives an EventDef that is freed during the decode.
        const bool decoded = ReadSoundFile(job->path, sound, error);
        std::lock_guard<std::mutex> lock(m_loaderMutex);
        job->sound = std::move(sound);
        job->error = std::move(error);
        job->decoded = decoded;
        // Results and flag are written under one lock, so whoever sees done also sees the rest.
        // PollLoad waits on the same condition as this loop, so the notification goes to all.
        job->done = true;
        m_loaderWake.notify_all();
    }
}

// Moves a finished load on to Ready or Error and does nothing outside Loading. With a loader
// thread, it returns at once while the job is unfinished, or blocks until it is done if wait is
// set.
void StandInAudioEngine::Impl::PollLoad(EventDef& def, bool wait)
{
    if (def.data != EventDef::Data::Loading || !def.job)
        return;
    std::shared_ptr<standin::LoadJob> job = def.job;
    if (m_settings.completeLoadsAtStateQuery || !m_loader.joinable())
    {
        job->decoded = ReadSoundFile(job->path, job->sound, job->error);
        job->done = true;
    }
    else
    {
        std::unique_lock<std::mutex> lock(m_loaderMutex);
        if (wait)
            m_loaderWake.wait(lock, [&] { return job->done; });
        if (!job->done)
            return;
    }
    // The local shared_ptr keeps the job alive, and the loader no longer writes to a job once done
    // is set, so its fields are read here without the lock.
    def.job.reset();
    if (!job->decoded)
    {
        GetKynLogger().LogF(4, u"Audio: the sound of %s is refused: %s", Wide(def.fullName).c_str(),
                            Wide(job->error).c_str());
        def.data = EventDef::Data::Error;
        def.dataResult = FMOD::kFailed;
        return;
    }
    std::vector<int16_t> samples = ForBuffer(job->sound, def.manifest.is3D);
    const size_t bytes = samples.size() * sizeof(int16_t);
    // The budget counts samples as they are stored: one second of 44100 Hz stereo in a 3D event is
    // mixed down to 88200 bytes, not 176400. A budget of 0 means no limit.
    if (m_budget != 0 && m_used + bytes > m_budget)
    {
        GetKynLogger().LogF(3, u"Audio: the sound of %s does not fit in the memory pool",
                            Wide(def.fullName).c_str());
        def.data = EventDef::Data::Error;
        def.dataResult = FMOD::kOutOfMemory;
        return;
    }
    const int32_t channels = def.manifest.is3D ? 1 : job->sound.channels;
    alGenBuffers(1, &def.buffer);
    alBufferData(def.buffer, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, samples.data(),
                 ALsizei(bytes), job->sound.sampleRate);
    if (alGetError() != AL_NO_ERROR)
    {
        alDeleteBuffers(1, &def.buffer);
        def.buffer = 0;
        def.data = EventDef::Data::Error;
        def.dataResult = FMOD::kFailed;
        return;
    }
    def.bytes = bytes;
    def.seconds = double(job->sound.Frames()) / job->sound.sampleRate;
    m_used += bytes;
    m_peak = std::max(m_peak, m_used);
    def.data = EventDef::Data::Ready;
}

void StandInAudioEngine::Impl::FreeData(EventDef& def)
{
    // End detaches the buffer from its source first, because OpenAL refuses to delete a buffer
    // that a source still holds.
    for (auto& instance : def.instances)
        if (instance->playing)
            End(*instance);
    if (def.buffer)
    {
        alDeleteBuffers(1, &def.buffer);
        def.buffer = 0;
    }
    m_used -= std::min<uint64_t>(m_used, def.bytes);
    def.bytes = 0;
    def.seconds = 0.0;
    // A decode in progress goes on with the loader's own reference, and its result is never picked
    // up.
    def.job.reset();
    def.data = EventDef::Data::None;
    def.dataResult = FMOD::kOk;
}

Result StandInAudioEngine::Impl::Start(EventHandle& instance)
{
    if (instance.def.data != EventDef::Data::Ready)
        return FMOD::kFailed;
    if (instance.playing)
        End(instance);
    // Starting again cancels an end notice still queued, including the one End has just added for
    // a restart, so a restart sends no end callback.
    m_ended.erase(std::remove(m_ended.begin(), m_ended.end(), &instance), m_ended.end());
    instance.playing = true;
    instance.fading = false;
    instance.position = 0.0;
    instance.startOrder = ++m_startCounter;
    m_playing.push_back(&instance);
    AssignVoices();
    return FMOD::kOk;
}

void StandInAudioEngine::Impl::Stop(EventHandle& instance, bool immediate)
{
    if (!instance.playing)
        return;
    if (immediate || instance.def.manifest.fadeOutSeconds <= 0.0f)
    {
        End(instance);
        // A sound stopped at once tells its end at once, on the caller's thread: whoever waits for it (an
        // emitter shutting down sleeps until its sounds are over, with no update in between) need not wait
        // for the next update. Ends of their own, and faded stops, still arrive inside the update.
        m_ended.erase(std::remove(m_ended.begin(), m_ended.end(), &instance), m_ended.end());
        if (instance.callback)
            instance.callback(&instance, FMOD::kEventCallbackEnded, nullptr, nullptr, instance.userData);
        return;
    }
    if (!instance.fading)
    {
        instance.fading = true;
        instance.fadeRemaining = instance.def.manifest.fadeOutSeconds;
    }
}

void StandInAudioEngine::Impl::End(EventHandle& instance)
{
    if (instance.source)
    {
        alSourceStop(instance.source);
        // The source has to be stopped before its buffer can be detached; after that it is free
        // for another instance.
        alSourcei(instance.source, AL_BUFFER, 0);
        m_freeSources.push_back(instance.source);
        instance.source = 0;
    }
    instance.playing = false;
    instance.fading = false;
    m_playing.erase(std::remove(m_playing.begin(), m_playing.end(), &instance), m_playing.end());
    if (std::find(m_ended.begin(), m_ended.end(), &instance) == m_ended.end())
        m_ended.push_back(&instance);
}

// OpenAL's axes are right-handed, so left-handed input gets z negated: (1, 2, 3) becomes (1, 2,
// -3).
FMOD::Vector StandInAudioEngine::Impl::Oriented(const FMOD::Vector& v) const
{
    return m_rightHanded ? v : FMOD::Vector{v.x, v.y, -v.z};
}

// Log falls as minimum / distance and stops falling at maximum: with 2 and 20, distance 8 gives
// 0.25 and distance 50 gives 0.1. The remaining rolloffs fall in a straight line to 0: with 2 and
// 10, distance 4 gives 0.75. Custom takes its range from the distance parameter instead of the
// event.
float StandInAudioEngine::Impl::DistanceGain(const EventHandle& instance) const
{
    const AudioManifestEvent& event = instance.def.manifest;
    if (!event.is3D || event.rolloff == AudioRolloff::None)
        return 1.0f;
    const FMOD::Vector& p = instance.position3D;
    const float dx = p.x - m_listenerPosition.x, dy = p.y - m_listenerPosition.y,
                dz = p.z - m_listenerPosition.z;
    const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    float minimum = event.minDistance, maximum = event.maxDistance;
    if (event.rolloff == AudioRolloff::Custom)
    {
        auto found = std::find_if(instance.parameters.begin(), instance.parameters.end(),
                                  [](const auto& parameter)
                                  { return parameter->manifest.name == kDistanceParameter; });
        if (found == instance.parameters.end())
            return 1.0f;
        minimum = (*found)->manifest.minimum;
        maximum = (*found)->manifest.maximum;
    }
    if (distance <= minimum)
        return 1.0f;
    if (event.rolloff == AudioRolloff::Log)
        return minimum > 0.0f ? minimum / std::min(distance, maximum) : 0.0f;
    if (distance >= maximum)
        return 0.0f;
    // Reached only with minimum < distance < maximum, so the divisor is above zero.
    return 1.0f - (distance - minimum) / (maximum - minimum);
}

void StandInAudioEngine::Impl::ApplySource(EventHandle& instance)
{
    if (!instance.source)
        return;
    const ALuint source = instance.source;
    alSourcef(source, AL_GAIN, instance.Gain());
    if (instance.def.manifest.is3D)
    {
        const FMOD::Vector p = Oriented(instance.position3D), v = Oriented(instance.velocity3D);
        alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
        alSource3f(source, AL_POSITION, p.x, p.y, p.z);
        alSource3f(source, AL_VELOCITY, v.x, v.y, v.z);
    }
    else
    {
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSource3f(source, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
    }
}

void StandInAudioEngine::Impl::AssignVoices()
{
    // The loudest instances get the real voices; ties go to the earlier start.
    m_ranked.clear();
    for (EventHandle* instance : m_playing)
        m_ranked.emplace_back(instance->Gain(), instance);
    std::stable_sort(m_ranked.begin(), m_ranked.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    const size_t voices = std::min(m_ranked.size(), m_allSources.size());
    // Voices are taken back before others are given out, so the free list can serve instances that
    // have become louder. With 32 sources and 40 playing, the last 8 ranks fall silent and keep
    // only their position.
    for (size_t i = voices; i < m_ranked.size(); ++i)
    {
        EventHandle& instance = *m_ranked[i].second;
        if (instance.source)
        {
            alSourceStop(instance.source);
            alSourcei(instance.source, AL_BUFFER, 0);
            m_freeSources.push_back(instance.source);
            instance.source = 0;
        }
    }
    for (size_t i = 0; i < voices; ++i)
    {
        EventHandle& instance = *m_ranked[i].second;
        if (instance.source || m_freeSources.empty())
        {
            ApplySource(instance);
            continue;
        }
        instance.source = m_freeSources.back();
        m_freeSources.pop_back();
        alSourcei(instance.source, AL_BUFFER, ALint(instance.def.buffer));
        alSourcei(instance.source, AL_LOOPING, instance.def.manifest.looping ? AL_TRUE : AL_FALSE);
        // OpenAL adds no falloff of its own; DistanceGain works it out.
        alSourcef(instance.source, AL_ROLLOFF_FACTOR, 0.0f);
        ApplySource(instance);
        // An instance that went without a voice resumes at the position it has reached by now, not
        // at the start.
        alSourcef(instance.source, AL_SEC_OFFSET, float(instance.position));
        alSourcePlay(instance.source);
    }
}

double StandInAudioEngine::Impl::Elapsed()
{
    const auto now = std::chrono::steady_clock::now();
    double wall = std::chrono::duration<double>(now - m_lastUpdate).count();
    m_lastUpdate = now;
    // Time comes from the frames rendered since the last update: 4800 at 48000 Hz are 0.1 s.
    // Without rendering, time stands still however long the caller takes.
    if (m_output.GetIsLoopback() && !m_settings.renderOnUpdate)
    {
        double rendered = double(m_renderedFrames) / m_output.GetRate();
        m_renderedFrames = 0;
        return rendered;
    }
    // A long gap between updates counts as 0.25 s at most, which also limits how much RenderFor
    // renders at once.
    wall = std::min(wall, kLongestUpdate);
    if (m_output.GetIsLoopback())
        m_output.RenderFor(wall);
    return wall;
}

Result StandInAudioEngine::Impl::Update()
{
    if (!m_initialised)
        return FMOD::kFailed;
    const double elapsed = Elapsed();
    // End erases from m_playing, so the loop runs over a copy.
    m_playingScratch.assign(m_playing.begin(), m_playing.end());
    for (EventHandle* instance : m_playingScratch)
    {
        if (!instance->playing)
            continue;
        const double length = instance->Length();
        if (instance->source)
        {
            ALint state = AL_STOPPED;
            alGetSourcei(instance->source, AL_SOURCE_STATE, &state);
            float offset = 0.0f;
            alGetSourcef(instance->source, AL_SEC_OFFSET, &offset);
            // A stopped source has played to its end; setting the position to the length lets the
            // test below end the instance.
            instance->position = state == AL_STOPPED ? length : offset;
        }
        else
        {
            instance->position += elapsed;
            // Wraps a loop that has no voice: at 1.9 of 2.0 s, 0.25 s more gives 0.15.
            if (instance->def.manifest.looping && length > 0.0)
                instance->position = std::fmod(instance->position, length);
        }
        if (instance->fading)
        {
            instance->fadeRemaining -= float(elapsed);
            if (instance->fadeRemaining <= 0.0f)
            {
                End(*instance);
                continue;
            }
        }
        if (!instance->def.manifest.looping && instance->position >= length)
            End(*instance);
    }
    AssignVoices();
    // The end notifications, on the caller's thread and after the engine's own work; a callback may start
    // or stop events.
    m_endedScratch.swap(m_ended);
    // Ends queued while the callbacks run collect here and wait for the next Update, so the list
    // being walked stays fixed.
    m_ended.clear();
    for (EventHandle* instance : m_endedScratch)
    {
        // An earlier callback in this loop may have started the instance again; it is then playing
        // and its old end is not reported.
        if (instance->callback && !instance->playing)
            instance->callback(instance, FMOD::kEventCallbackEnded, nullptr, nullptr, instance->userData);
    }
    m_endedScratch.clear();
    return FMOD::kOk;
}

FMOD::Channel* StandInAudioEngine::Impl::ChannelAt(int32_t index)
{
    if (!m_initialised || index < 0 || index >= m_maxChannels)
        return nullptr;
    // An index is a place in m_playing, so the same index can mean another sound once one ends.
    // Valid indexes beyond the list share the idle channel.
    if (size_t(index) < m_playing.size())
        return &m_playing[size_t(index)]->channel;
    return &m_idleChannel;
}

void StandInAudioEngine::Impl::SetListener(const FMOD::Vector* position, const FMOD::Vector* velocity,
                                           const FMOD::Vector* forward, const FMOD::Vector* up)
{
    // Stored without the axis flip, because DistanceGain compares it with unflipped instance
    // positions.
    if (position)
        m_listenerPosition = *position;
    if (!m_initialised)
        return;
    const FMOD::Vector p = Oriented(m_listenerPosition);
    alListener3f(AL_POSITION, p.x, p.y, p.z);
    if (velocity)
    {
        const FMOD::Vector v = Oriented(*velocity);
        alListener3f(AL_VELOCITY, v.x, v.y, v.z);
    }
    if (forward && up)
    {
        const FMOD::Vector f = Oriented(*forward), u = Oriented(*up);
        const ALfloat orientation[6] = {f.x, f.y, f.z, u.x, u.y, u.z};
        alListenerfv(AL_ORIENTATION, orientation);
    }
    for (EventHandle* instance : m_playing)
        ApplySource(*instance);
}

void StandInAudioEngine::Impl::Set3DSettings(float dopplerScale, float distanceFactor)
{
    m_dopplerScale = dopplerScale;
    m_distanceFactor = distanceFactor;
    // Before Init there is no context to set; the values are kept and Init applies them.
    if (!m_initialised)
        return;
    alDopplerFactor(dopplerScale);
    // The speed scales with the factor: 2 gives 686.6 units per second.
    alSpeedOfSound(kSpeedOfSound * distanceFactor);
}
