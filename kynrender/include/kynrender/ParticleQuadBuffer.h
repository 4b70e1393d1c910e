#pragma once

#include "platform/engine/NiTriShape.h"

#include <cstdint>

NiSmartPointer(ParticleQuadBuffer);

// One draw's worth of particle quads: volatile geometry of 1,024 quads whose fixed index list never changes,
// rewritten by the emitters every frame.
class ParticleQuadBuffer : public NiTriShape
{
    NiDeclareRTTI(ParticleQuadBuffer, NiTriShape);

public:
    static constexpr uint16_t kQuadCapacity = 1024;
    static constexpr uint16_t kVertexCapacity = 4 * kQuadCapacity;
    static constexpr uint32_t kIndexCount = 6 * kQuadCapacity;

    ParticleQuadBuffer();

    // No quads; the arrays are marked changed so that the next draw takes them anew.
    void Empty();
    // The active counts from the quads written, for drawing.
    void Activate();

    uint16_t quadCount = 0;
    uint16_t vertexCount = 0;
    bool textured = false;
};
