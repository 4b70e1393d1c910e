/*
 * Walks scene graphs depth first to measure, move and count geometry. The walks share one pattern:
 * null child slots are skipped, geometry is handled on the spot and inner nodes are entered
 * recursively. Results gather in reference parameters that the recursion passes on, so the
 * starting values matter.
 */
#include "kynutil/KynSceneGraphUtils.h"

#include "platform/engine/NiGeometry.h"
#include "platform/engine/NiLODNode.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiTriBasedGeom.h"

#include <algorithm>
#include <cmath>

void ComputeGeometryBounds(const NiNode& node, NiPoint3& min, NiPoint3& max)
{
    // Grows the box it is given and never resets it, so the caller must initialise both corners.
    // Vertices are taken as stored, without the transforms of the nodes above them.
    for (unsigned int i = 0; i < node.GetArrayCount(); ++i)
    {
        const NiAVObject* child = node.GetAt(i);
        if (child == nullptr)
            continue;
        if (const NiGeometry* geometry = NiDynamicCast<NiGeometry>(child))
        {
            const NiPoint3* vertices = geometry->GetVertices();
            for (unsigned int v = 0; vertices != nullptr && v < geometry->GetVertexCount(); ++v)
            {
                min = NiPoint3(std::min(min.x, vertices[v].x), std::min(min.y, vertices[v].y),
                               std::min(min.z, vertices[v].z));
                max = NiPoint3(std::max(max.x, vertices[v].x), std::max(max.y, vertices[v].y),
                               std::max(max.z, vertices[v].z));
            }
        }
        else if (const NiNode* inner = NiDynamicCast<NiNode>(child))
        {
            ComputeGeometryBounds(*inner, min, max);
        }
    }
}

void GetGeometryBoundsBox(const NiNode& node, NiPoint3& halfExtent, NiPoint3& center)
{
    // Starting at the origin means the box contains it: vertices from x = 2 to 6 give a half
    // extent of 3 and a center of 3. A tree without vertices gives a zero box.
    NiPoint3 min = NiPoint3::ZERO;
    NiPoint3 max = NiPoint3::ZERO;
    ComputeGeometryBounds(node, min, max);
    halfExtent = (max - min) * 0.5f;
    center = min + halfExtent;
}

void SetGeometryTranslation(NiNode& node, const NiPoint3& position)
{
    for (unsigned int i = 0; i < node.GetArrayCount(); ++i)
    {
        NiAVObject* child = node.GetAt(i);
        if (child == nullptr)
            continue;
        if (NiDynamicCast<NiGeometry>(child) != nullptr)
        {
            // Geometry at any depth gets the same local position; the translations of inner nodes
            // stay as they are. A negative scale becomes positive.
            child->SetTranslate(position);
            child->SetScale(std::fabs(child->GetScale()));
        }
        else if (NiNode* inner = NiDynamicCast<NiNode>(child))
        {
            SetGeometryTranslation(*inner, position);
        }
    }
}

int32_t CountTriangles(const NiNode& node, int32_t lodChild, int32_t& triangles, int32_t& meshes)
{
    const bool isLod = NiDynamicCast<NiLODNode>(&node) != nullptr;
    int32_t examined = 0;
    for (unsigned int i = 0; i < node.GetArrayCount(); ++i)
    {
        const NiAVObject* child = node.GetAt(i);
        if (child == nullptr)
            continue;
        // Counted before the LOD test, so skipped levels are included in the return value, which
        // covers direct non-null children alone.
        ++examined;
        // Under a LOD node one child index counts, otherwise the detail levels of one object would
        // be added together.
        if (isLod && static_cast<int32_t>(i) != lodChild)
            continue;
        if (const NiTriBasedGeom* geometry = NiDynamicCast<NiTriBasedGeom>(child))
        {
            triangles += geometry->GetTriangleCount();
            ++meshes;
        }
        else if (const NiNode* inner = NiDynamicCast<NiNode>(child))
        {
            // The nested return value is dropped, while triangles and meshes keep adding up; the
            // caller sets both to zero beforehand.
            CountTriangles(*inner, lodChild, triangles, meshes);
        }
    }
    return examined;
}
