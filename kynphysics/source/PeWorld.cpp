/*
 * Owns the stepping and teardown of the physics world and its optional visual debugger. The
 * constructor reads the step mode from the configuration, run turns frame time into one variable
 * step or several fixed ones, and each step advances the world before the debugger. Most queries
 * tolerate a world that is not there.
 */
#include "kynphysics/PeWorld.h"

#include "client/GetCfgDataMsg.h"
#include "kyngame/KYNMsg5047.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynphysics/PeGroupFilter.h"
#include "kynutil/PerfProfiler.h"
#include "platform/physics/hkMonitorStream.h"
#include "platform/physics/hkVisualDebugger.h"
#include "platform/physics/hkpPhysicsContext.h"
#include "platform/physics/hkpWorld.h"

PeWorld::PeWorld()
{
    GetCfgDataMsg request;
    // The values set here are the defaults if the configuration leaves them alone. A negative step
    // keeps the member's own mode, 0 selects variable steps and a positive value selects fixed
    // steps of that length.
    request.cfgData.SetFloat(u"FIXED_PHYSICS_TIMESTEP", -1.0f);
    request.cfgData.SetBool(kVisualDebuggerSetting, false);
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_CONFIG, &request, KYN_MSG_SITE);
    const float step = request.cfgData.GetFloat(u"FIXED_PHYSICS_TIMESTEP");
    if (step > 0.0f)
    {
        m_fixedStep = step;
        m_useFixedStep = true;
    }
    else if (step == 0.0f)
    {
        m_useFixedStep = false;
    }
    m_visualDebuggerAllowed = request.cfgData.GetBool(kVisualDebuggerSetting);
}

PeWorld::~PeWorld() = default;

void PeWorld::run(float frameTime)
{
    PerfProfiler& profiler = GetPerfProfiler();
    profiler.PushScope("PeWorld::run");
    if (frameTime > 0.0f)
    {
        // A long frame is cut to the maximum, which also bounds how many fixed steps it can add.
        const float dt = frameTime > kMaxFrameTime ? kMaxFrameTime : frameTime;
        if (m_useFixedStep)
        {
            m_accumulator = m_accumulator + dt;
            // The remainder waits for the next frame: with a step of 0.02, a frame of 0.05 runs
            // two steps and leaves 0.01. A remainder of exactly one step waits too.
            while (m_accumulator > m_fixedStep)
            {
                m_accumulator = m_accumulator - m_fixedStep;
                StepKitWorld(m_fixedStep);
            }
        }
        else
        {
            StepKitWorld(dt);
        }
    }
    profiler.PopScope();
}

void PeWorld::StepKitWorld(float step)
{
    if (m_kitWorld != nullptr)
        m_kitWorld->stepDeltaTime(step);
    if (m_visualDebugger != nullptr)
        stepVisualDebugger();
}

void PeWorld::stepVisualDebugger()
{
    const int32_t clients = m_visualDebugger->getNumClients();
    if (clients != m_vdbClientsSeen)
    {
        const bool rising = clients > m_vdbClientsSeen;
        // Stored on a fall as well, so a client that leaves and returns counts as a new rise and
        // triggers the request again.
        m_vdbClientsSeen = clients;
        if (rising && m_kitWorld != nullptr)
        {
            KYNMsg5047 request;
            GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &request, KYN_MSG_SITE);
        }
    }
    m_visualDebugger->step(0.0f);
    hkMonitorStream::getInstance().reset();
}

void PeWorld::shutdown()
{
    // The debugger was built on the physics context, so it is released before it. Clearing each
    // pointer makes a second call harmless.
    if (m_kitWorld != nullptr)
    {
        m_kitWorld->removeReference();
        m_kitWorld = nullptr;
    }
    StopVisualDebugger();
    if (m_physicsContext != nullptr)
    {
        m_physicsContext->removeReference();
        m_physicsContext = nullptr;
    }
}

void PeWorld::StartVisualDebugger()
{
    // The debugger lets its clients make every object re-send debug data: a developer tool, off by default.
    if (!m_visualDebuggerAllowed || m_physicsContext == nullptr)
        return;
    // A restart keeps the current port; a start with no debugger running goes back to the default
    // port.
    if (m_visualDebugger != nullptr)
        StopVisualDebugger();
    else
        m_vdbPort = kVisualDebuggerPort;
    m_visualDebugger = new hkVisualDebugger({m_physicsContext});
    m_visualDebugger->serve(m_vdbPort);
    hkMonitorStream::getInstance().resize(512000);
    hkMonitorStream::getInstance().reset();
}

void PeWorld::StopVisualDebugger()
{
    if (m_visualDebugger == nullptr)
        return;
    m_visualDebugger->removeReference();
    m_visualDebugger = nullptr;
}

void PeWorld::GetGravity(NiPoint3& gravity) const
{
    // Without a world the caller's vector is left untouched, so it should hold a usable value
    // beforehand.
    if (m_kitWorld == nullptr)
        return;
    const hkVector4 g = m_kitWorld->getGravity();
    gravity = NiPoint3(g.x, g.y, g.z);
}

bool PeWorld::IsPositionInBounds(const NiPoint3& point) const
{
    // The bounds are a cube centred on the origin, faces included: a size of 10,000 accepts -5,000
    // to 5,000 on each axis.
    const float half = m_broadPhaseSize * 0.5f;
    return point.x >= -half && point.x <= half && point.y >= -half && point.y <= half && point.z >= -half &&
           point.z <= half;
}

PeGroupFilter* PeWorld::GetGroupFilter() const
{
    // Null means either no world or a collision filter of another type.
    return m_kitWorld != nullptr ? dynamic_cast<PeGroupFilter*>(m_kitWorld->getCollisionFilter()) : nullptr;
}
