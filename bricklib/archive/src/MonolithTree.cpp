/*
 * Keeps the whole entry tree of an archive in a single chunk. Load rebuilds the entries in memory
 * from its bytes, and Save writes all of them back, so a change to one entry rewrites the full
 * tree.
 */
#include "bricklib/MonolithTree.h"

#include "bricklib/KiffFile.h"
#include "bricklib/Stream.h"

#include <vector>

namespace BRIK
{

MonolithTree::MonolithTree(KiffChunk* chunk, bool littleEndian)
    : m_root(std::make_unique<MonolithTreeDirectory>(this, nullptr)), m_littleEndian(littleEndian),
      m_chunk(chunk)
{
}

MonolithTree::~MonolithTree() = default;

bool MonolithTree::Load()
{
    const uint64_t size = m_chunk->GetContentSize();
    if (size < 2 || size > kMaxSize)
        return false;
    std::vector<uint8_t> buffer(static_cast<size_t>(size));
    uint64_t done = 0;
    if (!m_chunk->ReadContent(0, size, buffer.data(), done))
        return false;
    Stream in(buffer.data(), static_cast<uint32_t>(size), !m_littleEndian);
    uint16_t kind = 0;
    // A directory reads its children's kind words, but the root has no parent to do so, hence its
    // kind is taken here before Read.
    in.ReadUInt16(kind);
    if (kind != MonolithTreeEntry::kKindDirectory)
        return false;
    m_root = std::make_unique<MonolithTreeDirectory>(this, nullptr);
    return m_root->Read(in, 0);
}

bool MonolithTree::Save(const MonolithTreeEntry* leaving)
{
    // The entry named here is left out of the written tree while it stays in memory, so a failed
    // save needs no undo. The mark is cleared on both outcomes, or later saves would omit the
    // entry too.
    m_leaving = leaving;
    const bool saved = m_chunk->GetRoot()->Edit(
        [&]
        {
            // This must equal what Write puts out, since it sizes both the chunk and the buffer.
            const uint64_t size = m_root->SerializedSize();
            if (size > kMaxSize || !m_chunk->SetLeafContentSize(size))
                return false;
            std::vector<uint8_t> buffer(static_cast<size_t>(size));
            Stream out(buffer.data(), static_cast<uint32_t>(size), !m_littleEndian);
            m_root->Write(out);
            uint64_t done = 0;
            return m_chunk->WriteContent(0, size, buffer.data(), done);
        });
    m_leaving = nullptr;
    return saved;
}

} // namespace BRIK
