#pragma once

#include "kynlevel/KYNTriggerSet.h"
#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiPointer.h"
#include "platform/engine/NiQuaternion.h"
#include "platform/engine/NiRefObject.h"

#include <cstdint>
#include <map>
#include <vector>

// One part of a zone's content: its objects, particles and environment settings, its player spawn point and
// its triggers.
class Scene : public NiRefObject
{
public:
    // At most this many editor points are kept.
    static constexpr size_t kMaxEditorPoints = 32;

    uint64_t GetSceneID() const { return m_sceneID; }
    void SetModified(bool modified) { m_modified = modified; }
    bool IsModified() const { return m_modified; }
    // Every object this scene asked for has reported back.
    bool FinishedLoading() const;
    const std::vector<NiPoint3>& GetEditorPoints() const { return m_editorPoints; }
    // Keeps the first kMaxEditorPoints points.
    void SetEditorPoints(const std::vector<NiPoint3>& points);
    // Adds the objects still loading to the counts by template number.
    void CountPendingTemplates(std::map<int32_t, int32_t>& counts) const;

    NiPoint3 spawnPosition;
    NiQuaternion spawnRotation;
    KYNTriggerSetPtr triggerSet = new KYNTriggerSet;

private:
    uint64_t m_sceneID = ~uint64_t{0};
    bool m_modified = false;
    std::vector<NiPoint3> m_editorPoints;
};

using ScenePtr = NiPointer<Scene>;
