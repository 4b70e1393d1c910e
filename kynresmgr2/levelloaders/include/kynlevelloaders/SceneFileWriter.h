#pragma once

#include "kynlevelloaders/SceneLoader.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Writes the sections of a scene file (".lvl") of the newest version that come before its records, in the
// layout SceneLoader reads back; the object, sound and particle records are SceneRecordWriter's. Each section
// answers false when one of its bytes did not reach the file, so that the saver discards the copy.
namespace SceneFileWriter
{
constexpr uint16_t kVersion = SceneLoader::kNewestVersion;

// The version twice, the settings-omitted flag (0: the editor settings follow) and the save revision.
bool WriteVersion(FILE* file, uint32_t revision);
// The light environment: colours 1 to 3, the light position, both distance groups, the culling list and
// colours 4 and 5.
bool WriteEnvironment(FILE* file, const SceneLoader::Contents& environment);
// Position, then the rotation w, x, y, z.
bool WritePlayerSpawnPoint(FILE* file, const NiPoint3& position, const NiQuaternion& rotation);
// The dome's file name and the five reserved names.
bool WriteSkyDome(FILE* file, const std::string& fileName);
// The favourite colours, led by the size of the block they make.
bool WriteEditorSettings(FILE* file, const std::vector<NiPoint3>& favouriteColours);
} // namespace SceneFileWriter
