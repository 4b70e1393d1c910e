/*
 * Writes scene records to an open file: objects, sounds and particles, each as a fixed run of
 * fields without tags, so the order of the calls is the format. Each public method wraps the file
 * in its own CheckedWriter, drops the results of most single writes and asks the writer's Ok() at
 * the end. Small helpers write the parts that records share, such as position, rotation and
 * configuration text.
 */
#include "kynlevelloaders/SceneRecordWriter.h"

#include "kynlevelloaders/SceneLoader.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynutil/CheckedWriter.h"
#include "kynutil/KynLogger.h"

#include <array>
#include <string>

namespace
{
bool WritePosition(CheckedWriter& writer, const NiPoint3& position)
{
    return writer.WriteF32(position.x) && writer.WriteF32(position.y) && writer.WriteF32(position.z);
}

// Requests hold x, y, z, w; the file stores w first.
bool WriteRotation(CheckedWriter& writer, const std::array<float, 4>& rotation)
{
    return writer.WriteF32(rotation[3]) && writer.WriteF32(rotation[0]) && writer.WriteF32(rotation[1]) &&
           writer.WriteF32(rotation[2]);
}

bool WriteConfigText(CheckedWriter& writer, const KynNameValue& config)
{
    return writer.WriteLongWString(config.WriteText());
}

bool WriteNamedEntries(CheckedWriter& writer, const ResMgrLoadObjectMsg& object)
{
    // A missing block and an empty one are stored alike, as a bare count of 0 with no block name
    // after it.
    if (!object.namedEntries || object.namedEntries->entries.empty())
    {
        return writer.WriteU32(0);
    }
    const ResMgrNamedEntryBlock& block = *object.namedEntries;
    // The reader takes a longer block for a damaged record: writing it would lose the whole rest of the
    // scene.
    if (block.entries.size() > SceneLoader::kMaxNamedEntries)
    {
        GetKynLogger().LogF(3, u"Object %I64u: named-entry block of %u entries not written",
                            static_cast<uint64_t>(object.objectID),
                            static_cast<uint32_t>(block.entries.size()));
        return false;
    }
    // The block name comes once, between the count and the entries. After a failed write, ok keeps
    // the remaining entries from being written.
    bool ok = writer.WriteU32(static_cast<uint32_t>(block.entries.size())) &&
              writer.WriteBytes(block.name.data(), block.name.size());
    for (const ResMgrNamedEntryBlock::Entry& entry : block.entries)
    {
        ok = ok && writer.WriteBytes(entry.name.data(), entry.name.size()) && writer.WriteU32(entry.value) &&
             writer.WriteU8(entry.flag) && writer.WriteBytes(entry.data.data(), entry.data.size());
    }
    return ok;
}
} // namespace

// The limit on named entries is tested last, when the leading fields have already gone to the
// writer. A false result can therefore leave an incomplete record behind, and the caller must not
// go on as if it were whole.
bool SceneRecordWriter::WriteObject(FILE* file, uint64_t recordID, const ResMgrLoadObjectMsg& object)
{
    CheckedWriter writer(file);
    writer.WriteU64(recordID);
    writer.WriteI32(object.templateID);
    writer.WriteI32(object.loadKind);
    writer.WriteI32(object.glomID);
    WritePosition(writer, object.position);
    WriteRotation(writer, object.rotation);
    writer.WriteF32(object.scale);
    WriteConfigText(writer, object.configData);
    return WriteNamedEntries(writer, object) && writer.Ok();
}

bool SceneRecordWriter::WriteSound(FILE* file, const ResMgrLoadObjectMsg& sound)
{
    CheckedWriter writer(file);
    WritePosition(writer, sound.position);
    WriteConfigText(writer, sound.configData);
    return writer.Ok();
}

// Only the name property of the configuration is stored, not the whole text as for objects and
// sounds.
bool SceneRecordWriter::WriteParticle(FILE* file, const ResMgrLoadObjectMsg& particle)
{
    CheckedWriter writer(file);
    WritePosition(writer, particle.position);
    WriteRotation(writer, particle.rotation);
    // The count leaves out the terminator that follows the name.
    const std::u16string name = particle.configData.GetWString(u"name");
    writer.WriteLongWString(name);
    writer.WriteU16(0);
    return writer.Ok();
}
