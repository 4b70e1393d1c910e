#pragma once

#include <cstdint>

class BaseMessage;
class KYNInterfaceTable;
class RenderAddObjectMsg;
class RenderManager;
class RenderMsg10008;
class RenderNodeEffectMsg;
class RenderRemoveObjectMsg;

// The merged-geometry manager in front of the render manager: the posted adds, removals and node effects pass
// through it. Merging static geometry is not built, so everything is passed on as it came, as while merging
// is switched off (the default).
class GlomManager
{
public:
    // Reads USE_GLOMMING and DEBUG_GLOMMING.
    explicit GlomManager(KYNInterfaceTable& table);
    // Keeps the render manager the requests go to (not owned); reads GLOMBLOB_DIST.
    void Startup(RenderManager* manager);
    void Shutdown();

    void AddObject(RenderAddObjectMsg* request);
    void RemoveObject(RenderRemoveObjectMsg* request);
    void FilterNodeEffect(RenderNodeEffectMsg* request);
    void Update(float frameTime);
    // Switching on takes effect only while the configuration allows merging.
    void SetGlomEnable(bool enable);
    void ClearAll();
    // Every object keeps merge id 0: none is merged with another.
    void BuildBlobs(RenderMsg10008* request);
    // The sent messages 10006, 10007 and 10008.
    void iSendMessage(BaseMessage* message);

    bool IsGlomEnabled() const { return m_useGlomming; }
    bool IsDebugGlomming() const { return m_debugGlomming; }
    int32_t GetBlobDistance() const { return m_blobDistance; }

private:
    bool ReadUseGlomming(bool current) const;
    void Forward(BaseMessage* request);

    KYNInterfaceTable& m_table;
    RenderManager* m_manager = nullptr;
    bool m_useGlomming = false;
    bool m_debugGlomming = false;
    int32_t m_blobDistance = 137;
};
