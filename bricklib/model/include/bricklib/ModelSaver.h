#pragma once

#include "bricklib/Object.h"

namespace BRIK
{

class Path;
class StorageScene2;

// Base of the model file writers.
class ModelSaver : public Object
{
public:
    // True when the whole document was written to the file at the path.
    virtual bool Save(const Path& path, StorageScene2& scene) = 0;
};

} // namespace BRIK
