/*
 * Writes a zone to an open file in the field order that ZoneLoader::ReadZoneFile expects from
 * version 36 on, whatever version the contents were loaded from. Write puts the header, scenes,
 * names and transitions through one CheckedWriter, then adds a path section from the caller's
 * function or an empty one. All parts append to the same FILE, so the order of the calls is the
 * file format.
 */
#include "kynlevelloaders/ZoneFileWriter.h"

#include "kynutil/CheckedWriter.h"
#include "kynutil/SizePrefixedBlock.h"

#include <algorithm>

namespace
{
// The three bytes after a scene's name; readers skip them.
constexpr uint8_t kSceneReserved[3] = {0, 0, 0};

bool WritePoint(CheckedWriter& writer, uint64_t sceneID, const NiPoint3& point)
{
    return writer.WriteU64(sceneID) && writer.WriteF32(point.x) && writer.WriteF32(point.y) &&
           writer.WriteF32(point.z);
}

// A section of no paths: its version, 1, and a count of 0.
bool WriteNoPaths(FILE* file)
{
    CheckedWriter writer(file);
    return writer.WriteU32(1) && writer.WriteU32(0);
}
} // namespace

// Keeps the first 255 characters, the most a one-byte length can state, and only the low byte of
// each: U+0141 is stored as 0x41.
bool ZoneFileWriter::WriteByteString(CheckedWriter& writer, const std::u16string& text)
{
    uint8_t bytes[255];
    const size_t length = std::min<size_t>(text.size(), sizeof(bytes));
    for (size_t index = 0; index < length; ++index)
        bytes[index] = static_cast<uint8_t>(text[index]);
    return writer.WriteU8(static_cast<uint8_t>(length)) && writer.WriteBytes(bytes, length);
}

bool ZoneFileWriter::Write(FILE* file, const ZoneLoader::Contents& contents, const PathWriter& writePaths)
{
    CheckedWriter writer(file);
    writer.WriteU32(kVersion);
    writer.WriteU32(contents.revision);
    writer.WriteU32(contents.mapID);
    // The count is one byte: the editor makes at most 255 scenes.
    const size_t sceneCount = std::min<size_t>(contents.scenes.size(), 255);
    writer.WriteU8(static_cast<uint8_t>(sceneCount));
    for (size_t index = 0; index < sceneCount; ++index)
    {
        const ZoneLoader::SceneEntry& scene = contents.scenes[index];
        WriteByteString(writer, scene.fileName);
        writer.WriteU64(scene.sceneID);
        WriteByteString(writer, scene.sceneName);
        writer.WriteBytes(kSceneReserved, sizeof(kSceneReserved));
    }
    // No legacy records: zones bound themselves by their scenes now.
    writer.WriteU8(0);
    WriteByteString(writer, contents.terrainFileName);
    WriteByteString(writer, contents.zoneText1);
    WriteByteString(writer, contents.zoneText2);
    writer.WriteU32(static_cast<uint32_t>(contents.transitions.size()));
    for (const ZoneTransition& transition : contents.transitions)
    {
        WriteByteString(writer, transition.name);
        writer.WriteF32(transition.width);
        for (size_t point = 0; point < ZoneTransition::kPointCount; ++point)
            WritePoint(writer, transition.sceneIDs[point], transition.points[point]);
    }
    // The results above are not looked at one by one; Ok() answers for them all before the path
    // section is begun.
    if (!writer.Ok())
        return false;
    SizePrefixedBlock paths(file);
    const bool written = writePaths ? writePaths(file) : WriteNoPaths(file);
    // Finish() stands first so that it runs even when the path writer returned false.
    return paths.Finish() && written;
}
