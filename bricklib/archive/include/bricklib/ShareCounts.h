#pragma once

#include "bricklib/File.h"

#include <cstdint>

namespace BRIK
{

// The open files of one archive entry by access and sharing, which decide whether another may open.
struct ShareCounts
{
    // Whether a new file with this mode may open while the present ones stay open; writing also needs the
    // entry and its archive to be writable.
    bool MayOpen(File::OpenMode mode, bool writable) const
    {
        return !(mode.read && denyRead > 0) && !(mode.write && (denyWrite > 0 || !writable)) &&
               !(!mode.shareRead && readers > 0) && !(!mode.shareWrite && writers > 0);
    }
    void Add(File::OpenMode mode) { Count(mode, 1); }
    void Remove(File::OpenMode mode) { Count(mode, static_cast<uint32_t>(-1)); }

    uint32_t openCount = 0;
    uint32_t readers = 0;
    uint32_t writers = 0;
    uint32_t denyRead = 0;
    uint32_t denyWrite = 0;

private:
    void Count(File::OpenMode mode, uint32_t step)
    {
        openCount += step;
        readers += mode.read ? step : 0;
        writers += mode.write ? step : 0;
        denyRead += mode.shareRead ? 0 : step;
        denyWrite += mode.shareWrite ? 0 : step;
    }
};

} // namespace BRIK
