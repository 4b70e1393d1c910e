#include "kynlevelloaders/ZoneFileWriter.h"

#include "kynutil/CheckedWriter.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{
// The three bytes after a scene's name; readers skip them.
constexpr uint8_t kSceneReserved[3] = {0, 0, 0};

bool WritePoint(CheckedWriter& writer, uint64_t sceneID, const NiPoint3& point)
{
    return writer.WriteU64(sceneID) && writer.WriteF32(point.x) && writer.WriteF32(point.y) &&
           writer.WriteF32(point.z);
}

// The section body in memory first: its size leads it in the file.
bool PathSectionBytes(const ZoneFileWriter::PathWriter& writePaths, std::vector<uint8_t>& bytes)
{
    if (!writePaths)
    {
        // Section version 1, no paths.
        bytes.assign({1, 0, 0, 0, 0, 0, 0, 0});
        return true;
    }
    char* buffer = nullptr;
    size_t size = 0;
    FILE* memory = open_memstream(&buffer, &size);
    if (memory == nullptr)
        return false;
    const bool written = writePaths(memory);
    const bool closed = std::fclose(memory) == 0;
    if (buffer != nullptr)
        bytes.assign(buffer, buffer + size);
    std::free(buffer);
    return written && closed;
}
} // namespace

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
    std::vector<uint8_t> paths;
    if (!PathSectionBytes(writePaths, paths))
        return false;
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
    writer.WriteU32(static_cast<uint32_t>(paths.size()));
    writer.WriteBytes(paths.data(), paths.size());
    return writer.Ok();
}
