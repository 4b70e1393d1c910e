#pragma once

#include "bricklib/File.h"
#include "bricklib/KiffChunk.h"
#include "bricklib/MonolithTreeFile.h"
#include "bricklib/RefPointer.h"

#include <cstdint>

namespace BRIK
{

class KiffStorageVolume;

// An open file of a mounted ".kif" archive: nothing of its data is held here. Every read, write and size
// change acts on its data chunk at once, and each change that moves the chunk or the tree is one edit of the
// archive, so that its answer is the archive's and other files and listings see it straight away.
class KiffStorageFile : public File
{
public:
    KiffStorageFile(Directory* parent, KiffStorageVolume* volume, MonolithTreeFile* entry, KiffChunk* chunk,
                    OpenMode mode);
    ~KiffStorageFile() override;

protected:
    bool DoSetAttributes(const Attributes& attributes) override;
    Attributes DoGetAttributes() const override;
    bool DoSetTimes(const Times& times) override;
    Times DoGetTimes() const override;
    // The attributes are checked first; nothing changes when they are refused, and the tree is saved once.
    bool DoSetInfo(const Attributes& attributes, const Times& times) override;
    bool DoRead(uint64_t count, void* buffer, uint64_t& done) override;
    bool DoWrite(uint64_t count, const void* buffer, uint64_t& done) override;
    bool DoSetSize(uint64_t size) override;
    uint64_t DoGetSize() override;
    bool DoSeek(uint64_t position) override;
    uint64_t DoGetPosition() override;
    bool DoSync() override;

private:
    RefPointer<KiffStorageVolume> m_volume;
    MonolithTreeFile* m_entry;
    RefPointer<KiffChunk> m_chunk;
    uint64_t m_position = 0;
};

} // namespace BRIK
