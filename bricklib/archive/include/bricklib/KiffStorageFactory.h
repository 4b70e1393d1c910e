#pragma once

#include "bricklib/SpecificObjectFactory.h"

namespace BRIK
{

// Mounts a ".kif" chunked archive found in the file system as a directory when the resolver asks for one;
// asked first, it declines anything else without writing to it.
class KiffStorageFactory : public SpecificObjectFactory
{
public:
    // Only Directory::OpenArgs are answered; the result is the archive's root directory, or null.
    RefPointer<Object> Create(const ObjectFactoryArgs& args) override;
};

} // namespace BRIK
