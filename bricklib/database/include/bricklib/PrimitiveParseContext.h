#pragma once

#include "bricklib/AString.h"
#include "bricklib/Matrix3D.h"

#include <expat.h>

#include <cstdint>

namespace BRIK
{

class ConnectionFieldPlanar;
class Primitive;

enum PrimitiveParseState
{
    BeforeRoot = 0,
    InRoot = 1,
    InBounding = 2,
    InGeometryBounding = 3,
    InCollision = 4,
    InConnectivity = 5,
    InPaths = 6,
    InFlex = 7,
    InBone = 8,
    InAnnotations = 9,
};

// Where one primitive file's parse stands, and the defaults it carries for the brick record.
struct PrimitiveParseContext
{
    Primitive* primitive = nullptr;
    XML_Parser* parser = nullptr;
    Matrix3D defaultOrientation;
    float defaultCameraLat = -0.800467f;
    float defaultCameraLon = 0.76566267f;
    bool ok = true;
    uint32_t versionMajor = 0;
    uint32_t versionMinor = 0;
    int32_t currentBone = -1;
    PrimitiveParseState state = BeforeRoot;
    AString characterData;
    // The custom field whose cells the text of the open "Custom2DField" holds.
    ConnectionFieldPlanar* customField = nullptr;
};

} // namespace BRIK
