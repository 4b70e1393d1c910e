#pragma once

#include "ArchiveTestSupport.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace ArchiveTest
{

// An archive file on disk, so that what a killed process wrote is still there to mount. With a budget it
// is a disk that fills up: sizes are granted (as a file system hands out a hole), and writes fail once the
// budget of bytes is spent. Without write access it is a file its user may only read.
class HostFile : public File
{
public:
    explicit HostFile(const std::string& path, int64_t writeBudget = -1, bool writable = true)
        : File(String(u"host"), nullptr, OpenMode::Make(true, writable, false, false)),
          m_descriptor(::open(path.c_str(), writable ? O_RDWR : O_RDONLY)), m_writeBudget(writeBudget)
    {
    }
    ~HostFile() override
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }

protected:
    bool DoRead(uint64_t count, void* buffer, uint64_t& done) override
    {
        return Transfer(count, done,
                        [&](uint64_t at, uint64_t n)
                        { return ::pread(m_descriptor, static_cast<char*>(buffer) + at, n, Offset(at)); });
    }
    bool DoWrite(uint64_t count, const void* buffer, uint64_t& done) override
    {
        return Transfer(count, done,
                        [&](uint64_t at, uint64_t n) -> ssize_t
                        {
                            if (m_writeBudget >= 0)
                                n = std::min<uint64_t>(n, static_cast<uint64_t>(m_writeBudget));
                            const ssize_t written =
                                n == 0 ? -1
                                       : ::pwrite(m_descriptor, static_cast<const char*>(buffer) + at, n,
                                                  Offset(at));
                            if (m_writeBudget >= 0 && written > 0)
                                m_writeBudget -= written;
                            return written;
                        });
    }
    bool DoSetSize(uint64_t size) override
    {
        return ::ftruncate(m_descriptor, static_cast<off_t>(size)) == 0;
    }
    uint64_t DoGetSize() override
    {
        struct stat status
        {
        };
        return ::fstat(m_descriptor, &status) == 0 ? static_cast<uint64_t>(status.st_size) : 0;
    }
    bool DoSeek(uint64_t position) override
    {
        m_position = position;
        return true;
    }
    uint64_t DoGetPosition() override { return m_position; }
    bool DoSync() override { return ::fdatasync(m_descriptor) == 0; }

private:
    off_t Offset(uint64_t at) const { return static_cast<off_t>(m_position + at); }
    // Moves the bytes in as many calls as the system needs; the position moves by what was moved.
    template <typename Call> bool Transfer(uint64_t count, uint64_t& done, Call call)
    {
        done = 0;
        while (done < count)
        {
            const ssize_t n = call(done, count - done);
            if (n <= 0)
                break;
            done += static_cast<uint64_t>(n);
        }
        m_position += done;
        return done == count;
    }

    int m_descriptor;
    int64_t m_writeBudget;
    uint64_t m_position = 0;
};

} // namespace ArchiveTest
