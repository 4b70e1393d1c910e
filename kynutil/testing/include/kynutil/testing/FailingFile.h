#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

// An unbuffered file that keeps what is written to it and takes no byte past a limit, so that a case can make
// a writer's k-th byte fail (a full disk) and read back what came before. It seeks as a disk file does, so a
// writer may go back and fill in a size it wrote as a placeholder; bytes written over ones the file holds
// already take no new room.
class FailingFile
{
public:
    explicit FailingFile(size_t limit = SIZE_MAX) : mLimit(limit)
    {
        cookie_io_functions_t functions{};
        functions.write = &FailingFile::Write;
        functions.seek = &FailingFile::Seek;
        mFile = fopencookie(this, "wb", functions);
        if (mFile != nullptr)
            std::setvbuf(mFile, nullptr, _IONBF, 0);
    }
    ~FailingFile()
    {
        if (mFile != nullptr)
            std::fclose(mFile);
    }
    FailingFile(const FailingFile&) = delete;
    FailingFile& operator=(const FailingFile&) = delete;

    FILE* Get() const { return mFile; }
    const std::vector<uint8_t>& Bytes() const { return mBytes; }

private:
    static ssize_t Write(void* cookie, const char* bytes, size_t count)
    {
        FailingFile& self = *static_cast<FailingFile*>(cookie);
        const size_t room = self.mPosition < self.mLimit ? self.mLimit - self.mPosition : 0;
        const size_t taken = count < room ? count : room;
        if (self.mBytes.size() < self.mPosition + taken)
            self.mBytes.resize(self.mPosition + taken);
        if (taken > 0)
            std::memcpy(self.mBytes.data() + self.mPosition, bytes, taken);
        self.mPosition += taken;
        // Nothing taken is an error to the C library; a partial take makes it try again with the rest.
        return taken == 0 ? -1 : static_cast<ssize_t>(taken);
    }
    static int Seek(void* cookie, off64_t* offset, int whence)
    {
        FailingFile& self = *static_cast<FailingFile*>(cookie);
        const off64_t base = whence == SEEK_SET   ? 0
                             : whence == SEEK_CUR ? static_cast<off64_t>(self.mPosition)
                                                  : static_cast<off64_t>(self.mBytes.size());
        if (*offset < -base)
            return -1;
        self.mPosition = static_cast<size_t>(base + *offset);
        *offset = static_cast<off64_t>(self.mPosition);
        return 0;
    }

    size_t mLimit;
    std::vector<uint8_t> mBytes;
    size_t mPosition = 0;
    FILE* mFile = nullptr;
};
