#pragma once

#include "kynresmgr2/ProceduralServices.h"

#include "platform/engine/NiNode.h"
#include "platform/engine/NiPointer.h"
#include "platform/engine/NiRefObject.h"

#include <cstdint>

// Reference-counted base of generated scene geometry: a root node that hangs under a parent and is handed
// to rendering with a render mode and pass while shown.
class ProceduralGeometry : public NiRefObject
{
public:
    // pkServices may be null (geometry only: nothing is shown, requested or made in physics); it must
    // outlive the object otherwise.
    explicit ProceduralGeometry(ProceduralServices* pkServices);
    ~ProceduralGeometry() override;
    ProceduralGeometry(const ProceduralGeometry&) = delete;
    ProceduralGeometry& operator=(const ProceduralGeometry&) = delete;

    // Hangs the root node under pkParent (null takes it down from its parent).
    void SetParent(NiNode* pkParent);
    void SetRenderMode(int32_t iMode);
    void SetRenderPass(int32_t iPass);
    int32_t GetRenderMode() const { return m_iRenderMode; }
    int32_t GetRenderPass() const { return m_iRenderPass; }
    // Adds the root node to rendering (once; again only after DoHide).
    void DoShow();
    void DoHide();
    bool IsShown() const { return m_bShown; }

    NiNode* GetNode() const { return m_spRoot; }

protected:
    ProceduralServices* GetServices() const { return m_pkServices; }
    // Takes every child off the root node.
    void ClearNode();

private:
    // Hands a shown root to rendering again, so that a new mode or pass takes effect.
    void ShowAgain();

    ProceduralServices* m_pkServices;
    NiNodePtr m_spRoot;
    int32_t m_iRenderMode = 0;
    int32_t m_iRenderPass = 1;
    bool m_bShown = false;
};

using ProceduralGeometryPtr = NiPointer<ProceduralGeometry>;
