#pragma once

#include "bricklib/SpecificObjectFactory.h"

namespace BRIK
{

// Mounts a zip archive found in the file system as a directory when the resolver asks for one.
class ZipStorageFactory : public SpecificObjectFactory
{
public:
    // Only Directory::OpenArgs are answered; the result is the archive's root directory, or null.
    RefPointer<Object> Create(const ObjectFactoryArgs& args) override;
};

} // namespace BRIK
