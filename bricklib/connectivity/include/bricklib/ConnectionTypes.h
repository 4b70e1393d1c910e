#pragma once

#include "bricklib/BasicArray.h"
#include "bricklib/Pair.h"
#include "bricklib/Vector3.h"

#include <cstdint>

namespace BRIK
{

// Which joining features can meet at all; every join test compares these first.
enum class ConnectionFieldFamily : int32_t
{
    Planar = 0,
    Hinge = 1,
    Axle = 2,
    Ball = 3,
    Fixed = 4,
    Rail = 5,
    Slider = 6,
};

// Value of every join test and of the kind tables. The bits combine: a snap of a hinge or ball reports
// RigidPivot, and callers count any result with a Rigid or Pivot bit as joined.
enum class ConnectionResult : int32_t
{
    None = 0,
    Blocked = 1,
    Rigid = 2,
    Pivot = 4,
    RigidPivot = 6,
};

inline bool IsJoined(ConnectionResult result)
{
    return (static_cast<int32_t>(result) & 6) != 0;
}

// (point index in this field, point index in the other field). Hinges and axles only use one (0, 0) pair
// as the marker that the two fields face opposite ways.
using PointPair = Pair<uint32_t, uint32_t>;
using PointPairList = BasicArray<PointPair>;

// Joint that a ball connection asks the scene to build: the axis, direction and anchor of this field and of
// the other field in their bone frames, two vectors the scene hands on to the physics joint as they are,
// then whether to keep the record in the joint's information list and whether to pair the physics shapes.
struct JointDescription
{
    Vector3 ownAxis{0.0f, 0.0f, 0.0f};
    Vector3 ownDirection{0.0f, 0.0f, 0.0f};
    Vector3 ownAnchor{0.0f, 0.0f, 0.0f};
    Vector3 otherAxis{0.0f, 0.0f, 0.0f};
    Vector3 otherDirection{0.0f, 0.0f, 0.0f};
    Vector3 otherAnchor{0.0f, 0.0f, 0.0f};
    Vector3 passThrough[2] = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
    bool keepRecord = false;
    bool pairShapes = false;
};

// One rule of EvaluatePointRules: a point of this field and the verdict for each state of its partner.
struct PointRule
{
    uint32_t pointIndex = 0;
    uint32_t valueForState[3] = {0, 0, 0};
};

// One knob of an element: whether to apply a new point state and the state byte to apply.
struct KnobStateEntry
{
    uint8_t apply = 0;
    uint8_t value = 0;
};

using KnobStateTable = BasicArray<KnobStateEntry>;

} // namespace BRIK
