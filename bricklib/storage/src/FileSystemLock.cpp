#include "bricklib/FileSystemLock.h"

namespace BRIK
{

std::recursive_mutex& FileSystemLock::Mutex()
{
    // Never destroyed: directory objects released by exit handlers still take it.
    static std::recursive_mutex* mutex = new std::recursive_mutex();
    return *mutex;
}

} // namespace BRIK
