/*
 * Gives a scene object's attachment a name that can change after construction; value-carrying
 * subclasses pass theirs up through the constructor.
 */
#pragma once

#include "platform/engine/NiObject.h"

#include <string>

NiSmartPointer(NiExtraData);

// Named value attached to a scene object (shader attributes, tags).
class NiExtraData : public NiObject
{
    NiDeclareRTTI(NiExtraData, NiObject);

public:
    explicit NiExtraData(std::string kName = {}) : m_kName(std::move(kName)) {}
    const std::string& GetName() const { return m_kName; }
    void SetName(const std::string& k) { m_kName = k; }

protected:
    // Copy-constructs, so the clone starts with the same name.
    NiObject* CreateClone() const override { return new NiExtraData(*this); }

private:
    std::string m_kName;
};
