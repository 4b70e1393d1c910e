#pragma once

#include "bricklib/MemoryProtocolDirectory.h"
#include "bricklib/SpecificObjectFactory.h"

namespace BRIK
{

// Mounts the "memory" volume at its first registration and wraps buffers as memory files.
class MemoryStorageFactory : public SpecificObjectFactory
{
public:
    // Only File::WrapArgs are answered (null for the resolver's requests).
    RefPointer<Object> Create(const ObjectFactoryArgs& args) override;
    // Fails when the root already has a live "memory" directory.
    bool OnFirstRegistration() override;
    void OnLastUnregistration() override { m_volume = nullptr; }

    MemoryProtocolDirectory* GetVolume() const { return m_volume.Get(); }

private:
    RefPointer<MemoryProtocolDirectory> m_volume;
};

} // namespace BRIK
