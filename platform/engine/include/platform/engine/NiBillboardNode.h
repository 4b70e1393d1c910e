#pragma once

#include "platform/engine/NiNode.h"

NiSmartPointer(NiBillboardNode);

// Node that turns its children towards the camera that culls it: local +z faces the camera.
class NiBillboardNode : public NiNode
{
    NiDeclareRTTI(NiBillboardNode, NiNode);

public:
    enum FaceMode
    {
        ALWAYS_FACE_CAMERA,
        ROTATE_ABOUT_UP
    };
    FaceMode GetMode() const { return m_eMode; }
    void SetMode(FaceMode e) { m_eMode = e; }

    void OnVisible(NiCullingProcess& kCuller) override;

protected:
    NiObject* CreateClone() const override { return new NiBillboardNode(*this); }

private:
    FaceMode m_eMode = ALWAYS_FACE_CAMERA;
};
