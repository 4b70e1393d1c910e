/*
 * Keeps named objects alive by taking a reference to each one added and dropping it on
 * destruction. Null objects are never stored, so entries can be used unchecked.
 */
#include "platform/physics/hkRootLevelContainer.h"

hkRootLevelContainer::~hkRootLevelContainer()
{
    for (const NamedVariant& variant : m_variants)
        variant.object->removeReference();
}

void hkRootLevelContainer::addNamedVariant(const std::string& name, const std::string& className,
                                           hkReferencedObject* object)
{
    if (object == nullptr)
        return;
    object->addReference();
    m_variants.push_back({name, className, object});
}

// Returns the first match in insertion order without adding a reference.
hkReferencedObject* hkRootLevelContainer::findObjectByType(const char* className) const
{
    for (const NamedVariant& variant : m_variants)
    {
        if (variant.className == className)
            return variant.object;
    }
    return nullptr;
}
