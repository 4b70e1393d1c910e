#pragma once

#include "platform/engine/NiObjectNET.h"

NiSmartPointer(NiTexture);

// Base of every texture; a backend keeps its own device copy keyed by the texture and its revision.
class NiTexture : public NiObjectNET
{
public:
    virtual unsigned int GetWidth() const = 0;
    virtual unsigned int GetHeight() const = 0;
    // Rises whenever the pixels change so that a backend uploads them again.
    unsigned int GetRevisionID() const { return m_uiRevision; }
    void MarkChanged() { ++m_uiRevision; }

protected:
    NiObject* CreateClone() const override { return nullptr; }

private:
    unsigned int m_uiRevision = 1;
};
