#pragma once

#include <cstdint>

namespace BRIK
{

class ObjectRegistry;

// Optional interface of a registered object that wants to hear of its registration and removal.
class ObjectRegistryObserver
{
public:
    virtual ~ObjectRegistryObserver() = default;
    // False refuses the registration.
    virtual bool OnRegister(ObjectRegistry& registry, uint32_t key) = 0;
    virtual void OnUnregister(ObjectRegistry& registry, uint32_t key) = 0;
};

} // namespace BRIK
