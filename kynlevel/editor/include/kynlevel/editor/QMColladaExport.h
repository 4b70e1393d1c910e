#pragma once

#include "platform/engine/NiAVObject.h"
#include "platform/engine/NiGeometry.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiQuaternion.h"

#include <cstdint>
#include <string>
#include <vector>

class QMBaseObject;

// One geometry of an exported object in the export tree: which object it belongs to, its running index
// within that object (shared with the object's nodes), the object's placement and the geometry itself.
class geoData : public NiAVObject
{
    NiDeclareRTTI(geoData, NiAVObject);

public:
    void OnVisible(NiCullingProcess& /*culler*/) override {}

    int64_t templateID = 0;
    // The low 32 bits of the object's id.
    int32_t objectID = 0;
    int32_t index = 0;
    NiPoint3 position;
    NiQuaternion rotation;
    float scale = 1.0f;
    NiPointer<NiGeometry> geometry;
};

// Writes placed objects' models as a COLLADA 1.4.1 document: each geometry's positions, normals, colours and
// first texture set in the geometry library, and one node per geometry with its object's placement in the
// visual scene. Names are escaped and ids made unique, so the document is well-formed whatever the models
// are called.
class QMColladaExport
{
public:
    // An object's model mirrored under an object node named after its scene root; objects without geometry
    // still get their node.
    void AddObject(const QMBaseObject& object);
    // The same for a scene root and a placement given directly.
    void AddModel(const NiNode* sceneRoot, int64_t templateID, uint64_t objectID, const NiPoint3& position,
                  const NiQuaternion& rotation, float scale);
    // The whole document; its last line has no line end.
    std::string WriteDocument() const;
    // The document through the safe file writer; false, keeping any old file, when it cannot be written.
    bool WriteFile(const std::u16string& path) const;

    // The angles in degrees about z, y and x whose rotations, applied in that order, give the rotation.
    static void RotationToZYXDegrees(const NiQuaternion& rotation, float& aboutZ, float& aboutY, float& aboutX);

private:
    struct ObjectNode
    {
        NiNodePtr node;
        int32_t objectID = 0;
    };
    void Collect(const NiNode& model, geoData& prototype, int32_t& counter, NiNode& into) const;

    std::vector<ObjectNode> m_objects;
};
