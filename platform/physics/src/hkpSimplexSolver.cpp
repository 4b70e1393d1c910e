#include "platform/physics/hkpSimplexSolver.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace
{
// A plane counts as touched within this gap, and a velocity as keeping a plane within this rate.
constexpr float kContactGap = 1.0e-4f;
constexpr float kRateSlack = 1.0e-5f;
// The most touching planes looked at together; more are taken by priority, then in order.
constexpr size_t kMaxActive = 12;

struct Plane
{
    hkVector4 normal;
    float distance;
    hkVector4 velocity;
    int32_t priority;
};

float Gap(const Plane& plane, const hkVector4& displacement, float time)
{
    return plane.distance + plane.normal.dot3(displacement - plane.velocity * time);
}

// How fast the point closes on the plane (negative: it moves into it).
float Rate(const Plane& plane, const hkVector4& velocity)
{
    return plane.normal.dot3(velocity - plane.velocity);
}

bool Keeps(const std::vector<const Plane*>& planes, const hkVector4& velocity)
{
    for (const Plane* plane : planes)
    {
        if (Rate(*plane, velocity) < -kRateSlack)
            return false;
    }
    return true;
}

float Determinant(const hkVector4& a, const hkVector4& b, const hkVector4& c)
{
    return a.dot3(b.cross(c));
}

// The velocity nearest to v that moves along every plane of the set exactly as the plane moves (one, two or
// three planes); false when the planes' normals leave no such velocity.
bool OnPlanes(const hkVector4& v, const Plane* const* set, size_t count, hkVector4& out)
{
    if (count == 1)
    {
        out = v - set[0]->normal * Rate(*set[0], v);
        return true;
    }
    if (count == 2)
    {
        // v + a n0 + b n1 with n0.(w - u0) = 0 and n1.(w - u1) = 0.
        const hkVector4& n0 = set[0]->normal;
        const hkVector4& n1 = set[1]->normal;
        const float d = n0.dot3(n1);
        const float det = 1.0f - d * d;
        if (det < 1.0e-6f)
            return false;
        const float r0 = -Rate(*set[0], v);
        const float r1 = -Rate(*set[1], v);
        const float a = (r0 - d * r1) / det;
        const float b = (r1 - d * r0) / det;
        out = v + n0 * a + n1 * b;
        return true;
    }
    const hkVector4& n0 = set[0]->normal;
    const hkVector4& n1 = set[1]->normal;
    const hkVector4& n2 = set[2]->normal;
    const float det = Determinant(n0, n1, n2);
    if (std::fabs(det) < 1.0e-6f)
        return false;
    // n_i . w = n_i . u_i for the three planes (Cramer's rule).
    const float c0 = n0.dot3(set[0]->velocity);
    const float c1 = n1.dot3(set[1]->velocity);
    const float c2 = n2.dot3(set[2]->velocity);
    out = (n1.cross(n2) * c0 + n2.cross(n0) * c1 + n0.cross(n1) * c2) * (1.0f / det);
    return true;
}

// The velocity nearest to v that moves into none of the touching planes: the best of every face of one, two
// or three planes that keeps all of them. Where none does, the planes of the highest priority are kept alone.
hkVector4 Project(const hkVector4& v, std::vector<const Plane*>& active)
{
    if (Keeps(active, v))
        return v;
    std::stable_sort(active.begin(), active.end(),
                     [](const Plane* a, const Plane* b) { return a->priority > b->priority; });
    if (active.size() > kMaxActive)
        active.resize(kMaxActive);
    while (!active.empty())
    {
        hkVector4 best;
        float bestChange = std::numeric_limits<float>::max();
        const size_t n = active.size();
        std::array<const Plane*, 3> set{};
        const auto consider = [&](size_t count)
        {
            hkVector4 candidate;
            if (!OnPlanes(v, set.data(), count, candidate) || !Keeps(active, candidate))
                return;
            const float change = (candidate - v).lengthSquared3();
            if (change < bestChange)
            {
                bestChange = change;
                best = candidate;
            }
        };
        for (size_t i = 0; i < n; ++i)
        {
            set[0] = active[i];
            consider(1);
            for (size_t j = i + 1; j < n; ++j)
            {
                set[1] = active[j];
                consider(2);
                for (size_t k = j + 1; k < n; ++k)
                {
                    set[2] = active[k];
                    consider(3);
                }
            }
        }
        if (bestChange != std::numeric_limits<float>::max())
            return best;
        // Boxed in: the lowest priority gives way first.
        const int32_t lowest = active.back()->priority;
        if (active.front()->priority == lowest)
            return active.front()->velocity;
        while (!active.empty() && active.back()->priority == lowest)
            active.pop_back();
    }
    return v;
}

float Clamp(float value, float limit)
{
    return std::clamp(value, -limit, limit);
}
} // namespace

void hkSimplexSolverSolve(const hkpSimplexSolverInput& input, hkpSimplexSolverOutput& output)
{
    const size_t count = static_cast<size_t>(std::max(input.m_numConstraints, 0));
    std::vector<Plane> planes(count);
    for (size_t i = 0; i < count; ++i)
    {
        const hkpSurfaceConstraintInfo& c = input.m_constraints[i];
        const hkVector4& limit = input.m_maxSurfaceVelocity;
        planes[i] = Plane{hkVector4(c.m_plane.x, c.m_plane.y, c.m_plane.z), c.m_plane.w,
                          hkVector4(Clamp(c.m_velocity.x, limit.x), Clamp(c.m_velocity.y, limit.y),
                                    Clamp(c.m_velocity.z, limit.z)),
                          c.m_priority};
    }
    output.m_planeInteractions.assign(count, hkpSurfaceConstraintInteraction{});

    hkVector4 displacement;
    hkVector4 velocity = input.m_velocity;
    float time = 0.0f;
    float remaining = std::max(input.m_deltaTime, 0.0f);
    std::vector<const Plane*> active;
    active.reserve(count);
    // Each pass either ends the time or reaches one more plane; a point wedged between planes ends early.
    for (size_t pass = 0; pass <= 2 * count + 2 && remaining > 0.0f; ++pass)
    {
        active.clear();
        for (size_t i = 0; i < count; ++i)
        {
            if (Gap(planes[i], displacement, time) <= kContactGap)
            {
                active.push_back(&planes[i]);
                if (!output.m_planeInteractions[i].m_touched)
                {
                    output.m_planeInteractions[i].m_touched = true;
                    output.m_planeInteractions[i].m_surfaceTime = time;
                }
            }
        }
        velocity = Project(velocity, active);
        float step = remaining;
        bool reached = false;
        for (size_t i = 0; i < count; ++i)
        {
            const float gap = Gap(planes[i], displacement, time);
            if (gap <= kContactGap)
                continue;
            const float rate = Rate(planes[i], velocity);
            if (rate >= -1.0e-7f)
                continue;
            const float until = gap / -rate;
            if (until < step)
            {
                step = until;
                reached = true;
            }
        }
        displacement = displacement + velocity * step;
        time += step;
        remaining -= step;
        if (!reached)
            break;
    }
    output.m_position = input.m_position + displacement;
    output.m_velocity = velocity;
    output.m_deltaTime = time;
}
