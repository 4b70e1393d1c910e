#include "kynrender/GlomManager.h"

#include "kynrender/RenderAddObjectMsg.h"
#include "kynrender/RenderManager.h"
#include "kynrender/RenderMsg10006.h"
#include "kynrender/RenderMsg10007.h"
#include "kynrender/RenderMsg10008.h"
#include "kynrender/RenderNodeEffectMsg.h"
#include "kynrender/RenderRemoveObjectMsg.h"

#include "client/GetCfgDataMsg.h"
#include "kyninterface/KYNInterfaceTable.h"

GlomManager::GlomManager(KYNInterfaceTable& table) : m_table(table)
{
    GetCfgDataMsg request;
    request.cfgData.SetBool(u"USE_GLOMMING", m_useGlomming);
    request.cfgData.SetBool(u"DEBUG_GLOMMING", m_debugGlomming);
    m_table.SendInterfaceMessage(KYN_INTERFACE_CONFIG, &request, KYN_MSG_SITE);
    m_useGlomming = request.cfgData.GetBool(u"USE_GLOMMING");
    m_debugGlomming = request.cfgData.GetBool(u"DEBUG_GLOMMING");
}

void GlomManager::Startup(RenderManager* manager)
{
    m_manager = manager;
    GetCfgDataMsg request;
    request.cfgData.SetInt32(u"GLOMBLOB_DIST", m_blobDistance);
    m_table.SendInterfaceMessage(KYN_INTERFACE_CONFIG, &request, KYN_MSG_SITE);
    m_blobDistance = request.cfgData.GetInt32(u"GLOMBLOB_DIST");
}

void GlomManager::Shutdown()
{
    ClearAll();
    m_manager = nullptr;
}

void GlomManager::Forward(BaseMessage* request)
{
    if (m_manager != nullptr)
    {
        m_manager->iSendMessage(request);
    }
}

void GlomManager::AddObject(RenderAddObjectMsg* request)
{
    Forward(request);
}

void GlomManager::RemoveObject(RenderRemoveObjectMsg* request)
{
    Forward(request);
}

// Nothing is merged, so no effect's node is.
void GlomManager::FilterNodeEffect(RenderNodeEffectMsg* request)
{
    Forward(request);
}

void GlomManager::Update(float) {}

void GlomManager::SetGlomEnable(bool enable)
{
    if (!enable && m_useGlomming)
    {
        // No merged node went to the render manager, so there is none to take back out.
        ClearAll();
        m_useGlomming = false;
        return;
    }
    if (ReadUseGlomming(m_useGlomming))
    {
        m_useGlomming = enable;
    }
}

bool GlomManager::ReadUseGlomming(bool current) const
{
    GetCfgDataMsg request;
    request.cfgData.SetBool(u"USE_GLOMMING", current);
    m_table.SendInterfaceMessage(KYN_INTERFACE_CONFIG, &request, KYN_MSG_SITE);
    return request.cfgData.GetBool(u"USE_GLOMMING");
}

void GlomManager::ClearAll() {}

void GlomManager::BuildBlobs(RenderMsg10008* request)
{
    for (auto& [objectID, entry] : request->objects)
    {
        entry.second = 0;
    }
}

void GlomManager::iSendMessage(BaseMessage* message)
{
    switch (message->msgID)
    {
    case RenderMsg10007::kID:
        SetGlomEnable(static_cast<RenderMsg10007*>(message)->enable);
        break;
    case RenderMsg10008::kID:
        BuildBlobs(static_cast<RenderMsg10008*>(message));
        break;
    default:
        break;
    }
}
