/*
 * Finds the geometry a camera can see. Process tests an object's bound against the active frustum
 * planes and calls OnVisible on what passes, while Append adds geometry to the visible set. Planes
 * that a bound lies wholly inside are switched off for the objects below it. ProcessKept does the
 * same for a root but keeps its gathered geometry and last plane test in NiKeptCull, reusing them
 * until the tree, the planes or the root's bound change.
 */
#include "platform/engine/NiCullingProcess.h"

#include "platform/engine/NiAVObject.h"
#include "platform/engine/NiBillboardNode.h"
#include "platform/engine/NiCamera.h"
#include "platform/engine/NiDynamicEffect.h"
#include "platform/engine/NiGeometry.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiSameBits.h"
#include "platform/engine/NiSwitchNode.h"

namespace
{
bool SameBound(const NiBound& a, const NiBound& b)
{
    return NiSameBits(a.GetCenter(), b.GetCenter()) && NiSameBits(a.GetRadius(), b.GetRadius());
}
} // namespace

void NiKeptCull::Refresh(NiAVObject& kRoot)
{
    const uint64_t uiEdits = NiAVObject::GetTreeEdits();
    // An unchanged edit count means that no tree was marked as edited. Otherwise the root's own
    // stamp tells whether the edit was in this tree.
    if (m_spRoot == &kRoot && (m_uiTreeEdits == uiEdits || m_uiTreeStamp == kRoot.GetTreeStamp()))
    {
        // Stores the new count, so the next call can pass on the cheaper test.
        m_uiTreeEdits = uiEdits;
        return;
    }
    m_spRoot = &kRoot;
    m_uiTreeStamp = kRoot.GetTreeStamp();
    m_uiTreeEdits = uiEdits;
    m_uiCount = 0;
    m_kRest.clear();
    m_bRootHidden = kRoot.GetAppCulled();
    m_bPlain = true;
    // Drops the kept plane test along with the old list.
    m_uiPlanesStamp = 0;
    Gather(&kRoot);
}

void NiKeptCull::Gather(NiAVObject* pkObject)
{
    // A hidden object leaves out its whole subtree.
    if (pkObject == nullptr || pkObject->GetAppCulled())
    {
        return;
    }
    if (auto* pkGeometry = NiDynamicCast<NiGeometry>(pkObject))
    {
        // The first kFirst entries go into the fixed array and the rest into the vector; m_uiCount
        // covers both.
        if (m_uiCount < kFirst)
        {
            m_apkFirst[m_uiCount] = pkGeometry;
        }
        else
        {
            m_kRest.push_back(pkGeometry);
        }
        ++m_uiCount;
        return;
    }
    if (auto* pkNode = NiDynamicCast<NiNode>(pkObject))
    {
        // A switch culls its active child alone and a billboard turns to the camera when found visible.
        if (NiIsKindOf<NiSwitchNode>(pkNode) || NiIsKindOf<NiBillboardNode>(pkNode))
        {
            // The children are still gathered, but the list can no longer stand in for a walk of
            // the tree.
            m_bPlain = false;
        }
        for (unsigned int ui = 0; ui < pkNode->GetArrayCount(); ++ui)
        {
            Gather(pkNode->GetAt(ui));
        }
        return;
    }
    // Cameras and lights add nothing when found visible; any other object may.
    if (!NiIsKindOf<NiCamera>(pkObject) && !NiIsKindOf<NiDynamicEffect>(pkObject))
    {
        m_bPlain = false;
    }
}

void NiKeptCull::AppendTo(NiVisibleArray& kArray) const
{
    for (unsigned int ui = 0; ui < m_uiCount; ++ui)
    {
        kArray.Add(GetAt(ui));
    }
}

void NiCullingProcess::Process(const NiCamera* pkCamera, NiAVObject* pkScene, NiVisibleArray* pkVisibleSet)
{
    if (pkCamera == nullptr || pkScene == nullptr)
    {
        return;
    }
    // Saved and put back at the end, so the caller's camera and visible set survive the call. A
    // null pkVisibleSet keeps the present set.
    const NiCamera* pkOldCamera = m_pkCamera;
    NiVisibleArray* pkOldSet = m_pkVisibleSet;
    m_pkCamera = pkCamera;
    if (pkVisibleSet)
    {
        m_pkVisibleSet = pkVisibleSet;
    }
    m_kPlanes.Set(*pkCamera);
    Process(pkScene);
    m_pkVisibleSet = pkOldSet;
    m_pkCamera = pkOldCamera;
}

void NiCullingProcess::Process(NiAVObject* pkObject)
{
    if (pkObject == nullptr || pkObject->GetAppCulled())
    {
        return;
    }
    // The test below may switch planes off for this subtree; restoring them makes the next sibling
    // start from its parent's planes.
    unsigned int uiSaved = m_kPlanes.GetActivePlanes();
    if (TestActivePlanes(pkObject->GetWorldBound()))
    {
        pkObject->OnVisible(*this);
    }
    m_kPlanes.SetActivePlanes(uiSaved);
}

bool NiCullingProcess::TestActivePlanes(const NiBound& kBound)
{
    // Stops early once no plane is active, because the bound is then inside all of them.
    for (unsigned int i = 0; i < NiFrustumPlanes::MAX_PLANES && m_kPlanes.IsAnyPlaneActive(); ++i)
    {
        if (!m_kPlanes.IsPlaneActive(i))
        {
            continue;
        }
        ++m_uiPlaneTests;
        int iSide = kBound.WhichSide(m_kPlanes.GetPlane(i));
        if (iSide == NiPlane::NEGATIVE_SIDE)
        {
            return false;
        }
        if (iSide == NiPlane::POSITIVE_SIDE)
        {
            // What lies within this bound is also inside the plane, so the test need not be
            // repeated further down.
            m_kPlanes.DisablePlane(i);
        }
    }
    // The bound may still cross some planes; those stay active for the objects below.
    return true;
}

void NiCullingProcess::ProcessKept(const NiCamera* pkCamera, NiAVObject* pkRoot, NiVisibleArray* pkVisibleSet,
                                   NiKeptCull& kKept)
{
    if (pkCamera == nullptr || pkRoot == nullptr)
    {
        return;
    }
    kKept.Refresh(*pkRoot);
    if (kKept.IsRootHidden())
    {
        return;
    }
    m_kPlanes.Set(*pkCamera);
    const NiBound& kBound = pkRoot->GetWorldBound();
    // Both must match: the same bound can fall differently against new planes, and a moved bound
    // against the same planes.
    if (kKept.m_uiPlanesStamp != m_kPlanes.GetStamp() || !SameBound(kKept.m_kBound, kBound))
    {
        // Keeps the planes still active after the test, or kOutside when the root is out of view.
        kKept.m_uiActiveAfter =
            TestActivePlanes(kBound) ? m_kPlanes.GetActivePlanes() : NiKeptCull::kOutside;
        kKept.m_uiPlanesStamp = m_kPlanes.GetStamp();
        kKept.m_kBound = kBound;
    }
    NiVisibleArray* pkSet = pkVisibleSet ? pkVisibleSet : m_pkVisibleSet;
    if (kKept.m_uiActiveAfter == NiKeptCull::kOutside)
    {
        return;
    }
    // No active plane means the root's bound is wholly inside the frustum, so a plain tree can add
    // its kept list without a walk.
    if (kKept.m_uiActiveAfter == 0 && kKept.IsPlain())
    {
        if (pkSet)
        {
            kKept.AppendTo(*pkSet);
        }
        return;
    }
    const NiCamera* pkOldCamera = m_pkCamera;
    NiVisibleArray* pkOldSet = m_pkVisibleSet;
    m_pkCamera = pkCamera;
    m_pkVisibleSet = pkSet;
    // Needed when the test was reused: Set has just loaded the planes, and nothing has narrowed
    // them in this call.
    m_kPlanes.SetActivePlanes(kKept.m_uiActiveAfter);
    pkRoot->OnVisible(*this);
    m_kPlanes.EnableAllPlanes();
    m_pkVisibleSet = pkOldSet;
    m_pkCamera = pkOldCamera;
}

void NiCullingProcess::Append(NiGeometry& kGeometry)
{
    // Without a visible set the geometry is passed over, though the tree is still walked.
    if (m_pkVisibleSet)
    {
        m_pkVisibleSet->Add(kGeometry);
    }
}
