#pragma once

#include "kynlevel/editor/QMEditorTool.h"
#include "platform/engine/NiNode.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class BaseMessage;
class QMTerrainManager;

// The editor's object mode (mode 3): selection, transforms, placement and undo of placed objects come with
// the object editor; until then it takes the root's calls without effect.
class QMObjectEditor : public QMEditorTool
{
public:
    // A plain placed object (kinds 0 and 1) as the static-geometry merge sees it.
    struct GlomTarget
    {
        uint64_t objectID = 0;
        NiNodePtr node;
        std::function<void(int32_t glomID)> setGlomID;
    };

    void SetTerrainManager(QMTerrainManager* terrain) { m_terrain = terrain; }
    bool iSendMessage(BaseMessage& /*message*/) { return false; }
    void HandleNoObjectPicked() {}
    void ClearSelection() {}
    void HideSelected() {}
    void UnhideAll() {}
    void ShowGroup(const std::u16string& /*group*/, bool /*shown*/) {}
    // Every placed object of the kind shown or hidden with hide bit 1 and its show and hide hooks.
    void SetKindVisible(int32_t /*kind*/, bool /*visible*/) {}
    void ShowBlockingVolumes(bool /*shown*/) {}
    void ShowRenderDisabled(bool /*shown*/) {}
    void ShowObjectsOfKind(bool /*shown*/) {}
    void ShowMarkerKinds(bool /*shown*/) {}
    void UnselectHidden() {}
    void UpdateGUIMode() {}
    void ShutdownObjects(bool /*exiting*/) {}
    void RenamePathReferences(const std::u16string& /*oldName*/, const std::u16string& /*newName*/) {}
    void HandlePointShift(BaseMessage& /*message*/) {}
    void HandleDrag(BaseMessage& /*message*/) {}
    std::vector<GlomTarget> GetPlainObjects() { return {}; }

private:
    QMTerrainManager* m_terrain = nullptr;
};
