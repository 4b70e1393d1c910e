/*
 * Builds a triangle shape with room for a fixed number of quads and an index list that does not
 * change afterwards, so a frame only writes vertices and sets how many count. Empty zeroes the
 * counts, the code that fills the buffer advances quadCount and vertexCount, and Activate then
 * hands them to the geometry data.
 */
#include "kynrender/ParticleQuadBuffer.h"

#include <vector>

namespace
{
NiTriShapeData* MakeQuadData()
{
    const std::vector<NiPoint3> positions(ParticleQuadBuffer::kVertexCapacity);
    const std::vector<NiColorA> colours(ParticleQuadBuffer::kVertexCapacity, NiColorA(0, 0, 0, 0));
    const std::vector<NiPoint2> uvs(ParticleQuadBuffer::kVertexCapacity);
    // Quad q's two triangles share the diagonal from its second to its third vertex.
    std::vector<unsigned short> indices;
    indices.reserve(ParticleQuadBuffer::kIndexCount);
    for (unsigned short v = 0; v < ParticleQuadBuffer::kVertexCapacity; v += 4)
    {
        // Four vertices give two triangles: the quad at v = 4 becomes 4, 6, 5 and 5, 6, 7.
        const unsigned short quad[6] = {v,
                                        static_cast<unsigned short>(v + 2),
                                        static_cast<unsigned short>(v + 1),
                                        static_cast<unsigned short>(v + 1),
                                        static_cast<unsigned short>(v + 2),
                                        static_cast<unsigned short>(v + 3)};
        indices.insert(indices.end(), quad, quad + 6);
    }
    auto* data =
        new NiTriShapeData(ParticleQuadBuffer::kVertexCapacity, positions.data(), nullptr, colours.data(),
                           uvs.data(), 1, 2 * ParticleQuadBuffer::kQuadCapacity, indices.data());
    data->SetConsistency(NiGeometryData::VOLATILE);
    return data;
}
} // namespace

ParticleQuadBuffer::ParticleQuadBuffer() : NiTriShape(MakeQuadData())
{
    Empty();
}

void ParticleQuadBuffer::Empty()
{
    quadCount = 0;
    vertexCount = 0;
    NiTriShapeData* data = GetData();
    data->SetActiveTriangleCount(0);
    data->SetActiveVertexCount(0);
    data->MarkAsChanged(NiGeometryData::VERTEX_MASK | NiGeometryData::COLOR_MASK |
                        NiGeometryData::TEXTURE_MASK);
}

// Until this runs the geometry keeps the zero counts from Empty, however many quads were written.
// Three quads give 6 active triangles and need 12 vertices, so vertexCount must stay at four times
// quadCount.
void ParticleQuadBuffer::Activate()
{
    NiTriShapeData* data = GetData();
    data->SetActiveTriangleCount(static_cast<unsigned short>(2 * quadCount));
    data->SetActiveVertexCount(vertexCount);
    data->MarkAsChanged(NiGeometryData::VERTEX_MASK | NiGeometryData::COLOR_MASK |
                        NiGeometryData::TEXTURE_MASK);
}
