#pragma once

#include "bricklib/BasicArray.h"
#include "bricklib/BasicMap.h"
#include "bricklib/ChunkHeader.h"
#include "bricklib/Object.h"
#include "bricklib/Pair.h"
#include "bricklib/RefPointer.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace BRIK
{

class KiffFile;

// One chunk of a ".kif" archive, placed relative to its parent's content so that resizes move only the bytes
// behind it. Each change is one edit of the archive (KiffFile::Edit): whole in the file, or not made at all.
class KiffChunk : public virtual Object
{
public:
    using ContentSize = std::optional<uint64_t>;

    KiffChunk(KiffFile* root, KiffChunk* parent, uint64_t offset, const ChunkHeader& header);
    ~KiffChunk() override;

    // Appends a new child at the end of the content; its content bytes read as zeros.
    virtual bool AddChild(RefPointer<KiffChunk>& child, uint16_t major, uint16_t minor, uint32_t flags,
                          ContentSize contentSize);
    // The index-th child of that kind ((0, 0): any); a header that does not fit its place is damage and
    // fails the search.
    virtual bool FindChild(RefPointer<KiffChunk>& child, uint32_t index, uint16_t major, uint16_t minor);
    // Refused while an object of that child lives.
    virtual bool RemoveChild(uint32_t index, uint16_t major, uint16_t minor);
    virtual bool WriteHeader();
    virtual bool SetContentSize(uint64_t size);
    virtual bool MoveInParent(uint64_t from, uint64_t to, uint64_t count);
    virtual bool ReadInParent(uint64_t position, uint64_t count, void* buffer, uint64_t& done);
    virtual bool WriteInParent(uint64_t position, uint64_t count, const void* data, uint64_t& done);

    bool ReadContent(uint64_t position, uint64_t count, void* buffer, uint64_t& done);
    bool WriteContent(uint64_t position, uint64_t count, const void* data, uint64_t& done);
    bool MoveContent(uint64_t from, uint64_t to, uint64_t count);
    // Resizes a leaf only; grown bytes read as zeros.
    bool SetLeafContentSize(uint64_t size);
    void ShiftChildren(uint64_t after, int64_t delta);

    uint64_t GetContentSize() const { return m_header.size - m_headerSize; }
    const ChunkHeader& GetHeader() const { return m_header; }
    uint64_t GetOffset() const { return m_offset; }
    KiffChunk* GetParent() const { return m_parent.Get(); }
    KiffFile* GetRoot() const { return m_root; }

protected:
    // A live chunk as an edit found it, held so that a failed edit can put it back.
    struct SavedState
    {
        RefPointer<KiffChunk> chunk;
        ChunkHeader header;
        uint64_t offset;
        BasicMap<uint64_t, KiffChunk*> children;
    };

    // The file itself: no parent, its own root.
    KiffChunk(uint64_t headerSize);

    // This chunk and every live chunk inside it.
    void SaveStates(std::vector<SavedState>& states);
    static void RestoreStates(const std::vector<SavedState>& states);

    // The offset and header of the index-th child of that kind; false when there is none or on damage.
    bool LocateChild(uint32_t index, uint16_t major, uint16_t minor, uint64_t& offset, ChunkHeader& header);
    bool FillZeros(uint64_t position, uint64_t count);

    ChunkHeader m_header;
    uint64_t m_headerSize;
    RefPointer<KiffChunk> m_parent;
    KiffFile* m_root;
    uint64_t m_offset;
    BasicMap<uint64_t, KiffChunk*> m_childObjects;
    BasicArray<Pair<uint64_t, ChunkHeader>> m_headerCache;
};

} // namespace BRIK
