#pragma once

#include <mutex>

namespace BRIK
{

// The one re-entrant lock that serialises the whole virtual file system; taken before the registry's and the
// object factory's locks.
class FileSystemLock
{
public:
    // Holds the lock for its scope.
    class Hold
    {
    public:
        Hold() { Mutex().lock(); }
        ~Hold() { Mutex().unlock(); }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
    };

    static void Lock() { Mutex().lock(); }
    static void Unlock() { Mutex().unlock(); }

private:
    static std::recursive_mutex& Mutex();
};

} // namespace BRIK
