#pragma once

#include "platform/engine/NiAVObject.h"
#include "platform/engine/NiBound.h"
#include "platform/engine/NiFrustumPlanes.h"
#include "platform/engine/NiMemPool.h"
#include "platform/engine/NiVisibleArray.h"

#include <cstdint>

class NiCamera;
class NiGeometry;

// What a cull found below one root, for a caller that keeps it beside the root from frame to frame: the
// geometry below the root and the root's last answer against the planes. The list is read from the tree again
// only after an edit of the tree below the root (NiAVObject::GetTreeStamp; the root is held meanwhile); the
// answer is kept while the planes and the root's world bound are the very same.
class NiKeptCull
{
public:
    NiKeptCull() = default;
    NiKeptCull(const NiKeptCull&) = delete;
    NiKeptCull& operator=(const NiKeptCull&) = delete;

    // Reads the list from the root's tree unless it is still the one of that root's tree.
    void Refresh(NiAVObject& kRoot);
    // Every geometry below the root in the order of the tree, leaving out hidden objects and all below them
    // and taking every child of every node (a switch node's inactive ones too).
    unsigned int GetCount() const { return m_uiCount; }
    NiGeometry& GetAt(unsigned int ui) const { return ui < kFirst ? *m_apkFirst[ui] : *m_kRest[ui - kFirst]; }
    void AppendTo(NiVisibleArray& kArray) const;
    // The root itself is hidden.
    bool IsRootHidden() const { return m_bRootHidden; }
    // Every object below the root culls as a plain node or a geometry, so that a cull finding the root inside
    // every plane finds the list; false when a switch, a billboard or another kind of object lies below it.
    bool IsPlain() const { return m_bPlain; }

private:
    friend class NiCullingProcess;
    static constexpr unsigned int kFirst = 2;
    static constexpr unsigned int kOutside = ~0u;
    void Gather(NiAVObject* pkObject);

    // Held, so that the object at the address is the one whose stamp was kept.
    NiAVObjectPtr m_spRoot;
    uint64_t m_uiTreeStamp = 0;
    // The count of tree edits when the root's stamp was last compared: while it stands, nothing was edited.
    uint64_t m_uiTreeEdits = ~uint64_t(0);
    unsigned int m_uiCount = 0;
    bool m_bRootHidden = false;
    bool m_bPlain = true;
    // The root's answer: the planes still active once it was tested (none: wholly inside), kOutside when it
    // lay wholly outside one; with the planes' stamp and the bound it was given for.
    unsigned int m_uiActiveAfter = 0;
    uint64_t m_uiPlanesStamp = 0;
    NiBound m_kBound;
    NiGeometry* m_apkFirst[kFirst] = {};
    NiPoolVector<NiGeometry*> m_kRest;
};

// Frustum culler: walks a scene with a camera and appends every visible geometry to a visible array.
class NiCullingProcess
{
public:
    explicit NiCullingProcess(NiVisibleArray* pkVisibleSet) : m_pkVisibleSet(pkVisibleSet) {}
    virtual ~NiCullingProcess() = default;
    NiCullingProcess(const NiCullingProcess&) = delete;
    NiCullingProcess& operator=(const NiCullingProcess&) = delete;

    // Culls the scene against the camera into the given array (the constructor's when null).
    virtual void Process(const NiCamera* pkCamera, NiAVObject* pkScene, NiVisibleArray* pkVisibleSet);
    // The per-object frustum test; objects call it for their children.
    virtual void Process(NiAVObject* pkObject);
    // As the first Process, for a root whose caller keeps what the cull found below it: a root found wholly
    // inside adds the kept list instead of walking its tree, one found wholly outside nothing, and the root's
    // answer is kept while the planes and its world bound stand. A root only partly inside, or one whose tree
    // holds more than plain nodes and geometry, is walked as Process walks it.
    virtual void ProcessKept(const NiCamera* pkCamera, NiAVObject* pkRoot, NiVisibleArray* pkVisibleSet,
                             NiKeptCull& kKept);
    virtual void Append(NiGeometry& kGeometry);

    const NiCamera* GetCamera() const { return m_pkCamera; }
    NiVisibleArray* GetVisibleSet() const { return m_pkVisibleSet; }
    // Bound-against-plane tests made since the counter was last reset; shows how much a cull cost.
    unsigned int GetPlaneTestCount() const { return m_uiPlaneTests; }
    void ResetPlaneTestCount() { m_uiPlaneTests = 0; }

protected:
    // Tests the bound against the active planes, turning off those it lies wholly inside; false when it lies
    // wholly outside one (the planes are then left as they were part way).
    bool TestActivePlanes(const NiBound& kBound);

    const NiCamera* m_pkCamera = nullptr;
    NiVisibleArray* m_pkVisibleSet = nullptr;
    NiFrustumPlanes m_kPlanes;
    unsigned int m_uiPlaneTests = 0;
};
