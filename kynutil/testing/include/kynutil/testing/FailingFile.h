#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

// An unbuffered file that keeps what is written to it and takes no byte past a limit, so that a case can make
// a writer's k-th byte fail (a full disk) and read back what came before.
class FailingFile
{
public:
    explicit FailingFile(size_t limit = SIZE_MAX) : mLimit(limit)
    {
        cookie_io_functions_t functions{};
        functions.write = &FailingFile::Write;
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
        const size_t room = self.mLimit - self.mBytes.size();
        const size_t taken = count < room ? count : room;
        self.mBytes.insert(self.mBytes.end(), bytes, bytes + taken);
        // Nothing taken is an error to the C library; a partial take makes it try again with the rest.
        return taken == 0 ? -1 : static_cast<ssize_t>(taken);
    }

    size_t mLimit;
    std::vector<uint8_t> mBytes;
    FILE* mFile = nullptr;
};
