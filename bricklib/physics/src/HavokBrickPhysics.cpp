#include "bricklib/HavokBrickPhysics.h"

#include "bricklib/HavokPhysicsBallConnection.h"
#include "bricklib/HavokPhysicsHingeConnection.h"
#include "bricklib/HavokPhysicsSlideHingeConnection.h"
#include "bricklib/HavokPhysicsSliderConnection.h"

#include "bricklib/HavokPhysicsGeometryBox.h"
#include "bricklib/HavokPhysicsGeometrySphere.h"
#include "bricklib/HavokPhysicsPrimitiveElement.h"
#include "bricklib/HavokPhysicsRigidElement.h"
#include "bricklib/HavokPhysicsScene.h"
#include "bricklib/InterfaceId.h"
#include "bricklib/TraceHook.h"

#include "platform/physics/hkBaseSystem.h"
#include "platform/physics/hkpWorld.h"
#include "platform/physics/hkpWorldCinfo.h"

#include <new>

namespace BRIK
{

namespace
{

// Bullet steps within one world step of a move, and the speed below which a moving body may fall asleep.
constexpr int32_t kMoveSubSteps = 32;
constexpr float kRestingSpeed = 0.001f;

// The live factory (not counted) and whether it started the kit.
HavokBrickPhysics* g_instance = nullptr;
bool g_kitStarted = false;

void ReportKitMessage(uint32_t, const char* text)
{
    String line("Havok: ");
    line.AppendNarrow(text != nullptr ? text : "");
    TraceHook::Instance().Trace(line, true);
}

} // namespace

BrickPhysics* GetBrickPhysics()
{
    if (!hkBaseSystem::isInitialized())
    {
        if (!hkBaseSystem::init(&ReportKitMessage))
            return nullptr;
        for (uint32_t id : HavokBrickPhysics::kSilencedWarnings)
            hkError::getInstance().setEnabled(id, false);
        g_kitStarted = true;
    }
    if (g_instance != nullptr)
    {
        g_instance->AddRef();
        return g_instance;
    }
    g_instance = new (std::nothrow) HavokBrickPhysics();
    return g_instance;
}

bool HavokBrickPhysics::StartedKit()
{
    return g_kitStarted;
}

HavokBrickPhysics::~HavokBrickPhysics()
{
    if (g_instance == this)
        g_instance = nullptr;
    if (g_kitStarted)
    {
        hkBaseSystem::quit();
        g_kitStarted = false;
    }
}

int32_t HavokBrickPhysics::QueryInterface(const InterfaceId& id, void** out)
{
    return AnswerQuery(InterfaceIdEquals(id, BrickPhysicsInterfaceId()), out);
}

int32_t HavokBrickPhysics::Release()
{
    const int32_t count = --m_count;
    if (count == 0)
        delete this;
    return count;
}

PhysicsScene* HavokBrickPhysics::CreateScene(void* world)
{
    auto* kitWorld = static_cast<hkpWorld*>(world);
    if (kitWorld != nullptr)
        kitWorld->addReference();
    else
    {
        hkpWorldCinfo info;
        // The scene sets its own gravity while it simulates.
        info.m_gravity.set(0.0f, 0.0f, 0.0f);
        info.m_broadPhaseQuerySize = 4096;
        info.m_broadPhaseWorldAabb.m_min.set(-2000.0f, -2000.0f, -2000.0f);
        info.m_broadPhaseWorldAabb.m_max.set(2000.0f, 2000.0f, 2000.0f);
        info.m_collisionTolerance = 0.001f;
        info.m_sizeOfToiEventQueue = 2000;
        info.m_solverTau = 1.0f;
        info.m_solverDamp = 1.0f;
        info.m_solverIterations = 96;
        info.m_solverMicrosteps = 1;
        info.m_simulationType = hkpWorldCinfo::SIMULATION_TYPE_CONTINUOUS;
        // A move steps the world by a whole second at a time; Bullet keeps joints and motors steady over
        // that only in shorter steps, and must let a structure sleep only once it has really come to rest.
        info.m_numSubSteps = kMoveSubSteps;
        info.m_deactivationLinearThreshold = kRestingSpeed;
        info.m_deactivationAngularThreshold = kRestingSpeed;
        kitWorld = new hkpWorld(info);
        kitWorld->registerAllCollisionAgents();
    }
    return new (std::nothrow) HavokPhysicsScene(this, kitWorld);
}

PhysicsRigidElement* HavokBrickPhysics::CreateRigidElement()
{
    return new (std::nothrow) HavokPhysicsRigidElement();
}

PhysicsPrimitiveElement* HavokBrickPhysics::CreatePrimitiveElement(const PhysicsGeometryPlacement* placements,
                                                                   uint32_t count)
{
    return new (std::nothrow) HavokPhysicsPrimitiveElement(placements, placements != nullptr ? count : 0);
}

PhysicsGeometryBox* HavokBrickPhysics::CreateBoxGeometry(const Vector3& halfExtents)
{
    return new (std::nothrow) HavokPhysicsGeometryBox(halfExtents);
}

PhysicsGeometrySphere* HavokBrickPhysics::CreateSphereGeometry(float radius)
{
    return new (std::nothrow) HavokPhysicsGeometrySphere(radius);
}

PhysicsHingeConnection* HavokBrickPhysics::CreateHingeConnection(
    PhysicsRigidElement* a, const Vector3* axisA, const Vector3* perpendicularA, const Vector3* pivotA,
    PhysicsRigidElement* b, const Vector3* axisB, const Vector3* perpendicularB, const Vector3* pivotB)
{
    return new (std::nothrow)
        HavokPhysicsHingeConnection(a, axisA, perpendicularA, pivotA, b, axisB, perpendicularB, pivotB);
}

PhysicsSliderConnection* HavokBrickPhysics::CreateSliderConnection(
    PhysicsRigidElement* a, const Vector3* axisA, const Vector3* perpendicularA, const Vector3* pivotA,
    PhysicsRigidElement* b, const Vector3* axisB, const Vector3* perpendicularB, const Vector3* pivotB)
{
    return new (std::nothrow)
        HavokPhysicsSliderConnection(a, axisA, perpendicularA, pivotA, b, axisB, perpendicularB, pivotB);
}

PhysicsSlideHingeConnection* HavokBrickPhysics::CreateSlideHingeConnection(
    PhysicsRigidElement* a, const Vector3* axisA, const Vector3* perpendicularA, const Vector3* pivotA,
    PhysicsRigidElement* b, const Vector3* axisB, const Vector3* perpendicularB, const Vector3* pivotB)
{
    return new (std::nothrow)
        HavokPhysicsSlideHingeConnection(a, axisA, perpendicularA, pivotA, b, axisB, perpendicularB, pivotB);
}

PhysicsBallConnection* HavokBrickPhysics::CreateBallConnection(
    PhysicsRigidElement* a, const Vector3* axisA, const Vector3* perpendicularA, const Vector3* pivotA,
    PhysicsRigidElement* b, const Vector3* axisB, const Vector3* perpendicularB, const Vector3* pivotB)
{
    return new (std::nothrow)
        HavokPhysicsBallConnection(a, axisA, perpendicularA, pivotA, b, axisB, perpendicularB, pivotB);
}

} // namespace BRIK
