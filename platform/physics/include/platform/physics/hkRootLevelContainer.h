#pragma once

#include "platform/physics/hkReferencedObject.h"

#include <string>
#include <vector>

// The top object of a physics file: named variants, each an object under its class name. It holds one
// reference to each object.
class hkRootLevelContainer : public hkReferencedObject
{
public:
    static constexpr const char* kClassName = "hkRootLevelContainer";

    struct NamedVariant
    {
        std::string name;
        std::string className;
        hkReferencedObject* object = nullptr;
    };

    hkRootLevelContainer() = default;

    // Takes a reference to the object.
    void addNamedVariant(const std::string& name, const std::string& className, hkReferencedObject* object);
    const std::vector<NamedVariant>& getNamedVariants() const { return m_variants; }
    // The first object of that class, or null.
    hkReferencedObject* findObjectByType(const char* className) const;

protected:
    ~hkRootLevelContainer() override;

private:
    std::vector<NamedVariant> m_variants;
};
