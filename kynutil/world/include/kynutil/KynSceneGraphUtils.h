#pragma once

#include "platform/engine/NiPoint3.h"

#include <cstdint>

class NiNode;

// Measuring and adjusting the geometry below a scene node; children are visited in index order and empty
// slots skipped. Bounds are in model space (vertex data, no transforms).

void ComputeGeometryBounds(const NiNode& node, NiPoint3& min, NiPoint3& max);
// The box always contains the model-space origin.
void GetGeometryBoundsBox(const NiNode& node, NiPoint3& halfExtent, NiPoint3& center);
// Every geometry below the node gets the translation and the absolute value of its own scale.
void SetGeometryTranslation(NiNode& node, const NiPoint3& position);
// Below a level-of-detail node only the child at lodChild counts; returns the number of children examined.
int32_t CountTriangles(const NiNode& node, int32_t lodChild, int32_t& triangles, int32_t& meshes);
