#pragma once

#include "kynresmgr2/ResMgrMsg11017.h"

#include "platform/engine/NiNode.h"

// The ribbon of a spline request: a triangle strip along a uniform Catmull-Rom spline. The curve runs from
// the second point to the last but one; the first and the last point only shape its ends, which is why four
// points are the fewest. Each segment is sampled at t = 0, step, 2 step, ... below 1, and the last point
// closes the curve. At every sample the ribbon stands width across the up vector (the segment ends' up
// vectors interpolated linearly, then normalised; a zero up is (0, 1, 0)), centred on the curve. With
// pointColors the vertices take the points' colours interpolated the same way, else white; the texture's
// u runs along the ribbon in units of textureLength, v across it from 0 to 1.
//
// Null for a step outside (0, 1], a point count below four, or lists shorter than the point count.
NiNodePtr BuildSplineRibbon(const ResMgrMsg11017& request);
