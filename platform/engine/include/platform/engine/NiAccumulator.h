#pragma once

#include "platform/engine/NiObject.h"

class NiCamera;
class NiRenderer;
class NiVisibleArray;
NiSmartPointer(NiAccumulator);

// Gathers the visible geometry of a render and draws it when the render finishes.
class NiAccumulator : public NiObject
{
    NiDeclareRTTI(NiAccumulator, NiObject);

public:
    virtual void StartAccumulating(const NiCamera* pkCamera) { m_pkCamera = pkCamera; }
    virtual void FinishAccumulating(NiRenderer& kRenderer) = 0;
    virtual void RegisterObjectArray(const NiVisibleArray& kArray, NiRenderer& kRenderer) = 0;

protected:
    const NiCamera* m_pkCamera = nullptr;
};
