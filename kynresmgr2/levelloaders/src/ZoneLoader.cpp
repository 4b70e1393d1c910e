/*
 * Turns the bytes of a zone file into a message that sets up the zone. ReadZoneFile parses a
 * buffer into Contents, with a helper for each section and version checks choosing the layout; it
 * gives back either a full Contents or a freshly reset one. BuildZoneData then consumes that
 * Contents, together with the caller's ZoneSetup, to create the scenes, link them through the
 * transitions and make the boundary planes. The sections carry no tags, so each helper must leave
 * the reader exactly where the next section starts.
 */
#include "kynlevelloaders/ZoneLoader.h"

#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelSetZoneDataMsg.h"
#include "kynlevel/Scene.h"
#include "kynutil/BoundedReader.h"
#include "kynutil/KynLogger.h"

namespace
{
// The smallest scene record of each layout, to bound a count by the bytes left before anything is made.
constexpr size_t kTableSceneRecordSize = 4;
// An empty file name still takes its length byte, so one byte is the least such a record can be.
constexpr size_t kNamedSceneRecordSize = 1;
// An empty file name's length byte, the 64-bit id, an empty scene name's length byte and the
// reserved bytes: 13 in all.
constexpr size_t kSceneRecordSize = 1 + 8 + 1 + 3;
// Version 33 wrote 16 bytes of its own after the scene name.
constexpr size_t kVersion33SceneExtra = 16;
constexpr size_t kSceneReservedBytes = 3;
constexpr size_t kLegacyRecordSize = 3 * 4 + 3 * 4 + 4 + 4 + 3 * 4;
constexpr size_t kTransitionPointSize = 8 + 3 * 4;

// A one-byte length and one byte per character, each widened to one character.
bool ReadByteString(BoundedReader& reader, std::u16string& text)
{
    // A one-byte length cannot exceed 255, so the buffer holds the longest string without a
    // further check.
    uint8_t length = 0;
    uint8_t bytes[255];
    if (!reader.ReadU8(length) || !reader.ReadBytes(bytes, length))
    {
        text.clear();
        return false;
    }
    // The bytes are unsigned, so 0xE9 widens to U+00E9 rather than to a sign-extended value.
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
    // Both ends are copied first because the loop's first pass overwrites points[1], which holds
    // the far end. With x going from 0 to 8, the five points get x = 0, 2, 4, 6 and 8.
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
    // Interpolating with a share of 1 can still round, so the last point is set to the stored end
    // exactly.
    transition.points[kLast] = to;
}
} // namespace

// Returns false with contents reset when the file is too short, too new or damaged, so a caller
// never sees a half-read zone. Bytes left over after the last section are not an error.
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
        // Logged before the reset, which would wipe the version being reported.
        GetKynLogger().LogF(3, u"Zone file %s has version %u; this client reads up to %u", fileName.c_str(),
                            contents.version, kNewestVersion);
        contents = Contents();
        return false;
    }
    // Versions below the oldest known layout are read as that layout, while contents.version keeps
    // the number found in the file.
    const uint32_t version = contents.version < kOldestVersion ? kOldestVersion : contents.version;
    if (version >= 36)
    {
        reader.ReadU32(contents.revision);
    }
    reader.ReadU32(contents.mapID);
    // The && chain stops at the first section that fails, so no later section is read from a wrong
    // offset. reader.Ok() covers the revision and map id, whose own results are not checked.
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

// Three layouts share this list: up to version 29 a scene is a 32-bit id alone, from 30 to 32 a
// file name alone, and from 33 on it has file name, 64-bit id, scene name and reserved bytes.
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
    // Refuses an impossible count before the list is resized. Ten scenes of version 34 need at
    // least 10 * 13 = 130 bytes, so with 129 left the file is rejected. Longer names can still run
    // out of data, which the reads in the loop catch.
    if (static_cast<size_t>(count) * recordSize > reader.Remaining())
    {
        return false;
    }
    // Such files hold no names, so BuildZoneData has to ask the setup's table for them.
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
            // These versions store no id, so the scene's place in the list, counted from 0,
            // becomes its id.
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

// Read in every version, since the count byte is present even when it is 0. The field order here
// must add up to kLegacyRecordSize, 44 bytes.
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
    // Version 34 and later store every point; 32 and 33 store only the two ends. With an empty
    // name a record takes 1 + 4 + 5 * 20 = 105 bytes or 1 + 4 + 2 * 20 = 45.
    const size_t storedPoints = version >= 34 ? ZoneTransition::kPointCount : 2;
    const size_t recordSize = 1 + 4 + storedPoints * kTransitionPointSize;
    // Dividing the bytes left avoids a product that could overflow with a 32-bit count. With 210
    // bytes left, at most two five-point records are accepted.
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
        // Fills in the missing points, so that later code finds kPointCount of them whatever the
        // file's version.
        if (storedPoints == 2)
        {
            SpreadTwoPoints(transition);
        }
    }
    return true;
}

// Keeps the section as raw bytes without parsing it. The stored size excludes its own four bytes
// and must fit in what is left of the file.
bool ZoneLoader::ReadPathSection(BoundedReader& reader, Contents& contents)
{
    uint32_t size = 0;
    if (!reader.ReadU32(size) || size > reader.Remaining())
    {
        return false;
    }
    // An empty section is valid and leaves pathData empty; returning here also avoids reading
    // through the data() of an empty vector, which may be null.
    if (size == 0)
    {
        return true;
    }
    contents.pathData.resize(size);
    return reader.ReadBytes(contents.pathData.data(), size);
}

// Keeps the trailing separator, so a file name can be appended directly: "maps/test/a.b" gives
// "maps/test/". A path with no separator gives an empty string.
std::string ZoneLoader::FolderOf(const std::string& path)
{
    const size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

// Moves the texts, transitions and path data out of contents, so the caller should not use it
// afterwards. The scene list and legacy records are only read.
std::unique_ptr<LevelSetZoneDataMsg> ZoneLoader::BuildZoneData(Contents&& contents, const ZoneSetup& setup)
{
    auto message = std::make_unique<LevelSetZoneDataMsg>();
    message->zoneID = setup.zoneID;
    // A setup without a zone id falls back to the file's map id, cut to 16 bits: map 1000 becomes
    // zone (1000, 0, 0). This must come before the transition links, which carry the id.
    if (setup.zoneID.AsNumber() == 0)
    {
        message->zoneID = KynZoneID{static_cast<uint16_t>(contents.mapID), 0, 0};
    }
    auto data = std::make_unique<LevelZoneData>();
    const std::string folder = FolderOf(setup.zoneFilePath);
    data->zoneFolder.assign(folder.begin(), folder.end());
    data->terrainFilePath = folder;
    for (const char16_t unit : contents.terrainFileName)
    {
        // Undoes the widening of ReadByteString, one character to one byte.
        data->terrainFilePath.push_back(static_cast<char>(unit));
    }
    data->zoneText1 = std::move(contents.zoneText1);
    data->zoneText2 = std::move(contents.zoneText2);
    data->transitions = std::move(contents.transitions);
    data->pathData = std::move(contents.pathData);
    data->revision = static_cast<int32_t>(contents.revision);
    data->position = setup.position;
    data->loadFlag = true;

    KYNInterfaceTable& table = setup.table != nullptr ? *setup.table : GetKYNInterfaceTable();
    for (const SceneEntry& entry : contents.scenes)
    {
        ScenePtr scene = new Scene(table);
        scene->SetSceneID(entry.sceneID);
        std::string fileName(entry.fileName.begin(), entry.fileName.end());
        std::u16string sceneName = entry.sceneName;
        if (contents.sceneNamesFromTable)
        {
            // The table's name serves as file name, scene name and saved path alike; without a
            // lookup function all three are empty.
            fileName = setup.sceneTableName ? setup.sceneTableName(entry.sceneID) : std::string();
            sceneName.assign(fileName.begin(), fileName.end());
            scene->SetSavedPath(fileName);
        }
        scene->SetFileName(fileName);
        scene->SetName(sceneName);
        // Scenes are keyed by id, so when two entries share one, the later replaces the earlier.
        data->scenes[entry.sceneID] = scene;
    }
    // Both ends of a transition between two scenes know of each other: a scene that stays loaded re-applies
    // its environment when the other one goes.
    for (const ZoneTransition& transition : data->transitions)
    {
        constexpr size_t kLast = ZoneTransition::kPointCount - 1;
        const uint64_t from = transition.sceneIDs[0];
        const uint64_t to = transition.sceneIDs[kLast];
        const auto fromScene = data->scenes.find(from);
        const auto toScene = data->scenes.find(to);
        // Only two different scenes, both with non-zero ids and both in this zone, are linked.
        // Other transitions stay in data->transitions without a link.
        if (from == to || from == 0 || to == 0 || fromScene == data->scenes.end() ||
            toScene == data->scenes.end())
        {
            continue;
        }
        fromScene->second->AddTransitionLink(transition.points[0], transition.points[kLast],
                                             transition.points[1], transition.points[kLast - 1],
                                             message->zoneID, to, transition.width);
        // The same transition seen from the other side: the ends swap, and so do the points next
        // to them, so each scene gets its own end first.
        toScene->second->AddTransitionLink(transition.points[kLast], transition.points[0],
                                           transition.points[kLast - 1], transition.points[1],
                                           message->zoneID, from, transition.width);
    }
    // The records' planes: the first triple is the normal, the second a point on the plane.
    for (const LegacyRecord& record : contents.legacyRecords)
    {
        auto boundary = std::make_unique<ZoneBoundaryRecord>();
        NiPoint3 normal = record.first;
        // Scaled to length 1 before the plane is made: a normal of (0, 0, 2) with the point (5, 5,
        // 7) gives the plane z = 7.
        normal.Unitize();
        boundary->plane = NiPlane(normal, record.second);
        data->boundaries.push_back(std::move(boundary));
    }
    message->zoneData = std::move(data);
    return message;
}
