/*
 * Turns the bytes of a scene file into the message that adds the scene to its zone, in two steps.
 * ReadSceneFile walks the bytes once, front to back, through a bounded reader; the version at the
 * start decides which fields each section holds, and a section must be consumed exactly for the
 * next one to line up. Contents then carries the result to BuildSceneRecord, which makes one
 * record with the spawn point, light, sky dome and the requests for objects, sounds and particles.
 * A file damaged behind its version still yields the part before the damage, marked as cut.
 */
#include "kynlevelloaders/SceneLoader.h"

#include "kynlevel/LevelAddSceneToZoneMsg.h"
#include "kynlevel/LevelSetLightEnvDataMsg.h"
#include "kynlevel/LevelSetSkyDomeMsg.h"
#include "kynrender/RenderPlayParticleEffectMsg.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynutil/BoundedReader.h"
#include "kynutil/KynLogger.h"
#include "platform/engine/NiMatrix3.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr size_t kColourSize = 3 * 4;
constexpr size_t kCullingEntrySize = 4 + 4 + 4;
// The fewest bytes each record can take, to bound a count before anything is made.
constexpr size_t kMinObjectRecordSize = 8 + 4 + 3 * 4 + 4 * 4 + 4 + 4;
constexpr size_t kMinSoundRecordSize = 3 * 4 + 4;
// The last 2 bytes are the terminator unit that follows even an empty name, which makes 34 in all.
constexpr size_t kMinParticleRecordSize = 3 * 4 + 4 * 4 + 4 + 2;
constexpr int32_t kHighestKind = 10;
constexpr int32_t kSpawnerTemplate = 176;

// Every name a set of records may reserve room for, bounded by what the file can still hold.
template <typename Record>
void ReserveBounded(std::vector<Record>& records, uint32_t count, size_t remaining, size_t minRecordSize)
{
    // The count comes from the file and may be far too large: 1,000,000 objects claimed with 480
    // bytes left reserve 480 / 48 = 10 places. The reading loops still run to the stored count and
    // stop at the first record that does not fit.
    records.reserve(std::min<size_t>(count, remaining / minRecordSize));
}

bool ReadPoint(BoundedReader& reader, NiPoint3& point)
{
    return reader.ReadF32(point.x) && reader.ReadF32(point.y) && reader.ReadF32(point.z);
}

bool ReadColour(BoundedReader& reader, NiColor& colour)
{
    return reader.ReadF32(colour.r) && reader.ReadF32(colour.g) && reader.ReadF32(colour.b);
}

// Stored w, x, y, z.
bool ReadRotation(BoundedReader& reader, NiQuaternion& rotation)
{
    float w = 0.0f, x = 0.0f, y = 0.0f, z = 0.0f;
    if (!reader.ReadF32(w) || !reader.ReadF32(x) || !reader.ReadF32(y) || !reader.ReadF32(z))
    {
        return false;
    }
    rotation = NiQuaternion(w, x, y, z);
    return true;
}

// A 32-bit byte count and one byte per character; one trailing zero byte is not part of the text.
bool ReadLongString(BoundedReader& reader, std::string& text)
{
    uint32_t length = 0;
    // The length is tested before the resize, so a damaged one cannot ask for up to 4 GB of
    // memory.
    if (!reader.ReadU32(length) || length > reader.Remaining())
    {
        return false;
    }
    text.resize(length);
    if (!reader.ReadBytes(text.data(), length))
    {
        return false;
    }
    // Only one zero is taken off: "a.nif" stored with its terminator has length 6 and comes out as
    // 5 characters.
    if (!text.empty() && text.back() == '\0')
    {
        text.pop_back();
    }
    return true;
}

bool SkipLongString(BoundedReader& reader)
{
    uint32_t length = 0;
    return reader.ReadU32(length) && reader.Skip(length);
}

// A 32-bit count of UTF-16 units and the units.
bool ReadCountedUnits(BoundedReader& reader, std::u16string& text, size_t extraUnits = 0)
{
    uint32_t count = 0;
    // Both counts are in units, so the bytes left are halved: with 10 bytes left 5 units fit,
    // while a count of 5 with one extra unit is refused before any text is read.
    if (!reader.ReadU32(count) || (size_t{count} + extraUnits) > reader.Remaining() / 2)
    {
        return false;
    }
    return reader.ReadUTF16(text, size_t{count} + extraUnits);
}

void CutAtTerminator(std::u16string& text)
{
    const size_t end = text.find(u'\0');
    if (end != std::u16string::npos)
    {
        text.resize(end);
    }
}

bool EndsWith(const std::string& text, const char* tail)
{
    const size_t length = std::strlen(tail);
    return text.size() >= length && text.compare(text.size() - length, length, tail) == 0;
}

void SetRotation(ResMgrLoadObjectMsg& request, const NiQuaternion& rotation)
{
    request.rotation[0] = rotation.GetX();
    request.rotation[1] = rotation.GetY();
    request.rotation[2] = rotation.GetZ();
    request.rotation[3] = rotation.GetW();
}

// The kind an editor gives an object whose record predates stored kinds.
int32_t EditorKindOf(const SceneLoader::ObjectRecord& record, const KynNameValue& config)
{
    // An "objtype" from 0 to 10 wins. A value such as 11 or -1 is treated like a missing key, and
    // then template 176 gives kind 2 and the others kind 1.
    if (config.HasKey(u"objtype"))
    {
        const int32_t kind = config.GetInt32(u"objtype");
        if (kind >= 0 && kind <= kHighestKind)
        {
            return kind;
        }
    }
    return record.templateID == kSpawnerTemplate ? 2 : 1;
}

std::u16string Widen(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}
} // namespace

std::string SceneLoader::CheckSkyDomeName(const std::string& name)
{
    std::string checked = name;
    // Five characters is the shortest name with something before ".nif"; ".nif" alone, an empty
    // name or another ending gives way to the default.
    if (checked.size() < 5 || !EndsWith(checked, ".nif"))
    {
        checked = kDefaultSkyDome;
    }
    // A name with a slash of either kind keeps its own folder. The test comes after the default is
    // put in, so the default goes through it too.
    if (checked.find_first_of("\\/") == std::string::npos)
    {
        checked = kSkyDomeFolder + checked;
    }
    return checked;
}

// False comes back only when the version is missing or too new, with contents reset. Otherwise the
// result is true even for a damaged file, so a caller has to look at contents.cut to learn of the
// damage.
bool SceneLoader::ReadSceneFile(const uint8_t* data, size_t size, Contents& contents,
                                const std::string& fileName)
{
    contents = Contents();
    BoundedReader reader(data, size);
    uint16_t versionAgain = 0;
    if (!reader.ReadU16(contents.version) || !reader.ReadU16(versionAgain))
    {
        GetKynLogger().LogF(3, u"Level file '%S' is too short to hold a version", fileName.c_str());
        contents = Contents();
        return false;
    }
    if (contents.version > kNewestVersion)
    {
        GetKynLogger().LogF(
            4, u"Level file '%S' is newer than the client understands. Please repatch your client.",
            fileName.c_str());
        contents = Contents();
        return false;
    }
    const uint16_t version = contents.version;
    uint8_t settingsOmitted = 0;
    bool ok = version < 32 || reader.ReadU8(settingsOmitted);
    contents.settingsOmitted = settingsOmitted != 0;
    if (ok && version >= 37)
    {
        ok = reader.ReadU32(contents.revision);
        contents.hasRevision = ok;
    }
    ok = ok && ReadEnvironment(reader, contents) && ReadSpawnPoint(reader, contents) &&
         ReadSkyDome(reader, contents);
    // The block exists only from version 37 on, and only when the flag byte was 0. Reading it in
    // other files would take the object count for the block's size.
    if (ok && version >= 37 && !contents.settingsOmitted)
    {
        ok = ReadEditorSettings(reader, contents);
    }
    // Versions 0 to 2 end here with the sections read so far but no objects, and cut is not set.
    // If one of those sections failed, this test is passed over and the file is reported as cut
    // below.
    if (ok && version <= 2)
    {
        GetKynLogger().LogF(4, u"Level file is unsupported. Please repatch your client.");
        return true;
    }
    ok = ok && ReadObjects(reader, contents);
    if (ok && version >= 5)
    {
        ok = ReadSounds(reader, contents);
        // Some files end before their particles.
        if (ok && reader.Remaining() > 0)
        {
            ok = ReadParticles(reader, contents);
        }
    }
    // Objects, sounds and particles join their lists only once fully read, so the lists hold no
    // partial record here. Damage in the sounds, for example, leaves the objects whole and the
    // particles unread.
    if (!ok)
    {
        contents.cut = true;
        GetKynLogger().LogF(
            3,
            u"Level file '%S' (version %u) is cut or damaged at byte %u; keeping the %u objects, "
            u"%u sounds and %u particles before it",
            fileName.c_str(), uint32_t{version}, static_cast<uint32_t>(reader.Offset()),
            static_cast<uint32_t>(contents.objects.size()), static_cast<uint32_t>(contents.sounds.size()),
            static_cast<uint32_t>(contents.particles.size()));
    }
    return true;
}

bool SceneLoader::ReadEnvironment(BoundedReader& reader, Contents& contents)
{
    const uint16_t version = contents.version;
    // All fields are read into a scratch copy and handed over at the end, so an environment cut
    // halfway leaves the defaults in contents instead of a mix. Fields that an older version lacks
    // keep the scratch copy's defaults.
    Contents read = Contents();
    bool ok = ReadColour(reader, read.colours[0]) && ReadColour(reader, read.colours[1]) &&
              ReadColour(reader, read.colours[2]) && ReadPoint(reader, read.lightPosition);
    if (ok && version >= 39)
    {
        for (EnvironmentRange* range : {&read.rangeMin, &read.rangeMax})
        {
            ok = ok && reader.ReadF32(range->fogNear) && reader.ReadF32(range->fogFar) &&
                 reader.ReadF32(range->postFogSolid) && reader.ReadF32(range->postFogFade) &&
                 reader.ReadF32(range->staticObjectCutoff) && reader.ReadF32(range->dynamicObjectCutoff);
        }
    }
    else if (ok && version >= 31)
    {
        // Versions 31 to 38 store one fog pair, which goes into both ranges and makes minimum and
        // maximum equal. The other four distances of each range keep their defaults.
        float fogNear = 0.0f, fogFar = 0.0f;
        ok = reader.ReadF32(fogNear) && reader.ReadF32(fogFar);
        read.rangeMin.fogNear = read.rangeMax.fogNear = fogNear;
        read.rangeMin.fogFar = read.rangeMax.fogFar = fogFar;
    }
    if (ok && version >= 40)
    {
        uint32_t count = 0;
        // Tested before the resize: with 100 bytes left, at most 100 / 12 = 8 entries can be
        // there. A count of 0 is valid and still sets hasCullingList, which is how an empty list
        // differs from an older file without one.
        ok = reader.ReadU32(count) && count <= reader.Remaining() / kCullingEntrySize;
        read.hasCullingList = ok;
        if (ok)
        {
            read.cullGroups.resize(count);
        }
        for (CullingGroupCutoff& cutoff : read.cullGroups)
        {
            ok = ok && reader.ReadI32(cutoff.groupID) && reader.ReadF32(cutoff.cutoffMin) &&
                 reader.ReadF32(cutoff.cutoffMax);
        }
    }
    if (ok && version >= 31)
    {
        ok = ReadColour(reader, read.colours[3]);
    }
    if (ok && version >= 36)
    {
        ok = ReadColour(reader, read.colours[4]);
    }
    if (!ok)
    {
        return false;
    }
    contents.colours = read.colours;
    contents.lightPosition = read.lightPosition;
    contents.rangeMin = read.rangeMin;
    contents.rangeMax = read.rangeMax;
    contents.hasCullingList = read.hasCullingList;
    contents.cullGroups = std::move(read.cullGroups);
    return true;
}

bool SceneLoader::ReadSpawnPoint(BoundedReader& reader, Contents& contents)
{
    NiPoint3 position;
    // The 12 bytes are read in every version, even where the value is then dropped, because the
    // sky dome's name comes after them.
    if (!ReadPoint(reader, position))
    {
        return false;
    }
    // Before the rotation was stored the position was not kept up to date either: the default stands.
    if (contents.version < 33)
    {
        return true;
    }
    NiQuaternion rotation;
    if (!ReadRotation(reader, rotation))
    {
        return false;
    }
    contents.spawnPosition = position;
    contents.spawnRotation = rotation;
    return true;
}

bool SceneLoader::ReadSkyDome(BoundedReader& reader, Contents& contents)
{
    std::string name;
    if (!ReadLongString(reader, name))
    {
        return false;
    }
    contents.skyDomeName = CheckSkyDomeName(name);
    if (contents.version >= 34)
    {
        for (int reserved = 0; reserved < 5; ++reserved)
        {
            if (!SkipLongString(reader))
            {
                return false;
            }
        }
    }
    return true;
}

bool SceneLoader::ReadEditorSettings(BoundedReader& reader, Contents& contents)
{
    uint32_t blockSize = 0;
    if (!reader.ReadU32(blockSize) || blockSize > reader.Remaining())
    {
        return false;
    }
    // A second reader covers just the block, while the outer one moves past all of it at once.
    // Wrong or extra bytes inside therefore cannot shift the objects that follow. Position() has
    // to be taken before that skip.
    BoundedReader block(reader.Position(), blockSize);
    reader.Skip(blockSize);
    uint32_t count = 0;
    // A block too small for a count means no favourite colours and does not count as damage.
    if (!block.ReadU32(count))
    {
        return true;
    }
    // The smallest of three limits wins: a block of 40 bytes has 36 left behind the count, so a
    // count of 4 yields at most 3 colours. The reads below therefore cannot run short.
    const size_t taken = std::min<size_t>({count, kMaxFavouriteColours, block.Remaining() / kColourSize});
    contents.favouriteColours.resize(taken);
    for (NiPoint3& colour : contents.favouriteColours)
    {
        ReadPoint(block, colour);
    }
    return true;
}

bool SceneLoader::ReadObjects(BoundedReader& reader, Contents& contents)
{
    const uint16_t version = contents.version;
    uint32_t count = 0;
    if (!reader.ReadU32(count))
    {
        return false;
    }
    ReserveBounded(contents.objects, count, reader.Remaining(), kMinObjectRecordSize);
    for (uint32_t index = 0; index < count; ++index)
    {
        ObjectRecord record;
        uint32_t templateID = 0;
        uint32_t glomID = 1;
        bool ok = reader.ReadU64(record.objectID) && reader.ReadU32(templateID);
        if (ok && version >= 38)
        {
            uint32_t kind = 0;
            ok = reader.ReadU32(kind);
            // An unknown kind such as 11 becomes 1 instead of failing the record. The comparison
            // is unsigned, so a stored negative number ends up as 1 too.
            record.kind = kind <= static_cast<uint32_t>(kHighestKind) ? static_cast<int32_t>(kind) : 1;
            record.kindStored = true;
        }
        if (ok && version >= 32)
        {
            ok = reader.ReadU32(glomID);
        }
        ok = ok && ReadPoint(reader, record.position) && ReadRotation(reader, record.rotation) &&
             reader.ReadF32(record.scale) && ReadCountedUnits(reader, record.configText);
        if (ok && version >= 7)
        {
            ok = ReadNamedEntries(reader, record.namedEntries);
        }
        if (!ok)
        {
            return false;
        }
        record.templateID = static_cast<int32_t>(templateID);
        record.glomID = static_cast<int32_t>(glomID);
        contents.objects.push_back(std::move(record));
    }
    return true;
}

bool SceneLoader::ReadNamedEntries(BoundedReader& reader, std::optional<ResMgrNamedEntryBlock>& block)
{
    uint32_t entries = 0;
    // The block holds at most ten entries: a larger count is a damaged record.
    if (!reader.ReadU32(entries) || entries > kMaxNamedEntries)
    {
        return false;
    }
    // No name follows a count of 0, so the record ends here and the block stays unset.
    if (entries == 0)
    {
        return true;
    }
    // The size is fixed once the count is known, so one test covers the name and the entries
    // before room is made for them.
    if (reader.Remaining() < kNamedEntryBlockNameSize + size_t{entries} * kNamedEntrySize)
    {
        return false;
    }
    ResMgrNamedEntryBlock read;
    read.entries.resize(entries);
    bool ok = reader.ReadBytes(read.name.data(), read.name.size());
    for (ResMgrNamedEntryBlock::Entry& entry : read.entries)
    {
        ok = ok && reader.ReadBytes(entry.name.data(), entry.name.size()) && reader.ReadU32(entry.value) &&
             reader.ReadU8(entry.flag) && reader.ReadBytes(entry.data.data(), entry.data.size());
    }
    if (ok)
    {
        block = std::move(read);
    }
    return ok;
}

bool SceneLoader::ReadSounds(BoundedReader& reader, Contents& contents)
{
    uint32_t count = 0;
    if (!reader.ReadU32(count))
    {
        return false;
    }
    ReserveBounded(contents.sounds, count, reader.Remaining(), kMinSoundRecordSize);
    for (uint32_t index = 0; index < count; ++index)
    {
        SoundRecord record;
        bool ok = ReadPoint(reader, record.position);
        if (contents.version >= 35)
        {
            ok = ok && ReadCountedUnits(reader, record.configText);
        }
        else
        {
            // Files below version 35 hold a name field of fixed width. All its units are read, so
            // that the next record starts in the right place, and the text is then cut at the
            // first zero.
            record.legacy = true;
            ok = ok && reader.ReadUTF16(record.legacySoundName, kLegacySoundNameUnits);
            CutAtTerminator(record.legacySoundName);
        }
        if (!ok)
        {
            return false;
        }
        contents.sounds.push_back(std::move(record));
    }
    return true;
}

bool SceneLoader::ReadParticles(BoundedReader& reader, Contents& contents)
{
    uint32_t count = 0;
    if (!reader.ReadU32(count))
    {
        return false;
    }
    ReserveBounded(contents.particles, count, reader.Remaining(), kMinParticleRecordSize);
    for (uint32_t index = 0; index < count; ++index)
    {
        ParticleRecord record;
        // The name carries its terminator beyond its count.
        if (!ReadPoint(reader, record.position) || !ReadRotation(reader, record.rotation) ||
            !ReadCountedUnits(reader, record.name, 1))
        {
            return false;
        }
        // A name counted as 5 is read as 6 units; the cut drops the terminator, which would
        // otherwise be part of the text.
        CutAtTerminator(record.name);
        contents.particles.push_back(std::move(record));
    }
    return true;
}

// Gives 0 for a scene without objects. Sounds and particles do not count, as their records store
// no id.
uint64_t SceneLoader::HighestObjectID(const Contents& contents)
{
    uint64_t highest = 0;
    for (const ObjectRecord& record : contents.objects)
    {
        highest = std::max(highest, record.objectID);
    }
    return highest;
}

std::unique_ptr<LevelAddSceneToZoneMsg> SceneLoader::EmptySceneRecord(const RecordSetup& setup)
{
    auto record = std::make_unique<LevelAddSceneToZoneMsg>();
    record->zoneID = setup.zoneID;
    record->sceneID = setup.sceneID;
    record->sceneName = setup.sceneName;
    record->newScene = false;
    // Stays -1 in BuildSceneRecord as well when the file is below version 37 and so stores no
    // revision.
    record->revision = -1;
    return record;
}

std::unique_ptr<LevelAddSceneToZoneMsg> SceneLoader::BuildSceneRecord(const Contents& contents,
                                                                      const RecordSetup& setup)
{
    std::unique_ptr<LevelAddSceneToZoneMsg> record = EmptySceneRecord(setup);
    if (contents.hasRevision)
    {
        record->revision = static_cast<int32_t>(contents.revision);
    }
    record->spawnPosition = contents.spawnPosition;
    record->spawnRotation = contents.spawnRotation;
    record->editorPoints = contents.favouriteColours;

    auto light = std::make_unique<LevelSetLightEnvDataMsg>();
    light->setAll = true;
    light->hasAmbient = light->hasSpecular = light->hasUpperHemi = light->hasLightPosition = true;
    light->hasFogColor = light->hasLightColor = light->hasSkyDomeName = light->hasRanges = true;
    light->ambient = contents.colours[0];
    light->specular = contents.colours[1];
    light->upperHemi = contents.colours[2];
    light->lightPosition = contents.lightPosition;
    light->fogColor = contents.colours[3];
    light->lightColor = contents.colours[4];
    light->rangeMin = contents.rangeMin;
    light->rangeMax = contents.rangeMax;
    // Stays false for a file below version 40, so its empty group list can be told from one that
    // was stored empty.
    light->replaceCullGroups = contents.hasCullingList;
    light->cullGroups = contents.cullGroups;
    light->skyDomeName = Widen(contents.skyDomeName);
    record->lightEnvironment = std::move(light);
    auto dome = std::make_unique<LevelSetSkyDomeMsg>();
    dome->skyDomeName = contents.skyDomeName;
    record->skyDome = std::move(dome);

    record->objects.reserve(contents.objects.size());
    for (const ObjectRecord& object : contents.objects)
    {
        auto request = std::make_shared<ResMgrLoadObjectMsg>();
        request->objectID = object.objectID;
        request->templateID = object.templateID;
        request->glomID = object.glomID;
        request->position = object.position;
        SetRotation(*request, object.rotation);
        request->scale = object.scale;
        // Has to come before the kind is chosen, because EditorKindOf looks up "objtype" in the
        // parsed values.
        request->configData.ParseText(object.configText.c_str());
        request->loadKind = object.kind;
        request->namedEntries = object.namedEntries;
        if (setup.editor && !object.kindStored)
        {
            request->loadKind = EditorKindOf(object, request->configData);
        }
        record->objects.push_back(std::move(request));
    }
    for (const SoundRecord& sound : contents.sounds)
    {
        auto request = std::make_shared<ResMgrLoadObjectMsg>();
        request->templateID = kSoundTemplate;
        request->loadKind = kSoundKind;
        request->position = sound.position;
        if (sound.legacy)
        {
            // A legacy record has only a name, which goes under the key "soundName"; newer records
            // bring their values as text to be parsed.
            request->configData.SetWString(u"soundName", sound.legacySoundName);
        }
        else
        {
            request->configData.ParseText(sound.configText.c_str());
        }
        record->soundObjects.push_back(std::move(request));
    }
    for (const ParticleRecord& particle : contents.particles)
    {
        // For an editor a particle becomes a load request with its full name, so the part behind a
        // ";" is kept. Otherwise it becomes a request to play the effect.
        if (setup.editor)
        {
            auto request = std::make_shared<ResMgrLoadObjectMsg>();
            request->templateID = kParticleTemplate;
            request->loadKind = kParticleKind;
            request->position = particle.position;
            SetRotation(*request, particle.rotation);
            request->configData.SetWString(u"name", particle.name);
            record->particleObjects.push_back(std::move(request));
            continue;
        }
        // Text from the first ";" on is dropped, so "smoke;2" plays "smoke". Without a ";" find
        // returns npos and substr keeps the whole name.
        const std::u16string effect = particle.name.substr(0, particle.name.find(u';'));
        auto play = std::make_shared<RenderPlayParticleEffectMsg>();
        // The effect path field keeps a terminator: a longer name would name another file.
        if (effect.empty() || effect.size() >= sizeof(play->effectName))
        {
            GetKynLogger().LogF(3, u"Scene %I64d: particle effect name of %u characters skipped",
                                static_cast<int64_t>(setup.sceneID), static_cast<uint32_t>(effect.size()));
            // A name that cannot be used costs only its own effect; the loop goes on with the next
            // particle.
            continue;
        }
        for (size_t unit = 0; unit < effect.size(); ++unit)
        {
            play->effectName[unit] = static_cast<char>(effect[unit]);
        }
        play->effectName[effect.size()] = '\0';
        play->position = particle.position;
        play->group = kParticleGroup;
        particle.rotation.ToRotation(play->rotation);
        record->effectRequests.push_back(std::move(play));
    }
    return record;
}
