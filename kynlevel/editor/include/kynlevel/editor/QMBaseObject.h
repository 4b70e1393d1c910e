#pragma once

#include "gamemessages/GameIds.h"
#include "kynutil/KynNameValue.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiQuaternion.h"
#include "platform/engine/NiTransform.h"

#include <cstdint>
#include <cstdio>
#include <list>
#include <memory>
#include <string>
#include <vector>

class BaseMessage;
class LevelPath;
class QMControlManager;
class LevelPathWaypoint;
class ResMgrLoadObjectMsg;

// The kind of a placed object, 0 to 15: it selects the wrapper's class, the object manager's list and the
// suffix of the display name.
namespace QMObjectKind
{
constexpr int32_t kPlain = 0;
constexpr int32_t kDefault = 1;
constexpr int32_t kEnemy = 2;
constexpr int32_t kNpc = 3;
constexpr int32_t kSpawned = 5;
constexpr int32_t kCannon = 6;
constexpr int32_t kSound = 11;
constexpr int32_t kParticle = 12;
constexpr int32_t kPlaceHolder = 13;
constexpr int32_t kError = 14;
constexpr int32_t kPlayerStart = 15;
constexpr int32_t kCount = 16;
// The suffix appended to the display name; empty outside 0 to 15.
const char* Suffix(int32_t kind);
} // namespace QMObjectKind

// The fields of the object editor's edit messages (7085, 7086): the base object applies the move, turn and
// scale, an enemy also the rest.
struct QMObjectEdit
{
    NiPoint3 position;
    float unused = 0.0f;
    float angleX = 0.0f, angleY = 0.0f, angleZ = 0.0f;
    float scaleChange = 0.0f;
    std::u16string name;
    float wanderRadius = 0.0f, aggroRadius = 0.0f, tetherRadius = 0.0f;
    std::u16string script;
    uint32_t currency = 0;
    // False for a message that is neither edit.
    static bool Read(const BaseMessage& message, QMObjectEdit& edit);
};

// What every placed object's wrapper holds of its game object. Its defaults are those of a record no
// object has filled yet; the wrapper's constructor then gives it id 0 and kind 1.
struct QMObjectRecord
{
    KYNOBJID objectID = 0;
    ZIM templateID = 0;
    // A placed player-built model's blueprint; 0 for every other object.
    int64_t blueprintID = 0;
    // The game object's scene root: read for its name, its local transform and its world placement.
    NiNodePtr sceneRoot;
    NiPoint3 position;
    NiQuaternion rotation;
    // The scale the editor last applied.
    float scale = 1.0f;
    int32_t kind = 0;
    // 4: a network spawner or a marker object; 8: a marker object.
    uint32_t stateFlags = 0;
    // 1 locks the position, 2 the rotation, 4 the scale against the object editor's edits.
    uint32_t placeholderTransformFlags = 0;
    // A particle object's effects stand this far above the terrain under them.
    float heightOffset = 0.0f;
};

// The world editor's wrapper of one placed object. It keeps the editor's copy of the object's identity and
// transform and its editing state, and forwards every change to the game object as a game message to the
// game-object interface; where the editor keeps a node of its own for the object (the editor node), every
// transform is mirrored into it. The object manager makes, owns and deletes the wrappers. Main thread only.
class QMBaseObject
{
public:
    static constexpr uint32_t kNetworkSpawnerFlag = 4;
    static constexpr uint32_t kMarkerFlag = 8;
    // The hide bits: a display option, the designer, a placeholder hidden by its owner.
    static constexpr uint8_t kHiddenByOption = 1;
    static constexpr uint8_t kHiddenByDesigner = 2;
    static constexpr uint8_t kHiddenByOwner = 4;
    // The template a spawner is saved as.
    static constexpr ZIM kSpawnerTemplate = 176;
    static constexpr float kRotateStep = 0.2618f;
    static constexpr float kGridStep = 0.8f;
    static constexpr float kSmallestScale = 0.01f;

    QMBaseObject();
    virtual ~QMBaseObject();
    QMBaseObject(const QMBaseObject&) = delete;
    QMBaseObject& operator=(const QMBaseObject&) = delete;

    // The operations the kinds override, in slot order.
    virtual void TranslateObject(const NiPoint3& position, float unused = 0.0f);
    // Euler-angle change in radians about X, Y and Z, applied in the parent's frame.
    virtual void RotateObject(float x, float y, float z);
    virtual void ResetRotation();
    virtual void ScaleObject(float change);
    virtual void SetTransform(const NiTransform& transform);
    virtual void DeleteFromGameObjects();
    virtual void SelectObject(bool selected);
    virtual void ApplyObjectEdit(const BaseMessage& edit);
    virtual void OnDelete() {}
    virtual void OnHide() {}
    virtual void OnShow() {}
    virtual void SetPlaceHoldersVisible(bool show);
    virtual void InitFromConfigData(const KynNameValue* config);
    virtual void OnEditorShutdown();
    virtual void UpdateObjectInfoUI();
    virtual std::string GetDisplayName() const;
    virtual bool HasHelpPage() const { return false; }
    virtual void OpenHelpPage() {}
    virtual void GetLoadObjectMessage(ResMgrLoadObjectMsg& message, bool forCopy);
    virtual void HideRenderNodes() {}
    virtual void ShowRenderNodes() {}
    virtual void ShowObjectSpecTab() {}

    // Transforms.
    void SetRotation(const NiQuaternion& rotation);
    void SetRotationFromAngles(float x, float y, float z);
    void RotateByStep(bool positive);
    // 0-2 position x, y, z; 3-5 the angle about Y, X and Z in degrees; 6 the scale.
    void SetTransformComponent(int32_t index, float value);
    NiTransform GetTransform() const;
    const NiQuaternion& GetRotation() const { return m_record.rotation; }
    const NiPoint3& GetPosition() const { return m_record.position; }
    float GetScale() const { return m_record.scale; }
    void SnapToGrid();
    void DropToTerrain();
    // Turns the object, place and orientation together, about the axis through the pivot that the code
    // chooses (1 X, 4 Z, any other Y) by this frame's horizontal mouse movement; nothing when the input
    // interface does not answer.
    void DragRotate(const NiPoint3& pivot, uint8_t axisCode, bool followTerrain);
    float GetTerrainHeight() const;
    // The angles the info panel shows, in radians: about Y, about X, about Z.
    void GetPanelAngles(float& aboutY, float& aboutX, float& aboutZ) const;

    // State.
    bool IsSelected() const { return m_selected; }
    bool IsVisible() const { return m_hideBits == 0; }
    uint8_t GetHideBits() const { return m_hideBits; }
    void SetVisibleInQM(bool show, uint8_t bits, bool notify);
    void SetRenderNodesCulled(bool show);
    void SetStateFlag(uint32_t flag) { m_record.stateFlags |= flag; }
    void ClearStateFlag(uint32_t flag) { m_record.stateFlags &= ~flag; }
    bool HasStateFlag(uint32_t flag) const { return (m_record.stateFlags & flag) != 0; }
    bool IsMarkerObject() const;
    void SetPlaceholderTransformFlags(uint32_t value) { m_record.placeholderTransformFlags = value; }
    void AddPlaceholderTransformFlags(uint32_t bits) { m_record.placeholderTransformFlags |= bits; }
    void RemovePlaceholderTransformFlags(uint32_t bits) { m_record.placeholderTransformFlags &= ~bits; }
    bool HasPlaceholderTransformFlag(uint32_t bits) const
    {
        return (m_record.placeholderTransformFlags & bits) != 0;
    }

    // Groups, each name once in the order added.
    bool AddGroup(const std::string& name);
    bool RemoveGroup(const std::string& name);
    bool IsInGroup(const std::string& name) const;
    void ClearGroups() { m_groups.clear(); }
    const std::vector<std::string>& GetGroups() const { return m_groups; }
    // An empty list takes the object's groups; otherwise every name not among them leaves the list.
    void IntersectGroups(std::vector<std::string>& names) const;

    bool IsNetworkSpawner() const { return m_networkSpawner; }
    const std::u16string& GetSpawnerName() const { return m_spawnerName; }
    bool HasTrigger() const { return m_triggerID > 0; }
    bool IsRenderDisabled() const { return m_customConfig.HasKey(u"renderDisabled"); }
    bool IsSmashable() const { return m_smashable; }
    bool IsBlockingVolume() const { return m_blockingVolume; }
    void QueryObjectComponentInfo();

    // Configuration: names and flags from the game data.
    std::u16string GetObjectName() const;
    void CheckBlockingVolume();
    bool CanBeMadeSmashable(ZIM templateID) const;
    bool CanBePathed() const;

    // The attached path and the spawner network.
    void SetAttachedPath(const std::u16string& name, bool showIndicators, bool asSpawner);
    LevelPath* GetAttachedPath() const { return m_attachedPath; }
    const std::u16string& GetAttachedPathName() const { return m_attachedPathName; }
    uint32_t GetStartWaypoint() const { return m_startWaypoint; }
    uint32_t GetCurrentWaypoint() const { return m_currentWaypoint; }
    void StepAttachedWaypoint(int32_t step);
    void SetAttachedStartToCurrent();
    void MoveToCurrentWaypoint();
    void OnWaypointsShifted(uint32_t index, int32_t change);
    // Writes the scene root's local translation and/or rotation into the attached path's current waypoint,
    // or into every waypoint with all.
    void ApplyTransformToWaypoints(bool position, bool rotation, bool all);
    // The paths the object's components name, then the attached path.
    void GetAssociatedPaths(std::list<const LevelPath*>& paths) const;
    void CopySpawnerNodeConfig(const KynNameValue& config);

    // Custom configuration data: the keys a designer typed by hand.
    void ReadCustomConfigData(const KynNameValue& config);
    std::u16string GetCustomConfigNames() const;
    void SetCustomConfigData(const KynNameValue& config) { m_customConfig = config; }
    void PushCustomConfigDataUI() const;

    // Triggers: "scene:trigger".
    void SetTriggerId(int32_t id);
    void SetTriggerScene(int64_t sceneID);
    void ParseTriggerText(const std::u16string& text);
    static std::u16string FormatTriggerText(int64_t sceneID, int32_t triggerID);
    void DeleteTrigger();
    int32_t SceneTransferTriggerData(int64_t newScene);
    int32_t GetTriggerId() const { return m_triggerID; }
    int64_t GetTriggerScene() const { return m_triggerScene; }
    static bool IsNoScene(int64_t sceneID) { return sceneID < 0 || sceneID == 255; }

    // Component attributes.
    void PushAttributesToComponents(const KynNameValue& attributes, bool& refreshControls);
    void GetComponentAttributes(KynNameValue& out);
    // The components' own rows, then the spawner row and, for a template that can be made smashable, its row.
    void GetComponentControls(QMControlManager& controls);

    // Appends one object record to the scene file: its id is a new scene id, not the message's. False when
    // the record did not reach the file whole.
    static bool SaveObject(FILE* file, const ResMgrLoadObjectMsg& message);

    // Set by the object manager when it creates the wrapper.
    void SetIdentity(KYNOBJID objectID, ZIM templateID, int32_t kind, const NiNodePtr& sceneRoot);
    void SetPlacement(const NiPoint3& position, const NiQuaternion& rotation, float scale);
    KYNOBJID GetObjectID() const { return m_record.objectID; }
    ZIM GetTemplateID() const { return m_record.templateID; }
    // A player-built model turned into a template takes the template's number in place of its blueprint.
    int64_t GetBlueprintID() const { return m_record.blueprintID; }
    void SetBlueprintID(int64_t blueprintID) { m_record.blueprintID = blueprintID; }
    void SetTemplateID(ZIM templateID) { m_record.templateID = templateID; }
    int32_t GetKind() const { return m_record.kind; }
    const NiNodePtr& GetSceneRoot() const { return m_record.sceneRoot; }
    const QMObjectRecord& GetRecord() const { return m_record; }

    // The object editor's node for the highlight shapes; its transform follows the object.
    void SetEditorNode(const NiNodePtr& node) { m_editorNode = node; }
    const NiNodePtr& GetEditorNode() const { return m_editorNode; }
    void SetSmashable(bool smashable) { m_smashable = smashable; }
    void SetGlomID(uint32_t glomID) { m_glomID = glomID; }
    uint32_t GetGlomID() const { return m_glomID; }
    void SetFrozen(bool frozen) { m_frozen = frozen; }
    bool IsFrozen() const { return m_frozen; }

protected:
    // Sends a game message of class Msg to this object; the answer is read from the wrapper's msg.
    template <typename Wrapper> bool SendToObject(Wrapper& wrapper) const;
    void MirrorPositionToEditorNode();
    void MirrorRotationToEditorNode();
    void UpdateSpawnerWaypointPosition();
    void UpdateSpawnerWaypointRotation();
    float SceneRootScale() const;
    // Adds a spawner component unless the object has one; push is handed to the new component directly.
    void AddSpawnerComponent(const KynNameValue* push);
    // The component added to the object (which owns it from then on), or null when the object refused it.
    template <typename Component> Component* AddComponent(std::unique_ptr<Component> component);
    bool HasComponent(int32_t type) const;
    LevelPathWaypoint* SpawnerWaypoint() const;
    // Stores, sends and mirrors a rotation.
    void ApplyRotation(const NiQuaternion& rotation);

    QMObjectRecord m_record;

    KYNOBJID m_highlightID = 0;
    std::vector<std::string> m_groups;
    bool m_smashable = false;
    uint64_t m_subkey = 0;
    bool m_dropEffect = false;
    NiNodePtr m_editorNode;
    uint32_t m_glomID = 0;
    bool m_selected = false;
    uint8_t m_hideBits = 0;
    bool m_blockingVolume = false;
    bool m_frozen = false;
    LevelPath* m_attachedPath = nullptr;
    std::u16string m_attachedPathName;
    uint32_t m_startWaypoint = 0;
    uint32_t m_currentWaypoint = 0;
    KynNameValue m_customConfig;
    std::u16string m_triggerText;
    int32_t m_triggerID = -1;
    int64_t m_triggerScene = 255;
    bool m_forceSpawner = false;
    bool m_networkSpawner = false;
    LevelPath* m_spawnerPath = nullptr;
    std::u16string m_spawnerName;
    int32_t m_spawnerNodeID = -1;
};
