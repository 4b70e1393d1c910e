#include "kynlevelloaders/ZoneLoader.h"

#include "kynutil/BoundedReader.h"
#include "kynutil/KynLogger.h"

namespace
{
// The smallest scene record of each layout, to bound a count by the bytes left before anything is made.
constexpr size_t kTableSceneRecordSize = 4;
constexpr size_t kNamedSceneRecordSize = 1;
constexpr size_t kSceneRecordSize = 1 + 8 + 1 + 3;
// Version 33 wrote 16 bytes of its own after the scene name.
constexpr size_t kVersion33SceneExtra = 16;
constexpr size_t kSceneReservedBytes = 3;
constexpr size_t kLegacyRecordSize = 3 * 4 + 3 * 4 + 4 + 4 + 3 * 4;
constexpr size_t kTransitionPointSize = 8 + 3 * 4;

// A one-byte length and one byte per character, each widened to one character.
bool ReadByteString(BoundedReader& reader, std::u16string& text)
{
    uint8_t length = 0;
    uint8_t bytes[255];
    if (!reader.ReadU8(length) || !reader.ReadBytes(bytes, length))
    {
        text.clear();
        return false;
    }
    text.assign(bytes, bytes + length);
    return true;
}

bool ReadPoint(BoundedReader& reader, NiPoint3& point)
{
    return reader.ReadF32(point.x) && reader.ReadF32(point.y) && reader.ReadF32(point.z);
}

bool ReadTransitionPoint(BoundedReader& reader, uint64_t& sceneID, NiPoint3& point)
{
    return reader.ReadU64(sceneID) && ReadPoint(reader, point);
}

// Older files stored a transition's two ends: they become points 0 and 4 with three points evenly between,
// all but the first on the far scene's side.
void SpreadTwoPoints(ZoneTransition& transition)
{
    const NiPoint3 from = transition.points[0];
    const NiPoint3 to = transition.points[1];
    const uint64_t farScene = transition.sceneIDs[1];
    constexpr size_t kLast = ZoneTransition::kPointCount - 1;
    for (size_t index = 1; index <= kLast; ++index)
    {
        const float share = static_cast<float>(index) / static_cast<float>(kLast);
        transition.points[index].x = from.x + (to.x - from.x) * share;
        transition.points[index].y = from.y + (to.y - from.y) * share;
        transition.points[index].z = from.z + (to.z - from.z) * share;
        transition.sceneIDs[index] = farScene;
    }
    transition.points[kLast] = to;
}
} // namespace

bool ZoneLoader::ReadZoneFile(const uint8_t* data, size_t size, Contents& contents,
                              const std::u16string& fileName)
{
    contents = Contents();
    BoundedReader reader(data, size);
    if (!reader.ReadU32(contents.version))
    {
        GetKynLogger().LogF(3, u"Zone file %s is too short to hold a version", fileName.c_str());
        return false;
    }
    if (contents.version > kNewestVersion)
    {
        GetKynLogger().LogF(3, u"Zone file %s has version %u; this client reads up to %u", fileName.c_str(),
                            contents.version, kNewestVersion);
        contents = Contents();
        return false;
    }
    const uint32_t version = contents.version < kOldestVersion ? kOldestVersion : contents.version;
    if (version >= 36)
    {
        reader.ReadU32(contents.revision);
    }
    reader.ReadU32(contents.mapID);
    bool ok = reader.Ok() && ReadScenes(reader, version, contents) && ReadLegacyRecords(reader, contents) &&
              ReadByteString(reader, contents.terrainFileName);
    if (ok && version >= 31)
    {
        ok = ReadByteString(reader, contents.zoneText1) && ReadByteString(reader, contents.zoneText2);
    }
    if (ok && version >= 32)
    {
        ok = ReadTransitions(reader, version, contents);
    }
    if (ok && version >= 35)
    {
        ok = ReadPathSection(reader, contents);
    }
    if (!ok)
    {
        GetKynLogger().LogF(3, u"Zone file %s (version %u) is cut or damaged at byte %u; not loading it",
                            fileName.c_str(), contents.version, static_cast<uint32_t>(reader.Offset()));
        contents = Contents();
        return false;
    }
    return true;
}

bool ZoneLoader::ReadScenes(BoundedReader& reader, uint32_t version, Contents& contents)
{
    uint8_t count = 0;
    if (!reader.ReadU8(count))
    {
        return false;
    }
    size_t recordSize = kSceneRecordSize;
    if (version <= 29)
    {
        recordSize = kTableSceneRecordSize;
    }
    else if (version <= 32)
    {
        recordSize = kNamedSceneRecordSize;
    }
    else if (version == 33)
    {
        recordSize += kVersion33SceneExtra;
    }
    if (static_cast<size_t>(count) * recordSize > reader.Remaining())
    {
        return false;
    }
    contents.sceneNamesFromTable = version <= 29;
    contents.scenes.resize(count);
    for (size_t index = 0; index < count; ++index)
    {
        SceneEntry& scene = contents.scenes[index];
        if (version <= 29)
        {
            uint32_t sceneID = 0;
            if (!reader.ReadU32(sceneID))
            {
                return false;
            }
            scene.sceneID = sceneID;
        }
        else if (version <= 32)
        {
            if (!ReadByteString(reader, scene.fileName))
            {
                return false;
            }
            scene.sceneID = index;
        }
        else
        {
            if (!ReadByteString(reader, scene.fileName) || !reader.ReadU64(scene.sceneID) ||
                !ReadByteString(reader, scene.sceneName) ||
                !reader.Skip(kSceneReservedBytes + (version == 33 ? kVersion33SceneExtra : 0)))
            {
                return false;
            }
        }
    }
    return true;
}

bool ZoneLoader::ReadLegacyRecords(BoundedReader& reader, Contents& contents)
{
    uint8_t count = 0;
    if (!reader.ReadU8(count) || static_cast<size_t>(count) * kLegacyRecordSize > reader.Remaining())
    {
        return false;
    }
    contents.legacyRecords.resize(count);
    for (LegacyRecord& record : contents.legacyRecords)
    {
        if (!ReadPoint(reader, record.first) || !ReadPoint(reader, record.second) ||
            !reader.ReadU32(record.zoneID) || !reader.ReadU32(record.value) ||
            !ReadPoint(reader, record.third))
        {
            return false;
        }
    }
    return true;
}

bool ZoneLoader::ReadTransitions(BoundedReader& reader, uint32_t version, Contents& contents)
{
    uint32_t count = 0;
    if (!reader.ReadU32(count))
    {
        return false;
    }
    const size_t storedPoints = version >= 34 ? ZoneTransition::kPointCount : 2;
    const size_t recordSize = 1 + 4 + storedPoints * kTransitionPointSize;
    if (count > reader.Remaining() / recordSize)
    {
        return false;
    }
    contents.transitions.resize(count);
    for (ZoneTransition& transition : contents.transitions)
    {
        if (!ReadByteString(reader, transition.name) || !reader.ReadF32(transition.width))
        {
            return false;
        }
        for (size_t point = 0; point < storedPoints; ++point)
        {
            if (!ReadTransitionPoint(reader, transition.sceneIDs[point], transition.points[point]))
            {
                return false;
            }
        }
        if (storedPoints == 2)
        {
            SpreadTwoPoints(transition);
        }
    }
    return true;
}

bool ZoneLoader::ReadPathSection(BoundedReader& reader, Contents& contents)
{
    uint32_t size = 0;
    if (!reader.ReadU32(size) || size > reader.Remaining())
    {
        return false;
    }
    if (size == 0)
    {
        return true;
    }
    contents.pathData.resize(size);
    return reader.ReadBytes(contents.pathData.data(), size);
}
