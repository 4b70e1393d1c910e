#pragma once

#include "platform/engine/NiObjectNET.h"

NiSmartPointer(NiTexture);

// Base of every texture; a backend keeps its own device copy keyed by the texture and its revision.
class NiTexture : public NiObjectNET
{
    NiDeclareRTTI(NiTexture, NiObjectNET);

public:
    // Told when a texture goes, so that a backend can free its device copy.
    using ReleaseListener = void (*)(const NiTexture* pkTexture, void* pvContext);

    ~NiTexture() override;
    virtual unsigned int GetWidth() const = 0;
    virtual unsigned int GetHeight() const = 0;
    // Rises whenever the pixels change so that a backend uploads them again.
    unsigned int GetRevisionID() const { return m_uiRevision; }
    void MarkChanged() { ++m_uiRevision; }

    // One listener at a time: the live renderer's backend.
    static void SetReleaseListener(ReleaseListener pfnListener, void* pvContext);

protected:
    NiObject* CreateClone() const override { return const_cast<NiTexture*>(this); }

private:
    unsigned int m_uiRevision = 1;
};
