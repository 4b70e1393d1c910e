#pragma once

#include "kynlevel/editor/QMEditorTool.h"
#include "kynlevel/editor/QMObjectManager.h"
#include "platform/engine/NiNode.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class BaseMessage;
class QMTerrainManager;

// The editor's object mode (mode 3). It owns the object manager, which makes, keeps and answers for the
// placed objects whether or not the mode is on (7006, 7007, 7008, 7054, 7055, 7071, 7123 and 7159; 7122 only
// while it is on). Selection, transforms, placement and undo of placed objects come with the object editor;
// until then the root's other calls have no effect and its other messages are not handled (false).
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

    // The tool slots: both start and stop empty the object manager.
    void Startup() override;
    void Shutdown() override;

    void SetTerrainManager(QMTerrainManager* terrain) { m_terrain = terrain; }
    bool iSendMessage(BaseMessage& message);
    QMObjectManager& GetObjectManager() { return m_objects; }
    void HandleNoObjectPicked() {}
    void ClearSelection() {}
    void HideSelected() {}
    void UnhideAll() {}
    void ShowGroup(const std::u16string& /*group*/, bool /*shown*/) {}
    // Every placed object of the kind shown or hidden with hide bit 1 and its show and hide hooks.
    void SetKindVisible(int32_t kind, bool visible) { m_objects.SetKindVisible(visible, kind); }
    void ShowBlockingVolumes(bool /*shown*/) {}
    void ShowRenderDisabled(bool /*shown*/) {}
    void ShowObjectsOfKind(bool /*shown*/) {}
    void ShowMarkerKinds(bool /*shown*/) {}
    void UnselectHidden() {}
    void UpdateGUIMode() {}
    // Unless exiting, every placed object takes its editor-shutdown step.
    void ShutdownObjects(bool exiting) { m_objects.ShutdownObjects(exiting); }
    void RenamePathReferences(const std::u16string& /*oldName*/, const std::u16string& /*newName*/) {}
    void HandlePointShift(BaseMessage& /*message*/) {}
    void HandleDrag(BaseMessage& /*message*/) {}
    // The placed objects of kinds 0 and 1, in the lists' order.
    std::vector<GlomTarget> GetPlainObjects();

private:
    // The scene the level's terrain paints under a point; none (255) without a terrain.
    QMObjectManager::SceneAt TerrainScenes() const;

    QMTerrainManager* m_terrain = nullptr;
    QMObjectManager m_objects;
};
