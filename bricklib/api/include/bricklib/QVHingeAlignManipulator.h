#pragma once

#include "bricklib/Matrix3D.h"
#include "bricklib/QVObject.h"

#include <cstdint>

namespace BRIK
{

class QVBrick;
struct Vector3;

// One connection feature as the hinge-align tool reports it: the public brick (not counted; null for
// none), the part of the brick and the bone of the part, the feature's transformation relative to its bone
// and its kind (0 none, else the connection field kind + 1: planar 1, hinge 2, axle 3, ball 4, fixed 5,
// rail 6, slider 7; 8 for any other).
struct QVFeatureInfo
{
    QVBrick* brick = nullptr;
    uint32_t part = 0;
    uint32_t bone = 0;
    Matrix3D transformation;
    int32_t kind = 0;
};

// Picks a feature of the scene, then a second one, and brings the two together through the joints of the
// bricks between them. Operations are declared in slot order.
class QVHingeAlignManipulator : public QVObject
{
public:
    // True when features that could go with the first selection are under the pointer.
    virtual bool Pick(const Vector3* origin, const Vector3* direction) = 0;
    // The features under the pointer become the first selection, or the second once there is a first;
    // without any both selections are emptied.
    virtual void Select() = 0;
    // Each given record is written: the pair to be aligned (or the first selection), and the pointer's.
    virtual void GetFeatures(QVFeatureInfo* firstOut, QVFeatureInfo* secondOut, QVFeatureInfo* hoverOut) = 0;
    virtual void Reset() = 0;
    virtual void ClearSelection() = 0;
    // True when the scene's solve brought the two selected features together.
    virtual bool Align() = 0;
};

} // namespace BRIK
