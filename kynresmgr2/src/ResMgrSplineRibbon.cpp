/*
 * Turns a row of control points into a flat textured ribbon that follows a Catmull-Rom curve.
 * BuildSplineRibbon checks the request, then samples the inner segments through the addSample
 * lambda, which appends two vertices per call, one on either side of the curve. The lambda carries
 * the running length from call to call, so samples must be added in curve order. The finished
 * arrays become one triangle strip under a new node.
 */
#include "kynresmgr2/ResMgrSplineRibbon.h"

#include "platform/engine/NiTriStrips.h"

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// A segment is shaped by the points on both sides of it, so four points give one drawable segment,
// from point 1 to point 2.
constexpr int32_t kFewestPoints = 4;

// At t = 0 the terms reduce to p1 and at t = 1 to p2, so neighbouring segments meet. p0 and p3
// only bend the curve between them.
NiPoint3 CatmullRom(const NiPoint3& p0, const NiPoint3& p1, const NiPoint3& p2, const NiPoint3& p3, float t)
{
    const float t2 = t * t;
    const float t3 = t2 * t;
    return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
           0.5f;
}

// Blending two opposite ups halfway gives a zero vector; the y axis stands in for it, so there is
// no division by zero.
NiPoint3 UnitUp(const NiPoint3& up)
{
    const float length = up.Length();
    return length > 0.0f ? up * (1.0f / length) : NiPoint3(0.0f, 1.0f, 0.0f);
}

NiColorA Mix(const NiColorA& a, const NiColorA& b, float t)
{
    return NiColorA(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                    a.a + (b.a - a.a) * t);
}
} // namespace

NiNodePtr BuildSplineRibbon(const ResMgrMsg11017& request)
{
    const int32_t count = request.pointCount;
    // The step test is negated as a whole so that a NaN step, which fails both comparisons, is
    // refused too.
    if (!(request.step > 0.0f && request.step <= 1.0f) || count < kFewestPoints ||
        request.points.size() < static_cast<size_t>(count) ||
        request.ups.size() < static_cast<size_t>(count) || request.colors.size() < static_cast<size_t>(count))
    {
        return nullptr;
    }
    const std::vector<NiPoint3>& p = request.points;
    std::vector<NiPoint3> positions;
    std::vector<NiColorA> colours;
    std::vector<NiPoint2> uv;
    float along = 0.0f;
    NiPoint3 previous;
    auto addSample = [&](size_t segment, float t)
    {
        const NiPoint3 at = CatmullRom(p[segment - 1], p[segment], p[segment + 1], p[segment + 2], t);
        const NiPoint3 up =
            UnitUp(request.ups[segment] + (request.ups[segment + 1] - request.ups[segment]) * t);
        const NiColorA colour = request.pointColors
                                    ? Mix(request.colors[segment], request.colors[segment + 1], t)
                                    : NiColorA(1.0f, 1.0f, 1.0f, 1.0f);
        if (!positions.empty())
        {
            along += (at - previous).Length();
        }
        previous = at;
        // With textureLength 20, a sample 50 units along gets u = 2.5. A zero textureLength uses
        // the plain distance as u.
        const float u = request.textureLength != 0.0f ? along / request.textureLength : along;
        const NiPoint3 half = up * (request.width * 0.5f);
        positions.push_back(at - half);
        positions.push_back(at + half);
        colours.push_back(colour);
        colours.push_back(colour);
        uv.emplace_back(u, 0.0f);
        uv.emplace_back(u, 1.0f);
    };
    // The curve reads points segment - 1 to segment + 2. With 6 points the last segment is 3, and
    // its highest index is 5.
    const size_t lastSegment = static_cast<size_t>(count) - 3;
    // A whole number of steps per segment: the samples of a long curve still fit the strip's 16-bit indices.
    const size_t perSegment = static_cast<size_t>(std::ceil(1.0f / request.step));
    // Two vertices per sample, plus the closing sample: 6 points at step 0.25 give 2 * (4 * 3 + 1)
    // = 26. This limit also lets the unsigned short loop below reach its end.
    if (2 * (perSegment * lastSegment + 1) > std::numeric_limits<unsigned short>::max())
    {
        return nullptr;
    }
    for (size_t segment = 1; segment <= lastSegment; ++segment)
    {
        for (size_t i = 0; i < perSegment; ++i)
        {
            const float t = static_cast<float>(i) * request.step;
            // Rounding can bring t up to 1, which would repeat the point where the next segment
            // starts.
            if (t >= 1.0f)
            {
                break;
            }
            addSample(segment, t);
        }
    }
    // The loop stops short of t = 1 in each segment, so the end of the curve needs its own sample.
    addSample(lastSegment, 1.0f);

    const auto vertices = static_cast<unsigned short>(positions.size());
    std::vector<unsigned short> strip(vertices);
    for (unsigned short i = 0; i < vertices; ++i)
    {
        strip[i] = i;
    }
    NiNodePtr node = new NiNode;
    node->AttachChild(new NiTriStrips(new NiTriStripsData(vertices, positions.data(), nullptr, colours.data(),
                                                          uv.data(), 1, 1, &vertices, strip.data())));
    return node;
}
