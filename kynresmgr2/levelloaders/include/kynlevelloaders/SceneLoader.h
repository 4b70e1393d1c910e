#pragma once

#include "gamemessages/KynZoneID.h"
#include "kynlevel/CullingGroupCutoff.h"
#include "kynlevel/EnvironmentRange.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "platform/engine/NiColor.h"
#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiQuaternion.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BoundedReader;
class LevelAddSceneToZoneMsg;

// Reads a scene file (".lvl") of any version up to the newest into the scene record the level interface
// takes (LevelAddSceneToZoneMsg): the light environment and sky dome, the player spawn point, the editor's
// favourite colours and the placed objects, sounds and particle emitters. A cut file keeps what stood before
// the cut, so that the zone still comes up with the part of the scene that was saved.
class SceneLoader
{
public:
    static constexpr uint16_t kNewestVersion = 40;
    static constexpr size_t kMaxFavouriteColours = 32;
    // The named-entry block of an object record holds at most this many entries; more is a damaged record.
    static constexpr uint32_t kMaxNamedEntries = 10;
    static constexpr size_t kNamedEntryBlockNameSize = 64;
    // Name field, value, byte and data, packed.
    static constexpr size_t kNamedEntrySize = 64 + 4 + 1 + 16;
    static constexpr int32_t kSoundTemplate = 1198;
    static constexpr int32_t kParticleTemplate = 1409;
    static constexpr int32_t kSoundKind = 11;
    static constexpr int32_t kParticleKind = 12;
    // The particle group that the game runs a zone's emitters in; the render interface drops group 0.
    static constexpr int32_t kParticleGroup = 1;
    // The characters of the fixed sound-name field of files before version 35.
    static constexpr size_t kLegacySoundNameUnits = 260;
    static constexpr const char* kDefaultSkyDome = "skydome.nif";
    static constexpr const char* kSkyDomeFolder = "mesh/env/";

    struct ObjectRecord
    {
        uint64_t objectID = 0;
        int32_t templateID = 0;
        // 0 to 10; 1 when the file holds no kind or one outside the range.
        int32_t kind = 1;
        // True when the record stored its kind (version 38 on).
        bool kindStored = false;
        int32_t glomID = 1;
        NiPoint3 position;
        NiQuaternion rotation;
        float scale = 1.0f;
        std::u16string configText;
        // Kept as read so that the editor writes it back (version 7 on, only when the count is above 0).
        std::optional<ResMgrNamedEntryBlock> namedEntries;
    };
    struct SoundRecord
    {
        NiPoint3 position;
        std::u16string configText;
        // Before version 35 only the sound's name is stored, which becomes its "soundName".
        std::u16string legacySoundName;
        bool legacy = false;
    };
    struct ParticleRecord
    {
        NiPoint3 position;
        NiQuaternion rotation;
        std::u16string name;
    };

    struct Contents
    {
        uint16_t version = 0;
        bool settingsOmitted = false;
        bool hasRevision = false;
        uint32_t revision = 0;
        // Colours 1 to 5 as the file numbers them: ambient, specular, upper hemisphere, fog, light colour.
        std::array<NiColor, 5> colours = {NiColor(), NiColor(), NiColor(), NiColor(0.75f, 0.88f, 0.91f),
                                          NiColor(1.0f, 1.0f, 1.0f)};
        // The three plain values: the light's position.
        NiPoint3 lightPosition;
        EnvironmentRange rangeMin;
        EnvironmentRange rangeMax;
        bool hasCullingList = false;
        std::vector<CullingGroupCutoff> cullGroups;
        NiPoint3 spawnPosition = NiPoint3(347.0f, 284.0f, -325.0f);
        NiQuaternion spawnRotation = NiQuaternion(0.9708225f, 0.0f, 0.2397992f, 0.0f);
        // Checked: always a ".nif" below a folder.
        std::string skyDomeName = std::string(kSkyDomeFolder) + kDefaultSkyDome;
        std::vector<NiPoint3> favouriteColours;
        std::vector<ObjectRecord> objects;
        std::vector<SoundRecord> sounds;
        std::vector<ParticleRecord> particles;
        // The file ended (or went wrong) inside a section: what stood before it is kept.
        bool cut = false;
    };

    // False, with one line naming the file, for a file newer than this reader (level 4) or one too short to
    // hold its version (level 3). A file whose objects are of a layout this client no longer reads keeps
    // what stands before them (level 4); a file cut later is read up to the cut, logged once at level 3.
    static bool ReadSceneFile(const uint8_t* data, size_t size, Contents& contents,
                              const std::string& fileName = std::string());

    // What the level interface needs beyond the file to make the scene record.
    struct RecordSetup
    {
        KynZoneID zoneID;
        uint64_t sceneID = ~uint64_t{0};
        std::string sceneName;
        // In the editor sounds and particle emitters become load records of the editor's two templates;
        // in the game particle emitters become effect requests.
        bool editor = false;
    };
    // The scene record of an existing scene (not a new one). Sound and particle load records carry object
    // id 0: the main thread draws their ids before the record is sent.
    static std::unique_ptr<LevelAddSceneToZoneMsg> BuildSceneRecord(const Contents& contents,
                                                                    const RecordSetup& setup);
    // The record of a scene whose file is missing or refused: nothing in it, so the zone's road completes.
    static std::unique_ptr<LevelAddSceneToZoneMsg> EmptySceneRecord(const RecordSetup& setup);
    // The highest object id among the object records; 0 without any.
    static uint64_t HighestObjectID(const Contents& contents);
    // A name shorter than five characters or not ending in ".nif" becomes the default dome; one without a
    // folder is put below the environment models' folder.
    static std::string CheckSkyDomeName(const std::string& name);

private:
    static bool ReadEnvironment(BoundedReader& reader, Contents& contents);
    static bool ReadSpawnPoint(BoundedReader& reader, Contents& contents);
    static bool ReadSkyDome(BoundedReader& reader, Contents& contents);
    static bool ReadEditorSettings(BoundedReader& reader, Contents& contents);
    static bool ReadObjects(BoundedReader& reader, Contents& contents);
    static bool ReadNamedEntries(BoundedReader& reader, std::optional<ResMgrNamedEntryBlock>& block);
    static bool ReadSounds(BoundedReader& reader, Contents& contents);
    static bool ReadParticles(BoundedReader& reader, Contents& contents);
};
