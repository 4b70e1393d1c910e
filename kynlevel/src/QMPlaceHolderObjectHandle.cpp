/*
 * Creates, moves, shows and deletes one placeholder object in the editor through interface
 * messages. The handle keeps just the object's ID and looks the object up again for each
 * operation. The work on the object itself goes through a shared table of function pointers, which
 * SetQMEditorObjectOperations must fill first; with an entry missing, its operation does nothing.
 */
#include "kynlevel/QMPlaceHolderObjectHandle.h"

#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/QMMsg7055.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"

#include <atomic>

namespace
{
std::atomic<int32_t> g_liveHandles{0};
// Main thread only, like the editor objects it reaches.
QMEditorObjectOperations g_operations;
} // namespace

void SetQMEditorObjectOperations(const QMEditorObjectOperations& operations)
{
    g_operations = operations;
}

QMPlaceHolderObjectHandle::QMPlaceHolderObjectHandle(KYNInterfaceTable* table) : m_table(table)
{
    ++g_liveHandles;
}

QMPlaceHolderObjectHandle::~QMPlaceHolderObjectHandle()
{
    // Only the count changes here; removing the placed object takes a call to DeletePlaceHolder.
    --g_liveHandles;
}

int32_t QMPlaceHolderObjectHandle::GetLiveHandleCount()
{
    return g_liveHandles.load();
}

KYNInterfaceTable& QMPlaceHolderObjectHandle::Table() const
{
    // Without a table of its own, the handle asks for the global one at each use.
    return m_table != nullptr ? *m_table : GetKYNInterfaceTable();
}

// The new ID replaces the one held, and the handle can then no longer reach the earlier object, so
// delete that one before creating again.
void QMPlaceHolderObjectHandle::CreatePlaceHolderObject(const NiPoint3& position, ZIM templateID,
                                                        KYNOBJID ownerID, const NiQuaternion& rotation,
                                                        uint32_t transformFlags)
{
    KYNGetNewObjectIDMsg newID;
    newID.kind = kLocalIDCategory;
    // The ID has to be obtained first, because the load request carries it.
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &newID, KYN_MSG_SITE);
    m_objectID = newID.newID;
    ResMgrLoadObjectMsg load;
    load.objectID = m_objectID;
    load.templateID = templateID;
    load.loadKind = kPlaceHolderKind;
    load.position = position;
    load.rotation[0] = rotation.m_fX;
    load.rotation[1] = rotation.m_fY;
    load.rotation[2] = rotation.m_fZ;
    load.rotation[3] = rotation.m_fW;
    load.configData.SetUInt64(u"owner", ownerID);
    load.configData.SetUInt32(u"placeholder_transform_flags", transformFlags);
    Table().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &load, KYN_MSG_SITE);
}

bool QMPlaceHolderObjectHandle::DeletePlaceHolder()
{
    if (m_objectID == 0)
    {
        return false;
    }
    DeleteObjectMsg remove;
    remove.objectID = m_objectID;
    // Cleared before the message goes out, so the handle already counts as empty while the
    // deletion is handled, and a second call returns false.
    m_objectID = 0;
    return Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &remove, KYN_MSG_SITE);
}

// Returns null without sending a message when no object has been created.
QMBaseObject* QMPlaceHolderObjectHandle::GetObjectNodeFromId() const
{
    if (m_objectID == 0)
    {
        return nullptr;
    }
    QMMsg7055 find;
    find.objectID = m_objectID;
    Table().SendInterfaceMessage(KYN_INTERFACE_LEVEL, &find, KYN_MSG_SITE);
    return find.object;
}

void QMPlaceHolderObjectHandle::SetPosition(const NiPoint3& position)
{
    QMBaseObject* object = GetObjectNodeFromId();
    if (object != nullptr && g_operations.translate != nullptr)
    {
        g_operations.translate(*object, position);
    }
}

void QMPlaceHolderObjectHandle::SetRotation(const NiQuaternion& rotation)
{
    QMBaseObject* object = GetObjectNodeFromId();
    if (object != nullptr && g_operations.setRotation != nullptr)
    {
        g_operations.setRotation(*object, rotation);
    }
}

bool QMPlaceHolderObjectHandle::Exists() const
{
    // Holding an ID is not enough: the level must also find an editor object for it.
    return m_objectID != 0 && GetObjectNodeFromId() != nullptr;
}

NiPoint3 QMPlaceHolderObjectHandle::GetPosition() const
{
    const QMBaseObject* object = GetObjectNodeFromId();
    if (object == nullptr || g_operations.getPosition == nullptr)
    {
        // The origin is also a valid position, so call Exists to tell a missing object from one
        // placed there.
        return NiPoint3(0.0f, 0.0f, 0.0f);
    }
    return g_operations.getPosition(*object);
}

void QMPlaceHolderObjectHandle::SetVisible(bool show)
{
    QMBaseObject* object = GetObjectNodeFromId();
    if (object != nullptr && g_operations.setVisible != nullptr)
    {
        g_operations.setVisible(*object, show);
    }
}
