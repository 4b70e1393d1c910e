#pragma once

#include "platform/engine/NiCamera.h"
#include "platform/engine/NiTriShape.h"

// Small shapes and cameras shared by the engine's tests.
namespace TestShapes
{
// Square of side fSize in the plane x = 0, centred on the origin, facing -x (towards a camera on the -x
// side).
inline NiTriShapePtr MakeSquare(const char* pcName, float fSize = 1.0f)
{
    float h = fSize * 0.5f;
    const NiPoint3 akVerts[4] = {{0, -h, -h}, {0, h, -h}, {0, h, h}, {0, -h, h}};
    const NiPoint3 akNormals[4] = {{-1, 0, 0}, {-1, 0, 0}, {-1, 0, 0}, {-1, 0, 0}};
    const NiPoint2 akUV[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    const unsigned short ausTris[6] = {0, 2, 1, 0, 3, 2};
    NiTriShapePtr sp =
        new NiTriShape(new NiTriShapeData(4, akVerts, akNormals, nullptr, akUV, 1, 2, ausTris));
    sp->SetName(pcName);
    return sp;
}

// Camera at the origin looking down +x with a 90 degree view both ways.
inline NiCameraPtr MakeCamera(float fNear = 1.0f, float fFar = 100.0f)
{
    NiCameraPtr sp = new NiCamera;
    sp->SetViewFrustum(NiFrustum(-1.0f, 1.0f, 1.0f, -1.0f, fNear, fFar));
    sp->Update(0.0f);
    return sp;
}
} // namespace TestShapes
