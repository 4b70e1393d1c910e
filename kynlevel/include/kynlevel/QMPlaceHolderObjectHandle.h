#pragma once

#include "gamemessages/GameIds.h"
#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiQuaternion.h"
#include "platform/engine/NiRefObject.h"

#include <cstdint>

class KYNInterfaceTable;
class QMBaseObject;

// The editor-object operations a handle applies. The world editor's objects live in a library above this
// one, which fills them in when it makes its first object; until then a handle moves nothing.
struct QMEditorObjectOperations
{
    void (*translate)(QMBaseObject& object, const NiPoint3& position) = nullptr;
    void (*setRotation)(QMBaseObject& object, const NiQuaternion& rotation) = nullptr;
    NiPoint3 (*getPosition)(const QMBaseObject& object) = nullptr;
    // Hide bit 4: a placeholder hidden by the object that owns it.
    void (*setVisible)(QMBaseObject& object, bool show) = nullptr;
};
void SetQMEditorObjectOperations(const QMEditorObjectOperations& operations);

// The handle through which other code creates and steers a placeholder object of the world editor: a
// marker in the scene that stands for a point of another object. It holds the placeholder's object id, not
// the object; the game object and the editor object live in their interfaces.
class QMPlaceHolderObjectHandle : public NiRefObject
{
public:
    static constexpr int32_t kPlaceHolderKind = 13;
    static constexpr int32_t kLocalIDCategory = 0;

    // Null table: the process's.
    explicit QMPlaceHolderObjectHandle(KYNInterfaceTable* table = nullptr);
    ~QMPlaceHolderObjectHandle() override;
    QMPlaceHolderObjectHandle(const QMPlaceHolderObjectHandle&) = delete;
    QMPlaceHolderObjectHandle& operator=(const QMPlaceHolderObjectHandle&) = delete;

    // The handles alive in the process.
    static int32_t GetLiveHandleCount();

    // Takes a new local id and asks the resource manager for the placeholder object of the template there.
    void CreatePlaceHolderObject(const NiPoint3& position, ZIM templateID, KYNOBJID ownerID,
                                 const NiQuaternion& rotation, uint32_t transformFlags);
    // Deletes the placeholder object; false when there was none or nobody took the deletion.
    bool DeletePlaceHolder();
    // The editor object of the placeholder; null without one.
    QMBaseObject* GetObjectNodeFromId() const;

    // The editor-object operations; each does nothing without an editor object.
    void SetPosition(const NiPoint3& position);
    void SetRotation(const NiQuaternion& rotation);
    bool Exists() const;
    NiPoint3 GetPosition() const;
    void SetVisible(bool show);

    KYNOBJID GetObjectID() const { return m_objectID; }

private:
    KYNInterfaceTable& Table() const;

    KYNOBJID m_objectID = 0;
    KYNInterfaceTable* m_table;
};
