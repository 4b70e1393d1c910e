#pragma once

#include "bricklib/File.h"
#include "bricklib/KiffChunk.h"
#include "bricklib/Path.h"

namespace BRIK
{

// A ".kif" archive file as its outermost chunk: the 18-byte file header and the chunks that follow it.
class KiffFile : public KiffChunk
{
public:
    static constexpr uint32_t kHeaderSize = 18;
    static constexpr uint16_t kVersion = 1;

    KiffFile();
    ~KiffFile() override;

    // Attaches the archive file and checks its header; an empty file gets a fresh header only with create.
    bool Open(File* file, bool create);
    bool OpenPath(const Path& path, File::OpenMode mode, bool create);

    bool WriteHeader() override;
    bool SetContentSize(uint64_t size) override;
    bool MoveInParent(uint64_t from, uint64_t to, uint64_t count) override;
    bool ReadInParent(uint64_t position, uint64_t count, void* buffer, uint64_t& done) override;
    bool WriteInParent(uint64_t position, uint64_t count, const void* data, uint64_t& done) override;

    File* GetFile() const { return m_file.Get(); }

private:
    RefPointer<File> m_file;
};

} // namespace BRIK
