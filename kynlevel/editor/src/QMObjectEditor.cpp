#include "kynlevel/editor/QMObjectEditor.h"

#include "kynlevel/LevelMsg7006.h"
#include "kynlevel/LevelMsg7008.h"
#include "kynlevel/LevelMsg7123.h"
#include "kynlevel/QMMsg7007.h"
#include "kynlevel/QMMsg7054.h"
#include "kynlevel/QMMsg7055.h"
#include "kynlevel/QMMsg7071.h"
#include "kynlevel/QMMsg7159.h"
#include "kynlevel/RemoveObjectGroupQMMsg.h"
#include "kynlevel/TerrainManager.h"
#include "kynlevel/editor/QMTerrainManager.h"

void QMObjectEditor::Startup()
{
    m_objects.DeleteAll();
}

void QMObjectEditor::Shutdown()
{
    m_objects.DeleteAll();
}

QMObjectManager::SceneAt QMObjectEditor::TerrainScenes() const
{
    const TerrainManager* terrain = m_terrain != nullptr ? m_terrain->GetTerrain() : nullptr;
    if (terrain == nullptr)
        return [](float, float) { return TerrainManager::kNoScene; };
    return [terrain](float x, float z) { return terrain->GetSceneIndexAt(x, z); };
}

bool QMObjectEditor::iSendMessage(BaseMessage& message)
{
    switch (message.msgID)
    {
    // Answered by the object manager, on or off.
    case QMMsg7054::kID:
    case QMMsg7055::kID:
    case QMMsg7071::kID:
        return m_objects.iSendMessage(message);
    // Handled on or off; handled as far as the sender is told only while the mode is on.
    case LevelMsg7006::kID:
    case QMMsg7007::kID:
    case LevelMsg7008::kID:
    case LevelMsg7123::kID:
    case QMMsg7159::kID:
        m_objects.iSendMessage(message, TerrainScenes());
        return m_active;
    case RemoveObjectGroupQMMsg::kID:
        return m_active && m_objects.iSendMessage(message);
    default:
        return false;
    }
}

std::vector<QMObjectEditor::GlomTarget> QMObjectEditor::GetPlainObjects()
{
    std::vector<GlomTarget> plain;
    for (int32_t kind : {QMObjectKind::kPlain, QMObjectKind::kDefault})
        for (const std::unique_ptr<QMBaseObject>& object : m_objects.GetList(kind))
        {
            QMBaseObject* target = object.get();
            plain.push_back({static_cast<uint64_t>(target->GetObjectID()), target->GetSceneRoot(),
                             [target](int32_t glomID) { target->SetGlomID(static_cast<uint32_t>(glomID)); }});
        }
    return plain;
}
