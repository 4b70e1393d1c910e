#pragma once

#include "kynlevel/LevelFileChecks.h"

#include <cstdint>
#include <cstdio>
#include <string>

class ResMgrLoadObjectMsg;
class Scene;

// Writes one scene file (".lvl") of the newest version from a scene of the edited zone: its environment,
// spawn point, sky dome, favourite colours and its objects, sounds and particle emitters. The file is written
// whole under a temporary name and replaces the old one only once every section reached the disk, so a
// failed write keeps the old scene file and answers false.
namespace QMLevelSaver
{
// Counts the write in the scene's save revision, then writes the file at path; false, with the old file
// kept, when it cannot be opened or is write-protected (either says so), the scene has no environment or sky
// dome, an editor-only object is among its objects (with one box), or any write fails. A spawned object
// standing in another scene than the one saved is logged as a warning and saved all the same.
bool WriteSceneFile(Scene& scene, const std::u16string& path,
                    const LevelFileChecks& files = LevelFileChecks::HostFiles());

// The file name in the current zone's folder.
std::u16string CheckFilePath(const std::u16string& fileName);

// False exactly for the templates that exist only inside the editor and never belong in a scene file.
bool IsSavableTemplate(int32_t templateID);
// Network spawners live in the zone's spawner-network paths: any object whose configuration holds the key.
bool IsNetworkSpawner(const ResMgrLoadObjectMsg& object);
} // namespace QMLevelSaver
