#pragma once

#include "platform/audio/AudioEngine.h"

#include <cstdint>
#include <string>
#include <vector>

// The project manifest the engine stand-in reads in place of the engine's own project files: for a project
// listed as "name.fev", the XML file "name.kvproj" beside it. It names the project, its category tree (merged
// with the other projects' under "master"), its groups and events, each event with one sound file (WAV or Ogg
// Vorbis, relative to the manifest's folder), and the music's cues and parameters:
//
//   <project name="base">
//     <category name="sfx" volume="1"><category name="steps"/></category>
//     <group name="ui">
//       <event name="click" guid="{0a1b2c3d-0000-0000-0000-000000000001}" mode="3d" rolloff="linear"
//              minDistance="1" maxDistance="40" ending="oneshot" maxPlaybacks="4" fadeOut="0.25"
//              volume="1" category="sfx/steps" sound="click.wav">
//         <parameter name="(distance)" min="0" max="40" default="0"/>
//       </event>
//     </group>
//     <cue id="1" name="hub" event="base/music/hub"/>
//     <musicParameter id="2" name="intensity" default="0"/>
//   </project>
//
// mode is "2d" or "3d"; rolloff "log", "linear", "custom" (the gain falls from 1 at the "(distance)"
// parameter's minimum to 0 at its maximum) or "none"; ending "loop", "oneshot" or "unknown" (plays once, but
// says it cannot tell). Every attribute but name, guid and sound has a default (3d, log, 1 and 10000,
// oneshot, 1, 0, 1, no category). A cue's event is an event's full name: project, groups and event joined by
// "/".
struct AudioManifestParameter
{
    std::string name;
    float minimum = 0.0f;
    float maximum = 1.0f;
    float defaultValue = 0.0f;
};

enum class AudioRolloff
{
    Log,
    Linear,
    Custom,
    None
};

struct AudioManifestEvent
{
    std::string name;
    FMOD::EngineGuid guid;
    bool is3D = true;
    AudioRolloff rolloff = AudioRolloff::Log;
    float minDistance = 1.0f;
    float maxDistance = 10000.0f;
    bool looping = false;
    // 0 never ends, 1 ends, 2 cannot tell.
    int32_t willTerminate = 1;
    int32_t maxPlaybacks = 1;
    float fadeOutSeconds = 0.0f;
    float volume = 1.0f;
    // The category's full name below the master, "" for the master itself.
    std::string category;
    std::vector<AudioManifestParameter> parameters;
    // The sound file's path as resolved against the manifest's folder.
    std::string soundPath;
};

struct AudioManifestGroup
{
    std::string name;
    std::vector<AudioManifestGroup> groups;
    std::vector<AudioManifestEvent> events;
};

struct AudioManifestCategory
{
    std::string name;
    float volume = 1.0f;
    std::vector<AudioManifestCategory> categories;
};

struct AudioManifestCue
{
    uint32_t id = 0;
    std::string name;
    std::string eventFullName;
};

struct AudioManifestMusicParameter
{
    uint32_t id = 0;
    std::string name;
    float defaultValue = 0.0f;
};

struct AudioProjectManifest
{
    std::string name;
    std::vector<AudioManifestCategory> categories;
    std::vector<AudioManifestGroup> groups;
    std::vector<AudioManifestCue> cues;
    std::vector<AudioManifestMusicParameter> musicParameters;
};

// Bounds of what a manifest may hold; more is damage.
constexpr size_t kAudioManifestMaxEvents = 8192;
constexpr size_t kAudioManifestMaxDepth = 16;
constexpr size_t kAudioManifestMaxNameBytes = 255;
constexpr int32_t kAudioManifestMaxPlaybacks = 256;

// The manifest's path for a project file name as the options list it: "\" read as "/", relative to the
// media path (when not empty), the extension replaced by ".kvproj".
std::string AudioManifestPathFor(const std::string& mediaPath, const std::string& projectFileName);

// Reads and checks a whole manifest; false with the reason in error (naming the file) when anything in it is
// malformed, out of bounds or unsafe (a sound path that is absolute or climbs out with "..").
bool ReadAudioManifest(const std::string& path, AudioProjectManifest& manifest, std::string& error);
