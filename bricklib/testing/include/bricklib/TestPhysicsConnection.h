#pragma once

#include "bricklib/InterfaceId.h"
#include "bricklib/PhysicsBallConnection.h"
#include "bricklib/PhysicsHingeConnection.h"
#include "bricklib/PhysicsSlideHingeConnection.h"
#include "bricklib/PhysicsSliderConnection.h"
#include "bricklib/TestPhysicsCounted.h"
#include "bricklib/TestPhysicsRigidElement.h"
#include "bricklib/Vector3.h"

#include <array>
#include <cmath>
#include <cstddef>

namespace BRIK::Testing
{

// The joint data every joint of the physics double keeps: both sides' bodies and frames as last given.
struct TestJointFrames
{
    PhysicsRigidElement* a = nullptr;
    PhysicsRigidElement* b = nullptr;
    Vector3 axisA{0, 0, 0}, perpendicularA{0, 0, 0}, pivotA{0, 0, 0};
    Vector3 axisB{0, 0, 0}, perpendicularB{0, 0, 0}, pivotB{0, 0, 0};

    void Set(PhysicsRigidElement* a_, const Vector3* axisA_, const Vector3* perpendicularA_,
             const Vector3* pivotA_, PhysicsRigidElement* b_, const Vector3* axisB_,
             const Vector3* perpendicularB_, const Vector3* pivotB_)
    {
        a = a_;
        b = b_;
        axisA = *axisA_;
        perpendicularA = *perpendicularA_;
        pivotA = *pivotA_;
        axisB = *axisB_;
        perpendicularB = *perpendicularB_;
        pivotB = *pivotB_;
    }
};

// A joint of the physics double of one kind: it keeps its frames and counts the turns asked of it. Hinges and
// balls turn the moving side's body about their axis through the side's pivot at once; sliders move
// nothing.
template <class Interface> class TestPhysicsConnection : public TestPhysicsCounted<Interface>
{
public:
    TestPhysicsConnection(std::shared_ptr<int32_t> ledger, int32_t kind_, const InterfaceId& kindId,
                          const TestJointFrames& frames_)
        : TestPhysicsCounted<Interface>(std::move(ledger), {&PhysicsConnectionInterfaceId(), &kindId}),
          kind(kind_), frames(frames_)
    {
    }

    int32_t GetKind() override { return kind; }
    PhysicsRigidElement* GetRigidElement(bool first) override { return first ? frames.a : frames.b; }
    void GetLocalFrame(bool first, Vector3* axis, Vector3* perpendicular, Vector3* pivot) override
    {
        Copy(axis, first ? frames.axisA : frames.axisB);
        Copy(perpendicular, first ? frames.perpendicularA : frames.perpendicularB);
        Copy(pivot, first ? frames.pivotA : frames.pivotB);
    }
    // The double's bodies do not move, so side A's frame is read as the scene's.
    void GetWorldFrame(Vector3* axis, Vector3* perpendicular, Vector3* pivot) override
    {
        GetLocalFrame(true, axis, perpendicular, pivot);
    }
    void Reattach(PhysicsRigidElement* a, const Vector3* axisA, const Vector3* perpendicularA,
                  const Vector3* pivotA, PhysicsRigidElement* b, const Vector3* axisB,
                  const Vector3* perpendicularB, const Vector3* pivotB) override
    {
        frames.Set(a, axisA, perpendicularA, pivotA, b, axisB, perpendicularB, pivotB);
        ++reattachCount;
    }
    int32_t AddSpring(const Vector3 (&description)[8]) override
    {
        if (kind != PhysicsConnection::kBall)
            return 0;
        springs.push_back(++nextSpringId);
        springDescriptions.emplace_back(std::to_array(description));
        return nextSpringId;
    }
    void RemoveSpring(int32_t id) override
    {
        for (size_t i = 0; i < springs.size(); ++i)
            if (springs[i] == id)
            {
                springs.erase(springs.begin() + static_cast<std::ptrdiff_t>(i));
                springDescriptions.erase(springDescriptions.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
    }

    const int32_t kind;
    TestJointFrames frames;
    int32_t reattachCount = 0;
    int32_t turnCount = 0;
    std::vector<int32_t> springs;
    // The eight vectors of each record in springs, in the same order.
    std::vector<std::array<Vector3, 8>> springDescriptions;

protected:
    static void Copy(Vector3* out, const Vector3& value)
    {
        if (out)
            *out = value;
    }
    // Turns the side's body by the angle about the world axis through the side's pivot.
    void TurnSide(bool first, float angle, const Vector3* worldAxis)
    {
        auto* body = static_cast<TestPhysicsRigidElement*>(first ? frames.a : frames.b);
        if (!body)
            return;
        const Vector3 axis =
            worldAxis ? *worldAxis : body->transform.TransformVector(first ? frames.axisA : frames.axisB);
        const Vector3 pivot = body->transform.TransformPoint(first ? frames.pivotA : frames.pivotB);
        body->transform =
            Matrix3D::RotationAboutPivot(axis.Normalized(), angle, Vector3(0, 0, 0), pivot) * body->transform;
    }

private:
    int32_t nextSpringId = 0;
};

// Turns below this step move nothing and succeed.
constexpr float kSmallestTurn = 0.025f;

class TestPhysicsHingeConnection : public TestPhysicsConnection<PhysicsHingeConnection>
{
public:
    using TestPhysicsConnection::TestPhysicsConnection;
    bool RotateTo(bool first, float target) override { return RotateBy(first, target - angle); }
    // The angle grows by the step and wraps into [-pi, pi] once it leaves that range by more than 0.00001.
    bool RotateBy(bool first, float delta) override
    {
        ++turnCount;
        if (std::fabs(delta) < kSmallestTurn)
            return true;
        constexpr float kPi = 3.14159265358979f;
        float next = angle + delta;
        if (next > kPi + 0.00001f)
            next -= 2.0f * kPi;
        else if (next < -kPi - 0.00001f)
            next += 2.0f * kPi;
        angle = next;
        TurnSide(first, delta, nullptr);
        return true;
    }
    bool RotateBySimulation(bool first, float delta) override { return RotateBy(first, delta); }
    float GetAngle() override { return angle; }

    float angle = 0.0f;
};

class TestPhysicsBallConnection : public TestPhysicsConnection<PhysicsBallConnection>
{
public:
    using TestPhysicsConnection::TestPhysicsConnection;
    bool RotateTo(bool, float, const Vector3&) override { return false; }
    // More than a quarter turn either way is refused.
    bool RotateBy(bool first, float angle, const Vector3& axis) override
    {
        ++turnCount;
        if (std::fabs(angle) > 1.57079633f)
            return false;
        if (std::fabs(angle) < kSmallestTurn)
            return true;
        TurnSide(first, angle, &axis);
        return true;
    }
    bool RotateBySimulation(bool first, float angle, const Vector3& axis) override
    {
        return RotateBy(first, angle, axis);
    }
};

class TestPhysicsSliderConnection : public TestPhysicsConnection<PhysicsSliderConnection>
{
public:
    using TestPhysicsConnection::TestPhysicsConnection;
    bool MoveTo(float) override { return false; }
    bool MoveBy(bool, float distance) override { return distance < 0.025f && distance > -0.025f; }
    float GetPosition() override { return 0.0f; }
    float GetLimit(bool) override { return 0.0f; }
};

using TestPhysicsSlideHingeConnection = TestPhysicsConnection<PhysicsSlideHingeConnection>;

} // namespace BRIK::Testing
