/*
 * Releases the wrapped debug info, if any, on destruction.
 */
#include "bricklib/QVSceneDebugInfoImplementation.h"

namespace BRIK
{

QVSceneDebugInfoImplementation::~QVSceneDebugInfoImplementation()
{
    if (source)
        source->Release();
}

} // namespace BRIK
