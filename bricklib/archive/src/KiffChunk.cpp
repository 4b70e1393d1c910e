/*
 * Keeps an archive as chunks nested in chunks, a child's offset counting from the start of its
 * parent's content. Reads, writes and moves climb through the InParent methods, each level adding
 * its own offset and header size. Changes run inside m_root->Edit, and a resize also climbs, since
 * the parents must grow or shrink by the same amount. Bytes can shift while chunk objects are
 * alive, so a parent keeps a map of its live child objects and a cache of child headers, and both
 * must follow such moves.
 */
#include "bricklib/KiffChunk.h"

#include "bricklib/KiffFile.h"
#include "bricklib/Stream.h"
#include "bricklib/TraceHook.h"

#include <algorithm>
#include <vector>

namespace BRIK
{

namespace
{

constexpr uint64_t kZeroBlock = 65536;

} // namespace

KiffChunk::KiffChunk(KiffFile* root, KiffChunk* parent, uint64_t offset, const ChunkHeader& header)
    : m_header(header), m_headerSize(ChunkHeader::kSize), m_parent(parent), m_root(root), m_offset(offset)
{
}

KiffChunk::KiffChunk(uint64_t headerSize) : m_headerSize(headerSize), m_root(nullptr), m_offset(0) {}

KiffChunk::~KiffChunk()
{
    if (!m_parent)
        return;
    // The map holds plain pointers that keep no child alive, so a dying child takes itself out.
    // The comparison spares a different object registered at the same offset, which can happen
    // once RestoreStates has put an earlier map back.
    auto it = m_parent->m_childObjects.find(m_offset);
    if (it != m_parent->m_childObjects.end() && it->second == this)
        m_parent->m_childObjects.erase(it);
}

bool KiffChunk::ReadContent(uint64_t position, uint64_t count, void* buffer, uint64_t& done)
{
    done = 0;
    const uint64_t content = GetContentSize();
    if (position >= content)
        return count == 0;
    // A range that runs past the end is read as far as it goes, yet the call returns false: with
    // 100 bytes of content, 20 bytes from position 90 give done = 10.
    const uint64_t cut = std::min(count, content - position);
    uint64_t got = 0;
    const bool ok = ReadInParent(m_offset + m_headerSize + position, cut, buffer, got);
    done = got;
    return ok && got == count;
}

bool KiffChunk::WriteContent(uint64_t position, uint64_t count, const void* data, uint64_t& done)
{
    return m_root->Edit(
        [&]
        {
            done = 0;
            // A write may start exactly at the end, which appends, but not beyond it, as that
            // would leave a gap nobody wrote.
            if (position > GetContentSize())
                return false;
            if (position + count > GetContentSize() && !SetContentSize(position + count))
                return false;
            return WriteInParent(m_offset + m_headerSize + position, count, data, done) && done == count;
        });
}

bool KiffChunk::MoveContent(uint64_t from, uint64_t to, uint64_t count)
{
    return m_root->Edit(
        [&]
        {
            // The moved bytes may include child headers, so their cached positions no longer hold.
            m_headerCache.clear();
            return MoveInParent(from + m_offset + m_headerSize, to + m_offset + m_headerSize, count);
        });
}

bool KiffChunk::MoveInParent(uint64_t from, uint64_t to, uint64_t count)
{
    return m_parent->MoveContent(from, to, count);
}

bool KiffChunk::ReadInParent(uint64_t position, uint64_t count, void* buffer, uint64_t& done)
{
    return m_parent->ReadContent(position, count, buffer, done);
}

bool KiffChunk::WriteInParent(uint64_t position, uint64_t count, const void* data, uint64_t& done)
{
    return m_parent->WriteContent(position, count, data, done);
}

bool KiffChunk::SetContentSize(uint64_t size)
{
    return m_root->Edit(
        [&]
        {
            const uint64_t current = GetContentSize();
            if (size == current)
                return true;
            const int64_t delta = static_cast<int64_t>(size - current);
            const uint64_t end = m_offset + m_header.size;
            const uint64_t parentSize = m_parent->GetContentSize();
            // Without this check the subtraction below would wrap around to a huge byte count.
            if (end > parentSize)
                return false;
            const uint64_t behind = parentSize - end;
            m_headerCache.clear();
            // The siblings behind this chunk must lie inside the parent at every step, so
            // shrinking moves them down before the parent is cut, and growing enlarges the parent
            // before they move up. If a 50-byte chunk at offset 0 of an 80-byte parent grows by
            // 10, the parent becomes 90 and 30 bytes move from 50 to 60.
            if (delta < 0)
            {
                if (!m_parent->MoveContent(end, end + delta, behind) ||
                    !m_parent->SetContentSize(parentSize + delta))
                    return false;
            }
            else if (!m_parent->SetContentSize(parentSize + delta) ||
                     !m_parent->MoveContent(end, end + delta, behind))
            {
                return false;
            }
            m_header.size += delta;
            if (!WriteHeader())
                return false;
            // The bytes have moved, so live objects of later siblings take their new offsets. This
            // also drops the parent's cached headers, among them this chunk's old size.
            m_parent->ShiftChildren(m_offset, delta);
            return true;
        });
}

bool KiffChunk::FillZeros(uint64_t position, uint64_t count)
{
    if (count == 0)
        return true;
    // Zeros go out in blocks of at most 64 KiB: 150000 bytes take two full blocks and one of
    // 18928.
    const std::vector<uint8_t> zeros(static_cast<size_t>(std::min(count, kZeroBlock)), 0);
    for (uint64_t done = 0; done < count;)
    {
        const uint64_t step = std::min<uint64_t>(zeros.size(), count - done);
        uint64_t written = 0;
        if (!WriteContent(position + done, step, zeros.data(), written))
            return false;
        done += step;
    }
    return true;
}

bool KiffChunk::SetLeafContentSize(uint64_t size)
{
    return m_root->Edit(
        [&]
        {
            // Zeros added to a container would read as a child header of size 0, which LocateChild
            // reports as damage.
            if (!m_header.IsLeaf())
                return false;
            const uint64_t old = GetContentSize();
            if (!SetContentSize(size))
                return false;
            return size <= old || FillZeros(old, size - old);
        });
}

void KiffChunk::SaveStates(std::vector<SavedState>& states)
{
    // The counted pointer keeps the chunk alive while its state is held, so the plain pointers in
    // the copied child maps are still valid when RestoreStates puts them back.
    states.push_back(SavedState{RefPointer<KiffChunk>(this), m_header, m_offset, m_childObjects});
    for (const auto& [offset, child] : m_childObjects)
        child->SaveStates(states);
}

void KiffChunk::RestoreStates(const std::vector<SavedState>& states)
{
    for (const SavedState& state : states)
    {
        state.chunk->m_header = state.header;
        state.chunk->m_offset = state.offset;
        state.chunk->m_childObjects = state.children;
        state.chunk->m_headerCache.clear();
    }
}

void KiffChunk::ShiftChildren(uint64_t after, int64_t delta)
{
    BasicArray<RefPointer<KiffChunk>> moved;
    // The chunk at the given offset itself stays put; only those strictly behind it shift.
    for (auto it = m_childObjects.upper_bound(after); it != m_childObjects.end();)
    {
        moved.push_back(RefPointer<KiffChunk>(it->second));
        it = m_childObjects.erase(it);
    }
    // All shifted children leave the map before one is put back. With children at 50 and 80 and a
    // delta of 30, moving them one by one would overwrite the entry at 80.
    for (const RefPointer<KiffChunk>& child : moved)
    {
        child->m_offset += delta;
        m_childObjects[child->m_offset] = child.Get();
    }
    m_headerCache.clear();
}

bool KiffChunk::LocateChild(uint32_t index, uint16_t major, uint16_t minor, uint64_t& offset,
                            ChunkHeader& header)
{
    const uint64_t content = GetContentSize();
    if (m_header.IsLeaf() || content == 0)
        return false;
    uint64_t position = 0;
    uint32_t seen = 0;
    // Cached headers run in stored order without gaps, so the walk through the file resumes where
    // the last one ends. The index counts matching chunks only, because seen advances only after
    // IsKind holds.
    for (const auto& [at, cached] : m_headerCache)
    {
        if (cached.IsKind(major, minor) && seen++ == index)
        {
            offset = at;
            header = cached;
            return true;
        }
        position = at + cached.size;
    }
    while (position < content && content - position >= ChunkHeader::kSize)
    {
        uint8_t bytes[ChunkHeader::kSize];
        uint64_t got = 0;
        if (!ReadContent(position, sizeof(bytes), bytes, got))
            return false;
        Stream in(bytes, sizeof(bytes), true);
        ChunkHeader read;
        in.ReadUInt16(read.kindMajor);
        in.ReadUInt16(read.kindMinor);
        in.ReadUInt64(read.size);
        in.ReadUInt32(read.flags);
        in.ReadUInt32(read.reserved);
        if (read.size < ChunkHeader::kSize || read.size > content - position)
        {
            // A header that cannot be where it claims would send the walk into another chunk's bytes.
            TraceHook::Instance().Trace(
                String(u"Chunked archive damaged: a chunk header does not fit its place"), true);
            return false;
        }
        m_headerCache.push_back(Pair<uint64_t, ChunkHeader>(position, read));
        if (read.IsKind(major, minor) && seen++ == index)
        {
            offset = position;
            header = read;
            return true;
        }
        position += read.size;
    }
    return false;
}

bool KiffChunk::FindChild(RefPointer<KiffChunk>& child, uint32_t index, uint16_t major, uint16_t minor)
{
    child = nullptr;
    uint64_t offset = 0;
    ChunkHeader header;
    if (!LocateChild(index, major, minor, offset, header))
        return false;
    // A live object is reused, so one offset never has two objects whose header and offset could
    // drift apart.
    auto it = m_childObjects.find(offset);
    if (it != m_childObjects.end())
    {
        child = it->second;
        return true;
    }
    RefPointer<KiffChunk> made(new KiffChunk(m_root, this, offset, header));
    m_childObjects[offset] = made.Get();
    child = made;
    return true;
}

bool KiffChunk::RemoveChild(uint32_t index, uint16_t major, uint16_t minor)
{
    return m_root->Edit(
        [&]
        {
            uint64_t offset = 0;
            ChunkHeader header;
            // A child with a live object is not removed, since that object would then stand for
            // another chunk's bytes.
            if (!LocateChild(index, major, minor, offset, header) || m_childObjects.count(offset))
                return false;
            const uint64_t content = GetContentSize();
            const uint64_t end = offset + header.size;
            // With 100 bytes of content and a 30-byte child at 20, the 50 bytes from 50 move to
            // 20, a live sibling goes from 50 to 20, and the content is cut to 70.
            if (!MoveContent(end, offset, content - end))
                return false;
            ShiftChildren(offset, -static_cast<int64_t>(header.size));
            return SetContentSize(content - header.size);
        });
}

bool KiffChunk::AddChild(RefPointer<KiffChunk>& child, uint16_t major, uint16_t minor, uint32_t flags,
                         ContentSize contentSize)
{
    return m_root->Edit(
        [&]
        {
            child = nullptr;
            if (m_header.IsLeaf())
                return false;
            const uint64_t n = contentSize.value_or(0);
            const uint64_t offset = GetContentSize();
            if (!SetContentSize(offset + ChunkHeader::kSize + n))
                return false;
            ChunkHeader header;
            header.kindMajor = major;
            header.kindMinor = minor;
            header.size = ChunkHeader::kSize + n;
            header.flags = flags;
            RefPointer<KiffChunk> made(new KiffChunk(m_root, this, offset, header));
            // The object enters the map only once its header and zeros are written, so a failure
            // leaves no pointer to it behind.
            if (!made->WriteHeader() || !made->FillZeros(0, n))
                return false;
            m_childObjects[offset] = made.Get();
            child = made;
            return true;
        });
}

bool KiffChunk::WriteHeader()
{
    return m_root->Edit(
        [&]
        {
            const uint64_t parentSize = m_parent->GetContentSize();
            if (m_offset > parentSize)
                return false;
            // A header may extend the parent only when it starts inside the parent's content or
            // right at its end.
            if (m_offset + ChunkHeader::kSize > parentSize &&
                !m_parent->SetContentSize(m_offset + ChunkHeader::kSize))
                return false;
            uint8_t bytes[ChunkHeader::kSize];
            // Field order and big-endian byte order must match what LocateChild reads.
            Stream out(bytes, sizeof(bytes), true);
            out.WriteUInt16(m_header.kindMajor);
            out.WriteUInt16(m_header.kindMinor);
            out.WriteUInt64(m_header.size);
            out.WriteUInt32(m_header.flags);
            out.WriteUInt32(m_header.reserved);
            uint64_t done = 0;
            return WriteInParent(m_offset, sizeof(bytes), bytes, done);
        });
}

} // namespace BRIK
