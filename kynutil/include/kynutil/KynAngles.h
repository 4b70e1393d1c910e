#pragma once

// Angle conversions on the float pi 3.1415927, kept once for every reader.

// Degrees in one radian, 180 / pi: vehicle steering angles go to the UI in degrees, and the flair brush turns
// its random degrees into radians with it.
constexpr float kDegreesPerRadian = 57.295776f;
// Radians in one degree, pi / 180: the angles that settings, behaviour parameters, messages and commands give
// in degrees (GLOBALS.md lists the readers).
constexpr float kRadiansPerDegree = 0.017453292f;
// A quarter turn, 2 × atan(1): a carried model's yaw snaps to it, an overhead icon turns by it to face the
// camera, a bounced character turns by it from the direction of its destination, and build mode turns two of
// its three hinge arrows by it.
constexpr float kQuarterTurn = 1.5707964f;
