#pragma once

#include "bricklib/File.h"
#include "bricklib/KiffChunk.h"
#include "bricklib/MonolithTreeFile.h"
#include "bricklib/RefPointer.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace BRIK
{

class KiffStorageVolume;

// An open file of a mounted ".kif" archive: reads and writes go straight to its data chunk, but for a
// replacement of its content. A size cut (the first step of writing a member anew) starts one: the member's
// new content is held here and reaches the archive as one edit, in a sync, a commit or when the last
// reference goes, so that the member is either its old content or its whole new one.
class KiffStorageFile : public File
{
public:
    KiffStorageFile(Directory* parent, KiffStorageVolume* volume, MonolithTreeFile* entry, KiffChunk* chunk,
                    OpenMode mode);
    ~KiffStorageFile() override;

    // A replacement still held is written now; a failure is traced, as nobody can hear it.
    void FinalRelease() override;
    // Writes a replacement held here as one edit; false when that failed (the member keeps its old content
    // and the replacement stays held). True with nothing held.
    bool Commit();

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
    // The new content of a replacement under way.
    std::optional<std::vector<uint8_t>> m_replacement;
};

} // namespace BRIK
