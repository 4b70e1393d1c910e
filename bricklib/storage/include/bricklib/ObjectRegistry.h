#pragma once

#include "bricklib/BasicMap.h"
#include "bricklib/Object.h"
#include "bricklib/ObjectRegistryInstantiator.h"
#include "bricklib/RefPointer.h"

#include <cstdint>
#include <mutex>

namespace BRIK
{

// Process-wide keeper of the library's long-lived singletons (the object factory and the root directory).
class ObjectRegistry : public virtual Object
{
public:
    static constexpr uint32_t kObjectFactoryKey = 0x4F464143; // "OFAC"
    static constexpr uint32_t kRootDirectoryKey = 0x53544F52; // "STOR"

    static ObjectRegistry& Instance();

    // The object under the key, or a new one from the instantiator registered under it; null when the
    // instantiator gives nothing or the registration is refused.
    RefPointer<Object> GetOrCreate(uint32_t key, ObjectRegistryInstantiator& instantiator);
    bool Register(uint32_t key, Object* object);
    // Drops every object; they are released outside the registry's lock, since releasing the root directory
    // takes the file-system lock, which other threads take before this one.
    void Clear();

    void FinalRelease() override { Clear(); }

private:
    std::recursive_mutex m_lock;
    BasicMap<uint32_t, RefPointer<Object>> m_objects;
};

} // namespace BRIK
