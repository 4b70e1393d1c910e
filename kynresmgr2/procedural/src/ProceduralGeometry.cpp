/*
 * Manages the root node shared by generated geometry: its place under a parent and its
 * registration with rendering. The shown flag keeps adding and removing paired, so a node is
 * registered at most once. A new mode or pass reaches rendering by removing and adding the node
 * again.
 */
#include "kynresmgr2/ProceduralGeometry.h"

ProceduralGeometry::ProceduralGeometry(ProceduralServices* pkServices)
    : m_pkServices(pkServices), m_spRoot(new NiNode)
{
}

ProceduralGeometry::~ProceduralGeometry()
{
    // Rendering lets go of the root first, while the member pointer still keeps it alive.
    DoHide();
    SetParent(nullptr);
}

void ProceduralGeometry::SetParent(NiNode* pkParent)
{
    // Keeps the root alive while it moves from one parent to the next.
    NiNodePtr spRoot = m_spRoot;
    if (NiNode* pkOld = spRoot->GetParent())
    {
        if (pkOld == pkParent)
        {
            return;
        }
        pkOld->DetachChild(spRoot);
    }
    if (pkParent)
    {
        pkParent->AttachChild(spRoot);
        pkParent->Update(0.0f);
    }
}

void ProceduralGeometry::SetRenderMode(int32_t iMode)
{
    if (iMode == m_iRenderMode)
    {
        return;
    }
    m_iRenderMode = iMode;
    ShowAgain();
}

void ProceduralGeometry::SetRenderPass(int32_t iPass)
{
    if (iPass == m_iRenderPass)
    {
        return;
    }
    m_iRenderPass = iPass;
    ShowAgain();
}

void ProceduralGeometry::DoShow()
{
    if (m_bShown || m_pkServices == nullptr)
    {
        return;
    }
    // Set only when there are services, which is why DoHide can use the pointer unchecked.
    m_bShown = true;
    m_pkServices->AddRenderObject(m_spRoot, m_iRenderMode, m_iRenderPass);
}

void ProceduralGeometry::DoHide()
{
    if (!m_bShown)
    {
        return;
    }
    m_bShown = false;
    m_pkServices->RemoveRenderObject(m_spRoot);
}

void ProceduralGeometry::ClearNode()
{
    // The count covers slots, empty ones included. Detaching leaves its slot empty instead of
    // moving later children down, so a forward walk misses none.
    for (unsigned int ui = 0; ui < m_spRoot->GetArrayCount(); ++ui)
    {
        m_spRoot->DetachChildAt(ui);
    }
}

void ProceduralGeometry::ShowAgain()
{
    if (m_bShown)
    {
        DoHide();
        DoShow();
    }
}
