#pragma once

#include "platform/engine/NiBound.h"
#include "platform/engine/NiObjectNET.h"
#include "platform/engine/NiProperty.h"
#include "platform/engine/NiPropertyState.h"
#include "platform/engine/NiQuaternion.h"
#include "platform/engine/NiSameBits.h"
#include "platform/engine/NiTransform.h"

#include <atomic>
#include <cstdint>
#include <vector>

class NiNode;
class NiCullingProcess;
class NiDynamicEffect;
NiSmartPointer(NiAVObject);

// Placed scene object: local and world transform, world bound, properties and the application-culled flag.
class NiAVObject : public NiObjectNET
{
    NiDeclareRTTI(NiAVObject, NiObjectNET);

public:
    NiAVObject() = default;
    NiAVObject(const NiAVObject& o);
    ~NiAVObject() override = default;

    // The neutral placement (a default NiTransform is all zero).
    static NiTransform IdentityTransform()
    {
        NiTransform k;
        k.MakeIdentity();
        return k;
    }

    NiNode* GetParent() const { return m_pkParent; }

    const NiPoint3& GetTranslate() const { return m_kLocal.m_Translate; }
    void SetTranslate(const NiPoint3& k) { m_kLocal.m_Translate = k; }
    void SetTranslate(float x, float y, float z) { m_kLocal.m_Translate = NiPoint3(x, y, z); }
    const NiMatrix3& GetRotate() const { return m_kLocal.m_Rotate; }
    void SetRotate(const NiMatrix3& k) { m_kLocal.m_Rotate = k; }
    void SetRotate(const NiQuaternion& k) { k.ToRotation(m_kLocal.m_Rotate); }
    void GetRotate(NiQuaternion& k) const { k.FromRotation(m_kLocal.m_Rotate); }
    float GetScale() const { return m_kLocal.m_fScale; }
    void SetScale(float f) { m_kLocal.m_fScale = f; }
    const NiTransform& GetLocalTransform() const { return m_kLocal; }
    void SetLocalTransform(const NiTransform& k) { m_kLocal = k; }

    const NiPoint3& GetWorldTranslate() const { return m_kWorld.m_Translate; }
    const NiMatrix3& GetWorldRotate() const { return m_kWorld.m_Rotate; }
    float GetWorldScale() const { return m_kWorld.m_fScale; }
    const NiTransform& GetWorldTransform() const { return m_kWorld; }
    // For objects whose world placement is computed elsewhere (billboards, skinned bones).
    void SetWorldTransform(const NiTransform& k)
    {
        const NiPoint3 kWas = m_kWorld.m_Translate;
        m_kWorld = k;
        TellPlaceWatcherIfMoved(kWas);
    }
    const NiBound& GetWorldBound() const { return m_kWorldBound; }
    void SetWorldBound(const NiBound& k) { StoreWorldBound(k); }

    // A set that keeps objects by where they are (the visible set) watches their world bounds: each change of
    // a watched object's world bound takes the next number of one count over all watched objects, and a log
    // of the last BOUND_MOVE_LOG_SIZE numbers says which object each moved. A keeper that saw the count at N
    // looks again only at the objects logged after N while the log still holds them all, and at every object
    // once it does not. A bound set again to the value it holds moves nothing. Watches are counted: each
    // watcher unwatches what it watched.
    void WatchWorldBound() { ++m_usBoundWatchers; }
    void UnwatchWorldBound()
    {
        if (m_usBoundWatchers != 0)
        {
            --m_usBoundWatchers;
        }
    }
    bool GetWorldBoundWatched() const { return m_usBoundWatchers != 0; }
    static constexpr uint64_t BOUND_MOVE_LOG_SIZE = 1024;
    static uint64_t GetWatchedBoundMoves() { return ms_uiWatchedBoundMoves.load(std::memory_order_relaxed); }
    // The object the move of that number (1 and up) moved, while it is among the last BOUND_MOVE_LOG_SIZE.
    // The object may be gone since: the answer is to be compared with objects one holds, never read through.
    static const NiAVObject* GetWatchedBoundMoved(uint64_t uiMove)
    {
        return ms_apkBoundMoveLog[uiMove % BOUND_MOVE_LOG_SIZE].load(std::memory_order_relaxed);
    }

    bool GetAppCulled() const { return m_bAppCulled; }
    // A change of the flag counts as an edit of the tree (see GetTreeStamp).
    void SetAppCulled(bool b)
    {
        if (m_bAppCulled != b)
        {
            m_bAppCulled = b;
            MarkTreeEdited();
            if (m_bPlaceWatched)
            {
                TellPlaceWatcher();
            }
        }
    }
    // The last edit of the tree at or below this object: a child attached, detached or replaced, or a hidden
    // flag changed (0 before the first). Each edit takes a new value from one count over all objects, so an
    // object's stamp never comes back: a walk that keeps what it found below a root it holds on to keeps it
    // while the root's stamp stands, and while the count stands it keeps every root's without reading one.
    uint64_t GetTreeStamp() const { return m_uiTreeStamp; }
    static uint64_t GetTreeEdits() { return ms_uiTreeEdits.load(std::memory_order_relaxed); }

    // The render record the program attaches to an object it renders; setting a new one releases the old.
    // Copies start without one: the record belongs to the object that was submitted.
    NiExtraData* GetRenderRecord() const { return m_spRenderRecord; }
    void SetRenderRecord(NiExtraData* pkRecord)
    {
        m_spRenderRecord = pkRecord;
        m_pkRenderRecordType = pkRecord ? pkRecord->GetRTTI() : nullptr;
        ms_uiRenderRecordEdits.fetch_add(1, std::memory_order_relaxed);
    }
    // Every record set on any object counts: a walk that keeps objects' records beside its own list knows
    // them all still in place while the count stands.
    static uint64_t GetRenderRecordEdits() { return ms_uiRenderRecordEdits.load(std::memory_order_relaxed); }
    // The record's own type, kept beside it when it is set (an object's type never changes): a walk that asks
    // every node for its record of one type answers from the node without loading the record.
    const NiRTTI* GetRenderRecordType() const { return m_pkRenderRecordType; }
    // A child submitted to the renderer on its own: walks that put a parent's look on its tree stop there.
    bool GetSeparatelySubmitted() const { return m_bSeparatelySubmitted; }
    void SetSeparatelySubmitted(bool b) { m_bSeparatelySubmitted = b; }
    // The root of an object attached to another object's tree (a held item, a worn part).
    bool GetAttachedObjectRoot() const { return m_bAttachedObjectRoot; }
    void SetAttachedObjectRoot(bool b) { m_bAttachedObjectRoot = b; }

    // A property replaces any attached property of the same type.
    void AttachProperty(NiProperty* pkProperty);
    NiPropertyPtr DetachProperty(NiProperty* pkProperty);
    NiProperty* GetProperty(int iType) const
    {
        return iType >= 0 && iType < NiProperty::MAX_TYPES ? m_aspProperties[iType].data() : nullptr;
    }
    void RemoveAllProperties();
    unsigned int GetPropertyCount() const;

    // Recomputes world transforms and bounds below this object, then the bounds of its ancestors.
    void Update(float fTime);
    // Recomputes the effective properties of every geometry below this object.
    void UpdateProperties();
    // Recomputes the lights that reach every geometry below this object.
    void UpdateEffects();

    virtual void UpdateDownwardPass(float fTime);
    virtual void UpdateWorldData();
    virtual void UpdateWorldBound() {}
    virtual void UpdatePropertiesDownward(const NiPropertyList& kParentList);
    virtual void UpdateEffectsDownward(const std::vector<NiDynamicEffect*>& kParentEffects);
    // Called by the culling process once the object passed its frustum test.
    virtual void OnVisible(NiCullingProcess& kCuller) = 0;
    // Deforms skinned geometry once every bone is placed; true when a bound below changed.
    virtual bool UpdateSkinsDownward() { return false; }
    // Depth-first search for the first object of that name, this one included.
    virtual NiAVObject* GetObjectByName(const std::string& kName);

    // A watched object tells the process' one watcher of each change of its world translation (to other
    // bits) and of its hidden flag (to the other value), wherever the change comes from: an update of it or
    // of a parent, a world placement set from outside, the flag set. A walk that keeps an answer resting on
    // those of a few objects watches them and is woken by the watcher instead of reading every object each
    // frame. Copies start unwatched. Objects are placed on one thread at a time; the watcher is called on it.
    using PlaceWatcher = void (*)(NiAVObject& kObject);
    static void SetPlaceWatcher(PlaceWatcher pfnWatcher) { ms_pfnPlaceWatcher.store(pfnWatcher); }
    bool GetPlaceWatched() const { return m_bPlaceWatched; }
    void SetPlaceWatched(bool b) { m_bPlaceWatched = b; }

protected:
    friend class NiNode;
    void SetParent(NiNode* pkParent) { m_pkParent = pkParent; }
    // Gives this object and each of its ancestors a new tree stamp.
    void MarkTreeEdited();
    // The parent's list with this object's own properties over it.
    NiPropertyList PushLocalProperties(const NiPropertyList& kParentList) const;
    // Puts this object's own properties over the list.
    void SetOwnProperties(NiPropertyList& kList) const;
    // The properties and the lights of every ancestor, each gathered only where asked for.
    void CollectParentState(NiPropertyList* pkList, std::vector<NiDynamicEffect*>* pkEffects) const;
    // Every write of the world bound goes through here, so that a watched object's move is logged.
    void StoreWorldBound(const NiBound& k)
    {
        if (k.GetCenter() == m_kWorldBound.GetCenter() && k.GetRadius() == m_kWorldBound.GetRadius())
        {
            return;
        }
        m_kWorldBound = k;
        if (m_usBoundWatchers != 0)
        {
            const uint64_t uiMove = ms_uiWatchedBoundMoves.fetch_add(1, std::memory_order_relaxed) + 1;
            ms_apkBoundMoveLog[uiMove % BOUND_MOVE_LOG_SIZE].store(this, std::memory_order_relaxed);
        }
    }
    void TellPlaceWatcher()
    {
        if (PlaceWatcher pfnWatcher = ms_pfnPlaceWatcher.load(std::memory_order_relaxed))
        {
            pfnWatcher(*this);
        }
    }
    void TellPlaceWatcherIfMoved(const NiPoint3& kWas)
    {
        if (m_bPlaceWatched && !NiSameBits(kWas, m_kWorld.m_Translate))
        {
            TellPlaceWatcher();
        }
    }

    NiNode* m_pkParent = nullptr;
    NiTransform m_kLocal = IdentityTransform();
    NiTransform m_kWorld = IdentityTransform();
    // Written through StoreWorldBound only.
    NiBound m_kWorldBound;
    // Each attached property in the slot of its type (an object holds one of each type at most), so that a
    // look-up by type reads the object alone.
    NiPropertyPtr m_aspProperties[NiProperty::MAX_TYPES];
    bool m_bAppCulled = false;
    NiExtraDataPtr m_spRenderRecord;
    const NiRTTI* m_pkRenderRecordType = nullptr;
    bool m_bSeparatelySubmitted = false;
    bool m_bAttachedObjectRoot = false;
    static inline std::atomic<uint64_t> ms_uiRenderRecordEdits{0};
    // How many sets watch the world bound; a copy starts unwatched.
    uint16_t m_usBoundWatchers = 0;
    static inline std::atomic<uint64_t> ms_uiWatchedBoundMoves{0};
    static inline std::atomic<const NiAVObject*> ms_apkBoundMoveLog[BOUND_MOVE_LOG_SIZE] = {};
    bool m_bPlaceWatched = false;
    static inline std::atomic<PlaceWatcher> ms_pfnPlaceWatcher{nullptr};
    static inline std::atomic<uint64_t> ms_uiTreeEdits{0};
    uint64_t m_uiTreeStamp = 0;
};
