/*
 * Builds the file's bytes in one growing vector, with the description's space reserved at the
 * start. PsbLayout appends each array and returns its offset, which goes into a copy of the record
 * that refers to it. A record holding offsets is therefore written after the data it points to has
 * been placed, and the description comes last of all.
 */
#include "platform/particles/PsbWriter.h"

#include "platform/particles/PsbRecord.h"

#include <cstring>

namespace
{
// Appends records at the end of the file, each array starting on four bytes.
class PsbLayout
{
public:
    explicit PsbLayout(std::vector<uint8_t>& bytes) : m_bytes(bytes) {}

    // Returns an offset rather than a pointer, because each growth may move the buffer. The end is
    // first rounded up to a multiple of four, 413 becoming 416, and the new bytes are zero.
    uint32_t Reserve(size_t size)
    {
        m_bytes.resize((m_bytes.size() + 3) & ~size_t(3));
        uint32_t offset = static_cast<uint32_t>(m_bytes.size());
        m_bytes.resize(m_bytes.size() + size);
        return offset;
    }

    template <typename T>
    uint32_t Records(std::span<const PsbFieldInfo> fields, const std::vector<T>& records)
    {
        // An empty array takes no space and gets offset 0, which the reader accepts together with
        // a count of 0.
        if (records.empty())
            return 0;
        uint32_t offset = Reserve(records.size() * T::kSize);
        for (size_t i = 0; i < records.size(); ++i)
            PsbRecord::Write(fields, &records[i], m_bytes.data() + offset + i * T::kSize);
        return offset;
    }

    uint32_t Vectors(const std::vector<PsbVector3>& vectors)
    {
        if (vectors.empty())
            return 0;
        uint32_t offset = Reserve(vectors.size() * sizeof(PsbVector3));
        std::memcpy(m_bytes.data() + offset, vectors.data(), vectors.size() * sizeof(PsbVector3));
        return offset;
    }

    void U32(uint32_t offset, uint32_t value) { std::memcpy(m_bytes.data() + offset, &value, sizeof value); }

private:
    std::vector<uint8_t>& m_bytes;
};
} // namespace

std::vector<uint8_t> PsbWriter::Write(const PsbFile& file)
{
    std::vector<uint8_t> bytes(PsbDescription::kSize);
    PsbLayout layout(bytes);
    // The caller's description is const and may carry old counts and offsets, so a copy is
    // corrected and written.
    PsbDescription d = file.description;
    d.forceCount = static_cast<int32_t>(file.forces.size());
    d.forcesOffset = layout.Records(kPsbForceFields, file.forces);
    d.layerCount = static_cast<int32_t>(file.layers.size());
    d.layersOffset = layout.Records(kPsbLayerFields, file.layers);
    d.keyframeCount = file.hasKeyframes ? 1 : 0;
    d.keyframesOffset = 0;
    if (file.hasKeyframes)
    {
        PsbKeyframeTable table = file.keyframes;
        table.keyCount = static_cast<int32_t>(file.keys.size());
        // The table's space comes first, then the list of key offsets, then the images. The table
        // itself is filled in after the loop, once keysOffset is known.
        d.keyframesOffset = layout.Reserve(PsbKeyframeTable::kSize);
        table.keysOffset = file.keys.empty() ? 0 : layout.Reserve(file.keys.size() * 4);
        for (size_t i = 0; i < file.keys.size(); ++i)
        {
            // Reserve may move the buffer, so bytes.data() is taken again for the write below.
            uint32_t key = layout.Reserve(PsbKeyHeader::kSize + PsbDescription::kSize);
            layout.U32(table.keysOffset + static_cast<uint32_t>(i) * 4, key);
            layout.U32(key, file.keys[i].time);
            PsbRecord::Write(kPsbDescriptionFields, &file.keys[i].image,
                             bytes.data() + key + PsbKeyHeader::kSize);
        }
        PsbRecord::Write(kPsbKeyframeTableFields, &table, bytes.data() + d.keyframesOffset);
    }
    d.pathOffset = 0;
    if (file.hasPath)
    {
        PsbPath path = file.path;
        path.pointCount = static_cast<int32_t>(file.points.size());
        d.pathOffset = layout.Reserve(PsbPath::kSize);
        path.pointsOffset = layout.Vectors(file.points);
        // A reader takes as many segment vectors as points; missing ones are written as zero.
        std::vector<PsbVector3> segments = file.segments;
        // Surplus vectors are cut as well: with three points and five segments, only the first
        // three segments are written. The reader uses one count for both arrays.
        segments.resize(file.points.size());
        path.segmentsOffset = layout.Vectors(segments);
        PsbRecord::Write(kPsbPathFields, &path, bytes.data() + d.pathOffset);
    }
    d.subEmitterPresent = file.hasSubEmitter ? 1 : 0;
    // Wrapped in a vector of one so that Records can place it like any other array.
    d.subEmitterOffset =
        file.hasSubEmitter ? layout.Records(kPsbSubEmitterFields, std::vector{file.subEmitter}) : 0;
    // Fills the space reserved at the start, now that every offset is known.
    PsbRecord::Write(kPsbDescriptionFields, &d, bytes.data());
    return bytes;
}
