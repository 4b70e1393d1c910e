/*
 * Writes the leading sections of a scene file in the layout that SceneLoader reads back: version,
 * environment, spawn point, sky dome and editor settings. They have to reach the file in that
 * order, because nothing in it marks where a section starts. Each function puts its own
 * CheckedWriter on the caller's open file, writes field after field and reports through Ok() at
 * the end, so the results of the single writes are not looked at.
 */
#include "kynlevelloaders/SceneFileWriter.h"

#include "kynutil/CheckedWriter.h"
#include "kynutil/SizePrefixedBlock.h"

namespace
{
// Stands in the slots of names the format once had; every reader skips them.
constexpr const char* kReservedName = "(invalid)";
// Has to equal the number of names ReadSkyDome skips.
constexpr int kReservedNames = 5;

bool WriteTriple(CheckedWriter& writer, float a, float b, float c)
{
    return writer.WriteF32(a) && writer.WriteF32(b) && writer.WriteF32(c);
}

bool WriteColour(CheckedWriter& writer, const NiColor& colour)
{
    return WriteTriple(writer, colour.r, colour.g, colour.b);
}

bool WriteRange(CheckedWriter& writer, const EnvironmentRange& range)
{
    return WriteTriple(writer, range.fogNear, range.fogFar, range.postFogSolid) &&
           WriteTriple(writer, range.postFogFade, range.staticObjectCutoff, range.dynamicObjectCutoff);
}

// A 32-bit byte count and the bytes, no terminator.
bool WriteLongString(CheckedWriter& writer, const std::string& text)
{
    return writer.WriteU32(static_cast<uint32_t>(text.size())) && writer.WriteBytes(text.data(), text.size());
}
} // namespace

bool SceneFileWriter::WriteVersion(FILE* file, uint32_t revision)
{
    CheckedWriter writer(file);
    writer.WriteU16(kVersion);
    writer.WriteU16(kVersion);
    // A flag of 0 tells the reader that an editor settings block follows the sky dome, so
    // WriteEditorSettings has to be called even for an empty list.
    writer.WriteU8(0);
    writer.WriteU32(revision);
    return writer.Ok();
}

bool SceneFileWriter::WriteEnvironment(FILE* file, const SceneLoader::Contents& environment)
{
    CheckedWriter writer(file);
    // The fixed fields take 124 bytes and each culling group 12 more, so two groups make 148.
    // Colours 3 and 4 go behind the list, where ReadEnvironment expects them.
    for (size_t colour = 0; colour < 3; ++colour)
        WriteColour(writer, environment.colours[colour]);
    const NiPoint3& light = environment.lightPosition;
    WriteTriple(writer, light.x, light.y, light.z);
    WriteRange(writer, environment.rangeMin);
    WriteRange(writer, environment.rangeMax);
    writer.WriteU32(static_cast<uint32_t>(environment.cullGroups.size()));
    for (const CullingGroupCutoff& cutoff : environment.cullGroups)
        writer.WriteI32(cutoff.groupID) && writer.WriteF32(cutoff.cutoffMin) &&
            writer.WriteF32(cutoff.cutoffMax);
    WriteColour(writer, environment.colours[3]);
    WriteColour(writer, environment.colours[4]);
    return writer.Ok();
}

bool SceneFileWriter::WritePlayerSpawnPoint(FILE* file, const NiPoint3& position,
                                            const NiQuaternion& rotation)
{
    CheckedWriter writer(file);
    WriteTriple(writer, position.x, position.y, position.z);
    // W goes first, since ReadRotation takes w, x, y, z.
    writer.WriteF32(rotation.m_fW);
    WriteTriple(writer, rotation.m_fX, rotation.m_fY, rotation.m_fZ);
    return writer.Ok();
}

bool SceneFileWriter::WriteSkyDome(FILE* file, const std::string& fileName)
{
    CheckedWriter writer(file);
    WriteLongString(writer, fileName);
    for (int reserved = 0; reserved < kReservedNames; ++reserved)
        WriteLongString(writer, kReservedName);
    return writer.Ok();
}

bool SceneFileWriter::WriteEditorSettings(FILE* file, const std::vector<NiPoint3>& favouriteColours)
{
    SizePrefixedBlock block(file);
    CheckedWriter writer(file);
    writer.WriteU32(static_cast<uint32_t>(favouriteColours.size()));
    for (const NiPoint3& colour : favouriteColours)
        WriteTriple(writer, colour.x, colour.y, colour.z);
    const bool written = writer.Ok();
    // Finish runs even when a colour was not written, and a failure of either makes the result
    // false.
    return block.Finish() && written;
}
