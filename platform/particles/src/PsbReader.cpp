/*
 * Decodes an emitter description from raw bytes into a PsbFile that owns its arrays. The
 * fixed-size description record comes first, and its counts and offsets lead to the forces,
 * layers, keyframes, path and sub-emitter. Each of those steps asks PsbBounds whether the range
 * lies inside the bytes before touching it. Everything is collected in a local PsbFile that
 * replaces the caller's only at the very end, so an early return leaves the caller's object alone.
 */
#include "platform/particles/PsbReader.h"

#include "platform/particles/PsbRecord.h"

#include <cstring>

namespace
{
// Bounds of one (count, offset) array inside the file, in 64 bits so that no count or offset wraps.
class PsbBounds
{
public:
    PsbBounds(std::span<const uint8_t> bytes, std::string& error) : m_bytes(bytes), m_error(error) {}

    // Succeeds when count records of recordSize bytes starting at offset lie inside the file. A
    // count of zero passes with an offset up to and including the file's size.
    bool Fits(const char* what, uint64_t offset, int64_t count, uint64_t recordSize)
    {
        if (count < 0)
            return Fail(what, "has a negative count");
        // The offset is compared first because the subtraction would wrap if it were larger than
        // the size. In a file of 500 bytes, offset 480 leaves 20, so two 12-byte vectors (24) are
        // refused and one passes.
        if (offset > m_bytes.size() || static_cast<uint64_t>(count) * recordSize > m_bytes.size() - offset)
            return Fail(what, "lies past the end of the file");
        return true;
    }

    template <typename T>
    bool ReadRecords(const char* what, uint64_t offset, int64_t count, std::span<const PsbFieldInfo> fields,
                     std::vector<T>& out)
    {
        if (!Fits(what, offset, count, T::kSize))
            return false;
        // Sized only after Fits has passed, so a huge count is refused before it can ask for
        // memory.
        out.resize(static_cast<size_t>(count));
        for (int64_t i = 0; i < count; ++i)
        {
            const uint8_t* record = m_bytes.data() + offset + i * T::kSize;
            if (!PsbRecord::HasTerminatedNames(fields, record))
                return Fail(what, "has a name that runs to the end of its record");
            PsbRecord::Read(fields, record, &out[i]);
        }
        return true;
    }

    bool ReadVectors(const char* what, uint64_t offset, int64_t count, std::vector<PsbVector3>& out)
    {
        if (!Fits(what, offset, count, sizeof(PsbVector3)))
            return false;
        out.resize(static_cast<size_t>(count));
        // An empty vector may have a null data pointer, which memcpy must not be given.
        if (count > 0)
            std::memcpy(out.data(), m_bytes.data() + offset, count * sizeof(PsbVector3));
        return true;
    }

    // Does no check of its own: the caller must have passed the range through Fits. Copying the
    // bytes lets the offset have any alignment.
    uint32_t U32(uint64_t offset) const
    {
        uint32_t value;
        std::memcpy(&value, m_bytes.data() + offset, sizeof value);
        return value;
    }

    // Returns false so that a caller can set the reason and leave in one statement.
    bool Fail(const char* what, const char* why)
    {
        m_error = std::string(what) + " " + why;
        return false;
    }

private:
    std::span<const uint8_t> m_bytes;
    std::string& m_error;
};

// ReadVectors copies a whole array at once, so padding in the struct would shift every vector
// after the first.
static_assert(sizeof(PsbVector3) == 12, "path points are three packed floats");
} // namespace

bool PsbReader::Read(std::span<const uint8_t> bytes, PsbFile& out, std::string& error)
{
    PsbBounds bounds(bytes, error);
    if (bytes.size() < PsbDescription::kSize)
        return bounds.Fail("the file", "is shorter than an emitter description");
    PsbFile file;
    PsbRecord::Read(kPsbDescriptionFields, bytes.data(), &file.description);
    const PsbDescription& d = file.description;
    if (!bounds.ReadRecords("the force array", d.forcesOffset, d.forceCount, kPsbForceFields, file.forces) ||
        !bounds.ReadRecords("the layer array", d.layersOffset, d.layerCount, kPsbLayerFields, file.layers))
        return false;
    if (d.keyframeCount < 0)
        return bounds.Fail("the keyframe table", "has a negative count");
    // Any positive count leads to one table being read.
    if (d.keyframeCount > 0)
    {
        std::vector<PsbKeyframeTable> table;
        if (!bounds.ReadRecords("the keyframe table", d.keyframesOffset, 1, kPsbKeyframeTableFields, table))
            return false;
        file.hasKeyframes = true;
        file.keyframes = table[0];
        const PsbKeyframeTable& k = file.keyframes;
        if (!bounds.Fits("the key offsets", k.keysOffset, k.keyCount, sizeof(uint32_t)))
            return false;
        file.keys.resize(static_cast<size_t>(k.keyCount));
        for (int32_t i = 0; i < k.keyCount; ++i)
        {
            // Two steps: the table points at a list of 32-bit offsets, and each entry points at a
            // time followed by a full description. The list was checked as a whole above, but each
            // image needs its own check.
            uint32_t keyOffset = bounds.U32(k.keysOffset + uint64_t(i) * 4);
            if (!bounds.Fits("a key image", keyOffset, 1, PsbKeyHeader::kSize + PsbDescription::kSize))
                return false;
            file.keys[i].time = bounds.U32(keyOffset);
            PsbRecord::Read(kPsbDescriptionFields, bytes.data() + keyOffset + PsbKeyHeader::kSize,
                            &file.keys[i].image);
        }
    }
    // Offset 0 stands for no path, as the description itself occupies the start of the file.
    if (d.pathOffset != 0)
    {
        std::vector<PsbPath> path;
        if (!bounds.ReadRecords("the path", d.pathOffset, 1, kPsbPathFields, path))
            return false;
        file.hasPath = true;
        file.path = path[0];
        // Both arrays are read with pointCount, so points and segments come out equally long.
        if (!bounds.ReadVectors("the path points", file.path.pointsOffset, file.path.pointCount,
                                file.points) ||
            !bounds.ReadVectors("the path segments", file.path.segmentsOffset, file.path.pointCount,
                                file.segments))
            return false;
    }
    if (d.subEmitterPresent != 0)
    {
        std::vector<PsbSubEmitter> sub;
        if (!bounds.ReadRecords("the sub-emitter record", d.subEmitterOffset, 1, kPsbSubEmitterFields, sub))
            return false;
        file.hasSubEmitter = true;
        file.subEmitter = sub[0];
    }
    out = std::move(file);
    return true;
}
